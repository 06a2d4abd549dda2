// Stand-in for the client selection list until the office forms are
// built: the program keeps the client loaded first.
#include "talvo_program.h"

#include "qm_errortexts.h"
#include "qm_frame.h"
#include "qm_trace.h"

int mandant_sl(Widget, ViewRecord*, XtPointer) {
  ctrace(1, "mandant_sl: Mandantenliste noch nicht verfügbar");
  qmVw_DispError(qmWidget_TopLevel, 0, "mandant_sl", "Mandant",
                 "Diese Funktion ist in dieser Version noch nicht verfügbar.");
  return 0;
}
