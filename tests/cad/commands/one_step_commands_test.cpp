// The one-step commands on a real frame (start mode 0) with a small menu of
// the toggles they read: switches, catching, cursor angle, windows and
// layouts, the recent drawings, the calculator and calendar started as
// recording scripts, the settings saved as the defaults, and the refusal on
// an empty drawing.
#include "dialog_fields.h"
#include "drawing_fixture.h"
#include "drawing_test.h"
#include "dxf_import_run.h"
#include "frame_drawing.h"
#include "talvo_test.h"
#include "program_driver.h"
#include "talvo_test_toolkit.h"
#include "recent_drawings.h"
#include "text_settings.h"

#include "command_handlers.h"
#include "display_list.h"
#include "drawing_files.h"
#include "drawing_management.h"
#include "drawing_records.h"
#include "drawing_services.h"
#include "view_geometry.h"

#include "qm_answers.h"
#include "qm_frame.h"
#include "qm_identity.h"
#include "qm_main_window.h"
#include "qm_menu.h"
#include "qm_parameters.h"
#include "qm_services.h"
#include "qm_system.h"
#include "qm_trace.h"
#include "qm_services.h"
#include "qm_vdisk.h"
#include "qm_view.h"
#include "qm_windows.h"

#include <X11/Intrinsic.h>
#include <X11/StringDefs.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

using talvo_test::FixtureDrawing;
using talvo_test::FixtureLine;

namespace {

namespace fs = std::filesystem;

// Toggles the program's bar lacks, declared here so that the commands can
// read them.
constexpr const char* kTestToggles[] = {
    "kcursor_disp_toggle",       "modellfang_toggle",          "rasterfang_toggle",
    "layer_para_toggle",         "elem_disp_toggle",           "gruppe_hinzufuegen_toggle",
    "auto_disp_toggle",          "dyndial_toggle",             "raster_disp_toggle",
    "helpline_disp_toggle",      "layer_disp_toggle",          "monochrom_line_disp_toggle",
    "online_hilfe_toggle",       "online_query_toggle",        "stiftdickenanzeige_toggle",
    "fillsurface_disp_toggle",   "monochrom_surf_disp_toggle", "text_disp_toggle",
    "wall3d_disp_toggle",        "axial_disp_toggle",          "wallkanten_disp_toggle",
    "ortho_disp_toggle"};

FixtureLine acrossAt(float y) {
  FixtureLine line;
  line.start[1] = line.end[1] = y;
  line.end[0] = 10;
  return line;
}

class OneStepCommands : public talvo_test::CadFrameTest {
 protected:
  // The commands move the pointer, take the focus and grab the window's
  // pixels: on an X server of its own, where no other test's window interferes.
  const talvo_test::PrivateDisplay ownDisplay_;
  // Error windows take the keyboard focus.
  talvo_test::PointerLock pointerLock_;

  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(startFrame("one_step", "onestep"));
    buildMenu();
    global_KommandoModus = 0;
  }
  void TearDown() override {
    global_KommandoModus = 0;
    CadFrameTest::TearDown();
  }

  void buildMenu() {
    MenuDescription* d = nullptr;
    ASSERT_EQ(qmPm_AllocMem(&d, "one-step test"), 1);
    qmPm_Init(qmWidget_MainForm, d);
    qmPm_OpenMain(nullptr, "1111", "Ansicht", 'A', "ansicht_menu", d, nullptr, nullptr);
    for (const char* name : kTestToggles)
      qmPm_AddTogl(nullptr, "1111", name, 0, nullptr, nullptr, talvo_test::ignoreCall, nullptr, name, d,
                   nullptr, nullptr);
    talvo_test::addRecentDrawingsCascade(d, talvo_test::ignoreCall);
    qmPm_CloseMain(d);
    qmPm_FinishPulldown(nullptr, d);
    talvo_test::settle(qmWidget_TopLevel);
  }

  // Opens a drawing of `lines` lines (none: an empty drawing) as "plan".
  void show(int lines) {
    FixtureDrawing drawing;
    for (int i = 0; i < lines; ++i) drawing.addLine(acrossAt(static_cast<float>(2 * i)));
    talvo_test::openPlanInWindowOne(area_, dir_, drawing);
    std::snprintf(talvosys.drawingDir, sizeof talvosys.drawingDir, "%s", dir_.c_str());
    qmCAD_DisplayDrawing(area_, 1);
  }

