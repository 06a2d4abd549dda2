// Stand-ins for grid saving until it is built: nothing is saved, and every
// row counts as typed in.
#include "qm_grid.h"
#include "qm_trace.h"
#include "qm_view.h"

bool qmDB_SaveTable(Widget, ViewRecord*, XtPointer) {
  ctrace(1, "qmDB_SaveTable: Tabellen noch nicht verfügbar, nichts gespeichert");
  return false;
}

bool qmTbl_RowGotUserInput(Widget, ViewRecord*, short, int) { return true; }
