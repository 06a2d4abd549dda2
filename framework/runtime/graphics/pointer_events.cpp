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

// Notes a pointer motion of the drawing window and never takes an event.
Bool drawingMotionSeen(Display*, XEvent* event, XPointer seen) {
  if (event->type == MotionNotify && event->xany.window == cadmain_window)
    *reinterpret_cast<bool*>(seen) = true;
  return False;
}

}  // namespace

int _check4mousemotion() {
  if (!pointerQueueReady()) return 0;
  // The queue is looked through without taking an event: a motion queued
  // behind a button press stays behind it (taken and put back, it would
  // come first, and the press would get the later position).
  bool queued = false;
  XEvent unused;
  XCheckIfEvent(qmWidget_TopLevel_Display, &unused, drawingMotionSeen,
                reinterpret_cast<XPointer>(&queued));
  return queued ? 1 : 0;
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