  // A drawing of one wall (0,0,0)-(4,0,0), 0.24 thick and 2.75 high.
  void showWall() {
    FixtureDrawing drawing;
    drawing.addLine(talvo_test::lineOf({0, 0, 0}, {4, 0, 0}), APPLICATION_WALL,
                    "ww=-0.12 0.12;wz=2.75 2.75;>we=5 6;!W=0;");
    drawing.addLine(talvo_test::lineOf({4, 0.12F, 0}, {0, 0.12F, 0}), APPLICATION_WALL_LINE);
    drawing.addLine(talvo_test::lineOf({0, -0.12F, 0}, {4, -0.12F, 0}), APPLICATION_WALL_LINE);
    talvo_test::openPlanInWindowOne(area_, dir_, drawing);
    std::snprintf(talvosys.drawingDir, sizeof talvosys.drawingDir, "%s", dir_.c_str());
    qmCAD_DisplayDrawing(area_, 1);
  }

  // The command from its start to its end, as the state machine runs it.
  short run(short command) {
    global_KommandoModus = command;
    EXPECT_EQ(new_1command(area_, command, kPhaseStart, 0, 0, 0, 0), -1) << command;
    const short result = new_1command(area_, command, kPhaseStep, 0, 0, 0, 0);
    EXPECT_EQ(global_KommandoModus, 0) << command;
    new_1command(area_, command, kPhaseEnd, 0, 0, 0, 0);
    return result;
  }

};

TEST_F(OneStepCommands, EveryNumberEndsAfterOneStepAndRestoresTheRubberBand) {
  show(1);
  for (const short command : {10, 119, 133, 182, 310, 454, 500}) {
    SCOPED_TRACE(command);
    talvosys.xorForm = kXorFormPlacedShape;
    talvosys.rubberBandOn = -1;
    global_KommandoModus = command;
    EXPECT_EQ(new_1command(area_, command, kPhaseStart, 0, 0, 0, 0), -1);
    EXPECT_EQ(talvosys.rubberBandOn, 0);
    talvosys.xorForm = 0;
    EXPECT_EQ(new_1command(area_, command, kPhaseStep, 0, 0, 0, 0), 0);
    EXPECT_EQ(global_KommandoModus, 0);
    talvosys.rubberBandOn = -1;
    EXPECT_EQ(new_1command(area_, command, kPhaseEnd, 0, 0, 0, 0), 0);
    EXPECT_EQ(talvosys.rubberBandOn, 0);
    EXPECT_EQ(talvosys.xorForm, kXorFormPlacedShape);
  }
}

TEST_F(OneStepCommands, SwitchesTakeTheStateOfTheirToggles) {
  show(1);
  struct Case {
    short command;
    const char* toggle;
    std::uint8_t* field;
  };
  const Case cases[] = {
      {184, "layer_para_toggle", &talvosys.ParameterProFolie},
      {191, "elem_disp_toggle", &zeichnung.Flag_UseFullElements},
      {304, "gruppe_hinzufuegen_toggle", &zeichnung.groupAddMode},
      {371, "auto_disp_toggle", &zeichnung.referenceLinesShown},
      {374, "dyndial_toggle", &zeichnung.Dynamic_Dialogs},
      {382, "raster_disp_toggle", &zeichnung.Flag_Grid},
      {383, "helpline_disp_toggle", &zeichnung.Use_DispHelpLine_in_Elements},
      {385, "layer_disp_toggle", &zeichnung.Layer_DetailMode},
      {386, "monochrom_line_disp_toggle", &zeichnung.DISPLAY_LINE_MONOCHROM},
      {388, "online_hilfe_toggle", &global_onlineHilfe},
      {389, "online_query_toggle", &talvosys.onlineQuery},
      {391, "stiftdickenanzeige_toggle", &zeichnung.DISPLAY_PEN_WIDTH},
      {393, "fillsurface_disp_toggle", &zeichnung.DISPLAY_SURF_FILLED},
      {394, "monochrom_surf_disp_toggle", &zeichnung.DISPLAY_SURF_GREYSCALED},
      {397, "text_disp_toggle", &zeichnung.textParameters->Flag_UseText},
      {399, "wall3d_disp_toggle", &zeichnung.Flag_UseWall3D},
      {400, "axial_disp_toggle", &zeichnung.Wall_AxialFlag},
      {401, "wallkanten_disp_toggle", &zeichnung.Use_Wandeckendarstellung},
  };
  for (const Case& c : cases) {
    for (const int on : {1, 0, 1}) {
      SCOPED_TRACE(std::string(c.toggle) + " " + std::to_string(on));
      qmPm_ItemSelect(c.toggle, on);
      *c.field = static_cast<std::uint8_t>(1 - on);
      run(c.command);
      EXPECT_EQ(*c.field, on);
    }
  }
  // Ortho is flipped and the toggle follows it.
  zeichnung.Flag_UseOrtho = 0;
  run(346);
  EXPECT_EQ(zeichnung.Flag_UseOrtho, 1);
  EXPECT_TRUE(qmPm_GetItemSelection("ortho_disp_toggle"));
  run(346);
  EXPECT_EQ(zeichnung.Flag_UseOrtho, 0);
  EXPECT_FALSE(qmPm_GetItemSelection("ortho_disp_toggle"));
}

