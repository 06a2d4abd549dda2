// German text in print: each test string laid out as a report line comes
// back whole from the PostScript (ps2ascii) and from the PDF made of it
// (pdftotext); a character the spool's fonts lack prints as "?" and is
// reported once when the report ends.
#include "report_fixture.h"

#include "german_strings.h"

#include <string>

namespace report_test {
namespace {

class PrintEncoding : public ReportFixture {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ReportFixture::SetUp());
    ASSERT_NO_FATAL_FAILURE(openColourDisplay());
  }

  // The lines printed on one A4 page, the spool closed; its name.
  std::string printLines(const std::vector<std::string>& lines) {
    EXPECT_EQ(startWith(Values{}), 1);
    qm_field::fillTerminated(view_->report.paper, "A4");
    qmRp_InitPage(nullptr, view_, nullptr);
    short y = 700;
    for (const std::string& line : lines) {
      qmRp_LayoutLine(nullptr, 0, y, line.c_str(), view_);
      y = static_cast<short>(y - 20);
    }
    ::testing::internal::CaptureStdout();
    qmRp_WriteTrailer(view_);
    trailerOutput_ = ::testing::internal::GetCapturedStdout();
    closefile(&view_->report.spool);
    return view_->report.spoolName;
  }

  // The spool as text, through Ghostscript's ps2ascii and through a PDF
  // read by poppler.
  std::pair<std::string, std::string> readBack(const std::string& spool) {
    const talvo_test::ChildResult ascii = run({"ps2ascii", spool});
    EXPECT_TRUE(ascii.exited && ascii.status == 0) << ascii.err;
    const std::string pdf = talvo_test::workPath("deutsch.pdf");
    const talvo_test::ChildResult made = run({"ps2pdf13", "-sPAPERSIZE=a4", spool, pdf});
    EXPECT_TRUE(made.exited && made.status == 0) << made.out << made.err;
    const talvo_test::ChildResult text = run({"pdftotext", "-layout", pdf, "-"});
    EXPECT_TRUE(text.exited && text.status == 0) << text.err;
    return {ascii.out, text.out};
  }

  std::string trailerOutput_;
};

TEST_F(PrintEncoding, EveryTestStringReadsBackFromThePostScriptAndThePdf) {
  const std::string spool = printLines(talvo_test::germanStrings());
  const auto [ascii, pdf] = readBack(spool);
  for (const std::string& text : talvo_test::germanStrings()) {
    EXPECT_NE(ascii.find(text), std::string::npos) << text << "\n" << ascii;
    EXPECT_NE(pdf.find(text), std::string::npos) << text << "\n" << pdf;
  }
  // Nothing was replaced, so nothing was reported.
  EXPECT_EQ(trailerOutput_.find("dargestellt"), std::string::npos) << trailerOutput_;
}

TEST_F(PrintEncoding, ACharacterTheFontsLackPrintsVisiblyAndIsReportedOnce) {
  // → (U+2192) twice and Ω (U+03A9): no glyph of the spool's encoding.
  const std::string spool = printLines({"Pfeil \xE2\x86\x92 Ohm \xCE\xA9", "noch ein \xE2\x86\x92 Ende"});
  const auto [ascii, pdf] = readBack(spool);
  EXPECT_NE(pdf.find("Pfeil ? Ohm ?"), std::string::npos) << pdf;
  EXPECT_NE(pdf.find("noch ein ? Ende"), std::string::npos) << pdf;
  // One message (in the status line) naming each character once and the
  // three places.
  const std::string& said = trailerOutput_;
  EXPECT_EQ(talvo_test::occurrences(said, "qm_Info: Druck:"), 1u) << said;
  EXPECT_NE(said.find("\xE2\x86\x92\xCE\xA9"), std::string::npos) << said;
  EXPECT_NE(said.find("3 Stellen"), std::string::npos) << said;
}

}  // namespace
}  // namespace report_test
