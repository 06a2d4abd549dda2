// Cell traversal of grids: the matrix's traverse callback decides where a
// key or a pointer press really goes. Return accepts the cell (with its
// Return limits) and walks the reachable cells, appending a row past the
// end; the arrows skip cells the cursor may not enter; the row keys run the
// row operations of grid_rows.cpp; a list chooses or cancels.
#include "grid_support.h"
#include "qm_containers.h"
#include "qm_colour_functions.h"
#include "qm_field_colours.h"
#include "qm_fields.h"
#include "qm_grid.h"
#include "qm_numtext.h"
#include "qm_sqlmeta.h"
#include "qm_text_fields.h"
#include "qm_translate.h"
#include "qm_view.h"
#include "qm_windows.h"
#include "xbae_ext.h"

#include <Xbae/Matrix.h>
#include <Xm/Text.h>
#include <Xm/TextF.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

namespace {

// Bit in a column's flags that bars the cursor whatever the column's editable setting says. The
// reachability test and the look-up of the first editable column both honour it.
constexpr int kUnreachableColumn = 0x200;
constexpr int kStatusAccepted = 1;
// Tested as a single bit of the input status, but stored as the whole status value once a cell's
// new input has been taken.
constexpr int kTraversalStatusTyped = 4;
constexpr unsigned kRowFlagAcceptRow = 1;
// Stands in when qmTbl_BoundDecimals answers -1, so a column with an incomplete binding still gets
// its limits checked.
constexpr short kLimitDefaultDecimals = 2;

// A refused Return value shows the limits label until a cell is accepted.
bool limitsLabelShown = false;

// Runs the field's routines, not a column's, and leaves the cell guard as it finds it, unlike
// raiseGuarded.
void raiseJump(Widget matrix, ViewRecord* view, ViewField* field) {
  qm_ExecuteUserDefinedRoutines(matrix, field, view, EV_JUMP_CELL);
}

bool insideGrid(Widget matrix, int row, int column) {
  return row >= 0 && column >= 0 && row < qmTbl_GetNumRows(matrix) &&
         column < qmTbl_GetNumColumns(matrix);
}

// The bounds come first, so the searches below may pass positions such as -1 or one past the last
// column: they count as not traversable and never reach the matrix.
bool traversable(Widget matrix, int row, int column) {
  return insideGrid(matrix, row, column) && qmTbl_IsCellTraversable(matrix, row, column);
}

// These kinds have their Return limits checked. qmTbl_RowGotUserInput uses the same set to compare
// values as numbers, but takes 'P' out of it.
bool isLimitedKind(char kind) { return kind == 'C' || kind == 'I' || kind == 'N' || kind == 'P'; }

void colourWarning(Widget matrix, int row, int column) {
  qmTbl_SetCellForegroundColor(matrix, row, column,
                               static_cast<Pixel>(fn_getcolor(qmVw_WarningForegroundColor())));
  qmTbl_SetCellBackgroundColor(matrix, row, column,
                               static_cast<Pixel>(fn_getcolor(qmVw_WarningBackgroundColor())));
}

// The Return-limits message of the editor's text in the column; "" when it passes.
std::string limitsMessage(Widget matrix, ViewRecord* view, const GridColumn* column) {
  // Any other kind passes unchecked, because the empty string means accepted.
  if (!isLimitedKind(column->typeLetters[0])) return {};
  const char* typed = qmTbl_GetCellPreValue(matrix);
  short decimals = qmTbl_BoundDecimals(view, column->boundTable, column->boundColumn);
  if (decimals < 0) decimals = kLimitDefaultDecimals;
  // The cast narrows the typed number to float precision before the limits see it: 123456789
  // arrives as 123456792. Whoever compares limits here must expect that rounding.
  const double value =
      static_cast<float>(std::strtod(convertnum2num(qm_field::orEmpty(typed), decimals), nullptr));
  return qmVw_ReturnLimitMessage(column->title, column->limits[0], column->limits[1],
                                 column->noZero != 0, value);
}

// Runs a column event with the cell guard set.
void raiseGuarded(Widget matrix, ViewRecord* view, GridColumn* column, short code) {
  // traverseCellCB returns at once while the guard is set, so a routine that moves the cell cannot
  // start a second traversal inside this one. The destructor puts the old value back, which keeps
  // nested calls guarded.
  const GridCellGuard guard(view);
  qmTbl_ExecuteUserDefinedRoutines(matrix, column, view, code);
}

// The cursor position of the cell editor, or -1.
long editorPosition(Widget matrix) {
  // Starts as null so that a matrix without an editor is recognised. The editor may be either of
  // two Motif classes, and each needs its own call; any other widget gives -1, which
  // setEditorPosition takes as "leave the cursor alone".
  Widget editor = nullptr;
  qmTbl_GetTextWidget(matrix, &editor);
  if (editor == nullptr) return -1;
  if (XmIsTextField(editor)) return XmTextFieldGetInsertionPosition(editor);
  if (XmIsText(editor)) return XmTextGetInsertionPosition(editor);
  return -1;
}

void setEditorPosition(Widget matrix, long position) {
  Widget editor = nullptr;
  qmTbl_GetTextWidget(matrix, &editor);
  if (editor == nullptr || position < 0) return;
  if (XmIsTextField(editor)) XmTextFieldSetInsertionPosition(editor, position);
  else if (XmIsText(editor)) XmTextSetInsertionPosition(editor, position);
}

// A multiline cell takes its edit and grows its row.
void commitMultiline(Widget matrix) {
  // The commit comes first so that the row heights are set with the new text already in the cell.
  qmTbl_CommitEdit(matrix, 0);
  qmTbl_SetAllRowHeight(matrix, -2);
  qmTbl_MatrixRefresh(matrix);
}

// A column outside the field counts as not multiline, so Return then goes to
// _AcceptCellOnTraverse, which gives up on a missing column.
bool isMultiline(const ViewField* field, int column) {
  const GridColumn* gridColumn = qmTbl_GridColumnAt(field, column);
  return gridColumn != nullptr && gridColumn->typeLetters[0] == kTypeMultiLine;
}

// Call data that carries the key event on to a row operation.
XmAnyCallbackStruct keyCall(const XbaeMatrixTraverseCellCallbackStruct* data) {
  // Zeroed first, so only reason and event are set. The event is borrowed from the matrix's call
  // data, so the struct must not outlive the callback.
  XmAnyCallbackStruct call{};
  call.reason = XmCR_ACTIVATE;
  call.event = data->event;
  return call;
}

// The motions a table and a list share; false for any other parameter.
bool sharedMotion(Widget matrix, ViewRecord* view, short index,
                  XbaeMatrixTraverseCellCallbackStruct* data, std::string_view param) {
  int* nextRow = &data->next_row;
  int* nextColumn = &data->next_column;
  if (param == "Pointer") {
    PurgeSearchExpression(matrix, view, nullptr);
    // A press on a cell the cursor may not enter puts the target back on the current cell; no
    // neighbour is searched for. Both tests are needed: the column can be reachable while this one
    // cell is switched off.
    if (!qmTbl_isColumnReachable(matrix, view, index, *nextColumn) ||
        !traversable(matrix, *nextRow, *nextColumn)) {
      *nextRow = data->row;
      *nextColumn = data->column;
    }
  } else if (param == "Help") {
    XmAnyCallbackStruct call = keyCall(data);
    qmTbl_nav_help(matrix, view, &call);
  } else if (param == "Right") {
    // The search tests the target it is given before it steps, so the arrow motions start from the
    // next cell already held in the call data and move on only if that one is barred.
    qmTbl_Jump2NextCell(matrix, view, data->row, data->column, nextRow, nextColumn, 0);
  } else if (param == "Left") {
    _Jump2CellLeft(matrix, view, data->row, data->column, nextRow, nextColumn);
  } else if (param == "Up") {
    _Jump2CellAbove(matrix, view, data->row, data->column, nextRow, nextColumn);
  } else if (param == "Down") {
    _Jump2CellBelow(matrix, view, data->column, nextRow, nextColumn);
  } else {
    // Tells the caller that no motion matched and the target is untouched. The list reports this,
    // the table ignores it.
    return false;
  }
  return true;
}

void traverseTable(Widget matrix, ViewRecord* view, short index,
                   XbaeMatrixTraverseCellCallbackStruct* data, std::string_view param) {
  ViewField* field = view->fields[index];
  XmAnyCallbackStruct call = keyCall(data);
  if (param == "Return") {
    if (isMultiline(field, data->column)) {
      // Return stays in a multiline cell: the position is read before the commit, then the cell is
      // opened again and the cursor put back. The next cell in the call data is not changed, so
      // CtrlReturn is the key that leaves such a cell.
      const long position = editorPosition(matrix);
      commitMultiline(matrix);
      qmTbl_EditCell(matrix, data->row, data->column);
      setEditorPosition(matrix, position);
    } else {
      _AcceptCellOnTraverse(matrix, view, index, data, true);
    }
  } else if (param == "CtrlReturn") {
    if (isMultiline(field, data->column)) {
      commitMultiline(matrix);
      _AcceptCellOnTraverse(matrix, view, index, data, true);
    } else {
      // suppressTraversal is read only after the accept, so a value set by the accept's column
      // routines still counts. Without it, focus goes to the field's target instead of staying in
      // the grid.
      _AcceptCellOnTraverse(matrix, view, index, data, true);
      if (field->suppressTraversal == 0 && field->traversalTarget != nullptr)
        xbae_ext::setFocusTarget(matrix, field->traversalTarget);
    }
    // Holds for one CtrlReturn only, and is cleared for multiline cells as well.
    field->suppressTraversal = 0;
  } else if (param == "ShiftUp") {
    // The row operation runs before the target is moved. With next_row 3 the search upwards then
    // starts at row 2.
    qmTbl_nav_up(matrix, view, &call);
    data->next_row -= 1;
    _Jump2CellAbove(matrix, view, data->row, data->column, &data->next_row, &data->next_column);
  } else if (param == "ShiftDown") {
    qmTbl_nav_down(matrix, view, &call);
    data->next_row += 1;
    _Jump2CellBelow(matrix, view, data->column, &data->next_row, &data->next_column);
  } else if (param == "Append" || param == "Copy") {
    if (param == "Append")
      qmTbl_nav_append(matrix, view, &call);
    else
      qmTbl_nav_copy(matrix, view, &call);
    // The search downwards reads the row count afresh, so a row added by the operation above is
    // already among its candidates.
    data->next_row += 1;
    _Jump2CellBelow(matrix, view, data->column, &data->next_row, &data->next_column);
  } else if (param == "Insert") {
    qmTbl_nav_insert(matrix, view, &call);
  } else if (param == "Delete") {
    qmTbl_nav_delete(matrix, view, &call);
  } else if (param == "Home" || param == "End") {
    std::printf("%s %s %d param:%s FEHLT\n", __FILE__, "traverseCellCB", __LINE__,
                std::string(param).c_str());
  } else {
    sharedMotion(matrix, view, index, data, param);
  }
}

void traverseList(Widget matrix, ViewRecord* view, short index,
                  XbaeMatrixTraverseCellCallbackStruct* data, std::string_view param) {
  const ViewField* field = view->fields[index];
  // The result is ignored: in a list that may not choose, Return simply leaves the target as it
  // is.
  if (param == "Return" || param == "CtrlReturn") {
    qmTbl_ChooseListRow(matrix, view, field);
    return;
  }
  if (param == "Escape") {
    // Escape closes only a list that was opened from another view and whose field is editable;
    // elsewhere it does nothing.
    if (view->callingView != nullptr && field->editable != 0) cancel_CB(matrix, view, nullptr);
    return;
  }
  // Return and Escape have left by now, so they do not purge the search expression here, while
  // every other key does.
  PurgeSearchExpression(matrix, view, nullptr);
  if (!sharedMotion(matrix, view, index, data, param))
    std::printf("%s %s %d unresolved Param:[%s]\n", __FILE__, "traverseCellCB", __LINE__,
                std::string(param).c_str());
}

}  // namespace

