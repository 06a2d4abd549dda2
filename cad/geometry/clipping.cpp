// How a 2D segment relates to a box, and the clipping of a segment to the
// active drawing window. The clipper keeps no state of its own: it writes
// where the segment's line crosses each clip edge into the free coordinate
// of that edge's record in `fenstergrenze` and picks the two crossed edges
// through the table `globalclip2box`.
#include <cmath>

#include "geometry.h"
#include "window_clipper.h"
#include "qm_dim.h"
#include "qm_kernel_arrays.h"
#include "qm_parameters.h"
#include "qm_window_records.h"

namespace {

// Out-code of the box test: 8 left, 4 right, 2 below, 1 above.
int boxOutCode(float x, float y, float xmin, float ymin, float xmax, float ymax) {
  int code = 0;
  if (x < xmin) code |= 8;
  if (x > xmax) code |= 4;
  if (y < ymin) code |= 2;
  if (y > ymax) code |= 1;
  return code;
}


}  // namespace

short qmCAD_proofLineContactsBox(float x1, float y1, float x2, float y2, float xmin, float ymin,
                                 float xmax, float ymax) {
  const int c1 = boxOutCode(x1, y1, xmin, ymin, xmax, ymax);
  const int c2 = boxOutCode(x2, y2, xmin, ymin, xmax, ymax);
  if ((c1 & c2) != 0) return 1;
  if (c1 == 0 && c2 == 0) return 0;
  if (c2 == 0) return 3;
  if (c1 == 0) return 2;
  return 4;
}

short functiondocliplinefloat_short(float* x1, float* y1, float* x2, float* y2) {
  WindowClipEdges* edges = window_clipper::activeWindowEdges();
  const int c1 = window_clipper::outCode(edges, *x1, *y1);
  const int c2 = window_clipper::outCode(edges, *x2, *y2);
  return window_clipper::clip(edges, c1, c2, x1, y1, x2, y2, false);
}
