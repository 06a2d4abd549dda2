// Tests of the scratch ring, the fixed-length text fields, the heap-text
// helpers and the BASIC-style string functions. Texts are put into
// exactly-sized heap blocks so that the sanitizer catches any read past them.
#include "qm_strings.h"
#include "talvo_test.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// A heap copy of exactly length + 1 bytes.
std::unique_ptr<char[]> exact(const std::string& text) {
  // A std::string often keeps short texts in an internal buffer with spare bytes, where a read
  // past the end would go unnoticed. In a temporary, the block lives until the end of the full
  // expression, long enough for the call that receives get().
  std::unique_ptr<char[]> copy(new char[text.size() + 1]);
  std::memcpy(copy.get(), text.c_str(), text.size() + 1);
  return copy;
}

// The call is stored and runs later, inside checkAll and under its trace. Returning std::string
// copies the result out of the scratch block before later requests can reuse it.
struct TextCase {
  const char* what;
  std::function<std::string()> run;
  std::string expected;
};

void checkAll(const std::vector<TextCase>& cases) {
  for (const TextCase& c : cases) {
    // A failure is reported at the shared EXPECT_EQ below, so the trace is what identifies the
    // row.
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.run(), c.expected);
  }
}

struct NumberCase {
  const char* what;
  // long holds the results of all the tested functions; the rows widen smaller types with
  // long{...}, which refuses a narrowing conversion at compile time.
  std::function<long()> run;
  long expected;
};

// The braced rows at a call pick between the two overloads by what their lambdas return: a
// std::string does not convert to long, nor a long to std::string.
void checkAll(const std::vector<NumberCase>& cases) {
  for (const NumberCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.run(), c.expected);
  }
}

}  // namespace

TEST(ScratchRing, ReusesABlockExactlyEvery512Requests) {
  char* first = qm_TempMemory("test", 32);
  std::strcpy(first, "belegt");
  // The first request, these 510 and after511 make 512 requests on 512 different blocks. The next
  // one comes round to the first block, so a scratch text may be used until 511 further requests
  // have been made, and no longer.
  for (int i = 0; i < 510; ++i) qm_TempMemory("test", 16);
  char* after511 = qm_TempMemory("test", 32);
  EXPECT_NE(after511, first);
  EXPECT_STREQ(first, "belegt");  // still valid after 511 further requests
  char* after512 = qm_TempMemory("test", 32);
  EXPECT_EQ(after512, first);
  // A reused block starts out as an empty text; "belegt" must not shine through.
  EXPECT_EQ(after512[0], '\0');
}

TEST(ScratchRing, StrAllocCopiesAndABlockGrowsToALargerRequest) {
  EXPECT_STREQ(qm_StrAlloc("x", "Grundriss"), "Grundriss");
  // A null text is accepted and gives an empty one.
  EXPECT_STREQ(qm_StrAlloc("x", nullptr), "");
  // One full round of the ring, so that the large request lands on a block last asked for with 4
  // bytes and has to enlarge it.
  for (int i = 0; i < 512; ++i) qm_TempMemory("test", 4);
  char* large = qm_TempMemory("test", 100000);
  std::memset(large, 'x', 100000);  // the sanitizer checks the whole block
}

