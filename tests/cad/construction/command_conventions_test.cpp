// What the construction commands share: the input-default format, the form
// stacks, and the standard questions on a real drawing with answers from
// the answer queue and the Shift seam.
#include "drawing_fixture.h"
#include "drawing_test.h"
#include "talvo_test.h"

#include "command_handlers.h"
#include "construction_commands.h"
#include "drawing_files.h"
#include "drawing_records.h"
#include "entity_readers.h"
#include "entity_writers.h"
#include "geometry.h"
#include "view_geometry.h"
#include "work_ranges.h"
#include "qm_answers.h"
#include "qm_kernel_arrays.h"
#include "qm_parameters.h"
#include "qm_system.h"

#include <string>

namespace {

// Values are rounded to four decimals and then lose trailing zeros, a bare decimal point and the
// sign of a zero.
TEST(InputFormat, OffersValuesWithoutNeedlessZerosOrSign) {
  struct Case {
    float value;
    const char* text;
  };
  // Both 0.00004 and -0.00004 round to a plain 0. 12345.6789f has no exact float, so its nearest
  // neighbour shows as 12345.6787, while 0.10005 rounds up to 0.1001.
  const Case cases[] = {{2.5f, "2.5"},       {3.0f, "3"},      {0.0f, "0"},
                        {-0.125f, "-0.125"}, {100.0f, "100"},  {0.00004f, "0"},
                        {-0.00004f, "0"},    {-0.0f, "0"},     {12345.6789f, "12345.6787"},
                        {-20.0f, "-20"},     {0.10005f, "0.1001"}};
  for (const Case& c : cases) EXPECT_EQ(std::string(functiongetinputformat_str(c.value)), c.text) << c.value;
}

// Argument 0 pushes the current form and returns the new depth, argument 1 pops into the form
// field and returns that form. The depths 1 and 2 hold only if the stack is empty when the test
// begins.
TEST(FormStacks, PopGivesBackWhatWasPushedAndEdgesChangeNothing) {
  talvosys.xorForm = 3;
  EXPECT_EQ(pushpopxorform(0), 1);
  talvosys.xorForm = 4;
  EXPECT_EQ(pushpopxorform(0), 2);
  talvosys.xorForm = 0;
  EXPECT_EQ(pushpopxorform(1), 4);
  EXPECT_EQ(pushpopxorform(1), 3);
  EXPECT_EQ(talvosys.xorForm, 3);
  // Empty: the form stays.
  talvosys.xorForm = 1;
  EXPECT_EQ(pushpopxorform(1), 1);
  EXPECT_EQ(talvosys.xorForm, 1);
  // Full: the 129th push changes nothing, the pops give the first 128 back.
  for (int k = 0; k < 128; ++k) {
    // The forms alternate 1, 2, 1, 2, so the last push (k = 127) leaves a 2 on top, distinct from
    // the 9 that must be turned away.
    talvosys.cursorForm = static_cast<std::uint8_t>(k % 2 + 1);
    EXPECT_EQ(pushpopcursorform(0), k + 1);
  }
  talvosys.cursorForm = 9;
  EXPECT_EQ(pushpopcursorform(0), 128);
  EXPECT_EQ(pushpopcursorform(1), 2);
  // Together with the pop above these make 128 pops, which leaves the stack empty for the last
  // check.
  for (int k = 0; k < 127; ++k) pushpopcursorform(1);
  talvosys.cursorForm = 7;
  EXPECT_EQ(pushpopcursorform(1), 7);
}

// With flag 0 the sign is "p" without a question. With flag 1 the answer decides, and 27 gives an
// empty text instead of a sign.
TEST(SolidSign, AsksOnlyWhenToldTo) {
  qm_ClearAnswers();
  talvosys.Use_QueryBox = 1;
  EXPECT_EQ(std::string(functionfragenachsolidpositiv_str(nullptr, 0)), "p");
  const std::pair<int, const char*> answers[] = {{-1, "p"}, {0, "n"}, {27, ""}};
  for (const auto& [answer, sign] : answers) {
    qm_QueueAnswer(answer);
    EXPECT_EQ(std::string(functionfragenachsolidpositiv_str(nullptr, 1)), sign);
  }
}

// The work arrays of the drawing work: a redisplay converts the drawing.
class Questions : public talvo_test::KernelArraysDrawingTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(KernelArraysDrawingTest::SetUp());
    open();
    openDisplayList();
    talvosys.Use_QueryBox = 1;
    zeichnung.layerVisible[1] = 1;
    zeichnung.Use_QueryManip = 1;
    qm_ClearAnswers();
    // Shift is forced up so that the keyboard's real state cannot silence a question.
    qm_ForceShiftState(0);
  }
  // Neither of the states the tests force may outlast the test, so the override is set to -1
  // before the base tears down.
  void TearDown() override {
    qm_ForceShiftState(-1);
    KernelArraysDrawingTest::TearDown();
  }

  // Line k runs from (0, k, 0) to (1, k, 0). A failed ASSERT leaves only this helper, and the
  // calling test goes on.
  static void addLines(int count) {
    for (int k = 0; k < count; ++k) {
      cadindex.applicationType = APPLICATION_NORMAL;
      ASSERT_GT(functionaddnewline_lng(0, static_cast<float>(k), 0, 1, static_cast<float>(k), 0,
                                       1, "black", "grey90", 1, 1, 1, ""),
                0);
    }
  }
  static void select(long n) {
    long number = n;
    // The read fills the shared cadindex record. Without it the write would put another record's
    // values under this number.
    ASSERT_NE(functionreadindex_short(&number), 0);
    cadindex.flags |= INDEX_SELECTED;
    writeindex(&number);
  }
  // True when the question took no answer (the queued one is still there).
  static bool unasked() {
    int answer = 0;
    const bool left = qm_TakeQueuedAnswer(&answer);
    qm_ClearAnswers();
    return left;
  }
};

