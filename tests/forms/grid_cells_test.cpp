// Cell callbacks on a real matrix with built call data: leaving a cell
// converts by kind, refuses bad dates and times (with their message) and
// failed checks in the warning colours, colours numbers below zero; a
// changed value raises the column's event; the current cell is normalised
// before a save.
#include "german_strings.h"
#include "grid_form.h"
#include "talvo_test.h"  // before the X headers (their macros clash with gtest)
#include "talvo_test_toolkit.h"

#include "qm_answers.h"
#include "qm_colour_functions.h"
#include "qm_encodings.h"
#include "qm_frame.h"
#include "qm_grid.h"
#include "qm_parameters.h"
#include "qm_view.h"
#include "qm_windows.h"

#include <Xbae/Matrix.h>
#include <Xm/Form.h>
#include <Xm/Xm.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The type letter decides how a left cell is converted: with "D" the text "1.2.06" becomes
// "01.02.2006", with "C" the text "2.675" becomes "2,68".
struct CellColumn {
  const char* title;
  const char* type;
};

// These counters sit at file level because the event handlers are plain functions that get no
// pointer to the test. SetUp puts them back before each test, except selectEvents, which the one
// test that reads it zeroes itself.
int leaveEvents = 0;
int valueChangedEvents = 0;
// What answerCheck returns for each column: 1 lets a cell be left, 0 makes the leave callback
// refuse it.
int checkAnswer = 1;
int countLeave(Widget, ViewRecord*, XtPointer) { return ++leaveEvents; }
int selectEvents = 0;
int countSelect(Widget, ViewRecord*, XtPointer) { return ++selectEvents; }
int countValueChanged(Widget, ViewRecord*, XtPointer) { return ++valueChangedEvents; }
int answerCheck(Widget, ViewRecord*, XtPointer) { return checkAnswer; }

// A test calls makeGrid first, which fills view_, and then either hands the callbacks call data of
// its own or works through the widget. The callbacks find their grid through view_, so a test has
// one grid at a time.
class GridCells : public talvo_test::GridFormTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(openForm(500, 400));
    // The minus, warning and column colours (blue on grey80, from makeGrid) share no name, so a
    // cell's pixels tell which of the three pairs was applied last.
    std::strcpy(zeichnung.MinusFGC, "yellow");
    std::strcpy(zeichnung.MinusBGC, "red");
    std::strcpy(zeichnung.WarningFGC, "white");
    std::strcpy(zeichnung.WarningBGC, "orange");
    leaveEvents = valueChangedEvents = 0;
    checkAnswer = 1;
  }

  // Grid field 0 with the columns (editable, coloured blue on grey) and three rows.
  ViewField* makeGrid(const std::vector<CellColumn>& columns, bool editTable = true) {
    // The allocation overwrites view_, so a test that wants a second grid has to free the first
    // view before it calls this again.
    EXPECT_TRUE(qm_AllocCBMemory(&view_, nullptr, "GridCells"));
    for (const CellColumn& c : columns) {
      qmTbl_CreateGridItem(view_, 1, c.title, c.type, "", 10, nullptr);
      qmTbl_AddItem(&view_, "GridCells");
    }
    // The field is fetched before qmVw_AddItem below closes it; in a freshly allocated view it has
    // index 0. The columns must already be added by then, as the table is created from them.
    ViewField* field = view_->fields[0];
    field->wtyp = editTable ? WTYP_TABLE : WTYP_LIST;
    const int count = static_cast<int>(columns.size());
    field->widget = editTable ? CreateMainEditTable(form_, view_, count)
                              : CreateMainListTable(form_, view_, count);
    for (int c = 0; c < count; ++c) {
      // The names are copied to the heap because the field's colour strings are freed with free(),
      // as the colour test does when it replaces them. A literal here would break that.
      field->columnForeground[c] = strdup("blue");
      field->columnBackground[c] = strdup("grey80");
      field->columns[c]->events.bank[0][EV_CHECK_RETURN] = answerCheck;
      field->columns[c]->events.bank[0][EV_CELL_VALUE_CHANGED] = countValueChanged;
    }
    // The leave event belongs to the whole grid field, while the check and the value change above
    // are looked up in the column.
    field->events.bank[0][EV_CELL_LEAVE] = countLeave;
    qmVw_AddItem(&view_, "GridCells");
    // Rows 0 to 2 exist after this; the search tests set their own number.
    qmTbl_SetNumRows(field->widget, 3);
    return field;
  }

  // What the callback left behind: the text the matrix would store, and whether the cell may be
  // left.
  struct Left {
    std::string text;
    bool doit;
  };

  // Leaves the cell with the typed text as the matrix would.
  Left leave(ViewField* grid, int row, int column, const char* typed,
             int reason = XbaeLeaveCellReason) {
    XbaeMatrixLeaveCellCallbackStruct data{};
    data.reason = static_cast<XbaeReasonType>(reason);
    data.row = row;
    data.column = column;
    // The text has to come from Xt's allocator, since it is released with XtFree below. The
    // callback may leave this pointer alone or put a converted text in its place, and comparing
    // the two pointers tells which.
    char* original = XtNewString(typed);
    data.value = original;
    // Starts as True, so a False afterwards can only be the callback's refusal.
    data.doit = True;
    cellLeave_CB(grid->widget, view_, &data);
    // Copies the text before either buffer is freed.
    Left left{data.value, data.doit == True};
    // As the matrix does: its own text and a replacement are both freed.
    if (data.value != original) XtFree(data.value);
    XtFree(original);
    return left;
  }

  // The matrix reports colours as pixels, so a name is resolved to its pixel before comparing.
  static Pixel colour(const char* name) { return static_cast<Pixel>(fn_getcolor(name)); }

};

