// Grid fields of a view (editable and list grids): the functions the rest
// of the form toolkit calls on them, and finding a field by its widgets.
#pragma once

#include <X11/Intrinsic.h>

struct ViewRecord;
struct ViewField;
struct GridColumn;
using ViewRoutine = int (*)(Widget widget, ViewRecord* view, XtPointer callData);

// While set, refreshing a grid puts no cell editor on its current cell.
extern unsigned char NoCellSelect;
void qmTbl_NoCellSelect();
void qmTbl_CellSelect();

// User data of a picture cell: heap copies of its XPM text and two empty
// slots, freed when the cell's picture is cleared.
struct GridCellPicture {
  char* texts[3];
};

// True and *index of the first finished field whose main widget is
// `widget`; false when none.
bool getVfNrFromWidget(Widget widget, ViewRecord* view, short* index);
// The kind of the finished field owning `widget` among its button widgets
// (*index set), 3 for a grid column's button (*index and *column set), 0
// when none (both -1).
int getVfNrFromButtonWidget(Widget widget, ViewRecord* view, short* index, short* column);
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
// Commits the cell edit in progress (closing the editor when unmap); false
// when the cell's leave check refused it (the editor keeps its text).
bool qmTbl_CommitEdit(Widget matrix, int unmap);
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

// Cell callbacks added to or removed from the matrix.
void qmTbl_AddEnterCallback(Widget matrix, XtCallbackProc routine, XtPointer data);
void qmTbl_AddLeaveCallback(Widget matrix, XtCallbackProc routine, XtPointer data);
void qmTbl_AddSelectCallback(Widget matrix, XtCallbackProc routine, XtPointer data);
void qmTbl_AddTrackCallback(Widget matrix, XtCallbackProc routine, XtPointer data);
void qmTbl_AddDrawcellCallback(Widget matrix, XtCallbackProc routine, XtPointer data);
void qmTbl_AddValidateCallback(Widget matrix, XtCallbackProc routine, XtPointer data);
void qmTbl_AddValueChangedCallback(Widget matrix, XtCallbackProc routine, XtPointer data);
void qmTbl_RemoveSelectCallbacks(Widget matrix);
void qmTbl_RemoveEnterCallbacks(Widget matrix);
// Requests the matrix needs no action for.
void qmTbl_FinishEditTable(Widget matrix);
void qmTbl_FinishListTable(Widget matrix);
void qmTbl_SetCursor(Widget matrix);
void qmTbl_SetColumnLabelBackgroundColor(Widget matrix, Pixel pixel);
void qmTbl_SetColumnLabelAlignment(Widget matrix, int column, int alignment);
void qmTbl_PlaceRowLabels(Widget matrix);
void qmTbl_SetSelectCellList(Widget matrix);
void qmTbl_SetColumnMultiline(Widget matrix, int column);
void qmTbl_SetCellAlignment(Widget matrix, int column, int alignment);
void qmTbl_SetColumn2Upper(Widget matrix, int column);
void qmTbl_SetEditableContext(Widget matrix, int column, bool on);
void qmTbl_SetTraversableContext(Widget matrix, int column, bool on);
void qmTbl_SetFont(Widget matrix, int column, const char* font);
void qmTbl_ScrollMode(Widget matrix, int mode);
void qmTbl_FreezeColumn(Widget matrix, int column);
void qmTbl_SetColumn2MultilineString(Widget matrix, int column);
// Prints its source position (no callers).
void qmTbl_LinkWidgetToTable();
// The "rows" and "columns" resources.
void qmTbl_GetNumRowAndColumns(Widget matrix, int* rows, int* columns);
// Row and column counts; the column count.
int qmTbl_GetTableRowsAndColumns(Widget matrix, int* rows, int* columns);
void qmTbl_ResetRowHeights(Widget matrix);
// Column width in pixels.
void qmTbl_SetColumnWidth(Widget matrix, int column, int width);
int qmTbl_GetCellWidth(Widget matrix, int column);
void qmTbl_SetTableHeight(Widget matrix, int pixels);
void qmTbl_SetTableWidth(Widget matrix, int pixels);
// "visibleRows" to a and "visibleColumns" to b.
void qmTbl_SetVisibleCell(Widget matrix, int a, int b);
int qmTbl_GetVisibleRows(Widget matrix);
int qmTbl_GetVisibleColumns(Widget matrix);
void qmTbl_MatrixRefresh(Widget matrix);
// Sets the open cell editor's text.
void qmTbl_SetCellPreValue(Widget matrix, const char* text);
void qmTbl_SelectColumn(Widget matrix, int column, bool on);
bool qmTbl_IsColumnSelected(Widget matrix, int column);
// The current cell and true when neither is -1; else -1, -1 and false.
bool qmTbl_GetRawCellPosition(Widget matrix, int* row, int* column);

