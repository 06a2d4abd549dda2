// Zoom and find: the field that had the focus last is noted in its view
// (its key value and the where-condition that finds its row); "Einblenden"
// and "Funktion" call the noted routines, the master form being raised
// loads the noted row, and "Suchen" opens the focused field's selection
// list.
#include "qm_errortexts.h"
#include "qm_frame.h"
#include "qm_grid.h"
#include "qm_navigation.h"
#include "qm_sql.h"
#include "qm_sqlmeta.h"
#include "qm_view.h"
#include "qm_view_data.h"
#include "qm_view_fields.h"

#include <Xm/Text.h>
#include <Xm/TextF.h>
#include <Xm/Xm.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Copies the text into *buffer, growing it to fit.
void keepText(char** buffer, const std::string& text) {
  // A null *buffer makes realloc allocate afresh, so the first note needs no special case; the
  // extra byte holds the closing NUL.
  char* grown = static_cast<char*>(std::realloc(*buffer, text.size() + 1));
  // When realloc fails, the old block is still valid and *buffer still points to it, so the
  // earlier text stays.
  if (grown == nullptr) return;
  std::memcpy(grown, text.c_str(), text.size() + 1);
  *buffer = grown;
}

// Only Motif text widgets are asked for the resource; a null widget or any other class counts as
// showing no cursor.
bool showsCursor(Widget widget) {
  if (widget == nullptr || !(XmIsTextField(widget) || XmIsText(widget))) return false;
  Boolean visible = False;
  XtVaGetValues(widget, XmNcursorPositionVisible, &visible, nullptr);
  return visible != False;
}

// The active mark is set only while the routine runs. ShowZoomedValues2View refuses a calling view
// without it, so a form opened by the routine has to load the noted row before the routine
// returns.
void runZoom(Widget widget, ViewRecord* view, ViewRoutine routine, XtPointer data) {
  if (view == nullptr || routine == nullptr) return;
  view->zoom.active = 1;
  routine(qmWidget_MainForm, view, data);
  view->zoom.active = 0;
  (void)widget;
}

void noSelectionButton() {
  qmVw_DispError(qmWidget_TopLevel, 0, "FindView_CB", "LookUp", "Das Feld hat keine Auswahltaste.");
}

}  // namespace

// True means that the widget belongs to a field of the view, not that the field can zoom. Both
// routines are cleared first, so after a field without zoom routines ZoomView_CB and ZoomFunc_CB
// do nothing instead of running those of the field noted before.
bool _NotiereZoomParameter(Widget widget, ViewRecord* view, XtPointer) {
  short index = 0;
  if (view == nullptr || !getVfNrFromWidget(widget, view, &index)) return false;
  ZoomParameters& zoom = view->zoom;
  zoom.notingWidget = widget;
  zoom.fieldIndex = index;
  zoom.active = 0;
  zoom.viewRoutine = nullptr;
  zoom.functionRoutine = nullptr;
  ViewField* field = view->fields[index];
  if (field->zoomViewRoutine == nullptr && field->zoomFunctionRoutine == nullptr) return true;
  zoom.fieldWidget = field->widget;
  zoom.fieldKind = field->wtyp;
  zoom.table = field->binding[kRoleValueTable][0];
  zoom.column = field->binding[kRoleValueColumn][0];
  // Slot 0 counts as no table, whereas column 0 below is a valid column.
  const TableRecord* table =
      zoom.table > 0 && zoom.table < kTableSlots ? db[zoom.table] : nullptr;
  const ColumnRecord* column = table != nullptr && zoom.column >= 0 &&
                                       zoom.column < table->columnCount &&
                                       zoom.column < kColumnSlots
                                   ? table->columns[zoom.column]
                                   : nullptr;
  if (column != nullptr) {
    std::string value = qmVw_GetValueFromField(field->widget, field, 0);
    // The value is cut to the column's buffer size before the condition is built: with a
    // bufferSize of 8, a text of 10 bytes is searched by its first 8.
    if (column->bufferSize > 0 && value.size() > static_cast<std::size_t>(column->bufferSize))
      value.resize(static_cast<std::size_t>(column->bufferSize));
    keepText(&zoom.value, value);
    // Holds only the where part, without a closing semicolon; ShowZoomedValues2View puts the
    // select and the table name in front and adds the ";".
    keepText(&zoom.whereCondition,
             "where " + qmSql_Name(column->columnName) + "=" + qmSql_Literal(mysql, value));
  }
  if (field->zoomViewRoutine != nullptr) zoom.viewRoutine = field->zoomViewRoutine;
  if (field->zoomFunctionRoutine != nullptr) zoom.functionRoutine = field->zoomFunctionRoutine;
  if (field->linkGroup != nullptr) zoom.linkGroup = field->linkGroup;
  return true;
}

