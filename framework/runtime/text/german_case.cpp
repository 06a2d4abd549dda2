// The German case rules of UTF-8 text, the one rule of every upper-case
// field, grid column, search term and import, and of the lower case in
// print: ASCII and the Latin-1 letters (with œ, š, ž, ÿ) to their capitals
// and back, ß to "SS". The upper case keeps the byte length of the text
// ("ß" and "SS" are both two bytes), so it also serves in place.
#include "qm_encodings.h"

#include <string>

namespace {

// A letter of the two-byte range with both of its cases: C3 xx covers
// U+00C0 to U+00FF, where a small letter lies 0x20 above its capital (×
// and ÷ aside); C5 holds œ, š and ž one above their capitals; Ÿ lives in
// C5 while ÿ lives in C3.
struct CasePair {
  unsigned char capital[2], small[2];
};
constexpr CasePair kOtherPairs[] = {
    {{0xC5, 0x92}, {0xC5, 0x93}},  // Œ œ
    {{0xC5, 0xA0}, {0xC5, 0xA1}},  // Š š
    {{0xC5, 0xBD}, {0xC5, 0xBE}},  // Ž ž
    {{0xC5, 0xB8}, {0xC3, 0xBF}},  // Ÿ ÿ
};

bool latin1Small(unsigned char lead, unsigned char second) {
  return lead == 0xC3 && second >= 0xA0 && second <= 0xBE && second != 0xB7;
}
bool latin1Capital(unsigned char lead, unsigned char second) {
  return lead == 0xC3 && second >= 0x80 && second <= 0x9E && second != 0x97;
}

constexpr std::string_view kSharpS = "\xC3\x9F", kCapitalSharpS = "\xE1\xBA\x9E";

// Appends the letter of the pair's other case when the two bytes are one
// side of a pair; false when they are no such letter.
bool appendOtherPair(std::string& out, unsigned char lead, unsigned char second, bool toCapital) {
  for (const CasePair& pair : kOtherPairs) {
    const unsigned char* from = toCapital ? pair.small : pair.capital;
    const unsigned char* to = toCapital ? pair.capital : pair.small;
    if (from[0] != lead || from[1] != second) continue;
    out += static_cast<char>(to[0]);
    out += static_cast<char>(to[1]);
    return true;
  }
  return false;
}

}  // namespace

std::string qm_GermanUppercase(std::string_view text) {
  std::string upper;
  upper.reserve(text.size());
  for (std::size_t at = 0; at < text.size(); ++at) {
    const auto c = static_cast<unsigned char>(text[at]);
    const auto next = at + 1 < text.size() ? static_cast<unsigned char>(text[at + 1]) : 0;
    if (c >= 'a' && c <= 'z') {
      upper += static_cast<char>(c - 'a' + 'A');
    } else if (text.substr(at, 2) == kSharpS) {
      upper += "SS";
      ++at;
    } else if (latin1Small(c, next)) {
      upper += static_cast<char>(c);
      upper += static_cast<char>(next - 0x20);
      ++at;
    } else if (next != 0 && appendOtherPair(upper, c, next, true)) {
      ++at;
    } else {
      upper += static_cast<char>(c);
    }
  }
  return upper;
}

std::string qm_GermanLowercase(std::string_view text) {
  std::string lower;
  lower.reserve(text.size());
  for (std::size_t at = 0; at < text.size(); ++at) {
    const auto c = static_cast<unsigned char>(text[at]);
    const auto next = at + 1 < text.size() ? static_cast<unsigned char>(text[at + 1]) : 0;
    if (c >= 'A' && c <= 'Z') {
      lower += static_cast<char>(c - 'A' + 'a');
    } else if (text.substr(at, 3) == kCapitalSharpS) {
      lower += kSharpS;
      at += 2;
    } else if (latin1Capital(c, next)) {
      lower += static_cast<char>(c);
      lower += static_cast<char>(next + 0x20);
      ++at;
    } else if (next != 0 && appendOtherPair(lower, c, next, false)) {
      ++at;
    } else {
      lower += static_cast<char>(c);
    }
  }
  return lower;
}
