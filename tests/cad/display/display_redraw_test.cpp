// Tests of the redraw on a real frame (start mode 0 in this process, on GLX
// and on Xlib): a known line of a drawing lands on its pixels in a one- and
// a four-window layout with a pick record per window, and a button drag in
// the event queue interrupts a long redraw, which SyncModellLines completes.
#include "drawing_fixture.h"
#include "frame_drawing.h"
#include "talvo_test.h"
#include "talvo_test_toolkit.h"
#include "text_settings.h"

#include "display_list.h"
#include "drawing_files.h"
#include "drawing_records.h"
#include "drawing_services.h"
#include "view_geometry.h"
#include "command_handlers.h"

#include "qm_display_records.h"
#include "qm_frame.h"
#include "qm_kernel_arrays.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_window_layout.h"

#include <GL/gl.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <filesystem>
#include <string>

using talvo_test::FixtureDrawing;
using talvo_test::FixtureLine;

namespace {

FixtureLine across(float y) {
  FixtureLine line;
  line.start[0] = 0, line.start[1] = y;
  line.end[0] = 10, line.end[1] = y;
  return line;
}

class DisplayRedraw : public talvo_test::CadFrameTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(startFrame(GetParam() ? "redraw_x" : "redraw_gl", "redraw", GetParam()));
    ASSERT_NE(cadmain_window, 0u);
    talvo_test::keepDrawingPixels();
    std::snprintf(talvosys.directory[SYSDIR_TMP], sizeof talvosys.directory[SYSDIR_TMP], "%s",
                  dir_.c_str());
    std::snprintf(talvosys.drawingName, sizeof talvosys.drawingName, "%s", "plan");
    talvosys.pickRecordSwitch = 1;
    zeichnung.LineLength_DisplayLimit = 0;
    zeichnung.OPENGL_Line_Opaque = 1.0f;
    zeichnung.OPENGL_DepthtestLines = 0;
    zeichnung.DISPLAY_PEN_WIDTH = 0;
    zeichnung.Flag_Grid = 0;
    layersetall(1);
  }

  // Writes and opens the drawing in `layout` with every window in plan view.
  void show(const FixtureDrawing& drawing, short layout) {
    drawing.write(dir_, "plan");
    ASSERT_TRUE(opencadfile(area_, dir_.c_str(), "plan"));
    cadfile2z();
    setzediefenstergroessen(&layout, 0);
    openscreenfile("plan");
    for (short w = 1; w <= zeichnung.windowCount; ++w) {
      zeichnung.currentWindow = w;
      _ViewModel(kViewPlan, 0);
    }
    zeichnung.currentWindow = 1;
    qmCAD_DisplayDrawing(area_, 1);
    if (!GetParam()) glFinish();
    XSync(cadmain_display, False);
  }

  // Pixel of the drawing area's window at drawing-area pixel (x, y), y up.
  static unsigned long pixel(int x, int y) {
    const int row = talvosys.drawingHeight - y;
    XWindowAttributes size{};
    XGetWindowAttributes(cadmain_display, cadmain_window, &size);
    if (x < 0 || row < 0 || x >= size.width || row >= size.height) {
      ADD_FAILURE() << "pixel " << x << "," << row << " outside " << size.width << "x" << size.height;
      return ~0UL;
    }
    XImage* image = XGetImage(cadmain_display, cadmain_window, x, row, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr) return ~0UL;
    const unsigned long value = XGetPixel(image, 0, 0) & 0xFFFFFF;
    XDestroyImage(image);
    return value;
  }

  // True when the model point (x, y) of window w is drawn in another colour
  // than the window's background a few pixels away (one pixel of slack).
  static bool drawnAt(short w, float x, float y) {
    const WindowRecord& window = fenster[w];
    const int px = static_cast<int>(window.offsetX + window.scale * x);
    const int py = static_cast<int>(window.offsetY + window.scale * y);
    const unsigned long background = pixel(px, py + 12);
    for (int dy = -1; dy <= 1; ++dy)
      if (pixel(px, py + dy) != background) return true;
    return false;
  }
};

