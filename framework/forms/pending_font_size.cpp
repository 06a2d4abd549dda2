// Stand-in for the font size factor of new widgets until the form toolkit's
// render table is built: nothing in start mode 3, else a level-1 trace.
#include "qm_startup.h"
#include "qm_system.h"
#include "qm_trace.h"

void qmVw_FontSizeMultiplier(int) {
  if (modul_init_mode == 3) return;
  ctrace(1, "qmVw_FontSizeMultiplier: Schriftgrößen noch nicht verfügbar");
}
