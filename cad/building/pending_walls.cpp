// Stand-ins for the wall finders, dimensions and texts until they are
// built: the wall finders report failure, so the group stays as it was;
// the others trace and leave the drawing as it is.
#include "text_surfaces.h"
#include "wall_finders.h"

#include "qm_messages.h"
#include "qm_trace.h"

std::uint8_t findouterwalls(Widget, WallFinderResult*, ArrayDescriptor*, std::uint8_t*, float) {
  ctrace(1, "findouterwalls: Außenwände noch nicht verfügbar");
  return 0;
}

std::uint8_t findinnerwalls(Widget, WallFinderResult*, ArrayDescriptor*, std::uint8_t*,
                            ArrayDescriptor*, std::uint8_t*, float) {
  ctrace(1, "findinnerwalls: Innenwände noch nicht verfügbar");
  return 0;
}

void dotext2surfaces(Widget, std::int32_t) {
  ctrace(1, "dotext2surfaces: Text in Flächen noch nicht verfügbar");
  qm_Info(1, "", "Diese Funktion ist in dieser Version noch nicht verfügbar.");
}
