// The find functions: queries through the client rule whose results come
// back as a truth value, a count, a text, or the values of a row written
// into the column buffers of a table record through the result-column map.
#include "qm_sql.h"
#include "qm_sqlmeta.h"

#include "column_buffers.h"
#include "qm_errortexts.h"
#include "qm_fields.h"
#include "qm_frame.h"
#include "qm_sql_reads.h"
#include "qm_strings.h"
#include "qm_trace.h"
#include "server_wait.h"
#include "sql_scopes.h"
#include "unanswered_reads.h"

#include <mysql.h>
#include <strings.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr long kScratchTextBytes = 65535;
constexpr std::size_t kFieldTextBytes = 1280;

bool isPlainName(std::string_view name) {
  if (name.empty()) return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           c == '_' || c == '$';
  });
}

// A plain name back-quoted; anything else (an expression) as written.
void appendName(std::string& statement, const char* name) {
  const std::string_view text = qm_field::orEmpty(name);
  if (!isPlainName(text)) {
    statement += text;
    return;
  }
  statement += qmSql_Name(text);
}

// "select <column> from <table>" with the names placed by appendName.
std::string selectText(const char* before, const char* column, const char* after,
                       const char* table) {
  std::string statement = "select ";
  statement += before;
  appendName(statement, column);
  statement += after;
  statement += " from ";
  appendName(statement, table);
  return statement;
}

// The result of the statement just run on `connection`, stored whole; null
// when it gave no result set or the set was not read whole. A set lost with
// the server counts as an unanswered read and gets the loss's message.
MYSQL_RES* storedWhole(MYSQL* connection) {
  MYSQL_RES* result = nullptr;
  {
    const ServerWait shownWhileWaiting;
    result = mysql_store_result(connection);
  }
  if (result == nullptr && mysql_errno(connection) != 0 && qmSql_NoteFailedRead(connection))
    qmSql_ReportLostConnection();
  return result;
}

// Runs the read `statement` on `connection` and stores its result; null
// when it failed or gave no result set. *ran tells the two apart. A read
// lost with the server is counted (qm_sql_reads.h).
StoredResult runQuery(MYSQL* connection, const char* statement, bool* ran) {
  *ran = qmSql_RunCommand(connection, statement);
  if (!*ran) {
    qmSql_NoteFailedRead(connection);
    return nullptr;
  }
  return StoredResult(storedWhole(connection));
}

void copyCut(char* buffer, std::size_t bufferBytes, const char* value, unsigned long length) {
  const std::size_t n = std::min<std::size_t>(length, bufferBytes - 1);
  std::memcpy(buffer, value, n);
  buffer[n] = '\0';
}

std::string_view columnName(const ColumnRecord* column) {
  return {column->columnName, strnlen(column->columnName, sizeof column->columnName)};
}

// The number of columns of the table named by the first column, or -1
// after dbnr's dialog.
int tableOfColumns(ColumnRecord** columns) {
  if (columns == nullptr || columns[0] == nullptr) return -1;
  const ColumnRecord* first = columns[0];
  const std::string name(first->tableName, strnlen(first->tableName, sizeof first->tableName));
  const int table = dbnr(name.c_str());
  if (table <= 0 || db[table] == nullptr) return -1;
  return std::clamp(db[table]->columnCount, 0, kColumnSlots);
}

