// Grid editing on a real Xbae matrix with its row-button bar: the row
// operations and their events, Return walking the reachable cells with its
// limits and appending rows, the other traversal keys, type-ahead search in
// lists and double clicks. Keys go through the layer's key action
// (xbae_ext::sendKey) as the bindings send them; one test types them.
#include "grid_form.h"
#include "talvo_test.h"  // before the X headers (their macros clash with gtest)
#include "program_driver.h"
#include "talvo_test_toolkit.h"

#include "qm_answers.h"
#include "qm_colour_functions.h"
#include "qm_frame.h"
#include "qm_containers.h"
#include "qm_grid.h"
#include "qm_navigation.h"
#include "qm_parameters.h"
#include "qm_trace.h"
#include "qm_view.h"
#include "qm_windows.h"
#include "xbae_ext.h"

#include <X11/keysym.h>
#include <Xbae/Matrix.h>
#include <Xm/Form.h>
#include <Xm/TextF.h>
#include <Xm/Xm.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr short kEditTable = 7;

// Calls counted by event code. The handler is a plain function without a context, so the counts
// are global and SetUp clears them before each test.
std::array<int, kEventCodes> editRaised{};
// The row events in the order they were raised, for tests where the sequence matters and not only
// the number.
std::vector<short> rowEventOrder;
// The code is used as an index and must lie below kEventCodes. The answer 1 counts as true, so the
// handler objects to nothing.
int countGridEvent(Widget, ViewRecord*, XtPointer, short code) {
  ++editRaised[static_cast<std::size_t>(code)];
  if (code >= EV_ROWS_CHANGED && code <= EV_ROW_DELETE) rowEventOrder.push_back(code);
  return 1;
}

// A column for makeGrid; the defaults make it editable and 8 wide, so a test names only what
// differs.
struct EditColumn {
  const char* title;
  const char* type;
  char editable = 1;
  int width = 8;
};

class GridEditing : public talvo_test::GridFormTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(openMainForm(700, 500));
    ASSERT_TRUE(qm_AllocCBMemory(&view_, nullptr, "GridEditing"));
    editRaised.fill(0);
    rowEventOrder.clear();
  }

  // A grid of the columns (and the hidden row-rowEventOrder column) with the bar
  // of the navigation mode, its field events counted.
  ViewField* makeGrid(const std::vector<EditColumn>& columns, short navigation = kRowButtons,
                      bool table = true) {
    for (const EditColumn& c : columns) {
      qmTbl_CreateGridItem(view_, c.editable, c.title, c.type, "", c.width, nullptr);
      qmTbl_AddItem(&view_, "GridEditing");
    }
    // Read while the field that collects the columns is still the last one; matrix() and field()
    // find the grid by this index afterwards.
    index_ = view_->lastFieldIndex;
    // One answer for each of the seven bar buttons, slots 0 to 6. What is left over is cleared
    // after the grid is built, so that it cannot answer a message a test waits for.
    for (int i = 0; i < 7; ++i) qm_QueueAnswer(-1);  // icons not installed here
    qmVw_CreateGrid(view_, "POS", form_, 1, navigation, table ? 1 : 0, "", 0, 0, 0, 0, 4, kEditTable,
                    "", "Hilfe zur Tabelle");
    qm_ClearAnswers();
    if (navigation == kRowButtonsNone) qmVw_AddItem(&view_, "GridEditing");  // finishes the grid
    ViewField* field = view_->fields[index_];
    // The handlers go in after the grid is complete, so events raised while it is built are not
    // counted.
    for (short code = 0; code < kEventCodes; ++code) field->events.bank7[code] = countGridEvent;
    talvo_test::settle(top_);
    return field;
  }

  // Looked up anew at each call through view_, so these helpers follow when a test swaps the view.
  Widget matrix() const { return view_->fields[index_]->widget; }
  ViewField* field() const { return view_->fields[index_]; }

  void fillRows(const std::vector<std::vector<const char*>>& rows) {
    // The row count comes first, so that the cells exist when they are set. A row with fewer texts
    // than columns leaves its other cells as they are.
    qmTbl_SetNumRows(matrix(), static_cast<int>(rows.size()));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r)
      for (int c = 0; c < static_cast<int>(rows[static_cast<std::size_t>(r)].size()); ++c)
        qmTbl_SetCellValue(matrix(), r, c, rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]);
  }
  std::string cell(int row, int column) const { return qmTbl_GetCellValue(matrix(), row, column); }
  // A row below 0 means that the matrix has no current cell.
  std::pair<int, int> current() const {
    int row = -1, column = -1;
    XbaeMatrixGetCurrentCell(matrix(), &row, &column);
    return {row, column};
  }
  // Calls the operation with the button of that slot as its widget, as a click would. The widget
  // matters: given the matrix instead, the operation takes the call as coming from the keyboard.
  void button(int slot, XtCallbackProc operation) {
    operation(field()->rowButtons[slot], view_, nullptr);
  }
  // Sets the text of the cell being edited; checking and formatting wait for the Return that the
  // tests send afterwards.
  void typeIntoCell(const char* text) { qmTbl_SetCellPreValue(matrix(), text); }

  short index_ = 0;
};

