// The parameter dialogs and the file choosers in the CAD frame (start mode
// 0) with the shipped option files: choices land in the drawing
// parameters with the redraw their handler asks for, the layout keeps
// labels and rows apart, option menus follow the layer table, bad option
// files leave only their field out; the choosers start their command, load
// a drawing after the leave question, or load the sky picture.
#include "drawing_fixture.h"
#include "text_settings.h"
#include "talvo_test.h"  // before the X headers (their macros clash with gtest)
#include "program_driver.h"
#include "talvo_test_toolkit.h"

#include "command_recorder.h"
#include "dialog_fields.h"

#include "command_dispatch.h"
#include "command_handlers.h"
#include "drawing_management.h"
#include "layer_records.h"
#include "parameter_dialogs.h"
#include "qm_answers.h"
#include "qm_containers.h"
#include "qm_dialog_layout.h"
#include "qm_drawing.h"
#include "qm_fonts.h"
#include "qm_frame.h"
#include "qm_parameters.h"
#include "qm_settings.h"
#include "qm_system.h"
#include "qm_tabbook.h"
#include "qm_trace.h"
#include "qm_view.h"
#include "qm_view_data.h"
#include "qm_view_fields.h"
#include "qm_windows.h"
#include "qm_work_records.h"

#include <X11/IntrinsicP.h>
#include <Xm/FileSB.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <Xm/Xm.h>

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using dialog_fields::buttonsOf;
using dialog_fields::choose;
using dialog_fields::shownLabel;
using dialog_fields::viewOf;
using dialog_fields::viewTitled;

// A 4 x 4 RGB picture.
constexpr unsigned char kPng[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44,
    0x52, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x04, 0x08, 0x02, 0x00, 0x00, 0x00, 0x26,
    0x93, 0x09, 0x29, 0x00, 0x00, 0x00, 0x10, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0x70,
    0x68, 0x38, 0x00, 0x47, 0x0c, 0xc4, 0x71, 0x00, 0x68, 0x52, 0x18, 0x01, 0x6e, 0x2d, 0x35,
    0x7d, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

// Counts the calls of the handlers put in its place, then runs them.
int redraws = 0;
// Room for one displaced handler only, so one field can be counted at a time.
ViewRoutine countedHandler = nullptr;
// Passes the call on and returns the result of the displaced handler, so the field behaves as
// before. A field that had no handler gets 1.
int countingHandler(Widget widget, ViewRecord* view, XtPointer data) {
  ++redraws;
  return countedHandler != nullptr ? countedHandler(widget, view, data) : 1;
}

// The built choice fields of the view (not its buttons).
std::vector<ViewField*> fieldsOf(ViewRecord* view) {
  // Keeps the order of the view's field table, which the tests compare with the expected labels. A
  // field without a widget was not built and is skipped.
  std::vector<ViewField*> fields;
  for (short i = 0; i < view->lastFieldIndex; ++i) {
    ViewField* field = view->fields[i];
    if (field != nullptr && field->widget != nullptr &&
        (field->wtyp == WTYP_OPTIONMENU || field->wtyp == WTYP_OPTIONTABLE))
      fields.push_back(field);
  }
  return fields;
}

// Returns the first field with exactly this label, or null when none was built. A null result is
// itself checked where a field has to be missing.
ViewField* fieldOf(ViewRecord* view, const char* label) {
  for (ViewField* field : fieldsOf(view))
    if (std::strcmp(field->labelText, label) == 0) return field;
  return nullptr;
}

std::vector<std::string> labelsOf(ViewField* field) {
  std::vector<std::string> labels;
  for (Widget button : buttonsOf(field)) labels.push_back(talvo_test::labelText(button));
  return labels;
}

// Shared start for the parameter dialogs and, by inheritance, for the file choosers: a running
// frame, the shipped option files and a work folder of its own.
class ParameterDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    TALVO_REQUIRE_DISPLAY(dpy);
    (void)dpy;
    ASSERT_TRUE(talvo_test::startCadFrame("paradlg"));
    area_ = qmWidget_DrawingArea;
    ASSERT_NE(area_, nullptr);
    // Keeps the folder of the option files, so that a test can remove or replace one of them
    // before the dialog that reads it is built.
    dlg_ = talvo_test::installOptionFiles();
    work_ = talvo_test::workDir() + "/dialogs";
    fs::create_directories(work_);
    // The drawing's built-in layers: the layer menus have entries.
    std::snprintf(layertable[1]->name, sizeof layertable[1]->name, "%s", "Wand");
    qm_ClearAnswers();
    // The counter is global to the file, so a count from an earlier test has to be cleared.
    redraws = 0;
  }
  // The choosers leave their command in this global, which outlives the fixture. It is reset so
  // that the next test does not start with a command active.
  void TearDown() override {
    global_KommandoModus = 0;
  }

  void settle() { talvo_test::settle(qmWidget_TopLevel); }
  // Puts countingHandler into the slot for assigned values and keeps the old handler. It must not
  // be called twice for the same field: the counting handler would then be saved as its own target
  // and call itself without end.
  static void count(ViewField* field) {
    countedHandler = field->events.bank[0][EV_VALUE_ASSIGNED];
    field->events.bank[0][EV_VALUE_ASSIGNED] = countingHandler;
  }

  Widget area_ = nullptr;
  std::string dlg_, work_;
};