void traverseCellCB(Widget matrix, XtPointer viewData, XtPointer callData) {
  auto* view = static_cast<ViewRecord*>(viewData);
  auto* data = static_cast<XbaeMatrixTraverseCellCallbackStruct*>(callData);
  // The guard check stops traversals raised while a column routine or qmTbl_SetCellTraversable is
  // itself moving the cell.
  if (view == nullptr || data == nullptr || view->cellGuard) return;
  short index = -1;
  const ViewField* field = qmTbl_GridOfMatrix(matrix, view, &index);
  if (field == nullptr) return;
  // A missing parameter becomes an empty text, which matches no key name. The view does not own
  // its characters and is good only during this callback.
  const std::string_view param = qm_field::orEmpty(data->param);
  if (field->wtyp == WTYP_LIST)
    traverseList(matrix, view, index, data, param);
  else
    traverseTable(matrix, view, index, data, param);
}

// Accepts the cell in a fixed order: limits, pending input, commit, accepted event, then the move
// and the default colours. A refusal by the limits ends it before anything is committed.
void _AcceptCellOnTraverse(Widget matrix, ViewRecord* view, short fieldIndex, XtPointer callData,
                           bool advance) {
  auto* data = static_cast<XbaeMatrixTraverseCellCallbackStruct*>(callData);
  if (view == nullptr || data == nullptr || fieldIndex < 0 || fieldIndex >= kMaxViewFields)
    return;
  ViewField* field = view->fields[fieldIndex];
  const int row = data->row;
  const int columnIndex = data->column;
  GridColumn* column = qmTbl_GridColumnAt(field, columnIndex);
  if (field == nullptr || column == nullptr) return;

  // The target and gotInput stay as they were, so the next Return checks the same input again. The
  // warning colours remain until an accept of this cell reaches the end of the function.
  if (const std::string message = limitsMessage(matrix, view, column); !message.empty()) {
    qmVw_dispLabel(matrix, qm_LangTrans("Eingabegrenzen"), message.c_str(), 1, 3);
    limitsLabelShown = true;
    colourWarning(matrix, row, columnIndex);
    return;
  }
  // The traverse event runs only for cells with new input, and clearing gotInput keeps it from
  // running twice for the same entry.
  if (column->gotInput != 0) {
    // When the cell already carries the typed bit, the whole row is marked accepted. The current
    // cell is set back to typed further down, so that line must stay after this loop.
    if ((column->rowFlags & kRowFlagAcceptRow) != 0 &&
        (qmTbl_GetInputStatus(matrix, row, columnIndex) & kTraversalStatusTyped) != 0)
      for (int c = 0; c < qmTbl_GetNumColumns(matrix); ++c)
        qmTbl_SetInputStatus(matrix, row, c, kStatusAccepted);
    // Committed before the event, so the column's routines find the new value in the cell.
    qmTbl_CommitEdit(matrix, 0);
    raiseGuarded(matrix, view, column, EV_CELL_TRAVERSE);
    column->gotInput = 0;
    qmTbl_SetInputStatus(matrix, row, columnIndex, kTraversalStatusTyped);
  }
  // Covers cells without new input, and takes up an edit left open by the traverse routines. The
  // accepted event then runs on every accept.
  qmTbl_CommitEdit(matrix, 0);
  raiseGuarded(matrix, view, column, EV_CELL_ACCEPTED);

  if (advance) {
    // The step comes before the search because the search tests its start cell first; without it
    // the cursor would stay where it is.
    if (field->traversalDirection == 0)
      data->next_column += 1;
    else
      data->next_row += 1;
    // A failed search has put the target back on the current cell. In a grid of 5 rows and 3
    // columns, Return in cell (4, 2) tries column 3, finds no row 5 and fails; a row is inserted
    // and the target becomes (5, 0).
    if (!qmTbl_Jump2NextCell(matrix, view, row, columnIndex, &data->next_row, &data->next_column,
                             field->traversalDirection) &&
        field->rowButtonKind == kRowButtons && field->noNewRow == 0) {
      qmTbl_SelectRow(matrix, row, false);
      qmTbl_InsertEmptyRow(matrix, view, row, true);
      data->next_row += 1;
      data->next_column = 0;
      // Column 0 may be hidden or not editable, so the new row is searched too.
      qmTbl_Jump2NextCell(matrix, view, row, columnIndex, &data->next_row, &data->next_column,
                          field->traversalDirection);
    }
  }
  // The flag is shared by all grids, so an accept in any of them clears the label.
  if (limitsLabelShown) {
    qmVw_dispLabel(matrix, "", "", 0, 0);
    limitsLabelShown = false;
  }
  qmTbl_SetCellForegroundColor2Default(fieldIndex, view, row, columnIndex);
  qmTbl_SetCellBackgroundColor2Default(fieldIndex, view, row, columnIndex);
}

