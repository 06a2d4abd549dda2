// Stand-in for the automatic wall dimensions until they are built: it
// tells the user that it is missing.
#include "building_commands.h"
#include "command_handlers.h"

void drawmasshelplines(Widget, short) { pendingFunctionNotice("drawmasshelplines"); }
