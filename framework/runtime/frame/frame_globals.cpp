// The one definition of the program frame's globals: widgets, display and
// application context, all null until the frame builds them, and the
// program's three hooks, null unless a program assigns them.
#include "qm_frame.h"

XtAppContext qum_context = nullptr;
Widget qmWidget_TopLevel = nullptr;
Display* qmWidget_TopLevel_Display = nullptr;
Widget qmWidget_MainForm = nullptr;
Widget global_cadpulldown = nullptr;
Widget global_IconContainer = nullptr;
Widget global_UserdialogForm = nullptr;
Widget qmWidget_DrawingArea = nullptr;
std::uint8_t MainWindowVisible = 0;
Widget sh_logo = nullptr;
std::uint8_t EnableNormalCallBacks = 1;
std::int16_t global_KommandoModus = 0;
std::uint8_t global_KommandoStapel = 0;
std::int16_t global_times = 0;
std::uint8_t global_disableCursorCatch = 0;
Widget sh_dateiauswahldialog = nullptr;
Widget sh_elementauswahldialog = nullptr;
Widget sh_wallopeningauswahldialog = nullptr;

XtCallbackProc program_start_routine = nullptr;
XtCallbackProc program_end_routine = nullptr;
XtCallbackProc program_expose_callback = nullptr;
