// Saving a view: the procedure behind "Speichern" (F2) and "Sichern und
// Behalten" (F3) with its field checks, check events and question; below
// it the one road of a row's save that SaveCB gives every writer: a copy
// that holds the row it loaded updates it while it holds what was read,
// any other copy inserts (new rows numbered per client), the program's
// hooks have their turn, and the written row is read back as loaded; the
// lists and the key condition of a table copy. Values reach the
// server as escaped literals, names from the metadata back-quoted; the
// statement layer adds the client condition.
#include "view_field_walk.h"

#include "duplicate_values.h"
#include "rows_as_read.h"

#include "qm_containers.h"
#include "qm_error.h"
#include "qm_errortexts.h"
#include "qm_fields.h"
#include "qm_text.h"
#include "qm_fonts.h"
#include "qm_frame.h"
#include "qm_grid.h"
#include "qm_messages.h"
#include "qm_probes.h"
#include "qm_sql.h"
#include "qm_sqlmeta.h"
#include "qm_tabbook.h"
#include "qm_text_fields.h"
#include "qm_trace.h"
#include "qm_translate.h"
#include "qm_view.h"
#include "qm_view_data.h"
#include "qm_view_fields.h"
#include "qm_widgets.h"
#include "qm_windows.h"
#include "talvo_program.h"

#include <Xbae/Matrix.h>
#include <mysql.h>
#include <Xm/Xm.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

constexpr int kMaxKeys = 16;
constexpr int kDeepestSave = 11;  // SaveDB and UpdateDB nest at most this deep

constexpr char kSaveQuestion[] = "Wollen Sie den Eintrag speichern?";
constexpr char kSaveTableQuestion[] = "Wollen Sie die Tabelle %s speichern?";
constexpr char kSaveExplanation[] =
    "Ihre Neueingabe oder Ihre Änderung wird in die Datenbank geschrieben.";
constexpr char kNotAllowed[] = "Der Vorgang ist nicht zugelassen.";
constexpr char kFieldNotSaved[] = "Das Speichern im Feld %s ist nicht möglich.";
constexpr char kRefusedBody[] =
    "Die Eingabe in diesem Feld darf nicht gespeichert werden.\n"
    "Ändern Sie die Eingabe entsprechendend.";

int insertDepth = 0;
int updateDepth = 0;
// The write lock a caller holds over several saves; empty when every save
// locks its table itself.
std::optional<TableWriteLock> saveLock;

TableRecord* mainCopy(ViewRecord* view) {
  return view != nullptr ? viewCopy(view, view->mainTable) : nullptr;
}

// The main-table copy after CBCheck's dialog for a missing one.
TableRecord* checkedMainCopy(ViewRecord* view) {
  if (view == nullptr) return nullptr;
  CBCheck(view, view->mainTable);
  return mainCopy(view);
}

const char* columnText(const ColumnRecord* column) {
  return qm_field::orEmpty(column->currentValue);
}

// The value a column is written with (writtenText) as an SQL literal.
std::string writtenValue(int position, const ColumnRecord* column) {
  const std::optional<std::string> text = writtenText(position, column);
  return text.has_value() ? qmSql_Literal(mysql, *text) : std::string("NULL");
}

enum class ListKind { kValues, kNames, kAssignments };

bool appendList(TableRecord* copy, ListKind kind, std::string* out) {
  if (copy == nullptr || out == nullptr) return false;
  const std::size_t start = out->size();
  for (int c = 0; c < copy->columnCount && c < kColumnSlots; ++c) {
    const ColumnRecord* column = copy->columns[c];
    if (column == nullptr) continue;
    if (kind != ListKind::kValues) *out += qmSql_Name(column->columnName);
    if (kind == ListKind::kAssignments) *out += '=';
    if (kind != ListKind::kNames) *out += writtenValue(c, column);
    *out += ',';
  }
  if (out->size() > start) out->pop_back();
  return true;
}


static_assert(EV_BEFORE_INSERT_SQL_BOUND == EV_BEFORE_INSERT_SQL + 2 &&
              EV_BEFORE_UPDATE_SQL_BOUND == EV_BEFORE_UPDATE_SQL + 2);

// Raises the statement event (EV_BEFORE_INSERT_SQL or _UPDATE_SQL) on
// every field, then its bound form (code + 2) on the fields bound to the
// main table; the main-table copy, or null after CBCheck's dialog.
TableRecord* copyAfterStatementEvents(Widget widget, ViewRecord* view, short code) {
  raiseOnViewFields(widget, view, code);
  forEachViewField(view, [&](short, ViewField* field) {
    if (field->binding[kRoleValueTable][0] == view->mainTable ||
        field->binding[kRoleLinkTable][0] == view->mainTable)
      qm_ExecuteUserDefinedRoutines(widget != nullptr ? widget : field->widget, field, view,
                                    static_cast<short>(code + 2));
  });
  return checkedMainCopy(view);
}

// The nesting of SaveDB or UpdateDB while the scope lives; deeper than
// kDeepestSave ends the program.
class SaveDepth {
 public:
  explicit SaveDepth(int& depth) : depth_(depth) {
    if (++depth_ > kDeepestSave)
      servus_err(QM_ERR_MEMORY, "stack overflow; rekursion?", __FILE__, "SaveDB", __LINE__);
  }
  ~SaveDepth() { --depth_; }
  SaveDepth(const SaveDepth&) = delete;
  SaveDepth& operator=(const SaveDepth&) = delete;

 private:
  int& depth_;
};

