// Tests of the character-set conversions: every table row in each
// direction, the per-character choice between code page 850 and ISO-8859-15,
// and results that would not fit their scratch-ring block.
#include "qm_text.h"
#include "talvo_test.h"

#include <cstring>
#include <string>

namespace {

using Conversion = char* (*)(const char*);

// ä ö ü Ä Ö Ü ß in each form, in this order.
const std::string kUtf8Umlauts = "\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x84\xC3\x96\xC3\x9C\xC3\x9F";
// The same seven letters in the same order as the UTF-8 text, but one byte each. The tests join
// these constants to build input and expected text, so the order has to stay equal in all three.
const std::string kIsoUmlauts = "\xE4\xF6\xFC\xC4\xD6\xDC\xDF";
const std::string kDosUmlauts = "\x84\x94\x81\x8E\x99\x9A\xE1";
// ° § ² ³
const std::string kUtf8Signs = "\xC2\xB0\xC2\xA7\xC2\xB2\xC2\xB3";
const std::string kIsoSigns = "\xB0\xA7\xB2\xB3";
// The last byte, 0xFC for the raised three, is also the ISO byte of ü. The tests for foreign texts
// settle which reading wins.
const std::string kDosSigns = "\xF8\xF5\xFD\xFC";
// Three bytes here, one byte (0xA4) in ISO-8859-15. On the code-page-850 side the tests use the
// word "Euro" for it.
const std::string kUtf8Euro = "\xE2\x82\xAC";

// The rows also fix what a conversion must leave alone: the four signs pass unchanged through the
// AEOEUE and HTML conversions, markup such as <b> is not escaped, and ISO_2_UTF8 returns even 0xE4
// as it came. In ISO_2_USASCII blanks, hyphens, dots, slashes and the degree sign each become an
// underscore.
TEST(Charsets, EachConversionMapsItsTableRows) {
  struct Case {
    const char* name;
    Conversion convert;
    std::string input;
    std::string expected;
  } cases[] = {
      {"UTF8_2_AEOEUE", qmRpt_ConvertUTF8_2_AEOEUE, "Gr" + kUtf8Umlauts + " 1" + kUtf8Signs,
       "GraeoeueAeOeUess 1" + kUtf8Signs},
      {"ISO_2_AEOEUE", qmRpt_ConvertISO885915_2_AEOEUE, "x" + kIsoUmlauts + kIsoSigns,
       "xaeoeueAeOeUess" + kIsoSigns},
      {"UTF8_2_HTML", qmRpt_ConvertUTF8_2_HTML, "Ma\xC3\x9F <b> \xC3\xA4" + kUtf8Signs,
       "Ma&szlig; <b> &auml;" + kUtf8Signs},
      {"UTF8_2_HTML all", qmRpt_ConvertUTF8_2_HTML, kUtf8Umlauts,
       "&auml;&ouml;&uuml;&Auml;&Ouml;&Uuml;&szlig;"},
      {"DOS_2_UTF8", qmRpt_ConvertDOS_2_UTF8, "5 Euro " + kDosUmlauts + kDosSigns,
       "5 " + kUtf8Euro + " " + kUtf8Umlauts + kUtf8Signs},
      {"DOS_2_UTF8 leaves ISO bytes", qmRpt_ConvertDOS_2_UTF8, "\xE4\xA4", "\xE4\xA4"},
      {"UTF8_2_ISO", qmRpt_ConvertUTF8_2_ISO885915,
       "Preis " + kUtf8Euro + " " + kUtf8Umlauts + kUtf8Signs,
       "Preis \xA4 " + kIsoUmlauts + kIsoSigns},
      {"ISO_2_UTF8 passes text", qmRpt_ConvertISO885915_2_UTF8, "a\"b\xE4", "a\"b\xE4"},
      {"ISO_2_USASCII", qmRpt_ConvertISO885915_2_USASCII, "M\xFCller Plan-1.tlv",
       "Mueller_Plan_1_tlv"},
      {"ISO_2_USASCII all", qmRpt_ConvertISO885915_2_USASCII, kIsoUmlauts + "\xB0/",
       "aeoeueAeOeUess__"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(std::string(c.convert(c.input.c_str())), c.expected);
  }
}

// No single character set is chosen for the whole text. In the mixed row 0x84 is read as code page
// 850 and 0xF6 as ISO, and both give their umlaut.
TEST(Charsets, ForeignTextsChooseCodePage850OrIsoPerCharacter) {
  struct Case {
    const char* name;
    std::string input;
    std::string expected;
  } cases[] = {
      {"all code page 850", "Euro " + kDosUmlauts + kDosSigns,
       kUtf8Euro + " " + kUtf8Umlauts + kUtf8Signs},
      {"ISO with the euro byte", "\xA4 " + kIsoUmlauts + kIsoSigns,
       kUtf8Euro + " " + kUtf8Umlauts + kUtf8Signs},
      // The word wins: the ISO euro byte is then left alone.
      {"word and byte", "Euro \xA4", kUtf8Euro + " \xA4"},
      // ISO ü and code-page-850 ³ share a byte: the ü step takes it unless the
      // text has a code-page-850 ü.
      {"ISO u-umlaut before the cube step", "\xFC\xB3", "\xC3\xBC\xC2\xB3"},
      {"code page 850 keeps the cube byte", "\x81\xFC", "\xC3\xBC\xC2\xB3"},
      {"mixed per character", "\x84\xF6", "\xC3\xA4\xC3\xB6"},
      {"quotes are data", "Er sagte \"ja\"", "Er sagte \"ja\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(std::string(qmRpt_ConvertFOREIGN_2_UTF8(c.input.c_str())), c.expected);
  }
}

// A null text must give a pointer to an empty string and not a null pointer, since EXPECT_STREQ
// tells the two apart.
TEST(Charsets, NullTextsGiveEmptyResults) {
  const Conversion all[] = {
      qmRpt_ConvertUTF8_2_AEOEUE,    qmRpt_ConvertISO885915_2_AEOEUE,
      qmRpt_ConvertUTF8_2_HTML,      qmRpt_ConvertFOREIGN_2_UTF8,
      qmRpt_ConvertDOS_2_UTF8,       qmRpt_ConvertISO885915_2_UTF8,
      qmRpt_ConvertUTF8_2_ISO885915, qmRpt_ConvertISO885915_2_USASCII};
  for (Conversion convert : all) EXPECT_STREQ(convert(nullptr), "");
}

TEST(Charsets, ResultsLargerThanTheirBlockAreCutBetweenCharacters) {
  // 100 ISO euro bytes grow to 300 bytes in a block of 2 * 100 + 64.
  const std::string euros = qmRpt_ConvertFOREIGN_2_UTF8(std::string(100, '\xA4').c_str());
  // The block has 264 bytes. 87 signs take 261 of them, and an 88th would fill all 264 and leave
  // no room for the NUL.
  EXPECT_EQ(euros.size(), 261u);
  for (std::size_t i = 0; i < euros.size(); i += 3) EXPECT_EQ(euros.substr(i, 3), kUtf8Euro);

  std::string umlauts;
  for (int i = 0; i < 20000; ++i) umlauts += "\xC3\xA4";
  // 20000 entities of six characters would need 120000 bytes, so the result stops at the limit of
  // 65534. As 10922 entities take 65532, that length also counts two characters of the next one:
  // the cut respects characters, not entities.
  EXPECT_EQ(std::strlen(qmRpt_ConvertUTF8_2_HTML(umlauts.c_str())), 65534u);
  // Two letters for each umlaut make 40000 bytes, which is below the limit, so nothing is cut.
  EXPECT_EQ(std::strlen(qmRpt_ConvertUTF8_2_AEOEUE(umlauts.c_str())), 40000u);

  const std::string plain(70000, 'a');
  // Here the input itself is longer than the limit, so the cut falls inside the plain run and the
  // umlaut at the end is never reached.
  const std::string kept = qmRpt_ConvertUTF8_2_AEOEUE((plain + "\xC3\xA4").c_str());
  EXPECT_EQ(kept, std::string(65534, 'a'));
  // A degree sign that would straddle the cut is left out whole.
  const std::string cutBeforeSign =
      qmRpt_ConvertUTF8_2_AEOEUE((std::string(65533, 'a') + "\xC2\xB0").c_str());
  // 65533 letters leave room for one more byte, but the sign needs two. The result is one byte
  // shorter than the limit.
  EXPECT_EQ(cutBeforeSign, std::string(65533, 'a'));
}

}  // namespace

// The size includes the NUL, so a size of 5 holds four converted characters. What counts is the
// converted length: two euro signs and "ab" are eight bytes of input and still fit.
TEST(Charsets, TheConversionIntoABufferWorksInPlaceAndCutsBeforeACharacter) {
  struct Case {
    const char* name;
    std::string input;
    std::size_t size;  // of the buffer, with the NUL
    std::string expected;
  } cases[] = {
      {"all rows", "Preis " + kUtf8Euro + " " + kUtf8Umlauts + kUtf8Signs, 64,
       "Preis \xA4 " + kIsoUmlauts + kIsoSigns},
      {"other letters of ISO-8859-15 take their byte, a character it lacks shows as ?",
       "\xC3\xA9t\xC3\xA9 \xE2\x80\x93", 64, "\xE9t\xE9 ?"},
      {"a converted character counts one byte", kUtf8Euro + kUtf8Euro + "ab", 5,
       "\xA4\xA4" "ab"},
      {"a replaced character counts one byte", "ab\xE2\x80\x93" "c", 4, "ab?"},
      {"cut before a converted one", "abc\xC3\xA4", 4, "abc"},
      {"an empty buffer end", "abc", 1, ""},
      {"cut inside a run of ASCII", "abcdef", 4, "abc"},
      {"ASCII runs between converted characters", kUtf8Euro + "ab" + kUtf8Euro + "cdef", 64,
       "\xA4" "ab\xA4" "cdef"},
      {"a run after a converted character cut", "\xC3\xA4" "bcdef", 5, "\xE4" "bcd"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The filler makes a missing NUL visible, because the '#' characters after the result would
    // then be compared as well.
    std::string buffer(c.size, '#');
    // The return value is the length actually written, without the NUL. "abcdef" with a size of 4
    // returns 3 and not 6.
    EXPECT_EQ(qm_ConvertUTF8ToISO885915Into(c.input.c_str(), buffer.data(), c.size),
              c.expected.size());
    EXPECT_STREQ(buffer.c_str(), c.expected.c_str());
    // The in-place run gets room for the whole input, so its result is not cut. Rows whose input
    // does not fit their buffer are left out, since their expected text may be a cut one.
    if (c.input.size() < c.size) {
      // In place: the text is its own buffer.
      std::string own = c.input;
      // This works because no character grows: two or three bytes become one, so writing never
      // overtakes reading. The string object keeps its old size, hence the comparison up to the
      // NUL.
      qm_ConvertUTF8ToISO885915Into(own.c_str(), own.data(), own.size() + 1);
      EXPECT_STREQ(own.c_str(), c.expected.c_str());
    }
  }
  // With a size of 0 there is no room even for the NUL, so the call must not touch the null
  // buffer.
  EXPECT_EQ(qm_ConvertUTF8ToISO885915Into(nullptr, nullptr, 0), 0u);
}

// The lengths before and after vary independently from 0 to 24, which puts each kind of character
// at many distances from the start and from the end of an ASCII run. A run copied one byte too
// short or too long shows at once.
TEST(Charsets, ASCIIRunsOfEveryLengthLeaveEachCharacterInPlace) {
  struct Kind {
    std::string utf8, iso;
  };
  // A two-byte and a three-byte character, another letter outside the umlauts, and a character
  // that ISO-8859-15 lacks.
  const Kind kinds[] = {{"\xC3\xA4", "\xE4"},
                        {kUtf8Euro, "\xA4"},
                        {"\xC3\xA9", "\xE9"},
                        {"\xE2\x80\x93", "?"}};
  const std::string ascii = "abcdefghijklmnopqrstuvwxyz0123456789";
  for (const Kind& kind : kinds)
    for (std::size_t before = 0; before <= 24; ++before)
      for (std::size_t after = 0; after <= 24; ++after) {
        // The middle run is what remains of the 36 characters, 12 to 36 long. The longest input is
        // 24 + 3 + 36 + 3 = 66 bytes, so the buffer of 160 never cuts.
        const std::string input = ascii.substr(0, before) + kind.utf8 + ascii.substr(after) +
                                  kind.utf8 + ascii.substr(0, after);
        const std::string expected = ascii.substr(0, before) + kind.iso + ascii.substr(after) +
                                     kind.iso + ascii.substr(0, after);
        char buffer[160];
        ASSERT_EQ(qm_ConvertUTF8ToISO885915Into(input.c_str(), buffer, sizeof buffer),
                  expected.size())
            << before << " " << after;
        // A fatal check, so the test stops at the first bad pair of lengths instead of reporting
        // up to 2500 of them.
        ASSERT_EQ(std::string(buffer), expected) << before << " " << after;
      }
}
