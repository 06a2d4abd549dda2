// Loading grids: the select of a grid's rows for the current master rows,
// copying result rows into grid rows with their relation look-ups, grids
// filled row by row from program code, child grids following their parent,
// row defaults and putting the focus back. Values reach SQL as escaped
// literals and names as back-quoted metadata names; the statement layer adds
// the client rule.
#include "grid_rows_read.h"
#include "grid_support.h"
#include "qm_dates.h"
#include "qm_error.h"
#include "qm_frame.h"
#include "qm_grid.h"
#include "qm_sql.h"
#include "qm_sql_reads.h"
#include "qm_sqlmeta.h"
#include "qm_strings.h"
#include "qm_trace.h"
#include "qm_translate.h"
#include "qm_view.h"
#include "qm_widgets.h"
#include "xbae_ext.h"

#include "../database/column_buffers.h"

#include <Xbae/Matrix.h>
#include <X11/cursorfont.h>
#include <mysql.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <strings.h>

namespace {

constexpr int kLinks = 4;
constexpr int kMaxRelationDepth = 8;  // relation look-ups that lead back end here
constexpr int kMaxTopGrids = 16;

// Process-wide state of a refresh (only one runs at a time).
int directRowCounter = 0;
int relationDepth = 0;
const char* outerGroupLabel = nullptr;

ViewField* viewFieldAt(ViewRecord* view, int index) {
  if (view == nullptr || index < 0 || index >= kMaxViewFields) return nullptr;
  return view->fields[index];
}

bool isGrid(const ViewField* field) {
  return field != nullptr && (field->wtyp == WTYP_TABLE || field->wtyp == WTYP_LIST);
}

TableRecord* viewTableCopy(ViewRecord* view, int table) {
  return view != nullptr && table > 0 && table < kTableSlots ? view->tables[table] : nullptr;
}

const ColumnRecord* columnRecordAt(const TableRecord* table, int column) {
  if (table == nullptr || column < 0 || column >= kColumnSlots || column >= table->columnCount)
    return nullptr;
  return table->columns[column];
}

const char* copyValue(const TableRecord* table, int column) {
  const ColumnRecord* record = columnRecordAt(table, column);
  return record != nullptr && record->currentValue != nullptr ? record->currentValue : "";
}

// The back-quoted metadata name of a column of table number `table`.
std::string sqlColumnName(int table, int column) {
  const TableRecord* record = table > 0 && table < kTableSlots ? db[table] : nullptr;
  const ColumnRecord* c = columnRecordAt(record, column);
  return qmSql_Name(c != nullptr ? c->columnName : "");
}

const char* lookupNameOf(int table) {
  return table > 0 && table < kTableSlots && db[table] != nullptr ? db[table]->lookupName : "";
}

bool sameTable(const TableRecord* a, const TableRecord* b) {
  return a != nullptr && b != nullptr && std::strcmp(a->sqlName, b->sqlName) == 0;
}

void raiseGridEvent(ViewRecord* view, ViewField* field, short code) {
  qm_ExecuteUserDefinedRoutines(field->widget, field, view, code);
}

// A bound table the view holds no copy of: reported, the column stays empty.
void reportMissingCopy(bool relation, int table, int column) {
  const char* text =
      relation ? _gtprintf("REL: die Tabelle %d %s Rasterfeld %d ist nicht initialisiert.", table,
                           lookupNameOf(table), column)
               : _gtprintf("Die Tabelle %d %s Rasterfeld %d ist nicht initialisiert.", table,
                           lookupNameOf(table), column);
  qm_Error(QM_ERR_PROGRAM, text, __FILE__, "DB2ViewTableRow", __LINE__);
}

// The columns of table number `table` a select for the grid reads: those its
// columns are bound or linked to, then the primary key; of a column named
// twice the last place counts.
std::vector<short> gridColumnsRead(ViewRecord* view, short fieldIndex, short table) {
  std::vector<short> listed;
  const ViewField* grid = viewFieldAt(view, fieldIndex);
  if (grid != nullptr) {
    for (int c = 0; c < grid->lastColumnIndex && c < kMaxGridColumns; ++c) {
      const GridColumn* column = grid->columns[c];
      if (column == nullptr) continue;
      if (column->boundTable == table)
        listed.push_back(column->boundColumn);
      else if (column->linkTable == table)
        listed.push_back(column->linkColumn);
    }
  }
  short keys[16] = {};
  short keyCount = 0;
  if (getPrimaryKey(db, table, keys, &keyCount))
    for (short k = 0; k < keyCount && k < 16; ++k) listed.push_back(keys[k]);
  std::vector<short> kept;
  for (std::size_t i = 0; i < listed.size(); ++i)
    if (std::find(listed.begin() + static_cast<long>(i) + 1, listed.end(), listed[i]) ==
        listed.end())
      kept.push_back(listed[i]);
  return kept;
}

// A relation look-up of the grid's rows that the grid's select reads along
// by a left join, so that loading a grid takes one statement instead of one
// more per row and relation.
struct GridLookup {
  int gridColumn;              // the column holding the relation
  short table;                 // the table looked up
  short boundColumn;           // its column that must equal the key
  short linkColumn;            // the grid table's column holding the key
  std::vector<short> columns;  // the table's columns read, as a look-up of its own reads them
  std::string alias;           // of the joined table
  int firstField = 0;          // the result field telling "found"; the values follow
};

bool isClientColumn(const char* name) { return strcasecmp(name, "MANDANT_ID") == 0; }

// Whether the column alone (beside the client) is the table's primary key:
// a join on it finds at most the one row a look-up of its own finds.
bool isKeyOfItsTable(short table, short column) {
  const TableRecord* record = db[table];
  bool found = false;
  for (int k = 0; k < record->columnCount && k < kColumnSlots; ++k) {
    const ColumnRecord* key = record->columns[k];
    if (key == nullptr || (key->flags & kColumnPrimaryKey) == 0) continue;
    if (k == column)
      found = true;
    else if (!isClientColumn(key->columnName))
      return false;
  }
  return found;
}

// Whether the text names a column of the table (a word equal to its name
// without regard to case), which a join would make ambiguous.
bool namesColumnOf(const char* text, short table) {
  if (text == nullptr || text[0] == '\0') return false;
  const TableRecord* record = db[table];
  std::string word;
  for (const char* c = text;; ++c) {
    if (*c != '\0' && (std::isalnum(static_cast<unsigned char>(*c)) != 0 || *c == '_')) {
      word += static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
      continue;
    }
    for (int k = 0; !word.empty() && k < record->columnCount && k < kColumnSlots; ++k) {
      const ColumnRecord* column = record->columns[k];
      if (column != nullptr && word == column->columnName) return true;
    }
    word.clear();
    if (*c == '\0') return false;
  }
}

// A grid's select with look-ups: the grid table's columns read, then the
// looked-up values.
struct JoinedSelect {
  std::vector<short> own;
  std::vector<GridLookup> lookups;
  int fields = 0;  // of a result row
};

// The look-ups DB2ViewTableRow makes for a row of the grid table itself
// (not those of looked-up rows, nor relations through another copy) that a
// join reads alike: on the looked-up table's key, the grid's own filter and
// order naming none of its columns. No look-ups when none is.
JoinedSelect joinedSelect(ViewRecord* view, short fieldIndex, const ViewField* grid) {
  JoinedSelect joined;
  std::vector<GridLookup>& lookups = joined.lookups;
  const short table = grid->gridTable;
  for (int i = 0; i < grid->lastColumnIndex && i < kMaxGridColumns; ++i) {
    const GridColumn* column = grid->columns[i];
    if (column == nullptr || column->linkTable != table) continue;
    const short p = column->boundTable, q = column->furtherTable;
    if (p <= 0 || p >= kTableSlots || db[p] == nullptr || viewTableCopy(view, p) == nullptr ||
        (q > 0 && viewTableCopy(view, q) == nullptr) ||
        !isKeyOfItsTable(p, column->boundColumn) || namesColumnOf(grid->filterClause, p) ||
        namesColumnOf(grid->orderClause, p))
      continue;
    lookups.push_back({i, p, column->boundColumn, column->linkColumn,
                       gridColumnsRead(view, fieldIndex, p),
                       qmSql_Name("qm_lookup" + std::to_string(lookups.size()))});
  }
  if (lookups.empty()) return joined;
  joined.own = gridColumnsRead(view, fieldIndex, table);
  joined.fields = static_cast<int>(joined.own.size());
  for (GridLookup& lookup : lookups) {
    lookup.firstField = joined.fields;
    joined.fields += 1 + static_cast<int>(lookup.columns.size());
  }
  return joined;
}

// The joined tables' select items after the grid's own: per look-up its key
// (NULL when no row is found) and the values.
std::string lookupItems(const std::vector<GridLookup>& lookups) {
  std::string items;
  for (const GridLookup& lookup : lookups) {
    items += "," + lookup.alias + "." + sqlColumnName(lookup.table, lookup.boundColumn);
    for (const short column : lookup.columns)
      items += "," + lookup.alias + "." + sqlColumnName(lookup.table, column);
  }
  return items;
}

std::string lookupJoins(const std::vector<GridLookup>& lookups, short table,
                        const std::string& outer) {
  std::string joins;
  for (const GridLookup& lookup : lookups)
    joins += " left join " + qmSql_Name(db[lookup.table]->sqlName) + " " + lookup.alias + " on " +
             lookup.alias + "." + sqlColumnName(lookup.table, lookup.boundColumn) + "=" + outer +
             "." + sqlColumnName(table, lookup.linkColumn);
  return joins;
}

// While loadRows copies a row: the row with the look-ups' values.
struct LookedUpRow {
  const std::vector<GridLookup>* lookups = nullptr;
  MYSQL_ROW values = nullptr;
  const unsigned long* lengths = nullptr;
};
LookedUpRow lookedUpRow;

// The look-up of grid column `gridColumn` from the row's values into the
// copy of the looked-up table, as a look-up of its own leaves it (all
// values emptied, those found stored, else the key into the bound column);
// false when the row has no values for it.
bool takeLookedUp(ViewRecord* view, int gridColumn, TableRecord* primary, const char* key) {
  if (lookedUpRow.lookups == nullptr || relationDepth != 0) return false;
  for (const GridLookup& lookup : *lookedUpRow.lookups) {
    if (lookup.gridColumn != gridColumn) continue;
    for (int k = 0; k < kColumnSlots; ++k) storeRowValue(primary->columns[k], nullptr, 0);
    if (lookedUpRow.values[lookup.firstField] == nullptr) {
      qm_valcpy(view->tables, lookup.table, lookup.boundColumn, key);
      return true;
    }
    int field = lookup.firstField + 1;
    for (const short column : lookup.columns) {
      storeRowValue(column >= 0 && column < kColumnSlots ? primary->columns[column] : nullptr,
                     lookedUpRow.values[field], lookedUpRow.lengths[field]);
      ++field;
    }
    return true;
  }
  return false;
}

// A grid's select without its master values: the text up to the links,
// per link its column and master, then filter and order. With look-ups the
// grid table's columns are named with its name and the looked-up tables
// joined. Empty when link 0 names no column.
struct SelectPlan {
  struct Link {
    std::string name;
    short masterTable, masterColumn;
  };
  JoinedSelect joined;
  std::string head;
  std::vector<Link> links;
  std::string tail;
};

SelectPlan selectPlan(ViewRecord* view, short fieldIndex, const ViewField* grid) {
  SelectPlan plan;
  const short table = grid->gridTable;
  const TableRecord* copy = viewTableCopy(view, table);
  if (copy == nullptr || grid->binding[kLinkColumnRow][0] <= 0) return plan;
  plan.joined = joinedSelect(view, fieldIndex, grid);
  const std::vector<GridLookup>& lookups = plan.joined.lookups;
  const bool joined = !lookups.empty();
  const std::string outer = qmSql_Name(copy->sqlName);
  const std::string qualifier = joined ? outer + "." : "";
  std::string names;
  for (const short column : gridColumnsRead(view, fieldIndex, table))
    names += (names.empty() ? "" : ",") + qualifier + sqlColumnName(table, column);
  plan.head = "select " + names + lookupItems(lookups) + " from " + outer +
              lookupJoins(lookups, table, outer) + " where ";
  std::string order;
  for (int k = 0; k < kLinks; ++k) {
    const short g = grid->binding[kLinkColumnRow][k];
    if (g <= 0) continue;
    const std::string name = qualifier + sqlColumnName(table, g);
    plan.links.push_back(
        {name, grid->binding[kMasterTableRow][k], grid->binding[kMasterColumnRow][k]});
    order += (order.empty() ? " order by " : ",") + name;  // metadata names are upper case
  }
  if (grid->filterClause != nullptr && grid->filterClause[0] != '\0')
    plan.tail += std::string(" ") + grid->filterClause;
  if (grid->orderClause != nullptr && grid->orderClause[0] != '\0')
    plan.tail += std::string(" ") + grid->orderClause;
  else
    plan.tail += order;
  return plan;
}

// What a grid's plan is made of: the grid's tables, links and columns, the
// metadata and view copies of the tables they name, filter and order.
struct PlanKey {
  const ViewRecord* view = nullptr;
  short fieldIndex = -1;
  std::vector<short> numbers;
  std::vector<const void*> records;
  std::string texts;  // each ended by a NUL
  bool operator==(const PlanKey&) const = default;
};

void addKeyText(PlanKey& key, const char* text) {
  key.texts += text;
  key.texts += '\0';
}

void addTableToKey(PlanKey& key, const ViewRecord* view, short table) {
  key.numbers.push_back(table);
  if (table <= 0 || table >= kTableSlots) return;
  const TableRecord* record = db[table];
  const TableRecord* copy = view->tables[table];
  key.records.push_back(record);
  key.records.push_back(copy);
  key.numbers.push_back(static_cast<short>(record != nullptr ? record->columnCount : -1));
  addKeyText(key, record != nullptr ? record->sqlName : "");
  addKeyText(key, copy != nullptr ? copy->sqlName : "");
}

PlanKey planKey(const ViewRecord* view, short fieldIndex, const ViewField* grid) {
  PlanKey key{view, fieldIndex, {}, {}, {}};
  key.numbers.reserve(64);
  key.records.reserve(32);
  key.texts.reserve(256);
  addTableToKey(key, view, grid->gridTable);
  for (int k = 0; k < kLinks; ++k) {
    key.numbers.push_back(grid->binding[kLinkColumnRow][k]);
    key.numbers.push_back(grid->binding[kMasterColumnRow][k]);
    addTableToKey(key, view, grid->binding[kMasterTableRow][k]);
  }
  for (int i = 0; i < grid->lastColumnIndex && i < kMaxGridColumns; ++i) {
    const GridColumn* column = grid->columns[i];
    if (column == nullptr) {
      key.numbers.push_back(-1);
      continue;
    }
    key.numbers.push_back(column->boundColumn);
    key.numbers.push_back(column->linkColumn);
    addTableToKey(key, view, column->boundTable);
    addTableToKey(key, view, column->linkTable);
    addTableToKey(key, view, column->furtherTable);
  }
  addKeyText(key, grid->filterClause != nullptr ? grid->filterClause : "");
  addKeyText(key, grid->orderClause != nullptr ? grid->orderClause : "");
  return key;
}

// The grid's plan, made again only when what it is made of changed (held
// shared: a refresh keeps its plan should the grid's entry be replaced).
std::shared_ptr<const SelectPlan> cachedSelectPlan(ViewRecord* view, short fieldIndex,
                                                   const ViewField* grid) {
  static std::map<const ViewField*, std::pair<PlanKey, std::shared_ptr<const SelectPlan>>> plans;
  PlanKey key = planKey(view, fieldIndex, grid);
  auto found = plans.find(grid);
  if (found == plans.end() || !(found->second.first == key)) {
    auto plan = std::make_shared<const SelectPlan>(selectPlan(view, fieldIndex, grid));
    found = plans.insert_or_assign(grid, std::make_pair(std::move(key), std::move(plan))).first;
  }
  return found->second.second;
}

// The select of table_refresh with the masters' current values; empty when
// the plan is.
std::string gridSelect(ViewRecord* view, const SelectPlan& plan) {
  if (plan.head.empty()) return {};
  std::string statement = plan.head;
  for (std::size_t k = 0; k < plan.links.size(); ++k) {
    const SelectPlan::Link& link = plan.links[k];
    if (k > 0) statement += " and ";
    statement += link.name;
    if (link.masterTable > 0 && link.masterColumn > 0)
      statement += "=" + qmSql_Literal(mysql, copyValue(viewTableCopy(view, link.masterTable),
                                                         link.masterColumn));
    else
      statement += " like '%'";
  }
  return statement + plan.tail + ";";
}

// A refresh shows the waiting cursor from its start to its end; its
// redisplay pause begins only when rows are replaced (a refill in place
// draws only the cells that change).
struct GridRefresh {
  Widget matrix;
  bool paused = false;
  explicit GridRefresh(Widget grid) : matrix(grid) { qm_WaitingCursor(matrix, true); }
  void pause() {
    if (!paused) XbaeMatrixDisableRedisplay(matrix);
    paused = true;
  }
  void end() {
    if (paused) xbae_ext::enableRedisplay(matrix);
    qm_WaitingCursor(matrix, false);
  }
};

// Rows and side tables made once; the texts reach the matrix in one call
// with the rows' standard height, so that setting it after lays nothing out.
// As many rows as the grid shows are refilled where they stand: only
// changed cells are set and drawn.
void beginGridRows(ViewRecord* view, Widget widget, ViewField* grid, TableRecord* copy, long rows,
                   GridRefresh& refresh) {
  qmSQL_setTableModified(widget, view->tables, grid->gridTable, 0);
  copy->changed = 0;
  const short height = static_cast<short>(1.7 * qmTbl_NormalFontHeight());
  const int columns = std::min(kMaxGridColumns, qmTbl_GetNumColumns(grid->widget));
  if (xbae_ext::beginRefill(grid->widget, static_cast<int>(rows), height,
                            qmTbl_ColumnColours(grid, columns, false),
                            qmTbl_ColumnColours(grid, columns, true)))
    return;
  refresh.pause();
  xbae_ext::beginFill(grid->widget, static_cast<int>(rows), height);
}

void endGridRows(ViewField* grid) {
  xbae_ext::endFill(grid->widget);
  qmTbl_SetAllRowHeight(grid->widget, -1);
}

// What a load notes of each row it reads: the values of the columns its
// select reads.
struct RowReadNote {
  const TableRecord* copy;
  std::vector<short> columns;

