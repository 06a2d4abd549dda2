// Parts of the main window: the status line, the tool bar, the start-up and
// program logos, and placing, raising and focusing shells.
#pragma once

#include <X11/Intrinsic.h>

#include <cstdint>

// Status-line labels: prompt (left), message (right), coordinates, snap
// mode, and the "?" button (the last three in start mode 0 only).
extern Widget sh_textanzeigefeld1;
extern Widget sh_textanzeigefeld2;
extern Widget sh_koordinatenanzeigefeld;
extern Widget sh_infofeld;
extern Widget sh_statusbutton;

// Icon containers of the tool bar: toggle widget and shown flag per
// container (index 1..global_containercounter), and their number.
constexpr int kIconContainers = 64;
extern Widget global_ContainerToggle[kIconContainers + 1];
extern std::uint8_t global_containershell_aktiv[kIconContainers + 1];
extern std::int32_t global_containercounter;

Widget CreateTalvoBottomLine(Widget mainForm);
Widget CreateToolBar(Widget mainForm, Widget menuBar);
void UnmapIconContainer(Widget widget);

// Shows (flag true) or removes (false) the start-up logo; removing waits
// until 3 s of processor time have passed since it was shown.
void qm_DisplayStartupLogo(const char* text, bool show);
Widget qmVw_DispXPMToScreen(Widget parent, const char* path, bool framed,
                            bool versionLabel);
Widget DisplayProgrammLogo(Widget mainForm);

typedef void (*AboutFunction)();
AboutFunction qm_SetAboutFunction(AboutFunction function);
void aboutCB(Widget widget, XtPointer clientData, XtPointer callData);
void _AddVersionLabel(Widget parent, Widget imageLabel);

// Placement codes: 0 near the pointer, 5 top right of the main window,
// 8 screen centre, others centred over the main window.
void qmVw_placeShell(Widget shell, std::int16_t code);
// Maps and raises the shell, moves the pointer into it (its middle) when it
// stands outside and has not moved since it was seen there, and gives it
// the focus; null when the shell or the top level has no window.
Widget qmVw_WarpToShell(Widget shell);
void qm_SetInputFocus(Display* display, Window window, int revertTo, Time time);

// A managed push button "pushButton", 28 pixels high, attached to each
// neighbour that is given.
Widget SH_CreatePushButton(Widget parent, const char* text, Widget left,
                           Widget right, Widget top, Widget bottom);
// Client data: the address of a variable holding a shell; the shell is
// unmapped and destroyed and the variable cleared.
void closeCB(Widget widget, XtPointer clientData, XtPointer callData);
