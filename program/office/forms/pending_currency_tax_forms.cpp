// Stand-ins for the currency and tax forms until they are built: the user
// is told that they are not available yet.
#include "talvo_program.h"

#include "qm_errortexts.h"
#include "qm_frame.h"
#include "qm_trace.h"

#include <string>

namespace {

Widget currencyTaxFormNotAvailable(Widget parent, const char* function, const char* title) {
  ctrace(1, (std::string(function) + ": Formular noch nicht verfügbar").c_str());
  qmVw_DispError(parent != nullptr ? parent : qmWidget_TopLevel, 0, function, title,
                 "Diese Funktion ist in dieser Version noch nicht verfügbar.");
  return nullptr;
}

}  // namespace

Widget View_Steuer(Widget parent, ViewRecord*, XtPointer) {
  return currencyTaxFormNotAvailable(parent, "View_Steuer", "Steuer");
}

Widget View_Waehrung(Widget parent, ViewRecord*, XtPointer) {
  return currencyTaxFormNotAvailable(parent, "View_Waehrung", "Währung");
}
