// Tables found by name in db, checks that a view holds its copy of a table,
// and the primary-key columns of a table record.
#include "qm_sqlmeta.h"

#include "column_buffers.h"

#include "qm_errortexts.h"
#include "qm_fields.h"
#include "qm_frame.h"
#include "qm_translate.h"
#include "qm_view.h"

#include <cstring>

namespace {

// getPrimaryKey writes at most this many positions, so a caller's array needs room for 16 entries.
inline constexpr int kPrimaryKeySlots = 16;

// Both a null slot and a record without columns end the table list, which is why a table with no
// columns must not stand in db.
bool isEndOfList(const TableRecord* record) {
  return record == nullptr || record->columnCount == 0;
}

int findTable(const char* name) {
  if (name == nullptr) return -1;
  // The search starts at slot 1 and stops at the first end of list, so a table behind a gap would
  // not be found. The comparison respects case.
  for (int slot = 1; slot < kTableSlots && !isEndOfList(db[slot]); ++slot)
    if (std::strcmp(db[slot]->lookupName, name) == 0) return slot;
  return -1;
}

bool holdsCopy(const ViewRecord* view, int table) {
  return view != nullptr && table > 0 && table < kTableSlots && view->tables[table] != nullptr;
}

}  // namespace

// The missing-copy dialog for table number `table` with `origin`.
void showMissingCopy(const char* origin, int table) {
  // CBCheck passes on the number it was given unchecked, so the range is tested before db is read;
  // an unknown number leaves both names empty.
  const bool known = table > 0 && table < kTableSlots && db[table] != nullptr;
  const char* lookupName = known ? db[table]->lookupName : "";
  const char* sqlName = known ? db[table]->sqlName : "";
  char* message =
      _gtconcat(_gtprintf("Die Datenbanktabelle %s ist noch nicht definiert.", lookupName),
                "qmSql_CloneDBTbl", "Abbruch ...", nullptr);
  qmVw_DispError(qmWidget_TopLevel, 0, origin, sqlName, message);
}

int dbnr(const char* name) {
  const int table = findTable(name);
  if (table < 0)
    qmVw_DispError(qmWidget_TopLevel, 0, "dbnr", qm_field::orEmpty(name),
                   "Die Datenbanktabelle wird in der Datenbank nicht gefunden, Abbruch ...");
  return table;
}

int dbnr_noinfo(const char* name) { return findTable(name); }

int CBdbnr(ViewRecord* view, const char* name) {
  const int table = findTable(name);
  if (table < 0) {
    const char* shown = qm_field::orEmpty(name);
    qmVw_DispError(
        qmWidget_TopLevel, 0, "CBdbnr", shown,
        _gtprintf("Die Datenbanktabelle %s wird in der Datenbank nicht gefunden, Abbruch ...",
                  shown));
    return -1;
  }
  // A missing copy is only reported. The number is returned all the same, so the caller cannot
  // tell from the result that the view lacks the table.
  if (!holdsCopy(view, table)) showMissingCopy("CBdbnr", table);
  return table;
}

int CBCheck(ViewRecord* view, int table) {
  if (!holdsCopy(view, table)) showMissingCopy("CBCheck", table);
  return table;
}

int getnextfreetablenumber() {
  // The slot is only named, not reserved: until a record is stored there the next call returns the
  // same one.
  for (int slot = 1; slot < kTableSlots; ++slot)
    if (isEndOfList(db[slot])) return slot;
  return -1;
}

int get_dbnr_width(const char* table, int column) {
  const int number = dbnr(table);
  // dbnr has already shown its message; -1 must not reach db as an index.
  if (number < 0) return 0;
  const TableRecord* record = db[number];
  if (column < 0 || column >= record->columnCount || column >= kColumnSlots ||
      record->columns[column] == nullptr)
    return 0;
  return record->columns[column]->bufferSize;
}

bool getPrimaryKey(TableRecord** tables, int table, short* positions, short* count) {
  short found = 0;
  const TableRecord* record =
      tables != nullptr && table > 0 && table < kTableSlots ? tables[table] : nullptr;
  if (record != nullptr) {
    // Positions are collected in column order: with key columns 0 and 3 the array gets 0 and 3 and
    // the count is 2. Either output pointer may be null.
    for (int i = 0; i < record->columnCount && i < kColumnSlots && found < kPrimaryKeySlots; ++i) {
      const ColumnRecord* column = record->columns[i];
      if (column == nullptr || (column->flags & kColumnPrimaryKey) == 0) continue;
      if (positions != nullptr) positions[found] = static_cast<short>(i);
      ++found;
    }
  }
  // The count is set before the outcome is decided, so it is 0 for a table without a key and for a
  // number that has no record.
  if (count != nullptr) *count = found;
  if (found > 0) return true;
  qmVw_DispError(qmWidget_TopLevel, 0, "getPrimaryKey", "PrimaryKey",
                 _gtprintf("Die Datenbanktabelle %s hat keinen 'Ersten Schlüssel'.",
                           record != nullptr ? record->lookupName : ""));
  return false;
}
