// Panes of a lazy menu bar wait with their entries unmade until the pane is
// first posted, a key is pressed, an entry's widget is asked for, or the
// program is idle after the bar's window is mapped. The state functions
// (menu_state.cpp) keep the changes asked for a waiting entry and make them
// once its pane's entries are made.
#pragma once

struct MenuDescription;

// True while the entry's pane waits with its entries unmade.
bool qmPm_EntryWaits(const MenuDescription* description, int entry);
// Makes on the entry's widget, in the order asked, the changes kept while
// its pane waited, and forgets them.
void qmPm_ApplyWaitingChanges(MenuDescription* description, int entry);
// Forgets the changes kept for the description's entries (a new build).
void qmPm_ForgetWaitingChanges(const MenuDescription* description);
