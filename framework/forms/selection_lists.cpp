// Selection lists: raising a list positioned on the calling field's value,
// its button row, and handing the chosen row back to the owner, either
// into the owner's table copies and fields or to the on-choice routine of
// the owner's copy of the reply table. Statements take the list row's key
// values as literals and every name from the metadata.
#include "qm_selection_lists.h"

#include "qm_containers.h"
#include "qm_docviews.h"
#include "qm_errortexts.h"
#include "qm_fields.h"
#include "qm_frame.h"
#include "qm_frame_widgets.h"
#include "qm_grid.h"
#include "qm_main_window.h"
#include "qm_sql.h"
#include "qm_sqlmeta.h"
#include "qm_trace.h"
#include "qm_translate.h"
#include "qm_view.h"
#include "qm_view_data.h"
#include "qm_view_fields.h"
#include "qm_widgets.h"

#include <X11/keysym.h>
#include <Xm/DialogS.h>
#include <Xm/RowColumn.h>
#include <Xm/VendorS.h>
#include <Xm/Xm.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <string>
#include <vector>

namespace {

// Adapts refresh_sl_CB, which takes a ViewRecord and no call data, to the signature of a button
// callback.
void refreshList_CB(Widget widget, XtPointer list, XtPointer) {
  refresh_sl_CB(widget, static_cast<ViewRecord*>(list));
}

// The shortcut is held twice: accelerator and acceleratorText go to qmVw_CreateButton, key and
// control go into listKeys for listKey_CB. Both have to name the same combination when one is
// changed.
struct ListButton {
  const char* label;
  // Leaves the button out while the list has no shell of its own. It is set for the two buttons
  // whose callbacks end in cancel_CB, which have no dialog to close in that case.
  bool ownShellOnly;
  char mnemonic;
  const char* accelerator;
  const char* acceleratorText;
  XtCallbackProc callback;
  const char* colour;
  const char* tooltip;
  KeySym key;
  bool control;
};

// The order of the rows is the order of the buttons. Labels and tooltips are stored untranslated
// and pass through qm_LangTrans when qmSl_Navigation builds the row.
const ListButton kListButtons[] = {
    {"OK", true, 's', "Ctrl<Key>s", "Strg-s", ok_sl_CB, "darkseagreen1",
     "Zuweisen der Auswahl und Schließen des Dialogs.", XK_s, true},
    {"Zuweisen", false, 'a', "Ctrl<Key>a", "Strg-a", apply_sl_CB, "",
     "Zuweisen der Auswahl ohne den Dialog zu schließen.", XK_a, true},
    {"Aktualisieren", false, 'r', "Ctrl<Key>r", "Strg-r", refreshList_CB, "",
     "Aktualisiert die Auswahl, sofern im Datenbestand eine Veränderung stattgefunden hat.", XK_r,
     true},
    {"Abbruch", true, 'q', "<Key>Escape", "ESC", cancel_CB, "",
     "Schließt diesen Dialog, ohne eine Auswahl durchzuführen.", XK_Escape, false},
    {"Hilfe", false, 'h', "<Key>F1", "F1", HelpView_CB, "",
     "Stellt die aktuelle Hilfe zu dem entsprechenden Thema dar.", XK_F1, false},
};

// The keys of a list's buttons: key, Control held, button.
struct ListKey {
  KeySym key;
  bool control;
  Widget button;
};
// qmSl_Navigation refills the entry of its list, and listKey_CB finds it by the pointer it gets as
// client data. The address of a list is therefore its identity here and must not change while the
// handler is installed.
std::map<const ViewRecord*, std::vector<ListKey>>& listKeys() {
  static std::map<const ViewRecord*, std::vector<ListKey>> keys;
  return keys;
}

void listKey_CB(Widget, XtPointer client, XEvent* event, Boolean* goOn) {
  const auto* list = static_cast<const ViewRecord*>(client);
  if (event == nullptr || event->type != KeyPress) return;
  const auto found = listKeys().find(list);
  if (found == listKeys().end()) return;
  // Index 0 gives the keysym without Shift or Caps Lock, so the table holds lower-case keys.
  // Control must match exactly: Control with the s key finds {XK_s, true}, while a plain s has
  // control false and goes on to the focused widget.
  const KeySym key = XLookupKeysym(&event->xkey, 0);
  const bool control = (event->xkey.state & ControlMask) != 0;
  for (const ListKey& entry : found->second) {
    if (entry.key != key || entry.control != control || !XtIsSensitive(entry.button)) continue;
    // Stops the remaining handlers for this event, so that the widget with the focus does not act
    // on the same key as well.
    if (goOn != nullptr) *goOn = False;
    // Runs the button's own action, so its callbacks are called as for a press. An insensitive
    // button was skipped above and its key does nothing here.
    XtCallActionProc(entry.button, "ArmAndActivate", event, nullptr, 0);
    return;
  }
}

// Null for a null view, an index outside 0 to kMaxViewFields - 1, or an empty slot. The default
// index -1 of a CallingField is thus harmless to look up.
ViewField* fieldAt(ViewRecord* view, short index) {
  return view != nullptr && index >= 0 && index < kMaxViewFields ? view->fields[index] : nullptr;
}

// The owner's field that opened the list, with its kind (0 when none).
struct CallingField {
  int kind = 0;
  short index = -1;
  short column = -1;
  ViewField* field = nullptr;
};

CallingField callingField(ViewRecord* list) {
  CallingField calling;
  ViewRecord* owner = list->callingView;
  if (owner == nullptr) return calling;
  calling.kind = getVfNrFromButtonWidget(list->callerWidget, owner, &calling.index, &calling.column);
  calling.field = calling.kind != 0 ? fieldAt(owner, calling.index) : nullptr;
  // Keeps kind and field in step: a kind other than 0 means that field is not null. lookedForValue
  // and loadReplySlot test the kind and then dereference the field without another check.
  if (calling.field == nullptr) calling.kind = 0;
  return calling;
}

// The value the list is positioned on: the calling text field's text, the
// calling grid's cell entered last, else the owner's reply value.
std::string lookedForValue(ViewRecord* list, const ViewField* reply) {
  const CallingField calling = callingField(list);
  if (calling.kind == WTYP_TEXT)
    return qm_field::orEmpty(qmVw_GetValueFromField(calling.field->widget, calling.field, 0));
  if (calling.kind == WTYP_TABLE) return qm_field::orEmpty(calling.field->enteredValue);
  ViewRecord* owner = list->callingView;
  // Reached when the caller is neither a text field nor a grid. Only the first reply slot counts,
  // and a gap on the way to its value gives the empty text, which sends positionList to the first
  // row.
  const short table = reply->binding[kRoleReturnTable][0];
  const short column = reply->binding[kRoleReturnColumn][0];
  if (owner == nullptr || !isTableInitialized(owner, table) || column < 0 ||
      column >= kColumnSlots || owner->tables[table]->columns[column] == nullptr)
    return "";
  return qm_field::orEmpty(owner->tables[table]->columns[column]->currentValue);
}

void positionList(ViewRecord* list, ViewField* reply) {
  Widget matrix = reply->widget;
  // Without rows there is no cell to edit, and the pointer is not moved to the list either.
  if (qmTbl_GetNumRows(matrix) == 0) return;
  const std::string value = lookedForValue(list, reply);
  int row = -1, column = -1;
  if (!qmTbl_GetCellPosition(matrix, &row, &column)) qmTbl_SetActualCellPosition(matrix, 0, 0);
  int foundRow = 0, foundColumn = 0;
  if (!value.empty() && findeEintragInTabelle(matrix, value.c_str(), &foundColumn, &foundRow, true)) {
    qmTbl_EditCell(matrix, foundRow, foundColumn);
  } else {
    // With no value or no hit the list opens on its first row, in the first editable column. A
    // negative answer, meaning no such column, is raised to column 0.
    qmTbl_EditCell(matrix, 0, std::max(0, qmTbl_getFirstEditableColumn(matrix, list, nullptr)));
  }
  XFlush(XtDisplay(matrix));
  qmVw_WarpToShell(list->shell);
}

// The owner's loading flag, set while a chosen row is loaded.
class LoadingOwner {
 public:
  // Remembers the earlier flag and puts it back in the destructor, so nested loads and early
  // returns leave the owner as it was. Copying is deleted because a second destructor would
  // restore the flag at the wrong time.
  explicit LoadingOwner(ViewRecord* owner) : owner_(owner), kept_(owner->loadingDefaults) {
    owner_->loadingDefaults = 1;
  }
  ~LoadingOwner() { owner_->loadingDefaults = kept_; }
  LoadingOwner(const LoadingOwner&) = delete;
  LoadingOwner& operator=(const LoadingOwner&) = delete;

