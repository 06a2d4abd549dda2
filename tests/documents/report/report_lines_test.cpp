// Report line output at the current line: text lines without their
// trailing blanks, wrapped texts, ruler and margin marker, rules, bands,
// areas and free lines read back through the HPGL/2 reader, the text
// colour and the attribute stack.
#include "report_fixture.h"

#include "hpgl2_parser.h"

#include <sstream>
#include <string>
#include <vector>

namespace report_test {
namespace {

using talvo_test::occurrences;

// Sets up a page of simple dimensions so that expected coordinates can be worked out by hand. Text
// positions are in points and rule or area paths in thousandths of an inch, both counted up from
// the bottom of the 10-inch area.
class ReportLines : public SpoolFixture {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(SpoolFixture::SetUp());
    ReportState& r = view_->report;
    usePage(7.0f, 10.0f, 65.0f);  // one line 10 / 65 inch
    r.lineSpacing = 1;
    qm_field::fillTerminated(r.fontFamily, "Helvetica");
    qm_field::fillTerminated(r.colourName, "black");
    r.fontSize = 10;
    r.fontStyle = 2;
    // These two belong to the process and not to the view, so a new view does not reset them. A
    // stack entry or an open area top left by an earlier test would change the results here.
    qmRp_process.attributeCount = 0;
    qmRp_process.fillAreaKind = 0;
  }
  std::string string(const char* text) {
    return writtenBy([&] { qmRp_String(nullptr, text, view_); });
  }
  // A rejected job is reported, but its strokes are still returned, so callers check the count
  // before indexing.
  std::vector<talvo_test::HpglStroke> strokesOf(const std::string& spool) {
    const talvo_test::HpglJob job = talvo_test::parseHpgl2(talvo_test::hpglJobOfSpool(spool));
    EXPECT_TRUE(job.accepted) << job.error;
    return job.strokes;
  }
};

TEST_F(ReportLines, ALineIsPrintedAtTheCurrentLineWithoutTrailingBlanks) {
  struct Case {
    const char* text;
    int spacing;
    float lineBefore, lineAfter;
    const char* shown;  // the show line, null for none
  };
  // Baseline of line n: (10 - n / 6.5) x 72 points.
  const Case cases[] = {
      {"Text  \t\n", 1, 0.0f, 1.0f, "(Text) 0 720 SH\n"},
      {"", 1, 6.5f, 7.5f, nullptr},
      {"   ", 2, 6.5f, 7.75f, nullptr},
      {"Mitte \\r050Rechts ", 2, 13.0f, 14.25f, "(Rechts) 145 576 RS\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    view_->report.lineSpacing = static_cast<std::int16_t>(c.spacing);
    view_->report.line = c.lineBefore;
    const std::string out = string(c.text);
    EXPECT_FLOAT_EQ(view_->report.line, c.lineAfter);
    if (c.shown == nullptr)
      EXPECT_EQ(out.find(" SH\n"), std::string::npos) << out;
    else
      EXPECT_NE(out.find(c.shown), std::string::npos) << out;
    EXPECT_EQ(out.find("\t"), std::string::npos);
    // The stored copy keeps the trailing blanks and the tab that the spool output drops.
    EXPECT_STREQ(qmRp_process.lastPrintedLine, c.text);
  }

  // A pending line is taken before the line is printed.
  view_->report.lineSpacing = 1;
  qmRp_SetVerticalPosition(13.0f, view_);
  EXPECT_NE(string("Dort").find("(Dort) 0 576 SH\n"), std::string::npos);
  EXPECT_FLOAT_EQ(view_->report.line, 14.0f);
  EXPECT_FLOAT_EQ(view_->report.pendingLine, 0.0f);

  // A line over 1279 bytes is cut before a character, not inside it.
  std::string umlauts;
  // 650 two-byte characters make 1300 bytes. 1279 bytes hold 639 whole ones (1278 bytes), each
  // written to the spool as the single byte \344.
  for (int i = 0; i < 650; ++i) umlauts += "\xC3\xA4";
  const std::string cut = string(umlauts.c_str());
  EXPECT_NE(cut.find("(" + std::string(639, '\344') + ") 0 "), std::string::npos)
      << cut.substr(0, 100);

  // The long line moved from 14 to 15 and the empty one moves on to 16, so taking it back gives
  // 15.
  string("");
  IgnoreLastEmptyString(nullptr, view_);
  EXPECT_FLOAT_EQ(view_->report.line, 15.0f) << "the empty line is taken back";
}

TEST_F(ReportLines, ATextIsWrappedAndItsEmptyLinesOnlyAdvance) {
  // 100 / 10 x 7 x 1.2 = 84 characters a line.
  std::string words;
  for (int i = 0; i < 30; ++i) words += "Wort ";
  const std::string text = "Absatz eins\n\n" + words + "\n\nEnde\n\n";
  const std::string out = writtenBy([&] { qmRp_Text(nullptr, "- %s -", text.c_str(), view_); });
  std::vector<std::string> shown;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);)
    if (line.size() > 3 && line.compare(line.size() - 3, 3, " SH") == 0) shown.push_back(line);
  // Baselines of the lines 0, 2, 3 and 5.
  ASSERT_EQ(shown.size(), 4u) << out;
  EXPECT_EQ(shown[0], "(- Absatz eins -) 0 720 SH");
  EXPECT_NE(shown[1].find(") 0 697 SH"), std::string::npos) << shown[1];
  EXPECT_NE(shown[2].find(") 0 686 SH"), std::string::npos) << shown[2];
  for (const std::string* line : {&shown[1], &shown[2]}) {
    EXPECT_EQ(line->rfind("(- Wort", 0), 0u) << *line;
    // "(- " takes three characters, so the closing " -)" starts at index 87 at the latest. The 84
    // characters count the text without the format's own.
    EXPECT_LE(line->find(" -)"), 3u + 84u) << *line;
  }
  // Wrapping neither loses nor repeats a word.
  EXPECT_EQ(occurrences(shown[1] + shown[2], "Wort"), 30u);
  EXPECT_EQ(shown[3], "(- Ende -) 0 664 SH");
  EXPECT_FLOAT_EQ(view_->report.line, 6.0f) << "the trailing empty lines are dropped";
}

