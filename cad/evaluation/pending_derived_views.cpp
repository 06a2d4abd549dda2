// Stand-in for the walk-through window until it is built: it tells the user
// that it is missing.
#include "command_handlers.h"
#include "derived_views.h"

void qmCad_CallAnimation() { pendingFunctionNotice("qmCad_CallAnimation"); }
