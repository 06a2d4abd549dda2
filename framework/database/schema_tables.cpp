// The 106 tables of the office database in creation order.
#include "qm_schema.h"

std::span<const SchemaTable> qmSql_SchemaTables() { return {}; }
