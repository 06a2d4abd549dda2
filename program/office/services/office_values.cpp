// Column helpers and amount texts of the office services.
#include "office_values.h"

#include "qm_frame.h"
#include "qm_sql.h"
#include "qm_sqlmeta.h"
#include "qm_strings.h"
#include "qm_system.h"
#include "qm_view.h"
#include "qm_view_data.h"

#include <libintl.h>
#include <strings.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

// Finds a column's position in the shared db record, ignoring case. The view-copy helpers and the
// single-value look-ups here resolve names through it and treat -1 as "no such column", so an
// unknown table or column gives an empty or null result instead of a bad index.
int officeColumn(int table, const char* column) {
  if (table <= 0 || table >= kTableSlots || db[table] == nullptr) return -1;
  for (int i = 0; i < db[table]->columnCount && i < kColumnSlots; ++i)
    if (db[table]->columns[i] != nullptr &&
        strcasecmp(db[table]->columns[i]->columnName, column) == 0)
      return i;
  return -1;
}

int viewCopy(ViewRecord* view, const char* table) {
  if (view == nullptr) return -1;
  const int number = CBdbnr(view, table);
  if (number <= 0 || number >= kTableSlots || view->tables[number] == nullptr) return -1;
  return number;
}

// The position comes from db but indexes the view's copy, so both must have the same column order.
// A missing copy and an empty value both give an empty text.
std::string copyValue(ViewRecord* view, int table, const char* column) {
  const int position = officeColumn(table, column);
  if (view == nullptr || position < 0 || view->tables[table] == nullptr) return {};
  const char* value = view->tables[table]->columns[position]->currentValue;
  return value != nullptr ? value : "";
}

void setCopyValue(ViewRecord* view, int table, const char* column, const char* text) {
  const int position = officeColumn(table, column);
  if (view == nullptr || position < 0 || view->tables[table] == nullptr) return;
  qm_valcpy(view->tables, table, position, text);
}

namespace {
constexpr short kDateColumnType = 10;  // MYSQL_TYPE_DATE
constexpr int kNotNullColumn = 1;      // NOT_NULL_FLAG
}  // namespace

bool isOptionalDate(int table, int column) {
  if (table <= 0 || table >= kTableSlots || db[table] == nullptr || column < 0 ||
      column >= db[table]->columnCount || column >= kColumnSlots)
    return false;
  const ColumnRecord* record = db[table]->columns[column];
  return record != nullptr && record->typeCode == kDateColumnType &&
         (record->flags & kNotNullColumn) == 0 &&
         (record->defaultValue == nullptr || record->defaultValue[0] == '\0');
}

// The columns must be laid out like the table's db record, because one index serves both. Each
// text is cut in place, so the buffers stay allocated.
void emptyOptionalDates(ColumnRecord* const* columns, int table) {
  if (columns == nullptr || table <= 0 || table >= kTableSlots || db[table] == nullptr) return;
  for (int c = 0; c < db[table]->columnCount && c < kColumnSlots; ++c)
    if (isOptionalDate(table, c) && columns[c] != nullptr && columns[c]->currentValue != nullptr)
      columns[c]->currentValue[0] = '\0';
}

// The statement is cleared first: false with an empty statement means nothing was sent, and error
// is then left untouched. False with a filled one means the run under the lock failed.
bool insertSharedRecord(int table, std::string* statement, std::string* error) {
  statement->clear();
  if (table <= 0 || table >= kTableSlots || db[table] == nullptr) return false;
  const TableRecord* record = db[table];
  std::string values;
  if (!qmSql_GetValues4Table(db, table, &values)) return false;
  std::string columns;
  // Names must follow the order of the values built above, since SQL pairs the two lists by
  // position.
  for (int i = 0; i < record->columnCount && i < kColumnSlots; ++i) {
    if (record->columns[i] == nullptr) continue;
    if (!columns.empty()) columns += ", ";
    columns += qmSql_Name(record->columns[i]->columnName);
  }
  *statement =
      "insert into " + qmSql_Name(record->sqlName) + " (" + columns + ") values (" + values + ");";
  return qmSql_RunLocked(record->sqlName, *statement, error);
}