bool qmTbl_isColumnReachable(Widget matrix, ViewRecord* view, short fieldIndex, int column) {
  if (view == nullptr || fieldIndex < 0 || fieldIndex >= kMaxViewFields) return false;
  const ViewField* field = view->fields[fieldIndex];
  // lastColumnIndex serves as an exclusive bound: with 3, columns 0 to 2 pass.
  if (field == nullptr || column < 0 || column >= field->lastColumnIndex) return false;
  const GridColumn* gridColumn = qmTbl_GridColumnAt(field, column);
  if (gridColumn == nullptr || qmTbl_GetCellWidth(matrix, column) <= 0 ||
      (gridColumn->flags & kUnreachableColumn) != 0)
    return false;
  // Only tables ask for an editable column; in a list the cursor may enter read-only ones.
  return field->wtyp != WTYP_TABLE || gridColumn->editable != 0;
}

// Walks forward from the given target, that cell included, to the first one the cursor may enter.
// On failure the target becomes (row, column) again.
bool qmTbl_Jump2NextCell(Widget matrix, ViewRecord* view, int row, int column, int* nextRow,
                         int* nextColumn, int direction) {
  short index = -1;
  ViewField* field = qmTbl_GridOfMatrix(matrix, view, &index);
  // A matrix that is no grid of the view reports success with the target unchanged, so the accept
  // does not append a row.
  if (field == nullptr) return true;
  const int rows = qmTbl_GetNumRows(matrix);
  const int columns = qmTbl_GetNumColumns(matrix);
  for (;;) {
    if (qmTbl_isColumnReachable(matrix, view, index, *nextColumn) &&
        traversable(matrix, *nextRow, *nextColumn))
      return true;
    // The references let one loop serve both directions: 0 runs along the row and wraps to the
    // next row, anything else runs down the column and wraps to the next column.
    int& along = direction == 0 ? *nextColumn : *nextRow;
    int& across = direction == 0 ? *nextRow : *nextColumn;
    const int alongEnd = direction == 0 ? columns : rows;
    const int acrossEnd = direction == 0 ? rows : columns;
    if (++along < alongEnd && along >= 0) continue;
    along = 0;
    if (++across >= acrossEnd || across < 0) {
      *nextRow = row;
      *nextColumn = column;
      return false;
    }
    // Raised at each wrap to a new line, but not when the search ends past the last one.
    raiseJump(matrix, view, field);
  }
}

