// The edge encodings against glibc's iconv as the oracle, byte by byte, the
// German test strings through each encoding and back, what an edge cannot
// carry (replaced visibly, noted once), ill-formed UTF-8, the guess of a
// file's encoding, and the German upper case.
#include "qm_encodings.h"
#include "qm_strings.h"
#include "qm_text.h"
#include "german_strings.h"
#include "talvo_test.h"

#include <iconv.h>
#include <cstdio>
#include <locale.h>
#include <wctype.h>

#include <string>
#include <vector>

namespace {

const std::vector<std::string>& kGermanStrings = talvo_test::germanStrings();

// iconv's UTF-8 for the text in `from`; empty when it refuses a byte.
std::string iconvToUtf8(const std::string& text, const char* from) {
  iconv_t cd = iconv_open("UTF-8", from);
  EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1)) << from;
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

struct Named {
  const char* iconvName;
  QmEncoding encoding;
};
const Named kEightBit[] = {{"ISO-8859-1", QmEncoding::kLatin1},
                           {"ISO-8859-15", QmEncoding::kLatin9},
                           {"CP1252", QmEncoding::kCp1252},
                           {"CP850", QmEncoding::kCp850}};

TEST(Encodings, EveryByteDecodesAsIconvDecodesIt) {
  for (const Named& named : kEightBit) {
    SCOPED_TRACE(named.iconvName);
    for (int byte = 0x20; byte < 0x100; ++byte) {
      const std::string text(1, static_cast<char>(byte));
      const std::string expected = iconvToUtf8(text, named.iconvName);
      QmUnshown unshown;
      const std::string decoded = qm_ToUtf8(text, named.encoding, &unshown);
      if (expected.empty()) {  // iconv knows no character there
        EXPECT_EQ(decoded, kQmReplacementUtf8) << byte;
        EXPECT_EQ(unshown.places, 1u) << byte;
      } else {
        EXPECT_EQ(decoded, expected) << byte;
        EXPECT_FALSE(unshown.any()) << byte;
        // Back again to the same byte.
        EXPECT_EQ(qm_FromUtf8(decoded, named.encoding), text) << byte;
      }
    }
  }
}

TEST(Encodings, TheGermanStringsRoundTripOrAreReplacedVisibly) {
  struct Case {
    QmEncoding encoding;
    std::vector<std::string> unshown;  // per string: the characters it lacks
  } cases[] = {
      {QmEncoding::kUtf8, {"", "", "", "", "", "", ""}},
      {QmEncoding::kUtf8Bmp, {"", "", "", "", "", "", ""}},
      {QmEncoding::kCp1252, {"", "", "", "", "", "", ""}},
      {QmEncoding::kSpool, {"", "", "", "", "", "", ""}},
      {QmEncoding::kLatin9,
       {"", "", "", "", "\xE2\x80\x9E\xE2\x80\x9C\xE2\x80\xBA\xE2\x80\x93\xE2\x80\xA6", "", ""}},
      {QmEncoding::kLatin1,
       {"", "", "", "", "\xE2\x80\x9E\xE2\x80\x9C\xE2\x80\xBA\xE2\x80\x93\xE2\x80\xA6", "",
        "\xE2\x82\xAC"}},
  };
  for (const Case& c : cases) {
    for (std::size_t i = 0; i < kGermanStrings.size(); ++i) {
      const std::string& text = kGermanStrings[i];
      SCOPED_TRACE(static_cast<int>(c.encoding));
      SCOPED_TRACE(text);
      QmUnshown unshown;
      const std::string encoded = qm_FromUtf8(text, c.encoding, &unshown);
      EXPECT_EQ(unshown.characters, c.unshown[i]);
      if (c.unshown[i].empty()) {
        EXPECT_EQ(qm_ToUtf8(encoded, c.encoding), text);
      } else {
        // Each character lacking shows as one "?"; the rest stays.
        EXPECT_EQ(encoded, c.encoding == QmEncoding::kLatin1 && i == 6 ? "? 1.234,56"
                                                                        : "?Zitat? ? ? ?");
        EXPECT_EQ(unshown.places, i == 6 ? 1u : 5u);
        const std::string message = qm_UnshownMessage(unshown, "Druck");
        EXPECT_NE(message.find(c.unshown[i]), std::string::npos) << message;
        EXPECT_NE(message.find("\"?\""), std::string::npos) << message;
      }
    }
  }
  // The in-place writer gives the same bytes, also into the text itself.
  for (const std::string& text : kGermanStrings) {
    std::string buffer = text;
    const std::size_t length =
        qm_EncodeUtf8Into(buffer.c_str(), QmEncoding::kSpool, buffer.data(), buffer.size() + 1);
    EXPECT_EQ(buffer.substr(0, length), qm_FromUtf8(text, QmEncoding::kSpool)) << text;
  }
}