TEST(FixedStrings, CopiesStopAtTheFieldAndLeaveTheRestAlone) {
  struct Case {
    const char* what;
    std::function<void(char*)> copy;
    std::string field;  // the 8 bytes after the copy ('#' = untouched)
  };
  // The copies differ in how they end. b_2fstrcpy and b_fstrcpy add one NUL if the field has room
  // and leave the rest alone; b_fstrcpy2 fills the field up to n with NULs; b_3fstrcpy writes n
  // bytes plus a NUL, so its target needs n + 1. The mid_set functions count positions from 1 and
  // write no NUL: position 2 with "XY" changes f[1] and f[2].
  const std::vector<Case> cases = {
      {"2fstrcpy fills 3-byte field without NUL",
       [](char* f) { b_2fstrcpy(f, exact("abc").get(), 3); }, "abc#####"},
      {"2fstrcpy shorter text ends with NUL only",
       [](char* f) { b_2fstrcpy(f, exact("ab").get(), 3); }, std::string("ab\0#####", 8)},
      {"2fstrcpy cuts a longer text", [](char* f) { b_2fstrcpy(f, exact("abcdef").get(), 3); },
       "abc#####"},
      {"2fstrcpy with length 0", [](char* f) { b_2fstrcpy(f, "abc", 0); }, "########"},
      {"fstrcpy from a longer field", [](char* f) { b_fstrcpy(f, 3, "wxyz", 4); }, "wxy#####"},
      {"fstrcpy from a shorter field", [](char* f) { b_fstrcpy(f, 5, "wxyz", 2); },
       std::string("wx\0#####", 8)},
      {"fstrcpy stops at the source's NUL",
       [](char* f) { b_fstrcpy(f, 5, exact("w").get(), 4); }, std::string("w\0######", 8)},
      {"3fstrcpy n bytes and a NUL", [](char* f) { b_3fstrcpy(f, "abcdef", 4); },
       std::string("abcd\0###", 8)},
      {"3fstrcpy pads a short source",
       [](char* f) { b_3fstrcpy(f, exact("ab").get(), 4); }, std::string("ab\0\0\0###", 8)},
      {"fstrcpy2 joins and pads", [](char* f) { b_fstrcpy2(f, 6, "ab", "c"); },
       std::string("abc\0\0\0##", 8)},
      {"fstrcpy2 cuts the second text", [](char* f) { b_fstrcpy2(f, 4, "ab", "cdef"); },
       "abcd####"},
      {"fstrcpy2 cuts the first text", [](char* f) { b_fstrcpy2(f, 3, "abcdef", "x"); },
       "abc#####"},
      {"fstrcpy2 with n 0", [](char* f) { b_fstrcpy2(f, 0, "ab", "c"); }, "########"},
      {"mid_set overwrites without NUL",
       [](char* f) { std::memcpy(f, "abcdef", 6); b_mid_set(f, 2, "XY"); }, "aXYdef##"},
      {"3mid_set limited by count",
       [](char* f) { std::memcpy(f, "abcdef", 6); b_3mid_set(f, 3, 2, "XYZ"); }, "abXYef##"},
      {"3mid_set limited by text",
       [](char* f) { std::memcpy(f, "abcdef", 6); b_3mid_set(f, 5, 9, "Z"); }, "abcdZf##"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    char field[8];
    std::memset(field, '#', sizeof field);
    c.copy(field);
    // Comparing all 8 bytes with an explicit length also covers those behind a NUL, where a stray
    // write would otherwise stay hidden.
    EXPECT_EQ(std::string(field, sizeof field), c.field);
  }
}

TEST(FixedStrings, Fstr0ReadsAtMostTheField) {
  // Without a terminator, the result has to be a separate text that takes at most the given number
  // of bytes from the field.
  char full[3] = {'a', 'b', 'c'};  // no NUL
  EXPECT_STREQ(b_fstr0(full, 3), "abc");
  EXPECT_STREQ(b_fstr0(full, 2), "ab");
  // The length 10 is larger than the 3-byte block, so reading must stop at the NUL.
  EXPECT_STREQ(b_fstr0(exact("de").get(), 10), "de");
  EXPECT_STREQ(b_fstr0(full, 0), "");
}

TEST(FixedStrings, Fstrcpy2MayTakeTheFieldItselfAsFirstText) {
  char field[10] = "name";
  // Target and first text are the same memory, so the field must not be cleared before it has been
  // read. "name" and ".dat" take 8 bytes and the ninth is padded with NUL.
  b_fstrcpy2(field, 9, field, ".dat");
  EXPECT_EQ(std::string(field, 9), std::string("name.dat\0", 9));
}

TEST(HeapTexts, CopiesGrowAndMayComeFromTheirOwnBlock) {
  char* copy = qm_AllocString("Wand");
  ASSERT_NE(copy, nullptr);
  EXPECT_STREQ(copy, "Wand");
  // The copy belongs to the caller and is released with std::free, not delete.
  std::free(copy);

  char* text = nullptr;
  // Starting from a null pointer allocates a new block, stores it in text and returns the same
  // address.
  ASSERT_EQ(qm_realloccpy(&text, "Decke"), text);
  EXPECT_STREQ(text, "Decke");
  // "Decke" needs just 6 bytes; filling 127 and adding the NUL proves the minimum size, since the
  // sanitizer would report a smaller block.
  std::memset(text, 'x', 127);  // at least 128 bytes
  text[127] = '\0';
  // The source lies inside the block being replaced: from offset 120 to the NUL at 127 there are 7
  // characters. They must survive even if the block moves.
  qm_realloccpy(&text, text + 120);
  EXPECT_STREQ(text, "xxxxxxx");
  const std::string longer(300, 'y');
  // Needs 7 + 300 + 1 = 308 bytes, more than the 128 proved so far, while the first text is still
  // the old block. Its contents must be kept until they have been joined.
  ASSERT_NE(qm_realloccpy2(&text, text, longer.c_str()), nullptr);
  EXPECT_EQ(std::string(text), "xxxxxxx" + longer);
  std::free(text);
}

TEST(HeapTexts, SwapsAndCuts) {
  // The characters are exchanged, not the pointers, so each array needs room for the longer text:
  // 12 characters and the NUL.
  char first[16] = "kurz";
  char second[16] = "viel laenger";
  qm_SwapStr(first, second);
  EXPECT_STREQ(first, "viel laenger");
  EXPECT_STREQ(second, "kurz");

  int a[3] = {1, 2, 3};
  int b[3] = {7, 8, 9};
  // The size counts bytes, not elements, hence sizeof a.
  swaptype(a, b, sizeof a);
  EXPECT_EQ(a[0], 7);
  EXPECT_EQ(b[2], 3);

  std::string big(70000, 'z');
  // Returns the length before the cut, while the text itself is shortened in place to 65535
  // characters. strlen is needed to see this, because big.size() stays at 70000.
  EXPECT_EQ(qm_CutToNeuerstringLength(big.data()), 70000);
  EXPECT_EQ(std::strlen(big.c_str()), 65535u);
  char small[] = "abc";
  EXPECT_EQ(qm_CutToNeuerstringLength(small), 3);
  EXPECT_STREQ(small, "abc");
}

TEST(StringFunctions, SubstringsReadNothingPastTheText) {
  const auto abcd = exact("abcd");
  const char* t = abcd.get();
  // Positions count from 1, and position 0 or one past the end gives an empty text. Asking for too
  // much differs by side: left with 10 returns all of "abcd", but right with 5 returns nothing.
  checkAll({
      {"left 10", [&] { return std::string(b_left_str("t", t, 10)); }, "abcd"},
      {"left 2", [&] { return std::string(b_left_str("t", t, 2)); }, "ab"},
      {"left 0", [&] { return std::string(b_left_str("t", t, 0)); }, ""},
      {"right 5", [&] { return std::string(b_right_str("t", t, 5)); }, ""},
      {"right 4", [&] { return std::string(b_right_str("t", t, 4)); }, "abcd"},
      {"right 1", [&] { return std::string(b_right_str("t", t, 1)); }, "d"},
      {"right 0", [&] { return std::string(b_right_str("t", t, 0)); }, ""},
      {"mid 2", [&] { return std::string(b_mid_str(t, 2)); }, "bcd"},
      {"mid 0", [&] { return std::string(b_mid_str(t, 0)); }, ""},
      {"mid 5", [&] { return std::string(b_mid_str(t, 5)); }, ""},
      {"2mid 2,2", [&] { return std::string(b_2mid_str("t", t, 2, 2)); }, "bc"},
      {"2mid 3,10", [&] { return std::string(b_2mid_str("t", t, 3, 10)); }, "cd"},
      {"2mid 5,1", [&] { return std::string(b_2mid_str("t", t, 5, 1)); }, ""},
      {"2mid 9,1", [&] { return std::string(b_2mid_str("t", t, 9, 1)); }, ""},
      {"2mid 0,1", [&] { return std::string(b_2mid_str("t", t, 0, 1)); }, ""},
      {"2mid 2,0", [&] { return std::string(b_2mid_str("t", t, 2, 0)); }, ""},
      {"2mid2 2,2", [&] { return std::string(b_2mid_str2(t, 2, 2)); }, "bc"},
      {"2mid2 3,6", [&] { return std::string(b_2mid_str2(t, 3, 6)); }, "cd"},
      {"2mid2 9,2", [&] { return std::string(b_2mid_str2(t, 9, 2)); }, ""},
      {"2mid2 0,2", [&] { return std::string(b_2mid_str2(t, 0, 2)); }, ""},
      {"2mid2 1,0", [&] { return std::string(b_2mid_str2(t, 1, 0)); }, ""},
  });
}

TEST(StringFunctions, SubstringBlocksArePaddedToTheCount) {
  // The block holds count + 1 bytes and everything behind the text is NUL, so all 7 bytes may be
  // read although "ab" uses 3.
  char* left = b_left_str("t", "ab", 6);
  EXPECT_EQ(std::string(left, 7), std::string("ab\0\0\0\0\0", 7));
  char* mid = b_2mid_str2("abc", 2, 4);
  EXPECT_EQ(std::string(mid, 5), std::string("bc\0\0\0", 5));
  // An empty result is a block of 1280 bytes.
  char* empty = b_2mid_str("t", "ab", 9, 1);
  // Even an empty result may be written to by the caller; the last of the 1280 bytes is left for
  // the NUL.
  std::memset(empty, 'x', 1279);
}

TEST(StringFunctions, Searches) {
  const auto slashes = exact("a/b/c");
  const char* s = slashes.get();
  // Results count from 1, with 0 for not found. instrB finds the last match within the first n
  // characters: "a/b/c" has slashes at 2 and 4, so n = 3 gives 2, and "/c" does not fit into the
  // first 4. For n, -1, 0 and values beyond the end mean the whole text. notinstr_short answers -1
  // if nothing is found from the start position on, and incount_short counts overlapping matches,
  // two for "aa" in "aaa".
  checkAll({
      {"instr in empty text", [] { return long{b_instr("", "a")}; }, 0},
      {"instr empty pattern", [] { return long{b_instr("abc", "")}; }, 1},
      {"instr found", [] { return long{b_instr("abcabc", "ca")}; }, 3},
      {"instr absent", [] { return long{b_instr("abc", "x")}; }, 0},
      {"2instr from 4", [] { return long{b_2instr(4, "abcabc", "b")}; }, 5},
      {"2instr start 0", [] { return long{b_2instr(0, "abcabc", "b")}; }, 0},
      {"2instr beyond", [] { return long{b_2instr(7, "abcabc", "c")}; }, 0},
      {"instrB whole", [&] { return long{instrB(-1, s, "/")}; }, 4},
      {"instrB first 3", [&] { return long{instrB(3, s, "/")}; }, 2},
      {"instrB first 1", [&] { return long{instrB(1, s, "/")}; }, 0},
      {"instrB n beyond", [&] { return long{instrB(99, s, "/")}; }, 4},
      {"instrB pattern must fit", [&] { return long{instrB(4, s, "/c")}; }, 0},
      {"instrB pattern longer", [] { return long{instrB(-1, "ab", "abc")}; }, 0},
      {"instrB equal texts", [] { return long{instrB(0, "abc", "abc")}; }, 1},
      {"notinstr present", [] { return long{notinstr_short(2, "abcabc", "a")}; }, 0},
      {"notinstr absent", [] { return long{notinstr_short(5, "abcabc", "a")}; }, -1},
      {"notinstr start 0", [] { return long{notinstr_short(0, "abc", "a")}; }, -1},
      {"incount overlapping", [] { return long{incount_short("aaa", "aa")}; }, 2},
      {"incount none", [] { return long{incount_short("abc", "x")}; }, 0},
      {"incount several", [] { return long{incount_short("a;b;c;", ";")}; }, 3},
  });
  const char* text = "Hallo Welt";
  // The result points into the text passed in, so the addresses are compared. An empty pattern
  // gives null here, whereas b_instr answers 1.
  EXPECT_EQ(b_strcasestr(text, "WELT"), text + 6);
  EXPECT_EQ(b_strcasestr(text, ""), nullptr);
  EXPECT_EQ(b_strcasestr(text, "Wald"), nullptr);
}

TEST(StringFunctions, CaseTrimsPaddingAndJoins) {
  // The trims remove blanks but not tabs, so a tab at the edge also protects the blanks behind it.
  // b_2string_str repeats just the first character of its text.
  checkAll({
      {"ucase", [] { return std::string(b_ucase_str("aBc1")); }, "ABC1"},
      {"lcase", [] { return std::string(b_lcase_str("aBc1")); }, "abc1"},
      {"ltrim", [] { return std::string(b_ltrim_str("  a ")); }, "a "},
      {"qpltrim", [] { return std::string(qpltrim_str("  a ")); }, "a "},
      {"rtrim", [] { return std::string(b_rtrim_str("  a ")); }, "  a"},
      {"qprtrim", [] { return std::string(qprtrim_str("  a ")); }, "  a"},
      {"trim keeps tabs", [] { return std::string(qptrim_str(" \ta b\t ")); }, "\ta b\t"},
      {"trim of blanks only", [] { return std::string(qptrim_str("   ")); }, ""},
      {"TrimUcase", [] { return std::string(qm_TrimUcase("  mauer ")); }, "MAUER"},
      {"space", [] { return std::string(b_space_str(3)); }, "   "},
      {"space 0", [] { return std::string(b_space_str(0)); }, ""},
      {"string", [] { return std::string(b_string_str(3, '-')); }, "---"},
      {"2string", [] { return std::string(b_2string_str(2, "yz")); }, "yy"},
      {"chr", [] { return std::string(b_chr_str(65)); }, "A"},
      {"stcat2", [] { return std::string(b_stcat2("Dach", "ziegel")); }, "Dachziegel"},
  });
  // The length is capped at 65534, one less than the limit of qm_CutToNeuerstringLength.
  EXPECT_EQ(std::strlen(b_space_str(70000)), 65534u);

  char buffer[64] = "/home";
  EXPECT_EQ(b_stcp3(buffer, buffer, "/", "plan.dat"), buffer);
  EXPECT_STREQ(buffer, "/home/plan.dat");
  // Here the target is the last source. Writing "x:" straight into it would destroy "/h" before it
  // was read, so the parts must be gathered first.
  b_stcp2(buffer, "x:", buffer);
  EXPECT_STREQ(buffer, "x:/home/plan.dat");
  b_stcp7(buffer, "a", "b", "c", "d", "e", "f", "g");
  EXPECT_STREQ(buffer, "abcdefg");
  // The source starts inside the target, at "cdefg", and overlaps the bytes being written.
  b_stcp4(buffer, buffer + 2, "", "1", "2");
  EXPECT_STREQ(buffer, "cdefg12");
}

TEST(StringFunctions, NumberTexts) {
  // A blank precedes every number, negative ones included. b_str_int and b_hex_str use the low 16
  // bits: 70000 - 65536 = 4464, and -1 becomes FFFF.
  checkAll({
      {"str_short", [] { return std::string(b_str_short(5)); }, " 5"},
      {"str_short negative", [] { return std::string(b_str_short(-5)); }, " -5"},
      {"str_int as 16 bit", [] { return std::string(b_str_int(70000)); }, " 4464"},
      {"str_str", [] { return std::string(b_str_str(0.5)); }, " 0.5"},
      {"str_str 8 digits", [] { return std::string(b_str_str(1.0 / 3)); }, " 0.33333333"},
      {"str_cur", [] { return std::string(b_str_cur(2.5f)); }, " 2.50"},
      {"hex", [] { return std::string(b_hex_str(255)); }, "FF"},
      {"hex low 16 bits", [] { return std::string(b_hex_str(-1)); }, "FFFF"},
  });
  // b_val_hex insists on the prefix "0X" with a capital X, where 0X1F is 16 + 15 = 31; anything
  // else gives 0. The last row takes a negative number through b_mkl_str and back.
  checkAll({
      {"val_hex", [] { return b_val_hex("0X1F"); }, 31},
      {"val_hex lower-case prefix", [] { return b_val_hex("0x1F"); }, 0},
      {"val_hex no prefix", [] { return b_val_hex("1F"); }, 0},
      {"val_hex no digits", [] { return b_val_hex("0X"); }, 0},
      {"cvl of mkl", [] { return long{b_cvl(b_mkl_str(-123456))}; }, -123456},
  });
  // Parsing stops at the first character that cannot belong to a number, and a text without one
  // counts as 0.
  EXPECT_DOUBLE_EQ(b_val_dbl("2.5abc"), 2.5);
  EXPECT_DOUBLE_EQ(b_val_dbl("abc"), 0.0);
  EXPECT_FLOAT_EQ(b_val_sng("-1e2"), -100.0f);
  const double value = 1234.5678;
  EXPECT_DOUBLE_EQ(b_cvd(&value), value);
}

TEST(StringFunctions, Comparisons) {
  // The comparisons of whole texts answer true with -1, the two l1 functions with 1. These look at
  // the first character alone, so "ab" is not greater than "az". Characters compare as signed:
  // \xC3 is 195 - 256 = -61 and sorts before 'a' with 97.
  checkAll({
      {"gt", [] { return long{b_strgt("b", "a")}; }, -1},
      {"gt equal", [] { return long{b_strgt("a", "a")}; }, 0},
      {"lt", [] { return long{b_strlt("a", "b")}; }, -1},
      {"lt equal", [] { return long{b_strlt("a", "a")}; }, 0},
      {"ge equal", [] { return long{b_strge("a", "a")}; }, -1},
      {"ge before", [] { return long{b_strge("a", "b")}; }, 0},
      {"nl after", [] { return long{b_strnl("b", "a")}; }, -1},
      {"ng equal", [] { return long{b_strng("a", "a")}; }, -1},
      {"ng after", [] { return long{b_strng("b", "a")}; }, 0},
      {"gtl1", [] { return long{b_strgtl1("b", "a")}; }, 1},
      {"gtl1 first only", [] { return long{b_strgtl1("ab", "az")}; }, 0},
      {"ltl1", [] { return long{b_strltl1("a", "b")}; }, 1},
      {"gtl1 signed bytes", [] { return long{b_strgtl1("\xC3", "a")}; }, 0},
      {"ltl1 signed bytes", [] { return long{b_strltl1("\xC3", "a")}; }, 1},
  });
}

TEST(StringFunctions, LineEndsInputAndEnvironment) {
  char line[] = "Zeile\r\n\n";
  // All trailing carriage returns and line feeds go, not just one pair, and the remaining length
  // is returned. A second call finds nothing to cut and changes nothing.
  EXPECT_EQ(b_crlfcut(line), 5);
  EXPECT_STREQ(line, "Zeile");
  EXPECT_EQ(b_crlfcut(line), 5);
  char empty[] = "\r\n";
  EXPECT_EQ(b_crlfcut(empty), 0);

  const std::string path = talvo_test::workDir() + "/input.txt";
  talvo_test::writeFile(path, "eins\n");
  FILE* stream = std::fopen(path.c_str(), "r");
  ASSERT_NE(stream, nullptr);
  // Filled with x beforehand so that the bytes the call stores can be told from those it leaves.
  char buffer[8] = "xxxxxxx";
  EXPECT_EQ(b_string_input(stream, buffer), -1);
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(buffer[1], 'x');  // a read of size 1 stores nothing else
  std::fclose(stream);

  // The final 1 replaces a value the environment may already hold.
  setenv("TALVO_TEST_VALUE", "Keller", 1);
  EXPECT_STREQ(b_environ_str("TALVO_TEST_VALUE"), "Keller");
  // An unset variable gives an empty text, where getenv would return null.
  EXPECT_STREQ(b_environ_str("TALVO_TEST_UNSET_VALUE"), "");
  b_4width_lprint();
}