TEST_F(OneStepCommands, CatchingModelAndGridExcludeEachOther) {
  show(1);
  qmPm_ItemSelect("modellfang_toggle", 1);
  run(63);
  EXPECT_EQ(zeichnung.catchMode, 1);
  qmPm_ItemSelect("rasterfang_toggle", 1);
  run(64);
  EXPECT_EQ(zeichnung.catchMode, 0);
  EXPECT_FALSE(qmPm_GetItemSelection("modellfang_toggle"));
  EXPECT_TRUE(qmPm_GetItemSelection("rasterfang_toggle"));
  qmPm_ItemSelect("rasterfang_toggle", 0);
  run(64);
  EXPECT_EQ(zeichnung.catchMode, 2);
  qmPm_ItemSelect("modellfang_toggle", 0);
  zeichnung.catchMode = 1;
  run(63);
  EXPECT_EQ(zeichnung.catchMode, 2);
}

TEST_F(OneStepCommands, BigCursorSetsTheFormAndSmallOneClearsTheAngle) {
  show(1);
  zeichnung.Cursor_Angle = 30;
  qmPm_ItemSelect("kcursor_disp_toggle", 1);
  run(62);
  EXPECT_EQ(zeichnung.Cursor_Form, 2);
  EXPECT_EQ(talvosys.cursorForm, 2);
  EXPECT_EQ(zeichnung.Cursor_Angle, 30);
  initpulldownparameter(qmWidget_TopLevel);
  EXPECT_TRUE(qmPm_GetItemSelection("kcursor_disp_toggle"));

  qmPm_ItemSelect("kcursor_disp_toggle", 0);
  run(62);
  EXPECT_EQ(zeichnung.Cursor_Form, 1);
  EXPECT_EQ(talvosys.cursorForm, 1);
  EXPECT_EQ(zeichnung.Cursor_Angle, 0);
  qmPm_ItemSelect("kcursor_disp_toggle", 1);
  initpulldownparameter(qmWidget_TopLevel);
  EXPECT_FALSE(qmPm_GetItemSelection("kcursor_disp_toggle"));
}

TEST_F(OneStepCommands, CursorAngleIsTheRemainderWithTheSignOfTheValue) {
  show(1);
  struct Case {
    const char* typed;
    float angle;
  };
  for (const Case c : {Case{"725", 5}, Case{"-30", -30}, Case{"360+45", 45}, Case{"-725", -5},
                       Case{"99999", 7}, Case{"22,5", 22}, Case{"2,5*10", 25}}) {
    SCOPED_TRACE(c.typed);
    zeichnung.Cursor_Angle = 12;
    qm_QueueAnswer(-1);
    qm_QueueTextAnswer(c.typed);
    run(337);
    // 99999 is cut to the 16-bit range first: 32767 % 360 = 7. The
    // decimal comma is read as a point.
    EXPECT_EQ(zeichnung.Cursor_Angle, c.angle);
  }
  // A refused formula: its message, the angle kept.
  zeichnung.Cursor_Angle = 12;
  qm_QueueAnswer(-1);
  qm_QueueTextAnswer("5*(");
  qm_QueueAnswer(0);  // the evaluator's message
  run(337);
  EXPECT_EQ(zeichnung.Cursor_Angle, 12);
  // Cancelled: the angle kept.
  qm_QueueAnswer(0);
  run(337);
  EXPECT_EQ(zeichnung.Cursor_Angle, 12);
}

TEST_F(OneStepCommands, NextAndPreviousWindowWrapAroundTheLayout) {
  show(1);
  run(367);
  EXPECT_EQ(zeichnung.CAD_DrawingArea_Num, 4);
  ASSERT_EQ(zeichnung.windowCount, 4);
  zeichnung.currentWindow = 4;
  run(387);
  EXPECT_EQ(zeichnung.currentWindow, 1);
  run(395);
  EXPECT_EQ(zeichnung.currentWindow, 4);
  run(395);
  EXPECT_EQ(zeichnung.currentWindow, 3);

  struct Case {
    short command;
    std::int16_t layout;
    std::int16_t windows;
  };
  for (const Case c : {Case{364, 2, 2}, Case{365, 22, 2}, Case{366, 3, 3}, Case{358, 1, 1}}) {
    SCOPED_TRACE(c.command);
    run(c.command);
    EXPECT_EQ(zeichnung.CAD_DrawingArea_Num, c.layout);
    EXPECT_EQ(zeichnung.windowCount, c.windows);
  }
  zeichnung.currentWindow = 1;
  run(387);
  EXPECT_EQ(zeichnung.currentWindow, 1);
}