// --- Grid fields and columns ----------------------------------------------------

// Fills the open column of the open field: title, type letters, width in
// characters, editable (never for exactly "V"), upper case for "U" (any
// case) and the caller's data pointer (kept as given, never freed).
void qmTbl_CreateGridItem(ViewRecord* view, char editable, const char* title, const char* type,
                          const char* upperCase, int width, void* data);
// The look-up routine of the open column and its group label.
void qmTbl_AddLookUp2GridItem(ViewRecord* view, ViewRoutine routine, const char* groupLabel);
// Column kind and sensitivity requests: alignment comes from the grid
// builder, editability from traversal, so these have no effect.
void qmTbl_SetColumn2Time(Widget matrix, int column);
void qmTbl_SetColumn2Date(Widget matrix, int column);
void qmTbl_SetColumn2Picture(Widget matrix, int column);
void qmTbl_SetColumn2String(Widget matrix, int column);
void qmTbl_SetColumn2Currency(Widget matrix, int column);
void qmTbl_SetColumn2Float(Widget matrix, int column);
void qmTbl_SetColumn2Integer(Widget matrix, int column);
void qmTbl_SetColumnSensitive(Widget matrix, int column, bool sensitive);
// A managed Xbae matrix "table" with `columns` columns in the parent, its
// resources, translation and cell callbacks (client data: the view); the
// edit table takes input, the list does not.
Widget CreateMainEditTable(Widget parent, ViewRecord* view, int columns);
Widget CreateMainListTable(Widget parent, ViewRecord* view, int columns);
// Row heights from the normal font's height F: mode -1 trunc(1.7 F) for
// every row; -2 adds, when a multiline column wider than 0 exists,
// trunc(2.6 F) and trunc(1.3 F n) per such column for the n newlines of
// the row's cell; any other mode that many pixels. Then no visible-row
// count, and the matrix is managed.
void qmTbl_SetAllRowHeight(Widget matrix, int mode);
void qmTbl_SetAllColumnWidth(Widget matrix, int width);
// Every column of the view's current field gets its width in characters.
void set_tablefieldwidth(Widget matrix, ViewRecord* view);
// The configured column colours of a grid field (columns without a name
// are left alone).
void qmTbl_SetCellColors2Default(short fieldIndex, ViewRecord* view);
// The configured colours of the field's column for one cell.
void qmTbl_SetCellBackgroundColor2Default(short fieldIndex, ViewRecord* view, int row, int column);
void qmTbl_SetCellForegroundColor2Default(short fieldIndex, ViewRecord* view, int row, int column);
// Column events: the routines of banks 0 to 7 as (widget, view, 0), bank 7's
// with the code; bank 7's result, else bank 6's, else 0.
int qmTbl_ExecuteUserDefinedRoutines(Widget widget, GridColumn* column, ViewRecord* view,
                                     short code);
// Column checks: false at the first routine answering false (low byte 0);
// true when none does or none exists.
bool qmTbl_ExecuteUserDefinedFunctions(Widget widget, GridColumn* column, ViewRecord* view,
                                       short code);
// True when any bank of the column has a routine for the code.
bool qmTbl_isExecuteUserDefinedFunction(Widget unused, GridColumn* column, short code);
// The stored value of a cell (kind conversion of its column) and the cell
// text of a stored value (written, growing the grid); the same for the
// load value. Dates "0000-00-00" show empty, an empty date cell stores
// "0000-00-00"; type letters longer than one letter are not converted.
const char* qmTbl_GetCellVfValue(ViewField* field, int row, int column);
void qmTbl_SetCellVfValue(ViewField* field, int row, int column, const char* value);
const char* qmTbl_GetCellVfLoadValue(ViewField* field, int row, int column);
void qmTbl_SetCellVfLoadValue(ViewField* field, int row, int column, const char* value);
// The picture of an XPM text in the cell (byte 255 read as a double quote;
// a broken text traced at level 1 and not shown); an empty text frees the
// cell's picture and user data.
void qmTbl_FillPixmap2Cell(Widget matrix, int row, int column, const char* xpm, int width);
// Index of the first field whose first reply binding is set.
bool qmTbl_GetValueReplyTable(Widget widget, ViewRecord* view, short* index);
// True when the view holds a copy of the table.
bool isTableInitialized(ViewRecord* view, short table);
// True when the field's grid has rows.
bool qmTbl_areEntriesInTable(Widget unused, ViewRecord* view, short fieldIndex);
int MinInt(int a, int b);
int set_tablefields();

