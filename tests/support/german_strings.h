// The strings every road of German text must carry whole (fields, lists,
// upper case, print, imports and exports), written as UTF-8 bytes.
#pragma once

#include <iconv.h>

#include <string>
#include <vector>

namespace talvo_test {

inline const std::vector<std::string>& germanStrings() {
  static const std::vector<std::string> strings = {
      "M\xC3\xBCller",                                                   // Müller
      "Stra\xC3\x9F" "e",                                                // Straße
      "\xC3\x84\xC3\x96\xC3\x9C \xC3\xA4\xC3\xB6\xC3\xBC \xC3\x9F",      // ÄÖÜ äöü ß
      "\xC3\x84rztin",                                                   // Ärztin
      "\xE2\x80\x9EZitat\xE2\x80\x9C \xE2\x80\xBA \xE2\x80\x93 \xE2\x80\xA6",  // „Zitat“ › – …
      "C\xC3\xB4te d'Ivoire",                                            // Côte d'Ivoire
      "\xE2\x82\xAC 1.234,56",                                           // € 1.234,56
  };
  return strings;
}

// A text typed and what every upper-case road (fields, grid columns, search
// terms, range limits, the upper-case copies) makes of it: the German
// capitals, ß as "SS"; the first rows are the German strings above.
struct GermanCapitals {
  std::string typed, upper;
};
inline const std::vector<GermanCapitals>& germanCapitals() {
  static const std::vector<GermanCapitals> rows = {
      {germanStrings()[0], "M\xC3\x9CLLER"},                                  // MÜLLER
      {germanStrings()[1], "STRASSE"},
      {germanStrings()[2], "\xC3\x84\xC3\x96\xC3\x9C \xC3\x84\xC3\x96\xC3\x9C SS"},  // ÄÖÜ ÄÖÜ SS
      {germanStrings()[3], "\xC3\x84RZTIN"},                                  // ÄRZTIN
      {germanStrings()[4], "\xE2\x80\x9EZITAT\xE2\x80\x9C \xE2\x80\xBA \xE2\x80\x93 \xE2\x80\xA6"},
      {germanStrings()[5], "C\xC3\x94TE D'IVOIRE"},                            // CÔTE D'IVOIRE
      {germanStrings()[6], germanStrings()[6]},
      {"Gro\xC3\x9F" "e Stra\xC3\x9F" "e", "GROSSE STRASSE"},
      {"\xC3\xA9t\xC3\xA9 \xC3\xB7 \xC3\xBF \xC5\x93", "\xC3\x89T\xC3\x89 \xC3\xB7 \xC5\xB8 \xC5\x92"},  // été ÷ ÿ œ
      // Letters beyond Latin-1: Latin Extended-A and -B, Greek, Cyrillic.
      {"Dvořák", "DVOŘÁK"},
      {"łódź", "ŁÓDŹ"},
      {"Çağrı Işık", "ÇAĞRI IŞIK"},  // ı (two bytes) to I (one)
      {"Ștefănescu, Țară, Lǚ, ƀ ǆ ǉ", "ȘTEFĂNESCU, ȚARĂ, LǙ, Ƀ Ǆ Ǉ"},
      {"Σωκράτης µ", "ΣΩΚΡΆΤΗΣ Μ"},  // the final sigma; the micro sign to Greek Mu
      {"Москва, ёж, їжак", "МОСКВА, ЁЖ, ЇЖАК"},
      // A capital longer than its letter (ɐ, two bytes; Ɐ three) is not
      // taken; ẞ stays.
      {"ɐ ẞ", "ɐ ẞ"},
  };
  return rows;
}

// The characters of a UTF-8 text, one string each.
inline std::vector<std::string> utf8Characters(const std::string& text) {
  std::vector<std::string> characters;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t length = 1;
    while (at + length < text.size() && (static_cast<unsigned char>(text[at + length]) & 0xC0) == 0x80)
      ++length;
    characters.push_back(text.substr(at, length));
    at += length;
  }
  return characters;
}

// The code point of one UTF-8 character.
inline char32_t codePoint(const std::string& character) {
  const auto byte = [&](std::size_t i) { return static_cast<char32_t>(static_cast<unsigned char>(character[i])); };
  switch (character.size()) {
    case 1: return byte(0);
    case 2: return (byte(0) & 0x1F) << 6 | (byte(1) & 0x3F);
    case 3: return (byte(0) & 0x0F) << 12 | (byte(1) & 0x3F) << 6 | (byte(2) & 0x3F);
    default: return (byte(0) & 0x07) << 18 | (byte(1) & 0x3F) << 12 | (byte(2) & 0x3F) << 6 | (byte(3) & 0x3F);
  }
}

// The UTF-8 text in the named encoding as glibc's iconv writes it (an
// outside converter, not the program's); empty when iconv cannot.
inline std::string encodedAs(const std::string& text, const char* encoding) {
  iconv_t cd = iconv_open(encoding, "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) return {};
  std::string out(text.size() * 4 + 4, '\0');
  char* in = const_cast<char*>(text.data());
  std::size_t inLeft = text.size(), outLeft = out.size();
  char* at = out.data();
  const std::size_t done = iconv(cd, &in, &inLeft, &at, &outLeft);
  iconv_close(cd);
  if (done == static_cast<std::size_t>(-1)) return {};
  out.resize(out.size() - outLeft);
  return out;
}

}  // namespace talvo_test