  RowReadNote(ViewRecord* view, short fieldIndex, short table)
      : copy(viewTableCopy(view, table)), columns(qmTbl_GridColumnsRead(view, fieldIndex, table)) {}
  // Matrix row `row` shows the row now in the copy.
  void note(const ViewField* grid, long row) const {
    qmTbl_NoteRowRead(grid->widget, static_cast<int>(row), qmTbl_RowReadOfCopy(copy, columns));
  }
};

// Runs the select into the view's copy of the grid table and copies every
// row into the grid; the number of rows.
long loadRows(Widget widget, ViewRecord* view, short fieldIndex, ViewField* grid,
              const std::string& statement, GridRefresh& refresh) {
  const short table = grid->gridTable;
  TableRecord* copy = viewTableCopy(view, table);
  const RowReadNote read(view, fieldIndex, table);
  MYSQL_RES* result = nullptr;
  long rows = 0;
  int fields = 0;
  const bool found =
      qmSql_FindSet(widget, statement.c_str(), mysql, &result, copy, 0, &rows, &fields, 1);
  if (found && rows > 0) {
    beginGridRows(view, widget, grid, copy, rows, refresh);
    for (long row = 0; row < rows; ++row) {
      if (!qmSql_FindSet(widget, statement.c_str(), mysql, &result, copy, row, &rows, &fields, 3))
        break;
      read.note(grid, row);
      DB2ViewTableRow(widget, view, fieldIndex, table, static_cast<int>(row), false, false);
    }
    endGridRows(grid);
  } else {
    rows = 0;
  }
  qmSql_FindSet(widget, statement.c_str(), mysql, &result, copy, 0, nullptr, nullptr, 5);
  return rows;
}

// loadRows for a select that reads the grid's look-ups along: the grid
// table's columns go into its copy, the looked-up values reach
// DB2ViewTableRow through lookedUpRow.
long loadRowsWithLookups(Widget widget, ViewRecord* view, short fieldIndex, ViewField* grid,
                         const std::string& statement, const JoinedSelect& joined,
                         GridRefresh& refresh) {
  TableRecord* copy = viewTableCopy(view, grid->gridTable);
  const std::vector<short>& own = joined.own;
  const std::vector<GridLookup>& lookups = joined.lookups;
  const RowReadNote read(view, fieldIndex, grid->gridTable);
  const std::unique_ptr<MYSQL_RES, decltype(&mysql_free_result)> stored(
      qmSql_StoreRead(mysql, statement.c_str(), "qmSql_FindSet"), &mysql_free_result);
  MYSQL_RES* result = stored.get();
  if (result == nullptr) return 0;
  const long rows = static_cast<long>(mysql_num_rows(result));
  const unsigned int fields = mysql_num_fields(result);
  long loaded = 0;
  if (rows > 0 && fields >= static_cast<unsigned int>(joined.fields)) {
    beginGridRows(view, widget, grid, copy, rows, refresh);
    for (; loaded < rows; ++loaded) {
      MYSQL_ROW values = mysql_fetch_row(result);
      if (values == nullptr) break;
      const unsigned long* lengths = mysql_fetch_lengths(result);
      for (std::size_t k = 0; k < own.size(); ++k)
        storeRowValue(own[k] >= 0 && own[k] < kColumnSlots ? copy->columns[own[k]] : nullptr,
                       values[k], lengths[k]);
      read.note(grid, loaded);
      lookedUpRow = {&lookups, values, lengths};
      DB2ViewTableRow(widget, view, fieldIndex, grid->gridTable, static_cast<int>(loaded), false,
                      false);
      lookedUpRow = {};
    }
    endGridRows(grid);
  }
  return loaded;
}

// Writes one loaded value into the cell (pictures as pictures).
void fillCell(ViewField* grid, int row, int column, const char* value, bool fromUser) {
  GridColumn* gridColumn = grid->columns[column];
  if (gridColumn->typeLetters[0] == 'V')
    qmTbl_FillPixmap2Cell(grid->widget, row, column, value, 0);
  else
    qmTbl_SetCellVfValue(grid, row, column, value);
  if (grid->wtyp == WTYP_TABLE && !fromUser) qmTbl_SetCellVfLoadValue(grid, row, column, value);
  qmTbl_SetInputStatus(grid->widget, row, column, 2);
  gridColumn->gotInput = 1;
}

// The value of a source-bound column: the source copy's, or for a row from
// the user the text of the column's source-value function when it has one.
const char* sourceValue(ViewField* grid, ViewRecord* view, const GridColumn* column,
                        const TableRecord* further, bool fromUser) {
  const ViewRoutine routine = column->events.bank[0][EV_SOURCE_VALUE];
  if (fromUser && routine != nullptr) {
    const SourceValueRoutine function = asSourceValueRoutine(routine);
    if (const char* text = function(grid->widget, view, nullptr)) return text;
  }
  return copyValue(further, column->furtherColumn);
}

// The view's current grid, or null.
ViewField* currentGrid(ViewRecord* view) {
  ViewField* field = view != nullptr ? viewFieldAt(view, view->currentFieldIndex) : nullptr;
  return isGrid(field) && field->widget != nullptr ? field : nullptr;
}

// The grids of the view that follow the parent grid's row, by index. A
// child whose master column the parent does not show is left out; with
// `report` such children are traced until the first that follows is found.
std::vector<short> followingGrids(const ViewRecord* view, short parentIndex, bool report) {
  std::vector<short> children;
  const ViewField* parent = view->fields[parentIndex];
  const short parentTable = parent->gridTable;
  for (short i = 0; i < view->lastFieldIndex && i < kMaxViewFields; ++i) {
    const ViewField* child = view->fields[i];
    if (i == parentIndex || !isGrid(child) || child->binding[kMasterTableRow][0] != parentTable)
      continue;
    const short masterColumn = child->binding[kMasterColumnRow][0];
    bool found = false;
    for (int c = 0; c < parent->lastColumnIndex && c < kMaxGridColumns && !found; ++c)
      found = parent->columns[c] != nullptr && parent->columns[c]->boundColumn == masterColumn;
    if (found) {
      children.push_back(i);
    } else if (report && children.empty()) {
      const TableRecord* record =
          parentTable > 0 && parentTable < kTableSlots ? db[parentTable] : nullptr;
      const ColumnRecord* column = columnRecordAt(record, masterColumn);
      ctrace(2, _gtprintf("Child table forces %s,%s from the parent table but cant find it.\n"
                          "Did you create such a field in the parent grid?\n",
                          lookupNameOf(parentTable), column != nullptr ? column->columnName : ""));
    }
  }
  return children;
}

}  // namespace

