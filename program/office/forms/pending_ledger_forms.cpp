// Stand-ins for the forms of countries and ledger accounts until the
// ledger forms are built: opened as zoom views (F9) they tell the user
// that they are not available yet.
#include "office_forms.h"

#include "qm_errortexts.h"
#include "qm_frame.h"
#include "qm_trace.h"

#include <string>

namespace {

Widget ledgerFormNotAvailable(Widget parent, const char* function, const char* title) {
  ctrace(1, (std::string(function) + ": Stammdatenformular noch nicht verfügbar").c_str());
  qmVw_DispError(parent != nullptr ? parent : qmWidget_TopLevel, 0, function, title,
                 "Diese Funktion ist in dieser Version noch nicht verfügbar.");
  return nullptr;
}

}  // namespace

Widget View_Land(Widget parent, ViewRecord*, XtPointer) {
  return ledgerFormNotAvailable(parent, "View_Land", "Land");
}

Widget View_Sachkonto(Widget parent, ViewRecord*, XtPointer) {
  return ledgerFormNotAvailable(parent, "View_Sachkonto", "Sachkonto");
}
