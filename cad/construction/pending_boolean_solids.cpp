// Stand-in for the solid Boolean engine until it is built: every pair of
// solids is refused.
#include "boolean_operations.h"

#include "qm_trace.h"

long functionboolsolids_lng(Widget, short) {
  ctrace(1, "functionboolsolids_lng: noch nicht verfügbar");
  return 0;
}
