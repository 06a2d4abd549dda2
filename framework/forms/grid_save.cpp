// Saving a grid writes the user's changes to its table: every grid row is
// updated or inserted (new rows numbered on by ListRec), and the stored
// rows the user removed from the grid are deleted. A row the grid did not
// load is inserted, never updated: a stored row of its key is another
// user's, which stays, and the user is told. A row the grid loaded
// is written only while its stored row still holds what was read, and only
// the rows the grid loaded and no longer shows count as removed: a row
// another user changed meanwhile is left as that user stored it, a row
// another user added is never deleted, and the user is told and may load
// the table's current state. `Touched` marks the rows kept by one save.
// The stored rows are read once per save; a row the grid leaves as stored
// is not written again, only marked with the other unchanged rows in one
// statement. The rows' inserts and updates, those marks and the deletes
// run at the end under one lock, in one transaction, also when the save
// only removes rows; a refused statement is reported after it, and a
// refused delete fails the save and is named. A connection lost in that
// transaction loses all of it: nothing is deleted, and the one message
// says that the table's changes were not saved and which removed rows are
// still stored. Values reach SQL as escaped literals, names as back-quoted
// metadata names; the statement layer adds the client rule.
#include "../database/duplicate_values.h"
#include "../database/row_road.h"
#include "grid_rows_read.h"
#include "grid_support.h"
#include "qm_errortexts.h"
#include "qm_fonts.h"
#include "qm_format.h"
#include "qm_frame.h"
#include "qm_grid.h"
#include "qm_sql.h"
#include "qm_sqlmeta.h"
#include "qm_trace.h"
#include "qm_translate.h"
#include "qm_view.h"
#include "qm_view_data.h"
#include "qm_windows.h"
#include "talvo_program.h"
#include "xbae_ext.h"

#include <Xm/Xm.h>
#include <mysql.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

constexpr int kMaxKeyColumns = 16;
constexpr char kTableUnsaved[] =
    "Die Änderungen an der Tabelle „%s“ wurden nicht gespeichert; ihre gespeicherten Zeilen "
    "sind unverändert.";
constexpr char kRowChangedInGrid[] =
    "Eine Zeile der Tabelle „%s“ wurde inzwischen von einem anderen Benutzer geändert; Ihre "
    "Änderung daran wurde nicht gespeichert, die übrigen Änderungen der Tabelle schon.\n"
    "Wollen Sie den aktuellen Stand der Tabelle laden?";
constexpr char kRowsChangedInGrid[] =
    "%d Zeilen der Tabelle „%s“ wurden inzwischen von einem anderen Benutzer geändert; Ihre "
    "Änderungen daran wurden nicht gespeichert, die übrigen Änderungen der Tabelle schon.\n"
    "Wollen Sie den aktuellen Stand der Tabelle laden?";
constexpr char kRowNotRemoved[] =
    "Eine entfernte Zeile der Tabelle „%s“ wurde nicht gelöscht: %s.";
constexpr char kRowsNotRemoved[] =
    "%d entfernte Zeilen der Tabelle „%s“ wurden nicht gelöscht: %s.";
constexpr char kNewRowKeyTaken[] =
    "Eine neue Zeile der Tabelle „%s“ wurde nicht gespeichert:\n"
    "Eine Zeile mit demselben Schlüssel ist inzwischen gespeichert worden,\n"
    "möglicherweise von einem anderen Benutzer; sie bleibt unverändert.\n"
    "Die übrigen Änderungen der Tabelle sind gespeichert.\n"
    "Wollen Sie den aktuellen Stand der Tabelle laden?";
constexpr char kNewRowsKeysTaken[] =
    "%d neue Zeilen der Tabelle „%s“ wurden nicht gespeichert:\n"
    "Zeilen mit denselben Schlüsseln sind inzwischen gespeichert worden,\n"
    "möglicherweise von einem anderen Benutzer; sie bleiben unverändert.\n"
    "Die übrigen Änderungen der Tabelle sind gespeichert.\n"
    "Wollen Sie den aktuellen Stand der Tabelle laden?";
constexpr char kGridReloadExplained[] =
    "Mit „Ja“ zeigt die Tabelle den gespeicherten Stand; Ihre Eingaben in der Tabelle gehen "
    "dabei verloren.\nMit „Nein“ bleiben Ihre Eingaben in der Tabelle stehen.";