// --- Parameter dialogs --------------------------------------------------------------

TEST_F(ParameterDialogs, LineDialogStoresAChoiceAtOnceAndKeepsItWhenClosed) {
  // Set before the dialog is built, so the first label shown, "0.18 mm", proves that the menu
  // takes its start value from the drawing.
  zeichnung.Line_Pen = 1;
  Widget shell = dialog_linepara_Create(area_);
  ASSERT_NE(shell, nullptr);
  EXPECT_EQ(dialog_linepara_Create(area_), shell) << "built once";
  ViewRecord* view = viewOf(shell);
  ASSERT_NE(view, nullptr);
  EXPECT_STREQ(view->title, "Parameter");
  EXPECT_EQ(view->buttonMask, kButtonInfo);
  Widget notebook = XtNameToWidget(shell, "*tab_manager");
  ASSERT_NE(notebook, nullptr);
  for (const char* tab : {"Stift", "Farbe", "Misc"})
    EXPECT_NE(XtNameToWidget(notebook, tab), nullptr) << tab;

  std::vector<std::string> labels;
  for (ViewField* field : fieldsOf(view)) labels.emplace_back(field->labelText);
  // The fields of all three tabs are in one table, in the order in which they were built.
  EXPECT_EQ(labels, (std::vector<std::string>{"Stift", "Linientyp", "Weite", "Linie", "Füllung",
                                              "Opaque", "Folie", "Detail", "Offset"}));
  ViewField* pen = fieldOf(view, "Stift");
  ASSERT_NE(pen, nullptr);
  // Choosing a pen asks for a redraw and choosing an offset does not, which shows as an empty
  // handler slot. This has to be checked before count replaces the pen's handler.
  EXPECT_EQ(pen->events.bank[0][EV_VALUE_ASSIGNED], _ParaRefreshDrawing);
  EXPECT_EQ(fieldOf(view, "Offset")->events.bank[0][EV_VALUE_ASSIGNED], nullptr);
  // The identifier names the group a menu belongs to. The layer menus are refreshed by an event
  // sent to this group.
  EXPECT_STREQ(fieldOf(view, "Folie")->identifier, "_TALVO_LAYER_OPTIONMENUE_CB");
  EXPECT_STREQ(fieldOf(view, "Linientyp")->identifier, "_TALVO_LTYPE_OPTIONMENUE_CB");
  EXPECT_EQ(shownLabel(pen), "0.18 mm");
  // The entries draw in the program's fonts.
  XmRenderTable entryFonts = nullptr;
  XtVaGetValues(buttonsOf(pen).front(), XmNrenderTable, &entryFonts, nullptr);
  // XmRenderTableGetRendition returns a copy that the caller has to free, or null when the table
  // has no rendition of that name.
  XmRendition normal = XmRenderTableGetRendition(entryFonts, qm_GetNormalFont());
  EXPECT_NE(normal, nullptr);
  if (normal != nullptr) XmRenditionFree(normal);
  EXPECT_EQ(fieldOf(view, "Linie")->wtyp, WTYP_OPTIONTABLE);

  count(pen);
  // The value goes into the drawing at once, with one redraw and no OK button. Value 5 is the
  // entry labelled "0.70 mm", which is checked after the dialog has been closed and opened again.
  choose(pen, "5");
  EXPECT_EQ(zeichnung.Line_Pen, 5);
  EXPECT_EQ(redraws, 1);
  cancel_CB(shell, view, nullptr);
  settle();
  EXPECT_EQ(zeichnung.Line_Pen, 5) << "closing keeps the value";
  // Closing does not destroy the dialog, so the second call returns the same shell.
  EXPECT_EQ(dialog_linepara_Create(area_), shell);
  qmVw_SyncAllCBValues(area_);
  EXPECT_EQ(shownLabel(pen), "0.70 mm");

  // A loaded drawing's values reach the open dialog.
  zeichnung.Line_Pen = 2;
  zeichnung.pointerOffset = 0.5f;
  // Writing to the parameters does not change the menus. This call brings the fields up to date:
  // pen 2 shows as "0.25 mm" and the offset 0.5 as "0.50 m".
  qmVw_SyncAllCBValues(area_);
  EXPECT_EQ(shownLabel(pen), "0.25 mm");
  EXPECT_EQ(shownLabel(fieldOf(view, "Offset")), "0.50 m");
}

