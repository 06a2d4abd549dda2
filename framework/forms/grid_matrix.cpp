// The grid code's operations on its matrix widget: thin calls of Xbae, the
// growth rule for writes past the end, and the side values of xbae_ext.
// Every row change goes through xbae_ext so that load values, input status
// and user marks stay on their rows.
#include "qm_fields.h"
#include "qm_grid.h"
#include "qm_strings.h"
#include "qm_widgets.h"
#include "xbae_ext.h"

#include <Xbae/Matrix.h>
#include <Xm/Label.h>
#include <Xm/Text.h>
#include <Xm/TextF.h>

#include <cstdio>
#include <string>

namespace {

// Operations on the matrix's own cell data first add rows held aside.
bool insideMatrix(Widget matrix, int row, int column) {
  // This runs before the bounds are read. XbaeMatrixNumRows counts just the rows already in the
  // widget, so a row still held aside would be taken as outside and the caller would skip it.
  xbae_ext::endFill(matrix);
  return matrix != nullptr && row >= 0 && column >= 0 && row < XbaeMatrixNumRows(matrix) &&
         column < XbaeMatrixNumColumns(matrix);
}

// The column the editor takes for `column`: itself when it has a width on
// the screen, else the nearest one with a width to its right, else to its
// left (an editor over a column of no width, a hidden one, is not seen).
int columnWithWidth(Widget matrix, int column) {
  // The matrix must not be null here. With widths 0, 0, 5, 0, column 0 gives 2 by the search to
  // the right, and column 3 finds nothing to its right and gives 2 by the search to the left.
  const int columns = XbaeMatrixNumColumns(matrix);
  // A column past the end is returned as it is, because it has no width to read and the edit
  // operations create it afterwards with ensureCell. The comparison comes first so that no width
  // is asked for a column that does not exist.
  if (column >= columns || XbaeMatrixGetColumnWidth(matrix, column) > 0) return column;
  for (int c = column + 1; c < columns; ++c)
    if (XbaeMatrixGetColumnWidth(matrix, c) > 0) return c;
  for (int c = column - 1; c >= 0; --c)
    if (XbaeMatrixGetColumnWidth(matrix, c) > 0) return c;
  // Reached when no column has a width: the caller gets its own column back, not an error value.
  return column;
}

void addCallback(Widget matrix, const char* list, XtCallbackProc routine, XtPointer data) {
  if (matrix != nullptr) XtAddCallback(matrix, list, routine, data);
}

// The remembered cell of qmTbl_PushPopActualCellPosition.
int rememberedRow = -1, rememberedColumn = -1;

}  // namespace

// --- Size and layout ------------------------------------------------------------

int qmTbl_GetNumRows(Widget matrix) { return xbae_ext::numRows(matrix); }

// Columns are counted by the widget itself, while the row count comes from xbae_ext, which can
// hold rows aside.
int qmTbl_GetNumColumns(Widget matrix) {
  return matrix != nullptr ? XbaeMatrixNumColumns(matrix) : 0;
}

bool qmTbl_isTableEmpty(Widget matrix) { return qmTbl_GetNumRows(matrix) == 0; }

void qmTbl_SetNumRows(Widget matrix, int rows) { xbae_ext::setNumRows(matrix, rows); }

void qmTbl_SetNumColumns(Widget matrix, int columns) { xbae_ext::setNumColumns(matrix, columns); }

void qmTbl_AddRows(Widget matrix, int position, int count) {
  xbae_ext::addRows(matrix, position, count);
}

void qmTbl_DeleteRows(Widget matrix, int position, int count) {
  xbae_ext::deleteRows(matrix, position, count);
}

void qmTbl_SwapRows(Widget matrix, int a, int b) { xbae_ext::swapRows(matrix, a, b); }

void qmTbl_Sort(Widget matrix, int (*compare)(Widget, int, int, void*), void* data) {
  xbae_ext::sortRows(matrix, compare, data);
}

