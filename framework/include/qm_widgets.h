// Small widget functions of the form toolkit: tool tips and waiting for
// windows and events.
#pragma once

#include <X11/Intrinsic.h>

// Gives the widget a tool tip (the two numbers play no part).
void AddTip2Widget(Widget widget, const char* text, int unused1, int unused2);
// Dispatches events until the widget's shell is mapped or unmapped.
void qmVw_WaitUntilMapped(Widget widget);
void qmVw_WaitUntilUnmapped(Widget widget);
// Updates the display and dispatches every pending event; 0.
int qmVw_WaitUntilDisplayUpdated(Widget widget);
// Removes every pending event of the type for the window, leaving the last
// one removed in *event.
void qm_PurgeRedundantEvents(Display* display, Window window, int type, XEvent* event);