TEST_F(GridCells, LeavingACellConvertsByKind) {
  ViewField* grid = makeGrid({{"Datum", "D"}, {"Betrag", "C"}, {"Stück", "I"}, {"Anteil", "P"},
                              {"Text", "A"}});
  struct Case {
    int column;
    const char* typed;
    const char* stored;
  };
  // "2.675" must round up to "2,68" although the nearest double lies just below it, so plain
  // rounding of the binary value would give 2,67. Whole numbers are rounded, not cut (12,7 gives
  // 13). "C" writes a decimal comma, "P" a point. An empty date stays empty and is accepted.
  const Case cases[] = {
      {0, "1.2.06", "01.02.2006"}, {0, "", ""},          {1, "2.675", "2,68"},
      {2, "12,7", "13"},           {3, "3,5", "3.50"},   {4, "a\"b", "a\"b"},
  };
  for (const Case& c : cases) {
    const Left left = leave(grid, 1, c.column, c.typed);
    EXPECT_EQ(left.text, c.stored) << c.typed;
    EXPECT_TRUE(left.doit) << c.typed;
  }
  // One event for each of the six cases; a refused leave would not have counted.
  EXPECT_EQ(leaveEvents, 6);
}

TEST_F(GridCells, TheMatrixStoresTheConvertedTextOfAnEditedCell) {
  ViewField* grid = makeGrid({{"Datum", "D"}, {"Text", "A"}});
  // Here the widget itself runs the callback, so the converted text has to get back into the
  // matrix through the call data. The other tests read it straight from the struct.
  XtAddCallback(grid->widget, XmNleaveCellCallback, cellLeave_CB, view_);
  talvo_test::settle(top_);
  // The order matters: the cell is opened, the text is put into the open editor, and the commit
  // then leaves the cell and so triggers the conversion.
  qmTbl_EditCell(grid->widget, 0, 0);
  qmTbl_SetCellPreValue(grid->widget, "1.2.06");
  qmTbl_CommitEdit(grid->widget, 1);
  EXPECT_STREQ(qmTbl_GetCellValue(grid->widget, 0, 0), "01.02.2006");
  EXPECT_EQ(leaveEvents, 1);
}

