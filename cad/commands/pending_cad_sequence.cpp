// Stand-in for the start of the drawing work until the drawing management
// (layer table, new drawing) is built.
#include "qm_trace.h"
#include "talvo.h"

void InitialCADSequence(Widget) {
  ctrace(1, "InitialCADSequence: Zeichnungsarbeit noch nicht verfügbar");
}
