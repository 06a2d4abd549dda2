// The walk along the ">>s=" chain of a complex solid's faces, bounded so
// that a damaged chain cannot loop.
#include "element_paths.h"

#include "drawing_records.h"

#include "qm_system.h"

#include <algorithm>
#include <unordered_set>

int walkFaceChain(std::int32_t firstFace, int storedFaceCount,
                  const std::function<bool(std::int32_t face, std::int32_t& nextFace)>& visit) {
  const long records =
      std::max<long>(0, (talvosys.indexLength - static_cast<long>(kIndexHeaderSize)) /
                            static_cast<long>(kIndexRecordSize));
  const long limit = std::min<long>(std::max(storedFaceCount, 0), records + 1);
  std::unordered_set<std::int32_t> seen;
  int visited = 0;
  for (std::int32_t face = firstFace; face > 0 && visited < limit;) {
    if (!seen.insert(face).second) break;
    std::int32_t next = 0;
    ++visited;
    if (!visit(face, next)) break;
    face = next;
  }
  return visited;
}
