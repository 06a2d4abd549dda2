// Rows as read and the condition that writes a row only while it still
// holds them. The finds give every value in the server's text (NULL as the
// empty text); the condition compares the stored value in that same text,
// so that an unchanged row always matches: a float the server shows with
// six digits, a double with its declared decimals, a date, an enum. Binary
// columns are compared as their bytes, every other column as its text
// converted to the connection's character set; values are escaped binary
// literals, so that the comparison is byte for byte (a change of case or
// of trailing blanks counts as a change).
#include "rows_as_read.h"

#include "column_buffers.h"
#include "qm_fields.h"
#include "qm_messages.h"
#include "qm_probes.h"
#include "qm_sql.h"
#include "qm_sqlmeta.h"
#include "qm_text.h"
#include "qm_translate.h"
#include "sql_scopes.h"

#include <mysql.h>
#include <mysqld_error.h>

#include <algorithm>
#include <cassert>
#include <cstring>

const char* const kRowChangedMeanwhile =
    "Der Datensatz wurde inzwischen von einem anderen Benutzer geändert; Ihre Änderungen "
    "wurden nicht gespeichert.\nWollen Sie den aktuellen Stand laden?";
const char* const kRowReloadExplained =
    "Mit „Ja“ zeigt das Formular den gespeicherten Stand; Ihre Eingaben gehen dabei verloren.\n"
    "Mit „Nein“ bleiben Ihre Eingaben im Formular stehen.";
const char* const kRowDeletedMeanwhile =
    "Der Datensatz wurde inzwischen von einem anderen Benutzer gelöscht; Ihre Änderungen "
    "wurden nicht gespeichert.\nWollen Sie ihn neu anlegen?";
const char* const kRowRecreateExplained =
    "Mit „Ja“ wird der Datensatz mit Ihren Eingaben neu gespeichert.\n"
    "Mit „Nein“ bleiben Ihre Eingaben im Formular stehen; gespeichert wird nichts.";
const char* const kKeyStoredMeanwhile =
    "Ein Datensatz mit demselben Schlüssel ist inzwischen gespeichert worden, möglicherweise "
    "von einem anderen Benutzer; Ihre Eingabe wurde nicht gespeichert.";
const char* const kKeyStoredExplained =
    "Der gespeicherte Datensatz bleibt unverändert. Ihre Eingaben bleiben im Formular stehen.";

namespace {

int columnsOf(const TableRecord* copy) {
  return copy != nullptr ? std::min(copy->columnCount, kColumnSlots) : 0;
}

// A column whose values are bytes, not text of a character set.
bool holdsBytes(const ColumnRecord* column) {
  if ((column->flags & BINARY_FLAG) == 0) return false;
  switch (column->typeCode) {
    case MYSQL_TYPE_TINY_BLOB: case MYSQL_TYPE_MEDIUM_BLOB: case MYSQL_TYPE_LONG_BLOB:
    case MYSQL_TYPE_BLOB: case MYSQL_TYPE_VAR_STRING: case MYSQL_TYPE_STRING:
    case MYSQL_TYPE_VARCHAR:
      return true;
    default:
      return false;
  }
}

// The stored value of the column as the finds read it, as bytes: a
// binary literal beside a text would be compared in the text's collation.
std::string storedColumnText(const ColumnRecord* column) {
  const std::string name = qmSql_Name(column->columnName);
  if (holdsBytes(column)) return "coalesce(" + name + ",'')";
  return "binary coalesce(cast(" + name + " as char),'')";
}

// The type code the metadata gives an enum column.
constexpr short kEnumTypeCode = 247;

// The empty value of a number, date or time column as the program means it
// (0, the empty date "00.00.0000"); null for other columns. The strict
// session refuses an empty text there.
const char* emptyValueOf(const ColumnRecord* column) {
  switch (column->typeCode) {
    case MYSQL_TYPE_DECIMAL: case MYSQL_TYPE_TINY: case MYSQL_TYPE_SHORT: case MYSQL_TYPE_LONG:
    case MYSQL_TYPE_FLOAT: case MYSQL_TYPE_DOUBLE: case MYSQL_TYPE_LONGLONG:
    case MYSQL_TYPE_INT24: case MYSQL_TYPE_YEAR: case MYSQL_TYPE_NEWDECIMAL:
      return "0";
    case MYSQL_TYPE_DATE: case MYSQL_TYPE_NEWDATE: return "0000-00-00";
    case MYSQL_TYPE_DATETIME: case MYSQL_TYPE_TIMESTAMP: return "0000-00-00 00:00:00";
    case MYSQL_TYPE_TIME: return "00:00:00";
    default: return nullptr;
  }
}

}  // namespace

