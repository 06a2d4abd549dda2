// Tests of the small text parsers: texture definitions by field count,
// comma-coded lines of a settings file, length-prefixed command parts and
// the date check against today.
#include "qm_colour_functions.h"
#include "qm_dates.h"
#include "talvo_test.h"

#include <array>
#include <cstdio>
#include <string>

namespace {

struct TextureOptions {
  char name[1280];
  char directory[1280];
  std::uint8_t value1;
  std::int16_t value2;
  std::array<float, 14> floats;  // float 1 to float 14
};

// Fills the outputs with values that no test expects, 'x', 99 or -7, before the call. A field the
// parser fails to write then shows up as a wrong value instead of passing by chance.
bool readTexture(const char* definition, TextureOptions& o) {
  o.name[0] = 'x';
  o.directory[0] = 'x';
  o.value1 = 99;
  o.value2 = 99;
  o.floats.fill(-7.0f);
  float* f = o.floats.data();
  return gettexturoptions(nullptr, definition, o.name, o.directory, &o.value1, &o.value2, &f[0],
                          &f[1], &f[2], &f[3], &f[4], &f[5], &f[6], &f[7], &f[8], &f[9], &f[10],
                          &f[11], &f[12], &f[13]);
}

constexpr std::array<float, 14> kDefaultFloats = {1, 1, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0};

// A refused definition must still leave the outputs set: these defaults replace the marker values
// put in by readTexture.
void expectDefaults(const TextureOptions& o) {
  EXPECT_STREQ(o.name, "White_F2");
  EXPECT_STREQ(o.directory, "");
  EXPECT_EQ(o.value1, 0);
  EXPECT_EQ(o.value2, 1);
  for (int i = 0; i < 14; ++i) EXPECT_FLOAT_EQ(o.floats[i], kDefaultFloats[i]) << "float " << i + 1;
}

// The four definitions have 15, 16, 17 and 18 fields. With 15 there is no directory; 16 adds it;
// 17 adds a last field, the 99, which is ignored; 18 adds floats 2 and 3 after the first one. In
// the shorter forms those two stay at 1, so the 4 after 2.5 goes to float 4.
TEST(TextureOptions, FieldCountDecidesTheLayout) {
  const struct {
    const char* definition;
    const char* directory;
    std::array<float, 14> floats;
  } cases[] = {
      {" Holz 3 ,7,-2,2.5,4,5,6,7,8,9,10,11,12,13,14.5", "",
       {2.5f, 1, 1, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14.5f}},
      {" Holz 3 ,/tex/ holz/,7,-2,2.5,4,5,6,7,8,9,10,11,12,13,14.5", "/tex/ holz/",
       {2.5f, 1, 1, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14.5f}},
      {" Holz 3 ,/tex/ holz/,7,-2,2.5,4,5,6,7,8,9,10,11,12,13,14.5,99", "/tex/ holz/",
       {2.5f, 1, 1, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14.5f}},
      {" Holz 3 ,/tex/ holz/,7,-2,2.5,0.5,0.25,4,5,6,7,8,9,10,11,12,13,14.5", "/tex/ holz/",
       {2.5f, 0.5f, 0.25f, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14.5f}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.definition);
    TextureOptions o;
    ASSERT_TRUE(readTexture(c.definition, o));
    EXPECT_STREQ(o.name, "Holz 3");
    EXPECT_STREQ(o.directory, c.directory);
    EXPECT_EQ(o.value1, 7);
    EXPECT_EQ(o.value2, -2);
    for (int i = 0; i < 14; ++i) EXPECT_FLOAT_EQ(o.floats[i], c.floats[i]) << "float " << i + 1;
  }
}

TEST(TextureOptions, WrongFieldCountIsTracedAndKeepsDefaults) {
  const std::string fourteen = "Holz,7,2,2.5,4,5,6,7,8,9,10,11,12,13";
  const std::string nineteen = fourteen + ",1,2,3,4,5";
  const std::string tooMany = nineteen + ",1,2,3,4,5,6,7,8,9";  // cut at 21 fields
  const struct {
    std::string definition;
    // The count as traced, not always the true one: tooMany has 28 fields and is reported as 21,
    // and an empty definition counts as one field.
    int count;
  } cases[] = {{fourteen, 14}, {nineteen, 19}, {tooMany, 21}, {"", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.definition);
    const std::size_t mark = talvo_test::traceMark();
    TextureOptions o;
    EXPECT_FALSE(readTexture(c.definition.c_str(), o));
    expectDefaults(o);
    const std::string traced = talvo_test::traceSince(mark);
    EXPECT_NE(traced.find("Falsche Anzahl Texturparameter " + std::to_string(c.count) + ", " +
                          c.definition),
              std::string::npos)
        << traced;
  }
}

TEST(BinaryLine, ItemsBecomeTextAndCharacters) {
  const std::string path = talvo_test::workDir() + "/codes.ini";
  talvo_test::writeFile(path,
                        "# Steuerzeichen\n"
                        "Init = [AB], 65 , 66.9,[C],[],27\n"
                        "Leer =\n"
                        "Nur = [x]\n");
  FILE* stream = std::fopen(path.c_str(), "r");
  ASSERT_NE(stream, nullptr);
  // Each call reads one line, so the calls must follow the order of the file; the line starting
  // with # is skipped. Here [AB] is copied, 65 gives A, 66.9 is cut to 66 and gives B, [] adds
  // nothing and 27 gives the last character.
  EXPECT_EQ(std::string(convert2bin_str(stream)), "ABABC\x1b");
  EXPECT_STREQ(convert2bin_str(stream), "");
  EXPECT_STREQ(convert2bin_str(stream), "x");
  EXPECT_STREQ(convert2bin_str(stream), "");  // end of file
  std::fclose(stream);
}

// Numbers that name no character code are left out; the rest of the line
// still counts.
TEST(BinaryLine, ItemsOutsideTheCharacterCodesAreRefused) {
  const std::string path = talvo_test::workDir() + "/codes.ini";
  talvo_test::writeFile(path,
                        "Grenzen = 65, 255.7, -0.5\n"
                        "Zu gross = 65, 256, 9e22, 1e400, 66\n"
                        "Negativ = 65, -1, -9e22, -1e400, 66\n"
                        "Keine Zahl = 65, nan, inf, [x]\n");
  FILE* stream = std::fopen(path.c_str(), "r");
  ASSERT_NE(stream, nullptr);
  const std::size_t mark = talvo_test::traceMark();
  // -0.5 is cut to code 0, which ends the text.
  EXPECT_EQ(std::string(convert2bin_str(stream)), "A\xff");
  // 256, 9e22 and 1e400 are dropped one by one, while the 65 before and the 66 after them still
  // give A and B.
  EXPECT_EQ(std::string(convert2bin_str(stream)), "AB");
  EXPECT_EQ(std::string(convert2bin_str(stream)), "AB");
  EXPECT_EQ(std::string(convert2bin_str(stream)), "Ax");
  std::fclose(stream);
  const std::string traced = talvo_test::traceSince(mark);
  // The closing bracket in the searched text keeps -1 from being found in the message for -1e400.
  for (const char* item : {"256", "9e22", "1e400", "-1", "-9e22", "-1e400", "nan", "inf"})
    EXPECT_NE(traced.find(std::string("Ungültiger Zeichencode ") + item + "]"), std::string::npos)
        << item << traced;
  // 255.7 counts as code 255, the highest one allowed, so it must leave no message.
  EXPECT_EQ(traced.find("Ungültiger Zeichencode 255"), std::string::npos) << traced;
}

TEST(CommandParts, LengthPrefixRoundTrip) {
  const struct {
    std::string text;
    std::string kept;
  } cases[] = {
      {"a", "a"},
      {"Linie 198", "Linie 198"},
      {std::string(127, 'x'), std::string(127, 'x')},
      {std::string(200, 'y'), std::string(200, 'y')},  // length byte above 127
      {std::string(300, 'z'), std::string(255, 'z')},  // cut to 255
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.size());
    const std::string put = functionputcommandpart_str(c.text.c_str());
    ASSERT_EQ(put.size(), c.kept.size() + 1);
    // Where char is signed, a length of 200 would read as -56 without this cast.
    EXPECT_EQ(static_cast<unsigned char>(put[0]), c.kept.size());
    EXPECT_EQ(std::string(functiongetcommandpart_str(put.c_str())), c.kept);
  }
  EXPECT_STREQ(functionputcommandpart_str(""), "");
}

