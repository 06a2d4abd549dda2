// Stand-in for the one-step commands until they are built.
#include "command_handlers.h"

#include "qm_trace.h"

short new_1command(Widget widget, short command, short phase, float x, float y, float z, short pointFlag) {
  return pendingCommandHandler("new_1command", widget, command, phase, x, y, z, pointFlag);
}
