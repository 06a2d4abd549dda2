// Stand-in for the window activation of the view containers until they are
// built: nothing is activated.
#include "qm_trace.h"
#include "qm_windows.h"

int qm_SetFocus2Window(Window) {
  ctrace(1, "qm_SetFocus2Window: Fensteraktivierung noch nicht verfügbar");
  return 0;
}
