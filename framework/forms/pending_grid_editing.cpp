// Stand-ins for the grid cell callbacks until grid editing is built: the
// label click, double click and traversal only trace; a resize needs
// nothing.
#include "qm_grid.h"
#include "qm_trace.h"

void labelClickCB(Widget, XtPointer, XtPointer) {
  ctrace(1, "labelClickCB: Tabellenbearbeitung noch nicht verfügbar");
}

void doubleClickCB(Widget, XtPointer, XtPointer) {
  ctrace(1, "doubleClickCB: Tabellenbearbeitung noch nicht verfügbar");
}

void traverseCellCB(Widget, XtPointer, XtPointer) {
  ctrace(1, "traverseCellCB: Tabellenbearbeitung noch nicht verfügbar");
}

void resizeCellCB(Widget, XtPointer, XtPointer) {}
