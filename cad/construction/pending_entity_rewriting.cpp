// Stand-ins for rewriting and erasing entries until the manipulation family
// is built: each traces and changes nothing.
#include "manipulation.h"

#include "qm_trace.h"

void manipulateentity(Widget, long*, short, short, short) {
  ctrace(1, "manipulateentity: Manipulation noch nicht verfügbar");
}

void addnewsurfmanip(short, short, short, long* lastRecord) {
  ctrace(1, "addnewsurfmanip: Manipulation noch nicht verfügbar");
  if (lastRecord != nullptr) *lastRecord = 0;
}

short dodeleteentity(long) {
  ctrace(1, "dodeleteentity: Löschen noch nicht verfügbar");
  return 0;
}