// Typing through XTEST into the grid with the keyboard focus: on an X server
// of its own, where no other test's window takes the focus.
class GridEditingOnOwnDisplay : public GridEditing {
 protected:
  // As a member it is constructed before SetUp runs, so the form is opened on this display, and it
  // outlives TearDown.
  const talvo_test::PrivateDisplay ownDisplay_;
};

TEST_F(GridEditing, AppendAndInsertAddRowsAtTheCursor) {
  makeGrid({{"Name", "A"}, {"Ort", "A"}});
  button(0, qmTbl_nav_append);
  EXPECT_EQ(qmTbl_GetNumRows(matrix()), 1);
  EXPECT_EQ(editRaised[EV_ROW_ADDED], 0) << "the first row of an empty grid raises nothing";

  fillRows({{"a"}, {"b"}, {"c"}});
  // The cursor stands in column 1 of the last row; the new row 3 takes over the column. The count
  // below is 1 because the append to the empty grid raised nothing.
  qmTbl_EditCell(matrix(), 2, 1);
  button(0, qmTbl_nav_append);
  EXPECT_EQ(qmTbl_GetNumRows(matrix()), 4);
  EXPECT_EQ(cell(3, 0), "");
  EXPECT_EQ(current(), std::make_pair(3, 1));
  EXPECT_EQ(editRaised[EV_ROW_ADDED], 1);
  EXPECT_EQ(view_->changed, 1);

  // Insert puts the new row where the cursor is: from row 2 the old text c moves down to row 3,
  // and the cursor stays on the empty row.
  qmTbl_EditCell(matrix(), 2, 0);
  button(1, qmTbl_nav_insert);
  EXPECT_EQ(cell(2, 0), "");
  EXPECT_EQ(cell(3, 0), "c");
  EXPECT_EQ(current(), std::make_pair(2, 0));
  EXPECT_EQ(editRaised[EV_ROW_ADDED], 2);
}

TEST_F(GridEditing, DeleteEmptiesAOneRowGridAndMarkedRowsStopAtTheLast) {
  makeGrid({{"Name", "A"}});
  field()->columns[0]->boundTable = kEditTable;  // a bound column has a default ("")
  field()->columns[0]->boundColumn = 4;
  fillRows({{"a"}});
  qmTbl_EditCell(matrix(), 0, 0);
  // The only row, not marked, is removed outright. The delete event comes first and the change of
  // the row count after it.
  button(2, qmTbl_nav_delete);
  EXPECT_EQ(qmTbl_GetNumRows(matrix()), 0);
  EXPECT_EQ(rowEventOrder, (std::vector<short>{EV_ROW_DELETE, EV_ROWS_CHANGED}));

  fillRows({{"a"}, {"b"}, {"c"}});
  qmTbl_EditCell(matrix(), 2, 0);
  // With all three rows marked two are removed; the third stays, loses its mark and is reset to
  // its defaults, so a marked delete does not empty the grid.
  for (int row = 0; row < 3; ++row) qmTbl_UserSelectRow(matrix(), row, true);
  button(2, qmTbl_nav_delete);
  ASSERT_EQ(qmTbl_GetNumRows(matrix()), 1);
  EXPECT_EQ(cell(0, 0), "") << "the row left takes its defaults";
  EXPECT_FALSE(qmTbl_IsRowUserSelected(matrix(), 0));
}

