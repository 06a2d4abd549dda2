// Stand-ins for selection until it is built.
#include "command_handlers.h"

#include "qm_trace.h"

short new_selectentity(Widget widget, short command, short phase, float x, float y, float z, short pointFlag) {
  return pendingCommandHandler("new_selectentity", widget, command, phase, x, y, z, pointFlag);
}

void selectreset() { ctrace(1, "selectreset: Auswahl noch nicht verfügbar"); }
