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

// Out-code of the clipper: left or else right, plus below or else above.
int clipOutCode(float x, float y, float xmin, float ymin, float xmax, float ymax) {
  const int horizontal = x < xmin ? 8 : (x > xmax ? 4 : 0);
  const int vertical = y < ymin ? 2 : (y > ymax ? 1 : 0);
  return horizontal | vertical;
}

// True when value lies in [lo, hi] (closed) or (lo, hi) (open).
bool inClosed(float value, float lo, float hi) { return value >= lo && value <= hi; }
bool inOpen(float value, float lo, float hi) { return value > lo && value < hi; }

// The value truncated towards zero when whole pixels are compared.
float comparedCoordinate(float value, bool wholePixels) { return wholePixels ? std::trunc(value) : value; }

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

short clipToWindowEdges(float* x1, float* y1, float* x2, float* y2, bool wholePixels) {
  // Edges 1..4 of the active window lie together; both ends are checked.
  const int window = zeichnung.currentWindow;
  WindowClipEdges* edges = &fenstergrenze[dim2(&fenstergrenze_ad, window, 1)];
  static_cast<void>(dim2(&fenstergrenze_ad, window, 4));
  const auto edge = [edges](int k) -> WindowClipEdges& { return edges[k - 1]; };
  const float xmin = edge(2).x, xmax = edge(4).x, ymin = edge(1).y, ymax = edge(3).y;

  const int c1 = clipOutCode(*x1, *y1, xmin, ymin, xmax, ymax);
  const int c2 = clipOutCode(*x2, *y2, xmin, ymin, xmax, ymax);
  if ((c1 & c2) != 0) return 0;
  if (c1 == 0 && c2 == 0) return -1;

  int first = 0, second = 0;
  float k = 0;
  if (*y1 == *y2) {
    edge(2).y = *y1;
    edge(4).y = *y1;
    first = 2;
    second = 4;
  } else if (*x1 == *x2) {
    edge(1).x = *x1;
    edge(3).x = *x1;
    first = 3;
    second = 1;
    k = 100000;
  } else {
    k = (*y1 - *y2) / (*x1 - *x2);
    edge(1).x = (ymin - *y1) / k + *x1;
    edge(2).y = k * (xmin - *x1) + *y1;
    edge(3).x = (ymax - *y1) / k + *x1;
    edge(4).y = k * (xmax - *x1) + *y1;
    // A line through a corner counts on one edge only.
    int crossed = 0;
    if (edge(1).x >= xmin && edge(1).x <= xmax) crossed |= 8;
    if (edge(2).y > ymin && edge(2).y <= ymax) crossed |= 4;
    if (edge(3).x > xmin && edge(3).x <= xmax) crossed |= 2;
    if (edge(4).y > ymin && edge(4).y < ymax) crossed |= 1;
    const ClipEdgePair pair = globalclip2box.entry[crossed];
    if (pair.first < 1 || pair.first > 4 || pair.second < 1 || pair.second > 4) return 0;
    first = pair.first;
    second = pair.second;
  }

  const WindowClipEdges a = edge(first);
  const WindowClipEdges b = edge(second);
  if (c1 != 0 && c2 != 0) {
    *x1 = a.x;
    *y1 = a.y;
    *x2 = b.x;
    *y2 = b.y;
    return -1;
  }
  // One end kept: the crossing that replaces the outer end is chosen along
  // y for steep segments and along x otherwise.
  const bool alongY = std::fabs(k) >= 1;
  const float K = comparedCoordinate(alongY ? a.y : a.x, wholePixels);
  const float G = comparedCoordinate(alongY ? b.y : b.x, wholePixels);
  const float s1 = alongY ? *y1 : *x1;
  const float s2 = alongY ? *y2 : *x2;
  const float lo = std::fmin(s1, s2), hi = std::fmax(s1, s2);
  const WindowClipEdges& crossing = inClosed(K, lo, hi) && !inOpen(G, lo, hi) ? a : b;
  if (c1 != 0) {
    *x1 = crossing.x;
    *y1 = crossing.y;
  } else {
    *x2 = crossing.x;
    *y2 = crossing.y;
  }
  return -1;
}

short functiondocliplinefloat_short(float* x1, float* y1, float* x2, float* y2) {
  return clipToWindowEdges(x1, y1, x2, y2, false);
}
