// Row operations of editable grids: the bar of icon buttons under a grid
// and the operations it and the grid's keys run (append, insert, delete,
// copy, move up and down, the grid's help text). They change only the
// matrix; the table follows when the view is saved (grid_save.cpp).
#include "grid_support.h"
#include "qm_containers.h"
#include "qm_errortexts.h"
#include "qm_frame_widgets.h"
#include "qm_grid.h"
#include "qm_translate.h"
#include "qm_view.h"
#include "qm_view_fields.h"
#include "qm_widgets.h"

#include <Xm/RowColumn.h>
#include <Xm/Xm.h>

#include <cstdlib>
#include <cstring>
#include <span>
#include <string>

namespace {

// `slot` is the place of the finished button in the grid field's rowButtons. `accelerator` is the
// key in Xt notation, `acceleratorText` the wording shown for it.
struct BarButton {
  int slot;
  const char* icon;
  const char* label;
  const char* accelerator;
  const char* acceleratorText;
  XtCallbackProc operation;
  const char* tooltip;
};

// Each entry must stand at the index equal to its slot: buildBar picks entries by index but stores
// the buttons by slot.
constexpr BarButton kBarButtons[] = {
    {0, "quilmer_append.xpm", "Anhängen", "Ctrl<Key>Insert", "Strg-Einf", qmTbl_nav_append,
     "Fügt eine Zeile an das Ende der aktuellen Tabelle an."},
    {1, "quilmer_insert.xpm", "Einfügen", "Shift Ctrl<Key>Insert", "Shift-Strg-Einf",
     qmTbl_nav_insert, "Fügt eine Zeile in die aktuelle Tabelle vor der aktuellen Reihe ein."},
    {2, "quilmer_clearall.xpm", "Entfernen", "Shift Ctrl<Key>Delete", "Shift-Strg-Entf",
     qmTbl_nav_delete, "Löscht eine Zeile aus der aktuellen Tabelle."},
    {3, "quilmer_copy.xpm", "Kopieren", "Alt<Key>Insert", "Alt-Einf", qmTbl_nav_copy,
     "Kopiert die aktuelle Reihe der Tabelle in die letzte freie Reihe."},
    {4, "quilmer_up.xpm", "Nach oben verschieben.", "Shift Ctrl<Key>Up", "Shift-Strg-Oben",
     qmTbl_nav_up, "Verschiebt die aktuelle Reihe der Tabelle um eine Reihe nach oben."},
    {5, "quilmer_down.xpm", "Nach unten verschieben.", "Shift Ctrl<Key>Down", "Shift-Strg-Unten",
     qmTbl_nav_down, "Verschiebt die aktuelle Reihe der Tabelle um eine Reihe nach unten."},
    {6, "quilmer_help.xpm", "Info", "<Key>F1", "F1", qmTbl_nav_help,
     "Diese Funktion zeigt Informationen über die aktuelle Tabelle."},
};
constexpr int kFullBar[] = {0, 1, 2, 3, 4, 5, 6};
// Indexes into kBarButtons: the short bar offers delete, up, down and help, without the three
// operations that add rows.
constexpr int kShortBar[] = {2, 4, 5, 6};

constexpr char kChooseRowFirst[] = "Wählen Sie zuerst eine Zeile der Tabelle aus.";
constexpr char kInsertTitle[] = "Einfügen einer Zeile";
constexpr char kDeleteTitle[] = "Löschen einer Zeile";
constexpr char kCopyTitle[] = "Kopieren einer Zeile";
constexpr char kMoveTitle[] = "Info";
constexpr int kNoticeKind = 1;
constexpr int kInformationKind = 4;

Widget buildBar(Widget parent, ViewRecord** view, short gridIndex, std::span<const int> slots,
                const char* tag) {
  // `view` is passed by address and *view is read again on each use, because qmVw_AddItem receives
  // that address and can change what it points to. A copy of the pointer taken here could be out
  // of date.
  if (parent == nullptr || view == nullptr || *view == nullptr) return nullptr;
  Widget group = qmVw_Group(parent);
  Widget box = qmVw_RowColumn(group, XmHORIZONTAL);
  XtVaSetValues(box, XmNpacking, XmPACK_TIGHT, nullptr);
  for (const int slot : slots) {
    const BarButton& button = kBarButtons[slot];
    qmVw_AddItem(view, tag);
    Widget made = qmVw_CreateIcon(*view, box, 1, button.icon, qm_LangTrans(button.label), 0,
                                  button.accelerator, button.acceleratorText, button.operation,
                                  *view, 0, 0, button.tooltip);
    // The view may have moved fields; look the grid up after each button.
    ViewField* grid =
        gridIndex >= 0 && gridIndex < kMaxViewFields ? (*view)->fields[gridIndex] : nullptr;
    // With a grid index out of range, or no field at it, the button is still made but is not
    // recorded in any field.
    if (grid != nullptr) grid->rowButtons[button.slot] = made;
  }
  // The box is managed after its buttons exist, so it is laid out with all of them at once.
  XtManageChild(box);
  XtManageChild(group);
  // The global is left at the group, not at the last button made.
  LastWidget = group;
  return group;
}

// The grid a row operation works on: found from one of its buttons or from
// its matrix held as a column widget.
struct RowGrid {
  ViewRecord* view = nullptr;
  ViewField* field = nullptr;
  short index = -1;
  Widget matrix = nullptr;
  // rowGridOf sets the matrix last, after view, field and index, so a grid that tests true has all
  // four.
  explicit operator bool() const { return matrix != nullptr; }
};

RowGrid rowGridOf(Widget widget, XtPointer viewData) {
  RowGrid grid;
  grid.view = static_cast<ViewRecord*>(viewData);
  short index = -1, column = -1;
  // `column` is filled by the lookup but not needed here. A failed check returns an empty RowGrid,
  // not the one whose view is already set.
  if (grid.view == nullptr || getVfNrFromButtonWidget(widget, grid.view, &index, &column) == 0 ||
      index < 0)
    return {};
  ViewField* field = grid.view->fields[index];
  if (field == nullptr || (field->wtyp != WTYP_TABLE && field->wtyp != WTYP_LIST) ||
      field->widget == nullptr)
    return {};
  grid.field = field;
  grid.index = index;
  grid.matrix = field->widget;
  return grid;
}

// One key press reaches an operation twice when the key is both a bar
// accelerator and a grid key; the second arrival does nothing.
bool firstArrivalOf(XtPointer callData) {
  // These values are shared by all operations and all grids, because the two arrivals of one key
  // press may come by different routes.
  static bool seen = false;
  static unsigned long lastSerial = 0;
  static Time lastTime = 0;
  static unsigned int lastKey = 0;
  const auto* call = static_cast<const XmAnyCallbackStruct*>(callData);
  // Mouse clicks and calls without an event are not filtered; two quick clicks on a button run the
  // operation twice.
  if (call == nullptr || call->event == nullptr || call->event->type != KeyPress) return true;
  const XKeyEvent& key = call->event->xkey;
  // `seen` keeps the zero start values from being compared with the first key press. A held key
  // that repeats brings events with later times, so each repeat counts as new.
  if (seen && key.serial == lastSerial && key.time == lastTime && key.keycode == lastKey)
    return false;
  seen = true;
  lastSerial = key.serial;
  lastTime = key.time;
  lastKey = key.keycode;
  return true;
}

// The grid of the operation when it is to run; null otherwise.
RowGrid operationGrid(Widget widget, XtPointer viewData, XtPointer callData) {
  RowGrid grid = rowGridOf(widget, viewData);
  // The grid is tested first, so an arrival whose widget belongs to no grid is not recorded and a
  // second arrival that does find one still runs.
  if (!grid || !firstArrivalOf(callData)) return {};
  return grid;
}

void raise(const RowGrid& grid, short code) {
  qm_ExecuteUserDefinedRoutines(grid.matrix, grid.field, grid.view, code);
}

void rowsChanged(const RowGrid& grid) { grid.view->changed = 1; }

// The current cell; false after the notice titled `title`.
bool currentCell(const RowGrid& grid, const char* title, int* row, int* column) {
  // The call fills *row before it is compared. After true, *row is a valid index into the present
  // rows, which the callers rely on.
  if (qmTbl_GetRawCellPosition(grid.matrix, row, column) && *row < qmTbl_GetNumRows(grid.matrix))
    return true;
  qm_DisplayInformation(grid.matrix, qm_LangTrans(title), qm_LangTrans(kChooseRowFirst),
                        kNoticeKind);
  return false;
}

// The product is cut to a whole number: a font height of 14 gives 23.8 and so 23 pixels, while a
// copied row gets 28.
int standardRowHeight() { return static_cast<int>(1.7 * qmTbl_NormalFontHeight()); }
int copyRowHeight() { return 2 * qmTbl_NormalFontHeight(); }

void insertRowWithHeight(const RowGrid& grid, int row, int height) {
  // With `after` false the new row takes index `row` and the old one moves to row + 1. The height
  // is set afterwards because qmTbl_InsertEmptyRow sets the standard height itself.
  qmTbl_InsertEmptyRow(grid.matrix, grid.view, row, false);
  qmTbl_SetRowHeight(grid.matrix, row, height);
}

// Append (after) or insert (before) an empty row at the current cell.
void addRow(const RowGrid& grid, bool after) {
  // An empty grid has no current cell to go by, so the first row is made at 0 without asking for
  // one.
  if (qmTbl_GetNumRows(grid.matrix) == 0) {
    qmTbl_InsertEmptyRow(grid.matrix, grid.view, 0, false);
    qmTbl_EditCell(grid.matrix, 0, 0);
    return;
  }
  int row = -1, column = -1;
  if (!currentCell(grid, kInsertTitle, &row, &column)) return;
  qmTbl_InsertEmptyRow(grid.matrix, grid.view, row, after);
  // The editor opens on the new row in both cases. From row 2, append creates and edits row 3;
  // insert creates and edits row 2, and the old row 2 becomes row 3.
  qmTbl_EditCell(grid.matrix, after ? row + 1 : row, column);
  rowsChanged(grid);
  raise(grid, EV_ROW_ADDED);
}

void moveRow(const RowGrid& grid, int step) {
  const int rows = qmTbl_GetNumRows(grid.matrix);
  if (rows < 2) return;
  int row = -1, column = -1;
  if (!currentCell(grid, kMoveTitle, &row, &column)) return;
  const int target = row + step;
  // At the first or last row the cell is just edited again: no swap, no change noted, no event
  // raised.
  if (target < 0 || target >= rows) {
    qmTbl_EditCell(grid.matrix, row, column);
    return;
  }
  // The text in the editor is committed while its row is still in place, so that it moves with the
  // row. Drawing stays off until the swap, the heights and the new size are done.
  qmTbl_CommitEdit(grid.matrix, 0);
  qmTbl_Repaint(grid.matrix, false);
  qmTbl_SwapRows(grid.matrix, row, target);
  qmTbl_SetAllRowHeight(grid.matrix, -2);
  qmTbl_ReComputeSize(grid.matrix);
  qmTbl_Repaint(grid.matrix, true);
  // Editing the target keeps the cursor on the moved row, so repeated key presses carry the same
  // row further.
  qmTbl_EditCell(grid.matrix, target, column);
  rowsChanged(grid);
  raise(grid, EV_ROW_MOVED);
}

// The end of a delete or copy: the cell (if any is left) edited again, the
// changes noted.
void finishRowChange(const RowGrid& grid, int row, int column, short code) {
  qmTbl_MatrixRefresh(grid.matrix);
  // A row of -1 means that the grid was emptied and there is no cell to edit. The change is noted
  // before the routines run, and they get the specific code first and EV_ROWS_CHANGED second.
  if (row >= 0) qmTbl_EditCell(grid.matrix, row, column);
  rowsChanged(grid);
  raise(grid, code);
  raise(grid, EV_ROWS_CHANGED);
}

}  // namespace

