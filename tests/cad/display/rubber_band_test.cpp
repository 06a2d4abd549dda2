// Tests of the rubber band on a real frame (start mode 0 in this process,
// on GLX and on Xlib): what xorline draws is recorded through the drawing
// seam of the XOR primitives, and a show followed by a hide leaves the
// pixels of the drawing area as they were.
#include "talvo_test.h"
#include "talvo_test_toolkit.h"

#include "command_handlers.h"
#include "view_geometry.h"

#include "qm_dim.h"
#include "qm_display_records.h"
#include "qm_drawing.h"
#include "qm_frame.h"
#include "qm_kernel_arrays.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_window_layout.h"

#include <GL/gl.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <vector>

namespace {

// One call through the XOR drawing seam, with box 1 for a rectangle and 0 for a line. The
// defaulted comparison takes in all five members, so comparing two vectors checks the order of the
// draws as well as their pixels.
struct Drawn {
  int box, x1, y1, x2, y2;
  bool operator==(const Drawn&) const = default;
};

std::vector<Drawn> recorded;

// The seam takes a free function, so the calls land in a list shared by the whole file; tests
// clear it between steps to count one step at a time.
void record(int box, int x1, int y1, int x2, int y2) { recorded.push_back({box, x1, y1, x2, y2}); }

// The parameter is true for Xlib and false for GLX. Tests drive xorline with mode 1 to start a
// band, 4 to show it, 3 to hide it and 5 to end it.
class RubberBand : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    TALVO_REQUIRE_DISPLAY(dpy);
    (void)dpy;
    ASSERT_TRUE(talvo_test::startCadFrame(GetParam() ? "band_x" : "band_gl", GetParam()));
    ASSERT_NE(cadmain_window, 0u);
    ASSERT_NE(cdmline, nullptr);
    talvo_test::keepDrawingPixels();
    short layout = 1;
    setzediefenstergroessen(&layout, 0);
    zeichnung.currentWindow = 1;
    WindowRecord& window = fenster[dim1(&fenster_ad, 1)];
    window.viewNumber = kViewPlan;
    window.perspective = 0;
    // Ten pixels per unit with the origin 100 pixels in from the left and bottom edges, so the
    // model point (2, 3) falls on left + 120 and bottom + 130.
    window.scale = 10;
    window.offsetX = static_cast<float>(window.left + 100);
    window.offsetY = static_cast<float>(window.bottom + 100);
    talvosys.matrixLevel = 0;
    objektmatrix(0, 0, 0);
    talvosys.rubberBandOn = 0;
    talvosys.cursorForm = 0;
    talvosys.Cursor_Type = 0;
    talvosys.dragLineCount = 0;
    cdm_offset_x = cdm_offset_y = cdm_offset_z = 0;
    cdm_faktor_x = cdm_faktor_y = cdm_faktor_z = 1;
    setAnchor(0, 0);
    // The list is emptied and the observer installed last, so drawing done while the frame starts
    // is not counted.
    recorded.clear();
    qmGL_SetXorDrawObserver(record);
  }

  void TearDown() override { qmGL_SetXorDrawObserver(nullptr); }

  static void setAnchor(float x, float y) {
    talvosys.currentPoint[0] = x, talvosys.currentPoint[1] = y, talvosys.currentPoint[2] = 0;
  }

  // xorline takes pointers and a hide writes the starting point back through them, so it gets
  // copies here and the returned values are dropped.
  static void band(short mode, float x, float y) {
    float z = 0;
    xorline(mode, &x, &y, &z);
  }

  // Must match the scale and offsets of SetUp. The cast drops fractions, so with a whole offset
  // 1.01 lands on the same pixel as 1.
  static int pixelX(float x) { return static_cast<int>(fenster[1].offsetX + 10 * x); }
  static int pixelY(float y) { return static_cast<int>(fenster[1].offsetY + 10 * y); }

  // The drawing area's pixels (the whole window), after the drawing is done.
  static std::vector<unsigned long> picture() {
    // OpenGL commands are finished first, then XSync waits until the server has handled the X
    // requests, so the image read below holds everything drawn.
    if (!GetParam()) glFinish();
    XSync(cadmain_display, False);
    XWindowAttributes size{};
    XGetWindowAttributes(cadmain_display, cadmain_window, &size);
    XImage* image = XGetImage(cadmain_display, cadmain_window, 0, 0, static_cast<unsigned>(size.width),
                              static_cast<unsigned>(size.height), AllPlanes, ZPixmap);
    std::vector<unsigned long> pixels;
    if (image == nullptr) return pixels;
    for (int y = 0; y < size.height; ++y)
      for (int x = 0; x < size.width; ++x) pixels.push_back(XGetPixel(image, x, y));
    XDestroyImage(image);
    return pixels;
  }

  static void addDragLine(int index, float x1, float y1, float x2, float y2) {
    DragLine& line = cdmline[dim1(&cdmline_ad, index)];
    line = {255, x1, y1, 0, x2, y2, 0};
  }
};

