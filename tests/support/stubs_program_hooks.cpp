// Stand-ins for the program's hooks that libqum and libtalvo call, for test
// and benchmark executables that do not exercise them. The save hooks
// record their calls (program_hooks.h).
#include "program_hooks.h"
#include "talvo_program.h"

#include "qm_sqlmeta.h"
#include "qm_view.h"

#include <strings.h>

#include <deque>
#include <string>

namespace talvo_test {

std::deque<std::string>& queuedClientChoices() {
  static std::deque<std::string> choices;
  return choices;
}

void queueClientChoice(const std::string& number) { queuedClientChoices().push_back(number); }

int clientListOpened = 0;
SaveHookCalls saveHookCalls;
std::vector<ArticleListCall> articleListCalls;

}  // namespace talvo_test

// The client list: takes the oldest queued client number as the user's
// choice (none queued: the list stays open, nothing is chosen).
int mandant_sl(Widget parent, ViewRecord* view, XtPointer) {
  ++talvo_test::clientListOpened;
  std::deque<std::string>& choices = talvo_test::queuedClientChoices();
  if (choices.empty()) return 0;
  const std::string number = choices.front();
  choices.pop_front();
  const int table = dbnr_noinfo("mandant");
  if (table <= 0) return 0;
  for (int i = 0; i < db[table]->columnCount; ++i)
    if (strcasecmp(db[table]->columns[i]->columnName, "MANDANTEN_NR") == 0)
      qm_valcpy(db, table, i, number.c_str());
  if (db[table]->onChoice != nullptr) db[table]->onChoice(parent, view, nullptr);
  return 1;
}

int CheckTableBeforeSave(Widget, ViewRecord* view, XtPointer) {
  ++talvo_test::saveHookCalls.beforeSave;
  talvo_test::saveHookCalls.lastView = view;
  return 0;
}

int CheckTableBeforeUpdate(Widget, ViewRecord* view, XtPointer) {
  ++talvo_test::saveHookCalls.beforeUpdate;
  talvo_test::saveHookCalls.lastView = view;
  return 0;
}

// Every client pays in euros.
const char* qm_getMandantWaehrung(Widget) { return "EUR"; }
const char* qm_GetWaehrungsKurzzeichen(const char*) { return "€"; }

// The article list by trade: records the view and the choice value parked
// on its copy of "artikel"; nothing is chosen.
int artikel_by_gewerk_sl(Widget, ViewRecord* view, XtPointer) {
  int value = 0;
  const int table = dbnr_noinfo("artikel");
  if (view != nullptr && table > 0 && view->tables[table] != nullptr)
    value = view->tables[table]->onChoiceValue;
  talvo_test::articleListCalls.push_back({view, value});
  return 0;
}
