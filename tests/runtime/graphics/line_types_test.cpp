// Tests of the line-type table: the bit masks computed from the dash
// patterns and the clearing of a range of entries.
#include "qm_kernel_arrays.h"
#include "qm_startup.h"
#include "qm_system.h"
#include "talvo_test.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Fills entries of the global table xltype, runs LTypesPattern2Bits or resetLType on it and checks
// the fields that result. SetUp has program_malloc provide the table before each test and TearDown
// calls program_malloc_reset, so tests do not build on each other's entries. define only writes
// texts; masks and display names appear once LTypesPattern2Bits has run, so that call must come
// between define and the checks.
class LineTypes : public ::testing::Test {
 protected:
  void SetUp() override {
    modul_init_mode = 3;
    ASSERT_EQ(program_malloc(nullptr), 0);
    // A fatal failure in SetUp makes GoogleTest skip the test body, so entry is not used on a null
    // table.
    ASSERT_NE(xltype, nullptr);
  }
  void TearDown() override { program_malloc_reset(nullptr); }

  // Returns a reference into the table itself, so writing through it changes what the functions
  // under test see.
  static LineType& entry(int i) { return xltype[dim1(&xltype_ad, i)]; }
  static void define(int i, const char* name, const char* pattern32, const char* pattern16) {
    LineType& type = entry(i);
    std::snprintf(type.name, sizeof type.name, "%s", name);
    std::snprintf(type.pattern32, sizeof type.pattern32, "%s", pattern32);
    std::snprintf(type.pattern16, sizeof type.pattern16, "%s", pattern16);
  }
};

// The first step is the highest bit of mask32 and mask16High; mask16Low is the mirror image.
// Twelve stars and four blanks give 0xFFF0 and mirrored 0x0FFF. In "/-. _  /" the steps are
// 110100, then ones, hence 0xD3FFFFFF.
TEST_F(LineTypes, MasksFollowThePatternsStepByStep) {
  struct Case {
    int number;
    const char* pattern32;
    const char* pattern16;
    std::uint32_t mask32;
    std::uint32_t high;
    std::uint32_t low;
  } cases[] = {
      // "//": every step, the closing "/" and the end of the text draw.
      {0, "//", "//", 0xFFFFFFFFu, 0xFFFF, 0xFFFF},
      {1, "/********************************/", "/****************/", 0xFFFFFFFFu, 0xFFFF, 0xFFFF},
      {2, "/************************        /", "/************    /", 0xFFFFFF00u, 0xFFF0, 0x0FFF},
      {5, "/******  ******  ******  ******  /", "/**************  /", 0xFCFCFCFCu, 0xFFFC, 0x3FFF},
      {9, "/*       *       *       *       /", "/*       *       /", 0x80808080u, 0x8080, 0x0101},
      {16, "/****    ****    ****    ****    /", "/****    ****    /", 0xF0F0F0F0u, 0xF0F0, 0x0F0F},
      // Only blanks are gaps: other characters draw; a short text draws past its end.
      {3, "/-. _  /", "/x x/", 0xD3FFFFFFu, 0xBFFF, 0xFFFD},
  };
  // Entries are all defined first because one call converts the table.
  for (const Case& c : cases) define(c.number, "Typ", c.pattern32, c.pattern16);
  LTypesPattern2Bits();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern32);
    const LineType& type = entry(c.number);
    EXPECT_EQ(static_cast<std::uint32_t>(type.mask32), c.mask32);
    EXPECT_EQ(static_cast<std::uint32_t>(type.mask16High), c.high);
    EXPECT_EQ(static_cast<std::uint32_t>(type.mask16Low), c.low);
  }
  EXPECT_EQ(entry(1).mask32, -1);
}

TEST_F(LineTypes, DisplayNamesAreCopiedForTheSettingsEntriesOnly) {
  define(4, "Kurz_Kurz", "/********        ********        /", "/********        /");
  define(17, "DXF_Typ", "/**  /", "/**  /");
  LTypesPattern2Bits();
  EXPECT_STREQ(entry(4).displayName, "Kurz_Kurz");
  EXPECT_STREQ(entry(17).displayName, "");
  // The entry has a valid pattern, so the zero shows that the conversion skipped it.
  EXPECT_EQ(entry(17).mask32, 0) << "entries after 16 belong to the DXF import";
}

TEST_F(LineTypes, ResetClearsFromTheGivenEntryToTheEnd) {
  for (int i = 0; i <= 127; ++i) {
    define(i, "Typ", "/**  /", "/**  /");
    // A value other than 0, so that clearing it can be seen.
    entry(i).width = 10;
  }
  LTypesPattern2Bits();
  resetLType(17);
  for (int i = 0; i <= 16; ++i) {
    SCOPED_TRACE(i);
    EXPECT_STREQ(entry(i).name, "Typ");
    EXPECT_STREQ(entry(i).displayName, "Typ");
    EXPECT_NE(entry(i).mask32, 0);
    EXPECT_EQ(entry(i).width, 10);
  }
  for (int i = 17; i <= 127; ++i) {
    SCOPED_TRACE(i);
    const LineType& type = entry(i);
    EXPECT_STREQ(type.name, "");
    EXPECT_STREQ(type.pattern32, "");
    EXPECT_STREQ(type.pattern16, "");
    EXPECT_EQ(type.width, 0);
  }
  resetLType(0);
  EXPECT_STREQ(entry(0).name, "");
  EXPECT_EQ(entry(16).mask16Low, 0);
  resetLType(200);  // past the table: nothing to clear, no bounds error
}

}  // namespace
