// The one-step commands: every command number without a row of its own in
// the dispatch table. Such a command saves the rubber-band form at its
// start, acts on its first step and ends; the table below names for each
// number whether it needs entries in the drawing (E), whether the current
// drawing must be saved or droppable first (S), and its action. Switches
// that mirror a menu toggle have a table of their own.
#include "building_commands.h"
#include "command_dispatch.h"
#include "command_handlers.h"
#include "command_numbers.h"
#include "derived_views.h"
#include "display_list.h"
#include "drawing_checks.h"
#include "drawing_files.h"
#include "drawing_management.h"
#include "geometry.h"
#include "layer_dialogs.h"
#include "parameter_dialogs.h"
#include "quantity_exchange.h"
#include "selection.h"
#include "talvo_program.h"
#include "value_dialogs.h"
#include "vectorizer.h"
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
#include "qm_sql.h"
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

namespace one_step_detail {
namespace {

constexpr char kOneStepSource[] = "tlv4call-1stepcommands";
constexpr char kNotAvailable[] = "Diese Funktion ist in dieser Version noch nicht verfügbar.";
constexpr short kFirstCommand = 19;
constexpr short kLastCommand = 453;
constexpr std::size_t kPathBuffer = 1280;  // the file chooser's buffers

// The commands' messages; the texts given in pieces are translated piece by piece.
constexpr char kDeleteDimensionsQuestion[] = "Wollen Sie die vorhandenen Maßketten löschen?";
constexpr char kDeleteDrawingQuestion[] = "Wollen Sie die Datei löschen?";
constexpr char kDeleteDrawingWarning[] =
    "Diese Funktion ist nicht zu widerrufen. Überlegen Sie, ob Sie "
    "diese Zeichnung eventuell später noch verwenden wollen.";
constexpr char kOptimiseQuestion[] = "Wollen Sie die Optimierung starten?";
constexpr char kMoveToOriginQuestion[] = "Wollen Sie die gesamte Zeichnung justieren?";
constexpr char kParametersSaved[] =
    "Ihre aktuellen Einstellungen werden bei Anlegen einer neuen "
    "Zeichnung jetzt als Grundeinstellung verwendet.";
constexpr char kNoDwgConverter[] = "Befehl %d: kein DWG-Umwandler vorhanden";
constexpr char kNoAreaEntries[] =
    "Es werden keine Flächenberechnungsflächen gefunden. Sie müssen "
    "zuerst eine Flächenaufteilung durchführen.";
constexpr char kLoadingPicture[] = "Lade das Bild %s.";
constexpr char kPictureUnreadable[] = "Das Bild %s kann nicht gelesen werden.";
constexpr char kNoGroups[] = "Es sind keine Gruppen vorhanden.";
constexpr char kProgramNotFound[] = "Das Programm wird nicht gefunden.";
constexpr char kCalculatorCalled[] = "Ruft den Taschenrechner auf.";
constexpr char kRemoveShownDimensions[] =
    "Alle angezeigten Maße und Maßlinien werden aus der Zeichnung entfernt.";
constexpr char kRemoveAllDimensions[] = "Sie entfernen alle Maße und Maßlinien aus der Zeichnung.";
constexpr char kAutomaticDimensionsQuestion[] = "Wollen Sie die automatische Bemaßung durchführen?";
constexpr char kHiddenLinesBatchQuestion[] = "Wollen Sie die gesamte Berechnung durchführen?";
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
constexpr char kComplexSolidQuestion[] =
    "Gruppierte Flächen werden zu einem komplexen Körper "
    "zusammengefasst.";
constexpr char kUneraseQuestion[] =
    "Wollen Sie alle gelöschten Einträge dieser Zeichnung wieder "
    "hervorheben?";
constexpr char kUneraseText[] =
    "Alle bislang gelöschten Einträge, die noch in dieser Zeichnung "
    "enthalten sind, werden wieder angezeigt.";
constexpr char kInvalidHistoryEntry[] = "Der Eintrag %s, %s ist nicht gültig.";
// The quantity take-off on a client without tender positions.
constexpr char kNoPositionsQuestion[] =
    "Es sind noch keine Positionen angelegt. Wollen Sie die Masse ohne Position zuweisen?";
constexpr char kNoPositionsText[] =
    "Die Massenberechnung weist einem Eintrag eine Masse mit einer Position des "
    "Leistungsverzeichnisses (Tabelle 'artikel') zu.";
constexpr char kNoPositionsWhere[] =
    "Für den aktuellen Mandanten ist noch keine Position angelegt.";
constexpr char kNoPositionsWithout[] =
    "Ohne Position wird die Masse mit leerer Positionsnummer in den Auftrag übernommen.";
constexpr char kDrawingNotFound[] = "Die Zeichnung %s wird nicht gefunden.";
constexpr char kNoQuantityEntries[] =
    "Diese Zeichnung enthält keine Einträge, die für eine Berechnung "
    "verwendet werden können.";
constexpr const char* kOptimiseText[] = {
    "Dieser Vorgang bearbeitet Ihre Zeichnung.",
    "Dabei wird die Kreisauflösung der Kreisgröße angepasst.",
    "Zusätzlich werden doppelte, übereinanliegende Linien gegeneinander "
    "verrechnet.",
    "Dieses gilt aber nur für einzelne Linien. Dieses gilt nicht für "
    "Linien, die zu einem anderen Eintrag gehören.",
};
constexpr const char* kMoveToOriginText[] = {
    "Richten Sie die gesamte Zeichnung an dem Ursprung aus. (0,0,0)",
    "Diese Funktion ist praktisch, wenn Sie Ihre Zeichnung als Element "
    "weiterverwenden wollen.",
    "Da der Aufsetzpunkt eines Elementes sich nach dem Ursprung richtet, "
    "ist eine einfache Positionierung hier vorher einstellbar.",
};
constexpr const char* kAutomaticDimensionsText[] = {
    "Sie erzeugen in der bestehenden Zeichnung anhand der vorhandenen "
    "Mauern alle notwendigen Maßketten.",
    "Sie können dann bei Bedarf die Maßketten manuell nacharbeiten.",
};
constexpr const char* kHiddenLinesBatchText[] = {
    "Es werden automatisch hintereinander die wichtigsten Ansichten "
    "berechnet.",
    "Die Ergebnisse werden mit gleichem Namen und vorangestelltem "
    "Nummernzeichen in dasselbe Verzeichnis geschrieben.",
};
constexpr const char* kComplexSolidText[] = {
    "Ein Körper ist eine Zusammenfassung von einzelnen Flächen.",
    "Dabei spielt es keine Rolle, ob diese Flächen ein Volumen umschließen, "
    "oder ob diese Flächen willkürlich in der Zeichnung verteilt sind.",
};

// --- Shared pieces ---------------------------------------------------------

std::string projectDirectory() { return zeichnung.workDirectory[WORKDIR_PROJECTS]; }
std::string exchangeDirectory() { return zeichnung.workDirectory[WORKDIR_IMPORT_OUTPUT]; }
std::string tmpDirectory() { return talvosys.directory[SYSDIR_TMP]; }
std::string drawingName() { return talvosys.drawingName; }

Widget parentOf(Widget widget) {
  return widget != nullptr && XtParent(widget) != nullptr ? XtParent(widget) : qmWidget_TopLevel;
}

bool toggle(const char* name) { return qmPm_GetItemSelection(name); }

std::string withoutExtension(const std::string& name) {
  const std::size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

// The file chooser; the chosen directory and name, or nothing.
struct Choice {
  std::string directory;
  std::string name;
  std::string path() const { return directory + "/" + name; }
  std::string bareName() const { return withoutExtension(name); }
};

bool choose(Widget widget, short kind, bool save, Choice& choice) {
  std::vector<char> directory(kPathBuffer, '\0');
  std::vector<char> name(kPathBuffer, '\0');
  std::snprintf(directory.data(), kPathBuffer, "%s", choice.directory.c_str());
  std::snprintf(name.data(), kPathBuffer, "%s", choice.name.c_str());
  if (qm_SelectFile(widget, kind, save ? 1 : 0, directory.data(), name.data()) == 0) return false;
  choice.directory = directory.data();
  choice.name = name.data();
  return true;
}

bool yes(short answer) { return answer == -1; }

// The information window over the top level with the text in the normal font.
void informationWindow(const char* title, const char* heading, const std::string& text) {
  XmString compound = nullptr;
  qm_XmString(&compound, text.c_str(), qm_GetNormalFont());
  qmVw_DisplayXmStringInformation(qmWidget_TopLevel, qm_LangTrans(title), qm_LangTrans(heading),
                                  compound, 4, 0);
  if (compound != nullptr) XmStringFree(compound);
}

std::string joined(std::span<const char* const> texts) {
  std::string text;
  for (const char* part : texts) text += qm_LangTrans(part);
  return text;
}

// The list file "<tmp>/<name>.inf" of the drawing.
std::string listFile() { return tmpDirectory() + "/" + drawingName() + ".inf"; }

void showList(Widget widget, short kind, short deleteFlag) {
  const std::string file = listFile();
  holeliste(widget, kind, deleteFlag, file.c_str());
  qmVw_DisplayFileContents(widget, file.c_str());
}

void deleteDimensions(Widget widget, const char* text) {
  if (!yes(janein(widget, qm_LangTrans(kDeleteDimensionsQuestion), qm_LangTrans(text))))
    return;
  selectreset();
  selectitembypicindex(widget, 4, 6);
  qmCAD_DeleteSelection(widget);
}

// --- Switches that mirror a menu toggle -------------------------------------

enum class Redraw { none, display, displayRefit, displayList };

struct SwitchRow {
  short command;
  const char* toggle;
  std::uint8_t& (*field)();
  Redraw redraw;
};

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

void applySwitch(Widget widget, short command) {
  for (const SwitchRow& row : kSwitches) {
    if (row.command != command) continue;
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
  if (toggle("kcursor_disp_toggle")) {
    zeichnung.Cursor_Form = 2;
  } else {
    zeichnung.Cursor_Angle = 0;
    zeichnung.Cursor_Form = 1;
  }
  talvosys.cursorForm = zeichnung.Cursor_Form;
}

// 63 and 64: catching model lines and catching the grid exclude each other.
void catchMode(Widget, short command) {
  const bool model = command == cmd::CursorSnaps2Modell;
  if (toggle(model ? "modellfang_toggle" : "rasterfang_toggle")) {
    zeichnung.catchMode = model ? 1 : 0;
    qmPm_ItemSelect(model ? "rasterfang_toggle" : "modellfang_toggle", 0);
  } else {
    zeichnung.catchMode = 2;
  }
}

void cursorAngle(Widget widget, short) {
  std::vector<char> text(kPathBuffer, '\0');
  std::snprintf(text.data(), text.size(), "%s", functiongetinputformat_str(zeichnung.Cursor_Angle));
  if (qm_TextEditorUnescaped(widget, qm_LangTrans("Zeiger-Drehwinkel"), text.data(), "") != -1) return;
  short ok = -1;
  const double value = functionevaluate_dbl(widget, text.data(), &ok);
  if (ok == 0) return;  // the evaluator has told the user
  // Truncated to a 16-bit integer; the remainder keeps the sign.
  const double clamped = std::fmax(-32768.0, std::fmin(32767.0, std::trunc(value)));
  zeichnung.Cursor_Angle = static_cast<float>(static_cast<std::int16_t>(clamped) % 360);
}

void ortho(Widget, short) {
  zeichnung.Flag_UseOrtho = zeichnung.Flag_UseOrtho != 0 ? 0 : 1;
  qmPm_ItemSelect("ortho_disp_toggle", zeichnung.Flag_UseOrtho);
}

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
  if (talvosys.onlineQuery == 0 && global_DispLabel != nullptr && XtIsRealized(global_DispLabel))
    XUnmapWindow(XtDisplay(global_DispLabel), XtWindow(global_DispLabel));
}

void nextWindow(Widget, short) {
  if (++zeichnung.currentWindow > zeichnung.windowCount) zeichnung.currentWindow = 1;
  qmCAD_BlankBackground();
}

void previousWindow(Widget, short) {
  if (--zeichnung.currentWindow < 1) zeichnung.currentWindow = zeichnung.windowCount;
  qmCAD_BlankBackground();
}

void windowLayout(Widget, short command) {
  constexpr struct {
    short command;
    std::int16_t layout;
  } kLayouts[] = {{cmd::View1Window, 1},
                  {cmd::View2WindowsHorizontal, 2},
                  {cmd::View2WindowsVertical, 22},
                  {cmd::View3Windows, 3},
                  {cmd::View4Windows, 4}};
  for (const auto& row : kLayouts)
    if (row.command == command) zeichnung.CAD_DrawingArea_Num = row.layout;
  refreshallcadwindows();
}

void resizeWindow(Widget widget, short command) {
  constexpr void (*kResizers[])(Widget) = {resizewindow2bottom, resizewindow2fullsize,
                                           resizewindow2left, resizewindow2right,
                                           resizewindow2top};
  kResizers[command - cmd::View2Bottom](widget);
}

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

void refreshAll(Widget widget, short) {
  talvosys.singleWindow = 0;
  qmCAD_ShowDisplayList(widget, 1);
}

// --- Files -----------------------------------------------------------------------

void newDrawing(Widget widget, short) {
  filenew(widget);
  qmCAD_DisplayDrawing(widget, 1);
}

void openDrawing(Widget widget, short) {
  sh_dateiauswahldialog = dialog_loadfile_Create(parentOf(widget), nullptr, nullptr);
}

void saveDrawing(Widget widget, short) {
  Choice choice;
  if (!choose(widget, 1, true, choice)) return;
  const std::string name = choice.bareName();
  filesave(widget, choice.directory.c_str(), name.c_str(), 0);
  add2quickpulldown(widget, choice.directory.c_str(), name.c_str());
}

void copyDrawing(Widget widget, short) {
  const std::string project = projectDirectory();  // a chooser may move its folder setting
  Choice choice;
  if (!choose(widget, 2, false, choice)) return;
  const std::string source = choice.directory + "/" + choice.bareName();
  const std::string target = project + "/" + choice.bareName();
  if (source != target) functioncopytalvodataset(source.c_str(), target.c_str());
}

void eraseDrawing(Widget widget, short) {
  if (!yes(qm_Query(widget, qm_LangTrans(kDeleteDrawingQuestion),
                    qm_LangTrans(kDeleteDrawingWarning),
                    0)))
    return;
  const std::string project = projectDirectory();
  fileclear(widget);
  std::snprintf(zeichnung.workDirectory[WORKDIR_PROJECTS],
                sizeof zeichnung.workDirectory[WORKDIR_PROJECTS], "%s", project.c_str());
}

void optimizeDrawing(Widget widget, short) {
  if (yes(qm_Query(widget, qm_LangTrans(kOptimiseQuestion), joined(kOptimiseText).c_str(), 1)))
    OptimizeCircles(widget);
}

void archiveDrawing(Widget widget, short) { projektablegen(widget); }

void recentDrawing(Widget widget, short command) {
  _loadhistory(widget, static_cast<short>(command - cmd::OpenHistory1 + 1));
}

void closeProgram(Widget widget, short) { qmVw_CloseProgram(widget, nullptr, nullptr); }

void moveToOrigin(Widget widget, short command) {
  if (yes(janein(widget, qm_LangTrans(kMoveToOriginQuestion), joined(kMoveToOriginText).c_str())))
    movedrawing2ursprung(widget, command);
}

void saveParameters(Widget widget, short) {
  if (writetalvo_ini(widget))
    informationWindow("Setup", "Hinweis", qm_LangTrans(kParametersSaved));
}

// 450 and 451: no converter of the foreign drawing format exists here.
void foreignDrawingFormat(Widget, short command) {
  ctrace(1, _gtprintf(kNoDwgConverter, command));
  qm_Info(1, "", qm_LangTrans(kNotAvailable));
}

// --- Exchange and evaluation --------------------------------------------------------

// The file is chosen first: a cancelled choice leaves the open drawing.
void dxfToDrawing(Widget widget, short) {
  Choice choice;
  if (!choose(widget, 4, false, choice)) return;
  filenew(widget);
  qmCAD_DisplayDrawing(widget, 1);
  dxfimport(widget, choice.directory.c_str(), choice.name.c_str());
  updateAllLayerDialogs();
  updateAllLTypeDialogs();
  qmCAD_DisplayDrawing(widget, 1);
}

void drawingToDxf(Widget widget, short) {
  Choice choice{exchangeDirectory(), drawingName()};
  if (choose(widget, 4, true, choice)) dxfexport(widget, choice.path().c_str());
}

// 111 and 122: the triangulated solids as DXF or STL file.
void triangulatedExport(Widget widget, short command) {
  const std::string tmp = tmpDirectory();
  const std::string name = drawingName() + "_tria";
  if (!qmCAD_CreateTriangulateSolidFile(widget, tmp.c_str(), name.c_str())) return;
  const bool dxf = command == cmd::Drawing23DStudio;
  Choice choice;
  if (!choose(widget, dxf ? 5 : 32, true, choice)) return;
  (dxf ? solid2dxf : solid2stl)(widget, tmp.c_str(), name.c_str(), choice.directory.c_str(),
                                choice.bareName().c_str());
}

void renderParkScene(Widget widget, short) {
  _qmCad_GenerateRenderFile(widget, tmpDirectory().c_str(), "solid2renderpark", ".mgf", 1);
}

void vrmlScene(Widget widget, short) {
  Choice choice{"", drawingName()};
  if (choose(widget, 33, true, choice))
    _qmCad_GenerateRenderFile(widget, choice.directory.c_str(), choice.bareName().c_str(), ".wrl",
                              3);
}

struct QuantityKind {
  short command;
  const char* extension;
  short mode;
  const char* title;
  const char* heading;
  const char* hint;
};

constexpr QuantityKind kQuantityKinds[] = {
    {cmd::Drawing2Calculation, "mas", 2, "Massen", "Massenberechnung",
     "Vergeben Sie zuerst Massenzuweisungen."},
    {cmd::Drawing2Cubatur, "kub", 1, "Kubatur", "Kubaturberechnung",
     "Vergeben Sie zuerst die Kubaturzuweisungen."},
    {cmd::Drawing2Roomareas, "woh", 0, "Flächenberechnung", "Flächenberechnung",
     "Vergeben Sie zuerst Flächenberechnungszuweisungen."},
};

void quantitiesToOffice(Widget widget, const QuantityKind& kind) {
  const std::string file =
      projectDirectory() + "/cad_massen_ausgabe." + kind.extension;
  const long records = _qmCad_ReadEntities(widget, kind.mode, file.c_str());
  if (records < 0) return;  // reported by the reader
  if (records == 0) {
    informationWindow(kind.title, kind.heading,
                      joined(std::array<const char*, 2>{kNoQuantityEntries, kind.hint}));
    return;
  }
  qmCAD_Export2AVA(widget, file.c_str(), kind.mode);
}

void quantities(Widget widget, short command) {
  for (const QuantityKind& kind : kQuantityKinds) {
    if (kind.command != command) continue;
    if (command == cmd::Drawing2Roomareas) {
      if (check4aufmasseintraege() == 0) {
        qm_InfoWait(4, "", qm_LangTrans(kNoAreaEntries));
        return;
      }
      if (proofaufmasseintraege(widget) == 0) return;
    }
    quantitiesToOffice(widget, kind);
  }
}

// 19-37: the article list by trade; the chosen article goes to the quantity
// take-off with the command number.
// A client without tender positions: the take-off says so and, when the
// user agrees, starts the attribute command with no position, so that the
// quantity is written with an empty position number. True when the client
// has no position.
bool takeOffWithoutPositions(Widget widget, short command) {
  if (qmSql_GetRows(widget, "artikel") > 0) return false;
  const std::string explanation = _gtprintf(
      "%s\n%s\n%s", qm_LangTrans(kNoPositionsText), qm_LangTrans(kNoPositionsWhere),
      qm_LangTrans(kNoPositionsWithout));
  if (janein(widget, qm_LangTrans(kNoPositionsQuestion), explanation.c_str()) != -1) return true;
  Global_MassCalcItem[0] = '\0';
  global_KommandoModus = quantityAttributeCommand(command);
  if (global_KommandoModus != 0) kickstart4event();
  return true;
}

void articleList(Widget widget, short command) {
  static ViewRecord* view = nullptr;
  const int table = dbnr("artikel");
  if (table <= 0) return;
  if (takeOffWithoutPositions(widget, command)) return;
  if (view == nullptr && !qm_AllocCBMemory(&view, nullptr, "new_1command")) return;
  if (view->tables[table] == nullptr) {
    if (!qmSql_CloneDBTbl(view->tables, db, "artikel")) return;
    view->tables[table]->onChoice = new_massenberechnung;
  }
  view->tables[table]->onChoiceValue = command;
  artikel_by_gewerk_sl(qmWidget_TopLevel, view, nullptr);
}

void digitizer(Widget widget, short) {
  static short state = 0;
  if (state != 0) {
    short off = 0;
    short ignored = 0;
    initdigitizer(widget, &off, &ignored);
    state = 0;
  } else {
    short on = 1;
    initdigitizer(widget, &on, &state);
  }
  qmPm_ItemSelect("digitizer_init", state);
}

void pictureToDrawing(Widget widget, short) {
  if (functioncheck4saving_short(widget) == 0) return;
  Choice choice;
  if (!choose(widget, 38, false, choice)) return;
  // The traced lines go through a private temporary DXF file, kept for the
  // import dialog until the next picture comes.
  static std::string traced;
  if (!traced.empty()) unlink(traced.c_str());
  traced = std::string(qm_privateTmpDevice()) + "/vecXXXXXX.dxf";
  const int fd = mkstemps(traced.data(), 4);
  if (fd < 0) {
    qm_Error(QM_ERR_OPEN, traced.c_str(), kOneStepSource, "pictureToDrawing", __LINE__);
    traced.clear();
    return;
  }
  close(fd);
  const WaitingCursorScope waiting(widget);
  qm_Info(0, "", _gtprintf(qm_LangTrans(kLoadingPicture), choice.path().c_str()));
  const int vectorized = qmCad_Vectorize(choice.path().c_str(), traced.c_str());
  qm_Info(0, "", "");
  if (vectorized == 0) {
    unlink(traced.c_str());
    traced.clear();
    qm_InfoWait(4, "", _gtprintf(qm_LangTrans(kPictureUnreadable), choice.path().c_str()));
    return;
  }
  const std::size_t slash = traced.rfind('/');
  dxfimport(widget, traced.substr(0, slash).c_str(), traced.substr(slash + 1).c_str());
}

// 282 and 283: the group as a drawing of its own; 283 then deletes it.
void saveGroup(Widget widget, short command) {
  if (functioncheck4group_short() != -1) {
    qm_InfoWait(4, "", qm_LangTrans(kNoGroups));
    return;
  }
  Choice choice;
  if (!choose(widget, 14, true, choice)) return;
  const std::string name = choice.bareName();
  long count = 0;
  extractgruppe(widget, choice.directory.c_str(), name.c_str(), &count);
  if (count == 0) return;
  if (command == cmd::SaveGroups) {
    short scratch = 0;
    abschlusshiddenlines(widget, choice.directory.c_str(), name.c_str(), -1, &scratch);
    qm_Info(0, "", "");
  } else {
    const std::string base = choice.directory + "/" + name;
    pppausgabe(widget, base.c_str(), name.c_str(), -1, "");
    qmCAD_DeleteSelection(widget);
  }
}

// The picture's scale on the landscape page: the larger of the drawing
// area's width and height over the printable area's, in points.
float screenshotScale(const ReportState& report) {
  Dimension width = 0, height = 0;
  if (qmWidget_DrawingArea != nullptr)
    XtVaGetValues(qmWidget_DrawingArea, XmNwidth, &width, XmNheight, &height, nullptr);
  const double across = report.pointsPerInch * report.printableWidth;
  const double down = report.pointsPerInch * report.printableHeight;
  if (across <= 0.0 || down <= 0.0) return 1.0f;
  return static_cast<float>(std::max(width / across, height / down));
}

// Grabs the drawing area into "<tmp>/<drawing>.xpm" and prints it on a
// landscape page of the report the user chooses.
void screenshot(Widget widget, short) {
  const std::string name = drawingName() + ".xpm";
  const std::string file = tmpDirectory() + "/" + name;
  qmCAD_ShowDisplayList(widget, 0);
  qmGL_FlushAndShowDrawingPlane(false);
  static ViewRecord* report = nullptr;
  if (qmVw_GrabWindow(qmWidget_DrawingArea, file.c_str()) != 0 &&
      (report != nullptr || qm_AllocCBMemory(&report, nullptr, "new_1command")) &&
      qmRp_Init(widget, report, nullptr)) {
    qmRp_InitPage(widget, report, nullptr);
    qmRp_PushPostscript(widget, report);
    qmRp_Rotate90(widget, report);
    const float scale = screenshotScale(report->report);
    qmRp_PictureFromFile(widget, tmpDirectory().c_str(), name.c_str(), 0, 0, scale, scale, 1,
                         report);
    qmRp_PopPostscript(widget, report);
    qmRp_Finish(widget, report, nullptr);
  }
  qmCAD_ShowDisplayList(widget, 1);
  qmGL_FlushAndShowDrawingPlane(false);
}

// --- Outside programs ---------------------------------------------------------------

// Starts <program directory>/bin/<program> in the background, with the
// display the program was started on; the command line or nothing when the
// program is missing (the user is told).
std::string startProgram(Widget widget, const char* program) {
  std::string path = qm_progDevice();
  path += "/bin/";
  path += program;
  if (BinFileFound(widget, "Programm", path.c_str()) == 0) {
    qmVw_DispError(widget != nullptr ? widget : qmWidget_TopLevel, 0, qm_LangTrans("System"),
                   path.c_str(), qm_LangTrans(kProgramNotFound));
    return {};
  }
  std::vector<std::string> argv = {path};
  if (global_argv_display != nullptr && global_argv_display[0] != '\0') {
    argv.emplace_back("-display");
    argv.emplace_back(global_argv_display);
  }
  if (!qm_LaunchProgramDetached(argv)) return {};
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
  deleteDimensions(widget, kRemoveShownDimensions);
}

void dimensionsAutomatic(Widget widget, short command) {
  if (check4masse(widget) != 0)
    deleteDimensions(widget, kRemoveAllDimensions);
  if (command == cmd::DimRasterCreate) {
    drawmasshelplines(widget, 0);
    return;
  }
  if (yes(janein(widget, qm_LangTrans(kAutomaticDimensionsQuestion),
                 joined(kAutomaticDimensionsText).c_str())))
    drawmasshelplines(widget, 1);
}

void hiddenLinesBatch(Widget widget, short) {
  if (yes(qm_Query(widget, qm_LangTrans(kHiddenLinesBatchQuestion),
                   joined(kHiddenLinesBatchText).c_str(),
                   1)))
    batchverdecktekanten(widget);
}

void purgeEmptyElements(Widget widget, short) {
  if (!yes(qm_Query(widget, qm_LangTrans(kPurgeElementsQuestion), qm_LangTrans(kPurgeElementsText),
                    0)))
    return;
  if (!yes(qm_Query(widget, qm_LangTrans(kAreYouSure), qm_LangTrans(kSafetyQuestion),
                    0)))
    return;
  showList(widget, 2, -1);
}

void contentList(Widget widget, short command) {
  showList(widget, command == cmd::ShowUsedLayer ? 0 : command == cmd::ShowUsedLibraries ? 2 : 1,
           0);
}

void selectionDelete(Widget widget, short) {
  if (yes(janein(widget, qm_LangTrans(kDeleteGroupQuestion), qm_LangTrans(kDeleteGroupText))))
    qmCAD_DeleteSelection(widget);
}

void selectWindow(Widget widget, short) {
  qmCAD_DisplayDrawing(widget, 1);
  qm_Info(0, "", "");
}

void complexSolid(Widget widget, short) {
  if (functioncheck4group_short() == 0) return;
  if (yes(janein(widget, qm_LangTrans(kComplexSolidQuestion), joined(kComplexSolidText).c_str())))
    drawkomplexsolid(widget);
}

void unerase(Widget widget, short) {
  if (yes(janein(widget, qm_LangTrans(kUneraseQuestion), qm_LangTrans(kUneraseText))))
    qmCAD_UneraseDrawing(widget);
}

void textureDialog(Widget widget, short command) {
  Widget parent = parentOf(widget);
  if (command == cmd::Attrib_Texture)
    ProzeduralMainShell = dialog_prozeduraltextur_Create(parent, nullptr, nullptr);
  if (command == cmd::Attrib_TextureBitmap)
    BitmapMainShell = dialog_bitmaptextur_Create(parent, nullptr, nullptr);
  if (command == cmd::Attrib_TextureBump)
    BumpMainShell = dialog_bumptextur_Create(parent, nullptr, nullptr);
}

void elementChooser(Widget widget, short command) {
  ElementMainShell = dialog_loadelement_Create(
      widget, static_cast<short>(command - cmd::PlaceLibraryUsing1P + cmd::DoPlaceLibraryUsing1P));
}

void openingChooser(Widget widget, short command) {
  WallMainShell = dialog_loadwallopening_Create(
      widget, command == cmd::PlaceWallopening_Fix ? cmd::DoPlaceWallopening_Fix
                                                   : cmd::DoPlaceWallopening_Scale);
}

void layerTool(Widget widget, short command) {
  if (command == cmd::LayerEdit) editLTool(widget, nullptr, nullptr);
  if (command == cmd::LayerLoad) loadLTool(widget, nullptr, nullptr);
  if (command == cmd::LayerSave) saveLTool(widget, nullptr, nullptr);
}

// Actions that are one call on the widget.
template <void (*call)(Widget)>
void on(Widget widget, short) {
  call(widget);
}
template <void (*call)()>
void plain(Widget, short) {
  call();
}
template <auto call>
void discarding(Widget widget, short) {
  (void)call(widget);
}

void wallsFromLines(Widget widget, short command) { lines2wall(widget, command); }
void solidsToSurfaces(Widget widget, short command) { solid2newsurfaces(widget, command); }
void openingGenerator(Widget widget, short) { erzeugemaueroeffnungen(widget, nullptr, nullptr); }
void visualDialog(Widget widget, short) { qmVw_VisualDialog(widget, nullptr, nullptr); }
void layerChoice(Widget widget, short) { dialog_layerselc_Create(widget, nullptr, nullptr); }
void detailDialog(Widget widget, short) { dialog_detailview_Create(widget, nullptr, nullptr); }
void setupDialog(Widget widget, short) { dialog_TALVOSetup_Create(widget, nullptr); }
void lowerSelection(Widget widget, short) { doblanking(widget, 0); }
void raiseSelection(Widget widget, short) { doblanking(widget, -1); }

void fontSheet(Widget widget, short) {
  newDrawing(widget, 0);
  drawallfonts(widget);
  qmCAD_DisplayDrawing(widget, 1);
}

// --- The table ------------------------------------------------------------------------

struct OneStepRow {
  CommandList commands;
  void (*action)(Widget widget, short command);
  bool needsEntries = false;  // E: nothing on an empty drawing
  bool needsSaved = false;    // S: the current drawing saved or droppable first
  bool endsFirst = false;     // the command ends before its action
};

// The one-step actions: what each number without a row in the dispatch
// table does in its first step. Not the commands that give way to the next
// request (kGivingWayCommands in command_dispatch.cpp), another set.
constexpr OneStepRow kOneStepActions[] = {
    {.commands = {cmd::Attrib_Calc_Aequator, cmd::Attrib_Calc_Area, cmd::Attrib_Calc_Length,
                  cmd::Attrib_Calc_MaxArea, cmd::Attrib_Calc_MaxLength, cmd::Attrib_Calc_Pieces,
                  cmd::Attrib_Calc_Surface, cmd::Attrib_Calc_Surface2, cmd::Attrib_Calc_Volume,
                  cmd::Attrib_Calc_WallInnerLength, cmd::Attrib_Calc_WallInnerOuterLength,
                  cmd::Attrib_Calc_WallInnerOuterSurface, cmd::Attrib_Calc_WallInnerSurface,
                  cmd::Attrib_Calc_WallLength, cmd::Attrib_Calc_WallOuterLength,
                  cmd::Attrib_Calc_WallOuterSurface, cmd::Attrib_Calc_WallSurface,
                  cmd::Attrib_Calc_WallVolume, cmd::Attrib_Calc_WallbottomArea},
     .action = articleList, .needsEntries = true, .needsSaved = true, .endsFirst = true},
    {.commands = {cmd::Attrib_Floor}, .action = discarding<dialog_setaufmass_Create>,
     .needsEntries = true},
    {.commands = {cmd::Attrib_Remove}, .action = discarding<dialog_removeattribut_Create>},
    {.commands = {cmd::Attrib_Texture, cmd::Attrib_TextureBitmap, cmd::Attrib_TextureBump},
     .action = textureDialog},
    {.commands = {cmd::CursorBig}, .action = bigCursor},
    {.commands = {cmd::CursorSnaps2Modell, cmd::CursorSnaps2Raster}, .action = catchMode},
    {.commands = {cmd::DXF2Drawing}, .action = dxfToDrawing, .needsSaved = true},
    {.commands = {cmd::DimDelete}, .action = dimensionsDelete, .needsEntries = true},
    {.commands = {cmd::DimRasterAndValuesCreate, cmd::DimRasterCreate},
     .action = dimensionsAutomatic},
    {.commands = {cmd::Drawing22D}, .action = discarding<generate2dzeichnung>, .needsEntries = true,
     .needsSaved = true},
    {.commands = {cmd::Drawing23DStudio, cmd::Drawing2STL}, .action = triangulatedExport,
     .needsEntries = true, .needsSaved = true},
    {.commands = {cmd::Drawing2Animation}, .action = plain<qmCad_CallAnimation>,
     .needsEntries = true, .needsSaved = true},
    {.commands = {cmd::Drawing2Archive}, .action = archiveDrawing, .needsEntries = true},
    {.commands = {cmd::Drawing2Calculation, cmd::Drawing2Cubatur, cmd::Drawing2Roomareas},
     .action = quantities, .needsEntries = true},
    {.commands = {cmd::Drawing2Tessarin}, .action = visualDialog, .needsEntries = true,
     .needsSaved = true},
    {.commands = {cmd::Drawing2DXF}, .action = drawingToDxf, .needsEntries = true},
    {.commands = {cmd::Drawing2Facade}, .action = on<fassadenabwicklung>, .needsEntries = true},
    {.commands = {cmd::Drawing2RenderPark}, .action = renderParkScene, .needsEntries = true,
     .needsSaved = true},
    {.commands = {cmd::Drawing2Scribble}, .action = discarding<dialog_scribble2d_Create>,
     .needsEntries = true},
    {.commands = {cmd::Drawing2Surfaces, cmd::Drawing2Triangles}, .action = solidsToSurfaces,
     .needsEntries = true},
    {.commands = {cmd::Drawing2VRML}, .action = vrmlScene, .needsEntries = true,
     .needsSaved = true},
    {.commands = {cmd::DrawingAllRefresh}, .action = refreshAll},
    {.commands = {cmd::DrawingCopy}, .action = copyDrawing},
    {.commands = {cmd::DrawingErase}, .action = eraseDrawing},
    {.commands = {cmd::DrawingNew}, .action = newDrawing, .needsSaved = true},
    {.commands = {cmd::DrawingOpen}, .action = openDrawing},
    {.commands = {cmd::DrawingOptimize}, .action = optimizeDrawing, .needsEntries = true},
    {.commands = {cmd::DrawingRefresh},
     .action = [](Widget widget, short) { qmCAD_ShowDisplayList(widget, 1); }},
    {.commands = {cmd::DrawingSave}, .action = saveDrawing, .needsEntries = true},
    {.commands = {cmd::HL_Delete}, .action = discarding<helplinedelete>},
    {.commands = {cmd::Hiddenlines}, .action = on<verdecktekanten>, .needsEntries = true},
    {.commands = {cmd::HiddenlinesBatch}, .action = hiddenLinesBatch, .needsEntries = true},
    {.commands = {cmd::InitDigitizer}, .action = digitizer},
    {.commands = {cmd::LayerEdit, cmd::LayerLoad, cmd::LayerSave}, .action = layerTool},
    {.commands = {cmd::LayerParameterStoring, cmd::LibraryInsertAsDummy, cmd::SelectionAddmode,
                  cmd::ViewDimAutoReference, cmd::ViewDynamicDialogs, cmd::ViewHLInLibrary,
                  cmd::ViewLibraryLayer, cmd::ViewMonochrome, cmd::ViewOnlineHelp,
                  cmd::ViewPenwidth, cmd::ViewPolygonColorFilled, cmd::ViewPolygonMonochromeFilled,
                  cmd::ViewText, cmd::ViewWall3D, cmd::ViewWallAxiallines, cmd::ViewWallSidelines},
     .action = applySwitch},
    {.commands = {cmd::LayerVisible}, .action = layerChoice},
    {.commands = {cmd::LibraryPurgeNULLPointer}, .action = purgeEmptyElements,
     .needsEntries = true},
    {.commands = {cmd::Lines2Wall, cmd::Lines2Wall2}, .action = wallsFromLines,
     .needsEntries = true},
    {.commands = {cmd::ModellOrigin2LeftBottom, cmd::ModellOrigin2LeftMiddle,
                  cmd::ModellOrigin2LeftTop, cmd::ModellOrigin2Middle,
                  cmd::ModellOrigin2MiddleBottom, cmd::ModellOrigin2MiddleTop,
                  cmd::ModellOrigin2RightBottom, cmd::ModellOrigin2RightMiddle,
                  cmd::ModellOrigin2RightTop},
     .action = moveToOrigin, .needsEntries = true},
    {.commands = {cmd::OpenHistory1, cmd::OpenHistory2, cmd::OpenHistory3, cmd::OpenHistory4,
                  cmd::OpenHistory5, cmd::OpenHistory6},
     .action = recentDrawing},
    {.commands = {cmd::PlaceLibraryUsing1P, cmd::PlaceLibraryUsing3P,
                  cmd::PlaceLibraryUsing3P_MouseScale, cmd::PlaceLibraryUsing3P_XScale,
                  cmd::PlaceLibraryUsing3P_XYMouseScale, cmd::PlaceLibraryUsing3P_XYZScale,
                  cmd::PlaceLibraryUsing3P_YScale, cmd::PlaceLibraryUsing3P_ZScale,
                  cmd::PlaceLibraryUsingNull},
     .action = elementChooser},
    {.commands = {cmd::PlaceWallopening_Fix, cmd::PlaceWallopening_Scale},
     .action = openingChooser},
    {.commands = {cmd::PolygonFromSelectedLines}, .action = on<lines2polygon>,
     .needsEntries = true},
    {.commands = {cmd::ProgramClose}, .action = closeProgram, .needsSaved = true},
    {.commands = {cmd::ProofAttribParameter},
     .action = discarding<Check4WrongAttributesAndCorrect>},
    {.commands = {cmd::SaveGroups, cmd::SaveGroupsAndDelete}, .action = saveGroup,
     .needsEntries = true},
    {.commands = {cmd::Screenshot}, .action = screenshot, .needsEntries = true},
    {.commands = {cmd::SelectByApplication, cmd::SelectByAttribut, cmd::SelectByFillcolor,
                  cmd::SelectByGeom, cmd::SelectByLayer, cmd::SelectByLinetype,
                  cmd::SelectByLinewidth, cmd::SelectByOpaque, cmd::SelectByPenwidth,
                  cmd::SelectByWalltype, cmd::SelectByWallwidth},
     .action = discarding<dialog_selection_Create>, .needsEntries = true},
    {.commands = {cmd::SelectInnerWalls}, .action = on<selectinnerwalls>},
    {.commands = {cmd::SelectOuterWalls}, .action = on<selectouterwalls>},
    {.commands = {cmd::SelectWindow}, .action = selectWindow},
    {.commands = {cmd::SelectionDelete}, .action = selectionDelete, .needsEntries = true},
    {.commands = {cmd::SelectionInvert}, .action = plain<selectinvert>, .needsEntries = true},
    {.commands = {cmd::SelectionLower}, .action = lowerSelection},
    {.commands = {cmd::SelectionRaise}, .action = raiseSelection},
    {.commands = {cmd::SelectionReset}, .action = plain<selectreset>},
    {.commands = {cmd::ShowCalculator}, .action = calculator},
    {.commands = {cmd::ShowFonts2Drawing}, .action = fontSheet, .needsSaved = true},
    {.commands = {cmd::ShowKalender}, .action = calendar},
    {.commands = {cmd::ShowUsedLayer, cmd::ShowUsedLibraries, cmd::ShowUsedTextures},
     .action = contentList},
    {.commands = {cmd::ShowUserinfo}, .action = userInformation},
    {.commands = {cmd::SolidFromNPolygonsCreate}, .action = complexSolid},
    {.commands = {cmd::TextsizeReference, cmd::UpdateDetailParameter, cmd::UpdateGridParameter,
                  cmd::UpdatePersParameter},
     .action = detailDialog},
    {.commands = {cmd::TubeCreate}, .action = on<drawtubefromgroup>},
    {.commands = {cmd::UpdateCursorAngle}, .action = cursorAngle},
    {.commands = {cmd::UpdateCursorSize}, .action = discarding<dialog_setcurssize_Create>},
    {.commands = {cmd::UpdateDrawingareaParameter}, .action = setupDialog},
    {.commands = {cmd::UpdateOrthoParameter}, .action = ortho},
    {.commands = {cmd::Vectorize2Drawing}, .action = pictureToDrawing},
    {.commands = {cmd::View1Window, cmd::View2WindowsHorizontal, cmd::View2WindowsVertical,
                  cmd::View3Windows, cmd::View4Windows},
     .action = windowLayout},
    {.commands = {cmd::View2Bottom, cmd::View2Fullsize, cmd::View2Left, cmd::View2Right,
                  cmd::View2Top},
     .action = resizeWindow},
    {.commands = {cmd::View90, cmd::ViewFromAxo, cmd::ViewFromBack, cmd::ViewFromBackaxo,
                  cmd::ViewFromFront, cmd::ViewFromLeft, cmd::ViewFromRight, cmd::ViewPlane},
     .action = standardView},
    {.commands = {cmd::ViewGridOn}, .action = grid},
    {.commands = {cmd::ViewLarger}, .action = plain<larger>},
    {.commands = {cmd::ViewNextWindow}, .action = nextWindow},
    {.commands = {cmd::ViewOnlineQuery}, .action = onlineQuery},
    {.commands = {cmd::ViewPreviousWindow}, .action = previousWindow},
    {.commands = {cmd::ViewSmaller}, .action = on<zoomitout>},
    {.commands = {cmd::Wall3D}, .action = on<wall3dall>, .needsEntries = true},
    {.commands = {cmd::WallopeningsGenerate}, .action = openingGenerator},
    {.commands = {cmd::SaveParameter}, .action = saveParameters},
    {.commands = {cmd::DWG2Drawing}, .action = foreignDrawingFormat},
    {.commands = {cmd::Drawing2DWG}, .action = foreignDrawingFormat, .needsEntries = true},
    {.commands = {cmd::DrawingUnerase}, .action = unerase, .needsEntries = true},
};

// Row index + 1 by command number; 0 = no row.
const std::vector<short>& rowIndex() {
  static const std::vector<short> index = [] {
    std::vector<short> byCommand(kLastCommand + 1, 0);
    for (std::size_t row = 0; row < std::size(kOneStepActions); ++row)
      for (short n : kOneStepActions[row].commands)
        byCommand[static_cast<std::size_t>(n)] = static_cast<short>(row + 1);
    return byCommand;
  }();
  return index;
}

void runOneStep(Widget widget, short command) {
  if (command >= kFirstCommand && command <= kLastCommand) {
    const short row = rowIndex()[static_cast<std::size_t>(command)];
    if (row != 0) {
      const OneStepRow& step = kOneStepActions[row - 1];
      const bool refused =
          (step.needsEntries && qm_ModelDataEmpty(widget, talvosys.indexHandle) != 0) ||
          (step.needsSaved && functioncheck4saving_short(widget) != -1);
      if (!refused) {
        if (step.endsFirst) global_KommandoModus = 0;
        step.action(widget, command);
        // An ended command's action may request the next one.
        if (step.endsFirst && global_KommandoModus != 0) return;
      }
    }
  }
  global_KommandoModus = 0;
}

}  // namespace
}  // namespace one_step_detail

using one_step_detail::kDrawingNotFound;
using one_step_detail::kInvalidHistoryEntry;
using one_step_detail::kOneStepSource;
using one_step_detail::runOneStep;

short new_1command(Widget widget, short command, short phase, float, float, float, short) {
  switch (phase) {
    case kPhaseStart:
      talvosys.rubberBandOn = 0;
      pushpopxorform(0);
      return -1;
    case kPhaseStep:
      runOneStep(widget, command);
      return 0;
    case kPhaseEnd:
      talvosys.rubberBandOn = 0;
      pushpopxorform(1);
      return 0;
    default:
      return 0;
  }
}

void _loadhistory(Widget widget, short n) {
  if (functioncheck4saving_short(widget) != -1) return;
  const std::string item = "history_" + std::to_string(n);
  const char* label = qmPm_GetItemLabel(item.c_str(), qm_GetNormalFont());
  const std::string entry = qm_field::orEmpty(label);
  const std::size_t slash = entry.rfind('/');
  if (slash == std::string::npos) {
    qm_Error(5, _gtprintf(qm_LangTrans(kInvalidHistoryEntry), item.c_str(), entry.c_str()),
             kOneStepSource, "_loadhistory", __LINE__);
    return;
  }
  const std::string directory = entry.substr(0, slash);
  const std::string name = entry.substr(slash + 1);
  if (exist_short((entry + ".iii").c_str()) == 0) {
    qm_Error(5, _gtprintf(qm_LangTrans(kDrawingNotFound), entry.c_str()),
             kOneStepSource, "_loadhistory", __LINE__);
    return;
  }
  doloadfile(widget, directory.c_str(), name.c_str(), -1);
}