// Sets the result-column map of the first `count` columns: identity, and
// for a statement naming its columns, column k maps to the column named by
// the k-th item of the select list, matched without the white space around
// it and with or without back quotes. At most `itemLimit` items are read;
// the last of them then holds the unsplit rest.
void buildResultMap(ColumnRecord* const* columns, int count, int itemLimit,
                    const char* statement) {
  for (int k = 0; k < count; ++k)
    if (columns[k] != nullptr) columns[k]->resultColumn = static_cast<short>(k);

  const std::string_view text = qm_field::orEmpty(statement);
  if (text.find(" * ") != std::string_view::npos) return;
  const std::size_t select = text.find("select");
  const std::size_t from = text.find("from");
  if (select == std::string_view::npos || from == std::string_view::npos) return;
  const std::size_t start = select + 6;
  if (from <= start) return;

  std::string list = qm_field::trimmedBlanks(text.substr(start, from - start));
  if (list.empty()) return;
  for (char& c : list)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');

  // "A, B" names B as "A,B" does: a blank after a comma must not leave B
  // to the column at its position (the client number is column 0).
  std::vector<std::string> items;
  const std::string_view rest(list);
  std::size_t begin = 0;
  while (true) {
    const std::size_t comma = rest.find(',', begin);
    if (comma == std::string_view::npos || static_cast<int>(items.size()) + 1 == itemLimit) {
      items.push_back(qm_field::trimmedWhiteSpace(rest.substr(begin)));
      break;
    }
    items.push_back(qm_field::trimmedWhiteSpace(rest.substr(begin, comma - begin)));
    begin = comma + 1;
  }

  const int mapped = std::min(static_cast<int>(items.size()), count);
  for (int k = 0; k < mapped; ++k) {
    if (columns[k] == nullptr) continue;
    std::string_view item = items[k];
    if (item.size() >= 2 && item.front() == '`' && item.back() == '`')
      item = item.substr(1, item.size() - 2);
    for (int j = 0; j < count; ++j) {
      if (columns[j] != nullptr && item == columnName(columns[j])) {
        columns[k]->resultColumn = static_cast<short>(j);
        break;
      }
    }
  }
}

// Writes value k of the row into the column named by the map of column k.
void distributeRow(ColumnRecord* const* columns, int count, MYSQL_ROW row,
                   const unsigned long* lengths, unsigned int fields) {
  const int values = std::min(static_cast<int>(fields), count);
  for (int k = 0; k < values; ++k) {
    const ColumnRecord* mapping = columns[k];
    if (mapping == nullptr) continue;
    const int target = mapping->resultColumn;
    if (target < 0 || target >= count || columns[target] == nullptr) continue;
    storeRowValue(columns[target], row[k], lengths != nullptr ? lengths[k] : 0);
  }
}

// What a stored result answers: a set not read whole (the server lost while
// it came) answers nothing.
Lookup answerOf(const StoredResult& stored) {
  if (stored.get() == nullptr) return mysql_errno(mysql) != 0 ? Lookup::Unknown : Lookup::NotFound;
  return mysql_num_rows(stored.get()) > 0 ? Lookup::Found : Lookup::NotFound;
}

// The single-row find on the columns of db's table with `count` columns.
Lookup findOneRow(Widget parent, const char* statement, ColumnRecord** columns, int count) {
  static const char kOrigin[] = "qmSql_FindEntry_RetainValues";
  bool ran = false;
  StoredResult stored(runQuery(mysql, statement, &ran));
  if (!ran) {
    qmSql_ShowError(parent, kOrigin, qm_field::orEmpty(statement), mysql);
    return Lookup::Unknown;
  }
  const Lookup answer = answerOf(stored);
  if (answer != Lookup::Found) return answer;
  const my_ulonglong rows = mysql_num_rows(stored.get());
  const unsigned int fields = mysql_num_fields(stored.get());
  if (rows > 1) {
    std::string line = kOrigin;
    line += ": Mehr als einen Eintrag gefunden;\nKommando:(";
    line += statement;
    line += ')';
    ctrace(1, line.c_str());
  }
  buildResultMap(columns, count, count, statement);
  MYSQL_ROW row = mysql_fetch_row(stored.get());
  if (row == nullptr) return Lookup::NotFound;
  distributeRow(columns, count, row, mysql_fetch_lengths(stored.get()), fields);
  return Lookup::Found;
}

