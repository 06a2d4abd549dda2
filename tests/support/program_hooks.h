// What the recording stand-ins of the program's save hooks and of the
// article list saw, and the test programs' client list.
#pragma once

#include <vector>

struct ViewRecord;

namespace talvo_test {

struct SaveHookCalls {
  int beforeSave = 0;
  int beforeUpdate = 0;
  ViewRecord* lastView = nullptr;
};
extern SaveHookCalls saveHookCalls;

// The views the article list by trade was opened with, in order.
struct ArticleListCall {
  ViewRecord* view = nullptr;
  int choiceValue = 0;  // the parked choice value of the view's "artikel"
};
extern std::vector<ArticleListCall> articleListCalls;

// The client list (a selection list on the test display, built at its
// first opening) and the number of its openings.
extern ViewRecord* clientList;
extern int clientListOpened;

}  // namespace talvo_test
