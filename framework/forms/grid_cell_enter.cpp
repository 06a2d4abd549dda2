// Entering a grid cell: the row goes into the view's copy of the grid
// table, the cell's zoom parameters are noted for the F8 and F9 keys, the
// view's fields linked to the grid show the row's values, and child grids
// follow the row.
#include "grid_support.h"
#include "qm_fields.h"
#include "qm_grid.h"
#include "qm_sql.h"
#include "qm_sqlmeta.h"
#include "qm_trace.h"
#include "qm_view.h"
#include "qm_view_fields.h"

#include <Xbae/Matrix.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kSelectTextOnEnter = 0x004;

// Fields that show columns of one table's row found by one key column.
struct LinkedFields {
  short table, keyColumn;
  int cell;  // the grid's column holding the key
  std::vector<ViewField*> fields;
};

const ColumnRecord* metadataColumn(short table, short column) {
  const TableRecord* record = table > 0 && table < kTableSlots ? db[table] : nullptr;
  if (record == nullptr || column < 0 || column >= record->columnCount || column >= kColumnSlots)
    return nullptr;
  return record->columns[column];
}

// The column's value size in the view's copy, else in the metadata.
int valueSize(const ViewRecord* view, short table, short column) {
  const TableRecord* copy = table > 0 && table < kTableSlots ? view->tables[table] : nullptr;
  if (copy != nullptr && column >= 0 && column < copy->columnCount && column < kColumnSlots &&
      copy->columns[column] != nullptr)
    return copy->columns[column]->bufferSize;
  const ColumnRecord* record = metadataColumn(table, column);
  return record != nullptr ? record->bufferSize : 0;
}

// Copies the text into *buffer, grown to fit.
void keepZoomText(char** buffer, const std::string& text) {
  char* grown = static_cast<char*>(std::realloc(*buffer, text.size() + 1));
  if (grown == nullptr) return;
  std::memcpy(grown, text.c_str(), text.size() + 1);
  *buffer = grown;
}

// Notes the zoom view (F9) or the zoom function (F8) of the cell's column,
// else of the first column that has one.
void noteZoom(Widget matrix, ViewRecord* view, short fieldIndex, int column, int row,
              bool function) {
  if (view == nullptr || fieldIndex < 0 || fieldIndex >= kMaxViewFields) return;
  ZoomParameters& zoom = view->zoom;
  zoom.active = 0;
  (function ? zoom.functionRoutine : zoom.viewRoutine) = nullptr;
  ViewField* field = view->fields[fieldIndex];
  if (field == nullptr) return;
  auto routineOf = [function](const GridColumn* c) {
    return c == nullptr ? nullptr : (function ? c->zoomFunctionRoutine : c->zoomViewRoutine);
  };
  int taken = routineOf(qmTbl_GridColumnAt(field, column)) != nullptr ? column : -1;
  for (int c = 0; taken < 0 && c < field->lastColumnIndex; ++c)
    if (routineOf(field->columns[c]) != nullptr) taken = c;
  if (taken < 0) return;
  const GridColumn* chosen = field->columns[taken];
  zoom.notingWidget = matrix;
  zoom.fieldWidget = field->widget;
  zoom.fieldIndex = fieldIndex;
  zoom.fieldKind = field->wtyp;
  zoom.table = chosen->boundTable;
  zoom.column = chosen->boundColumn;
  (function ? zoom.functionRoutine : zoom.viewRoutine) = routineOf(chosen);
  std::string value = qmTbl_GetCellVfValue(field, row, taken);
  const int size = valueSize(view, chosen->boundTable, chosen->boundColumn);
  if (size > 0 && value.size() > static_cast<std::size_t>(size))
    value.resize(static_cast<std::size_t>(size));
  keepZoomText(&zoom.value, value);
  const ColumnRecord* bound = metadataColumn(chosen->boundTable, chosen->boundColumn);
  keepZoomText(&zoom.whereCondition, "where " + qmSql_Name(bound != nullptr ? bound->columnName : "") +
                                         "=" + qmSql_Literal(mysql, value));
}

