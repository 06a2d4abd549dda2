// Stand-ins for the help-line commands and services until they are built.
#include "command_handlers.h"
#include "help_line_services.h"

#include "qm_dim.h"
#include "qm_kernel_arrays.h"
#include "qm_messages.h"
#include "qm_parameters.h"
#include "qm_trace.h"
#include "qm_window_records.h"

short new_helpline(Widget widget, short command, short phase, float x, float y, float z, short pointFlag) {
  return pendingCommandHandler("new_helpline", widget, command, phase, x, y, z, pointFlag);
}

// Stand-in: only a window that already shows the plan passes.
short functioncontrolplanviewok_short(Widget) {
  if (fenster != nullptr && fenster[dim1(&fenster_ad, zeichnung.currentWindow)].viewNumber == 1)
    return -1;
  ctrace(1, "functioncontrolplanviewok_short: Wechsel in die Aufsicht noch nicht verfügbar");
  qm_Info(1, "", "Diese Funktion ist in dieser Version noch nicht verfügbar.");
  return 0;
}
