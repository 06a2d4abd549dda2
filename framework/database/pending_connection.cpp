// Stand-in for the database connection until the MySQL layer is built.
#include "qm_sql.h"
#include "qm_trace.h"

bool qmSql_InitConnection() {
  ctrace(1, "qmSql_InitConnection: Datenbankanbindung noch nicht verfügbar");
  return false;
}
