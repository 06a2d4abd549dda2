// The help and print entries of a form's navigation menu (documentation
// runs of views).
#pragma once

#include <X11/Intrinsic.h>

// "Hilfe": the documentation of the view (client data).
void HelpView_CB(Widget widget, XtPointer view, XtPointer callData);
// "Drucken": prints what the view shows.
void PrintView_CB(Widget widget, XtPointer view, XtPointer callData);