TEST_P(DisplayRedraw, AKnownLineLandsOnItsPixelsInOneAndFourWindows) {
  FixtureDrawing drawing;
  drawing.addLine(across(0));
  drawing.addLine(across(5));
  show(drawing, 1);
  EXPECT_EQ(fenster[1].pickRecordCount, 2);
  EXPECT_TRUE(drawnAt(1, 5, 0));
  EXPECT_TRUE(drawnAt(1, 5, 5));
  EXPECT_FALSE(drawnAt(1, 5, 2.5f)) << "nothing between the lines";
  closescreenfile();
  closecadfile();

  show(drawing, 4);
  for (short w = 1; w <= 4; ++w) {
    SCOPED_TRACE(w);
    EXPECT_EQ(fenster[w].pickRecordCount, 2);
    EXPECT_TRUE(drawnAt(w, 5, 0));
    EXPECT_FALSE(drawnAt(w, 5, 2.5f));
  }
  EXPECT_EQ(zeichnung.currentWindow, 1);
}

TEST_P(DisplayRedraw, AButtonDragInterruptsARedrawThatSyncModellLinesCompletes) {
  FixtureDrawing drawing;
  for (int i = 0; i < 40; ++i) drawing.addLine(across(static_cast<float>(i) / 4));
  show(drawing, 1);
  ASSERT_EQ(fenster[1].pickRecordCount, 40);
  talvosys.LINES_PER_EVENT = 1;
  XEvent event{};
  event.type = MotionNotify;
  event.xmotion.display = cadmain_display;
  event.xmotion.window = cadmain_window;
  event.xmotion.state = Button1Mask;
  XSendEvent(cadmain_display, cadmain_window, False, 0, &event);
  XSync(cadmain_display, False);
  qmCAD_SyncDisplayList(0, kDrawPick);
  EXPECT_EQ(displaylist.redrawComplete, 0);
  EXPECT_EQ(displaylist.resumeEntry, 2);
  EXPECT_EQ(fenster[1].pickRecordCount, 2);
  SyncModellLines();
  EXPECT_EQ(displaylist.redrawComplete, -1);
  EXPECT_EQ(fenster[1].pickRecordCount, 40);
  talvosys.LINES_PER_EVENT = 10000;
}

TEST_P(DisplayRedraw, TextsBelowTheDisplayLimitShowAPointPerGlyph) {
  TALVO_REQUIRE(talvo_test::installSubstituteFont(talvo_test::qmDir("QM_USE")),
                "fonts-liberation (Liberation Sans Narrow)");
  talvo_test::fillTextSettings(*zeichnung.textParameters);
  zeichnung.textParameters->TextSize_DisplayLimit = 32000;
  zeichnung.DISPLAY_LINE_MONOCHROM = 0;
  FixtureLine base;
  base.start[0] = 5, base.start[1] = 5;
  base.end[0] = 9, base.end[1] = 5;
  FixtureDrawing drawing;
  drawing.addLine(base, APPLICATION_TEXT,
                  "tb4=0.01 0 0 0 0 0 0 0 0 0 0 0 0 0 133 0 128 1 0 0 1.5 0 0 0 0 0 0;"
                  "t1=A\\059\xC3\xBC;t2=;fnt=arialn;fc=red;fo=red;fa=opaque;");
  for (const std::uint8_t shown : {0, 1}) {
    SCOPED_TRACE(static_cast<int>(shown));
    zeichnung.textParameters->Flag_UseText = shown;
    show(drawing, 1);
    fenster[1].dimensionsShown = -1;
    qmCAD_ShowDisplayList(area_, 0);
    if (!GetParam()) glFinish();
    XSync(cadmain_display, False);
    EXPECT_EQ(drawnAt(1, 5, 5), shown != 0);
    // Laid out from the UTF-8 with the escapes decoded, "ü" by its code point.
    if (shown != 0) {
      EXPECT_EQ(std::string(dtext.text), "A;\xC3\xBC");
      ASSERT_EQ(dtext.lines[0].count, 3);
      EXPECT_EQ(dtext.lines[0].glyphs[2].code, U'\u00FC');
    }
    closescreenfile();
    closecadfile();
  }
}

INSTANTIATE_TEST_SUITE_P(Paths, DisplayRedraw, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "Xlib" : "Glx";
                         });

}  // namespace
