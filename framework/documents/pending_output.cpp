// Stand-in for the end of one document until the report end and output
// dispatch are built: a document break ejects the page and sets up the
// next one in the same spool, the report end writes the trailer. Fax and
// e-mail documents are not sent.
#include "qm_report.h"

#include "qm_trace.h"

void qmRp_CloseDocument(Widget unused, ViewRecord* view, short finalFlag) {
  if (view == nullptr) return;
  if (view->report.outputMode == 4 || view->report.outputMode == 5)
    ctrace(1, "qmRp_CloseDocument: Versand noch nicht verfügbar");
  if (finalFlag == 0)
    qmRp_WriteTrailer(view);
  else
    FormFeedPage(unused, view);
}
