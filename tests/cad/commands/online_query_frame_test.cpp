// The on-line query on a real frame (start mode 0 in this process): the
// label beside the cursor with the title and the information text of the
// entry under the cursor pixel, moved on every motion, rebuilt only when
// the entry changes and hidden over empty space.
#include "drawing_fixture.h"
#include "drawing_test.h"
#include "frame_drawing.h"
#include "talvo_test.h"
#include "talvo_test_toolkit.h"

#include "command_dispatch.h"
#include "display_list.h"
#include "drawing_files.h"
#include "drawing_records.h"
#include "drawing_services.h"
#include "entity_information.h"
#include "view_geometry.h"

#include "qm_frame.h"
#include "qm_kernel_arrays.h"
#include "qm_main_window.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_window_layout.h"
#include "qm_windows.h"

#include <GL/gl.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <filesystem>
#include <string>

using talvo_test::FixtureDrawing;
using talvo_test::FixtureLine;

namespace {

class OnlineQueryFrame : public talvo_test::CadFrameTest {
 protected:
  // The frame must be started and its pending events handled before the sizes are read; a failed
  // start leaves SetUp at once, because the later calls need its widgets.
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(startFrame("online_query", "query"));
    talvo_test::settle(qmWidget_TopLevel);
    _GetActualSizes();
    talvo_test::usePickingSettings();
  }
  void TearDown() override {
    // The label is reached through a global, so a test that stopped with it showing must hide it
    // while the frame still exists.
    hideonlinequery();
    CadFrameTest::TearDown();
  }

  void show(const FixtureDrawing& drawing) {
    talvo_test::openPlanInWindowOne(area_, dir_, drawing);
    qmCAD_DisplayDrawing(area_, 1);
    // glFinish waits for the drawing commands and XSync for the server to work through its
    // requests, so the first moveTo meets a finished window.
    glFinish();
    XSync(cadmain_display, False);
  }

  // A motion to the model point (x, y) of window 1, as the motion handler
  // makes it.
  void moveTo(float x, float y) {
    const WindowRecord& window = fenster[1];
    // The cast cuts to whole pixels: with an offset of 400 and a scale of 20, x = 2.03 gives 440.6
    // and so pixel 440.
    const auto px = static_cast<std::int16_t>(window.offsetX + window.scale * x);
    const auto py = static_cast<std::int16_t>(window.offsetY + window.scale * y);
    // Cursor and pick position are set alike; the label checks below calculate from the cursor
    // pair.
    talvosys.cursorScreenX = talvosys.pickScreenX = px;
    talvosys.cursorScreenY = talvosys.pickScreenY = py;
    entityonlinequery(area_, x, y, 0);
    talvo_test::settle(qmWidget_TopLevel);
  }

  // Needs an existing label widget, since global_DispLabel goes unchecked into the lookup; the
  // test therefore asserts shown() before its first call.
  std::string label() const {
    return talvo_test::labelText(XtNameToWidget(global_DispLabel, "*display_label"));
  }
  bool shown() const { return global_DispLabel != nullptr && talvo_test::isViewable(global_DispLabel); }
};

FixtureLine acrossSpan(float y, float from, float to) {
  FixtureLine line;
  line.start[0] = from, line.start[1] = y;
  line.end[0] = to, line.end[1] = y;
  return line;
}

TEST_F(OnlineQueryFrame, LabelFollowsTheEntryAndIsBuiltOncePerEntry) {
  FixtureDrawing drawing;
  drawing.addLine(acrossSpan(2, 0, 10), APPLICATION_WALL, "!W=1;");
  drawing.addLine(acrossSpan(6, 0, 10), APPLICATION_WALL, "!W=0;");
  drawing.addLine(acrossSpan(8, 0, 10), APPLICATION_LIGHT_SOURCE);  // no title
  show(drawing);

  moveTo(2, 2);
  ASSERT_TRUE(shown());
  const std::string facing = label();
  // rfind with position 0 can match nowhere but at the start, so this tests for a prefix: the
  // title, then an empty line.
  EXPECT_EQ(facing.rfind("Verblender\n\n", 0), 0u) << facing;
  EXPECT_TRUE(talvo_test::contains(facing, "Eintrag:\t\t1"));
  XWindowAttributes at{};
  XGetWindowAttributes(cadmain_display, XtWindow(global_DispLabel), &at);
  EXPECT_EQ(at.x, talvosys.cursorScreenX + 35);
  // X counts rows from the top and cursorScreenY from the bottom, hence the subtraction: height
  // 600 and cursor 200 put the label at 348.
  EXPECT_EQ(at.y, talvosys.drawingHeight - talvosys.cursorScreenY - 52);

  // Along the same wall only the label moves: a text put there stays.
  qmVw_dispLabel_statisch(area_, "", "unverändert", 1);
  moveTo(5, 2);
  EXPECT_TRUE(talvo_test::contains(label(), "unverändert")) << label();
  XGetWindowAttributes(cadmain_display, XtWindow(global_DispLabel), &at);
  EXPECT_EQ(at.x, talvosys.cursorScreenX + 35);

  // Two metres from the walls at y = 2 and y = 6, so no entry is under the cursor.
  moveTo(5, 4);
  EXPECT_FALSE(shown());
  moveTo(5, 2);
  ASSERT_TRUE(shown());
  // Coming back from empty space builds the text afresh: the replaced text is gone and the first
  // one stands again.
  EXPECT_EQ(label(), facing);

  moveTo(5, 6);
  EXPECT_EQ(label().rfind("Wand\n\n", 0), 0u) << label();
  moveTo(5, 8);
  ASSERT_TRUE(shown());
  // Without a title the text begins with the line breaks, and the entry number follows as for the
  // others.
  EXPECT_EQ(label().rfind("\n\n\nEintrag:\t\t3", 0), 0u) << label();
  hideonlinequery();
  EXPECT_FALSE(shown());
}

}  // namespace

namespace {

TEST_F(OnlineQueryFrame, MeasurementTextsAppearInTheDisplayWindow) {
  // The points lie 0.05 m apart, which the window shows as 50.0 mm.
  Widget shell = qm_InfoDisplayDistance(area_, 0, 0, 0, 0.05f, 0, 0);
  ASSERT_NE(shell, nullptr);
  Widget text = XtNameToWidget(shell, "*texteingabe");
  ASSERT_NE(text, nullptr);
  EXPECT_TRUE(talvo_test::pumpUntil(shell, [&] { return talvo_test::isViewable(shell); }, 5000));
  EXPECT_TRUE(talvo_test::contains(talvo_test::widgetText(text), "Dis:\t\t50.0 mm\n"));
  // The same shell comes back, so the text widget looked up above stays usable; the comparison of
  // the whole text proves that the distance is gone, and 1.23456 is rounded to 1.2346.
  EXPECT_EQ(qm_InfoDisplayPoint(area_, 1.23456f, -2, 0), shell) << "one window, its text replaced";
  EXPECT_EQ(talvo_test::widgetText(text),
            "Messpunkt XYZ. (Meter vom Ursprung):\t\t1.2346 -2.0000 0.0000\n");
}

}  // namespace
