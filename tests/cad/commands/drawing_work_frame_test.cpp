// Start and end of the drawing work, picking and the cursor on a real frame
// (start mode 0 in this process, on GLX and on Xlib): the restore request
// after an unsaved run, a line of the new drawing caught and picked through
// its pick file; the highlight of a pick candidate in the visible buffer
// and its removal; the question in the status line or as a dialog; the
// distance label beside the cursor; the closing curtain.
#include "drawing_fixture.h"
#include "drawing_test.h"
#include "frame_drawing.h"
#include "talvo_test.h"
#include "text_settings.h"
#include "talvo_test_toolkit.h"

#include "command_dispatch.h"
#include "command_handlers.h"
#include "display_list.h"
#include "drawing_files.h"
#include "drawing_records.h"
#include "drawing_services.h"
#include "entity_writers.h"
#include "picking.h"
#include "render_textures.h"
#include "talvo.h"
#include "view_geometry.h"

#include "qm_answers.h"
#include "qm_colour_functions.h"
#include "qm_display_records.h"
#include "qm_frame.h"
#include "qm_kernel_arrays.h"
#include "qm_main_window.h"
#include "qm_parameters.h"
#include "qm_startup.h"
#include "qm_system.h"
#include "qm_window_layout.h"

#include <GL/gl.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <numbers>
#include <string>

using talvo_test::FixtureDrawing;
using talvo_test::FixtureLine;

namespace {

// Runs each test twice: with parameter false the drawing is shown through GLX, with true through
// Xlib. The tests put a small drawing into window 1, work out the pixel of a model point from that
// window's record and read it back from the X window, so most of them compare single pixels and
// not whole pictures.
class DrawingWorkFrame : public talvo_test::CadFrameTest,
                         public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    // An ASSERT inside startFrame returns from startFrame alone. The wrapper makes its failure end
    // SetUp as well, before the window and the settings below are touched.
    ASSERT_NO_FATAL_FAILURE(startFrame(GetParam() ? "work_x" : "work_gl", "work", GetParam()));
    ASSERT_NE(cadmain_window, 0u);
    talvo_test::keepDrawingPixels();
    talvo_test::usePickingSettings();
    zeichnung.OPENGL_DepthtestLines = 0;
    zeichnung.DISPLAY_PEN_WIDTH = 0;
  }

  void TearDown() override {
    // Replaces the state 1 that the picking test forces. It stands here and not at the end of that
    // test, so that it also happens when the test stops early at an ASSERT.
    qm_ForceShiftState(-1);
    CadFrameTest::TearDown();
  }

  // Writes and opens the drawing `plan` in layout 1, plan view.
  void show(const FixtureDrawing& drawing) {
    talvo_test::openPlanInWindowOne(area_, dir_, drawing);
    redraw();
  }
  void redraw() {
    qmCAD_DisplayDrawing(area_, 1);
    settleDrawing();
  }
  void settleDrawing() {
    // Both paths draw asynchronously. glFinish waits for the GL commands and is left out on the
    // Xlib path; XSync waits until the X server has handled the requests. Without them pixel()
    // could read a picture that is not finished.
    if (!GetParam()) glFinish();
    XSync(cadmain_display, False);
  }

  // Pixel of the model point (x, y) of window 1, y up.
  static void pixelOf(float x, float y, int* px, int* py) {
    // A pixel is offset plus scale times coordinate, cut to an integer. With scale 20 the point
    // (2.9, 1.1) lies about 58 pixels right of the offset and 22 above it.
    const WindowRecord& window = fenster[1];
    *px = static_cast<int>(window.offsetX + window.scale * x);
    *py = static_cast<int>(window.offsetY + window.scale * y);
  }
  // Colour of the drawing area's window at drawing-area pixel (x, y), y up.
  static unsigned long pixel(int x, int y) {
    // X counts rows from the top while y counts upwards here. The result lies inside a window of
    // this height for y from 1 to drawingHeight; y = 0 would already give the row below the last
    // one.
    const int row = talvosys.drawingHeight - y;
    XImage* image = XGetImage(cadmain_display, cadmain_window, x, row, 1, 1, AllPlanes, ZPixmap);
    // The masked colours have 24 bits, so a failed read cannot equal any value that rgb() returns.
    if (image == nullptr) return ~0UL;
    // The mask drops what the visual keeps above the 24 colour bits. rgb() does the same with the
    // program's pixel values, so both sides of a comparison have one form.
    const unsigned long value = XGetPixel(image, 0, 0) & 0xFFFFFF;
    XDestroyImage(image);
    return value;
  }
  static unsigned long rgb(std::uint32_t pixelValue) { return pixelValue & 0xFFFFFF; }
};

