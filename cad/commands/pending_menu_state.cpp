// Stand-in for the menu state until it is built: the group menu items keep
// their state.
#include "display_list.h"

#include "qm_trace.h"

void fn_setpd_gruppe_aktiv(short) {
  ctrace(1, "fn_setpd_gruppe_aktiv: Menüzustand noch nicht verfügbar");
}
