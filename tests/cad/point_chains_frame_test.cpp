// The point-chain collector with the CAD frame under Xvfb (start mode 0):
// its prompts reach the status line step by step, dropping points walks
// them back, and the end clears the line.
#include <gtest/gtest.h>

#include "command_dispatch.h"
#include "command_handlers.h"
#include "qm_frame.h"
#include "qm_main_window.h"
#include "qm_menu.h"
#include "qm_system.h"
#include "talvo_test.h"
#include "drawing_services.h"
#include "drawing_files.h"
#include "drawing_test.h"
#include "talvo_test_toolkit.h"

#include <filesystem>
#include <string>

namespace {

class PointChainsInFrame : public ::testing::Test {
 protected:
  talvo_test::PointerLock pointerLock_;

  void SetUp() override {
    TALVO_REQUIRE_DISPLAY(dpy);
    (void)dpy;
    ASSERT_TRUE(talvo_test::startCadFrame("chains"));
    area_ = qmWidget_DrawingArea;
    ASSERT_NE(area_, nullptr);
    Modul_DialogFlag = 0;
    // The drawing work runs on an open drawing with its display list.
    const std::string dir = talvo_test::workDir() + "/chains";
    std::filesystem::create_directories(dir);
    ASSERT_TRUE(opencadfile(area_, dir.c_str(), "plan"));
    cadfile2z();
    talvo_test::openDisplayFiles(dir, "plan");
  }
  void TearDown() override {
    closescreenfile();
    closecadfile();
  }

  std::string prompt() {
    talvo_test::settle(area_);
    return talvo_test::labelText(sh_textanzeigefeld2);
  }

  Widget area_ = nullptr;
};

TEST_F(PointChainsInFrame, PromptsFollowTheStepsInTheStatusLine) {
  global_KommandoModus = 255;
  initmaincommand(area_, 255, 0, 0, 0, 0);
  EXPECT_EQ(prompt(), "Bestimmen Sie den 1. Punkt der Fläche.");
  // The left field holds the command's menu label (none without the menus).
  const char* label = GetCmdLabelFromPulldownItems(area_, 255, 1);
  EXPECT_EQ(talvo_test::labelText(sh_textanzeigefeld1), label != nullptr ? label : "");
  domaincommand(area_, 255, 0, 0, 0, kPointGiven);
  domaincommand(area_, 255, 0, 1, 0, kPointGiven);
  domaincommand(area_, 255, 1, 1, 0, kPointGiven);
  EXPECT_EQ(prompt(), "Bestimmen Sie den 4. Punkt der Fläche.");
  new_collectline(area_, kPhaseDropPoint, 255, 0, 0, 0, 0);
  EXPECT_EQ(prompt(), "Bestimmen Sie den 3. Punkt der Fläche.");
  EXPECT_EQ(talvosys.currentPoint[1], 1.0f);
  new_collectline(area_, kPhaseDropPoint, 255, 0, 0, 0, 0);
  EXPECT_EQ(prompt(), "Bestimmen Sie den 2. Punkt der Fläche.");
  // One point left: nothing to store, the line is cleared.
  releasemaincommand(area_, 255, 0, 0, 0, 0);
  EXPECT_EQ(prompt(), "");
  EXPECT_EQ(talvosys.pointRangeEnd, 0);
}

}  // namespace