// Runs from x = 0 to x = 10, so the tests can take x = 5 as a point on the line that is far from
// both ends.
FixtureLine across(float y) {
  FixtureLine line;
  line.color = "red";
  line.start[0] = 0, line.start[1] = y;
  line.end[0] = 10, line.end[1] = y;
  return line;
}

// Follows one session through two starts: the first finds the check file and ends in the restore
// command, the second finds none and opens "neu". The steps after that build on each other: the
// line must be written, drawn and in the pick file before it can be caught and picked.
TEST_P(DrawingWorkFrame, StartRestoresAfterAnUnsavedRunAndOpensNeuForCatchingAndPicking) {
  // The new drawing loads its font.
  TALVO_REQUIRE(talvo_test::installSubstituteFont(talvo_test::qmDir("QM_USE")),
                "the substitute font");
  // Leaves the check file that the start takes as the sign of an unsaved run. The command is set
  // to 0 first, so the 276 expected below can only come from the start itself.
  setnewcheckfile(1);
  global_KommandoModus = 0;
  std::size_t mark = talvo_test::traceMark();
  InitialCADSequence(qmWidget_TopLevel);
  EXPECT_EQ(global_KommandoModus, 276);
  EXPECT_NE(texture_data, nullptr) << "the start builds the texture table";
  EXPECT_TRUE(talvo_test::contains(talvo_test::traceSince(mark),
                                   "CheckFormerInterupt: detect former interrupt"));

  // With the check file gone the same call takes the ordinary way and must leave the command at 0.
  killcheckfile();
  global_KommandoModus = 0;
  // A mark in the recent list. The first start has already run in this process, so the second one
  // has to leave the 77 alone.
  commandDispatchState().recent[0] = 77;
  commandDispatchState().recentIndex = 1;
  mark = talvo_test::traceMark();
  InitialCADSequence(qmWidget_TopLevel);
  const std::string log = talvo_test::traceSince(mark);
  EXPECT_TRUE(talvo_test::contains(log, "CheckFormerInterupt:OK")) << log;
  EXPECT_EQ(global_KommandoModus, 0);
  EXPECT_EQ(std::string(talvosys.drawingName), "neu");
  EXPECT_EQ(commandDispatchState().recent[0], 77) << "the recent list is cleared only once";
  EXPECT_EQ(talvosys.cursorForm, 1);

  // A line written into "neu" and drawn lands in the reopened pick file.
  for (short w = 1; w <= zeichnung.windowCount; ++w) {
    // One model unit becomes 20 pixels in every window and the model's origin falls on the
    // window's centre, so the line below is in view and the distances to the cursor are known.
    fenster[w].scale = 20;
    fenster[w].offsetX = fenster[w].centerX;
    fenster[w].offsetY = fenster[w].centerY;
  }
  zeichnung.currentWindow = 1;
  // The mark is set before the line is written and the draw call follows after it. The single pick
  // record expected below shows that the new line went through the display list.
  qmCAD_SyncEntry2Model(area_, kSyncMark);
  cadindex.applicationType = APPLICATION_NORMAL;
  const std::int32_t record =
      functionaddnewline_lng(-2, 1, 0, 3, 1, 0, 1, "Black", "opaque", 1, 1, 1, "");
  // The line runs from (-2, 1, 0) to (3, 1, 0) as record 1. The pick further down has to return
  // this same number.
  ASSERT_EQ(record, 1);
  qmCAD_SyncEntry2Model(area_, kSyncDraw);
  settleDrawing();
  ASSERT_EQ(fenster[1].pickRecordCount, 1);
  EXPECT_TRUE(talvo_test::fileExists(std::string(talvosys.directory[SYSDIR_TMP]) + "/neu.m1"));

  int px = 0, py = 0;
  // The cursor stands 0.1 units, about 2 pixels, beside the line's end in both directions, so the
  // exact (3, 1) can only come from catching.
  pixelOf(2.9f, 1.1f, &px, &py);
  talvosys.cursorScreenX = talvosys.pickScreenX = static_cast<std::int16_t>(px);
  talvosys.cursorScreenY = talvosys.pickScreenY = static_cast<std::int16_t>(py);
  talvosys.rubberBandOn = 0;
  float x = 0, y = 0, z = 0;
  calccursor(area_, 2.9f, 1.1f, &x, &y, &z, 0, 0, 0, 1);
  EXPECT_NEAR(x, 3, 1e-4) << "the line's end is caught";
  EXPECT_NEAR(y, 1, 1e-4);

  // No answer is queued for this pick, unlike in the question test below, which does not force the
  // shift state and queues one answer per candidate.
  qm_ForceShiftState(1);
  std::int32_t index = 0;
  EXPECT_EQ(remoteindicateentity_short(area_, &index, 0, 0, 0, "", "", 1), -1);
  EXPECT_EQ(index, 1);
  FinishCADSequence(nullptr);
  EXPECT_EQ(texture_data, nullptr) << "the end frees the texture table";
}