TEST_F(ParameterDialogs, LabelsStayLeftOfTheColumnAndRowsApart) {
  // The hatch page is shared between dialogs, so a small dialog is put around it here. The view
  // pointer and the table are static because the dialog remains after the lambda has returned.
  const auto hatch = [](Widget parent) {
    static ViewRecord* view = nullptr;
    static const DialogTable table{"hatch_test", "Schraffurtest", true, kButtonInfo, {}};
    static constexpr std::array<SharedPages, 1> pages{_HatchParameter};
    return qmCAD_ParameterDialog(&view, parent, table, pages);
  };
  const std::vector<Widget> shells = {dialog_linepara_Create(area_),
                                      dialog_selclayer_Create(area_),
                                      dialog_movelayer_Create(area_),
                                      dialog_DruckParameter_Create(area_), hatch(area_)};
  // Positions and sizes are read straight from the widgets below, so pending layout work has to be
  // finished first.
  settle();
  EXPECT_GT(xpos, 0);
  EXPECT_GT(zadd, 0);
  for (Widget shell : shells) {
    ASSERT_NE(shell, nullptr);
    ViewRecord* view = viewOf(shell);
    SCOPED_TRACE(view->title);
    const std::vector<ViewField*> fields = fieldsOf(view);
    ASSERT_FALSE(fields.empty());
    for (std::size_t i = 0; i < fields.size(); ++i) {
      ViewField* field = fields[i];
      ASSERT_NE(field->label, nullptr) << field->labelText;
      EXPECT_GE(field->label->core.x, 0) << field->labelText << " reaches over the column";
      // A label may reach up to 11 pixels past the left edge of its field: with the field at x =
      // 120 it has to end at 131 or before.
      EXPECT_LE(field->label->core.x + field->label->core.width,
                field->widget->core.x + 11)
          << field->labelText;
      if (i + 1 == fields.size()) continue;
      ViewField* next = fields[i + 1];
      // Only neighbours with the same parent and the same left edge lie below each other. Fields
      // on different tabs or in different columns may share the same heights, so they are not
      // compared.
      if (XtParent(next->widget) != XtParent(field->widget) ||
          next->widget->core.x != field->widget->core.x)
        continue;
      // The lower edge of a row may touch the next row but not run into it.
      EXPECT_LE(field->widget->core.y + field->widget->core.height, next->widget->core.y)
          << field->labelText << " overlaps " << next->labelText;
    }
  }
  // The hatch page's second column starts again at the top, right of the first.
  ViewRecord* view = viewOf(shells.back());
  ViewField* kind = fieldOf(view, "Art");
  ViewField* angle = fieldOf(view, "Winkel");
  ViewField* colour = fieldOf(view, "Farbe");
  ASSERT_TRUE(kind != nullptr && angle != nullptr && colour != nullptr);
  // "Art" opens the first column and "Winkel" the second, so both have the same height. The label
  // of "Winkel" must also start beyond the right edge of "Farbe".
  EXPECT_EQ(angle->widget->core.y, kind->widget->core.y);
  EXPECT_GT(angle->label->core.x, colour->widget->core.x + colour->widget->core.width);
}