TEST_F(GridCells, AWrongDateKeepsAnEditableCellOpenInTheWarningColours) {
  ViewField* grid = makeGrid({{"Datum", "D"}});
  // Queued beforehand because the message opens inside the leave callback, which returns only when
  // it is answered. The empty result of takeUnusedAnswers below shows that the message did come up
  // and took this answer.
  qm_QueueAnswer(-1);  // its message window closed
  const Left left = leave(grid, 2, 0, "31.02.2006");
  EXPECT_EQ(talvo_test::takeUnusedAnswers(), "");
  EXPECT_FALSE(left.doit);
  EXPECT_EQ(left.text, "31.02.2006");
  EXPECT_EQ(XbaeMatrixGetCellBackground(grid->widget, 2, 0), colour("orange"));
  EXPECT_EQ(XbaeMatrixGetCellColor(grid->widget, 2, 0), colour("white"));
  // A refused leave must not reach the grid's own leave event.
  EXPECT_EQ(leaveEvents, 0);
}

// An editable grid refuses an impossible date or time as a form's field
// does: the German message naming the column and the text, the cell kept
// open with what was typed; a list keeps what it shows without a word.
TEST_F(GridCells, AWrongDateOrTimeIsRefusedWithTheFieldsMessage) {
  ViewField* grid = makeGrid({{"Von", "D"}, {"Uhrzeit", "T"}});
  const char kDate[] =
      "Im Feld Von steht kein gültiges Datum: \"%s\".\nGeben Sie das Datum als TT.MM.JJJJ ein.";
  const char kTime[] = "Im Feld Uhrzeit steht keine gültige Uhrzeit: \"%s\".\nGeben Sie die "
                       "Uhrzeit als HH:MM oder HH:MM:SS ein.";
  // The range and the form are both checked: 29.02.2023 is no leap day, 24:00 is past the last
  // minute, and 14.30 has the wrong separator. Accepted times stay as typed, so "7:05:59" gets no
  // leading zero.
  const struct {
    int column;
    const char* typed;
    const char* stored;   // null: refused
  } kCases[] = {
      {0, "31.02.2009", nullptr}, {0, "29.02.2023", nullptr}, {0, "..", nullptr},
      {0, "28.02.2009", "28.02.2009"}, {0, "", ""},
      {1, "25:99", nullptr},  {1, "24:00", nullptr}, {1, "14.30", nullptr},
      {1, "14:30", "14:30"},  {1, "7:05:59", "7:05:59"}, {1, "", ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.typed);
    // Both counts run on through the loop, so each case is measured against the values just before
    // it.
    const int windows = qmVw_LastInformationWindowCall().calls;
    const int leaves = leaveEvents;
    // Only a refusal opens a window; an answer queued for an accepted text would be left over and
    // fail the check below.
    if (c.stored == nullptr) qm_QueueAnswer(-1);  // the message window closed
    const Left left = leave(grid, 1, c.column, c.typed);
    EXPECT_EQ(talvo_test::takeUnusedAnswers(), "");
    EXPECT_EQ(left.doit, c.stored != nullptr);
    EXPECT_EQ(left.text, c.stored != nullptr ? c.stored : c.typed);
    if (c.stored != nullptr) {
      EXPECT_EQ(qmVw_LastInformationWindowCall().calls, windows) << "no message";
      EXPECT_EQ(leaveEvents, leaves + 1);
      continue;
    }
    EXPECT_EQ(leaveEvents, leaves);
    EXPECT_EQ(XbaeMatrixGetCellBackground(grid->widget, 1, c.column), colour("orange"));
    // An assertion that stops the test, because without a new call the text read below would be
    // that of an earlier message.
    ASSERT_EQ(qmVw_LastInformationWindowCall().calls, windows + 1);
    char expected[256];
    std::snprintf(expected, sizeof expected, c.column == 0 ? kDate : kTime, c.typed);
    EXPECT_EQ(talvo_test::compoundText(qmVw_LastInformationWindowCall().text), expected);
  }

  // makeGrid allocates view_ anew, so the editable grid's view goes first.
  qm_FreeCBMemory(&view_);
  ViewField* list = makeGrid({{"Von", "D"}, {"Uhrzeit", "T"}}, false);
  const int windows = qmVw_LastInformationWindowCall().calls;
  EXPECT_TRUE(leave(list, 0, 0, "31.02.2009").doit);
  EXPECT_TRUE(leave(list, 0, 1, "25:99").doit);
  EXPECT_EQ(qmVw_LastInformationWindowCall().calls, windows) << "a list shows no message";
}

