// The command layer's own rows of the command table: the commands of its
// handlers (queries, selection, draw order, zoom, view by plane, undo and
// restore), its one-step commands with their actions, and the inert
// numbers. A one-step command saves the rubber-band form at its start, acts
// on its first step and ends. Switches that mirror a menu toggle have a
// table of their own. What the one-step actions of the families share
// stands first.
#include "command_dispatch.h"
#include "command_handlers.h"
#include "command_numbers.h"
#include "display_list.h"
#include "drawing_checks.h"
#include "drawing_files.h"
#include "drawing_management.h"
#include "geometry.h"
#include "layer_dialogs.h"
#include "parameter_dialogs.h"
#include "selection.h"
#include "value_dialogs.h"
#include "view_geometry.h"

#include "qm_appearance.h"
#include "qm_drawing.h"
#include "qm_error.h"
#include "qm_errortexts.h"
#include "qm_fields.h"
#include "qm_files.h"
#include "qm_fonts.h"
#include "qm_formula.h"
#include "qm_frame.h"
#include "qm_identity.h"
#include "qm_images.h"
#include "qm_main_window.h"
#include "qm_menu.h"
#include "qm_messages.h"
#include "qm_outside.h"
#include "qm_parameters.h"
#include "qm_probes.h"
#include "qm_process.h"
#include "qm_report.h"
#include "qm_services.h"
#include "qm_settings.h"
#include "qm_sqlmeta.h"
#include "qm_system.h"
#include "qm_trace.h"
#include "qm_translate.h"
#include "qm_view.h"
#include "qm_widgets.h"
#include "qm_window_layout.h"
#include "qm_windows.h"

#include <Xm/Xm.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include <unistd.h>

// --- What the one-step actions share -----------------------------------------