// A row outside the matrix is ignored, not created, so a new row must be added before its height
// is set. Rows held aside are added first and so can take a height too.
void qmTbl_SetRowHeight(Widget matrix, int row, int pixels) {
  xbae_ext::endFill(matrix);
  if (matrix != nullptr && row >= 0 && row < XbaeMatrixNumRows(matrix))
    XbaeMatrixSetRowHeight(matrix, row, pixels);
}

namespace {

// Sets a Dimension resource of the matrix only when it changes: every set
// lays the matrix out again and runs the toolkit's traversal checks.
void setMatrixDimensionWhenChanged(Widget matrix, const char* resource, int value) {
  if (matrix == nullptr) return;
  // XtVaGetValues writes through this address in the size of the resource, so the variable must be
  // a Dimension. An int would be filled in part. The comparison below then widens it to int.
  Dimension current = 0;
  XtVaGetValues(matrix, resource, &current, nullptr);
  if (static_cast<int>(current) != value) XtVaSetValues(matrix, resource, value, nullptr);
}

}  // namespace

void qmTbl_SetVisibleRows(Widget matrix, int rows) {
  setMatrixDimensionWhenChanged(matrix, XmNvisibleRows, rows);
}

void qmTbl_SetVisibleColumns(Widget matrix, int columns) {
  setMatrixDimensionWhenChanged(matrix, XmNvisibleColumns, columns);
}

void qmTbl_SetColumnLabelValue(Widget matrix, String* labels) {
  xbae_ext::setColumnLabels(matrix, labels);
}

void qmTbl_SetColumnLabelForegroundColor(Widget matrix, Pixel pixel) {
  if (matrix != nullptr) XtVaSetValues(matrix, XmNcolumnLabelColor, pixel, nullptr);
}

void qmTbl_ReComputeSize(Widget matrix) { xbae_ext::recomputeSize(matrix); }

// Calls come in pairs: false stops drawing and passes true to qm_WaitingCursor, true reverses
// both. A path that leaves between the two would keep the matrix undrawn, so a caller must not
// return early after false.
void qmTbl_Repaint(Widget matrix, bool on) {
  if (matrix == nullptr) return;
  if (on)
    xbae_ext::enableRedisplay(matrix);
  else
    XbaeMatrixDisableRedisplay(matrix);
  qm_WaitingCursor(matrix, !on);
}

// --- Cells ----------------------------------------------------------------------

const char* qmTbl_GetCellValue(Widget matrix, int row, int column) {
  return qm_StrAlloc("qmTbl_GetCellValue", xbae_ext::cellText(matrix, row, column).c_str());
}

void qmTbl_SetCellValue(Widget matrix, int row, int column, const char* text) {
  xbae_ext::setCellText(matrix, row, column, qm_field::orEmpty(text));
}

const char* qmTbl_GetCellLoadValue(Widget matrix, int row, int column) {
  const std::string value(xbae_ext::cellLoad(matrix, row, column));
  return qm_StrAlloc("qmTbl_GetCellLoadValue", value.c_str());
}

void qmTbl_SetCellLoadValue(Widget matrix, int row, int column, const char* text) {
  xbae_ext::setCellLoad(matrix, row, column, qm_field::orEmpty(text));
}

int qmTbl_GetInputStatus(Widget matrix, int row, int column) {
  return xbae_ext::inputStatus(matrix, row, column);
}

void qmTbl_SetInputStatus(Widget matrix, int row, int column, int status) {
  xbae_ext::setInputStatus(matrix, row, column, status);
}

// Reading does not call ensureCell, so asking for a cell past the end gives null and does not make
// the matrix grow, whereas qmTbl_SetUserData does grow it.
XtPointer qmTbl_GetUserData(Widget matrix, int row, int column) {
  return insideMatrix(matrix, row, column) ? XbaeMatrixGetCellUserData(matrix, row, column) : nullptr;
}