TEST_F(GridCells, AListKeepsAWrongDate) {
  ViewField* grid = makeGrid({{"Datum", "D"}}, false);
  // No answer is queued: the text that an editable grid refuses passes through a list unchanged.
  const Left left = leave(grid, 0, 0, "31.02.2006");
  EXPECT_TRUE(left.doit);
  EXPECT_EQ(left.text, "31.02.2006");
}

TEST_F(GridCells, NumbersBelowZeroTakeTheMinusColours) {
  ViewField* grid = makeGrid({{"Zahl", "N"}});
  Left left = leave(grid, 0, 0, "-5");
  EXPECT_TRUE(left.doit);
  EXPECT_EQ(XbaeMatrixGetCellBackground(grid->widget, 0, 0), colour("red"));
  EXPECT_EQ(XbaeMatrixGetCellColor(grid->widget, 0, 0), colour("yellow"));
  // The same cell is used again on purpose: a number that is no longer below zero has to take the
  // minus colours off and bring back the column's blue on grey80.
  left = leave(grid, 0, 0, "5");
  EXPECT_EQ(left.text, "5.00");
  EXPECT_EQ(XbaeMatrixGetCellBackground(grid->widget, 0, 0), colour("grey80"));
  EXPECT_EQ(XbaeMatrixGetCellColor(grid->widget, 0, 0), colour("blue"));
}

TEST_F(GridCells, AFailedCheckRefusesAndOtherReasonsOrTheGuardDoNothing) {
  ViewField* grid = makeGrid({{"Zahl", "N"}});
  checkAnswer = 0;
  Left left = leave(grid, 0, 0, "7");
  EXPECT_FALSE(left.doit);
  EXPECT_EQ(XbaeMatrixGetCellBackground(grid->widget, 0, 0), colour("orange"));
  EXPECT_EQ(leaveEvents, 0);
  // The refusal must leave the guard at 0. If it stayed set, the next leave would be ignored, as
  // the guarded call further down shows.
  EXPECT_EQ(view_->cellGuard, 0);

  // The check passes again, so only the reason can stop the conversion. A real leave would turn
  // "7" into "7.00", as "5" becomes "5.00" in the test above.
  checkAnswer = 1;
  left = leave(grid, 0, 0, "7", XbaeEnterCellReason);
  EXPECT_EQ(left.text, "7");  // not converted
  view_->cellGuard = 1;
  left = leave(grid, 0, 0, "7");
  EXPECT_EQ(left.text, "7");
  view_->cellGuard = 0;
  EXPECT_EQ(leaveEvents, 0);
}

TEST_F(GridCells, AChangedValueRaisesTheColumnsEvent) {
  ViewField* grid = makeGrid({{"Text", "A"}, {"Mehr", "A"}});
  XbaeMatrixValueChangedCallbackStruct data{};
  data.reason = XbaeValueChangedReason;
  data.column = 1;
  cellValueChanged_CB(grid->widget, view_, &data);
  EXPECT_EQ(valueChangedEvents, 1);
  // The same data with another reason must leave the count at 1.
  data.reason = XbaeLeaveCellReason;
  cellValueChanged_CB(grid->widget, view_, &data);
  EXPECT_EQ(valueChangedEvents, 1);
}