// Looks down the target column from the target row. Only the cell's own traversable state counts
// here, not whether the column is reachable.
bool _Jump2CellBelow(Widget matrix, ViewRecord* view, int, int* nextRow, int* nextColumn) {
  PurgeSearchExpression(matrix, view, nullptr);
  const int rows = qmTbl_GetNumRows(matrix);
  bool found = false;
  for (int row = std::max(*nextRow, 0); row < rows; ++row)
    if (traversable(matrix, row, *nextColumn)) {
      *nextRow = row;
      found = true;
      break;
    }
  // The target still moves to the last row when nothing was found, so callers must use the result
  // to tell whether the cell can be entered.
  if (!found) *nextRow = rows - 1;
  if (ViewField* field = qmTbl_GridOfMatrix(matrix, view)) raiseJump(matrix, view, field);
  return found;
}

bool _Jump2CellAbove(Widget matrix, ViewRecord* view, int row, int, int* nextRow,
                     int* nextColumn) {
  PurgeSearchExpression(matrix, view, nullptr);
  bool found = false;
  for (int r = std::min(*nextRow, qmTbl_GetNumRows(matrix) - 1); r >= 0; --r)
    if (traversable(matrix, r, *nextColumn)) {
      *nextRow = r;
      found = true;
      break;
    }
  if (!found) *nextRow = 0;
  short index = -1;
  ViewField* field = qmTbl_GridOfMatrix(matrix, view, &index);
  if (field == nullptr) return found;
  // Row 0 is never removed, so the grid keeps at least one row. The deleted row is the last, so
  // the indices of the rows above do not shift.
  const int rows = qmTbl_GetNumRows(matrix);
  // An appended row left without input goes again.
  if (row == rows - 1 && row > 0 && !qmTbl_RowGotUserInput(matrix, view, index, row))
    qmTbl_DeleteRows(matrix, row, 1);
  raiseJump(matrix, view, field);
  return found;
}

