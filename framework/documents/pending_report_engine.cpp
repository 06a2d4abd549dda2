// Stand-in for the report engine until it is built: no report starts, and
// the user is told so.
#include "qm_messages.h"
#include "qm_report.h"
#include "qm_trace.h"

int qmRp_Init(Widget, ViewRecord*, XtPointer) {
  ctrace(1, "qmRp_Init: Berichte noch nicht verfügbar");
  qm_Info(1, "", "Diese Funktion ist in dieser Version noch nicht verfügbar.");
  return 0;
}