// The "SaveDB" window of a refused insert or update (the one message for
// a lost connection); the view's write failed.
void reportRefusedWrite(ViewRecord* view, const std::string& statement, const std::string& error,
                        bool lost) {
  qmSql_ReleaseSaveLock();  // the window waits for the user
  if (lost)
    qmSql_ReportLostConnection();
  else
    qmVw_DispError(qmWidget_TopLevel, 0, "SaveDB", statement.c_str(), error.c_str());
  if (view != nullptr) view->lastWriteSucceeded = 0;
}

// What the server said to a refused statement.
struct Refused {
  std::string text;
  unsigned int number = 0;
  bool keyStands = false;  // a refused insert's key names a stored row
  // For a refusal of a duplicate value: the values of the unique key a
  // stored row holds (empty when none was found).
  std::vector<TakenValue> taken;
};

// Runs the statement; the server's refusal into *error, the rows an update
// matched into *matched (read before a lock is released).
bool runCounting(const std::string& statement, Refused* error,
                 std::optional<unsigned long>* matched) {
  if (!qmSql_RunCommand(mysql, statement.c_str())) {
    error->text = qm_sqlerror(mysql);
    error->number = mysql_errno(mysql);
    return false;
  }
  if (matched != nullptr) *matched = matchedRows(mysql);
  return true;
}

// The row's key condition from the copy's key values; empty without a key.
std::string mainRowKey(ViewRecord* view) {
  short keys[kMaxKeys] = {};
  short count = 0;
  if (mainCopy(view) == nullptr || !getPrimaryKey(view->tables, view->mainTable, keys, &count))
    return {};
  return pKeyWhere(view, view->mainTable, keys, count);
}

// How runWrite runs an insert or update.
struct WriteRule {
  // Set for an update: the rows it matched. One that matched none wrote
  // nothing: false, nothing reported.
  std::optional<unsigned long>* matched = nullptr;
  // The written row is read back into the copy's loaded values, under the
  // write's lock; with `together` and without a scope of the caller the
  // write and the read commit together, so that what a view holds as read
  // is stored, or nothing is.
  bool readsBack = false;
  bool together = false;
  // Set for an insert refused because a row of its key is stored: false,
  // nothing reported (a refusal for another unique key is reported).
  bool* keyTaken = nullptr;
  // For an update: the condition of the row's own stored row, which holds
  // the values of its unique keys it keeps.
  const std::string* self = nullptr;
};

constexpr char kRowUnsaved[] = "Ihre Änderungen am Datensatz wurden nicht gespeichert.";
constexpr char kStoredRowKept[] = "Der gespeicherte Datensatz bleibt unverändert.";
constexpr char kNotCreatedAgain[] = "Er wird nicht neu angelegt.";

bool wroteRow(const WriteRule& rule) {
  return rule.matched == nullptr || rule.matched->value_or(1) != 0;
}

// The name the user knows a column of the view's main table by: the label
// of a field that shows it, else the column's name.
std::string fieldNameOf(ViewRecord* view, const TableRecord* copy, int column) {
  std::string label;
  forEachViewField(view, [&](short, const ViewField* field) {
    if (label.empty() && field->wtyp != WTYP_TABLE &&
        field->binding[kRoleValueTable][0] == view->mainTable &&
        field->binding[kRoleValueColumn][0] == column)
      label = field->labelText;
  });
  return label.empty() ? copy->columns[column]->columnName : label;
}

// The window "Bereits vorhanden" of a write refused for a value of a
// unique key another row holds, naming the key's fields and values; the
// view's write failed.
void reportValueInUse(ViewRecord* view, const TableRecord* copy,
                      const std::vector<TakenValue>& taken) {
  std::vector<NamedValue> named;
  for (const TakenValue& value : taken)
    named.emplace_back(fieldNameOf(view, copy, value.column), value.text);
  tellValueInUse(view->title, valueInUseText(named, kInputKeptInForm));
  view->lastWriteSucceeded = 0;
}

// Runs the statement and, as the rule says, reads the row back into *row.
bool runAndReadBack(ViewRecord* view, TableRecord* copy, const std::string& statement,
                    const WriteRule& rule, Refused* error, std::optional<StoredRow>* row) {
  if (!runCounting(statement, error, rule.matched)) {
    if (!isDuplicateKey(error->number)) return false;
    // Asked under the write's lock, before another writer may come.
    if (rule.keyTaken != nullptr)
      error->keyStands = qmSql_Find(
          ("select 1 from " + qmSql_Name(copy->sqlName) + " " + mainRowKey(view) + ";").c_str());
    if (!error->keyStands)
      error->taken = takenUniqueValues(copy, writtenRowOf(copy),
                                       rule.self != nullptr ? *rule.self : std::string());
    return false;
  }
  if (rule.readsBack && wroteRow(rule)) *row = readStoredRow(copy, mainRowKey(view));
  return true;
}

