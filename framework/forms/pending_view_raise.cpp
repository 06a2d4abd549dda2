// Stand-in for raising a closed view again until the view containers are
// built: the view stays as it is.
#include "qm_trace.h"
#include "qm_view.h"

void qmVw_RaiseShell(Widget, XtPointer, XtPointer) {
  ctrace(1, "qmVw_RaiseShell: Fenster wiederherstellen noch nicht verfügbar");
}