TEST_F(GridEditing, MovingPastTheEndsChangesNothing) {
  makeGrid({{"Name", "A"}});
  fillRows({{"a"}, {"b"}});
  qmTbl_EditCell(matrix(), 0, 0);
  // Up in the first row and down in the last one have no neighbour to change places with, so they
  // must not raise the move event either.
  button(4, qmTbl_nav_up);
  qmTbl_EditCell(matrix(), 1, 0);
  button(5, qmTbl_nav_down);
  EXPECT_EQ(cell(0, 0), "a");
  EXPECT_EQ(editRaised[EV_ROW_MOVED], 0);
  // A real move for comparison: the cursor is still on row 1, the two rows change places and the
  // cursor goes along to row 0.
  button(4, qmTbl_nav_up);
  EXPECT_EQ(cell(0, 0), "b");
  EXPECT_EQ(cell(1, 0), "a");
  EXPECT_EQ(current(), std::make_pair(0, 0));
  EXPECT_EQ(editRaised[EV_ROW_MOVED], 1);
}

TEST_F(GridEditing, ACopiedPictureCellOwnsItsPixmap) {
  makeGrid({{"Name", "A"}, {"Bild", "V"}});
  fillRows({{"a"}});
  const char* xpm = "/* XPM */ static char *p[] = {\"2 2 1 1\", \". c red\", \"..\", \"..\"};";
  qmTbl_FillPixmap2Cell(matrix(), 0, 1, xpm, 0);
  qmTbl_EditCell(matrix(), 0, 0);
  // The copy takes the cursor's row and pushes the source down, so from here on row 0 is the copy
  // and row 1 the source.
  button(3, qmTbl_nav_copy);
  ASSERT_EQ(qmTbl_GetNumRows(matrix()), 2);
  EXPECT_EQ(cell(0, 0), "a");
  EXPECT_EQ(editRaised[EV_ROW_COPIED], 1);
  EXPECT_EQ(editRaised[EV_ROWS_CHANGED], 1);
  Pixmap copy = 0, copyMask = 0, source = 0, sourceMask = 0;
  qmTbl_GetPixmap(matrix(), 0, 1, &copy, &copyMask);
  qmTbl_GetPixmap(matrix(), 1, 1, &source, &sourceMask);
  EXPECT_NE(copy, source);
  qmTbl_FillPixmap2Cell(matrix(), 1, 1, "", 0);  // clears the source
  qmTbl_GetPixmap(matrix(), 0, 1, &copy, &copyMask);
  EXPECT_NE(copy, static_cast<Pixmap>(XmUNSPECIFIED_PIXMAP));
  Window root = 0;
  int x = 0, y = 0;
  unsigned width = 0, height = 0, border = 0, depth = 0;
  // Asks the X server itself: a pixmap id can still stand in the cell after the pixmap has been
  // freed, and then this call would fail.
  EXPECT_TRUE(XGetGeometry(XtDisplay(matrix()), copy, &root, &x, &y, &width, &height, &border,
                           &depth));
  const auto* picture = static_cast<const GridCellPicture*>(qmTbl_GetUserData(matrix(), 0, 1));
  ASSERT_NE(picture, nullptr);
  EXPECT_STREQ(picture->texts[0], xpm);
}