// --- Grid cell callbacks ------------------------------------------------------------
// Installed on every grid matrix (client data: the view).
void labelClickCB(Widget matrix, XtPointer view, XtPointer callData);
void doubleClickCB(Widget matrix, XtPointer view, XtPointer callData);
void traverseCellCB(Widget matrix, XtPointer view, XtPointer callData);
void resizeCellCB(Widget matrix, XtPointer view, XtPointer callData);

// --- Loading grids --------------------------------------------------------------------
// The view's current grid is the field at view->currentFieldIndex. Events
// 20 and 21 are raised before and after a refresh, 22 and 23 around a row
// when asked for.

// Reloads the current grid: the rows of its table whose link columns equal
// the current values of the master columns in the view's copies (all rows
// of the client for a link without master), in link order or the grid's
// own order, each copied in with DB2ViewTableRow; no statement when
// do-not-load is set or link 0 names no column. Puts the focus back unless
// quietRefresh is set, then reloads the child grids.
void table_refresh(Widget widget, ViewRecord* view, int unused);
// Fills the current grid from program code: mode 1 starts, 3 copies the
// current values of the view's copy of the grid table into the next row,
// 5 sets the row count to the rows copied and puts the focus back.
void table_direct_refresh(Widget widget, ViewRecord* view, int mode);
// Copies the current values of the view's copy of `sourceTable` into the
// grid row (-1: the current row), following relation look-ups; a bound
// table without a copy is reported and its column left empty. Result 0.
int DB2ViewTableRow(Widget widget, ViewRecord* view, short fieldIndex, short sourceTable, int row,
                    bool raiseEvents, bool fromUser);
// The back-quoted names of the grid columns bound to the table and its
// primary key, comma-separated, each once (scratch buffer).
char* _getAllTableFieldNames(ViewRecord* view, short fieldIndex, short table);
// Reloads the grids whose first master table is the parent's grid table
// for the parent's row (emptied when the row does not exist).
void refresh_childtables(Widget widget, ViewRecord* view, short parentIndex, int row);
// The grid whose master is no other grid of the view (*index); false when
// there is none.
bool qmTbl_GetTopRefreshTable(Widget widget, ViewRecord* view, short* index);
// Makes the top grid current and reloads it.
void refresh_sl_CB(Widget widget, ViewRecord* view);
// Gives a row of the grid whose matrix is `widget` its defaults: the value
// above for columns with kColumnFlagCopyFromAbove, else the bound column's
// default; today for a date the default of which is no valid date.
void qmTbl_FillRowWithDefaults(Widget widget, ViewRecord* view, int row);
// Edits the current grid's current cell (the first cell of the last row
// when it lies outside); with NoCellSelect only scrolls it into view.
void qmTbl_RefreshFocus(Widget widget, ViewRecord* view, int unused);
// Make the top grid current and select its first or last row.
void qmTbl_2Top(Widget widget, ViewRecord* view, int unused);
void qmTbl_2Bottom(Widget widget, ViewRecord* view, int unused);
// The watch cursor on the grid's shell (and the grid) while on.
void set_table_watch(bool on, Widget grid);

// --- Grid fields ------------------------------------------------------------------

// Completes the open field's column list (a hidden row-order column bound
// to (table, 3) unless one is declared; with more than 30 declared columns
// besides it only the first 30 are kept, reported as code 5), creates the
// matrix with the column geometry, alignments and input lengths of the
// column types, connects the cell callbacks and adds the row buttons
// (navigation 1 full, 3 short). Kind 3 (editable grid) or 4 (list). The
// widget to lay out (frame, group or matrix), also LastWidget; no rows.
Widget qmVw_CreateGrid(ViewRecord* view, const char* identifier, Widget parent, char editable,
                       short navigation, char editableGrid, const char* title, short x, short y,
                       short width, short height, short visibleRows, short table,
                       const char* unusedTitle, const char* help);

// --- Grid editing -----------------------------------------------------------------