// The matrix stores the pointer, not what it points to, so the data must live as long as the cell
// refers to it. qmTbl_CopyRow allocates a new structure for the target cell for this reason.
void qmTbl_SetUserData(Widget matrix, int row, int column, XtPointer data) {
  if (matrix == nullptr || row < 0 || column < 0) return;
  // Growth comes first and endFill second: rows that are held aside after the growth are then in
  // the widget before Xbae writes to the cell. Negative indexes are refused above, since no growth
  // could make them valid.
  xbae_ext::ensureCell(matrix, row, column);
  xbae_ext::endFill(matrix);
  XbaeMatrixSetCellUserData(matrix, row, column, data);
}

void qmTbl_GetPixmap(Widget matrix, int row, int column, Pixmap* pixmap, Pixmap* mask) {
  // Both start as XmUNSPECIFIED_PIXMAP, so a cell outside the matrix reports the same value as "no
  // pixmap", which qmTbl_CopyRow tests for. Either output pointer may be null when the caller does
  // not want it.
  Pixmap p = XmUNSPECIFIED_PIXMAP, m = XmUNSPECIFIED_PIXMAP;
  if (insideMatrix(matrix, row, column)) XbaeMatrixGetCellPixmap(matrix, row, column, &p, &m);
  if (pixmap != nullptr) *pixmap = p;
  if (mask != nullptr) *mask = m;
}

void qmTbl_SetPixmap(Widget matrix, int row, int column, Pixmap pixmap, Pixmap mask) {
  if (matrix == nullptr || row < 0 || column < 0) return;
  xbae_ext::ensureCell(matrix, row, column);
  xbae_ext::endFill(matrix);
  XbaeMatrixSetCellPixmap(matrix, row, column, pixmap, mask);
}

void qmTbl_SetCellForegroundColor(Widget matrix, int row, int column, Pixel pixel) {
  if (matrix == nullptr || row < 0 || column < 0) return;
  // The cell must exist before its colour is compared, not just before it is set, so both calls
  // stand ahead of the Xbae query below.
  xbae_ext::ensureCell(matrix, row, column);
  xbae_ext::endFill(matrix);
  // An unchanged colour is not set: that would redraw the cell and its editor.
  if (XbaeMatrixGetCellColor(matrix, row, column) != pixel) XbaeMatrixSetCellColor(matrix, row, column, pixel);
}

void qmTbl_SetCellBackgroundColor(Widget matrix, int row, int column, Pixel pixel) {
  if (matrix == nullptr || row < 0 || column < 0) return;
  // As for the foreground, the cell is brought into the widget before its background is read and
  // compared.
  xbae_ext::ensureCell(matrix, row, column);
  xbae_ext::endFill(matrix);
  // An unchanged colour is not set: that would redraw the cell and its editor.
  if (XbaeMatrixGetCellBackground(matrix, row, column) != pixel) XbaeMatrixSetCellBackground(matrix, row, column, pixel);
}

namespace {

// One colour for a column's cell in every row: the column is made and the
// rows held aside are added once, then the matrix sets the whole column in
// one call (one redraw instead of one per cell).
void setColumnColour(Widget matrix, int column, Pixel pixel,
                     void (*setColumns)(Widget, int, Pixel*, int)) {
  const int rows = qmTbl_GetNumRows(matrix);
  // Without rows there is nothing to colour, and going on would let ensureCell create row 0 in an
  // empty matrix. The colour is not remembered for rows added later.
  if (matrix == nullptr || column < 0 || rows <= 0) return;
  xbae_ext::ensureCell(matrix, 0, column);
  xbae_ext::endFill(matrix);
  // The Xbae routine takes an array of colours for consecutive columns starting at `column`. The
  // address of one pixel with a count of 1 therefore colours this column and leaves its neighbours
  // alone.
  setColumns(matrix, column, &pixel, 1);
}

}  // namespace

void qmTbl_SetColumnForegroundColor(Widget matrix, int column, Pixel pixel) {
  setColumnColour(matrix, column, pixel, XbaeMatrixSetColumnColors);
}

void qmTbl_SetColumnBackgroundColor(Widget matrix, int column, Pixel pixel) {
  setColumnColour(matrix, column, pixel, XbaeMatrixSetColumnBackgrounds);
}

