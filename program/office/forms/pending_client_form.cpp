// Stand-in for the client form until the office forms are built: the user
// is told that it is not available yet.
#include "talvo_program.h"

#include "qm_messages.h"
#include "qm_trace.h"

Widget View_Mandant(Widget, ViewRecord*, XtPointer) {
  ctrace(1, "View_Mandant: Mandantenformular noch nicht verfügbar");
  qm_Info(1, "", "Diese Funktion ist in dieser Version noch nicht verfügbar.");
  return nullptr;
}