char* _getAllTableFieldNames(ViewRecord* view, short fieldIndex, short table) {
  std::string list;
  for (const short column : gridColumnsRead(view, fieldIndex, table))
    list += (list.empty() ? "" : ",") + sqlColumnName(table, column);
  char* names = qm_TempMemory("_getAllTableFieldNames", 65535);
  std::snprintf(names, 65535, "%s", list.c_str());
  return names;
}

namespace {

// The view's copies of the tables a grid column reads: its own, a further
// one and the relation that leads to its own.
struct ColumnCopies {
  TableRecord* primary = nullptr;
  const TableRecord* further = nullptr;
  const TableRecord* relation = nullptr;
};

// False (reported) when the column names a table the view has no copy of.
bool columnCopies(ViewRecord* view, const GridColumn* column, int index, ColumnCopies& copies) {
  const short p = column->boundTable, q = column->furtherTable, r = column->linkTable;
  copies = {viewTableCopy(view, p), viewTableCopy(view, q), viewTableCopy(view, r)};
  if ((p > 0 && copies.primary == nullptr) || (q > 0 && copies.further == nullptr)) {
    reportMissingCopy(false, p > 0 && copies.primary == nullptr ? p : q, index);
    return false;
  }
  if (r > 0 && copies.relation == nullptr) {
    reportMissingCopy(true, r, index);
    return false;
  }
  return true;
}

// A column of another selection group than the outermost column's.
bool inOtherGroup(const char* label) {
  return outerGroupLabel != nullptr && outerGroupLabel[0] != '\0' && label != nullptr &&
         label[0] != '\0' && std::strcmp(outerGroupLabel, label) != 0;
}

// The row of the column's own table that the relation's key names, read
// (unless looked up already) and put into the grid one level deeper.
void followRelation(Widget widget, ViewRecord* view, short fieldIndex, int index,
                    const GridColumn* column, const ColumnCopies& copies, int row, bool fromUser) {
  const std::string key = copyValue(copies.relation, column->linkColumn);
  if (key.empty() || relationDepth >= kMaxRelationDepth) return;
  const short p = column->boundTable;
  if (!takeLookedUp(view, index, copies.primary, key.c_str())) {
    const std::string statement = std::string("select ") +
                                  _getAllTableFieldNames(view, fieldIndex, p) + " from " +
                                  qmSql_Name(copies.primary->sqlName) + " where " +
                                  sqlColumnName(p, column->boundColumn) + "=" +
                                  qmSql_Literal(mysql, key) + ";";
    if (!qmSql_FindEntry(widget, statement.c_str(), copies.primary->columns))
      qm_valcpy(view->tables, p, column->boundColumn, key.c_str());
  }
  ++relationDepth;
  DB2ViewTableRow(widget, view, fieldIndex, p, row, false, fromUser);
  --relationDepth;
}

}  // namespace