TEST_F(OneStepCommands, EmptyDrawingRefusesCommandsThatNeedEntries) {
  show(0);
  const std::size_t mark = talvo_test::traceMark();
  run(404);
  run(177);
  EXPECT_FALSE(talvo_test::contains(talvo_test::traceSince(mark), "wall3dall"));
  EXPECT_FALSE(talvo_test::contains(talvo_test::traceSince(mark), "verdecktekanten"));
  closescreenfile();
  closecadfile();
  showWall();
  run(404);
  // The wall got its two outline surfaces and its solid.
  EXPECT_EQ(functiongetmaxrecords_lng(), 6);
  // 177 on it: the chooser names the target, "Verwendete Einträge" is
  // accepted, and "Nein" to going on in the view returns to the drawing.
  // Loading the view reads its fonts.
  TALVO_REQUIRE(talvo_test::installSubstituteFont(talvo_test::qmDir("QM_USE")),
                "fonts-liberation (Liberation Sans Narrow)");
  zeichnung.evalEntitySelection = 1;
  qm_QueueAnswer(-1);
  qm_QueueTextAnswer((dir_ + "/sicht").c_str());
  qm_QueueAnswer(-1);
  qm_QueueAnswer(0);
  run(177);
  int left = 0;
  EXPECT_FALSE(qm_TakeQueuedAnswer(&left)) << "answer left: " << left;
  EXPECT_TRUE(fs::exists(dir_ + "/sicht.iii"));
  EXPECT_TRUE(fs::exists(dir_ + "/sicht.xpm"));
  EXPECT_STREQ(talvosys.drawingName, "plan");
  EXPECT_EQ(functiongetmaxrecords_lng(), 6);
}

// 178 after its question: the seven views beside the drawing, each with its
// index, data and preview files, and the drawing current again.
TEST_F(OneStepCommands, HiddenLinesBatchWritesTheSevenViewsBesideTheDrawing) {
  showWall();
  run(404);
  TALVO_REQUIRE(talvo_test::installSubstituteFont(talvo_test::qmDir("QM_USE")),
                "fonts-liberation (Liberation Sans Narrow)");
  zeichnung.evalEntitySelection = 1;
  qm_QueueAnswer(-1);  // "Wollen Sie die gesamte Berechnung durchführen?"
  qm_QueueAnswer(-1);  // "Verwendete Einträge"
  run(178);
  int left = 0;
  EXPECT_FALSE(qm_TakeQueuedAnswer(&left)) << "answer left: " << left;
  for (const char* view : {"plan", "vorne", "hinten", "links", "rechts", "axo", "axohinten"})
    for (const char* extension : {".iii", ".ddd", ".xpm"}) {
      const std::string path = dir_ + "/i_plan_" + view + extension;
      EXPECT_TRUE(fs::exists(path)) << path;
    }
  EXPECT_FALSE(fs::exists(dir_ + "/p_plan_plan.iii"));
  EXPECT_STREQ(talvosys.drawingName, "plan");
  EXPECT_EQ(functiongetmaxrecords_lng(), 6);
}

// 177 with "Körper" on a drawing of lines: pass 1 finds nothing, the user
// is told, and no view is written.
TEST_F(OneStepCommands, HiddenLinesOfSolidsOnADrawingOfLinesWriteNoView) {
  show(3);
  zeichnung.evalEntitySelection = 3;
  qm_QueueAnswer(-1);
  qm_QueueTextAnswer((dir_ + "/leer").c_str());
  qm_QueueAnswer(-1);  // "Verwendete Einträge"
  qm_QueueAnswer(-1);  // the notice "Die Zeichnung ist leer."
  run(177);
  int left = 0;
  EXPECT_FALSE(qm_TakeQueuedAnswer(&left)) << "answer left: " << left;
  EXPECT_FALSE(fs::exists(dir_ + "/leer.iii"));
  EXPECT_STREQ(talvosys.drawingName, "plan");
}

TEST_F(OneStepCommands, DwgExchangeIsNotAvailable) {
  show(1);
  const std::size_t mark = talvo_test::traceMark();
  run(450);
  run(451);
  const std::string trace = talvo_test::traceSince(mark);
  EXPECT_TRUE(talvo_test::contains(trace, "Befehl 450: kein DWG-Umwandler vorhanden")) << trace;
  EXPECT_TRUE(talvo_test::contains(trace, "Befehl 451: kein DWG-Umwandler vorhanden")) << trace;
}

