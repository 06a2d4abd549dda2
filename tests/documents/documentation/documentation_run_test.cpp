// The documentation runs on real output: printed manuals copied to a file
// through a printer definition and read back page by page, the manual
// hooks answered by test writers of the tests' own, pictures converted by
// the real netpbm programs behind counting wrappers.
#include "documentation_fixture.h"

#include "manual_hooks.h"

#include "html_support.h"

#include "qm_dates.h"
#include "qm_docviews.h"
#include "qm_menu.h"
#include "qm_sqlmeta.h"
#include "qm_translate.h"
#include "qm_view.h"
#include "qm_windows.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace documentation_run_test {

using documentation_test::pageHolding;
using documentation_test::pageNumbered;
using documentation_test::pageWithLine;
using documentation_test::recordedCalls;
using talvo_test::contains;

// --- Test writers of the manual hooks ------------------------------------------------

// What a writer saw of each of its calls: the facade calls it made and the
// language in force.
struct WriterRun {
  // Cut out of the shared recorder, so the calls of two passes can be compared directly.
  std::vector<std::vector<std::string>> calls;
  std::string language;
};
// One entry for each call of the writer, in order. A run that counts pages first and then prints
// leaves two.
std::vector<WriterRun> writerRuns;
// What the writer writes, chosen by the test. It is a plain function pointer, so a lambda assigned
// to it may not capture; null makes a writer that writes nothing.
void (*writerBody)() = nullptr;

int recordingWriter(Widget, XtPointer, XtPointer) {
  // The recorder also holds what the run itself wrote before the writer, so the position is kept
  // and the calls from there on are copied afterwards. The entry is pushed before the body runs,
  // which records the language in force at the start.
  const std::size_t mark = recordedCalls().size();
  writerRuns.push_back({{}, talvosys.USED_LANGUAGE});
  if (writerBody != nullptr) writerBody();
  writerRuns.back().calls.assign(recordedCalls().begin() + static_cast<long>(mark),
                                 recordedCalls().end());
  return 0;
}

// Global because the writers cannot capture it, and because a menu's help item keeps the pointer
// to its characters: it must not be changed while such a menu is in use.
std::string pictureFile;

class DocumentationRun : public documentation_test::DocumentationFixture {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(DocumentationFixture::SetUp());
    // These globals outlive a test, so they are reset here; otherwise the passes of an earlier
    // test would be counted in the next.
    writerRuns.clear();
    writerBody = nullptr;
    talvo_test::userManualWriter = recordingWriter;
    talvo_test::tutorialWriter = recordingWriter;
  }
  void TearDown() override {
    // The hooks are taken out before the base fixture is torn down, so no later test reaches this
    // file's writer by accident.
    talvo_test::userManualWriter = nullptr;
    talvo_test::tutorialWriter = nullptr;
    DocumentationFixture::TearDown();
  }
};

// A menu description written entry by entry, its texts literals or null.
class TestBar {
 public:
  // Entry 0 is the root, so the count starts at 1 and the first add returns 1, the second 2.
  TestBar() {
    EXPECT_EQ(qmPm_AllocMem(&menu_, "TestBar"), 1);
    menu_->kind[0] = kMenuRoot;
    menu_->entryCount = 1;
  }
  // Returns the entry's index, which help() needs to attach items. The texts are stored as
  // pointers without a copy: they must outlive the menu, and literals among them must not be
  // written to.
  int add(MenuEntryKind kind, const char* label = nullptr, const char* accelerator = nullptr,
          const char* help = nullptr) {
    const int entry = menu_->entryCount++;
    menu_->kind[entry] = kind;
    menu_->label[entry] = const_cast<char*>(label);
    menu_->acceleratorText[entry] = const_cast<char*>(accelerator);
    menu_->helpText[entry] = const_cast<char*>(help);
    return entry;
  }
  void help(int entry, short kind, const char* first, const char* text, const char* third = nullptr,
            int width = 0, int height = 0) {
    MenuHelpItem* item = _AllocDocMem(kind);
    item->firstText = const_cast<char*>(first);
    item->text = const_cast<char*>(text);
    item->altText = const_cast<char*>(third);
    item->width = width;
    item->height = height;
    // Items form a linked list in the order of the calls. The first item becomes both head and
    // tail; a later one is hung on the tail, which then moves to it.
    if (menu_->lastHelp[entry] != nullptr)
      menu_->lastHelp[entry]->next = item;
    else
      menu_->firstHelp[entry] = item;
    menu_->lastHelp[entry] = item;
  }
  MenuDescription* menu() { return menu_; }

