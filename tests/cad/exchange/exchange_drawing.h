// The fixture of the quantity tests that write faces and solids into a new
// drawing through the writers: the kernel's arrays, the drawing open,
// entries on layer kLayer.
#pragma once

#include "drawing_fixture.h"
#include "drawing_test.h"

#include "drawing_records.h"
#include "qm_dim.h"
#include "qm_kernel_arrays.h"
#include "qm_system.h"
#include "qm_work_records.h"
#include "surface_writers.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

namespace talvo_test {

class ExchangeDrawing : public KernelArraysDrawingTest {
 protected:
  using Corner = std::array<float, 3>;

  ExchangeDrawing() : KernelArraysDrawingTest(0, kLayer) {}

  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(KernelArraysDrawingTest::SetUp());
    open();
  }

  // A closed planar face through `corners` (black, pen, width and line type
  // 1) with attribute text `attribute`; its record number.
  static long addFace(const std::vector<Corner>& corners, const char* attribute = "",
                      short applicationType = APPLICATION_NORMAL) {
    const int count = static_cast<int>(corners.size());
    for (int i = 0; i < count; ++i) {
      workPoint(i + 1) = ModelPoint{corners[i][0], corners[i][1], corners[i][2]};
      WorkLine line{};
      line.startPoint = static_cast<std::int16_t>(i + 1);
      line.endPoint = static_cast<std::int16_t>(i + 1 < count ? i + 2 : 1);
      std::strcpy(line.color, "black");
      std::strcpy(line.secondColor, "opaque");
      line.pen = line.width = line.lineType = 1;
      workLine(i + 1) = line;
    }
    talvosys.pointRangeStart = talvosys.lineRangeStart = 1;
    talvosys.pointRangeEnd = talvosys.lineRangeEnd = static_cast<std::int16_t>(count);
    return functionaddnewsurf_lng(applicationType, 1, 255, attribute, &linep_ad, linep, &koor_ad,
                                  koor);
  }
};

}  // namespace talvo_test