// Walks backwards and wraps to the end of the row above: with 3 columns, a target of (2, -1)
// becomes (1, 2).
bool _Jump2CellLeft(Widget matrix, ViewRecord* view, int row, int column, int* nextRow,
                    int* nextColumn) {
  short index = -1;
  ViewField* field = qmTbl_GridOfMatrix(matrix, view, &index);
  if (field == nullptr) return false;
  const int columns = qmTbl_GetNumColumns(matrix);
  for (;;) {
    // Tested before the column, so a wrap out of row 0 ends the search and restores the starting
    // cell. The jump event has already been raised for that wrap.
    if (*nextRow < 0) {
      *nextRow = row;
      *nextColumn = column;
      return false;
    }
    if (*nextColumn < 0) {
      *nextColumn = columns - 1;
      *nextRow -= 1;
      raiseJump(matrix, view, field);
      continue;
    }
    if (qmTbl_isColumnReachable(matrix, view, index, *nextColumn) &&
        traversable(matrix, *nextRow, *nextColumn))
      return true;
    *nextColumn -= 1;
  }
}

// Tries right, left, up and down in turn for a cell to move to. False means either that the
// current cell may stay or that no other was found. The searches raise the jump event, so this is
// more than a query.
bool qmTbl_ForceLeaveInactiveCell(Widget matrix, ViewRecord* view, int* row, int* column) {
  int currentRow = -1, currentColumn = -1;
  if (!qmTbl_GetRawCellPosition(matrix, &currentRow, &currentColumn) ||
      traversable(matrix, currentRow, currentColumn))
    return false;
  int r = currentRow, c = currentColumn;
  bool found = qmTbl_Jump2NextCell(matrix, view, currentRow, currentColumn, &r, &c, 0);
  if (!found) {
    // Each attempt starts from the current cell again, because a failed search up or down leaves
    // its target on the first or last row.
    r = currentRow, c = currentColumn;
    found = _Jump2CellLeft(matrix, view, currentRow, currentColumn, &r, &c);
  }
  if (!found) {
    r = currentRow, c = currentColumn;
    found = _Jump2CellAbove(matrix, view, currentRow, currentColumn, &r, &c);
  }
  if (!found) {
    r = currentRow, c = currentColumn;
    found = _Jump2CellBelow(matrix, view, currentColumn, &r, &c);
  }
  if (found) {
    if (row != nullptr) *row = r;
    if (column != nullptr) *column = c;
  }
  return found;
}