// The columns and condition enter the statement as they stand, so texts in them need sqlText and
// numbers sqlNumber. The row lands in the shared db record, where officeValue can read it.
bool officeRow(Widget widget, const char* table, const std::string& columns,
               const std::string& condition) {
  const int number = dbnr(table);
  if (number <= 0 || db[number] == nullptr) return false;
  const std::string statement =
      "select " + columns + " from " + qmSql_Name(table) + " where " + condition + ";";
  return qmSql_FindEntry(widget, statement.c_str(), db[number]->columns);
}

std::string officeValue(const char* table, const char* column) {
  const int number = dbnr(table);
  const int position = officeColumn(number, column);
  if (position < 0) return {};
  const char* value = db[number]->columns[position]->currentValue;
  return value != nullptr ? value : "";
}

// Null means no column or no row, an empty text a row without a value. The pointer leads into the
// shared record, so copy it before the table is loaded again.
const char* officeField(Widget widget, const char* table, const char* column,
                        const std::string& condition, bool firstRow) {
  const int number = dbnr(table);
  const int position = officeColumn(number, column);
  if (position < 0) return nullptr;
  if (!officeRow(widget, table, qmSql_Name(column), condition + (firstRow ? " limit 1" : "")))
    return nullptr;
  const char* value = db[number]->columns[position]->currentValue;
  return value != nullptr ? value : "";
}

// Rounds the shortest decimal form of the amount, not its binary value: 1.005 gives "1.01", where
// "%.2f" would give "1.00". The sign is dropped.
char* amountText(const char* tag, double amount) {
  char* text = qm_TempMemory(tag, 1280);
  amount = std::fabs(amount);
  // Infinity and NaN have no digits to split and would otherwise come out like "inf.00".
  if (!std::isfinite(amount)) {
    std::snprintf(text, 1280, "%.2f", amount);
    return text;
  }
  char digits[400];
  const auto written =
      std::to_chars(digits, digits + sizeof digits, amount, std::chars_format::fixed);
  const std::string decimal(digits, written.ptr);
  std::string whole = decimal, fraction;
  if (const std::size_t point = decimal.find('.'); point != std::string::npos) {
    whole = decimal.substr(0, point);
    fraction = decimal.substr(point + 1);
  }
  // The third decimal must be read before the resize cuts it off; the resize also pads, so "5"
  // becomes "50".
  const bool up = fraction.size() > 2 && fraction[2] >= '5';
  fraction.resize(2, '0');
  std::string kept = whole + fraction;
  if (up) {
    // Carries through trailing nines: 9.995 is kept as "999", becomes "000" and gets a leading 1,
    // giving "10.00".
    int i = static_cast<int>(kept.size()) - 1;
    for (; i >= 0 && kept[i] == '9'; --i) kept[i] = '0';
    if (i < 0)
      kept.insert(kept.begin(), '1');
    else
      ++kept[i];
  }
  std::snprintf(text, 1280, "%s.%s", kept.substr(0, kept.size() - 2).c_str(),
                kept.substr(kept.size() - 2).c_str());
  return text;
}

// The last table listed becomes the main table and carries the routine. An empty list gives false;
// if a copy fails, those made before it remain.
bool awaitListChoice(ViewRecord* view, std::initializer_list<const char*> tables,
                     int (*routine)(Widget, ViewRecord*, XtPointer)) {
  int main = -1;
  for (const char* table : tables) {
    if (!qmSql_CloneDBTbl(view->tables, db, table)) return false;
    main = dbnr(table);
  }
  if (main <= 0) return false;
  view->mainTable = view->currentTable = static_cast<short>(main);
  view->tables[main]->onChoice = routine;
  return true;
}

bool officeWindowsShown() { return qmWidget_TopLevel != nullptr && modul_init_mode != 3; }

std::string sqlText(const char* value) {
  return qmSql_Literal(mysql, value != nullptr ? value : "");
}

// Only the leading number survives: "12a" gives "12", null or plain text "0".
std::string sqlNumber(const char* value) {
  return std::to_string(std::atol(value != nullptr ? value : ""));
}

const char* officeText(const char* text) { return dcgettext("quilmer", text, LC_MESSAGES); }

std::string signedAmountText(double amount) {
  const std::string digits = amountText("signedAmountText", amount);
  // The rounded text is tested as well as the amount, so -0.004 gives "0.00" and not "-0.00".
  return amount < 0.0 && digits != "0.00" ? "-" + digits : digits;
}
