// Stand-ins for the draw-order and query commands until they are built.
#include "command_handlers.h"

short new_query(Widget widget, short command, short phase, float x, float y, float z, short pointFlag) {
  return pendingCommandHandler("new_query", widget, command, phase, x, y, z, pointFlag);
}

short new_order(Widget widget, short command, short phase, float x, float y, float z, short pointFlag) {
  return pendingCommandHandler("new_order", widget, command, phase, x, y, z, pointFlag);
}
