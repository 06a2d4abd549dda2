// The program frame of libqum: start-up, event loop and orderly end, and
// the frame's globals (null or zero until the frame exists, and for good
// in start mode 3). The start mode and run state are in qm_system.h.
#pragma once

#include <X11/Intrinsic.h>

#include <cstdint>

// Opens the top-level window (start mode 0 to 3); false when a start-up step
// failed, and the program then goes no further.
bool qmVw_InitToplevelForm(int argc, char** argv, const char* programName,
                           char** fallbackResources, int startMode);

// Starts the drawing work and runs the event loop; does not come back in
// normal operation. False at once when there is no window (start mode 3).
bool qmVw_RunProgram();

// The start of a window mode (0 to 2) and of the display-less mode 3. The
// window start installs handlers that end a lost X server connection and a
// fatal toolkit error through last_hero_action.
bool _initAsGUI(int argc, char** argv, const char* programName,
                char** fallbackResources);
bool _initAsCGI();
// The event loop: key presses go to the mnemonic handler first.
[[noreturn]] void _mainLoop(XtAppContext context);
// Asks whether to end the program and ends it on "Ja".
void qmVw_CloseProgram(Widget widget, XtPointer clientData, XtPointer callData);
// The orderly end; exits with status 0.
[[noreturn]] void _quitProgram(Widget widget, XtPointer clientData, XtPointer callData);
// The top-level shell (null in start mode 3).
Widget qm_toplevelWidget();

// The toolkit application context.
extern XtAppContext qum_context;
// The top-level application shell and its display.
extern Widget qmWidget_TopLevel;
extern Display* qmWidget_TopLevel_Display;
// The form "mainform" under the top level.
extern Widget qmWidget_MainForm;
// The program's menu bar, or the separator that stands in for it.
extern Widget global_cadpulldown;
// The tool bar (mode 0) or the menu bar (modes 1 and 2).
extern Widget global_IconContainer;
// The status-line form.
extern Widget global_UserdialogForm;
// The drawing area.
extern Widget qmWidget_DrawingArea;
// 1 once the main window is complete.
extern std::uint8_t MainWindowVisible;
// The program logo in the main form, or null.
extern Widget sh_logo;
// 0 while the drawing-area handler runs or a status-line question waits;
// menu callbacks do nothing then.
extern std::uint8_t EnableNormalCallBacks;
// The requested drawing command (0 none), set by menus, keys and the
// command handlers; the drawing-area handler starts, feeds and ends it.
extern std::int16_t global_KommandoModus;
// 1 while the requested command is a transparent one.
extern std::uint8_t global_KommandoStapel;
// Step counter of the running command, raised by its handler.
extern std::int16_t global_times;
// 1 while a command has switched cursor catching off.
extern std::uint8_t global_disableCursorCatch;
// The file-open dialog and the element and wall-opening choosers, or null.
extern Widget sh_dateiauswahldialog;
extern Widget sh_elementauswahldialog;
extern Widget sh_wallopeningauswahldialog;

// Hooks of programs built on the framework, called with (widget, client
// data, call data) only when set: once before the event loop, once at the
// orderly end, and as an expose callback of the drawing area.
extern XtCallbackProc program_start_routine;
extern XtCallbackProc program_end_routine;
extern XtCallbackProc program_expose_callback;
