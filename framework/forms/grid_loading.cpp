// Loading grids: the select of a grid's rows for the current master rows,
// copying result rows into grid rows with their relation look-ups, grids
// filled row by row from program code, child grids following their parent,
// row defaults and putting the focus back. Values reach SQL as escaped
// literals and names as back-quoted metadata names; the statement layer adds
// the client rule.
#include "grid_support.h"
#include "qm_dates.h"
#include "qm_error.h"
#include "qm_frame.h"
#include "qm_grid.h"
#include "qm_sql.h"
#include "qm_sqlmeta.h"
#include "qm_strings.h"
#include "qm_trace.h"
#include "qm_translate.h"
#include "qm_view.h"
#include "xbae_ext.h"

#include <Xbae/Matrix.h>
#include <X11/cursorfont.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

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

// The select of table_refresh; empty when link 0 names no column.
std::string gridSelect(ViewRecord* view, short fieldIndex, const ViewField* grid) {
  const short table = grid->gridTable;
  const TableRecord* copy = viewTableCopy(view, table);
  if (copy == nullptr || grid->binding[kLinkColumnRow][0] <= 0) return {};
  std::string statement;
  std::string order;
  for (int k = 0; k < kLinks; ++k) {
    const short g = grid->binding[kLinkColumnRow][k];
    const short m = grid->binding[kMasterTableRow][k];
    const short c = grid->binding[kMasterColumnRow][k];
    if (g <= 0) continue;
    const std::string name = sqlColumnName(table, g);
    if (k == 0)
      statement = std::string("select ") + _getAllTableFieldNames(view, fieldIndex, table) +
                  " from " + qmSql_Name(copy->sqlName) + " where ";
    else
      statement += " and ";
    if (m > 0 && c > 0)
      statement += name + "=" + qmSql_Literal(mysql, copyValue(viewTableCopy(view, m), c));
    else
      statement += name + " like '%'";
    order += (order.empty() ? " order by " : ",") + name;  // metadata names are upper case
  }
  if (grid->filterClause != nullptr && grid->filterClause[0] != '\0')
    statement += std::string(" ") + grid->filterClause;
  if (grid->orderClause != nullptr && grid->orderClause[0] != '\0')
    statement += std::string(" ") + grid->orderClause;
  else
    statement += order;
  return statement + ";";
}

// Runs the select into the view's copy of the grid table and copies every
// row into the grid; the number of rows.
long loadRows(Widget widget, ViewRecord* view, short fieldIndex, ViewField* grid,
              const std::string& statement) {
  const short table = grid->gridTable;
  TableRecord* copy = viewTableCopy(view, table);
  MYSQL_RES* result = nullptr;
  long rows = 0;
  int fields = 0;
  const bool found =
      qmSql_FindSet(widget, statement.c_str(), mysql, &result, copy, 0, &rows, &fields, 1);
  if (found && rows > 0) {
    qmSQL_setTableModified(widget, view->tables, table, 0);
    copy->changed = 0;
    // Rows and side tables made once; the texts reach the matrix in one call
    // with the rows' standard height, so that setting it after lays nothing out.
    xbae_ext::beginFill(grid->widget, static_cast<int>(rows),
                        static_cast<short>(1.7 * qmTbl_NormalFontHeight()));
    for (long row = 0; row < rows; ++row) {
      if (!qmSql_FindSet(widget, statement.c_str(), mysql, &result, copy, row, &rows, &fields, 3))
        break;
      DB2ViewTableRow(widget, view, fieldIndex, table, static_cast<int>(row), false, false);
    }
    xbae_ext::endFill(grid->widget);
    qmTbl_SetAllRowHeight(grid->widget, -1);
  } else {
    rows = 0;
  }
  qmSql_FindSet(widget, statement.c_str(), mysql, &result, copy, 0, nullptr, nullptr, 5);
  return rows;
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

}  // namespace