 private:
  MenuDescription* menu_ = nullptr;
};

// The number at the end of the contents line that names `heading`; -1.
int contentsPage(const std::string& contents, const std::string& heading) {
  std::istringstream lines(contents);
  std::string line;
  // The heading runs up to its last non-blank character and the page is the number at the line's
  // end: "DXF Datei   2" gives "DXF Datei" and 2. The heading must match as a whole, so asking for
  // "Datei" does not stop at that line.
  const std::regex numbered("^\\s*(.*\\S)\\s+([0-9]+)\\s*$");
  while (std::getline(lines, line)) {
    std::smatch match;
    if (std::regex_match(line, match, numbered) && match[1] == heading)
      return std::stoi(match[2]);
  }
  return -1;
}

TEST_F(DocumentationRun, ReferenceManualListsTheBarWithTheBodysPages) {
  // The bar mixes the cases the manual has to cope with: a main menu with a cascade inside it, a
  // help menu, an item without help text and one without label. The closing entries decide the
  // depth, so Import is at level 2 and DXF Datei at level 3.
  TestBar bar;
  bar.add(kMenuMain, "Datei", nullptr, "Zeichnungen laden und speichern.");
  const int oeffnen =
      bar.add(kMenuPushItem, "Öffnen", "Strg O", "<br>Lädt eine Zeichnung.<BR><br>");
  bar.help(oeffnen, kHelpIndex, nullptr, "Zeichnung laden");
  pictureFile = html_test::pictureDirectory() + "/thumbnail.jpg";
  bar.help(oeffnen, kHelpPicture, "Dialog", pictureFile.c_str(), "Der Dialog", 100, 80);
  bar.add(kMenuCascade, "Import");
  bar.add(kMenuPushItem, "DXF Datei");
  bar.add(kMenuPushItem, "Rasterbild");
  bar.add(kMenuCloseCascade);
  bar.add(kMenuCloseMain);
  bar.add(kMenuHelpMain, "Hilfe");
  bar.add(kMenuPushItem, "Über Talvo", nullptr, nullptr);
  bar.add(kMenuPushItem, nullptr, nullptr, "Nur ein Hilfetext");
  bar.add(kMenuCloseMain);
  bar.add(kMenuFinish);
  MenuDescription before = *bar.menu();

  const std::string copy = queuePrintedRun();
  qm_PrintDocReference(nullptr, bar.menu(), nullptr);
  // The literal and null texts are read, not written.
  for (int entry = 0; entry < bar.menu()->entryCount; ++entry) {
    // EXPECT_EQ compares the addresses of char pointers, so it catches a text that was replaced.
    // The string comparison after the loop catches one changed in place.
    EXPECT_EQ(bar.menu()->label[entry], before.label[entry]);
    EXPECT_EQ(bar.menu()->acceleratorText[entry], before.acceleratorText[entry]);
    EXPECT_EQ(bar.menu()->helpText[entry], before.helpText[entry]);
  }
  EXPECT_STREQ(bar.menu()->helpText[oeffnen], "<br>Lädt eine Zeichnung.<BR><br>");

  // Levels by depth, each written twice (counting and output pass); the
  // closing entries bring the indent back; an entry without label writes
  // its help text alone.
  std::vector<std::vector<std::string>> headers;
  int rights = 0, lefts = 0, helpOnly = 0;
  for (const std::vector<std::string>& call : recordedCalls()) {
    if (call[0] == "qmDoc_Header" && call[2] != "Inhalt" && call[2] != "Bilderverzeichnis" &&
        call[2] != "Index" && call[2] != "Referenz")
      headers.push_back(call);
    // The comparisons yield 0 or 1 and are added up, so each counter holds the number of matching
    // calls over both passes.
    rights += call[0] == "qmDoc_StepRight";
    lefts += call[0] == "qmDoc_StepLeft";
    helpOnly += call == std::vector<std::string>{"qmDoc_Text", "Nur ein Hilfetext"};
  }
  const std::vector<std::vector<std::string>> pass{
      {"qmDoc_Header", "1", "Datei"},     {"qmDoc_Header", "2", "Öffnen"},
      {"qmDoc_Header", "2", "Import"},    {"qmDoc_Header", "3", "DXF Datei"},
      {"qmDoc_Header", "3", "Rasterbild"}, {"qmDoc_Header", "1", "Hilfe"},
      {"qmDoc_Header", "2", "Über Talvo"}};
  std::vector<std::vector<std::string>> twice = pass;
  twice.insert(twice.end(), pass.begin(), pass.end());
  // The cover's headings come before the body's.
  const auto bodyHeaders = std::find(headers.begin(), headers.end(), pass.front());
  EXPECT_EQ(std::vector<std::vector<std::string>>(bodyHeaders, headers.end()), twice);
  EXPECT_EQ(rights, lefts);
  EXPECT_EQ(helpOnly, 2);

  const std::vector<std::string> text = pages(copy);
  ASSERT_GE(text.size(), 5u);
  // Pages are indexed from 0 in the order they were printed, apart from the number in their
  // footer. An index above 1 leaves room for at least the cover and the page about the manual.
  const int contents = pageWithLine(text, "Inhalt");
  ASSERT_GT(contents, 1);
  // The cover: title, print date, the page about the manual; blank footers.
  EXPECT_TRUE(contains(text[0], "Referenz")) << text[0];
  EXPECT_TRUE(contains(text[0], "Gedruckt am " + std::string(qm_GetDate()))) << text[0];
  const int about = pageHolding(text, "Zu diesem Handbuch");
  EXPECT_GT(about, 0);
  EXPECT_LT(about, contents);
  for (int page = 0; page <= contents; ++page)
    EXPECT_FALSE(contains(text[page], "Seite ")) << "a blank footer before the body\n"
                                                 << text[page];
  EXPECT_FALSE(contains(text[contents], "Zu diesem Handbuch"));
  EXPECT_FALSE(contains(text[contents], "Haftungsausschluss"));
  const char* headings[] = {"Datei", "Öffnen", "Import", "DXF Datei", "Rasterbild", "Hilfe",
                            "Über Talvo"};
  int previous = 0;
  for (const char* heading : headings) {
    SCOPED_TRACE(heading);
    const int number = contentsPage(text[contents], heading);
    ASSERT_GT(number, 0) << text[contents];
    // Headings may share a page, so the numbers have to rise or stay equal, but not fall.
    EXPECT_GE(number, previous);
    previous = number;
    // The number from the contents is looked up in the footers, which turns it into a sheet index.
    // This proves that the contents, printed before the body, name the page where the heading
    // really stands.
    const int page = pageNumbered(text, number);
    ASSERT_GT(page, contents) << "no body page Seite " << number;
    EXPECT_TRUE(contains(text[page], heading)) << text[page];
  }
  // Each main menu starts a page; the body's first page is page 1.
  EXPECT_EQ(contentsPage(text[contents], "Datei"), 1);
  // Strictly greater: Hilfe opens a page of its own even when Rasterbild left room on the last
  // one.
  EXPECT_GT(contentsPage(text[contents], "Hilfe"), contentsPage(text[contents], "Rasterbild"));
  const int body = pageNumbered(text, contentsPage(text[contents], "Öffnen"));
  ASSERT_GT(body, 0);
  const std::size_t opened = text[body].find("Öffnen");
  ASSERT_NE(opened, std::string::npos);
  // The search for the key starts at the item's name, and no second "Öffnen" may follow it, so the
  // accelerator cannot have been printed before its item.
  const std::size_t key = text[body].find("(Strg O)", opened);
  ASSERT_NE(key, std::string::npos) << text[body];
  EXPECT_EQ(text[body].substr(key).find("Öffnen"), std::string::npos)
      << "the accelerator follows its item";
  EXPECT_TRUE(contains(text[body], "Lädt eine Zeichnung.")) << text[body];
  EXPECT_FALSE(contains(text[body], "<br>"));

  const int pictures = pageWithLine(text, "Bilderverzeichnis", contents + 1);
  ASSERT_GT(pictures, body);
  // The picture hangs on the item Öffnen, so its entry must carry the page the contents give for
  // that heading.
  EXPECT_TRUE(contains(text[pictures],
                       "Dialog, " + std::to_string(contentsPage(text[contents], "Öffnen"))))
      << text[pictures];
  EXPECT_FALSE(contains(text[pictures], "Hilfe")) << "the lists' pages show no chapter";
  const int index = pageWithLine(text, "Index", pictures + 1);
  ASSERT_GT(index, pictures);
  EXPECT_TRUE(contains(text[index], "Zeichnung laden")) << text[index];
  // No index item was added for Datei, so this entry must come from the main menu itself.
  EXPECT_TRUE(contains(text[index], "Datei, 1")) << text[index];
}

