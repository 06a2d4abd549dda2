// Stand-ins for the small widget functions until the widget layout of the
// form toolkit is built: no tool tips; the waits only update the display.
#include "qm_menu.h"
#include "qm_trace.h"
#include "qm_widgets.h"

#include <Xm/Xm.h>

void AddTip2Widget(Widget, const char*, int, int) {}

void qmVw_WaitUntilMapped(Widget widget) {
  if (widget != nullptr) XmUpdateDisplay(widget);
}

void qmVw_WaitUntilUnmapped(Widget widget) {
  if (widget != nullptr) XmUpdateDisplay(widget);
}

int qmVw_WaitUntilDisplayUpdated(Widget widget) {
  if (widget != nullptr) XmUpdateDisplay(widget);
  return 0;
}

void qm_PurgeRedundantEvents(Display* display, Window window, int type, XEvent* event) {
  XEvent removed;
  while (display != nullptr && XCheckTypedWindowEvent(display, window, type, &removed)) {
    if (event != nullptr) *event = removed;
  }
}

char* GetCmdLabelFromPulldownItems(Widget, void*, short) {
  static char empty[1] = "";
  return empty;
}
