// Stand-in for the list of all accounts until the tender structure's lists
// are built: the user is told; nothing is chosen.
#include "office_forms.h"

#include "qm_messages.h"
#include "qm_trace.h"

int allekonten_sl(Widget, ViewRecord*, XtPointer) {
  ctrace(1, "allekonten_sl: Kontenliste noch nicht verfügbar");
  qm_Info(1, "", "Diese Funktion ist in dieser Version noch nicht verfügbar.");
  return 0;
}
