// The strict HPGL/2 reader of the report tests (hpgl2_parser.h).
#include "hpgl2_parser.h"

#include <cctype>
#include <cstdlib>
#include <sstream>

namespace talvo_test {
namespace {

constexpr char kEscape = '\33';

// The argument counts a command allows; `pairs` asks for an even count of
// at least `minimum`.
struct CommandRule {
  const char* mnemonic;
  // Stays empty for the commands that use `pairs` and for RF and UL; countAllowed() decides those
  // before it looks at this list.
  std::vector<int> counts;
  bool pairs = false;
  // Lets "PU;" pass with no coordinates, while "LA;" fails because it needs at least one pair.
  int minimum = 0;
};

const std::vector<CommandRule>& rules() {
  static const std::vector<CommandRule> table = {
      {"BP", {0}},          {"IN", {0}},       {"PS", {0, 1, 2}},    {"RO", {0, 1}},
      {"NP", {0, 1}},       {"CR", {0, 6}},    {"WU", {0, 1}},       {"TR", {0, 1}},
      {"FT", {0, 1, 2, 3}}, {"SP", {0, 1}},    {"SV", {0, 1, 2, 3}}, {"PC", {0, 1, 4}},
      {"LT", {0, 1, 2, 3}}, {"PW", {0, 1, 2}}, {"PM", {0, 1}},       {"FP", {0, 1}},
      {"SI", {0, 2}},       {"EC", {0, 1}},    {"PG", {0, 1}},
      {"PU", {}, true, 0},  {"PD", {}, true, 0}, {"PA", {}, true, 0},
      {"LA", {}, true, 2},  {"SD", {}, true, 2},
      {"RF", {}},  // checked apart: 0, 1 or 3 + width x height
      {"UL", {}},  // checked apart: 0, or an index and 1 to 32 gaps
  };
  return table;
}

// The pointer stays valid after return because the table is a function-local static that is never
// changed.
const CommandRule* ruleOf(const std::string& mnemonic) {
  for (const CommandRule& rule : rules())
    if (mnemonic == rule.mnemonic) return &rule;
  return nullptr;
}

// RF and UL must be handled before the general rules: their `counts` are empty, so the loop at the
// end would refuse them. An RF of width 2 and height 3 needs 3 + 6 = 9 values; the n >= 3 test
// also guards the reads of values[1] and values[2].
bool countAllowed(const CommandRule& rule, const std::vector<double>& values) {
  const int n = static_cast<int>(values.size());
  const std::string name = rule.mnemonic;
  if (name == "RF")
    return n == 0 || n == 1 ||
           (n >= 3 && n == 3 + static_cast<int>(values[1]) * static_cast<int>(values[2]));
  if (name == "UL") return n == 0 || (n >= 2 && n <= 33);
  if (rule.pairs) return n % 2 == 0 && n >= rule.minimum;
  for (int allowed : rule.counts)
    if (allowed == n) return true;
  return false;
}

class Reader {
 public:
  explicit Reader(const std::string& text) : text_(text) {}

  // Stops at the first error, so the returned job still holds the commands, labels and strokes
  // read before it. An empty or blank text is accepted.
  HpglJob read() {
    while (skipSpace()) {
      if (!step()) return job_;
    }
    job_.accepted = true;
    return job_;
  }

 private:
  // Always returns false so that callers can fail and return in one expression. The byte is where
  // the cursor stands, which may lie past the culprit: a text of only "XX" reports byte 2.
  bool fail(const std::string& why) {
    job_.error = why + " at byte " + std::to_string(at_);
    return false;
  }

  bool skipSpace() {
    while (at_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[at_]))) ++at_;
    return at_ < text_.size();
  }

  // Leaves the cursor on the newline, not after it; the next skipSpace() consumes it.
  std::string restOfLine() {
    const std::size_t end = text_.find('\n', at_);
    std::string line = text_.substr(at_, end == std::string::npos ? std::string::npos : end - at_);
    at_ = end == std::string::npos ? text_.size() : end;
    return line;
  }

  bool step() {
    const char c = text_[at_];
    if (c == kEscape) return escape();
    if (c == '@') {
      const std::string line = restOfLine();
      if (line.rfind("@PJL", 0) != 0) return fail("not a PJL line");
      job_.commands.push_back("PJL");
      return true;
    }
    if (c == '%') {
      if (restOfLine() != "%") return fail("a stray '%'");
      return true;
    }
    // A label ends at its terminator, so a ";" written after it arrives here as an empty step.
    if (c == ';') {
      ++at_;
      return true;
    }
    return command();
  }

  bool escape() {
    // No sequence is a prefix of another, so their order does not matter. The escape byte is
    // dropped from the recorded name: "\33E" becomes "ESCE".
    for (const char* sequence : {"\33%-1B", "\33%0A", "\33E"}) {
      const std::string s = sequence;
      if (text_.compare(at_, s.size(), s) == 0) {
        at_ += s.size();
        job_.commands.push_back("ESC" + s.substr(1));
        return true;
      }
    }
    return fail("unknown escape sequence");
  }