int DB2ViewTableRow(Widget widget, ViewRecord* view, short fieldIndex, short sourceTable, int row,
                    bool raiseEvents, bool fromUser) {
  ViewField* grid = viewFieldAt(view, fieldIndex);
  if (!isGrid(grid) || grid->widget == nullptr) return 0;
  if (row < 0) row = std::max(qmTbl_GetRow(grid->widget), 0);
  if (raiseEvents) raiseGridEvent(view, grid, EV_BEFORE_GRID_ROW);
  const TableRecord* source = viewTableCopy(view, sourceTable);
  for (int i = 0; i < grid->lastColumnIndex && i < kMaxGridColumns; ++i) {
    GridColumn* column = grid->columns[i];
    if (column == nullptr) continue;
    if (relationDepth == 0) outerGroupLabel = column->selectionParameter;
    ColumnCopies copies;
    if (!columnCopies(view, column, i, copies)) continue;
    if (!inOtherGroup(column->selectionParameter)) {
      if (copies.further != nullptr && relationDepth == 0 && sameTable(source, copies.further))
        fillCell(grid, row, i, sourceValue(grid, view, column, copies.further, fromUser),
                 fromUser);
      else if (copies.primary != nullptr && sameTable(source, copies.primary))
        fillCell(grid, row, i, copyValue(copies.primary, column->boundColumn), fromUser);
    }
    if (copies.relation != nullptr && copies.primary != nullptr &&
        sameTable(source, copies.relation))
      followRelation(widget, view, fieldIndex, i, column, copies, row, fromUser);
  }
  if (raiseEvents) raiseGridEvent(view, grid, EV_AFTER_GRID_ROW);
  return 0;
}

