// The pieces shared by the start-up files of the database layer.
#include "start_support.h"

#include "qm_sqlmeta.h"

#include <mysql.h>
#include <strings.h>

#include <cstring>

std::string settingText(const char* field, std::size_t size) {
  // strnlen stops at the size of the field, so a setting that fills its field to the last byte,
  // without a terminator, is read no further than that.
  return std::string(field, strnlen(field, size));
}

int recordColumn(const TableRecord* record, const char* name) {
  if (record == nullptr) return -1;
  for (int i = 0; i < record->columnCount && i < kColumnSlots; ++i) {
    const ColumnRecord* column = record->columns[i];
    if (column != nullptr && strcasecmp(column->columnName, name) == 0) return i;
  }
  return -1;
}

std::string sqlErrorWithNumber(MYSQL* connection) {
  // Without a connection the text is empty and the number 0, in the same "text, number" form as
  // below.
  if (connection == nullptr) return ", 0";
  return std::string(mysql_error(connection)) + ", " + std::to_string(mysql_errno(connection));
}

std::vector<std::string> splitText(std::string_view text, char separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find(separator, start);
    // For the last part `end` is npos, which substr takes as "up to the end". So "a||b" gives "a",
    // "" and "b", and an empty text gives one empty part.
    parts.emplace_back(text.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return parts;
}

DefaultRowSet rowSetOf(const RowTexts& texts) {
  DefaultRowSet set;
  set.table = texts.table;
  set.columns = splitText(texts.columns, '|');
  for (const char* row : texts.rows) set.rows.push_back(splitText(row, '|'));
  return set;
}