TEST(CommandParts, GetNeverReadsPastTheText) {
  EXPECT_STREQ(functiongetcommandpart_str(""), "");
  EXPECT_STREQ(functiongetcommandpart_str("   "), "");
  // The literal is split because a \x escape takes in all hex digits that follow; unsplit, the
  // letters a to f would become part of the number. The length 5 then cuts the text after e.
  EXPECT_STREQ(functiongetcommandpart_str("\x05" "abcdefg"), "abcde");
  // The prefix announces 127 characters and four follow, so the end of the text wins over the
  // length.
  EXPECT_STREQ(functiongetcommandpart_str("\x7f" "kurz"), "kurz");
  EXPECT_STREQ(functiongetcommandpart_str("\xf0" "ab"), "ab");
}

TEST(BeforeDate, ComparesWithToday) {
  const std::string today = qm_GetFormattedDate(2);
  EXPECT_TRUE(qm_BeforeDate("9999-12-31"));
  EXPECT_FALSE(qm_BeforeDate("1970-01-01"));
  EXPECT_FALSE(qm_BeforeDate(today.c_str()));
  // One added character makes the text count as after today, as in a plain string comparison,
  // where the longer of two texts with the same start comes last.
  EXPECT_TRUE(qm_BeforeDate((today + "x").c_str()));
}

}  // namespace
