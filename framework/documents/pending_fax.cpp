// Stand-in for the fax client until fax sending through a HylaFAX server is
// built: the document is not sent and the user is told.
#include "qm_report.h"

#include "qm_messages.h"
#include "qm_trace.h"

bool qmRp_SendTelefax(Widget, ViewRecord*) {
  ctrace(1, "qmRp_SendTelefax: Telefaxversand noch nicht verfügbar");
  qm_Info(1, "", "Diese Funktion ist in dieser Version noch nicht verfügbar.");
  return false;
}
