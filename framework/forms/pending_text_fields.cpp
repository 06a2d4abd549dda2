// Stand-ins for the text fields until they are built: no values are
// handed over from the calling view, and the Return check accepts.
#include "qm_text_fields.h"
#include "qm_trace.h"
#include "qm_view_data.h"

int ShowZoomedValues2View(Widget, ViewRecord*, ViewRecord*) { return 0; }

void _AtomField_CR_CB(Widget, XtPointer, XtPointer) {
  ctrace(1, "_AtomField_CR_CB: Textfelder noch nicht verfügbar");
}