// The stored values of the row's cells bound to the grid table go into the
// view's copy of it.
void copyRowToTable(ViewRecord* view, ViewField* field, int row) {
  const short table = field->gridTable;
  if (table <= 0 || table >= kTableSlots || view->tables[table] == nullptr) return;
  for (int c = 0; c < field->lastColumnIndex; ++c) {
    const GridColumn* column = field->columns[c];
    if (column == nullptr) continue;
    short target = -1;
    if (column->boundTable == table)
      target = column->boundColumn;
    else if (column->linkTable == table)
      target = column->linkColumn;
    if (target >= 0) qm_valcpy(view->tables, table, target, qmTbl_GetCellVfValue(field, row, c));
  }
}

// The grid field at `fieldIndex` when it is bound to a table, else null.
ViewField* gridWithTable(ViewRecord* view, short fieldIndex) {
  if (view == nullptr || fieldIndex < 0 || fieldIndex >= kMaxViewFields) return nullptr;
  ViewField* grid = view->fields[fieldIndex];
  return grid != nullptr && grid->gridTable > 0 ? grid : nullptr;
}

// The view's fields linked to the grid, by their table and key column: one
// select each.
std::vector<LinkedFields> linkedFields(ViewRecord* view, short fieldIndex, const ViewField* grid) {
  const short table = grid->gridTable;
  std::vector<LinkedFields> groups;
  for (short i = 0; i < view->lastFieldIndex && i < kMaxViewFields; ++i) {
    ViewField* field = view->fields[i];
    if (i == fieldIndex || field == nullptr || field->binding[kRoleGridTable][0] != table) continue;
    const short keyColumn = field->binding[kRoleGridColumn][0];
    int cell = -1;
    for (int c = 0; c < grid->lastColumnIndex && cell < 0; ++c)
      if (grid->columns[c] != nullptr && grid->columns[c]->boundTable == table &&
          grid->columns[c]->boundColumn == keyColumn)
        cell = c;
    if (cell < 0) continue;
    const short ownTable = field->binding[kRoleValueTable][0];
    // The key column is taken at the grid column's position in the field's table.
    if (metadataColumn(ownTable, field->binding[kRoleValueColumn][0]) == nullptr ||
        metadataColumn(ownTable, keyColumn) == nullptr)
      continue;
    auto group = std::find_if(groups.begin(), groups.end(), [&](const LinkedFields& g) {
      return g.table == ownTable && g.keyColumn == keyColumn && g.cell == cell;
    });
    if (group == groups.end()) group = groups.insert(groups.end(), {ownTable, keyColumn, cell, {}});
    group->fields.push_back(field);
  }
  return groups;
}

// The select of one group's columns for the key in row `row` of the grid.
std::string linkedFieldsSelect(const LinkedFields& group, ViewField* grid, int row) {
  std::string statement = "select ";
  std::vector<short> selected;
  for (const ViewField* field : group.fields) {
    const short column = field->binding[kRoleValueColumn][0];
    if (std::find(selected.begin(), selected.end(), column) != selected.end()) continue;
    if (!selected.empty()) statement += ',';
    selected.push_back(column);
    statement += qmSql_Name(metadataColumn(group.table, column)->columnName);
  }
  statement += " from ";
  statement += qmSql_Name(db[group.table]->sqlName);
  statement += " where ";
  statement += qmSql_Name(metadataColumn(group.table, group.keyColumn)->columnName);
  statement += '=';
  statement += qmSql_Literal(mysql, qmTbl_GetCellVfValue(grid, row, group.cell));
  statement += ';';
  return statement;
}

