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
// The printed user manual (bound to no menu).
void qm_PrintDocUser(Widget widget, XtPointer clientData, XtPointer callData);

struct ViewRecord;
struct ViewField;
struct MenuDescription;

// --- Reference texts of views and menus (into the open document) ----------------

// True when the field, one of its grid columns or one of its option items
// has a help text.
bool __isHelpTextAvailable(ViewRecord* view, ViewField* field);
// The reference description of a field: kind and label, attributes, help
// texts of the field, its columns or its options.
void __writeVFItem(ViewRecord* view, ViewField* field);
// The label and the current value of a field.
void __writeVFValues(ViewRecord* view, ViewField* field);
// The reference manual of a menu bar: a chapter per main menu, a heading
// per entry with accelerator, help text and help records. The description
// is not changed.
void _doc_BuildRefDoc(Widget parent, const MenuDescription* menu);
// Removes "<br>" marks (any case) from the end, then from the start, while
// the text is longer than three characters.
void _removeTrailingCRs(char* text);
