// Typed coordinates: the one-line entry a command takes instead of a pointed
// point. Absolute, relative, polar and vector entries move a running point
// that starts at the last taken point; every value is a formula. Every point
// an entry gives, and every bare number, is held to one rule: finite and
// within the model's limit. The last taken point itself is never changed
// here.
#include "command_handlers.h"
#include "qm_fields.h"
#include "qm_formula.h"
#include "qm_messages.h"
#include "qm_system.h"
#include "view_geometry.h"

#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::size_t kTypedMaxTokens = 8;
constexpr std::size_t kTypedMaxTokenLength = 1279;
constexpr int kTypedCoordinateLimit = 10000;
constexpr double kTypedRadiansPerDegree = 0.017453292520882225;

constexpr const char* kTypedWrongCount = "Sie haben eine falsche Anzahl Parameter eingegeben.";
constexpr std::array<const char*, 3> kTypedTooLarge = {
    "Die Koordinate in X-Richtung ist zu groß.",
    "Die Koordinate in Y-Richtung ist zu groß.",
    "Die Koordinate in Z-Richtung ist zu groß.",
};

struct TypedPoint {
  double v[3];
};

// Blanks trimmed, "," and "\044" made decimal points, an empty text the
// last taken point.
std::string normaliseTypedText(const char* text) {
  const std::string typed = qm_field::trimmedBlanks(text);
  std::string s;
  s.reserve(typed.size());
  for (std::size_t at = 0; at < typed.size(); ++at) {
    if (typed.substr(at, 4) == "\\044") {
      s += '.';
      at += 3;
    } else {
      s += typed[at] == ',' ? '.' : typed[at];
    }
  }
  if (s.empty()) {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "%.9g %.9g %.9g", talvosys.currentPoint[0],
                  talvosys.currentPoint[1], talvosys.currentPoint[2]);
    s = buffer;
  }
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

void insertBlankAfter(std::string& s, std::size_t at) {
  if (at >= s.size() || s[at] != ' ') s.insert(at, 1, ' ');
}

// The first "++" at or behind `from` that starts a value ("++5", "1 ++2"):
// one inside a formula ("4*++2", "5++3") is a run of signs of that formula.
std::size_t findListKeyword(const std::string& s, std::size_t from) {
  for (std::size_t at = s.find("++", from); at != std::string::npos; at = s.find("++", at + 1)) {
    if (at == 0 || s[at - 1] == ' ') return at;
  }
  return std::string::npos;
}

// Separates keywords typed together with their value ("AX5", "POL10").
void insertKeywordBlanks(std::string& s) {
  std::size_t scan = 0;
  for (;;) {
    const std::size_t next = s.find_first_of("DA", scan);
    const std::size_t polar = s.find("POL", scan);
    if (polar != std::string::npos && (next == std::string::npos || polar < next)) {
      insertBlankAfter(s, polar + 3);
      const std::size_t list = findListKeyword(s, scan);
      if (list != std::string::npos) insertBlankAfter(s, list + 2);
      return;
    }
    const std::size_t list = findListKeyword(s, scan);
    if (list != std::string::npos && (next == std::string::npos || list < next)) {
      insertBlankAfter(s, list + 2);
      return;
    }
    if (next == std::string::npos) return;
    if (next + 1 < s.size() && (s[next + 1] == 'X' || s[next + 1] == 'Y' || s[next + 1] == 'Z'))
      insertBlankAfter(s, next + 2);
    scan = next + 1;
  }
}

// Tokens at blanks; false when there are more than the list holds.
bool splitTypedTokens(const std::string& s, std::vector<std::string>& tokens) {
  std::size_t at = 0;
  while ((at = s.find_first_not_of(' ', at)) != std::string::npos) {
    const std::size_t end = s.find(' ', at);
    if (tokens.size() == kTypedMaxTokens) return false;
    tokens.push_back(s.substr(at, end == std::string::npos ? std::string::npos : end - at));
    if (tokens.back().size() > kTypedMaxTokenLength) return false;
    at = end;
  }
  return true;
}

enum class TypedMode { Idle, Absolute, Relative, Polar, Vector };

struct TypedEvaluation {
  TypedPoint running{};
  std::vector<TypedPoint> points;
  TypedMode mode = TypedMode::Idle;
  int axis = 0;
  int count = 0;  // values taken in the current mode or triple
  double values[3] = {};
  bool numberList = false;
  bool bareNumber = false;
};

