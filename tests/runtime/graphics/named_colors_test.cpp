// Tests of the named-colour table: the numbers of well-known names, the
// values against the X11 colour database on this machine, and the look-up
// of a colour's number by its name.
// talvo_test.h (GoogleTest) comes before the X11 names of qm_services.h.
#include "talvo_test.h"
#include "qm_colors.h"
#include "qm_services.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

namespace {

// Checks the table TalvoColor from three sides: fixed numbers for known names, red, green and blue
// against the X11 file rgb.txt, and the way back from name to number through
// qm_GetColorNumberFromName. Names are compared without regard to case, so this helper prepares
// both the database's keys and the names looked up in them. Entries 0 and 1 are left out of the
// database comparison and checked against white instead.
std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

struct Rgb {
  int red, green, blue;
};

// Name (lower case) -> values of the first line that gives it; empty when
// the database is not installed.
std::map<std::string, Rgb> x11ColourDatabase() {
  std::map<std::string, Rgb> colours;
  // The first file that opens is used and the second is then not read.
  for (const char* path : {"/usr/share/X11/rgb.txt", "/etc/X11/rgb.txt"}) {
    std::ifstream file(path);
    if (!file) continue;
    std::string line;
    while (std::getline(file, line)) {
      if (line.empty() || line[0] == '!') continue;
      std::istringstream fields(line);
      Rgb rgb{};
      std::string name;
      // Skips lines that do not begin with three numbers.
      if (!(fields >> rgb.red >> rgb.green >> rgb.blue)) continue;
      // Takes the rest of the line after the blanks, so names of several words stay whole.
      std::getline(fields >> std::ws, name);
      // emplace keeps an existing entry, which is what makes the first line win.
      colours.emplace(lower(name), rgb);
    }
    break;
  }
  return colours;
}

}  // namespace

TEST(NamedColors, WellKnownNamesHaveTheirNumbersAndTheTableEndsAt472) {
  const struct {
    const char* name;
    int index;
  } cases[] = {{"opaque", 0},    {"background", 1}, {"snow", 2},         {"white", 27},
               {"black", 28},    {"blue", 45},      {"red", 112},        {"snow1", 132},
               {"thistle4", 443}, {"lightgreen", 448}, {"grey0", 449},   {"grey100", 469},
               {"darkgray", 471}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(TalvoColor[c.index].name, nullptr);
    EXPECT_STREQ(TalvoColor[c.index].name, c.name);
  }

  // Counts up to the first null name, so a gap inside the table would show as a smaller number.
  // 472 names occupy the indices 0 to 471.
  int named = 0;
  while (TalvoColor[named].name != nullptr) ++named;
  EXPECT_EQ(named, 472);
  const NamedColor& closing = TalvoColor[kNamedColorCount];
  // The OR is 0 only if all four fields are 0.
  EXPECT_EQ(closing.red | closing.green | closing.blue | closing.reserved, 0);
}

TEST(NamedColors, OpaqueAndBackgroundAreWhiteUnderNamesOfTheirOwn) {
  for (int index : {0, 1}) {
    SCOPED_TRACE(index);
    EXPECT_EQ(TalvoColor[index].red, TalvoColor[27].red);
    EXPECT_EQ(TalvoColor[index].green, TalvoColor[27].green);
    EXPECT_EQ(TalvoColor[index].blue, TalvoColor[27].blue);
  }
  // Three entries share one colour but give three numbers, so the look-up must go by name, not by
  // value.
  EXPECT_STREQ(qm_GetColorNumberFromName(nullptr, "opaque"), "0");
  EXPECT_STREQ(qm_GetColorNumberFromName(nullptr, "background"), "1");
  EXPECT_STREQ(qm_GetColorNumberFromName(nullptr, "white"), "27");
}

// Every name is reachable by the case-blind look-up, so none may repeat.
TEST(NamedColors, NamesAreUniqueIgnoringCaseAndReservedIsZero) {
  std::set<std::string> seen;
  for (int index = 0; index < kNamedColorCount; ++index) {
    SCOPED_TRACE(index);
    // insert reports false for a name already seen. Each entry below kNamedColorCount needs a
    // name, since a std::string cannot be made from null.
    EXPECT_TRUE(seen.insert(lower(TalvoColor[index].name)).second) << TalvoColor[index].name;
    EXPECT_EQ(TalvoColor[index].reserved, 0);
  }
}

TEST(NamedColors, ValuesMatchTheX11ColourDatabase) {
  const std::map<std::string, Rgb> database = x11ColourDatabase();
  // An empty map means that no database was read; without this check each name would count as
  // missing.
  TALVO_REQUIRE(!database.empty(), "rgb.txt (package x11-common)");
  // Starts at 2 because opaque and background are the table's own names.
  for (int index = 2; index < kNamedColorCount; ++index) {
    const NamedColor& colour = TalvoColor[index];
    SCOPED_TRACE(std::to_string(index) + " " + colour.name);
    const auto found = database.find(lower(colour.name));
    // Fatal, because the lines below dereference the iterator.
    ASSERT_NE(found, database.end());
    EXPECT_EQ(colour.red, found->second.red);
    EXPECT_EQ(colour.green, found->second.green);
    EXPECT_EQ(colour.blue, found->second.blue);
  }
}

TEST(NamedColors, LookUpIgnoresCaseAndAnswersEmptyForUnknownNames) {
  // The number comes back as text. The two spellings of dark grey are separate entries, 470 and
  // 471, and a trailing blank is not trimmed, so "red " is unknown.
  const struct {
    const char* name;
    const char* expected;
  } cases[] = {{"RED", "112"},          {"red", "112"},       {"Snow", "2"},
               {"antiquewhite1", "140"}, {"DARKGRAY", "471"}, {"darkgrey", "470"},
               {"rot", ""},             {"red ", ""},         {"", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_STREQ(qm_GetColorNumberFromName(nullptr, c.name), c.expected);
  }
  // A null name is answered like an unknown one, with an empty text rather than a null pointer.
  EXPECT_STREQ(qm_GetColorNumberFromName(nullptr, nullptr), "");
}