// Tutorial pages of the writer: page numbers are those of the body.
void indexedTutorial() {
  qmDoc_Chapter("Grundlagen");
  qmDoc_Text("Seite eins");
  // The first page comes from the chapter and seven more from the loop, so the second chapter
  // opens page 9.
  for (int page = 2; page <= 8; ++page) {
    qmDoc_NewPage();
    // A new page counts from its first output on. This term is set before any, so it belongs to
    // page 7 and not to 8, as the expected "Umbruch, 7" shows.
    if (page == 8) qmDoc_SetIndex("Umbruch");  // before any output on the new page
    qmDoc_Text(("Text auf Seite " + std::to_string(page)).c_str());
    if (page == 3 || page == 7) qmDoc_SetIndex("Wand");
    if (page == 5) {
      qmDoc_SetIndex("Dach");
      // A line feed inside a term ends it in the printed list: "A, 5" is expected and "B, 5" must
      // not appear.
      qmDoc_SetIndex("A\nB");
    }
  }
  qmDoc_Chapter("Zweites Kapitel");
  qmDoc_Text("Kapitelseite");
}

// Lines of the pages from the one holding `from` on, blanks collapsed.
std::vector<std::string> linesFrom(const std::vector<std::string>& pages, int first) {
  std::vector<std::string> lines;
  for (int i = first; i < static_cast<int>(pages.size()); ++i) {
    std::istringstream in(pages[i]);
    std::string line;
    while (std::getline(in, line)) {
      std::string collapsed;
      for (char c : line) {
        // Blanks at the line's start and after another blank are dropped, so "  Wand,   3, 7 "
        // becomes "Wand, 3, 7". Lines left empty are not returned.
        if (c == ' ' && (collapsed.empty() || collapsed.back() == ' ')) continue;
        collapsed += c;
      }
      while (!collapsed.empty() && collapsed.back() == ' ') collapsed.pop_back();
      if (!collapsed.empty()) lines.push_back(collapsed);
    }
  }
  return lines;
}

