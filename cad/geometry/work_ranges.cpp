// The work ranges of the work lists `koor` and `linep`: emptied, and a box
// appended behind the current range.
#include "work_ranges.h"

#include "qm_dim.h"
#include "qm_kernel_arrays.h"
#include "qm_system.h"
#include "qm_work_records.h"

#include <array>
#include <cstdint>

void resetlinep() {
  talvosys.pointRangeStart = talvosys.pointRangeEnd = 0;
  talvosys.lineRangeStart = talvosys.lineRangeEnd = 0;
}

void resetkoorzaehler() { resetlinep(); }

void generatesolidbox4piclines(const float* minX, const float* minY, const float* minZ,
                               const float* maxX, const float* maxY, const float* maxZ,
                               const short* lineType, const short* pen, const short* width) {
  const int firstPoint = talvosys.pointRangeEnd + 1;
  const int firstLine = talvosys.lineRangeEnd + 1;
  // Without room for all 8 points and 12 lines nothing is written and the ranges stay as they
  // were.
  if (koor == nullptr || linep == nullptr || firstPoint + 7 > koor_ad.upper[1] ||
      firstLine + 11 > linep_ad.upper[1])
    return;
  const float xs[4] = {*minX, *maxX, *maxX, *minX};
  const float ys[4] = {*minY, *minY, *maxY, *maxY};
  // Corners 0..3 run round the box at minZ, and 4..7 repeat them at maxZ, so corner i + 4 lies
  // above corner i.
  for (int i = 0; i < 8; ++i)
    workPoint(firstPoint + i) = ModelPoint{xs[i % 4], ys[i % 4], i < 4 ? *minZ : *maxZ};
  // Bottom ring, top ring, then uprights: lastLineWithin depends on each ring's lines being stored
  // together.
  constexpr std::array<std::array<int, 2>, 12> kEdges{{{0, 1}, {1, 2}, {2, 3}, {3, 0},
                                                       {4, 5}, {5, 6}, {6, 7}, {7, 4},
                                                       {0, 4}, {1, 5}, {2, 6}, {3, 7}}};
  for (int i = 0; i < 12; ++i) {
    WorkLine& line = workLine(firstLine + i);
    line.startPoint = static_cast<std::int16_t>(firstPoint + kEdges[i][0]);
    line.endPoint = static_cast<std::int16_t>(firstPoint + kEdges[i][1]);
    line.lineType = static_cast<std::uint8_t>(*lineType);
    line.pen = static_cast<std::uint8_t>(*pen);
    line.width = static_cast<std::uint8_t>(*width);
  }
  talvosys.pointRangeStart = static_cast<std::int16_t>(firstPoint);
  talvosys.pointRangeEnd = static_cast<std::int16_t>(firstPoint + 7);
  talvosys.lineRangeStart = static_cast<std::int16_t>(firstLine);
  talvosys.lineRangeEnd = static_cast<std::int16_t>(firstLine + 11);
}
