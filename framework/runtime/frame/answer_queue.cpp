// The answer queue of the modal questions: tests queue answers here, and
// every question looks here first before it asks the user.
#include "qm_answers.h"

#include <deque>
#include <utility>

namespace {

struct QueuedAnswer {
  int answer;
  std::function<void()> before;
};

std::deque<QueuedAnswer>& queuedAnswers() {
  static std::deque<QueuedAnswer> answers;
  return answers;
}

int forcedShiftState = -1;

}  // namespace

void qm_QueueAnswer(int answer) { queuedAnswers().push_back({answer, nullptr}); }

void qm_QueueAnswerAfter(int answer, std::function<void()> before) {
  queuedAnswers().push_back({answer, std::move(before)});
}

bool qm_TakeQueuedAnswer(int* answer) {
  std::deque<QueuedAnswer>& answers = queuedAnswers();
  if (answers.empty()) return false;
  QueuedAnswer taken = std::move(answers.front());
  answers.pop_front();
  if (taken.before) taken.before();
  if (answer != nullptr) *answer = taken.answer;
  return true;
}

void qm_ClearAnswers() { queuedAnswers().clear(); }

void qm_ForceShiftState(int state) { forcedShiftState = state < 0 ? -1 : (state != 0 ? 1 : 0); }

bool qm_ForcedShiftState(int* state) {
  if (forcedShiftState < 0) return false;
  if (state != nullptr) *state = forcedShiftState;
  return true;
}
