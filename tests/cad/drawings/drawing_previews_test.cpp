// Tests of the 80 x 80 line preview: the phases of pppausgabesingleline
// driven directly, the file format, where a line lands, and a box without
// extent.
#include "drawing_fixture.h"
#include "drawing_test.h"
#include "talvo_test.h"

#include "display_list.h"
#include "drawing_management.h"
#include "drawing_services.h"
#include "drawing_records.h"
#include "qm_display_records.h"
#include "qm_kernel_arrays.h"
#include "qm_system.h"
#include "qm_window_layout.h"
#include "view_geometry.h"

#include <sstream>
#include <string>
#include <vector>

using talvo_test::lineFrom;

namespace {

class DrawingPreviews : public talvo_test::DrawingTest {
 protected:
  std::vector<std::string> lines() const {
    std::istringstream in(talvo_test::readFile(dir_ + "/bild.xpm"));
    std::vector<std::string> result;
    for (std::string line; std::getline(in, line);) result.push_back(line);
    return result;
  }
  // Phase 3 takes its coordinates from picline, not from its arguments, so the box and the names
  // can stay zero and empty here; phase 1 must have run before.
  void line(float x1, float y1, float x2, float y2) {
    picline.x1 = x1;
    picline.y1 = y1;
    picline.x2 = x2;
    picline.y2 = y2;
    pppausgabesingleline(nullptr, 0, 0, 0, 0, "", "", 3, "");
  }
  std::string base() const { return dir_ + "/bild"; }
};

TEST_F(DrawingPreviews, FileHasTheXpmHeaderAndEightyRowsOfEighty) {
  pppausgabesingleline(nullptr, 0, 0, 10, 10, base().c_str(), "haus", 1, "snow1");
  pppausgabesingleline(nullptr, 0, 0, 0, 0, "", "", 5, "");
  const std::string text = talvo_test::readFile(base() + ".xpm");
  // rfind with position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(text.rfind("/* XPM */\nstatic char * _xpm[] = {\n\"80 80 2 1\",\n\" \tc snow1\",\n"
                       "\".\tc black\",\n",
                       0),
            0u)
      << text;
  EXPECT_EQ(text.substr(text.size() - 3), "\"}\n");
  const std::vector<std::string> rows = lines();
  ASSERT_EQ(rows.size(), 85u);
  for (std::size_t r = 5; r < rows.size(); ++r) {
    // The last row, index 84, closes the array and so ends in a brace instead of a comma.
    const std::string end = r + 1 < rows.size() ? "\"," : "\"}";
    EXPECT_EQ(rows[r], "\"" + std::string(80, ' ') + end) << r;
  }
}

TEST_F(DrawingPreviews, HorizontalLineAcrossTheBoxLiesInRowFortyCentred) {
  pppausgabesingleline(nullptr, 0, 0, 10, 10, base().c_str(), "", 1, "grey90");
  line(0, 5, 10, 5);
  pppausgabesingleline(nullptr, 0, 0, 0, 0, "", "", 5, "");
  const std::vector<std::string> rows = lines();
  ASSERT_EQ(rows.size(), 85u);
  EXPECT_EQ(rows[3], "\" \tc grey90\",");
  for (int y = 0; y < 80; ++y) {
    // Starting at 1 skips the opening quote of the row.
    const std::string pixels = rows[5 + y].substr(1, 80);
    const std::size_t first = pixels.find('.');
    if (y != 40) {
      EXPECT_EQ(first, std::string::npos) << "row " << y;
      continue;
    }
    const std::size_t last = pixels.rfind('.');
    ASSERT_NE(first, std::string::npos);
    // The first blank after the run must directly follow its last pixel, which rules out gaps and
    // also a run that touches the right edge.
    EXPECT_EQ(pixels.find(' ', first), last + 1) << "one run";
    EXPECT_LE(last - first + 1, 74u);
    EXPECT_GE(last - first + 1, 72u);
    EXPECT_NEAR((first + last) / 2.0, 40.0, 1.0);
  }
}

