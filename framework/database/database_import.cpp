// The family of the database import: whether the conversion to the new
// database layout is still to be offered to this user.
#include "qm_client.h"

#include "qm_services.h"

bool qmSql_DetectNewSyntax(int) { return qm_DoneTag(nullptr, "convdone") != 0; }
