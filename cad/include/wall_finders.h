// Outer and inner walls of the displayed plan, as the selection of walls
// by position asks for them.
#pragma once

#include <cstdint>

typedef struct _WidgetRec* Widget;
struct ArrayDescriptor;

// Counts of the four columns of a wall array.
struct WallFinderResult {
  std::int16_t count[4];
};

// A wall array: DIM 0..1023 by 0..3 of 64-byte elements; the first i32 of
// an element is the record number of a wall axis.
inline constexpr int kWallArrayRows = 1024;
inline constexpr int kWallArrayColumns = 4;
inline constexpr int kWallArrayElementSize = 64;

// Fills `walls` and the counts with the outer walls; non-zero on success.
std::uint8_t findouterwalls(Widget widget, WallFinderResult* result, ArrayDescriptor* walls_ad,
                            std::uint8_t* walls, float tolerance);
// Fills `inner` and the counts with the inner walls, given the outer walls
// found before; non-zero on success.
std::uint8_t findinnerwalls(Widget widget, WallFinderResult* result, ArrayDescriptor* outer_ad,
                            std::uint8_t* outer, ArrayDescriptor* inner_ad, std::uint8_t* inner,
                            float tolerance);
