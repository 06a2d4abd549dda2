// Geometry of the cursor calculation that other commands share: the
// direction test of two segments, the model segment of a pick record, the
// depth of a point on a line in the view and the third point of a plane.
#pragma once

#include "qm_display_records.h"

#include <cstdint>
#include <span>

// -1 when either segment is shorter than 0.0001 or both run in the same
// direction (either sense), else 0.
short functionlinienparallel_short(const float* x1, const float* y1, const float* x2,
                                   const float* y2, const float* x3, const float* y3,
                                   const float* x4, const float* y4);
// The same test on the end pixels of two pick records; a record shorter
// than one pixel runs parallel to everything.
short _screenlinienparallel(const PickRecord& a, const PickRecord& b);
// Pick records first, first + 1, ... of the active window into `out`, read
// as one block (at most out.size(), never past the window's record count);
// the number read. A pick file that cannot be positioned or read ends the
// program (code 3).
std::int32_t _getmultiscreenline(std::int32_t first, std::span<PickRecord> out);
// True when the pixel lies farther than `margin` (in x or in y) from the
// box of the record's end pixels. Inline: both searches ask it of every
// record.
inline bool pickRecordOutside(const PickRecord& r, std::int32_t x, std::int32_t y,
                              std::int32_t margin) {
  const std::int32_t x1 = r.x1, x2 = r.x2, y1 = r.y1, y2 = r.y2;
  const std::int32_t left = x1 < x2 ? x1 : x2, right = x1 < x2 ? x2 : x1;
  const std::int32_t bottom = y1 < y2 ? y1 : y2, top = y1 < y2 ? y2 : y1;
  // Without short cuts: one branch for the four tests.
  return ((x < left - margin) | (x > right + margin) | (y < bottom - margin) |
          (y > top + margin)) != 0;
}
// The display entry as the current one and the model segment of its edge as
// the current line (for a surface the edge from vertex `edge` to the next one): 1, or
// 0 when the entry cannot be read or has no segments.
short getpicindex4picline(std::int32_t entry, std::int16_t edge);
// (x, y) with the anchor depth in an orthogonal standard view without
// perspective, else with the depth of the view line start-end at the point.
void passeaufviewmodean(const float* x, const float* y, const float* anchorDepth,
                        const float* startX, const float* startY, const float* startZ,
                        const float* endX, const float* endY, const float* endZ, float* outX,
                        float* outY, float* outZ);
// With "Prefere2D" on in views 1 to 5 and 9: the third point of the plane
// through the two points (kind 0 in the view plane, else across it) into the
// output and NEXTPOINT; 1. Else 0 and nothing changed.
short GetThirdPlanePositionPoint(std::uint8_t kind, float x1, float y1, float z1, float x2,
                                 float y2, float z2, float* outX, float* outY, float* outZ);
// True in an orthogonal standard view (1 to 5, 9) of the active window
// without perspective: caught points take the anchor's depth there.
bool cursorKeepsAnchorDepth();
