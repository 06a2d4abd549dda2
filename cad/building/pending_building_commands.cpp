// Stand-ins for the building commands of the menus until the automatic wall
// dimensions and the opening generator are built: each tells the user that it is missing.
#include "building_commands.h"
#include "command_handlers.h"

void drawmasshelplines(Widget, short) { pendingFunctionNotice("drawmasshelplines"); }

void erzeugemaueroeffnungen(Widget, XtPointer, XtPointer) {
  pendingFunctionNotice("erzeugemaueroeffnungen");
}
