// Stand-ins for the tool bar's icon containers until they are built: the
// tool bar stays empty and has nothing to toggle.
#include "qm_trace.h"
#include "talvo.h"

bool BuildIconContainer(Widget) {
  ctrace(1, "BuildIconContainer: Iconleisten noch nicht verfügbar");
  return true;
}

void cb_containertoggle(Widget, XtPointer, XtPointer) {
  ctrace(1, "cb_containertoggle: Iconleisten noch nicht verfügbar");
}
