// The end of a report and the hand-over of its spool: recording lpr,
// kprinter and sendmail on PATH, the file chooser and the dialogs answered
// from the queue, conversions by the real converters.
#include "report_fixture.h"

#include "output_programs.h"
#include "small_disk.h"

#include "qm_answers.h"
#include "qm_mail.h"
#include "qm_parameters.h"
#include "qm_sqlmeta.h"
#include "qm_windows.h"

#include <string>
#include <vector>

namespace report_test {
namespace {

using talvo_test::contains;
using talvo_test::fileExists;
using talvo_test::readFile;
using talvo_test::workPath;

class ReportEnd : public ReportFixture {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ReportFixture::SetUp());
    ASSERT_NO_FATAL_FAILURE(openColourDisplay());
    programs_.record("lpr");
    programs_.record("kprinter");
    programs_.record("sendmail");
  }
  // A report on a definition of the test's values with one printed line
  // (none when `print` is false).
  void runReport(const Values& values, bool print = true, short copies = 1) {
    ASSERT_EQ(startWith(values), 1);
    qm_field::fillTerminated(view_->report.paper, "A4");
    qmRp_InitPage(nullptr, view_, nullptr);
    view_->report.copies = copies;
    if (print) qmRp_String(nullptr, "Kostenaufstellung", view_);
    spool_ = view_->report.spoolName;
  }
  int dialogs() const { return qmVw_LastInformationWindowCall().calls; }
  // The client's e-mail address, the sender the mails name.
  void giveTheClientAnEmail() {
    exec("alter table mandant add EMAIL varchar(40)");
    exec("update mandant set EMAIL='buero@example.com'");
    loadClient();
  }
  // The folder `name` of the work folder made the projects folder, where
  // the choosers of the output formats start; its path.
  static std::string projectsFolder(const std::string& name) {
    const std::string folder = workPath(name);
    std::filesystem::create_directories(folder);
    qm_field::fillTerminated(zeichnung.workDirectory[WORKDIR_PROJECTS], folder);
    return folder;
  }

  talvo_test::OutputPrograms programs_;
  std::string spool_;
};

TEST_F(ReportEnd, LprRunsOncePerCopyWithTheOptionsAsWords) {
  struct Case {
    const char* options;
    short copies;
    bool print;
    std::vector<std::string> words;
    std::size_t runs;
  };
  const std::string marker = workPath("x");
  const std::vector<Case> cases = {
      {"-P lp", 3, true, {"-P", "lp"}, 3},
      {"-P lp", 0, true, {}, 0},
      {"-P lp", 2, false, {}, 0},
      {"-P \"Drucker 2\" -o 'a b';  $(touch x) `touch x`", 1, true,
       {"-P", "Drucker 2", "-o", "a b;", "$(touch", "x)", "`touch", "x`"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    talvo_test::OutputPrograms programs;
    programs.record("lpr");
    Values values;
    values.options = c.options;
    runReport(values, c.print, c.copies);
    const int before = dialogs();
    qmRp_Finish(nullptr, view_, nullptr);
    const auto runs = programs.runs("lpr");
    ASSERT_EQ(runs.size(), c.runs);
    std::vector<std::string> expected = c.words;
    expected.push_back(spool_);
    for (const auto& run : runs) EXPECT_EQ(run, expected);
    EXPECT_EQ(dialogs(), before);
    EXPECT_EQ(view_->report.outputMode, 0);
  }
  EXPECT_FALSE(fileExists(marker));
}

TEST_F(ReportEnd, AFailingLprShowsTheDialogAndKeepsTheSpool) {
  talvo_test::OutputPrograms failing;
  failing.record("lpr", 1);
  runReport(Values{}, true, 2);
  qm_QueueAnswer(1);  // the error window's OK
  const int before = dialogs();
  qmRp_Finish(nullptr, view_, nullptr);
  EXPECT_EQ(failing.runs("lpr").size(), 1u);  // the second copy is not tried
  EXPECT_EQ(dialogs(), before + 1);
  EXPECT_EQ(qmVw_LastInformationWindowCall().title, "Versand/Ausdruck");
  EXPECT_EQ(qmVw_LastInformationWindowCall().heading,
            "Der Versand/Ausdruck wurde nicht durchgeführt.");
  EXPECT_TRUE(fileExists(spool_));
  EXPECT_EQ(view_->report.printed, 0);
}

TEST_F(ReportEnd, ConvertedSpoolsReplaceTheSpoolOnlyAfterAGoodConversion) {
  struct Case {
    const char* conversion;
    const char* paper;
    const char* extension;  // null: the conversion fails
    const char* heading;
  };
  for (const Case& c :
       {Case{"1", "A4", ".hpgl", ""}, Case{"2", "A4", ".eps", ""}, Case{"3", "A4", ".pdf", ""},
        Case{"3", "A0X2", nullptr, "Die PDF-Datei kann nicht erzeugt werden."}}) {
    SCOPED_TRACE(std::string(c.conversion) + " " + c.paper);
    talvo_test::OutputPrograms programs;
    programs.record("lpr");
    Values values;
    values.conversion = c.conversion;
    runReport(values);
    qm_field::fillTerminated(view_->report.paper, c.paper);
    if (c.extension == nullptr) {
      qm_QueueAnswer(1);  // the paper refusal
      qm_QueueAnswer(1);  // the conversion's message
    }
    qmRp_Finish(nullptr, view_, nullptr);
    const auto runs = programs.runs("lpr");
    if (c.extension == nullptr) {
      EXPECT_TRUE(runs.empty());
      EXPECT_TRUE(fileExists(spool_));
      EXPECT_EQ(qmVw_LastInformationWindowCall().heading, c.heading);
      continue;
    }
    EXPECT_FALSE(fileExists(spool_));
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].back(), spool_ + c.extension);
    const std::string converted = readFile(spool_ + c.extension);
    if (std::string(c.extension) == ".hpgl") {
      EXPECT_EQ(converted.rfind("\33%-1B;BP;IN;", 0), 0u);
      EXPECT_FALSE(contains(converted, "%HPGL2>"));
    } else if (std::string(c.extension) == ".eps") {
      EXPECT_FALSE(contains(converted, "%HPGL2>"));
      EXPECT_TRUE(contains(converted, "(Kostenaufstellung)"));
    } else {
      EXPECT_EQ(converted.rfind("%PDF-", 0), 0u);
    }
  }
}

