// Stand-ins for the help and print runs of views and for the printed
// manuals until the document facade is built: the call is traced and the
// user is told.
#include "qm_docviews.h"
#include "qm_errortexts.h"
#include "qm_trace.h"

namespace {

const char kNotAvailable[] = "Diese Funktion ist in dieser Version noch nicht verfügbar.";

void notAvailable(const char* name) {
  ctrace(1, name);
  qm_DisplayInformation(nullptr, "Info", kNotAvailable, 4);
}

}  // namespace

void HelpView_CB(Widget, XtPointer, XtPointer) {
  notAvailable("HelpView_CB: Dokumentation noch nicht verfügbar");
}

void PrintView_CB(Widget, XtPointer, XtPointer) {
  notAvailable("PrintView_CB: Dokumentation noch nicht verfügbar");
}

void qm_PrintDocReference(Widget, XtPointer, XtPointer) {
  notAvailable("qm_PrintDocReference: Dokumentation noch nicht verfügbar");
}

void qm_PrintDocTutorial(Widget, XtPointer, XtPointer) {
  notAvailable("qm_PrintDocTutorial: Dokumentation noch nicht verfügbar");
}