void table_refresh(Widget widget, ViewRecord* view, int) {
  ViewField* grid = currentGrid(view);
  if (grid == nullptr) return;
  const short fieldIndex = view->currentFieldIndex;
  Widget matrix = grid->widget;
  raiseGridEvent(view, grid, EV_BEFORE_GRID_REFRESH);
  GridRefresh refresh{matrix};
  qmTbl_ForgetRowsRead(matrix);
  long loaded = 0;
  if (view->doNotLoad == 0) {
    const std::shared_ptr<const SelectPlan> plan = cachedSelectPlan(view, fieldIndex, grid);
    const JoinedSelect& joined = plan->joined;
    const std::string statement = gridSelect(view, *plan);
    if (!statement.empty() && joined.lookups.empty())
      loaded = loadRows(widget, view, fieldIndex, grid, statement, refresh);
    else if (!statement.empty())
      loaded = loadRowsWithLookups(widget, view, fieldIndex, grid, statement, joined, refresh);
  }
  if (loaded == 0 && qmTbl_GetNumRows(matrix) > 0) {
    refresh.pause();
    qmTbl_SetNumRows(matrix, 0);
  }
  qmTbl_SetCellColors2Default(fieldIndex, view);
  refresh.end();
  raiseGridEvent(view, grid, EV_AFTER_GRID_REFRESH);
  if (view->quietRefresh == 0) qmTbl_RefreshFocus(widget, view, 0);
  if (grid->binding[kLinkColumnRow][0] > 0) {
    const unsigned char noCellSelect = NoCellSelect;
    NoCellSelect = 1;
    refresh_childtables(widget, view, fieldIndex, qmTbl_GetRow(matrix));
    NoCellSelect = noCellSelect;
  }
}

