// Shapes of work lines for the tests and benchmarks of the surface writer
// and the entity readers (free of the test framework, so that the
// benchmarks can use them too).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "qm_work_records.h"

namespace talvo_test {

// Appends a square of side `side` at (x0, y0, 0): its four corners to
// `points` and the four lines joining them in turn to `lines`, black, with
// pen, width and line type 1.
void square(std::vector<ModelPoint>& points, std::vector<WorkLine>& lines, float x0, float y0,
            float side);

// Appends to the target drawing one surface of the squares given as
// {x0, y0, side} (the first the outline, the others holes in it) through the
// surface writer, from work arrays of its own, filled with `fill`; the work
// range is empty afterwards. Returns the new record number (0 when nothing
// was written).
std::int32_t writeSquares(const std::vector<std::array<float, 3>>& squares,
                          short applicationType = 1, const char* fill = "opaque");

// Appends one surface through the corners in turn (closed: the last line
// back to the first corner), black, pen, width and line type 1, second
// colour `fill`, through the surface writer; the work range is empty
// afterwards. Returns the new record number (0 when nothing was written).
std::int32_t writeOutline(const std::vector<std::array<float, 3>>& corners,
                          short applicationType, bool closed = true,
                          const char* fill = "opaque");

// A wall's simple solid body, 1 long and 0.2 wide round the x axis from 0
// to 2 high: its bottom and top outlines as records `first` and `first` + 1
// and the solid after them, all three marked as parts of the wall
// (application type 3). False when a record lands elsewhere.
bool writeSimpleWallBody(std::int32_t first);

// Marks the record as a part of a wall (application type 3).
bool markAsWallPart(long record);

// The six faces of the unit cube, each turned outward.
const std::vector<std::vector<std::array<float, 3>>>& unitCubeFaces();

}  // namespace talvo_test
