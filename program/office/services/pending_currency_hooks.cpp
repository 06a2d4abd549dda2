// Stand-ins for the currency and country look-ups of the office program
// until balances, countries and currencies are built: no currency, an
// empty sign, no country and no collective account.
#include "talvo_program.h"
#include "qm_trace.h"

const char* qm_getMandantWaehrung(Widget) {
  ctrace(1, "qm_getMandantWaehrung: Währungen noch nicht verfügbar");
  return "";
}

const char* qm_GetWaehrungsKurzzeichen(const char*) { return ""; }

const char* qm_getLandOfAddressByKonto(Widget, const char*) {
  ctrace(1, "qm_getLandOfAddressByKonto: Länder noch nicht verfügbar");
  return "";
}

const char* qm_getDebitorensammlerKonto(Widget, const char*) {
  ctrace(1, "qm_getDebitorensammlerKonto: Länder noch nicht verfügbar");
  return "";
}
