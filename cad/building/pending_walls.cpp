// Stand-ins for the wall finders and the dimension chains until they are
// built: the wall finders report failure, so the group stays as it was;
// the chains trace and leave the drawing as it is.
#include "wall_finders.h"
#include "walls.h"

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

void autodimlinesaktualisierung(Widget) {
  ctrace(1, "autodimlinesaktualisierung: Bemaßungsketten noch nicht verfügbar");
}
