// Stand-ins for the binding of fields to program variables until it is
// built: nothing matches, nothing is written, every call traces.
#include "qm_trace.h"
#include "qm_view_data.h"

bool _match_variable_values(Widget, const char*, short, ViewField*) { return false; }

void qmVw_ZeroVariable(Widget, ViewField*, XtPointer) {
  ctrace(1, "qmVw_ZeroVariable: Variablenbindung noch nicht verfügbar");
}

void _qmVw_SyncVariableValues2Fields_CB(Widget, ViewField*, XtPointer) {
  ctrace(1, "_qmVw_SyncVariableValues2Fields_CB: Variablenbindung noch nicht verfügbar");
}

void qmVw_SyncCBValues(Widget, ViewRecord*, XtPointer) {
  ctrace(1, "qmVw_SyncCBValues: Variablenbindung noch nicht verfügbar");
}

void qmVw_SendEvent2AllViews(Widget, ViewRecord*, short, bool) {
  ctrace(1, "qmVw_SendEvent2AllViews: Variablenbindung noch nicht verfügbar");
}