TEST_F(GridEditing, HelpAndOperationsWithoutACurrentRow) {
  makeGrid({{"Name", "A"}});
  button(6, qmTbl_nav_help);
  const InformationWindowCall& call = qmVw_LastInformationWindowCall();
  EXPECT_EQ(call.title, "Info");
  // The window gets its text as compound text, which has to be converted before it can be
  // searched.
  EXPECT_NE(talvo_test::compoundText(call.text).find("Hilfe zur Tabelle"), std::string::npos);

  // A row without a current cell: the notice, nothing changes.
  fillRows({{"a"}, {"b"}});
  // Whether the matrix has a current cell after filling is its own affair, so the notice is
  // checked only when there is none.
  if (current().first < 0) {
    qm_QueueAnswer(-1);
    button(2, qmTbl_nav_delete);
    EXPECT_EQ(qmTbl_GetNumRows(matrix()), 2);
    EXPECT_NE((qmVw_LastInformationWindowCall().title + qmVw_LastInformationWindowCall().heading +
               talvo_test::compoundText(qmVw_LastInformationWindowCall().text))
                  .find("Wählen Sie zuerst eine Zeile der Tabelle aus."),
              std::string::npos);
  }
  // From the keyboard a grid without look-up columns runs no operation.
  qmTbl_EditCell(matrix(), 0, 0);
  qmTbl_nav_append(matrix(), view_, nullptr);
  EXPECT_EQ(qmTbl_GetNumRows(matrix()), 2);
}

TEST_F(GridEditing, ReturnChecksTheLimitsAndWalksOn) {
  makeGrid({{"Menge", "N"}, {"Name", "A"}});
  GridColumn* amount = field()->columns[0];
  // Index 0 is the lower limit, index 1 the upper one.
  amount->limits[0] = 1;
  amount->limits[1] = 10;
  fillRows({{"", ""}});
  qmTbl_EditCell(matrix(), 0, 0);
  struct Case {
    float lower, upper;
    unsigned char noZero;
    const char* typed;
    const char* message;
  };
  // A limit of 0 means no limit on that side, which also picks the message: 2 and 0 give "ab 2", 0
  // and 10 give "bis 10". A typed 0 is therefore refused only through noZero, as in the last case
  // with both limits open.
  const Case refused[] = {
      {1, 10, 0, "11", "Sie können in das Feld Menge Werte von 1 bis 10 eingeben."},
      {2, 0, 0, "1", "Sie können in das Feld Menge Werte ab 2 eingeben."},
      {0, 10, 0, "12", "Sie können in das Feld Menge Werte bis 10 eingeben."},
      {0, 0, 1, "0", "Sie dürfen in das Feld Menge keinen Wert 0 eingeben."},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.typed);
    amount->limits[0] = c.lower;
    amount->limits[1] = c.upper;
    amount->noZero = c.noZero;
    typeIntoCell(c.typed);
    // Answers the message window that the refusal opens, and must be queued before the key is
    // sent.
    qm_QueueAnswer(-1);
    xbae_ext::sendKey(matrix(), "Return", nullptr);
    const InformationWindowCall& call = qmVw_LastInformationWindowCall();
    EXPECT_EQ(call.heading, "Eingabegrenzen");
    EXPECT_EQ(talvo_test::compoundText(call.text), c.message);
    EXPECT_EQ(current(), std::make_pair(0, 0)) << "the cursor stays";
  }
  amount->limits[0] = 1;
  amount->limits[1] = 10;
  amount->noZero = 0;
  // The counter is compared, because the texts of the last refusal are still there and would prove
  // nothing.
  const int calls = qmVw_LastInformationWindowCall().calls;
  typeIntoCell("5");
  xbae_ext::sendKey(matrix(), "Return", nullptr);
  EXPECT_EQ(qmVw_LastInformationWindowCall().calls, calls) << "nothing more is shown";
  EXPECT_EQ(current(), std::make_pair(0, 1));
  // The accepted text is put into the column's form on leaving the cell: 5 becomes 5.00.
  EXPECT_EQ(cell(0, 0), "5.00");
}

