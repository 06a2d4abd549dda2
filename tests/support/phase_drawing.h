// The fixture of the tests that drive commands through the dispatch's phase
// functions on a new drawing with its display list: the kernel's arrays of
// start mode 0, the drawing settings those commands read, the hatch
// settings reset, no dialogs, window 1 current, and the answer queue
// emptied around each test. `Point` is the test's point type (x, y, z).
#pragma once

#include "command_steps.h"
#include "drawing_test.h"

#include "drawing_files.h"
#include "qm_answers.h"
#include "qm_frame.h"
#include "qm_kernel_arrays.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_work_records.h"

#include <cstdio>
#include <vector>

namespace talvo_test {

template <typename Point>
class PhaseDrawingTest : public DrawingTest {
 protected:
  void SetUp() override {
    modul_init_mode = 0;
    ASSERT_EQ(program_malloc(nullptr), 0);
    DrawingTest::SetUp();
    open();
    openDisplayList();
    std::snprintf(zeichnung.OutlineColor, sizeof zeichnung.OutlineColor, "%s", "black");
    std::snprintf(zeichnung.Surface_FillColor, sizeof zeichnung.Surface_FillColor, "%s",
                  "grey90");
    zeichnung.Line_Pen = zeichnung.Line_Width = zeichnung.LineType = 1;
    zeichnung.Solid_AutoMode = 0;
    zeichnung.Use_Detail_ViewMode = 0;
    talvosys.Use_QueryBox = 1;
    talvosys.displayEntryCount = 0;
    Modul_DialogFlag = 0;
    global_KommandoModus = 0;
    zeichnung.currentWindow = 1;
    zeichnung.surfaceAttributeFlag = 0;
    ASSERT_NE(zeichnung.hatchParameters, nullptr);
    *zeichnung.hatchParameters = HatchParameters{};
    modulglobal.newRecord = 0;
    qm_ClearAnswers();
  }
  void TearDown() override {
    qm_ClearAnswers();
    DrawingTest::TearDown();
    program_malloc_reset(nullptr);
  }
  // Whether SetUp got through, for the SetUp of a derived fixture.
  bool setUpDone() const { return !HasFatalFailure() && !IsSkipped(); }

  static void start(short command) { startCommand(command); }
  static void point(short command, const Point& p) { givePoint(command, p); }
  static void end(short command) { endCommand(command); }
  static void draw(short command, const std::vector<Point>& points) {
    runCommand(command, points);
  }
  static long records() { return functiongetmaxrecords_lng(); }
};

}  // namespace talvo_test
