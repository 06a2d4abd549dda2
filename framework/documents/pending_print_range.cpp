// Stand-in for the print range dialog until it is built: the caller's
// range stays as it set it. An answer queued for the modal question (-1)
// confirms it; without one the user is told and the report is not run.
#include "qm_report.h"

#include "qm_answers.h"
#include "qm_messages.h"
#include "qm_trace.h"

bool qmRp_Limits(Widget, ViewRecord*) {
  ctrace(1, "qmRp_Limits: Druckbereich noch nicht verfügbar");
  int answer = 0;
  if (qm_TakeQueuedAnswer(&answer)) return answer == -1;
  qm_Info(1, "", "Diese Funktion ist in dieser Version noch nicht verfügbar.");
  return false;
}
