// A write refused for a duplicate value: the unique key it clashes with,
// and the message "Bereits vorhanden". The key is found as the server
// finds it: each unique index of the table, in the order SHOW INDEX lists
// them (the primary key first), is tried with the written values; the
// first whose values a stored row other than the written one holds is the
// one. The server's message is never read: it names the key in the
// server's language, its values cut and escaped. Compiled on its own, out
// of the unity batches.
#include "duplicate_values.h"

#include "qm_errortexts.h"
#include "qm_fields.h"
#include "qm_frame.h"
#include "qm_sql.h"
#include "qm_sqlmeta.h"
#include "qm_translate.h"
#include "qm_view_data.h"
#include "sql_scopes.h"

#include <mysql.h>
#include <strings.h>

#include <cstdlib>
#include <cstring>
#include <string_view>

const char* const kInputKeptInForm =
    "Nichts wurde gespeichert; Ihre Eingaben bleiben im Formular stehen.";
const char* const kRowKeptInGrid =
    "Die Zeile wurde nicht gespeichert; Ihre Eingaben bleiben in der Tabelle stehen.";

namespace {

constexpr char kValueInUseTitle[] = "Bereits vorhanden";
constexpr char kValueInUse[] = "Diese Eingabe mit %s wird verwendet.";
constexpr char kSomeValueInUse[] =
    "Ein Wert dieser Eingabe wird bereits von einem anderen Datensatz verwendet.";

// A column of a unique index as SHOW INDEX gives it: its name and the
// characters (bytes of a binary column) indexed, 0 for the whole value.
struct IndexedColumn {
  std::string name;
  long prefix = 0;
};

struct UniqueIndex {
  std::string name;
  std::vector<IndexedColumn> columns;
};

// The unique indexes of the table in the server's order; false when they
// could not be read.
bool readUniqueIndexes(const char* table, std::vector<UniqueIndex>* indexes) {
  // Table, Non_unique, Key_name, Seq_in_index, Column_name, Collation,
  // Cardinality, Sub_part, ...: one row per column, an index's rows together.
  constexpr unsigned kNonUnique = 1, kKeyName = 2, kColumnName = 4, kSubPart = 7;
  const std::string statement = "show index from " + qmSql_Name(qm_field::orEmpty(table)) + ";";
  RawMode raw;
  if (!qmSql_RunCommand(mysql, statement.c_str())) return false;
  const StoredResult result = storeResult(mysql);
  if (result == nullptr || mysql_num_fields(result.get()) <= kSubPart) return false;
  while (const MYSQL_ROW fields = mysql_fetch_row(result.get())) {
    if (fields[kNonUnique] == nullptr || std::strcmp(fields[kNonUnique], "0") != 0 ||
        fields[kKeyName] == nullptr)
      continue;
    if (indexes->empty() || indexes->back().name != fields[kKeyName])
      indexes->push_back({fields[kKeyName], {}});
    indexes->back().columns.push_back(
        {qm_field::orEmpty(fields[kColumnName]),
         fields[kSubPart] != nullptr ? std::atol(fields[kSubPart]) : 0});
  }
  return true;
}

int positionOf(const TableRecord* copy, const std::string& name) {
  for (int c = 0; c < copy->columnCount && c < kColumnSlots; ++c)
    if (copy->columns[c] != nullptr && strcasecmp(copy->columns[c]->columnName, name.c_str()) == 0)
      return c;
  return -1;
}

// The condition on a stored row holding the written values of the index's
// columns, their values (but the client's) into *values; empty when a
// column is not in the copy or written as NULL, which no unique index
// compares.
std::string indexCondition(const TableRecord* copy, const RowValues& row, const UniqueIndex& index,
                           std::vector<TakenValue>* values) {
  std::string condition;
  for (const IndexedColumn& column : index.columns) {
    const int position = positionOf(copy, column.name);
    if (position < 0 || position >= static_cast<int>(row.size()) ||
        !row[static_cast<std::size_t>(position)].has_value())
      return {};
    const std::string& text = *row[static_cast<std::size_t>(position)];
    const std::string name = qmSql_Name(column.name);
    const std::string value = qmSql_Literal(mysql, text);
    if (!condition.empty()) condition += " and ";
    if (column.prefix > 0) {
      const std::string length = std::to_string(column.prefix);
      condition += "left(" + name + "," + length + ")=left(" + value + "," + length + ")";
    } else {
      condition += name + "=" + value;
    }
    if (position != kColumnMandantId) values->push_back({position, text});
  }
  return condition;
}

// Whether a stored row of the table meets the condition and not `self`
// ("where (...)", or empty); *failed when the server could not be asked.
bool storedRowMeets(const std::string& table, const std::string& condition, std::string_view self,
                    bool* failed) {
  std::string statement = "select 1 from " + table + " where (" + condition + ")";
  if (self.starts_with("where ")) self.remove_prefix(std::string_view("where ").size());
  if (!self.empty()) statement.append(" and not (").append(self).append(")");
  statement += " limit 1;";
  // Every client's rows: a unique key without the client's column holds
  // over all of them.
  RawMode raw;
  if (!qmSql_RunCommand(mysql, statement.c_str())) {
    *failed = true;
    return false;
  }
  const StoredResult result = storeResult(mysql);
  return result != nullptr && mysql_num_rows(result.get()) > 0;
}

}  // namespace

std::vector<TakenValue> takenUniqueValues(const TableRecord* copy, const RowValues& row,
                                          const std::string& self) {
  std::vector<UniqueIndex> indexes;
  if (copy == nullptr || !readUniqueIndexes(copy->sqlName, &indexes)) return {};
  const std::string table = qmSql_Name(copy->sqlName);
  for (const UniqueIndex& index : indexes) {
    std::vector<TakenValue> values;
    const std::string condition = indexCondition(copy, row, index, &values);
    if (condition.empty()) continue;
    bool failed = false;
    if (storedRowMeets(table, condition, self, &failed)) return values;
    if (failed) return {};
  }
  return {};
}

std::string valueInUseText(const std::vector<NamedValue>& values, const char* kept) {
  std::string named;
  for (const auto& [name, value] : values)
    named.append(named.empty() ? "" : ", ").append(name).append(": [").append(value).append("]");
  std::string text = qm_LangTrans(named.empty() ? kSomeValueInUse : kValueInUse);
  if (const std::size_t at = text.find("%s"); !named.empty() && at != std::string::npos)
    text.replace(at, 2, named);
  return text + "\n" + qm_LangTrans(kept);
}

void tellValueInUse(const char* heading, const std::string& text) {
  qmSql_ReleaseSaveLock();  // the window waits for the user
  qmVw_DispError(qmWidget_TopLevel, 0, qm_LangTrans(kValueInUseTitle), qm_field::orEmpty(heading),
                 text.c_str());
}
