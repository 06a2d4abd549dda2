// The formula evaluator: prepares the typed text (upper case, no blanks,
// constants written out), then runs fixed passes over it, each replacing one
// operation by its result with 8 significant digits until a number remains.
// A number in exponent notation ("1E4", "2.5e-3") is read as written; every
// operand is read in full or the formula is refused ("1D4*2": "D" is no
// exponent strtod reads), and what remains after the passes must be one
// number in full. A run of signs is one sign, the product of its signs
// ("5*---5" is -25), wherever it stands.
#include "qm_fields.h"
#include "qm_formula.h"
#include "qm_messages.h"
#include "qm_numbers.h"
#include "qm_parameters.h"
#include "qm_strings.h"
#include "qm_text.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstring>
#include <libintl.h>
#include <locale.h>
#include <optional>
#include <string>
#include <system_error>

#include "plain_helpers.h"

using qm_plain::isDigit;
using qm_plain::readNumber;
using qm_plain::replaceAll;

namespace {

constexpr std::size_t kWorkingTextLimit = 1279;
// Guards the passes against texts that a rebuild leaves unchanged (an
// unknown name in front of an operand); far above what 1279 characters need.
constexpr int kOperationLimit = 4096;

constexpr double kHalfPiSingle = 1.5707963705062866;
constexpr double kPiSingle = 3.1415927410125732;
constexpr double kHalfPi = 1.5707963267948966;

const char kUnequalParentheses[] = "Ungleiche Klammeranzahl.";
const char kPercentOverflow[] = "Überlauf durch Prozentsymbol";

void showMessage(const char* text) {
  qm_InfoWait(4, "", dcgettext("quilmer", text, LC_MESSAGES));
}

// The canonical text of a value: " %.8g" without its leading blank.
std::string numberText(double value) {
  char buffer[64];
  const auto written = std::to_chars(buffer, buffer + sizeof buffer, value,
                                     std::chars_format::general, 8);
  return std::string(buffer, written.ptr);
}

bool isPlainNumber(const std::string& text) {
  const std::string canonical = numberText(readNumber(text));
  return text == canonical || (text.size() == canonical.size() + 1 && text[0] == '+' &&
                               text.compare(1, std::string::npos, canonical) == 0);
}

bool isMantissaEnd(char c) { return isDigit(c) || c == '.'; }
bool isSign(char c) { return c == '+' || c == '-'; }
bool isExponentLetter(char c) { return c == 'D' || c == 'E' || c == 'd' || c == 'e'; }

struct LeftOperand {
  std::string front;  // the text in front of the operand
  double value;
  bool whole = true;  // false when the number took only a start of the operand
};

// The number written directly in front of index `op`. A sign belongs to it
// unless a digit or "." stands before the sign (then it is an operator); an
// exponent letter belongs to it once, and only behind a digit or ".".
LeftOperand leftOperand(const std::string& text, std::size_t op) {
  std::size_t start = op;
  bool exponentPassed = false;
  auto exponentAt = [&](std::size_t i) {
    return !exponentPassed && isExponentLetter(text[i]) && i > 0 && isMantissaEnd(text[i - 1]);
  };
  while (start > 0) {
    const std::size_t i = start - 1;
    const char c = text[i];
    if (isMantissaEnd(c)) {
      start = i;
    } else if (exponentAt(i)) {
      exponentPassed = true;
      start = i;
    } else if (isSign(c)) {
      if (i > 0 && isMantissaEnd(text[i - 1])) break;
      if (i > 0 && exponentAt(i - 1)) {
        exponentPassed = true;
        start = i - 1;
        continue;
      }
      start = i;
      break;
    } else {
      break;
    }
  }
  const std::string operand = text.substr(start, op - start);
  std::size_t used = 0;
  const double value = readNumber(operand, &used);
  return {text.substr(0, start), value, used == operand.size()};
}

struct RightOperand {
  std::string rest;  // the text behind the operand
  double value;
  bool whole = true;  // false when the number took only a start of the operand
};

// The number that starts at index `start` (behind an operator or a function
// name).
RightOperand rightOperand(const std::string& text, std::size_t start) {
  const std::string after = start < text.size() ? text.substr(start) : std::string();
  std::size_t used = 0;
  const double value = readNumber(after, &used);
  if (after == numberText(value)) return {std::string(), value};
  std::size_t i = 0;
  if (i < after.size() && isSign(after[i])) {
    const bool agrees = (after[i] == '+' && value > 0) || (after[i] == '-' && value < 0);
    if (!agrees) return {after, value};
    ++i;
  }
  bool dot = false;
  bool exponent = false;
  while (i < after.size()) {
    const char c = after[i];
    if (isDigit(c)) {
      ++i;
    } else if (c == '.' && !dot && !exponent) {
      dot = true;
      ++i;
    } else if (isExponentLetter(c) && !exponent) {
      exponent = true;
      ++i;
      if (i < after.size() && isSign(after[i])) ++i;
    } else {
      break;
    }
  }
  // The number stopped inside the operand ("1D4"): it is no number in full.
  return {after.substr(i), value, used >= i};
}

// "E" stands for e except inside "EXP" and "SEC" (and so "SECH", "ARCSEC",
// "ARCSECH") and behind a digit or ".", where it is the exponent letter of
// the number in front; false when such an exponent has no digits ("1E",
// "1E+").
bool replaceEuler(std::string& text) {
  static const std::string euler = "2.71828182845904523536";
  std::string result;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool inName =
        text.compare(i, 3, "EXP") == 0 || (i > 0 && text.compare(i - 1, 3, "SEC") == 0);
    if (text[i] != 'E' || inName) {
      result += text[i];
      continue;
    }
    if (i == 0 || !isMantissaEnd(text[i - 1])) {
      result += euler;
      continue;
    }
    const std::size_t digits = i + 1 < text.size() && isSign(text[i + 1]) ? i + 2 : i + 1;
    if (digits >= text.size() || !isDigit(text[digits])) return false;
    result += text[i];
  }
  text.swap(result);
  return true;
}

