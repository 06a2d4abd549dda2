// Stand-in for the window views until they are built: no pick file is
// reopened and no view is reset.
#include "qm_trace.h"
#include "qm_window_layout.h"

void initdiefenstergroessen(void*, short) {
  ctrace(1, "initdiefenstergroessen: Fensteransichten noch nicht verfügbar");
}