std::optional<std::string> writtenText(int position, const ColumnRecord* column) {
  if (position == kColumnMandantId) return qm_field::orEmpty(qm_gMandS());
  if (position == kColumnUserId) {
    // The login name as far as the column holds it (the session refuses
    // a longer value rather than cut it).
    const std::string login = qm_field::orEmpty(qm_Username());
    std::size_t cut = login.size();
    if (column->declaredWidth > 0) {
      int characters = 0;
      for (cut = 0; cut < login.size(); ++cut)
        if (!isUtf8Continuation(login[cut]) && characters++ == column->declaredWidth) break;
    }
    return login.substr(0, cut);
  }
  const char* text = qm_field::orEmpty(column->currentValue);
  if (text[0] == '\0') {
    if (const char* empty = emptyValueOf(column)) text = empty;
    // An enum has no empty value: none is written as NULL where it may be.
    if (column->typeCode == kEnumTypeCode && (column->flags & NOT_NULL_FLAG) == 0)
      return std::nullopt;
  }
  return text;
}

RowValues writtenRowOf(const TableRecord* copy) {
  const int count = columnsOf(copy);
  RowValues row(static_cast<std::size_t>(count));
  for (int c = 0; c < count; ++c)
    if (const ColumnRecord* column = copy->columns[c])
      row[static_cast<std::size_t>(c)] = writtenText(c, column);
  return row;
}

bool marksSaves(int column) { return column == kColumnTouched || column == kColumnUserId; }

RowValues loadedRowOf(const TableRecord* copy) {
  const int count = columnsOf(copy);
  RowValues row(static_cast<std::size_t>(count));
  for (int c = 0; c < count; ++c) {
    const ColumnRecord* column = copy->columns[c];
    if (column == nullptr || marksSaves(c)) continue;
    row[static_cast<std::size_t>(c)] = qm_field::orEmpty(column->loadedValue);
  }
  return row;
}

RowValues currentRowOf(const TableRecord* copy) {
  const int count = columnsOf(copy);
  RowValues row(static_cast<std::size_t>(count));
  for (int c = 0; c < count; ++c)
    if (const ColumnRecord* column = copy->columns[c])
      row[static_cast<std::size_t>(c)] = qm_field::orEmpty(column->currentValue);
  return row;
}

bool restoreRow(TableRecord* copy, const RowValues& row) {
  const int count = columnsOf(copy);
  if (static_cast<int>(row.size()) != count) return false;
  for (int c = 0; c < count; ++c) {
    const ColumnRecord* column = copy->columns[c];
    const std::size_t size = row[static_cast<std::size_t>(c)].value_or(std::string()).size();
    if (column != nullptr && (column->currentValue == nullptr || column->loadedValue == nullptr ||
                              static_cast<long>(size) > column->bufferSize))
      return false;
  }
  for (int c = 0; c < count; ++c) {
    ColumnRecord* column = copy->columns[c];
    if (column == nullptr) continue;
    const std::string value = row[static_cast<std::size_t>(c)].value_or(std::string());
    std::memcpy(column->currentValue, value.c_str(), value.size() + 1);
    std::memcpy(column->loadedValue, value.c_str(), value.size() + 1);
  }
  return true;
}

bool holdsLoadedRow(const TableRecord* copy, const short* keys, short count) {
  if (copy == nullptr || keys == nullptr) return false;
  bool named = false;
  for (short k = 0; k < count; ++k) {
    const short position = keys[k];
    if (position < 0 || position >= columnsOf(copy) || copy->columns[position] == nullptr)
      return false;
    const ColumnRecord* column = copy->columns[position];
    const char* loaded = qm_field::orEmpty(column->loadedValue);
    if (std::strcmp(loaded, qm_field::orEmpty(column->currentValue)) != 0) return false;
    named = named || loaded[0] != '\0';
  }
  return named;
}