// "Import" > "DXF" asks for the file first: without a choice the open
// drawing stays as it is.
TEST_F(OneStepCommands, DxfImportWithoutAChosenFileKeepsTheDrawing) {
  show(2);
  const auto length = talvosys.indexLength;
  ASSERT_GT(length, 56);
  qm_QueueAnswer(0);  // the chooser is cancelled
  run(71);
  EXPECT_STREQ(talvosys.drawingName, "plan");
  EXPECT_EQ(talvosys.indexLength, length);
}

// "Export" > "DXF" writes the shown drawing into the file the user chose.
TEST_F(OneStepCommands, DxfExportWritesTheChosenFile) {
  show(2);
  const std::string target = dir_ + "/export.dxf";
  qm_QueueTextAnswer(target.c_str());
  qm_QueueAnswer(kAnswerChosen);
  run(117);
  const std::string text = talvo_test::readFile(target);
  EXPECT_EQ(text.rfind("999\n#####", 0), 0u) << text.substr(0, 100);
  std::size_t lines = 0;
  for (std::size_t at = text.find("0\nLINE\n"); at != std::string::npos;
       at = text.find("0\nLINE\n", at + 1))
    ++lines;
  EXPECT_EQ(lines, 2u);
  const std::string tail = "0\nENDSEC\n0\nEOF\n";
  ASSERT_GE(text.size(), tail.size());
  EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
}

// "Bildschirmfoto" grabs the window and prints it on a landscape page of
// the printer definition the user chooses (here an EPS file the user
// names): the document carries the grabbed picture, scaled to the page.
TEST_F(OneStepCommands, ScreenshotPrintsTheGrabbedWindowOnALandscapePage) {
  show(1);
  std::string qum = talvosys.directory[SYSDIR_QUM];
  if (qum.empty()) qum = talvo_test::qmDir("QM_QUM");
  std::filesystem::create_directories(qum + "/printer");
  std::filesystem::copy_file(std::string(TALVO_SOURCE_DIR) + "/share/printer/EPS-Datei.prd",
                             qum + "/printer/EPS-Datei.prd",
                             std::filesystem::copy_options::overwrite_existing);
  if (talvosys.VirtuellerSpeicher_Klein <= 0) talvosys.VirtuellerSpeicher_Klein = 32000;
  const std::string target = dir_ + "/foto.eps";
  qm_QueueAnswer(kAnswerChosen);
  qm_QueueTextAnswer((qum + "/printer/EPS-Datei.prd").c_str());
  // Without an office database the database layer reports the missing
  // client table at each client look-up: the two offsets and the name.
  for (int i = 0; i < 3; ++i) qm_QueueAnswer(kAnswerChosen);
  // The output chooser of the finished report.
  qm_QueueAnswer(kAnswerChosen);
  qm_QueueTextAnswer(target.c_str());
  run(284);
  const std::string picture = std::string(talvosys.directory[SYSDIR_TMP]) + "/plan.xpm";
  ASSERT_TRUE(talvo_test::fileExists(picture));
  const std::string eps = talvo_test::readFile(target);
  ASSERT_EQ(eps.rfind("%!PS-Adobe-3.0", 0), 0u) << eps.substr(0, 200);
  EXPECT_NE(eps.find("%%EndProlog\n"), std::string::npos);
  EXPECT_NE(eps.find("90 rotate\n"), std::string::npos) << "landscape";
  EXPECT_LT(eps.find("90 rotate\n"), eps.find("colorimage")) << "the picture on the turned page";
  EXPECT_NE(eps.find("colorimage"), std::string::npos) << "the grabbed window";

  // The picture fills the landscape page without leaving it: its placed
  // size (the image's box over the scale of its matrix) is at most the
  // long and short side of A4 and reaches one of them.
  const std::size_t comment = eps.find("[breite 0");
  ASSERT_NE(comment, std::string::npos);
  const std::size_t placed = eps.find("] concat\n", eps.find('\n', comment));
  ASSERT_NE(placed, std::string::npos);
  const std::size_t box = eps.rfind('[', placed);
  int width = 0, height = 0, x = 0, y = 0, matrixWidth = 0, matrixHeight = 0;
  ASSERT_EQ(std::sscanf(eps.c_str() + box, "[%d 0 0 %d %d %d]", &width, &height, &x, &y), 4);
  const std::size_t matrix = eps.find("\n[", eps.find(" 8\n", placed));
  ASSERT_NE(matrix, std::string::npos);
  ASSERT_EQ(std::sscanf(eps.c_str() + matrix, "\n[%d 0 0 -%d", &matrixWidth, &matrixHeight), 2);
  ASSERT_GT(matrixWidth, 0);
  ASSERT_GT(matrixHeight, 0);
  const double across = double(width) * width / matrixWidth;
  const double down = double(height) * height / matrixHeight;
  EXPECT_LE(across, 842.0) << "along the long side";
  EXPECT_LE(down, 595.0) << "along the short side";
  EXPECT_GT(std::max(across / 842.0, down / 595.0), 0.5) << across << " x " << down;
}

