// The print of the text window: the background question answered from the
// queue, a printer definition printing through a recording lpr, and the
// report columns and lines of a paper.
#include "report_fixture.h"

#include "output_programs.h"

#include "qm_answers.h"
#include "qm_windows.h"

#include <sstream>
#include <string>

namespace report_test {
namespace {

using talvo_test::fileExists;
using talvo_test::readFile;

class ViewPrint : public ReportFixture {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ReportFixture::SetUp());
    ASSERT_NO_FATAL_FAILURE(openColourDisplay());
    programs_.record("lpr");
    writeDefinition("prev_eps.prd", definitionText(Values{}));
    std::snprintf(view_->title, sizeof view_->title, "%s", "Notizen");
  }
  // Prints the text with the answer to the background question; the
  // spool as lpr got it ("" when nothing was printed).
  std::string print(const std::string& text, int answer) {
    view_->report.outputMode = 3;
    view_->report.valuePointer = text.c_str();
    qm_QueueAnswer(answer);
    qmRp_PrintValuePointer(nullptr, view_, nullptr);
    const auto runs = programs_.runs("lpr");
    if (runs.size() <= printed_) return "";
    return readFile(runs[printed_++].back());
  }
  // The y coordinate of the line that shows the text.
  static int yOf(const std::string& spool, const std::string& text) {
    std::istringstream lines(spool);
    std::string line;
    while (std::getline(lines, line)) {
      const std::size_t at = line.find("(" + text + ")");
      if (at == std::string::npos || line.rfind("%", 0) == 0) continue;
      std::istringstream words(line.substr(at + text.size() + 2));
      int x = 0, y = 0;
      words >> x >> y;
      return y;
    }
    return -1;
  }

  talvo_test::OutputPrograms programs_;
  std::size_t printed_ = 0;
};

TEST_F(ViewPrint, WithoutBackgroundTheTextStartsAtTheTopAndCarriesNoPageNumber) {
  const std::string plain = print("Erste Zeile\nZweite Zeile", 0);
  ASSERT_FALSE(plain.empty());
  EXPECT_EQ(talvo_test::occurrences(plain, "%%Page:"), 1u);
  EXPECT_EQ(std::string(view_->report.title).rfind("Notizen vom ", 0), 0u);
  EXPECT_EQ(plain.find("(-1-)"), std::string::npos);
  const int top = yOf(plain, "Erste Zeile");
  ASSERT_GT(top, 0);
  EXPECT_LT(yOf(plain, "Zweite Zeile"), top);
  EXPECT_EQ(view_->report.outputMode, 0);

  // With the background the text begins on line 9 of the first page.
  const std::string letter = print("Erste Zeile\nZweite Zeile", -1);
  ASSERT_FALSE(letter.empty());
  const int below = yOf(letter, "Erste Zeile");
  ASSERT_GT(below, 0);
  EXPECT_LT(below, top);
  // Nine lines; a text line advances 1.25 lines.
  const double step = (top - yOf(plain, "Zweite Zeile")) / 1.25;
  EXPECT_NEAR(top - below, 9 * step, 2.0);
}

TEST_F(ViewPrint, ALongTextBreaksIntoPages) {
  std::string text;
  for (int line = 1; line <= 150; ++line) text += "Zeile " + std::to_string(line) + "\n";
  const std::string spool = print(text, 0);
  EXPECT_GE(talvo_test::occurrences(spool, "%%Page:"), 3u);
  for (int line : {1, 75, 150}) EXPECT_GT(yOf(spool, "Zeile " + std::to_string(line)), 0) << line;
}

TEST_F(ViewPrint, ClosingTheQuestionPrintsNothingAndOpensNoSpool) {
  const short spools = qmRp_process.spoolCounter;
  EXPECT_EQ(print("Text", 27), "");
  EXPECT_EQ(qmRp_process.spoolCounter, spools);
  EXPECT_TRUE(programs_.runs("lpr").empty());
  EXPECT_FALSE(fileExists(tmpFolder() + "/PrintSpooler_" + std::to_string(spools + 1)));
}

TEST_F(ViewPrint, ColumnsAndLinesOfAPaper) {
  view_->report.printerMarginLeft = view_->report.printerMarginRight = 10;
  view_->report.printerMarginTop = view_->report.printerMarginBottom = 10;
  char paper[8] = "A4";
  EXPECT_NEAR(qmVw_getPaperColumns(nullptr, view_, paper, 0), 74.66, 0.005);
  EXPECT_NEAR(qmVw_getPaperLines(nullptr, view_, paper, 0), 70.75, 0.005);
  // Landscape swaps the sides.
  EXPECT_NEAR(qmVw_getPaperColumns(nullptr, view_, paper, 1), (297 - 20) / 25.45 * 10, 0.005);
  EXPECT_NEAR(qmVw_getPaperLines(nullptr, view_, paper, 1), (210 - 20) / 25.45 * 6.5, 0.005);
}

}  // namespace
}  // namespace report_test
