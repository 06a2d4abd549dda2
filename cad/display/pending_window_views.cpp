// Stand-ins for the region and plane-view commands until they are built:
// they do not start.
#include "command_handlers.h"

short new_ausschnitt(Widget widget, short command, short phase, float x, float y, float z, short pointFlag) {
  return pendingCommandHandler("new_ausschnitt", widget, command, phase, x, y, z, pointFlag);
}

short new_viewbyplane(Widget widget, short command, short phase, float x, float y, float z, short pointFlag) {
  return pendingCommandHandler("new_viewbyplane", widget, command, phase, x, y, z, pointFlag);
}
