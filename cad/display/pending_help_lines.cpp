// Stand-in for the help-line commands until they are built.
#include "command_handlers.h"

short new_helpline(Widget widget, short command, short phase, float x, float y, float z, short pointFlag) {
  return pendingCommandHandler("new_helpline", widget, command, phase, x, y, z, pointFlag);
}
