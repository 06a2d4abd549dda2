// Tests of the field event dispatch: bank order, the results of banks 6
// and 7, the code handed to bank 7, and checks stopping at their first
// false answer (the low 8 bits count).
#include "talvo_test.h"

#include "qm_view.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// Routines are plain function pointers without state of their own, so the stubs record their calls
// here. SetUp() empties both lists.
std::vector<std::string> calls;
std::vector<short> codesSeen;

int bank0(Widget, ViewRecord*, XtPointer) { calls.push_back("0"); return 1; }
int bank2False(Widget, ViewRecord*, XtPointer) { calls.push_back("2"); return 0; }
// 256 is 0x100: not zero as an int, but its low 8 bits are, so a check has to read it as false.
int bank2HighBitsOnly(Widget, ViewRecord*, XtPointer) { calls.push_back("2"); return 256; }
int bank3(Widget, ViewRecord*, XtPointer) { calls.push_back("3"); return 7; }
int bank6Five(Widget, ViewRecord*, XtPointer) { calls.push_back("6"); return 5; }
int bank7Code(Widget, ViewRecord*, XtPointer, short code) {
  calls.push_back("7");
  codesSeen.push_back(code);
  // The result depends on the code, so it shows both that bank 7 answered and which code it was
  // given.
  return 40 + code;
}

class FieldEvents : public ::testing::Test {
 protected:
  void SetUp() override {
    calls.clear();
    codesSeen.clear();
    // A new field for each test, so no routine registered by an earlier one is left in its tables.
    field_ = std::make_unique<ViewField>();
  }
  FieldEventTable& events() { return field_->events; }
  // The widget and the data pointer may be null here because none of the stubs uses them.
  int plain(short code) { return qm_ExecuteUserDefinedRoutines(nullptr, field_.get(), nullptr, code); }
  int check(short code) { return qm_ExecuteUserDefinedFunctions(nullptr, field_.get(), nullptr, code); }

  std::unique_ptr<ViewField> field_;
};

TEST_F(FieldEvents, PlainEventRunsBanksInOrderAndReturnsBankSixOrSeven) {
  events().bank[0][EV_BEFORE_CLEAR] = bank0;
  events().bank[3][EV_BEFORE_CLEAR] = bank3;
  EXPECT_EQ(plain(EV_BEFORE_CLEAR), 0);  // banks 0 to 5 give no result
  EXPECT_EQ(calls, (std::vector<std::string>{"0", "3"}));

  // `calls` is not cleared before this run, so only its result is checked; the order is checked
  // after the clear below.
  events().bank[6][EV_BEFORE_CLEAR] = bank6Five;
  EXPECT_EQ(plain(EV_BEFORE_CLEAR), 5);

  events().bank7[EV_BEFORE_CLEAR] = bank7Code;
  calls.clear();
  EXPECT_EQ(plain(EV_BEFORE_CLEAR), 40 + EV_BEFORE_CLEAR);  // bank 7 wins
  EXPECT_EQ(calls, (std::vector<std::string>{"0", "3", "6", "7"}));
  EXPECT_EQ(codesSeen, std::vector<short>{EV_BEFORE_CLEAR});
}

TEST_F(FieldEvents, CheckStopsAtFirstFalseAndReadsTheLowByte) {
  struct Case {
    const char* name;
    ViewRoutine bank2;
    int expected;
    std::vector<std::string> calls;
  };
  // In the last case the empty bank 2 is skipped, banks 0 and 3 answer 1 and 7, both true, and
  // bank 7's sum is cut to its low byte.
  const Case cases[] = {
      {"false stops banks 3 to 7", bank2False, 0, {"0", "2"}},
      {"256 is false: only the low 8 bits count", bank2HighBitsOnly, 0, {"0", "2"}},
      {"all true: bank 7's answer", nullptr, (40 + EV_CHECK_DELETE) & 0xff, {"0", "3", "7"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    calls.clear();
    // The cases share one field, so bank 2 is written each time; the null of the last case removes
    // the routine of the one before.
    events().bank[0][EV_CHECK_DELETE] = bank0;
    events().bank[2][EV_CHECK_DELETE] = c.bank2;
    events().bank[3][EV_CHECK_DELETE] = bank3;
    events().bank7[EV_CHECK_DELETE] = bank7Code;
    EXPECT_EQ(check(EV_CHECK_DELETE), c.expected);
    EXPECT_EQ(calls, c.calls);
  }
}

TEST_F(FieldEvents, CodeWithoutRoutinesChecksTrueAndIsNotDefined) {
  // With nothing registered a check allows the action, while a plain event gives 0.
  EXPECT_EQ(check(EV_CHECK_INSERT), 1);
  EXPECT_FALSE(qm_isExecuteUserDefinedFunction(nullptr, field_.get(), EV_CHECK_INSERT));
  events().bank7[EV_CHECK_INSERT] = bank7Code;
  EXPECT_TRUE(qm_isExecuteUserDefinedFunction(nullptr, field_.get(), EV_CHECK_INSERT));
  // Codes outside a bank reach no routine.
  EXPECT_EQ(plain(kEventCodes), 0);
  // -1 lies before the first slot, as kEventCodes lies behind the last. Bank 7 has a routine by
  // now, so the empty list also shows that asking whether one is defined does not run it.
  EXPECT_EQ(check(-1), 1);
  EXPECT_TRUE(calls.empty());
}

}  // namespace