char* _getAllTableFieldNames(ViewRecord* view, short fieldIndex, short table) {
  std::string list;
  const ViewField* grid = viewFieldAt(view, fieldIndex);
  if (grid != nullptr) {
    for (int c = 0; c < grid->lastColumnIndex && c < kMaxGridColumns; ++c) {
      const GridColumn* column = grid->columns[c];
      if (column == nullptr) continue;
      if (column->boundTable == table)
        list += sqlColumnName(table, column->boundColumn) + ",";
      else if (column->linkTable == table)
        list += sqlColumnName(table, column->linkColumn) + ",";
    }
  }
  short keys[16] = {};
  short keyCount = 0;
  if (getPrimaryKey(db, table, keys, &keyCount))
    for (short k = 0; k < keyCount && k < 16; ++k) list += sqlColumnName(table, keys[k]) + ",";
  char* names = qm_TempMemory("_getAllTableFieldNames", 65535);
  std::snprintf(names, 65535, "%s", list.c_str());
  qm_RemoveDoubleFields(names);
  const std::size_t length = std::strlen(names);
  if (length > 0 && names[length - 1] == ',') names[length - 1] = '\0';
  return names;
}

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
    const short p = column->boundTable, q = column->furtherTable, r = column->linkTable;
    TableRecord* primary = viewTableCopy(view, p);
    const TableRecord* further = viewTableCopy(view, q);
    const TableRecord* relation = viewTableCopy(view, r);
    if ((p > 0 && primary == nullptr) || (q > 0 && further == nullptr)) {
      reportMissingCopy(false, p > 0 && primary == nullptr ? p : q, i);
      continue;
    }
    if (r > 0 && relation == nullptr) {
      reportMissingCopy(true, r, i);
      continue;
    }
    const char* label = column->selectionParameter;
    const bool otherGroup = outerGroupLabel != nullptr && outerGroupLabel[0] != '\0' &&
                            label != nullptr && label[0] != '\0' &&
                            std::strcmp(outerGroupLabel, label) != 0;
    if (!otherGroup) {
      if (further != nullptr && relationDepth == 0 && sameTable(source, further))
        fillCell(grid, row, i, sourceValue(grid, view, column, further, fromUser), fromUser);
      else if (primary != nullptr && sameTable(source, primary))
        fillCell(grid, row, i, copyValue(primary, column->boundColumn), fromUser);
    }
    if (relation == nullptr || primary == nullptr || !sameTable(source, relation)) continue;
    const std::string key = copyValue(relation, column->linkColumn);
    if (key.empty() || relationDepth >= kMaxRelationDepth) continue;
    const std::string statement = std::string("select ") +
                                  _getAllTableFieldNames(view, fieldIndex, p) + " from " +
                                  qmSql_Name(primary->sqlName) + " where " +
                                  sqlColumnName(p, column->boundColumn) + "=" +
                                  qmSql_Literal(mysql, key) + ";";
    if (!qmSql_FindEntry(widget, statement.c_str(), primary->columns))
      qm_valcpy(view->tables, p, column->boundColumn, key.c_str());
    ++relationDepth;
    DB2ViewTableRow(widget, view, fieldIndex, p, row, false, fromUser);
    --relationDepth;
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
  qmTbl_Repaint(matrix, false);
  qmTbl_SetNumRows(matrix, 0);
  if (view->doNotLoad == 0) {
    const std::string statement = gridSelect(view, fieldIndex, grid);
    if (!statement.empty()) loadRows(widget, view, fieldIndex, grid, statement);
  }
  qmTbl_SetCellColors2Default(fieldIndex, view);
  qmTbl_Repaint(matrix, true);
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
  const short parentTable = parent->gridTable;
  bool reloaded = false;
  for (short i = 0; i < view->lastFieldIndex && i < kMaxViewFields; ++i) {
    const ViewField* child = view->fields[i];
    if (i == parentIndex || !isGrid(child) || child->binding[kMasterTableRow][0] != parentTable)
      continue;
    const short masterColumn = child->binding[kMasterColumnRow][0];
    bool found = false;
    for (int c = 0; c < parent->lastColumnIndex && c < kMaxGridColumns && !found; ++c)
      found = parent->columns[c] != nullptr && parent->columns[c]->boundColumn == masterColumn;
    if (!found) {
      if (!reloaded) {
        const TableRecord* record =
            parentTable > 0 && parentTable < kTableSlots ? db[parentTable] : nullptr;
        const ColumnRecord* column = columnRecordAt(record, masterColumn);
        ctrace(2, _gtprintf("Child table forces %s,%s from the parent table but cant find it.\n"
                            "Did you create such a field in the parent grid?\n",
                            lookupNameOf(parentTable), column != nullptr ? column->columnName : ""));
      }
      continue;
    }
    const unsigned char doNotLoad = view->doNotLoad;
    const short current = view->currentFieldIndex;
    view->doNotLoad = row < 0 || row >= qmTbl_GetNumRows(parent->widget) ? 1 : 0;
    view->currentFieldIndex = i;
    table_refresh(widget, view, 0);
    view->doNotLoad = doNotLoad;
    view->currentFieldIndex = current;
    reloaded = true;
  }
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
