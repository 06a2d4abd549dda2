// Direct looks into the X event queue of the CAD drawing window
// (`cadmain_window` on the top-level display), outside callback dispatch.
#pragma once

#include "qm_widget_handle.h"

// 1 when a pointer-motion event of the drawing window is queued, else 0;
// the event stays queued.
int _check4mousemotion();
// Removes every queued button press and release of the drawing window.
void mausbremse(Widget unused);
// Removes the queued button events of the drawing window, then waits for the
// next button press there and removes it.
void hit(Widget unused);