// rubberBandOn is still 0 from SetUp. The arm length is screenWidth times cursorSizeFactor, 1000 *
// 0.02 = 20 pixels to each side of the centre.
TEST_P(RubberBand, WithoutTheBandFlagOnlyTheCrossIsDrawn) {
  talvosys.cursorForm = 1;
  talvosys.screenWidth = 1000;
  zeichnung.cursorSizeFactor = 0.02f;
  band(1, 2, 3);
  const int x = pixelX(2), y = pixelY(3);
  ASSERT_EQ(recorded.size(), 2u);
  EXPECT_EQ(recorded[0], (Drawn{0, x - 20, y, x + 20, y}));
  EXPECT_EQ(recorded[1], (Drawn{0, x, y - 20, x, y + 20}));
  recorded.clear();
  // The hide removes the same cross and hands back the point of the start.
  float qx = 7, qy = 7, qz = 7;
  // The point passed in is (7, 7, 7), so the checks below hold only if the hide overwrites it with
  // the start point.
  xorline(3, &qx, &qy, &qz);
  EXPECT_EQ(recorded.size(), 2u);
  EXPECT_EQ(qx, 2);
  EXPECT_EQ(qy, 3);
  EXPECT_EQ(qz, 0);
  recorded.clear();
  // Half thickness 1: three lines each way.
  talvosys.Cursor_Type = 5;
  band(4, 1, 1);
  EXPECT_EQ(recorded.size(), 6u);
  const std::vector<Drawn> shown = recorded;
  recorded.clear();
  // XOR drawing is undone by drawing the same thing again, so the hide must repeat the same six
  // lines although it is given another point.
  band(3, 0, 0);
  EXPECT_EQ(recorded, shown);
}

TEST_P(RubberBand, NestedCrossIsDrawnOnceAndOnlyInsideTheWindow) {
  talvosys.cursorForm = 1;
  talvosys.screenWidth = 1000;
  talvosys.Cursor_Type = 1;
  zeichnung.cursorSizeFactor = 0.02f;
  // Two shows and two hides: only the outer pair draws.
  band(1, 2, 3);
  ASSERT_EQ(recorded.size(), 6u);
  const std::vector<Drawn> cross = recorded;
  recorded.clear();
  // The start has already drawn the cross, so this show only adds a level and the first hide only
  // takes it away; the second hide erases.
  band(4, 2, 3);
  band(3, 2, 3);
  EXPECT_TRUE(recorded.empty());
  band(3, 2, 3);
  EXPECT_EQ(recorded, cross);
  band(5, 2, 3);
  recorded.clear();

  // A cursor pixel outside the window: no cross, and the hide removes nothing.
  const WindowRecord& w = fenster[dim1(&fenster_ad, 1)];
  const float outside = (static_cast<float>(w.right) - w.offsetX) / 10 + 5;
  setAnchor(outside, 0);
  talvosys.cursorScreenX = static_cast<std::int16_t>(w.right + 50);
  band(1, outside + 1, 0);
  band(3, 0, 0);
  EXPECT_TRUE(recorded.empty());
  band(5, 0, 0);
}

TEST_P(RubberBand, LineBoxAndOtherForms) {
  talvosys.rubberBandOn = -1;
  setAnchor(1, 1);
  const struct {
    std::uint8_t form;
    std::vector<Drawn> want;
  } cases[] = {
      {kXorFormLine, {{0, pixelX(1), pixelY(1), pixelX(4), pixelY(2)}}},
      {kXorFormBox, {{1, pixelX(1), pixelY(1), pixelX(4), pixelY(2)}}},
      {2, {}},
      {5, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.form));
    talvosys.xorForm = c.form;
    recorded.clear();
    band(1, 4, 2);
    EXPECT_EQ(recorded, c.want);
    recorded.clear();
    band(3, 9, 9);  // the saved pixels, whatever point is given
    EXPECT_EQ(recorded, c.want);
  }
}

TEST_P(RubberBand, FlatShapeHangsDownFromTheCursorPixel) {
  talvosys.rubberBandOn = -1;
  talvosys.xorForm = kXorFormFlatShape;
  // The line runs from 0 to 1 in y. At 10 pixels per unit its far end is expected at y - 10, so y
  // is turned round for this form.
  addDragLine(1, 0, 0, 0, 1);
  talvosys.dragLineCount = 1;
  band(1, 2, 2);
  const int x = pixelX(2), y = pixelY(2);
  ASSERT_EQ(recorded.size(), 1u);
  EXPECT_EQ(recorded[0], (Drawn{0, x, y, x, y - 10}));
}

