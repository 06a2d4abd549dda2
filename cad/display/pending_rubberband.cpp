// Stand-ins for the rubber band, the drag lines and the dynamic view until
// they are built: nothing is drawn, the view stays.
#include "command_handlers.h"
#include "view_geometry.h"

#include "qm_trace.h"

void Call_dynRotate(Widget, int, int) {
  ctrace(1, "Call_dynRotate: dynamische Ansicht noch nicht verfügbar");
}

void Call_dynPanning(Widget, int, int) {
  ctrace(1, "Call_dynPanning: dynamische Ansicht noch nicht verfügbar");
}

void Call_dynZoom(Widget, int, int, int) {
  ctrace(1, "Call_dynZoom: dynamische Ansicht noch nicht verfügbar");
}

void Call_dynPers(Widget, int) {
  ctrace(1, "Call_dynPers: dynamische Ansicht noch nicht verfügbar");
}
