// Stand-in for the bank form until it is built: opened as a zoom view (F9)
// it tells the user that it is not available yet.
#include "office_forms.h"

#include "qm_errortexts.h"
#include "qm_frame.h"
#include "qm_trace.h"

Widget View_Bank(Widget parent, ViewRecord*, XtPointer) {
  ctrace(1, "View_Bank: Stammdatenformular noch nicht verfügbar");
  qmVw_DispError(parent != nullptr ? parent : qmWidget_TopLevel, 0, "View_Bank", "Bank",
                 "Diese Funktion ist in dieser Version noch nicht verfügbar.");
  return nullptr;
}
