// Stand-ins for the tool bar's icon containers until they are built: the
// tool bar stays empty, with nothing to toggle and no positions to save.
#include "drawing_services.h"
#include "qm_trace.h"
#include "talvo.h"

bool BuildIconContainer(Widget) {
  ctrace(1, "BuildIconContainer: Iconleisten noch nicht verfügbar");
  return true;
}

void cb_containertoggle(Widget, XtPointer, XtPointer) {
  ctrace(1, "cb_containertoggle: Iconleisten noch nicht verfügbar");
}

void SaveIconPosition() {
  ctrace(1, "SaveIconPosition: Iconleisten noch nicht verfügbar");
}