// Covers both ways to highlight, by entity and by line, each for an unselected and a selected
// record. The selection alone decides the expected colour; the way in must make no difference.
TEST_P(DrawingWorkFrame, HighlightLightsTheEntityInTheVisibleBufferUntilSwitchedOff) {
  FixtureDrawing drawing;
  drawing.addLine(across(0));
  show(drawing);
  // The test tells states apart by the colour of one pixel. It would prove nothing if the two
  // highlight colours were equal or if the red line already had one of them.
  ASSERT_NE(rgb(zeichnung.lineHighlightPixel), rgb(zeichnung.canvasForegroundPixel));
  int px = 0, py = 0;
  pixelOf(5, 0, &px, &py);
  const unsigned long drawn = pixel(px, py);
  ASSERT_NE(drawn, rgb(zeichnung.lineHighlightPixel));
  ASSERT_NE(drawn, rgb(zeichnung.canvasForegroundPixel));

  struct Case {
    bool selected;
    bool wholeEntity;
    std::uint32_t colour;
    const char* shows;
  };
  const Case cases[] = {
      {false, true, zeichnung.lineHighlightPixel, "an unselected entity in mode 1"},
      {true, true, zeichnung.canvasForegroundPixel, "a selected entity in mode 3"},
      {false, false, zeichnung.lineHighlightPixel, "an unselected line in mode 1"},
      {true, false, zeichnung.canvasForegroundPixel, "a selected line in mode 3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shows);
    // getpicindex loads the record into picindex, the flag is changed there and putpicindex writes
    // it back. The list is shown again only then, so the picture already reflects the selection
    // when "before" is read.
    ASSERT_NE(getpicindex(1), 0);
    picindex.flags = c.selected ? INDEX_SELECTED : 0;
    putpicindex(1);
    qmCAD_ShowDisplayList(area_, 1);
    settleDrawing();
    const unsigned long before = pixel(px, py);
    if (c.wholeEntity) {
      hiliteentity(1, 1);
    } else {
      // hiliteline is given no record number: the index record and then its line have to be loaded
      // before the call. hiliteentity gets the number instead.
      getpicindex(1);
      getpicline(&picindex.record);
      hiliteline(qmWidget_TopLevel, 1);
    }
    settleDrawing();
    EXPECT_EQ(pixel(px, py), rgb(c.colour));
    if (c.wholeEntity)
      hiliteentity(1, 0);
    else
      hiliteline(qmWidget_TopLevel, 0);
    settleDrawing();
    // Nothing shows the display list again after the highlight, so the old colour can only come
    // back through the call that switches it off.
    EXPECT_EQ(pixel(px, py), before) << "the picture comes back without a redraw";
  }
}

// Two lines lie exactly on each other, so refusing the first candidate leads to a second question,
// and refusing that one too ends the pick with the message.
TEST_P(DrawingWorkFrame, TheQuestionInTheStatusLineOrAsADialogThenTheStatusLineMessage) {
  FixtureDrawing drawing;
  drawing.addLine(across(0));
  drawing.addLine(across(0));
  show(drawing);
  int px = 0, py = 0;
  pixelOf(5, 0.1f, &px, &py);
  talvosys.pickScreenX = static_cast<std::int16_t>(px);
  talvosys.pickScreenY = static_cast<std::int16_t>(py);
  // With 0 the question goes through qm_Mouse2Choices, with 1 through qm_Query2Choices. The course
  // is otherwise the same: two questions, result 0 and the same message.
  for (const std::int32_t box : {0, 1}) {
    SCOPED_TRACE(box);
    talvosys.Use_QueryBox = box;
    // One refusal for each of the two lines.
    qm_QueueAnswer(0);
    qm_QueueAnswer(0);
    const std::size_t mark = talvo_test::traceMark();
    std::int32_t index = 0;
    EXPECT_EQ(remoteindicateentity_short(area_, &index, 0, 0, 0, "", "", 1), 0);
    const std::string asked = box != 0 ? "qm_Query2Choices: Richtig? -> 0" : "qm_Mouse2Choices: Richtig? -> 0";
    EXPECT_EQ(talvo_test::occurrences(talvo_test::traceSince(mark), asked), 2u)
        << talvo_test::traceSince(mark);
    EXPECT_EQ(talvo_test::labelText(sh_textanzeigefeld2), "Kein (weiterer) Eintrag gefunden.");
  }
}

// The label shows the stepped length and not the raw one. The test checks its text, its place
// beside the cursor and the conditions under which it stays or goes.
TEST_P(DrawingWorkFrame, DistanceLabelBesideTheCursorWhileLengthsAreStepped) {
  FixtureDrawing drawing;
  drawing.addLine(across(0));
  show(drawing);
  talvosys.currentPoint[0] = talvosys.currentPoint[1] = talvosys.currentPoint[2] = 0;
  talvosys.rubberBandOn = -1;
  // Angles go in steps of 45 degrees, given in radians, and lengths in steps of 0.5 from the
  // current point. From the origin the input 1.2 along x becomes 1.0, two whole steps, and the
  // label reads 1.000.
  zeichnung.Flag_UseOrtho = 1;
  zeichnung.Ortho_Angle = std::numbers::pi_v<float> / 4;
  zeichnung.orthoBaseAngle = 0;
  zeichnung.orthoLength = 0.5f;
  talvosys.cursorScreenX = 100;
  talvosys.cursorScreenY = 200;
  float x = 0, y = 0, z = 0;
  calccursor(area_, 1.2f, 0, &x, &y, &z, 0, 0, 0, 2);
  EXPECT_NEAR(x, 1.0f, 1e-5);
  ASSERT_NE(global_DispLabel, nullptr);
  // The label's window appears through X events, so they have to be handled before its state and
  // place are asked for.
  talvo_test::settle(qmWidget_TopLevel);
  ASSERT_TRUE(talvo_test::isViewable(global_DispLabel));
  XWindowAttributes at{};
  XGetWindowAttributes(cadmain_display, XtWindow(global_DispLabel), &at);
  // The label stands 16 pixels right of the cursor. The cursor's y counts upwards, so 200 becomes
  // the row drawingHeight - 200, and the label's top edge lies 52 rows above that.
  EXPECT_EQ(at.x, 100 + 16);
  EXPECT_EQ(at.y, talvosys.drawingHeight - 200 - 52);
  Widget label = XtNameToWidget(global_DispLabel, "*display_label");
  ASSERT_NE(label, nullptr);
  EXPECT_TRUE(talvo_test::contains(talvo_test::labelText(label), "1.000"))
      << talvo_test::labelText(label);

  // Catch off leaves it; without a length step it goes.
  calccursor(area_, 1.7f, 0, &x, &y, &z, 1, 0, 0, 2);
  talvo_test::settle(qmWidget_TopLevel);
  EXPECT_TRUE(talvo_test::isViewable(global_DispLabel));
  // Stepping itself stays switched on and only the length step is taken away, so it is the missing
  // length that hides the label.
  zeichnung.orthoLength = 0;
  calccursor(area_, 1.7f, 0, &x, &y, &z, 0, 0, 0, 2);
  talvo_test::settle(qmWidget_TopLevel);
  EXPECT_FALSE(talvo_test::isViewable(global_DispLabel));
}

// Uses an empty drawing, so only the background and the closing lines can colour the row that is
// read.
TEST_P(DrawingWorkFrame, TheEndDrawsABlackLineEveryThirdPixelThenClosesTheFiles) {
  FixtureDrawing drawing;
  show(drawing);
  const unsigned long black = rgb(fn_getcolor("Black"));
  const int y = talvosys.drawingHeight / 2;
  // Column 31 is no multiple of 3 and must not be black afterwards either. A background that is
  // black from the start would make the pattern below unreadable.
  ASSERT_NE(pixel(31, y), black);
  FinishCADSequence(area_);
  settleDrawing();
  // Columns 30, 33, 36 and so on up to 60 must be black, and those between them must still show
  // the background.
  for (int x = 30; x <= 60; ++x)
    EXPECT_EQ(pixel(x, y) == black, x % 3 == 0) << "x " << x;
  EXPECT_FALSE(talvo_test::fileExists(dir_ + "/plan.sin"));
  EXPECT_FALSE(talvo_test::fileExists(dir_ + "/plan.m1"));
  EXPECT_TRUE(talvo_test::fileExists(dir_ + "/plan.iii")) << "the drawing itself stays";
}

// The suffix replaces the running number in the test's name, so a failure tells which of the two
// drawing paths it belongs to.
INSTANTIATE_TEST_SUITE_P(Paths, DrawingWorkFrame, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "Xlib" : "Glx";
                         });

}  // namespace