TEST_F(ParameterDialogs, HatchPageAnglesOffsetsAndSymbolKinds) {
  HatchParameters& hatch = *zeichnung.hatchParameters;
  const std::string symbols = work_ + "/symbole";
  fs::create_directories(symbols);
  std::snprintf(hatch.libraryDir, sizeof hatch.libraryDir, "%s", symbols.c_str());
  // Starts from a hatch kind that needs no chooser, so building the page cannot be what opens it.
  hatch.Hatch_AutoMode = 1;
  static ViewRecord* view = nullptr;
  static const DialogTable table{"hatch_test", "Schraffurtest", true, kButtonInfo, {}};
  static constexpr std::array<SharedPages, 1> pages{_HatchParameter};
  Widget shell = qmCAD_ParameterDialog(&view, area_, table, pages);
  ASSERT_NE(shell, nullptr);

  ViewField* angle = fieldOf(view, "Winkel");
  ASSERT_NE(angle, nullptr);
  choose(angle, "45");
  // The menu works in degrees and the drawing stores radians: 45 * pi / 180 is 0.785398.
  EXPECT_NEAR(hatch.Hatch_Angle, 0.785398f, 1e-6);
  // Cleared so that the same angle, typed in this time, has to be stored anew.
  hatch.Hatch_Angle = 0;
  // The entry with the empty value asks for free input, which takes a button answer and then the
  // text. Both have to be queued before the choice is made.
  qm_QueueAnswer(-1);
  qm_QueueTextAnswer("45");
  choose(angle, "");
  EXPECT_NEAR(hatch.Hatch_Angle, 0.785398f, 1e-6) << "typed through \"Freie Eingabe\"";

  choose(fieldOf(view, "Abstand"), "10");
  // The menu value is stored as it is and also gives a fraction of the spacing: value 3 gives 0.5,
  // so a spacing of 10 yields an offset of 5. Value 1 gives 0.25.
  choose(fieldOf(view, "Offset"), "3");
  EXPECT_EQ(hatch.Hatch_Offset, 3);
  EXPECT_FLOAT_EQ(hatch.offsetFactor, 0.5f);
  EXPECT_FLOAT_EQ(getschraffuroffset_sng(), 5.0f);
  choose(fieldOf(view, "Offset"), "1");
  EXPECT_FLOAT_EQ(hatch.offsetFactor, 0.25f);

  // The menu value is a character code, and 76 is the letter "L".
  choose(fieldOf(view, "Ausrichtung"), "76");
  EXPECT_EQ(hatch.alignment, 'L');

  ViewField* kind = fieldOf(view, "Art");
  // These kinds need no symbol and must not even build the chooser. They have to come before kind
  // 2, since the chooser's view can be found from then on.
  for (const char* none : {"0", "1", "4"}) {
    choose(kind, none);
    EXPECT_EQ(viewTitled("Schraffurauswahl"), nullptr) << "kind " << none;
  }
  choose(kind, "2");
  EXPECT_EQ(hatch.Hatch_AutoMode, 2);
  ViewRecord* chooser = viewTitled("Schraffurauswahl");
  ASSERT_NE(chooser, nullptr);
  ASSERT_TRUE(talvo_test::pumpUntil(qmWidget_TopLevel,
                                    [&] { return talvo_test::isViewable(chooser->shell); }, 10000));
  // Takes the window off the screen, so that choosing kind 3 has to show the existing chooser
  // again.
  XtUnmapWidget(chooser->shell);
  settle();
  choose(kind, "3");
  EXPECT_TRUE(talvo_test::pumpUntil(qmWidget_TopLevel,
                                    [&] { return talvo_test::isViewable(chooser->shell); }, 10000));
}

TEST_F(ParameterDialogs, PlotChangesAreMarkedAndTheWholePaperNameIsKept) {
  Widget shell = dialog_DruckParameter_Create(area_);
  ASSERT_NE(shell, nullptr);
  ViewRecord* view = viewOf(shell);
  EXPECT_STREQ(view->title, "Plot-Parameter");
  std::vector<std::string> labels;
  for (ViewField* field : fieldsOf(view)) labels.emplace_back(field->labelText);
  EXPECT_EQ(labels, (std::vector<std::string>{"Papier", "Ausrichtung", "Maßstab", "Text", "Dichte",
                                              "Kopien"}));
  struct Case {
    const char* label;
    const char* value;
  };
  for (const Case c : {Case{"Kopien", "2"}, Case{"Ausrichtung", "1"}, Case{"Maßstab", "50"},
                       Case{"Text", "200"}, Case{"Dichte", "50"}, Case{"Papier", "A0X2"}}) {
    SCOPED_TRACE(c.label);
    // Reset for each field, so that every single change has to set the mark itself.
    Global_DruckParameterChangedFlag = 0;
    choose(fieldOf(view, c.label), c.value);
    EXPECT_EQ(Global_DruckParameterChangedFlag, 1);
  }
  EXPECT_EQ(zeichnung.Plot_Nums, 2);
  EXPECT_EQ(zeichnung.Plot_Rotate, 1);
  EXPECT_EQ(zeichnung.Plot_ScaleSize, 50);
  EXPECT_FLOAT_EQ(zeichnung.textParameters->Display_ReferenceScale, 200.0f);
  EXPECT_EQ(zeichnung.Plot_Opaque, 50);
  // The name fills all four bytes and leaves no room for a terminating zero, so it is read with an
  // explicit length.
  EXPECT_EQ(std::string(zeichnung.Plot_Papersize, 4), "A0X2") << "all four bytes";
  qmVw_SyncAllCBValues(area_);
  EXPECT_EQ(shownLabel(fieldOf(view, "Papier")), "A0 doppelt");
  ASSERT_TRUE(writetalvo_ini(nullptr));
  const std::string home = talvosys.directory[SYSDIR_PROGRAM];
  std::string settings;
  for (const auto& entry : fs::directory_iterator(home))
    if (entry.path().filename() == "system.ini") settings = talvo_test::readFile(entry.path());
  ASSERT_FALSE(settings.empty());
  // The search for the value starts at its key, so the same text earlier in the file does not
  // count.
  const std::size_t key = settings.find("Plot_Papersize");
  ASSERT_NE(key, std::string::npos);
  EXPECT_NE(settings.find("A0X2", key), std::string::npos);

  choose(fieldOf(view, "Papier"), "A4");
  // A shorter name must clear the rest of the field. Otherwise the "X2" of the name before would
  // remain and give "A4X2".
  EXPECT_EQ(std::string(zeichnung.Plot_Papersize, 4), std::string("A4\0\0", 4));
}