 private:
  ViewRecord* owner_;
  unsigned char kept_;
};

// Table numbers start at 1, so 0 counts as no table, just as it ends the reply slots in
// _grid2view. The result is also null for a slot of db that is empty.
const TableRecord* metadata(short table) {
  return table > 0 && table < kTableSlots ? db[table] : nullptr;
}

const char* lookupNameOf(short table) {
  const TableRecord* record = metadata(table);
  return record != nullptr ? record->lookupName : "";
}

const char* columnNameOf(short table, short column) {
  const TableRecord* record = metadata(table);
  return record != nullptr && column >= 0 && column < kColumnSlots &&
                 record->columns[column] != nullptr
             ? record->columns[column]->columnName
             : "";
}

void showTableError(const char* origin, const char* subject, const std::string& text) {
  qmVw_DispError(qmWidget_TopLevel, 0, origin, subject, text.c_str());
}

// The row of reply slot k: loaded into the owner's copy by the key of the
// list's own copy and shown in the calling field. -1 when the owner holds
// no copy, 1 when a row was loaded, 0 when none was found.
int loadReplySlot(Widget widget, ViewRecord* list, const CallingField& calling, short table,
                  short column) {
  ViewRecord* owner = list->callingView;
  const TableRecord* record = metadata(table);
  if (!isTableInitialized(owner, table) || record == nullptr) {
    showTableError("qmVw_FillField", "Tabelle",
                   _gtprintf("Destination\n\nTable: %s\nField: %s\n\nnot defined\n",
                             lookupNameOf(table), columnNameOf(table, column)));
    return -1;
  }
  short keys[16] = {};
  short count = 0;
  // The key values come from the list's own copy of the table, so that copy must exist as well as
  // the owner's. Without it or without a primary key the slot counts as not found and the caller
  // goes on with the next one.
  if (!isTableInitialized(list, table) || !getPrimaryKey(list->tables, table, keys, &count))
    return 0;
  const std::string statement =
      "select * from " + qmSql_Name(record->sqlName) + " " + pKeyWhere(list, table, keys, count) + ";";
  // The row found is written straight into the columns of the owner's copy. The loading flag is
  // raised only after that, for the part that shows the values in the owner's fields.
  if (!qmSql_FindEntry(widget, statement.c_str(), owner->tables[table]->columns)) return 0;
  LoadingOwner loading(owner);
  if (calling.kind == WTYP_TEXT)
    qmSql_DB2View(widget, owner, table, calling.field->linkGroup, 0, 1);
  else
    DB2ViewTableRow(calling.field->widget, owner, calling.index, table, -1, true, true);
  return 1;
}

bool hasCurrentCell(Widget matrix) {
  int row = -1, column = -1;
  return qmTbl_GetCellPosition(matrix, &row, &column);
}

}  // namespace

