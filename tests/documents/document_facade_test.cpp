// The document facade on real output: printed documents go through a
// printer definition copying the spool to a file (chosen through the answer
// queue) and are read back with ps2pdf13 and pdftotext; HTML pages are
// checked with tidy and handed to a recording viewer; pictures are
// converted by the real netpbm programs behind counting wrappers.
#include "documentation_fixture.h"

#include "html_support.h"
#include "output_programs.h"

#include "qm_answers.h"
#include "qm_dates.h"
#include "qm_documents.h"
#include "qm_html.h"
#include "qm_parameters.h"
#include "qm_windows.h"

#include <sys/stat.h>

#include <string>
#include <vector>

namespace report_test {
namespace {

using talvo_test::contains;
using talvo_test::fileExists;
using talvo_test::readFile;
using talvo_test::workPath;

using documentation_test::recordedCalls;

// Tests of printed output pair openPrinted with finishPrinted: the first queues the chooser's
// answer and opens, the second queues the target and closes. The state in between lives in the
// global qmDoc_document, so a test sets page numbers or indexing there after the opening.
class DocumentFacade : public documentation_test::DocumentationFixture {
 protected:
  // Opens a printed document on the copying definition.
  bool openPrinted(const char* title = "Talvo", const char* subtitle = "Referenz") {
    // The mode and the queued definition have to be in place before the opening, which reads the
    // one and takes the other as its chooser's answer.
    qmDoc_document.doc_outp = 2;
    queueDefinition();
    return qmDoc_InitDocumentPage(nullptr, "Talvo_test", title, subtitle, "");
  }
  // Finishes it; the spool copy.
  std::string finishPrinted() {
    // The counter is raised before use, so a test's first copy is dokument-1.ps and a second one
    // would not overwrite it. The target is queued before the finishing call, which asks for it.
    const std::string target = workPath("dokument-" + std::to_string(++copies_) + ".ps");
    queueTarget(target);
    qmDoc_FinishDocumentPage(nullptr);
    return target;
  }
};

// The font line that is in force where the spool shows the text.
std::string fontOf(const std::string& spool, const std::string& text) {
  // The text is looked up as a PostScript string, in parentheses, and the nearest findfont before
  // it is the font in force. A miss returns a message instead of a font line, so the failed
  // comparison names the cause.
  const std::size_t at = spool.find("(" + text + ")");
  if (at == std::string::npos) return "no text " + text;
  const std::size_t font = spool.rfind("findfont", at);
  if (font == std::string::npos) return "no font";
  // Without a line feed before the font, rfind gives npos and adding 1 wraps to 0, the start of
  // the spool. Without one after it, the huge count is cut by substr at the spool's end.
  const std::size_t start = spool.rfind('\n', font) + 1;
  return spool.substr(start, spool.find('\n', font) - start);
}

// The calls after the refused opening matter as much as the refusal: chapter, heading, text, page,
// picture and finish must all cope with a document that was not opened and leave no spool, file,
// report or viewer run behind.
TEST_F(DocumentFacade, OnlyModesOneAndTwoOpenADocumentAndWrite) {
  for (short mode : {0, 3}) {
    SCOPED_TRACE(mode);
    qmDoc_document.doc_outp = mode;
    // Both values are taken before the opening, so equality at the end shows that no spool was
    // counted and that html_handle was not redirected.
    const short spools = qmRp_process.spoolCounter;
    FILE* const channel = html_handle;
    EXPECT_FALSE(qmDoc_InitDocumentPage(nullptr, "Talvo_leer", "Talvo", "Referenz", ""));
    qmDoc_Chapter("Kapitel");
    qmDoc_Header(1, "Kopf");
    qmDoc_Text("Text");
    qmDoc_NewPage();
    qmDoc_DisplayImage("Bild", (html_test::pictureDirectory() + "/thumbnail.jpg").c_str(), "",
                       10, 10, "");
    qmDoc_FinishDocumentPage(nullptr);
    EXPECT_EQ(qmRp_process.spoolCounter, spools);
    EXPECT_EQ(html_handle, channel);
    EXPECT_FALSE(fileExists(tmp_ + "/Talvo_leer.html"));
    EXPECT_EQ(qmDoc_document.report, nullptr);
    EXPECT_TRUE(programs_.runs("htmlviewer").empty());
  }
}

TEST_F(DocumentFacade, PrintedPagesCarryTitleChapterPageAndDateAndHeadingsTheirFonts) {
  ASSERT_TRUE(openPrinted());
  // Set after the opening but before the first page ends, which is early enough because the footer
  // is printed at the page's end.
  qmDoc_document.pageNumbers = 1;
  qmDoc_Chapter("Erstes Kapitel");
  qmDoc_Text("Absatz eins");
  qmDoc_Header(1, "Kopf gross");
  qmDoc_Header(3, "Kopf klein");
  qmDoc_Chapter("Zweites Kapitel");
  qmDoc_Text("Absatz zwei");
  const std::string spool = readFile(finishPrinted());
  // The lines are compared character by character, so the two blanks before 11 belong to the
  // expectation. Level 1 is bold at 13, level 3 plain at 11.
  EXPECT_EQ(fontOf(spool, "Kopf gross"), "/Helvetica-Bold findfont 13 scalefont setfont");
  EXPECT_EQ(fontOf(spool, "Kopf klein"), "/Helvetica findfont  11 scalefont setfont");

  const std::vector<std::string> text = pages(workPath("dokument-1.ps"));
  ASSERT_EQ(text.size(), 2u) << "the first chapter starts no page, the second does";
  const std::string date = qm_GetDate();
  struct Expected {
    const char* chapter;
    const char* body;
    const char* page;
    const char* notOn;
  };
  // Each row also names the other page's body text, so a paragraph that slipped across the page
  // break fails on both pages.
  const Expected expected[] = {{"Erstes Kapitel", "Absatz eins", "Seite 1", "Absatz zwei"},
                               {"Zweites Kapitel", "Absatz zwei", "Seite 2", "Absatz eins"}};
  for (std::size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const std::string& page = text[i];
    // The head is cut at the end of the line with title and subtitle, so a chapter name further
    // down the page does not count. If that line is missing, the head becomes the whole page and
    // the next expectation reports it.
    const std::string head = page.substr(0, page.find('\n', page.find("Talvo Referenz")));
    EXPECT_TRUE(contains(head, "Talvo Referenz")) << page;
    EXPECT_TRUE(contains(head, expected[i].chapter)) << page;
    EXPECT_TRUE(contains(page, expected[i].body));
    EXPECT_FALSE(contains(page, expected[i].notOn));
    EXPECT_TRUE(contains(page, expected[i].page));
    EXPECT_TRUE(contains(page, "Ausgabedatum: " + date));
  }
  // The recorder saw the calls with their arguments.
  EXPECT_NE(std::find(recordedCalls().begin(), recordedCalls().end(),
                      std::vector<std::string>{"qmDoc_Header", "3", "Kopf klein"}),
            recordedCalls().end());
}

// Two pages end with numbering off and the third with it on. The third sheet must read "Seite 1",
// which shows that the uncounted pages did not move the counter.
TEST_F(DocumentFacade, WithoutPageNumbersTheFootersAreBlankAndTheCounterStays) {
  ASSERT_TRUE(openPrinted());
  qmDoc_document.pageNumbers = 0;
  qmDoc_Header(1, "Deckblatt");
  qmDoc_NewPage();
  qmDoc_Text("Zweite Seite");
  qmDoc_NewPage();
  qmDoc_Text("Erste gezaehlte Seite");
  // A footer prints when its page ends: the third page's is the first on.
  qmDoc_document.pageNumbers = 1;
  // finishPrinted ends the third page, so its footer is printed here, after the switch above.
  const std::vector<std::string> text = pages(finishPrinted());
  ASSERT_EQ(text.size(), 3u);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_FALSE(contains(text[i], "Seite ")) << text[i];
    EXPECT_FALSE(contains(text[i], "Ausgabedatum")) << text[i];
  }
  EXPECT_TRUE(contains(text[2], "Seite 1")) << text[2];
  EXPECT_TRUE(contains(text[2], "Ausgabedatum")) << text[2];
}

TEST_F(DocumentFacade, HtmlPageEscapesTheTextsPassesTidyAndIsShown) {
  qmDoc_document.doc_outp = 1;
  ASSERT_TRUE(qmDoc_InitDocumentPage(nullptr, "Talvo_quick_help", "Talvo", "OnlineHelp", ""));
  EXPECT_EQ(html_handle, qmDoc_document.page);
  qmDoc_Chapter("Über <Strg+A>");
  qmDoc_Header(2, "Tasten & \"Kürzel\"");
  // The two kinds of angle brackets part ways here: <br> has to reach the page as markup, while
  // <Zeichnungsname> is no tag and must come out escaped.
  qmDoc_Text("Die Datei <Zeichnungsname>.iii<br>zweite Zeile");
  qmDoc_Item("Größe", "x < 1");
  qmDoc_FinishDocumentPage(nullptr);
  const std::string path = tmp_ + "/Talvo_quick_help.html";
  const std::string page = readFile(path);
  for (const char* part : {"&Uuml;ber &lt;Strg+A&gt;", "Tasten &amp; &quot;K&uuml;rzel&quot;",
                           "&lt;Zeichnungsname&gt;.iii<br>zweite Zeile", "x &lt; 1"})
    EXPECT_TRUE(contains(page, part)) << part << "\n" << page;
  EXPECT_EQ(html_test::tidyErrors(path), "");
  // Finishing has to hand html_handle back to stdout; otherwise later HTML output would go to the
  // closed page.
  EXPECT_EQ(html_handle, stdout);
  const std::string arguments =
      talvo_test::waitForRecord(programs_.argumentFile("htmlviewer", 1));
  EXPECT_TRUE(contains(arguments, path + "\n")) << "waited for the viewer's argument record";
  // The index and the chapter name are global too and must be cleared, or the next document would
  // start with this one's.
  EXPECT_EQ(qmDoc_document.index, nullptr);
  EXPECT_EQ(qmDoc_document.chapter[0], '\0');
}

TEST_F(DocumentFacade, AReadOnlyTemporaryFolderRefusesTheHtmlPage) {
  TALVO_BIND_PERMISSIONS();
  ASSERT_EQ(chmod(tmp_.c_str(), 0500), 0);
  qmDoc_document.doc_outp = 1;
  // The count of windows runs on across calls, so the test compares the difference of 3 and not
  // the number itself.
  const int before = qmVw_LastInformationWindowCall().calls;
  // The windows of the folder check, the file check and the facade's own.
  for (int i = 0; i < 3; ++i) qm_QueueAnswer(1);
  EXPECT_FALSE(qmDoc_InitDocumentPage(nullptr, "Talvo_quick_help", "Talvo", "OnlineHelp", ""));
  // Write permission comes back before the checks, and leftover answers are dropped, so a run that
  // opened fewer than three windows does not pass an answer on to a later question.
  chmod(tmp_.c_str(), 0700);
  qm_ClearAnswers();
  EXPECT_EQ(qmVw_LastInformationWindowCall().calls, before + 3);
  const std::string shown = qmVw_LastInformationWindowCall().heading +
                            qmVw_LastInformationWindowCall().title;
  EXPECT_TRUE(contains(shown, "vrn4docs-base")) << shown;
  EXPECT_TRUE(contains(shown, "qmDoc_InitDocumentPage")) << shown;
  EXPECT_EQ(qmDoc_document.index, nullptr);
}

TEST_F(DocumentFacade, PicturesAreConvertedOnceAndOnlyFromJpgAndPng) {
  talvo_test::OutputPrograms netpbm;
  netpbm.record("pngtopnm", 0, "/usr/bin/pngtopnm");
  netpbm.record("jpegtopnm", 0, "/usr/bin/jpegtopnm");
  const std::string pictures = workPath("bilder");
  std::filesystem::create_directories(pictures);
  const std::string shipped = html_test::pictureDirectory();
  std::filesystem::copy_file(shipped + "/thumbnail.jpg", pictures + "/haus.jpg");
  std::filesystem::copy_file(shipped + "/thumbnail.jpg", pictures + "/X.JPG");
  std::filesystem::copy_file(shipped + "/green.gif", pictures + "/gruen.gif");
  talvo_test::writeFile(pictures + "/kaputt.jpg", "\xFF\xD8 kein Bild");
  const talvo_test::ChildResult png =
      run({"sh", "-c", "jpegtopnm \"$1\" | pnmtopng > \"$2\"", "sh", pictures + "/haus.jpg",
           pictures + "/dach.png"});
  ASSERT_TRUE(png.exited && png.status == 0) << png.err;
  // Making dach.png ran jpegtopnm as well. Its count is taken here and subtracted below, so the
  // table counts the facade's conversions alone.
  const std::size_t jpegRunsBefore = netpbm.runs("jpegtopnm").size();

  ASSERT_TRUE(openPrinted());
  qmDoc_document.indexing = 1;
  qmDoc_document.doc_idxCount = 0;
  // The two run counts are totals up to and including the case, not the runs of that one picture,
  // so the order of the table matters.
  struct Case {
    const char* file;
    const char* caption;
    bool printed;
    std::size_t pngRuns, jpegRuns;
  };
  // The missing file, the upper-case ending and the GIF start no converter. kaputt.jpg costs one
  // JPEG run and prints nothing, dach.png the first PNG run, haus.jpg the second JPEG run. The
  // repeated dach.png leaves the totals at 1 and 2, since its converted file is reused.
  const Case cases[] = {
      {"fehlt.png", "Fehlt", false, 0, 0},   {"X.JPG", "Gross", false, 0, 0},
      {"gruen.gif", "Gif", false, 0, 0},     {"kaputt.jpg", "Kaputt", false, 0, 1},
      {"dach.png", "Dach", true, 1, 1},      {"haus.jpg", "Haus", true, 1, 2},
      {"dach.png", "Dach wieder", true, 1, 2},
  };
  int images = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::size_t before = readFile(qmDoc_document.report->report.spoolName).size();
    qmDoc_DisplayImage(c.caption, (pictures + "/" + c.file).c_str(), "", 100, 80, "Unterschrift");
    // The spool is a buffered stream; without the flush the bytes just written could be missing
    // when the file is read back by name.
    std::fflush(qmDoc_document.report->report.spool);
    const std::string added = readFile(qmDoc_document.report->report.spoolName).substr(before);
    EXPECT_EQ(contains(added, "colorimage"), c.printed);
    if (c.printed) ++images;
    EXPECT_EQ(netpbm.runs("pngtopnm").size(), c.pngRuns);
    EXPECT_EQ(netpbm.runs("jpegtopnm").size() - jpegRunsBefore, c.jpegRuns);
    // The converted file keeps the full name, as in dach.png.xpm, and a failed conversion must not
    // leave one, or a later call could take it for a finished picture.
    EXPECT_EQ(fileExists(tmp_ + "/" + c.file + ".xpm"), c.printed);
    // The caption is listed whatever became of the picture.
    ASSERT_GT(qmDoc_document.doc_idxCount, 0);
    EXPECT_EQ(qm_field::text(qmDoc_document.index[qmDoc_document.doc_idxCount - 1].imageCaption),
              c.caption);
  }
  EXPECT_TRUE(contains(talvo_test::traceLog(), "Image [" + pictures + "/fehlt.png] could not be found"));
  qmDoc_document.indexing = 0;
  const std::string spool = readFile(finishPrinted());
  EXPECT_EQ(talvo_test::occurrences(spool, "colorimage"), static_cast<std::size_t>(images));
  EXPECT_TRUE(contains(spool, "(Unterschrift)"));
}

