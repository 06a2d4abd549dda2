// Stand-ins for the layer dialogs until they are built.
#include "command_handlers.h"
#include "qm_trace.h"

void LayerDialog_Refresh(Widget, XtPointer, int) {
  ctrace(1, "LayerDialog_Refresh: Layerdialoge noch nicht verfügbar");
}

void updateAllLayerDialogs() {
  ctrace(1, "updateAllLayerDialogs: Layerdialoge noch nicht verfügbar");
}

void updateAllLTypeDialogs() {
  ctrace(1, "updateAllLTypeDialogs: Linientypdialoge noch nicht verfügbar");
}
