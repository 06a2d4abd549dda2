// Values between views, table copies and program variables: loading a row
// into a view, moving a view into its copies, clearing and resetting a view,
// the key condition of a row, zoomed values, and the binding of fields to
// program variables.
#pragma once

#include <X11/Intrinsic.h>

struct ColumnRecord;
struct ViewField;
struct ViewRecord;

// --- Views and table copies -----------------------------------------------------

// Shows the current row of the view's copy of `table` in the fields bound
// to it (only the link group's fields when one is given).
void qmSql_DB2View(Widget widget, ViewRecord* view, short table, const char* linkGroup,
                   int mode1, int mode2);
// Copies the values of all saveable fields into the view's table copies.
void MoveView2db(Widget widget, ViewRecord* view);
// The where-clause over the key values of the view's copy of `table`
// (scratch ring).
char* pKeyWhere(ViewRecord* view, int table, const short* keys, short count);
// Clear the view to its defaults, or reset it keeping marked fields.
int qmVw_ZeroWithDefaults(Widget widget, ViewRecord* view, XtPointer callData);
int qmVw_RetainViewWithDefaults(Widget widget, ViewRecord* view, XtPointer callData);
// Sets the current values of a copy's columns to their defaults.
void qmSql_SetTblValues2Defaults(ColumnRecord** columns, int table);
// Loads the noted row of the calling view into a view being raised.
int ShowZoomedValues2View(Widget widget, ViewRecord* view, ViewRecord* calling);

// --- Program variables -------------------------------------------------------------

// Value-changed callback of bound choice fields (client data: the field).
void _AssignVariableValues_CB(Widget widget, XtPointer field, XtPointer callData);
// True when the choice value matches the field's variable.
bool _match_variable_values(Widget widget, const char* value, short variableType,
                            ViewField* field);
// Sets the field's variable to zero or to the empty text.
void qmVw_ZeroVariable(Widget widget, ViewField* field, XtPointer unused);
// Writes one field's bound variable into the field.
void _qmVw_SyncVariableValues2Fields_CB(Widget widget, ViewField* field, XtPointer unused);
// Writes the bound variables of all finished fields of the view.
void qmVw_SyncCBValues(Widget widget, ViewRecord* view, XtPointer unused);
// Sends request 1 (clear), 2 (reset) or 3 (refresh option menus) to the
// registered views.
void qmVw_SendEvent2AllViews(Widget widget, ViewRecord* sender, short request, bool sameTable);
