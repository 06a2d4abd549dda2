// Stand-ins for the kernel's drawing-area handlers until the command
// dispatch is built: events are taken and ignored.
#include "qm_trace.h"
#include "talvo.h"

void DrawingArea_CB(Widget, XtPointer, XEvent*, Boolean*) {
  ctrace(1, "DrawingArea_CB: Befehlsverarbeitung noch nicht verfügbar");
}

void drawing_area_callback(Widget, XtPointer, XtPointer) {
  ctrace(1, "drawing_area_callback: Befehlsverarbeitung noch nicht verfügbar");
}
