// Stand-ins for the wall finders until they are built: they report
// failure, so the group stays as it was.
#include "wall_finders.h"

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
