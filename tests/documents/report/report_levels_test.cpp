// Report levels driven record by record on a real spool: the first page,
// page overflow with page eject and set-up, section footers with the values
// of the group they close before the headers of the next, a page-level key
// that ends the document, the closing of open levels, and the nesting
// limit of the page check; the spool read by Ghostscript and poppler.
#include "report_fixture.h"

#include <sstream>
#include <string>
#include <vector>

namespace report_test {
namespace {

using talvo_test::occurrences;

// What the slots saw: level, kind ("H", "F", "B" body, "L" a body line)
// and the key column's current value.
std::vector<std::string> events;
ColumnRecord* keyColumn = nullptr;
std::string currentKey() {
  return keyColumn != nullptr && keyColumn->currentValue != nullptr ? keyColumn->currentValue
                                                                    : "";
}

template <int Level, int Kind>
int recordingSlot(Widget, ViewRecord*, XtPointer) {
  events.push_back(std::to_string(Level) + (Kind == RepProc_Begin ? "H" : "F") + ":" +
                   currentKey());
  return 0;
}

int lineBody(Widget, ViewRecord* view, XtPointer) {
  qmRp_String(nullptr, ("Datensatz " + currentKey()).c_str(), view);
  events.push_back("L:" + currentKey());
  return 0;
}

// A header in 8-point bold grey with the page number.
int pageNumberHeader(Widget, ViewRecord* view, XtPointer) {
  events.push_back("2H:" + currentKey());
  qmRp_Fontsize(8, view);
  qmRp_Fontmode(1, view);
  qmRp_SetFontColor(view, "grey");
  qmRp_String(nullptr, ("-" + std::to_string(qmRp_GetActualPage(view)) + "-").c_str(), view);
  return 0;
}

class ReportLevels : public ReportFixture {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ReportFixture::SetUp());
    ASSERT_NO_FATAL_FAILURE(startA4Report());
    ASSERT_TRUE(qmSql_CloneDBTbl(view_->tables, db, "mandant"));
    table_ = static_cast<short>(dbnr("mandant"));
    column_ = static_cast<short>(talvo_test::columnIndex(table_, "NAME"));
    ASSERT_GE(column_, 0);
    keyColumn = view_->tables[table_]->columns[column_];
    events.clear();
    view_->report.bodySlots[RepProc_Body] = lineBody;
  }
  void TearDown() override {
    keyColumn = nullptr;
    ReportFixture::TearDown();
  }
  void trigger(const std::string& key) {
    qm_valcpy(view_->tables, table_, column_, key.c_str());
    qmRp_Trigger(nullptr, view_, nullptr);
  }
  std::string finish() {
    qmRp_CloseTrigger(nullptr, view_, nullptr);
    qmRp_CloseDocument(nullptr, view_, 0);
    return closedSpool(view_);
  }
  short table_ = 0, column_ = 0;
};

TEST_F(ReportLevels, ABodyOnlyReportFillsItsPagesAndStartsTheNextWhenFull) {
  for (int i = 1; i <= 200; ++i) trigger(std::to_string(i));
  const std::string spool = finish();
  std::vector<int> perPage;
  std::istringstream in(spool);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("%%Page: ", 0) == 0) perPage.push_back(0);
    if (line.rfind("(Datensatz ", 0) == 0 && !perPage.empty()) ++perPage.back();
  }
  EXPECT_EQ(perPage, (std::vector<int>{71, 71, 58}));
  EXPECT_NE(spool.find("%%Page: 3 3\n"), std::string::npos);
  EXPECT_EQ(spool.find("%%Page: 4"), std::string::npos);
  EXPECT_EQ(view_->report.completedPages, 2);

  const std::string base = talvo_test::workPath("koerper");
  const talvo_test::ChildResult pdf =
      run({"ps2pdf13", "-sPAPERSIZE=a4", view_->report.spoolName, base + ".pdf"});
  ASSERT_TRUE(pdf.exited && pdf.status == 0) << pdf.out << pdf.err;
  const talvo_test::ChildResult info = run({"pdfinfo", base + ".pdf"});
  std::istringstream lines(info.out);
  std::string pages;
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("Pages:", 0) == 0) pages = qm_field::trimmedBlanks(line.substr(6));
  EXPECT_EQ(pages, "3") << info.out;
  EXPECT_NE(info.out.find("594 x 840"), std::string::npos) << info.out;
  const talvo_test::ChildResult page2 =
      run({"pdftotext", "-f", "2", "-l", "2", base + ".pdf", "-"});
  EXPECT_EQ(page2.out.rfind("Datensatz 72\n", 0), 0u) << page2.out.substr(0, 200);
}

