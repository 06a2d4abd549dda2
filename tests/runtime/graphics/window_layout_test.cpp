// Tests of the drawing-area geometry: window layouts and clip edges in the
// kernel arrays, the clip-edge table, size changes read from a real drawing
// area, the expose guard and the main-window placements on the test display.
#include "talvo_test.h"
#include "talvo_test_toolkit.h"

#include "qm_frame.h"
#include "qm_kernel_arrays.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_window_layout.h"

#include <Xm/DrawingA.h>
#include <Xm/Xm.h>

#include <vector>

namespace {

// Pixel bounds of an expected window, both ends included and y counted upward. On a drawing area
// 801 wide, the left half is 0 to 400 and the right half 401 to 800.
struct Rect {
  int left, right, bottom, top;
};

// The order of the rectangles matters: index 0 is checked against window 1, and the length of the
// list is the expected window count.
struct LayoutCase {
  const char* name;
  int width, height;
  short code;
  std::vector<Rect> windows;
};

// Start mode 3 gives the tests the window and clip-edge arrays without the large drawing arrays. A
// test that calls this must end with program_malloc_reset, because program_malloc keeps existing
// arrays when it is called again. The ASSERT leaves just this helper on failure, not the calling
// test.
void allocateArrays() {
  modul_init_mode = 3;
  ASSERT_EQ(program_malloc(nullptr), 0);
}

// The size reaches the layout code through talvosys, not through arguments, so both fields must be
// set before the call. They are 16-bit, which limits the sizes a case may use.
void layOut(int width, int height, short code) {
  talvosys.drawingWidth = static_cast<std::int16_t>(width);
  talvosys.drawingHeight = static_cast<std::int16_t>(height);
  setzediefenstergroessen(&code, 0);
}

// Windows and edges both count from 1, with four edges stored in a row per window: window 2, edge
// 3 is element (2 - 1) * 4 + 3 - 1 = 6. Edges 1 to 4 are bottom, left, top and right.
float edgeX(int window, int edge) { return fenstergrenze[(window - 1) * 4 + edge - 1].x; }
float edgeY(int window, int edge) { return fenstergrenze[(window - 1) * 4 + edge - 1].y; }

TEST(WindowLayout, LayoutsGiveTheirRectanglesSizesCentresAndClipEdges) {
  allocateArrays();
  // Odd sizes show where the spare pixel goes: 801 columns split into 401 on the left and 400 on
  // the right. The quarter layout has a quarter of each side length, 800 / 4 = 200 and 600 / 4 =
  // 150, around the centre 399, 299.
  const LayoutCase cases[] = {
      {"four on 801x601", 801, 601, 4,
       {{0, 400, 0, 300}, {401, 800, 0, 300}, {0, 400, 301, 600}, {401, 800, 301, 600}}},
      {"quarter on 800x600", 800, 600, 0, {{299, 499, 224, 374}}},
      {"full", 800, 600, 1, {{0, 799, 0, 599}}},
      {"side by side", 801, 601, 2, {{0, 400, 0, 600}, {401, 800, 0, 600}}},
      {"three", 801, 601, 3, {{0, 800, 0, 300}, {0, 400, 301, 600}, {401, 800, 301, 600}}},
      {"one above the other", 801, 601, 22, {{0, 800, 0, 300}, {0, 800, 301, 600}}},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Start away from window 1, so that the check below proves the layout call itself resets the
    // current window.
    zeichnung.currentWindow = 3;
    layOut(c.width, c.height, c.code);
    EXPECT_EQ(zeichnung.windowCount, static_cast<int>(c.windows.size()));
    EXPECT_EQ(zeichnung.currentWindow, 1);
    for (std::size_t i = 0; i < c.windows.size(); ++i) {
      const int n = static_cast<int>(i) + 1;
      SCOPED_TRACE("window " + std::to_string(n));
      const Rect& r = c.windows[i];
      const WindowRecord& w = fenster[n];
      EXPECT_EQ(w.left, r.left);
      EXPECT_EQ(w.right, r.right);
      EXPECT_EQ(w.bottom, r.bottom);
      EXPECT_EQ(w.top, r.top);
      // The recorded size is the distance between the edges, one less than the number of pixels: 0
      // to 400 gives 400.
      EXPECT_EQ(w.width, r.right - r.left);
      EXPECT_EQ(w.height, r.top - r.bottom);
      // Integer division drops the half: for 401 to 800 the centre is 401 + 399 / 2 = 600.
      EXPECT_EQ(w.centerX, r.left + (r.right - r.left) / 2);
      EXPECT_EQ(w.centerY, r.bottom + (r.top - r.bottom) / 2);
      // Clip edges lie 4 units inside the window. A horizontal edge is held by its y and a
      // vertical one by its x; the coordinate without a meaning stays 0, as checked for edges 1
      // and 2.
      EXPECT_FLOAT_EQ(edgeY(n, 1), r.bottom + 4.0f);
      EXPECT_FLOAT_EQ(edgeX(n, 2), r.left + 4.0f);
      EXPECT_FLOAT_EQ(edgeY(n, 3), r.top - 4.0f);
      EXPECT_FLOAT_EQ(edgeX(n, 4), r.right - 4.0f);
      EXPECT_EQ(edgeX(n, 1), 0.0f);
      EXPECT_EQ(edgeY(n, 2), 0.0f);
    }
  }
  program_malloc_reset(nullptr);
}

TEST(WindowLayout, FirstWindowOfFourLiesLowerLeftWithTheGivenCentreAndEdges) {
  allocateArrays();
  layOut(801, 601, 4);
  const WindowRecord& w = fenster[1];
  EXPECT_EQ(w.centerX, 200);
  EXPECT_EQ(w.centerY, 150);
  EXPECT_FLOAT_EQ(edgeY(1, 1), 4.0f);
  EXPECT_FLOAT_EQ(edgeX(1, 2), 4.0f);
  EXPECT_FLOAT_EQ(edgeY(1, 3), 296.0f);
  EXPECT_FLOAT_EQ(edgeX(1, 4), 396.0f);
  program_malloc_reset(nullptr);
}

TEST(WindowLayout, UnknownCodeKeepsWindowsAndCountButActivatesWindowOne) {
  allocateArrays();
  layOut(801, 601, 2);
  // A copy, not a reference, since the second layout call works on the same array.
  const WindowRecord before = fenster[2];
  zeichnung.currentWindow = 2;
  // The size changes together with the code, so a layout carried out by mistake would move window
  // 2 away from 401 to 800.
  layOut(400, 300, 5);
  EXPECT_EQ(zeichnung.windowCount, 2);
  EXPECT_EQ(zeichnung.currentWindow, 1);
  EXPECT_EQ(fenster[2].left, before.left);
  EXPECT_EQ(fenster[2].right, before.right);
  EXPECT_EQ(fenster[2].top, before.top);
  program_malloc_reset(nullptr);
}

TEST(WindowLayout, ClipEdgeTableNamesEdgePairsOfCornerCodesOnly) {
  globalclip2box.entry[0] = {7, 7};  // stale value must go
  getclip2boxparameters();
  for (int code = 0; code < 16; ++code) {
    SCOPED_TRACE(code);
    // A pair is expected just for codes with exactly two bits set. Bit 8 stands for edge 1, 4 for
    // edge 2, 2 for edge 3 and 1 for edge 4, so 9 = 8 + 1 gives 1 and 4. Other codes, 0 included,
    // must be written as 0, 0.
    ClipEdgePair expected{0, 0};
    switch (code) {
      case 3: expected = {3, 4}; break;
      case 5: expected = {2, 4}; break;
      case 6: expected = {2, 3}; break;
      case 9: expected = {1, 4}; break;
      case 10: expected = {1, 3}; break;
      case 12: expected = {1, 2}; break;
      default: break;
    }
    EXPECT_EQ(globalclip2box.entry[code].first, expected.first);
    EXPECT_EQ(globalclip2box.entry[code].second, expected.second);
  }
}

// A shell and a drawing area on the test display (not realized).
class DrawingAreaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TALVO_REQUIRE_DISPLAY(dpy);
    display_ = dpy;
    talvo_test::openToolkit(display_);
    shell_ = XtAppCreateShell("talvo", "Talvo", topLevelShellWidgetClass, display_, nullptr, 0);
    // The code under test finds the shell through these globals: the placement functions are
    // called with a null widget and still have to change this shell.
    qmWidget_TopLevel = shell_;
    qmWidget_TopLevel_Display = display_;
  }

  void makeDrawingArea(Dimension width, Dimension height) {
    Arg args[2];
    XtSetArg(args[0], XmNwidth, width);
    XtSetArg(args[1], XmNheight, height);
    qmWidget_DrawingArea = XmCreateDrawingArea(shell_, const_cast<char*>("qm_drawingarea"), args, 2);
  }

  // XtSetValues changes the size of an unrealized widget too, so no window on the display is
  // needed. The kernel notices the new size at the next _GetActualSizes call.
  void resizeDrawingArea(Dimension width, Dimension height) {
    Arg args[2];
    XtSetArg(args[0], XmNwidth, width);
    XtSetArg(args[1], XmNheight, height);
    XtSetValues(qmWidget_DrawingArea, args, 2);
  }

  Display* display_ = nullptr;
  Widget shell_ = nullptr;
};