// The wall size as the number it was set to (the float's shortest text), so
// that a width of 0.24 reads 0.24 and not 0.23999999.
std::string wallSizeText(float size) {
  char buffer[64];
  const auto written = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(size));
  return numberText(readNumber(std::string(buffer, written.ptr)));
}

// False when an exponent has no digits. "E" goes first, so that the digits
// written out for "PI" never take it as their exponent.
bool writeOutConstants(std::string& text) {
  if (!replaceEuler(text)) return false;
  replaceAll(text, "PI", "3.14159265358979323846");
  replaceAll(text, "MB", wallSizeText(zeichnung.Wall_Width));
  replaceAll(text, "MH", wallSizeText(zeichnung.Wall_Height));
  return true;
}

// Every run of signs made the one sign of its product: "--" and "-+-"
// become "+", "+-" and "---" "-". The first sign of a run may be an
// operator: a - (-b) is a + b, so the product stands for both.
void foldSignRuns(std::string& text) {
  std::string folded;
  folded.reserve(text.size());
  for (const char c : text) {
    if (isSign(c) && !folded.empty() && isSign(folded.back()))
      folded.back() = folded.back() == c ? '+' : '-';
    else
      folded += c;
  }
  text.swap(folded);
}

// Parentheses that pair up, each ")" closing an earlier "(".
bool parenthesesPair(const std::string& text) {
  int depth = 0;
  for (const char c : text) {
    if (c == '(') ++depth;
    if (c == ')' && --depth < 0) return false;
  }
  return depth == 0;
}

struct Function {
  const char* name;
  double (*compute)(double);
};

double hyperbolicSine(double x) { return (std::exp(x) - std::exp(-x)) / 2; }
double hyperbolicTangent(double x) {
  return (std::exp(x) - std::exp(-x)) / (std::exp(x) + std::exp(-x));
}
double arccsch(double x) {
  if (x > 0) return std::log(std::fabs((std::sqrt(x * x + 1) + 1) / x));
  if (x < 0) return std::log(std::fabs((1 - std::sqrt(x * x + 1)) / x));
  return std::log(std::fabs(1 / x));
}
double arccsc(double x) {
  const double base = std::atan(x / std::sqrt(std::fabs(x * x - 1)));
  if (x > 0) return base;
  return x == 0 ? base - kHalfPiSingle : base - kPiSingle;
}

