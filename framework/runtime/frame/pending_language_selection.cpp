// Stand-in for the language selection view until the view framework is
// built: it reports that the function is not available and opens nothing.
#include "qm_translate.h"
#include "qm_trace.h"

static const char kLanguageSelectionMissing[] =
    "Diese Funktion ist in dieser Version noch nicht verfügbar.";

Widget qm_SelectLanguage(Widget, void*) {
  ctrace(1, kLanguageSelectionMissing);
  return nullptr;
}
