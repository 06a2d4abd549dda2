// Stand-ins for the quantity take-off and the DXF export as the menus call
// them, until they are built: each tells the user that it is missing and
// reports the failure.
#include "command_handlers.h"
#include "quantity_exchange.h"

int dxfexport(Widget, const char*) {
  pendingFunctionNotice("dxfexport");
  return 0;
}
