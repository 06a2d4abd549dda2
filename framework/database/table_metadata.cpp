// The table metadata array db: one TableRecord pointer per table number,
// filled from the server at start-up and kept for the run.
#include "qm_sqlmeta.h"

TableRecord* db[kTableSlots] = {};
