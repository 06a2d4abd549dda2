// Switching the window layout of the CAD frame under Xvfb (start mode 0)
// with an open drawing and its display list.
#include <gtest/gtest.h>

#include "drawing_files.h"
#include "drawing_services.h"
#include "drawing_test.h"
#include "frame_drawing.h"
#include "talvo_test.h"
#include "program_driver.h"
#include "talvo_test_toolkit.h"
#include "view_geometry.h"

#include "qm_frame.h"
#include "qm_parameters.h"
#include "qm_system.h"

#include <filesystem>
#include <string>

namespace {

class WindowLayouts : public talvo_test::CadFrameTest {
 protected:
  // The layout's windows take the pointer and the focus: on an X server of
  // its own, where no other test's window covers them.
  const talvo_test::PrivateDisplay ownDisplay_;
  talvo_test::PointerLock pointerLock_;

  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(startFrame("layouts", "layouts"));
    ASSERT_TRUE(opencadfile(area_, dir_.c_str(), "plan"));
    cadfile2z();
    talvo_test::openDisplayFiles(dir_, "plan");
  }
  void TearDown() override {
    zeichnung.CAD_DrawingArea_Num = 1;
    refreshallcadwindows();
    CadFrameTest::TearDown();
  }
};

TEST_F(WindowLayouts, FourWindowsWithTheFirstActiveAndNoDynamicView) {
  for (short layout : {4, 2, 1}) {
    SCOPED_TRACE(layout);
    zeichnung.CAD_DrawingArea_Num = layout;
    zeichnung.currentWindow = 3;
    talvosys.dynamicViewActive = -1;
    refreshallcadwindows();
    talvo_test::settle(area_);
    EXPECT_EQ(zeichnung.windowCount, layout);
    EXPECT_EQ(zeichnung.currentWindow, 1);
    EXPECT_EQ(talvosys.dynamicViewActive, 0);
  }
  EXPECT_EQ(functionbestimmedasfenster_short(), 0);
}

}  // namespace
