// Stand-ins for the wall, dimension and text handlers until they are built:
// each refuses to start and tells the user so.
#include "command_handlers.h"

short new_textedit(Widget widget, short command, short phase, float x, float y, float z, short pointFlag) {
  return pendingCommandHandler("new_textedit", widget, command, phase, x, y, z, pointFlag);
}

short new_dimneuzuweisen(Widget widget, short command, short phase, float x, float y, float z, short pointFlag) {
  return pendingCommandHandler("new_dimneuzuweisen", widget, command, phase, x, y, z, pointFlag);
}

short new_wallplaceopenings(Widget widget, short command, short phase, float x, float y, float z, short pointFlag) {
  return pendingCommandHandler("new_wallplaceopenings", widget, command, phase, x, y, z, pointFlag);
}

short new_textneuzuweisen(Widget widget, short command, short phase, float x, float y, float z, short pointFlag) {
  return pendingCommandHandler("new_textneuzuweisen", widget, command, phase, x, y, z, pointFlag);
}

short new_dimtextparachange(Widget widget, short command, short phase, float x, float y, float z, short pointFlag) {
  return pendingCommandHandler("new_dimtextparachange", widget, command, phase, x, y, z, pointFlag);
}

short new_textholenundueberarbeiten(Widget widget, short command, short phase, float x, float y, float z, short pointFlag) {
  return pendingCommandHandler("new_textholenundueberarbeiten", widget, command, phase, x, y, z, pointFlag);
}

short new_walladjustwopen(Widget widget, short command, short phase, float x, float y, float z, short pointFlag) {
  return pendingCommandHandler("new_walladjustwopen", widget, command, phase, x, y, z, pointFlag);
}
