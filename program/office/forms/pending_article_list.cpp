// Stand-in for the article list by trade until the office lists are built:
// the user is told that it is not available yet; nothing is chosen.
#include "qm_errortexts.h"
#include "qm_frame.h"
#include "qm_trace.h"
#include "talvo_program.h"

int artikel_by_gewerk_sl(Widget widget, ViewRecord*, XtPointer) {
  ctrace(1, "artikel_by_gewerk_sl: Artikelliste noch nicht verfügbar");
  qmVw_DispError(widget != nullptr ? widget : qmWidget_TopLevel, 0, "artikel_by_gewerk_sl",
                 "Positionen Auswahl",
                 "Diese Funktion ist in dieser Version noch nicht verfügbar.");
  return 0;
}
