// Selection lists and the search window: a list is a view whose body is a
// list grid over one table, opened from a field of another view (its
// owner, the list's calling view) to pick a row that is handed back into
// the owner's table copies and fields, or to the on-choice routine of the
// owner's copy. The search window moves the top grid of a view to the row
// matching a typed term.
#pragma once

#include <X11/Intrinsic.h>

#include "qm_grid.h"  // ok_sl_CB, apply_sl_CB

struct ViewRecord;

// Shows the list (mapped and raised when it has a shell of its own),
// reloads it on first use or when its table was marked modified, puts the
// edit cursor on the entry that begins with the calling field's value (a
// value matching in no more than its first character: row 0) and moves the
// pointer into its shell; then runs a pending clear or reset. Returns 0.
int qmSl_RaiseSelection(Widget widget, ViewRecord* list, XtPointer argument);
// The list's button row in a group of `parent`: "OK" and "Abbruch" only
// with a shell of its own, "Zuweisen", "Aktualisieren" and "Hilfe" always,
// each a field of the list, with its keys (Ctrl+S, Ctrl+A, Ctrl+R, Escape,
// F1). The group, also LastWidget.
Widget qmSl_Navigation(Widget parent, ViewRecord* list);
// Hands the chosen row of the list (client data) to its owner between the
// events EV_BEFORE_LIST_CHOICE and EV_AFTER_LIST_CHOICE of its reply field:
// to the on-choice routine of the owner's copy of the reply table when it
// has one, else into the owner's copies and fields.
void SLGrid2View_CB(Widget widget, XtPointer list, XtPointer callData);
// ok_sl_CB (hands the row over and closes the list) and apply_sl_CB (hands
// it over and keeps the list open, the focus back in its grid) are declared
// with the grid functions that call them (qm_grid.h).
// The row of the list's grid field `fieldIndex` loaded, reply slot by reply
// slot, into the owner's copies (by the key of the list's own copy) and
// shown in the calling text field or grid row; the owner is marked changed
// when a row went into a table other than its main table. False when
// nothing was handed over.
bool _grid2view(Widget widget, ViewRecord* list, short fieldIndex);
// The owner's copy of the target table loaded by the chosen cell and its
// on-choice routine called; false after a dialog when the target is not
// set, the owner holds no copy of it, or no grid column is bound to it.
bool _grid2rout(Widget widget, ViewRecord* list, short fieldIndex);
// The first vendor or dialog shell at or above the widget, else the
// topmost widget.
Widget MtGetShell(Widget widget);

// The search window of the calling view's top grid (built once, titled and
// labelled by the first caller's grid); nothing when that view has no grid.
void search_Create(Widget widget, ViewRecord* calling);
