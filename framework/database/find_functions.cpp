// The find functions: queries through the client rule whose results come
// back as a truth value, a count, a text, or the values of a row written
// into the column buffers of a table record.
#include "qm_sql.h"
#include "qm_sqlmeta.h"

bool qmSql_Find(const char*) { return false; }
long qmSql_GetRows(Widget, const char*) { return 0; }
char* qmSql_FindMin(Widget, const char*, const char*, const char*, const char* d) { return const_cast<char*>(d); }
char* qmSql_FindMax(Widget, const char*, const char*, const char*, const char* d) { return const_cast<char*>(d); }
char* qmSql_FindField(Widget, const char*, const char*) { return nullptr; }
char* qmSql_getValueFromSelection(Widget, const char*) { return nullptr; }
bool qmSql_FindEntry(Widget, const char*, ColumnRecord**) { return false; }
bool qmSql_FindEntry_RetainValues(Widget, const char*, ColumnRecord**) { return false; }
bool qmSql_FindSet(Widget, const char*, MYSQL*, MYSQL_RES**, TableRecord*, long, long*, int*, int) { return false; }
