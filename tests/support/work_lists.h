// Test support for code that works on the kernel's point and line lists:
// the work arrays allocated once per test (start mode 3 afterwards, so
// notices go to the trace), and outlines written straight into `koor` and
// `linep` as the work range.
#pragma once

#include "drawing_test.h"

#include "qm_dim.h"
#include "qm_kernel_arrays.h"
#include "qm_system.h"
#include "qm_work_records.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace talvo_test {

class WorkLists : public KernelArraysTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(KernelArraysTest::SetUp());
    modul_init_mode = 3;
    talvosys.pointRangeStart = talvosys.pointRangeEnd = 0;
    talvosys.lineRangeStart = talvosys.lineRangeEnd = 0;
  }

  // A closed outline in the plane z = 0 as lines 1..n (line i from corner i
  // to corner i + 1), pen 1, width 1, line type 1; `pens` (when given) sets
  // the pen of each line.
  static void outline(const std::vector<std::pair<float, float>>& corners,
                      const std::vector<std::uint8_t>& pens = {}) {
    const int count = static_cast<int>(corners.size());
    for (int i = 0; i < count; ++i) {
      workPoint(i + 1) = ModelPoint{corners[i].first, corners[i].second, 0.0f};
      WorkLine line{};
      line.startPoint = static_cast<std::int16_t>(i + 1);
      line.endPoint = static_cast<std::int16_t>(i + 1 < count ? i + 2 : 1);
      line.pen = pens.empty() ? 1 : pens[static_cast<std::size_t>(i)];
      line.width = 1;
      line.lineType = 1;
      workLine(i + 1) = line;
    }
    talvosys.pointRangeStart = 1;
    talvosys.pointRangeEnd = static_cast<std::int16_t>(count);
    talvosys.lineRangeStart = 1;
    talvosys.lineRangeEnd = static_cast<std::int16_t>(count);
  }
};

}  // namespace talvo_test
