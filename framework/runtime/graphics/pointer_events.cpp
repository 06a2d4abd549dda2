// Pointer events of the CAD drawing window taken straight from the X queue:
// the motion peek of long redraws and the button waits of qm_InfoWait.
// Events of other windows and other kinds stay queued in their order.
#include "qm_pointer_events.h"

#include "qm_frame.h"
#include "qm_window_layout.h"

namespace {

constexpr long kPointerButtonMasks = ButtonPressMask | ButtonReleaseMask;

bool pointerQueueReady() {
  return qmWidget_TopLevel_Display != nullptr && cadmain_window != 0;
}

}  // namespace

int _check4mousemotion() {
  if (!pointerQueueReady()) return 0;
  XEvent event;
  if (!XCheckWindowEvent(qmWidget_TopLevel_Display, cadmain_window, PointerMotionMask, &event))
    return 0;
  XPutBackEvent(qmWidget_TopLevel_Display, &event);
  return 1;
}

void mausbremse(Widget /*unused*/) {
  if (!pointerQueueReady()) return;
  XEvent event;
  // Each check removes exactly the first matching event.
  while (XCheckWindowEvent(qmWidget_TopLevel_Display, cadmain_window, kPointerButtonMasks, &event)) {
  }
}

void hit(Widget unused) {
  if (!pointerQueueReady()) return;
  mausbremse(unused);
  // Blocks until a press of the drawing window arrives and removes just it;
  // nothing is dispatched meanwhile.
  XEvent event;
  XWindowEvent(qmWidget_TopLevel_Display, cadmain_window, ButtonPressMask, &event);
}
