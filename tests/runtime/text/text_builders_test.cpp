// Tests of the text builders: joining with and without line feeds, the
// bounded formatter and the line-feed appender, all in the scratch ring.
#include "talvo_test.h"

#include "qm_translate.h"

#include <string>

namespace {

TEST(TextBuilders, JoinWithAndWithoutSeparator) {
  struct Case {
    const char* name;
    std::string merged;
    std::string concatenated;
    // Both builders take their texts as a variable argument list ended by nullptr; wrapping each
    // call in a lambda without captures lets it be stored as a plain function pointer.
    char* (*merge)();
    char* (*concat)();
  };
  const Case cases[] = {
      {"three texts", "abc", "a\nb\nc",
       [] { return _gtmerge("a", "b", "c", nullptr); },
       [] { return _gtconcat("a", "b", "c", nullptr); }},
      {"one text", "abc", "abc",
       [] { return _gtmerge("abc", nullptr); },
       [] { return _gtconcat("abc", nullptr); }},
      {"empty texts keep their place", "ac", "a\n\nc\n",
       [] { return _gtmerge("a", "", "c", "", nullptr); },
       [] { return _gtconcat("a", "", "c", "", nullptr); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.merge(), c.merged);
    // The line feed goes between texts, not after them: the four texts a, empty, c, empty give
    // three line feeds, and the last one ends the result only because an empty text follows it.
    EXPECT_EQ(c.concat(), c.concatenated);
  }
}

TEST(TextBuilders, ResultIsAnOwnCopySizedToTheNeed) {
  char source[] = "Zeile";
  char* copy = _gtconcat(source, nullptr);
  // On two char pointers this compares addresses, not characters.
  EXPECT_NE(copy, source);
  source[0] = 'X';
  EXPECT_STREQ(copy, "Zeile");

  // Far beyond any fixed buffer: nothing is cut.
  const std::string a(5000, 'a');
  const std::string b(7000, 'b');
  EXPECT_EQ(_gtconcat(a.c_str(), b.c_str(), nullptr), a + "\n" + b);
  EXPECT_EQ(_gtmerge(a.c_str(), b.c_str(), a.c_str(), nullptr), a + b + a);

  // Earlier results survive later requests.
  char* first = _gtmerge("eins", nullptr);
  char* second = _gtmerge("zwei", nullptr);
  EXPECT_STREQ(first, "eins");
  EXPECT_STREQ(second, "zwei");
}

TEST(TextBuilders, PrintfFormatsAndCutsLongResults) {
  EXPECT_STREQ(_gtprintf("Datei %s, Zeile %d", "a.txt", 12), "Datei a.txt, Zeile 12");
  EXPECT_STREQ(_gtprintf("ohne Werte"), "ohne Werte");

  const std::string longText(4000, 'x');
  // The full result would be 4002 characters. The cut leaves '<' and 1278 of the x, so the closing
  // '>' is lost.
  const std::string cut = _gtprintf("<%s>", longText.c_str());
  EXPECT_EQ(cut.size(), 1279u);
  EXPECT_EQ(cut.front(), '<');
  EXPECT_EQ(cut.substr(1), longText.substr(0, 1278));
}

TEST(TextBuilders, AddCrAppendsOneLineFeed) {
  EXPECT_STREQ(_gtaddcr("Ende"), "Ende\n");
  EXPECT_STREQ(_gtaddcr(""), "\n");
  // Longer than the 1279 characters that _gtprintf keeps, so the appender is shown not to share
  // that limit.
  const std::string longText(3000, 'y');
  EXPECT_EQ(_gtaddcr(longText.c_str()), longText + "\n");
}

}  // namespace
