// Stand-in for the on-line query until the entity information is built.
#include "command_handlers.h"

#include "qm_trace.h"

void entityonlinequery(Widget, float, float, float) {
  ctrace(1, "entityonlinequery: Eintragsinformation noch nicht verfügbar");
}
