// Stand-ins for the one-step commands, the window menus and the entity
// events until they are built.
#include "command_handlers.h"

#include "qm_trace.h"

short new_1command(Widget widget, short command, short phase, float x, float y, float z, short pointFlag) {
  return pendingCommandHandler("new_1command", widget, command, phase, x, y, z, pointFlag);
}

void QuickWindowMenu(Widget) { ctrace(1, "QuickWindowMenu: Fenstermenü noch nicht verfügbar"); }

void HistoryWindowMenu(Widget, short*) {
  ctrace(1, "HistoryWindowMenu: Befehlsmenü noch nicht verfügbar");
}

void newdrawing_event(Widget, float, float, float) {
  ctrace(1, "newdrawing_event: Eintragsereignisse noch nicht verfügbar");
}

void updateentry_event(Widget, float, float, float) {
  ctrace(1, "updateentry_event: Eintragsereignisse noch nicht verfügbar");
}

void selectentry_event(Widget, float, float, float) {
  ctrace(1, "selectentry_event: Eintragsereignisse noch nicht verfügbar");
}
