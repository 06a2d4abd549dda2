// Stand-ins for the selection lists until they are built: choosing a row
// traces and tells the user, and nothing is handed over.
#include "qm_grid.h"
#include "qm_messages.h"
#include "qm_trace.h"
#include "qm_translate.h"

namespace {

void listChoiceNotAvailable(const char* name) {
  ctrace(1, _gtprintf("%s: Auswahllisten noch nicht verfügbar", name));
  qm_Info(1, "", "Diese Funktion ist in dieser Version noch nicht verfügbar.");
}

}  // namespace

void ok_sl_CB(Widget, XtPointer, XtPointer) { listChoiceNotAvailable("ok_sl_CB"); }
void apply_sl_CB(Widget, XtPointer, XtPointer) { listChoiceNotAvailable("apply_sl_CB"); }