// Runs an insert or update as the innermost write scope of its table says:
// kept for the grid save that holds the table's writes back, run under the
// lock a scope holds, else under a write lock of its own (a transaction
// when the row is read back); on refusal for a duplicate value the window
// "Bereits vorhanden" naming the fields and values, on another the
// "SaveDB" window with the statement and the server's text, after a loss
// the one message. A kept update leaves *matched empty.
bool runWrite(Widget widget, ViewRecord* view, TableRecord* copy, const std::string& statement,
              const WriteRule& rule = {}) {
  Refused error;
  bool accepted = false;
  std::optional<StoredRow> row;
  WriteScope* scope = WriteScope::innermostFor(qm_field::orEmpty(copy->sqlName));
  if (scope != nullptr && scope->kind() == WriteScope::Kind::kKeep) {
    scope->keep(statement);
    accepted = true;
  } else if (scope != nullptr) {
    accepted = runAndReadBack(view, copy, statement, rule, &error, &row);
  } else if (rule.readsBack && rule.together) {
    TableWriteTransaction transaction(copy->sqlName);
    accepted = runAndReadBack(view, copy, statement, rule, &error, &row);
    const WriteScope::Outcome outcome = transaction.end();
    if (outcome != WriteScope::Outcome::kStored && (accepted || qmSql_isConnectionLost(mysql))) {
      qmSql_ReleaseSaveLock();  // the window waits for the user
      qmSql_ReportWriteOutcome(outcome, kRowUnsaved);
      view->lastWriteSucceeded = 0;
      return false;
    }
  } else {
    const TableWriteLock lock(copy->sqlName);
    accepted = runAndReadBack(view, copy, statement, rule, &error, &row);
  }
  if (!accepted && error.keyStands) {
    *rule.keyTaken = true;
    view->lastWriteSucceeded = 0;
    return false;
  }
  if (!accepted && isDuplicateKey(error.number) && !qmSql_isConnectionLost(mysql)) {
    reportValueInUse(view, copy, error.taken);
    return false;
  }
  if (!accepted) {
    reportRefusedWrite(view, statement, error.text, qmSql_isConnectionLost(mysql));
    return false;
  }
  if (!wroteRow(rule)) return false;
  if (row.has_value()) setLoadedValues(copy, *row);
  qmSQL_setTableModified(widget, db, view->mainTable, 1);
  qmSQL_setTableModified(widget, view->tables, view->mainTable, 1);
  copy->changed = 0;
  return true;
}

// Whether the main-table copy holds loaded values of a row (its key's
// loaded values are not all empty), whatever its key holds now.
bool holdsLoadedValues(ViewRecord* view) {
  const TableRecord* copy = mainCopy(view);
  short keys[kMaxKeys] = {};
  short count = 0;
  if (copy == nullptr || !getPrimaryKey(view->tables, view->mainTable, keys, &count)) return false;
  for (short k = 0; k < count; ++k) {
    const ColumnRecord* column =
        keys[k] >= 0 && keys[k] < copy->columnCount ? copy->columns[keys[k]] : nullptr;
    if (column != nullptr && qm_field::orEmpty(column->loadedValue)[0] != '\0') return true;
  }
  return false;
}

// Whether the view's main-table copy holds the row it loaded: its save is
// then an update of that row as read, else an insert.
bool holdsLoadedMainRow(ViewRecord* view) {
  const TableRecord* copy = mainCopy(view);
  short keys[kMaxKeys] = {};
  short count = 0;
  if (copy == nullptr || !getPrimaryKey(view->tables, view->mainTable, keys, &count)) return false;
  return holdsLoadedRow(copy, keys, count);
}

bool answeredYes(Widget widget, const char* question) {
  return qm_Query(widget, question, qm_LangTrans(kSaveExplanation), 1) == -1;
}

void showRefusal(Widget widget, const char* heading, const ViewField* field) {
  const char* body = field->refusalMessage != nullptr ? field->refusalMessage : kRefusedBody;
  XmString text = XmStringCreateLtoR(const_cast<char*>(qm_LangTrans(body)), qm_GetNormalFont());
  qmVw_DisplayXmStringInformation(widget, qm_LangTrans("Info"), heading, text, 0, 1);
  XmStringFree(text);
}

bool holdsRefusedValue(ViewRecord* view, const ViewField* field) {
  if (field->refusedValue == nullptr) return false;
  const short table = field->binding[kRoleValueTable][0];
  const short column = field->binding[kRoleValueColumn][0];
  const TableRecord* copy = viewCopy(view, table);
  if (copy == nullptr || column < 0 || column >= copy->columnCount) return false;
  const ColumnRecord* record = copy->columns[column];
  return record != nullptr && std::strcmp(columnText(record), field->refusedValue) == 0;
}

bool hasReturnRoutines(const ViewField* field) {
  for (short code : {EV_CHECK_RETURN, EV_RETURN, EV_RETURN_DONE})
    if (field->events.bank[0][code] != nullptr) return true;
  return false;
}

// A reference field (a row of another table, linked through a column of
// the view's row) that must find its value in its selection list's table,
// whose text was changed since its load and is not blank: its look-up
// runs again on save. A key field of the view's own table is none.
bool isEditedReference(const ViewField* field) {
  const short linked = field->binding[kRoleLinkTable][0];
  if (linked <= 0 || linked == field->binding[kRoleValueTable][0] ||
      field->selectionRoutine == nullptr || (field->flags & kFlagForceFind) == 0 ||
      (field->valueState & kValueEdited) == 0)
    return false;
  char* text = qmVw_GetValueFromTextfieldWidget(field->widget);
  const bool blank = text == nullptr || text[std::strspn(text, " \t\n")] == '\0';
  XtFree(text);
  return !blank;
}

// A simulated Return on the text field; false when its checks refuse.
bool returnAccepted(ViewRecord* view, ViewField* field) {
  XEvent event{};
  event.xkey.type = KeyPress;
  if (XtIsRealized(field->widget)) {
    event.xkey.display = XtDisplay(field->widget);
    event.xkey.window = XtWindow(field->widget);
  }
  FieldReturnCall call{kReasonReturnCheck, &event, True};
  _AtomField_CR_CB(field->widget, view, &call);
  return call.accept != False;
}

void focusRefusedField(const ViewField* field) {
  qmVw_ShowNotebookPagesOf(field->widget);
  Widget shell = field->widget;
  while (shell != nullptr && !XtIsShell(shell)) shell = XtParent(shell);
  if (shell != nullptr && XtIsRealized(shell)) qm_SetFocus2Window(XtWindow(shell));
  if (XtIsRealized(field->widget)) XmProcessTraversal(field->widget, XmTRAVERSE_CURRENT);
}