// min or max (`aggregate`) of a column; the default unless exactly one
// non-NULL value was found.
char* findExtreme(const char* function, const char* aggregate, const char* table,
                  const char* column, const char* condition, const char* defaultValue) {
  char* text = qm_TempMemory(function, kScratchTextBytes);
  const char* fallback = qm_field::orEmpty(defaultValue);
  copyCut(text, kScratchTextBytes, fallback, static_cast<unsigned long>(std::strlen(fallback)));

  std::string statement = selectText(aggregate, column, ")", table);
  statement += ' ';
  statement += qm_field::orEmpty(condition);
  statement += ';';

  bool ran = false;
  StoredResult stored(runQuery(mysql, statement.c_str(), &ran));
  if (stored.get() == nullptr || mysql_num_rows(stored.get()) != 1 ||
      mysql_num_fields(stored.get()) < 1)
    return text;
  MYSQL_ROW row = mysql_fetch_row(stored.get());
  if (row == nullptr || row[0] == nullptr) return text;
  copyCut(text, kScratchTextBytes, row[0], mysql_fetch_lengths(stored.get())[0]);
  return text;
}

}  // namespace

Lookup qmSql_Lookup(const char* statement) {
  bool ran = false;
  StoredResult stored(runQuery(mysql, statement, &ran));
  if (!ran) {
    qmSql_ShowError(qmWidget_TopLevel, "qmSql_Find", qm_field::orEmpty(statement), mysql);
    return Lookup::Unknown;
  }
  return answerOf(stored);
}

Lookup qmSql_LookupValue(const char* statement, std::string* value) {
  value->clear();
  bool ran = false;
  StoredResult stored(runQuery(mysql, statement, &ran));
  if (!ran) {
    qmSql_ShowError(qmWidget_TopLevel, "MySql", qm_field::orEmpty(statement), mysql);
    return Lookup::Unknown;
  }
  const Lookup answer = answerOf(stored);
  if (answer != Lookup::Found || mysql_num_fields(stored.get()) < 1) return answer;
  MYSQL_ROW row = mysql_fetch_row(stored.get());
  if (row != nullptr && row[0] != nullptr)
    value->assign(row[0], mysql_fetch_lengths(stored.get())[0]);
  return Lookup::Found;
}

bool qmSql_Find(const char* statement) { return qmSql_Lookup(statement) == Lookup::Found; }

long qmSql_GetRows(Widget, const char* table) {
  std::string statement = selectText("", "touched", "", table);
  statement += ';';
  bool ran = false;
  StoredResult stored(runQuery(mysql, statement.c_str(), &ran));
  if (stored.get() == nullptr) return 0;
  return static_cast<long>(mysql_num_rows(stored.get()));
}

char* qmSql_FindMin(Widget, const char* table, const char* column, const char* condition,
                    const char* defaultValue) {
  return findExtreme("qmSql_FindMin", "min(", table, column, condition, defaultValue);
}

char* qmSql_FindMax(Widget, const char* table, const char* column, const char* condition,
                    const char* defaultValue) {
  return findExtreme("qmSql_FindMax", "max(", table, column, condition, defaultValue);
}

char* qmSql_FindField(Widget parent, const char* table, const char* column) {
  char value[kFieldTextBytes] = "";
  std::string statement = selectText("", column, "", table);
  statement += ';';
  bool ran = false;
  StoredResult stored(runQuery(mysql, statement.c_str(), &ran));
  if (!ran) {
    qmSql_ShowError(parent, "qmSql_FindField", statement.c_str(), mysql);
  } else if (stored.get() != nullptr && mysql_num_fields(stored.get()) >= 1) {
    MYSQL_ROW row = mysql_fetch_row(stored.get());
    if (row != nullptr && row[0] != nullptr)
      copyCut(value, sizeof value, row[0], mysql_fetch_lengths(stored.get())[0]);
  }
  return qm_StrAlloc("qmSql_FindField", value);
}

char* qmSql_getValueFromSelection(Widget, const char* statement) {
  char* text = qm_TempMemory("qmSql_getValueFromSelection", kScratchTextBytes);
  text[0] = '\0';
  bool ran = false;
  StoredResult stored(runQuery(mysql, statement, &ran));
  if (!ran) {
    qmSql_ShowError(qmWidget_TopLevel, "MySql", qm_field::orEmpty(statement), mysql);
    return text;
  }
  if (stored.get() == nullptr) return text;
  const unsigned int fields = mysql_num_fields(stored.get());
  MYSQL_ROW last = nullptr;
  const unsigned long* lengths = nullptr;
  while (MYSQL_ROW row = mysql_fetch_row(stored.get())) {
    last = row;
    lengths = mysql_fetch_lengths(stored.get());
  }
  if (last == nullptr) return text;
  for (unsigned int k = 0; k < fields; ++k)
    if (last[k] != nullptr) copyCut(text, kScratchTextBytes, last[k], lengths[k]);
  return text;
}

