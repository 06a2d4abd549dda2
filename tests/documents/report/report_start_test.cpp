// The start of a report: which printer definition is read for a requested
// output mode, what of it reaches the view (margins with the client's
// offsets, the file's own mode, usable HPGL steps), the spool and failure
// log it opens, and the definitions, choices and folders it refuses
// without touching the view.
#include "report_fixture.h"

#include "qm_answers.h"
#include "qm_windows.h"

#include <sys/stat.h>

#include <cmath>
#include <string>

namespace report_test {
namespace {

using talvo_test::fileExists;
using talvo_test::readFile;

class ReportStart : public ReportFixture {
 protected:
  // Numbers count from 1 within the process, so spoolPath(1) is the file the first successful
  // start creates, and the refusal tests look for exactly that one.
  std::string spoolPath(int number) const {
    return tmpFolder() + "/PrintSpooler_" + std::to_string(number);
  }
  std::string logPath() const { return tmpFolder() + "/.printer.log"; }
};

int someSlot(Widget, ViewRecord*, XtPointer) { return 0; }

TEST_F(ReportStart, ClientOffsetsShiftTheMarginsAndTheDefinitionFillsTheView) {
  // The offsets have to be in the table before loadClient reads them. They move the printable area
  // instead of shrinking it: with the 10 mm margins of the definition, X offset 5 gives left 10 +
  // 5 = 15 and right 10 - 5 = 5, and Y offset 3 gives top 10 - 3 = 7 and bottom 10 + 3 = 13.
  exec("update mandant set PRN_XOFS=5, PRN_YOFS=3");
  loadClient();
  Values values;
  values.conversion = "2";
  values.mode = "3";
  // A value other than 0 or 1: the view keeps a flag, so 7 arrives in hpglRotate as 1.
  values.rotate = "7";
  values.solid = "1";
  ASSERT_EQ(startWith(values), 1);
  const ReportState& r = view_->report;
  EXPECT_FLOAT_EQ(r.printerMarginLeft, 15);
  EXPECT_FLOAT_EQ(r.printerMarginRight, 5);
  EXPECT_FLOAT_EQ(r.printerMarginTop, 7);
  EXPECT_FLOAT_EQ(r.printerMarginBottom, 13);
  EXPECT_EQ(qm_field::text(r.printerName), "Testdrucker");
  EXPECT_EQ(qm_field::text(r.commandOptions), "-P test");
  EXPECT_EQ(qm_field::text(r.reservedText), "frei");
  EXPECT_EQ(r.conversion, 2);
  EXPECT_EQ(r.hpglRotate, 1);
  EXPECT_EQ(r.solidFill, 1);
  EXPECT_FLOAT_EQ(r.hpglStepX, 0.025f);
  EXPECT_EQ(r.firstPagePending, 1);
  EXPECT_EQ(qm_field::text(r.storedBreakKeys[16][7]), "-null-");
  EXPECT_EQ(r.spool != nullptr, true);
}

// Requested mode -> the fixed file read (its own mode is stored) and the
// title of the failure log.
struct FixedCase {
  short requested;
  const char* file;
  short fileMode;
  const char* logTitle;  // by the stored mode
};

TEST_F(ReportStart, FixedDefinitionsAreReadWithoutTheChooserAndStoreTheFilesMode) {
  // The last row requests 4 and so reads the telefax definition, but that file says mode 5: the
  // view ends up with 5, and the log gets the e-mail title, not the telefax one. The first row
  // likewise turns a requested 3 into 2.
  const FixedCase cases[] = {
      {3, "prev_eps.prd", 2, "Defekte Adressen"},
      {4, "Communication/send-telefax.prd", 4, "Telefax Status"},
      {5, "Communication/send-email.prd", 5, "Defekte Email-Adressen"},
      {6, "kprinter.prd", 1, "Defekte Adressen"},
      {4, "Communication/send-telefax.prd", 5, "Defekte Email-Adressen"},
  };
  for (const FixedCase& c : cases) {
    SCOPED_TRACE(c.file);
    Values values;
    values.mode = std::to_string(c.fileMode);
    // The path doubles as the printer name, so printerName later shows which file was really read.
    values.name = c.file;
    writeDefinition(c.file, definitionText(values));
    // Set anew in each pass, because the start before has overwritten it with the mode of its
    // file.
    view_->report.outputMode = c.requested;
    ASSERT_EQ(qmRp_Init(nullptr, view_, nullptr), 1);
    EXPECT_EQ(qm_field::text(view_->report.printerName), c.file);
    EXPECT_EQ(view_->report.outputMode, c.fileMode);
    // Both files are closed before the next pass opens its own, and closing the log also brings
    // its buffered title to disk, where readFile looks for it.
    closefile(&view_->report.spool);
    closefile(&qmRp_process.failureLog);
    // The passes share one log path, so comparing the whole content also shows that a start begins
    // the log afresh and does not append to it.
    EXPECT_EQ(readFile(logPath()), std::string(c.logTitle) + ":\n\n");
  }
  EXPECT_EQ(talvo_test::takeUnusedAnswers(), "");
}

TEST_F(ReportStart, ShippedDefinitionsCarryTheirConversionAndMode) {
  struct Shipped {
    const char* file;
    int conversion, mode;
  };
  const Shipped shipped[] = {
      {"prev_eps.prd", 2, 3},           {"kprinter.prd", 0, 6},
      {"Communication/send-telefax.prd", 0, 4}, {"Communication/send-email.prd", 0, 5},
      {"PostScript-Drucker.prd", 0, 1}, {"PDF-Datei.prd", 3, 2},
      {"EPS-Datei.prd", 2, 2},          {"HPGL2-Datei.prd", 1, 2},
  };
  for (const Shipped& s : shipped) {
    SCOPED_TRACE(s.file);
    // Mode 1 goes through the chooser, which lets the test name the file to read; the mode found
    // in the file then replaces it, for example 6 after kprinter.prd.
    view_->report.outputMode = 1;
    qm_QueueAnswer(kAnswerChosen);
    qm_QueueTextAnswer(printerPath(s.file).c_str());
    ASSERT_EQ(qmRp_Init(nullptr, view_, nullptr), 1);
    EXPECT_EQ(view_->report.conversion, s.conversion);
    EXPECT_EQ(view_->report.outputMode, s.mode);
    EXPECT_FLOAT_EQ(view_->report.printerMarginLeft, 5);
    EXPECT_FLOAT_EQ(view_->report.hpglStepY, 0.025f);
    EXPECT_EQ(qm_field::text(view_->report.commandOptions), "");
  }
}

TEST_F(ReportStart, ReportsOfOneProcessGetNumberedSpools) {
  ASSERT_EQ(startWith(Values{}), 1);
  EXPECT_EQ(qm_field::text(view_->report.spoolName), spoolPath(1));
  ASSERT_EQ(startWith(Values{}), 1);
  EXPECT_EQ(qm_field::text(view_->report.spoolName), spoolPath(2));
  EXPECT_TRUE(fileExists(spoolPath(1)));
  EXPECT_TRUE(fileExists(spoolPath(2)));
}

// Definitions that are refused: false, one message, no spool, no log, the
// view as it was.
struct RefusedCase {
  const char* what;
  // Tells a file that does not exist from one that exists but is empty; both have an empty text.
  bool present;
  std::string text;
  const char* message;
};

TEST_F(ReportStart, RefusedDefinitionsLeaveTheViewAsItWas) {
  const std::string unreadable = "Das Druckskript kann nicht gelesen werden.";
  const std::string wrongVersion = "Das Druckskript entspricht nicht der aktuellen Version.";
  Values shortVersion;
  // A proper prefix of the accepted 0.84/R10, so a comparison that stops at the shorter text would
  // let it through.
  shortVersion.version = "0.84/R1";
  // The version is right, but without the marker line nothing in the file counts, hence the
  // version message and not the one about reading.
  const std::string noStart = "kein Start\nVersion=0.84/R10\nName=x\n";
  const RefusedCase cases[] = {
      {"missing", false, "", unreadable.c_str()},
      {"empty", true, "", unreadable.c_str()},
      {"no \\START line", true, noStart, wrongVersion.c_str()},
      {"version 0.84/R1", true, definitionText(shortVersion), wrongVersion.c_str()},
  };
  modul_init_mode = 3;  // the message goes to the trace
  view_->report.slots[2][1] = someSlot;
  view_->report.outputMode = 3;
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::error_code ignored;
    // Clears the file of the previous pass, which a case with present false would otherwise read;
    // with the error code argument a failing removal does not throw.
    fs::remove(printerPath("prev_eps.prd"), ignored);
    if (c.present) writeDefinition("prev_eps.prd", c.text);
    const std::size_t mark = talvo_test::traceMark();
    EXPECT_EQ(qmRp_Init(nullptr, view_, nullptr), 0);
    EXPECT_EQ(talvo_test::occurrences(talvo_test::traceSince(mark), c.message), 1u);
    EXPECT_EQ(view_->report.slots[2][1], someSlot);
    EXPECT_EQ(view_->report.outputMode, 3);
    EXPECT_EQ(view_->report.spool, nullptr);
    // The counter is untouched, so a refusal does not use up a spool number.
    EXPECT_EQ(qmRp_process.spoolCounter, 0);
    EXPECT_FALSE(fileExists(spoolPath(1)));
    EXPECT_FALSE(fileExists(logPath()));
  }
}

TEST_F(ReportStart, OnlyTheMarkerCountsBeforeItAndValuesAreTrimmed) {
  Values values;
  values.version = "0.84/R10 ";
  ASSERT_EQ(startWith(values), 1);
  writeDefinition("prev_eps.prd",
                  definitionText(Values{}, "# Kommentar\n= kein Wert\n/ auch kein Wert\n"));
  view_->report.outputMode = 3;
  ASSERT_EQ(qmRp_Init(nullptr, view_, nullptr), 1);
  EXPECT_EQ(qm_field::text(view_->report.printerName), "Testdrucker");
}

TEST_F(ReportStart, TheChooserAnswersForOtherModesAndACancelChangesNothing) {
  writeDefinition("eigene/Plotter.prd", definitionText(Values{}));
  view_->report.outputMode = 1;
  qm_QueueAnswer(kAnswerCancelled);
  EXPECT_EQ(qmRp_Init(nullptr, view_, nullptr), 0);
  EXPECT_EQ(view_->report.spool, nullptr);
  EXPECT_EQ(qmRp_process.spoolCounter, 0);
  EXPECT_EQ(qm_field::text(view_->report.printerName), "");

  // The mode is still 1 after the cancel, so the same view asks the chooser again.
  qm_QueueAnswer(kAnswerChosen);
  qm_QueueTextAnswer(printerPath("eigene/Plotter.prd").c_str());
  ASSERT_EQ(qmRp_Init(nullptr, view_, nullptr), 1);
  EXPECT_EQ(qm_field::text(view_->report.printerName), "Testdrucker");
}

TEST_F(ReportStart, UnusableHpglStepsBecomeThePlotterUnitWithATrace) {
  // Zero, no number and a negative value: positions are lengths divided by the step, so none of
  // them can be used. Each text goes to both axes, hence two trace lines for each start.
  const char* const steps[] = {"0", "abc", "-1"};
  for (const char* step : steps) {
    SCOPED_TRACE(step);
    Values values;
    values.stepX = step;
    values.stepY = step;
    const std::size_t mark = talvo_test::traceMark();
    ASSERT_EQ(startWith(values), 1);
    EXPECT_FLOAT_EQ(view_->report.hpglStepX, 0.025f);
    EXPECT_FLOAT_EQ(view_->report.hpglStepY, 0.025f);
    EXPECT_EQ(talvo_test::occurrences(talvo_test::traceSince(mark), "HPGL-Schritt"), 2u);
  }
}

TEST_F(ReportStart, AnUnwritableTemporaryFolderStopsTheReport) {
  TALVO_BIND_PERMISSIONS();
  const std::string folder = tmpFolder();
  // Mode 0500 lets the folder be read and entered but not written, so creating the spool fails.
  ASSERT_EQ(::chmod(folder.c_str(), 0500), 0);
  const std::size_t mark = talvo_test::traceMark();
  modul_init_mode = 3;  // the opener's report goes to the trace
  // An EXPECT, so that even a failure goes on to the chmod that makes the folder writable again.
  EXPECT_EQ(startWith(Values{}), 0);
  ::chmod(folder.c_str(), 0700);
  EXPECT_EQ(view_->report.spool, nullptr);
  EXPECT_FALSE(fileExists(spoolPath(1)));
  EXPECT_NE(talvo_test::traceSince(mark).find("PrintSpooler_1"), std::string::npos)
      << talvo_test::traceSince(mark);
}

TEST_F(ReportStart, AFailureLogThatCannotBeOpenedDoesNotStopTheReport) {
  // A folder in the log's place: the log cannot be opened, the spool can.
  fs::create_directories(logPath());
  modul_init_mode = 3;
  EXPECT_EQ(startWith(Values{}), 1);
  EXPECT_NE(view_->report.spool, nullptr);
  // A null log next to an open spool is a valid state, so whoever writes to the log has to check
  // it first.
  EXPECT_EQ(qmRp_process.failureLog, nullptr);
}

}  // namespace
}  // namespace report_test