// Climbs the parents to the nearest vendor or dialog shell. If there is none, the topmost ancestor
// is returned, and null for a null widget.
Widget MtGetShell(Widget widget) {
  Widget top = widget;
  for (Widget w = widget; w != nullptr; w = XtParent(w)) {
    if (XtIsVendorShell(w) || XmIsDialogShell(w)) return w;
    top = w;
  }
  return top;
}

int qmSl_RaiseSelection(Widget widget, ViewRecord* list, XtPointer) {
  if (list == nullptr) return 0;
  if (list->shell != nullptr && XtIsRealized(list->shell)) {
    XtMapWidget(list->shell);
    XRaiseWindow(XtDisplay(list->shell), XtWindow(list->shell));
    // The list has to be on the screen before positionList edits a cell and warps the pointer to
    // the shell.
    qmVw_WaitUntilMapped(list->shell);
  }
  const short mainTable = list->mainTable;
  // The rows are read again only on the first raise or after the main table was marked as
  // modified; otherwise the list comes up with the rows it has.
  if (qmSQL_isTableModified(widget, db, mainTable) || list->raisedOnce == 0) {
    // Cleared before the refresh, so a mark set while the rows are being read survives and causes
    // another refresh at the next raise.
    qmSQL_setTableModified(widget, db, mainTable, 0);
    const WaitingCursorScope waiting(list->callerWidget);
    const unsigned char keptQuiet = list->quietRefresh;
    // A list without its own shell is refreshed quietly and with a null widget. The earlier
    // setting is put back right after the call.
    if (list->shell == nullptr) list->quietRefresh = 1;
    refresh_sl_CB(list->shell == nullptr ? nullptr : widget, list);
    list->quietRefresh = keptQuiet;
  }
  short replyIndex = -1;
  if (qmTbl_GetValueReplyTable(widget, list, &replyIndex)) {
    ViewField* reply = list->fields[replyIndex];
    reply->changedSinceFocus = 0;
    // Only a list with its own shell is positioned, because positionList ends by warping the
    // pointer to that shell.
    if (list->shell != nullptr) positionList(list, reply);
  }
  qmVw_HandlePendingEvents(widget, list, nullptr);
  list->raisedOnce = 1;
  list->secondList = 0;
  return 0;
}

