// Tests of the formula evaluator: operator order and 8-digit intermediate
// results, functions and constants, the refused formulas with their
// messages (read from the trace in start mode 3) and the operand splitters.
#include "qm_formula.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "talvo_test.h"

#include <cmath>
#include <span>
#include <string>
#include <vector>

namespace {

struct Computed {
  const char* formula;
  double expected;
};

class Formula : public ::testing::Test {
 protected:
  void SetUp() override {
    modul_init_mode = 3;
    zeichnung.Wall_Width = 0.24f;
    zeichnung.Wall_Height = 2.5f;
    mark_ = talvo_test::traceMark();
  }
  std::string traced() const { return talvo_test::traceSince(mark_); }

  // Evaluates a copy of the text; the flag starts at `flag`.
  double evaluate(const std::string& text, short* flag) {
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    const double value = functionevaluate_dbl(nullptr, buffer.data(), flag);
    lastText_ = buffer.data();
    return value;
  }

  // Each formula gives its value and sets the flag.
  void expectComputed(std::span<const Computed> cases) {
    for (const Computed& c : cases) {
      SCOPED_TRACE(c.formula);
      short flag = 5;
      EXPECT_DOUBLE_EQ(evaluate(c.formula, &flag), c.expected);
      EXPECT_EQ(flag, -1);
    }
  }

  std::string lastText_;

 private:
  std::size_t mark_ = 0;
};

}  // namespace

TEST_F(Formula, ComputesInTheOrderOfItsPassesWithEightDigitIntermediates) {
  const Computed cases[] = {
      {"1+2*3", 7},           {"(1+2)*3", 9},
      {"2^3^2", 64},          {"-2^2", 4},
      {"2*-3^2", 18},         {"10-2+3", 11},
      {"10-2-3", 5},          {"2--3", 5},
      {"pi*2", 6.2831853},    {"1.23456789", 1.23456789},
      {"(1.23456789)", 1.2345679}, {"0.0001*0.5+1", 1.00005},
      {"20000*20000+1", 400000000}, {"2.5*-2", -5},
      {" 1 + 2 ", 3},         {"((2+3)*(4-1))/5", 3},
      {"()+2", 2},            {"7/2", 3.5},
      {"7\\2", 3},            {"-7\\2", -3},
      {"7.6\\2", 4},          {"2*3\\4", 1},
      {"5!", 120},            {"0!", 0},
      {"3!!", 720},           {"170!", 7.2574156e+306},
      {"3<5", 1},             {"5<3", 0},
      {"2=1+1", 1},           {"0=1-1", 1},
      {"0<1+1", 1},           {"4>3", 1},
      {"1AND3", 1},           {"1OR2", 3},
      {"6AND3+1", 4},         {"NOT0", -1},
      {"NOT1", -2},           {"1AND-3", 1},
  };
  expectComputed(cases);
}

TEST_F(Formula, FunctionsAndConstants) {
  const Computed cases[] = {
      {"SQR(16)", 4},            {"SQR-16", 4},
      {"sqr 16", 4},             {"EXP(1)", 2.7182818},
      {"e", 2.718281828459045},  {"LOG(E)", 0.99999999},
      {"ARCTANH(0.5)", 0.54930614}, {"ARCCOS(0)", 1.5707964},
      {"ARCCOT(0)", 1.5707963},  {"ARCSEC(-2)", -2.4278683},
      {"ARCCSC(-2)", -3.9986647}, {"ARCSECH(1)", 0},
      {"SINCOS0", 1},            {"SIN(COS(0))", 0.84147098},
      {"SEC(0)", 1},             {"SECH(0)", 1},
      {"SINH(1)", 1.1752012},    {"TANH(1)", 0.76159416},
      {"COT(1)", 0.64209262},    {"CLG(1000)", 3},
      {"ABS(-2.5)", 2.5},        {"ATN(1)*4", 3.1415926},
      {"MH*2", 5},
  };
  expectComputed(cases);
}

// A number in exponent notation is the number it names, alone and inside a
// formula; "E" stays e where no digit stands in front of it.
TEST_F(Formula, ExponentNotationReadsAsWritten) {
  const Computed cases[] = {
      {"1E4", 10000},        {"1e3", 1000},          {"1E2", 100},
      {"-1e38", -1e38},      {"2.5e-3", 0.0025},     {"1E+2", 100},
      {"2.E3", 2000},        {"1e4*2", 20000},       {"2*1E-3+1", 1.002},
      {"(1e2)+1", 101},      {"SQR1E2", 10},         {"1,5e1", 15},
      {"2*E", 5.4365637},    {"E-1", 1.7182818},     {"EXP(0)+1e0", 2},
  };
  expectComputed(cases);
}