TEST(Encodings, TheSpoolAndLatin9PutTheirLettersWhereTheFontsExpectThem) {
  // The spool's font vector: code page 1252 punctuation, ISO-8859-15 letters
  // (so the euro sign at 0xA4, as the prolog's vector has it).
  EXPECT_EQ(qm_FromUtf8(kGermanStrings[4], QmEncoding::kSpool), "\x84Zitat\x93 \x9B \x96 \x85");
  EXPECT_EQ(qm_FromUtf8(kGermanStrings[6], QmEncoding::kSpool), "\xA4 1.234,56");
  EXPECT_EQ(qm_FromUtf8("\xC5\x92\xC5\xA0", QmEncoding::kSpool), "\x8C\x8A");
  // The older conversion to ISO-8859-15 no longer passes other characters on
  // as their UTF-8 bytes.
  EXPECT_EQ(std::string(qmRpt_ConvertUTF8_2_ISO885915(kGermanStrings[5].c_str())),
            "C\xF4te d'Ivoire");
  EXPECT_EQ(std::string(qmRpt_ConvertUTF8_2_ISO885915(kGermanStrings[4].c_str())),
            "?Zitat? ? ? ?");
}

TEST(Encodings, IllFormedUtf8IsReplacedAndNoted) {
  struct Case {
    const char* name;
    std::string input;
    QmEncoding from;
    std::string expected;
    std::size_t places;
  } cases[] = {
      {"Latin-1 byte in UTF-8", "C\xF4te", QmEncoding::kUtf8, "C\xEF\xBF\xBDte", 1},
      {"cut sequence at the end", "ab\xC3", QmEncoding::kUtf8, "ab\xEF\xBF\xBD", 1},
      {"overlong slash", "\xC0\xAF", QmEncoding::kUtf8, "\xEF\xBF\xBD\xEF\xBF\xBD", 2},
      {"surrogate", "\xED\xA0\x80", QmEncoding::kUtf8,
       "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD", 3},
      {"four bytes kept in UTF-8", "a\xF0\x9F\x98\x80" "b", QmEncoding::kUtf8,
       "a\xF0\x9F\x98\x80" "b", 0},
      {"four bytes replaced for the server's utf8", "a\xF0\x9F\x98\x80" "b",
       QmEncoding::kUtf8Bmp, "a\xEF\xBF\xBD" "b", 1},
      {"undefined code page 1252 byte", "x\x81y", QmEncoding::kCp1252, "x\xEF\xBF\xBDy", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QmUnshown unshown;
    EXPECT_EQ(qm_ToUtf8(c.input, c.from, &unshown), c.expected);
    EXPECT_EQ(unshown.places, c.places);
    EXPECT_TRUE(qm_IsUtf8(c.expected));
  }
  EXPECT_FALSE(qm_IsUtf8("C\xF4te"));
  EXPECT_TRUE(qm_IsUtf8(kGermanStrings[4]));
}

TEST(Encodings, AFileIsTakenInTheEncodingItsBytesShow) {
  struct Case {
    const char* name;
    std::string text;
    QmEncoding expected;
  } cases[] = {
      {"ASCII", "Mueller|Koeln", QmEncoding::kUtf8},
      {"UTF-8", kGermanStrings[2] + kGermanStrings[4], QmEncoding::kUtf8},
      {"ISO-8859-15 with euro", "\xA4 1.234,56 M\xFCller", QmEncoding::kLatin9},
      {"Latin-1", "C\xF4te d'Ivoire, Stra\xDF" "e", QmEncoding::kLatin9},
      {"code page 1252 quotes", "\x84Zitat\x93 M\xFCller", QmEncoding::kCp1252},
      {"code page 850 umlauts", "M\x81ller K\x94ln Stra\xE1" "e", QmEncoding::kCp850},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(qm_GuessEncoding(c.text), c.expected);
  }
  QmEncoding named = QmEncoding::kUtf8;
  for (const auto& [name, expected] :
       {std::pair{"ANSI_1252", QmEncoding::kCp1252}, {"iso-8859-15", QmEncoding::kLatin9},
        {"UTF-8", QmEncoding::kUtf8}, {"latin1", QmEncoding::kLatin1}, {"DOS850", QmEncoding::kCp850}}) {
    EXPECT_TRUE(qm_EncodingByName(name, &named)) << name;
    EXPECT_EQ(named, expected) << name;
  }
  EXPECT_FALSE(qm_EncodingByName("ANSI_932", &named));
}

// Every upper-case function of the runtime writes the one German rule, so
// a term upper-cased by one is found by another.
TEST(Encodings, EveryUpperCaseFunctionWritesTheGermanCapitals) {
  for (const talvo_test::GermanCapitals& row : talvo_test::germanCapitals()) {
    SCOPED_TRACE(row.typed);
    EXPECT_EQ(qm_GermanUppercase(row.typed), row.upper);
    std::string buffer = row.typed;
    qm_uppercase(buffer.data());
    EXPECT_EQ(buffer.c_str(), row.upper) << "qm_uppercase";
    EXPECT_EQ(b_ucase_str(row.typed.c_str()), row.upper) << "b_ucase_str";
    EXPECT_EQ(qm_TrimUcase((" " + row.typed + " ").c_str()), row.upper) << "qm_TrimUcase";
  }
  EXPECT_EQ(qm_GermanUppercase("Stra\xDF" "e"), "STRA\xDF" "E") << "a byte that is no UTF-8 stays";
}

// The lower case is the counterpart: every capital to its small letter (ẞ
// to ß), the rest as it is.
TEST(Encodings, EveryLowerCaseFunctionWritesTheGermanSmallLetters) {
  const struct {
    const char* text;
    const char* lower;
  } kCases[] = {
      {"M\xC3\x9CNCHEN", "m\xC3\xBCnchen"},                                 // MÜNCHEN
      {"Zahlung \xC3\x9C" "BERWEISUNG", "zahlung \xC3\xBC" "berweisung"},  // ÜBERWEISUNG
      {"\xC3\x84\xC3\x96\xC3\x9C \xC3\xA4\xC3\xB6\xC3\xBC \xC3\x9F",
       "\xC3\xA4\xC3\xB6\xC3\xBC \xC3\xA4\xC3\xB6\xC3\xBC \xC3\x9F"},  // ÄÖÜ äöü ß
      {"STRASSE \xE1\xBA\x9E", "strasse \xC3\x9F"},                        // ẞ to ß
      {"C\xC3\x94TE \xC3\x89T\xC3\x89 \xC3\x97 \xC5\xB8 \xC5\x92 \xC5\xA0 \xC5\xBD",
       "c\xC3\xB4te \xC3\xA9t\xC3\xA9 \xC3\x97 \xC3\xBF \xC5\x93 \xC5\xA1 \xC5\xBE"},
      {"\xE2\x80\x9EZITAT\xE2\x80\x9C \xE2\x80\xBA \xE2\x82\xAC 1.234,56",
       "\xE2\x80\x9Ezitat\xE2\x80\x9C \xE2\x80\xBA \xE2\x82\xAC 1.234,56"},
      {"DVOŘÁK, ŁÓDŹ, ȘTEFĂNESCU, LǙ, Ǆ", "dvořák, łódź, ștefănescu, lǚ, ǆ"},
      {"ΣΩΚΡΆΤΗΣ, МОСКВА, ЇЖАК", "σωκράτησ, москва, їжак"},
      {"İSTANBUL", "istanbul"},          // İ (two bytes) to i (one)
      {"Ⱥ Ⱦ \xE2\x84\xAA", "Ⱥ Ⱦ k"},  // ⱥ and ⱦ take three bytes: kept; the Kelvin sign (three) to k
      {"STRA\xDF" "E", "stra\xDF" "e"},  // a byte that is no UTF-8 stays
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(qm_GermanLowercase(c.text), c.lower);
    EXPECT_EQ(b_lcase_str(c.text), std::string(c.lower)) << "b_lcase_str";
    std::string buffer = c.text;
    qm_lowercase(buffer.data());
    EXPECT_EQ(buffer.c_str(), std::string(c.lower)) << "qm_lowercase";
  }
}

// The upper and lower case of every code point are those of Unicode's
// simple case mapping as glibc's C.UTF-8 locale gives them (an outside
// reference), but for ß to "SS" and the few letters whose other case would
// take more bytes, which stay. The fold of a code point is the small letter
// of its capital.
TEST(Encodings, EveryLetterTakesItsOtherCaseAsUnicodeMapsIt) {
  locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
  ASSERT_NE(utf8, nullptr) << "no C.UTF-8 locale";
  const auto expected = [](char32_t code, char32_t other) {
    std::string text, mapped;
    qm_AppendUtf8Character(text, code);
    qm_AppendUtf8Character(mapped, other);
    return mapped.size() <= text.size() ? mapped : text;
  };
  std::string wrong;
  int wrongCount = 0, changed = 0;
  const auto note = [&](const char* rule, char32_t code, const std::string& got,
                        const std::string& want) {
    if (got == want) return;
    if (++wrongCount > 10) return;
    char place[32];
    std::snprintf(place, sizeof place, "%s U+%04X: \"", rule, static_cast<unsigned>(code));
    wrong += place + got + "\" instead of \"" + want + "\"\n";
  };
  for (char32_t code = 1; code < 0x110000; ++code) {
    if (code >= 0xD800 && code <= 0xDFFF) continue;
    std::string text;
    qm_AppendUtf8Character(text, code);
    const char32_t capital = static_cast<char32_t>(towupper_l(code, utf8));
    const char32_t small = static_cast<char32_t>(towlower_l(code, utf8));
    const std::string upper = code == 0xDF ? "SS" : expected(code, capital);
    const std::string lower = expected(code, small);
    if (upper != text) ++changed;
    note("upper", code, qm_GermanUppercase(text), upper);
    note("lower", code, qm_GermanLowercase(text), lower);
    if (code != 0xDF) {
      std::string folded;
      qm_AppendUtf8Character(folded, qm_GermanFolded(code));
      note("fold", code, folded, qm_GermanLowercase(upper));
    }
  }
  freelocale(utf8);
  EXPECT_EQ(wrongCount, 0) << wrong;
  EXPECT_GT(changed, 1000) << "the reference maps next to no letters";
}

}  // namespace