TEST_F(ReportEnd, TheCopyTakesTheChosenNameWithTheFormatsExtension) {
  const std::string folder = projectsFolder("ablage");
  struct Case {
    const char* conversion;
    const char* typed;
    const char* target;
  };
  for (const Case& c : {Case{"3", "plan.txt", "plan.pdf"}, Case{"0", "liste", "liste.ps"},
                        Case{"2", "bild.eps", "bild.eps"}}) {
    SCOPED_TRACE(c.typed);
    Values values;
    values.mode = "2";
    values.conversion = c.conversion;
    runReport(values);
    qm_QueueAnswer(-1);
    qm_QueueTextAnswer((folder + "/" + c.typed).c_str());
    qmRp_Finish(nullptr, view_, nullptr);
    const std::string copied = readFile(folder + "/" + c.target);
    EXPECT_FALSE(copied.empty());
    EXPECT_EQ(copied, readFile(view_->report.spoolName));
  }
  // Cancelled: nothing is copied and nothing counts as printed.
  Values values;
  values.mode = "2";
  runReport(values);
  qm_QueueAnswer(0);
  qmRp_Finish_KeepPrintMode(nullptr, view_, nullptr);
  EXPECT_EQ(view_->report.printed, 0);
  EXPECT_EQ(view_->report.outputMode, 2);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder),
                          std::filesystem::directory_iterator()),
            3);
}

TEST_F(ReportEnd, KprinterGetsTheFileInTheBackground) {
  Values values;
  values.mode = "6";
  runReport(values);
  qmRp_Finish(nullptr, view_, nullptr);
  const std::string arguments = talvo_test::waitForRecord(programs_.argumentFile("kprinter", 1));
  EXPECT_EQ(arguments, spool_ + "\n") << "waited for kprinter's argument record";
}