// Longer names stand before the names they contain.
const Function kFunctions[] = {
    {"ARCSINH", [](double x) { return std::log(std::fabs(x + std::sqrt(std::fabs(x * x + 1)))); }},
    {"ARCCOSH", [](double x) { return std::log(std::fabs(x + std::sqrt(std::fabs(x * x - 1)))); }},
    {"ARCTANH", [](double x) { return 0.5 * std::log(std::fabs((1 + x) / (1 - x))); }},
    {"ARCSECH",
     [](double x) { return std::log(std::fabs((std::sqrt(std::fabs(1 - x * x)) + 1) / x)); }},
    {"ARCCSCH", arccsch},
    {"ARCCOTH", [](double x) { return 0.5 * std::log(std::fabs((x + 1) / (x - 1))); }},
    {"ARCSIN", [](double x) { return std::atan(x / std::sqrt(std::fabs(1 - x * x))); }},
    {"ARCCOS",
     [](double x) { return kHalfPiSingle - std::atan(x / std::sqrt(std::fabs(1 - x * x))); }},
    {"ARCSEC",
     [](double x) {
       const double base = std::atan(x / std::sqrt(std::fabs(x * x - 1)));
       return x <= 0 ? base - kHalfPiSingle : base;
     }},
    {"ARCCSC", arccsc},
    {"ARCCOT", [](double x) { return std::atan(x) + kHalfPi; }},
    {"SINH", hyperbolicSine},
    {"TANH", hyperbolicTangent},
    {"SECH", [](double x) { return 2 / (std::exp(x) + std::exp(-x)); }},
    {"CSCH", [](double x) { return 2 / (std::exp(x) - std::exp(-x)); }},
    {"COTH", [](double x) { return (std::exp(x) + std::exp(-x)) / (std::exp(x) - std::exp(-x)); }},
    {"SEC", [](double x) { return 1 / std::cos(x); }},
    {"CSC", [](double x) { return 1 / std::sin(x); }},
    {"COT", [](double x) { return 1 / std::tan(x); }},
    {"SIN", [](double x) { return std::sin(x); }},
    {"COS", [](double x) { return std::cos(x); }},
    {"TAN", [](double x) { return std::tan(x); }},
    {"ATN", [](double x) { return std::atan(x); }},
    {"LOG", [](double x) { return std::log(std::fabs(x)); }},
    {"EXP", [](double x) { return std::exp(x); }},
    {"SQR", [](double x) { return std::sqrt(std::fabs(x)); }},
    {"CLG", [](double x) { return std::log(std::fabs(x)) * 0.43429448190325104; }},
    {"ABS", [](double x) { return std::fabs(x); }},
    {"NOT", [](double x) { return static_cast<double>(static_cast<short>(~round_short(x))); }},
};

FormulaResult evaluatePrepared(std::string text);

// One evaluation's working text and the state of its passes.
class Passes {
 public:
  explicit Passes(std::string text) : text_(std::move(text)) {}

  FormulaResult run();

 private:
  enum class Step { Next, Done, Refused };

  Step parentheses();
  Step functions();
  Step factorials();
  Step powers();
  Step productsAndQuotients();
  Step sumsAndDifferences();
  Step comparisons();
  Step logicalOperators();
  // Writes front + canonical text of the value + rest as the new text.
  // Done when the text is then that number alone.
  Step rebuild(const std::string& front, double value, const std::string& rest);

  std::string text_;
  double result_ = 0;
  int operations_ = 0;
  // What a refusal means: NotFinite once a value came out NaN or infinite.
  FormulaResult refusal_{0, FormulaOutcome::Refused};
};

Passes::Step Passes::rebuild(const std::string& front, double value, const std::string& rest) {
  if (!std::isfinite(value)) {
    refusal_ = {value, FormulaOutcome::NotFinite};
    return Step::Refused;
  }
  if (++operations_ > kOperationLimit) return Step::Refused;
  const std::string number = numberText(value);
  text_ = front + number + rest;
  if (text_.size() > kWorkingTextLimit) return Step::Refused;
  if (text_ != number) return Step::Next;
  result_ = readNumber(number);
  return Step::Done;
}

Passes::Step Passes::parentheses() {
  for (std::size_t open = text_.find('('); open != std::string::npos;
       open = text_.find('(', open + 1)) {
    const short match = pmatch_short(text_.c_str() + open);
    if (match < 2) return Step::Refused;
    const std::size_t close = open + static_cast<std::size_t>(match) - 1;
    const std::string inner = text_.substr(open + 1, close - open - 1);
    if (!inner.empty() && inner[0] == '%') {
      showMessage(kPercentOverflow);
      return Step::Refused;
    }
    double value = readNumber(inner);
    if (!isPlainNumber(inner)) {
      const FormulaResult nested = evaluatePrepared(inner);
      if (nested.outcome != FormulaOutcome::Value) {
        refusal_ = nested;
        return Step::Refused;
      }
      value = nested.value;
    }
    text_ = text_.substr(0, open) + numberText(value) + text_.substr(close + 1);
    if (text_.size() > kWorkingTextLimit) return Step::Refused;
  }
  return Step::Next;
}

