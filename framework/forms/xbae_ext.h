// What the grid code needs of the matrix widget beyond Xbae 4.60.4: cell
// load values, input status, user row marks with their colours and the
// user position, row swap and sort, per-column multiline marks, size
// recomputation, cell traversability and "disableUserInput". The values
// live in side tables beside the matrix; every row change of a matrix must
// go through this layer so that the tables stay on the rows they belong to.
// Positions outside the matrix read as empty values and are never stored.
#pragma once

#include "qm_encodings.h"

#include <X11/Intrinsic.h>
#include <Xm/Xm.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct RowValues;  // database/rows_as_read.h

namespace xbae_ext {

// A core X font list for matrices: Xbae 4.60.4 cannot draw with the Xft
// fonts of the program's render table, which a matrix would inherit from
// the fallback resources or its dialog ("The specified tag has no font
// loaded" ends the program). Made once per process.
XmFontList coreFontList(Widget widget);
// The encoding of that font: the matrices hold their cell and label texts
// in it (XbaeMatrixSetCell and XbaeMatrixGetCell take and give UTF-8; a
// character it lacks shows as "?" and is reported once).
QmEncoding cellTextEncoding();

// Row comparison of a sort: negative, 0 or positive for rows a and b.
using RowCompare = int (*)(Widget matrix, int a, int b, void* data);

// Side tables of the matrix exist (created on first use, freed with it).
void attach(Widget matrix);

// Rows held aside: beginFill empties the matrix and makes `rows` empty rows
// that the layer counts and writes texts into without the matrix; endFill
// (also any other change of rows, columns or cell data) adds them to the
// matrix in one call. Loading a grid thus lays the matrix out once. With a
// row height (pixels, above 0) the rows come with that height.
void beginFill(Widget matrix, int rows, short rowHeight = 0);
void endFill(Widget matrix);
// The same for a matrix that already holds `rows` rows of that height,
// scrolled to its start, whose cells carry nothing a new row lacks but
// texts, colours and selection: the rows stay, and endFill sets only the
// texts and colours that differ (`foregrounds`/`backgrounds` per column,
// XmUNSPECIFIED_PIXEL for none) and draws only those cells; selection and
// the cell editor end as after new rows. False (nothing begun) otherwise.
bool beginRefill(Widget matrix, int rows, short rowHeight, std::vector<Pixel> foregrounds,
                 std::vector<Pixel> backgrounds);
// Whether every cell of the column has that colour (per_cell values; a
// fresh cell has XmUNSPECIFIED_PIXEL).
bool columnHasColour(Widget matrix, int column, Pixel pixel, bool background);
// The row count, rows held aside included.
int numRows(Widget matrix);
// Cell text (UTF-8, read back as it was written); writing grows the matrix.
void setCellText(Widget matrix, int row, int column, std::string_view text);
std::string cellText(Widget matrix, int row, int column);
// The same without a copy, NUL-terminated, valid until the matrix changes.
std::string_view cellTextView(Widget matrix, int row, int column);
// The column labels (UTF-8, a null-terminated list) in the matrix's font.
void setColumnLabels(Widget matrix, String* labels);

// Rows and columns. Added rows and columns are empty; deleting drops their
// side values. `ensureCell` grows the matrix so that it holds the cell
// (rows added in one call at the end).
void addRows(Widget matrix, int position, int count);
void deleteRows(Widget matrix, int position, int count);
void setNumRows(Widget matrix, int count);
void setNumColumns(Widget matrix, int count);
void ensureCell(Widget matrix, int row, int column);

// Exchanges two rows with their texts, user data, pictures, colours and
// side values.
void swapRows(Widget matrix, int a, int b);
// Orders the rows by `compare` (stable); one permutation moves cells and
// side values alike.
void sortRows(Widget matrix, RowCompare compare, void* data);

// A record of the stored row a row was loaded from, kept by the grid layer
// (grid_rows_read.h); it moves with its row and goes with it. Null for a
// row the user added and for every row after a fill.
void setRowRead(Widget matrix, int row, std::shared_ptr<const RowValues> read);
std::shared_ptr<const RowValues> rowRead(Widget matrix, int row);

// Cell load value and input status; setting grows the matrix.
std::string_view cellLoad(Widget matrix, int row, int column);
void setCellLoad(Widget matrix, int row, int column, std::string_view value);
int inputStatus(Widget matrix, int row, int column);
void setInputStatus(Widget matrix, int row, int column, int status);

// User row marks, drawn in the user-selection colours.
void setUserSelectionColours(Widget matrix, Pixel foreground, Pixel background);
void userSelectRow(Widget matrix, int row, bool on);
bool isRowUserSelected(Widget matrix, int row);
// Number of cells in user-marked rows.
int userSelectionCells(Widget matrix);
bool userPosition(Widget matrix, int* row, int* column);
void setUserPosition(Widget matrix, int row, int column);

// Multiline columns (ignored outside the columns).
void setColumnMultiline(Widget matrix, int column, bool on);
bool isColumnMultiline(Widget matrix, int column);

// Traversability of a cell (true unless switched off; false outside).
void setCellTraversable(Widget matrix, int row, int column, bool on);
bool isCellTraversable(Widget matrix, int row, int column);

// While set, the cell editor refuses every change of its text.
void setDisableUserInput(Widget matrix, bool on);
bool disableUserInput(Widget matrix);

// Edits the cell as XbaeMatrixEditCell does: the same callbacks, and the
// editor, its window and the current cell end the same. The editor shown
// over a cell of the scrolling region moves to another such cell without
// resources set on it (Motif checks the focus on the X server for each).
void editCell(Widget matrix, int row, int column);

// Selects the row and edits the cell as XbaeMatrixSelectRow,
// XbaeMatrixEditCell and XbaeMatrixMakeCellVisible do (the editing callbacks
// run), a cell out of view scrolled into view first with the editor aside:
// Xbae would move the editor over the old cell for the scroll, only to move
// it again (each move a reparenting of its window and a focus check on the
// X server). The editor draws once, when it has reached the cell.
void editCellScrolledFirst(Widget matrix, int row, int column);

// Asks the parent for the matrix's preferred size.
void recomputeSize(Widget matrix);

// Ends one redisplay pause of the matrix; after the last it clears the
// matrix and its clip windows with exposures, so the event loop redraws
// them (no wait for the X server; a hidden matrix draws when shown).
void enableRedisplay(Widget matrix);

// Grid keys, bound on the matrix and its cell editor: Return, Ctrl+Return,
// the row-bar accelerators, F1, Ctrl+Home, Ctrl+End and Escape reach the
// matrix's traverse callbacks with the parameters "Return", "CtrlReturn",
// "Append", "Insert", "Copy", "Delete", "ShiftUp", "ShiftDown", "Help",
// "Home", "End" and "Escape" (the arrows, Tab and the pointer keep Xbae's
// own EditCell parameters). The call data proposes the current cell; the
// cell the callbacks leave proposed is edited afterwards, and a widget put
// into the focus slot gets the focus. The cell editor's unmap checks the
// focus only when the editor stays unmapped (not when Xbae moves it).
void installKeys(Widget matrix);
// What a bound key does, for callers that hold no key event.
void sendKey(Widget matrix, const char* param, XEvent* event);
// The focus slot of the key being handled (4.60.4's call data has none).
void setFocusTarget(Widget matrix, Widget target);

}  // namespace xbae_ext