TEST_F(DrawingPreviews, BoxWithoutExtentDrawsNothing) {
  pppausgabesingleline(nullptr, 3, 3, 3, 3, base().c_str(), "", 1, "snow1");
  line(3, 3, 3, 3);
  line(0, 0, 100, 100);
  pppausgabesingleline(nullptr, 0, 0, 0, 0, "", "", 5, "");
  const std::string text = talvo_test::readFile(base() + ".xpm");
  // The header itself holds a '.' as the key of black. Adding 8 skips "black" and the quote, comma
  // and newline after it, so the search starts at the first pixel row.
  EXPECT_EQ(text.find('.', text.find("black") + 8), std::string::npos);
}

TEST_F(DrawingPreviews, DiagonalAndOutsidePixelsStayInsideTheBitmap) {
  pppausgabesingleline(nullptr, 0, 0, 10, 10, base().c_str(), "", 1, "snow1");
  line(-100, -100, 100, 100);  // far outside: only pixels inside the bitmap are cleared
  line(0, 0, 10, 10);
  pppausgabesingleline(nullptr, 0, 0, 0, 0, "", "", 5, "");
  const std::vector<std::string> rows = lines();
  ASSERT_EQ(rows.size(), 85u);
  // The box diagonal from bottom left (3, 77) towards top right.
  EXPECT_EQ(rows[5 + 77][1 + 3], '.');
  // The middle of the box, (5, 5), lands in the middle of the bitmap.
  EXPECT_EQ(rows[5 + 40][1 + 40], '.');
}

// pppausgabe over the display list of a real drawing in plan view.
class PreviewOfDisplayList : public talvo_test::WindowDrawingTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(WindowDrawingTest::SetUp());
    talvosys.pickRecordSwitch = 1;
    talvosys.LINES_PER_EVENT = 10000;
    // Help lines must reach the display list, otherwise their absence from the preview would prove
    // nothing about pppausgabe.
    zeichnung.helpLinesShown = 1;
    layersetall(1);
    fenster[1].viewNumber = kViewPlan;
    objektmatrix(0, 0, 0);
  }
};

TEST_F(PreviewOfDisplayList, LinesAreDrawnHelpLinesAndTinyLinesAreNot) {
  talvo_test::FixtureDrawing drawing;
  drawing.addLine(lineFrom(0, 0, 10, 0));
  drawing.addLine(lineFrom(0, 10, 10, 10));
  drawing.addLine(lineFrom(5, 2, 5, 8), APPLICATION_HELP_LINE);
  // Its length is 0.01, while the 10 x 10 box has a diagonal of about 14.14 and so a limit of
  // about 0.057.
  drawing.addLine(lineFrom(5, 5, 5.01f, 5));  // below 0.004 of the box diagonal
  drawing.write(dir_, "plan");
  open();
  openDisplayList();
  qmCAD_DisplayDrawing(nullptr, 1);
  // All four lines are listed, so the two absent from the picture were left out by pppausgabe.
  ASSERT_EQ(talvosys.displayEntryCount, 4);

  pppausgabe(nullptr, (dir_ + "/plan").c_str(), "plan", 0, "");
  std::istringstream in(talvo_test::readFile(dir_ + "/plan.xpm"));
  std::vector<std::string> rows;
  for (std::string line; std::getline(in, line);) rows.push_back(line);
  ASSERT_EQ(rows.size(), 85u);
  EXPECT_EQ(rows[3], "\" \tc snow1\",") << "a flat drawing";
  for (int y = 0; y < 80; ++y) {
    const std::string pixels = rows[5 + y].substr(1, 80);
    // Ten units span 74 rows: y = 10 lies in row 3 and y = 0 in row 77. The help line would mark
    // rows of about 18 to 62, the tiny line row 40.
    const bool line = y == 3 || y == 77;
    EXPECT_EQ(pixels.find('.') != std::string::npos, line) << "row " << y << ": " << pixels;
  }
}

}  // namespace