TEST_F(OneStepCommands, CopyBringsADrawingIntoTheProjectFolderButNotOntoItself) {
  show(1);
  const std::string library = dir_ + "/bibliothek";
  const std::string project = dir_ + "/projekt";
  fs::create_directories(library);
  fs::create_directories(project);
  std::snprintf(zeichnung.workDirectory[WORKDIR_PROJECTS], sizeof zeichnung.workDirectory[0], "%s",
                project.c_str());
  FixtureDrawing tuer;
  tuer.addLine(acrossAt(1));
  tuer.write(library, "tuer");
  const std::string copied = talvo_test::readFile(library + "/tuer.iii");

  qm_QueueAnswer(-1);
  qm_QueueTextAnswer((library + "/tuer.iii").c_str());
  run(128);
  EXPECT_EQ(talvo_test::readFile(project + "/tuer.iii"), copied);
  EXPECT_EQ(std::string(zeichnung.workDirectory[WORKDIR_PROJECTS]), project);

  // Chosen in the project folder itself: nothing is copied, nothing lost.
  qm_QueueAnswer(-1);
  qm_QueueTextAnswer((project + "/tuer.iii").c_str());
  run(128);
  EXPECT_EQ(talvo_test::readFile(project + "/tuer.iii"), copied);
  EXPECT_EQ(talvo_test::readFile(project + "/tuer.ddd"), talvo_test::readFile(library + "/tuer.ddd"));
}

TEST_F(OneStepCommands, RecentDrawingsOpenOnlyValidEntries) {
  ASSERT_TRUE(talvo_test::installSubstituteFont(talvosys.directory[SYSDIR_USE]));
  const std::string projects = dir_ + "/projekte";
  fs::create_directories(projects);
  FixtureDrawing haus;
  haus.addLine(acrossAt(1));
  haus.addLine(acrossAt(3));
  haus.write(projects, "haus");
  // The history file lies in the temporary folder the drawing uses.
  show(0);
  const std::string tmp = talvosys.directory[SYSDIR_TMP];
  talvo_test::writeRecentDrawings(
      tmp, {{0, "abc"}, {1, projects + "/fehlt"}, {2, projects + "/haus"}});
  initpulldownparameter(qmWidget_TopLevel);

  const std::size_t mark = talvo_test::traceMark();
  qm_QueueAnswer(-1);  // the error window
  run(226);
  EXPECT_TRUE(talvo_test::contains(talvo_test::traceSince(mark),
                                   "Der Eintrag history_1, abc ist nicht gültig."))
      << talvo_test::traceSince(mark);
  qm_QueueAnswer(-1);
  run(227);
  EXPECT_TRUE(talvo_test::contains(talvo_test::traceSince(mark),
                                   "Die Zeichnung " + projects + "/fehlt wird nicht gefunden."))
      << talvo_test::traceSince(mark);
  EXPECT_STREQ(talvosys.drawingName, "plan");

  run(228);
  EXPECT_STREQ(talvosys.drawingName, "haus");
  EXPECT_EQ(std::string(talvosys.drawingDir), projects);
}

// The calculator and the calendar: recording scripts in <QM_QUM>/bin.
class OneStepPrograms : public OneStepCommands {
 protected:
  void SetUp() override {
    OneStepCommands::SetUp();
    bin_ = std::string(talvosys.directory[SYSDIR_QUM]) + "/bin";
    if (talvosys.directory[SYSDIR_QUM][0] == '\0') bin_ = talvo_test::qmDir("QM_QUM") + "/bin";
    fs::create_directories(bin_);
    for (const char* program : {"start_taschenrechner", "start_kalender"}) {
      const std::string path = bin_ + "/" + program;
      talvo_test::writeFile(path, "#!/bin/sh\n{ for a in \"$@\"; do printf '%s|' \"$a\"; done; "
                                  "echo; } > '" + log(program) + "'\n");
      ::chmod(path.c_str(), 0755);
    }
    savedDisplay_ = global_argv_display;
  }
  void TearDown() override {
    global_argv_display = savedDisplay_;
    OneStepCommands::TearDown();
  }
  std::string log(const std::string& program) const { return dir_ + "/" + program + ".log"; }

