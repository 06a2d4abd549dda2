// Stand-in for the drawing-status window until the display views are
// built: nothing is shown.
#include "display_list.h"
#include "qm_trace.h"
#include "talvo.h"

static const char kDrawingStatusMissing[] =
    "Diese Funktion ist in dieser Version noch nicht verfügbar.";

void cb_displayer(Widget, XtPointer, XtPointer) {
  ctrace(1, "cb_displayer: Zeichnungsstatus noch nicht verfügbar");
  ctrace(1, kDrawingStatusMissing);
}

// Decorations of a redraw: not drawn until the status panel is built.
void showorigincross(Widget) {}
void showaxistripod(Widget) {}
void qmCAD_ShowDrawingStatus(Widget) {
  static bool traced = false;
  if (!traced) ctrace(1, "qmCAD_ShowDrawingStatus: Zeichnungsstatus noch nicht verfügbar");
  traced = true;
}