TEST_F(Questions, EntryOrGroupAsksOnlyWhenAGroupExists) {
  addLines(2);
  qm_QueueAnswer(0);
  EXPECT_EQ(functioneintragodergruppe_short(nullptr), -1);
  EXPECT_EQ(functionallesodergruppe_short(nullptr), -1);
  EXPECT_TRUE(unasked());

  select(2);
  // Selected on a hidden layer is no group either.
  zeichnung.layerVisible[1] = 0;
  qm_QueueAnswer(0);
  EXPECT_EQ(functioneintragodergruppe_short(nullptr), -1);
  EXPECT_TRUE(unasked());
  zeichnung.layerVisible[1] = 1;

  // Each question consumes one answer and hands it back unchanged, hence one queued answer per
  // call.
  for (int answer : {-1, 0, 27}) {
    qm_QueueAnswer(answer);
    EXPECT_EQ(functioneintragodergruppe_short(nullptr), answer);
    qm_QueueAnswer(answer);
    EXPECT_EQ(functionallesodergruppe_short(nullptr), answer);
  }
}

// The answer is passed in and out: -1 on entry counts as decided and skips the question, 0 lets it
// be asked. The return value tells whether to go on (-1) or stop (0).
TEST_F(Questions, ManipGroupOrEntryKeepsAnAnswerGivenBefore) {
  addLines(1);
  select(1);
  short answer = -1;
  qm_QueueAnswer(0);
  EXPECT_EQ(manipgrouporentry(nullptr, &answer), -1);
  EXPECT_EQ(answer, -1);
  EXPECT_TRUE(unasked());

  answer = 0;
  qm_QueueAnswer(27);
  // Breaking off with 27 returns 0 and leaves the caller's answer at 0.
  EXPECT_EQ(manipgrouporentry(nullptr, &answer), 0);
  EXPECT_EQ(answer, 0);

  qm_QueueAnswer(0);
  EXPECT_EQ(manipgrouporentry(nullptr, &answer), -1);
  EXPECT_EQ(answer, 0);
}

// The three marks describe the files before the new lines and must be taken first. -1 comes back
// both when nothing is asked and after a No, so only the counts and file lengths show what
// happened.
TEST_F(Questions, KeepTheResultTakesNewRecordsBackOnNo) {
  addLines(1);
  // Silent with Shift held or without the setting.
  std::int32_t first = static_cast<std::int32_t>(functiongetnextfreezindexrecord_lng());
  std::int32_t indexMark = talvosys.indexLength, dataMark = talvosys.dataLength;
  addLines(2);
  qm_ForceShiftState(1);
  qm_QueueAnswer(0);
  EXPECT_EQ(functionfragebehalten_short(nullptr, &first, &indexMark, &dataMark), -1);
  EXPECT_TRUE(unasked());
  qm_ForceShiftState(0);
  zeichnung.Use_QueryManip = 0;
  qm_QueueAnswer(0);
  EXPECT_EQ(functionfragebehalten_short(nullptr, &first, &indexMark, &dataMark), -1);
  EXPECT_TRUE(unasked());
  zeichnung.Use_QueryManip = 1;

  qm_QueueAnswer(-1);
  EXPECT_EQ(functionfragebehalten_short(nullptr, &first, &indexMark, &dataMark), 0);
  // One line plus two: neither the silent calls nor the Yes took anything back.
  EXPECT_EQ(functiongetmaxrecords_lng(), 3);

  // Six new records go one by one, seven with a full redisplay: both
  // files are back at their marks either way.
  for (int added : {6, 7}) {
    SCOPED_TRACE(added);
    first = static_cast<std::int32_t>(functiongetnextfreezindexrecord_lng());
    indexMark = talvosys.indexLength;
    dataMark = talvosys.dataLength;
    addLines(added);
    qm_QueueAnswer(0);
    EXPECT_EQ(functionfragebehalten_short(nullptr, &first, &indexMark, &dataMark), -1);
    EXPECT_EQ(talvosys.indexLength, indexMark);
    EXPECT_EQ(talvosys.dataLength, dataMark);
    EXPECT_EQ(functiongetmaxrecords_lng(), 3);
  }
}

TEST(WorkRange, ResetEmptiesBothLists) {
  // Nonzero starting values make sure that the zeros come from the reset.
  talvosys.pointRangeStart = 4;
  talvosys.pointRangeEnd = 9;
  talvosys.lineRangeStart = 3;
  talvosys.lineRangeEnd = 8;
  resetkoorzaehler();
  EXPECT_EQ(talvosys.pointRangeStart + talvosys.pointRangeEnd + talvosys.lineRangeStart +
                talvosys.lineRangeEnd,
            0);
}

}  // namespace