void qmTbl_SetCellTraversable(Widget matrix, ViewRecord* view, int row, int column, bool on) {
  // The state is changed first, since the check below asks the matrix whether the current cell is
  // still traversable. If another cell was switched off, the cursor normally stays.
  xbae_ext::setCellTraversable(matrix, row, column, on);
  int r = -1, c = -1;
  if (on || view == nullptr || !qmTbl_ForceLeaveInactiveCell(matrix, view, &r, &c)) return;
  const GridCellGuard guard(view);
  qmTbl_EditCell(matrix, r, c);
}

// Prefers a visible editable column, then any visible one, then 0; so 0 does not prove that column
// 0 can be seen. -1 means that the view is null or the matrix is no field of it.
int qmTbl_getFirstEditableColumn(Widget matrix, ViewRecord* view, XtPointer) {
  short index = -1;
  if (view == nullptr || !getVfNrFromWidget(matrix, view, &index)) return -1;
  const ViewField* field = view->fields[index];
  // A column of no width on the screen (a hidden one) would hide its editor.
  auto visible = [matrix](const GridColumn* c, int number) {
    return c != nullptr && (c->flags & kUnreachableColumn) == 0 && c->width > 0 &&
           qmTbl_GetCellWidth(matrix, number) > 0;
  };
  for (int c = 0; c < field->lastColumnIndex; ++c)
    if (visible(field->columns[c], c) && field->columns[c]->editable != 0) return c;
  for (int c = 0; c < field->lastColumnIndex; ++c)
    if (visible(field->columns[c], c)) return c;
  return 0;
}