void table_direct_refresh(Widget widget, ViewRecord* view, int mode) {
  ViewField* grid = currentGrid(view);
  if (grid == nullptr) return;
  switch (mode) {
    case 1:
      raiseGridEvent(view, grid, EV_BEFORE_GRID_REFRESH);
      qmTbl_Repaint(grid->widget, false);
      directRowCounter = 0;
      break;
    case 3:
      DB2ViewTableRow(widget, view, view->currentFieldIndex, grid->gridTable, directRowCounter,
                      false, false);
      ++directRowCounter;
      break;
    case 5:
      qmTbl_SetNumRows(grid->widget, directRowCounter);
      qmTbl_SetCellColors2Default(view->currentFieldIndex, view);
      qmTbl_Repaint(grid->widget, true);
      raiseGridEvent(view, grid, EV_AFTER_GRID_REFRESH);
      if (view->quietRefresh == 0) qmTbl_RefreshFocus(widget, view, 0);
      break;
    default:
      break;
  }
}

void refresh_childtables(Widget widget, ViewRecord* view, short parentIndex, int row) {
  const ViewField* parent = viewFieldAt(view, parentIndex);
  if (!isGrid(parent)) return;
  for (const short i : followingGrids(view, parentIndex, true)) {
    const unsigned char doNotLoad = view->doNotLoad;
    const short current = view->currentFieldIndex;
    view->doNotLoad = row < 0 || row >= qmTbl_GetNumRows(parent->widget) ? 1 : 0;
    view->currentFieldIndex = i;
    table_refresh(widget, view, 0);
    view->doNotLoad = doNotLoad;
    view->currentFieldIndex = current;
  }
}