TEST_F(DrawingAreaTest, SizeChangeIsRecordedOnceAndRelaysTheWindows) {
  allocateArrays();
  makeDrawingArea(801, 601);
  talvosys.LineDispRatio = 400.0f;
  zeichnung.CAD_DrawingArea_Num = 4;
  EXPECT_EQ(screenbreit(), 801);
  EXPECT_EQ(screenhoch(), 601);

  // The first call finds a size that differs from the recorded one, stores it and lays out the
  // windows by CAD_DrawingArea_Num; the second finds nothing new and returns 0.
  EXPECT_EQ(_GetActualSizes(), 1);
  EXPECT_EQ(_GetActualSizes(), 0);
  EXPECT_EQ(talvosys.drawingWidth, 801);
  EXPECT_EQ(talvosys.drawingHeight, 601);
  EXPECT_FLOAT_EQ(talvosys.lineWidthFactor, 801.0f / 400.0f);
  EXPECT_FLOAT_EQ(talvosys.aspectRatio, 801.0f / 601.0f);
  EXPECT_EQ(zeichnung.windowCount, 4);
  EXPECT_EQ(fenster[4].left, 401);
  EXPECT_EQ(fenster[4].top, 600);

  resizeDrawingArea(800, 600);
  zeichnung.CAD_DrawingArea_Num = 0;
  EXPECT_EQ(_GetActualSizes(), 1);
  EXPECT_EQ(zeichnung.windowCount, 1);
  EXPECT_EQ(fenster[1].left, 299);
  EXPECT_EQ(fenster[1].top, 374);
  program_malloc_reset(nullptr);
}