// The dates and times the view's date and time fields show; false, the
// first wrong one named and focused with its text kept, when one is no
// date or time.
bool datesPass(ViewRecord* view) {
  for (short i = 0; i < view->lastFieldIndex && i < kMaxViewFields; ++i) {
    ViewField* field = view->fields[i];
    const char type = field != nullptr ? field->typeLetters[0] : '\0';
    if (field == nullptr || field->wtyp != WTYP_TEXT || field->widget == nullptr ||
        (type != kTypeDate && type != kTypeTime))
      continue;
    char* text = qmVw_GetValueFromTextfieldWidget(field->widget);
    const bool passes = qmVw_DateTimeTextPasses(field->widget, field->labelText, type,
                                                qm_field::orEmpty(text));
    XtFree(text);
    if (passes) continue;
    focusRefusedField(field);
    return false;
  }
  return true;
}

// The field checks before a save: the dates of date fields, Return checks
// of active text fields and refused values; false after telling the user.
bool fieldChecksPass(Widget widget, ViewRecord* view) {
  if (!datesPass(view)) return false;
  bool passed = true;
  qmVw_PushFocusWidget(widget, view, nullptr);
  view->loadingDefaults = 1;
  for (short i = 0; passed && i < view->lastFieldIndex && i < kMaxViewFields; ++i) {
    ViewField* field = view->fields[i];
    if (field == nullptr) continue;
    if (field->wtyp == WTYP_TEXT) {
      const bool active = field->widget != nullptr && XtIsSensitive(field->widget);
      const bool refused =
          (active && (hasReturnRoutines(field) || isEditedReference(field)) &&
           !returnAccepted(view, field)) ||
          holdsRefusedValue(view, field);
      if (!refused) continue;
      view->loadingDefaults = 0;
      showRefusal(widget, _gtprintf(qm_LangTrans(kFieldNotSaved), field->labelText), field);
      if (field->widget != nullptr) focusRefusedField(field);
      return false;
    }
    if (field->wtyp == WTYP_LINK && holdsRefusedValue(view, field)) {
      showRefusal(widget, qm_LangTrans(kNotAllowed), field);
      passed = false;
    }
  }
  view->loadingDefaults = 0;
  qmVw_PopFocusWidget(widget, view, nullptr);
  return passed;
}

// The check events; without any, the user's answer decides. A check whose
// look-ups met a lost server checked nothing: the save ends (the loss was
// told), whatever was answered after it.
bool checksOrAnswerAllowSave(Widget widget, ViewRecord* view, short code) {
  const long lostBefore = qmSql_LostStatements();
  bool checked = false;
  for (short i = 0; i < view->lastFieldIndex && i < kMaxViewFields; ++i) {
    ViewField* field = view->fields[i];
    if (field == nullptr || !qm_isExecuteUserDefinedFunction(field->widget, field, code)) continue;
    checked = true;
    if (qm_ExecuteUserDefinedFunctions(field->widget, field, view, code) == 0) return false;
    if (qmSql_LostStatements() != lostBefore) return false;
  }
  return checked || qmVw_AskToSave(widget);
}

// A key column of numbers: a new row shows it as 0, the column's default.
bool keyColumnHoldsNumbers(const ViewField* field) {
  const GridColumn* column = field->columns[field->keyColumn - 1];
  if (column == nullptr) return false;
  const char type = column->typeLetters[0];
  return type == kTypeNumber || type == kTypeInteger || type == kTypeMoney || type == kTypePercent;
}

// Commits the grids' cell edits and deletes the grid rows that the user
// left empty: without a key column those without input, else those whose
// key cell is empty. False when a cell refused a date or time that is none
// (its leave check told the user; the cell keeps the text for correction).
bool cleanGrids(ViewRecord* view) {
  const short previous = view->currentFieldIndex;
  bool committed = true;
  forEachViewField(view, [&](short i, ViewField* field) {
    if (!committed || field->wtyp != WTYP_TABLE || field->lastColumnIndex < 1 ||
        field->widget == nullptr || !XtIsSubclass(field->widget, xbaeMatrixWidgetClass))
      return;
    view->currentFieldIndex = i;
    view->quietRefresh = 1;
    committed = qmTbl_CommitEditBeforeSave(field->widget, view);
    if (!committed) {
      view->quietRefresh = 0;
      return;
    }
    XbaeMatrixDisableRedisplay(field->widget);
    for (int row = XbaeMatrixNumRows(field->widget) - 1; row >= 0; --row) {
      bool empty = !qmTbl_RowGotUserInput(field->widget, view, i, row);
      if (field->keyColumn > 0) {
        const String cell = XbaeMatrixGetCell(field->widget, row, field->keyColumn - 1);
        empty = cell == nullptr || cell[0] == '\0' ||
                (keyColumnHoldsNumbers(field) && std::strtod(cell, nullptr) == 0.0);
      }
      if (empty) qmTbl_DeleteRows(field->widget, row, 1);
    }
    if (XbaeMatrixNumRows(field->widget) > 0) qmTbl_EditCell(field->widget, 0, 0);
    XbaeMatrixEnableRedisplay(field->widget, True);
    view->quietRefresh = 0;
  });
  view->currentFieldIndex = previous;
  return committed;
}

// Saves every grid of the view; false when one could not be saved.
bool saveGrids(Widget widget, ViewRecord* view, XtPointer argument) {
  const short previous = view->currentFieldIndex;
  bool saved = true;
  forEachViewField(view, [&](short i, ViewField* field) {
    if (field->wtyp != WTYP_TABLE) return;
    view->currentFieldIndex = i;
    if (!qmDB_SaveTable(widget, view, argument)) saved = false;
  });
  view->currentFieldIndex = previous;
  return saved;
}