TEST_F(DocumentationRun, TutorialIndexMergesTermsWithTheirPagesInTermOrder) {
  writerBody = indexedTutorial;
  // The manual is written in German whatever the user's language. Starting from en_GB shows both
  // that the passes run in de_DE and that the old setting returns.
  qm_setUsedLanguage("en_GB");
  const std::string copy = queuePrintedRun();
  qm_PrintDocTutorial(nullptr, nullptr, nullptr);
  EXPECT_STREQ(talvosys.USED_LANGUAGE, "en_GB") << "the run restores the language";

  ASSERT_EQ(writerRuns.size(), 2u) << "a counting pass and an output pass";
  // Page numbers come from the first pass and are printed with the second, so both must make the
  // same calls or the lists would name wrong pages.
  EXPECT_EQ(writerRuns[0].calls, writerRuns[1].calls);
  EXPECT_EQ(writerRuns[0].language, "de_DE");
  EXPECT_EQ(writerRuns[1].language, "de_DE");

  const std::vector<std::string> text = pages(copy);
  EXPECT_TRUE(contains(text[0], "Tutor")) << text[0];
  for (int page = 3; page <= 8; ++page) {
    SCOPED_TRACE(page);
    const int at = pageNumbered(text, page);
    ASSERT_GT(at, 0);
    EXPECT_TRUE(contains(text[at], "Text auf Seite " + std::to_string(page))) << text[at];
  }
  const int chapterPage = pageNumbered(text, 9);
  ASSERT_GT(chapterPage, 0);
  EXPECT_TRUE(contains(text[chapterPage], "Kapitelseite")) << "the second chapter starts a page";
  EXPECT_EQ(pageNumbered(text, 10), -1);

  const int contents = pageWithLine(text, "Inhalt");
  ASSERT_GT(contents, 0);
  EXPECT_EQ(contentsPage(text[contents], "Grundlagen"), 1) << text[contents];
  EXPECT_EQ(contentsPage(text[contents], "Zweites Kapitel"), 9) << text[contents];

  int index = -1;
  // The search runs backwards because the index is the last part printed; a page needs an entry
  // line of the term to count, not just the heading.
  for (int i = static_cast<int>(text.size()) - 1; i > 0 && index < 0; --i)
    if (linesFrom(text, i).size() > 1 && contains(text[i], "Wand,")) index = i;
  ASSERT_GT(index, 0);
  const std::vector<std::string> lines = linesFrom(text, index);
  const std::vector<std::string> expected{"A, 5", "Dach, 5", "Umbruch, 7", "Wand, 3, 7"};
  std::vector<std::string> listed;
  // Lines are kept in printed order, and page heads are passed over. Terms out of order, or one
  // term listed twice in the same form, make the result differ from the expected list.
  for (const std::string& line : lines)
    for (const std::string& entry : expected)
      if (line == entry) listed.push_back(line);
  EXPECT_EQ(listed, expected) << text[index];
  EXPECT_FALSE(contains(text[index], "B, 5"));
}