namespace one_step {

namespace {
constexpr std::size_t kPathBuffer = 1280;  // the file chooser's buffers
constexpr char kDeleteDimensionsQuestion[] = "Wollen Sie die vorhandenen Maßketten löschen?";
}  // namespace

// Only the last extension goes: "plan.v2.iii" becomes "plan.v2", and a name without a dot comes
// back unchanged.
std::string Choice::bareName() const {
  const std::size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

// The choice is both input and output: its directory and name are offered to the chooser and
// replaced by what the user picked. When the chooser returns 0 the function gives false and leaves
// the choice as it was.
bool choose(Widget widget, short kind, bool save, Choice& choice) {
  // qm_SelectFile is handed bare char pointers without a length, so both buffers must have the
  // full kPathBuffer size and be filled before the call. A longer starting value is cut to 1279
  // characters by snprintf.
  std::vector<char> directory(kPathBuffer, '\0');
  std::vector<char> name(kPathBuffer, '\0');
  std::snprintf(directory.data(), kPathBuffer, "%s", choice.directory.c_str());
  std::snprintf(name.data(), kPathBuffer, "%s", choice.name.c_str());
  if (qm_SelectFile(widget, kind, save ? 1 : 0, directory.data(), name.data()) == 0) return false;
  choice.directory = directory.data();
  choice.name = name.data();
  return true;
}

// Each piece is looked up for translation by itself and the results are joined without a
// separator, so a piece has to bring its own blanks or line ends.
std::string joined(std::span<const char* const> texts) {
  std::string text;
  for (const char* part : texts) text += qm_LangTrans(part);
  return text;
}

// Title and heading are translated here but the text is not, so a caller passes it already
// translated, as saveParameters does.
void informationWindow(const char* title, const char* heading, const std::string& text) {
  XmString compound = nullptr;
  qm_XmString(&compound, text.c_str(), qm_GetNormalFont());
  qmVw_DisplayXmStringInformation(qmWidget_TopLevel, qm_LangTrans(title), qm_LangTrans(heading),
                                  compound, 4, 0);
  // The compound string belongs to this function and is released after the window call. It starts
  // as null, so the test covers the case that qm_XmString made none.
  if (compound != nullptr) XmStringFree(compound);
}

// These four return copies, not pointers into the settings. copyDrawing and eraseDrawing rely on
// that to keep the old project folder while a later call may change the setting.
std::string projectDirectory() { return zeichnung.workDirectory[WORKDIR_PROJECTS]; }
std::string exchangeDirectory() { return zeichnung.workDirectory[WORKDIR_IMPORT_OUTPUT]; }
std::string tmpDirectory() { return talvosys.directory[SYSDIR_TMP]; }
std::string drawingName() { return talvosys.drawingName; }

void newDrawing(Widget widget) {
  filenew(widget);
  qmCAD_DisplayDrawing(widget, 1);
}

// The question is fixed and the caller supplies only the explanation below it. Any answer but yes
// leaves both the drawing and the current selection untouched.
void deleteDimensions(Widget widget, const char* text) {
  if (!yes(janein(widget, qm_LangTrans(kDeleteDimensionsQuestion), qm_LangTrans(text))))
    return;
  // The reset has to come first: qmCAD_DeleteSelection works on the selection, so whatever the
  // user had selected before would be deleted together with the dimensions. The user's earlier
  // selection is therefore gone afterwards.
  selectreset();
  selectitembypicindex(widget, 4, 6);
  qmCAD_DeleteSelection(widget);
}

}  // namespace one_step

namespace one_step_detail {
namespace {

using one_step::kPathBuffer;
constexpr char kNotAvailable[] = "Diese Funktion ist in dieser Version noch nicht verfügbar.";

// The commands' messages; the texts given in pieces are translated piece by piece.
constexpr char kDeleteDrawingQuestion[] = "Wollen Sie die Datei löschen?";
constexpr char kDeleteDrawingWarning[] =
    "Diese Funktion ist nicht zu widerrufen. Überlegen Sie, ob Sie "
    "diese Zeichnung eventuell später noch verwenden wollen.";
constexpr char kParametersSaved[] =
    "Ihre aktuellen Einstellungen werden bei Anlegen einer neuen "
    "Zeichnung jetzt als Grundeinstellung verwendet.";
// The %d takes the command number. This text goes to the trace untranslated; the user is shown
// kNotAvailable instead.
constexpr char kNoDwgConverter[] = "Befehl %d: kein DWG-Umwandler vorhanden";
constexpr char kProgramNotFound[] = "Das Programm wird nicht gefunden.";
constexpr char kCalculatorCalled[] = "Ruft den Taschenrechner auf.";
constexpr char kRemoveShownDimensions[] =
    "Alle angezeigten Maße und Maßlinien werden aus der Zeichnung entfernt.";
constexpr char kPurgeElementsQuestion[] =
    "Sollen leere Elemente aus der Zeichnung gelöscht werden?";
constexpr char kPurgeElementsText[] =
    "Wenn Verweise auf eingebettete Elemente aus diversen Gründen "
    "nicht mehr erreichbar sind, können Sie hier die defekten "
    "Verweise entfernen.";
constexpr char kAreYouSure[] = "Sind Sie sicher?";
constexpr char kSafetyQuestion[] = "Sicherheitsabfrage";
constexpr char kDeleteGroupQuestion[] = "Wollen Sie die Gruppe löschen?";
constexpr char kDeleteGroupText[] = "Die angezeigte Gruppe wird aus der Zeichnung entfernt.";
constexpr char kUneraseQuestion[] =
    "Wollen Sie alle gelöschten Einträge dieser Zeichnung wieder "
    "hervorheben?";
constexpr char kUneraseText[] =
    "Alle bislang gelöschten Einträge, die noch in dieser Zeichnung "
    "enthalten sind, werden wieder angezeigt.";
// The first %s is the menu item such as "history_3", the second its label. The text is translated
// before it is filled in, so a translation must keep both places in this order.
constexpr char kInvalidHistoryEntry[] = "Der Eintrag %s, %s ist nicht gültig.";
constexpr char kDrawingNotFound[] = "Die Zeichnung %s wird nicht gefunden.";

// --- Shared pieces ---------------------------------------------------------

using one_step::Choice;
using one_step::choose;
using one_step::discarding;
using one_step::drawingName;
using one_step::informationWindow;
using one_step::joined;
using one_step::on;
using one_step::plain;
using one_step::projectDirectory;
using one_step::tmpDirectory;
using one_step::yes;

// Dialogs are hung under the parent of the calling widget. Without a widget, or when it has no
// parent, the top-level window takes that place, so the result is null only if the top-level
// widget is.
Widget parentOf(Widget widget) {
  return widget != nullptr && XtParent(widget) != nullptr ? XtParent(widget) : qmWidget_TopLevel;
}

// Reads the state the menu entry has now. The actions below copy that state into their setting, so
// the menu leads and the setting follows; ortho works the other way round.
bool toggle(const char* name) { return qmPm_GetItemSelection(name); }

// The list file "<tmp>/<name>.inf" of the drawing.
std::string listFile() { return tmpDirectory() + "/" + drawingName() + ".inf"; }

// The path is worked out once, so holeliste and the display are given the same file. The list is
// named after the drawing, and a later list of the same drawing uses the same path whatever its
// kind.
void showList(Widget widget, short kind, short deleteFlag) {
  const std::string file = listFile();
  holeliste(widget, kind, deleteFlag, file.c_str());
  qmVw_DisplayFileContents(widget, file.c_str());
}

// --- Switches that mirror a menu toggle -------------------------------------

enum class Redraw { none, display, displayRefit, displayList };

// A row ties a command to its menu entry, its setting and the redraw it needs. The setting is
// reached through a function, not a stored address, so the table can be constexpr and a path
// through a pointer, such as textParameters, is followed at the time of the switch.
struct SwitchRow {
  short command;
  const char* toggle;
  std::uint8_t& (*field)();
  Redraw redraw;
};

// The commands here must match those of the applySwitch row in the command table below. One that
// is listed there but not here would start and end without changing anything.
constexpr SwitchRow kSwitches[] = {
    {cmd::LayerParameterStoring, "layer_para_toggle", []() -> std::uint8_t& { return talvosys.ParameterProFolie; }, Redraw::none},
    {cmd::LibraryInsertAsDummy, "elem_disp_toggle", []() -> std::uint8_t& { return zeichnung.Flag_UseFullElements; }, Redraw::display},
    {cmd::SelectionAddmode, "gruppe_hinzufuegen_toggle", []() -> std::uint8_t& { return zeichnung.groupAddMode; }, Redraw::none},
    {cmd::ViewDimAutoReference, "auto_disp_toggle", []() -> std::uint8_t& { return zeichnung.referenceLinesShown; }, Redraw::display},
    {cmd::ViewDynamicDialogs, "dyndial_toggle", []() -> std::uint8_t& { return zeichnung.Dynamic_Dialogs; }, Redraw::none},
    {cmd::ViewHLInLibrary, "helpline_disp_toggle", []() -> std::uint8_t& { return zeichnung.Use_DispHelpLine_in_Elements; }, Redraw::display},
    {cmd::ViewLibraryLayer, "layer_disp_toggle", []() -> std::uint8_t& { return zeichnung.Layer_DetailMode; }, Redraw::display},
    {cmd::ViewMonochrome, "monochrom_line_disp_toggle", []() -> std::uint8_t& { return zeichnung.DISPLAY_LINE_MONOCHROM; }, Redraw::displayList},
    {cmd::ViewOnlineHelp, "online_hilfe_toggle", []() -> std::uint8_t& { return global_onlineHilfe; }, Redraw::none},
    {cmd::ViewPenwidth, "stiftdickenanzeige_toggle", []() -> std::uint8_t& { return zeichnung.DISPLAY_PEN_WIDTH; }, Redraw::displayList},
    {cmd::ViewPolygonColorFilled, "fillsurface_disp_toggle", []() -> std::uint8_t& { return zeichnung.DISPLAY_SURF_FILLED; }, Redraw::displayList},
    {cmd::ViewPolygonMonochromeFilled, "monochrom_surf_disp_toggle", []() -> std::uint8_t& { return zeichnung.DISPLAY_SURF_GREYSCALED; }, Redraw::displayList},
    {cmd::ViewText, "text_disp_toggle", []() -> std::uint8_t& { return zeichnung.textParameters->Flag_UseText; }, Redraw::displayList},
    {cmd::ViewWall3D, "wall3d_disp_toggle", []() -> std::uint8_t& { return zeichnung.Flag_UseWall3D; }, Redraw::display},
    {cmd::ViewWallAxiallines, "axial_disp_toggle", []() -> std::uint8_t& { return zeichnung.Wall_AxialFlag; }, Redraw::displayList},
    {cmd::ViewWallSidelines, "wallkanten_disp_toggle", []() -> std::uint8_t& { return zeichnung.Use_Wandeckendarstellung; }, Redraw::displayRefit},
};

// The setting takes over the menu state and is not flipped, so running the same command twice
// without a change in the menu gives the same result. A command without a row falls through the
// loop with no effect.
void applySwitch(Widget widget, short command) {
  for (const SwitchRow& row : kSwitches) {
    if (row.command != command) continue;
    // The setting is stored before the redraw, so that the picture is built with the new value.
    row.field() = toggle(row.toggle) ? 1 : 0;
    switch (row.redraw) {
      case Redraw::none: break;
      case Redraw::display: qmCAD_DisplayDrawing(widget, 0); break;
      case Redraw::displayRefit: qmCAD_DisplayDrawing(widget, 1); break;
      case Redraw::displayList: qmCAD_ShowDisplayList(widget, 1); break;
    }
    return;
  }
}

// --- Cursor, catching, windows and views --------------------------------------

void bigCursor(Widget, short) {
  // Switching the big cursor on keeps the angle; switching it off also turns the cursor back to
  // angle 0.
  if (toggle("kcursor_disp_toggle")) {
    zeichnung.Cursor_Form = 2;
  } else {
    zeichnung.Cursor_Angle = 0;
    zeichnung.Cursor_Form = 1;
  }
  // Both branches end here, so the form in talvosys stays equal to the one in the drawing.
  talvosys.cursorForm = zeichnung.Cursor_Form;
}

// 63 and 64: catching model lines and catching the grid exclude each other.
void catchMode(Widget, short command) {
  // One field holds three states: 1 catches model lines, 0 catches the grid and 2 neither. If the
  // grid entry is switched on while model catching is active, the field goes from 1 to 0 and the
  // model entry is cleared, so the menu never keeps both marked after a switch-on.
  const bool model = command == cmd::CursorSnaps2Modell;
  if (toggle(model ? "modellfang_toggle" : "rasterfang_toggle")) {
    zeichnung.catchMode = model ? 1 : 0;
    qmPm_ItemSelect(model ? "rasterfang_toggle" : "modellfang_toggle", 0);
  } else {
    // The entry was switched off, so neither kind of catching remains and the other menu entry is
    // not touched.
    zeichnung.catchMode = 2;
  }
}

// The present angle is offered as text and the edited text goes through the formula evaluator, so
// an expression is accepted as well as a plain number. Leaving the editor with any result but -1
// keeps the old angle.
void cursorAngle(Widget widget, short) {
  std::vector<char> text(kPathBuffer, '\0');
  std::snprintf(text.data(), text.size(), "%s", functiongetinputformat_str(zeichnung.Cursor_Angle));
  if (qm_TextEditorUnescaped(widget, qm_LangTrans("Zeiger-Drehwinkel"), text.data(), "") != -1) return;
  // Only a 0 written by the evaluator counts as failure, so the flag must start with another
  // value.
  short ok = -1;
  const double value = functionevaluate_dbl(widget, text.data(), &ok);
  if (ok == 0) return;  // the evaluator has told the user
  // Truncated to a 16-bit integer; the remainder keeps the sign.
  const double clamped = std::fmax(-32768.0, std::fmin(32767.0, std::trunc(value)));
  // The limits are applied before the cast because converting a double outside the 16-bit range is
  // undefined in C++. Examples: 450.7 is cut to 450 and gives 90, -450 gives -90, and 40000 is
  // limited to 32767 and gives 7.
  zeichnung.Cursor_Angle = static_cast<float>(static_cast<std::int16_t>(clamped) % 360);
}

// Here the setting is flipped and then written to the menu entry, so the result does not depend on
// what the menu showed before.
void ortho(Widget, short) {
  zeichnung.Flag_UseOrtho = zeichnung.Flag_UseOrtho != 0 ? 0 : 1;
  qmPm_ItemSelect("ortho_disp_toggle", zeichnung.Flag_UseOrtho);
}

// Switching on calls makegrid over the present picture. Switching off redraws the display list,
// since the grid already drawn has to disappear, and then the drawing status.
void grid(Widget widget, short) {
  talvosys.singleWindow = 0;
  zeichnung.Flag_Grid = toggle("raster_disp_toggle") ? 1 : 0;
  if (zeichnung.Flag_Grid != 0) {
    makegrid(widget);
  } else {
    qmCAD_ShowDisplayList(widget, 1);
    qmCAD_ShowDrawingStatus(widget);
  }
}

void onlineQuery(Widget, short) {
  talvosys.onlineQuery = toggle("online_query_toggle") ? 1 : 0;
  // The label is hidden at the X level, which needs a window. XtWindow has one to give only after
  // the widget is realized, hence both tests before the call.
  if (talvosys.onlineQuery == 0 && global_DispLabel != nullptr && XtIsRealized(global_DispLabel))
    XUnmapWindow(XtDisplay(global_DispLabel), XtWindow(global_DispLabel));
}

// Windows count from 1 to windowCount and wrap round: with four windows 4 becomes 5 and then 1.
// With a single window the number stays 1.
void nextWindow(Widget, short) {
  if (++zeichnung.currentWindow > zeichnung.windowCount) zeichnung.currentWindow = 1;
  qmCAD_BlankBackground();
}

// The counterpart of nextWindow: from window 1 the count drops to 0 and is set to windowCount.
void previousWindow(Widget, short) {
  if (--zeichnung.currentWindow < 1) zeichnung.currentWindow = zeichnung.windowCount;
  qmCAD_BlankBackground();
}

// The layout value is a code and not always the number of windows: 2 and 22 both mean two windows,
// side arrangement being the difference.
void windowLayout(Widget, short command) {
  constexpr struct {
    short command;
    std::int16_t layout;
  } kLayouts[] = {{cmd::View1Window, 1},
                  {cmd::View2WindowsHorizontal, 2},
                  {cmd::View2WindowsVertical, 22},
                  {cmd::View3Windows, 3},
                  {cmd::View4Windows, 4}};
  // A command that is not in the table leaves the layout as it is, and the windows are still
  // refreshed.
  for (const auto& row : kLayouts)
    if (row.command == command) zeichnung.CAD_DrawingArea_Num = row.layout;
  refreshallcadwindows();
}

// The command number is the index into the array, so the five numbers from View2Bottom on must be
// consecutive and in the array's order: bottom, full size, left, right, top. There is no range
// check; the action must be named only in a row with these five commands.
void resizeWindow(Widget widget, short command) {
  constexpr void (*kResizers[])(Widget) = {resizewindow2bottom, resizewindow2fullsize,
                                           resizewindow2left, resizewindow2right,
                                           resizewindow2top};
  kResizers[command - cmd::View2Bottom](widget);
}

// The view numbers do not follow the order of the command numbers, so they are looked up and not
// computed. A command without an entry changes nothing.
void standardView(Widget, short command) {
  constexpr struct {
    short command;
    short view;
  } kViews[] = {{cmd::View90, 9},        {cmd::ViewFromAxo, 6},   {cmd::ViewFromBack, 3},
                {cmd::ViewFromBackaxo, 7}, {cmd::ViewFromFront, 2}, {cmd::ViewFromLeft, 5},
                {cmd::ViewFromRight, 4},   {cmd::ViewPlane, 1}};
  for (const auto& row : kViews)
    if (row.command == command) _ViewModel(row.view, 1);
}

// Differs from the plain refresh command, which calls just qmCAD_ShowDisplayList, in that
// singleWindow is cleared first.
void refreshAll(Widget widget, short) {
  talvosys.singleWindow = 0;
  qmCAD_ShowDisplayList(widget, 1);
}

// --- Files -----------------------------------------------------------------------

void newDrawing(Widget widget, short) { one_step::newDrawing(widget); }

// This only creates the dialog and keeps its widget in the shared variable; no drawing is loaded
// in this function.
void openDrawing(Widget widget, short) {
  sh_dateiauswahldialog = dialog_loadfile_Create(parentOf(widget), nullptr, nullptr);
}

// The chooser starts with an empty directory and name, and a cancelled choice ends the command
// without saving.
void saveDrawing(Widget widget, short) {
  Choice choice;
  if (!choose(widget, 1, true, choice)) return;
  // The extension is dropped once and the same bare name goes to the save and to the recent
  // drawings. _loadhistory depends on this form, since it adds ".iii" itself.
  const std::string name = choice.bareName();
  // A refused save is not a recent drawing.
  if (filesave(widget, choice.directory.c_str(), name.c_str(), 0) != 0)
    add2quickpulldown(widget, choice.directory.c_str(), name.c_str());
}

void copyDrawing(Widget widget, short) {
  const std::string project = projectDirectory();  // a chooser may move its folder setting
  Choice choice;
  if (!choose(widget, 2, false, choice)) return;
  // With the project folder "/p", choosing "plan.iii" in "/a" copies the data set "/a/plan" to
  // "/p/plan". When both paths are equal the drawing is already in place and nothing is copied.
  const std::string source = choice.directory + "/" + choice.bareName();
  const std::string target = project + "/" + choice.bareName();
  if (source != target) functioncopytalvodataset(source.c_str(), target.c_str());
}

void eraseDrawing(Widget widget, short) {
  if (!yes(qm_Query(widget, qm_LangTrans(kDeleteDrawingQuestion),
                    qm_LangTrans(kDeleteDrawingWarning),
                    0)))
    return;
  // The project folder is copied before fileclear and written back after it, so the setting is the
  // same at the end whatever fileclear does to it in between. Reading it after the call would
  // defeat this.
  const std::string project = projectDirectory();
  fileclear(widget);
  std::snprintf(zeichnung.workDirectory[WORKDIR_PROJECTS],
                sizeof zeichnung.workDirectory[WORKDIR_PROJECTS], "%s", project.c_str());
}

void archiveDrawing(Widget widget, short) { projektablegen(widget); }

// Turns the command into the slot number counted from 1, so OpenHistory1 gives 1. The six history
// commands must have consecutive numbers for this to hit the right menu item.
void recentDrawing(Widget widget, short command) {
  _loadhistory(widget, static_cast<short>(command - cmd::OpenHistory1 + 1));
}

void closeProgram(Widget widget, short) { qmVw_CloseProgram(widget, nullptr, nullptr); }

// The message appears only when the settings were written; on failure this function itself shows
// nothing.
void saveParameters(Widget widget, short) {
  if (writetalvo_ini(widget))
    informationWindow("Setup", "Hinweis", qm_LangTrans(kParametersSaved));
}

// 450 and 451: no converter of the foreign drawing format exists here.
void foreignDrawingFormat(Widget, short command) {
  ctrace(1, _gtprintf(kNoDwgConverter, command));
  qm_Info(1, "", qm_LangTrans(kNotAvailable));
}

// The picture's scale on the landscape page: the larger of the drawing
// area's width and height over the printable area's, in points.
float screenshotScale(const ReportState& report) {
  // Xt writes the two sizes through these pointers, so they must have the type Dimension, which is
  // what the width and height resources use. An int would be filled only in part.
  Dimension width = 0, height = 0;
  if (qmWidget_DrawingArea != nullptr)
    XtVaGetValues(qmWidget_DrawingArea, XmNwidth, &width, XmNheight, &height, nullptr);
  // Example: 72 points per inch and a printable area of 10 by 7.5 inches give 720 by 540 points. A
  // drawing area of 1500 by 900 then has the ratios 2.08 and 1.67, and 2.08 is returned, the ratio
  // of the side that fits worst.
  const double across = report.pointsPerInch * report.printableWidth;
  const double down = report.pointsPerInch * report.printableHeight;
  // A page without a positive size would lead to a division by zero, so the scale 1 stands in for
  // it.
  if (across <= 0.0 || down <= 0.0) return 1.0f;
  return static_cast<float>(std::max(width / across, height / down));
}

// Grabs the drawing area into "<tmp>/<drawing>.xpm" and prints it on a
// landscape page of the report the user chooses.
void screenshot(Widget widget, short) {
  // The file name and the full path are kept apart because the grab wants the whole path while the
  // report takes directory and name separately.
  const std::string name = drawingName() + ".xpm";
  const std::string file = tmpDirectory() + "/" + name;
  // The picture is drawn and flushed before the grab, so that the file holds the present drawing
  // and not what the menu left on the screen.
  qmCAD_ShowDisplayList(widget, 0);
  qmGL_FlushAndShowDrawingPlane(false);
  // The record is allocated at the first use and kept for later screenshots. The condition below
  // runs from left to right: without a grabbed picture no record is allocated, and without a
  // record the report is not started.
  static ViewRecord* report = nullptr;
  if (qmVw_GrabWindow(qmWidget_DrawingArea, file.c_str()) != 0 &&
      (report != nullptr || qm_AllocCBMemory(&report, nullptr, "new_1command")) &&
      qmRp_Init(widget, report, nullptr)) {
    qmRp_InitPage(widget, report, nullptr);
    // The push encloses the rotation and the picture, and the pop must come before the report is
    // finished.
    qmRp_PushPostscript(widget, report);
    qmRp_Rotate90(widget, report);
    const float scale = screenshotScale(report->report);
    qmRp_PictureFromFile(widget, tmpDirectory().c_str(), name.c_str(), 0, 0, scale, scale, 1,
                         report);
    qmRp_PopPostscript(widget, report);
    qmRp_Finish(widget, report, nullptr);
  }
  // Stands outside the condition, so the screen is drawn again after a failed grab or a cancelled
  // report as well.
  qmCAD_ShowDisplayList(widget, 1);
  qmGL_FlushAndShowDrawingPlane(false);
}

// --- Outside programs ---------------------------------------------------------------

// Starts <program directory>/bin/<program> in the background, with the
// display the program was started on; the command line or nothing when the
// program is missing (the user is told).
std::string startProgram(Widget widget, const char* program) {
  // An empty result means that nothing was started: the program is missing, which is reported
  // here, or the launch failed, which gives no message in this function. Callers test for the
  // empty string.
  std::string path = qm_progDevice();
  path += "/bin/";
  path += program;
  if (BinFileFound(widget, "Programm", path.c_str()) == 0) {
    qmVw_DispError(widget != nullptr ? widget : qmWidget_TopLevel, 0, qm_LangTrans("System"),
                   path.c_str(), qm_LangTrans(kProgramNotFound));
    return {};
  }
  // Each argument is a list element of its own, with the program's path first. A path with blanks
  // therefore stays one argument in the list.
  std::vector<std::string> argv = {path};
  if (global_argv_display != nullptr && global_argv_display[0] != '\0') {
    argv.emplace_back("-display");
    argv.emplace_back(global_argv_display);
  }
  if (!qm_LaunchProgramDetached(argv)) return {};
  // The joined line serves for the trace and as the sign of success; the launch itself uses the
  // list. The blank goes before every word except the first, as in "<path> -display :0".
  std::string line;
  for (const std::string& word : argv) line += (line.empty() ? "" : " ") + word;
  return line;
}

void calculator(Widget widget, short) {
  if (!startProgram(widget, "start_taschenrechner").empty())
    qm_Info(0, "", qm_LangTrans(kCalculatorCalled));
}

void calendar(Widget widget, short) {
  const std::string line = startProgram(widget, "start_kalender");
  if (!line.empty()) ctrace(0, line.c_str());
}

// The program's own page: name, version and licence.
void userInformation(Widget widget, short) {
  const std::string page = std::string(talvosys.directory[SYSDIR_SHARE]) + "/doc/talvo.html";
  qm_ShowURL(widget, page.c_str());
}

// --- Dimensions, selection, lists and dialogs ----------------------------------------

void dimensionsDelete(Widget widget, short) {
  one_step::deleteDimensions(widget, kRemoveShownDimensions);
}

// Both questions must be answered with yes; the second is asked only after the first was.
void purgeEmptyElements(Widget widget, short) {
  if (!yes(qm_Query(widget, qm_LangTrans(kPurgeElementsQuestion), qm_LangTrans(kPurgeElementsText),
                    0)))
    return;
  if (!yes(qm_Query(widget, qm_LangTrans(kAreYouSure), qm_LangTrans(kSafetyQuestion),
                    0)))
    return;
  // The purge is the library list run with the delete flag -1, where contentList passes 0. It
  // therefore also ends by showing the list file.
  showList(widget, 2, -1);
}

void contentList(Widget widget, short command) {
  // The list kinds are 0 for layers, 2 for libraries and 1 for what remains, which in the command
  // table is the textures.
  showList(widget, command == cmd::ShowUsedLayer ? 0 : command == cmd::ShowUsedLibraries ? 2 : 1,
           0);
}

// Works on the selection as it stands, unlike deleteDimensions, which builds its own first.
void selectionDelete(Widget widget, short) {
  if (yes(janein(widget, qm_LangTrans(kDeleteGroupQuestion), qm_LangTrans(kDeleteGroupText))))
    qmCAD_DeleteSelection(widget);
}

void selectWindow(Widget widget, short) {
  qmCAD_DisplayDrawing(widget, 1);
  qm_Info(0, "", "");
}

void unerase(Widget widget, short) {
  if (yes(janein(widget, qm_LangTrans(kUneraseQuestion), qm_LangTrans(kUneraseText))))
    qmCAD_UneraseDrawing(widget);
}

// Each of the three dialogs has its own shared variable for its widget, so creating one does not
// overwrite the widget of another.
void textureDialog(Widget widget, short command) {
  Widget parent = parentOf(widget);
  if (command == cmd::Attrib_Texture)
    ProzeduralMainShell = dialog_prozeduraltextur_Create(parent, nullptr, nullptr);
  if (command == cmd::Attrib_TextureBitmap)
    BitmapMainShell = dialog_bitmaptextur_Create(parent, nullptr, nullptr);
  if (command == cmd::Attrib_TextureBump)
    BumpMainShell = dialog_bumptextur_Create(parent, nullptr, nullptr);
}

// The distance from PlaceLibraryUsing1P is carried over to DoPlaceLibraryUsing1P: the third
// command of the first group becomes the third of the second. Both groups must keep the same order
// without gaps, otherwise the dialog is given the wrong placing command.
void elementChooser(Widget widget, short command) {
  ElementMainShell = dialog_loadelement_Create(
      widget, static_cast<short>(command - cmd::PlaceLibraryUsing1P + cmd::DoPlaceLibraryUsing1P));
}

// As with the elements, the dialog is given the command that does the placing. Anything but the
// fixed opening counts as the scaled one, which fits because the row has just these two commands.
void openingChooser(Widget widget, short command) {
  WallMainShell = dialog_loadwallopening_Create(
      widget, command == cmd::PlaceWallopening_Fix ? cmd::DoPlaceWallopening_Fix
                                                   : cmd::DoPlaceWallopening_Scale);
}

// Each command of the row matches one of the three tests, so a single tool is opened per call.
void layerTool(Widget widget, short command) {
  if (command == cmd::LayerEdit) editLTool(widget, nullptr, nullptr);
  if (command == cmd::LayerLoad) loadLTool(widget, nullptr, nullptr);
  if (command == cmd::LayerSave) saveLTool(widget, nullptr, nullptr);
}

void layerChoice(Widget widget, short) { dialog_layerselc_Create(widget, nullptr, nullptr); }
void detailDialog(Widget widget, short) { dialog_detailview_Create(widget, nullptr, nullptr); }
void setupDialog(Widget widget, short) { dialog_TALVOSetup_Create(widget, nullptr); }
// The same function serves both directions, with 0 for lowering and -1 for raising the selection.
void lowerSelection(Widget widget, short) { doblanking(widget, 0); }
void raiseSelection(Widget widget, short) { doblanking(widget, -1); }

// --- The command layer's rows ---------------------------------------------------------

using namespace command_steps;

// A row may serve several commands, and its action or handler can tell them apart by the number
// passed in. Members not named in a row keep the defaults of CommandRow. The order inside the
// start and end lists is deliberate data: most handlers end before catchOn, but the window
// commands list catchOn before the handler. A new one-step command needs its row here, and a
// switch also an entry in kSwitches.
CommandRow rows[] = {
    // The commands of the command layer's own handlers.
    {.commands = {cmd::CursorAngle, cmd::GetHatchParameter, cmd::GetLayer, cmd::GetLineAttributes,
                  cmd::GetTextAttributes, cmd::GetWallAttributes, cmd::Query, cmd::QuerySurface},
     .handler = new_query, .start = {catchOff}, .end = {handler, catchOn}},
    {.commands = {cmd::PolygonUsingAreaCreate}, .handler = new_query,
     .start = {dialog(dialog_surfpara_Create, 20)}, .end = {hide(20), handler}},
    {.commands = {cmd::DoZoomByWindow}, .handler = new_zoom, .start = {catchOff},
     .end = {catchOn, handler}, .needsEntries = true},
    {.commands = {cmd::Order1Step2Background, cmd::Order1Step2Foreground, cmd::Order2Background,
                  cmd::Order2Foreground, cmd::SetSolid2Positive, cmd::SetSolid2Negative},
     .handler = new_order, .start = {catchOff}, .end = {handler, catchOn}},
    {.commands = {cmd::Redo, cmd::Undo}, .givesWay = true},
    {.commands = {cmd::RestoreJob}, .handler = new_restoreformerwork, .givesWay = true},
    {.commands = {cmd::Select, cmd::SelectByArea, cmd::SelectByColor, cmd::SelectByLibrary},
     .handler = new_selectentity, .start = {catchOff}, .end = {handler, catchOn}},
    {.commands = {cmd::SelectByCut, cmd::SelectByWindow}, .handler = new_selectentity,
     .start = {catchOff}, .end = {catchOn, handler}, .needsEntries = true},
    {.commands = {cmd::ViewUsingPlane}, .handler = new_viewbyplane},
    // The one-step commands of the command layer.
    {.commands = {cmd::Attrib_Floor}, .kind = CommandRow::kOneStep,
     .action = discarding<dialog_setaufmass_Create>, .givesWay = true, .needsEntries = true},
    {.commands = {cmd::Attrib_Remove}, .kind = CommandRow::kOneStep,
     .action = discarding<dialog_removeattribut_Create>, .givesWay = true},
    {.commands = {cmd::Attrib_Texture, cmd::Attrib_TextureBitmap, cmd::Attrib_TextureBump},
     .kind = CommandRow::kOneStep, .action = textureDialog, .givesWay = true},
    {.commands = {cmd::CursorBig}, .kind = CommandRow::kOneStep, .action = bigCursor,
     .givesWay = true},
    {.commands = {cmd::CursorSnaps2Modell, cmd::CursorSnaps2Raster}, .kind = CommandRow::kOneStep,
     .action = catchMode, .givesWay = true},
    {.commands = {cmd::DimDelete}, .kind = CommandRow::kOneStep, .action = dimensionsDelete,
     .givesWay = true, .needsEntries = true},
    {.commands = {cmd::Drawing2Archive}, .kind = CommandRow::kOneStep, .action = archiveDrawing,
     .givesWay = true, .needsEntries = true},
    {.commands = {cmd::Drawing2Scribble}, .kind = CommandRow::kOneStep,
     .action = discarding<dialog_scribble2d_Create>, .givesWay = true, .needsEntries = true},
    {.commands = {cmd::DrawingAllRefresh}, .kind = CommandRow::kOneStep, .action = refreshAll,
     .givesWay = true},
    {.commands = {cmd::DrawingCopy}, .kind = CommandRow::kOneStep, .action = copyDrawing,
     .givesWay = true},
    {.commands = {cmd::DrawingErase}, .kind = CommandRow::kOneStep, .action = eraseDrawing,
     .givesWay = true},
    {.commands = {cmd::DrawingNew}, .kind = CommandRow::kOneStep, .action = newDrawing,
     .givesWay = true, .needsSaved = true},
    {.commands = {cmd::DrawingOpen}, .kind = CommandRow::kOneStep, .action = openDrawing,
     .givesWay = true},
    {.commands = {cmd::DrawingRefresh}, .kind = CommandRow::kOneStep,
     .action = [](Widget widget, short) { qmCAD_ShowDisplayList(widget, 1); }, .givesWay = true},
    {.commands = {cmd::DrawingSave}, .kind = CommandRow::kOneStep, .action = saveDrawing,
     .givesWay = true, .needsEntries = true},
    {.commands = {cmd::LayerEdit, cmd::LayerLoad, cmd::LayerSave}, .kind = CommandRow::kOneStep,
     .action = layerTool, .givesWay = true},
    {.commands = {cmd::LayerParameterStoring, cmd::LibraryInsertAsDummy, cmd::SelectionAddmode,
                  cmd::ViewDimAutoReference, cmd::ViewDynamicDialogs, cmd::ViewHLInLibrary,
                  cmd::ViewLibraryLayer, cmd::ViewMonochrome, cmd::ViewOnlineHelp,
                  cmd::ViewPenwidth, cmd::ViewPolygonColorFilled, cmd::ViewPolygonMonochromeFilled,
                  cmd::ViewText, cmd::ViewWall3D, cmd::ViewWallAxiallines, cmd::ViewWallSidelines},
     .kind = CommandRow::kOneStep, .action = applySwitch, .givesWay = true},
    {.commands = {cmd::LayerVisible}, .kind = CommandRow::kOneStep, .action = layerChoice,
     .givesWay = true},
    {.commands = {cmd::LibraryPurgeNULLPointer}, .kind = CommandRow::kOneStep,
     .action = purgeEmptyElements, .givesWay = true, .needsEntries = true},
    {.commands = {cmd::OpenHistory1, cmd::OpenHistory2, cmd::OpenHistory3, cmd::OpenHistory4,
                  cmd::OpenHistory5, cmd::OpenHistory6},
     .kind = CommandRow::kOneStep, .action = recentDrawing, .givesWay = true},
    {.commands = {cmd::PlaceLibraryUsing1P, cmd::PlaceLibraryUsing3P,
                  cmd::PlaceLibraryUsing3P_MouseScale, cmd::PlaceLibraryUsing3P_XScale,
                  cmd::PlaceLibraryUsing3P_XYMouseScale, cmd::PlaceLibraryUsing3P_XYZScale,
                  cmd::PlaceLibraryUsing3P_YScale, cmd::PlaceLibraryUsing3P_ZScale,
                  cmd::PlaceLibraryUsingNull},
     .kind = CommandRow::kOneStep, .action = elementChooser},
    {.commands = {cmd::PlaceWallopening_Fix, cmd::PlaceWallopening_Scale},
     .kind = CommandRow::kOneStep, .action = openingChooser},
    {.commands = {cmd::ProgramClose}, .kind = CommandRow::kOneStep, .action = closeProgram,
     .givesWay = true, .needsSaved = true},
    {.commands = {cmd::ProofAttribParameter}, .kind = CommandRow::kOneStep,
     .action = discarding<Check4WrongAttributesAndCorrect>, .givesWay = true},
    {.commands = {cmd::Screenshot}, .kind = CommandRow::kOneStep, .action = screenshot,
     .givesWay = true, .needsEntries = true},
    {.commands = {cmd::SelectByApplication, cmd::SelectByAttribut, cmd::SelectByFillcolor,
                  cmd::SelectByGeom, cmd::SelectByLayer, cmd::SelectByLinetype,
                  cmd::SelectByLinewidth, cmd::SelectByOpaque, cmd::SelectByPenwidth,
                  cmd::SelectByWalltype, cmd::SelectByWallwidth},
     .kind = CommandRow::kOneStep, .action = discarding<dialog_selection_Create>, .givesWay = true,
     .needsEntries = true},
    {.commands = {cmd::SelectWindow}, .kind = CommandRow::kOneStep, .action = selectWindow,
     .givesWay = true},
    {.commands = {cmd::SelectionDelete}, .kind = CommandRow::kOneStep, .action = selectionDelete,
     .givesWay = true, .needsEntries = true},
    {.commands = {cmd::SelectionInvert}, .kind = CommandRow::kOneStep,
     .action = plain<selectinvert>, .givesWay = true, .needsEntries = true},
    {.commands = {cmd::SelectionLower}, .kind = CommandRow::kOneStep, .action = lowerSelection,
     .givesWay = true},
    {.commands = {cmd::SelectionRaise}, .kind = CommandRow::kOneStep, .action = raiseSelection,
     .givesWay = true},
    {.commands = {cmd::SelectionReset}, .kind = CommandRow::kOneStep, .action = plain<selectreset>,
     .givesWay = true},
    {.commands = {cmd::ShowCalculator}, .kind = CommandRow::kOneStep, .action = calculator,
     .givesWay = true},
    {.commands = {cmd::ShowKalender}, .kind = CommandRow::kOneStep, .action = calendar,
     .givesWay = true},
    {.commands = {cmd::ShowUsedLayer, cmd::ShowUsedLibraries, cmd::ShowUsedTextures},
     .kind = CommandRow::kOneStep, .action = contentList, .givesWay = true},
    {.commands = {cmd::ShowUserinfo}, .kind = CommandRow::kOneStep, .action = userInformation,
     .givesWay = true},
    {.commands = {cmd::TextsizeReference, cmd::UpdateDetailParameter, cmd::UpdateGridParameter,
                  cmd::UpdatePersParameter},
     .kind = CommandRow::kOneStep, .action = detailDialog, .givesWay = true},
    {.commands = {cmd::UpdateCursorAngle}, .kind = CommandRow::kOneStep, .action = cursorAngle,
     .givesWay = true},
    {.commands = {cmd::UpdateCursorSize}, .kind = CommandRow::kOneStep,
     .action = discarding<dialog_setcurssize_Create>, .givesWay = true},
    {.commands = {cmd::UpdateDrawingareaParameter}, .kind = CommandRow::kOneStep,
     .action = setupDialog},
    {.commands = {cmd::UpdateOrthoParameter}, .kind = CommandRow::kOneStep, .action = ortho,
     .givesWay = true},
    {.commands = {cmd::View1Window, cmd::View2WindowsHorizontal, cmd::View2WindowsVertical,
                  cmd::View3Windows, cmd::View4Windows},
     .kind = CommandRow::kOneStep, .action = windowLayout, .givesWay = true},
    {.commands = {cmd::View2Bottom, cmd::View2Fullsize, cmd::View2Left, cmd::View2Right,
                  cmd::View2Top},
     .kind = CommandRow::kOneStep, .action = resizeWindow, .givesWay = true},
    {.commands = {cmd::View90, cmd::ViewFromAxo, cmd::ViewFromBack, cmd::ViewFromBackaxo,
                  cmd::ViewFromFront, cmd::ViewFromLeft, cmd::ViewFromRight, cmd::ViewPlane},
     .kind = CommandRow::kOneStep, .action = standardView, .givesWay = true},
    {.commands = {cmd::ViewGridOn}, .kind = CommandRow::kOneStep, .action = grid, .givesWay = true},
    {.commands = {cmd::ViewLarger}, .kind = CommandRow::kOneStep, .action = plain<larger>,
     .givesWay = true},
    {.commands = {cmd::ViewNextWindow}, .kind = CommandRow::kOneStep, .action = nextWindow,
     .givesWay = true},
    {.commands = {cmd::ViewOnlineQuery}, .kind = CommandRow::kOneStep, .action = onlineQuery,
     .givesWay = true},
    {.commands = {cmd::ViewPreviousWindow}, .kind = CommandRow::kOneStep, .action = previousWindow,
     .givesWay = true},
    {.commands = {cmd::ViewSmaller}, .kind = CommandRow::kOneStep, .action = on<zoomitout>,
     .givesWay = true},
    {.commands = {cmd::SaveParameter}, .kind = CommandRow::kOneStep, .action = saveParameters},
    {.commands = {cmd::DWG2Drawing}, .kind = CommandRow::kOneStep, .action = foreignDrawingFormat,
     .givesWay = true},
    {.commands = {cmd::Drawing2DWG}, .kind = CommandRow::kOneStep, .action = foreignDrawingFormat,
     .givesWay = true, .needsEntries = true},
    {.commands = {cmd::DrawingUnerase}, .kind = CommandRow::kOneStep, .action = unerase,
     .givesWay = true, .needsEntries = true},
    // One-step commands that only start and end here.
    {.commands = {cmd::AttachGLBackgroundBitmap, cmd::AttachGLBackgroundColor,
                  cmd::AttachGLBackgroundNeutral, cmd::AttachGLFogDecrease,
                  cmd::AttachGLFogIncrease, cmd::AttachGLFogOff, cmd::AttachGLFogStrong, cmd::Dim3D,
                  cmd::DimRaster, cmd::Drawing2NULL, cmd::LayerMode, cmd::ShowAva,
                  cmd::UpdateDimReference, cmd::ViewDetails, cmd::ViewFromPlane, cmd::ViewOpenGL},
     .kind = CommandRow::kOneStep, .givesWay = true},
    // Numbers that do nothing in any phase; no command gives way like no command.
    {.commands = {cmd::NoCommand}, .kind = CommandRow::kInert, .givesWay = true},
    {.commands = {cmd::AttachGLGround, cmd::AttachGLSky, cmd::DimCircleAngle,
                  cmd::DoHatchUsingSymbols, cmd::DoLayerMove, cmd::DoPlot, cmd::HL_Plane2Plane,
                  cmd::PolygonAreaCalculate, cmd::PrintHandbook, cmd::PrintTutor,
                  cmd::SaveByWindow2Symbol, cmd::ShowComputerStatus, cmd::ShowHelp,
                  cmd::ShowPictures, cmd::UpdateSolidFlag, cmd::ViewBigger,
                  cmd::TextAlignmentHorizontal, cmd::TextAlignmentVertical},
     .kind = CommandRow::kInert},
};

// The rows are added while the program's static objects are initialized; the bool only gives the
// call a place to stand. C++ does not fix the order of this between source files, so another
// file's static initializer must not count on finding these rows.
[[maybe_unused]] const bool added = addCommandRows(rows);

// The row's action, unless the row refuses it now.
void runOneStep(Widget widget, short command) {
  // An unknown command, a row of another kind and a one-step row without an action all skip the
  // block and simply end the command below.
  const CommandRow* row = commandRowOf(command);
  if (row != nullptr && row->kind == CommandRow::kOneStep && row->action != nullptr) {
    // Each check runs only if its row asks for it, so the saving check is not made for commands
    // that leave the drawing open. From that check -1 means that the command may go on; any other
    // result refuses it.
    const bool refused =
        (row->needsEntries && qm_ModelDataEmpty(widget, talvosys.indexHandle) != 0) ||
        (row->needsSaved && functioncheck4saving_short(widget) != -1);
    if (!refused) {
      // With endsFirst the mode is cleared before the action, so a non-zero mode afterwards can
      // only have been set during it and is kept by the early return. Without endsFirst a mode set
      // by the action is overwritten with 0 at the end.
      if (row->endsFirst) global_KommandoModus = 0;
      row->action(widget, command);
      // An ended command's action may request the next one.
      if (row->endsFirst && global_KommandoModus != 0) return;
    }
  }
  // Refused commands come through here too, so a refusal ends the command and does not leave it
  // active.
  global_KommandoModus = 0;
}

}  // namespace
}  // namespace one_step_detail

using one_step_detail::kDrawingNotFound;
using one_step_detail::kInvalidHistoryEntry;
using one_step_detail::runOneStep;

// Handler of the one-step commands, called once per phase. The start returns -1 and the other
// phases 0. The coordinates and the last argument are unnamed because an action needs just the
// widget and the command number.
short new_1command(Widget widget, short command, short phase, float, float, float, short) {
  switch (phase) {
    case kPhaseStart:
      talvosys.rubberBandOn = 0;
      // The 0 here saves the rubber-band form and the 1 in the end phase brings it back, so each
      // start must be followed by one end.
      pushpopxorform(0);
      return -1;
    case kPhaseStep:
      // The action's outcome is not reported to the caller: the phase returns 0 whether the action
      // ran or was refused.
      runOneStep(widget, command);
      return 0;
    case kPhaseEnd:
      // Cleared again because the action in between may have switched the rubber band on; the
      // saved form is restored after that.
      talvosys.rubberBandOn = 0;
      pushpopxorform(1);
      return 0;
    default:
      return 0;
  }
}

// Loads the drawing named by menu item "history_n", with n counted from 1. The path comes from the
// item's label and not from the history file, so what is loaded is what the menu shows.
void _loadhistory(Widget widget, short n) {
  // Asked before anything else, and a result other than -1 gives up the load, so the present
  // drawing stays open.
  if (functioncheck4saving_short(widget) != -1) return;
  const std::string item = "history_" + std::to_string(n);
  const char* label = qmPm_GetItemLabel(item.c_str(), qm_GetNormalFont());
  // A missing label becomes an empty string. That has no slash and so ends in the message about an
  // invalid entry.
  const std::string entry = qm_field::orEmpty(label);
  const std::size_t slash = entry.rfind('/');
  if (slash == std::string::npos) {
    qm_Error(5, _gtprintf(qm_LangTrans(kInvalidHistoryEntry), item.c_str(), entry.c_str()),
             one_step::kSource, "_loadhistory", __LINE__);
    return;
  }
  // The last slash separates folder and name: "/p/haus/eg" gives "/p/haus" and "eg".
  const std::string directory = entry.substr(0, slash);
  const std::string name = entry.substr(slash + 1);
  // The entry carries no extension, so the ".iii" file of the drawing is looked for. A drawing
  // that was moved or deleted since is reported here, before doloadfile is reached.
  if (exist_short((entry + ".iii").c_str()) == 0) {
    qm_Error(5, _gtprintf(qm_LangTrans(kDrawingNotFound), entry.c_str()),
             one_step::kSource, "_loadhistory", __LINE__);
    return;
  }
  doloadfile(widget, directory.c_str(), name.c_str(), -1);
}
