// The help-line command through the dispatch with the CAD frame under Xvfb
// (start mode 0): the step prompts reach the status line, the points of a
// construction give its help line in the drawing, and the end clears the
// line.
#include "frame_drawing.h"
#include "program_driver.h"

#include "command_dispatch.h"
#include "drawing_fixture.h"
#include "drawing_records.h"
#include "talvo_commands.h"

#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_vdisk.h"

#include <string>

namespace {

class HelpLinesInFrame : public talvo_test::FrameDrawingTest {
 protected:
  // The steps are fed through the frame's event handler: on an X server of
  // its own, where no other test's window takes the focus.
  const talvo_test::PrivateDisplay ownDisplay_;
  HelpLinesInFrame() : FrameDrawingTest("helplines") {}
};

TEST_F(HelpLinesInFrame, TwoPointsGiveTheLineThroughThem) {
  zeichnung.HelpLine_Length = 10;
  global_KommandoModus = 146;
  initmaincommand(area_, 146, 0, 0, 0, 0);
  EXPECT_EQ(prompt(), "Bestimmen Sie den ersten Punkt des Durchgangs.");
  domaincommand(area_, 146, 0, 0, 0, kPointGiven);
  EXPECT_EQ(prompt(), "Bestimmen Sie den zweiten Punkt des Durchgangs.");
  domaincommand(area_, 146, 4, 0, 0, kPointGiven);
  EXPECT_EQ(prompt(), "Bestimmen Sie den ersten Punkt des Durchgangs.");
  releasemaincommand(area_, 146, 0, 0, 0, 0);
  EXPECT_EQ(prompt(), "");

  vdisk_fflushall();
  ASSERT_EQ(functiongetmaxrecords_lng(), 1);
  const auto index = talvo_test::readBytes(dir_ + "/plan.iii");
  const auto data = talvo_test::readBytes(dir_ + "/plan.ddd");
  const talvo_test::FixtureIndexRecord record = talvo_test::parseIndexRecord(index, 1);
  EXPECT_EQ(record.applicationType, APPLICATION_HELP_LINE);
  const talvo_test::FixtureLine line =
      talvo_test::parseLine(data, static_cast<std::size_t>(record.dataOffset));
  EXPECT_FLOAT_EQ(line.start[0], 12);
  EXPECT_FLOAT_EQ(line.end[0], -8);
  EXPECT_EQ(line.pen, 1);
}

}  // namespace
