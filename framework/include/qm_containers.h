// The windows of views: opening a view's container, finishing and raising
// it (a modal view waits for its answer in a nested event loop), raising it
// again, taking it down, the clear, reset and delete entries of its menu,
// the group and frame containers of a form, and moving the keyboard focus
// into a view's fields.
#pragma once

#include <X11/Intrinsic.h>

struct ViewRecord;

// Type 2: an unmanaged form "formonly" in `parent`; otherwise a dialog
// shell with the form "mainrc" (type 1 leaves a restore button when
// closed). Returns the form, also as LastWidget.
Widget qmVw_ContainerInit(Widget parent, const char* title, ViewRecord* view, short type);
// Manages the form, makes the main table current and shows and places the
// shell; the shell's window, or None without a shell.
Window qmVw_ContainerFinish(Widget unused, Widget form, ViewRecord* view);
// Raises the view and focuses its first active field; a modal view waits
// until its answer leaves 9 (a queued answer is taken instead).
void qmVw_RaiseView(Widget widget, ViewRecord* view, ViewRecord* calling);
// Applies a pending clear (1) or reset (2) of a view raised before.
void qmVw_HandlePendingEvents(Widget widget, XtPointer view, XtPointer callData);
// Destroys the view's shell (the record stays).
void destroy_CB(Widget widget, XtPointer view);
// Unmaps the view and activates the calling view's window.
void cancel_CB(Widget widget, XtPointer view, XtPointer callData);
// The clear, reset and delete entries of a view's menu.
void ClearView_CB(Widget widget, XtPointer view, XtPointer callData);
void RetainView_CB(Widget widget, XtPointer view, XtPointer callData);
void EraseView_CB(Widget widget, XtPointer view, XtPointer callData);
// The framework's information window (views with a shell only).
void QumInformation_CB(Widget widget, XtPointer view);
// An unmanaged form "form_only" / a managed titled frame "frame" attached
// to all sides of the parent; also LastWidget.
Widget qmVw_Group(Widget parent);
Widget qmVw_Frame(Widget parent, const char* title);

// --- Focus ----------------------------------------------------------------------

// Starts editing in every non-empty editable grid and focuses the first
// text field that accepts input.
void qmVw_Traverse2FirstActiveField(Widget widget, ViewRecord* view, XtPointer callData);
// Focuses the editable text field whose widget is `target`.
void qmVw_Traverse2Field(Widget widget, ViewRecord* view, Widget target);
// Returns the focus to the view's remembered widget.
void qmVw_PopFocusWidget(Widget widget, ViewRecord* view, XtPointer callData);
// Lets the focused field of a view with more than 20 fields light up
// yellow for a second.
void qmVw_BlinkActiveFocus(Widget shell, ViewRecord* view, XtPointer callData);
// Moves the traversal to the widget and presses keypad Enter on it.
void qmVw_PressReturnKey(Widget widget);