TEST_P(RubberBand, PendingMotionStopsALongShowThatTheSyncCompletes) {
  talvosys.rubberBandOn = -1;
  talvosys.xorForm = kXorFormPlacedShape;
  for (int i = 1; i <= 250; ++i) addDragLine(i, 0, 0, 1, static_cast<float>(i) / 100);
  talvosys.dragLineCount = 250;
  ASSERT_NE(calcnewxormatrix(1, 1, 1, 0, 1, 1, 1, ""), 0);
  XEvent event{};
  event.type = MotionNotify;
  event.xmotion.display = cadmain_display;
  event.xmotion.window = cadmain_window;
  // With an empty event mask the X server sends the event to the client that created the window.
  // The XSync after it makes sure the event has arrived before the next draw looks for pending
  // motion.
  XSendEvent(cadmain_display, cadmain_window, False, 0, &event);
  XSync(cadmain_display, False);
  band(1, 1, 1);  // a start draws every line
  band(3, 1, 1);
  EXPECT_EQ(recorded.size(), 500u);
  recorded.clear();
  band(4, 1, 1);
  // The show breaks off after 101 of the 250 lines because motion is pending; the first sync draws
  // the other 149 and the second finds nothing left.
  EXPECT_EQ(recorded.size(), 101u);
  // Line 1 from the drag transform's origin.
  EXPECT_EQ(recorded.front(), (Drawn{0, pixelX(1), pixelY(1), pixelX(2), pixelY(1.01f)}));
  recorded.clear();
  SyncCdmXorLines();
  EXPECT_EQ(recorded.size(), 149u);
  recorded.clear();
  SyncCdmXorLines();
  EXPECT_TRUE(recorded.empty());
  // A hide draws every line without asking.
  band(3, 1, 1);
  EXPECT_EQ(recorded.size(), 250u);
  XEvent drained;
  // The queue is emptied of motion because later tests in this process would meet the sent event
  // as pending motion.
  while (XCheckWindowEvent(cadmain_display, cadmain_window, PointerMotionMask, &drained)) {
  }
}

TEST_P(RubberBand, ViewMaskChoosesTheViews) {
  talvosys.rubberBandOn = -1;
  talvosys.xorForm = kXorFormPlacedShape;
  addDragLine(1, 0, 0, 1, 0);
  // With this mask the line shows in views 1 and 6 to 9, where start and hide give one draw each;
  // in views 2 to 5 it gives none.
  cdmline[dim1(&cdmline_ad, 1)].viewMask = 1;
  talvosys.dragLineCount = 1;
  ASSERT_NE(calcnewxormatrix(1, 0, 0, 0, 1, 1, 1, ""), 0);
  for (short view = 1; view <= 9; ++view) {
    SCOPED_TRACE(view);
    fenster[dim1(&fenster_ad, 1)].viewNumber = view;
    recorded.clear();
    band(1, 0, 0);
    band(3, 0, 0);
    EXPECT_EQ(recorded.size(), (view >= 2 && view <= 5) ? 0u : 2u);
  }
}

TEST_P(RubberBand, OutsideAStartedBandTheRedrawBracketChangesNothing) {
  talvosys.rubberBandOn = -1;
  talvosys.cursorForm = 1;
  talvosys.screenWidth = 1000;
  zeichnung.cursorSizeFactor = 0.02f;
  band(1, 2, 2);
  band(5, 2, 2);
  recorded.clear();
  // Marker values: with the band ended by mode 5, the hide and show below must neither draw nor
  // touch the cursor position.
  talvosys.cursorScreenX = 3, talvosys.cursorScreenY = 4;
  band(3, 0, 0);
  band(4, 0, 0);
  EXPECT_TRUE(recorded.empty());
  EXPECT_EQ(talvosys.cursorScreenX, 3);
  EXPECT_EQ(talvosys.cursorScreenY, 4);
}

TEST_P(RubberBand, RegionBoxShownAndRemovedAtTheSamePixels) {
  talvosys.xorForm = kXorFormLine;
  // The removal below is given zeros, so it has to work from the pixels kept by this call. The
  // form set before must survive the box.
  zeigeausschnittbox(1, -1, -2, 3, 4);
  const std::vector<Drawn> box = {{1, pixelX(-1), pixelY(-2), pixelX(3), pixelY(4)}};
  EXPECT_EQ(recorded, box);
  EXPECT_EQ(talvosys.xorForm, kXorFormLine);
  recorded.clear();
  zeigeausschnittbox(0, 0, 0, 0, 0);
  EXPECT_EQ(recorded, box);
}

TEST_P(RubberBand, ShowAndHideLeaveThePixels) {
  talvosys.cursorForm = 1;
  talvosys.screenWidth = 1000;
  zeichnung.cursorSizeFactor = 0.02f;
  talvosys.rubberBandOn = -1;
  setAnchor(-3, -3);
  for (std::uint8_t form : {kXorFormLine, kXorFormBox}) {
    SCOPED_TRACE(static_cast<int>(form));
    talvosys.xorForm = form;
    glClearCanvas();
    qmGL_FlushXorline();
    const std::vector<unsigned long> before = picture();
    ASSERT_FALSE(before.empty());
    band(1, 5, 4);
    band(3, 5, 4);
    band(4, 6, 5);
    EXPECT_NE(picture(), before);
    // Mode 4 left the band visible, so ending it has to erase it for the picture to match the one
    // taken before the start.
    band(5, 6, 5);
    qmGL_FlushXorline();
    EXPECT_EQ(picture(), before);
  }
}

INSTANTIATE_TEST_SUITE_P(Paths, RubberBand, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "Xlib" : "Glx";
                         });

}  // namespace