TEST_F(GridEditing, ReturnInTheLastCellAppendsARowUnlessForbidden) {
  // The closed column Nr is skipped by Return, so a new row is entered in column 1 and not in
  // column 0.
  makeGrid({{"Nr", "A", 0}, {"Name", "A"}, {"Ort", "A"}});
  fillRows({{"1", "a", "x"}});
  qmTbl_EditCell(matrix(), 0, 2);
  // With the ban the cursor stays in the last cell; it does not wrap to the start of the grid.
  field()->noNewRow = 1;
  xbae_ext::sendKey(matrix(), "Return", nullptr);
  EXPECT_EQ(qmTbl_GetNumRows(matrix()), 1);
  EXPECT_EQ(current(), std::make_pair(0, 2));

  field()->noNewRow = 0;
  xbae_ext::sendKey(matrix(), "Return", nullptr);
  ASSERT_EQ(qmTbl_GetNumRows(matrix()), 2);
  EXPECT_EQ(current(), std::make_pair(1, 1)) << "the first reachable cell of the new row";

  // Up out of the untouched appended row removes it again.
  XbaeMatrixTraverseCellCallbackStruct up{};
  up.reason = XbaeTraverseCellReason;
  up.row = 1;
  up.column = 1;
  up.next_row = 0;
  up.next_column = 1;
  up.param = const_cast<String>("Up");
  // Called directly with what Xbae would pass for Up from row 1 to row 0. The callback may change
  // next_row; since the removed row lies below the target, 0 stays right.
  traverseCellCB(matrix(), view_, &up);
  EXPECT_EQ(qmTbl_GetNumRows(matrix()), 1);
  EXPECT_EQ(up.next_row, 0);
}

TEST_F(GridEditing, DownTheColumnsWithAnEventAtEachColumnChange) {
  makeGrid({{"Name", "A"}, {"Ort", "A"}}, kRowButtonsNone);
  // Return now walks down a column before it goes to the next: (0,0), (1,0), (0,1), (1,1). Only
  // the step from (1,0) to (0,1) changes the column and raises the jump event.
  field()->traversalDirection = 1;
  fillRows({{"a", "x"}, {"b", "y"}});
  qmTbl_EditCell(matrix(), 0, 0);
  xbae_ext::sendKey(matrix(), "Return", nullptr);
  EXPECT_EQ(current(), std::make_pair(1, 0));
  EXPECT_EQ(editRaised[EV_JUMP_CELL], 0);
  xbae_ext::sendKey(matrix(), "Return", nullptr);
  EXPECT_EQ(current(), std::make_pair(0, 1));
  EXPECT_EQ(editRaised[EV_JUMP_CELL], 1);
  // The first of these reaches the last cell, the second finds nothing beyond it and stays.
  xbae_ext::sendKey(matrix(), "Return", nullptr);
  xbae_ext::sendKey(matrix(), "Return", nullptr);
  EXPECT_EQ(current(), std::make_pair(1, 1)) << "no row is added without the full bar";
  EXPECT_EQ(qmTbl_GetNumRows(matrix()), 2);
}

TEST_F(GridEditing, APointerPressOnAClosedColumnKeepsTheCursor) {
  makeGrid({{"Name", "A"}, {"Fest", "A", 0}, {"Ort", "A"}});
  // Column 1 is closed by its editable flag; column 2 is editable but closed by this flag bit.
  // Both must refuse the pointer.
  field()->columns[2]->flags |= 0x200;
  fillRows({{"a", "b", "c"}});
  qmTbl_EditCell(matrix(), 0, 0);
  for (int target : {1, 2}) {
    XbaeMatrixTraverseCellCallbackStruct press{};
    press.reason = XbaeTraverseCellReason;
    press.row = 0;
    press.column = 0;
    press.next_row = 0;
    press.next_column = target;
    press.param = const_cast<String>("Pointer");
    traverseCellCB(matrix(), view_, &press);
    // The callback refuses by writing the current column back into next_column, which Xbae then
    // uses as the target.
    EXPECT_EQ(press.next_column, 0) << target;
  }
}

