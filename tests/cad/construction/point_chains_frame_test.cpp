// The point-chain collector with the CAD frame under Xvfb (start mode 0):
// its prompts reach the status line step by step, dropping points walks
// them back, and the end clears the line.
#include "frame_drawing.h"
#include "program_driver.h"

#include "command_dispatch.h"
#include "command_handlers.h"
#include "construction_commands.h"
#include "qm_menu.h"
#include "qm_system.h"

namespace {

// The drawing work runs on an open drawing with its display list.
class PointChainsInFrame : public talvo_test::FrameDrawingTest {
 protected:
  // The steps are fed through the frame's event handler: on an X server of
  // its own, where no other test's window takes the focus.
  const talvo_test::PrivateDisplay ownDisplay_;
  PointChainsInFrame() : FrameDrawingTest("chains") {}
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
