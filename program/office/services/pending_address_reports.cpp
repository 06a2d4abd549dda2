// Stand-ins for the address lists until the office reports are built: the
// call is traced and the user told; nothing is printed.
#include "talvo_program.h"

#include "qm_messages.h"
#include "qm_trace.h"

#include <string>

namespace {

// Gives the print callbacks one shared answer: each hands its own name to this helper, which puts
// the name in front of the trace text, shows a notice that is the same for every list, and returns
// 0. Widget, view and call data are unnamed parameters that nothing reads, so a null view does no
// harm here. The names are plain literals and do not follow a renamed callback.
int addressReportNotAvailable(const char* function) {
  ctrace(1, (std::string(function) + ": Adressliste noch nicht verfügbar").c_str());
  qm_Info(1, "", "Diese Funktion ist in dieser Version noch nicht verfügbar.");
  return 0;
}

}  // namespace

int Print_AdressenByMailer(Widget, ViewRecord*, XtPointer) {
  return addressReportNotAvailable("Print_AdressenByMailer");
}

int Print_AdressenShortOrderByKonto(Widget, ViewRecord*, XtPointer) {
  return addressReportNotAvailable("Print_AdressenShortOrderByKonto");
}

int Print_AdressenShortOrderByName(Widget, ViewRecord*, XtPointer) {
  return addressReportNotAvailable("Print_AdressenShortOrderByName");
}

int Print_AdressenShortOrderByLand(Widget, ViewRecord*, XtPointer) {
  return addressReportNotAvailable("Print_AdressenShortOrderByLand");
}

int Print_AdressenShortOrderByLandOrt(Widget, ViewRecord*, XtPointer) {
  return addressReportNotAvailable("Print_AdressenShortOrderByLandOrt");
}

int Print_AdressenShortOrderByEmail(Widget, ViewRecord*, XtPointer) {
  return addressReportNotAvailable("Print_AdressenShortOrderByEmail");
}

int Print_AdressenShortOrderByGruppe(Widget, ViewRecord*, XtPointer) {
  return addressReportNotAvailable("Print_AdressenShortOrderByGruppe");
}
