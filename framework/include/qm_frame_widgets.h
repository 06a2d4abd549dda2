// Widget services of the program frame: moving and centring widgets, finding
// shells and children, looking for queued expose events, copying pixmaps and
// an X error handler that ignores every error.
#pragma once

#include <X11/Intrinsic.h>

// Sets the widget's x when x >= 0 and its y when y >= 0, then updates the
// display.
void moveWidget(Widget widget, int x, int y);
// Moves the child to the middle of the parent's size; nothing when either
// is missing.
void qmVw_placeChild(Widget parent, Widget child, int unused);
// The nearest shell at or above the widget, or null.
Widget qm_GetShell(Widget widget);
// A direct child or pop-up child of that name, else one of that class
// (class quark), else null.
Widget qm_LookForChild(Widget widget, XrmQuark name);
void qm_ManageChild(Widget widget);
// 1 when an expose event of the widget's window is queued (it stays
// queued), else 0.
int qm_isExposeEvent(Widget widget);
// A new pixmap with the same size, depth and picture on the frame's
// display; the unspecified pixmap (2) and None come back unchanged.
Pixmap qm_CopyPixmap(Pixmap pixmap);
// An X error handler that ignores every error; returns 0.
int IgnoreXError(Display* display, XErrorEvent* event);