TEST_F(DocumentationRun, UserManualBeginsWithTheSystemChapterAndConvertsItsPictureOnce) {
  talvo_test::OutputPrograms netpbm;
  netpbm.record("jpegtopnm", 0, "/usr/bin/jpegtopnm");
  const std::string pictures = talvo_test::workPath("bilder");
  std::filesystem::create_directories(pictures);
  pictureFile = pictures + "/haus.jpg";
  std::filesystem::copy_file(html_test::pictureDirectory() + "/thumbnail.jpg", pictureFile);
  writerBody = [] {
    qmDoc_Chapter("Kapitel des Handbuchs");
    qmDoc_DisplayImage("Haus", pictureFile.c_str(), "", 100, 80, "");
  };
  const std::string copy = queuePrintedRun();
  qm_PrintDocUser(nullptr, nullptr, nullptr);
  ASSERT_EQ(writerRuns.size(), 2u);
  EXPECT_EQ(writerRuns[0].calls, writerRuns[1].calls);
  // The writer shows the picture in both passes, but the first pass leaves the converted file
  // behind, so one run is enough.
  EXPECT_EQ(netpbm.runs("jpegtopnm").size(), 1u) << "the output pass reuses the XPM";

  const std::vector<std::string> text = pages(copy);
  EXPECT_TRUE(contains(text[0], "User")) << text[0];
  const int first = pageNumbered(text, 1);
  ASSERT_GT(first, 0);
  EXPECT_EQ(pageWithLine(text, "SYSTEM"), first) << text[first];
  const int contents = pageWithLine(text, "Inhalt");
  ASSERT_GT(contents, 0);
  EXPECT_LT(contents, first);
  EXPECT_EQ(contentsPage(text[contents], "SYSTEM"), 1) << text[contents];
  // The pages from the first body page on are joined, since the test does not fix which of them
  // names a file ending.
  std::string body;
  for (int page = first; page < static_cast<int>(text.size()); ++page) body += text[page];
  for (const char* file : {"*.sss", "*.xpm", "*.iii", "*.ddd"})
    EXPECT_TRUE(contains(body, file)) << file;
  const int chapter = pageHolding(text, "Kapitel des Handbuchs", first);
  ASSERT_GT(chapter, first) << "the manual follows the installation chapter on a page of its own";
  EXPECT_TRUE(contains(text[pageWithLine(text, "Bilderverzeichnis")], "Haus, "));
}

