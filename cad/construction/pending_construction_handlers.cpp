// Stand-ins for the construction and editing handlers until they are built:
// each refuses to start and tells the user so.
#include "command_handlers.h"

#include "qm_trace.h"

short new_erzeugebool(Widget widget, short command, short phase, float x, float y, float z, short pointFlag) {
  return pendingCommandHandler("new_erzeugebool", widget, command, phase, x, y, z, pointFlag);
}