void ZoomView_CB(Widget widget, XtPointer client, XtPointer data) {
  auto* view = static_cast<ViewRecord*>(client);
  if (view != nullptr) runZoom(widget, view, view->zoom.viewRoutine, data);
}

void ZoomFunc_CB(Widget widget, XtPointer client, XtPointer data) {
  auto* view = static_cast<ViewRecord*>(client);
  if (view != nullptr) runZoom(widget, view, view->zoom.functionRoutine, data);
}

// Returns 1 only when the noted row was found. A result of 0 with zoom.shown at 1 means that the
// search ran or had nothing to search by and the copy was given defaults; with shown at 0 nothing
// was loaded.
int ShowZoomedValues2View(Widget widget, ViewRecord* view, ViewRecord* calling) {
  if (view == nullptr) return 0;
  // Cleared before the checks, so that each early return leaves it at 0.
  view->zoom.shown = 0;
  if (calling == nullptr || calling->zoom.active == 0) return 0;
  const short table = view->mainTable;
  TableRecord* copy = table > 0 && table < kTableSlots ? view->tables[table] : nullptr;
  if (copy == nullptr) {
    CBCheck(view, table);
    return 0;
  }
  const short noted = calling->zoom.table;
  const TableRecord* source = noted > 0 && noted < kTableSlots ? db[noted] : nullptr;
  bool found = false;
  if (source != nullptr && calling->zoom.whereCondition != nullptr) {
    const std::string statement = "select * from " + qmSql_Name(source->sqlName) + " " +
                                  calling->zoom.whereCondition + ";";
    found = qmSql_FindEntry(widget, statement.c_str(), copy->columns);
  }
  if (found) {
    qmSql_DB2View(widget, view, table, nullptr, 0, 1);
  } else {
    // Without a found row the copy is reset, so values from an earlier row do not pass for the
    // result.
    qmSql_SetTblValues2Defaults(copy->columns, table);
  }
  view->zoom.shown = 1;
  return found ? 1 : 0;
}

// The focus is inferred from the visible text cursor: the first field in index order whose text
// widget shows one wins. For tables and lists that widget is the grid's cell editor, so *focused
// may differ from the field's own widget.
bool qmVw_getCursorWidget(Widget, ViewRecord* view, Widget* focused) {
  if (focused != nullptr) *focused = nullptr;
  if (view == nullptr) return false;
  for (short i = 0; i < view->lastFieldIndex && i < kMaxViewFields; ++i) {
    const ViewField* field = view->fields[i];
    if (field == nullptr) continue;
    // Starts at null for each field, so field types without a text widget are rejected by
    // showsCursor.
    Widget candidate = nullptr;
    if (field->wtyp == WTYP_TEXT) candidate = field->widget;
    if (field->wtyp == WTYP_TABLE || field->wtyp == WTYP_LIST)
      qmTbl_GetTextWidget(field->widget, &candidate);
    if (!showsCursor(candidate)) continue;
    if (focused != nullptr) *focused = candidate;
    return true;
  }
  return false;
}

// Looks up the focused text widget first, then walks the fields again to learn which one owns it,
// since qmVw_getCursorWidget returns only the widget. Does nothing while the view is busy.
void FindView_CB(Widget widget, XtPointer client, XtPointer) {
  auto* view = static_cast<ViewRecord*>(client);
  if (view == nullptr || view->busy != 0) return;
  Widget focused = nullptr;
  if (!qmVw_getCursorWidget(widget, view, &focused)) return;
  for (short i = 0; i < view->lastFieldIndex && i < kMaxViewFields; ++i) {
    ViewField* field = view->fields[i];
    if (field == nullptr) continue;
    if (field->wtyp == WTYP_TEXT && field->widget == focused) {
      // A field without a selection routine is passed over silently; the message appears only when
      // a routine exists but its button is missing.
      if (field->selectionRoutine == nullptr) return;
      if (field->selectionButton == nullptr) return noSelectionButton();
      field->selectionRoutine(field->selectionButton, view, nullptr);
      return;
    }
    Widget editor = nullptr;
    if (field->wtyp == WTYP_TABLE || field->wtyp == WTYP_LIST)
      qmTbl_GetTextWidget(field->widget, &editor);
    if (editor != nullptr && editor == focused) {
      int row = 0;
      int column = 0;
      // In a grid the selection belongs to the column, so the current cell's column decides which
      // routine runs; the row is not used.
      if (!qmTbl_GetCellPosition(field->widget, &row, &column)) return;
      if (column < 0 || column >= kMaxGridColumns || field->columns[column] == nullptr) return;
      const GridColumn* cell = field->columns[column];
      if (cell->selectionRoutine == nullptr) return;
      if (cell->selectionWidget == nullptr) return noSelectionButton();
      cell->selectionRoutine(cell->selectionWidget, view, nullptr);
      return;
    }
  }
}