TEST_F(ParameterDialogs, LayerMenusFollowTheRefreshEvent) {
  Widget line = dialog_linepara_Create(area_);
  Widget select = dialog_selclayer_Create(area_);
  ASSERT_TRUE(line != nullptr && select != nullptr);
  EXPECT_STREQ(viewOf(select)->title, "Folie auswählen.");
  EXPECT_EQ(viewOf(select)->buttonMask, kButtonCancel);
  // Writing into the table tells nobody, so the menus keep their old entries until the event below
  // is sent.
  std::snprintf(layertable[12]->name, sizeof layertable[12]->name, "%s", "Dach");
  ViewRecord* sender = nullptr;
  // The sender is a bare view without a window. Only its group name is filled in, to pick the
  // menus that are addressed, and the test frees it at the end.
  ASSERT_TRUE(qm_AllocCBMemory(&sender, nullptr, "refresh_test"));
  sender->groupName = "_TALVO_LAYER_OPTIONMENUE_CB";
  qmVw_SendEvent2AllViews(area_, sender, 3, false);
  for (Widget shell : {line, select}) {
    ViewField* layer = fieldOf(viewOf(shell), "Folie");
    ASSERT_NE(layer, nullptr);
    const std::vector<std::string> labels = labelsOf(layer);
    EXPECT_NE(std::find(labels.begin(), labels.end(), "Dach"), labels.end());
  }
  // The entry added by the refresh has to work as well as be listed: choosing it makes layer 12
  // the current one.
  choose(fieldOf(viewOf(select), "Folie"), "12");
  EXPECT_EQ(zeichnung.Layer, 12);
  // The other menus of the page keep their entries.
  ViewField* detail = fieldOf(viewOf(line), "Detail");
  ASSERT_NE(detail, nullptr);
  talvo_test::settle(area_);
  // The refresh rebuilds the entries of the layer menus only. Pending events are handled first, so
  // that a late change to this menu would still be noticed.
  EXPECT_EQ(labelsOf(detail).size(), 3u);
  choose(detail, "2");
  EXPECT_EQ(zeichnung.Use_Detail_ViewMode, 2);
  qm_FreeCBMemory(&sender);
}

TEST_F(ParameterDialogs, BadOptionFilesLeaveOnlyTheirFieldOut) {
  fs::remove(dlg_ + "/kopien.grp");
  talvo_test::writeFile(dlg_ + "/plot_farbdichte.grp", "100 %|100|\nkaputt\n50 %|50|\n");
  // The field for copies cannot be built without its file, so the value must stay at 3 and not
  // fall back to some default.
  zeichnung.Plot_Nums = 3;
  const std::size_t mark = talvo_test::traceMark();
  Widget shell = dialog_DruckParameter_Create(area_);
  ASSERT_NE(shell, nullptr);
  const std::string traced = talvo_test::traceSince(mark);
  EXPECT_NE(traced.find("Die Datei " + dlg_ + "/kopien.grp kann nicht gelesen werden."),
            std::string::npos)
      << traced;
  EXPECT_NE(traced.find("Es ist ein Fehler in der Zeile 2 in der Datei " + dlg_ +
                        "/plot_farbdichte.grp vorhanden."),
            std::string::npos)
      << traced;
  ViewRecord* view = viewOf(shell);
  EXPECT_EQ(fieldOf(view, "Kopien"), nullptr);
  // The faulty line costs only its own entry, and reading goes on with the line after it.
  EXPECT_EQ(labelsOf(fieldOf(view, "Dichte")), (std::vector<std::string>{"100 %", "50 %"}));
  EXPECT_EQ(zeichnung.Plot_Nums, 3);
  settle();
  EXPECT_TRUE(talvo_test::isViewable(shell));
}

// --- File choosers ------------------------------------------------------------------

