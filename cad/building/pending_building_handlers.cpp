// Stand-ins for the wall-opening handlers until they are built:
// each refuses to start and tells the user so.
#include "command_handlers.h"

short new_wallplaceopenings(Widget widget, short command, short phase, float x, float y, float z, short pointFlag) {
  return pendingCommandHandler("new_wallplaceopenings", widget, command, phase, x, y, z, pointFlag);
}

short new_walladjustwopen(Widget widget, short command, short phase, float x, float y, float z, short pointFlag) {
  return pendingCommandHandler("new_walladjustwopen", widget, command, phase, x, y, z, pointFlag);
}