Widget qmTbl_Navigation(Widget, Widget parent, ViewRecord** view, short gridIndex) {
  return buildBar(parent, view, gridIndex, kFullBar, "qmTbl_Navigation");
}

Widget qmTbl_Navigation_Remove(Widget, Widget parent, ViewRecord** view, short gridIndex) {
  return buildBar(parent, view, gridIndex, kShortBar, "qmTbl_Navigation_Remove");
}

void qmTbl_InsertEmptyRow(Widget matrix, ViewRecord* view, int row, bool after) {
  short index = -1;
  // The matrix must belong to a field of this view; otherwise no row is added. The test comes
  // before drawing is turned off, so this return leaves nothing to turn on again.
  if (view == nullptr || !getVfNrFromWidget(matrix, view, &index)) return;
  qmTbl_Repaint(matrix, false);
  const int rows = qmTbl_GetNumRows(matrix);
  // With 5 rows, row 4 and `after` give 5, which appends. A row outside 0 to 4 is passed on as it
  // is, whatever `after` says.
  const int at = after && row >= 0 && row < rows ? row + 1 : row;
  qmTbl_AddRows(matrix, at, 1);
  qmTbl_SetRowHeight(matrix, at, standardRowHeight());
  qmTbl_FillRowWithDefaults(matrix, view, at);
  qmTbl_MatrixRefresh(matrix);
  qmTbl_Repaint(matrix, true);
}

