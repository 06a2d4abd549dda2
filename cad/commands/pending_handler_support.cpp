// What the stand-ins of command handlers share until
// the last of them is built: a trace, and at a command's start the notice
// that the function is missing.
#include "command_handlers.h"

#include "qm_messages.h"
#include "qm_trace.h"

#include <string>

short pendingCommandHandler(const char* name, Widget, short, short phase, float, float, float,
                            short) {
  if (phase != kPhaseStart) return 0;
  ctrace(1, (std::string(name) + ": Befehl noch nicht verfügbar").c_str());
  qm_Info(1, "", "Diese Funktion ist in dieser Version noch nicht verfügbar.");
  return 0;
}

