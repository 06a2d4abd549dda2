// Tests of the working grid, the origin cross, the axis tripod and the
// status panel on a real frame (OpenGL and Xlib): dot spacing and bounds,
// the perspective line grid of an empty drawing, the panel's text and
// samples read back from its widgets.
#include "screen_fixture.h"
#include "program_driver.h"

#include "drawing_management.h"
#include "layer_records.h"
#include "talvo_hooks.h"

#include <Xm/Xm.h>

#include <cmath>
#include <limits>
#include <string>

namespace display_decorations_test {

// Each test writes the global state the drawing code reads (zeichnung, talvosys, fenster[1]),
// calls a drawing routine directly and judges the result by what comes back from the screen.
// Single pixels prove a position, rows and columns are counted against a line colour, and marks in
// a rectangle show that something or nothing was drawn there. Marks stay on the frame between
// calls, so a test clears it where older ones would spoil a count. The panel tests reuse the same
// setup but read Motif widgets, which appear only after X events have been pumped.
constexpr unsigned long kWhite = 0xFFFFFF, kBlack = 0x000000;

class Decorations : public talvo_test::ScreenTest {
 protected:
  void SetUp() override {
    startScreen("decorations");
    talvosys.Cursor_Type = 0;  // single-pixel dots
    zeichnung.Flag_Grid = 1;
    zeichnung.Grid_Steps = 1;
  }

  // makewindowgrid of window 1 as if the drawing area were `width` wide.
  void grid(short width) {
    // The width serves only as the yardstick for the spacing limits, so a test can choose round
    // numbers whatever the real frame size. It is put back at once because other code reads the
    // same global.
    const std::int16_t real = talvosys.drawingWidth;
    talvosys.drawingWidth = width;
    makewindowgrid(area_, 1);
    talvosys.drawingWidth = real;
  }

