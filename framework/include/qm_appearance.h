// The appearance set-up "Setup": colours of the drawing background and of
// the form toolkit, font and icon sizes.
#pragma once

typedef struct _WidgetRec* Widget;
typedef void* XtPointer;
struct ViewRecord;

// Builds the view on the first call and raises it on every call; its
// widget.
Widget dialog_TALVOSetup_Create(Widget parent, void* owner);
// The OK routine: redraws, saves "system.ini" and, once it is saved, tells
// the user that the changes take effect at the next start.
int set_TALVOSetup(Widget widget, ViewRecord* view, XtPointer callData);
// Run when the background colour was assigned: the drawing's background
// pixel and the colours derived from it follow the new name.
int _SetupBackground_CB(Widget widget, ViewRecord* view, XtPointer callData);
