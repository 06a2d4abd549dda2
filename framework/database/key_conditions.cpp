// The key condition of a row: "where (...)" over the key columns of a
// view's table copy, each value an escaped literal and the client's
// column the current client; from the values the copy holds now
// (pKeyWhere) or from those it loaded, which find the row it read even
// after its key fields were typed over.
#include "row_road.h"
#include "view_field_walk.h"

#include "qm_fields.h"
#include "qm_sql.h"
#include "qm_sqlmeta.h"
#include "qm_view_data.h"

#include <string>

namespace {

// The key columns' terms "(`K`='v') and ...": each value the copy's
// current one or, `loaded`, the one loaded; the client always the current.
std::string keyTerms(const TableRecord* copy, const short* keys, short count, bool loaded) {
  std::string terms;
  for (short k = 0; k < count; ++k) {
    const short position = keys[k];
    const ColumnRecord* column =
        position >= 0 && position < copy->columnCount ? copy->columns[position] : nullptr;
    if (column == nullptr) continue;
    std::string value = qm_gMandS();
    if (position != kColumnMandantId)
      value = qm_field::orEmpty(loaded ? column->loadedValue : column->currentValue);
    if (!terms.empty()) terms += " and ";
    terms += '(' + qmSql_Name(column->columnName) + '=' + qmSql_Literal(mysql, value) + ')';
  }
  return terms;
}

std::string keyWhereOf(ViewRecord* view, short table, bool loaded) {
  const TableRecord* copy = viewCopy(view, table);
  const TableKey key = tableKeyOf(view, table);
  if (copy == nullptr || key.count <= 0) return {};
  return "where (" + keyTerms(copy, key.columns, key.count, loaded) + ')';
}

}  // namespace

TableKey tableKeyOf(ViewRecord* view, short table) {
  TableKey key;
  if (viewCopy(view, table) == nullptr || !getPrimaryKey(view->tables, table, key.columns, &key.count))
    key.count = 0;
  return key;
}

std::string currentKeyWhere(ViewRecord* view, short table) { return keyWhereOf(view, table, false); }

std::string loadedKeyWhere(ViewRecord* view, short table) { return keyWhereOf(view, table, true); }

char* pKeyWhere(ViewRecord* view, int table, const short* keys, short count) {
  static std::string condition;
  condition.clear();
  const TableRecord* copy = viewCopy(view, table);
  if (copy == nullptr || keys == nullptr || count <= 0) return condition.data();
  condition = "where (" + keyTerms(copy, keys, count, false) + ')';
  return condition.data();
}