Passes::Step Passes::functions() {
  for (const Function& function : kFunctions) {
    const std::size_t length = std::strlen(function.name);
    for (std::size_t at = text_.find(function.name); at != std::string::npos;
         at = text_.find(function.name)) {
      const RightOperand argument = rightOperand(text_, at + length);
      if (!argument.whole) return Step::Refused;
      if (rebuild(text_.substr(0, at), function.compute(argument.value), argument.rest) ==
          Step::Refused) {
        return Step::Refused;
      }
    }
  }
  return Step::Next;
}

// n! of the run of digits in front of each "!" (none reads 0); five digits
// or a value above 170 refuse the formula.
Passes::Step Passes::factorials() {
  for (std::size_t bang = text_.find('!'); bang != std::string::npos; bang = text_.find('!')) {
    std::size_t start = bang;
    while (start > 0 && isDigit(text_[start - 1])) --start;
    if (bang - start >= 5) return Step::Refused;
    const int n = bang == start ? 0 : std::stoi(text_.substr(start, bang - start));
    if (n > 170) return Step::Refused;
    if (rebuild(text_.substr(0, start), factorial_dbl(static_cast<short>(n)),
                text_.substr(bang + 1)) == Step::Refused) {
      return Step::Refused;
    }
  }
  return Step::Next;
}

// Left to right, the sign in front of the base belonging to it.
Passes::Step Passes::powers() {
  for (;;) {
    const std::size_t at = text_.find('^');
    if (at == std::string::npos) return Step::Next;
    if (at == 0) return Step::Refused;
    const LeftOperand left = leftOperand(text_, at);
    const RightOperand right = rightOperand(text_, at + 1);
    if (!left.whole || !right.whole) return Step::Refused;
    const Step step = rebuild(left.front, std::pow(left.value, right.value), right.rest);
    if (step != Step::Next) return step;
  }
}

// "*", "/" and the integer division "\" in the order they stand.
Passes::Step Passes::productsAndQuotients() {
  for (;;) {
    const std::size_t at = text_.find_first_of("*/\\");
    if (at == std::string::npos || at + 1 == text_.size()) return Step::Next;
    if (at == 0) return Step::Refused;
    const LeftOperand left = leftOperand(text_, at);
    const RightOperand right = rightOperand(text_, at + 1);
    if (!left.whole || !right.whole) return Step::Refused;
    double value = 0;
    if (text_[at] == '*') {
      value = left.value * right.value;
    } else if (text_[at] == '/') {
      if (right.value == 0) return Step::Refused;
      value = left.value / right.value;
    } else {
      const int divisor = round_short(right.value);
      if (divisor == 0) return Step::Refused;
      value = round_short(left.value) / divisor;
    }
    const Step step = rebuild(left.front, value, right.rest);
    if (step != Step::Next) return step;
  }
}

// The first "+" or "-" that stands behind the end of a number (a digit or
// "."); npos when there is none. A sign behind anything else is the sign of
// the number behind it: of an exponent ("1E-5"), or behind a comparison or
// a name ("1=-1", "1OR-2").
std::size_t firstAdditiveOperator(const std::string& text) {
  for (std::size_t i = 1; i < text.size(); ++i) {
    if (isSign(text[i]) && isMantissaEnd(text[i - 1])) return i;
  }
  return std::string::npos;
}

Passes::Step Passes::sumsAndDifferences() {
  for (;;) {
    const std::size_t at = firstAdditiveOperator(text_);
    if (at == std::string::npos || at + 1 == text_.size()) return Step::Next;
    const LeftOperand left = leftOperand(text_, at);
    const RightOperand right = rightOperand(text_, at + 1);
    if (!left.whole || !right.whole) return Step::Refused;
    const double value = text_[at] == '+' ? left.value + right.value : left.value - right.value;
    const Step step = rebuild(left.front, value, right.rest);
    if (step != Step::Next) return step;
  }
}

// The comparison operator that stands last of "=", ">" and "<"; npos if none.
std::size_t lastComparison(const std::string& text) {
  std::size_t found = std::string::npos;
  for (const char op : {'=', '>', '<'}) {
    const std::size_t at = text.find(op);
    if (at != std::string::npos && (found == std::string::npos || at > found)) found = at;
  }
  return found;
}

