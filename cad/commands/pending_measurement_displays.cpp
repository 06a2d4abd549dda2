// Stand-ins for the measurement displays until they are built.
#include "qm_messages.h"
#include "qm_trace.h"

#include <string>

#include <X11/Intrinsic.h>

namespace {
// The function name goes only into the trace, while the user gets the same notice for each
// display. The null result tells callers that no widget was created.
Widget measurementDisplayPending(const char* function) {
  ctrace(1, (std::string(function) + ": noch nicht verfügbar").c_str());
  qm_InfoWait(4, "", "Diese Funktion ist in dieser Version noch nicht verfügbar.");
  return nullptr;
}
}  // namespace

Widget qm_InfoDisplayDistance(Widget, float, float, float, float, float, float) {
  return measurementDisplayPending("qm_InfoDisplayDistance");
}
Widget qm_InfoDisplayIncrease(Widget, float, float, float, float, float, float) {
  return measurementDisplayPending("qm_InfoDisplayIncrease");
}
Widget qm_InfoDisplayAngle2Planes(Widget, float, float, float, float, float, float) {
  return measurementDisplayPending("qm_InfoDisplayAngle2Planes");
}
// Takes a single point, unlike the six coordinates of the displays above; the values are ignored
// here too.
Widget qm_InfoDisplayPoint(Widget, float, float, float) {
  return measurementDisplayPending("qm_InfoDisplayPoint");
}