TEST_F(ReportLevels, AnOuterGroupChangeClosesInnerGroupsFirstWithTheClosedValues) {
  ReportState& r = view_->report;
  r.slots[9][RepProc_Begin] = recordingSlot<9, RepProc_Begin>;
  r.slots[9][RepProc_End] = recordingSlot<9, RepProc_End>;
  r.slots[12][RepProc_Begin] = recordingSlot<12, RepProc_Begin>;
  r.slots[12][RepProc_End] = recordingSlot<12, RepProc_End>;
  qmRp_SetBreaks(nullptr, 9, 0, table_, column_, view_);
  const std::string inner = "fest";
  qmRp_CheckDynamicBreak(nullptr, 12, 3, inner.c_str(), view_);
  for (const char* key : {"A", "A", "B"}) trigger(key);
  qmRp_CloseTrigger(nullptr, view_, nullptr);
  EXPECT_EQ(events, (std::vector<std::string>{"9H:A", "12H:A", "L:A", "L:A", "12F:A", "9F:A",
                                               "9H:B", "12H:B", "L:B", "12F:B", "9F:B"}));
  EXPECT_STREQ(keyColumn->currentValue, "B") << "the values are exchanged back";
}

// A key bound on a level without slots still groups the levels inside it:
// its stored value follows each change, so an inner group closes once.
TEST_F(ReportLevels, AKeyOnALevelWithoutSlotsClosesTheInnerGroupOncePerChange) {
  ReportState& r = view_->report;
  r.slots[12][RepProc_Begin] = recordingSlot<12, RepProc_Begin>;
  r.slots[12][RepProc_End] = recordingSlot<12, RepProc_End>;
  qmRp_SetBreaks(nullptr, 10, 0, table_, column_, view_);
  for (const char* key : {"A", "A", "B", "B"}) trigger(key);
  qmRp_CloseTrigger(nullptr, view_, nullptr);
  EXPECT_EQ(events, (std::vector<std::string>{"12H:A", "L:A", "L:A", "12F:A", "12H:B", "L:B",
                                               "L:B", "12F:B"}));
}

// The body sees the record before as the column's previous value, also
// when values repeat, shrink, empty or grow between records.
std::vector<std::string> previousSeen;
int previousRecordingBody(Widget, ViewRecord*, XtPointer) {
  previousSeen.emplace_back(keyColumn->previousValue != nullptr ? keyColumn->previousValue
                                                                : "<none>");
  return 0;
}

TEST_F(ReportLevels, TheBodySeesTheRecordBeforeAsPreviousValue) {
  view_->report.bodySlots[RepProc_Body] = previousRecordingBody;
  previousSeen.clear();
  const std::vector<std::string> keys = {"Meier", "Meier", "Mei", "", "", "Meierhof", "Meierhof",
                                         "Neier", "Meierhog"};
  for (const std::string& key : keys) trigger(key);
  EXPECT_EQ(previousSeen, (std::vector<std::string>{"Meier", "Meier", "Meier", "Mei", "", "",
                                                     "Meierhof", "Meierhof", "Neier"}));
  EXPECT_STREQ(keyColumn->previousValue, "Meierhog") << "after the last record";
}

// A copy that leaves the view's table slots and comes back between records
// is walked again from its return on.
TEST_F(ReportLevels, ACopyBackInTheViewSeesTheRecordBeforeAsPreviousValue) {
  view_->report.bodySlots[RepProc_Body] = previousRecordingBody;
  previousSeen.clear();
  trigger("A");
  TableRecord* const copy = view_->tables[table_];
  view_->tables[table_] = nullptr;
  qmRp_Trigger(nullptr, view_, nullptr);
  view_->tables[table_] = copy;
  for (const char* key : {"B", "C"}) trigger(key);
  EXPECT_EQ(previousSeen, (std::vector<std::string>{"A", "A", "A", "B"}));
}

TEST_F(ReportLevels, KeysBoundOrCopiesReplacedBetweenRecordsBreakAtTheirNextChange) {
  ReportState& r = view_->report;
  r.slots[9][RepProc_Begin] = recordingSlot<9, RepProc_Begin>;
  r.slots[9][RepProc_End] = recordingSlot<9, RepProc_End>;
  for (const char* key : {"A", "A"}) trigger(key);
  // Bound only now (stored as "-null-"): the next records fill its break
  // buffer, so the group opens and then changes.
  qmRp_SetBreaks(nullptr, 9, 0, table_, column_, view_);
  for (const char* key : {"A", "B"}) trigger(key);
  EXPECT_EQ(events,
            (std::vector<std::string>{"L:A", "L:A", "9H:A", "L:A", "9F:A", "9H:B", "L:B"}));

  // A fresh copy of the table, bound again.
  events.clear();
  ASSERT_TRUE(qmSql_CloneDBTbl(view_->tables, db, "mandant"));
  keyColumn = view_->tables[table_]->columns[column_];
  qmRp_SetBreaks(nullptr, 9, 0, table_, column_, view_);
  for (const char* key : {"B", "C"}) trigger(key);
  EXPECT_EQ(events,
            (std::vector<std::string>{"9F:B", "9H:B", "L:B", "9F:B", "9H:C", "L:C"}));
}