std::vector<std::string> qmTbl_ChildGridSelects(ViewRecord* view, short parentIndex, int row) {
  std::vector<std::string> statements;
  const ViewField* parent = viewFieldAt(view, parentIndex);
  if (!isGrid(parent) || row < 0 || row >= qmTbl_GetNumRows(parent->widget)) return statements;
  for (const short i : followingGrids(view, parentIndex, false)) {
    const ViewField* child = view->fields[i];
    if (child->widget == nullptr) continue;
    std::string statement = gridSelect(view, *cachedSelectPlan(view, i, child));
    if (!statement.empty()) statements.push_back(std::move(statement));
  }
  return statements;
}

bool qmTbl_GetTopRefreshTable(Widget, ViewRecord* view, short* index) {
  if (view == nullptr) return false;
  short grids[kMaxTopGrids];
  int count = 0;
  for (short i = 0; i < view->lastFieldIndex && i < kMaxViewFields && count < kMaxTopGrids; ++i)
    if (isGrid(view->fields[i])) grids[count++] = i;
  if (count == 0) return false;
  for (int g = 0; g < count; ++g) {
    const short master = view->fields[grids[g]]->binding[kMasterTableRow][0];
    bool masterIsGrid = false;
    for (int o = 0; o < count && !masterIsGrid && count > 1; ++o)
      masterIsGrid = o != g && master > 0 && view->fields[grids[o]]->gridTable == master;
    if (!masterIsGrid) {
      if (index != nullptr) *index = grids[g];
      return true;
    }
  }
  return false;
}

