// Stand-in for the upgrade step of 2006-01-15 (restructuring of the
// oldest databases) until the legacy migration is built: such a database
// is refused before any question and left untouched.
#include "qm_client.h"

#include "qm_errortexts.h"
#include "qm_frame.h"
#include "qm_trace.h"

bool qmSql_UpgradeStep20060115(Widget, MYSQL*) {
  ctrace(1, "qmSql_UpgradeStep20060115: Stufe 2006-01-15 noch nicht verfügbar");
  qmVw_DispError(qmWidget_TopLevel, 0, "_UpdateTableFields", "2006-01-15",
                 "Diese Funktion ist in dieser Version noch nicht verfügbar.");
  return false;
}
