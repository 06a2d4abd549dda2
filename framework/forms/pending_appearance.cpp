// Stand-ins for the colour setters of the appearance set-up until it is
// built: the call is traced and the widget keeps its colours.
#include "qm_view_fields.h"
#include "qm_trace.h"

void qmVw_SetWidgetBackground(Widget, const char*) {
  ctrace(1, "qmVw_SetWidgetBackground: noch nicht verfügbar");
}

void qmVw_SetWidgetForeground(Widget, const char*) {
  ctrace(1, "qmVw_SetWidgetForeground: noch nicht verfügbar");
}