Lookup qmSql_LookupEntry(Widget parent, const char* statement, ColumnRecord** columns) {
  const int count = tableOfColumns(columns);
  if (count < 0) return Lookup::Unknown;
  for (int k = 0; k < kColumnSlots; ++k) {
    ColumnRecord* column = columns[k];
    if (column == nullptr) continue;
    if (column->currentValue != nullptr) column->currentValue[0] = '\0';
    if (column->loadedValue != nullptr) column->loadedValue[0] = '\0';
  }
  return findOneRow(parent, statement, columns, count);
}

bool qmSql_FindEntry(Widget parent, const char* statement, ColumnRecord** columns) {
  return qmSql_LookupEntry(parent, statement, columns) == Lookup::Found;
}

bool qmSql_FindEntry_RetainValues(Widget parent, const char* statement, ColumnRecord** columns) {
  const int count = tableOfColumns(columns);
  if (count < 0) return false;
  return findOneRow(parent, statement, columns, count) == Lookup::Found;
}

MYSQL_RES* qmSql_StoreRead(MYSQL* connection, const char* statement, const char* origin) {
  if (!qmSql_RunCommand(connection, statement)) {
    qmSql_NoteFailedRead(connection);
    qmSql_ShowError(qmWidget_TopLevel, origin, qm_field::orEmpty(statement), connection);
    return nullptr;
  }
  return storedWhole(connection);
}

bool qmSql_FindSet(Widget, const char* statement, MYSQL* connection, MYSQL_RES** result,
                   TableRecord* table, long, long* rowCount, int* fieldCount, int mode) {
  if (result == nullptr) return false;
  switch (mode) {
    case 1: {
      if (rowCount != nullptr) *rowCount = 0;
      if (fieldCount != nullptr) *fieldCount = 0;
      *result = nullptr;
      if (table != nullptr) {
        const int count = std::clamp(table->columnCount, 0, kColumnSlots);
        buildResultMap(table->columns, count, count + 8, statement);
      }
      *result = qmSql_StoreRead(connection, statement, "qmSql_FindSet");
      if (*result == nullptr) return false;
      const my_ulonglong rows = mysql_num_rows(*result);
      if (rowCount != nullptr) *rowCount = static_cast<long>(rows);
      if (fieldCount != nullptr) *fieldCount = static_cast<int>(mysql_num_fields(*result));
      return rows > 0;
    }
    case 3: {
      if (*result == nullptr || table == nullptr) return false;
      MYSQL_ROW row = mysql_fetch_row(*result);
      if (row == nullptr) return false;
      distributeRow(table->columns, std::clamp(table->columnCount, 0, kColumnSlots), row,
                    mysql_fetch_lengths(*result), mysql_num_fields(*result));
      return true;
    }
    case 5: {
      const StoredResult released(*result);  // the caller's set ends here
      *result = nullptr;
      return false;
    }
    default:
      return false;
  }
}

bool qmSql_VisitResultColumn(MYSQL_RES* result, const char* column,
                             void (*visit)(const char* value, void* context), void* context) {
  if (result == nullptr || column == nullptr || visit == nullptr) return false;
  const MYSQL_FIELD* fields = mysql_fetch_fields(result);
  const unsigned int count = mysql_num_fields(result);
  unsigned int found = 0;
  while (found < count && strcasecmp(fields[found].name, column) != 0) ++found;
  if (found == count) return false;
  mysql_data_seek(result, 0);
  while (const MYSQL_ROW row = mysql_fetch_row(result))
    visit(row[found] != nullptr ? row[found] : "", context);
  mysql_data_seek(result, 0);
  return true;
}
