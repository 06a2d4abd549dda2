// Stand-ins for the start and end of the drawing work until the command
// dispatch is built.
#include "qm_trace.h"
#include "talvo.h"

void InitialCADSequence(Widget) {
  ctrace(1, "InitialCADSequence: Zeichnungsarbeit noch nicht verfügbar");
}

void FinishCADSequence(Widget) {
  ctrace(1, "FinishCADSequence: Zeichnungsarbeit noch nicht verfügbar");
}
