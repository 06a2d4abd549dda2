// The tutorial and the basics tutor printed: "Hilfe › Handbuch Tutor"
// chosen in the program's menu bar as a user would (XTest), the printer
// definition that copies the spool to a file chosen through the answer
// queue, the spool read back with ps2pdf13 and pdftotext; the basics tutor
// as the writer of a printed view document. No picture files are there:
// each picture is traced once per pass and still listed.
#include "documentation_fixture.h"

#include "talvo_test.h"  // before the X headers (their macros clash with gtest)
#include "talvo_test_toolkit.h"
#include "program_driver.h"

#include "manual_chapters.h"
#include "manual_record.h"
#include "menu_support.h"

#include "qm_answers.h"
#include "qm_documents.h"
#include "qm_docviews.h"
#include "qm_mail.h"
#include "qm_menu.h"
#include "qm_parameters.h"
#include "qm_trace.h"
#include "qm_windows.h"
#include "talvo_program.h"

#include <X11/Xlib.h>
#include <Xm/Xm.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <regex>
#include <string>
#include <vector>

namespace tutor_print_test {

using manual_test::Call;
using talvo_test::contains;

using documentation_test::pageNumbered;
using documentation_test::pageWithLine;
using documentation_test::recordedCalls;

// The printed document on a definition that copies the spool to a file.
class TutorPrint : public documentation_test::PrintedDocumentFixture {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ReportFixture::SetUp());
    setProgrammName("Talvo");
    useCopyingDefinition();
    menu_test::useTestDirectories();  // an empty picture folder
    useTmpFolder("tutor-tmp");
    startRecorder();
  }
  void TearDown() override {
    resetDocument();
    ReportFixture::TearDown();
  }

  // Queues the choice of the copying definition and of the copy's file;
  // that file.
  std::string queuePrintedRun(const std::string& name) {
    return PrintedDocumentFixture::queuePrintedRun(talvo_test::workPath(name + ".ps"));
  }

  // The pages of a PostScript file as pdftotext -layout reads them, a
  // typographic right quote taken as the ASCII one.
  static std::vector<std::string> pages(const std::string& ps) {
    std::vector<std::string> result = PrintedDocumentFixture::pages(ps);
    for (std::string& p : result)
      for (std::size_t at; (at = p.find("\xE2\x80\x99")) != std::string::npos;)
        p.replace(at, 3, "'");
    return result;
  }
};

using doc_texts_test::piecesBetweenLineFeeds;

// The contents lines ("heading … page") between the page headed "Inhalt"
// and the first counted page.
struct ContentsLine {
  std::string heading;
  int page;
};
std::vector<ContentsLine> contentsOf(const std::vector<std::string>& pages) {
  std::vector<ContentsLine> lines;
  const int first = pageWithLine(pages, "Inhalt");
  const int body = pageNumbered(pages, 1);
  if (first < 0 || body < 0) return lines;
  static const std::regex entry(R"(^\s*(\S.*\S)\s{2,}([0-9]+)\s*$)");
  for (int p = first; p < body; ++p) {
    for (const std::string& line : piecesBetweenLineFeeds(pages[p])) {
      std::smatch m;
      if (std::regex_match(line, m, entry)) lines.push_back({m[1], std::stoi(m[2])});
    }
  }
  return lines;
}

// Each run of a writer in the recording: from its first call through the
// closing call of its last chapter.
std::vector<std::vector<Call>> runsOf(const std::vector<Call>& calls, const Call& first,
                                      int chapters) {
  std::vector<std::vector<Call>> runs;
  for (std::size_t i = 0; i < calls.size(); ++i) {
    if (calls[i] != first) continue;
    std::vector<Call> run;
    int closed = 0;
    for (std::size_t j = i; j < calls.size() && closed < chapters; ++j) {
      run.push_back(calls[j]);
      if (calls[j][0] == "qmDoc_EndTextInfoBlock") ++closed;
    }
    runs.push_back(run);
  }
  return runs;
}

// The window of a top level under the pointer.
Window windowUnderPointer(Display* display) {
  Window root = None, child = None;
  int rootX = 0, rootY = 0, x = 0, y = 0;
  unsigned int mask = 0;
  XQueryPointer(display, DefaultRootWindow(display), &root, &child, &rootX, &rootY, &x, &y, &mask);
  return child;
}