class FileChoosers : public ParameterDialogs {
 protected:
  // Sets the selection text of the chooser's box and presses OK (or the
  // help button).
  static void answer(Widget shell, const std::string& path, unsigned char child = XmDIALOG_OK_BUTTON) {
    Widget box = XtNameToWidget(shell, "*fileselection");
    // A failed check here leaves only this helper, and the test goes on with its next line.
    ASSERT_NE(box, nullptr);
    XmString text = XmStringCreateLocalized(const_cast<char*>(path.c_str()));
    XtVaSetValues(box, XmNtextString, text, nullptr);
    // The widget keeps its own copy of the string, so this one can be freed before the button is
    // pressed.
    XmStringFree(text);
    XmPushButtonCallbackStruct call{};
    call.reason = XmCR_ACTIVATE;
    // Calling the button's own callbacks takes the path of a click: the box reads its selection
    // text and passes the result to the chooser.
    XtCallCallbacks(XmFileSelectionBoxGetChild(box, child), XmNactivateCallback, &call);
  }
  static std::string titleOf(Widget shell) {
    char* title = nullptr;
    XtVaGetValues(shell, XmNtitle, &title, nullptr);
    // The title still belongs to the shell and is copied into the returned string. A shell without
    // a title gives an empty one.
    return title != nullptr ? title : "";
  }
  static void writeDrawing(const std::string& directory, const std::string& name) {
    fs::create_directories(directory);
    talvo_test::FixtureDrawing drawing;
    talvo_test::FixtureLine line;
    line.end[0] = 2;
    drawing.addLine(line);
    drawing.write(directory, name);
  }
  static void writePng(const std::string& path) {
    // The picture contains zero bytes, so its length is given explicitly. A string built from the
    // pointer alone would end at the first of them.
    talvo_test::writeFile(path, std::string(reinterpret_cast<const char*>(kPng), sizeof kPng));
  }
};

TEST_F(FileChoosers, ElementAndWallOpeningStartTheirCommand) {
  const std::string lib = work_ + "/lib";
  fs::create_directories(lib + "/haus");
  // An empty file is enough, since these choosers only take over folder and name and leave the
  // rest to the command.
  talvo_test::writeFile(lib + "/haus/tuer.iii", "");
  std::snprintf(zeichnung.workDirectory[WORKDIR_LIBRARY], 1024, "%s", lib.c_str());
  Widget shell = dialog_loadelement_Create(area_, 120);
  ASSERT_NE(shell, nullptr);
  EXPECT_EQ(titleOf(shell), "Elementeauswahl");
  // The path is split into three: the folder goes into the library directory, "tuer" becomes the
  // element name, and the extension is dropped. The command given when the dialog was opened is
  // then started.
  answer(shell, lib + "/haus/tuer.iii");
  EXPECT_STREQ(zeichnung.workDirectory[WORKDIR_LIBRARY], (lib + "/haus").c_str());
  EXPECT_STREQ(zeichnung.elementName, "tuer");
  EXPECT_EQ(global_KommandoModus, 120);
  global_KommandoModus = 0;

  std::snprintf(zeichnung.workDirectory[WORKDIR_OPENINGS], 1024, "%s", lib.c_str());
  struct Case {
    short command;
    const char* title;
  };
  // The three commands differ in the title of the chooser and in the command started. The way the
  // chosen path is stored is the same.
  for (const Case c : {Case{105, "Wandöffnung Auswahl, fest"},
                       Case{106, "Wandöffnung Auswahl, skalierbar"},
                       Case{107, "Wandöffnung Auswahl"}}) {
    SCOPED_TRACE(c.command);
    // Cleared for each command, so that -1 below shows that this choice asked for the opening to
    // be read again.
    talvosys.openingReload = 0;
    Widget opening = dialog_loadwallopening_Create(area_, c.command);
    ASSERT_NE(opening, nullptr);
    EXPECT_EQ(titleOf(opening), c.title);
    answer(opening, lib + "/haus/tuer.iii");
    EXPECT_STREQ(zeichnung.openingName, "tuer");
    EXPECT_EQ(talvosys.openingReload, -1);
    EXPECT_EQ(global_KommandoModus, c.command);
    global_KommandoModus = 0;
  }
}