bool typedKeyword(const std::string& token, TypedEvaluation& e) {
  struct Keyword {
    const char* name;
    TypedMode mode;
    int axis;
  };
  static constexpr Keyword kKeywords[] = {
      {"AX", TypedMode::Absolute, 0}, {"AY", TypedMode::Absolute, 1},
      {"AZ", TypedMode::Absolute, 2}, {"DX", TypedMode::Relative, 0},
      {"DY", TypedMode::Relative, 1}, {"DZ", TypedMode::Relative, 2},
      {"POL", TypedMode::Polar, 0},   {"DV", TypedMode::Vector, 0},
  };
  if (token == "++") {
    e.numberList = true;
    e.mode = TypedMode::Idle;
    e.count = 0;
    return true;
  }
  for (const Keyword& k : kKeywords) {
    if (token != k.name) continue;
    e.mode = k.mode;
    e.axis = k.axis;
    e.count = 0;
    return true;
  }
  return false;
}

void takeTypedValue(double v, TypedEvaluation& e) {
  TypedPoint& p = e.running;
  switch (e.mode) {
    case TypedMode::Absolute:
    case TypedMode::Relative:
      p.v[e.axis] = e.mode == TypedMode::Absolute ? v : p.v[e.axis] + v;
      e.points.push_back(p);
      e.mode = TypedMode::Idle;
      return;
    case TypedMode::Polar:
    case TypedMode::Vector:
      e.values[e.count++] = v;
      if (e.count < 3) return;
      if (e.mode == TypedMode::Polar) {
        const double length = e.values[0];
        const double angle = e.values[1] * kTypedRadiansPerDegree;
        const double elevation = e.values[2] * kTypedRadiansPerDegree;
        p.v[0] += length * std::cos(elevation) * std::cos(angle);
        p.v[1] += length * std::cos(elevation) * std::sin(angle);
        p.v[2] += length * std::sin(elevation);
      } else {
        for (int i = 0; i < 3; ++i) p.v[i] += e.values[i];
      }
      e.points.push_back(p);
      e.mode = TypedMode::Idle;
      e.count = 0;
      return;
    case TypedMode::Idle:
      if (e.numberList) {
        e.points.push_back(TypedPoint{{v, v, v}});
        e.bareNumber = true;
        return;
      }
      p.v[e.count++] = v;
      if (e.count == 3) {
        e.points.push_back(p);
        e.count = 0;
      }
      return;
  }
}

// 0 when the tokens were read, else the error number. A value that is NaN
// or infinite is taken: the limit refuses the point it gives.
int evaluateTypedTokens(Widget widget, std::vector<std::string>& tokens, TypedEvaluation& e) {
  for (std::string& token : tokens) {
    if (typedKeyword(token, e)) continue;
    const FormulaResult value = qm_EvaluateFormula(widget, token.data());
    if (value.outcome == FormulaOutcome::Refused) return 2;
    takeTypedValue(value.value, e);
  }
  if (e.mode != TypedMode::Idle) return 1;
  if (e.count != 0) return 2;
  if (e.points.empty()) e.points.push_back(e.running);
  return 0;
}

// The axis (0 to 2) of the first coordinate of the points that is NaN,
// infinite or beyond the limit; -1 when every coordinate lies within it.
int axisBeyondLimit(const std::vector<TypedPoint>& points) {
  for (const TypedPoint& p : points) {
    for (int i = 0; i < 3; ++i) {
      if (!(std::fabs(p.v[i]) <= kTypedCoordinateLimit)) return i;
    }
  }
  return -1;
}

}  // namespace

short functiongetkeyboardkoordinaten(Widget widget, char* text, float* x, float* y, float* z) {
  std::string s = normaliseTypedText(text);
  insertKeywordBlanks(s);
  std::vector<std::string> tokens;
  tokens.reserve(kTypedMaxTokens);
  TypedEvaluation e;
  for (int i = 0; i < 3; ++i) e.running.v[i] = talvosys.currentPoint[i];
  const int error = splitTypedTokens(s, tokens) ? evaluateTypedTokens(widget, tokens, e) : 2;
  if (error != 0) {
    char message[128];
    std::snprintf(message, sizeof message, "%d: %s", error, kTypedWrongCount);
    qm_InfoWait(4, "", message);
    return 0;
  }
  if (const int axis = axisBeyondLimit(e.points); axis >= 0) {
    char message[128];
    std::snprintf(message, sizeof message, "%s (>%d)",
                  kTypedTooLarge[static_cast<std::size_t>(axis)], kTypedCoordinateLimit);
    qm_InfoWait(4, "", message);
    return 0;
  }
  const TypedPoint& result = e.points.back();
  if (e.bareNumber) {
    *x = static_cast<float>(result.v[0]);
    return 2;
  }
  *x = static_cast<float>(result.v[0]);
  *y = static_cast<float>(result.v[1]);
  *z = static_cast<float>(result.v[2]);
  anchorCursorPixel(*x, *y, *z);
  return 1;
}