double compareTexts(char op, const std::string& left, const std::string& right) {
  const int order = std::strcmp(left.c_str(), right.c_str());
  if (op == '=') return order == 0 ? 1 : 0;
  if (op == '>') return order > 0 ? -1 : 0;
  return order < 0 ? -1 : 0;
}

double compareNumbers(char op, double left, double right) {
  if (op == '=') return left == right ? 1 : 0;
  if (op == '>') return left > right ? 1 : 0;
  return left < right ? 1 : 0;
}

Passes::Step Passes::comparisons() {
  for (;;) {
    const std::size_t at = lastComparison(text_);
    if (at == std::string::npos) return Step::Next;
    if (at == 0) return Step::Refused;
    const char op = text_[at];
    Step step;
    if (text_[at - 1] == '"') {
      // "left"<op>"right": the quotes are taken with the strings.
      const std::size_t open = at >= 2 ? text_.rfind('"', at - 2) : std::string::npos;
      const std::size_t leftStart = open == std::string::npos ? 0 : open + 1;
      const std::string front = open == std::string::npos ? std::string() : text_.substr(0, open);
      const std::string left = text_.substr(leftStart, at - 1 - leftStart);
      const std::size_t rightStart = std::min(at + 2, text_.size());
      const std::size_t close = text_.find('"', rightStart);
      const std::string right = text_.substr(rightStart, close == std::string::npos
                                                             ? std::string::npos
                                                             : close - rightStart);
      const std::string behind =
          close == std::string::npos ? std::string() : text_.substr(close + 1);
      step = rebuild(front, compareTexts(op, left, right), behind);
    } else {
      const LeftOperand left = leftOperand(text_, at);
      const RightOperand right = rightOperand(text_, at + 1);
      if (!left.whole || !right.whole) return Step::Refused;
      step = rebuild(left.front, compareNumbers(op, left.value, right.value), right.rest);
    }
    if (step != Step::Next) return step;
  }
}

Passes::Step Passes::logicalOperators() {
  for (const char* name : {"AND", "OR"}) {
    const std::size_t length = std::strlen(name);
    for (std::size_t at = text_.find(name); at != std::string::npos; at = text_.find(name)) {
      const LeftOperand left = leftOperand(text_, at);
      const RightOperand right = rightOperand(text_, at + length);
      if (!left.whole || !right.whole) return Step::Refused;
      const short a = round_short(left.value);
      const short b = round_short(right.value);
      const int value = name[0] == 'A' ? (a & b) : (a | b);
      const Step step = rebuild(left.front, value, right.rest);
      if (step != Step::Next) return step;
    }
  }
  return Step::Next;
}

// The value of a text that is one decimal number in full (a sign, digits
// with at most one ".", an exponent, or the names of NaN and infinity that
// strtod reads); nullopt for anything else, such as "5*", "1E" or "AN".
std::optional<double> wholeNumber(const std::string& text) {
  const char* first = text.data();
  const char* last = first + text.size();
  if (first != last && *first == '+') ++first;
  double parsed = 0;
  const auto [end, error] = std::from_chars(first, last, parsed, std::chars_format::general);
  if (error == std::errc::invalid_argument || end != last) return std::nullopt;
  // Out of range keeps `parsed`: strtod gives the infinity or the zero.
  return readNumber(text);
}

FormulaResult Passes::run() {
  if (parentheses() == Step::Refused) return refusal_;
  // Groups written back as signed numbers join the signs in front of them.
  foldSignRuns(text_);
  if (isPlainNumber(text_)) return {readNumber(text_), FormulaOutcome::Value};
  if (functions() == Step::Refused || factorials() == Step::Refused) return refusal_;
  // So do negative values of functions.
  foldSignRuns(text_);
  for (Step (Passes::*pass)() : {&Passes::powers, &Passes::productsAndQuotients,
                                 &Passes::sumsAndDifferences, &Passes::comparisons,
                                 &Passes::logicalOperators}) {
    const Step step = (this->*pass)();
    if (step == Step::Refused) return refusal_;
    if (step == Step::Done) return {result_, FormulaOutcome::Value};
  }
  const std::optional<double> value = wholeNumber(text_);
  if (!value) return {0, FormulaOutcome::Refused};
  if (!std::isfinite(*value)) return {*value, FormulaOutcome::NotFinite};
  return {*value, FormulaOutcome::Value};
}