void qmTbl_CopyRow(ViewField* field, int source, int target) {
  if (field == nullptr || field->widget == nullptr || source == target) return;
  Widget matrix = field->widget;
  const int columns = qmTbl_GetNumColumns(matrix);
  for (int column = 0; column < columns; ++column) {
    if (const auto* picture = static_cast<const GridCellPicture*>(
            qmTbl_GetUserData(matrix, source, column))) {
      // The target cell gets its own structure, so that the two rows do not share one. calloc
      // leaves the other members zero, and just the first text is duplicated.
      auto* copy = static_cast<GridCellPicture*>(std::calloc(1, sizeof(GridCellPicture)));
      if (copy != nullptr) {
        if (picture->texts[0] != nullptr) copy->texts[0] = strdup(picture->texts[0]);
        qmTbl_SetUserData(matrix, target, column, copy);
      }
    }
    Pixmap pixmap = XmUNSPECIFIED_PIXMAP, mask = XmUNSPECIFIED_PIXMAP;
    qmTbl_GetPixmap(matrix, source, column, &pixmap, &mask);
    // An unspecified pixmap means the source cell has none, and the target is left alone. Real
    // pixmaps and masks are duplicated, so that each row holds its own; other values are set as 0.
    if (pixmap != XmUNSPECIFIED_PIXMAP)
      qmTbl_SetPixmap(matrix, target, column, isRealPixmap(pixmap) ? qm_CopyPixmap(pixmap) : 0,
                      isRealPixmap(mask) ? qm_CopyPixmap(mask) : 0);
    const std::string value = qmTbl_GetCellVfValue(field, source, column);
    qmTbl_SetCellVfValue(field, target, column, value.c_str());
  }
}

