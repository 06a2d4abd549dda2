// Grid fields of a view (editable and list grids): the functions the rest
// of the form toolkit calls on them, and finding a field by its widgets.
#pragma once

#include <X11/Intrinsic.h>

struct ViewRecord;

// True and *index of the first finished field whose main widget is
// `widget`; false when none.
bool getVfNrFromWidget(Widget widget, ViewRecord* view, short* index);
// The kind of the finished field owning `widget` among its button widgets
// (*index set), 3 for a grid column's button (*index and *column set), 0
// when none (both -1).
int getVfNrFromButtonWidget(Widget widget, ViewRecord* view, short* index, short* column);
// Reloads the grid at the view's current field index from its table.
void table_refresh(Widget widget, ViewRecord* view, int mode);
// The top grid of the view (*index); false when there is none.
bool qmTbl_GetTopRefreshTable(Widget widget, ViewRecord* view, short* index);
// Fills the view's current grid row by row: mode 1 starts (no rows), 3
// copies the grid table's current values into the next row, 5 finishes.
void table_direct_refresh(Widget widget, ViewRecord* view, int mode);
// Writes the rows of the view's current grid back into its table; false
// when they could not be saved.
bool qmDB_SaveTable(Widget widget, ViewRecord* view, XtPointer argument);
// True when a cell of the row differs from its column's default.
bool qmTbl_RowGotUserInput(Widget matrix, ViewRecord* view, short fieldIndex, int row);

// --- Matrix operations ----------------------------------------------------------
// Rows and columns count from 0; -1 stands for no cell. Texts returned are
// scratch-ring copies. Operations that "grow" first make the matrix hold
// the cell (rows added at the end in one call, columns one character wide).
// Getters outside the matrix give "", null, -1 or false.

int qmTbl_GetNumRows(Widget matrix);
int qmTbl_GetNumColumns(Widget matrix);
// True when the grid has no rows.
bool qmTbl_isTableEmpty(Widget matrix);
// Deletes or adds rows at the end until there are `rows` (-1 means 0).
void qmTbl_SetNumRows(Widget matrix, int rows);
// Adds one row to an empty matrix, then deletes or adds columns at the end.
void qmTbl_SetNumColumns(Widget matrix, int columns);
// Adds empty rows before `position`; deletes rows from `position`.
void qmTbl_AddRows(Widget matrix, int position, int count);
void qmTbl_DeleteRows(Widget matrix, int position, int count);
// Exchanges two rows with all their cell data and side values.
void qmTbl_SwapRows(Widget matrix, int a, int b);
// Orders the rows by the comparison of two rows (stable).
void qmTbl_Sort(Widget matrix, int (*compare)(Widget, int, int, void*), void* data);
// Only for a row inside the grid.
void qmTbl_SetRowHeight(Widget matrix, int row, int pixels);
void qmTbl_SetVisibleRows(Widget matrix, int rows);
void qmTbl_SetVisibleColumns(Widget matrix, int columns);
void qmTbl_SetColumnLabelValue(Widget matrix, String* labels);
void qmTbl_SetColumnLabelForegroundColor(Widget matrix, Pixel pixel);
// Recomputes the matrix size when it has rows.
void qmTbl_ReComputeSize(Widget matrix);
// Redisplay on or off; the waiting cursor shows while it is off.
void qmTbl_Repaint(Widget matrix, bool on);

const char* qmTbl_GetCellValue(Widget matrix, int row, int column);
// Grows; sets the cell text.
void qmTbl_SetCellValue(Widget matrix, int row, int column, const char* text);
// The value the cell was loaded with; setting grows.
const char* qmTbl_GetCellLoadValue(Widget matrix, int row, int column);
void qmTbl_SetCellLoadValue(Widget matrix, int row, int column, const char* text);
// Input status of a cell: 1 accepted, 2 loaded, 4 typed (0 none).
int qmTbl_GetInputStatus(Widget matrix, int row, int column);
void qmTbl_SetInputStatus(Widget matrix, int row, int column, int status);
// Cell user data; setting grows.
XtPointer qmTbl_GetUserData(Widget matrix, int row, int column);
void qmTbl_SetUserData(Widget matrix, int row, int column, XtPointer data);
// Picture and mask of a cell (the unspecified pixmap, 2, for none); setting grows.
void qmTbl_GetPixmap(Widget matrix, int row, int column, Pixmap* pixmap, Pixmap* mask);
void qmTbl_SetPixmap(Widget matrix, int row, int column, Pixmap pixmap, Pixmap mask);
// Cell colours (grow) and the same for every row of a column.
void qmTbl_SetCellForegroundColor(Widget matrix, int row, int column, Pixel pixel);
void qmTbl_SetCellBackgroundColor(Widget matrix, int row, int column, Pixel pixel);
void qmTbl_SetColumnForegroundColor(Widget matrix, int column, Pixel pixel);
void qmTbl_SetColumnBackgroundColor(Widget matrix, int column, Pixel pixel);
bool qmTbl_IsColumnMultiline(Widget matrix, int column);
bool qmTbl_IsCellTraversable(Widget matrix, int row, int column);
// The matrix's cell editor.
void qmTbl_GetTextWidget(Widget matrix, Widget* editor);
// Text of the cell editor; null without one.
const char* qmTbl_GetCellPreValue(Widget matrix);

// The current cell (-1 without rows).
int qmTbl_GetRow(Widget matrix);
int qmTbl_GetColumn(Widget matrix);
// False and -1, -1 without rows; else the current cell and true.
bool qmTbl_GetCellPosition(Widget matrix, int* row, int* column);
// Makes a cell inside the grid current.
void qmTbl_SetActualCellPosition(Widget matrix, int row, int column);
// Mode 1 remembers the current cell (true with rows); mode 5 makes it
// current again when it lies inside the grid.
bool qmTbl_PushPopActualCellPosition(Widget matrix, int mode);
// Grows, selects the row, edits the cell and scrolls it into view.
void qmTbl_EditCell(Widget matrix, int row, int column);
// The same without selecting the row.
void qmTbl_EditCellOnly(Widget matrix, int row, int column);
// Commits the cell edit in progress (closing the editor when unmap).
void qmTbl_CommitEdit(Widget matrix, int unmap);
void qmTbl_MakeCellVisible(Widget matrix, int row, int column);
void qmTbl_SelectRow(Widget matrix, int row, bool on);
bool qmTbl_IsRowSelected(Widget matrix, int row);
// User row marks, beside the ordinary selection.
void qmTbl_UserSelectRow(Widget matrix, int row, bool on);
bool qmTbl_IsRowUserSelected(Widget matrix, int row);
// Number of cells in user-marked rows (the full count).
int qmTbl_GetUserSelectionCells(Widget matrix);
bool qmTbl_IsUserSelection(Widget matrix);
// False without rows; else the user position and true.
bool qmTbl_GetUserCellPosition(Widget matrix, int* row, int* column);
void qmTbl_SetUserCellPosition(Widget matrix, int row, int column);