void raiseOnAllFields(Widget widget, ViewRecord* view, short code) {
  for (short i = 0; i < view->lastFieldIndex && i < kMaxViewFields; ++i)
    if (ViewField* field = view->fields[i]) qm_ExecuteUserDefinedRoutines(widget, field, view, code);
}

std::string columnName(const TableRecord* table, int column) {
  const ColumnRecord* record = table != nullptr && column >= 0 && column < table->columnCount &&
                                       column < kColumnSlots
                                   ? table->columns[column]
                                   : nullptr;
  return qmSql_Name(record != nullptr ? record->columnName : "");
}

const char* currentValue(const TableRecord* table, int column) {
  if (table == nullptr || column < 0 || column >= table->columnCount || column >= kColumnSlots ||
      table->columns[column] == nullptr || table->columns[column]->currentValue == nullptr)
    return "";
  return table->columns[column]->currentValue;
}

// Where the grid's rows are kept: table T, and link 0's master when set.
struct GridTarget {
  short table = 0;
  TableRecord* copy = nullptr;
  bool master = false;
  short linkColumn = 0;  // G
  std::string masterValue;  // V
};

// The column of T a grid column writes into; -1 when it is bound elsewhere.
int targetColumn(const GridColumn* column, short table) {
  if (column == nullptr) return -1;
  if (column->boundTable == table) return column->boundColumn;
  if (column->linkTable == table) return column->linkColumn;
  return -1;
}

