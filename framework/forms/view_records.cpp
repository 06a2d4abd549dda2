// The form toolkit's globals: the registered views, the answer of the last
// modal window and the menu description built last.
#include "qm_menu.h"
#include "qm_view.h"

ViewRecord* CBP[kMaxOpenViews] = {};
int modal_response = 0;
MenuDescription* LastPM = nullptr;
