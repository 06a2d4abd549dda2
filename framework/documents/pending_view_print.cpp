// Stand-in for printing a view's text until the report output is built: the
// call is traced and the user told that it is not available yet.
#include "qm_messages.h"
#include "qm_trace.h"
#include "qm_windows.h"

void qmRp_PrintValuePointer(Widget, ViewRecord*, XtPointer) {
  ctrace(1, "qmRp_PrintValuePointer: Druck noch nicht verfügbar");
  qm_Info(1, "", "Diese Funktion ist in dieser Version noch nicht verfügbar.");
}