TEST_F(DrawingAreaTest, ZeroLineRatioOrHeightLeavesTheFactorsFinite) {
  allocateArrays();
  makeDrawingArea(640, 0);
  talvosys.LineDispRatio = 0.0f;
  // Preset values that must survive the call: dividing 640 by a ratio of 0 would put infinity into
  // the factor. The call still reports the new size with 1.
  talvosys.lineWidthFactor = 1.5f;
  talvosys.aspectRatio = 1.25f;
  EXPECT_EQ(_GetActualSizes(), 1);
  EXPECT_FLOAT_EQ(talvosys.lineWidthFactor, 1.5f);
  EXPECT_FLOAT_EQ(talvosys.aspectRatio, 1.25f);
  program_malloc_reset(nullptr);
}

TEST_F(DrawingAreaTest, ExposeActsOnlyWhileRunningOnTheDrawingWindow) {
  allocateArrays();
  makeDrawingArea(320, 200);
  // Any number will do as window id, because the drawing area is never realized and the guard
  // compares ids.
  cadmain_window = 4242;
  modul_init_mode = 1;

  XEvent event{};
  event.xexpose.type = Expose;
  event.xexpose.display = display_;
  event.xexpose.window = cadmain_window;
  XmAnyCallbackStruct call{XmCR_EXPOSE, &event};

  // One condition is wrong at a time: the status, then the window, then the reason. A drawingWidth
  // still at 0 shows that no size was read, so the accepted call has to come last.
  global_talvostatus = 0;
  _Expose_CB(qmWidget_DrawingArea, nullptr, &call);
  EXPECT_EQ(talvosys.drawingWidth, 0) << "before the event loop runs";

  global_talvostatus = 1;
  event.xexpose.window = 17;
  _Expose_CB(qmWidget_DrawingArea, nullptr, &call);
  EXPECT_EQ(talvosys.drawingWidth, 0) << "another window";

  event.xexpose.window = cadmain_window;
  call.reason = XmCR_RESIZE;
  _Expose_CB(qmWidget_DrawingArea, nullptr, &call);
  EXPECT_EQ(talvosys.drawingWidth, 0) << "another reason";

  call.reason = XmCR_EXPOSE;
  _Expose_CB(qmWidget_DrawingArea, nullptr, &call);
  EXPECT_EQ(talvosys.drawingWidth, 320);
  EXPECT_EQ(talvosys.drawingHeight, 200);
  global_talvostatus = 0;
  cadmain_window = 0;
  program_malloc_reset(nullptr);
}

TEST_F(DrawingAreaTest, MainWindowPlacementsFollowTheRecordedScreen) {
  talvosys.screenWidth = 1280;
  talvosys.screenHeight = 1024;
  struct PlacementCase {
    const char* name;
    void (*place)(Widget);
    int width, height, x, y;
  };
  // Worked out from 1280 x 1024: full width 1280 - 8 = 1272 and full height 1024 - 36 = 988,
  // halved to 636 and 494. The second half starts one pixel behind the first, at 0 + 636 + 1 = 637
  // or 4 + 494 + 1 = 499.
  const PlacementCase cases[] = {
      {"bottom", resizewindow2bottom, 1272, 494, 0, 499},
      {"top", resizewindow2top, 1272, 494, 0, 4},
      {"left", resizewindow2left, 636, 988, 0, 4},
      {"right", resizewindow2right, 636, 988, 637, 4},
      {"full size", resizewindow2fullsize, 1272, 988, 0, 4},
  };
  for (const PlacementCase& c : cases) {
    SCOPED_TRACE(c.name);
    c.place(nullptr);
    // XtGetValues writes through these addresses in the resource's own size, so the variables must
    // be Dimension and Position, not int. Positions start at -1 because 0 is an expected result.
    Dimension width = 0, height = 0;
    Position x = -1, y = -1;
    Arg args[4];
    XtSetArg(args[0], XmNwidth, &width);
    XtSetArg(args[1], XmNheight, &height);
    XtSetArg(args[2], XmNx, &x);
    XtSetArg(args[3], XmNy, &y);
    XtGetValues(shell_, args, 4);
    EXPECT_EQ(width, c.width);
    EXPECT_EQ(height, c.height);
    EXPECT_EQ(x, c.x);
    EXPECT_EQ(y, c.y);
  }
}

}  // namespace