Widget qmSl_Navigation(Widget parent, ViewRecord* list) {
  if (parent == nullptr || list == nullptr) return nullptr;
  Widget group = qmVw_Group(parent);
  Widget row = qmVw_RowColumn(group, XmHORIZONTAL);
  std::vector<ListKey>& keys = listKeys()[list];
  keys.clear();
  // qmVw_AddItem takes the address of a view pointer. A separate variable is passed, so list stays
  // valid as client data of the buttons and of the key handler.
  ViewRecord* building = list;
  for (const ListButton& entry : kListButtons) {
    if (entry.ownShellOnly && list->shell == nullptr) continue;
    Widget button = qmVw_CreateButton(list, row, 1, qm_LangTrans(entry.label), entry.mnemonic,
                                      entry.accelerator, entry.acceleratorText, nullptr,
                                      entry.callback, list, 0, 0, entry.colour,
                                      qm_LangTrans(entry.tooltip));
    // The button is entered in the field at lastFieldIndex before qmVw_AddItem is called for it,
    // so widget and type belong to the field it was created for.
    if (ViewField* field = list->fields[list->lastFieldIndex]) {
      field->widget = button;
      field->wtyp = WTYP_BUTTON;
    }
    keys.push_back({entry.key, entry.control, button});
    qmVw_AddItem(&building, "qmSl_Navigation");
  }
  XtManageChild(row);
  XtManageChild(group);
  // Installed on the whole tree of the outermost form, so the shortcuts work whichever widget
  // inside it has the focus.
  qmVw_AddEventHandlerToTree(qmVw_OutermostForm(parent), KeyPressMask, listKey_CB, list);
  LastWidget = group;
  return group;
}

void SLGrid2View_CB(Widget widget, XtPointer client, XtPointer) {
  auto* list = static_cast<ViewRecord*>(client);
  if (list == nullptr) return;
  const WaitingCursorScope waiting(widget);
  short replyIndex = -1;
  if (!qmTbl_GetValueReplyTable(widget, list, &replyIndex)) {
    ctrace(2, "SLGrid2View_CB; no parent directive in grid found");
    return;
  }
  ViewField* reply = list->fields[replyIndex];
  // Without a chosen cell nothing is handed over, and neither of the two list-choice events is
  // raised.
  if (hasCurrentCell(reply->widget)) {
    qm_ExecuteUserDefinedRoutines(reply->widget, reply, list, EV_BEFORE_LIST_CHOICE);
    ViewRecord* owner = list->callingView;
    const short table = reply->binding[kRoleReturnTable][0];
    // The owner decides how the choice arrives: an on-choice routine on its copy of the first
    // reply slot's table gets the row through _grid2rout; otherwise _grid2view fills the fields.
    // The after-event below follows in both cases, whatever they return.
    if (isTableInitialized(owner, table) && owner->tables[table]->onChoice != nullptr)
      _grid2rout(widget, list, replyIndex);
    else
      _grid2view(widget, list, replyIndex);
    qm_ExecuteUserDefinedRoutines(reply->widget, reply, list, EV_AFTER_LIST_CHOICE);
  }
}

void ok_sl_CB(Widget widget, XtPointer list, XtPointer callData) {
  // The assignment comes first because it reads the chosen row from the list, which cancel_CB then
  // closes. The dialog is closed even when no row could be assigned.
  SLGrid2View_CB(widget, list, callData);
  cancel_CB(widget, list, callData);
}

void apply_sl_CB(Widget widget, XtPointer client, XtPointer callData) {
  auto* list = static_cast<ViewRecord*>(client);
  SLGrid2View_CB(widget, list, callData);
  // With the row assigned, the focus goes back to the list's top grid so that another row can be
  // chosen. A list without its own shell leaves the focus alone.
  short top = -1;
  if (list == nullptr || list->shell == nullptr || !qmTbl_GetTopRefreshTable(widget, list, &top))
    return;
  list->currentFieldIndex = top;
  qmTbl_RefreshFocus(widget, list, 0);
}

