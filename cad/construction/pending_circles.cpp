// Stand-in for the radius dialogs of the circle commands until they are
// built: traces and leaves the radii as they are.
#include "construction_commands.h"

#include "qm_trace.h"

short functionget2radien_short(Widget, float*, float*) {
  ctrace(1, "functionget2radien_short: Radiendialog noch nicht verfügbar");
  return 0;
}
