// Parts of the main window: status line, tool bar, logos and placement.
#include "qm_main_window.h"

// Defines the shared widget handles and container state of the main window, all empty at the
// start, along with functions that build nothing, so callers must cope with a null widget.
Widget sh_textanzeigefeld1 = nullptr;
Widget sh_textanzeigefeld2 = nullptr;
Widget sh_koordinatenanzeigefeld = nullptr;
Widget sh_infofeld = nullptr;
Widget sh_statusbutton = nullptr;
// One element more than kIconContainers, so kIconContainers itself is still a valid index, here
// and in the array below.
Widget global_ContainerToggle[kIconContainers + 1] = {};
std::uint8_t global_containershell_aktiv[kIconContainers + 1] = {};
std::int32_t global_containercounter = 0;

Widget CreateTalvoBottomLine(Widget) { return nullptr; }
Widget CreateToolBar(Widget, Widget) { return nullptr; }
void UnmapIconContainer(Widget) {}
void qm_DisplayStartupLogo(const char*, bool) {}
Widget qmVw_DispXPMToScreen(Widget, const char*, bool, bool) { return nullptr; }
Widget DisplayProgrammLogo(Widget) { return nullptr; }
// Hands back the argument itself and stores nothing.
AboutFunction qm_SetAboutFunction(AboutFunction function) { return function; }
void aboutCB(Widget, XtPointer, XtPointer) {}
void _AddVersionLabel(Widget, Widget) {}
void qmVw_placeShell(Widget, std::int16_t) {}
Widget qmVw_WarpToShell(Widget) { return nullptr; }
void qm_SetInputFocus(Display*, Window, int, Time) {}
Widget SH_CreatePushButton(Widget, const char*, Widget, Widget, Widget, Widget) { return nullptr; }
void closeCB(Widget, XtPointer, XtPointer) {}
