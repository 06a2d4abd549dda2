// Stand-ins for the circle services until they are built: the radius
// dialogs leave the radii as they are, the chord counts stay.
#include "construction_commands.h"

#include "qm_trace.h"

short functionget2radien_short(Widget, float*, float*) {
  ctrace(1, "functionget2radien_short: Radiendialog noch nicht verfügbar");
  return 0;
}

short donewkreisaufloesung(Widget, long*, short) {
  ctrace(1, "donewkreisaufloesung: Kreisauflösung noch nicht verfügbar");
  return 0;
}