bool isBlank(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

// A row is saved when a cell bound to T holds more than blanks.
bool rowHasValues(const ViewField* grid, int row, short table) {
  for (int c = 0; c < grid->lastColumnIndex; ++c)
    if (targetColumn(grid->columns[c], table) >= 0 &&
        !isBlank(qmTbl_GetCellValue(grid->widget, row, c)))
      return true;
  return false;
}

// The row's cells (without ListRec unless asked) and the master value go into the copy.
void writeCells(ViewRecord* view, ViewField* grid, int row, const GridTarget& target,
                bool withListRec) {
  for (int c = 0; c < grid->lastColumnIndex; ++c) {
    const int column = targetColumn(grid->columns[c], target.table);
    if (column < 0 || (column == kColumnListRec && !withListRec)) continue;
    qm_valcpy(view->tables, target.table, column, qmTbl_GetCellVfValue(grid, row, c));
  }
  if (target.master)
    qm_valcpy(view->tables, target.table, target.linkColumn, target.masterValue.c_str());
}

void reportFailure(const char* origin, const std::string& statement) {
  qmSql_ShowError(qmWidget_TopLevel, origin, statement.c_str(), mysql);
}

// The condition on the master's rows; "" without a master.
std::string masterCondition(const GridTarget& target) {
  if (!target.master) return {};
  return columnName(target.copy, target.linkColumn) + "=" + qmSql_Literal(mysql, target.masterValue);
}

// Stored rows by the key condition that finds each (pKeyWhere), with the
// values of every column of the copy.
using StoredRows = std::unordered_map<std::string, RowValues>;

constexpr std::size_t kRowsPerTouch = 256;

// The master's (or the table's) stored rows of the current client.
StoredRows readStoredRows(Widget widget, ViewRecord* view, const GridTarget& target,
                          const std::string& table, const std::string& condition,
                          const short* keys, short keyCount) {
  StoredRows stored;
  if (keyCount <= 0) return stored;
  const std::string select =
      "select * from " + table + (condition.empty() ? "" : " where " + condition) + ";";
  MYSQL_RES* result = nullptr;
  if (qmSql_FindSet(widget, select.c_str(), mysql, &result, target.copy, 0, nullptr, nullptr, 1)) {
    const std::string client = qm_gMandS();
    while (qmSql_FindSet(widget, select.c_str(), mysql, &result, target.copy, 0, nullptr, nullptr,
                         3)) {
      if (target.copy->columns[kColumnMandantId] != nullptr &&
          client != currentValue(target.copy, kColumnMandantId))
        continue;
      stored.emplace(pKeyWhere(view, target.table, keys, keyCount), currentRowOf(target.copy));
    }
  }
  qmSql_FindSet(widget, select.c_str(), mysql, &result, target.copy, 0, nullptr, nullptr, 5);
  return stored;
}

// A statement of the save's last step the server refused, reported once
// the table is unlocked (the window waits for the user).
struct Refusal {
  const char* origin;  // "SaveDB" for a row's insert or update
  std::string statement;
  std::string error;
  bool connectionLost;
  unsigned int number;  // the server's error number
  // For a row's write refused for a duplicate value: what the user is told
  // instead of the statement and the server's text.
  std::optional<std::string> valueInUse{};
};

bool runInSave(const char* origin, const std::string& statement, std::vector<Refusal>& refusals) {
  if (qmSql_RunCommand(mysql, statement.c_str())) return true;
  refusals.push_back({origin, statement, qm_sqlerror(mysql), qmSql_isConnectionLost(mysql),
                      mysql_errno(mysql)});
  return false;
}

// The grid's name in its messages: its label, else its matrix's name.
const char* gridName(const ViewField* grid) {
  if (grid->labelText[0] != '\0') return grid->labelText;
  return grid->widget != nullptr ? XtName(grid->widget) : "";
}

void report(ViewRecord* view, const ViewField* grid, const Refusal& refusal) {
  if (refusal.valueInUse.has_value()) {
    tellValueInUse(gridName(grid), *refusal.valueInUse);
    view->lastWriteSucceeded = 0;
  } else if (std::strcmp(refusal.origin, "SaveDB") == 0) {
    qmSql_ReportRefusedWrite(view, refusal.statement, refusal.error, refusal.connectionLost);
  } else if (refusal.connectionLost) {
    qmSql_ReportLostConnection();
  } else {
    qmVw_DispError(qmWidget_TopLevel, 0, refusal.origin, refusal.statement.c_str(),
                   refusal.error.c_str());
  }
}

// Marks the rows found by `conditions` ("where (…)" each) as kept.
bool touchRows(const std::string& table, const std::string& touched,
               const std::vector<std::string>& conditions, std::vector<Refusal>& refusals) {
  for (std::size_t first = 0; first < conditions.size(); first += kRowsPerTouch) {
    std::string statement = "update " + table + " set " + touched + "='1' where (";
    const std::size_t last = std::min(conditions.size(), first + kRowsPerTouch);
    for (std::size_t i = first; i < last; ++i) {
      if (i > first) statement += " or ";
      statement += std::string_view(conditions[i]).substr(std::string_view("where ").size());
    }
    statement += ");";
    if (!runInSave("qmDB_SaveTable", statement, refusals)) return false;
  }
  return true;
}

// A held insert or update of the save with its grid row (-1 for a
// statement of a hook); `guarded`: the row's update that writes only while
// its stored row holds what was read; `fresh`: the insert of a row the
// grid did not load. The row's own write keeps the values it writes and,
// for an update, the condition of the row's stored self.
struct HeldWrite {
  std::string statement;
  int row = -1;
  bool guarded = false;
  bool fresh = false;
  std::optional<RowValues> values{};
  std::string self{};
};

// Whether the user changed a cell of the grid row since its load.
bool editedSinceLoad(Widget matrix, int row, int columns) {
  for (int c = 0; c < columns; ++c)
    if (xbae_ext::cellTextView(matrix, row, c) != xbae_ext::cellLoad(matrix, row, c)) return true;
  return false;
}

// One save of a grid's rows: the rows stored before, the rows found
// unchanged, the highest ListRec handed out, the writes held back and the
// rows a save found changed by another user. Every row goes the one road
// of a row: a row the grid read is updated as read, any other is new and
// inserted, never written over a stored row of its key.
struct RowsSave {
  Widget widget;
  ViewRecord* view;
  XtPointer argument;
  ViewField* grid;
  GridTarget& target;
  std::string table;
  short keys[kMaxKeyColumns] = {};
  short keyCount = 0;
  bool listRecKey = false;
  long last = 0;
  StoredRows storedRows{};
  std::vector<std::string> unchangedRows{};
  HeldTableWrites* held = nullptr;
  std::vector<HeldWrite> writes{};
  // Per grid row: the key condition it was saved with ("" for none).
  std::vector<std::string> savedKeys{};
  std::vector<int> changedMeanwhile{};
  // Whether the grid was loaded from its table: a new row of a grid filled
  // by program code keeps a ListRec of the key it carries.
  bool gridLoaded = false;

  // Puts the stored row of `key` into the copy: the one read before the
  // save, else as the server finds it (a date or number written
  // otherwise, a collation); false when it is not stored.
  bool restoreStored(const std::string& key) {
    const auto before = storedRows.find(key);
    if (before != storedRows.end() && restoreRow(target.copy, before->second)) return true;
    const std::string find = "select * from " + table + " " + key + ";";
    return qmSql_FindEntry(widget, find.c_str(), target.copy->columns);
  }

  // The statements held since the last call join the save's writes as
  // those of `row`; with `guarded` the last one is the row's guarded
  // update, with `fresh` the insert of a new row; with `self` the last one
  // is the row's own write of the copy's values (`self` the condition of
  // its stored row for an update, empty for an insert).
  void collectWrites(int row, bool guarded, bool fresh = false,
                     const std::string* self = nullptr) {
    const std::size_t before = writes.size();
    for (std::string& statement : held->take()) writes.push_back({std::move(statement), row});
    if (writes.size() == before) return;
    writes.back().guarded = guarded;
    writes.back().fresh = fresh;
    if (self == nullptr) return;
    writes.back().values = writtenRowOf(target.copy);
    writes.back().self = *self;
  }

  // The stored row of `read` (found by `key`, its key as read) put into
  // the copy as a find of it would, and the row as read: the stored
  // values, those the load read in their place (those that mark saves not
  // compared); empty when the row is no longer stored.
  std::optional<RowValues> storedAsRead(const RowValues& read, const std::string& key) {
    if (!restoreStored(key)) return std::nullopt;
    RowValues asRead = loadedRowOf(target.copy);
    for (std::size_t column = 0; column < read.size() && column < asRead.size(); ++column)
      if (read[column].has_value() && !marksSaves(static_cast<int>(column)))
        asRead[column] = read[column];
    return asRead;
  }

  // Writes the copy's row of grid row `row` on the one road, the grid's
  // event `code` raised after the program's hook; whether it was taken.
  bool writeGridRow(int row, const RowValues* asRead, const std::string& key, short code,
                    bool* unchanged) {
    const short mainTable = view->mainTable;
    view->mainTable = target.table;
    const RowOutcome outcome = writeRow(
        widget, view, argument,
        {.asRead = asRead, .keyWhere = key, .afterHook = [this, row, code] {
           qm_ExecuteUserDefinedRoutines(grid->widget, grid, view, code);
           collectWrites(row, false);
         },
         .unchanged = unchanged});
    view->mainTable = mainTable;
    return outcome == RowOutcome::kStored;
  }

  // Writes one grid row the load read, only while its stored row holds
  // what was read; whether it was taken. A row no longer stored is not
  // stored again: when the user changed it, it counts as changed meanwhile.
  bool saveReadRow(int row, const RowValues& read) {
    const std::string key = qmTbl_KeyOfRowRead(view, target.table, read, keys, keyCount);
    const std::optional<RowValues> asRead = storedAsRead(read, key);
    if (!asRead.has_value()) {
      if (editedSinceLoad(grid->widget, row, grid->lastColumnIndex))
        changedMeanwhile.push_back(row);
      return true;
    }
    writeCells(view, grid, row, target, false);
    savedKeys[static_cast<std::size_t>(row)] = pKeyWhere(view, target.table, keys, keyCount);
    bool unchanged = false;
    const bool written = writeGridRow(row, &*asRead, key, EV_BEFORE_GRID_ROW_UPDATE, &unchanged);
    if (written && unchanged) unchangedRows.push_back(key);
    collectWrites(row, written && !unchanged, false, written && !unchanged ? &key : nullptr);
    return written;
  }

  // Inserts a grid row the load did not read, numbered on by ListRec (a
  // grid filled by program code keeps the ListRec of a key it carries, so
  // that a stored row of that key is found taken); whether it was taken.
  bool saveNewRow(int row) {
    const bool keepsListRec = listRecKey && !gridLoaded;
    writeCells(view, grid, row, target, keepsListRec);
    if (!keepsListRec || std::atol(currentValue(target.copy, kColumnListRec)) == 0)
      qm_valcpy(view->tables, target.table, kColumnListRec, std::to_string(++last).c_str());
    qm_valcpy(view->tables, target.table, kColumnMandantId, qm_gMandS());
    savedKeys[static_cast<std::size_t>(row)] = pKeyWhere(view, target.table, keys, keyCount);
    const bool written = writeGridRow(row, nullptr, std::string(), EV_BEFORE_GRID_ROW_INSERT,
                                      nullptr);
    const std::string self;
    collectWrites(row, false, written, written ? &self : nullptr);
    return written;
  }

  // Writes one grid row (held back with the other rows' writes); whether
  // it was taken.
  bool saveRow(int row) {
    qmSql_SetTblValues2Defaults(target.copy->columns, target.table);
    if (const std::shared_ptr<const RowValues> read = xbae_ext::rowRead(grid->widget, row))
      return saveReadRow(row, *read);
    return saveNewRow(row);
  }

  // The rows the load read that no row of the grid shows now (nor one the
  // save skips as empty): the rows the user removed.
  GridRowsRead removedRows(const std::vector<bool>& saved) const {
    std::unordered_set<const RowValues*> shown;
    for (int row = 0; row < static_cast<int>(saved.size()); ++row)
      if (saved[static_cast<std::size_t>(row)])
        shown.insert(xbae_ext::rowRead(grid->widget, row).get());
    GridRowsRead removed;
    for (const std::shared_ptr<const RowValues>& read : qmTbl_RowsRead(grid->widget))
      if (read != nullptr && shown.count(read.get()) == 0) removed.push_back(read);
    return removed;
  }
};

// The grid's table and master link; false (traced) for a grid without a
// matrix or a table copy.
bool gridTarget(ViewRecord* view, ViewField*& grid, GridTarget& target) {
  const short index = view->currentFieldIndex;
  grid = index >= 0 && index < kMaxViewFields ? view->fields[index] : nullptr;
  target.table = grid != nullptr ? grid->gridTable : 0;
  target.copy = target.table > 0 && target.table < kTableSlots ? view->tables[target.table] : nullptr;
  if (grid == nullptr || grid->widget == nullptr || target.copy == nullptr) {
    ctrace(1, "qmDB_SaveTable: Raster ohne Matrix oder ohne Tabellenkopie, nichts gespeichert");
    return false;
  }
  const short masterTable = grid->binding[kMasterTableRow][0];
  const short masterColumn = grid->binding[kMasterColumnRow][0];
  target.linkColumn = grid->binding[kLinkColumnRow][0];
  target.master = masterTable > 0 && masterColumn > 0 && target.linkColumn > 0;
  if (target.master)
    target.masterValue =
        currentValue(masterTable < kTableSlots ? view->tables[masterTable] : nullptr, masterColumn);
  return true;
}

// Marks every row of the master unseen and gives the highest ListRec.
long untouchRows(Widget widget, const GridTarget& target, const std::string& table,
                 const std::string& touched, const std::string& condition) {
  const TableWriteLock lock(target.copy->sqlName);
  const std::string untouch = "update " + table + " set " + touched + "='0'" +
                              (condition.empty() ? "" : " where " + condition) + ";";
  if (!qmSql_RunCommand(mysql, untouch.c_str())) reportFailure("qmDB_SaveTable", untouch);
  const std::string highest = "select max(" + columnName(target.copy, kColumnListRec) +
                              ") from " + table +
                              (condition.empty() ? "" : " where " + condition) + ";";
  return std::atol(qmSql_getValueFromSelection(widget, highest.c_str()));
}

// What the last step of a save did.
struct LastStep {
  std::vector<Refusal> refusals{};
  bool allWritten = true;
  bool marked = false;
  WriteScope::Outcome outcome = WriteScope::Outcome::kStored;  // of the transaction
  std::vector<int> changedRows{};  // grid rows whose update matched no row
  std::vector<int> refusedRows{};  // grid rows with a write the server refused
  std::vector<int> keyTakenRows{};  // new grid rows whose key is stored: not stored
  GridRowsRead keptRemoved{};      // removed rows another user changed: not deleted
  GridRowsRead notRemoved{};       // removed rows whose delete failed or was not run
  StoredRows storedAfter{};        // the stored rows as the save left them
};

// Deletes each removed row as read on the one road; a row that then still
// stands (and the grid's extra where text finds) was changed by another
// user and is kept, a refused delete or an unanswered look-up leaves the
// row not removed.
void eraseRemovedRows(const RowsSave& save, const ViewField* grid, const GridRowsRead& removed,
                      LastStep& done) {
  const std::string filter = grid->filterClause != nullptr && grid->filterClause[0] != '\0'
                                 ? std::string(" ") + grid->filterClause
                                 : std::string();
  for (const std::shared_ptr<const RowValues>& read : removed) {
    const std::string key =
        qmTbl_KeyOfRowRead(save.view, save.target.table, *read, save.keys, save.keyCount);
    std::string statement;
    std::string error;
    switch (eraseAsRead(save.target.copy, key, *read, filter, &statement, &error)) {
      case RowOutcome::kChangedMeanwhile:
        done.keptRemoved.push_back(read);
        break;
      case RowOutcome::kRefused:
        if (!error.empty())
          done.refusals.push_back({"erase_view_cb", statement, error,
                                   qmSql_isConnectionLost(mysql), mysql_errno(mysql)});
        done.notRemoved.push_back(read);
        break;
      default:
        break;
    }
  }
}

// Whether the key of the new grid row is that of a stored row no other
// row of the grid shows: another user stored it (a row of the grid of that
// key is the user's own twin, refused as such).
bool keyStoredByAnother(const RowsSave& save, int row) {
  const std::string& key = save.savedKeys[static_cast<std::size_t>(row)];
  if (key.empty()) return false;
  for (std::size_t other = 0; other < save.savedKeys.size(); ++other)
    if (static_cast<int>(other) != row && save.savedKeys[other] == key) return false;
  return qmSql_Lookup(("select 1 from " + save.table + " " + key + ";").c_str()) == Lookup::Found;
}

// The name the user knows a column of the grid's table by: the title of a
// grid column that shows it, else the column's name.
std::string gridFieldName(const RowsSave& save, int column) {
  const ViewField* grid = save.grid;
  for (int c = 0; c < grid->lastColumnIndex; ++c) {
    const GridColumn* shown = grid->columns[c];
    if (shown != nullptr && shown->title[0] != '\0' &&
        targetColumn(shown, save.target.table) == column)
      return shown->title;
  }
  return save.target.copy->columns[column]->columnName;
}

// For a row's write refused for a duplicate value, the message that names
// the unique key's fields and values (as the grid shows them), asked under
// the save's lock, before another writer may come.
void noteValueInUse(const RowsSave& save, const HeldWrite& write, Refusal& refusal) {
  if (!isDuplicateKey(refusal.number) || refusal.connectionLost) return;
  std::vector<NamedValue> named;
  if (write.values.has_value())
    for (const TakenValue& value :
         takenUniqueValues(save.target.copy, *write.values, write.self)) {
      std::string text = value.text;
      for (int c = 0; c < save.grid->lastColumnIndex; ++c)
        if (targetColumn(save.grid->columns[c], save.target.table) == value.column) {
          text = qmTbl_CellTextOf(save.grid, c, value.text.c_str());
          break;
        }
      named.emplace_back(gridFieldName(save, value.column), text);
    }
  refusal.valueInUse = valueInUseText(named, kRowKeptInGrid);
}

// The rows' writes, the marks of the unchanged rows and the deletes under
// one lock, in one transaction, also when only rows are removed: a refused
// statement undoes only itself, a lost connection all of them; an update
// that matched no row wrote nothing; a removed row whose delete was
// refused or not run is noted. The stored rows are read again before the
// end. `allTaken`: no row was refused before its write.
LastStep writeAndErase(const RowsSave& save, const ViewField* grid, bool allTaken,
                       const GridRowsRead& removed, const std::string& touched,
                       const std::string& condition) {
  LastStep done;
  done.allWritten = allTaken;
  TableWriteTransaction transaction(save.target.copy->sqlName);
  for (const HeldWrite& write : save.writes) {
    const bool ran = runInSave("SaveDB", write.statement, done.refusals);
    if (!ran && write.fresh && isDuplicateKey(done.refusals.back().number) &&
        keyStoredByAnother(save, write.row)) {
      // Another user's row of the key stays; the user is asked below.
      done.refusals.pop_back();
      done.keyTakenRows.push_back(write.row);
      continue;
    }
    done.allWritten = ran && done.allWritten;
    if (!ran) {
      done.refusedRows.push_back(write.row);
      noteValueInUse(save, write, done.refusals.back());
    }
    if (ran && write.guarded && matchedRows(mysql).value_or(1) == 0)
      done.changedRows.push_back(write.row);
  }
  done.marked = touchRows(save.table, touched, save.unchangedRows, done.refusals);
  // A refused row keeps its stored row: nothing is deleted.
  if (done.marked && done.allWritten)
    eraseRemovedRows(save, grid, removed, done);
  else
    done.notRemoved = removed;
  done.storedAfter = readStoredRows(save.widget, save.view, save.target, save.table, condition,
                                    save.keys, save.keyCount);
  done.outcome = transaction.end();
  return done;
}

// After a stored save: each row written (or left as stored) reads as its
// stored row now; rows refused or changed meanwhile keep what was read
// before, and so do removed rows that were kept. `taken`: per grid row,
// whether the save took it.
void noteRowsAsSaved(const RowsSave& save, const std::vector<bool>& taken, const LastStep& done) {
  Widget matrix = save.grid->widget;
  const std::vector<short> columns =
      qmTbl_GridColumnsRead(save.view, save.view->currentFieldIndex, save.target.table);
  const auto named = [](const std::vector<int>& rows, int row) {
    return std::find(rows.begin(), rows.end(), row) != rows.end();
  };
  GridRowsRead rowsRead;
  for (int row = 0; row < static_cast<int>(taken.size()); ++row) {
    std::shared_ptr<const RowValues> read = xbae_ext::rowRead(matrix, row);
    const std::string& key = save.savedKeys[static_cast<std::size_t>(row)];
    const auto stored = done.storedAfter.find(key);
    if (taken[static_cast<std::size_t>(row)] && !named(done.changedRows, row) &&
        !named(done.refusedRows, row) && !named(done.keyTakenRows, row) &&
        !named(save.changedMeanwhile, row) && !key.empty() &&
        stored != done.storedAfter.end() && restoreRow(save.target.copy, stored->second)) {
      read = qmTbl_RowReadOfCopy(save.target.copy, columns);
      xbae_ext::setRowRead(matrix, row, read);
    }
    if (read != nullptr) rowsRead.push_back(read);
  }
  rowsRead.insert(rowsRead.end(), done.keptRemoved.begin(), done.keptRemoved.end());
  // Still stored, still removed: the next save deletes them.
  rowsRead.insert(rowsRead.end(), done.notRemoved.begin(), done.notRemoved.end());
  qmTbl_SetRowsRead(matrix, std::move(rowsRead));
}

// A removed row as the grid showed it: the texts of its cells bound to the
// grid table, as read.
std::string shownRow(ViewField* grid, short table, const RowValues& read) {
  std::string cells;
  for (int c = 0; c < grid->lastColumnIndex; ++c) {
    const GridColumn* column = grid->columns[c];
    if (column == nullptr || column->boundTable != table || column->boundColumn < 0 ||
        static_cast<std::size_t>(column->boundColumn) >= read.size())
      continue;
    const std::optional<std::string>& value = read[static_cast<std::size_t>(column->boundColumn)];
    if (!value.has_value()) continue;
    const std::string text = qmTbl_CellTextOf(grid, c, value->c_str());
    if (isBlank(text)) continue;
    cells += (cells.empty() ? "" : ", ") + text;
  }
  return "„" + cells + "“";
}

// `format` with its values, however long they are.
__attribute__((format(printf, 1, 2))) std::string formattedText(const char* format, ...) {
  std::string text;
  va_list arguments;
  va_start(arguments, format);
  qm_text::vappend(text, format, arguments);
  va_end(arguments);
  return text;
}

// The message naming the removed rows that are still stored, every one.
std::string rowsNotRemoved(ViewField* grid, short table, const GridRowsRead& rows) {
  std::string named;
  for (const std::shared_ptr<const RowValues>& read : rows)
    named += (named.empty() ? "" : ", ") + shownRow(grid, table, *read);
  const int count = static_cast<int>(rows.size());
  return count == 1 ? formattedText(qm_LangTrans(kRowNotRemoved), gridName(grid), named.c_str())
                    : formattedText(qm_LangTrans(kRowsNotRemoved), count, gridName(grid),
                                    named.c_str());
}

// The information window with the message, beside the form.
void tellRowsNotRemoved(Widget widget, const std::string& message) {
  XmString text = XmStringCreateLtoR(const_cast<char*>(message.c_str()), qm_GetNormalFont());
  qmVw_DisplayXmStringInformation(widget, qm_LangTrans("Info"), "", text, 0, 0);
  XmStringFree(text);
}

// The message of a save that stored nothing: the table's changes not
// saved, and the removed rows still stored, each named.
std::string tableUnsaved(ViewField* grid, short table, const GridRowsRead& removed) {
  std::string unsaved = formattedText(qm_LangTrans(kTableUnsaved), gridName(grid));
  if (!removed.empty()) unsaved += "\n" + rowsNotRemoved(grid, table, removed);
  return unsaved;
}

// The untouch and the read of the stored rows ahead of the save's writes;
// false after a loss there, told as the save's one message that names
// the removed rows still stored (nothing of the save is written).
bool readyToWrite(RowsSave& save, const std::string& touched, const std::string& condition,
                  const GridRowsRead& removed) {
  {
    const LossMessageHeld told;  // the loss is told below, with the rows
    save.last = untouchRows(save.widget, save.target, save.table, touched, condition);
    if (!qmSql_isConnectionLost(mysql))
      save.storedRows = readStoredRows(save.widget, save.view, save.target, save.table, condition,
                                       save.keys, save.keyCount);
  }
  if (!qmSql_isConnectionLost(mysql)) return true;
  save.view->lastWriteSucceeded = 0;
  qmSql_ReportUnsavedChanges(tableUnsaved(save.grid, save.target.table, removed));
  return false;
}

// The question after rows were found changed by another user (or new
// rows' keys stored meanwhile: `one` and `several` say which); "Ja" loads
// the grid anew. Whether it was loaded.
bool offerCurrentRows(Widget widget, ViewRecord* view, const ViewField* grid, int count,
                      const char* one, const char* several) {
  const char* name = gridName(grid);
  const std::string question = count == 1 ? _gtprintf(qm_LangTrans(one), name)
                                          : _gtprintf(qm_LangTrans(several), count, name);
  if (!askToLoadCurrentState(widget, question, kGridReloadExplained)) return false;
  table_refresh(widget, view, 0);
  return true;
}

}  // namespace

