// Hooks of the program talvo that libqum calls; they resolve when the
// program is loaded.
#pragma once

#include <X11/Intrinsic.h>

struct MenuDescription;

// Builds the program's menu bar in the main form; null when its
// description cannot be had.
MenuDescription* qmPm_CreatePulldown(Widget mainForm);

struct ViewRecord;
// The client selection list: the user's choice goes to db's mandant record
// and its on-choice routine runs with the calling view.
int mandant_sl(Widget parent, ViewRecord* view, XtPointer unused);
