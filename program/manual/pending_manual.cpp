// Stand-in for the built-in tutorial until it is written: the document
// gets no body.
#include "qm_trace.h"
#include "talvo_program.h"

int qmUser_DocDokumentationTutorial(Widget, XtPointer, XtPointer) {
  ctrace(1, "qmUser_DocDokumentationTutorial: Tutorial noch nicht verfügbar");
  return 0;
}