TEST_F(GridEditing, TypingInAListSearchesTheColumn) {
  makeGrid({{"Name", "A", 0, 20}}, kRowButtonsNone, false);
  fillRows({{"Anton"}, {"Maus"}, {"mühle"}, {"Müller"}});
  qmTbl_EditCell(matrix(), 0, 0);
  // Builds the modify callback Xbae sends for typed text. The list uses the text as a search key
  // and clears doit, so the cell keeps its value.
  auto typed = [&](const char* text) {
    XmTextBlockRec block{const_cast<char*>(text), static_cast<int>(std::strlen(text)), XmFMT_8_BIT};
    XmTextVerifyCallbackStruct verify{};
    verify.reason = XmCR_MODIFYING_TEXT_VALUE;
    verify.doit = True;
    verify.text = &block;
    XbaeMatrixModifyVerifyCallbackStruct data{};
    data.reason = XbaeModifyVerifyReason;
    data.row = current().first;
    data.column = 0;
    data.verify = &verify;
    data.prev_text = "";
    cellModify_CB(matrix(), view_, &data);
    EXPECT_FALSE(verify.doit) << "the typed text never reaches the cell";
  };
  // The search ignores case: from Anton, m finds Maus in row 1. The ü then extends the key to mü,
  // and the first match is mühle in row 2, not Müller in row 3.
  typed("m");
  EXPECT_EQ(current().first, 1);
  typed("ü");
  EXPECT_EQ(current().first, 2) << "Mü in any case";
  EXPECT_STREQ(field()->searchText, "mü");
  // The key müx matches no row, so it falls back to mü and the cursor stays; the next letter can
  // go on from there.
  typed("x");
  EXPECT_EQ(current().first, 2);
  EXPECT_STREQ(field()->searchText, "mü") << "a letter matching nothing is dropped";
}

TEST_F(GridEditing, DoubleClicksMarkRowsOrChooseFromAList) {
  makeGrid({{"Name", "A"}});
  fillRows({{"a"}, {"b"}});
  qmTbl_EditCell(matrix(), 1, 0);
  doubleClickCB(matrix(), view_, nullptr);
  EXPECT_TRUE(qmTbl_IsRowUserSelected(matrix(), 1));
  EXPECT_EQ(editRaised[EV_DOUBLE_CLICK], 1);
  // The mark is a toggle: a second double click on the same row takes it off.
  doubleClickCB(matrix(), view_, nullptr);
  EXPECT_FALSE(qmTbl_IsRowUserSelected(matrix(), 1));

  ViewRecord* owner = nullptr;
  ASSERT_TRUE(qm_AllocCBMemory(&owner, nullptr, "GridEditing"));
  ViewRecord* list = nullptr;
  ASSERT_TRUE(qm_AllocCBMemory(&list, owner, "GridEditing"));
  // A calling view makes the double click a choice that is handed back to that view, where the
  // plain grid above only marked the row.
  list->callingView = owner;
  list->shell = top_;
  // makeGrid, matrix() and field() work on view_, so the list view takes its place until the swap
  // below puts the fixture's own view back.
  std::swap(view_, list);
  makeGrid({{"Name", "A", 1, 20}}, kRowButtonsNone, false);
  fillRows({{"a"}});
  qmTbl_EditCell(matrix(), 0, 0);
  const std::size_t mark = talvo_test::traceMark();
  doubleClickCB(matrix(), view_, nullptr);
  // The list chooses (it has no reply field, so only the handover's trace).
  EXPECT_NE(talvo_test::traceSince(mark).find("SLGrid2View_CB; no parent directive in grid found"),
            std::string::npos);
  EXPECT_EQ(talvo_test::takeUnusedAnswers(), "");
  std::swap(view_, list);
  // The shell is the fixture's top_ and was only lent to the list view. The list is freed before
  // the owner it was allocated under.
  list->shell = nullptr;
  qm_FreeCBMemory(&list);
  qm_FreeCBMemory(&owner);
}

