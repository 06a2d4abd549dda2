// The one way construction code erases an entry that something new has
// replaced: alone, or with the entries that hang on it (a wall's side lines,
// surfaces and solid; a solid's surfaces; a complex solid's faces).
#include "manipulation.h"

#include "drawing_files.h"
#include "drawing_records.h"
#include "walls.h"

short dodeleteentity(long index) {
  if (functionreadindex_short(&index) == 0) return 0;
  const std::uint8_t kind = cadindex.geometryKind;
  const bool ownedByWall = cadindex.applicationType == APPLICATION_WALL_LINE;
  switch (kind) {
    case GEOMETRY_LINE:
      if (cadindex.applicationType == APPLICATION_WALL) {
        deletewallindices(&index);
        return -1;
      }
      break;
    case GEOMETRY_SOLID:
      if (ownedByWall) return kind;
      deletesolidindices(&index);
      return -1;
    case GEOMETRY_COMPLEX_SOLID:
      if (ownedByWall) return kind;
      deletekomplexindices(&index);
      return -1;
    default:
      break;
  }
  eraseindex(&index);
  return -1;
}
