// The German case rules of UTF-8 text, the one rule of every upper-case
// field, grid column, search term and import, and of the lower case in
// print: each letter to its other case by Unicode's simple case mapping
// (the tables of letter_cases.h), ß to "SS". A text never grows in its
// other case, so the rules also serve in place.
#include "qm_encodings.h"

#include "letter_cases.h"

#include <algorithm>
#include <span>
#include <string>

namespace {

using letter_cases::CaseRun;

constexpr char32_t kSharpS = 0xDF;

// The other case of the code point by the runs; the code point itself when
// no run holds it.
char32_t otherCase(std::span<const CaseRun> runs, char32_t code) {
  const auto after = std::upper_bound(runs.begin(), runs.end(), code,
                                      [](char32_t c, const CaseRun& run) { return c < run.first; });
  if (after == runs.begin()) return code;
  const CaseRun& run = *(after - 1);
  if (code > run.last || (code - run.first) % static_cast<char32_t>(run.stride) != 0) return code;
  return static_cast<char32_t>(static_cast<std::int32_t>(code) + run.delta);
}

char32_t capitalOf(char32_t code) {
  if (code < 0x80) return code >= 'a' && code <= 'z' ? code - 'a' + 'A' : code;
  return otherCase(letter_cases::kCapitals, code);
}

char32_t smallLetterOf(char32_t code) {
  if (code < 0x80) return code >= 'A' && code <= 'Z' ? code - 'A' + 'a' : code;
  return otherCase(letter_cases::kSmallLetters, code);
}

// The text with each character through `convert` (ß through `sharpS` when
// given); bytes that are no UTF-8 stay as they are.
template <typename Convert>
std::string caseConverted(std::string_view text, Convert convert, std::string_view sharpS) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const auto byte = static_cast<unsigned char>(text[at]);
    if (byte < 0x80) {
      out += static_cast<char>(convert(byte));
      ++at;
      continue;
    }
    char32_t code = 0;
    const std::size_t length = qm_ReadUtf8Character(text, at, &code);
    if (length == 0) {
      out += text[at++];
    } else if (code == kSharpS && !sharpS.empty()) {
      out += sharpS;
      at += length;
    } else {
      qm_AppendUtf8Character(out, convert(code));
      at += length;
    }
  }
  return out;
}

}  // namespace

std::string qm_GermanUppercase(std::string_view text) {
  return caseConverted(text, capitalOf, "SS");
}

std::string qm_GermanLowercase(std::string_view text) {
  return caseConverted(text, smallLetterOf, {});
}

char32_t qm_GermanFolded(char32_t code) {
  return code == kSharpS ? code : smallLetterOf(capitalOf(code));
}