TEST_F(GridEditingOnOwnDisplay, TypedKeysReachTheTraversal) {
  talvo_test::PointerLock lock;
  makeGrid({{"Menge", "N"}, {"Name", "A"}});
  field()->columns[0]->limits[0] = 1;
  field()->columns[0]->limits[1] = 10;
  fillRows({{"", ""}});
  Display* display = XtDisplay(top_);
  XWarpPointer(display, None, XtWindow(matrix()), 0, 0, 0, 0, 5, 5);
  // Keys sent through XTEST go to the window with the server's input focus. The shell gets that
  // here, and the traversal below moves Motif's focus on to the cell editor.
  XSetInputFocus(display, XtWindow(top_), RevertToParent, CurrentTime);
  talvo_test::settle(top_);
  qmTbl_EditCell(matrix(), 0, 0);
  Widget editor = nullptr;
  qmTbl_GetTextWidget(matrix(), &editor);
  ASSERT_TRUE(XmProcessTraversal(editor, XmTRAVERSE_CURRENT));
  talvo_test::settle(top_);
  auto press = [&](KeySym key, KeySym modifier = NoSymbol) {
    talvo_test::pressKey(top_, key, modifier);
  };
  // Two keys type 11, just above the limit of 10.
  press(XK_1);
  press(XK_1);
  qm_QueueAnswer(-1);
  const int calls = qmVw_LastInformationWindowCall().calls;
  press(XK_Return);
  EXPECT_EQ(qmVw_LastInformationWindowCall().calls, calls + 1);
  EXPECT_EQ(qmVw_LastInformationWindowCall().heading, "Eingabegrenzen");
  EXPECT_EQ(current(), std::make_pair(0, 0));
  // Empties the refused 11, which is still in the editor; otherwise the 5 would be added to it.
  typeIntoCell("");
  press(XK_5);
  press(XK_Return);
  EXPECT_EQ(current(), std::make_pair(0, 1));
  EXPECT_EQ(cell(0, 0), "5.00");
  // Ctrl+Return accepts, walks on (a row is appended) and gives the focus
  // to the traversal target; with the suppress byte the focus stays once.
  Widget target = XtVaCreateManagedWidget("target", xmTextFieldWidgetClass, form_, XmNtopAttachment,
                                          XmATTACH_FORM, nullptr);
  talvo_test::settle(top_);
  field()->traversalTarget = target;
  // The byte works once: this Ctrl+Return still accepts and appends a row, but leaves the focus in
  // the grid and sets the byte back to 0.
  field()->suppressTraversal = 1;
  press(XK_Return, XK_Control_L);
  EXPECT_EQ(current(), std::make_pair(1, 0));
  EXPECT_NE(XmGetFocusWidget(matrix()), target);
  EXPECT_EQ(field()->suppressTraversal, 0);
  // Removes the appended row and returns to the last cell, so that the second Ctrl+Return starts
  // from the same state with only the byte different.
  qmTbl_DeleteRows(matrix(), 1, 1);
  qmTbl_EditCell(matrix(), 0, 1);
  ASSERT_TRUE(XmProcessTraversal(editor, XmTRAVERSE_CURRENT));
  talvo_test::settle(top_);
  press(XK_Return, XK_Control_L);
  EXPECT_EQ(XmGetFocusWidget(matrix()), target);
  qmTbl_DeleteRows(matrix(), 1, 1);
  qmTbl_EditCell(matrix(), 0, 1);
  // The focus is on the target now; without this step the next keys would not reach the grid.
  ASSERT_TRUE(XmProcessTraversal(editor, XmTRAVERSE_CURRENT));
  talvo_test::settle(top_);
  // Ctrl+Insert is the append accelerator and a grid key: one row only.
  field()->columns[1]->widget = matrix();  // a look-up column lets keys reach the rows
  // Were the key handled both as accelerator and as grid key, there would be three rows.
  press(XK_Insert, XK_Control_L);
  EXPECT_EQ(qmTbl_GetNumRows(matrix()), 2);
}