// Evaluates a text that is already prepared (upper case, no blanks,
// constants written out, parentheses paired).
FormulaResult evaluatePrepared(std::string text) {
  if (text.empty()) return {0, FormulaOutcome::Value};
  if (text[0] == '"') {
    showMessage(kPercentOverflow);
    return {0, FormulaOutcome::Refused};
  }
  return Passes(std::move(text)).run();
}

// Upper case, without blanks, constants written out; nullopt when an
// exponent has no digits.
std::optional<std::string> prepared(const char* text) {
  std::string result;
  for (const char* c = text; *c != '\0'; ++c) {
    if (*c == ' ') continue;
    result += (*c >= 'a' && *c <= 'z') ? static_cast<char>(*c - 'a' + 'A') : *c;
  }
  if (!writeOutConstants(result)) return std::nullopt;
  return result;
}

void copyOut(char* buffer, const std::string& text) {
  if (buffer == nullptr) return;
  const std::size_t length = std::min(text.size(), kWorkingTextLimit);
  std::memcpy(buffer, text.data(), length);
  buffer[length] = '\0';
}

}  // namespace

FormulaResult qm_EvaluateFormula(Widget, char* text) {
  if (text == nullptr || text[std::strspn(text, " ")] == '\0') return {0, FormulaOutcome::Value};
  for (char* c = text; *c != '\0'; ++c) {
    if (*c == ',') *c = '.';
  }
  const std::optional<std::string> formula = prepared(text);
  // An exponent without digits and a text too long are refused without a
  // message, like the overflows of the passes.
  if (!formula || formula->size() > kWorkingTextLimit) return {0, FormulaOutcome::Refused};
  if (!parenthesesPair(*formula)) {
    showMessage(kUnequalParentheses);
    return {0, FormulaOutcome::Refused};
  }
  return evaluatePrepared(*formula);
}

double functionevaluate_dbl(Widget widget, char* text, short* ok) {
  if (text == nullptr || text[std::strspn(text, " ")] == '\0') return 0;
  const FormulaResult result = qm_EvaluateFormula(widget, text);
  const bool taken = result.outcome == FormulaOutcome::Value;
  if (ok != nullptr) *ok = taken ? -1 : 0;
  return taken ? result.value : 0;
}

void termblock(short* position, const char* text, char* leftText, double* leftValue,
               char* restText, double* rightValue) {
  const std::string formula = qm_field::orEmpty(text);
  const int at = position != nullptr ? *position : 0;
  LeftOperand left{std::string(), 0};
  RightOperand right{std::string(), 0};
  if (at >= 1 && static_cast<std::size_t>(at) <= formula.size()) {
    left = leftOperand(formula, static_cast<std::size_t>(at - 1));
    right = rightOperand(formula, static_cast<std::size_t>(at));
  }
  copyOut(leftText, left.front);
  copyOut(restText, right.rest);
  if (leftValue != nullptr) *leftValue = left.value;
  if (rightValue != nullptr) *rightValue = right.value;
}

void termblockr(const char* text, short* position, char* restText, double* value) {
  const std::string formula = qm_field::orEmpty(text);
  const int at = position != nullptr ? *position : 0;
  RightOperand right{std::string(), 0};
  if (at >= 0 && static_cast<std::size_t>(at) <= formula.size()) {
    right = rightOperand(formula, static_cast<std::size_t>(at));
  }
  copyOut(restText, right.rest);
  if (value != nullptr) *value = right.value;
}

char* functiondoublesign_str(char* text) {
  if (text == nullptr) return qm_StrAlloc("functiondoublesign_str", "");
  static const char* const kPairs[][2] = {{"++", "+ "}, {"+-", " -"}, {"-+", "- "}, {"--", "+ "}};
  bool changed = false;
  for (bool found = true; found;) {
    found = false;
    for (const auto& pair : kPairs) {
      char* at = std::strstr(text, pair[0]);
      if (at == nullptr) continue;
      std::memcpy(at, pair[1], 2);
      changed = found = true;
      break;
    }
  }
  if (changed) compact_str(text);
  return qm_StrAlloc("functiondoublesign_str", text);
}

double functionquadrat_dbl(double* value) {
  return value != nullptr ? std::sqrt(std::fabs(*value)) : 0;
}

double functionlogarithm_dbl(double* value) {
  return value != nullptr ? std::log(std::fabs(*value)) : 0;
}
