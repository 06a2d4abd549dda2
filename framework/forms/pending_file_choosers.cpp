// Stand-ins for the file and directory choosers until the selection lists
// are built: the user is told, and nothing is chosen.
#include "qm_files.h"
#include "qm_messages.h"
#include "qm_trace.h"
#include "qm_view.h"

#include <string>

namespace {
constexpr char kNotAvailable[] = "Diese Funktion ist in dieser Version noch nicht verfügbar.";
}

int qm_SelectFile(Widget, short kind, unsigned char, char*, char*) {
  ctrace(1, ("qm_SelectFile: Dateiauswahl noch nicht verfügbar (Art " + std::to_string(kind) + ")")
                .c_str());
  qm_Info(1, "", kNotAvailable);
  return 0;
}

void qm_AskDir(Widget, const char*, char*, ViewRoutine, ViewRecord*) {
  ctrace(1, "qm_AskDir: Verzeichnisauswahl noch nicht verfügbar");
  qm_Info(1, "", kNotAvailable);
}
