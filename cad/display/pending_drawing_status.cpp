// Stand-in for the drawing-status window until the display views are
// built: nothing is shown.
#include "qm_trace.h"
#include "talvo.h"

static const char kNotAvailable[] =
    "Diese Funktion ist in dieser Version noch nicht verfügbar.";

void cb_displayer(Widget, XtPointer, XtPointer) {
  ctrace(1, "cb_displayer: Zeichnungsstatus noch nicht verfügbar");
  ctrace(1, kNotAvailable);
}
