// Stand-in for the canvas colours until the display's colour functions are
// built: without a top-level window nothing happens, else a level-1 trace.
#include "qm_frame.h"
#include "qm_startup.h"
#include "qm_system.h"
#include "qm_trace.h"

void setactual_talvosys_colors() {
  if (modul_init_mode == 3 || qmWidget_TopLevel == nullptr) return;
  ctrace(1, "setactual_talvosys_colors: Zeichenflächenfarben noch nicht verfügbar");
}
