// Stand-ins for the evaluation and plot handlers until they
// are built: each refuses to start and tells the user so.
#include "command_handlers.h"

short new_plot(Widget widget, short command, short phase, float x, float y, float z, short pointFlag) {
  return pendingCommandHandler("new_plot", widget, command, phase, x, y, z, pointFlag);
}
