// Stand-ins for the grid widget layer and grid editing until they are
// built: fields are found among their widgets, grids count as empty, and
// the grid operations only trace.
#include "qm_grid.h"
#include "qm_trace.h"
#include "qm_view.h"

namespace {

bool ownsButton(const ViewField* field, Widget widget) {
  if (field->selectionButton == widget || field->clearButton == widget ||
      field->valueListButton == widget)
    return true;
  for (Widget button : field->rowButtons)
    if (button == widget) return true;
  return false;
}

}  // namespace

bool getVfNrFromWidget(Widget widget, ViewRecord* view, short* index) {
  if (view == nullptr || widget == nullptr) return false;
  for (short i = 0; i < view->lastFieldIndex && i < kMaxViewFields; ++i) {
    const ViewField* field = view->fields[i];
    if (field == nullptr || field->widget != widget) continue;
    if (index != nullptr) *index = i;
    return true;
  }
  return false;
}

int getVfNrFromButtonWidget(Widget widget, ViewRecord* view, short* index, short* column) {
  if (index != nullptr) *index = -1;
  if (column != nullptr) *column = -1;
  if (view == nullptr || widget == nullptr) return 0;
  for (short i = 0; i <= view->lastFieldIndex && i < kMaxViewFields; ++i) {
    const ViewField* field = view->fields[i];
    if (field == nullptr) continue;
    if (ownsButton(field, widget)) {
      if (index != nullptr) *index = i;
      return field->wtyp;
    }
    for (short c = 0; c < field->lastColumnIndex && c < kMaxGridColumns; ++c) {
      const GridColumn* gridColumn = field->columns[c];
      if (gridColumn == nullptr || gridColumn->selectionWidget != widget) continue;
      if (index != nullptr) *index = i;
      if (column != nullptr) *column = c;
      return WTYP_TABLE;
    }
  }
  return 0;
}

void table_refresh(Widget, ViewRecord*, int) {
  ctrace(1, "table_refresh: Tabellen noch nicht verfügbar");
}

bool qmTbl_GetTopRefreshTable(Widget, ViewRecord*, short* index) {
  if (index != nullptr) *index = -1;
  return false;
}

void table_direct_refresh(Widget, ViewRecord*, int) {
  ctrace(1, "table_direct_refresh: Tabellen noch nicht verfügbar");
}

bool qmDB_SaveTable(Widget, ViewRecord*, XtPointer) {
  ctrace(1, "qmDB_SaveTable: Tabellen noch nicht verfügbar, nichts gespeichert");
  return false;
}

bool qmTbl_RowGotUserInput(Widget, ViewRecord*, short, int) { return true; }
