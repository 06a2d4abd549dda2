// Stand-in for the HTML writer's set-up until the documents subsystem is
// built: nothing is stored and no channel is set.
#include "qm_mail.h"
#include "qm_trace.h"

FILE* qmHtm_SetStdOut2HTM(int, const char*, const char*, const char*, const char*, const char*,
                          const char*) {
  ctrace(1, "qmHtm_SetStdOut2HTM: HTML-Ausgabe noch nicht verfügbar");
  return nullptr;
}
