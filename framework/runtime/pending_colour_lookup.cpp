// Stand-in for the colour-name look-up until the display's colour functions
// are built: every pixel is 0; outside start mode 3 the first call traces.
#include "qm_startup.h"
#include "qm_system.h"
#include "qm_trace.h"

std::uint32_t fn_getcolor(const char*) {
  static bool traced = false;
  if (modul_init_mode != 3 && !traced) {
    traced = true;
    ctrace(1, "fn_getcolor: Farbfunktionen noch nicht verfügbar");
  }
  return 0;
}