std::vector<short> qmTbl_GridColumnsRead(ViewRecord* view, short fieldIndex, short table) {
  const TableRecord* copy = viewTableCopy(view, table);
  std::vector<short> read;
  if (copy == nullptr) return read;
  for (const short column : gridColumnsRead(view, fieldIndex, table))
    if (columnRecordAt(copy, column) != nullptr && !marksSaves(column)) read.push_back(column);
  return read;
}

void refresh_sl_CB(Widget widget, ViewRecord* view) {
  short top = -1;
  if (!qmTbl_GetTopRefreshTable(widget, view, &top)) return;
  view->currentFieldIndex = top;
  table_refresh(widget, view, 0);
}

void qmTbl_FillRowWithDefaults(Widget widget, ViewRecord* view, int row) {
  short index = -1;
  if (!getVfNrFromWidget(widget, view, &index)) return;
  ViewField* grid = view->fields[index];
  for (int c = 0; c < grid->lastColumnIndex && c < kMaxGridColumns; ++c) {
    GridColumn* column = grid->columns[c];
    if (column == nullptr) continue;
    const bool relation = column->linkTable > 0;
    const short table = relation ? column->linkTable : column->boundTable;
    const short number = relation ? column->linkColumn : column->boundColumn;
    if (number <= 0) continue;
    std::string value;
    if ((column->flags & kColumnFlagCopyFromAbove) != 0 && row > 0) {
      value = qmTbl_GetCellVfValue(grid, row - 1, c);
      column->reload = 1;
    } else {
      const TableRecord* record = table > 0 && table < kTableSlots ? db[table] : nullptr;
      const ColumnRecord* bound = columnRecordAt(record, number);
      value = bound != nullptr && bound->defaultValue != nullptr ? bound->defaultValue : "";
    }
    if (column->typeLetters[0] == kTypeDate && qm_isDateValid(value.c_str()) == 0)
      value = qmSql_GetDate();
    if (column->typeLetters[0] == 'V')
      qmTbl_FillPixmap2Cell(grid->widget, row, c, value.c_str(), 0);
    else
      qmTbl_SetCellVfValue(grid, row, c, value.c_str());
  }
}

void qmTbl_RefreshFocus(Widget, ViewRecord* view, int) {
  ViewField* grid = currentGrid(view);
  if (grid == nullptr) return;
  Widget matrix = grid->widget;
  const int rows = qmTbl_GetNumRows(matrix);
  if (rows == 0) return;
  int row = -1, column = -1;
  qmTbl_GetCellPosition(matrix, &row, &column);
  if (row < 0 || row >= rows || column < 0 || column >= grid->lastColumnIndex) {
    row = rows - 1;
    column = 0;
  }
  if (NoCellSelect == 0)
    qmTbl_EditCell(matrix, row, column);
  else
    qmTbl_MakeCellVisible(matrix, row, column);
}

namespace {

void selectEnd(Widget widget, ViewRecord* view, bool last) {
  short top = -1;
  if (!qmTbl_GetTopRefreshTable(widget, view, &top)) return;
  view->currentFieldIndex = top;
  Widget matrix = view->fields[top]->widget;
  const int rows = qmTbl_GetNumRows(matrix);
  if (rows == 0) return;
  XbaeMatrixDeselectAll(matrix);
  const int row = last ? rows - 1 : 0;
  qmTbl_MakeCellVisible(matrix, row, 0);
  qmTbl_SelectRow(matrix, row, true);
}

}  // namespace

void qmTbl_2Top(Widget widget, ViewRecord* view, int) { selectEnd(widget, view, false); }
void qmTbl_2Bottom(Widget widget, ViewRecord* view, int) { selectEnd(widget, view, true); }

void set_table_watch(bool on, Widget grid) {
  if (grid == nullptr) return;
  Widget shell = grid;
  while (shell != nullptr && !XtIsShell(shell)) shell = XtParent(shell);
  if (shell == nullptr || !XtIsRealized(shell)) return;
  static Cursor watch = None;
  Display* display = XtDisplay(shell);
  if (watch == None) watch = XCreateFontCursor(display, XC_watch);
  const Cursor cursor = on ? watch : None;
  XDefineCursor(display, XtWindow(shell), cursor);
  if (XtIsManaged(grid) && XtIsRealized(grid)) {
    XDefineCursor(display, XtWindow(grid), cursor);
    qmTbl_Repaint(grid, on);
  }
}