bool qmDB_SaveTable(Widget widget, ViewRecord* view, XtPointer argument) {
  if (view == nullptr) return false;
  ViewField* grid = nullptr;
  GridTarget target;
  if (!gridTarget(view, grid, target)) return false;
  Widget matrix = grid->widget;

  raiseOnAllFields(widget, view, EV_BEFORE_INSERT);
  CheckCell4Syntax(matrix, view, nullptr);
  RowsSave save{widget, view, argument, grid, target, qmSql_Name(target.copy->sqlName)};
  save.gridLoaded = qmTbl_WasLoaded(matrix);
  getPrimaryKey(view->tables, target.table, save.keys, &save.keyCount);
  for (short k = 0; k < save.keyCount; ++k)
    save.listRecKey = save.listRecKey || save.keys[k] == kColumnListRec;

  const std::string touched = columnName(target.copy, kColumnTouched);
  const std::string condition = masterCondition(target);
  const int rows = qmTbl_GetNumRows(matrix);
  std::vector<bool> saved(static_cast<std::size_t>(rows), false);
  for (int row = 0; row < rows; ++row)
    saved[static_cast<std::size_t>(row)] = rowHasValues(grid, row, target.table);
  const GridRowsRead removed = save.removedRows(saved);
  if (!readyToWrite(save, touched, condition, removed)) return false;

  bool allWritten = true;
  // The rows' inserts and updates are held back and run together below.
  HeldTableWrites held(target.copy->sqlName);
  save.held = &held;
  std::vector<bool> taken(static_cast<std::size_t>(rows), false);
  save.savedKeys.assign(static_cast<std::size_t>(rows), std::string());
  for (int row = 0; row < rows; ++row) {
    if (!saved[static_cast<std::size_t>(row)]) continue;
    taken[static_cast<std::size_t>(row)] = save.saveRow(row);
    allWritten = taken[static_cast<std::size_t>(row)] && allWritten;
  }
  const LastStep done = writeAndErase(save, grid, allWritten, removed, touched, condition);
  if (done.outcome != WriteScope::Outcome::kStored) {
    // Nothing of the transaction is stored (or it may be), what the
    // refusals name neither, no removed row deleted; a refused commit
    // showed its window.
    view->lastWriteSucceeded = 0;
    qmSql_ReportWriteOutcome(done.outcome, tableUnsaved(grid, target.table, removed));
    return false;
  }
  noteRowsAsSaved(save, taken, done);
  for (const Refusal& refusal : done.refusals) report(view, grid, refusal);
  if (!done.notRemoved.empty()) {
    view->lastWriteSucceeded = 0;
    tellRowsNotRemoved(widget, rowsNotRemoved(grid, target.table, done.notRemoved));
  }
  const int changed = static_cast<int>(save.changedMeanwhile.size() + done.changedRows.size() +
                                       done.keptRemoved.size());
  const int keysTaken = static_cast<int>(done.keyTakenRows.size());
  if (changed > 0 || keysTaken > 0) {
    view->lastWriteSucceeded = 0;
    const bool loaded =
        keysTaken > 0 && offerCurrentRows(widget, view, grid, keysTaken, kNewRowKeyTaken,
                                          kNewRowsKeysTaken);
    if (changed > 0 && !loaded)
      offerCurrentRows(widget, view, grid, changed, kRowChangedInGrid, kRowsChangedInGrid);
    return false;
  }
  if (!done.marked || !done.allWritten || !done.notRemoved.empty()) return false;
  raiseOnAllFields(widget, view, EV_AFTER_INSERT);
  return true;
}