bool qmTbl_IsColumnMultiline(Widget matrix, int column) {
  return xbae_ext::isColumnMultiline(matrix, column);
}

bool qmTbl_IsCellTraversable(Widget matrix, int row, int column) {
  return xbae_ext::isCellTraversable(matrix, row, column);
}

// A null matrix yields a null editor, so callers test the editor alone and need no check of the
// matrix.
void qmTbl_GetTextWidget(Widget matrix, Widget* editor) {
  Widget text = nullptr;
  if (matrix != nullptr) XtVaGetValues(matrix, XmNtextField, &text, nullptr);
  if (editor != nullptr) *editor = text;
}

// Reads the text standing in the editor, which may differ from the cell until the edit is
// committed; qmTbl_GetCellValue reads the cell. The result is null when there is no editor or when
// it is neither a TextField nor a Text widget.
const char* qmTbl_GetCellPreValue(Widget matrix) {
  Widget editor = nullptr;
  qmTbl_GetTextWidget(matrix, &editor);
  if (editor == nullptr) return nullptr;
  std::string text;
  // TextField and Text are separate Motif classes with their own access functions, so the class
  // decides which one is called.
  if (XmIsTextField(editor)) {
    char* value = XmTextFieldGetString(editor);
    text = qm_field::orEmpty(value);
    // Motif hands over an allocated string that the caller must free with XtFree. It is copied
    // into `text` before that.
    XtFree(value);
  } else if (XmIsText(editor)) {
    char* value = XmTextGetString(editor);
    text = qm_field::orEmpty(value);
    XtFree(value);
  } else {
    std::printf("Unknown Widget for GetText\n");
    return nullptr;
  }
  return qm_StrAlloc("qmTbl_GetCellPreValue", text.c_str());
}

// --- Cursor, editing and selection ----------------------------------------------

int qmTbl_GetRow(Widget matrix) {
  int row = -1, column = -1;
  qmTbl_GetCellPosition(matrix, &row, &column);
  return row;
}

int qmTbl_GetColumn(Widget matrix) {
  int row = -1, column = -1;
  qmTbl_GetCellPosition(matrix, &row, &column);
  return column;
}

bool qmTbl_GetCellPosition(Widget matrix, int* row, int* column) {
  int r = -1, c = -1;
  // The result says that the matrix has rows, not that a cell is current: r and c can still be -1
  // when it is true. qmTbl_GetRawCellPosition judges the cell itself.
  const bool rows = qmTbl_GetNumRows(matrix) > 0;
  if (rows) XbaeMatrixGetCurrentCell(matrix, &r, &c);
  if (row != nullptr) *row = r;
  if (column != nullptr) *column = c;
  return rows;
}

void qmTbl_SetActualCellPosition(Widget matrix, int row, int column) {
  if (insideMatrix(matrix, row, column)) XbaeMatrixSetCurrentCellPosition(matrix, row, column);
}

// Mode 1 remembers the current cell, mode 5 goes back to it, and other modes do nothing and return
// false. There is one remembered cell for all matrices, so a second mode 1 call replaces the
// first, even from another matrix. Mode 5 does not clear it and can be repeated.
bool qmTbl_PushPopActualCellPosition(Widget matrix, int mode) {
  if (mode == 1) {
    const bool rows = qmTbl_GetCellPosition(matrix, &rememberedRow, &rememberedColumn);
    return rows;
  }
  // The matrix may have shrunk since the cell was remembered. With row 3 remembered and 3 rows
  // left, row 3 is outside, the position stays as it is and the result is false. The start values
  // of -1 fail the same test.
  if (mode == 5 && insideMatrix(matrix, rememberedRow, rememberedColumn)) {
    XbaeMatrixSetCurrentCellPosition(matrix, rememberedRow, rememberedColumn);
    return true;
  }
  return false;
}

