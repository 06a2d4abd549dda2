// Stand-in for the drawing optimiser until the cutting and optimising
// commands are built: the drawing stays as written.
#include "command_handlers.h"

#include "qm_trace.h"

#include <string>

void optimierezeichnung(Widget, const char*, const char* name) {
  ctrace(1, (std::string("optimierezeichnung: noch nicht verfügbar (") + (name != nullptr ? name : "") + ")").c_str());
}
