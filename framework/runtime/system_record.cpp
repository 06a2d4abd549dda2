// The one definition of the system record.
#include "qm_system.h"

SystemRecord talvosys = {"de_DE"};