void qmTbl_EditCell(Widget matrix, int row, int column) {
  if (matrix == nullptr || row < 0 || column < 0) return;
  // The column is replaced before the cell is ensured, so growth and editing work on the same
  // cell. A column past the end comes back unchanged and is then created.
  column = columnWithWidth(matrix, column);
  xbae_ext::ensureCell(matrix, row, column);
  xbae_ext::editCellScrolledFirst(matrix, row, column);
}

void qmTbl_EditCellOnly(Widget matrix, int row, int column) {
  if (matrix == nullptr || row < 0 || column < 0) return;
  column = columnWithWidth(matrix, column);
  xbae_ext::ensureCell(matrix, row, column);
  // Here the held rows are added, the editor is opened, and the cell is scrolled into view last.
  // qmTbl_EditCell leaves the scrolling to editCellScrolledFirst instead.
  xbae_ext::endFill(matrix);
  xbae_ext::editCell(matrix, row, column);
  XbaeMatrixMakeCellVisible(matrix, row, column);
}

bool qmTbl_CommitEdit(Widget matrix, int unmap) {
  // A null matrix has nothing to commit and counts as success. Otherwise false means that Xbae did
  // not accept the edit. A nonzero `unmap` also takes the editor off the screen.
  return matrix == nullptr || XbaeMatrixCommitEdit(matrix, unmap != 0) != False;
}

void qmTbl_MakeCellVisible(Widget matrix, int row, int column) {
  if (insideMatrix(matrix, row, column)) XbaeMatrixMakeCellVisible(matrix, row, column);
}

void qmTbl_SelectRow(Widget matrix, int row, bool on) {
  // Rows held aside must be in the widget before the range test, or a valid row among them would
  // be refused.
  xbae_ext::endFill(matrix);
  if (matrix == nullptr || row < 0 || row >= XbaeMatrixNumRows(matrix)) return;
  if (on)
    XbaeMatrixSelectRow(matrix, row);
  else
    XbaeMatrixDeselectRow(matrix, row);
}

bool qmTbl_IsRowSelected(Widget matrix, int row) {
  xbae_ext::endFill(matrix);
  return matrix != nullptr && row >= 0 && row < XbaeMatrixNumRows(matrix) &&
         XbaeMatrixIsRowSelected(matrix, row);
}

// These marks are kept by xbae_ext and are separate from the selection that qmTbl_SelectRow sets
// in the widget; changing one does not go through the other.
void qmTbl_UserSelectRow(Widget matrix, int row, bool on) {
  xbae_ext::userSelectRow(matrix, row, on);
}

bool qmTbl_IsRowUserSelected(Widget matrix, int row) {
  return xbae_ext::isRowUserSelected(matrix, row);
}

int qmTbl_GetUserSelectionCells(Widget matrix) { return xbae_ext::userSelectionCells(matrix); }

bool qmTbl_IsUserSelection(Widget matrix) { return qmTbl_GetUserSelectionCells(matrix) > 0; }

bool qmTbl_GetUserCellPosition(Widget matrix, int* row, int* column) {
  // An empty matrix has no position to report. Both outputs become -1 and xbae_ext is not asked.
  if (qmTbl_GetNumRows(matrix) == 0) {
    if (row != nullptr) *row = -1;
    if (column != nullptr) *column = -1;
    return false;
  }
  xbae_ext::userPosition(matrix, row, column);
  return true;
}

void qmTbl_SetUserCellPosition(Widget matrix, int row, int column) {
  xbae_ext::setUserPosition(matrix, row, column);
}

// --- Callbacks and requests without effect -------------------------------------------

