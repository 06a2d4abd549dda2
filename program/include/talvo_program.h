// Hooks of the program talvo that libqum calls; they resolve when the
// program is loaded.
#pragma once

#include <X11/Intrinsic.h>

struct MenuDescription;
struct ViewRecord;

// Builds the program's menu bar in the main form; null when its
// description cannot be had.
MenuDescription* qmPm_CreatePulldown(Widget mainForm);

// The client selection list: the user's choice goes to db's mandant record
// and its on-choice routine runs with the calling view.
int mandant_sl(Widget parent, ViewRecord* view, XtPointer unused);

// The client form "Mandant" on table `mandant` (owner view or null); the
// form's shell widget.
Widget View_Mandant(Widget parent, ViewRecord* owner, XtPointer mode);

// Before a view's main-table row (or a grid row) is inserted or updated:
// complete or change the current values of the view's copy of its main
// table. The result is not used.
int CheckTableBeforeSave(Widget widget, ViewRecord* view, XtPointer argument);
int CheckTableBeforeUpdate(Widget widget, ViewRecord* view, XtPointer argument);

// The currency of the current client, and the short sign of a currency
// (the unit sign of amount fields).
const char* qm_getMandantWaehrung(Widget widget);
const char* qm_GetWaehrungsKurzzeichen(const char* currency);
