// Stand-in for the look-up in the named-colour table, which comes with the
// settings and colour tables: every name is unknown until then.
#include "qm_services.h"
#include "qm_strings.h"
#include "qm_trace.h"

char* qm_GetColorNumberFromName(Widget, const char*) {
  static bool traced = false;
  if (!traced) {
    traced = true;
    ctrace(1, "qm_GetColorNumberFromName: Farbtabelle noch nicht verfügbar");
  }
  return qm_StrAlloc("qm_GetColorNumberFromName", "");
}
