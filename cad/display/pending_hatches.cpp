// Stand-in for the hatch code's surface stack until it is built: nothing is
// saved or restored.
#include "drawing_services.h"
#include "qm_trace.h"

void qmCAD_PushPopPicsurf(DisplaySurfaceRecord*, short) {
  ctrace(1, "qmCAD_PushPopPicsurf: Flächenstapel noch nicht verfügbar");
}
