// Stand-ins for the fixed manual texts until they are built: each call is
// traced and writes nothing.
#include "qm_fixed_documents.h"
#include "qm_trace.h"

void _doc_LizenzHinweis(Widget) { ctrace(1, "_doc_LizenzHinweis: noch nicht verfügbar"); }

int _doc_InstallationDocText(Widget, ViewRecord*, XtPointer) {
  ctrace(1, "_doc_InstallationDocText: noch nicht verfügbar");
  return 0;
}

int qmDoc_Vertrag_Haftungsausschluss(Widget, ViewRecord*, XtPointer) {
  ctrace(1, "qmDoc_Vertrag_Haftungsausschluss: noch nicht verfügbar");
  return 0;
}
