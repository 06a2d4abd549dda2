// Stand-in for the client form until the office forms are built: the user
// is told that it is not available yet.
#include "talvo_program.h"

#include "qm_errortexts.h"
#include "qm_frame.h"
#include "qm_trace.h"

Widget View_Mandant(Widget parent, ViewRecord*, XtPointer) {
  ctrace(1, "View_Mandant: Mandantenformular noch nicht verfügbar");
  qmVw_DispError(parent != nullptr ? parent : qmWidget_TopLevel, 0, "View_Mandant", "Mandant",
                 "Diese Funktion ist in dieser Version noch nicht verfügbar.");
  return nullptr;
}
