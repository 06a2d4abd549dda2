// What the command layer gives the command families: the rows of the
// command table (each family adds its own span of rows when the kernel is
// loaded), the command layer's own handlers, the cursor, window menus and
// entity events, the standard questions and what the one-step actions
// share. The families' handlers are declared in the families' headers; the
// parameter dialogs, the rubber band, the dynamic view and the backups with
// their own layers.
#pragma once

#include "command_numbers.h"
#include "qm_widget_handle.h"
#include "talvo_commands.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>

// --- The command table ------------------------------------------------------

// Opens (first builds) a parameter dialog under the parent; its shell.
using ParameterDialogOpener = Widget (*)(Widget parent);
// Stores what a point-chain command collected (widget, command).
using CollectedPointsStore = void (*)(Widget widget, short command);
// What a one-step command does in its first step (widget, command).
using OneStepAction = void (*)(Widget widget, short command);

// One step around a handler call. Steps of phase 1 run before the handler;
// in phase 5 the step kHandler marks where the handler is called.
struct CommandStep {
  enum Kind : std::uint8_t {
    kNone,
    kDialog,         // open `dialog` into entry `slot` (with Modul_DialogFlag), mark it
    kCatchOff,       // global_disableCursorCatch = 1
    kCatchOn,        // global_disableCursorCatch = 0
    kUnmapShell,     // unmap *shell's window when it exists
    kHide,           // hideShell(entry slot), clear its mark
    kHideKeepMark,   // hideShell(entry slot), mark stays
    kHideShell,      // hideShell(*shell)
    kShowShell,      // showShell(*shell)
    kHandler,        // the row's handler with phase 5
    kStoreCollected, // the row's store when the handler returned non-zero
    kChain,          // global_KommandoModus = slot
  };
  Kind kind = kNone;
  short slot = 0;
  ParameterDialogOpener dialog = nullptr;
  Widget* shell = nullptr;
};

// The steps by name, for the rows.
namespace command_steps {
constexpr CommandStep dialog(ParameterDialogOpener open, short slot) {
  return {CommandStep::kDialog, slot, open, nullptr};
}
constexpr CommandStep hide(short slot) { return {CommandStep::kHide, slot, nullptr, nullptr}; }
constexpr CommandStep hideKeepingMark(short slot) {
  return {CommandStep::kHideKeepMark, slot, nullptr, nullptr};
}
constexpr CommandStep unmap(Widget* shell) {
  return {CommandStep::kUnmapShell, 0, nullptr, shell};
}
constexpr CommandStep hideLibrary(Widget* shell) {
  return {CommandStep::kHideShell, 0, nullptr, shell};
}
constexpr CommandStep show(Widget* shell) { return {CommandStep::kShowShell, 0, nullptr, shell}; }
constexpr CommandStep chainTo(short command) {
  return {CommandStep::kChain, command, nullptr, nullptr};
}
inline constexpr CommandStep catchOff{CommandStep::kCatchOff};
inline constexpr CommandStep catchOn{CommandStep::kCatchOn};
inline constexpr CommandStep handler{CommandStep::kHandler};
inline constexpr CommandStep storeCollected{CommandStep::kStoreCollected};
}  // namespace command_steps

// A row of the command table: the commands it covers, their kind and all
// their properties. Every command number stands in exactly one row.
//   kSteps    a handler (one of three argument orders) called in phases 1,
//             3 and 5, with the row's steps around it in phases 1 and 5;
//   kOneStep  new_1command: the rubber-band form saved at the start, the
//             action in the first step, then the command ends;
//   kInert    nothing in any phase.
// Tests may put a recording handler into a row.
struct CommandRow {
  enum Kind : std::uint8_t { kSteps, kOneStep, kInert };

  CommandList commands;  // by name: {cmd::LineCreate}
  Kind kind = kSteps;
  // kSteps
  CommandHandler handler = nullptr;
  CollectLineHandler collect = nullptr;  // new_collectline's order
  DrawWallHandler wall = nullptr;        // new_drawwall's order
  std::array<CommandStep, 3> start{};
  std::array<CommandStep, 5> end{};
  bool startResultIgnored = false;  // phase-1 result not examined
  bool helpLine = false;            // a zero phase-3 result ends the command
  CollectedPointsStore store = nullptr;
  CommandHandler secondStep = nullptr;  // called after the handler in phase 3
  // kOneStep
  OneStepAction action = nullptr;  // none: the command only starts and ends
  // Every kind.
  bool givesWay = false;      // ends when the next command is requested, not in the recent list
  bool needsEntries = false;  // refused on an empty drawing (kSteps: before the handler)
  bool needsSaved = false;    // kOneStep: the current drawing saved or droppable first
  bool endsFirst = false;     // kOneStep: the command ends before its action
};

// Adds a command family's rows to the command table; each family calls it
// once, from the initialiser of a constant of its row file, while the
// kernel is loaded. Returns true.
bool addCommandRows(std::span<CommandRow> rows);
// The command table: the spans added, in the order they came.
std::span<const std::span<CommandRow>> commandTable();

// --- The start and end of the drawing work -----------------------------------

// A family's step at the start or the end of the drawing work.
using DrawingWorkStep = void (*)();
// Adds a family's steps: `start` runs in InitialCADSequence after the layer
// settings are loaded, `end` first in FinishCADSequence; each family calls
// it from the initialiser of a constant while the kernel is loaded.
// Returns true.
bool addDrawingWorkSteps(DrawingWorkStep start, DrawingWorkStep end);

