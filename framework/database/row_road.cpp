// The one road of a row (row_road.h) and the public saves built on it:
// SaveCB and SaveCBKnownRow for the program's writers, SaveDB and UpdateDB
// as its two branches, qmSql_EraseLoadedRow, the save lock a caller holds
// over several saves, and the value lists of a table copy.
#include "row_road.h"
#include "view_field_walk.h"

#include "duplicate_values.h"

#include "qm_error.h"
#include "qm_errortexts.h"
#include "qm_fields.h"
#include "qm_fonts.h"
#include "qm_frame.h"
#include "qm_grid.h"
#include "qm_messages.h"
#include "qm_sql.h"
#include "qm_sqlmeta.h"
#include "qm_translate.h"
#include "qm_view.h"
#include "qm_view_data.h"
#include "qm_windows.h"
#include "talvo_program.h"

#include <mysql.h>
#include <Xm/Xm.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int kDeepestSave = 11;  // inserts and updates nest at most this deep

constexpr char kRowUnsaved[] = "Ihre Änderungen am Datensatz wurden nicht gespeichert.";
constexpr char kStoredRowKept[] = "Der gespeicherte Datensatz bleibt unverändert.";
constexpr char kNotCreatedAgain[] = "Er wird nicht neu angelegt.";

int insertDepth = 0;
int updateDepth = 0;
// The write lock a caller holds over several saves; empty when every save
// locks its table itself.
std::optional<TableWriteLock> saveLock;

TableRecord* roadCopy(ViewRecord* view) {
  return view != nullptr ? viewCopy(view, view->mainTable) : nullptr;
}

// The main-table copy after CBCheck's dialog for a missing one.
TableRecord* checkedRoadCopy(ViewRecord* view) {
  if (view == nullptr) return nullptr;
  CBCheck(view, view->mainTable);
  return roadCopy(view);
}

// The value a column is written with (writtenText) as an SQL literal.
std::string writtenValue(int position, const ColumnRecord* column) {
  const std::optional<std::string> text = writtenText(position, column);
  return text.has_value() ? qmSql_Literal(mysql, *text) : std::string("NULL");
}

enum class ListKind { kValues, kNames, kAssignments };

