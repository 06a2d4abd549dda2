// The per-view table copies of db and the constraint texts and column
// defaults kept on db's records.
#include "qm_sqlmeta.h"

#include "column_buffers.h"
#include "qm_trace.h"
#include "qm_translate.h"

#include <cstring>

void qmSql_SetDBConstrain(TableRecord** tables, const char* table, const char* condition) {
  const int number = dbnr(table);
  if (number < 0 || tables == nullptr || tables[number] == nullptr) return;
  const char* text = condition != nullptr ? condition : "";
  TableRecord* record = tables[number];
  // A cut condition would select other rows: refuse it instead.
  if (std::strlen(text) >= sizeof record->constraint) {
    ctrace(2, _gtprintf("qmSql_SetDBConstrain: Die Bedingung für %s ist zu lang.",
                        record->lookupName));
    return;
  }
  std::strcpy(record->constraint, text);
}

void qmSql_DBField2Default(const char* table, int column, const char* text) {
  const int number = dbnr(table);
  if (number < 0) return;
  const TableRecord* record = db[number];
  if (column < 0 || column >= record->columnCount || column >= kColumnSlots) return;
  ColumnRecord* field = record->columns[column];
  if (field == nullptr) return;
  const char* value = text != nullptr ? text : "";
  const std::size_t length = std::strlen(value);
  const bool missing = field->defaultValue == nullptr || field->currentValue == nullptr ||
                       field->loadedValue == nullptr;
  if ((missing || static_cast<long>(length) >= field->bufferSize) &&
      !growColumnBuffers(field, length))
    return;
  std::memmove(field->defaultValue, value, length + 1);
}
