// Erasing a wall, a simple solid or a complex solid together with the
// entries that hang on it. Erasing is logical (eraseindex negates the data
// offset); the display list and the undo frame are the callers'.
#include "walls.h"

#include "drawing_files.h"
#include "drawing_records.h"
#include "element_paths.h"

#include "qm_attrib.h"
#include "qm_error.h"
#include "qm_system.h"
#include "qm_vdisk.h"

#include <array>
#include <cstdlib>
#include <cstring>

namespace wall_erasers {

constexpr char kWallSource[] = "tlv4wal1";

// The record's attribute text, kept apart from `attribut`, which the
// erasers' reads overwrite.
using StoredText = std::array<char, kAttributeTextSize>;

StoredText attributeOf() {
  StoredText text{};
  readattribut();
  std::memcpy(text.data(), attribut, text.size());
  text.back() = '\0';
  return text;
}

void eraseRecord(long record) {
  if (record > 0) eraseindex(&record);
}

// The data record of cadindex as stored, also when it was just erased.
template <typename Record, std::size_t Size>
Record readData(const char* function) {
  std::array<std::uint8_t, Size> bytes{};
  std::FILE* data = talvosys.dataHandle;
  if (vdisk_fseek(data, std::labs(static_cast<long>(cadindex.dataOffset)), 0) != 0)
    servus_err(QM_ERR_SEEK, "", kWallSource, function, __LINE__);
  if (vdisk_fread(bytes.data(), static_cast<long>(Size), 1, data) != 1)
    servus_err(QM_ERR_READ, "", kWallSource, function, __LINE__);
  Record record{};
  decodeRecord(bytes, record);
  return record;
}

}  // namespace wall_erasers

long referencedRecord(const char* text, const char* key, int which) {
  using namespace wall_erasers;
  static AttributeText values[3];
  if (qmCAD_GetAtrib3V(text, key, values[0], values[1], values[2]) == 0 &&
      qmCAD_GetAtrib2V(text, key, values[0], values[1]) == 0 &&
      qmCAD_GetAtrib1V(text, key, values[0]) == 0)
    return 0;
  const char* value = values[which - 1];
  if (value[0] == '\0') return 0;
  return std::atol(value) - kEntityReferenceBias;
}

void deletewallindices(long* record) {
  using namespace wall_erasers;
  long axis = *record;
  if (functionreadindex_short(&axis) == 0) return;
  const StoredText text = attributeOf();
  eraseRecord(axis);
  eraseRecord(referencedRecord(text.data(), ">we=", 1));
  eraseRecord(referencedRecord(text.data(), ">we=", 2));
  const long solid = referencedRecord(text.data(), ">wso=", 1);
  static AttributeText value;
  if (qmCAD_GetAtrib1V(text.data(), ">ws=", value) != 0) {
    eraseRecord(referencedRecord(text.data(), ">ws=", 1));
    eraseRecord(referencedRecord(text.data(), ">ws=", 2));
    eraseRecord(solid);
  } else if (solid > 0) {
    long complex = solid;
    deletekomplexindices(&complex);
  }
}

void deletesolidindices(long* record) {
  using namespace wall_erasers;
  long solid = *record;
  if (functionreadindex_short(&solid) == 0) return;
  eraseindex(&solid);
  const auto stored = readData<SimpleSolid, kSimpleSolidSize>("deletesolidindices");
  eraseRecord(stored.surface1 - kEntityReferenceBias);
  eraseRecord(stored.surface2 - kEntityReferenceBias);
}

void deletekomplexindices(long* record) {
  using namespace wall_erasers;
  long solid = *record;
  if (functionreadindex_short(&solid) == 0) return;
  eraseindex(&solid);
  const auto stored = readData<ComplexSolid, kComplexSolidSize>("deletekomplexindices");
  walkFaceChain(stored.firstFace - kEntityReferenceBias, stored.faceCount,
                [](std::int32_t face, std::int32_t& next) {
                  long n = face;
                  if (functionreadindex_short(&n) == 0) return false;
                  const StoredText text = attributeOf();
                  eraseindex(&n);
                  // A missing item or a stored 0 ends the chain.
                  next = static_cast<std::int32_t>(referencedRecord(text.data(), ">>s=", 2));
                  return true;
                });
}