TEST_F(ReportLevels, AColumnKeyLongerThanItsColumnBreaksOnlyWhenItsFirst128BytesChange) {
  ReportState& r = view_->report;
  r.slots[9][RepProc_Begin] = recordingSlot<9, RepProc_Begin>;
  qmRp_SetBreaks(nullptr, 9, 0, table_, column_, view_);
  // The value outgrows the 40 characters of the column after the binding.
  std::string key(300, 'k');
  trigger(key);
  key[200] = 'z';
  trigger(key);
  key[127] = 'z';
  trigger(key);
  std::vector<std::string> headers;
  for (const std::string& e : events)
    if (e.rfind("9H:", 0) == 0) headers.push_back(e.substr(3));
  ASSERT_EQ(headers.size(), 2u);
  EXPECT_EQ(headers[1][127], 'z');
}

TEST_F(ReportLevels, APageLevelKeyChangeEndsTheDocumentAndRestartsItsPages) {
  ReportState& r = view_->report;
  r.slots[2][RepProc_Begin] = pageNumberHeader;
  r.slots[2][RepProc_End] = recordingSlot<2, RepProc_End>;
  qmRp_SetBreaks(nullptr, 2, 0, table_, column_, view_);
  // A second page level that changes at the same record.
  r.slots[3][RepProc_End] = recordingSlot<3, RepProc_End>;
  qmRp_SetBreaks(nullptr, 3, 1, table_, column_, view_);
  qm_field::fillTerminated(r.colourName, "black");
  for (const char* key : {"Nord", "Nord", "Süd"}) trigger(key);
  EXPECT_STREQ(r.storedBreakKeys[3][1], "Süd") << "both page levels are stored at once";
  const std::string spool = finish();
  // Page footers see the current record.
  EXPECT_EQ(events, (std::vector<std::string>{"2H:Nord", "L:Nord", "L:Nord", "3F:Süd", "2F:Süd",
                                               "2H:Süd", "L:Süd", "3F:Süd", "2F:Süd"}));
  EXPECT_EQ(occurrences(spool, "(-1-) 28 811 SH\n"), 2u) << "the numbering starts again";
  const std::size_t eject = spool.find("SP\n%\n%%Page: 2 2\n");
  ASSERT_NE(eject, std::string::npos);
  EXPECT_LT(eject, spool.find("(-1-)", spool.find("(-1-)") + 1));
  EXPECT_EQ(spool.find("%%Page: 3"), std::string::npos);

  // The header's 8-point bold grey does not reach the body's lines.
  const std::size_t header = spool.find("(-1-)");
  const std::size_t line = spool.find("(Datensatz Nord)");
  const std::string between = spool.substr(header, line - header);
  EXPECT_NE(between.find("/Helvetica findfont  9 scalefont setfont\n"), std::string::npos)
      << between;
  EXPECT_NE(between.find("0.000 0.000 0.000 K\n"), std::string::npos) << between;
  EXPECT_NE(spool.substr(0, header).find("/Helvetica-Bold findfont 8 scalefont setfont\n"),
            std::string::npos);
}

TEST_F(ReportLevels, ClosingBeforeAnyOutputRunsNoFooterAndTheNestingLimitIsReported) {
  ReportState& r = view_->report;
  r.slots[0][RepProc_End] = recordingSlot<0, RepProc_End>;
  r.slots[9][RepProc_End] = recordingSlot<9, RepProc_End>;
  qmRp_CloseTrigger(nullptr, view_, nullptr);
  EXPECT_TRUE(events.empty());

  r.bodySlots[RepProc_Body] = nullptr;
  markTrace();
  trigger("x");
  EXPECT_NE(traced().find("In der Reportroutine ist kein Abschnitt 'RepProc_Body' definiert."),
            std::string::npos);

  modul_init_mode = 3;  // error reports go to the trace
  markTrace();
  qmRp_process.pagecheckNesting = 8;
  EXPECT_FALSE(qmRp_Pagecheck(nullptr, view_));
  EXPECT_FALSE(qmRp_Pagecheck(nullptr, view_));
  modul_init_mode = 1;
  EXPECT_EQ(occurrences(traced(), "Fehler im Report, Stapel größer 8. Überprüfen Sie die Sektionen."),
            2u)
      << traced();
  EXPECT_EQ(qmRp_process.pagecheckNesting, 8) << "a call above the limit is not counted";
  qmRp_process.pagecheckNesting = 0;
}

}  // namespace
}  // namespace report_test
