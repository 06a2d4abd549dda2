// Report lines with column codes: pieces placed by column, aligned,
// absolute, clipped and spaced; German numbers, amounts with the currency
// sign, percentages, integers and thousands; PostScript strings escaped,
// HPGL/2 labels that a "#" cannot end early; long lines cut; and a spool
// of such lines read by Ghostscript, poppler and the HPGL/2 readers.
#include "report_fixture.h"

#include "hpgl2_parser.h"

#include <algorithm>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace report_test {
namespace {

using talvo_test::occurrences;

// With no bottom margin set, this baseline stands unchanged as the y of each show line. In the
// HPGL/2 shadow commands the same height is 1413 plotter units, so changing it here means changing
// both numbers in the expected texts.
constexpr short kBaseline = 100;

// Gives every test the same font, size, style and currency sign, since the expected spool lines
// spell these values out. A test that needs others changes view_->report first and then calls
// layout().
class ReportLayout : public SpoolFixture {
 protected:
  void SetUp() override {
    // A fatal assertion leaves just the function it stands in, so the wrapper is what stops this
    // SetUp before it touches a view that was not prepared.
    ASSERT_NO_FATAL_FAILURE(SpoolFixture::SetUp());
    qm_field::fillTerminated(view_->report.fontFamily, "Helvetica");
    view_->report.fontSize = 10;
    view_->report.fontStyle = 2;
    // The sign is given in UTF-8 but reaches the spool as the single byte \244, its place in ISO
    // 8859-15. That is why the expected lines look for \244.
    qmRpt_SetCurrencySign(nullptr, "€");
  }
  void TearDown() override {
    // The setter is given no view, so the sign is not tied to view_. Taking it back here keeps a
    // later test from starting with this one's sign.
    qmRpt_SetCurrencySign(nullptr, nullptr);
    SpoolFixture::TearDown();
  }
  // Lays out one line from start x 0 at kBaseline. Text in front of the first column code
  // therefore lands at x 0, and a column code's x is the column's own offset.
  std::string layout(const std::string& text) {
    return writtenBy([&] { qmRp_LayoutLine(nullptr, 0, kBaseline, text.c_str(), view_); });
  }
};

// The shadow lines of a piece of spool, read after the job header's
// label terminator.
talvo_test::HpglJob shadowOf(const std::string& spool) {
  // Without the DT command a reader would wait for the HPGL/2 default terminator, the ETX
  // character, and a label such as "LBa#;" would run on into the commands behind it.
  return talvo_test::parseHpgl2("DT#,1;\n" + talvo_test::hpglJobOfSpool(spool));
}

// Each expected line appears, in this order.
void expectLinesInOrder(const std::string& spool, const std::vector<std::string>& lines) {
  // Each search starts behind the previous match, which is what enforces the order. Other spool
  // lines may stand between two expected ones. The newline ties a match to the end of a line but
  // not to its beginning.
  std::size_t at = 0;
  for (const std::string& line : lines) {
    const std::size_t found = spool.find(line + "\n", at);
    ASSERT_NE(found, std::string::npos) << "missing after byte " << at << ": " << line << "\n"
                                        << spool;
    at = found + line.size() + 1;
  }
}

// A code is a backslash, a letter and three digits of column, with the piece's text right behind:
// "\r080123,4" is column 80 and the text "123,4". For \L and \R the digits are a width, so
// \l010\L030 clips from 29 to 116, which is column 40, and \r050\R010 clips leftwards from 145 to
// 116. A tab goes to column 8, \h and the byte 1 to column 12. A backslash before a letter that is
// no code, as in "\Men\ge", disappears.
TEST_F(ReportLayout, CodesPlaceAlignAndFormatThePieces) {
  struct Case {
    // Two roundings here are stricter than printf with two decimals: 0.125 must give 0,13 and
    // 2.675 must give 2,68, although the double nearest to 2.675 lies slightly below it. \C and \i
    // cut instead of rounding, so 1234.9 gives 1234 and 7.9 gives 7. Text that is no number passes
    // through unchanged, but \c still adds the sign.
    const char* text;
    // An amount is right-aligned up to its column and the sign starts there, in a font of its own,
    // after which the report font must be set again. A number with thousands is split the same
    // way: 1234.5 at column 40 is "1" ending at 116 and ".234,5" beginning at 116.
    std::vector<std::string> lines;
  };
  // Column c lies at int(c x 72 x 0.040515) points: 8 -> 23, 10 -> 29,
  // 12 -> 35, 40 -> 116, 50 -> 145, 60 -> 175, 80 -> 233.
  const Case cases[] = {
      {"Summe\\r080123,4", {"(Summe) 0 100 SH", "(123,4) 233 100 RS"}},
      {"\\n0401234.5", {"(1) 116 100 RS", "(.234,5) 116 100 SH"}},
      {"\\n04012.5", {"(12,5) 116 100 RS"}},
      {"\\z0400.50", {"(0,5) 116 100 RS"}},
      {"\\c06010",
       {"(10,00) 175 100 RS", "%HPGL2>LB10,00#;", "/FuturaBT-Medium findfont 10 scalefont setfont",
        "( \244) 175 100 SH", "/Helvetica findfont  10 scalefont setfont", "%HPGL2>PUPA2474 1413;",
        "%HPGL2>LB \244#;", "%HPGL2>PU;"}},
      {"\\c0600.125", {"(0,13) 175 100 RS"}},
      {"\\c0602.675", {"(2,68) 175 100 RS"}},
      {"\\c060-0.125", {"(-0,13) 175 100 RS"}},
      {"\\c060abc", {"(abc) 175 100 RS", "( \244) 175 100 SH"}},
      {"\\C0601234.9", {"(1234) 175 100 RS", "( K\244) 175 100 SH", "%HPGL2>LB K\244#;"}},
      {"\\i0607.9", {"(7) 175 100 RS"}},
      {"\\n040abc", {"(abc) 116 100 RS"}},
      {"\\p0507.25", {"(7,25) 145 100 RS", "(%) 145 100 SH", "%HPGL2>LB %#;"}},
      {"\\l010\\L030Langer Text\\l050Rest",
       {"GS", "29 1000 116 0 DOCLIPBOX", "(Langer Text) 29 100 SH", "GR", "(Rest) 145 100 SH"}},
      {"\\r050\\R010Links", {"GS", "145 1000 116 0 DOCLIPBOX", "(Links) 145 100 RS", "GR"}},
      {"Preis (netto)", {"(Preis \\(netto\\)) 0 100 SH", "%HPGL2>LBPreis (netto)#;"}},
      {"a\\1", {"(a\\\\1) 0 100 SH"}},
      {"\\Men\\ge", {"(Menge) 0 100 SH"}},
      {"A\\hB", {"(A) 0 100 SH", "(B) 35 100 SH"}},
      {"A\tB\001C", {"(A) 0 100 SH", "(B) 23 100 SH", "(C) 35 100 SH"}},
      {"\\m050Mitte", {"(Mitte) 145 100 CS"}},
      {"Gr\xC3\xB6\xC3\x9F" "e", {"(Gr\366\337e) 0 100 SH"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string out = layout(c.text);
    expectLinesInOrder(out, c.lines);
  }
  // After the whole table the value is still 1, so it marks that something was printed and does
  // not count the lines.
  EXPECT_EQ(view_->report.printed, 1);
}

// Clip and letter pitch are state that a code switches on for one piece. If either leaked, the
// next piece would be cut off or spread out, so each check puts a plain piece behind the special
// one.
TEST_F(ReportLayout, AClipAndALetterPitchEndWithTheirPiece) {
  const std::string clipped = layout("\\l010\\L030Langer Text\\l050Rest");
  EXPECT_EQ(occurrences(clipped, "GS\n"), 1u);
  EXPECT_EQ(occurrences(clipped, "DOCLIPBOX"), 1u);
  // The graphics state must be restored before "Rest" is drawn. A missing GR is caught as well,
  // because npos is larger than any position.
  EXPECT_LT(clipped.find("GR\n"), clipped.find("(Rest)"));

  // Pitch 10 units = 29 points, each letter 2.9 points on; right-aligned
  // the start moves left by int(0.1 x 29 x 2) = 5 points.
  const std::string spaced = layout("\\r050\\x010ABC\\l060D");
  // Three letters have two gaps, so the first moves from 145 to 140 and the others follow at
  // 142.90 and 145.80. Each letter also gets its own HPGL/2 move and label. D has a whole-number x
  // again, which shows that the pitch has ended.
  expectLinesInOrder(spaced, {"(A) 140.00 100 RS", "%HPGL2>PUPA1980 1413;", "%HPGL2>LBA#;",
                              "(B) 142.90 100 RS", "(C) 145.80 100 RS", "(D) 175 100 SH"});
  // A centred piece moves left by half the spread: int(0.1 x 29 x 2 / 2) = 2 points, so 145
  // becomes 143. The parentheses are escaped after the text is split, so "\(" counts as one
  // letter.
  const std::string centred = layout("\\m050\\x010(B)");
  expectLinesInOrder(centred, {"(\\() 143.00 100 CS", "(B) 145.90 100 CS", "(\\)) 148.80 100 CS"});
}

TEST_F(ReportLayout, MarginsShiftPostscriptAndAbsoluteColumnsIgnoreTheStart) {
  view_->report.marginLeft = 0.5f;    // 36 points
  view_->report.marginBottom = 0.4f;  // 28 points
  // Start and margin add up for ordinary pieces: "Ab" is 20 + 36 = 56 and "B" is 29 + 20 + 36 =
  // 85. \P100 takes neither and stays at int(291.7) = 291, yet its baseline still moves up. The
  // bottom margin is 0.4 x 72 = 28.8, cut to 28, hence 128.
  const std::string out = writtenBy(
      [&] { qmRp_LayoutLine(nullptr, 20, kBaseline, "Ab\\l010B\\P100Abs", view_); });
  // HPGL/2 positions carry no margin: 20 points = 282 plotter units.
  expectLinesInOrder(out, {"(Ab) 56 128 SH", "%HPGL2>PUPA282 1413;", "(B) 85 128 SH",
                           "(Abs) 291 128 SH"});
}

TEST_F(ReportLayout, UnderlineModeDrawsFromTheFirstToTheLastLetter) {
  // Style 11 switches the underline on. Its coordinates are points times 1000 / 72, cut to whole
  // numbers: 29 becomes 402, 40 becomes 555 and the height 97 becomes 1347.
  view_->report.fontStyle = 11;
  // Columns 10 to 14 (29 and 40 points), 3 points below the baseline.
  expectLinesInOrder(layout("\\l010Text"),
                     {"(Text) 29 100 SH", "0.25 setlinewidth", "0 setlinecap",
                      "n 402 1347 M 555 1347 L S"});
  // A line of codes without text shows nothing, but in this style the stroke is still drawn.
  const std::string codesOnly = layout("\\l010\\r050");
  EXPECT_EQ(codesOnly.find(" SH\n"), std::string::npos);
  EXPECT_NE(codesOnly.find("L S\n"), std::string::npos);
  // The same view goes back to the plain style, which shows that the underline depends on the
  // current value and is not remembered from the line before.
  view_->report.fontStyle = 2;
  EXPECT_EQ(layout("\\l010Text").find("setlinewidth"), std::string::npos);
}

// A line is cut to 1279 characters and escaped afterwards, so 1279 parentheses may grow to 2558
// bytes in the spool. An unfinished column code at the end vanishes, while a lone backslash at the
// end is printed.
TEST_F(ReportLayout, BadInputStaysInsideTheLineAndTheSpool) {
  struct Case {
    const char* what;
    std::string text;
    std::string expected;  // the one PostScript show line
  };
  // Built by a lambda that is called on the spot, so that the string can be const. It holds the
  // escaped form, two bytes for each parenthesis.
  const std::string e1279 = [] {
    std::string s;
    for (int i = 0; i < 1279; ++i) s += "\\(";
    return s;
  }();
  const Case cases[] = {
      {"a code with two digits at the end", "Summe\\r08", "(Summe) 0 100 SH"},
      {"a code letter at the very end", "Ende\\", "(Ende\\\\) 0 100 SH"},
      {"1500 parentheses cut to 1279, each escaped", std::string(1500, '('),
       "(" + e1279 + ") 0 100 SH"},
      {"1279 backslashes escaped", std::string(1279, '\\'),
       "(" + std::string(2 * 1279, '\\') + ") 0 100 SH"},
      {"a character the fonts lack, at the end, as one ?", std::string(1278, 'a') + "\xE4\xB8\xAD",
       "(" + std::string(1278, 'a') + "?) 0 100 SH"},
      {"a cut before the character after it", std::string(1279, 'a') + "\xC3\xA4",
       "(" + std::string(1279, 'a') + ") 0 100 SH"},
      {"a line feed inside the text", "eins\nzwei", "(eins zwei) 0 100 SH"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string out = layout(c.text);
    // Exactly one show line proves that the input neither split the piece nor added another one.
    // The excerpt keeps a failure message readable for these long lines.
    EXPECT_EQ(occurrences(out, " SH\n"), 1u) << out.substr(0, 300);
    EXPECT_NE(out.find(c.expected + "\n"), std::string::npos) << out.substr(0, 300);
    // The HPGL/2 shadow sits in PostScript comments, which end at the line feed. A line feed
    // passed through from the text would leave the rest of the label to be read as PostScript, so
    // it must become a space.
    EXPECT_EQ(out.find("\n\n"), std::string::npos);
    EXPECT_TRUE(shadowOf(out).accepted) << shadowOf(out).error;
  }
}

// A label that ends at "#" cannot contain one. The "#" is therefore drawn between two terminator
// changes: DT@ makes "@" the end, the label is "#@", and DT# restores the usual end before "b".
// Two in a row give two such labels.
TEST_F(ReportLayout, AHashInAPieceBecomesALabelOfItsOwn) {
  const std::string out = layout("a#b\\l020##");
  const talvo_test::HpglJob job = shadowOf(out);
  ASSERT_TRUE(job.accepted) << job.error << "\n" << out;
  EXPECT_EQ(job.labels, (std::vector<std::string>{"a", "#", "b", "#", "#"}));
  EXPECT_NE(out.find("%HPGL2>LBa#;DT@,1;LB#@DT#,1;LBb#;\n"), std::string::npos) << out;
}

// An empty sign counts as not set and falls back to the client's, while any other text is printed
// as given behind its space.
TEST_F(ReportLayout, TheClientsSignStandsInForAnEmptyOne) {
  qmRpt_SetCurrencySign(nullptr, "");
  // The test binaries' client currency hook answers "€".
  EXPECT_NE(layout("\\c0601").find("( \244) 175 100 SH\n"), std::string::npos);
  qmRpt_SetCurrencySign(nullptr, "CHF");
  EXPECT_NE(layout("\\c0601").find("( CHF) 175 100 SH\n"), std::string::npos);
}

// Pseudo-random report lines from a fixed generator (std::mt19937 gives
// the same numbers everywhere): codes with their numbers, plain and
// special texts, numbers of every form, with the font, sign, margins and
// place varied per line; some pieces drawn directly.
class LayoutLineMaker {
 public:
  // One generated case with all the state it needs, so that the test can set the view from it and
  // a failure can be repeated by hand. From procedure on, the fields matter just for a piece drawn
  // directly.
  struct Line {
    std::string what;  // for the failure message
    std::int16_t style = 2, size = 9;
    const char* family = "Helvetica";
    const char* sign = "";
    float marginLeft = 0.0f, marginBottom = 0.0f;
    short startX = 0, baseY = 100;
    bool direct = false;  // one piece drawn directly instead of a line
    std::string text;
    const char* procedure = "SH";
    int clip = 0;
    float pitch = 0.0f;
    short type = 0;
  };

  // Each call of below() takes one number from the generator, and what is taken depends on the
  // branch. Adding a table entry, reordering the draws or inserting one changes the lines that
  // follow, and with them the stored hashes.
  Line next() {
    static const char* const kTexts[] = {
        "Summe", "Preis (netto)", "a\\b", "50%", "#", "a#b", "##", "Gr\xC3\xB6\xC3\x9F" "e",
        "\xE2\x82\xAC", "eins\nzwei", "x\ry", "0", "7", "-3", "1234.5", "-0.125", "2.675",
        "12,5", "1.234,56", " 12", "+4", "99999999999.995", "-999.995",
        "1234567890123456789012345678901234.5", "0.1234567891", "abc", "1e5", "--1",
        "1.2.3", "\\\\", "\\(", ")(", "\\q", "\xE4\xB8\xAD", "Bank \\ Giro", "B12",
        "buchung 5 zeile", "Konto 17", "Anfangssaldo", " ", "-", "000123", "12.50",
        "7.25", "-1234567.891", "0.005", "-0.004", "1.", ".5", "1,2,3",
        "ein sehr langer Buchungstext, der weit ueber die Spalte hinaus geht (mit Klammern)",
    };
    // The closing zero byte belongs to the array, so the draw below uses sizeof minus 1 to stay
    // within the 13 letters.
    static const char kCodes[] = "lmrPnzcpiCLRx";
    static const char* const kSigns[] = {"\xE2\x82\xAC", "CHF", "", "#", "(x)", "EUR"};
    static const char* const kFamilies[] = {"Helvetica", "Courier", "Times", "FuturaBT-Light"};
    // Repeated entries are weights: the plain style 2 comes up in four of eight draws and the
    // underline in one. The clip and pitch tables do the same with their zeros.
    static const std::int16_t kStyles[] = {1, 2, 3, 4, 2, 2, 2, 11};
    static const std::int16_t kSizes[] = {0, 7, 9, 10, 12};
    static const char* const kProcedures[] = {"SH", "RS", "CS"};
    static const int kClips[] = {0, 0, 0, 50, -30};
    static const float kPitches[] = {0.0f, 0.0f, 0.0f, 0.0f, 29.0f, 11.6f};

    Line line;
    line.style = pick(kStyles);
    line.size = pick(kSizes);
    line.family = pick(kFamilies);
    line.sign = pick(kSigns);
    line.marginLeft = below(3) == 0 ? 0.5f : 0.0f;
    line.marginBottom = below(3) == 0 ? 0.4f : 0.0f;
    line.startX = below(4) == 0 ? 20 : 0;
    line.baseY = static_cast<short>(below(5) == 0 ? -5 : 100 + below(700));
    // One case in eight is a direct piece, and one in sixty of the others is too long. Such a line
    // has 300 parts of at least one text byte and a five-byte code, so at least 1,800 bytes, well
    // past the cut at 1279.
    if (below(8) == 0) {
      line.direct = true;
      line.text = pick(kTexts);
      line.procedure = pick(kProcedures);
      line.clip = pick(kClips);
      line.pitch = pick(kPitches);
      line.type = static_cast<short>(below(6));
    } else if (below(60) == 0) {
      // Longer than a line: cut.
      for (int i = 0; i < 300; ++i) line.text += std::string(pick(kTexts)) + "\\l" + digits(180);
    } else {
      const int tokens = 1 + below(14);
      for (int i = 0; i < tokens; ++i) {
        // Of twelve kinds, five are texts, four are codes, one is a tab or the byte 1, and one is
        // \h. The last adds something just at the end of the line, because a code cut short has to
        // be the final bytes.
        const int kind = below(12);
        if (kind < 5) {
          line.text += pick(kTexts);
        } else if (kind < 9) {
          const char code = kCodes[below(sizeof kCodes - 1)];
          // Two in three \x codes are dropped before their digits are drawn, so letter-spaced
          // pieces stay rarer than the others.
          if (code == 'x' && below(3) != 0) continue;
          line.text += std::string("\\") + code + digits(code == 'x' ? 20 : 180);
        } else if (kind == 9) {
          line.text += below(2) == 0 ? "\t" : "\1";
        } else if (kind == 10) {
          line.text += "\\h";
        } else {
          // A code cut short at the end, or a backslash as the last byte.
          if (i == tokens - 1) line.text += below(2) == 0 ? "\\r08" : "\\";
        }
      }
    }
    std::ostringstream what;
    what << (line.direct ? "piece " : "line ") << "style " << line.style << " size " << line.size
         << " " << line.family << " sign [" << line.sign << "] margins " << line.marginLeft
         << "/" << line.marginBottom << " at " << line.startX << "," << line.baseY;
    if (line.direct)
      what << " " << line.procedure << " clip " << line.clip << " pitch " << line.pitch
           << " type " << line.type;
    what << ": [" << line.text << "]";
    line.what = what.str();
    return line;
  }

 private:
  // The remainder is used instead of a standard distribution, whose results may differ between
  // libraries. n must be above zero.
  int below(int n) { return static_cast<int>(random_() % static_cast<unsigned>(n)); }
  // Taking the array by reference lets the compiler supply its length, so a table can change size
  // without a count to keep in step.
  template <typename T, std::size_t N>
  T pick(const T (&values)[N]) {
    return values[below(static_cast<int>(N))];
  }
  // The layout code reads exactly three digits, hence the padding: 7 becomes "007". The buffer
  // fits because highest stays far below 1000.
  std::string digits(int highest) {
    char text[8];
    std::snprintf(text, sizeof text, "%03d", below(highest + 1));
    return text;
  }
  std::mt19937 random_{20261216u};
};

std::uint64_t fnv1a(const std::string& bytes) {
  std::uint64_t hash = 14695981039346656037ull;
  for (const char c : bytes) {
    // Without the cast a byte above 127 would be sign-extended where char is signed and would
    // change the upper bits of the hash too. The multiplication wraps at 64 bits, as the FNV-1a
    // hash intends.
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  return hash;
}

// The spool bytes of 3,000 such lines, each compared by its hash with the
// bytes an earlier build wrote.
TEST_F(ReportLayout, ManyLinesKeepTheirBytes) {
  constexpr int kLines = 3000;
  LayoutLineMaker maker;
  std::vector<LayoutLineMaker::Line> lines;
  std::vector<long> ends;
  for (int i = 0; i < kLines; ++i) {
    lines.push_back(maker.next());
    // This reference is good until the next push_back, which may move the elements. It is used
    // within this round alone.
    const LayoutLineMaker::Line& l = lines.back();
    ReportState& r = view_->report;
    // All the state a case names is set in every round, so nothing from the previous line's font,
    // margins or sign carries over.
    qm_field::fillTerminated(r.fontFamily, l.family);
    r.fontSize = l.size;
    r.fontStyle = l.style;
    r.marginLeft = l.marginLeft;
    r.marginBottom = l.marginBottom;
    qmRpt_SetCurrencySign(nullptr, l.sign);
    if (l.direct)
      __postscript_drawtext(nullptr, view_, l.text.c_str(), l.startX, l.baseY, l.procedure,
                            l.clip, l.pitch, l.type);
    else
      qmRp_LayoutLine(nullptr, l.startX, l.baseY, l.text.c_str(), view_);
    // The end offset of each line lets the whole spool be read once and sliced later. The position
    // counts bytes still in the stream's buffer.
    ends.push_back(std::ftell(view_->report.spool));
  }
  const std::string spool = written();
  // Makes sure the file holds everything up to the last recorded offset, so that the slices below
  // match what each call wrote.
  ASSERT_EQ(spool.size(), static_cast<std::size_t>(ends.back()));

  std::string actual;
  std::vector<std::string> produced;
  // The first slice begins at byte 0, so anything the fixture wrote ahead of the loop would count
  // towards the first hash.
  long start = 0;
  for (const long end : ends) {
    produced.push_back(spool.substr(static_cast<std::size_t>(start),
                                    static_cast<std::size_t>(end - start)));
    char hash[24];
    // Sixteen hex digits with leading zeros and a newline, the form of a line in the golden file.
    // Together with the closing zero they take 18 bytes.
    std::snprintf(hash, sizeof hash, "%016" PRIx64 "\n", fnv1a(produced.back()));
    actual += hash;
    start = end;
  }
  std::istringstream golden(talvo_test::readFile(
      std::string(TALVO_SOURCE_DIR) + "/tests/documents/report/golden/report_layout_lines.hashes"));
  std::istringstream now(actual);
  std::string want, got;
  int differing = 0;
  for (int i = 0; i < kLines; ++i) {
    ASSERT_TRUE(std::getline(golden, want)) << "the golden hashes end before line " << i;
    std::getline(now, got);
    if (want == got) continue;
    // Just the first three differences print their bytes. The rest are counted, so one change that
    // affects many lines does not flood the log.
    if (++differing <= 3)
      ADD_FAILURE() << "line " << i << " (" << lines[static_cast<std::size_t>(i)].what
                    << ") wrote other bytes:\n"
                    << produced[static_cast<std::size_t>(i)].substr(0, 3000);
  }
  EXPECT_EQ(differing, 0) << "lines with other bytes";
}

// A whole spool of such lines read by its consumers.
class ReportLayoutConsumers : public ReportFixture {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ReportFixture::SetUp());
    ASSERT_NO_FATAL_FAILURE(openColourDisplay());
    qmRpt_SetCurrencySign(nullptr, "€");
  }
  void TearDown() override {
    qmRpt_SetCurrencySign(nullptr, nullptr);
    ReportFixture::TearDown();
  }
};

TEST_F(ReportLayoutConsumers, GhostscriptPopplerAndHp2xxReadTheLines) {
  ASSERT_EQ(startWith(Values{}), 1);
  qm_field::fillTerminated(view_->report.paper, "A4");
  // The page is set up before the lines and the trailer closes the document after them, since the
  // programs below read a complete spool and not single lines.
  qmRp_InitPage(nullptr, view_, nullptr);
  ViewRecord* v = view_;
  qmRp_LayoutLine(nullptr, 0, 700, "Betrag\\c06010", v);
  qmRp_LayoutLine(nullptr, 0, 680, "Preis (netto)\\n0801234.5\\p1207.25", v);
  qmRp_LayoutLine(nullptr, 0, 660, "a#b\\l020\\L030Langer Text\\r120\\x010Weit", v);
  qmRp_LayoutLine(nullptr, 0, 640, "Gr\xC3\xB6\xC3\x9F" "e a\\1", v);
  qmRp_WriteTrailer(v);
  // The file must be closed before other programs open it, or bytes still in the buffer would be
  // missing.
  closefile(&v->report.spool);
  const std::string spool = v->report.spoolName;
  const std::string base = talvo_test::workPath("zeilen");

  // The nullpage device runs the whole program without drawing. Both the exit status and the error
  // output are checked.
  const talvo_test::ChildResult gs =
      run({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=nullpage", spool});
  EXPECT_TRUE(gs.exited && gs.status == 0) << gs.out << gs.err;
  EXPECT_EQ(gs.err.find("Error"), std::string::npos) << gs.err;
  const talvo_test::ChildResult pdf = run({"ps2pdf13", "-sPAPERSIZE=a4", spool, base + ".pdf"});
  ASSERT_TRUE(pdf.exited && pdf.status == 0) << pdf.out << pdf.err;
  const talvo_test::ChildResult text = run({"pdftotext", "-layout", base + ".pdf", "-"});
  ASSERT_TRUE(text.exited && text.status == 0) << text.err;
  // These texts were drawn as separate pieces, the number up to its column and the sign from
  // there. Finding "10,00 €" and "7,25%" in one run shows that the pieces meet on the page.
  for (const char* shown : {"10,00 €", "Preis (netto)", "7,25%", "Größe a\\1"})
    EXPECT_NE(text.out.find(shown), std::string::npos) << shown << "\n" << text.out;

  // Here the spool has its own job header, so the terminator is already defined and need not be
  // put in front as shadowOf() does.
  const std::string job = talvo_test::hpglJobOfSpool(talvo_test::readFile(spool));
  const talvo_test::HpglJob read = talvo_test::parseHpgl2(job);
  ASSERT_TRUE(read.accepted) << read.error;
  expectLabelsAfter(read.labels, "a", {"#", "b"});
  expectHp2xxPlots(job, base);
}

}  // namespace
}  // namespace report_test
