// Erasing a wall, a simple solid or a complex solid together with the
// entries that hang on it. Erasing is logical (eraseindex negates the data
// offset); the display list and the undo frame are the callers'.
#include "walls.h"

#include "drawing_files.h"
#include "drawing_records.h"
#include "element_paths.h"
#include "object_parts.h"

#include "qm_attrib.h"
#include "record_io.h"


namespace wall_erasers {
namespace {

constexpr char kWallSource[] = "tlv4wal1";

void eraseRecord(long record) {
  if (record > 0) eraseindex(&record);
}

}  // namespace
}  // namespace wall_erasers

void deletewallindices(long* record) {
  using namespace wall_erasers;
  long axis = *record;
  if (functionreadindex_short(&axis) == 0) return;
  readattribut();
  const object_parts::WallParts parts = object_parts::wallPartsOf(attribut);
  AttributeText surfaces;
  const bool withSurfaces = qmCAD_GetAtrib1V(attribut, ">ws=", surfaces) != 0;
  eraseRecord(axis);
  for (const std::int32_t side : parts.sideLines) eraseRecord(side);
  if (withSurfaces) {
    for (const std::int32_t surface : parts.sideSurfaces) eraseRecord(surface);
    eraseRecord(parts.solid);
  } else if (parts.solid > 0) {
    long complex = parts.solid;
    deletekomplexindices(&complex);
  }
}

void deletesolidindices(long* record) {
  using namespace wall_erasers;
  long solid = *record;
  if (functionreadindex_short(&solid) == 0) return;
  SimpleSolid stored{};
  record_io::readAt<kSimpleSolidSize>(talvosys.dataHandle, cadindex.dataOffset, stored,
                                      record_io::Stop{kWallSource, "deletesolidindices", __LINE__});
  eraseindex(&solid);
  eraseRecord(stored.surface1 - kEntityReferenceBias);
  eraseRecord(stored.surface2 - kEntityReferenceBias);
}

void deletekomplexindices(long* record) {
  long solid = *record;
  if (functionreadindex_short(&solid) == 0) return;
  ComplexSolid stored{};
  record_io::readAt<kComplexSolidSize>(
      talvosys.dataHandle, cadindex.dataOffset, stored,
      record_io::Stop{wall_erasers::kWallSource, "deletekomplexindices", __LINE__});
  eraseindex(&solid);
  walkFaceChain(stored.firstFace - kEntityReferenceBias, stored.faceCount,
                [](std::int32_t face, std::int32_t& next) {
                  long n = face;
                  if (functionreadindex_short(&n) == 0) return false;
                  readattribut();
                  // A missing item or a stored 0 ends the chain.
                  next = object_parts::nextFaceOf(attribut);
                  eraseindex(&n);
                  return true;
                });
}
