// Stand-ins for the automatic backups and the restore of a former work
// until the drawing management is built: no backup is taken.
#include "command_handlers.h"

#include "qm_trace.h"

#include <string>

void doautobackup(Widget, int mode) {
  ctrace(1, ("doautobackup: Sicherungen noch nicht verfügbar (Modus " + std::to_string(mode) + ")")
                .c_str());
}

short new_restoreformerwork(Widget widget, short command, short phase, float x, float y,
                            float z, short pointFlag) {
  return pendingCommandHandler("new_restoreformerwork", widget, command, phase, x, y, z,
                               pointFlag);
}