void qmTbl_nav_append(Widget widget, XtPointer view, XtPointer callData) {
  if (const RowGrid grid = operationGrid(widget, view, callData)) addRow(grid, true);
}

void qmTbl_nav_insert(Widget widget, XtPointer view, XtPointer callData) {
  if (const RowGrid grid = operationGrid(widget, view, callData)) addRow(grid, false);
}

void qmTbl_nav_delete(Widget widget, XtPointer view, XtPointer callData) {
  const RowGrid grid = operationGrid(widget, view, callData);
  if (!grid || qmTbl_GetNumRows(grid.matrix) == 0) return;
  int row = -1, column = -1;
  if (!currentCell(grid, kDeleteTitle, &row, &column)) return;
  Widget matrix = grid.matrix;
  // Deleting the one row left empties the grid, and row = -1 tells finishRowChange that no cell
  // remains.
  if (qmTbl_GetNumRows(matrix) == 1) {
    qmTbl_SetNumRows(matrix, 0);
    row = -1;
  } else if (qmTbl_IsUserSelection(matrix)) {
    // The index advances past unmarked rows alone, since after a deletion the next row moves into
    // the same place. With rows 1 and 2 marked, both are deleted at index 1.
    for (int marked = 0; marked < qmTbl_GetNumRows(matrix);) {
      if (!qmTbl_IsRowUserSelected(matrix, marked)) {
        ++marked;
        continue;
      }
      qmTbl_DeleteRows(matrix, marked, 1);
      const int rows = qmTbl_GetNumRows(matrix);
      if (row >= rows) row = rows - 1;
      if (rows == 1) {
        // The one row left takes its defaults where it stands.
        qmTbl_UserSelectRow(matrix, 0, false);
        qmTbl_FillRowWithDefaults(matrix, grid.view, 0);
        break;
      }
    }
  } else {
    qmTbl_DeleteRows(matrix, row, 1);
    const int rows = qmTbl_GetNumRows(matrix);
    // The row below takes the place of the deleted one. When the last was deleted, as row 4 of 5,
    // the cursor goes to the new last row, 3.
    if (row >= rows) row = rows - 1;
  }
  finishRowChange(grid, row, column, EV_ROW_DELETE);
}

