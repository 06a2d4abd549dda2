// Pressing on entities while no command runs, on a real frame (start mode
// 0): the settings taken over from the picked entry, the command requested
// for each kind, and the current layer following the press.
#include "drawing_fixture.h"
#include "drawing_test.h"
#include "frame_drawing.h"
#include "talvo_test.h"
#include "program_driver.h"
#include "talvo_test_toolkit.h"

#include "command_handlers.h"
#include "display_list.h"
#include "drawing_files.h"
#include "drawing_records.h"
#include "drawing_services.h"
#include "view_geometry.h"

#include "qm_answers.h"
#include "qm_display_records.h"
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
#include <cstring>
#include <filesystem>
#include <string>

using talvo_test::FixtureArc;
using talvo_test::FixtureDrawing;
using talvo_test::FixtureLine;

namespace {

// Sets only the two ends. Colour, pen, width and line type keep the fixture's defaults, so a test
// sets just the values it wants to see taken over.
FixtureLine across(float y, float from, float to) {
  FixtureLine line;
  line.start[0] = from, line.start[1] = y;
  line.end[0] = to, line.end[1] = y;
  return line;
}

// The tests set the pick pixel, call the event handler themselves and read the requested command
// from global_KommandoModus. The display member is constructed before SetUp runs, so the frame
// starts on the private X server; being declared first, it also outlives the pointer lock.
class EntityEvents : public talvo_test::CadFrameTest {
 protected:
  // Presses reach the drawing area through the pointer: on an X server of its
  // own, where no other test's window covers the area or takes the focus.
  const talvo_test::PrivateDisplay ownDisplay_;
  // An error window takes the keyboard focus.
  talvo_test::PointerLock pointerLock_;

  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(startFrame("entity_events", "events"));
    talvo_test::settle(qmWidget_TopLevel);
    // The sizes are read after the frame has settled, when its layout has been carried out.
    _GetActualSizes();
    talvo_test::usePickingSettings();
    global_KommandoModus = 0;
    talvosys.ParameterProFolie = 0;
  }
  void TearDown() override {
    // The last press usually leaves a command requested. It is cleared before the frame is taken
    // down.
    global_KommandoModus = 0;
    CadFrameTest::TearDown();
  }

  void show(const FixtureDrawing& drawing) {
    talvo_test::openPlanInWindowOne(area_, dir_, drawing);
    // Layers 1 to 255 are switched on after the drawing is opened and before it is drawn, so an
    // entity is shown whatever its layer, such as layer 7 in the last test. The current layer is
    // set to 1 at the end, which gives each press a known starting value.
    for (int layer = 1; layer < 256; ++layer) zeichnung.layerVisible[layer] = 1;
    qmCAD_DisplayDrawing(area_, 1);
    glFinish();
    XSync(cadmain_display, False);
    zeichnung.Layer = 1;
  }

  // The pick pixel at the model point (x, y) of window 1.
  void pointAt(float x, float y) {
    // Cursor and pick pixel get the same place, worked out from the window's offset and scale and
    // cut to a 16-bit integer.
    const WindowRecord& window = fenster[1];
    talvosys.cursorScreenX = talvosys.pickScreenX =
        static_cast<std::int16_t>(window.offsetX + window.scale * x);
    talvosys.cursorScreenY = talvosys.pickScreenY =
        static_cast<std::int16_t>(window.offsetY + window.scale * y);
  }
  // With update set, the handler for changing an entry is called, otherwise the one for drawing
  // another of its kind. The command is reset first, so a result of 0 means that the press
  // requested nothing.
  short press(bool update, float x, float y) {
    global_KommandoModus = 0;
    pointAt(x, y);
    (update ? updateentry_event : newdrawing_event)(area_, x, y, 0);
    talvo_test::settle(qmWidget_TopLevel);
    return global_KommandoModus;
  }