// What became of a row's save.
enum class RowSave {
  kStored,            // inserted or updated (or left as stored, unchanged)
  kRefused,           // the server refused it (reported), or the view has no row
  kChangedMeanwhile,  // the loaded row no longer holds what was read
  kDeletedMeanwhile,  // the loaded row is no longer stored
  kKeyTaken,          // a new row whose key is stored
};

RowSave saveMainRow(Widget widget, ViewRecord* view, XtPointer argument, bool loaded,
                    bool together);

// A plain information window with the heading and the text.
void inform(Widget widget, const char* heading, const char* text) {
  XmString body = XmStringCreateLtoR(const_cast<char*>(qm_LangTrans(text)), qm_GetNormalFont());
  qmVw_DisplayXmStringInformation(widget, qm_LangTrans("Info"), qm_LangTrans(heading), body, 0, 1);
  XmStringFree(body);
}

// After a save found the view's row changed by another user: the
// question, and for "Ja" the stored row shown in the view with its grids
// loaded anew; for "Nein" the view keeps what the user typed.
void offerCurrentRow(Widget widget, ViewRecord* view) {
  if (!askToLoadCurrentState(widget, qm_LangTrans(kRowChangedMeanwhile), kRowReloadExplained))
    return;
  TableRecord* copy = mainCopy(view);
  const std::string key = mainRowKey(view);
  if (key.empty()) return;
  const std::string statement = "select * from " + qmSql_Name(copy->sqlName) + " " + key + ";";
  if (!qmSql_FindEntry(widget, statement.c_str(), copy->columns)) return;
  qmSql_DB2View(widget, view, view->mainTable, nullptr, 0, 1);
  short top = -1;
  if (qmTbl_GetTopRefreshTable(widget, view, &top)) {
    const short previous = view->currentFieldIndex;
    view->currentFieldIndex = top;
    table_refresh(widget, view, 0);
    view->currentFieldIndex = previous;
  }
  view->changed = 0;
}

// The main-table copy's values are its loaded ones, the row as stored,
// and the view shows them.
void showStoredRow(Widget widget, ViewRecord* view) {
  TableRecord* copy = mainCopy(view);
  // A row not read back stays as the view shows it.
  if (copy == nullptr || !holdsLoadedMainRow(view)) return;
  for (int c = 0; c < copy->columnCount && c < kColumnSlots; ++c) {
    const ColumnRecord* column = copy->columns[c];
    if (column == nullptr || column->loadedValue == nullptr) continue;
    const std::string stored = column->loadedValue;  // qm_valcpy may grow the buffers
    qm_valcpy(view->tables, view->mainTable, c, stored.c_str());
  }
  // Fields that are never saved (a password typed to be hashed) keep what
  // they show: the stored row is not theirs.
  std::vector<std::pair<ViewField*, std::string>> unsaved;
  forEachViewField(view, [&](short, ViewField* field) {
    if ((field->flags & kFlagNoSave) == 0 || field->wtyp != WTYP_TEXT || field->widget == nullptr)
      return;
    char* text = qmVw_GetValueFromTextfieldWidget(field->widget);
    unsaved.emplace_back(field, qm_field::orEmpty(text));
    XtFree(text);
  });
  qmSql_DB2View(widget, view, view->mainTable, nullptr, 0, 0);
  for (const auto& [field, text] : unsaved) qmVw_PutValue2Field(field->widget, field, text.c_str());
}

// The save procedure behind the three callbacks; true when the row (and
// every grid) was written. The row is written only while it holds what
// the view loaded; afterwards the loaded values are those stored.
bool saveView(Widget widget, ViewRecord* view, bool retain) {
  if (view == nullptr) return false;
  if (view->changed == 0) {
    view->lastWriteSucceeded = 1;
    return false;
  }
  view->lastWriteSucceeded = 0;

  bool mainRow = false;
  for (view->currentFieldIndex = 0;
       view->currentFieldIndex < view->lastFieldIndex && view->currentFieldIndex < kMaxViewFields;
       ++view->currentFieldIndex) {
    const ViewField* field = view->fields[view->currentFieldIndex];
    if (field == nullptr) continue;
    switch (field->wtyp) {
      case WTYP_TEXT:
      case WTYP_CHECKBOX:
      case WTYP_RADIOBOX:
      case WTYP_TOGGLEBOX:
        mainRow = true;
        break;
      case WTYP_TABLE:
        if (field->binding[kRoleLinkTable][0] > 0 && field->binding[kRoleLinkColumn][0] > 0) {
          mainRow = true;
        } else if (answeredYes(widget, _gtprintf(qm_LangTrans(kSaveTableQuestion), field->labelText)) &&
                   !qmDB_SaveTable(widget, view, nullptr)) {
          return false;  // the view stays changed
        }
        break;
      default:
        break;
    }
  }
  if (!mainRow) return false;

  MoveView2db(widget, view);
  const short check = holdsLoadedMainRow(view) ? EV_CHECK_UPDATE : EV_CHECK_INSERT;
  if (!cleanGrids(view)) return false;
  if (!fieldChecksPass(widget, view)) return false;
  if (!checksOrAnswerAllowSave(widget, view, check)) return false;

  MoveView2db(widget, view);
  bool update = holdsLoadedMainRow(view);
  raiseOnViewFields(widget, view, update ? EV_BEFORE_UPDATE : EV_BEFORE_INSERT);
  // A refused row saves no grid: its rows would belong to no stored row.
  RowSave saved = saveMainRow(widget, view, nullptr, update, true);
  if (saved == RowSave::kDeletedMeanwhile &&
      qm_Query(widget, qm_LangTrans(kRowDeletedMeanwhile), qm_LangTrans(kRowRecreateExplained),
               0) == -1) {
    update = false;
    saved = saveMainRow(widget, view, nullptr, false, true);
  }
  if (saved == RowSave::kChangedMeanwhile) offerCurrentRow(widget, view);
  if (saved == RowSave::kKeyTaken) inform(widget, kKeyStoredMeanwhile, kKeyStoredExplained);
  if (saved != RowSave::kStored) return false;
  if (!saveGrids(widget, view, nullptr)) return false;
  raiseOnViewFields(widget, view, update ? EV_AFTER_UPDATE : EV_AFTER_INSERT);
  view->changed = 0;
  if (retain && view->keepsRowAfterSave == 0) {
    qmVw_RetainViewWithDefaults(widget, view, nullptr);
  } else {
    // The view shows the row as stored (numbered, dated by the hooks): its
    // next save updates it as read.
    showStoredRow(widget, view);
    view->changed = 0;
  }
  view->lastWriteSucceeded = 1;
  return true;
}