TEST_F(FileChoosers, ADrawingIsLoadedOnlyWhenTheCurrentOneMayBeLeft) {
  ASSERT_TRUE(talvo_test::installSubstituteFont(talvosys.directory[SYSDIR_USE]));
  const std::string first = work_ + "/eins", second = work_ + "/zwei";
  writeDrawing(first, "plan");
  writeDrawing(second, "haus");
  doloadfile(area_, first.c_str(), "plan", 0);
  ASSERT_STREQ(talvosys.drawingName, "plan");

  Widget shell = dialog_loadfile_Create(area_);
  ASSERT_NE(shell, nullptr);
  EXPECT_EQ(titleOf(shell), "Zeichnungsauswahl");
  // A name that is not there: the box lists the project folder again.
  answer(shell, second + "/fehlt.iii");
  XmString mask = nullptr;
  XtVaGetValues(XtNameToWidget(shell, "*fileselection"), XmNdirMask, &mask, nullptr);
  EXPECT_EQ(talvo_test::compoundText(mask), second + "/*.iii");
  // For this resource the file selection box returns a copy, which the caller has to free.
  XmStringFree(mask);
  EXPECT_STREQ(talvosys.drawingName, "plan");

  answer(shell, second + "/haus.iii");
  EXPECT_STREQ(talvosys.drawingName, "haus");
  EXPECT_STREQ(zeichnung.workDirectory[WORKDIR_PROJECTS], second.c_str());
  const std::string history =
      talvo_test::readFile(std::string(talvosys.directory[SYSDIR_TMP]) + "/fhistory.dat");
  // The entries of the history end with a zero byte and the newest comes first, so the text up to
  // the first zero is the drawing just loaded.
  EXPECT_EQ(history.substr(0, history.find('\0')), second + "/haus");
  // The save has to go to the folder the old drawing came from, although the project directory
  // already names the new one.
  EXPECT_TRUE(talvo_test::fileExists(first + "/plan.sss")) << "the drawing left was saved";
  EXPECT_FALSE(talvo_test::fileExists(second + "/plan.sss"));

  // A drawing the load refuses is no recent drawing: the user stays in his.
  {
    TALVO_BIND_PERMISSIONS();
    const std::string third = work_ + "/drei";
    // Both files of the drawing exist but lose all permissions, so the load itself refuses it, not
    // the check for a missing file.
    writeDrawing(third, "gesperrt");
    for (const char* extension : {".iii", ".ddd"})
      ::chmod((third + "/gesperrt" + extension).c_str(), 0);
    const std::size_t mark = talvo_test::traceMark();
    qm_QueueAnswer(1);  // the refusal's "OK"
    answer(shell, third + "/gesperrt.iii");
    // The permissions are given back before the checks, so that the files can be handled normally
    // afterwards.
    for (const char* extension : {".iii", ".ddd"})
      ::chmod((third + "/gesperrt" + extension).c_str(), 0644);
    EXPECT_NE(talvo_test::traceSince(mark).find("weder ändern noch lesen"), std::string::npos)
        << talvo_test::traceSince(mark);
    EXPECT_STREQ(talvosys.drawingName, "haus");
    const std::string after =
        talvo_test::readFile(std::string(talvosys.directory[SYSDIR_TMP]) + "/fhistory.dat");
    EXPECT_EQ(after.substr(0, after.find('\0')), second + "/haus");
    EXPECT_EQ(after.find(third), std::string::npos) << "the refused drawing is listed";
    // An empty result proves that the queued "OK" was used, so the refusal really was shown.
    EXPECT_EQ(talvo_test::takeUnusedAnswers(), "");
  }

  // The unnamed drawing with entries: "Abbruch" to the save question keeps it.
  writeDrawing(first, "neu");
  // The name "neu" marks a drawing that has not been named yet, which is why leaving it leads to a
  // question and not to a silent save.
  doloadfile(area_, first.c_str(), "neu", 0);
  ASSERT_STREQ(talvosys.drawingName, "neu");
  qm_QueueAnswer(27);
  answer(shell, second + "/haus.iii");
  EXPECT_STREQ(talvosys.drawingName, "neu");
  // The project directory has to stay with the drawing that was kept, although a path in another
  // folder was chosen.
  EXPECT_STREQ(zeichnung.workDirectory[WORKDIR_PROJECTS], first.c_str());
}

TEST_F(FileChoosers, TexturesGoToTheCommandAndTheSkyIsLoaded) {
  const std::string bitmaps = work_ + "/bitmaps";
  fs::create_directories(bitmaps);
  writePng(bitmaps + "/holz.png");
  std::snprintf(zeichnung.bitmapTextureDir, 1024, "%s", bitmaps.c_str());
  struct Case {
    // Both texture choosers share this signature, so one loop can run them through a pointer.
    // Default arguments do not apply to a call through a pointer, hence the two explicit nulls.
    Widget (*open)(Widget, XtPointer, XtPointer);
    const char* title;
    short command;
  };
  for (const Case c : {Case{dialog_bitmaptextur_Create, "Bitmap Auswahl", 92},
                       Case{dialog_bumptextur_Create, "Bump Auswahl", 93}}) {
    SCOPED_TRACE(c.title);
    // Both passes choose the same picture. Without clearing, the values left by the first pass
    // would satisfy the checks of the second.
    std::memset(&modulglobal, 0, sizeof modulglobal);
    Widget shell = c.open(area_, nullptr, nullptr);
    ASSERT_NE(shell, nullptr);
    EXPECT_EQ(titleOf(shell), c.title);
    answer(shell, bitmaps + "/holz.png");
    EXPECT_STREQ(modulglobal.textureDirectory, bitmaps.c_str());
    EXPECT_STREQ(modulglobal.textureName, "holz");
    EXPECT_EQ(global_KommandoModus, c.command);
    global_KommandoModus = 0;
  }

  const std::string sky = work_ + "/himmel";
  fs::create_directories(sky);
  writePng(sky + "/wolken.png");
  std::snprintf(zeichnung.skyTextureDir, 1024, "%s", sky.c_str());
  // Texture 0 and the two-coloured background are the state before the choice. Loading the picture
  // has to create a texture and switch that background off.
  global_skyid = 0;
  zeichnung.DISPLAY_2COLORED_SCREEN = 1;
  Widget shell = dialog_OpenGLLadeHimmel_Create(area_);
  ASSERT_NE(shell, nullptr);
  EXPECT_EQ(titleOf(shell), "Hintergrund Auswahl");
  answer(shell, sky + "/wolken.png");
  EXPECT_STREQ(zeichnung.skyTextureName, "wolken");
  EXPECT_NE(global_skyid, 0u);
  EXPECT_EQ(zeichnung.DISPLAY_2COLORED_SCREEN, 0);

  // Longer than the name field (128): refused, the field keeps its name.
  const std::size_t mark = talvo_test::traceMark();
  // The name of 140 characters does not fit, and it must not be cut to 127 either, because the
  // field would then name a different file.
  answer(shell, sky + "/" + std::string(140, 'w') + ".png");
  EXPECT_STREQ(zeichnung.skyTextureName, "wolken");
  EXPECT_NE(talvo_test::traceSince(mark).find("nicht übernommen"), std::string::npos);
  // A folder longer than its field (1,024) likewise.
  answer(shell, "/" + std::string(1100, 'd') + "/wolken.png");
  EXPECT_STREQ(zeichnung.skyTextureDir, sky.c_str());
}

