// Stand-in for the program frame until the main window is built: the start
// reports that the window is not available and goes no further.
#include "qm_frame.h"
#include "qm_trace.h"

#include <cstdio>
#include <cstdlib>

static const char kNotAvailable[] =
    "Diese Funktion ist in dieser Version noch nicht verfügbar.";

bool qmVw_InitToplevelForm(int, char**, const char*, char**, int) {
  ctrace(1, "qmVw_InitToplevelForm: Programmfenster noch nicht verfügbar");
  std::printf("%s\n", kNotAvailable);
  return false;
}

bool qmVw_RunProgram() {
  ctrace(1, "qmVw_RunProgram: noch nicht verfügbar");
  return false;
}

bool _initAsGUI(int, char**, const char*, char**) { return false; }
bool _initAsCGI() { return false; }
void _mainLoop(XtAppContext) { std::exit(0); }
void qmVw_CloseProgram(Widget, XtPointer, XtPointer) {}
void _quitProgram(Widget, XtPointer, XtPointer) { std::exit(0); }
Widget qm_toplevelWidget() { return qmWidget_TopLevel; }