TEST_F(GridCells, TheCurrentCellIsNormalisedBeforeASave) {
  ViewField* grid = makeGrid({{"Ja", "B"}, {"Name", "A"}, {"Zahl", "C"}});
  grid->columns[1]->upperCase = 1;
  struct Case {
    int column;
    const char* value;
    const char* normalised;
  };
  // In a "B" column "j" and "1" both mean yes and become "J", and any other text such as "x"
  // becomes "N". Empty stays empty and is not turned into "N". "meier" is raised only because its
  // column has upperCase set.
  const Case cases[] = {
      {0, "j", "J"}, {0, "1", "J"}, {0, "x", "N"}, {0, "", ""}, {1, "meier", "MEIER"},
  };
  for (const Case& c : cases) {
    qmTbl_SetCellVfValue(grid, 1, c.column, c.value);
    // CheckCell4Syntax gets no call data and works on the grid's current cell, so the position has
    // to be set before each call.
    qmTbl_SetActualCellPosition(grid->widget, 1, c.column);
    CheckCell4Syntax(grid->widget, view_, nullptr);
    EXPECT_STREQ(qmTbl_GetCellVfValue(grid, 1, c.column), c.normalised) << c.value;
  }
  // An upper-case column writes the one German upper case.
  for (const talvo_test::GermanCapitals& row : talvo_test::germanCapitals()) {
    qmTbl_SetCellVfValue(grid, 1, 1, row.typed.c_str());
    qmTbl_SetActualCellPosition(grid->widget, 1, 1);
    CheckCell4Syntax(grid->widget, view_, nullptr);
    EXPECT_EQ(qmTbl_GetCellVfValue(grid, 1, 1), row.upper) << row.typed;
  }
}

// A term upper-cased by the rule ("STRASSE") finds what was stored with ß
// before ("STRAßE", "Straße"), and a term typed with ß finds "SS".
TEST_F(GridCells, SearchingFindsSharpSAndItsUpperCaseAlike) {
  ViewField* grid = makeGrid({{"Suchbegriff", "A"}}, false);
  // The literal is split after \x9F because a hex escape takes in every hex digit that follows,
  // and the E of "ENBAU" is one.
  const char* stored[] = {"GROSSMANN", "MAASSEN", "STRA\xC3\x9F" "ENBAU", "Wei\xC3\x9F"};
  qmTbl_SetNumRows(grid->widget, 4);
  for (int row = 0; row < 4; ++row) qmTbl_SetCellValue(grid->widget, row, 0, stored[row]);
  qmTbl_SetActualCellPosition(grid->widget, 0, 0);
  // A stored ß counts as two letters, and a term may end between them: "STRAS" finds "STRAßENBAU"
  // and "WEIS" finds "Weiß". "GROSX" fails at its fifth letter, where "GROSSMANN" has the second
  // S.
  const struct {
    const char* text;
    int row;  // -1: not found
  } kCases[] = {
      {"STRASSE", 2},      {"stra\xC3\x9F" "e", 2}, {"STRAS", 2},  {"WEISS", 3},
      {"wei\xC3\x9F", 3}, {"gro\xC3\x9F", 0},      {"MAA\xC3\x9F", 1}, {"STRASSX", -1},
      {"WEIS", 3},         {"GROSX", -1},
  };
  for (const auto& c : kCases) {
    int column = -1, row = -1;
    EXPECT_EQ(findeEintragInTabelle(grid->widget, c.text, &column, &row, false), c.row >= 0)
        << c.text;
    if (c.row >= 0) {
      EXPECT_EQ(row, c.row) << c.text;
    }
  }
}