TEST_F(DocumentFacade, EntriesAreRecordedOnlyWhileIndexingTrimmedAndCapped) {
  ASSERT_TRUE(openPrinted());
  qmDoc_document.doc_idxCount = 0;
  qmDoc_SetIndex("ohne Zählung");
  qmDoc_Header(2, "Kopf ohne Zählung");
  EXPECT_EQ(qmDoc_document.doc_idxCount, 0);

  qmDoc_document.indexing = 1;
  // With four pages completed the current one is the fifth, hence page 5 in the entry.
  qmDoc_document.report->report.completedPages = 4;
  qmDoc_SetIndex("Wand \t\n");
  qmDoc_Header(3, "Kopf");
  qmDoc_SetLabel("marke");
  qmDoc_SetReferenz("verweis");
  // Longer than a field holds: 140 characters are expected back cut to kDocTextSize.
  const std::string longTerm(140, 'x');
  qmDoc_SetIndex(longTerm.c_str());
  ASSERT_EQ(qmDoc_document.doc_idxCount, 5);
  const DocIndexEntry* e = qmDoc_document.index;
  EXPECT_EQ(qm_field::text(e[0].indexTerm), "Wand");
  EXPECT_EQ(e[0].level, 1);
  EXPECT_EQ(e[0].page, 5);
  EXPECT_EQ(qm_field::text(e[1].heading), "Kopf");
  EXPECT_EQ(qm_field::text(e[1].indexTerm), "");
  EXPECT_EQ(e[1].level, 3);
  EXPECT_EQ(qm_field::text(e[2].label), "marke");
  EXPECT_EQ(qm_field::text(e[3].reference), "verweis");
  EXPECT_EQ(qm_field::text(e[4].indexTerm), longTerm.substr(0, kDocTextSize));

  // Term Ti is meant for slot i. With kDocIndexLast at 1024, T5 to T1023 fill their slots; T1024
  // to T1029 all land in slot 1024, each over the one before, while the count stays at 1024. The
  // array therefore needs one slot more than the count ever shows.
  for (int i = 5; i < kDocIndexLast + 6; ++i) qmDoc_SetIndex(("T" + std::to_string(i)).c_str());
  EXPECT_EQ(qmDoc_document.doc_idxCount, kDocIndexLast);
  EXPECT_EQ(qm_field::text(e[kDocIndexLast - 1].indexTerm), "T1023");
  EXPECT_EQ(qm_field::text(e[kDocIndexLast].indexTerm), "T1029");
  qmDoc_document.indexing = 0;
  finishPrinted();
}

}  // namespace
}  // namespace report_test
