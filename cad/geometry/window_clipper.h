// The clipper of segments against a window's clip edges, shared by the
// float clipper of the work lists and the pixel clipper of the display.
// Inline: it runs for every segment of every redraw.
#pragma once

#include "qm_dim.h"
#include "qm_kernel_arrays.h"
#include "qm_parameters.h"
#include "qm_window_records.h"

#include <algorithm>
#include <cmath>

namespace window_clipper {

// Edges 1..4 of the active window (entries 0..3); both ends are checked.
inline WindowClipEdges* activeWindowEdges() {
  const int window = zeichnung.currentWindow;
  static_cast<void>(dim2(&fenstergrenze_ad, window, 4));
  return &fenstergrenze[dim2(&fenstergrenze_ad, window, 1)];
}

// Out-code: left or else right (8, 4), plus below or else above (2, 1).
inline int outCode(const WindowClipEdges* edges, float x, float y) {
  const int horizontal = x < edges[1].x ? 8 : (x > edges[3].x ? 4 : 0);
  const int vertical = y < edges[0].y ? 2 : (y > edges[2].y ? 1 : 0);
  return horizontal | vertical;
}

// Clips the segment with the out-codes c1, c2 of its ends in place to the
// edges, writing where its line crosses each edge into the edge's free
// coordinate: -1 visible, 0 nothing visible. With wholePixels the crossing
// that replaces an outer end is chosen by coordinates truncated to whole
// pixels.
inline short clip(WindowClipEdges* edges, int c1, int c2, float* x1, float* y1, float* x2,
                  float* y2, bool wholePixels) {
  if ((c1 & c2) != 0) return 0;
  if (c1 == 0 && c2 == 0) return -1;
  const auto edge = [edges](int k) -> WindowClipEdges& { return edges[k - 1]; };
  const float xmin = edge(2).x, xmax = edge(4).x, ymin = edge(1).y, ymax = edge(3).y;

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
  // y for steep segments and along x otherwise; it is the first when that
  // lies on the segment (ends included) and the second does not lie strictly
  // inside it.
  const bool alongY = std::fabs(k) >= 1;
  float v = alongY ? a.y : a.x;
  float w = alongY ? b.y : b.x;
  if (wholePixels) {
    v = std::trunc(v);
    w = std::trunc(w);
  }
  const float s1 = alongY ? *y1 : *x1;
  const float s2 = alongY ? *y2 : *x2;
  const float lo = std::min(s1, s2), hi = std::max(s1, s2);
  const bool firstOnSegment = v >= lo && v <= hi;
  const bool secondInside = w > lo && w < hi;
  const WindowClipEdges& crossing = firstOnSegment && !secondInside ? a : b;
  if (c1 != 0) {
    *x1 = crossing.x;
    *y1 = crossing.y;
  } else {
    *x2 = crossing.x;
    *y2 = crossing.y;
  }
  return -1;
}

}  // namespace window_clipper