TEST_F(ReportEnd, MailedDocumentsAreReportedAndFailuresShownWithTheLog) {
  giveTheClientAnEmail();
  // The letter is written into the temporary folder of the settings.
  qm_field::fillTerminated(talvosys.directory[SYSDIR_TMP], tmpFolder());
  Values values;
  values.mode = "5";
  // A good address: the document leaves as a mail with its PDF.
  runReport(values);
  qmRp_SetEmailAddress("Meier", "meier@example.com", "Angebot");
  qm_QueueAnswer(1);  // the report window
  markTrace();
  qmRp_Finish(nullptr, view_, nullptr);
  ASSERT_EQ(programs_.runs("sendmail").size(), 1u) << newTrace();
  EXPECT_TRUE(contains(programs_.input("sendmail", 1), "name=\"anhang.pdf\""));
  EXPECT_EQ(qmVw_LastInformationWindowCall().title, "Info");
  EXPECT_STREQ(qmRp_recipients.emailAddress, "");

  // A bad address: logged, the error dialog and the log are shown.
  runReport(values);
  qmRp_SetEmailAddress("Schulz", "a@b.c", "Angebot");
  qm_QueueAnswer(1);
  qmRp_Finish(nullptr, view_, nullptr);
  EXPECT_EQ(programs_.runs("sendmail").size(), 1u);
  EXPECT_EQ(qmVw_LastInformationWindowCall().title, "Versand/Ausdruck");
  EXPECT_TRUE(contains(readFile(qmRp_process.failureLogPath), "(1)\tSchulz, a@b.c\n"));
}

// A temporary folder and a chosen file named with a blank, umlauts and ß:
// lpr, the PDF converter ps2pdf13 (the real one), the copy and sendmail get
// every name whole.
TEST_F(ReportEnd, NamesWithABlankUmlautsAndSharpSReachTheOutsideProgramsWhole) {
  giveTheClientAnEmail();
  const std::string tmp = workPath("Büro Süß/tmp ä");
  std::filesystem::create_directories(tmp);
  qm_field::fillTerminated(talvosys.directory[SYSDIR_TMP], tmp);
  const std::string chosen = projectsFolder("Ablage Größe");
  struct Case {
    const char* name;
    const char* mode;
    const char* conversion;
  };
  const Case cases[] = {
      {"lpr", "1", "0"},
      {"lpr of the PDF", "1", "3"},
      {"a copy of the PDF into a chosen file", "2", "3"},
      {"mail", "5", "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    talvo_test::OutputPrograms programs;
    programs.record("lpr");
    programs.record("sendmail");
    Values values;
    values.mode = c.mode;
    values.conversion = c.conversion;
    runReport(values);
    ASSERT_EQ(spool_.rfind(tmp + "/", 0), 0u) << spool_;
    const std::string mode = c.mode;
    if (mode == "2") {
      qm_QueueAnswer(-1);
      qm_QueueTextAnswer((chosen + "/Plan Süd ß").c_str());
    }
    if (mode == "5") {
      qmRp_SetEmailAddress("Meier", "meier@example.com", "Angebot");
      qm_QueueAnswer(1);  // the report window
    }
    const std::size_t mark = talvo_test::traceMark();
    qmRp_Finish(nullptr, view_, nullptr);
    const std::string traced = talvo_test::traceSince(mark);
    EXPECT_EQ(talvo_test::takeUnusedAnswers(), "") << traced;
    const std::string pdf = spool_ + ".pdf";
    if (mode == "1") {
      const std::string printed = std::string(c.conversion) == "3" ? pdf : spool_;
      ASSERT_EQ(programs.runs("lpr").size(), 1u) << traced;
      EXPECT_EQ(programs.runs("lpr")[0].back(), printed);
      EXPECT_EQ(readFile(printed).rfind(std::string(c.conversion) == "3" ? "%PDF-" : "%!PS", 0),
                0u);
    } else if (mode == "2") {
      EXPECT_EQ(readFile(chosen + "/Plan Süd ß.pdf").rfind("%PDF-", 0), 0u) << traced;
    } else {
      ASSERT_EQ(programs.runs("sendmail").size(), 1u) << traced;
      EXPECT_TRUE(contains(programs.input("sendmail", 1), "name=\"anhang.pdf\"")) << traced;
    }
  }
}

// A report larger than the disk of its spool: the write that fails on the
// way is reported with code 1 and the spool's path, and the cut spool is
// neither converted nor printed, copied, mailed or handed to kprinter; it
// is removed, and the disk has its room back. The same report on a roomy
// disk goes out (the first row).
TEST_F(ReportEnd, ASpoolCutByAFullDiskIsReportedAndGoesNowhere) {
  constexpr std::size_t kDiskBytes = 128 * 1024;
  talvo_test::SmallDisk disk(kDiskBytes);
  TALVO_REQUIRE_SMALL_DISK(disk);
  giveTheClientAnEmail();
  const std::string roomy = tmpFolder();
  const std::string chosen = projectsFolder("ablage");
  struct Case {
    const char* name;
    const char* mode;
    const char* conversion;
    bool full;
  };
  const Case cases[] = {
      {"lpr, a roomy disk", "1", "0", false},
      {"lpr", "1", "0", true},
      {"lpr of the PDF", "1", "3", true},
      {"a copy of the PDF into a chosen file", "2", "3", true},
      {"mail, document by document", "5", "0", true},
      {"kprinter", "6", "0", true},
  };
  std::size_t wholeBytes = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    talvo_test::OutputPrograms programs;
    for (const char* name : {"lpr", "sendmail", "kprinter"}) programs.record(name);
    qm_field::fillTerminated(talvosys.directory[SYSDIR_TMP], c.full ? disk.path() : roomy);
    Values values;
    values.mode = c.mode;
    values.conversion = c.conversion;
    runReport(values);
    if (std::string(c.mode) == "5") qmRp_SetEmailAddress("Meier", "meier@example.com", "Angebot");
    for (int line = 0; line < 3000; ++line)
      qmRp_String(nullptr, ("Position " + std::to_string(line) + ": Kostenaufstellung").c_str(),
                  view_);
    if (c.full) qm_QueueAnswer(1);  // the error window's OK
    const std::size_t mark = talvo_test::traceMark();
    qmRp_Finish(nullptr, view_, nullptr);
    const std::string traced = talvo_test::traceSince(mark);
    const std::size_t spoolBytes = fileExists(spool_) ? talvo_test::readFile(spool_).size() : 0;
    if (!c.full) {
      ASSERT_EQ(programs.runs("lpr").size(), 1u) << traced;
      wholeBytes = spoolBytes;
      ASSERT_GT(wholeBytes, 2 * kDiskBytes) << "the report is larger than the small disk";
      continue;
    }
    const std::string mode = c.mode;
    if (mode == "5") {
      EXPECT_LT(spoolBytes, kDiskBytes) << "the next document's spool, with its head only";
    } else {
      EXPECT_FALSE(fileExists(spool_)) << "the cut spool is left";
    }
    for (const char* name : {"lpr", "sendmail", "kprinter"})
      EXPECT_TRUE(programs.runs(name).empty()) << name << " got the cut spool\n" << traced;
    EXPECT_TRUE(std::filesystem::is_empty(chosen)) << "a cut spool was copied";
    EXPECT_FALSE(fileExists(spool_ + ".pdf")) << "a cut spool was converted";
    EXPECT_EQ(view_->report.printed, 0);
    const std::size_t reported = traced.find(spool_);
    ASSERT_NE(reported, std::string::npos) << "the write error names the spool\n" << traced;
    EXPECT_EQ(talvo_test::occurrences(traced, "closeSpool"), 1u) << traced;
    EXPECT_EQ(qmVw_LastInformationWindowCall().title, "system");
    EXPECT_EQ(talvo_test::takeUnusedAnswers(), "") << "the error window was shown";
  }
}

