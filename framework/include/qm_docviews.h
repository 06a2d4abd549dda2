// The help and print entries of a form's navigation menu (documentation
// runs of views).
#pragma once

#include <X11/Intrinsic.h>

// "Hilfe": the documentation of the view (client data).
void HelpView_CB(Widget widget, XtPointer view, XtPointer callData);
// "Drucken": prints what the view shows.
void PrintView_CB(Widget widget, XtPointer view, XtPointer callData);

// The printed manuals of a menu bar: the reference manual from the help
// records of the menu description given as client data, and the tutorial.
void qm_PrintDocReference(Widget widget, XtPointer menuDescription, XtPointer callData);
void qm_PrintDocTutorial(Widget widget, XtPointer menuDescription, XtPointer callData);
