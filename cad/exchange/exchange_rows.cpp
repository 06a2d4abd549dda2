// The exchange family's rows of the command table: the area take-off and
// the plot with their steps, and the one-step commands of the quantity
// output, the DXF exchange, the digitizer and the picture conversion.
#include "quantity_exchange.h"

#include "command_dispatch.h"
#include "command_handlers.h"
#include "display_list.h"
#include "drawing_management.h"
#include "dxf_exchange.h"
#include "layer_dialogs.h"
#include "parameter_dialogs.h"
#include "plot_output.h"
#include "value_dialogs.h"
#include "talvo_program.h"
#include "vectorizer.h"

#include "qm_error.h"
#include "qm_errortexts.h"
#include "qm_files.h"
#include "qm_frame.h"
#include "qm_menu.h"
#include "qm_messages.h"
#include "qm_report.h"
#include "qm_services.h"
#include "qm_sql.h"
#include "qm_sqlmeta.h"
#include "qm_system.h"
#include "qm_translate.h"
#include "qm_widgets.h"

#include <array>
#include <string>

#include <unistd.h>

namespace exchange_rows {
namespace {

using namespace command_steps;
using one_step::Choice;
using one_step::choose;
using one_step::drawingName;
using one_step::exchangeDirectory;
using one_step::informationWindow;
using one_step::joined;
using one_step::projectDirectory;

// Ties command numbers to the code that runs them. A row names either a step handler with dialogs
// opened and hidden around it, or one action that does the whole job in a single call. The actions
// take their input from a file choice or the project folder and pass it on to the DXF reader and
// writer, the quantity reader and its export, the digitizer or the vectorizer. The article list
// instead leads into a further command, whose number travels with the choice callback. The rows
// are handed over during static initialization.
constexpr char kNoAreaEntries[] =
    "Es werden keine Flächenberechnungsflächen gefunden. Sie müssen "
    "zuerst eine Flächenaufteilung durchführen.";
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
constexpr char kLoadingPicture[] = "Lade das Bild %s.";
constexpr char kPictureUnreadable[] = "Das Bild %s kann nicht gelesen werden.";
constexpr char kNoQuantityEntries[] =
    "Diese Zeichnung enthält keine Einträge, die für eine Berechnung "
    "verwendet werden können.";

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

// The choice is preset with the exchange folder and the drawing's name. A cancelled choice writes
// nothing.
void drawingToDxf(Widget widget, short) {
  Choice choice{exchangeDirectory(), drawingName()};
  if (choose(widget, 4, true, choice)) dxfexport(widget, choice.path().c_str());
}

// The mode goes to both the entry reader and the export, so one value has to suit both calls.
struct QuantityKind {
  short command;
  const char* extension;
  short mode;
  const char* title;
  const char* heading;
  const char* hint;
};

// A command listed in the table row below but absent here would pass through quantities() without
// any effect or message.
constexpr QuantityKind kQuantityKinds[] = {
    {cmd::Drawing2Calculation, "mas", 2, "Massen", "Massenberechnung",
     "Vergeben Sie zuerst Massenzuweisungen."},
    {cmd::Drawing2Cubatur, "kub", 1, "Kubatur", "Kubaturberechnung",
     "Vergeben Sie zuerst die Kubaturzuweisungen."},
    {cmd::Drawing2Roomareas, "woh", 0, "Flächenberechnung", "Flächenberechnung",
     "Vergeben Sie zuerst Flächenberechnungszuweisungen."},
};

// The file name is fixed for each kind, for example cad_massen_ausgabe.mas, so a later run in the
// same project uses the same path again. The reader's result splits three ways: below zero stops,
// zero shows the hint on what to assign first, and a positive count goes on to the export.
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
    // Only the room areas have conditions of their own. No entries at all gives a message, while a
    // failed proof ends the command without a further one from here.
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

// A client without tender positions: the take-off says so and, when the
// user agrees, starts the attribute command with no position, so that the
// quantity is written with an empty position number. True when the client
// has no position.
bool takeOffWithoutPositions(Widget widget, short command) {
  // A count of zero or below leads to the question, and only a positive one opens the list.
  if (qmSql_GetRows(widget, "artikel") > 0) return false;
  const std::string explanation = _gtprintf(
      "%s\n%s\n%s", qm_LangTrans(kNoPositionsText), qm_LangTrans(kNoPositionsWhere),
      qm_LangTrans(kNoPositionsWithout));
  // janein answers -1 for yes. A refusal also returns true, because the caller must then stop as
  // well instead of opening a list without articles.
  if (janein(widget, qm_LangTrans(kNoPositionsQuestion), explanation.c_str()) != -1) return true;
  // Cleared before the command starts, or the item of an earlier take-off would still stand there.
  Global_MassCalcItem[0] = '\0';
  global_KommandoModus = quantityAttributeCommand(command);
  // A command number without an attribute command gives 0, and then no event is kicked off.
  if (global_KommandoModus != 0) kickstart4event();
  return true;
}

// 19-37: the article list by trade; the chosen article goes to the quantity
// take-off with the command number.
void articleList(Widget widget, short command) {
  // Allocated at the first use and kept, together with its table copy, for later calls. If cloning
  // the table fails, the view stays and the next call tries the clone again.
  static ViewRecord* view = nullptr;
  const int table = dbnr("artikel");
  if (table <= 0) return;
  if (takeOffWithoutPositions(widget, command)) return;
  if (view == nullptr && !qm_AllocCBMemory(&view, nullptr, "new_1command")) return;
  if (view->tables[table] == nullptr) {
    if (!qmSql_CloneDBTbl(view->tables, db, "artikel")) return;
    view->tables[table]->onChoice = new_massenberechnung;
  }
  // Set on every call, unlike the callback: the view is shared by all the take-off commands and
  // would otherwise pass on the number of the previous one.
  view->tables[table]->onChoiceValue = command;
  artikel_by_gewerk_sl(qmWidget_TopLevel, view, nullptr);
}

// Each call switches over. Switching on lets initdigitizer write the state, so if it leaves 0 the
// menu item stays unselected and the next call tries again. Switching off sets 0 whatever the
// device call reports.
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
  // The file of the previous picture goes only now, after a new one has been chosen, so a
  // cancelled choice leaves it in place.
  if (!traced.empty()) unlink(traced.c_str());
  traced = std::string(qm_privateTmpDevice()) + "/vecXXXXXX.dxf";
  // The 4 is the length of ".dxf", which mkstemps must keep behind the six X. It writes the final
  // name into the string itself.
  const int fd = mkstemps(traced.data(), 4);
  if (fd < 0) {
    qm_Error(QM_ERR_OPEN, traced.c_str(), one_step::kSource, "pictureToDrawing", __LINE__);
    // An empty name keeps the next call from unlinking a file that was never created.
    traced.clear();
    return;
  }
  // Only the reserved name is needed, since the vectorizer takes a path.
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
  // The import wants folder and name apart: "/tmp/vecAb12Cd.dxf" becomes "/tmp" and
  // "vecAb12Cd.dxf".
  const std::size_t slash = traced.rfind('/');
  dxfimport(widget, traced.substr(0, slash).c_str(), traced.substr(slash + 1).c_str());
}


// In the plot row catchOff at the start is paired with catchOn at the end, so the two must be
// changed together. The room row hides its dialog and then chains to the floor command.
CommandRow rows[] = {
    {.commands = {cmd::Attrib_Room}, .handler = new_aufmassberechnung,
     .start = {dialog(dialog_textpara_Create, 23)},
     .end = {hide(23), handler, chainTo(cmd::Attrib_Floor)}},
    {.commands = {cmd::Plot}, .handler = new_plot,
     .start = {dialog(dialog_DruckParameter_Create, 30), catchOff},
     .end = {hide(30), catchOn, handler}},
    {.commands = {cmd::Attrib_Calc_Aequator, cmd::Attrib_Calc_Area, cmd::Attrib_Calc_Length,
                  cmd::Attrib_Calc_MaxArea, cmd::Attrib_Calc_MaxLength, cmd::Attrib_Calc_Pieces,
                  cmd::Attrib_Calc_Surface, cmd::Attrib_Calc_Surface2, cmd::Attrib_Calc_Volume,
                  cmd::Attrib_Calc_WallInnerLength, cmd::Attrib_Calc_WallInnerOuterLength,
                  cmd::Attrib_Calc_WallInnerOuterSurface, cmd::Attrib_Calc_WallInnerSurface,
                  cmd::Attrib_Calc_WallLength, cmd::Attrib_Calc_WallOuterLength,
                  cmd::Attrib_Calc_WallOuterSurface, cmd::Attrib_Calc_WallSurface,
                  cmd::Attrib_Calc_WallVolume, cmd::Attrib_Calc_WallbottomArea},
     .kind = CommandRow::kOneStep, .action = articleList, .needsEntries = true,
     .needsSaved = true, .endsFirst = true},
    {.commands = {cmd::DXF2Drawing}, .kind = CommandRow::kOneStep, .action = dxfToDrawing,
     .givesWay = true, .needsSaved = true},
    {.commands = {cmd::Drawing2Calculation, cmd::Drawing2Cubatur, cmd::Drawing2Roomareas},
     .kind = CommandRow::kOneStep, .action = quantities, .givesWay = true, .needsEntries = true},
    {.commands = {cmd::Drawing2DXF}, .kind = CommandRow::kOneStep, .action = drawingToDxf,
     .givesWay = true, .needsEntries = true},
    {.commands = {cmd::InitDigitizer}, .kind = CommandRow::kOneStep, .action = digitizer,
     .givesWay = true},
    {.commands = {cmd::Vectorize2Drawing}, .kind = CommandRow::kOneStep,
     .action = pictureToDrawing, .givesWay = true},
};

// The initializer does the registration, and the value itself is not read. It has to stand below
// the table, because objects of one source file are initialized from top to bottom.
[[maybe_unused]] const bool added = addCommandRows(rows);

}  // namespace
}  // namespace exchange_rows
