// The cut box and the clipping of one 2D segment against it: the edge step
// of the cut-box clipping of planes in the 3D evaluation.
#pragma once

// One tile box of a ".parse_b" file; tile k lies at byte 16 (k - 1).
struct TileBox {
  float minX, minY, maxX, maxY;
};

// The current cut box or tile.
extern TileBox boxparameter;

// Where a segment's line crosses the sides of `boxparameter`: pair 0 is not
// used, 1 bottom (y = minimum y), 2 left (x = minimum x), 3 top (y = maximum
// y), 4 right (x = maximum x). The caller presets each side's fixed
// coordinate; dosurfbox fills in the other.
struct BoxCrossings {
  struct Point {
    float x, y;
  };
  Point pair[5];
};
extern BoxCrossings TruncBox;

// Result words of dosurfbox.
inline constexpr short kBoxInside = 0;        // both ends inside, unchanged
inline constexpr short kBoxOutside = 1;       // nothing inside, unchanged
inline constexpr short kBoxFirstKept = 2;     // (x1, y1) kept, (x2, y2) the crossing
inline constexpr short kBoxSecondKept = 3;    // (x1, y1) the kept second end, (x2, y2) the crossing
inline constexpr short kBoxBothCrossed = 4;   // the two crossings, in the order of globalclip2box

// Clips the segment (x1, y1)-(x2, y2) against `boxparameter` (ends on a side
// count as inside) and rewrites it in place as *result says. Reads the
// fixed coordinate of each side from `TruncBox` and writes the crossings
// of the segment's line there; the crossing pair comes from
// `globalclip2box` (getclip2boxparameters fills it).
void dosurfbox(float* x1, float* y1, float* x2, float* y2, short* result);
