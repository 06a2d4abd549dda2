// Stand-ins for the point-chain commands and the storing of their points
// until the construction basics are built: nothing is collected.
#include "command_handlers.h"

#include "qm_trace.h"

short new_collectline(Widget widget, short phase, short command, float x, float y, float z,
                      short pointFlag) {
  return pendingCommandHandler("new_collectline", widget, command, phase, x, y, z, pointFlag);
}

void SaveLineps2ModellLines(Widget) {
  ctrace(1, "SaveLineps2ModellLines: Linien speichern noch nicht verfügbar");
}

void SaveLineps2ModellPolygon(Widget, short) {
  ctrace(1, "SaveLineps2ModellPolygon: Flächen speichern noch nicht verfügbar");
}
