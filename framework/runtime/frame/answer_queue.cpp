// The answer queue of the modal questions: tests queue answers here, and
// every question looks here first before it asks the user.
#include "qm_answers.h"

#include <deque>

namespace {

std::deque<int>& queuedAnswers() {
  static std::deque<int> answers;
  return answers;
}

int forcedShiftState = -1;

}  // namespace

void qm_QueueAnswer(int answer) { queuedAnswers().push_back(answer); }

bool qm_TakeQueuedAnswer(int* answer) {
  std::deque<int>& answers = queuedAnswers();
  if (answers.empty()) return false;
  if (answer != nullptr) *answer = answers.front();
  answers.pop_front();
  return true;
}

void qm_ClearAnswers() { queuedAnswers().clear(); }

void qm_ForceShiftState(int state) { forcedShiftState = state < 0 ? -1 : (state != 0 ? 1 : 0); }

bool qm_ForcedShiftState(int* state) {
  if (forcedShiftState < 0) return false;
  if (state != nullptr) *state = forcedShiftState;
  return true;
}
