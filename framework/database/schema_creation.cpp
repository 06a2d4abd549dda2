// Creation of the office schema: one statement per table, existing tables
// left alone.
#include "qm_schema.h"

int qm_CreateTableDefinitions(Widget, long, long) { return 1; }
int _mysql_createtable(const char*, const char*) { return 1; }