  int markedInWindow(short w) const {
    const WindowRecord& r = fenster[w];
    return marked(r.left, r.bottom, r.right, r.top);
  }
};

TEST_P(Decorations, DotsAtTheGridSpacingOnTheOriginInsideTheWindow) {
  useLayout(4);
  clear();
  WindowRecord& w = fenster[1];
  // One grid step is 25 * 1 = 25 pixels, between 2 % of 1000 (20) and 1000, so the dots are drawn.
  w.scale = 25;
  // The fraction checks truncation to whole pixels: the origin falls at left + 30, the column
  // before it at left + 5, and the next would be at left - 20, outside the window.
  w.offsetX = w.left + 30.3f;
  w.offsetY = w.bottom + 40.0f;
  grid(1000);
  const int ox = static_cast<int>(w.offsetX), oy = static_cast<int>(w.offsetY);
  EXPECT_EQ(pixel(ox, oy), kBlack) << "the model origin's pixel";
  EXPECT_EQ(pixel(ox + 25, oy), kBlack);
  EXPECT_EQ(pixel(ox, oy + 25), kBlack);
  EXPECT_EQ(pixel(ox + 12, oy), kWhite);
  EXPECT_EQ(pixel(ox - 25, oy), kBlack) << "the first column";
  // Nothing beyond the window's rectangle.
  int outside = 0;
  for (short other = 2; other <= 4; ++other) outside += markedInWindow(other);
  EXPECT_EQ(outside, 0);
  EXPECT_GT(markedInWindow(1), 4);
}

TEST_P(Decorations, NoGridOutsideItsBoundsOrInOtherViews) {
  struct Case {
    const char* what;
    float scale, steps;
    short view;
  };
  // The first two cases break a spacing limit: 10 * 1 is below 20, and 1001 * 1 is above 1000. The
  // other five keep the scale of 25 that does give dots in the test above, so only the view or the
  // step value can suppress them.
  const Case cases[] = {
      {"spacing 10 below 2 % of 1000", 10, 1, kViewPlan},
      {"spacing 1001 above the width", 1001, 1, kViewPlan},
      {"axonometric", 25, 1, kViewAxonometric},
      {"back axonometric", 25, 1, kViewBackAxonometric},
      {"steps 0", 25, 0, kViewPlan},
      {"steps negative", 25, -1, kViewPlan},
      {"steps not a number", 25, std::numeric_limits<float>::quiet_NaN(), kViewPlan},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    clear();
    fenster[1].scale = c.scale;
    fenster[1].viewNumber = c.view;
    zeichnung.Grid_Steps = c.steps;
    grid(1000);
    EXPECT_EQ(markedInWindow(1), 0);
  }
}

TEST_P(Decorations, PerspectiveGridOfAnEmptyDrawing) {
  WindowRecord& w = fenster[1];
  // The scans below reach 215 pixels to either side of an origin placed 220 pixels from the left
  // and bottom edges, so a smaller window would put them outside it.
  ASSERT_GE(w.right - w.left, 440);
  ASSERT_GE(w.top - w.bottom, 440);
  w.offsetX = w.left + 220.0f, w.offsetY = w.bottom + 220.0f;
  w.perspective = 1;
  w.eyeDistance = 100;  // plan view on z = 0: the lines land as in plan
  w.perspectiveCenterX = w.perspectiveCenterY = w.perspectiveCenterZ = 0;
  // Minimum above maximum is how the extent of an empty display list looks.
  picindexheader.minX = picindexheader.minY = picindexheader.minZ = 10000;
  picindexheader.maxX = picindexheader.maxY = picindexheader.maxZ = -10000;
  clear();
  grid(500);
  const unsigned long line = zeichnung.checkerGridPixel & 0xFFFFFF;
  // Lines lie 10 pixels apart (x = 20 is 200 pixels from the origin), so an offset of 5 runs
  // midway between two of them. The row then crosses the vertical lines without running along a
  // horizontal one, and likewise for the column.
  const int row = static_cast<int>(w.offsetY + 5), column = static_cast<int>(w.offsetX + 5);
  const auto across = region(static_cast<int>(w.offsetX) - 215, row, static_cast<int>(w.offsetX) + 215, row);
  const auto up = region(column, static_cast<int>(w.offsetY) - 215, column, static_cast<int>(w.offsetY) + 215);
  int vertical = 0, horizontal = 0;
  for (const unsigned long p : across) vertical += p == line ? 1 : 0;
  for (const unsigned long p : up) horizontal += p == line ? 1 : 0;
  // Lines from -20 to 20 make 41. The scan goes on to 215 pixels, so a surplus line at 21, 210
  // pixels out, would be counted too.
  EXPECT_EQ(vertical, 41);
  EXPECT_EQ(horizontal, 41);
  EXPECT_EQ(pixel(static_cast<int>(w.offsetX) - 200, row), line) << "x = -20";
  EXPECT_EQ(pixel(static_cast<int>(w.offsetX) + 200, row), line) << "x = 20";
}

TEST_P(Decorations, OriginCrossArmsReachTenPixels) {
  showorigincross(area_);
  const int x = static_cast<int>(fenster[1].offsetX), y = static_cast<int>(fenster[1].offsetY);
  for (const int d : {-9, -5, 5, 9}) {
    EXPECT_EQ(pixel(x + d, y), kBlack) << d;
    EXPECT_EQ(pixel(x, y + d), kBlack) << d;
  }
  for (const int d : {-12, 12}) {
    EXPECT_EQ(pixel(x + d, y), kWhite) << d;
    EXPECT_EQ(pixel(x, y + d), kWhite) << d;
  }
}

TEST_P(Decorations, TripodShowsPOnlyInPerspective) {
  const int x0 = talvosys.drawingWidth - 60, y0 = talvosys.drawingHeight - 60;
  // Drawn first without perspective to show the letter's box empty. Nothing is cleared before the
  // second call, so marks found there afterwards come from that call.
  showaxistripod(area_, 1);
  EXPECT_EQ(marked(x0, y0 - 2, x0 + 10, y0 + 14), 0);
  EXPECT_GT(marked(x0 - 20, y0 - 21, x0 + 20, y0 - 19), 30) << "the x axis";
  fenster[1].perspective = 1;
  showaxistripod(area_, 1);
  EXPECT_GT(marked(x0, y0 - 2, x0 + 10, y0 + 14), 0);
}

INSTANTIATE_TEST_SUITE_P(Paths, Decorations, ::testing::Values(false, true), talvo_test::pathName);

// The inherited SetUp also runs here, after the members are constructed, so the private display is
// already in place when the screen starts.
class StatusPanel : public Decorations {
 protected:
  // The fill sample is read back from its own window: on an X server of its
  // own, where no other test's window covers it.
  const talvo_test::PrivateDisplay ownDisplay_;
  // Children are taken in the panel's own order: 0 is the drawing name, 1 the settings text, 2 the
  // fill sample. The list belongs to the widget and must not be freed.
  Widget child(int n) const {
    WidgetList children = nullptr;
    Cardinal count = 0;
    XtVaGetValues(modul_DispLayerForm, XmNchildren, &children, XmNnumChildren, &count, nullptr);
    return static_cast<int>(count) > n ? children[n] : nullptr;
  }
};

TEST_P(StatusPanel, TextOfTheSettingsAndTheFillSample) {
  qmCAD_ShowDrawingStatus(area_);
  EXPECT_EQ(modul_DispLayerForm, nullptr) << "nothing while the panel is off";

  mallocLayerStruct();
  qmCAD_LayerSetName(3, "Wände");
  DrawingParameters& z = zeichnung;
  z.Layer = 3, z.Layer_DetailMode = 0;
  qm_field::fillTerminated(z.textParameters->Text_Font, "arialn");
  z.textParameters->Display_ReferenceScale = 100;
  z.Grid_Steps = 0.5f, z.Line_Pen = 2, z.Detail_ViewMode = 0;
  z.DISPLAY_LINE_MONOCHROM = 0, z.DISPLAY_SURF_GREYSCALED = 1;
  z.CURSOR_CATCH_PARTS = 2, z.CURSOR_CATCH_SEGMENT_LENGTH = 0.25f;
  qm_field::fillTerminated(z.Surface_FillColor, "Background");
  qm_field::fillTerminated(talvosys.drawingName, "haus");
  // The callback toggles the panel: this call opens it, and the same call at the end hides it
  // while the form widget stays in existence.
  cb_displayer(nullptr, nullptr, nullptr);
  ASSERT_NE(modul_DispLayerForm, nullptr);
  ASSERT_TRUE(talvo_test::pumpUntil(modul_DispLayerForm,
                                    [] { return talvo_test::isViewable(modul_DispLayerForm); },
                                    5000));
  EXPECT_EQ(talvo_test::labelText(child(0)), "haus");
  // The label shows each tab as four blanks.
  EXPECT_EQ(talvo_test::labelText(child(1)),
            "Folie:    3,Wände \nFont:    arialn,1:100\nRaster:    0.5\n"
            "Stift:    0,18mm/Alle Füllung mono\nZeiger:    2,0.250");

  fenster[1].perspective = 1;
  qmCAD_ShowDrawingStatus(area_);
  const std::string text = talvo_test::labelText(child(1));
  // The line break and the eleven letters make 12 characters, so the word must be the last line of
  // the text.
  EXPECT_EQ(text.substr(text.size() - 12), "\nPerspektive");

  // The fill sample of "Background": an outlined grey70 rectangle (read
  // once the panel's window shows what was drawn).
  Widget sample = child(2);
  Dimension width = 0;
  XtVaGetValues(sample, XmNwidth, &width, nullptr);
  unsigned long outline = 0, inside = 0;
  const bool shown = talvo_test::pumpUntil(sample, [&] {
    // Redrawn on every try, since anything drawn before the window is visible may be lost.
    qmCAD_ShowDrawingStatus(area_);
    XSync(XtDisplay(sample), False);
    XImage* image = XGetImage(XtDisplay(sample), XtWindow(sample), 0, 0, width, 10, AllPlanes, ZPixmap);
    if (image == nullptr) return false;
    outline = XGetPixel(image, width / 2 + 2, 2) & 0xFFFFFF;
    inside = XGetPixel(image, width / 2 + 6, 5) & 0xFFFFFF;
    XDestroyImage(image);
    // grey70 is 70 % of 255, rounded to 179 or 0xB3 in each channel. The inside pixel comes from
    // the same image, so both values belong to one drawing.
    return outline == 0xB3B3B3u;
  }, 5000);
  EXPECT_TRUE(shown) << std::hex << outline;
  EXPECT_EQ(inside, kWhite);

  cb_displayer(nullptr, nullptr, nullptr);
  EXPECT_EQ(modul_DispLayerFormAn, 0);
  EXPECT_TRUE(talvo_test::pumpUntil(modul_DispLayerForm,
                                    [] { return !talvo_test::isViewable(modul_DispLayerForm); },
                                    5000));
}

INSTANTIATE_TEST_SUITE_P(Paths, StatusPanel, ::testing::Values(false), talvo_test::pathName);

}  // namespace display_decorations_test
