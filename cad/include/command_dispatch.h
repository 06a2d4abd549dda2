// The drawing commands' dispatch: the walk of the command table
// (command_handlers.h) that routes each command number by its row in
// phases 1, 3 and 5 with the steps around a handler (backup, parameter
// dialogs, cursor catching), the state machine of the drawing area that
// drives it, and the step prompts.
#pragma once

#include "command_handlers.h"
#include "command_numbers.h"
#include "command_requests.h"
#include "qm_widget_handle.h"
#include "talvo_commands.h"

#include <cstdint>
#include <string>
#include <vector>

// --- Dispatch --------------------------------------------------------------

// The row of the command, or null for a number of no row.
CommandRow* commandRowOf(short command);
// True for the numbers whose row is of kind inert (nothing in any phase).
bool isInertCommand(short command);

// Phase 1 (start), 3 (a point or a step) and 5 (end) of a command.
int initmaincommand(Widget widget, short command, float x, float y, float z, short pointFlag);
int domaincommand(Widget widget, short command, float x, float y, float z, short pointFlag);
int releasemaincommand(Widget widget, short command, float x, float y, float z,
                       short pointFlag);
// 1 for a command whose row gives way to the next requested one (0
// included), else 0.
int isCommandEinzelgaenger(short command);
// Phase 6 of the point chains: their collector drops its last point, also
// while another command suspends the chain; nothing when no chain collects.
void dropLastCollectedPoint(Widget widget, short command, float x, float y, float z);
// Unmap, or map and raise, the shell's window; nothing for a null shell or
// with the dynamic-dialogs switch off.
void hideShell(Widget shell);
void showShell(Widget shell);
// Shows (show 1) or hides the shell when its mark is set.
void doshoweditdialog(Widget shell, unsigned char open, int show);
// Shows or hides the marked dialogs of entry 1 and entries 18 to 35.
void showeditdialogs(int show);

// Library shells kept by the one-step commands (null until built).
extern Widget ProzeduralMainShell;
extern Widget BitmapMainShell;
extern Widget BumpMainShell;
extern Widget ElementMainShell;
extern Widget WallMainShell;

// --- State machine and drawing-area events ---------------------------------

// The point of the next event instead of the cursor (point flag -1).
extern std::uint8_t NEXTPOINT;
extern float NEXTPOINT_x, NEXTPOINT_y, NEXTPOINT_z;
// Non-zero while a command allows the orthogonal mode without a rubber band.
extern std::int16_t global_orthogonalmoeglich;
// The distance label beside the cursor (made on first use).
extern Widget global_DispLabel;
// The layer-tool shell (null until built; the start of the drawing work
// forgets it).
extern Widget sh_layertool;
// A typed distance for the next point (0 none).
extern float modul_distanz_sng;
// The last command pushed onto the recent list.
extern std::int16_t MerkeLetztenBefehl;
// Parameter dialogs are opened with their commands (Tab toggles).
extern std::uint8_t Modul_DialogFlag;
// A group (selection) exists; set after every phase 5.
extern std::uint8_t Modul_IsGroup;
// The two popup menus of the drawing area.
extern Widget Modul_QuickMenuShell1;
extern Widget Modul_HistoryMenuShell1;
// The article number of the quantity-attribute commands 414 to 432.
extern char Global_MassCalcItem[256];

inline constexpr int kRecentCommandSlots = 10;

// The handler's private state, one instance.
struct CommandDispatchState {
  short running = 0;
  float lastPoint[3] = {};
  float cursor[3] = {};
  std::uint8_t shift = 0, alt = 0, windows = 0, ctrl = 0;
  std::uint8_t catchOff = 0;
  int pressX = 0, pressY = 0;
  unsigned int dynamicState = 0;
  std::uint8_t anchored = 0;
  int dynamicStartX = 0, dynamicStartY = 0, dynamicLastX = 0, dynamicLastY = 0;
  std::uint8_t quickShown = 0, historyShown = 0;
  short* recent = nullptr;  // 10 slots, newest first
  short recentIndex = 0;
  std::string typedText;
  std::uint8_t historyFirstWrite = 1;
  std::string coordinateText, modeText;
};
CommandDispatchState& commandDispatchState();

// The menu and icon callbacks (pd_callcommand, pd_callstackcommand) are
// declared in command_requests.h.

// Sends a release and two motions to the drawing area's window.
void kickstart4event();
// Shift and Ctrl of the last decoded event (0 or 1).
int qm_IsShiftKey();
int _isCtrlKey();
// Pushes the command onto the recent list (10 slots).
void pushmaincommand(Widget widget, short command, short* recent);
// Mode 0 saves the running command (*running), mode 1 restores it.
void _pushpopKommando(int mode, short* running);
// True while a suspended command waits for its restore.
bool suspendedCommandSaved();
// Mode 0 saves the two prompt fields, mode 1 sets them back.
void pushpopcadinfo(int mode);
// Appends one line to "<user dir>/<program>.cmd_history".
void _writecmdhistory(short command, const char* kind, const char* label, float x, float y,
                      float z, int catchOn);
// Composes and shows the mode text.
void _updateinfofeld();

// --- Prompt texts -----------------------------------------------------------

// "[label]text" for the step of the command, in the scratch ring.
char* functiongetpointtext_str(Widget widget, short step, short command);
