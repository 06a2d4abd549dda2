// Stand-ins for the built-in user manual and tutorial until they are
// written: the documents get no body.
#include "qm_trace.h"
#include "talvo_program.h"

int qmUser_DocDokumentationUser(Widget, XtPointer, XtPointer) {
  ctrace(1, "qmUser_DocDokumentationUser: Handbuch noch nicht verfügbar");
  return 0;
}