TEST_F(ReportEnd, TheReportEndFreesTheColumnBuffersAndResetsTheLevels) {
  runReport(Values{});
  TableRecord table{};
  ColumnRecord column{};
  column.bufferSize = 20;
  column.previousSize = -1;
  table.columnCount = 1;
  table.columns[0] = &column;
  view_->tables[0] = &table;
  NewFormerValueCalloc(view_, 0, 0);
  qmRp_SetBreaks(nullptr, 1, 0, 0, 0, view_);
  ASSERT_NE(column.previousValue, nullptr);
  ASSERT_NE(column.breakValue, nullptr);
  qmRp_Finish_KeepPrintMode(nullptr, view_, nullptr);
  EXPECT_EQ(column.previousValue, nullptr);
  EXPECT_EQ(column.previousSize, -1);
  EXPECT_EQ(column.breakValue, nullptr);
  EXPECT_EQ(view_->report.breakKeySources[1][0], nullptr);
  EXPECT_EQ(view_->report.outputMode, 1);
  view_->tables[0] = nullptr;
}

// The report engine on a server of the test's own, which dies while a
// report is made.
class ReportEndOnOwnServer : public ReportEnd {
 protected:
  ReportEndOnOwnServer() { useOwnServer(server_); }

  talvo_test::PrivateServer server_;
};

