// Stand-in for the group test until it is built: no group exists.
#include "command_handlers.h"

#include "qm_trace.h"

short functioncheck4group_short() {
  ctrace(1, "functioncheck4group_short: Gruppenprüfung noch nicht verfügbar");
  return 0;
}