// Hands the saved row back to the view this one was opened from.
void returnRowToOwner(Widget widget, ViewRecord* view) {
  ViewRecord* owner = view->callingView;
  if (view->lastWriteSucceeded == 0 || owner == nullptr || view->zoom.shown == 0) return;
  MoveView2db(widget, view);
  const short target = owner->zoom.table;
  qmSql_CopyCBDBValues(&owner, target, view, view->mainTable);
  qmSql_DB2View(widget, owner, target, owner->zoom.linkGroup, 1, 1);
  UnmapWidget_CB(widget, view, nullptr);
  qmVw_RaiseShell(widget, owner, nullptr);
  Widget opener = owner->zoom.fieldWidget;
  if (opener == nullptr) return;
  Widget shell = opener;
  while (shell != nullptr && !XtIsShell(shell)) shell = XtParent(shell);
  if (shell != nullptr && XtIsRealized(shell)) qm_SetFocus2Window(XtWindow(shell));
  if (XtIsRealized(opener)) XmProcessTraversal(opener, XmTRAVERSE_CURRENT);
  short index = -1;
  if (getVfNrFromWidget(opener, owner, &index) && owner->fields[index]->wtyp == WTYP_TABLE) {
    const unsigned char quiet = owner->quietRefresh;
    owner->quietRefresh = 0;
    qmTbl_EditCell(opener, owner->fields[index]->currentRow, owner->fields[index]->currentColumn);
    owner->quietRefresh = quiet;
  }
}

// The key columns' terms "(`K`='v') and ...": each value the copy's
// current one or, `loaded`, the one loaded; the client always the current.
std::string keyTerms(const TableRecord* copy, const short* keys, short count, bool loaded) {
  std::string terms;
  for (short k = 0; k < count; ++k) {
    const short position = keys[k];
    const ColumnRecord* column =
        position >= 0 && position < copy->columnCount ? copy->columns[position] : nullptr;
    if (column == nullptr) continue;
    std::string value = qm_gMandS();
    if (position != kColumnMandantId)
      value = loaded ? qm_field::orEmpty(column->loadedValue) : columnText(column);
    if (!terms.empty()) terms += " and ";
    terms += '(' + qmSql_Name(column->columnName) + '=' + qmSql_Literal(mysql, value) + ')';
  }
  return terms;
}

}  // namespace

char* pKeyWhere(ViewRecord* view, int table, const short* keys, short count) {
  static std::string condition;
  condition.clear();
  const TableRecord* copy = viewCopy(view, table);
  if (copy == nullptr || keys == nullptr || count <= 0) return condition.data();
  condition = "where (" + keyTerms(copy, keys, count, false) + ')';
  return condition.data();
}

void qmSql_GetDBNextAutoincValues(Widget widget, ViewRecord* view, XtPointer) {
  TableRecord* copy = mainCopy(view);
  if (copy == nullptr) return;
  for (int c = 0; c < copy->columnCount && c < kColumnSlots; ++c) {
    const ColumnRecord* column = copy->columns[c];
    if (column == nullptr || (column->flags & kColumnAutoIncrement) == 0 ||
        std::atol(columnText(column)) != 0)
      continue;
    const std::string statement = "select max(" + qmSql_Name(column->columnName) + ") from " +
                                  qmSql_Name(copy->sqlName) + ";";
    const long next = std::atol(qmSql_getValueFromSelection(widget, statement.c_str())) + 1;
    qm_valcpy(view->tables, view->mainTable, c, std::to_string(next).c_str());
  }
}

bool getfieldvaluesFromDB(ViewRecord* view, std::string* out) {
  return appendList(checkedMainCopy(view), ListKind::kValues, out);
}

bool getFieldNamesFromDB(ViewRecord* view, std::string* out) {
  return appendList(checkedMainCopy(view), ListKind::kNames, out);
}

bool getUpdateStringFromDB(ViewRecord* view, std::string* out) {
  return appendList(checkedMainCopy(view), ListKind::kAssignments, out);
}

bool qmSql_GetValues4Table(TableRecord** tables, int table, std::string* out) {
  if (tables == nullptr || table <= 0 || table >= kTableSlots) return false;
  return appendList(tables[table], ListKind::kValues, out);
}

