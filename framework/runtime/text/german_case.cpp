// The German upper case of UTF-8 text, the one rule of the upper-case
// fields and the search terms: ASCII and the Latin-1 letters to their
// capitals, ß to "SS".
#include "qm_encodings.h"

#include <string>

namespace {

// The capital of a two-byte character C3 xx (U+00C0 to U+00FF): the small
// letters U+00E0 to U+00FE lie 0x20 above their capitals, ÷ (U+00F7) aside.
bool latin1Small(unsigned char second) { return second >= 0xA0 && second <= 0xBE && second != 0xB7; }

}  // namespace

std::string qm_GermanUppercase(std::string_view text) {
  std::string upper;
  upper.reserve(text.size() + 8);
  for (std::size_t at = 0; at < text.size(); ++at) {
    const auto c = static_cast<unsigned char>(text[at]);
    const auto next = at + 1 < text.size() ? static_cast<unsigned char>(text[at + 1]) : 0;
    if (c >= 'a' && c <= 'z') {
      upper += static_cast<char>(c - 'a' + 'A');
    } else if (c == 0xC3 && next == 0x9F) {  // ß
      upper += "SS";
      ++at;
    } else if (c == 0xC3 && latin1Small(next)) {
      upper += static_cast<char>(c);
      upper += static_cast<char>(next - 0x20);
      ++at;
    } else if (c == 0xC3 && next == 0xBF) {  // ÿ to Ÿ (U+0178)
      upper += "\xC5\xB8";
      ++at;
    } else if (c == 0xC5 && (next == 0x93 || next == 0xA1 || next == 0xBE)) {  // œ š ž
      upper += static_cast<char>(c);
      upper += static_cast<char>(next - 1);
      ++at;
    } else {
      upper += static_cast<char>(c);
    }
  }
  return upper;
}
