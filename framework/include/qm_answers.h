// Answer queue: the one test seam for modal questions. A test queues the
// answers in order; a question takes the oldest queued answer instead of
// waiting for the user, and waits as usual when the queue is empty.
#pragma once

#include <functional>

// Appends an answer (-1 first choice, 0 second choice, 27 cancelled, or a
// question's own value).
void qm_QueueAnswer(int answer);
// The same, with `before` run by the question that takes the answer, before
// it returns the answer: a user who answers only once something happened
// meanwhile (another process's step while the question is open).
void qm_QueueAnswerAfter(int answer, std::function<void()> before);
// Removes the oldest answer into *answer; false when the queue is empty.
bool qm_TakeQueuedAnswer(int* answer);
// Drops every queued answer.
void qm_ClearAnswers();

// Shift-state seam: a test forces the state the Shift query answers (0 or
// 1); -1 lets it follow the events again.
void qm_ForceShiftState(int state);
// The forced Shift state into *state; false when none is forced.
bool qm_ForcedShiftState(int* state);
