// The drawing of the benchmarks that search pick records: 10^5 short lines
// over a 40 m by 30 m field, drawn into window 1 of a 1024 x 768 drawing
// area (25 pixels to the metre); four of them meet in a clearing of 3 m
// around the cursor pixel, the first from (19, 15.2) to (21.4, 15.2).
#pragma once

#include <cstdint>
#include <string>

namespace talvo_bench {

// The cursor pixel in the clearing (model point 20, 15.04).
inline constexpr std::int16_t kFieldCursorX = 512;
inline constexpr std::int16_t kFieldCursorY = 384;

// Made once; its display list and pick file stay open. The path of the
// pick file of window 1, or "" when it failed.
const std::string& pickFieldDrawing();

}  // namespace talvo_bench
