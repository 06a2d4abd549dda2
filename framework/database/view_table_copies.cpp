// The per-view table copies of db and the constraint texts and column
// defaults kept on db's records.
#include "qm_sqlmeta.h"

void qmSql_SetDBConstrain(TableRecord**, const char*, const char*) {}
void qmSql_DBField2Default(const char*, int, const char*) {}
