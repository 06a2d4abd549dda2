// Stand-ins for the currency look-ups of the office program until balances,
// countries and currencies are built: no currency, an empty sign.
#include "talvo_program.h"
#include "qm_trace.h"

const char* qm_getMandantWaehrung(Widget) {
  ctrace(1, "qm_getMandantWaehrung: Währungen noch nicht verfügbar");
  return "";
}

const char* qm_GetWaehrungsKurzzeichen(const char*) { return ""; }
