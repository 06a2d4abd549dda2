// Stand-in for the sketch jitter until it is built: a trace of the call.
#include "scribble.h"

#include "qm_parameters.h"
#include "qm_trace.h"

#include <string>

void scribble2d(Widget) {
  ctrace(1, ("scribble2d: Verwackeln noch nicht verfügbar (Stärke " +
             std::to_string(zeichnung.Scribble_Factor) + ")")
                .c_str());
}