  std::string bin_;
  char* savedDisplay_ = nullptr;
};

TEST_F(OneStepPrograms, DisplayNameReachesTheProgramAsOneArgument) {
  show(1);
  std::string display = "host:0;touch '" + dir_ + "/pwned' $(id)";
  global_argv_display = display.data();
  const std::size_t mark = talvo_test::traceMark();
  run(311);
  EXPECT_EQ(talvo_test::waitForRecord(log("start_taschenrechner")), "-display|" + display + "|\n");
  run(315);
  EXPECT_EQ(talvo_test::waitForRecord(log("start_kalender")), "-display|" + display + "|\n");
  EXPECT_TRUE(talvo_test::contains(talvo_test::traceSince(mark),
                                   bin_ + "/start_kalender -display " + display));
  EXPECT_FALSE(talvo_test::fileExists(dir_ + "/pwned"));

  // Without a display argument, no arguments.
  fs::remove(log("start_taschenrechner"));
  global_argv_display = nullptr;
  run(311);
  EXPECT_EQ(talvo_test::waitForRecord(log("start_taschenrechner")), "\n");
}

TEST_F(OneStepPrograms, MissingProgramIsReported) {
  show(1);
  fs::remove(bin_ + "/start_kalender");
  const std::size_t mark = talvo_test::traceMark();
  qm_QueueAnswer(-1);  // the error window
  run(315);
  EXPECT_TRUE(talvo_test::contains(talvo_test::traceSince(mark), "Das Programm wird nicht gefunden."))
      << talvo_test::traceSince(mark);
  EXPECT_FALSE(talvo_test::fileExists(log("start_kalender")));
}

TEST_F(OneStepCommands, SavedSettingsBecomeTheDefaultsOnlyWhenWritten) {
  show(1);
  const std::string folder = talvosys.directory[SYSDIR_PROGRAM];
  const std::string settings = folder + "/system.ini";
  fs::remove(settings);
  const int before = qmVw_LastInformationWindowCall().calls;
  run(449);
  ASSERT_TRUE(talvo_test::fileExists(settings));
  const InformationWindowCall& call = qmVw_LastInformationWindowCall();
  EXPECT_EQ(call.calls, before + 1);
  EXPECT_EQ(call.title, "Setup");
  EXPECT_EQ(call.heading, "Hinweis");
  std::string text = talvo_test::compoundText(call.text);
  std::erase(text, '\n');
  EXPECT_TRUE(talvo_test::contains(text, "Ihre aktuellen Einstellungen werden bei Anlegen einer "
                                         "neuen Zeichnung"))
      << text;

  // An unwritable settings folder: the failure is reported, no notice.
  std::string why;
  ASSERT_TRUE(talvo_test::bindPermissions(&why)) << why;
  ASSERT_EQ(::chmod(folder.c_str(), 0500), 0);
  qm_QueueAnswer(-1);  // the error window
  run(449);
  ::chmod(folder.c_str(), 0700);
  // The error window was the one window more; the notice did not follow it.
  EXPECT_EQ(qmVw_LastInformationWindowCall().calls, before + 2);
  EXPECT_EQ(qmVw_LastInformationWindowCall().title, "system");
}

