// Stand-ins for the office side of the quantity output until the
// load-or-create functions and the order header are built: nothing is
// loaded or stored.
#include "qm_trace.h"
#include "talvo_program.h"

#include <string>

namespace {

int quantityOutputNotBuilt(const char* function) {
  ctrace(1, (std::string(function) + ": Mengenausgabe noch nicht verfügbar").c_str());
  return 0;
}

}  // namespace

int ladeoderlegeneuan_artikel(Widget, ViewRecord*) {
  return quantityOutputNotBuilt("ladeoderlegeneuan_artikel");
}
int ladeoderlegeneuan_bauabschnitt(Widget) {
  return quantityOutputNotBuilt("ladeoderlegeneuan_bauabschnitt");
}
int ladeoderlegeneuan_titel(Widget) { return quantityOutputNotBuilt("ladeoderlegeneuan_titel"); }
int ladeoderlegeneuan_gewerk(Widget) { return quantityOutputNotBuilt("ladeoderlegeneuan_gewerk"); }

int _qm_LoadOrCreateOrderVorbedingungen(Widget, ViewRecord*, const char*, const char*, const char*,
                                        const char*) {
  return quantityOutputNotBuilt("_qm_LoadOrCreateOrderVorbedingungen");
}

int _InitMassAusgabe(Widget, ViewRecord*, const char*, const char*, const char*, const char*, int) {
  return quantityOutputNotBuilt("_InitMassAusgabe");
}