// The selects a cell enter sends for row `row`: the linked fields', then
// the child grids'.
std::vector<std::string> rowSelects(ViewRecord* view, short fieldIndex, ViewField* grid, int row) {
  std::vector<std::string> statements;
  if (grid->gridTable > 0)
    for (const LinkedFields& group : linkedFields(view, fieldIndex, grid))
      statements.push_back(linkedFieldsSelect(group, grid, row));
  if (grid->binding[kLinkColumnRow][0] > 0)
    for (std::string& statement : qmTbl_ChildGridSelects(view, fieldIndex, row))
      statements.push_back(std::move(statement));
  return statements;
}

}  // namespace

void qmTbl_HandleZoom(Widget widget, ViewRecord* view, short fieldIndex, int column, int row) {
  noteZoom(widget, view, fieldIndex, column, row, false);
  qmTbl_HandleFunc(widget, view, fieldIndex, column, row);
}

void qmTbl_HandleFunc(Widget widget, ViewRecord* view, short fieldIndex, int column, int row) {
  noteZoom(widget, view, fieldIndex, column, row, true);
}

void qmTbl_FillViewfields(Widget widget, ViewRecord* view, short fieldIndex, int row, int) {
  ViewField* grid = gridWithTable(view, fieldIndex);
  if (grid == nullptr) return;
  for (const LinkedFields& group : linkedFields(view, fieldIndex, grid)) {
    const std::string statement = linkedFieldsSelect(group, grid, row);
    if (!qmSql_FindEntry(widget, statement.c_str(), db[group.table]->columns)) continue;
    for (ViewField* field : group.fields) {
      const ColumnRecord* shown = metadataColumn(group.table, field->binding[kRoleValueColumn][0]);
      const char* value = qm_field::orEmpty(shown->currentValue);
      if (field->wtyp == WTYP_TEXT) {
        qmVw_PutValue2Field(field->widget, field, value);
      } else if (field->wtyp == WTYP_PICTURE) {
        qmVw_ShowPicture2Field(field, value);
      } else {
        ctrace(1, "wtyp ist nicht definiert");
        qmVw_SetValueToTextfieldWidget(field->widget, value, field);
      }
    }
  }
}

void cellEnter_CB(Widget matrix, XtPointer viewData, XtPointer callData) {
  auto* data = static_cast<XbaeMatrixEnterCellCallbackStruct*>(callData);
  auto* view = static_cast<ViewRecord*>(viewData);
  short index = -1;
  ViewField* field = qmTbl_GridOfMatrix(matrix, view, &index);
  if (field == nullptr || data == nullptr || view->cellGuard || data->reason != XbaeEnterCellReason)
    return;
  const GridCellGuard guard(view);
  const int row = data->row;
  const int column = data->column;
  qmTbl_SelectRow(matrix, row, true);
  std::free(field->enteredValue);
  field->enteredValue = strdup(qmTbl_GetCellVfValue(field, row, column));
  field->currentRow = row;
  field->currentColumn = column;
  copyRowToTable(view, field, row);
  if (field->wtyp == WTYP_TABLE || (field->editable != 0 && field->rowButtonKind == kRowButtonsNone))
    qmTbl_HandleZoom(matrix, view, index, column, row);
  if (const GridColumn* entered = qmTbl_GridColumnAt(field, column);
      entered != nullptr && (entered->flags & kSelectTextOnEnter) != 0)
    data->select_text = True;
  {
    // The row's selects go out together; each result is read where its
    // select is run, while the server works on the next.
    const SelectsAhead ahead(mysql, rowSelects(view, index, field, row));
    qmTbl_FillViewfields(matrix, view, index, row, column);
    if (field->binding[kLinkColumnRow][0] > 0) {
      qmTbl_NoCellSelect();
      refresh_childtables(matrix, view, index, row);
      qmTbl_CellSelect();
    }
  }
  qm_ExecuteUserDefinedRoutines(matrix, field, view, EV_CELL_ENTER);
}
