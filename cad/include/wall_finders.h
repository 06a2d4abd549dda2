// Outer and inner walls of the displayed plan: the wall contour segments
// of the display list sorted into four side classes (0 bottom, 1 top,
// 2 left, 3 right).
#pragma once

#include <cstdint>

typedef struct _WidgetRec* Widget;
struct ArrayDescriptor;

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