bool _grid2view(Widget widget, ViewRecord* list, short fieldIndex) {
  ViewField* grid = fieldAt(list, fieldIndex);
  if (grid == nullptr || list->callingView == nullptr) return false;
  ViewRecord* owner = list->callingView;
  const CallingField calling = callingField(list);
  // A locked calling field takes a choice only if its first value binding belongs to the owner's
  // main table.
  if (calling.field != nullptr && calling.field->locked != 0 &&
      calling.field->binding[kRoleValueTable][0] != owner->mainTable)
    return false;
  if (calling.kind != WTYP_TEXT && calling.kind != WTYP_TABLE && calling.kind != WTYP_LIST) {
    showTableError("_grid2view", "Tabelle", "Die Tabelle findet keinen Bezug zum Elterndialog.");
    return false;
  }
  if (!hasCurrentCell(grid->widget)) return false;
  bool otherTableLoaded = false;
  bool loaded = false;
  for (int k = 0; k < kBindingSlots; ++k) {
    const short table = grid->binding[kRoleReturnTable][k];
    const short column = grid->binding[kRoleReturnColumn][k];
    // The reply slots are filled from the front, so the first one without a table or column ends
    // them. A missing owner's copy (-1) stops the loop too, while a row not found (0) just skips
    // its slot.
    if (table <= 0 || column <= 0) break;
    const int result = loadReplySlot(widget, list, calling, table, column);
    if (result < 0) break;
    if (result == 0) continue;
    loaded = true;
    if (table != owner->mainTable) otherTableLoaded = true;
  }
  // With main table 3 and reply slots for tables 3 and 7, loading both sets changed to 1, because
  // 7 is another table. If 3 is the only one loaded, the owner shows the row as it was read and
  // changed becomes 0.
  owner->changed = otherTableLoaded ? 1 : 0;
  return loaded;
}

bool _grid2rout(Widget widget, ViewRecord* list, short fieldIndex) {
  ViewField* grid = fieldAt(list, fieldIndex);
  if (grid == nullptr || list->callingView == nullptr) return false;
  ViewRecord* owner = list->callingView;
  // The first reply slot names table and column. Where it is empty, the grid's own table and the
  // column of its first value binding stand in, each filled in separately.
  short table = grid->binding[kRoleReturnTable][0];
  if (table <= 0) table = grid->gridTable;
  short column = grid->binding[kRoleReturnColumn][0];
  if (column <= 0) column = grid->binding[kRoleValueColumn][0];
  const TableRecord* record = metadata(table);
  if (record == nullptr || column <= 0) {
    showTableError("_grid2rout", "Tabelle", "Die Routine findet keine Angaben.\ndbnr-field");
    return false;
  }
  int row = -1, current = -1;
  // Stays -1 when the grid has no current cell or none of its columns shows the wanted table and
  // column; both lead to the same message. The loop ends at the first column that matches.
  int bound = -1;
  if (qmTbl_GetCellPosition(grid->widget, &row, &current)) {
    for (int c = 0; c < grid->lastColumnIndex && c < kMaxGridColumns && bound < 0; ++c)
      if (grid->columns[c] != nullptr && grid->columns[c]->boundTable == table &&
          grid->columns[c]->boundColumn == column)
        bound = c;
  }
  if (bound < 0) {
    showTableError("_grid2rout", "Tabelle",
                   std::string("Die Routine findet keine passende Zuweisung.") +
                       _gtprintf("\n'view_field <-> parent_field'\nmdb:%s,fld:%s",
                                 lookupNameOf(table), columnNameOf(table, column)));
    return false;
  }
  if (!isTableInitialized(owner, table)) {
    std::string upper = record->lookupName;
    // The cast to unsigned char is needed because std::toupper is undefined for negative values,
    // which a plain char can hold for non-ASCII letters. The upper-case name is used for the
    // message only.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    showTableError("_grid2rout", "Datenbank Initialisierung",
                   std::string(_gtprintf("Die Tabelle %s hat keine Eltern.", upper.c_str())) +
                       "\n" + _gtprintf("qmSql_CloneDBTbl (CB.db, db, \"%s\"))", record->lookupName));
    return false;
  }
  // The key is taken from the matching column of the chosen row, not from the cell the cursor is
  // in, so any cell of the row may be current.
  const std::string value = qm_field::orEmpty(qmTbl_GetCellVfValue(grid, row, bound));
  const std::string statement = "select * from " + qmSql_Name(record->sqlName) + " where " +
                                qmSql_Name(columnNameOf(table, column)) + "=" +
                                qmSql_Literal(mysql, value) + ";";
  TableRecord* copy = owner->tables[table];
  if (!qmSql_FindEntry(widget, statement.c_str(), copy->columns)) {
    // Deleted meanwhile: the routine is not called.
    showTableError("_grid2rout", "Tabelle",
                   _gtprintf("Der gewählte Eintrag \"%s\" ist nicht mehr vorhanden.", value.c_str()));
    // The choice counts as handled although the routine did not run, since the user has already
    // been told.
    return true;
  }
  // Called with the owner's copy already holding the complete row, so the routine can read the
  // chosen values from there.
  if (copy->onChoice != nullptr) copy->onChoice(widget, owner, nullptr);
  return true;
}