  // A press on the middle of the first screen line drawn.
  short pressOnFirstLine(bool update) {
    // Arcs and elements are drawn as short screen lines, and an arc's centre is empty. Loading the
    // first line into tempscrn and taking its middle gives a pixel that is surely on the entity.
    // The handler gets 0, 0 as the model point, so the pixel has to do the finding.
    std::int32_t first = 1;
    getscreenline(&first);
    global_KommandoModus = 0;
    talvosys.pickScreenX = static_cast<std::int16_t>((tempscrn.x1 + tempscrn.x2) / 2);
    talvosys.pickScreenY = static_cast<std::int16_t>((tempscrn.y1 + tempscrn.y2) / 2);
    (update ? updateentry_event : newdrawing_event)(area_, 0, 0, 0);
    return global_KommandoModus;
  }

};

// The lines lie at least 2 units apart, so a press at one height meets one entity, and y = 4 stays
// free for the press on empty space.
TEST_F(EntityEvents, LinesWallsAndLightsRequestTheirCommands) {
  FixtureDrawing drawing;
  FixtureLine red = across(2, 0, 10);
  red.color = "red";
  red.pen = 3;
  red.width = 2;
  red.lineType = 4;
  drawing.addLine(red);
  FixtureLine axis = across(6, 0, 10);
  axis.color = "blue";
  axis.pen = 5;
  drawing.addLine(axis, APPLICATION_WALL, "ww=0.1 0.465;wz=0 2.5;!W=0;");
  drawing.addLine(across(8, 0, 10), APPLICATION_LIGHT_SOURCE);
  drawing.addLine(across(10, 0, 10), APPLICATION_CAMERA_POINT);
  drawing.addLine(across(12, 0, 10), APPLICATION_WALL, "wz=0 2.5;!W=1;");
  drawing.addLine(across(14, 0, 10), APPLICATION_WALL, "ww=0 0.2;");
  show(drawing);

  // Asking for a new line also takes over the pen, width, line type and colours of the picked one.
  // Asking to change it, further down, requests 345 instead.
  EXPECT_EQ(press(false, 5, 2), 198);
  EXPECT_EQ(zeichnung.Line_Pen, 3);
  EXPECT_EQ(zeichnung.Line_Width, 2);
  EXPECT_EQ(zeichnung.LineType, 4);
  EXPECT_STREQ(zeichnung.OutlineColor, "red");
  EXPECT_STREQ(zeichnung.Surface_FillColor, "opaque");
  EXPECT_EQ(press(true, 5, 2), 345);

  // Both start at 9 so that a value left alone would show. The width becomes 0.465 - 0.1 = 0.365
  // from the two numbers of "ww".
  zeichnung.Wall_Width = 9;
  zeichnung.Wall_Height = 9;
  EXPECT_EQ(press(false, 5, 6), 402);
  EXPECT_NEAR(zeichnung.Wall_Width, 0.365f, 1e-5f);
  EXPECT_EQ(zeichnung.Wall_Height, 0.0f);
  EXPECT_EQ(press(true, 5, 6), 355);

  // A light source can be drawn again but has no command for changing it, so the second press
  // leaves 0.
  EXPECT_EQ(press(false, 5, 8), 439);
  EXPECT_EQ(press(true, 5, 8), 0);
  EXPECT_EQ(press(false, 5, 10), 50);

  // A wall without thickness: the message, the values kept, command 403.
  zeichnung.Wall_2Width = 7;
  // Answers the message about the missing thickness. The 7 set before must survive, while the
  // command for a wall marked "!W=1" is requested all the same.
  qm_QueueAnswer(-1);
  EXPECT_EQ(press(false, 5, 12), 403);
  EXPECT_EQ(zeichnung.Wall_2Width, 7.0f);
  // Without "!W=" nothing happens.
  EXPECT_EQ(press(false, 5, 14), 0);
  EXPECT_EQ(press(true, 5, 14), 0);
  // Empty space.
  EXPECT_EQ(press(false, 5, 4), 0);

  // The pick pixel was last set to the empty place, so the selection command does not depend on an
  // entity under it.
  selectentry_event(area_, 0, 0, 0);
  EXPECT_EQ(global_KommandoModus, 300);
}