Widget selectedWith = nullptr;
int lookUps = 0;
// Stands in for a column's look-up and records the widget it is called with, to be compared with
// the column's selectionWidget.
int noteLookUp(Widget widget, ViewRecord*, XtPointer) {
  selectedWith = widget;
  ++lookUps;
  return 0;
}

TEST_F(GridEditing, FindCallsTheLookUpOfTheColumnBeingEdited) {
  makeGrid({{"Konto", "A"}, {"Name", "A"}, {"Ort", "A"}}, kRowButtonsNone);
  fillRows({{"1", "a", "x"}, {"2", "b", "y"}});
  field()->columns[1]->selectionRoutine = noteLookUp;
  field()->columns[1]->selectionWidget = top_;
  field()->columns[2]->selectionRoutine = noteLookUp;  // no selection widget
  // Column 0 has no routine and does nothing, column 1 has a routine and a widget and is called,
  // column 2 lacks the widget and gets a message instead of the call.
  const struct {
    int column;
    int lookUps;
    int messages;
  } kCases[] = {{0, 0, 0}, {1, 1, 0}, {2, 0, 1}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.column);
    qmTbl_EditCell(matrix(), 1, c.column);
    Widget focused = nullptr;
    // FindView_CB is called without a widget and must find the column through the cursor, so the
    // cell editor has to be the cursor widget beforehand.
    ASSERT_TRUE(qmVw_getCursorWidget(nullptr, view_, &focused)) << "the cell editor";
    lookUps = 0;
    selectedWith = nullptr;
    const int messages = qmVw_LastInformationWindowCall().calls;
    // Queued in all three cases although only column 2 uses it; the clearing after the call drops
    // it in the others.
    qm_QueueAnswer(-1);  // the message window
    FindView_CB(nullptr, view_, nullptr);
    qm_ClearAnswers();
    EXPECT_EQ(lookUps, c.lookUps);
    if (c.lookUps > 0) {
      EXPECT_EQ(selectedWith, top_);
    }
    EXPECT_EQ(qmVw_LastInformationWindowCall().calls, messages + c.messages);
  }
}

TEST_F(GridEditing, TheFirstActiveFieldStartsEditingInTheFirstEditableCellOfAFilledGrid) {
  makeGrid({{"Pos", "I", 0}, {"Name", "A"}}, kRowButtonsNone);
  // The position is remembered rather than assumed, as only the lack of a change matters here.
  const std::pair<int, int> empty = current();
  qmVw_Traverse2FirstActiveField(nullptr, view_, nullptr);
  EXPECT_EQ(current(), empty) << "an empty grid starts nothing";
  fillRows({{"1", "a"}, {"2", "b"}});
  // The cursor is put away from the expected cell, so that the jump shows. Row 0 is the first row,
  // and its column 0 is closed, which leaves (0,1).
  qmTbl_EditCell(matrix(), 1, 0);
  qmVw_Traverse2FirstActiveField(nullptr, view_, nullptr);
  EXPECT_EQ(current(), std::make_pair(0, 1));
  qmTbl_EditCell(matrix(), 1, 0);
  // Closes the whole field; the column Name is still editable, but the cursor must not be moved to
  // it.
  field()->editable = 0;
  qmVw_Traverse2FirstActiveField(nullptr, view_, nullptr);
  EXPECT_EQ(current(), std::make_pair(1, 0)) << "a grid without input is left as it is";
}

}  // namespace
