// Merging of collinear neighbouring edges of the surface outline held in
// the line work range of `linep`: the points in `koor` stay, lines are
// moved down over the merged ones and the range's end is lowered.
#include "geometry.h"

#include "qm_dim.h"
#include "qm_kernel_arrays.h"
#include "qm_system.h"

#include <algorithm>

namespace {

// Width, line type and pen agree (compared as three bytes, zeros included)
// and the lines run in the same direction.
bool mergeable(short a, short b) {
  const WorkLine& first = workLine(a);
  const WorkLine& second = workLine(b);
  return first.width == second.width && first.lineType == second.lineType &&
         first.pen == second.pen && functiongetparallelflag_short(&a, &b) != 0;
}

}  // namespace

void optimizesurflines() {
  const short start = std::max<short>(talvosys.lineRangeStart, 1);
  short a = start;
  while (a < talvosys.lineRangeEnd) {
    const short next = static_cast<short>(a + 1);
    if (!mergeable(a, next)) {
      a = next;
      continue;
    }
    const std::int16_t startPoint = workLine(a).startPoint;
    for (int n = a; n < talvosys.lineRangeEnd; ++n) workLine(n) = workLine(n + 1);
    workLine(a).startPoint = startPoint;
    --talvosys.lineRangeEnd;
  }
  // The last line with the first, never a line with itself.
  const short last = talvosys.lineRangeEnd;
  if (last > start && mergeable(last, start)) {
    workLine(start).startPoint = workLine(last).startPoint;
    --talvosys.lineRangeEnd;
  }
}
