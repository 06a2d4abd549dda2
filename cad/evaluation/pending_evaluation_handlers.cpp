// Stand-ins for the evaluation, plot and section-view handlers until they
// are built: each refuses to start and tells the user so.
#include "command_handlers.h"

short new_plot(Widget widget, short command, short phase, float x, float y, float z, short pointFlag) {
  return pendingCommandHandler("new_plot", widget, command, phase, x, y, z, pointFlag);
}

short new_erzeugeschnittansicht(Widget widget, short command, short phase, float x, float y, float z, short pointFlag) {
  return pendingCommandHandler("new_erzeugeschnittansicht", widget, command, phase, x, y, z, pointFlag);
}