// What the evaluator refuses, told apart: a formula that names or computes
// a value that is NaN or infinite, and a text that is no formula (an
// exponent without digits, letters or an operator left over, a number
// that is not decimal). functionevaluate_dbl refuses both alike.
TEST_F(Formula, NonFiniteValuesAreToldApartFromTextsThatAreNoFormula) {
  const struct {
    const char* text;
    FormulaOutcome outcome;
    double value;  // for NotFinite: the infinity, or 0 for NaN
  } cases[] = {
      {"NAN", FormulaOutcome::NotFinite, 0},
      {"nan", FormulaOutcome::NotFinite, 0},
      {"INF", FormulaOutcome::NotFinite, HUGE_VAL},
      {"-inf", FormulaOutcome::NotFinite, -HUGE_VAL},
      {"Infinity", FormulaOutcome::NotFinite, HUGE_VAL},
      {"1E400", FormulaOutcome::NotFinite, HUGE_VAL},
      {"9^999", FormulaOutcome::NotFinite, HUGE_VAL},
      {"2*(9^999)", FormulaOutcome::NotFinite, HUGE_VAL},
      {"LOG0", FormulaOutcome::NotFinite, -HUGE_VAL},
      {"1E", FormulaOutcome::Refused, 0},
      {"1e+", FormulaOutcome::Refused, 0},
      {"2*1E", FormulaOutcome::Refused, 0},
      {".E2", FormulaOutcome::Refused, 0},
      {"AN", FormulaOutcome::Refused, 0},
      {"5X", FormulaOutcome::Refused, 0},
      {"5*", FormulaOutcome::Refused, 0},
      {"0X10", FormulaOutcome::Refused, 0},
      {"1/0", FormulaOutcome::Refused, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::string text = c.text;
    const FormulaResult result = qm_EvaluateFormula(nullptr, text.data());
    EXPECT_EQ(static_cast<int>(result.outcome), static_cast<int>(c.outcome));
    if (c.outcome == FormulaOutcome::NotFinite && c.value == 0) {
      EXPECT_TRUE(std::isnan(result.value)) << result.value;
    } else {
      EXPECT_EQ(result.value, c.value);
    }
    short flag = 5;
    EXPECT_EQ(evaluate(c.text, &flag), 0);
    EXPECT_EQ(flag, 0);
  }
  std::string plain = "1,5e1";
  const FormulaResult taken = qm_EvaluateFormula(nullptr, plain.data());
  EXPECT_EQ(static_cast<int>(taken.outcome), static_cast<int>(FormulaOutcome::Value));
  EXPECT_EQ(taken.value, 15);
  EXPECT_EQ(plain, "1.5e1");
}

// Every operand is read whole: a number with a letter or a second "." in
// it ("1D4": "D" is no exponent the reader knows) refuses the formula
// wherever it stands, alone or beside an operator, a function or in
// parentheses, and is never taken as the number in front of that letter.
// The rows below the refused ones are read whole as before.
TEST_F(Formula, AnOperandIsReadWholeOrTheFormulaIsRefused) {
  const char* refused[] = {
      "1D4",     "1D4*2",   "1d4*2",   "2*1D4",     "1D4/2",   "1D4+1",  "1-1D4",
      "1D+4*2",  "1D4^2",   "2^1D4",   "SQR1D4",    "SQR(1D4)", "(1D4)*2", "1D4=1",
      "1<1D4",   "1D4AND1", "1OR1D4",  "1.2.3*2",   "2*1.2.3", "1.2.3+1", "2^1.2.3",
  };
  for (const char* formula : refused) {
    SCOPED_TRACE(formula);
    std::string text = formula;
    const FormulaResult result = qm_EvaluateFormula(nullptr, text.data());
    EXPECT_EQ(static_cast<int>(result.outcome), static_cast<int>(FormulaOutcome::Refused))
        << "read as " << result.value;
    short flag = 5;
    EXPECT_EQ(evaluate(formula, &flag), 0);
    EXPECT_EQ(flag, 0);
  }
  const Computed whole[] = {
      {"1E4*2", 20000}, {"2*1E4", 20000}, {"1E+2+1", 101}, {"1-1E-2", 0.99},
      {"2.*3", 6},      {".5*2", 1},      {"2^1.5*2", 5.6568542}, {"SQR(1E2)", 10},
  };
  expectComputed(whole);
}

// A run of signs is one sign, the product of its signs, wherever it
// stands: in front of a number, a group, a function or behind an operator,
// also where a group or a function wrote a signed value beside a sign. The
// values are those of the arithmetic; a sign in front of a base belongs to
// it, as everywhere in these formulas (-2^2 is 4).
TEST_F(Formula, ARunOfSignsIsOneSignWhereverItStands) {
  const Computed arithmetic[] = {
      {"5*---5", -25},        {"4*+++2", 8},           {"---5", -5},
      {"--(-5)", -5},         {"--(-2)*3", -6},        {"+-+5", -5},
      {"-+-+5", 5},           {"++5", 5},              {"10---2", 8},
      {"10+-+-2", 12},        {"10-+-+-2", 8},         {"6/--3", 2},
      {"6/---3", -2},         {"3*-+-2", 6},           {"2*-(-3)", 6},
      {"-(-(-4))", -4},       {"1-(-(-1))", 0},        {"10*---(2+3)", -50},
      {"(---5)*2", -10},      {"2*---------3", -6},    {"2*----------3", 6},
      {"SQR--16", 4},         {"3--ABS(-2)", 5},       {"-ABS(-2)*-3", 6},
      {"0-NOT0", 1},          {"1<--2", 1},            {"--1=+-1", 0},
      {"--1E2", 100},         {"-+-1E-2", 0.01},       {"1E+2*--2", 200},
      {"7\\--2", 3},         {"7\\---2", -3},        {"2 * - - 3", 6},
      {"1=-1", 0},            {"-1=--1", 0},           {"-1=-+1", 1},
      {"2>-3", 1},            {"3<--2", 0},            {"-1<-2+5", 1},
      {"1OR-2", -1},          {"1OR--2", 3},           {"6AND-+-3", 2},
      {"2*-NOT0", 2},         {"-2*-NOT1", -4},
  };
  expectComputed(arithmetic);
  const Computed powers[] = {
      {"--2^2", 4}, {"---2^2", 4}, {"2*---3^2", 18}, {"2^--2", 4}, {"2^---1", 0.5}, {"-2^-+-2", 4},
  };
  expectComputed(powers);
}

TEST_F(Formula, CommaBecomesPointInTheCallersText) {
  short flag = 0;
  EXPECT_DOUBLE_EQ(evaluate("1,5*2", &flag), 3);
  EXPECT_EQ(flag, -1);
  EXPECT_EQ(lastText_, "1.5*2");
}

TEST_F(Formula, WallSizesAreReadAtEveryEvaluation) {
  short flag = 0;
  EXPECT_DOUBLE_EQ(evaluate("MB*2", &flag), 0.48);
  EXPECT_EQ(flag, -1);
  zeichnung.Wall_Width = 0.3f;
  EXPECT_DOUBLE_EQ(evaluate("MB*2", &flag), 0.6);
  zeichnung.Wall_Height = -2.75f;
  EXPECT_DOUBLE_EQ(evaluate("mh+mb", &flag), 3.05);
}

TEST_F(Formula, RefusedFormulasGiveZeroAndClearTheFlag) {
  const std::string longest = std::string(1278, '0') + "1";  // 1279 characters
  const char* cases[] = {
      "1/0",     "(1/0)+2", "2*(3+SQR(4/0))", "171!", "12345!", "^2",  "*3", ">1",
      "7\\0",    "7\\0.4",  "LOG0",           "COT0", "9^999",  "(-8)^(1/3)", "X1-3",
  };
  for (const char* formula : cases) {
    SCOPED_TRACE(formula);
    short flag = 5;
    EXPECT_EQ(evaluate(formula, &flag), 0);
    EXPECT_EQ(flag, 0);
  }
  short flag = 5;
  EXPECT_EQ(evaluate(longest, &flag), 1);
  EXPECT_EQ(flag, -1);
  EXPECT_EQ(evaluate(longest + "0", &flag), 0);
  EXPECT_EQ(flag, 0);
  // Groups written back longer than they stood must still fit.
  std::string thirds;
  while (thirds.size() + 6 <= 1279) thirds += "(1/3)+";
  thirds += "0";
  EXPECT_EQ(evaluate(thirds, &flag), 0);
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(traced().find("Klammeranzahl"), std::string::npos);
}

TEST_F(Formula, UnpairedParenthesesAreRefusedWithAMessage) {
  for (const char* formula : {"(2", ")1(", "2)", "(1))+((2)"}) {
    SCOPED_TRACE(formula);
    short flag = 5;
    EXPECT_EQ(evaluate(formula, &flag), 0);
    EXPECT_EQ(flag, 0);
  }
  const std::string trace = traced();
  std::size_t count = 0;
  for (std::size_t at = trace.find("Ungleiche Klammeranzahl."); at != std::string::npos;
       at = trace.find("Ungleiche Klammeranzahl.", at + 1)) {
    ++count;
  }
  EXPECT_EQ(count, 4u);
}

TEST_F(Formula, PercentAndQuoteOverflowsAreRefusedWithAMessage) {
  for (const char* formula : {"(%5)+1", "\"1\"", "2*(\"A\"=\"A\")"}) {
    SCOPED_TRACE(formula);
    short flag = 5;
    EXPECT_EQ(evaluate(formula, &flag), 0);
    EXPECT_EQ(flag, 0);
    EXPECT_NE(traced().find("Überlauf durch Prozentsymbol"), std::string::npos);
  }
}

TEST_F(Formula, EmptyTextGivesZeroAndLeavesTheFlag) {
  for (const char* formula : {"", "   "}) {
    SCOPED_TRACE(formula);
    short flag = 5;
    EXPECT_EQ(evaluate(formula, &flag), 0);
    EXPECT_EQ(flag, 5);
  }
  short flag = 5;
  EXPECT_EQ(functionevaluate_dbl(nullptr, nullptr, &flag), 0);
  EXPECT_EQ(flag, 5);
}

TEST(FormulaParts, TermblockSplitsAroundTheOperator) {
  const struct {
    const char* text;
    short position;
    const char* left;
    double leftValue;
    const char* rest;
    double rightValue;
  } cases[] = {
      {"3-2*4", 4, "3-", 2, "", 4},
      {"2*-3^2", 5, "2*", -3, "", 2},
      {"-2^2", 3, "", -2, "", 2},
      {"1e-05*2+1", 6, "", 1e-05, "+1", 2},
      {"4e+08+1", 6, "", 4e+08, "", 1},
      {"5*X", 2, "", 5, "X", 0},
      {"5*-X", 2, "", 5, "-X", 0},
      {"7", 9, "", 0, "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(c.position));
    char left[1280] = "?";
    char rest[1280] = "?";
    double leftValue = -99;
    double rightValue = -99;
    short position = c.position;
    termblock(&position, c.text, left, &leftValue, rest, &rightValue);
    EXPECT_STREQ(left, c.left);
    EXPECT_DOUBLE_EQ(leftValue, c.leftValue);
    EXPECT_STREQ(rest, c.rest);
    EXPECT_DOUBLE_EQ(rightValue, c.rightValue);
  }

  char rest[1280] = "?";
  double value = -99;
  short position = 3;
  termblockr("SQR-16+1", &position, rest, &value);
  EXPECT_STREQ(rest, "+1");
  EXPECT_DOUBLE_EQ(value, -16);
  position = 3;
  termblockr("SQR2.5E-3*2", &position, rest, &value);
  EXPECT_STREQ(rest, "*2");
  EXPECT_DOUBLE_EQ(value, 2.5e-3);
}

TEST(FormulaParts, DoubleSignsFoldInPlace) {
  const struct {
    const char* text;
    const char* expected;
  } cases[] = {{"2--3", "2+3"}, {"2+-3", "2-3"}, {"2-+3", "2-3"}, {"2++3", "2+3"},
               {"+++", "++"},   {"---", "+-"},   {"5", "5"},       {"", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%s", c.text);
    EXPECT_STREQ(functiondoublesign_str(buffer), c.expected);
    EXPECT_STREQ(buffer, c.expected);
  }
}

TEST(FormulaParts, RootAndLogarithmOfTheAbsoluteValue) {
  double value = -16;
  EXPECT_DOUBLE_EQ(functionquadrat_dbl(&value), 4);
  value = -2.718281828459045;
  EXPECT_DOUBLE_EQ(functionlogarithm_dbl(&value), 1);
}
