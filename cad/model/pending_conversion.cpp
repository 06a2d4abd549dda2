// Stand-in for the conversion of older drawing versions until it is built:
// every conversion fails and the user is told so.
#include "drawing_services.h"
#include "qm_messages.h"
#include "qm_trace.h"

static const char kNotAvailable[] =
    "Diese Funktion ist in dieser Version noch nicht verfügbar.";

bool convertoldfile2newfile(Widget, const char*, const char*, const char*) {
  ctrace(1, "convertoldfile2newfile: Konvertierung noch nicht verfügbar");
  qm_Info(1, "", kNotAvailable);
  return false;
}
