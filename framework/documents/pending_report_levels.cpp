// Stand-in for the page and level control until the report levels are
// built: no page, document or group is begun.
#include "qm_report.h"

#include "qm_trace.h"

bool qmRp_Pagecheck(Widget, ViewRecord*) {
  ctrace(1, "qmRp_Pagecheck: Seitensteuerung noch nicht verfügbar");
  return false;
}
