// Outer and inner walls of the displayed plan: the wall contour segments
// of the display list sorted into four side classes (0 bottom, 1 top,
// 2 left, 3 right).
#pragma once

#include "qm_dim.h"

#include <cstdint>
#include <vector>

typedef struct _WidgetRec* Widget;

// The counts and boxes both finders fill; owned by the caller.
struct WallContour {
  float minX, minY, maxX, maxY;  // extremes of the scan hits
  float centreX, centreY;        // midpoint of the drawing's model extent
  std::int16_t outerTotal;
  std::int16_t outerCount[4];
  std::int16_t innerTotal;
  std::int16_t innerCount[4];
};

// One wall in a class: the model record behind a contour segment.
struct WallContourEntry {
  std::int32_t record;  // model record number, 0 = free
  float x1, y1, z1, x2, y2, z2;
  float ux, uy, uz, length;  // unit direction and length, first to second point
};

// A wall table: DIM 0..1023 (position in a class) by 0..3 (side class) of
// WallContourEntry.
inline constexpr int kWallTableRows = 1024;
inline constexpr int kWallTableClasses = 4;
// The scan step every caller passes (metres).
inline constexpr float kWallScanStep = 0.25f;

// A wall table, freshly allocated with its descriptor.
class WallTable {
 public:
  WallTable() {
    descriptor_.dimensions = 2;
    descriptor_.elementSize = sizeof(WallContourEntry);
    descriptor_.lower[1] = 0, descriptor_.upper[1] = kWallTableRows - 1;
    descriptor_.lower[2] = 0, descriptor_.upper[2] = kWallTableClasses - 1;
    descriptor_.name = "walls";
    data_.assign(static_cast<std::size_t>(kWallTableRows) * kWallTableClasses, WallContourEntry{});
  }
  ArrayDescriptor* descriptor() { return &descriptor_; }
  WallContourEntry* data() { return data_.data(); }
  const WallContourEntry& at(int row, int side) const {
    return data_[static_cast<std::size_t>(dim2(&descriptor_, row, side))];
  }
  std::int32_t wallAt(int row, int side) const { return at(row, side).record; }

 private:
  ArrayDescriptor descriptor_{};
  std::vector<WallContourEntry> data_;
};

// Sweeps the plan with scan lines `step` apart and files per side class
// the walls hit first from that side; 1 when any was found.
std::uint8_t findouterwalls(Widget widget, WallContour* contour, ArrayDescriptor* outer_ad,
                            WallContourEntry* outer, float step);
// Files every other wall by orientation and position against the centre;
// needs `findouterwalls` run before on the same contour and outer table.
// 1 when any was found.
std::uint8_t findinnerwalls(Widget widget, WallContour* contour, ArrayDescriptor* outer_ad,
                            WallContourEntry* outer, ArrayDescriptor* inner_ad,
                            WallContourEntry* inner);
// The walls the finders name as the group (the group cleared first):
// the outer walls, or every other wall.
void selectouterwalls(Widget widget);
void selectinnerwalls(Widget widget);
