// Out-code clipping of one 2D segment against the cut box `boxparameter`.
// The crossings of the segment's line with the four box sides go into
// `TruncBox`; which two of them bound the visible piece comes from the
// crossing-pair table `globalclip2box`, after a line through a box corner
// has been classified as if moved off it.
#include "box_clipping.h"

#include "qm_window_records.h"

#include <cassert>
#include <cmath>

TileBox boxparameter{};
BoxCrossings TruncBox{};

namespace {
namespace box_clipping {

constexpr double kCornerTolerance = 0.00001;
constexpr double kCornerShift = 0.00005;
// A line moved this often still touching a corner is taken as it stands
// (far from the origin a float step is larger than the shift).
constexpr int kMaxCornerShifts = 128;

int outCode(float x, float y) {
  int code = 0;
  if (x < boxparameter.minX) code |= 8;
  if (x > boxparameter.maxX) code |= 4;
  if (y < boxparameter.minY) code |= 2;
  if (y > boxparameter.maxY) code |= 1;
  return code;
}

bool nearCorner(double value, float low, float high) {
  return std::fabs(value - low) <= kCornerTolerance || std::fabs(value - high) <= kCornerTolerance;
}

// The sides the line of slope m through R crosses (8 bottom, 4 left, 2 top,
// 1 right); a corner counts on one side only.
int crossedSides(double rx, double ry, double m) {
  const TileBox& box = boxparameter;
  const double bottom = rx + (box.minY - ry) / m;
  const double left = ry + (box.minX - rx) * m;
  const double top = rx + (box.maxY - ry) / m;
  const double right = ry + (box.maxX - rx) * m;
  int crossed = 0;
  if (box.minX <= bottom && bottom <= box.maxX) crossed |= 8;
  if (box.minY < left && left <= box.maxY) crossed |= 4;
  if (box.minX < top && top <= box.maxX) crossed |= 2;
  if (box.minY < right && right < box.maxY) crossed |= 1;
  return crossed;
}

bool touchesCorner(double rx, double ry, double m) {
  const TileBox& box = boxparameter;
  return nearCorner(rx + (box.minY - ry) / m, box.minX, box.maxX) ||
         nearCorner(ry + (box.minX - rx) * m, box.minY, box.maxY) ||
         nearCorner(rx + (box.maxY - ry) / m, box.minX, box.maxX) ||
         nearCorner(ry + (box.maxX - rx) * m, box.minY, box.maxY);
}

// The crossing pair of a slanted line through (x1, y1) with slope m: the
// crossings from the first end into TruncBox, the classification from a
// reference point moved off the corners. False when the line misses the box.
bool slantedCrossings(float x1, float y1, float m, int* first, int* second) {
  const TileBox& box = boxparameter;
  TruncBox.pair[1].x = x1 + (box.minY - y1) / m;
  TruncBox.pair[2].y = y1 + (box.minX - x1) * m;
  TruncBox.pair[3].x = x1 + (box.maxY - y1) / m;
  TruncBox.pair[4].y = y1 + (box.maxX - x1) * m;
  double rx = x1, ry = y1;
  for (int shift = 0; shift < kMaxCornerShifts && touchesCorner(rx, ry, m); ++shift) {
    if (std::fabs(m) < 1)
      ry += kCornerShift;
    else
      rx += kCornerShift;
  }
  const ClipEdgePair pair = globalclip2box.entry[crossedSides(rx, ry, m)];
  if (pair.first < 1 || pair.first > 4 || pair.second < 1 || pair.second > 4) return false;
  *first = pair.first;
  *second = pair.second;
  return true;
}

bool between(float value, float a, float b) {
  return (a <= value && value <= b) || (b <= value && value <= a);
}

}  // namespace box_clipping
}  // namespace

void dosurfbox(float* x1, float* y1, float* x2, float* y2, short* result) {
  namespace clip = box_clipping;
  const int c1 = clip::outCode(*x1, *y1);
  const int c2 = clip::outCode(*x2, *y2);
  if ((c1 & c2) != 0) {
    *result = kBoxOutside;
    return;
  }
  if ((c1 | c2) == 0) {
    *result = kBoxInside;
    return;
  }

  int first = 0, second = 0;
  bool alongX = true;  // which coordinate picks the crossing of a kept end
  if (*y1 == *y2) {
    TruncBox.pair[2].y = *y1;
    TruncBox.pair[4].y = *y1;
    first = 2;
    second = 4;
  }
  if (*x1 == *x2) {
    TruncBox.pair[3].x = *x1;
    TruncBox.pair[1].x = *x1;
    first = 3;
    second = 1;
    alongX = false;
  }
  if (first == 0) {
    const float m = (*y1 - *y2) / (*x1 - *x2);
    if (!clip::slantedCrossings(*x1, *y1, m, &first, &second)) {
      *result = kBoxOutside;
      return;
    }
    alongX = std::fabs(m) < 1;
  }
  assert(first >= 1 && first <= 4 && second >= 1 && second <= 4);
  const BoxCrossings::Point a = TruncBox.pair[first];
  const BoxCrossings::Point b = TruncBox.pair[second];

  if (c1 != 0 && c2 != 0) {
    *x1 = a.x;
    *y1 = a.y;
    *x2 = b.x;
    *y2 = b.y;
    *result = kBoxBothCrossed;
    return;
  }
  const bool firstOnSegment =
      alongX ? clip::between(a.x, *x1, *x2) : clip::between(a.y, *y1, *y2);
  const BoxCrossings::Point crossing = firstOnSegment ? a : b;
  if (c2 == 0) {
    // The second end is kept and becomes the first.
    *x1 = *x2;
    *y1 = *y2;
    *result = kBoxSecondKept;
  } else {
    *result = kBoxFirstKept;
  }
  *x2 = crossing.x;
  *y2 = crossing.y;
}
