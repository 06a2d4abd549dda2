// Stand-in for the element check of the file chooser until the drawing
// checks are built: no collision is found.
#include "qm_trace.h"
#include "talvo_hooks.h"

void check4elements(Widget, const char*, const char*, short*) {
  ctrace(1, "check4elements: Elementprüfung noch nicht verfügbar");
}
