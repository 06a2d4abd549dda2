// Stand-in for the display converter of elements until it is built: such
// entries are not shown.
#include "display_list.h"

#include "qm_trace.h"

void displayelement(Widget, const std::int32_t*) {
  ctrace(1, "displayelement: Anzeige noch nicht verfügbar");
}
