// Element commands on the CAD frame under Xvfb (start mode 0), driven
// through the dispatch as the drawing area drives them: placing with the
// drag shape of the element drawing and the prompts of each step, and an
// element's drawing raised for editing while the drawing that holds it
// waits in the background, then brought back.
#include "drawing_fixture.h"
#include "drawing_test.h"
#include "frame_drawing.h"
#include "talvo_test.h"
#include "program_driver.h"
#include "talvo_test_toolkit.h"
#include "text_settings.h"

#include "command_dispatch.h"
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

#include <X11/Xlib.h>

#include <filesystem>
#include <string>

namespace {

using talvo_test::FixtureDrawing;
using talvo_test::FixtureIndexRecord;

class ElementsInFrame : public talvo_test::CadFrameTest {
 protected:
  // The element is dragged with the pointer through the frame's handler: on
  // an X server of its own, where no other test's window interferes.
  const talvo_test::PrivateDisplay ownDisplay_;
  talvo_test::PointerLock pointerLock_;

  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(startFrame("elements", "elements"));
    Modul_DialogFlag = 0;
    library_ = talvo_test::qmDir("QM_LIB") + "/frame";
    std::filesystem::create_directories(library_);
    std::snprintf(zeichnung.workDirectory[WORKDIR_LIBRARY], 1024, "%s",
                  talvo_test::qmDir("QM_LIB").c_str());
    talvo_test::usePickingSettings();
    // Loading a drawing and the label of a placeholder box need the font.
    TALVO_REQUIRE(talvo_test::installSubstituteFont(talvo_test::qmDir("QM_USE")),
                  "the substitute font");

    // The element drawing: one line (1,1,0)-(2,1,0) on layer 5.
    FixtureDrawing door;
    talvo_test::FixtureLine line = talvo_test::lineOf({1, 1, 0}, {2, 1, 0});
    FixtureIndexRecord record;
    record.layer = 5;
    door.add(talvo_test::lineImage(line), record);
    door.write(library_, "tuer");
  }
  void TearDown() override {
    qm_ForceShiftState(-1);
    CadFrameTest::TearDown();
  }

  // Opens `plan` in window 1 (plan view, 40 pixels a metre) and draws it.
  void show(const FixtureDrawing& plan) {
    talvo_test::openPlanInWindowOne(area_, dir_, plan);
    std::snprintf(talvosys.drawingDir, sizeof talvosys.drawingDir, "%s", dir_.c_str());
    for (short w = 1; w <= zeichnung.windowCount; ++w) {
      fenster[w].scale = 40;
      fenster[w].offsetX = fenster[w].centerX;
      fenster[w].offsetY = fenster[w].centerY;
    }
    zeichnung.drawingModified = 0;
    qmCAD_DisplayDrawing(area_, 0);
    XSync(cadmain_display, False);
  }
  // The pick pixel on the model point (x, y) of window 1.
  static void pickAt(float x, float y) {
    const WindowRecord& window = fenster[1];
    talvosys.cursorScreenX = talvosys.pickScreenX =
        static_cast<std::int16_t>(window.offsetX + window.scale * x);
    talvosys.cursorScreenY = talvosys.pickScreenY =
        static_cast<std::int16_t>(window.offsetY + window.scale * y);
  }

  std::string prompt() {
    talvo_test::settle(area_);
    return talvo_test::labelText(sh_textanzeigefeld2);
  }

  // A plan holding the door element at the origin.
  FixtureDrawing planWithDoor() const {
    FixtureDrawing plan;
    plan.addElement("pfad=" + library_ + "; file=tuer; how=97;");
    return plan;
  }

  std::string library_;
};

