// Stand-ins for the forms of building projects, building sites and
// authorities until the tender structure is built: the user is told that
// they are not available yet.
#include "talvo_program.h"

#include "qm_errortexts.h"
#include "qm_frame.h"
#include "qm_trace.h"

#include <string>

namespace {

Widget tenderFormNotAvailable(Widget parent, const char* function, const char* title) {
  ctrace(1, (std::string(function) + ": Projektformular noch nicht verfügbar").c_str());
  qmVw_DispError(parent != nullptr ? parent : qmWidget_TopLevel, 0, function, title,
                 "Diese Funktion ist in dieser Version noch nicht verfügbar.");
  return nullptr;
}

}  // namespace

Widget View_Bauvorhaben(Widget parent, ViewRecord*, XtPointer) {
  return tenderFormNotAvailable(parent, "View_Bauvorhaben", "Bauvorhaben");
}

Widget View_Bauort(Widget parent, ViewRecord*, XtPointer) {
  return tenderFormNotAvailable(parent, "View_Bauort", "Bauort");
}

Widget View_Behoerden(Widget parent, ViewRecord*, XtPointer) {
  return tenderFormNotAvailable(parent, "View_Behoerden", "Behörde");
}