void qmTbl_AddEnterCallback(Widget matrix, XtCallbackProc routine, XtPointer data) {
  addCallback(matrix, XmNenterCellCallback, routine, data);
}
void qmTbl_AddLeaveCallback(Widget matrix, XtCallbackProc routine, XtPointer data) {
  addCallback(matrix, XmNleaveCellCallback, routine, data);
}
void qmTbl_AddSelectCallback(Widget matrix, XtCallbackProc routine, XtPointer data) {
  addCallback(matrix, XmNselectCellCallback, routine, data);
}
void qmTbl_AddTrackCallback(Widget matrix, XtCallbackProc routine, XtPointer data) {
  addCallback(matrix, XmNtrackCellCallback, routine, data);
}
void qmTbl_AddDrawcellCallback(Widget matrix, XtCallbackProc routine, XtPointer data) {
  addCallback(matrix, XmNdrawCellCallback, routine, data);
}
// Modify-verify routines run before a change to the editor's text takes effect and can refuse it
// through their call data. Value-changed routines run after the change.
void qmTbl_AddValidateCallback(Widget matrix, XtCallbackProc routine, XtPointer data) {
  addCallback(matrix, XmNmodifyVerifyCallback, routine, data);
}
void qmTbl_AddValueChangedCallback(Widget matrix, XtCallbackProc routine, XtPointer data) {
  addCallback(matrix, XmNvalueChangedCallback, routine, data);
}
// This empties the whole list, including routines that were not added through
// qmTbl_AddSelectCallback. A caller that still wants its own routine must add it again afterwards.
void qmTbl_RemoveSelectCallbacks(Widget matrix) {
  if (matrix != nullptr) XtRemoveAllCallbacks(matrix, XmNselectCellCallback);
}
void qmTbl_RemoveEnterCallbacks(Widget matrix) {
  if (matrix != nullptr) XtRemoveAllCallbacks(matrix, XmNenterCellCallback);
}

// From here to qmTbl_SetColumn2MultilineString the bodies are empty, so a caller cannot count on
// any change. qmTbl_SetColumnMultiline, for example, does not alter what qmTbl_IsColumnMultiline
// answers.
void qmTbl_FinishEditTable(Widget) {}
void qmTbl_FinishListTable(Widget) {}
void qmTbl_SetCursor(Widget) {}
void qmTbl_SetColumnLabelBackgroundColor(Widget, Pixel) {}
void qmTbl_SetColumnLabelAlignment(Widget, int, int) {}
void qmTbl_PlaceRowLabels(Widget) {}
void qmTbl_SetSelectCellList(Widget) {}
void qmTbl_SetColumnMultiline(Widget, int) {}
void qmTbl_SetCellAlignment(Widget, int, int) {}
void qmTbl_SetColumn2Upper(Widget, int) {}
void qmTbl_SetEditableContext(Widget, int, bool) {}
void qmTbl_SetTraversableContext(Widget, int, bool) {}
void qmTbl_SetFont(Widget, int, const char*) {}
void qmTbl_ScrollMode(Widget, int) {}
void qmTbl_FreezeColumn(Widget, int) {}
void qmTbl_SetColumn2MultilineString(Widget, int) {}

void qmTbl_LinkWidgetToTable() { std::printf("%s %s %d\n", __FILE__, __func__, __LINE__); }

// --- Further sizes ----------------------------------------------------------------------

void qmTbl_GetNumRowAndColumns(Widget matrix, int* rows, int* columns) {
  // These counts come straight from the widget's resources, with no endFill before them;
  // qmTbl_GetTableRowsAndColumns takes its row count from xbae_ext instead. Both variables are
  // zero for a null matrix.
  int r = 0, c = 0;
  if (matrix != nullptr) XtVaGetValues(matrix, XmNrows, &r, XmNcolumns, &c, nullptr);
  if (rows != nullptr) *rows = r;
  if (columns != nullptr) *columns = c;
}

int qmTbl_GetTableRowsAndColumns(Widget matrix, int* rows, int* columns) {
  if (rows != nullptr) *rows = qmTbl_GetNumRows(matrix);
  if (columns != nullptr) *columns = qmTbl_GetNumColumns(matrix);
  // The return value is the column count, whichever output pointers are null.
  return qmTbl_GetNumColumns(matrix);
}

void qmTbl_ResetRowHeights(Widget matrix) {
  // The first null is the value given to XmNrowHeights, the second ends the argument list.
  if (matrix != nullptr) XtVaSetValues(matrix, XmNrowHeights, nullptr, nullptr);
}

