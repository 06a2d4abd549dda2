// The help-line command through the dispatch with the CAD frame under Xvfb
// (start mode 0): the step prompts reach the status line, the points of a
// construction give its help line in the drawing, and the end clears the
// line.
#include <gtest/gtest.h>

#include "command_dispatch.h"
#include "drawing_files.h"
#include "drawing_fixture.h"
#include "drawing_records.h"
#include "drawing_services.h"
#include "drawing_test.h"
#include "talvo_commands.h"
#include "talvo_test.h"
#include "talvo_test_toolkit.h"

#include "qm_frame.h"
#include "qm_main_window.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_vdisk.h"

#include <filesystem>
#include <string>

namespace {

// Runs the help-line command through initmaincommand, domaincommand and releasemaincommand,
// checking the prompt after each call and then the line that ends up in the drawing. SetUp starts
// the frame, opens the drawing "plan" and then its display files; TearDown closes these in the
// reverse order. The dispatch calls and prompt() share the drawing area in area_, and the stored
// line is read back from the files under dir_.
class HelpLinesInFrame : public ::testing::Test {
 protected:
  talvo_test::PointerLock pointerLock_;

  void SetUp() override {
    TALVO_REQUIRE_DISPLAY(dpy);
    (void)dpy;
    ASSERT_TRUE(talvo_test::startCadFrame("helplines"));
    area_ = qmWidget_DrawingArea;
    ASSERT_NE(area_, nullptr);
    Modul_DialogFlag = 0;
    dir_ = talvo_test::workDir() + "/helplines";
    std::filesystem::create_directories(dir_);
    ASSERT_TRUE(opencadfile(area_, dir_.c_str(), "plan"));
    cadfile2z();
    talvo_test::openDisplayFiles(dir_, "plan");
  }
  void TearDown() override {
    closescreenfile();
    closecadfile();
  }

  // Settles the drawing area before reading the label, so that the text belongs to the step just
  // dispatched.
  std::string prompt() {
    talvo_test::settle(area_);
    return talvo_test::labelText(sh_textanzeigefeld2);
  }

  Widget area_ = nullptr;
  std::string dir_;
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

  // The checks below read plan.iii and plan.ddd from disk, so buffered records must be written out
  // first.
  vdisk_fflushall();
  ASSERT_EQ(functiongetmaxrecords_lng(), 1);
  const auto index = talvo_test::readBytes(dir_ + "/plan.iii");
  const auto data = talvo_test::readBytes(dir_ + "/plan.ddd");
  const talvo_test::FixtureIndexRecord record = talvo_test::parseIndexRecord(index, 1);
  EXPECT_EQ(record.applicationType, APPLICATION_HELP_LINE);
  const talvo_test::FixtureLine line =
      talvo_test::parseLine(data, static_cast<std::size_t>(record.dataOffset));
  // The points lie at x = 0 and x = 4 and the length is 10: the line reaches 10 to both sides of
  // the midpoint 2, which gives 2 + 10 = 12 and 2 - 10 = -8.
  EXPECT_FLOAT_EQ(line.start[0], 12);
  EXPECT_FLOAT_EQ(line.end[0], -8);
  EXPECT_EQ(line.pen, 1);
}

}  // namespace
