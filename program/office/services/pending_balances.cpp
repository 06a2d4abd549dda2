// Stand-ins for the year balance, the third-country test and the account
// statement until the office reports are built: a zero debit balance, no
// third country, and the notice that the statement is not available.
#include "office_bookkeeping.h"

#include "qm_messages.h"
#include "qm_trace.h"

#include <cstdio>

int GetKontoJahresSaldo(Widget, const char*, const char*, double* amount, char* side) {
  ctrace(1, "GetKontoJahresSaldo: Salden noch nicht verfügbar");
  if (amount != nullptr) *amount = 0.0;
  if (side != nullptr) std::snprintf(side, 2, "%s", "S");
  return 1;
}

int qm_isLandDrittland(Widget, const char*) {
  ctrace(1, "qm_isLandDrittland: Länderprüfung noch nicht verfügbar");
  return 0;
}

int Run_KontoAuszug(Widget, ViewRecord*, XtPointer) {
  ctrace(1, "Run_KontoAuszug: Kontoauszug noch nicht verfügbar");
  qm_Info(1, "", "Diese Funktion ist in dieser Version noch nicht verfügbar.");
  return 0;
}
