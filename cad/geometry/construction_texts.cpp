// Small text helpers of the construction code: a number text without its
// needless zeros, a value as offered for typed input, and a short name made
// only of letters and digits.
#include "geometry.h"

#include "qm_fields.h"
#include "qm_strings.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr std::size_t kShortNameLength = 8;

}  // namespace

char* functionremoveuselesszeros_str(char* text) {
  if (text == nullptr) return qm_StrAlloc("functionremoveuselesszeros_str", "");
  std::string number = qm_field::trimmedBlanks(text);
  number.erase(0, number.find_first_not_of('0') == std::string::npos
                      ? number.size()
                      : number.find_first_not_of('0'));
  while (!number.empty() && number.back() == '0') number.pop_back();
  while (!number.empty() && (number.back() == ',' || number.back() == '.')) number.pop_back();
  // Never longer than the text it came from.
  std::memcpy(text, number.c_str(), number.size() + 1);
  return qm_StrAlloc("functionremoveuselesszeros_str", text);
}

char* functiongetinputformat_str(float value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%4.4f", static_cast<double>(value));
  std::string text = qm_field::trimmedBlanks(buffer);
  if (text.find('.') != std::string::npos) {
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
  }
  // A value that rounds to zero is offered without its sign.
  if (text == "-0") text = "0";
  return qm_StrAlloc("functiongetinputformat_str", text.c_str());
}

char* functionfummelumaufgoodname_str(const char* text) {
  std::string name(qm_field::orEmpty(text));
  for (char& c : name) {
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    const bool digit = c >= '0' && c <= '9';
    if (!letter && !digit) c = 'A';
  }
  if (name.size() > kShortNameLength) {
    std::string shortName(1, '!');
    shortName.append(name, name.size() - (kShortNameLength - 1), kShortNameLength - 1);
    name = shortName;
  }
  return qm_StrAlloc("functionfummelumaufgoodname_str", name.c_str());
}
