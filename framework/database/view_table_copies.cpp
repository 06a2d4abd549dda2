// The per-view table copies of db (each view works on its own records and
// value buffers), the modified flags that tell selection lists a table
// changed, the constraint texts and column defaults kept on db's records,
// the deletion of all of a client's rows and the copying of values between
// the copies of two views.
#include "qm_sqlmeta.h"

#include "column_buffers.h"
#include "qm_fields.h"
#include "view_field_walk.h"
#include "qm_errortexts.h"
#include "qm_frame.h"
#include "qm_sql.h"
#include "qm_trace.h"
#include "qm_translate.h"
#include "qm_view.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Slot 0 never counts as a table, so the valid numbers run from 1 to kTableSlots - 1, and a
// negative result of dbnr fails here too.
bool isTableNumber(int table) { return table > 0 && table < kTableSlots; }

TableRecord* tableAt(TableRecord** tables, int table) {
  return tables != nullptr && isTableNumber(table) ? tables[table] : nullptr;
}

// The number of the table whose lookup name is the SQL name of `record`
// (an alias's parent, a table itself), or -1.
int parentNumber(TableRecord** tables, const TableRecord* record) {
  // The scan stops at the first slot that is null or has no columns, so a match behind such a gap
  // is not found. A record with lookup name "b" and SQL name "a" yields the slot of "a"; a record
  // whose two names are equal yields its own slot or an earlier one of that name.
  if (tables == nullptr || record == nullptr) return -1;
  for (int slot = 1; slot < kTableSlots; ++slot) {
    const TableRecord* candidate = tables[slot];
    if (candidate == nullptr || candidate->columnCount == 0) break;
    if (std::strcmp(candidate->lookupName, record->sqlName) == 0) return slot;
  }
  return -1;
}

// Releases the copy in *slot with its columns and buffers.
void releaseCopy(TableRecord*& slot) {
  freeTableRecord(slot);
  slot = nullptr;
}

// Columns are paired by position, not by name, and the shorter table sets the end: from five
// source columns to three target columns, only indexes 0 to 2 are copied. A null column on either
// side is skipped without shifting the rest.
void copyCurrentValues(TableRecord* target, const TableRecord* source) {
  for (int i = 0; i < source->columnCount && i < kColumnSlots; ++i) {
    const ColumnRecord* from = source->columns[i];
    if (i >= target->columnCount) break;
    ColumnRecord* to = target->columns[i];
    if (from == nullptr || to == nullptr) continue;
    storeColumnValue(to, from->currentValue, false);
  }
  // Both flags are set without comparing old and new values, so even a copy of identical values
  // marks the target.
  target->changed = 1;
  target->modified = 1;
}

}  // namespace

// Builds the new copy completely before it enters its slot. `copies` must be a different array
// from `tables`, because the old copy is released while the source record is still needed.
bool qmSql_CloneDBTbl(TableRecord** copies, TableRecord** tables, const char* name) {
  if (copies == nullptr || tables == nullptr) return false;
  const int number = dbnr(name);
  const TableRecord* source = tableAt(tables, number);
  if (source == nullptr) return false;
  // The old copy goes first: after any later failure the slot is null, and pointers into the
  // former copy are no longer valid.
  releaseCopy(copies[number]);
  auto* copy = static_cast<TableRecord*>(std::calloc(1, sizeof(TableRecord)));
  if (copy == nullptr) {
    qmVw_DispError(qmWidget_TopLevel, 0, "qmSql_CloneDBTbl", "malloc()",
                   qm_LangTrans("Es ist kein Speicher verfügbar."));
    return false;
  }
  *copy = *source;
  // The struct assignment also took over the source's column pointers. They are cleared before
  // anything can fail, so that freeing a half-built copy cannot release columns that belong to the
  // source.
  copy->columnCount = 0;
  std::memset(copy->columns, 0, sizeof copy->columns);
  for (int i = 0; i < source->columnCount && i < kColumnSlots; ++i) {
    if (source->columns[i] == nullptr) continue;
    copy->columns[i] = copyColumn(source->columns[i], ColumnCopy::view);
    if (copy->columns[i] == nullptr) {
      freeTableRecord(copy);
      return false;
    }
    copy->columnCount = i + 1;
  }
  // The loop leaves the count behind the last column it copied. With four source columns of which
  // the last is null it ends at 3, and this line restores 4.
  copy->columnCount = source->columnCount;
  // The flags came along with the struct assignment; a new copy starts unmarked even when the
  // source table is marked.
  copy->changed = 0;
  copy->modified = 0;
  copies[number] = copy;
  return true;
}

bool qmSql_CloneDBTbl_ORG(TableRecord** copies, TableRecord** tables, const char* name) {
  return qmSql_CloneDBTbl(copies, tables, name);
}

// A table counts as modified through its own flag or its parent's, so a change made through one
// alias is also seen through another alias of the same table.
bool qmSQL_isTableModified(Widget, TableRecord** tables, int table) {
  const TableRecord* record = tableAt(tables, table);
  if (record == nullptr) return false;
  if (record->modified != 0) return true;
  const TableRecord* parent = tableAt(tables, parentNumber(tables, record));
  return parent != nullptr && parent->modified != 0;
}

