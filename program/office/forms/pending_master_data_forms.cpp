// Stand-ins for the forms of super-groups, payment terms and places until
// the office forms are built: the user is told that they are not available
// yet.
#include "talvo_program.h"

#include "qm_errortexts.h"
#include "qm_frame.h"
#include "qm_trace.h"

#include <string>

namespace {

Widget masterDataFormNotAvailable(Widget parent, const char* function, const char* title) {
  ctrace(1, (std::string(function) + ": Stammdatenformular noch nicht verfügbar").c_str());
  qmVw_DispError(parent != nullptr ? parent : qmWidget_TopLevel, 0, function, title,
                 "Diese Funktion ist in dieser Version noch nicht verfügbar.");
  return nullptr;
}

}  // namespace

Widget View_Mailer(Widget parent, ViewRecord*, XtPointer) {
  return masterDataFormNotAvailable(parent, "View_Mailer", "Obergruppe/Zusammenfassung");
}

Widget View_OrderTerms(Widget parent, ViewRecord*, XtPointer) {
  return masterDataFormNotAvailable(parent, "View_OrderTerms", "Zahlungsbedingungen");
}

Widget View_Orte(Widget parent, ViewRecord*, XtPointer) {
  return masterDataFormNotAvailable(parent, "View_Orte", "Orte");
}