// Points at the middle of the widget, waits until its shell is the window
// under the pointer (raising it and the program's window, which other
// tests' windows may cover), clicks the left button as a user would and
// waits for `done`, at most `milliseconds`.
void clickOn(Widget widget, Widget top, const std::function<bool()>& done, const char* step,
             int milliseconds) {
  Display* display = XtDisplay(widget);
  ASSERT_TRUE(talvo_test::pumpUntil(
      top, [widget] { return talvo_test::isViewable(widget); }, 10000))
      << "waited for " << step << " to be shown";
  Widget shell = widget;
  while (!XtIsShell(shell)) shell = XtParent(shell);
  Dimension width = 0, height = 0;
  XtVaGetValues(widget, XmNwidth, &width, XmNheight, &height, nullptr);
  Position x = 0, y = 0;
  XtTranslateCoords(widget, static_cast<Position>(width / 2), static_cast<Position>(height / 2), &x,
                    &y);
  ASSERT_TRUE(talvo_test::movePointer(display, x, y, 10)) << step;
  ASSERT_TRUE(talvo_test::pumpUntil(
      top,
      [&] {
        XRaiseWindow(display, XtWindow(top));
        if (shell != top) XRaiseWindow(display, XtWindow(shell));
        return windowUnderPointer(display) == XtWindow(shell);
      },
      10000))
      << step << " stays covered";
  ASSERT_TRUE(talvo_test::xdotool({"click", "1"}, 10)) << step;
  ASSERT_TRUE(talvo_test::pumpUntil(top, done, milliseconds))
      << "waited after the click on " << step;
}

// A run as printed: the facade's own heading of each chapter title left out.
std::vector<Call> withoutChapterHeadings(const std::vector<Call>& run) {
  std::vector<Call> calls;
  for (const Call& call : run) {
    if (!calls.empty() && calls.back()[0] == "qmDoc_Chapter" &&
        call == Call{"qmDoc_Header", "1", calls.back()[1]})
      continue;
    calls.push_back(call);
  }
  return calls;
}

// Clicked as a user would, on a display of its own: windows, grabs and
// pointer moves of tests beside it cannot take its clicks.
class TutorialPrintEndToEnd : public TutorPrint {
 protected:
  const talvo_test::PrivateDisplay ownDisplay_;
};

TEST_F(TutorialPrintEndToEnd, HandbuchTutorPrintsTheTutorialWithContentsPicturesAndIndex) {
  talvo_test::PointerLock lock;
  TALVO_REQUIRE_DISPLAY(display);
  static_cast<void>(display);
  modul_init_mode = 1;
  Widget form = nullptr;
  MenuDescription* bar = menu_test::buildProgramMenuBar(&form);
  ASSERT_NE(bar, nullptr);
  // Away from the origin, where other tests open their windows, and wide
  // enough for the bar to keep its menus in one row, its right end with
  // "Hilfe" on the screen (the left end may lie beyond the screen's edge).
  XtWidgetGeometry oneRow{};
  XtQueryGeometry(bar->menuBar, nullptr, &oneRow);
  const int width = std::max<int>(1260, oneRow.width);
  const int x = std::min(10, WidthOfScreen(XtScreen(form)) - width - 10);
  XtVaSetValues(XtParent(form), XmNx, x, XmNy, 500, XmNwidth, width, nullptr);
  XtVaSetValues(form, XmNwidth, width, nullptr);
  talvo_test::settle(form);
  int help = -1;
  for (int e = 0; e < bar->entryCount; ++e)
    if (bar->label[e] != nullptr && std::string(bar->label[e]) == "Hilfe") help = e;
  const int tutor = menu_test::entryOf(*bar, "Handbuch Tutor", "Hilfe");
  ASSERT_GE(help, 0);
  ASSERT_GE(tutor, 0);
  const std::string target = queuePrintedRun("tutor");
  markTrace();

  Widget top = XtParent(form);
  Widget entry = bar->widget[tutor];
  ASSERT_NO_FATAL_FAILURE(clickOn(
      bar->widget[help], top, [entry] { return talvo_test::isViewable(entry); }, "Hilfe", 10000));
  ASSERT_NO_FATAL_FAILURE(clickOn(
      entry, top, [&] { return talvo_test::fileExists(target) && qmDoc_document.index == nullptr; },
      "Handbuch Tutor", 120000));

  // The hook ran twice, counting pass and output pass, with the same calls,
  // those of the tutorial alone.
  const std::vector<std::vector<Call>> runs =
      runsOf(recordedCalls(), {"qmDoc_Chapter", "Tutorial/ ein kleines Beispiel"}, 2);
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0], runs[1]);
  EXPECT_EQ(withoutChapterHeadings(runs[0]),
            manual_test::recordWriter(qmUser_DocDokumentationTutorial));

  // No picture file is there: each is traced once per pass.
  const std::string trace = traced();
  for (const Call& call : runs[0]) {
    if (call[0] != "qmDoc_DisplayImage") continue;
    EXPECT_EQ(talvo_test::occurrences(trace, "Image [" + call[2] + "] could not be found"), 2u)
        << call[2];
  }

  const std::vector<std::string> text = pages(target);
  ASSERT_GT(text.size(), 3u);
  EXPECT_TRUE(contains(text[0], "Tutor")) << "cover:\n" << text[0];
  const int firstBodyPage = pageNumbered(text, 1);
  ASSERT_GE(firstBodyPage, 0) << "no counted page";
  for (int p = firstBodyPage; p < static_cast<int>(text.size()); ++p)
    if (contains(text[p], "Seite ")) {
      EXPECT_TRUE(contains(text[p], "Talvo Tutor")) << "page " << p << ":\n" << text[p];
    }

  // A block ending with a line feed leaves no empty line of its own.
  const int screen = pageNumbered(text, 1);
  EXPECT_TRUE(
      std::regex_search(text[screen], std::regex("gemessen\\.[ ]*\\n[ ]*Das aktuelle Raster")))
      << text[screen];

  // The contents: the two chapter titles and the headings in order, each
  // with the page whose footer holds it.
  std::vector<std::string> headings;
  for (const Call& call : withoutChapterHeadings(runs[0])) {
    if (call[0] == "qmDoc_Chapter") headings.push_back(call[1]);
    if (call[0] == "qmDoc_Header") headings.push_back(call[2]);
  }
  ASSERT_EQ(headings.size(), 48u);
  const std::vector<ContentsLine> contents = contentsOf(text);
  ASSERT_EQ(contents.size(), headings.size()) << "contents:\n"
                                              << text[std::max(pageWithLine(text, "Inhalt"), 0)];
  for (std::size_t i = 0; i < contents.size(); ++i) {
    EXPECT_EQ(contents[i].heading, headings[i]);
    const int page = pageNumbered(text, contents[i].page);
    ASSERT_GE(page, 0) << "no page " << contents[i].page;
    EXPECT_TRUE(contains(text[page], headings[i]))
        << headings[i] << " not on page " << contents[i].page << ":\n"
        << text[page];
  }

  // The list of pictures: the 48 captions in document order.
  const int pictures = pageWithLine(text, "Bilderverzeichnis", firstBodyPage);
  const int index = pageWithLine(text, "Index", pictures + 1);
  ASSERT_GE(pictures, 0);
  ASSERT_GT(index, pictures);
  std::string list;
  for (int p = pictures; p < index; ++p) list += text[p];
  std::size_t at = 0;
  int captions = 0;
  for (const Call& call : runs[0]) {
    if (call[0] != "qmDoc_DisplayImage") continue;
    ++captions;
    const std::size_t found = list.find(call[1] + ",", at);
    EXPECT_NE(found, std::string::npos) << call[1] << " missing or out of order in\n"
                                        << list.substr(at);
    if (found != std::string::npos) at = found + call[1].size();
  }
  EXPECT_EQ(captions, 48);
  EXPECT_TRUE(contains(list, "Das Dateimenü,"));
  EXPECT_TRUE(contains(list, "'Plotplan' für Plotterausgabe,"));

  // The index shows the terms, not the headings they stand for.
  std::string terms;
  for (int p = index; p < static_cast<int>(text.size()); ++p) terms += text[p];
  for (const char* term : {"Cursor", "Hilfe", "Verbesserungen", "Dachflächen aufstellen."})
    EXPECT_TRUE(std::regex_search(
        terms, std::regex("(^|\\n)\\s*" + std::regex_replace(term, std::regex(R"([.])"), R"(\.)") +
                          ", [0-9]")))
        << term << " not in the index:\n"
        << terms;
  for (const char* heading : {"Zeiger,", "Tutorial/ Hilfe,"})
    EXPECT_FALSE(contains(terms, heading)) << heading;
}

