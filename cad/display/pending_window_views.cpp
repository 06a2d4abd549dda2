// Stand-ins for the window views until they are built: no pick file is
// reopened, no view is reset, and the window-save and plane-view commands
// do not start.
#include "command_handlers.h"
#include "qm_trace.h"
#include "qm_window_layout.h"

void initdiefenstergroessen(void*, short) {
  ctrace(1, "initdiefenstergroessen: Fensteransichten noch nicht verfügbar");
}

short new_ausschnitt(Widget widget, short command, short phase, float x, float y, float z, short pointFlag) {
  return pendingCommandHandler("new_ausschnitt", widget, command, phase, x, y, z, pointFlag);
}

short new_viewbyplane(Widget widget, short command, short phase, float x, float y, float z, short pointFlag) {
  return pendingCommandHandler("new_viewbyplane", widget, command, phase, x, y, z, pointFlag);
}
