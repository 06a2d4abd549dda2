// Cell callbacks of grid matrices: leaving a cell converts and checks its
// text by column kind and colours it, a changed value raises the column's
// event, and the current cell is normalised before a save.
#include "qm_colour_functions.h"
#include "qm_dates.h"
#include "qm_field_colours.h"
#include "qm_grid.h"
#include "qm_numtext.h"
#include "qm_sqlmeta.h"
#include "qm_text.h"
#include "qm_view.h"

#include <Xbae/Matrix.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr short kCellDefaultDecimals = 2;

struct CellContext {
  ViewRecord* view = nullptr;
  ViewField* field = nullptr;
  short fieldIndex = -1;
};

// The grid field whose matrix is `matrix`; an empty context when none.
CellContext cellContext(Widget matrix, XtPointer viewData) {
  CellContext context;
  context.view = static_cast<ViewRecord*>(viewData);
  if (context.view == nullptr || !getVfNrFromWidget(matrix, context.view, &context.fieldIndex))
    return {};
  context.field = context.view->fields[context.fieldIndex];
  return context;
}

GridColumn* cellColumn(const ViewField* field, int column) {
  if (field == nullptr || column < 0 || column >= kMaxGridColumns) return nullptr;
  return field->columns[column];
}

// Decimals of a bound column; -1 when the binding is incomplete.
short decimalsOf(const ViewRecord* view, short table, short column) {
  if (table <= 0 || table >= kTableSlots || column < 0) return -1;
  const TableRecord* record = view->tables[table] != nullptr ? view->tables[table] : db[table];
  if (record == nullptr || column >= record->columnCount || column >= kColumnSlots ||
      record->columns[column] == nullptr)
    return -1;
  return record->columns[column]->decimals;
}

short numberDecimals(const ViewRecord* view, const GridColumn* column) {
  if (const short d = decimalsOf(view, column->linkTable, column->linkColumn); d >= 0) return d;
  if (const short d = decimalsOf(view, column->boundTable, column->boundColumn); d >= 0) return d;
  return kCellDefaultDecimals;
}

bool isNumberKind(char kind) { return kind == 'C' || kind == 'I' || kind == 'N' || kind == 'P'; }

// The text a left cell stores by its column kind; false when a date is
// refused.
bool convertLeftText(const ViewRecord* view, const GridColumn* column, const std::string& text,
                     std::string* converted) {
  switch (column->typeLetters[0]) {
    case 'C':
      *converted = convert2currency(text.c_str(), 2);
      return true;
    case 'D': {
      if (text.empty()) break;
      int day = 0, month = 0, year = 0;
      if (!qm_isCorrectDate(text.c_str(), &day, &month, &year)) return false;
      char stored[32];
      std::snprintf(stored, sizeof stored, "%04d-%02d-%02d", year, month, day);
      *converted = qm_convert2GermanDate(stored);
      return true;
    }
    case 'I':
      *converted = convertnum2num(text.c_str(), 0);
      return true;
    case 'N':
      *converted = convertnum2num(text.c_str(), numberDecimals(view, column));
      return true;
    case 'P':
      *converted = convertnum2num(text.c_str(), 2);
      return true;
    default:
      break;
  }
  *converted = text;
  return true;
}

// Below zero for a number text in either German or stored form.
bool isBelowZero(const std::string& text) {
  const std::string stored = convertcurrency2num(text.c_str(), 4);
  return std::strtod(stored.c_str(), nullptr) < 0;
}

void colourCell(Widget matrix, int row, int column, const char* foreground,
                const char* background) {
  qmTbl_SetCellForegroundColor(matrix, row, column, static_cast<Pixel>(fn_getcolor(foreground)));
  qmTbl_SetCellBackgroundColor(matrix, row, column, static_cast<Pixel>(fn_getcolor(background)));
}

// Sets the view's cell guard for the lifetime of the object.
class CellGuard {
 public:
  explicit CellGuard(ViewRecord* view) : view_(view) { view_->cellGuard = 1; }
  ~CellGuard() { view_->cellGuard = 0; }
  CellGuard(const CellGuard&) = delete;
  CellGuard& operator=(const CellGuard&) = delete;

