// Stand-ins for the transfer between views and tables until it is built:
// a loaded row is shown column by column, the rest only traces; the key
// condition is empty, so nothing is deleted by it.
#include "qm_view_fields.h"
#include "qm_sqlmeta.h"
#include "qm_strings.h"
#include "qm_trace.h"
#include "qm_view.h"
#include "qm_view_data.h"

void qmSql_DB2View(Widget widget, ViewRecord* view, short table, const char*, int, int) {
  if (view == nullptr || table <= 0 || table >= kTableSlots) return;
  const TableRecord* copy = view->tables[table];
  if (copy == nullptr) return;
  for (int column = 0; column < copy->columnCount && column < kColumnSlots; ++column) {
    const ColumnRecord* record = copy->columns[column];
    if (record == nullptr) continue;
    qmVw_ShowValue2Field(widget, view, table, column, record->currentValue);
  }
}

void MoveView2db(Widget, ViewRecord*) {
  ctrace(1, "MoveView2db: Übertragung noch nicht verfügbar");
}

char* pKeyWhere(ViewRecord*, int, const short*, short) { return qm_StrAlloc("pKeyWhere", ""); }

int qmVw_ZeroWithDefaults(Widget, ViewRecord*, XtPointer) {
  ctrace(1, "qmVw_ZeroWithDefaults: Zurücksetzen noch nicht verfügbar");
  return 0;
}

int qmVw_RetainViewWithDefaults(Widget, ViewRecord*, XtPointer) {
  ctrace(1, "qmVw_RetainViewWithDefaults: Zurücksetzen noch nicht verfügbar");
  return 0;
}

void qmSql_SetTblValues2Defaults(ColumnRecord**, int) {
  ctrace(1, "qmSql_SetTblValues2Defaults: noch nicht verfügbar");
}

void _AssignVariableValues_CB(Widget, XtPointer, XtPointer) {
  ctrace(1, "_AssignVariableValues_CB: Variablenbindung noch nicht verfügbar");
}