TEST_F(DocumentationRun, ATutorialWithOneEntryHasNoLists) {
  writerBody = [] { qmDoc_Chapter("Nur ein Kapitel"); };
  const std::string copy = queuePrintedRun();
  qm_PrintDocTutorial(nullptr, nullptr, nullptr);
  const std::vector<std::string> text = pages(copy);
  const int body = pageHolding(text, "Nur ein Kapitel");
  ASSERT_GT(body, 0);
  // The cover takes sheet 0 and has no number, so the chapter stands on a later sheet that still
  // reads "Seite 1".
  EXPECT_EQ(pageNumbered(text, 1), body) << text[body];
  for (const char* list : {"Inhalt", "Bilderverzeichnis", "Index"})
    EXPECT_EQ(pageWithLine(text, list), -1) << list;
}

TEST_F(DocumentationRun, OneTermOnThreeHundredPagesIsOneWrappedLineWithEveryPage) {
  writerBody = [] {
    qmDoc_Chapter("Wände");
    for (int page = 1; page <= 300; ++page) {
      if (page > 1) qmDoc_NewPage();
      // Some output has to come before the term; set straight after the page break, it would be
      // credited to the page before and 300 would be missing.
      qmDoc_Text("x");
      qmDoc_SetIndex("Wand");
    }
  };
  const std::string copy = queuePrintedRun();
  qm_PrintDocTutorial(nullptr, nullptr, nullptr);
  const std::vector<std::string> text = pages(copy);
  int index = -1;
  for (int i = static_cast<int>(text.size()) - 1; i > 0 && index < 0; --i)
    if (contains(text[i], "Index")) index = i;
  ASSERT_GT(index, 0);
  std::string listed;
  // The index may run over several pages, so their head lines and the heading are left out before
  // the lines are joined.
  for (const std::string& line : linesFrom(text, index))
    if (line.find("Talvo Tutor") == std::string::npos && line != "Index") listed += line + " ";
  std::string expected = "Wand";
  for (int page = 1; page <= 300; ++page) expected += ", " + std::to_string(page);
  // Wrapped lines end at a comma or a blank.
  std::string joined;
  // Where the line wraps depends on the font, so blanks are removed on both sides and the
  // comparison rests on the numbers and commas alone.
  for (char c : listed)
    if (c != ' ') joined += c;
  std::string wanted;
  for (char c : expected)
    if (c != ' ') wanted += c;
  EXPECT_EQ(joined, wanted);
}

TEST_F(DocumentationRun, NoClientTableOrAnUnknownKindWritesNothing) {
  ViewRecord* view = nullptr;
  ASSERT_TRUE(qm_AllocCBMemory(&view, nullptr, "documentation_test"));
  // Neither 0 nor 7 is a kind of documentation, and both must return before the first facade call.
  for (short kind : {0, 7}) qmDoc_PrintDocumentation(nullptr, view, kind);
  EXPECT_TRUE(recordedCalls().empty());
  exec("drop table mandant");
  // The connection is set up anew after the drop. The assertion on -1 makes sure the client table
  // is really unknown, without which the empty recorder would prove nothing.
  ResetMySql();
  ASSERT_TRUE(InitializeMySql(mysql, db));
  ASSERT_EQ(dbnr_noinfo("mandant"), -1);
  qmDoc_document.doc_outp = 1;
  qmDoc_PrintDocumentation(nullptr, view, kDocQuickHelp);
  qmDoc_PrintDocumentation(nullptr, view, kDocReferenceManual);
  EXPECT_TRUE(recordedCalls().empty());
  EXPECT_FALSE(talvo_test::fileExists(tmp_ + "/Talvo_quick_help.html"));
  qm_FreeCBMemory(&view);
}