namespace {

// SaveDB; with `rule.readsBack` the stored row becomes the copy's loaded
// values.
bool insertMainRow(Widget widget, ViewRecord* view, WriteRule rule = {}) {
  if (view == nullptr) return false;
  SaveDepth depth(insertDepth);
  TableRecord* copy = copyAfterStatementEvents(widget, view, EV_BEFORE_INSERT_SQL);
  if (copy == nullptr) return false;
  qm_valcpy(view->tables, view->mainTable, kColumnTouched, "1");
  std::string names;
  std::string values;
  getFieldNamesFromDB(view, &names);
  getfieldvaluesFromDB(view, &values);
  const std::string statement =
      "insert into " + qmSql_Name(copy->sqlName) + " (" + names + ") values (" + values + ");";
  return runWrite(widget, view, copy, statement, rule);
}

// Whether the copy's values equal `stored` in every column but Touched.
bool holdsStoredValues(const TableRecord* copy, const std::vector<std::string>& stored) {
  const int count = std::min(copy->columnCount, kColumnSlots);
  if (static_cast<int>(stored.size()) != count) return false;
  for (int c = 0; c < count; ++c) {
    const ColumnRecord* column = copy->columns[c];
    if (c == kColumnTouched || column == nullptr) continue;
    if (stored[static_cast<std::size_t>(c)] != columnText(column)) return false;
  }
  return true;
}

// How an update of the main-table row is written. Without a row as read
// it writes by the key; with one, only while the row holds it.
struct UpdateRule {
  // Nothing is written when the copy holds these (Touched aside).
  const std::vector<std::string>* stored = nullptr;
  // The row as the caller read it, found by its key as read.
  const RowAsRead* asRead = nullptr;
  const std::string* keyWhere = nullptr;
  bool* unchanged = nullptr;
  // Set when the row no longer held what was read: nothing was written.
  bool* changedMeanwhile = nullptr;
  // The written row becomes the copy's loaded values (`together`: in the
  // write's transaction).
  bool readsBack = false;
  bool together = false;
};

bool updateMainRow(Widget widget, ViewRecord* view, const UpdateRule& rule) {
  SaveDepth depth(updateDepth);
  TableRecord* copy = copyAfterStatementEvents(widget, view, EV_BEFORE_UPDATE_SQL);
  if (copy == nullptr) return false;
  short keys[kMaxKeys] = {};
  short count = 0;
  if (!getPrimaryKey(view->tables, view->mainTable, keys, &count) || count == 0) return true;
  const bool unchanged = rule.asRead != nullptr ? holdsRowAsRead(copy, *rule.asRead)
                         : rule.stored != nullptr ? holdsStoredValues(copy, *rule.stored)
                                                  : false;
  if (unchanged) {
    if (rule.unchanged != nullptr) *rule.unchanged = true;
    return true;
  }
  const RowAsRead* asRead = rule.asRead;
  qm_valcpy(view->tables, view->mainTable, kColumnTouched, "1");
  std::string assignments;
  getUpdateStringFromDB(view, &assignments);
  const std::string key = rule.keyWhere != nullptr ? *rule.keyWhere
                                                   : pKeyWhere(view, view->mainTable, keys, count);
  const std::string where = asRead != nullptr ? whereRowAsRead(copy, key, *asRead) : key;
  const std::string statement =
      "update " + qmSql_Name(copy->sqlName) + " set " + assignments + " " + where + ";";
  std::optional<unsigned long> matched;
  const bool written = runWrite(
      widget, view, copy, statement,
      {.matched = asRead != nullptr ? &matched : nullptr, .readsBack = rule.readsBack,
       .together = rule.together, .self = &key});
  if (!written && matched == 0UL && rule.changedMeanwhile != nullptr) *rule.changedMeanwhile = true;
  return written;
}

}  // namespace

bool SaveDB(Widget widget, ViewRecord* view, XtPointer) { return insertMainRow(widget, view); }

bool UpdateDB(Widget widget, ViewRecord* view, XtPointer) {
  if (view == nullptr) return false;
  return updateMainRow(widget, view, UpdateRule{});
}

bool UpdateDBUnlessStored(Widget widget, ViewRecord* view, XtPointer,
                          const std::vector<std::string>& stored, bool* unchanged) {
  if (unchanged != nullptr) *unchanged = false;
  if (view == nullptr) return false;
  return updateMainRow(widget, view, UpdateRule{.stored = &stored, .unchanged = unchanged});
}

bool UpdateDBAsRead(Widget widget, ViewRecord* view, XtPointer, const std::string& keyWhere,
                    const RowAsRead& asRead, bool* unchanged) {
  if (unchanged != nullptr) *unchanged = false;
  if (view == nullptr) return false;
  return updateMainRow(
      widget, view, UpdateRule{.asRead = &asRead, .keyWhere = &keyWhere, .unchanged = unchanged});
}

