// Stand-ins for the office bookkeeping rules run before a save until they
// are built: the call is traced and the values stay as they are.
#include "qm_trace.h"
#include "talvo_program.h"

int CheckTableBeforeSave(Widget, ViewRecord*, XtPointer) {
  ctrace(1, "CheckTableBeforeSave: noch nicht verfügbar");
  return 0;
}

int CheckTableBeforeUpdate(Widget, ViewRecord*, XtPointer) {
  ctrace(1, "CheckTableBeforeUpdate: noch nicht verfügbar");
  return 0;
}
