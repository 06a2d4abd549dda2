// Stand-ins for the quantity take-off as the menus call it, until it is
// built: each tells the user that it is missing and reports the failure.
#include "command_handlers.h"
#include "quantity_exchange.h"

int new_massenberechnung(Widget, ViewRecord*, XtPointer) {
  pendingFunctionNotice("new_massenberechnung");
  return 0;
}

long _qmCad_ReadEntities(Widget, short, const char*) {
  pendingFunctionNotice("_qmCad_ReadEntities");
  return -1;
}

void qmCAD_Export2AVA(Widget, const char*, short) { pendingFunctionNotice("qmCAD_Export2AVA"); }