// Every letter folds as the upper case writes it: a term typed and upper
// cased by the search window finds names in either case, and a key stored
// upper cased by the former rule, which left letters beyond Latin-1 small
// ("DVOřÁK"), is found by the term the rule writes now ("DVOŘÁK").
TEST_F(GridCells, SearchingFindsLettersBeyondLatin1InEitherCase) {
  ViewField* grid = makeGrid({{"Suchbegriff", "A"}}, false);
  const char* stored[] = {"DVOřÁK", "Łódź", "ΣΩΚΡΆΤΗΣ", "москва", "Işık"};
  qmTbl_SetNumRows(grid->widget, 5);
  for (int row = 0; row < 5; ++row) qmTbl_SetCellValue(grid->widget, row, 0, stored[row]);
  qmTbl_SetActualCellPosition(grid->widget, 0, 0);
  // Folding joins upper and lower case only, not accents, so "Dvorak" does not find "DVOřÁK". The
  // final ς of "Σωκράτης" matches Σ, and the dotless ı of "ışık" matches I.
  const struct {
    const char* typed;
    int row;  // -1: not found
  } kCases[] = {
      {"Dvořák", 0}, {"dvoř", 0},      {"łódź", 1},   {"ŁÓD", 1},  {"Σωκράτης", 2},
      {"σωκ", 2},    {"МОСКВА", 3},    {"ışık", 4},   {"IŞIK", 4}, {"Dvorak", -1},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.typed);
    const std::string term = qm_GermanUppercase(c.typed);  // as the search window takes it
    int column = -1, row = -1;
    EXPECT_EQ(findeEintragInTabelle(grid->widget, term.c_str(), &column, &row, false), c.row >= 0);
    if (c.row >= 0) {
      EXPECT_EQ(row, c.row);
    }
  }
}

TEST_F(GridCells, SearchingAColumnFoldsCasePerCharacter) {
  ViewField* grid = makeGrid({{"Name", "A"}, {"Ort", "A"}}, false);
  const char* names[] = {"Apfel", "MÜNCHEN", "Müller", "mülheim"};
  qmTbl_SetNumRows(grid->widget, 4);
  for (int row = 0; row < 4; ++row) qmTbl_SetCellValue(grid->widget, row, 0, names[row]);
  // The search takes its column from the current cell. The current row 3 ("mülheim") would match
  // "mü" as well, but row 1 is expected, the first match from the top.
  qmTbl_SetActualCellPosition(grid->widget, 3, 0);
  struct Case {
    const char* text;
    bool shorten;
    int row;  // -1: not found
  };
  // With shorten set, a term that finds nothing loses characters from its end until one matches:
  // "Mülx" becomes "Mül", which passes "MÜNCHEN" and finds "Müller" in row 2. "xy" is cut down to
  // "x", still finds nothing and has to report that, not match every row as an empty term.
  const Case cases[] = {
      {"mü", false, 1}, {"Müll", false, 2}, {"MÜLH", false, 3}, {"a", false, 0},
      {"x", false, -1}, {"Mülx", false, -1}, {"Mülx", true, 2}, {"xy", true, -1},
  };
  for (const Case& c : cases) {
    int column = -1, row = -1;
    EXPECT_EQ(findeEintragInTabelle(grid->widget, c.text, &column, &row, c.shorten), c.row >= 0)
        << c.text;
    if (c.row >= 0) {
      EXPECT_EQ(row, c.row) << c.text;
      EXPECT_EQ(column, 0) << c.text;
    }
  }
  int column = -1, row = -1;
  // A grid without rows has to answer not found and not read a cell.
  qmTbl_SetNumRows(grid->widget, 0);
  EXPECT_FALSE(findeEintragInTabelle(grid->widget, "a", &column, &row, false));
}

