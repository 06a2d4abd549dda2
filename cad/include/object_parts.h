// The parts of compound objects as the group and the draw order reach
// them: the side lines, side surfaces and solid named by a wall axis, and
// the faces of a complex solid chained by ">>s="; and the display kinds
// drawn as one line. Shared by the selection, the draw order, the
// manipulation commands and the erasers of walls and solids.
#pragma once

#include "drawing_files.h"
#include "drawing_records.h"
#include "element_paths.h"

#include "qm_attrib.h"
#include "qm_display_records.h"
#include "qm_system.h"

#include <cstdint>
#include <cstdlib>

namespace object_parts {

// Line, text, dimension and arc-chord entries: one display line each.
inline bool lineLikeEntry(std::uint8_t displayKind) {
  return displayKind == DISPLAY_KIND_LINE || displayKind == DISPLAY_KIND_TEXT ||
         displayKind == DISPLAY_KIND_DIMENSION || displayKind == DISPLAY_KIND_ARC_CHORD;
}

// Record number of a reference stored as number + 3.
inline std::int32_t storedReference(const char* value) {
  return static_cast<std::int32_t>(std::atol(value)) - kEntityReferenceBias;
}

// The next face named by a face's ">>s=" item; 0 or less when there is none.
inline std::int32_t nextFaceOf(const char* text) {
  AttributeText previous, rest;
  if (qmCAD_GetAtrib2V(text, ">>s=", previous, rest) != 1) return 0;
  return storedReference(rest);
}

// What a wall axis's attribute text names; 0 where an item is missing.
struct WallParts {
  std::int32_t sideLines[2] = {0, 0};     // ">we="
  std::int32_t sideSurfaces[2] = {0, 0};  // ">ws="
  std::int32_t solid = 0;                 // ">wso="
};

inline WallParts wallPartsOf(const char* text) {
  WallParts parts;
  AttributeText first, second;
  if (qmCAD_GetAtrib2V(text, ">we=", first, second) == 1)
    parts.sideLines[0] = storedReference(first), parts.sideLines[1] = storedReference(second);
  if (qmCAD_GetAtrib2V(text, ">ws=", first, second) == 1)
    parts.sideSurfaces[0] = storedReference(first), parts.sideSurfaces[1] = storedReference(second);
  if (qmCAD_GetAtrib1V(text, ">wso=", first) == 1) parts.solid = storedReference(first);
  return parts;
}

// Calls `visit` with each face of the complex solid along its chain; the
// walk ends at a face that cannot be read or names no next face, and is
// bounded as walkFaceChain says. `visit` may change cadindex.
template <typename Visit>
void forEachFace(const ComplexSolid& solid, Visit visit) {
  walkFaceChain(solid.firstFace - kEntityReferenceBias, solid.faceCount,
                [&visit](std::int32_t face, std::int32_t& next) {
                  visit(face);
                  long f = face;
                  if (functionreadindex_short(&f) == 0 || cadindex.attributeOffset <= 0)
                    return false;
                  readattribut();
                  next = nextFaceOf(attribut);
                  return next > 0;
                });
}

}  // namespace object_parts
