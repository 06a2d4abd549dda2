// The answers a test leaves queued: read back in order, and the queues
// empty afterwards.
#include "talvo_test.h"

#include "qm_answers.h"
#include "qm_numbers.h"
#include "qm_windows.h"

#include <string>

TEST(UnusedAnswers, EveryQueueIsReadInOrderAndLeftEmpty) {
  qm_QueueAnswer(-1);
  qm_QueueAnswer(27);
  qm_QueueTextAnswer("Wand");
  qm_QueueRandom(0.25);
  qm_QueueRandom(0.5);
  EXPECT_EQ(talvo_test::takeUnusedAnswers(),
            "answer -1, answer 27, text \"Wand\", random 0.250000, random 0.500000");
  EXPECT_EQ(talvo_test::takeUnusedAnswers(), "");
  int answer = 5;
  EXPECT_FALSE(qm_TakeQueuedAnswer(&answer));
  std::string text;
  EXPECT_FALSE(qm_TakeQueuedTextAnswer(&text));
  // The generator's own numbers again: nothing of the queue is left.
  const double next = b_rnd();
  EXPECT_GE(next, 0.0);
  EXPECT_LE(next, 1.0);
}
