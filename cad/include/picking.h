// Picking entities: the nearest drawn segment to the pick pixel from the
// pick records of the active window, and the filters on geometry kind and
// application type.
#pragma once

#include <cstdint>

// The nearest available pick record within the pick radius: 1 with its
// number in *record (the record is then marked passed over), 0 when none is
// left (*state then 1). *state 1 starts a new search (marks cleared, help
// lines marked unless included), 3 continues it.
short searchline(std::int32_t* record, std::int16_t x, std::int16_t y, std::int16_t* state,
                 std::uint8_t helpLines);
// 1 when the value passes the filter ("1,3,9", "!5", "1,!5"; "" and "0"
// accept everything), else 0.
short isCorrectEntity(const char* filter, short value);
// Bit 7 of a flags byte: 1 when selected.
short IsGrouped(std::uint8_t flags);
// Always 1.
short proof4Geom();
short proof4Appl();
// 1 when (x1, y1) is at least as far from (x, y) as (x2, y2), else 2.
short functionshortestdistance_short(const float* x, const float* y, const float* x1,
                                     const float* y1, const float* x2, const float* y2);
