// The current report line and page-break requests, and the break keys of
// the report levels: bound to a column's break buffer of the view's table
// copy or to the caller's own text, compared and stored by their first
// 128 bytes.
#include "report_fixture.h"

#include <string>

namespace report_test {
namespace {

// Stands in for a level's print routine; the tests need only its address, since a non-null entry
// in r.slots makes a level count as having slots.
int noSlot(Widget, ViewRecord*, XtPointer) { return 0; }

class ReportPosition : public SpoolFixture {};

// With spacing 1 a step is one line, with spacing 2 it is 1.25 lines, so 3.0 goes back to 1.75 and
// forward to 4.25. A step back that would pass zero is not taken at all: 1.0 with spacing 2 stays
// 1.0 instead of being cut to 0.
TEST_F(ReportPosition, LineMovesByTheStepOfTheLineSpacing) {
  struct Case {
    const char* what;
    int spacing;
    float from;
    void (*move)(Widget, ViewRecord*);
    float expected;
  };
  const Case cases[] = {
      {"back below one step stays", 1, 0.5f, qmRp_OneLineBack, 0.5f},
      {"back from one step", 1, 1.0f, qmRp_OneLineBack, 0.0f},
      {"back below 1.25 with spacing 2 stays", 2, 1.0f, qmRp_OneLineBack, 1.0f},
      {"back with spacing 2", 2, 3.0f, qmRp_OneLineBack, 1.75f},
      {"forward", 1, 3.0f, qmRp_OneLineForward, 4.0f},
      {"forward with spacing 2", 2, 3.0f, qmRp_OneLineForward, 4.25f},
      {"little offset", 2, 3.0f, qmRp_OneLittleOffsetForward, 3.25f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    qmRp_SetLinespacing(c.spacing, view_);
    view_->report.line = c.from;
    c.move(nullptr, view_);
    EXPECT_FLOAT_EQ(qmRp_GetVerticalPosition(view_), c.expected);
  }
}

TEST_F(ReportPosition, PageBreakRequestsAndTheLastEmptyLine) {
  // A break request lives in the line itself: 9999 lies beyond any page length and is what
  // isSeitenumbruch reports. With 56 lines a page, 50 + 6 still fits, while 50.5 + 6 = 56.5 makes
  // the request.
  ReportState& r = view_->report;
  r.linesPerPage = 56.0f;
  r.line = 50.0f;
  qmRp_WidowRows(nullptr, view_, 6);
  EXPECT_FLOAT_EQ(r.line, 50.0f) << "six rows fit exactly";
  EXPECT_EQ(isSeitenumbruch(view_), 0);
  r.line = 50.5f;
  qmRp_WidowRows(nullptr, view_, 6);
  EXPECT_FLOAT_EQ(r.line, 9999.0f);
  EXPECT_EQ(isSeitenumbruch(view_), 1);
  qmRp_ResetPagebreak(nullptr, view_, nullptr);
  EXPECT_FLOAT_EQ(r.line, 0.0f);
  qmRp_ForcePagebreak(nullptr, view_, nullptr);
  EXPECT_EQ(isSeitenumbruch(view_), 1);

  // The page being printed is the one after the completed ones, 2 + 1 = 3.
  r.completedPages = 2;
  EXPECT_EQ(qmRp_GetActualPage(view_), 3);

  qmRp_SetVerticalPosition(12.0f, view_);
  EXPECT_FLOAT_EQ(r.pendingLine, 12.0f);
  EXPECT_FLOAT_EQ(qmRp_GetVerticalPosition(view_), 9999.0f) << "the pending line waits for output";

  // The line goes back one step only if the last printed text was empty: 5 becomes 4, and with
  // "Text" as the last line it stays 4.
  r.lineSpacing = 1;
  r.line = 5.0f;
  qmRp_process.lastPrintedLine[0] = '\0';
  IgnoreLastEmptyString(nullptr, view_);
  EXPECT_FLOAT_EQ(r.line, 4.0f);
  std::snprintf(qmRp_process.lastPrintedLine, sizeof qmRp_process.lastPrintedLine, "Text");
  IgnoreLastEmptyString(nullptr, view_);
  EXPECT_FLOAT_EQ(r.line, 4.0f);
}

TEST_F(ReportPosition, DynamicKeysBreakPagesAndSectionsOfOuterLevels) {
  ReportState& r = view_->report;
  // The engine keeps pointers to these texts, not copies, so both strings must outlive the checks
  // and keep their buffers. Assigning another single character below changes the key in place.
  std::string level9 = "A", level11 = "x";
  qmRp_Reset(nullptr, view_);
  r.slots[9][1] = noSlot;
  r.slots[11][0] = noSlot;
  qmRp_CheckDynamicBreak(nullptr, 9, 0, level9.c_str(), view_);
  qmRp_CheckDynamicBreak(nullptr, 11, 7, level11.c_str(), view_);

  EXPECT_TRUE(isSectionBreak(view_, 10)) << "a level without slots";
  EXPECT_FALSE(isPageBreak(view_, 10));
  EXPECT_TRUE(isSectionBreak(view_, 11)) << "\"-null-\" after the reset";
  // Unlike the section check, isPageBreak stores the key it has compared. These two calls
  // therefore settle levels 9 and 11, and the same questions below are answered with no.
  EXPECT_TRUE(isPageBreak(view_, 9));
  EXPECT_TRUE(isPageBreak(view_, 11));
  EXPECT_FALSE(isSectionBreak(view_, 11));
  EXPECT_FALSE(isPageBreak(view_, 9));

  // Level 11 still holds "x", yet its section breaks because a key of level 9 differs from its
  // stored value. It stops breaking once isPageBreak for level 9 has stored "B".
  level9 = "B";  // only the outer key changes
  EXPECT_TRUE(isSectionBreak(view_, 11));
  EXPECT_TRUE(isSectionBreak(view_, 11)) << "the section check stores nothing";
  EXPECT_TRUE(isSectionBreak(view_, 8)) << "a page level without slots";
  r.slots[8][0] = noSlot;
  EXPECT_FALSE(isSectionBreak(view_, 8)) << "a page level with slots is no section";
  EXPECT_TRUE(isPageBreak(view_, 9));
  EXPECT_FALSE(isSectionBreak(view_, 11));

  // A key longer than the stored field breaks only when its first 128
  // bytes change.
  std::string longKey(300, 'k');
  qmRp_CheckDynamicBreak(nullptr, 9, 1, longKey.c_str(), view_);
  EXPECT_TRUE(isPageBreak(view_, 9));
  EXPECT_FALSE(isPageBreak(view_, 9));
  // Byte 200 lies outside the compared range, byte 127 is the last one inside it. Both are changed
  // in place, so the bound pointer stays valid.
  longKey[200] = 'z';
  EXPECT_FALSE(isPageBreak(view_, 9));
  longKey[127] = 'z';
  EXPECT_TRUE(isPageBreak(view_, 9));

  r.headerOpen[9] = 1;
  EXPECT_TRUE(TopPageWasPrinted(view_, 9));
  EXPECT_TRUE(TopSectionWasPrinted(view_, 9));
  // Set to a value other than zero so that the reset has something to clear, along with the open
  // header, the slots, the key sources and the stored keys.
  qmRp_process.pagecheckNesting = 3;
  qmRp_Reset(nullptr, view_);
  EXPECT_FALSE(TopSectionWasPrinted(view_, 9));
  EXPECT_EQ(qmRp_process.pagecheckNesting, 0);
  EXPECT_EQ(r.slots[9][1], nullptr);
  EXPECT_EQ(r.breakKeySources[11][7], nullptr);
  EXPECT_STREQ(r.storedBreakKeys[9][0], "-null-");
}

// Keys on a column of the view's copy of the client table.
class ReportColumnKeys : public ReportFixture {
 protected:
  void SetUp() override {
    // A fatal failure in the base SetUp only leaves that function; the wrapper stops this one too,
    // before the view's tables are used.
    ASSERT_NO_FATAL_FAILURE(ReportFixture::SetUp());
    ASSERT_TRUE(qmSql_CloneDBTbl(view_->tables, db, "mandant"));
    table_ = static_cast<short>(dbnr("mandant"));
    column_ = static_cast<short>(talvo_test::columnIndex(table_, "NAME"));
    ASSERT_GE(column_, 0);
  }
  // Valid only after SetUp has cloned the table and found the column, as both indexes start at 0.
  ColumnRecord* column() { return view_->tables[table_]->columns[column_]; }
  short table_ = 0, column_ = 0;
};

TEST_F(ReportColumnKeys, AColumnKeyReadsTheColumnsBreakBuffer) {
  qmRp_Reset(nullptr, view_);
  view_->report.slots[3][0] = noSlot;
  // Binding creates the column's break buffer and enters its address as the key source, so later
  // writes to the buffer are seen without binding again.
  qmRp_SetBreaks(nullptr, 3, 2, table_, column_, view_);
  ColumnRecord* c = column();
  ASSERT_NE(c->breakValue, nullptr);
  EXPECT_EQ(view_->report.breakKeySources[3][2], c->breakValue);
  // Room for the 128 bytes a key compares, whatever the value size.
  talvo_test::expectBufferBytes(
      c->breakValue,
      std::max<std::size_t>(static_cast<std::size_t>(c->bufferSize), kBreakKeySize) + 1);
  EXPECT_TRUE(isPageBreak(view_, 3)) << "an empty value against \"-null-\"";
  EXPECT_FALSE(isPageBreak(view_, 3));
  std::snprintf(c->breakValue, static_cast<std::size_t>(c->bufferSize) + 1, "Nord");
  EXPECT_TRUE(isPageBreak(view_, 3));
  EXPECT_STREQ(view_->report.storedBreakKeys[3][2], "Nord");

  // Binding again keeps the buffer and forgets the stored value.
  char* const buffer = c->breakValue;
  qmRp_SetBreaks(nullptr, 3, 2, table_, column_, view_);
  EXPECT_EQ(c->breakValue, buffer);
  // The buffer still holds "Nord", which was already stored; it breaks again only because binding
  // dropped the stored key.
  EXPECT_TRUE(isPageBreak(view_, 3));
}

TEST_F(ReportColumnKeys, TheFormerValueBufferFollowsTheValueSize) {
  ColumnRecord* c = column();
  NewFormerValueCalloc(view_, table_, column_);
  ASSERT_NE(c->previousValue, nullptr);
  EXPECT_EQ(c->previousSize, c->bufferSize);
  talvo_test::expectBufferBytes(c->previousValue,
                                std::max<std::size_t>(128, c->bufferSize + 1));
  // A marker to tell the buffers apart: it survives as long as the buffer is kept. The 128 bytes
  // fit because the buffer is never smaller than that.
  std::snprintf(c->previousValue, 128, "bleibt");
  NewFormerValueCalloc(view_, table_, column_);
  EXPECT_STREQ(c->previousValue, "bleibt") << "same size: the buffer stays";

  // A recorded size that differs from the column's forces a new, empty buffer, so the marker is
  // gone afterwards.
  c->previousSize = 1;  // made for another size
  NewFormerValueCalloc(view_, table_, column_);
  EXPECT_EQ(c->previousSize, c->bufferSize);
  EXPECT_STREQ(c->previousValue, "");
}

}  // namespace
}  // namespace report_test