TEST_F(ElementsInFrame, PlacingDragsTheElementDrawingAndPromptsEachStep) {
  show(FixtureDrawing());
  std::snprintf(zeichnung.elementDir, sizeof zeichnung.elementDir, "%s", library_.c_str());
  std::snprintf(zeichnung.elementName, sizeof zeichnung.elementName, "%s", "tuer");
  zeichnung.Flag_UseFullElements = 1;
  global_KommandoModus = 100;
  initmaincommand(area_, 100, 0, 0, 0, 0);
  EXPECT_EQ(prompt(), "Bestimmen Sie den Aufsetzpunkt.");
  EXPECT_EQ(talvosys.dragLineCount, 1) << "the element's one line";
  EXPECT_EQ(talvosys.xorForm, kXorFormPlacedShape);
  EXPECT_NE(talvosys.rubberBandOn, 0);
  domaincommand(area_, 100, 0, 0, 0, kPointGiven);
  EXPECT_EQ(prompt(), "Bestimmen Sie die Richtung.");
  domaincommand(area_, 100, 1, 0.5f, 0, 0);  // the preview follows the cursor
  domaincommand(area_, 100, 2, 0, 0, kPointGiven);
  EXPECT_EQ(prompt(), "Bestimmen Sie die Ebene.");
  domaincommand(area_, 100, 2, 3, 0, kPointGiven);
  EXPECT_EQ(prompt(), "Bestimmen Sie den Aufsetzpunkt.") << "ready for the next copy";
  ASSERT_EQ(functiongetmaxrecords_lng(), 1);
  // The element is drawn: its line scaled 2, 3, 2 lies at (2,3)-(4,3).
  bool drawn = false;
  for (std::int32_t e = 1; e <= talvosys.displayEntryCount; ++e) {
    if (getpicindex(e) == 0 || picindex.modelIndex != 1) continue;
    getpicline(&picindex.record);
    drawn = drawn || (std::abs(picline.x1 - 2) < 1e-4 && std::abs(picline.y1 - 3) < 1e-4 &&
                      std::abs(picline.x2 - 4) < 1e-4);
  }
  EXPECT_TRUE(drawn);
  releasemaincommand(area_, 100, 0, 0, 0, 0);
  EXPECT_EQ(prompt(), "");
  EXPECT_EQ(talvosys.rubberBandOn, 0);
  EXPECT_EQ(dragelement.reserved, 0);

  // Written as a placeholder, the element shows as the box of its extent.
  zeichnung.Flag_UseFullElements = 0;
  global_KommandoModus = 96;
  initmaincommand(area_, 96, 0, 0, 0, 0);
  domaincommand(area_, 96, 10, 10, 0, kPointGiven);
  releasemaincommand(area_, 96, 0, 0, 0, 0);
  ASSERT_EQ(functiongetmaxrecords_lng(), 2);
  int boxLines = 0;
  for (std::int32_t e = 1; e <= talvosys.displayEntryCount; ++e)
    if (getpicindex(e) != 0 && picindex.modelIndex == 2 &&
        picindex.displayKind == DISPLAY_KIND_LINE)
      ++boxLines;
  EXPECT_EQ(boxLines, 12);
}

TEST_F(ElementsInFrame, RaisedElementWaitsForTheBackgroundToComeBack) {
  show(planWithDoor());
  ASSERT_GT(talvosys.displayEntryCount, 0);
  pickAt(1.5f, 1);
  qm_ForceShiftState(1);
  global_KommandoModus = 195;
  initmaincommand(area_, 195, 0, 0, 0, 0);
  EXPECT_EQ(prompt(), "Bestimmen Sie das Element.");
  domaincommand(area_, 195, 1.5f, 1, 0, kPointGiven);
  EXPECT_STREQ(talvosys.drawingName, "tuer");
  EXPECT_EQ(std::string(talvosys.drawingDir), std::filesystem::canonical(library_).string());
  EXPECT_EQ(functiongetmaxrecords_lng(), 1);
  EXPECT_EQ(global_KommandoModus, 0);

  // A second raise refuses while the plan waits.
  std::size_t mark = talvo_test::traceMark();
  qm_QueueAnswer(0);  // the notice's key
  global_KommandoModus = 195;
  initmaincommand(area_, 195, 0, 0, 0, 0);
  EXPECT_TRUE(talvo_test::contains(talvo_test::traceSince(mark),
                                   "Die Datei plan befindet sich bereits im Hintergrund. "));
  EXPECT_STREQ(talvosys.drawingName, "tuer");

  global_KommandoModus = 192;
  initmaincommand(area_, 192, 0, 0, 0, 0);
  EXPECT_STREQ(talvosys.drawingName, "plan");
  EXPECT_EQ(std::string(talvosys.drawingDir), dir_);

  mark = talvo_test::traceMark();
  qm_QueueAnswer(0);
  global_KommandoModus = 192;
  initmaincommand(area_, 192, 0, 0, 0, 0);
  EXPECT_TRUE(talvo_test::contains(talvo_test::traceSince(mark),
                                   "Es ist keine Datei im Hintergrund vorhanden."));
  EXPECT_STREQ(talvosys.drawingName, "plan");
}

}  // namespace
