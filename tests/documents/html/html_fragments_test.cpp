// The HTML writer's fragments: text, tables, sub items, addresses, form
// decoding, choice lists, the language choice and the choice pictures.
#include "html_support.h"

#include <cstring>

using html_test::captured;

namespace {

// Holds the writer's fragment functions to the exact text they send. Tables of cases pair a call
// with the expected markup; the call runs inside captured(), which points the writer's channel at
// a page file, runs it, closes the file and returns what was written. The functions share global
// settings such as the site, the nation folder, the language and the print layout, so the fixture
// sets them before each test, and tests that vary them set them again for each case. Tests of
// longer output search for pieces of it instead of comparing the whole.
struct FragmentCase {
  const char* what;
  std::function<void()> write;
  const char* expected;
};

// Sets the writer up afresh before each test. Print layout, language and nation folder are global,
// so a test may leave them changed without disturbing the next one of this class.
class HtmlFragments : public ::testing::Test {
 protected:
  void SetUp() override { html_test::setUpWriter(); }
};

// Compares whole strings, so a missing or extra line feed fails too: heading level 1 ends with
// one, while level 5 has none.
TEST_F(HtmlFragments, TextAndTableCallsWriteTheirTags) {
  // For table cells, alignment 0 means left, 1 center and 2 right, and the unknown 5 leaves the
  // style out. A background starting with # becomes BGCOLOR, a file name BACKGROUND, and an empty
  // one writes no attribute.
  const FragmentCase cases[] = {
      {"tab and line feed, umlauts as entities", [] { qmHtm_Print("Größe\t\n"); },
       "Gr&ouml;&szlig;e&nbsp;<br>"},
      {"level 5 is bold text", [] { qmHtm_Header(5, "a"); }, "<b>a</b>"},
      {"level 1 is h1", [] { qmHtm_Header(1, "ä"); }, "<h1>&auml;</h1>\n"},
      {"coloured right-aligned cell", [] { qmHtm_BeginTableColumn("#FFFFFF", 2); },
       "<td BGCOLOR=\"#FFFFFF\" style=\"vertical-align: top;horizontal-align: right;\">"},
      {"unknown alignment, no background", [] { qmHtm_BeginTableColumn("", 5); }, "<td>"},
      {"picture background", [] { qmHtm_BeginTableColumn("x.gif", 1); },
       "<td BACKGROUND=\"x.gif\" style=\"vertical-align: top;horizontal-align: center;\">"},
      {"italic is an HTML element", [] { qmHtm_ItalicOn(); qmHtm_ItalicOff(); }, "<i></i>"},
      {"centre and its end", [] { qmHtm_Align(1); qmHtm_EndAlign(); }, "<center></center><br>"},
      {"kind 3 writes nothing", [] { qmHtm_Align(3); qmHtm_EndAlign(); }, ""},
      {"one percent sign", [] { qmHtm_HorizontalLine(); }, "<br><hr width=100%>"},
      {"data row keeps umlauts", [] { qmHtm_TRow2Col_Data(0, "ä", 1, "b"); },
       "<tr><td style=\"vertical-align: top;horizontal-align: left;\"><font size=-1><font "
       "color=\"#000022\"><font face=\"arial, helvetica\">ä</font></font></font></td>"
       "<td style=\"vertical-align: top;horizontal-align: left;\"><font size=-1><font "
       "color=\"#000022\"><font face=\"arial, helvetica\"><b>b</b></font></font></font></td></tr>"},
      {"text row converts", [] { qmHtm_TRow2Col(0, "ä", 0, ""); },
       "<tr><td style=\"vertical-align: top;horizontal-align: left;\"><font size=-1><font "
       "color=\"#000022\"><font face=\"arial, helvetica\">&auml;</font></font></font></td>"
       "<td style=\"vertical-align: top;horizontal-align: left;\"><font size=-1><font "
       "color=\"#000022\"><font face=\"arial, helvetica\"></font></font></font></td></tr>"},
      {"table with colour", [] { qmHtm_InitTable("#A0A0C0", 3); },
       "<table CELLPADDING=3 CELLSPACING=0 BGCOLOR=\"#A0A0C0\">"},
      {"rollover pair",
       [] { _funcrollover("n", 2, "a.gif", "b.gif", "s"); },
       "\t\tfunction rollover_n()\n\t\t{\n\t\t\tvar p = 2;\n\t\t\timage=new Image();image.src=\"b.gif\";\n"
       "\t\t\twindow.document.images[p].src=image.src;\n\t\t\twindow.status = \"s\"\n\t\t}\n"
       "\t\tfunction rollout_n()\n\t\t{\n\t\t\tvar p = 2;\n\t\t\timage=new Image();image.src=\"a.gif\";\n"
       "\t\t\twindow.document.images[p].src=image.src;\n\t\t\twindow.status = \"\"\n\t\t}\n"},
      {"size 120/-120 sums to 0: no size",
       [] { qmHtm_Stream(qmHtm_GetPicturedLinkLine("p.gif", "T", "x", 120, -120, "a")); },
       "<table CELLPADDING=2 CELLSPACING=0><tr><td><a href=\"a\" CLASS=\"nvlink\"><img SRC=\""
       "@PIC@/p.gif\" TITLE=\"T\" HSPACE=6 BORDER=0></a></td><td><a href=\"a\" "
       "CLASS=\"nvlink\">x</a></td></tr></table>"},
  };
  for (const FragmentCase& c : cases) {
    std::string expected = c.expected;
    // The picture directory depends on where the sources lie, so the table holds a five-character
    // marker that is exchanged here. One replacement is enough because no case holds the marker
    // twice.
    const std::size_t at = expected.find("@PIC@");
    if (at != std::string::npos) expected.replace(at, 5, html_test::pictureDirectory());
    EXPECT_EQ(captured(c.write), expected) << c.what;
  }
}

// The colour follows the number of open sub items: #666666 for the first, #444444 for the second,
// #000000 for the third. After three end calls the depth is back at its start, so "d" gets #666666
// again; a missed decrement would show there.
TEST_F(HtmlFragments, NestedSubItemsTakeTheColourOfTheirDepth) {
  const std::string page = captured([] {
    qmHtm_BeginSubItem("a");
    qmHtm_BeginSubItem("b");
    qmHtm_BeginSubItem("c");
    qmHtm_EndSubItem();
    qmHtm_EndSubItem();
    qmHtm_EndSubItem();
    qmHtm_BeginSubItem("d");
    qmHtm_EndSubItem();
  });
  std::vector<std::string> colours;
  for (std::size_t at = page.find("<font color=\""); at != std::string::npos;
       at = page.find("<font color=\"", at + 1))
    colours.push_back(page.substr(at + 13, 7));
  EXPECT_EQ(colours, (std::vector<std::string>{"#666666", "#444444", "#000000", "#666666"}));
}

// The two dates lie so far from today that the result does not depend on the day the test runs.
TEST_F(HtmlFragments, NewItemShowsTheMarkOnlyBeforeItsDate) {
  const std::string future = captured([] {
    qmHtm_BeginNewItem("9999-12-31", "Neu");
    qmHtm_EndNewItem();
  });
  EXPECT_TRUE(talvo_test::contains(future, "/new.gif\" TITLE=\"'New to 9999-12-31'\""));
  const std::string past = captured([] {
    qmHtm_BeginNewItem("2000-01-01", "Alt");
    qmHtm_EndNewItem();
  });
  EXPECT_FALSE(talvo_test::contains(past, "new.gif"));
  // The expired item loses its picture but is still written as a list entry in its colour.
  EXPECT_TRUE(talvo_test::contains(past, "<font color=\"#666666\"><ul>\n\n<li>Alt</li>"));
}

TEST_F(HtmlFragments, PrintLayoutDropsFramesAndWatermark) {
  // The switch stays on until it is set again; the fixture's set-up puts it back to 0 for the next
  // test. With it on, the shadow and watermark calls write nothing, and a level 1 heading turns
  // into plain bold text without its line feed.
  html_printlayout(1);
  EXPECT_EQ(captured([] {
              qmHtm_BeginShadow();
              qmHtm_EndShadow();
              qmHtm_DispWatermark("new.gif", 1, 2, "t", "");
              qmHtm_Header(1, "x");
            }),
            "<b>x</b>");
}

// One set of writer settings with an address call. The call returns a std::string, so the result
// is copied at once and does not depend on what the writer does with its own text later.
struct AddressCase {
  const char* what;
  int webMode;
  const char* site;
  const char* host;
  const char* port;
  const char* nation;
  std::function<std::string()> build;
  const char* expected;
};

// Static addresses join site, nation folder, name and ".html", as in /srv/doku + lan-de/ + intro.
// Web mode joins host, port and command, and adds the language that the fixture set. An empty
// command drops the cmd part, and the host "." gives a relative static name even in web mode.
TEST_F(HtmlFragments, AddressesFollowTheSettings) {
  const AddressCase cases[] = {
      {"static, language folder", 0, "/srv/doku", "", "", "lan-de/",
       [] { return std::string(_AddURL2PAGE("intro")); }, "/srv/doku/lan-de/intro.html"},
      {"static, no folder", 0, "/srv/doku", "", "", "",
       [] { return std::string(_AddURL2PAGE("intro")); }, "/srv/doku/intro.html"},
      {"static, no site", 0, "", "", "", "", [] { return std::string(_AddURL2PAGE("intro")); },
       "intro.html"},
      {"static, empty command gives the site", 0, "/srv/doku", "", "", "lan-de/",
       [] { return std::string(_AddURL2PAGE("")); }, "/srv/doku"},
      {"web mode", 1, "", "H", "8080", "", [] { return std::string(_AddURL2PAGE("adressen")); },
       "H:8080/?cmd:adressen,l:de_DE"},
      {"web mode, empty command", 1, "", "H", "8080", "",
       [] { return std::string(_AddURL2PAGE("")); }, "H:8080/?l:de_DE"},
      {"web mode, no host", 1, "", "", "8080", "",
       [] { return std::string(_AddURL2PAGE("a")); }, ":8080/?cmd:a,l:de_DE"},
      {"host \".\"", 1, "", ".", "8080", "",
       [] { return std::string(_Add_RemotePORTSITE("index")); }, "./index.html"},
      {"no language pages", 0, "/srv", "", "", "lan-fr/",
       [] { return std::string(_AddURL2PAGE_FIXED_NOLANGUAGEPAGES("x")); }, "/srv/x.html"},
      {"nation path", 0, "/srv", "", "", "lan-fr/",
       [] { return std::string(_AddNationURL("p/q")); }, "/srv/lan-fr/p/q"},
      {"plain path, no site", 0, "", "", "", "", [] { return std::string(_AddURL("p")); }, "p"},
  };
  const std::string local = html_test::localDirectory();
  for (const AddressCase& c : cases) {
    // Settings and nation folder are both set for each case, so no case inherits a value from the
    // one before it.
    qmHtm_SetStdOut2HTM(c.webMode, c.site, local.c_str(), local.c_str(), c.host, "/img", c.port);
    std::snprintf(USED_NATION, sizeof USED_NATION, "%s", c.nation);
    EXPECT_EQ(c.build(), c.expected) << c.what;
  }
  // Still uses the "/img" passed by the last case of the loop.
  EXPECT_STREQ(_AddPICURL("new.gif"), "/img/new.gif");
  // With an empty picture directory the name must come back without a leading slash, which would
  // turn it into an absolute path.
  qmHtm_SetStdOut2HTM(0, "", local.c_str(), local.c_str(), "", "", "");
  EXPECT_STREQ(_AddPICURL("new.gif"), "new.gif");
}

// A plus sign becomes a blank, and a percent sign followed by two hex digits becomes one
// character. Decoding is a single pass: in %2541 the %25 gives a percent sign and the 41 after it
// is copied as it stands.
TEST_F(HtmlFragments, FormDecodingKeepsPercentSignsWithoutTwoHexDigits) {
  const struct {
    std::string in;
    std::string out;
  } cases[] = {
      {"a%20b+c%2B", "a b c+"}, {"50%", "50%"},   {"%zz", "%zz"},
      {"%4", "%4"},             {"%2", "%2"},     {"%41%4a", "AJ"},
      {"%2541", "%41"},  // decoded characters are not decoded again
  };
  for (const auto& c : cases) EXPECT_EQ(std::string(html_2ascii(c.in.c_str())), c.out) << c.in;
  // 9999 letters and a final percent sign make 10000 characters. Nothing follows the sign, so it
  // must be kept without looking for digits past the end, and a long text must not be cut.
  std::string longText(9999, 'x');
  longText += "%";
  const std::string decoded = html_2ascii(longText.c_str());
  EXPECT_EQ(decoded.size(), 10000u);
  EXPECT_EQ(decoded.back(), '%');
}

// Both old ,pp:0 parts, the one in the middle and the one at the end, are taken out before the new
// value is appended. Otherwise the address would grow with each change of layout.
TEST_F(HtmlFragments, PrintLayoutLinkCarriesTheLayoutOnce) {
  std::snprintf(HTML_LastPORTCall, sizeof HTML_LastPORTCall, "H:80/?cmd:a,pp:0,l:de,pp:0");
  const std::string link = captured([] { qmHtm_LinkPage4PrintLayout(1); });
  EXPECT_EQ(talvo_test::occurrences(link, ",pp:"), 1u) << link;
  EXPECT_TRUE(talvo_test::contains(link, "<a href=\"H:80/?cmd:a,l:de,pp:1\" CLASS=\"nvlink\">"));
  EXPECT_TRUE(talvo_test::contains(link, "/frameprint.jpg\" BORDER=0 TITLE=\""));
  // Without an earlier call the link consists of the layout part alone.
  HTML_LastPORTCall[0] = '\0';
  EXPECT_TRUE(talvo_test::contains(captured([] { qmHtm_LinkPage4PrintLayout(0); }),
                                   "<a href=\",pp:0\" CLASS=\"nvlink\">"));
}

// The values count from 1 and not from 0, so "a,b" gives 1 and 2.
TEST_F(HtmlFragments, FixedChoiceListNumbersItsEntries) {
  const std::string two = captured([] { qmHtm_FormOptions("L", "n", "a,b"); });
  EXPECT_TRUE(talvo_test::contains(
      two, "<select name=\"n\" size=\"1\">\n<option value=\"1\">a</option>\n"
           "<option value=\"2\">b</option>\n</select>\n"));
  // An empty list still gives one entry, with value 1 and no text, so the select element is never
  // left without an option.
  const std::string empty = captured([] { qmHtm_FormOptions("Größe", "n", ""); });
  EXPECT_EQ(talvo_test::occurrences(empty, "<option"), 1u);
  EXPECT_TRUE(talvo_test::contains(empty, "<option value=\"1\"></option>\n"));
  EXPECT_TRUE(talvo_test::contains(empty, "<b>Gr&ouml;&szlig;e:</b>"));
}

// A known language redirects at once and is stored as given, including a suffix such as .UTF-8.
// The unknown xx_XX falls back to de_DE and waits 10 seconds before it redirects.
TEST_F(HtmlFragments, LanguageChoiceSetsFolderAndLanguage) {
  const struct {
    const char* language;
    const char* redirect;
    const char* nation;
    const char* stored;
    std::size_t rollovers;
    bool cellAfterTd;
  } cases[] = {
      {"fr_FR", "content=\"0; URL=/srv/doku/lan-fr/intro.html\"", "lan-fr/", "fr_FR", 1, true},
      {"de_DE.UTF-8", "content=\"0; URL=/srv/doku/lan-de/intro.html\"", "lan-de/",
       "de_DE.UTF-8", 0, false},
      {"xx_XX", "content=\"10; URL=/srv/doku/lan-de/intro.html\"", "lan-de/", "de_DE", 0, false},
  };
  for (const auto& c : cases) {
    // The call under test changes the nation folder and the stored language, so both are reset
    // before each language.
    html_test::setUpWriter("/srv/doku");
    const std::string page = captured([&c] { qmHtm_ChoiceLanguage(c.language, "intro"); });
    EXPECT_TRUE(talvo_test::contains(page, std::string("<meta http-equiv=\"Refresh\" ") +
                                               c.redirect + ">\n"))
        << c.language << "\n" << page;
    EXPECT_STREQ(USED_NATION, c.nation) << c.language;
    EXPECT_STREQ(qmHtm_GetCurrentLanguage(), c.stored) << c.language;
    EXPECT_EQ(talvo_test::occurrences(page, "function rollover_"), c.rollovers) << c.language;
    EXPECT_EQ(talvo_test::contains(page, "BGCOLOR=\"#FFFFFF\"></td><td"), c.cellAfterTd)
        << c.language;
  }
  html_test::setUpWriter("/srv/doku");
  EXPECT_TRUE(talvo_test::contains(captured([] { qmHtm_ChoiceLanguage("fr_FR", "intro"); }),
                                   "function rollover_france()"));
}

// The number in the function names runs on between lists: the first call takes f1 to f3, the
// second f4 to f6. If it started again, the second list's functions would replace the first's,
// because JavaScript keeps the last definition of a name.
TEST_F(HtmlFragments, ChoicePicturesCountFromTheRolloverCounter) {
  // The entry of null pointers ends the list and is not written itself.
  const HtmlChoiceItem items[] = {{"new.gif", "green.gif", "", "eins", "a"},
                                  {"new.gif", "green.gif", "", "zwei", "b"},
                                  {"new.gif", "green.gif", "", "drei", "c"},
                                  {nullptr, nullptr, nullptr, nullptr, nullptr}};
  const std::string page = captured([&items] {
    qmHtm_Init("p", "", "", "", "t", "choice", "", "", "", "", 0, 0, nullptr);
    qmHtm_ChoiceItems(items, 40, 20);
    qmHtm_ChoiceItems(items, 40, 20);
  });
  for (const char* name : {"f1", "f2", "f3", "f4", "f6"})
    EXPECT_TRUE(talvo_test::contains(page, std::string("function rollover_") + name + "()"))
        << name;
  // A seventh function would mean that an end entry had been counted as a picture.
  EXPECT_FALSE(talvo_test::contains(page, "rollover_f7"));
  // The pictures must call the functions of their own number, so the last picture of each list is
  // checked.
  EXPECT_TRUE(talvo_test::contains(page, "onMouseOver=\"rollover_f3()\""));
  EXPECT_TRUE(talvo_test::contains(page, "onMouseOver=\"rollover_f6()\""));
}

}  // namespace