TEST_F(GridCells, SelectingACellEmptiesTheSearchAndRaisesItsEvent) {
  ViewField* grid = makeGrid({{"Name", "A"}}, false);
  // makeGrid installs no select handler, so the test adds its own.
  grid->events.bank[0][EV_CELL_SELECT] = countSelect;
  selectEvents = 0;
  std::strcpy(grid->searchText, "mü");
  XbaeMatrixSelectCellCallbackStruct data{};
  // With any reason but a selection the callback must touch neither the search text nor the count.
  data.reason = XbaeEnterCellReason;
  cellSelect_CB(grid->widget, view_, &data);
  EXPECT_STREQ(grid->searchText, "mü");
  EXPECT_EQ(selectEvents, 0);
  data.reason = XbaeSelectCellReason;
  data.row = 2;
  cellSelect_CB(grid->widget, view_, &data);
  EXPECT_STREQ(grid->searchText, "");
  EXPECT_EQ(selectEvents, 1);

  std::strcpy(grid->searchText, "ab");
  PurgeSearchExpression(grid->widget, view_, nullptr);
  EXPECT_STREQ(grid->searchText, "");
}

TEST_F(GridCells, ColumnColoursReachEveryRowAndPassUncolouredColumnsBy) {
  ViewField* grid = makeGrid({{"A", "A"}, {"B", "A"}, {"C", "A"}, {"D", "A"}});
  struct Colours {
    const char* foreground;
    const char* background;
  };
  // Column 2 has no colour of its own: its cells keep theirs, and the
  // coloured columns on both sides get their own, not a neighbour's.
  const Colours wanted[] = {{"blue", "grey80"}, {"red", "yellow"}, {nullptr, nullptr},
                            {"white", "black"}};
  for (int c = 0; c < 4; ++c) {
    // Frees the copies made by makeGrid before replacing them. A null name marks the column as
    // uncoloured.
    std::free(grid->columnForeground[c]);
    std::free(grid->columnBackground[c]);
    grid->columnForeground[c] = wanted[c].foreground ? strdup(wanted[c].foreground) : nullptr;
    grid->columnBackground[c] = wanted[c].background ? strdup(wanted[c].background) : nullptr;
  }
  // Column 2 gets cell colours that no column uses, so it shows whether the default pass leaves
  // them alone or paints a neighbour's over them.
  for (int row = 0; row < 3; ++row) {
    XbaeMatrixSetCellColor(grid->widget, row, 2, colour("green"));
    XbaeMatrixSetCellBackground(grid->widget, row, 2, colour("orange"));
  }
  qmTbl_SetCellColors2Default(0, view_);
  for (int row = 0; row < 3; ++row)
    for (int c = 0; c < 4; ++c) {
      SCOPED_TRACE("row " + std::to_string(row) + ", column " + std::to_string(c));
      // The foreground decides for both colours, since each entry of wanted has either both names
      // or neither.
      const bool own = wanted[c].foreground != nullptr;
      EXPECT_EQ(XbaeMatrixGetCellColor(grid->widget, row, c),
                colour(own ? wanted[c].foreground : "green"));
      EXPECT_EQ(XbaeMatrixGetCellBackground(grid->widget, row, c),
                colour(own ? wanted[c].background : "orange"));
    }

  // One column's colour by pixel: every row of that column, no other.
  qmTbl_SetColumnForegroundColor(grid->widget, 2, colour("navy"));
  qmTbl_SetColumnBackgroundColor(grid->widget, 2, colour("pink"));
  for (int row = 0; row < 3; ++row) {
    SCOPED_TRACE("row " + std::to_string(row));
    EXPECT_EQ(XbaeMatrixGetCellColor(grid->widget, row, 2), colour("navy"));
    EXPECT_EQ(XbaeMatrixGetCellBackground(grid->widget, row, 2), colour("pink"));
    // The neighbours on both sides must still have the colours from the default pass: column 1 is
    // checked by its foreground, column 3 by its background.
    EXPECT_EQ(XbaeMatrixGetCellColor(grid->widget, row, 1), colour("red"));
    EXPECT_EQ(XbaeMatrixGetCellBackground(grid->widget, row, 3), colour("black"));
  }
}

}  // namespace
