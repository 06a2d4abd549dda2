// The table metadata array db: one TableRecord per table number, filled
// from the server at start-up and kept for the run; the alias tables.
#include "qm_sql.h"
#include "qm_sqlmeta.h"

TableRecord* db[kTableSlots] = {};

bool InitializeMySql(MYSQL*, TableRecord**) { return false; }
int qmSQL_Create_Application_Table_Definitions() { return 0; }
void ResetMySql() {}
bool qmSql_GetEnumOptions(MYSQL*, int) { return false; }
bool qmSql_BuildAliases(const char*, const char*) { return false; }