  bool command() {
    if (at_ + 2 > text_.size() || !std::isupper(static_cast<unsigned char>(text_[at_])) ||
        !std::isupper(static_cast<unsigned char>(text_[at_ + 1])))
      return fail("not a mnemonic");
    const std::string mnemonic = text_.substr(at_, 2);
    at_ += 2;
    // DT and LB carry raw characters, which arguments() would take for numbers, separators or the
    // next command.
    if (mnemonic == "DT") return labelTerminator();
    if (mnemonic == "LB") return label();
    const CommandRule* rule = ruleOf(mnemonic);
    if (rule == nullptr) return fail("unknown command " + mnemonic);
    std::vector<double> values;
    std::string raw;
    if (!arguments(&values, &raw)) return fail("bad argument of " + mnemonic);
    if (!countAllowed(*rule, values))
      return fail(mnemonic + " with " + std::to_string(values.size()) + " arguments");
    // Recorded and applied only once the arguments and their count have passed, so a refused
    // command leaves neither an entry nor a stroke.
    job_.commands.push_back(mnemonic);
    apply(mnemonic, values, raw);
    return true;
  }

  // Numbers separated by commas or white space, up to ";" or the next
  // command.
  bool arguments(std::vector<double>* values, std::string* raw) {
    // True just after a comma: "PA1,;" and "PA1,,2" are refused, as is a comma before the first
    // value.
    bool needValue = false;
    for (;;) {
      while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\n')) ++at_;
      if (at_ >= text_.size()) return !needValue;
      const char c = text_[at_];
      if (c == ';') {
        ++at_;
        return !needValue;
      }
      if (c == ',') {
        if (values->empty() || needValue) return false;
        needValue = true;
        ++at_;
        continue;
      }
      if (std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '+' || c == '.') {
        const char* start = text_.c_str() + at_;
        char* end = nullptr;
        const double value = std::strtod(start, &end);
        // A lone "-" or "." converts nothing; without this return the cursor would never advance
        // and the loop would not end.
        if (end == start) return false;
        // Keeps the numbers as they were spelled, with commas between them whatever the separator
        // was: "2 4.0" gives "2,4.0".
        raw->append(raw->empty() ? "" : ",").append(start, static_cast<std::size_t>(end - start));
        values->push_back(value);
        at_ += static_cast<std::size_t>(end - start);
        needValue = false;
        continue;
      }
      // The cursor stays on this character, since it begins the next step: in "PU10,20PD" the P
      // ends the arguments of PU.
      if (std::isupper(static_cast<unsigned char>(c)) || c == kEscape || c == '%' || c == '@')
        return !needValue;
      return false;
    }
  }

  // "DT;" restores the default terminator, "DT*;" and "DT*,1;" choose "*". The mode is checked but
  // not kept. Unlike other commands, DT must be closed by ";"; the end of the text is not enough.
  bool labelTerminator() {
    if (at_ >= text_.size() || text_[at_] == ';') {
      terminator_ = '\3';
    } else {
      terminator_ = text_[at_++];
      if (at_ < text_.size() && text_[at_] == ',') {
        ++at_;
        if (at_ >= text_.size() || (text_[at_] != '0' && text_[at_] != '1'))
          return fail("bad mode of DT");
        ++at_;
      }
    }
    if (at_ >= text_.size() || text_[at_] != ';') return fail("DT not ended");
    ++at_;
    job_.commands.push_back("DT");
    return true;
  }

  // The text starts right after the mnemonic, so leading blanks belong to the label. The
  // terminator is skipped and not stored, and it stays in force until the next DT.
  bool label() {
    const std::size_t end = text_.find(terminator_, at_);
    if (end == std::string::npos) return fail("label without its terminator");
    job_.labels.push_back(text_.substr(at_, end - at_));
    at_ = end + 1;
    job_.commands.push_back("LB");
    return true;
  }

  // The pen state changes before the coordinates are walked, so the pairs of a PD already draw.
  // "PU0,0;PD100,0,100,50;" gives two strokes, (0,0) to (100,0) and (100,0) to (100,50). PA keeps
  // the current pen state, and fractions are cut toward zero.
  void apply(const std::string& mnemonic, const std::vector<double>& values,
             const std::string& raw) {
    if (mnemonic == "SP") pen_ = values.empty() ? 0 : static_cast<int>(values[0]);
    if (mnemonic == "LT") lineType_ = raw;
    if (mnemonic == "PU") penDown_ = false;
    if (mnemonic == "PD") penDown_ = true;
    if (mnemonic == "PU" || mnemonic == "PD" || mnemonic == "PA") {
      for (std::size_t i = 0; i + 1 < values.size(); i += 2) {
        const long x = static_cast<long>(values[i]), y = static_cast<long>(values[i + 1]);
        if (penDown_) job_.strokes.push_back({pen_, lineType_, x_, y_, x, y});
        // The position moves with the pen up too; the next stroke starts from it.
        x_ = x;
        y_ = y;
      }
    }
  }

  // Only a reference, so the text must outlive the reader.
  const std::string& text_;
  std::size_t at_ = 0;
  char terminator_ = '\3';
  HpglJob job_;
  int pen_ = 0;
  std::string lineType_;
  bool penDown_ = false;
  long x_ = 0, y_ = 0;
};

}  // namespace

HpglJob parseHpgl2(const std::string& job) { return Reader(job).read(); }

// Joins the lines that start with the prefix, without it, and drops all others; "%HPGL2>PU0,0;"
// yields "PU0,0;" and a newline. A spool with no such line gives an empty job, which parseHpgl2()
// accepts, so a caller must check for that itself.
std::string hpglJobOfSpool(const std::string& spool) {
  static const std::string prefix = "%HPGL2>";
  std::istringstream lines(spool);
  std::string line, job;
  while (std::getline(lines, line))
    if (line.rfind(prefix, 0) == 0) job.append(line, prefix.size()).push_back('\n');
  return job;
}

}  // namespace talvo_test
