// Stand-ins for the letterhead and report pictures until they are built:
// nothing is printed. Weak, so that the real functions take their place.
#include "qm_report.h"

#include "qm_trace.h"

__attribute__((weak)) void qmRp_PageHeader(Widget, ViewRecord*, int, int, int) {
  ctrace(1, "qmRp_PageHeader: Briefkopf noch nicht verfügbar");
}

__attribute__((weak)) void qmRp_PageBottom(Widget, ViewRecord*, int) {
  ctrace(1, "qmRp_PageBottom: Seitenfuß noch nicht verfügbar");
}

__attribute__((weak)) bool qmRp_PictureFromFile(Widget, const char*, const char*, float, float,
                                                 float, float, short, ViewRecord*) {
  ctrace(1, "qmRp_PictureFromFile: Bilder im Bericht noch nicht verfügbar");
  return false;
}