void qmTbl_nav_copy(Widget widget, XtPointer view, XtPointer callData) {
  const RowGrid grid = operationGrid(widget, view, callData);
  if (!grid || qmTbl_GetNumRows(grid.matrix) == 0) return;
  int row = -1, column = -1;
  if (!currentCell(grid, kCopyTitle, &row, &column)) return;
  Widget matrix = grid.matrix;
  if (qmTbl_IsUserSelection(matrix)) {
    for (int marked = 0; marked < qmTbl_GetNumRows(matrix); ++marked) {
      if (!qmTbl_IsRowUserSelected(matrix, marked)) continue;
      // The mark is taken off before the insertion, while the index still names this row; marks
      // stay on their rows and would move down with it.
      qmTbl_UserSelectRow(matrix, marked, false);
      insertRowWithHeight(grid, marked, copyRowHeight());
      qmTbl_CopyRow(grid.field, marked + 1, marked);
      // Together with the loop's own step this passes the copy and its source. With rows 1 and 3
      // marked, the copy of 1 lands at 1 and the loop goes on at 3; the old row 3 is found at 4.
      ++marked;  // past the copied row
    }
  } else {
    insertRowWithHeight(grid, row, copyRowHeight());
    // The source has moved down by one, so the copy stands above it, and `row` now names the copy,
    // which is then edited.
    qmTbl_CopyRow(grid.field, row + 1, row);
  }
  finishRowChange(grid, row, column, EV_ROW_COPIED);
}

void qmTbl_nav_up(Widget widget, XtPointer view, XtPointer callData) {
  if (const RowGrid grid = operationGrid(widget, view, callData)) moveRow(grid, -1);
}

void qmTbl_nav_down(Widget widget, XtPointer view, XtPointer callData) {
  if (const RowGrid grid = operationGrid(widget, view, callData)) moveRow(grid, 1);
}

void qmTbl_nav_help(Widget widget, XtPointer view, XtPointer callData) {
  const RowGrid grid = operationGrid(widget, view, callData);
  // A grid without help text shows nothing, not an empty window. The text is passed as it is,
  // while the title goes through qm_LangTrans.
  if (!grid || grid.field->helpText == nullptr || grid.field->helpText[0] == '\0') return;
  qm_DisplayInformation(grid.matrix, qm_LangTrans("Info"), grid.field->helpText,
                        kInformationKind);
}