// A read of the database that the server does not answer while a report
// is made (the server killed before it): whatever the report printed
// before and after it goes nowhere, as a spool cut by a full disk: it is
// neither converted nor printed, copied (no file chooser), mailed or handed
// to kprinter, and it is removed. One window says that the report was not
// made because the database did not answer, no window the lost server's
// own message. Mailed document by document, the document finished before
// the loss went out and the window says so.
TEST_F(ReportEndOnOwnServer, AReadTheServerDidNotAnswerLeavesTheReportUnmade) {
  giveTheClientAnEmail();
  // The letters are written into the temporary folder of the settings.
  qm_field::fillTerminated(talvosys.directory[SYSDIR_TMP], tmpFolder());
  const std::string chosen = projectsFolder("ablage");
  struct Case {
    const char* name;
    const char* mode;
    const char* conversion;
    const char* sentBefore;  // the window's line on documents sent before the loss
  };
  const Case cases[] = {
      {"lpr", "1", "0", nullptr},
      {"lpr of the PDF", "1", "3", nullptr},
      {"a copy of the PDF into a chosen file", "2", "3", nullptr},
      {"mail, document by document", "5", "0",
       "Vorher vollständig erstellt und versandt: 1 Dokument(e)."},
      {"kprinter", "6", "0", nullptr},
  };
  bool killed = false;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    talvo_test::OutputPrograms programs;
    for (const char* name : {"lpr", "sendmail", "kprinter"}) programs.record(name);
    Values values;
    values.mode = c.mode;
    values.conversion = c.conversion;
    runReport(values);
    std::snprintf(view_->report.title, sizeof view_->report.title, "Kontoauszug");
    const std::string mode = c.mode;
    if (mode == "5") {
      qmRp_SetEmailAddress("Meier", "meier@example.com", "Angebot");
      qmRp_CloseDocument(nullptr, view_, 1);
      ASSERT_EQ(programs.runs("sendmail").size(), 1u) << "the document before the loss";
      qmRp_String(nullptr, "Zweites Dokument", view_);
    }
    if (!killed) server_.kill();
    killed = true;
    {
      RawMode raw;
      EXPECT_FALSE(qmSql_Find("select 1;"));
    }
    qmRp_String(nullptr, "Summe 0,00", view_);
    const std::string target = chosen + "/Auszug";
    if (mode == "2") {
      qm_QueueAnswer(-1);
      qm_QueueTextAnswer(target.c_str());
    } else {
      qm_QueueAnswer(1);  // the window's OK
    }
    const int before = dialogs();
    const std::size_t mark = talvo_test::traceMark();
    qmRp_Finish(nullptr, view_, nullptr);
    const std::string traced = talvo_test::traceSince(mark);
    EXPECT_EQ(programs.runs("lpr").size(), 0u) << traced;
    EXPECT_EQ(programs.runs("sendmail").size(), mode == "5" ? 1u : 0u) << traced;
    EXPECT_EQ(programs.runs("kprinter").size(), 0u) << traced;
    EXPECT_FALSE(fileExists(target + ".pdf")) << "the report was copied";
    EXPECT_FALSE(fileExists(spool_ + ".pdf")) << "the report was converted";
    EXPECT_FALSE(fileExists(spool_)) << "the spool is left";
    EXPECT_EQ(view_->report.printed, 0);
    EXPECT_EQ(dialogs(), before + 1) << traced;
    const InformationWindowCall& shown = qmVw_LastInformationWindowCall();
    EXPECT_EQ(shown.heading,
              "Der Bericht wurde nicht erstellt, weil die Datenbank nicht geantwortet hat.");
    const std::string text = talvo_test::compoundText(shown.text);
    EXPECT_NE(text.find("Der Bericht „Kontoauszug“ wurde weder gedruckt noch gespeichert, "
                        "angezeigt oder versandt"),
              std::string::npos)
        << text;
    if (c.sentBefore != nullptr)
      EXPECT_NE(text.find(c.sentBefore), std::string::npos) << text;
    else
      EXPECT_EQ(text.find("Vorher"), std::string::npos) << text;
    // The chooser's answers are left: it was not asked.
    EXPECT_EQ(talvo_test::takeUnusedAnswers(),
              mode == "2" ? "text \"" + target + "\"" : std::string())
        << traced;
  }
}

}  // namespace
}  // namespace report_test