// Judges by value, not by history: a row counts as untouched while every cell equals its column's
// default. _Jump2CellAbove deletes a last row on this answer.
bool qmTbl_RowGotUserInput(Widget matrix, ViewRecord* view, short fieldIndex, int row) {
  if (view == nullptr || fieldIndex < 0 || fieldIndex >= kMaxViewFields) return false;
  ViewField* field = view->fields[fieldIndex];
  if (field == nullptr || field->widget != matrix) return false;
  const int columns = qmTbl_GetNumColumns(matrix);
  for (int c = 0; c < columns; ++c) {
    const GridColumn* column = qmTbl_GridColumnAt(field, c);
    if (column == nullptr) {
      // Without a column description there is no default to compare with, so any text counts as
      // input.
      if (qmTbl_GetCellValue(matrix, row, c)[0] != '\0') return true;
      continue;
    }
    // A link takes precedence over the binding, so a linked column is compared with the default of
    // the column it links to.
    const bool relation = column->linkTable > 0;
    const short table = relation ? column->linkTable : column->boundTable;
    const short number = relation ? column->linkColumn : column->boundColumn;
    const TableRecord* record = table > 0 && table < kTableSlots ? db[table] : nullptr;
    const ColumnRecord* bound = record != nullptr && number >= 0 && number < record->columnCount &&
                                        number < kColumnSlots
                                    ? record->columns[number]
                                    : nullptr;
    // A missing column or default counts as empty text, so an empty text cell is no input.
    const std::string standard =
        bound != nullptr && bound->defaultValue != nullptr ? bound->defaultValue : "";
    const std::string value = qmTbl_GetCellVfValue(field, row, c);
    // Compared as numbers so that two spellings of one amount do not count as input. 'P' columns
    // are compared as text below.
    if (isLimitedKind(column->typeLetters[0]) && column->typeLetters[0] != 'P') {
      const double a = std::strtod(convertcurrency2num(value.c_str(), 4), nullptr);
      const double b = std::strtod(convertcurrency2num(standard.c_str(), 4), nullptr);
      if (a != b) return true;
    } else if (value != standard) {
      return true;
    }
  }
  return false;
}