// The basics tutor as the writer of a printed document of a view.
std::vector<int> courseResults;
int courseOfView(Widget parent, ViewRecord*, XtPointer) {
  courseResults.push_back(doc_GrundlagenTutor(parent, nullptr, nullptr));
  return courseResults.back();
}

using BasicsTutorPrinted = TutorPrint;

TEST_F(BasicsTutorPrinted, AsAViewDocumentItFillsTheContentsOnly) {
  ASSERT_NO_FATAL_FAILURE(report_test::openColourDisplay());
  ViewRecord* view = nullptr;
  ASSERT_TRUE(qm_AllocCBMemory(&view, nullptr, "basics_tutor_test"));
  view->userRoutine = courseOfView;
  courseResults.clear();
  const std::string target = queuePrintedRun("grundlagen");
  EXPECT_EQ(qmDoc_PrintDocumentation(nullptr, view, 5), 1);
  qm_FreeCBMemory(&view);
  EXPECT_EQ(courseResults, (std::vector<int>{0, 0}));

  const std::vector<std::vector<Call>> runs =
      runsOf(recordedCalls(), {"qmDoc_Chapter", "Grundlagen Tutor"}, 1);
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0], runs[1]);
  EXPECT_EQ(withoutChapterHeadings(runs[0]), manual_test::recordWriter(doc_GrundlagenTutor));

  ASSERT_TRUE(talvo_test::fileExists(target)) << "no spool copy " << target;
  const std::vector<std::string> text = pages(target);
  const std::vector<ContentsLine> contents = contentsOf(text);
  ASSERT_EQ(contents.size(), 105u) << "the chapter and its 104 headings";
  EXPECT_EQ(contents[0].heading, "Grundlagen Tutor");
  for (const ContentsLine& line : contents) {
    const int page = pageNumbered(text, line.page);
    ASSERT_GE(page, 0) << "no page " << line.page;
    EXPECT_TRUE(contains(text[page], line.heading)) << line.heading << " not on page " << line.page;
  }
  EXPECT_EQ(pageWithLine(text, "Bilderverzeichnis"), -1);
  EXPECT_EQ(pageWithLine(text, "Index"), -1);
}

}  // namespace tutor_print_test