TEST_F(ReportLines, RulerAndMarker) {
  const std::string ruler = writtenBy([&] { qmRp_Lineal(nullptr, view_); });
  EXPECT_EQ(occurrences(ruler, "(|>) "), 18u);
  EXPECT_EQ(occurrences(ruler, " CS\n"), 18u);
  EXPECT_NE(ruler.find("(17) 495 708 CS\n"), std::string::npos) << ruler;
  EXPECT_NE(ruler.find("(<|) 495 697 RS\n"), std::string::npos);
  EXPECT_FLOAT_EQ(view_->report.line, 3.0f);

  view_->report.marginLeft = 1.0f;
  const std::string marker = writtenBy([&] { qmRp_LeftMarker(nullptr, view_); });
  EXPECT_NE(marker.find("(-) 28 "), std::string::npos) << marker;
  EXPECT_FLOAT_EQ(view_->report.marginLeft, 1.0f);
}

TEST_F(ReportLines, RulesBandsAndAreasCoverTheirPartOfThePrintableArea) {
  view_->report.line = 6.5f;  // baseline 9 inches
  // The negative start gives the left edge and -1 as the end the right edge, 7000. Mode 2 draws on
  // the baseline itself and moves on by half a line, from 6.5 to 7.
  const std::string rule = writtenBy([&] { qmRp_HorLine(nullptr, -5, -1, 0.3f, 2, view_); });
  EXPECT_NE(rule.find("n 0 9000 M 7000 9000 L S\n"), std::string::npos) << rule;
  EXPECT_FLOAT_EQ(view_->report.line, 7.0f);
  EXPECT_NE(rule.rfind("0.000 0.000 0.000 K\n"), std::string::npos);

  struct Case {
    float from, to;
    short mode;
    const char* path;
  };
  // 25.45 units make one inch, so 50.9 gives 2000, and 1000 is limited to the right edge. A line
  // is 1000 / 6.5 = 153.8 high: mode 0 draws at 9153, mode 1 half a line up at 9076, mode 2 at
  // 9000.
  const Case cases[] = {
      {25.45f, 50.9f, 0, "n 1000 9153 M 2000 9153 L S\n"},  // a line height up
      {25.45f, 1000.0f, 1, "n 1000 9076 M 7000 9076 L S\n"},
      {1000.0f, -1.0f, 2, "n 7000 9000 M 7000 9000 L S\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // Set again for each case because drawing a rule moves the current line.
    view_->report.line = 6.5f;
    EXPECT_NE(writtenBy([&] { qmRp_HorLine(nullptr, c.from, c.to, 0.3f, c.mode, view_); })
                  .find(c.path),
              std::string::npos);
  }

  view_->report.line = 6.5f;
  const std::string nothing =
      writtenBy([&] { qmRp_FillArea(nullptr, 0, 50.9f, "blue", view_, 5); });
  EXPECT_EQ(nothing, "") << "kind 5 without a top";
  // Kind 1 only notes the top at the current line; the later kind 5 call fills from there to the
  // line reached by then. Both edges lie half a line above their baselines: 9000 and 8000 become
  // 9076 and 8076.
  qmRp_FillArea(nullptr, 0, 50.9f, "blue", view_, 1);
  view_->report.line = 13.0f;
  const std::string area =
      writtenBy([&] { qmRp_FillArea(nullptr, 0, 50.9f, "blue", view_, 5); });
  EXPECT_NE(area.find("0.000 0.000 1.000 K\n"), std::string::npos) << area;
  EXPECT_NE(area.find("2000 8076"), std::string::npos) << area;   // down to line 13's band
  EXPECT_NE(area.find("2000 9076"), std::string::npos) << area;   // from line 6.5's band
  EXPECT_NE(area.rfind("0.000 0.000 0.000 K\n"), area.find("0.000 0.000 1.000 K\n"));
  EXPECT_EQ(writtenBy([&] { qmRp_FillArea(nullptr, 0, 50.9f, "blue", view_, 5); }), "")
      << "one fill per top";

  const std::string band = writtenBy([&] { qmRp_FillLine(nullptr, 0, -1, "yellow", view_); });
  EXPECT_NE(band.find("7000 8076"), std::string::npos) << band;
  EXPECT_NE(band.find("7000 7923"), std::string::npos) << band;
}

TEST_F(ReportLines, AFreeLineIsMeasuredFromTheTopLeftCorner) {
  // 50.9 down from the top is two inches, hence y 8000. As the end point, -1 gives the right edge
  // and -3 the top edge.
  const std::string out = writtenBy(
      [&] { qmRp_FreeLine(nullptr, 25.45f, 50.9f, -1, -3, 0.5f, "red", 0xF0F0F0F0, view_); });
  EXPECT_NE(out.find("n 1000 8000 M 7000 10000 L S\n"), std::string::npos) << out;
  const std::vector<talvo_test::HpglStroke> strokes = strokesOf(out);
  ASSERT_EQ(strokes.size(), 1u);
  // HPGL/2 counts 40 units per millimetre: 25.45 x 40 = 1018, and seven times that is 7126.
  EXPECT_NEAR(strokes[0].x1, 1018, 1);  // 1 inch
  EXPECT_NEAR(strokes[0].x2, 7126, 1);
  EXPECT_FALSE(strokes[0].lineType.empty());
  EXPECT_NE(out.rfind("0.000 0.000 0.000 K\n"), std::string::npos) << "the text colour again";
}

TEST_F(ReportLines, ColourAndTheAttributeStack) {
  // Density 50 mixes the colour half with white, so red becomes 1.0 0.5 0.5. It is back at 100
  // before the stack is used, which is why the red restored later is written in full.
  view_->report.colourDensity = 50;
  EXPECT_EQ(writtenBy([&] { qmRp_SetFontColor(view_, "red"); }), "1.000 0.500 0.500 K\n");
  EXPECT_STREQ(view_->report.colourName, "red");
  view_->report.colourDensity = 100;

  qmRp_PushPopAttributes(nullptr, 1, view_);
  qmRp_Fonttype("Times", view_);
  qmRp_Fontsize(14, view_);
  qmRp_Fontmode(1, view_);
  qmRp_SetFontColor(view_, "blue");
  // The stack holds eight entries: the red Helvetica state saved first and seven copies of the
  // blue one. Seven pops therefore still give blue and only the eighth brings back the first
  // state.
  for (int i = 0; i < 8; ++i) qmRp_PushPopAttributes(nullptr, 1, view_);  // the 9th is ignored
  for (int i = 0; i < 7; ++i) qmRp_PushPopAttributes(nullptr, 5, view_);
  EXPECT_STREQ(view_->report.colourName, "blue");
  // A pop also writes font and colour to the spool, because the printer would otherwise go on with
  // the values set last.
  const std::string popped = writtenBy([&] { qmRp_PushPopAttributes(nullptr, 5, view_); });
  EXPECT_STREQ(view_->report.fontFamily, "Helvetica");
  EXPECT_EQ(view_->report.fontSize, 10);
  EXPECT_EQ(view_->report.fontStyle, 2);
  EXPECT_STREQ(view_->report.colourName, "red");
  EXPECT_NE(popped.find("/Helvetica findfont  10 scalefont setfont\n"), std::string::npos)
      << popped;
  EXPECT_NE(popped.find("1.000 0.000 0.000 K\n"), std::string::npos);
  // A pop on the empty stack must not take the count below zero.
  qmRp_PushPopAttributes(nullptr, 5, view_);
  EXPECT_EQ(qmRp_process.attributeCount, 0);
}

}  // namespace
}  // namespace report_test
