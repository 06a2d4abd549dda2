// Clipping of one 2D segment against the cut box: the edge step of the
// cut-box clipping of planes (evaluation) and of the plot's surfaces.
#pragma once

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