// Cell callbacks of a grid's matrix (client data: the view).
void cellEnter_CB(Widget matrix, XtPointer view, XtPointer callData);
void cellSelect_CB(Widget matrix, XtPointer view, XtPointer callData);
void cellModify_CB(Widget matrix, XtPointer view, XtPointer callData);
void cellValueChanged_CB(Widget matrix, XtPointer view, XtPointer callData);
void cellLeave_CB(Widget matrix, XtPointer view, XtPointer callData);
// Normalises the grid's current cell before a save: decimal commas of a
// number become points, a yes/no cell "J" or "N" (an empty one stays
// empty), upper case where the column asks for it.
void CheckCell4Syntax(Widget matrix, ViewRecord* view, XtPointer unused);
// Commits the open cell edit of a grid of the view before a save; false
// when the cell refused a date or time that is none (its message shown,
// the text kept in the open cell). A cell refused for another reason keeps
// its stored value, and the answer is true.
bool qmTbl_CommitEditBeforeSave(Widget matrix, ViewRecord* view);
// The first row from the top whose cell in *column (-1: the current column)
// begins with the text, case folded per character; *row and *column set
// and true when found. With `shorten` a failed search is repeated one
// character shorter, down to two; a failed search without it shows the
// current cell again. False without a current cell.
bool findeEintragInTabelle(Widget matrix, const char* text, int* column, int* row, bool shorten);
// Empties the search text of the grid field whose matrix is `widget`.
void PurgeSearchExpression(Widget widget, ViewRecord* view, XtPointer unused);
// The row-button bars under a grid: each button is a field of the view of
// its own, stored in the grid field's row-button slots. The bar's group,
// also LastWidget.
Widget qmTbl_Navigation(Widget unused, Widget parent, ViewRecord** view, short gridIndex);
Widget qmTbl_Navigation_Remove(Widget unused, Widget parent, ViewRecord** view, short gridIndex);
// The row operations of the bars (client data: the view).
void qmTbl_nav_append(Widget widget, XtPointer view, XtPointer unused);
void qmTbl_nav_insert(Widget widget, XtPointer view, XtPointer unused);
void qmTbl_nav_delete(Widget widget, XtPointer view, XtPointer unused);
void qmTbl_nav_copy(Widget widget, XtPointer view, XtPointer unused);
void qmTbl_nav_up(Widget widget, XtPointer view, XtPointer unused);
void qmTbl_nav_down(Widget widget, XtPointer view, XtPointer unused);
void qmTbl_nav_help(Widget widget, XtPointer view, XtPointer unused);
// Inserts one empty row with its defaults and the standard height at `row`
// (after it when `after` is set and the row lies inside the grid); nothing
// when the matrix is no field of the view.
void qmTbl_InsertEmptyRow(Widget matrix, ViewRecord* view, int row, bool after);
// Copies the cells of row `source` into row `target`: stored values, and
// copies of picture texts and pixmaps, so that the copy owns its picture.
void qmTbl_CopyRow(ViewField* field, int source, int target);

// Stores the zoom-view (F9) and zoom-function (F8) parameters of the cell:
// the column's own zoom routine, else the first column's that has one.
void qmTbl_HandleZoom(Widget widget, ViewRecord* view, short fieldIndex, int column, int row);
void qmTbl_HandleFunc(Widget widget, ViewRecord* view, short fieldIndex, int column, int row);
// Shows, in the view's fields linked to the grid's table, the values of the
// row their linked column's cell in `row` keys.
void qmTbl_FillViewfields(Widget widget, ViewRecord* view, short fieldIndex, int row, int column);
// Prints the rows of the column last sorted by (no callers).
void showGridCB(Widget matrix, int column, int row);

// --- Grid traversal ---------------------------------------------------------------
// Accepts the current cell (Return limits, column events 27 and 47); with
// `advance` moves the proposed next cell on, appending a row past the end
// in a grid with the full bar.
void _AcceptCellOnTraverse(Widget matrix, ViewRecord* view, short fieldIndex, XtPointer callData,
                           bool advance);
// From (*nextRow, *nextColumn) the next reachable traversable cell in the
// direction (0 along rows, 1 down columns); false restores (row, column).
bool qmTbl_Jump2NextCell(Widget matrix, ViewRecord* view, int row, int column, int* nextRow,
                         int* nextColumn, int direction);
bool _Jump2CellBelow(Widget matrix, ViewRecord* view, int column, int* nextRow, int* nextColumn);
bool _Jump2CellAbove(Widget matrix, ViewRecord* view, int row, int column, int* nextRow,
                     int* nextColumn);
bool _Jump2CellLeft(Widget matrix, ViewRecord* view, int row, int column, int* nextRow,
                    int* nextColumn);
// True when the current cell may not be entered and another cell was found.
bool qmTbl_ForceLeaveInactiveCell(Widget matrix, ViewRecord* view, int* row, int* column);
// Sets a cell traversable or not; a cell made untraversable is left.
void qmTbl_SetCellTraversable(Widget matrix, ViewRecord* view, int row, int column, bool on);
bool qmTbl_isColumnReachable(Widget matrix, ViewRecord* view, short fieldIndex, int column);
// The first editable visible column (else the first visible, else 0); -1
// when the matrix is no field of the view.
int qmTbl_getFirstEditableColumn(Widget matrix, ViewRecord* view, XtPointer unused);

// --- Selection lists ------------------------------------------------------------------
// Hand the chosen row of a list to the view it was opened from: OK closes
// the list, apply keeps it open.
void ok_sl_CB(Widget widget, XtPointer view, XtPointer callData);
void apply_sl_CB(Widget widget, XtPointer view, XtPointer callData);
