// The rotation sense of the surface outline held in the line work range of
// `linep` (points in `koor`): tested, and reversed where it is not the one
// wanted.
#include "geometry.h"

#include "qm_dim.h"
#include "qm_kernel_arrays.h"
#include "qm_system.h"

#include <cmath>
#include <utility>
#include <vector>

// Finds the winding of an outline from its summed normal and reverses it by rewriting the lines,
// leaving the points alone. If the second point has z = 0, the sign of the normal's z decides: a
// counterclockwise unit square at z = 0 gives c = -2 and so -1. Otherwise the sign tells on which
// side of work point 1 the plane lies along the normal. An outline without area gives -1.
short proofsurfaceorientation() {
  float a = 0.0f, b = 0.0f, c = 0.0f;
  for (int n = talvosys.lineRangeStart; n <= talvosys.lineRangeEnd; ++n) {
    const ModelPoint& s = workPoint(workLine(n).startPoint);
    const ModelPoint& e = workPoint(workLine(n).endPoint);
    a += (s.y + e.y) * (s.z - e.z);
    b += (s.z + e.z) * (s.x - e.x);
    c += (s.x + e.x) * (s.y - e.y);
  }
  const float length = std::sqrt(a * a + b * b + c * c);
  if (length == 0.0f) return -1;
  const float normal = c / length;
  const ModelPoint& q = workPoint(workLine(talvosys.lineRangeStart).endPoint);
  const ModelPoint& r = workPoint(1);
  const float d = q.z == 0.0f ? normal
                              : (a * q.x + b * q.y) / length + normal * q.z -
                                    ((a * r.x + b * r.y) / length + normal * r.z);
  return d > 0.0f ? 1 : d < 0.0f ? -1 : 0;
}

// Returns the letter found, 'n' or 'p', when the argument is null or starts differently. A lone
// matching letter triggers the reversal and gives 0.
short correctsurface(const char* wanted) {
  const short orientation = proofsurfaceorientation();
  if (orientation == 0) return -1;
  const char sense = orientation == -1 ? 'n' : 'p';
  if (wanted == nullptr || wanted[0] != sense) return sense;
  if (wanted[1] != '\0') return 0;
  invertierepolyumlaufsinn();
  return 0;
}

void invertierepolyumlaufsinn() {
  const int first = talvosys.lineRangeStart;
  const int last = talvosys.lineRangeEnd;
  if (last < first) return;
  std::vector<WorkLine> reversed;
  reversed.reserve(static_cast<std::size_t>(last - first + 1));
  // Order and ends must both be turned to keep the chain: 1-2, 2-3, 3-1 becomes 1-3, 3-2, 2-1.
  for (int n = last; n >= first; --n) {
    WorkLine line = workLine(n);
    std::swap(line.startPoint, line.endPoint);
    reversed.push_back(line);
  }
  for (int n = first; n <= last; ++n) workLine(n) = reversed[static_cast<std::size_t>(n - first)];
}
