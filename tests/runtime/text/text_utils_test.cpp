// Tests of the text tools: in-place rewrites, copies and queries, key-brace
// values and the backslash escaping. Buffers are heap blocks of exactly the
// needed size, so that the sanitizer catches any write past them.
#include "qm_text.h"
#include "talvo_test.h"

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Runs `edit` on a heap copy of `input` sized to hold max(input, room) bytes
// plus the NUL; returns the text afterwards and the edit's result.
struct Edited {
  std::string text;
  long result;
};
Edited editInPlace(const std::string& input, std::size_t room,
                   const std::function<long(char*)>& edit) {
  // One byte more than the longer of input and room, and nothing beyond, so an edit that grows the
  // text needs its final length passed as room.
  const std::size_t size = std::max(input.size(), room) + 1;
  std::unique_ptr<char[]> buffer(new char[size]);
  std::memcpy(buffer.get(), input.c_str(), input.size() + 1);
  const long result = edit(buffer.get());
  return {buffer.get(), result};
}

// The result is 1 when text was replaced and 0 when not; a replacement equal to the pattern also
// gives 0, as does an empty pattern. In ___ the first two characters become one and the third is
// only copied, so __ remains; scanning the result again would shrink it to _.
TEST(TextReplace, ReplacestringRewritesLeftToRightWithoutRescanning) {
  struct Case {
    const char* text;
    const char* pattern;
    const char* replacement;
    const char* expected;
    int result;
  } cases[] = {
      {"banana", "a", "aa", "baanaanaa", 1},
      {"banana", "an", "an", "banana", 0},
      {"___", "__", "_", "__", 1},
      {"a--b--c--", "--", "-", "a-b-c-", 1},
      {"Straße", "ß", "ss", "Strasse", 1},
      {"abc", "x", "yy", "abc", 0},
      {"abc", "", "y", "abc", 0},
      {"abcabc", "b", "", "acac", 1},
      {"aaa", "a", "aaa", "aaaaaaaaa", 1},
      {"", "a", "b", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " / " + c.pattern + " -> " + c.replacement);
    const Edited e = editInPlace(c.text, std::strlen(c.expected), [&](char* b) {
      return replacestring(b, c.pattern, c.replacement);
    });
    EXPECT_EQ(e.text, c.expected);
    EXPECT_EQ(e.result, c.result);
  }
}

