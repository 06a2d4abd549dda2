// Stand-ins for the menu state until the one-step commands are built: the
// group menu items, the menu toggles and the history items keep their
// state.
#include "command_handlers.h"
#include "display_list.h"

#include "qm_trace.h"

void fn_setpd_gruppe_aktiv(short) {
  ctrace(1, "fn_setpd_gruppe_aktiv: Menüzustand noch nicht verfügbar");
}

void fn_setpd_elem_aktiv(short) {
  ctrace(1, "fn_setpd_elem_aktiv: Menüzustand noch nicht verfügbar");
}

void initpulldownparameter(Widget) {
  ctrace(1, "initpulldownparameter: Menüzustand noch nicht verfügbar");
}
