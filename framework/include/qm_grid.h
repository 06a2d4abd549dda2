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
// True when the grid has no rows.
bool qmTbl_isTableEmpty(Widget grid);
// Starts editing the cell (row made to exist, selected, scrolled in view).
void qmTbl_EditCell(Widget grid, int row, int column);
// Commits the cell edit in progress.
void qmTbl_CommitEdit(Widget grid, int unmap);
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

// The text widget in which the grid edits its current cell, or null.
Widget qmTbl_GetTextWidget(Widget grid);
// The grid's current cell; false when it has none.
bool qmTbl_GetCellPosition(Widget grid, int* row, int* column);
