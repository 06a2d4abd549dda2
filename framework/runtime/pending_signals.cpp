// Stand-in for the installation of the crash handlers until the error chain
// with its signal handling is built.
#include "qm_error.h"
#include "qm_trace.h"

int qm_SetErrorSignal() {
  ctrace(1, "qm_SetErrorSignal: Signalbehandlung noch nicht verfügbar");
  return 0;
}
