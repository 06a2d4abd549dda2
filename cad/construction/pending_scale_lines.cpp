// Stand-in for the scale-limiter values of the cutting code until it is
// built: the drawing keeps no scale limiters.
#include "display_list.h"

#include "qm_trace.h"

void check4scalelines() {
  static bool traced = false;
  if (!traced) ctrace(1, "check4scalelines: Skalierungsgrenzen noch nicht verfügbar");
  traced = true;
}