void qmTbl_SetColumnWidth(Widget matrix, int column, int width) {
  if (matrix == nullptr || column < 0 || column >= XbaeMatrixNumColumns(matrix)) return;
  // The unit must be set before the width, so that 80 means 80 pixels and not 80 characters. It is
  // a setting of the whole matrix, so the widths of the other columns are taken in pixels from
  // then on as well.
  XtVaSetValues(matrix, XmNcolumnWidthInPixels, True, nullptr);
  XbaeMatrixSetColumnWidth(matrix, column, width);
}

int qmTbl_GetCellWidth(Widget matrix, int column) {
  if (matrix == nullptr || column < 0 || column >= XbaeMatrixNumColumns(matrix)) return 0;
  return XbaeMatrixGetColumnWidth(matrix, column);
}

void qmTbl_SetTableHeight(Widget matrix, int pixels) {
  // A Dimension is an unsigned 16-bit value, so `pixels` must lie between 0 and 65535. The cast
  // keeps the low 16 bits: 70000 would become 4464.
  if (matrix != nullptr) XtVaSetValues(matrix, XmNheight, static_cast<Dimension>(pixels), nullptr);
}

void qmTbl_SetTableWidth(Widget matrix, int pixels) {
  if (matrix != nullptr) XtVaSetValues(matrix, XmNwidth, static_cast<Dimension>(pixels), nullptr);
}

void qmTbl_SetVisibleCell(Widget matrix, int a, int b) {
  // `a` is the number of visible rows and `b` that of visible columns. One call sets both, so the
  // matrix is laid out once, but without the check for unchanged values that qmTbl_SetVisibleRows
  // makes.
  if (matrix != nullptr) XtVaSetValues(matrix, XmNvisibleRows, a, XmNvisibleColumns, b, nullptr);
}

int qmTbl_GetVisibleRows(Widget matrix) {
  return matrix != nullptr ? XbaeMatrixVisibleRows(matrix) : 0;
}

int qmTbl_GetVisibleColumns(Widget matrix) {
  return matrix != nullptr ? XbaeMatrixVisibleColumns(matrix) : 0;
}

void qmTbl_MatrixRefresh(Widget matrix) {
  if (matrix != nullptr) XbaeMatrixRefresh(matrix);
}

// The text goes into the editor, not into the cell, which takes it when the edit is committed.
void qmTbl_SetCellPreValue(Widget matrix, const char* text) {
  Widget editor = nullptr;
  qmTbl_GetTextWidget(matrix, &editor);
  if (editor == nullptr) return;
  // Motif's set functions take a non-const pointer but copy the text and do not write to it, so
  // the cast does not lead to a changed argument.
  char* value = const_cast<char*>(qm_field::orEmpty(text));
  if (XmIsTextField(editor))
    XmTextFieldSetString(editor, value);
  else if (XmIsText(editor))
    XmTextSetString(editor, value);
  else
    std::printf("Unknown Widget for GetText\n");
}

void qmTbl_SelectColumn(Widget matrix, int column, bool on) {
  if (matrix == nullptr || column < 0 || column >= XbaeMatrixNumColumns(matrix)) return;
  if (on)
    XbaeMatrixSelectColumn(matrix, column);
  else
    XbaeMatrixDeselectColumn(matrix, column);
}

bool qmTbl_IsColumnSelected(Widget matrix, int column) {
  return matrix != nullptr && column >= 0 && column < XbaeMatrixNumColumns(matrix) &&
         XbaeMatrixIsColumnSelected(matrix, column);
}

bool qmTbl_GetRawCellPosition(Widget matrix, int* row, int* column) {
  int r = -1, c = -1;
  if (matrix != nullptr) XbaeMatrixGetCurrentCell(matrix, &r, &c);
  // Both outputs are given or neither: a row of 4 with a column of -1 is reported as -1 and -1
  // with false. The row is not compared with the row count, which is why currentCell in
  // grid_rows.cpp does that itself.
  const bool both = r != -1 && c != -1;
  if (row != nullptr) *row = both ? r : -1;
  if (column != nullptr) *column = both ? c : -1;
  return both;
}
