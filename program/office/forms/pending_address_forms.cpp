// Stand-ins for the address upkeep tools until they are built: the user
// is told that they are not available yet.
#include "talvo_program.h"

#include "qm_errortexts.h"
#include "qm_frame.h"
#include "qm_trace.h"

#include <string>

namespace {

Widget addressFormNotAvailable(Widget parent, const char* function, const char* title) {
  ctrace(1, (std::string(function) + ": Adressformular noch nicht verfügbar").c_str());
  qmVw_DispError(parent != nullptr ? parent : qmWidget_TopLevel, 0, function, title,
                 "Diese Funktion ist in dieser Version noch nicht verfügbar.");
  return nullptr;
}

}  // namespace

Widget View_Adressen_Quickerase(Widget parent, ViewRecord*, XtPointer) {
  return addressFormNotAvailable(parent, "View_Adressen_Quickerase", "Adressen löschen.");
}

Widget Adressen_EmailUpdate(Widget parent, ViewRecord*, XtPointer) {
  return addressFormNotAvailable(parent, "Adressen_EmailUpdate", "Email-Adressen pflegen.");
}

void View_Adressen_CheckEmail(Widget parent, ViewRecord*) {
  addressFormNotAvailable(parent, "View_Adressen_CheckEmail", "Email-Adressen überprüfen.");
}
