// Stand-ins for the office hooks of the quantity output, for programs that
// link libtalvo without the office library: nothing is stored, so an
// output makes no order.
#include "talvo_program.h"

int ladeoderlegeneuan_artikel(Widget, ViewRecord*) { return 0; }
int ladeoderlegeneuan_bauabschnitt(Widget) { return 0; }
int ladeoderlegeneuan_titel(Widget) { return 0; }
int ladeoderlegeneuan_gewerk(Widget) { return 0; }
int _InitMassAusgabe(Widget, ViewRecord*, const char*, const char*, const char*, const char*,
                     int) {
  return 0;
}
// Country look-ups of the contract templates' parties block: no country, no
// collective account.
const char* qm_getLandOfAddressByKonto(Widget, const char*) { return ""; }
const char* qm_getDebitorensammlerKonto(Widget, const char*) { return ""; }