// The list of the copy's columns; with `only` the columns it names.
bool appendList(TableRecord* copy, ListKind kind, std::string* out,
                const std::vector<bool>* only = nullptr) {
  if (copy == nullptr || out == nullptr) return false;
  const std::size_t start = out->size();
  for (int c = 0; c < copy->columnCount && c < kColumnSlots; ++c) {
    const ColumnRecord* column = copy->columns[c];
    if (column == nullptr || (only != nullptr && !(*only)[static_cast<std::size_t>(c)])) continue;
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
  return checkedRoadCopy(view);
}

// The nesting of inserts or updates while the scope lives; deeper than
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

// How runWrite runs one insert or update.
struct StatementRun {
  // An update's key as read (the condition of the row's own stored row,
  // which holds the values of its unique keys it keeps) and the rows it
  // matched: one that matched none wrote nothing (false, nothing
  // reported). Null for an insert.
  const std::string* self = nullptr;
  std::optional<unsigned long>* matched = nullptr;
  bool readsBack = false;
  bool together = false;
  // An insert refused because a row of its key is stored: set, nothing
  // reported (a refusal for another unique key is reported).
  bool* keyTaken = nullptr;
};

bool wroteRow(const StatementRun& run) {
  return run.matched == nullptr || run.matched->value_or(1) != 0;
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

// Runs the statement and, as the run says, reads the row back into *row.
bool runAndReadBack(ViewRecord* view, TableRecord* copy, const std::string& statement,
                    const StatementRun& run, Refused* error, std::optional<RowValues>* row) {
  // The row as it is keyed now (a key the caller changed is written).
  const std::string key = currentKeyWhere(view, view->mainTable);
  if (!runCounting(statement, error, run.matched)) {
    if (!isDuplicateKey(error->number)) return false;
    // Asked under the write's lock, before another writer may come.
    if (run.keyTaken != nullptr)
      error->keyStands = qmSql_Lookup(("select 1 from " + qmSql_Name(copy->sqlName) + " " + key +
                                       ";").c_str()) == Lookup::Found;
    if (!error->keyStands)
      error->taken = takenUniqueValues(copy, writtenRowOf(copy),
                                       run.self != nullptr ? *run.self : std::string());
    return false;
  }
  if (run.readsBack && wroteRow(run)) *row = readStoredRow(copy, key);
  return true;
}

// Runs an insert or update as the innermost write scope of its table says:
// kept for the grid save that holds the table's writes back, run under the
// lock a scope holds, else under a write lock of its own (a transaction
// when the row is read back together); on refusal for a duplicate value
// the window "Bereits vorhanden" naming the fields and values, on another
// the "SaveDB" window with the statement and the server's text, after a
// loss the one message. A kept update leaves *matched empty.
bool runWrite(Widget widget, ViewRecord* view, TableRecord* copy, const std::string& statement,
              const StatementRun& run) {
  Refused error;
  bool accepted = false;
  std::optional<RowValues> row;
  WriteScope* scope = WriteScope::innermostFor(qm_field::orEmpty(copy->sqlName));
  if (scope != nullptr && scope->kind() == WriteScope::Kind::kKeep) {
    scope->keep(statement);
    accepted = true;
  } else if (scope != nullptr) {
    accepted = runAndReadBack(view, copy, statement, run, &error, &row);
  } else if (run.readsBack && run.together) {
    TableWriteTransaction transaction(copy->sqlName);
    accepted = runAndReadBack(view, copy, statement, run, &error, &row);
    const WriteScope::Outcome outcome = transaction.end();
    if (outcome != WriteScope::Outcome::kStored && (accepted || qmSql_isConnectionLost(mysql))) {
      qmSql_ReleaseSaveLock();  // the window waits for the user
      qmSql_ReportWriteOutcome(outcome, kRowUnsaved);
      view->lastWriteSucceeded = 0;
      return false;
    }
  } else {
    const TableWriteLock lock(copy->sqlName);
    accepted = runAndReadBack(view, copy, statement, run, &error, &row);
  }
  if (!accepted && error.keyStands) {
    *run.keyTaken = true;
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
  if (!wroteRow(run)) return false;
  if (row.has_value()) setLoadedValues(copy, *row);
  qmSQL_setTableModified(widget, db, view->mainTable, 1);
  qmSQL_setTableModified(widget, view->tables, view->mainTable, 1);
  copy->changed = 0;
  return true;
}

// The insert of the copy's row.
RowOutcome insertNewRow(Widget widget, ViewRecord* view, const RowWrite& write) {
  SaveDepth depth(insertDepth);
  TableRecord* copy = copyAfterStatementEvents(widget, view, EV_BEFORE_INSERT_SQL);
  if (copy == nullptr) return RowOutcome::kRefused;
  qm_valcpy(view->tables, view->mainTable, kColumnTouched, "1");
  std::string names;
  std::string values;
  appendList(copy, ListKind::kNames, &names);
  appendList(copy, ListKind::kValues, &values);
  const std::string statement =
      "insert into " + qmSql_Name(copy->sqlName) + " (" + names + ") values (" + values + ");";
  bool keyTaken = false;
  if (runWrite(widget, view, copy, statement,
               {.readsBack = write.readsBack, .together = write.together, .keyTaken = &keyTaken}))
    return RowOutcome::kStored;
  return keyTaken ? RowOutcome::kKeyTaken : RowOutcome::kRefused;
}

// The columns an update writes: every one, or with `changedOnly` those
// that mark saves and those whose written value differs from the one read.
std::vector<bool> writtenColumns(const TableRecord* copy, const RowValues& asRead,
                                 bool changedOnly) {
  const int count = std::min(copy->columnCount, kColumnSlots);
  std::vector<bool> written(static_cast<std::size_t>(count), !changedOnly);
  if (!changedOnly) return written;
  const RowValues now = writtenRowOf(copy);
  for (int c = 0; c < count; ++c) {
    const auto at = static_cast<std::size_t>(c);
    written[at] = marksSaves(c) ||
                  (c != kColumnMandantId && (at >= asRead.size() || asRead[at] != now[at]));
  }
  return written;
}

// The update of the row as read: nothing when the copy holds it still;
// else written only while the row holds what was read in the columns it
// compares (those it writes, or every one).
RowOutcome updateRowAsRead(Widget widget, ViewRecord* view, const RowWrite& write) {
  SaveDepth depth(updateDepth);
  TableRecord* copy = copyAfterStatementEvents(widget, view, EV_BEFORE_UPDATE_SQL);
  if (copy == nullptr) return RowOutcome::kRefused;
  if (write.keyWhere.empty()) return RowOutcome::kStored;  // a table without a key
  if (holdsRowAsRead(copy, *write.asRead)) {
    if (write.unchanged != nullptr) *write.unchanged = true;
    return RowOutcome::kStored;
  }
  qm_valcpy(view->tables, view->mainTable, kColumnTouched, "1");
  const std::vector<bool> written = writtenColumns(copy, *write.asRead, write.changedColumnsOnly);
  RowValues compared = *write.asRead;
  for (std::size_t c = 0; c < compared.size() && c < written.size(); ++c)
    if (!written[c]) compared[c].reset();
  std::string assignments;
  appendList(copy, ListKind::kAssignments, &assignments, &written);
  const std::string statement = "update " + qmSql_Name(copy->sqlName) + " set " + assignments +
                                " " + whereRowAsRead(copy, write.keyWhere, compared) + ";";
  std::optional<unsigned long> matched;
  if (runWrite(widget, view, copy, statement,
               {.self = &write.keyWhere, .matched = &matched, .readsBack = write.readsBack,
                .together = write.together}))
    return RowOutcome::kStored;
  if (matched != 0UL) return RowOutcome::kRefused;
  // Nothing matched: the key's row holds other values, or none stands.
  const std::string stands =
      "select 1 from " + qmSql_Name(copy->sqlName) + " " + write.keyWhere + ";";
  switch (qmSql_Lookup(stands.c_str())) {
    case Lookup::Found: return RowOutcome::kChangedMeanwhile;
    case Lookup::NotFound: return RowOutcome::kDeletedMeanwhile;
    case Lookup::Unknown: break;
  }
  view->lastWriteSucceeded = 0;
  return RowOutcome::kRefused;
}

// Whether the main-table copy holds loaded values of a row (its key's
// loaded values are not all empty), whatever its key holds now.
bool holdsLoadedValues(ViewRecord* view) {
  const TableRecord* copy = roadCopy(view);
  const TableKey key = tableKeyOf(view, view != nullptr ? view->mainTable : 0);
  for (short k = 0; copy != nullptr && k < key.count; ++k) {
    const short position = key.columns[k];
    const ColumnRecord* column =
        position >= 0 && position < copy->columnCount ? copy->columns[position] : nullptr;
    if (column != nullptr && qm_field::orEmpty(column->loadedValue)[0] != '\0') return true;
  }
  return false;
}

// A new row's key columns before its insert: the client's, and an empty
// number column as 0.
void fillNewRowKey(ViewRecord* view) {
  TableRecord* copy = roadCopy(view);
  const TableKey key = tableKeyOf(view, view->mainTable);
  for (short k = 0; copy != nullptr && k < key.count; ++k) {
    const short position = key.columns[k];
    const ColumnRecord* column = copy->columns[position];
    if (column == nullptr) continue;
    const bool numeric = (column->typeCode >= 0 && column->typeCode <= 5) ||
                         column->typeCode == 8 || column->typeCode == 9;
    if (position == kColumnMandantId)
      qm_valcpy(view->tables, view->mainTable, position, qm_gMandS());
    else if (qm_field::orEmpty(column->currentValue)[0] == '\0' && numeric)
      qm_valcpy(view->tables, view->mainTable, position, "0");
  }
}

}  // namespace

RowOutcome saveMainRow(Widget widget, ViewRecord* view, XtPointer argument, bool loaded,
                       RowWrite write) {
  if (checkedRoadCopy(view) == nullptr) return RowOutcome::kRefused;
  if (loaded && tableKeyOf(view, view->mainTable).count > 0) {
    // The row as read, before the hooks and events change the copy.
    const RowValues asRead = loadedRowOf(roadCopy(view));
    write.asRead = &asRead;
    write.keyWhere = loadedKeyWhere(view, view->mainTable);
    return writeRow(widget, view, argument, write);
  }
  qmSql_GetDBNextAutoincValues(widget, view, argument);
  write.asRead = nullptr;
  write.afterHook = [view] { fillNewRowKey(view); };
  return writeRow(widget, view, argument, write);
}

namespace {

// A save of a program's road: what kept the row from being stored is told
// (nothing is asked; the row another user changed or deleted stays as
// that user left it).
bool saveRowTelling(Widget widget, ViewRecord* view, XtPointer argument, bool loaded,
                    bool changedColumnsOnly) {
  const RowOutcome saved = saveMainRow(
      widget, view, argument, loaded,
      {.changedColumnsOnly = changedColumnsOnly, .readsBack = !changedColumnsOnly});
  if (saved == RowOutcome::kStored) return true;
  if (view != nullptr) view->lastWriteSucceeded = 0;
  const auto firstLine = [](const char* text) {
    const std::string translated = qm_LangTrans(text);
    return translated.substr(0, translated.find('\n'));
  };
  const Widget parent = widget != nullptr ? widget : qmWidget_TopLevel;
  if (saved == RowOutcome::kChangedMeanwhile)
    tellRowOutcome(parent, firstLine(kRowChangedMeanwhile).c_str(), kStoredRowKept);
  else if (saved == RowOutcome::kDeletedMeanwhile)
    tellRowOutcome(parent, firstLine(kRowDeletedMeanwhile).c_str(), kNotCreatedAgain);
  else if (saved == RowOutcome::kKeyTaken)
    tellRowOutcome(parent, kKeyStoredMeanwhile, kStoredRowKept);
  return false;
}

}  // namespace

RowOutcome writeRow(Widget widget, ViewRecord* view, XtPointer argument, const RowWrite& write) {
  if (write.unchanged != nullptr) *write.unchanged = false;
  if (checkedRoadCopy(view) == nullptr) return RowOutcome::kRefused;
  if (write.asRead != nullptr) {
    CheckTableBeforeUpdate(widget, view, argument);
    if (write.afterHook) write.afterHook();
    return updateRowAsRead(widget, view, write);
  }
  CheckTableBeforeSave(widget, view, argument);
  if (write.afterHook) write.afterHook();
  return insertNewRow(widget, view, write);
}

RowOutcome eraseAsRead(const TableRecord* copy, const std::string& keyWhere,
                       const RowValues& asRead, const std::string& filter,
                       std::string* statement, std::string* error) {
  const std::string table = qmSql_Name(copy->sqlName);
  *statement = "delete from " + table + " " + whereRowAsRead(copy, keyWhere, asRead) + filter + ";";
  error->clear();
  if (!qmSql_RunCommand(mysql, statement->c_str())) {
    *error = qm_sqlerror(mysql);
    return RowOutcome::kRefused;
  }
  if (qmSql_ChangedRows(mysql) > 0) return RowOutcome::kStored;
  switch (qmSql_Lookup(("select 1 from " + table + " " + keyWhere + filter + ";").c_str())) {
    case Lookup::Found: return RowOutcome::kChangedMeanwhile;
    case Lookup::NotFound: return RowOutcome::kDeletedMeanwhile;
    case Lookup::Unknown: break;
  }
  return RowOutcome::kRefused;
}

bool holdsLoadedMainRow(ViewRecord* view) {
  const TableRecord* copy = roadCopy(view);
  const TableKey key = tableKeyOf(view, view != nullptr ? view->mainTable : 0);
  return copy != nullptr && key.count > 0 && holdsLoadedRow(copy, key.columns, key.count);
}

bool showStoredState(Widget widget, ViewRecord* view, const std::string& keyWhere) {
  TableRecord* copy = roadCopy(view);
  if (copy == nullptr || keyWhere.empty()) return false;
  const std::string statement = "select * from " + qmSql_Name(copy->sqlName) + " " + keyWhere + ";";
  if (!qmSql_FindEntry(widget, statement.c_str(), copy->columns)) return false;
  qmSql_DB2View(widget, view, view->mainTable, nullptr, 0, 1);
  short top = -1;
  if (qmTbl_GetTopRefreshTable(widget, view, &top)) {
    const short previous = view->currentFieldIndex;
    view->currentFieldIndex = top;
    table_refresh(widget, view, 0);
    view->currentFieldIndex = previous;
  }
  view->changed = 0;
  return true;
}

void tellRowOutcome(Widget widget, const char* heading, const char* text) {
  XmString body = XmStringCreateLtoR(const_cast<char*>(qm_LangTrans(text)), qm_GetNormalFont());
  qmVw_DisplayXmStringInformation(widget, qm_LangTrans("Info"), qm_LangTrans(heading), body, 0, 1);
  XmStringFree(body);
}

void qmSql_GetDBNextAutoincValues(Widget widget, ViewRecord* view, XtPointer) {
  TableRecord* copy = roadCopy(view);
  if (copy == nullptr) return;
  for (int c = 0; c < copy->columnCount && c < kColumnSlots; ++c) {
    const ColumnRecord* column = copy->columns[c];
    if (column == nullptr || (column->flags & kColumnAutoIncrement) == 0 ||
        std::atol(qm_field::orEmpty(column->currentValue)) != 0)
      continue;
    const std::string statement = "select max(" + qmSql_Name(column->columnName) + ") from " +
                                  qmSql_Name(copy->sqlName) + ";";
    const long next = std::atol(qmSql_getValueFromSelection(widget, statement.c_str())) + 1;
    qm_valcpy(view->tables, view->mainTable, c, std::to_string(next).c_str());
  }
}

bool getfieldvaluesFromDB(ViewRecord* view, std::string* out) {
  return appendList(checkedRoadCopy(view), ListKind::kValues, out);
}

bool getFieldNamesFromDB(ViewRecord* view, std::string* out) {
  return appendList(checkedRoadCopy(view), ListKind::kNames, out);
}

bool getUpdateStringFromDB(ViewRecord* view, std::string* out) {
  return appendList(checkedRoadCopy(view), ListKind::kAssignments, out);
}

bool qmSql_GetValues4Table(TableRecord** tables, int table, std::string* out) {
  if (tables == nullptr || table <= 0 || table >= kTableSlots) return false;
  return appendList(tables[table], ListKind::kValues, out);
}

bool SaveDB(Widget widget, ViewRecord* view, XtPointer) {
  if (checkedRoadCopy(view) == nullptr) return false;
  return insertNewRow(widget, view, {}) == RowOutcome::kStored;
}

bool UpdateDB(Widget widget, ViewRecord* view, XtPointer) {
  if (!holdsLoadedMainRow(view)) return false;
  const RowValues asRead = loadedRowOf(roadCopy(view));
  return updateRowAsRead(widget, view,
                         {.asRead = &asRead, .keyWhere = loadedKeyWhere(view, view->mainTable)}) ==
         RowOutcome::kStored;
}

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
  return saveRowTelling(widget, view, argument, holdsLoadedMainRow(view), false);
}

bool SaveCBKnownRow(Widget widget, ViewRecord* view, XtPointer argument, bool stored) {
  return saveRowTelling(widget, view, argument, stored && holdsLoadedValues(view), false);
}

bool SaveCBHeldRow(Widget widget, ViewRecord* view, XtPointer argument, bool stored) {
  return saveRowTelling(widget, view, argument, stored && holdsLoadedValues(view), true);
}

RowOutcome eraseLoadedMainRow(ViewRecord* view) {
  TableRecord* copy = roadCopy(view);
  if (copy == nullptr || !holdsLoadedValues(view)) return RowOutcome::kNoRow;
  const std::string key = loadedKeyWhere(view, view->mainTable);
  std::string statement;
  std::string error;
  RowOutcome erased = RowOutcome::kRefused;
  {
    const TableWriteLock lock(copy->sqlName);
    erased = eraseAsRead(copy, key, loadedRowOf(copy), "", &statement, &error);
  }
  if (erased == RowOutcome::kStored) qmSQL_setTableModified(nullptr, db, view->mainTable, 1);
  if (erased != RowOutcome::kRefused) return erased;
  view->lastWriteSucceeded = 0;
  if (qmSql_isConnectionLost(mysql))
    qmSql_ReportLostConnection();
  else if (!error.empty())
    qmVw_DispError(qmWidget_TopLevel, 0, statement.c_str(), "", error.c_str());
  return erased;
}

std::optional<bool> qmSql_EraseLoadedRow(ViewRecord* view) {
  const RowOutcome erased = eraseLoadedMainRow(view);
  if (erased == RowOutcome::kRefused) return std::nullopt;
  return erased == RowOutcome::kStored;
}