namespace {

// The key condition of the row the copy loaded: its key columns' loaded
// values (the client's column as pKeyWhere gives it).
std::string loadedKeyWhere(const TableRecord* copy, const short* keys, short count) {
  const std::string terms = keyTerms(copy, keys, count, true);
  return terms.empty() ? terms : "where (" + terms + ')';
}

// The one road of a row's save. A copy whose loaded values are a stored
// row (`loaded`) updates that row, found by its key as loaded, only while
// it holds every value loaded; any other copy inserts, and a row stored
// under its key meanwhile is left as it is. Either way the written row is
// read back as the copy's loaded values (with `together` in the write's
// transaction).
RowSave saveMainRow(Widget widget, ViewRecord* view, XtPointer argument, bool loaded,
                    bool together) {
  TableRecord* copy = checkedMainCopy(view);
  if (copy == nullptr) return RowSave::kRefused;
  short keys[kMaxKeys] = {};
  short count = 0;
  getPrimaryKey(view->tables, view->mainTable, keys, &count);
  if (loaded && count > 0) {
    // The row as read, before the hooks and events change the copy.
    const std::string key = loadedKeyWhere(copy, keys, count);
    const RowAsRead asRead = loadedRowOf(copy);
    CheckTableBeforeUpdate(widget, view, argument);
    bool changed = false;
    if (updateMainRow(widget, view,
                      UpdateRule{.asRead = &asRead, .keyWhere = &key, .changedMeanwhile = &changed,
                                 .readsBack = true, .together = together}))
      return RowSave::kStored;
    if (!changed) return RowSave::kRefused;
    const std::string stands = "select 1 from " + qmSql_Name(copy->sqlName) + " " + key + ";";
    if (qmSql_Find(stands.c_str())) return RowSave::kChangedMeanwhile;
    return qmSql_isConnectionLost(mysql) ? RowSave::kRefused : RowSave::kDeletedMeanwhile;
  }
  qmSql_GetDBNextAutoincValues(widget, view, argument);
  CheckTableBeforeSave(widget, view, argument);
  for (short k = 0; k < count; ++k) {
    const short position = keys[k];
    const ColumnRecord* column = copy->columns[position];
    if (column == nullptr) continue;
    const bool numeric = (column->typeCode >= 0 && column->typeCode <= 5) ||
                         column->typeCode == 8 || column->typeCode == 9;
    if (position == kColumnMandantId)
      qm_valcpy(view->tables, view->mainTable, position, qm_gMandS());
    else if (columnText(column)[0] == '\0' && numeric)
      qm_valcpy(view->tables, view->mainTable, position, "0");
  }
  bool keyTaken = false;
  if (insertMainRow(widget, view, {.readsBack = true, .together = together, .keyTaken = &keyTaken}))
    return RowSave::kStored;
  return keyTaken ? RowSave::kKeyTaken : RowSave::kRefused;
}

// A save of a program's road: what kept the row from being stored is told
// (nothing is asked; the row another user changed or deleted stays as
// that user left it).
bool saveRowTelling(Widget widget, ViewRecord* view, XtPointer argument, bool loaded) {
  const RowSave saved = saveMainRow(widget, view, argument, loaded, false);
  if (saved == RowSave::kStored) return true;
  if (view != nullptr) view->lastWriteSucceeded = 0;
  const auto firstLine = [](const char* text) {
    const std::string translated = qm_LangTrans(text);
    return translated.substr(0, translated.find('\n'));
  };
  const Widget parent = widget != nullptr ? widget : qmWidget_TopLevel;
  if (saved == RowSave::kChangedMeanwhile)
    inform(parent, firstLine(kRowChangedMeanwhile).c_str(), kStoredRowKept);
  else if (saved == RowSave::kDeletedMeanwhile)
    inform(parent, firstLine(kRowDeletedMeanwhile).c_str(), kNotCreatedAgain);
  else if (saved == RowSave::kKeyTaken)
    inform(parent, kKeyStoredMeanwhile, kStoredRowKept);
  return false;
}

}  // namespace

void qmSql_HoldSaveLock(const char* table) {
  const std::string name = qm_field::orEmpty(table);
  if (name.empty() || (saveLock.has_value() && saveLock->covers(name) && saveLock->holds())) return;
  qmSql_ReleaseSaveLock();
  saveLock.emplace(name.c_str());
}

void qmSql_ReleaseSaveLock() { saveLock.reset(); }

bool qmSql_isSaveLockHeld() { return saveLock.has_value() && saveLock->holds(); }

void qmSql_ReportRefusedWrite(ViewRecord* view, const std::string& statement,
                              const std::string& error, bool connectionLost) {
  reportRefusedWrite(view, statement, error, connectionLost);
}

bool SaveCB(Widget widget, ViewRecord* view, XtPointer argument) {
  return saveRowTelling(widget, view, argument, holdsLoadedMainRow(view));
}

bool SaveCBKnownRow(Widget widget, ViewRecord* view, XtPointer argument, bool stored) {
  return saveRowTelling(widget, view, argument, stored && holdsLoadedValues(view));
}

std::optional<bool> qmSql_EraseLoadedRow(ViewRecord* view) {
  TableRecord* copy = mainCopy(view);
  short keys[kMaxKeys] = {};
  short count = 0;
  if (copy == nullptr || !getPrimaryKey(view->tables, view->mainTable, keys, &count) ||
      !holdsLoadedRow(copy, keys, count))
    return false;
  const std::string statement =
      "delete from " + qmSql_Name(copy->sqlName) + " " +
      whereRowAsRead(copy, pKeyWhere(view, view->mainTable, keys, count), loadedRowOf(copy)) + ";";
  bool ran = false;
  bool erased = false;
  Refused error;
  {
    const TableWriteLock lock(copy->sqlName);
    ran = runCounting(statement, &error, nullptr);
    erased = ran && mysql_affected_rows(mysql) > 0;
  }
  if (!ran) {
    reportRefusedWrite(view, statement, error.text, qmSql_isConnectionLost(mysql));
    return std::nullopt;
  }
  if (erased) qmSQL_setTableModified(nullptr, db, view->mainTable, 1);
  return erased;
}

bool qmVw_AskToSave(Widget widget) { return answeredYes(widget, qm_LangTrans(kSaveQuestion)); }

void SaveView_CB(Widget widget, XtPointer view, XtPointer) {
  saveView(widget, static_cast<ViewRecord*>(view), true);
}

void SaveViewKeepScreen_CB(Widget widget, XtPointer view, XtPointer) {
  saveView(widget, static_cast<ViewRecord*>(view), false);
}

void SaveViewAndZoomout_CB(Widget widget, XtPointer client, XtPointer) {
  auto* view = static_cast<ViewRecord*>(client);
  if (view == nullptr) return;
  saveView(widget, view, false);
  returnRowToOwner(widget, view);
}