// "Vektorisieren" traces the chosen picture into a private temporary DXF
// file for the import, kept until the next picture; the project folder is
// not touched. A picture that cannot be read is reported and nothing is
// handed on.
TEST_F(OneStepCommands, PictureIsTracedIntoAPrivateTemporaryDxfFile) {
  show(1);
  const std::string pictures = dir_ + "/bilder";
  fs::create_directories(pictures);
  std::string image = "P5 200 100 255\n";
  for (int row = 0; row < 100; ++row)
    for (int column = 0; column < 200; ++column)
      image += column >= 50 && column < 150 && row >= 20 && row < 80 ? '\0' : '\xff';
  talvo_test::writeFile(pictures + "/plan.pnm", image);
  talvo_test::writeFile(pictures + "/kaputt.ppm", "P6 200 100 255\nzu kurz");
  const std::string tmp = std::string(qm_privateTmpDevice());
  auto traced = [&tmp] {
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(tmp))
      if (entry.path().extension() == ".dxf") files.push_back(entry.path().string());
    return files;
  };
  // No "<picture>.dxf" beside the picture or in the drawing's folder.
  auto dxfInFolders = [&] {
    std::string found;
    for (const std::string& path : {pictures + "/plan.dxf", dir_ + "/plan.dxf",
                                    pictures + "/kaputt.dxf", dir_ + "/kaputt.dxf"})
      if (talvo_test::fileExists(path)) found += path + " ";
    return found;
  };

  qm_QueueAnswer(-1);
  qm_QueueTextAnswer((pictures + "/plan.pnm").c_str());
  run(357);
  std::vector<std::string> files = traced();
  ASSERT_EQ(files.size(), 1u);
  const std::string dxf = talvo_test::readFile(files[0]);
  EXPECT_TRUE(talvo_test::contains(dxf, "ENTITIES"));
  // The block's outline: at least its four sides.
  EXPECT_GE(talvo_test::occurrences(dxf, "\nLINE\n"), 4u);
  struct stat info {};
  ASSERT_EQ(stat(files[0].c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(dxfInFolders(), "");

  // The status line's texts while the command runs.
  static std::vector<std::string> shown;
  shown.clear();
  const XtCallbackProc record = [](Widget, XtPointer, XtPointer call) {
    const auto* change = static_cast<XtChangeHookDataRec*>(call);
    if (std::strcmp(change->type, XtHsetValues) == 0 && change->widget == sh_textanzeigefeld2)
      shown.push_back(talvo_test::labelText(sh_textanzeigefeld2));
  };
  Widget hooks = XtHooksOfDisplay(XtDisplay(area_));
  XtAddCallback(hooks, XtNchangeHook, record, nullptr);
  qm_QueueAnswer(-1);
  qm_QueueTextAnswer((pictures + "/kaputt.ppm").c_str());
  qm_QueueAnswer(0);  // the message
  run(357);
  XtRemoveCallback(hooks, XtNchangeHook, record, nullptr);
  const std::string message = "Das Bild " + pictures + "/kaputt.ppm kann nicht gelesen werden.";
  EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [&](const std::string& text) {
    return talvo_test::contains(text, message.substr(0, 100));
  })) << testing::PrintToString(shown);
  EXPECT_TRUE(traced().empty()) << "the earlier file and the failed one are removed";
  EXPECT_EQ(dxfInFolders(), "");
}

// "Import" at factor 1 in the dialog 357 opens puts the traced outline of a
// 100 x 60 block into the drawing, one unit per pixel, and leaves the
// drawing's folder as it was.
TEST_F(OneStepCommands, PictureOutlineIsImportedIntoTheDrawingAtFactorOne) {
  show(1);
  // The program's own temporary folder, apart from the drawing's (the
  // fixture shares one for the display list).
  const std::string tmp = talvo_test::workDir() + "/private_tmp";
  fs::create_directories(tmp);
  std::snprintf(talvosys.directory[SYSDIR_TMP], sizeof talvosys.directory[SYSDIR_TMP], "%s",
                tmp.c_str());
  talvo_test::installOptionFiles();
  ASSERT_TRUE(talvo_test::installSubstituteFont(talvosys.directory[SYSDIR_USE]));
  const std::string picture = talvo_test::workDir() + "/block.pnm";
  std::string image = "P5 140 100 255\n";
  for (int row = 0; row < 100; ++row)
    for (int column = 0; column < 140; ++column)
      image += column >= 20 && column < 120 && row >= 30 && row < 90 ? '\0' : '\xff';
  talvo_test::writeFile(picture, image);
  auto folder = [this] {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  };
  const std::vector<std::string> before = folder();

  qm_QueueAnswer(-1);
  qm_QueueTextAnswer(picture.c_str());
  run(357);
  ViewRecord* view = nullptr;
  ASSERT_TRUE(talvo_test::pumpUntil(area_, [&] {
    view = dialog_fields::viewTitled("Import Verhältnis");
    return view != nullptr && talvo_test::isViewable(view->shell);
  }, 20000)) << "waited for the dialog \"Import Verhältnis\" to be mapped";
  dialog_fields::choose(dialog_fields::fieldOf(view, "Faktor"), "1");
  EXPECT_EQ(zeichnung.dxfImportFactor, 1.0f);
  dialog_fields::press(view->buttons[0].widget);

  const talvo_test::ImportedLines imported = talvo_test::importedLines();
  EXPECT_EQ(imported.unreadable, 0);
  EXPECT_GE(imported.lines, 4) << imported.records << " records";
  EXPECT_FLOAT_EQ(imported.maximum[0] - imported.minimum[0], 100);
  EXPECT_FLOAT_EQ(imported.maximum[1] - imported.minimum[1], 60);
  // Only the drawing's own files may have come (its display list and icon).
  std::vector<std::string> added;
  for (const std::string& name : folder())
    if (!std::binary_search(before.begin(), before.end(), name) && name.rfind("plan.", 0) != 0)
      added.push_back(name);
  EXPECT_TRUE(added.empty()) << testing::PrintToString(added);
}

}  // namespace
