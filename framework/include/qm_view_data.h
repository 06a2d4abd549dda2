// Values between views, table copies and program variables: loading a row
// into a view, moving a view into its copies, clearing and resetting a view,
// the key condition of a row, zoomed values, and the binding of fields to
// program variables.
#pragma once

#include <X11/Intrinsic.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

struct ColumnRecord;
struct TableRecord;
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
// Set while a reset keeps the fields marked to keep their contents.
extern unsigned char modul_retainfields;
// Clear the view to its defaults, or reset it keeping marked fields.
int qmVw_ZeroWithDefaults(Widget widget, ViewRecord* view, XtPointer callData);
int qmVw_RetainViewWithDefaults(Widget widget, ViewRecord* view, XtPointer callData);
// Sets the current values of a copy's columns to their defaults and
// empties their loaded values: the copy holds no loaded row (its save
// inserts).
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
// The same for every registered view (the other arguments are not read).
void qmVw_SyncAllCBValues(Widget widget, XtPointer unused1 = nullptr, XtPointer unused2 = nullptr);
// Sends request 1 (clear), 2 (reset) or 3 (refresh option menus) to the
// registered views: clears and resets reach the raised views of the
// sender's group (of no group: the others without one; without a sender:
// every one); a closed view keeps the request until it is raised again.
// The last clear or reset result, else 0.
int qmVw_SendEvent2AllViews(Widget widget, ViewRecord* sender, short request, bool sameTable);

// Reads a number from `text`; an empty text asks for one (one-line text
// editor titled `label`), the typed number times `factor` unless that is 0.
double getfreevalue(Widget widget, const char* text, float factor, const char* label,
                    const char* help);
// The text, or what the user types when it is empty (scratch ring).
char* getfreestring(Widget widget, const char* text, const char* label, const char* help);

// --- Saving ----------------------------------------------------------------------------

// "Speichern" and "Sichern und Behalten" of the navigation menu. After a
// save "Speichern" resets the view with its defaults; a view that keeps its
// row after a save (keepsRowAfterSave) shows the saved row again. A save
// whose row the server cannot be asked about (a lost connection) writes
// nothing and leaves the view as it is.
void SaveView_CB(Widget widget, XtPointer view, XtPointer callData);
void SaveViewAndZoomout_CB(Widget widget, XtPointer view, XtPointer callData);
// The save procedure without the reset afterwards.
void SaveViewKeepScreen_CB(Widget widget, XtPointer view, XtPointer callData);
// The question the save procedure asks before it writes a view without
// save checks ("Wollen Sie den Eintrag speichern?"); true for "Ja". A save
// check that refuses nothing asks it to keep the same road.
bool qmVw_AskToSave(Widget widget);
// The one road of a row's save, from the view's main-table copy: a copy
// that holds the row it loaded (a find, or its last save's read-back)
// updates that row, only while the stored row still holds every value
// loaded; any other copy inserts its row, never updates one. Afterwards
// the copy's loaded values are the row as stored. False when nothing was
// stored: the server refused (its window), another user changed or
// deleted the loaded row, or stored a row under the new row's key
// meanwhile (each told, nothing asked; the stored row stays as it is).
bool SaveCB(Widget widget, ViewRecord* view, XtPointer argument);
// SaveCB for a caller that knows whether the row is stored: true when it
// just loaded it into the copy (the row is found by its key as loaded, and
// a key the caller changed since, e.g. in its case, is written), false
// inserts the copy's row whatever it holds.
bool SaveCBKnownRow(Widget widget, ViewRecord* view, XtPointer argument, bool stored);
// SaveCBKnownRow for a writer that finds and writes the row under its own
// hold of the table and changes only some of its columns (the quantity
// output's positions and header): a stored row's update writes only the
// columns whose values differ from those loaded (and the marks of a save),
// only while the row still holds those columns as loaded; nothing is read
// back, the copy's loaded values stay as they were. A new row is inserted
// as by SaveCB, without a read-back.
bool SaveCBHeldRow(Widget widget, ViewRecord* view, XtPointer argument, bool stored);
// Deletes the main-table row the view's copy loaded (found by its key as
// loaded), only while the stored row still holds every value loaded: true
// when deleted, false when another user changed or deleted it meanwhile
// (or the copy holds no loaded row); empty after the window of a refusal
// or when the server could not be asked (the loss told).
std::optional<bool> qmSql_EraseLoadedRow(ViewRecord* view);
// One write lock of `table` held over several saves of its rows, which then
// lock nothing themselves (a TableWriteLock kept until the release); the
// holder sends no statement on another table and shows no window until it
// releases it (a refused save releases it).
void qmSql_HoldSaveLock(const char* table);
void qmSql_ReleaseSaveLock();
bool qmSql_isSaveLockHeld();
// HeldTableWrites (qm_sql.h) keeps the inserts and updates of a table.
// SaveDB's window for a refused insert or update (the one message of a
// lost connection) and the view's last write marked failed.
void qmSql_ReportRefusedWrite(ViewRecord* view, const std::string& statement,
                              const std::string& error, bool connectionLost);
// The two branches of SaveCB's road without its hooks: the insert of the
// copy's row as a new row, and the update of the row the copy loaded, only
// while it holds every value loaded (nothing without one). False when
// nothing was written.
bool SaveDB(Widget widget, ViewRecord* view, XtPointer argument);
bool UpdateDB(Widget widget, ViewRecord* view, XtPointer argument);
// Fills the empty auto-increment columns of the main-table copy with the
// current client's largest number plus 1.
void qmSql_GetDBNextAutoincValues(Widget widget, ViewRecord* view, XtPointer argument);
// Append the value list, the column list and the assignment list of the
// main-table copy to *out; false when the copy is missing.
bool getfieldvaluesFromDB(ViewRecord* view, std::string* out);
bool getFieldNamesFromDB(ViewRecord* view, std::string* out);
bool getUpdateStringFromDB(ViewRecord* view, std::string* out);
// Appends the values of every column of tables[table] in table order.
bool qmSql_GetValues4Table(TableRecord** tables, int table, std::string* out);
