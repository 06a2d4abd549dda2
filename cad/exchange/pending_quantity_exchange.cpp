// Stand-ins for the quantity take-off, DXF exchange, the digitizer and the
// picture conversion as the menus call them, until they are built: each
// tells the user that it is missing and reports the failure.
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

int dxfimport(Widget, const char*, const char*) {
  pendingFunctionNotice("dxfimport");
  return 0;
}

int dxfexport(Widget, const char*) {
  pendingFunctionNotice("dxfexport");
  return 0;
}

void initdigitizer(Widget, short*, short* state) {
  pendingFunctionNotice("initdigitizer");
  *state = 0;
}

bool picture2drawing(Widget, const char*) {
  pendingFunctionNotice("picture2drawing");
  return false;
}
