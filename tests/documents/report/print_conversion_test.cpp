// The conversion of a finished spool into EPS, HPGL/2 and PDF, read back by
// Ghostscript, poppler, hp2xx and the strict HPGL/2 reader; the diversion
// of report output, the insertion of a PostScript file and the question for
// a form background.
#include "report_fixture.h"

#include "hpgl2_parser.h"
#include "output_programs.h"

#include "qm_answers.h"
#include "qm_windows.h"

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace report_test {
namespace {

using talvo_test::contains;
using talvo_test::occurrences;
using talvo_test::readFile;
using talvo_test::workPath;
using talvo_test::writeFile;

// Holds the setup and the sample spool that the conversion tests share: writeReportSpool runs a
// small report through the drawing calls, closes its file and returns the path, which a test then
// hands to the converters. Tests that need exact bytes write their own short source instead.
class PrintConversion : public ReportFixture {
 protected:
  // A fatal assertion leaves just the function it stands in, so both calls are wrapped to stop the
  // setup at the first failure.
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ReportFixture::SetUp());
    ASSERT_NO_FATAL_FAILURE(openColourDisplay());
  }
  // A two-page report spool on A4 with lines of two pens and the trailer.
  std::string writeReportSpool() {
    Values values;
    // The step of 0.25 mm fixes the plotter coordinates that the HPGL/2 test expects; another step
    // changes its numbers.
    values.stepX = values.stepY = "0.25";
    EXPECT_EQ(startWith(values), 1);
    qm_field::fillTerminated(view_->report.paper, "A4");
    qmRp_InitPage(nullptr, view_, nullptr);
    qmRp_DrawLine(view_, 0, 0, 1, 0, "black", -1, 10, 0.13f, 2);
    // The pattern has its top bit set and exceeds the signed 32-bit range, hence the cast. This is
    // the one line with a pattern; the other two pass -1, and the HPGL/2 test looks for its line
    // type in the second stroke.
    qmRp_DrawLine(view_, 0, 0.5f, 3, 0.5f, "red", static_cast<std::int32_t>(0xF0F0F0F0u), 10,
                  0.2f, 1);
    qmRp_String(nullptr, "Kostenaufstellung", view_);
    FormFeedPage(nullptr, view_);
    qmRp_DrawLine(view_, 1, 1, 2, 2, "blue", -1, 10, 0.5f, 2);
    // The trailer needs the spool still open, and the file is closed before its name is returned
    // because callers read it by that name at once.
    qmRp_WriteTrailer(view_);
    closefile(&view_->report.spool);
    return qm_field::text(view_->report.spoolName);
  }
};

// --- EPS and HPGL/2 ----------------------------------------------------------------------

struct LinesCase {
  const char* name;
  std::string spool;
  // 1 when at least one line went to that side, 0 when it stayed empty, as for the EPS of a spool
  // made of shadow lines alone.
  int epsResult;
  std::string eps;
  int hpglResult;
  std::string hpgl;
};

TEST_F(PrintConversion, ShadowLinesGoToHpglOnlyAndEveryOtherLineToEpsOnly) {
  // 3012 characters with the prefix; substr(7) below takes off the seven characters of %HPGL2> and
  // leaves the rest of the line, its line end included.
  const std::string longShadow = "%HPGL2>LB" + std::string(3000, 'x') + "\3;\n";
  const std::vector<LinesCase> cases = {
      {"no shadow line", "%!PS\nSP\n", 1, "%!PS\nSP\n", 0, ""},
      {"one shadow line", "%!PS\n%HPGL2>PU0,0;\nSP\n", 1, "%!PS\nSP\n", 1, "PU0,0;\n"},
      // A line longer than any read piece goes whole to one side.
      {"long shadow line", "GS\n" + longShadow + "GR\n", 1, "GS\nGR\n", 1,
       longShadow.substr(7)},
      {"shadow line without line end", "%!PS\n%HPGL2>PG;", 1, "%!PS\n", 1, "PG;"},
      {"only shadow lines", "%HPGL2>IN;\n%HPGL2>SP1;\n", 0, "", 1, "IN;\nSP1;\n"},
  };
  for (const LinesCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string source = workPath("quelle.ps");
    writeFile(source, c.spool);
    // The targets keep their names from row to row, so leftover text would show: the last row
    // expects an empty EPS after one that held "%!PS".
    EXPECT_EQ(qm_PSFile2EPS2File(source.c_str(), workPath("ziel.eps").c_str()), c.epsResult);
    EXPECT_EQ(readFile(workPath("ziel.eps")), c.eps);
    EXPECT_EQ(qm_PSFile2HPGL2File(source.c_str(), workPath("ziel.hpgl").c_str()), c.hpglResult);
    EXPECT_EQ(readFile(workPath("ziel.hpgl")), c.hpgl);
  }
}