 private:
  ViewRecord* view_;
};

}  // namespace

void cellLeave_CB(Widget matrix, XtPointer viewData, XtPointer callData) {
  auto* data = static_cast<XbaeMatrixLeaveCellCallbackStruct*>(callData);
  const CellContext context = cellContext(matrix, viewData);
  if (context.field == nullptr || data == nullptr || context.view->cellGuard ||
      data->reason != XbaeLeaveCellReason)
    return;
  GridColumn* column = cellColumn(context.field, data->column);
  if (column == nullptr) return;
  const CellGuard guard(context.view);
  const int row = data->row;
  bool refused = false;
  const std::string typed = data->value != nullptr ? data->value : "";
  std::string converted;
  if (!convertLeftText(context.view, column, typed, &converted)) {
    // A list keeps a date it cannot read; an editable grid keeps the cell open.
    converted = typed;
    refused = context.field->wtyp == WTYP_TABLE;
  }
  if (converted != typed) {
    // The matrix frees both its own text and a replacement afterwards.
    data->value = XtNewString(converted.c_str());
  }
  if (!refused) {
    if (!qmTbl_ExecuteUserDefinedFunctions(matrix, column, context.view, EV_CHECK_RETURN)) {
      refused = true;
    } else {
      qmTbl_SelectRow(matrix, row, false);
      qm_ExecuteUserDefinedRoutines(matrix, context.field, context.view, EV_CELL_LEAVE);
      if (data->doit) {
        if (isNumberKind(column->typeLetters[0]) && isBelowZero(converted)) {
          colourCell(matrix, row, data->column, qmVw_MinusForegroundColor(),
                     qmVw_MinusBackgroundColor());
        } else {
          qmTbl_SetCellForegroundColor2Default(context.fieldIndex, context.view, row,
                                               data->column);
          qmTbl_SetCellBackgroundColor2Default(context.fieldIndex, context.view, row,
                                               data->column);
        }
      }
    }
  }
  if (refused) {
    data->doit = False;
    colourCell(matrix, row, data->column, qmVw_WarningForegroundColor(),
               qmVw_WarningBackgroundColor());
  }
}

void cellValueChanged_CB(Widget matrix, XtPointer viewData, XtPointer callData) {
  const auto* data = static_cast<const XbaeMatrixValueChangedCallbackStruct*>(callData);
  const CellContext context = cellContext(matrix, viewData);
  if (context.field == nullptr || data == nullptr || context.view->cellGuard ||
      data->reason != XbaeValueChangedReason)
    return;
  if (GridColumn* column = cellColumn(context.field, data->column))
    qmTbl_ExecuteUserDefinedRoutines(matrix, column, context.view, EV_CELL_VALUE_CHANGED);
}

void CheckCell4Syntax(Widget matrix, ViewRecord* view, XtPointer) {
  const CellContext context = cellContext(matrix, view);
  if (context.field == nullptr) return;
  int row = -1, columnIndex = -1;
  if (!qmTbl_GetCellPosition(matrix, &row, &columnIndex)) return;
  GridColumn* column = cellColumn(context.field, columnIndex);
  if (column == nullptr || !column->editable) return;
  std::string value = qmTbl_GetCellVfValue(context.field, row, columnIndex);
  if (column->boundTable > 0 && column->boundTable < kTableSlots)
    qmSQL_setTableModified(matrix, db, column->boundTable, 1);
  const std::string kind = column->typeLetters;
  if (kind == "N" || kind == "C" || kind == "I") {
    if (isNum(value.c_str()))
      for (char& c : value)
        if (c == ',') c = '.';
  } else if (kind == "B") {
    // An empty value stays empty.
    if (!value.empty()) value = std::string("Jj1").find(value) != std::string::npos ? "J" : "N";
  } else if (column->upperCase) {
    qm_uppercase(value.data());
  }
  qmTbl_SetCellVfValue(context.field, row, columnIndex, value.c_str());
}
