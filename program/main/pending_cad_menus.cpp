// Stand-in for the CAD menu bar until the program's menus are built: the
// frame puts a separator in its place.
#include "qm_trace.h"
#include "talvo_program.h"

MenuDescription* qmPm_CreatePulldown(Widget) {
  ctrace(1, "qmPm_CreatePulldown: Menüleiste noch nicht verfügbar");
  return nullptr;
}