// --- The command layer's own handlers -----------------------------------------

short new_selectentity(Widget widget, short command, short phase, float x, float y, float z,
                       short pointFlag);
short new_query(Widget widget, short command, short phase, float x, float y, float z,
                short pointFlag);
short new_order(Widget widget, short command, short phase, float x, float y, float z,
                short pointFlag);
// The one-step commands: phase 1 saves the rubber-band form (-1), phase 3
// runs the action of the command's row unless the row refuses it now and
// ends the command, phase 5 restores the form.
short new_1command(Widget widget, short command, short phase, float x, float y, float z,
                   short pointFlag);
// Opens the drawing of the n-th entry (1 to 6) of the recent-drawings menu.
void _loadhistory(Widget widget, short n);
short new_viewbyplane(Widget widget, short command, short phase, float x, float y, float z,
                      short pointFlag);
// Command 109: the zoom box.
short new_zoom(Widget widget, short command, short phase, float x, float y, float z,
               short pointFlag);

// Catch modes of calccursor: the grid, the lines drawn on screen, free, and
// the lines with the grid where none is near (the point button's mode).
enum CatchMode : short {
  kCatchGrid = 0,
  kCatchLines = 1,
  kCatchFree = 2,
  kCatchLinesElseGrid = 3,
};
// The snapped cursor point for the pointer's model position.
void calccursor(Widget widget, float pointerX, float pointerY, float* x, float* y, float* z,
                unsigned char catchOff, unsigned char ctrl, unsigned char windows,
                short catchMode);
// Reads typed coordinates: 1 a point, 2 a bare distance (in *x), 0 none.
short functiongetkeyboardkoordinaten(Widget widget, char* text, float* x, float* y, float* z);
// The two popup menus of the drawing area.
void QuickWindowMenu(Widget widget);
// Highlights "elem_menu" and "elem_zurueckstufen" while an element is raised.
void fn_setpd_elem_aktiv(short active);
// Hook of the point-chain and wall handlers; does nothing.
void enablecriticalbottomitems(Widget widget);
// On-line help switch mirrored by "online_hilfe_toggle".
extern std::uint8_t global_onlineHilfe;
void HistoryWindowMenu(Widget widget, short* recent);
// Pressing on entities without a command.
void newdrawing_event(Widget widget, float x, float y, float z);
void updateentry_event(Widget widget, float x, float y, float z);
void selectentry_event(Widget widget, float x, float y, float z);
// Take the settings of the entry picked last (cadindex, the current display entry) over
// into the drawing parameters.
void SetWallParameterFromPicindex(Widget widget);
void SetLineParameterFromPicindex(Widget widget);
void SetTextParameterFromPicindex(Widget widget);
void SetDimParameterFromPicindex(Widget widget);
// Makes the layer current; with settings stored per layer they change too.
void _setcurrentlayer(Widget widget, short layer);
// Ends the selection.
void selectreset();
// Shows the information of the entity under the cursor.
void entityonlinequery(Widget widget, float x, float y, float z);



// --- Standard questions of the commands ------------------------------------

// -1 a single entry (also when no group exists), 0 the group, 27 cancelled.
short functioneintragodergruppe_short(Widget widget);
// While *answer is 0 asks entry or group into it; 0 when cancelled (the
// entry value put back), else -1.
short manipgrouporentry(Widget widget, short* answer);
// -1 the whole drawing (also when no group exists), 0 the group, 27 cancelled.
short functionallesodergruppe_short(Widget widget);
// After a manipulation's closing update: asks whether to keep the result;
// No or Escape removes the records from *firstRecord on and cuts both
// files back to the marks. 0 kept after asking, -1 otherwise.
short functionfragebehalten_short(Widget widget, std::int32_t* firstRecord,
                                  std::int32_t* indexMark, std::int32_t* dataMark);
// "p" without a question when ask is 0; else "p", "n" or "" (Escape).
char* functionfragenachsolidpositiv_str(Widget widget, short ask);


// --- What the one-step actions share -----------------------------------------

namespace one_step {

// The source name of the one-step commands' messages.
inline constexpr char kSource[] = "tlv4call-1stepcommands";

// A choice of the file chooser: folder and file name.
struct Choice {
  std::string directory;
  std::string name;
  std::string path() const { return directory + "/" + name; }
  // The name without its extension.
  std::string bareName() const;
};
// The file chooser of `kind` (save or open) preset with the choice; false
// when it was cancelled, else the choice holds what was chosen.
bool choose(Widget widget, short kind, bool save, Choice& choice);
// True for the answer "Ja" (-1) of a question.
inline bool yes(short answer) { return answer == -1; }
// The translations of the texts, joined.
std::string joined(std::span<const char* const> texts);
// The information window over the top level with the text in the normal font.
void informationWindow(const char* title, const char* heading, const std::string& text);
// The folders of the projects, of the exchange files and the temporary one,
// and the current drawing's name.
std::string projectDirectory();
std::string exchangeDirectory();
std::string tmpDirectory();
std::string drawingName();
// A new empty drawing, shown.
void newDrawing(Widget widget);
// Actions that are one call: on the widget, without arguments, or on the
// widget with the result dropped.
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
// After the question whether the dimension chains are to go, with the
// translation of `text` as its explanation, removes every shown dimension.
void deleteDimensions(Widget widget, const char* text);

}  // namespace one_step