TEST_F(DocumentationRun, AReadOnlyTemporaryFolderEndsTheQuickHelpAndRestoresTheLanguage) {
  TALVO_BIND_PERMISSIONS();
  ViewRecord* view = nullptr;
  ASSERT_TRUE(qm_AllocCBMemory(&view, nullptr, "documentation_test"));
  ASSERT_EQ(chmod(tmp_.c_str(), 0500), 0);
  qm_setUsedLanguage("en_GB");
  const int before = qmVw_LastInformationWindowCall().calls;
  // One answer for each of the three windows the refused opening shows, the same three as at the
  // facade.
  for (int i = 0; i < 3; ++i) qm_QueueAnswer(1);
  HelpView_CB(nullptr, view, nullptr);
  chmod(tmp_.c_str(), 0700);
  qm_ClearAnswers();
  EXPECT_EQ(qmVw_LastInformationWindowCall().calls, before + 3);
  const std::string shown =
      qmVw_LastInformationWindowCall().heading + qmVw_LastInformationWindowCall().title;
  EXPECT_TRUE(contains(shown, "vrn4docs-base")) << shown;
  EXPECT_TRUE(contains(shown, "qmDoc_InitDocumentPage")) << shown;
  EXPECT_STREQ(talvosys.USED_LANGUAGE, "en_GB");
  // The run must stop at the refusal: one recorded call means that no chapter, text or finish
  // followed it. The language has to be restored on this early way out as well.
  ASSERT_EQ(recordedCalls().size(), 1u) << "only the refused opening";
  EXPECT_EQ(recordedCalls()[0][0], "qmDoc_InitDocumentPage");
  EXPECT_EQ(recordedCalls()[0][1], "Talvo_quick_help");
  qm_FreeCBMemory(&view);
}

}  // namespace documentation_run_test

namespace documentation_run_test {

int ownDocument(Widget, ViewRecord*, XtPointer) {
  // The chapter and the term fall on page 1, the text and the picture on page 2. The picture's
  // file does not exist, yet its caption is expected in the list with page 2.
  qmDoc_Chapter("Eigenes Kapitel");
  qmDoc_SetIndex("Begriff");
  qmDoc_NewPage();
  qmDoc_Text("Zweite Seite");
  qmDoc_DisplayImage("Ansicht", "/nicht/da.png", "", 10, 10, "");
  return 0;
}

TEST_F(DocumentationRun, AViewsOwnDocumentIsPrintedWithItsContentsAndLists) {
  ViewRecord* view = nullptr;
  ASSERT_TRUE(qm_AllocCBMemory(&view, nullptr, "documentation_test"));
  // The view supplies the writer here instead of a manual hook, so writerBody and writerRuns play
  // no part.
  view->userRoutine = ownDocument;
  qmDoc_document.doc_outp = 1;  // the run prints whatever was set
  const std::string copy = queuePrintedRun();
  qmDoc_PrintDocumentation(nullptr, view, kDocViewDocument);
  qm_FreeCBMemory(&view);
  const std::vector<std::string> text = pages(copy);
  const int contents = pageWithLine(text, "Inhalt");
  // A view's document has no cover, so the contents are the very first sheet, and the numbering of
  // the body still starts at 1 after them.
  ASSERT_EQ(contents, 0) << "no cover";
  EXPECT_EQ(contentsPage(text[contents], "Eigenes Kapitel"), 1) << text[contents];
  const int second = pageNumbered(text, 2);
  ASSERT_GT(second, 0);
  EXPECT_TRUE(contains(text[second], "Zweite Seite")) << text[second];
  const int pictures = pageWithLine(text, "Bilderverzeichnis");
  ASSERT_GT(pictures, second);
  EXPECT_TRUE(contains(text[pictures], "Ansicht, 2")) << text[pictures];
  const int index = pageWithLine(text, "Index", pictures + 1);
  ASSERT_GT(index, pictures);
  EXPECT_TRUE(contains(text[index], "Begriff, 1")) << text[index];
}

}  // namespace documentation_run_test
