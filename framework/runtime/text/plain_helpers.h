// Small helpers that the runtime's own source files share (texts and
// numbers); not part of the library's interface.
#pragma once

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "qm_fields.h"

namespace qm_plain {

// The text as a string, "" for a null pointer.
inline std::string textOf(const char* text) { return qm_field::orEmpty(text); }
// strlen that counts a null pointer as empty.
inline std::size_t textLength(const char* text) { return text != nullptr ? std::strlen(text) : 0; }
// An ASCII digit, whatever the locale.
inline bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Every occurrence of `from` replaced, left to right, never re-scanning the
// inserted text; true when anything was replaced.
inline bool replaceAll(std::string& text, std::string_view from, std::string_view to) {
  if (from.empty()) return false;
  std::size_t hit = text.find(from);
  if (hit == std::string::npos) return false;
  std::string result;
  std::size_t done = 0;
  while (hit != std::string::npos) {
    result.append(text, done, hit - done);
    result.append(to);
    done = hit + from.size();
    hit = text.find(from, done);
  }
  result.append(text, done);
  text.swap(result);
  return true;
}

// The number at the start of the text, read in the "C" locale whatever the
// process's numeric locale is; 0 when the text is no number. `used`, when
// given, receives the count of characters the number took.
inline double readNumber(const std::string& text, std::size_t* used = nullptr) {
  static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  char* end = nullptr;
  const double value = cLocale == static_cast<locale_t>(nullptr)
                           ? std::strtod(text.c_str(), &end)
                           : strtod_l(text.c_str(), &end, cLocale);
  if (used != nullptr) *used = static_cast<std::size_t>(end - text.c_str());
  return value;
}

}  // namespace qm_plain