TEST_F(PrintConversion, UnreadableSourceOrUnwritableTargetGivesNothing) {
  const std::string source = workPath("quelle.ps");
  writeFile(source, "%!PS\n%HPGL2>IN;\n");
  const std::string missing = workPath("fehlt.ps");
  const std::string noFolder = workPath("kein/ziel");
  // Both converters share one signature and are held to the same rule: 0 for a failure, and no
  // target file when the source can't be read.
  for (auto convert : {qm_PSFile2EPS2File, qm_PSFile2HPGL2File}) {
    EXPECT_EQ(convert(missing.c_str(), workPath("ziel").c_str()), 0);
    EXPECT_FALSE(talvo_test::fileExists(workPath("ziel")));
    EXPECT_EQ(convert(source.c_str(), noFolder.c_str()), 0);
  }
}

TEST_F(PrintConversion, AReportSpoolConvertsIntoFilesTheirReadersAccept) {
  const std::string spool = writeReportSpool();
  const std::string eps = workPath("bericht.eps"), hpgl = workPath("bericht.hpgl");
  ASSERT_EQ(qm_PSFile2EPS2File(spool.c_str(), eps.c_str()), 1);
  ASSERT_EQ(qm_PSFile2HPGL2File(spool.c_str(), hpgl.c_str()), 1);

  const std::string epsText = readFile(eps);
  EXPECT_FALSE(contains(epsText, "%HPGL2>"));
  EXPECT_EQ(occurrences(epsText, "%%Page:"), 2u);
  // The nullpage device runs the PostScript without producing page output, so a status of 0 says
  // that the interpreter got through it.
  const talvo_test::ChildResult gs =
      run({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=nullpage", eps});
  EXPECT_TRUE(gs.exited && gs.status == 0) << gs.out << gs.err;

  const std::string job = readFile(hpgl);
  EXPECT_FALSE(contains(job, "%HPGL2>"));
  EXPECT_EQ(job.rfind("\33%-1B;BP;IN;", 0), 0u) << job.substr(0, 40);
  const std::string end = "PG;\n\33%0A\n";
  // Guards the subtraction below: for a job shorter than its ending the unsigned difference would
  // wrap and substr would throw.
  ASSERT_GE(job.size(), end.size());
  EXPECT_EQ(job.substr(job.size() - end.size()), end);
  EXPECT_EQ(job, talvo_test::hpglJobOfSpool(readFile(spool)));

  const talvo_test::HpglJob read = talvo_test::parseHpgl2(job);
  ASSERT_TRUE(read.accepted) << read.error;
  // The three figures: 1 inch is 101 steps of 0.25 mm (25.45 mm to the inch).
  ASSERT_EQ(read.strokes.size(), 3u);
  // Rows are x1, y1, x2, y2 in steps, cut and not rounded: 1 inch is 25.45 / 0.25 = 101.8, so 101;
  // 2 inches are 203.6, so 203; 3 inches are 305.4, so 305.
  const long expected[3][4] = {{0, 0, 101, 0}, {0, 50, 305, 50}, {101, 101, 203, 203}};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const talvo_test::HpglStroke& s = read.strokes[static_cast<std::size_t>(i)];
    EXPECT_EQ(s.x1, expected[i][0]);
    EXPECT_EQ(s.x2, expected[i][2]);
    // For y the length alone is compared, 203 - 101 = 102 for the third figure, so neither the
    // origin nor the direction of y is fixed here.
    EXPECT_EQ(std::labs(s.y2 - s.y1), std::labs(expected[i][3] - expected[i][1]));
  }
  EXPECT_EQ(read.strokes[1].lineType, "8,0.50,0");

  const talvo_test::ChildResult plot =
      run({"hp2xx", "-q", "-m", "pbm", "-f", workPath("bericht.pbm"), hpgl});
  EXPECT_TRUE(plot.exited && plot.status == 0) << plot.out << plot.err;
  EXPECT_GT(readFile(workPath("bericht.pbm")).size(), 0u);
}

// --- PDF ----------------------------------------------------------------------------------

TEST_F(PrintConversion, PdfOfTheNamedPaperWithOnePagePerPageComment) {
  const std::string spool = writeReportSpool();
  talvo_test::OutputPrograms programs;
  // Records the arguments and still has the real converter do the work, since the PDF itself is
  // examined further down.
  programs.record("ps2pdf13", 0, "/usr/bin/ps2pdf13");
  const std::string pdf = workPath("bericht.pdf");
  markTrace();
  ASSERT_EQ(qm_PSFile2PDFFile(spool.c_str(), pdf.c_str(), "A4"), 1);
  ASSERT_EQ(programs.runs("ps2pdf13").size(), 1u);
  EXPECT_EQ(programs.runs("ps2pdf13")[0],
            (std::vector<std::string>{"-sPAPERSIZE=a4", spool, pdf}));
  EXPECT_TRUE(contains(newTrace(), "ps2pdf13 -sPAPERSIZE=a4 " + spool + " " + pdf));

  const talvo_test::ChildResult info = run({"pdfinfo", pdf});
  ASSERT_TRUE(info.exited && info.status == 0) << info.err;
  // A4 at 25.45 mm to the inch and 72 points: 210 / 25.45 * 72 = 594.1 and 297 / 25.45 * 72 =
  // 840.2. At 25.4 it would be 595 x 842.
  EXPECT_TRUE(contains(info.out, "594 x 840 pts")) << info.out;
  EXPECT_TRUE(contains(info.out, "Pages:           " +
                                     std::to_string(occurrences(readFile(spool), "%%Page:"))))
      << info.out;
  const std::string pages = workPath("seite");
  // At 72 dots per inch a pixel is a point, so the picture must have the size that pdfinfo gives.
  ASSERT_EQ(run({"pdftoppm", "-r", "72", "-f", "1", "-l", "1", pdf, pages}).status, 0);
  EXPECT_EQ(ppmSize(pages + "-1.ppm"), std::make_pair(594, 840));
}

// Names that start with "-" in the working folder reach ps2pdf13 as paths,
// never as options: the PDF is made where the target names it.
TEST_F(PrintConversion, PdfOfNamesStartingWithADash) {
  const std::string spool = writeReportSpool();
  ASSERT_EQ(::chdir(talvo_test::workDir().c_str()), 0);
  writeFile(workPath("-quelle.ps"), readFile(spool));
  talvo_test::OutputPrograms programs;
  programs.record("ps2pdf13", 0, "/usr/bin/ps2pdf13");
  ASSERT_EQ(qm_PSFile2PDFFile("-quelle.ps", "-ziel.pdf", "A4"), 1);
  ASSERT_EQ(programs.runs("ps2pdf13").size(), 1u);
  EXPECT_EQ(programs.runs("ps2pdf13")[0],
            (std::vector<std::string>{"-sPAPERSIZE=a4", "./-quelle.ps", "./-ziel.pdf"}));
  EXPECT_EQ(readFile(workPath("-quelle.ps")), readFile(spool));
  const talvo_test::ChildResult info = run({"pdfinfo", workPath("-ziel.pdf")});
  ASSERT_TRUE(info.exited && info.status == 0) << info.err;
  EXPECT_TRUE(contains(info.out, "594 x 840 pts")) << info.out;
}

TEST_F(PrintConversion, PdfIsRefusedForOtherPapersMissingProgramsAndFailedRuns) {
  const std::string source = workPath("quelle.ps");
  writeFile(source, "%!PS\nshowpage\n");
  const std::string pdf = workPath("ziel.pdf");
  struct Case {
    const char* name;
    const char* paper;
    std::vector<std::string> realPrograms;  // empty: the whole PATH
    int ps2pdfStatus;                       // of a recording ps2pdf13 (-1: the real one)
    bool ps2pdfRuns;
  };
  const std::vector<Case> cases = {
      {"paper A0X2", "A0X2", {}, -1, false},
      {"paper letter", "letter", {}, -1, false},
      {"no gs", "A4", {"/usr/bin/which", "/usr/bin/ps2pdf13"}, -1, false},
      {"no ps2pdf13", "a4", {"/usr/bin/which", "/usr/bin/gs"}, -2, false},
      {"ps2pdf13 fails", "A4", {}, 1, true},
      {"ps2pdf13 leaves no file", "A4", {}, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::remove(pdf.c_str());
    talvo_test::OutputPrograms programs;
    // A status below 0 installs no recorder. The row with -2 goes without ps2pdf13 because its
    // program list leaves it out.
    if (c.ps2pdfStatus >= 0) programs.record("ps2pdf13", c.ps2pdfStatus);
    if (!c.realPrograms.empty()) programs.onlyThese(c.realPrograms);
    const bool paperRefused = std::string(c.paper) != "A4" && std::string(c.paper) != "a4";
    // The window takes its answer from the queue, so one is queued just for the rows that open it;
    // in the others it would be left over.
    if (paperRefused) qm_QueueAnswer(1);  // the information window's OK
    const int callsBefore = qmVw_LastInformationWindowCall().calls;
    EXPECT_EQ(qm_PSFile2PDFFile(source.c_str(), pdf.c_str(), c.paper), 0);
    EXPECT_EQ(programs.runs("ps2pdf13").size(), c.ps2pdfRuns ? 1u : 0u);
    // An empty file may remain after a refused or failed run; one with content may not.
    EXPECT_FALSE(talvo_test::fileExists(pdf) && readFile(pdf).size() > 0);
    EXPECT_EQ(qmVw_LastInformationWindowCall().calls - callsBefore, paperRefused ? 1 : 0);
  }
  // The last window of the loop belongs to the letter row, as the rows after it open none.
  const InformationWindowCall& shown = qmVw_LastInformationWindowCall();
  EXPECT_EQ(shown.heading, "Der gewählte PDF-Konverter verarbeitet die Papiergröße letter nicht.");
  std::remove(pdf.c_str());
  markTrace();
  qm_QueueAnswer(1);
  EXPECT_EQ(qm_PSFile2PDFFile(source.c_str(), pdf.c_str(), "A0X2"), 0);
  EXPECT_EQ(qmVw_LastInformationWindowCall().heading,
            "Der gewählte PDF-Konverter verarbeitet die Papiergröße a0x2 nicht.");
  const std::string traced = newTrace();
  EXPECT_TRUE(contains(traced, "Bitte wählen Sie eine andere Papiergröße.")) << traced;
}

// --- Diversion, insertion, question --------------------------------------------------------

TEST_F(PrintConversion, DivertedOutputGoesToTheScratchFileAndTheSpoolContinuesAfter) {
  ASSERT_EQ(startWith(Values{}), 1);
  const std::string scratch = tmpFolder() + "/stdnone.tmp";
  qmRp_PushPostscript(nullptr, view_);
  qmRp_EnableOutput(nullptr, view_, false);
  qmRp_Rotate90(nullptr, view_);
  // A second diversion keeps the real spool, not the scratch file.
  qmRp_EnableOutput(nullptr, view_, false);
  qmRp_Rotate90(nullptr, view_);
  // One call ends both diversions. Had the second one saved the scratch file as the place to
  // return to, GR would be missing from the spool.
  qmRp_EnableOutput(nullptr, view_, true);
  qmRp_PopPostscript(nullptr, view_);
  EXPECT_EQ(closedSpool(view_), "GS\nGR\n");
  EXPECT_EQ(occurrences(readFile(scratch), "90 rotate"), 2u);
}

TEST_F(PrintConversion, AnInsertedFileTakesTheCurrentPageAndLosesItsOrientation) {
  ASSERT_EQ(startWith(Values{}), 1);
  // Two pages are done, so the inserted "%%Page: 1 1" has to become "%%Page: 3 3".
  view_->report.pageCount = 2;
  const std::string inserted = workPath("einfuegen.ps");
  // The first line, with its leading control character, and the orientation are expected to
  // vanish. The 2000 letters must pass through as one line, and the line end missing after
  // showpage is expected to be added.
  writeFile(inserted, std::string("\4%!PS-Adobe-3.0\n%%Orientation: Landscape\n%%Page: 1 1\n") +
                          "72 72 moveto (" + std::string(2000, 'a') + ") show\nshowpage");
  qmRp_SendFile2Printerhandle(nullptr, inserted.c_str(), view_);
  EXPECT_EQ(closedSpool(view_),
            "GS\n%%Page: 3 3\n72 72 moveto (" + std::string(2000, 'a') + ") show\nshowpage\nGR\n");

  // A new report starts a fresh spool; for a missing file not even the GS and GR pair may be
  // written.
  ASSERT_EQ(startWith(Values{}), 1);
  markTrace();
  const std::string missing = workPath("fehlt.ps");
  qmRp_SendFile2Printerhandle(nullptr, missing.c_str(), view_);
  EXPECT_EQ(closedSpool(view_), "");
  EXPECT_TRUE(contains(newTrace(), "Die Datei " + missing + " wird nicht gefunden."));
}

TEST_F(PrintConversion, TheBackgroundQuestionGivesTheAnswerAndExplainsTheMailSize) {
  // The answer comes back unchanged, whether negative, zero or positive; it is queued first
  // because the question takes it from the queue.
  for (int answer : {-1, 0, 27}) {
    qm_QueueAnswer(answer);
    markTrace();
    EXPECT_EQ(qmRpt_QueryToPaperBackground(nullptr), answer);
  }
  EXPECT_TRUE(contains(talvo_test::traceLog(), "Wünschen Sie zusätzlich die Ausgabe eines Formularhintergrundes?"));
}

}  // namespace
}  // namespace report_test
