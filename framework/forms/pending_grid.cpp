// Stand-ins for grid loading and grid editing until they are built: the
// grid operations only trace.
#include "qm_grid.h"
#include "qm_trace.h"
#include "qm_view.h"

void table_refresh(Widget, ViewRecord*, int) {
  ctrace(1, "table_refresh: Tabellen noch nicht verfügbar");
}

bool qmTbl_GetTopRefreshTable(Widget, ViewRecord*, short* index) {
  if (index != nullptr) *index = -1;
  return false;
}

void table_direct_refresh(Widget, ViewRecord*, int) {
  ctrace(1, "table_direct_refresh: Tabellen noch nicht verfügbar");
}

bool qmDB_SaveTable(Widget, ViewRecord*, XtPointer) {
  ctrace(1, "qmDB_SaveTable: Tabellen noch nicht verfügbar, nichts gespeichert");
  return false;
}

bool qmTbl_RowGotUserInput(Widget, ViewRecord*, short, int) { return true; }