TEST_F(FileChoosers, ShowPassesAnExistingPictureToTheViewer) {
  const std::string viewer = std::string(talvosys.directory[SYSDIR_QUM]) + "/bin";
  fs::create_directories(viewer);
  const std::string record = work_ + "/viewer.txt";
  talvo_test::writeFile(viewer + "/start_bitmapviewer",
                        "#!/bin/sh\necho \"$1\" >> '" + record + "'\n");
  ::chmod((viewer + "/start_bitmapviewer").c_str(), 0755);
  const std::string bitmaps = work_ + "/bitmaps";
  fs::create_directories(bitmaps);
  writePng(bitmaps + "/holz.png");
  std::snprintf(zeichnung.bitmapTextureDir, 1024, "%s", bitmaps.c_str());
  Widget shell = dialog_bitmaptextur_Create(area_);
  ASSERT_NE(shell, nullptr);
  // The missing picture comes first. Had it been passed on, its path would stand before the
  // expected line, and the exact comparison below would fail.
  answer(shell, bitmaps + "/fehlt.png", XmDIALOG_HELP_BUTTON);
  answer(shell, bitmaps + "/holz.png", XmDIALOG_HELP_BUTTON);
  EXPECT_EQ(talvo_test::waitForRecord(record), bitmaps + "/holz.png\n") << "only the existing one";
  EXPECT_EQ(global_KommandoModus, 0) << "showing chooses nothing";
}

// --- Opened by the command dispatch -------------------------------------------------

class ParameterDialogsInFrame : public ParameterDialogs {
 protected:
  // The dialogs open through the frame's event handler and take the focus: on
  // an X server of its own, where no other test's window interferes.
  const talvo_test::PrivateDisplay ownDisplay_;
  // Declared after the private display, so it is constructed after it and released before it.
  talvo_test::PointerLock pointerLock_;
};

TEST_F(ParameterDialogsInFrame, CommandsOpenTheirDialogIntoItsEntry) {
  command_test::RecordingRows rows({198, 183, 251});
  Modul_DialogFlag = 1;
  struct Case {
    short command;
    int entry;
    const char* title;
  };
  // Each command has its own place in the table of open dialogs: 198 uses entry 22, 183 entry 1
  // and 251 entry 30.
  for (const Case c : {Case{198, 22, "Parameter"}, Case{183, 1, "Folien verschieben."},
                       Case{251, 30, "Plot-Parameter"}}) {
    SCOPED_TRACE(c.command);
    // The command number travels inside the pointer argument of an Xt callback. It is widened to
    // long first, because a short is narrower than a pointer.
    pd_callcommand(area_, reinterpret_cast<XtPointer>(static_cast<long>(c.command)), nullptr);
    // The dialog need not exist when the call returns, so events are handled until its shell
    // appears in the table. Only then is the entry read.
    ASSERT_TRUE(talvo_test::pumpUntil(
        area_, [&] { return dialflag[c.entry].shell != nullptr; }, 20000));
    Widget shell = dialflag[c.entry].shell;
    EXPECT_STREQ(viewOf(shell)->title, c.title);
    EXPECT_TRUE(talvo_test::pumpUntil(area_, [&] { return talvo_test::isViewable(shell); }, 10000));
    // The mode and the recorded calls are cleared, so that the next command starts from the same
    // state.
    global_KommandoModus = 0;
    command_test::calls().clear();
  }
}

}  // namespace