TEST(TextReplace, InPlaceRewritesAndTheirResults) {
  struct Case {
    const char* name;
    const char* text;
    std::function<long(char*)> edit;
    const char* expected;
    // Means something different for each function: 1 or 0 for replacechar, the text length for
    // replacechar_char, trimBlanksAndTabs and lowascii. Functions whose result is not checked have
    // a lambda that returns 0.
    long result;
  } cases[] = {
      {"replacechar", "0171-23/45", [](char* b) { return long(replacechar(b, "-", " ")); },
       "0171 23/45", 1},
      {"replacechar none", "abc", [](char* b) { return long(replacechar(b, "x", "y")); },
       "abc", 0},
      {"replacechar empty from", "abc", [](char* b) { return long(replacechar(b, "", "y")); },
       "abc", 0},
      {"replacechar_char", "a/b/c", [](char* b) { return long(replacechar_char(b, '/', '\\')); },
       "a\\b\\c", 5},
      {"compact_str", " a b  c ", [](char* b) { return long(std::strcmp(compact_str(b), "abc")); },
       "abc", 0},
      {"compact_str keeps tabs", "a\tb c", [](char* b) { compact_str(b); return 0L; },
       "a\tbc", 0},
      {"trimBlanksAndTabs", " \t \tx y ", [](char* b) { return long(trimBlanksAndTabs(b)); },
       "x y ", 4},
      {"trimBlanksAndTabs all", " \t", [](char* b) { return long(trimBlanksAndTabs(b)); }, "", 0},
      {"trunclastchars", "Text\n\n\n", [](char* b) { trunclastchars(b, '\n'); return 0L; },
       "Text", 0},
      {"trunclastchars whole", "xxx", [](char* b) { trunclastchars(b, 'x'); return 0L; }, "", 0},
      {"trunclastchars inner stays", "x-x-", [](char* b) { trunclastchars(b, '-'); return 0L; },
       "x-x", 0},
      {"lowascii", "\xC3\xA4z", [](char* b) { return long(lowascii(b)); }, "C$z", 3},
      {"qm_lowercase", "AbC-1", [](char* b) { qm_lowercase(b); return 0L; }, "abc-1", 0},
      {"qm_uppercase", "aBc-1", [](char* b) { qm_uppercase(b); return 0L; }, "ABC-1", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Room 0 is enough because none of these edits makes the text longer. In the lowascii case the
    // top bit of both high bytes is cleared: C3 becomes 43, a C, and A4 becomes 24, a dollar sign.
    const Edited e = editInPlace(c.text, 0, c.edit);
    EXPECT_EQ(e.text, c.expected);
    EXPECT_EQ(e.result, c.result);
  }
}

TEST(TextCopies, ShortenedAndPrefixedCopies) {
  // The strings are copied while the table is built, which matters for qm_removeLastCRs: its next
  // call overwrites the previous result.
  struct Case {
    std::string got;
    std::string expected;
  } cases[] = {
      {displayShortstring("0123456789", 10), "...3456789"},
      {displayShortstring("0123456789", 11), "0123456789"},
      {displayShortstring("0123456789", 3), "...789"},
      {displayShortstring("0123456789", 0), "..."},
      {displayShortstring("", 1), ""},
      {Prefix2Filename("plan.tlv", "bak_"), "bak_plan.tlv"},
      {Prefix2Filename(std::string(70, 'n').append("END").c_str(), "p_"),
       "p_" + std::string(59, 'n') + "END"},
      {Prefix2Filename("abc", std::string(66, 'p').c_str()), std::string(66, 'p')},
      {functionreplacechar_str("a.b.c", ".", ",x"), "a,b,c"},
      {functionreplacechar_str("a.b.c", ".", ""), "a.b.c"},
      {qm_removeLastCRs("Zeile \t\n \n"), "Zeile"},
      {qm_removeLastCRs("Zeile\r\n"), "Zeile\r"},
      {qm_removeLastCRs(nullptr), ""},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    // displayShortstring keeps a text only if it is shorter than the limit: 10 characters at limit
    // 10 become three dots and the last 7, at limit 11 they stay whole. A limit too small for more
    // than the dots still gives them, so 3 yields 6 characters. Prefix2Filename drops characters
    // from the front of the name to reach 64 in all, 2 + 59 + 3 in the long case, but does not cut
    // the prefix of 66, which is returned alone.
    EXPECT_EQ(cases[i].got, cases[i].expected);
  }
  EXPECT_EQ(std::strlen(Prefix2Filename(std::string(100, 'n').c_str(), "")), 64u);
}

TEST(TextCopies, RemoveLastCRsCutsAtItsBufferAndIsOverwrittenByTheNextCall) {
  const std::string huge(70000, 'z');
  const char* first = qm_removeLastCRs(huge.c_str());
  EXPECT_EQ(std::strlen(first), 65534u);
  const char* second = qm_removeLastCRs("neu ");
  // Same address: the second call wrote over the first result, so a caller must copy the text
  // before calling again.
  EXPECT_EQ(first, second);
  EXPECT_STREQ(first, "neu");
}

TEST(TextQueries, CountsPositionsAndCharacterClasses) {
  EXPECT_EQ(blanks_short("  x"), 2);
  EXPECT_EQ(blanks_short("   "), 3);
  EXPECT_EQ(blanks_short("x "), 0);
  EXPECT_EQ(blanks_short(""), -1);

  // The result is the position, counted from 1, of the bracket that closes the first open one:
  // inner pairs are stepped over, so the ) at position 5 is passed and 7 is returned. 0 means
  // there is no such bracket.
  EXPECT_EQ(pmatch_short("(a(b)c)d"), 7);
  EXPECT_EQ(pmatch_short("(())"), 4);
  EXPECT_EQ(pmatch_short("x(y)(z)"), 4);
  EXPECT_EQ(pmatch_short("((a)"), 0);
  EXPECT_EQ(pmatch_short("a)b"), 0);

  EXPECT_EQ(qm_AmountOfCharInString("a;b;;c", ';'), 3);
  EXPECT_EQ(qm_AmountOfCharInString("abc", '\0'), 0);

  // Only the characters are checked, not their order, so this text counts as a number although it
  // does not have the form of one; an empty text passes too.
  EXPECT_EQ(isNum("-1.234,5 +"), 1);
  EXPECT_EQ(isNum(""), 1);
  EXPECT_EQ(isNum("12a"), 0);
  // Every byte: a text of it is a number exactly when the byte is a number
  // character.
  for (int c = 1; c < 256; ++c) {
    const char text[] = {static_cast<char>(c), '5', '\0'};
    EXPECT_EQ(isNum(text), isCharNum(static_cast<char>(c))) << c;
  }
  EXPECT_EQ(isAscii("AbcZ"), 1);
  EXPECT_EQ(isAscii(""), 1);
  EXPECT_EQ(isAscii("ab1"), 0);
  EXPECT_EQ(isAscii("\xC3\xA4"), 0);

  struct Class {
    const char* name;
    int (*test)(char);
    const char* members;
    const char* others;
  } classes[] = {
      {"isCharNum", isCharNum, "0123456789,.-+ ", "a:/\t"},
      {"isCharInteger", isCharInteger, "0123456789-+ ", ",.:a"},
      {"isCharDateTime", isCharDateTime, "0123456789:./-", " +,a"},
      {"isCharAscii", isCharAscii, "azAZmQ", "09 _@[`{\xE4"},
  };
  for (const Class& c : classes) {
    SCOPED_TRACE(c.name);
    for (const char* p = c.members; *p; ++p) EXPECT_EQ(c.test(*p), 1) << *p;
    for (const char* p = c.others; *p; ++p) EXPECT_EQ(c.test(*p), 0) << *p;
    EXPECT_EQ(c.test('\0'), 0);
  }
}

TEST(TextQueries, ParseRoutineStoresPiecesFromEntryOneWithANullAfterThem) {
  char* entries[8] = {};
  char untouched[] = "entry 0";
  entries[0] = untouched;
  short count = -5;
  // Each stored piece keeps its separator, and the text after the last one, rest, is not stored.
  // Three separators thus give pieces 1 to 3 and a count of 4, one more than the pieces.
  Neue_Parse_Routine_Ohne_SD("ab;c;;rest", entries, ";", &count);
  EXPECT_EQ(count, 4);
  EXPECT_EQ(entries[0], untouched);
  ASSERT_NE(entries[1], nullptr);
  EXPECT_STREQ(entries[1], "ab;");
  EXPECT_STREQ(entries[2], "c;");
  EXPECT_STREQ(entries[3], ";");
  EXPECT_EQ(entries[4], nullptr);
  // The pieces are heap blocks owned by the caller; entry 0 is not among them and must not be
  // freed.
  for (int i = 1; i < count; ++i) std::free(entries[i]);

  Neue_Parse_Routine_Ohne_SD("x, y, z", entries, ", ", &count);
  EXPECT_EQ(count, 3);
  EXPECT_STREQ(entries[1], "x,");
  EXPECT_STREQ(entries[2], "y,");
  EXPECT_EQ(entries[3], nullptr);
  for (int i = 1; i < count; ++i) std::free(entries[i]);

  Neue_Parse_Routine_Ohne_SD("no separator", entries, ";", &count);
  EXPECT_EQ(count, 1);
  // Entry 1 still held a freed pointer from the call before, so the null has to be written even
  // when nothing is split off.
  EXPECT_EQ(entries[1], nullptr);
}

TEST(TextUtf8, CutLengthNeverEndsInsideACharacter) {
  // "Maß" is 4 bytes, "€" 3; the cut must fall before or after a character.
  const std::string text = "Maß€x";
  struct Case {
    std::size_t limit;
    std::size_t expected;
  } cases[] = {{0, 0}, {2, 2}, {3, 2}, {4, 4}, {5, 4}, {6, 4}, {7, 7}, {8, 8}, {100, 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.limit);
    EXPECT_EQ(utf8CutLength(text.data(), text.size(), c.limit), c.expected);
  }
  // A text of continuation bytes only has no whole character to keep.
  EXPECT_EQ(utf8CutLength("\x80\x80\x80", 3, 2), 0u);
}

TEST(TextKeyValues, KeyBraceValuesAreFoundReadAndSplit) {
  const char text[] = "pos{1.5,-2,3e2} name{Wand A} leer{} zahl{x7}";
  char buffer[64] = "vorher";
  EXPECT_EQ(get11str(text, "name{", buffer), 1);
  EXPECT_STREQ(buffer, "Wand A");
  EXPECT_EQ(get11str(text, "leer{", buffer), 1);
  EXPECT_STREQ(buffer, "");
  // Filled again because leer{} has just emptied it; the failed look-ups below must leave it as it
  // is.
  std::strcpy(buffer, "vorher");
  EXPECT_EQ(get11str(text, "fehlt{", buffer), 0);
  EXPECT_EQ(get11str("a{offen", "a{", buffer), 0);
  EXPECT_EQ(get11str("ende a{", "a{", buffer), 0);
  EXPECT_STREQ(buffer, "vorher");

  float value = 7.0f;
  EXPECT_EQ(get1vals("h{2.75}", "h{", &value), 1);
  EXPECT_FLOAT_EQ(value, 2.75f);
  EXPECT_EQ(get1vals(text, "zahl{", &value), 0);
  EXPECT_EQ(get1vals(text, "fehlt{", &value), 0);
  EXPECT_FLOAT_EQ(value, 2.75f);

  float a = 9, b = 9, c = 9;
  EXPECT_EQ(get3vals(text, "pos{", &a, &b, &c), 1);
  EXPECT_FLOAT_EQ(a, 1.5f);
  EXPECT_FLOAT_EQ(b, -2.0f);
  EXPECT_FLOAT_EQ(c, 300.0f);
  // Unlike get1vals, a failed read here does write: with two of three values present all three are
  // set to 0.
  EXPECT_EQ(get3vals("p{1,2}", "p{", &a, &b, &c), 0);
  EXPECT_EQ(a, 0.0f);
  EXPECT_EQ(b, 0.0f);
  EXPECT_EQ(c, 0.0f);
}

TEST(TextKeyValues, Get3floatsReadsOneGroupAndLeavesTheRest) {
  char text[] = "<1,2.5,-3> <4,5,6>";
  float a = 0, b = 0, c = 0;
  EXPECT_EQ(get3floats(text, &a, &b, &c), 1);
  EXPECT_FLOAT_EQ(a, 1.0f);
  EXPECT_FLOAT_EQ(b, 2.5f);
  EXPECT_FLOAT_EQ(c, -3.0f);
  EXPECT_STREQ(text, " <4,5,6>");
  EXPECT_EQ(get3floats(text, &a, &b, &c), 1);
  EXPECT_FLOAT_EQ(c, 6.0f);
  EXPECT_STREQ(text, "");
  EXPECT_EQ(get3floats(text, &a, &b, &c), 0);

  // A closed group is cut from the text even if it has too few values, so a loop over groups moves
  // on; a group without its > stays in place.
  char shortGroup[] = "<1,2> rest";
  EXPECT_EQ(get3floats(shortGroup, &a, &b, &c), 0);
  EXPECT_STREQ(shortGroup, " rest");
  char open[] = "<1,2,3";
  EXPECT_EQ(get3floats(open, &a, &b, &c), 0);
  EXPECT_STREQ(open, "<1,2,3");
}

TEST(TextEscaping, SeparatorsAndControlCharactersRoundTrip) {
  EXPECT_STREQ(convert2ascii("a,b"), "a\\044b");
  EXPECT_STREQ(convert2ascii("x;\n\t\x1Fy"), "x\\059\\010\\009\\031y");
  EXPECT_STREQ(convert2ascii(nullptr), "");

  const std::string original = "Zeile 1;\nZeile 2, mit \x01 und \\ Strich";
  std::string escaped = convert2ascii(original.c_str());
  std::vector<char> buffer(escaped.begin(), escaped.end());
  buffer.push_back('\0');
  // The separators and control characters come back, the backslash does not: convert2ascii leaves
  // it unescaped, and the decoder turns one that starts no escape into a slash.
  convertfromascii(buffer.data());
  EXPECT_STREQ(buffer.data(), "Zeile 1;\nZeile 2, mit \x01 und / Strich");
}

TEST(TextEscaping, ConvertfromasciiDecodesOnlyCompleteEscapes) {
  struct Case {
    const char* text;
    // An escape is a backslash and three places, where blanks may stand for leading zeros: 65
    // gives A, 9 a tab. Cut short by the end of the text it stays as it is. A decoded character is
    // not read again, so \092044 gives a backslash and 044, and not a comma.
    const char* expected;
  } cases[] = {
      {"\\044", ","},
      {"\\ 65\\  9", "A\t"},
      {"\\abc", "/abc"},
      {"a\\12", "a\\12"},
      {"ab\\1234", "ab{4"},
      {"\\092044", "\\044"},
      {"\\04x", "/04x"},
      {"x\\000yz", "x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const Edited e = editInPlace(c.text, 0, [](char* b) { convertfromascii(b); return 0L; });
    EXPECT_EQ(e.text, c.expected);
  }
}

TEST(TextEscaping, Convert2asciiCutsWholeEscapesAtItsBlock) {
  const std::string commas(20000, ',');
  const std::string escaped = convert2ascii(commas.c_str());
  EXPECT_EQ(escaped.size(), 65532u);  // 16383 whole escapes within 65534 bytes
  EXPECT_EQ(escaped.substr(escaped.size() - 4), "\\044");
}

}  // namespace
