// The fixture of the display-list tests: the work arrays, a drawing
// folder of the test's own, all layers shown, the window layout in the plan
// view, and a rebuild of a drawing written byte by byte.
#pragma once

#include "drawing_fixture.h"
#include "drawing_test.h"
#include "talvo_test.h"

#include "display_list.h"
#include "drawing_services.h"
#include "view_geometry.h"

#include "qm_kernel_arrays.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_trace.h"
#include "qm_vdisk.h"
#include "qm_window_layout.h"

#include <cstdint>
#include <cstring>

// The display settings of a rebuild of the drawing "plan": pick records,
// 10000 lines an event, every window drawn, no placement level, help lines
// shown among the others, no length limit and every layer shown.
inline void useDisplayListSettings() {
  std::strncpy(talvosys.drawingName, "plan", sizeof talvosys.drawingName);
  talvosys.pickRecordSwitch = 1;
  talvosys.LINES_PER_EVENT = 10000;
  talvosys.singleWindow = 0;
  talvosys.matrixLevel = 0;
  talvosys.nestingLevel = 0;
  zeichnung.helpLinesShown = 1;
  zeichnung.helpLinesOnly = 0;
  zeichnung.hiddenLayersPassive = 0;
  zeichnung.LineLength_DisplayLimit = 0;
  layersetall(1);
}

class DisplayListTest : public talvo_test::KernelArraysDrawingTest {
 protected:
  void SetUp() override {
    ctrace_init("Talvo Test", talvo_test::workDir().c_str(), "talvo", 0);
    ASSERT_NO_FATAL_FAILURE(KernelArraysDrawingTest::SetUp());
    zeichnung.Selected_LineType = 4;
    zeichnung.OPENGL_Line_Opaque = 1;
    useDisplayListSettings();
    getclip2boxparameters();
    layout(1);
  }

  void TearDown() override {
    closescreenfile();
    KernelArraysDrawingTest::TearDown();
  }

  static void layout(short code) {
    talvosys.drawingWidth = 800;
    talvosys.drawingHeight = 600;
    setzediefenstergroessen(&code, 0);
    for (short w = 1; w <= 4; ++w) {
      zeichnung.currentWindow = w;
      fenster[w].viewNumber = kViewPlan;
      objektmatrix(0, 0, 0);
    }
    zeichnung.currentWindow = 1;
  }

  // Writes the drawing, opens it with its display-list files and rebuilds.
  void show(const talvo_test::FixtureDrawing& drawing) {
    drawing.write(dir_, "plan");
    open();
    openDisplayList();
    qmCAD_DisplayDrawing(nullptr, 1);
  }

  talvo_test::Bytes file(const char* extension) const {
    vdisk_fflushall();
    return talvo_test::readBytes(dir_ + "/plan." + extension);
  }

  static std::int32_t picks(int window = 1) { return fenster[window].pickRecordCount; }
};

