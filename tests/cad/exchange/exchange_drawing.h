// The fixture of the quantity tests that write faces and solids into a new
// drawing through the writers: the kernel's arrays, the drawing open,
// entries on layer kLayer.
#pragma once

#include "drawing_fixture.h"
#include "drawing_test.h"

#include "work_shapes.h"

#include "drawing_records.h"
#include "solid_writers.h"

#include <gtest/gtest.h>

#include <array>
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
    long n = writeOutline(corners, applicationType);
    if (n > 0 && attribute[0] != '\0') {
      EXPECT_EQ(addnewattribut(nullptr, &n, attribute), -1);
    }
    return n;
  }
};

}  // namespace talvo_test