// Writes the flag to the record and its parent, but not to other aliases. Passing 0 for one alias
// therefore clears the parent too, while another alias keeps a flag of its own.
void qmSQL_setTableModified(Widget, TableRecord** tables, int table, unsigned char value) {
  TableRecord* record = tableAt(tables, table);
  if (record == nullptr) return;
  record->modified = value;
  if (TableRecord* parent = tableAt(tables, parentNumber(tables, record))) parent->modified = value;
}

// Replaces the whole condition; null becomes an empty one. A text that is refused for its length
// leaves the previous condition in force.
void qmSql_SetDBConstrain(TableRecord** tables, const char* table, const char* condition) {
  const int number = dbnr(table);
  TableRecord* record = tableAt(tables, number);
  if (record == nullptr) return;
  const char* text = qm_field::orEmpty(condition);
  // A cut condition would select other rows: refuse it instead.
  if (std::strlen(text) >= sizeof record->constraint) {
    ctrace(2, _gtprintf("qmSql_SetDBConstrain: Die Bedingung für %s ist zu lang.",
                        record->lookupName));
    return;
  }
  std::strcpy(record->constraint, text);
}

void qmSql_AddDBConstrain(TableRecord** tables, const char* table, const char* condition) {
  const int number = dbnr(table);
  const TableRecord* record = tableAt(tables, number);
  if (record == nullptr) return;
  // The joined text is built in a separate string because the setter overwrites the very buffer it
  // is read from. If the result is too long, the old condition stays whole and nothing is
  // appended.
  const std::string joined =
      std::string(record->constraint) + " and " + qm_field::orEmpty(condition);
  qmSql_SetDBConstrain(tables, table, joined.c_str());
}

void qmSql_DBField2Default(const char* table, int column, const char* text) {
  const int number = dbnr(table);
  if (number < 0) return;
  const TableRecord* record = db[number];
  if (column < 0 || column >= record->columnCount || column >= kColumnSlots) return;
  ColumnRecord* field = record->columns[column];
  if (field == nullptr) return;
  const char* value = qm_field::orEmpty(text);
  const std::size_t length = std::strlen(value);
  const bool missing = field->defaultValue == nullptr || field->currentValue == nullptr ||
                       field->loadedValue == nullptr;
  // The size must also cover the terminator: ten characters need a bufferSize of at least 11. A
  // missing buffer forces the growth as well, and if that fails the old default stays.
  if ((missing || static_cast<long>(length) >= field->bufferSize) &&
      !growColumnBuffers(field, length))
    return;
  std::memmove(field->defaultValue, value, length + 1);
}

bool EraseAllDBTableValues(Widget, const char* table) {
  const int number = dbnr(table);
  const TableRecord* record = tableAt(db, number);
  if (record == nullptr) return false;
  // The SQL name is used, not the lookup name, so calling this for an alias empties the table
  // behind it.
  const std::string statement = "delete from " + qmSql_Name(record->sqlName) + ";";
  std::string error;
  const bool deleted = qmSql_RunLocked(record->sqlName, statement, &error);
  if (!deleted) {
    qmVw_DispError(qmWidget_TopLevel, 0, "EraseAllDBTableValues", statement.c_str(),
                   error.c_str());
    return false;
  }
  // Marked only after the delete succeeded, on db's record and its parent; the copies held by
  // views are not touched here.
  qmSQL_setTableModified(nullptr, db, number, 1);
  return true;
}

bool EraseAllTableValues(Widget widget, ViewRecord* view) {
  if (view == nullptr) return false;
  const TableRecord* copy = viewCopy(view, view->mainTable);
  if (copy == nullptr) {
    showMissingCopy("CBCheck", view->mainTable);
    return false;
  }
  // The view's copy only supplies the lookup name. The delete works on db's record, and the values
  // in the copy remain as they are.
  return EraseAllDBTableValues(widget, copy->lookupName);
}

void qmSql_CopyCBDBValues(ViewRecord** target, int targetTable, ViewRecord* source,
                          int sourceTable) {
  if (targetTable == sourceTable || target == nullptr) return;
  TableRecord* to = viewCopy(*target, targetTable);
  const TableRecord* from = viewCopy(source, sourceTable);
  if (to == nullptr || from == nullptr) {
    showMissingCopy("qmSql_CopyCBDBValues", to == nullptr ? targetTable : sourceTable);
    return;
  }
  // Equal SQL names mean both copies stand for the same table, perhaps under two aliases, which is
  // what makes the copying by position meaningful.
  if (std::strcmp(from->sqlName, to->sqlName) != 0) {
    ctrace(2, _gtprintf("%s; Die Tabellen\nTable:[%s];Master:[%s]\nTable:[%s];Master:[%s]\n"
                        "haben nicht die gleiche Mutterdatei (Master).",
                        "qmSql_CopyCBDBValues", from->lookupName, from->sqlName,
                        to->lookupName, to->sqlName));
    return;
  }
  copyCurrentValues(to, from);
}

// Leaves out the comparison of SQL names, so the caller must make sure that columns at the same
// position belong together.
void qmSql_CopyCBDBValues4DifferentTables(ViewRecord** target, int targetTable,
                                          ViewRecord* source, int sourceTable) {
  if (target == nullptr) return;
  TableRecord* to = viewCopy(*target, targetTable);
  const TableRecord* from = viewCopy(source, sourceTable);
  if (to == nullptr || from == nullptr) {
    showMissingCopy("qmSql_CopyCBDBValues4DifferentTables",
                    to == nullptr ? targetTable : sourceTable);
    return;
  }
  copyCurrentValues(to, from);
}