bool holdsRowAsRead(const TableRecord* copy, const RowValues& row) {
  const int count = columnsOf(copy);
  if (static_cast<int>(row.size()) != count) return false;
  for (int c = 0; c < count; ++c) {
    const std::optional<std::string>& value = row[static_cast<std::size_t>(c)];
    const ColumnRecord* column = copy->columns[c];
    if (!value.has_value() || column == nullptr || c == kColumnMandantId) continue;
    if (*value != qm_field::orEmpty(column->currentValue)) return false;
  }
  return true;
}

std::string whereRowAsRead(const TableRecord* copy, const std::string& keyWhere,
                           const RowValues& row) {
  const int count = columnsOf(copy);
  std::string compared;
  for (int c = 0; c < count && c < static_cast<int>(row.size()); ++c) {
    const std::optional<std::string>& value = row[static_cast<std::size_t>(c)];
    const ColumnRecord* column = copy->columns[c];
    if (!value.has_value() || column == nullptr || c == kColumnMandantId) continue;
    compared += compared.empty() ? "(" : " and ";
    compared += '(' + storedColumnText(column) + "=_binary" + qmSql_Literal(mysql, *value) + ')';
  }
  return compared.empty() ? keyWhere : keyWhere + " and " + compared + ')';
}

// Counted by the protocol, not read from mysql_info(): that text is the
// server's message in its own language ("Datensätze gefunden: …").
std::optional<unsigned long> matchedRows(MYSQL* connection) {
  if (connection == nullptr) return std::nullopt;
  // Without found rows the count would be the rows changed: a row written
  // with the values it holds would read as changed meanwhile.
  assert((connection->client_flag & CLIENT_FOUND_ROWS) != 0);
  if ((connection->client_flag & CLIENT_FOUND_ROWS) == 0) return std::nullopt;
  const my_ulonglong matched = mysql_affected_rows(connection);
  if (matched == static_cast<my_ulonglong>(-1)) return std::nullopt;
  return static_cast<unsigned long>(matched);
}

std::optional<RowValues> readStoredRow(const TableRecord* copy, const std::string& where) {
  if (copy == nullptr || where.empty()) return std::nullopt;
  const std::string statement = "select * from " + qmSql_Name(copy->sqlName) + " " + where + ";";
  if (!qmSql_RunCommand(mysql, statement.c_str())) return std::nullopt;
  const StoredResult result = storeResult(mysql);
  if (result == nullptr) return std::nullopt;
  const MYSQL_ROW values = mysql_fetch_row(result.get());
  if (values == nullptr) return std::nullopt;
  const unsigned long* lengths = mysql_fetch_lengths(result.get());
  const int fields = std::min(static_cast<int>(mysql_num_fields(result.get())), columnsOf(copy));
  RowValues row(static_cast<std::size_t>(fields), std::string());
  for (int c = 0; c < fields; ++c)
    if (values[c] != nullptr) row[static_cast<std::size_t>(c)]->assign(values[c], lengths[c]);
  return row;
}

bool setLoadedValues(TableRecord* copy, const RowValues& row) {
  const int fields = std::min(static_cast<int>(row.size()), columnsOf(copy));
  for (int c = 0; c < fields; ++c) {
    ColumnRecord* column = copy->columns[c];
    if (column == nullptr) continue;
    const std::string value = row[static_cast<std::size_t>(c)].value_or(std::string());
    if ((column->loadedValue == nullptr || static_cast<long>(value.size()) >= column->bufferSize) &&
        !growColumnBuffers(column, value.size()))
      return false;
    std::memcpy(column->loadedValue, value.data(), value.size());
    column->loadedValue[value.size()] = '\0';
  }
  return true;
}

bool isDuplicateKey(unsigned int errorNumber) {
  return errorNumber == ER_DUP_ENTRY || errorNumber == ER_DUP_ENTRY_WITH_KEY_NAME;
}

bool askToLoadCurrentState(Widget widget, const std::string& what, const char* explanation) {
  return qm_QueryNoByDefault(widget, what.c_str(), qm_LangTrans(explanation)) == -1;
}