// The limit lies between 359 and 359.5 degrees, and the sweep counts without its sign: -359 is
// still an arc. For changing, arc and circle share one command.
TEST_F(EntityEvents, ArcsBelowAFullTurnDrawArcsElseCircles) {
  struct Case {
    float sweep;
    short drawing;
  };
  for (const Case c : {Case{359, 53}, Case{359.5f, 55}, Case{-359, 53}}) {
    SCOPED_TRACE(c.sweep);
    FixtureDrawing drawing;
    FixtureArc arc;
    arc.radius = 2;
    arc.sweep = c.sweep;
    // Elements 12 and 13 of the matrix are the shift in x and y, so the centre lies at (5, 5).
    arc.matrix[12] = arc.matrix[13] = 5;
    drawing.addArc(arc);
    show(drawing);
    EXPECT_EQ(pressOnFirstLine(false), c.drawing);
    EXPECT_EQ(pressOnFirstLine(true), 345);
    // Each pass writes and opens its own "plan", so the screen file and the drawing of the last
    // pass are closed first.
    closescreenfile();
    closecadfile();
  }
}

// The number in "how=" is taken over as the command only where it is a placing command. 105 and
// 106 are, and count as openings; 266 is treated like a missing entry and gives the plain element
// command 97.
TEST_F(EntityEvents, ElementsPlaceOnlyWithPlacingCommands) {
  const std::string library = dir_ + "/lib";
  std::filesystem::create_directories(library);
  FixtureDrawing door;
  door.addLine(across(1, 0, 4));
  // The element only refers to its drawing by folder and name, so "tuer" has to exist before the
  // plan is shown and there are lines to press on.
  door.write(library, "tuer");
  struct Case {
    std::string how;
    short drawing, changing;
    bool opening;
  };
  for (const Case& c : {Case{"", 97, 195, false}, Case{"how=105;", 105, 195, true},
                        Case{"how=106;", 106, 353, true}, Case{"how=266;", 97, 195, false}}) {
    SCOPED_TRACE(c.how);
    FixtureDrawing drawing;
    FixtureArc look;
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 2, 2, 0, 1};
    std::memcpy(look.matrix, identity, sizeof identity);
    talvo_test::FixtureIndexRecord record;
    record.geometryKind = GEOMETRY_ELEMENT;
    drawing.add(talvo_test::elementImage(look, 0, ""), record,
                "pfad=" + library + ";file=tuer;" + c.how);
    show(drawing);
    // Both names start as "alt". The press must replace one of them with "tuer" and leave the
    // other, which shows that openings and elements are kept apart.
    std::snprintf(zeichnung.elementName, sizeof zeichnung.elementName, "alt");
    std::snprintf(zeichnung.openingName, sizeof zeichnung.openingName, "alt");
    EXPECT_EQ(pressOnFirstLine(false), c.drawing);
    EXPECT_STREQ(c.opening ? zeichnung.openingName : zeichnung.elementName, "tuer");
    EXPECT_STREQ(c.opening ? zeichnung.elementName : zeichnung.openingName, "alt");
    // The folder follows the name: for an opening it goes to the openings' work directory,
    // otherwise to the element directory.
    EXPECT_EQ(std::string(c.opening ? zeichnung.workDirectory[WORKDIR_OPENINGS] : zeichnung.elementDir),
              library);
    EXPECT_EQ(pressOnFirstLine(true), c.changing);
    closescreenfile();
    closecadfile();
  }
}

// show() leaves layer 1 current, so the 7 can only come from the picked record. The press still
// requests the usual line command.
TEST_F(EntityEvents, PressOnAnotherLayerMakesItCurrent) {
  FixtureDrawing drawing;
  talvo_test::FixtureIndexRecord record;
  record.layer = 7;
  drawing.add(talvo_test::lineImage(across(2, 0, 10)), record);
  show(drawing);
  EXPECT_EQ(press(false, 5, 2), 198);
  EXPECT_EQ(zeichnung.Layer, 7);
}

}  // namespace
