// Fails a test that ends with answers still queued for the modal questions
// (answers, texts, random numbers): each stands for a question the test
// expected and the code never asked. The queues are emptied for the next
// test of the process either way.
#include "talvo_test.h"

#include "qm_answers.h"
#include "qm_numbers.h"
#include "qm_windows.h"

#include <string>

namespace talvo_test {
namespace {

// Marks the end of the queued random numbers: no test queues it.
constexpr double kLastRandom = -1.0e300;
// More queued random numbers than any test queues: the mark was lost.
constexpr int kMostRandoms = 100000;

}  // namespace

std::string takeUnusedAnswers() {
  std::string left;
  const auto add = [&left](const std::string& entry) {
    left += left.empty() ? entry : ", " + entry;
  };
  for (int answer = 0; qm_TakeQueuedAnswer(&answer);) add("answer " + std::to_string(answer));
  for (std::string text; qm_TakeQueuedTextAnswer(&text);) add("text \"" + text + "\"");
  // b_rnd takes queued numbers while any are queued: the mark ends them.
  qm_QueueRandom(kLastRandom);
  int randoms = 0;
  for (double random = b_rnd(); random != kLastRandom; random = b_rnd()) {
    if (++randoms > kMostRandoms) {
      ADD_FAILURE() << "the queue of random numbers does not end at its mark";
      qm_ClearRandoms();
      break;
    }
    add("random " + std::to_string(random));
  }
  return left;
}

namespace {

class UnusedAnswerCheck : public ::testing::EmptyTestEventListener {
  // Runs while the test is still the current one and before the result
  // printer (listeners see a test's end in reverse order): the failure is
  // the test's own and is printed with it.
  void OnTestEnd(const ::testing::TestInfo& test) override {
    const std::string left = takeUnusedAnswers();
    if (left.empty() || test.result()->Failed() || test.result()->Skipped()) return;
    ADD_FAILURE() << "queued for a question that was never asked: " << left;
  }
};

}  // namespace

void checkUnusedAnswers() {
  ::testing::UnitTest::GetInstance()->listeners().Append(new UnusedAnswerCheck);
}

}  // namespace talvo_test
