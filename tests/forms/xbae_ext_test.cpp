// The matrix side values on real Xbae matrices: load values, input status,
// user marks and user data stay on the row holding their text through
// every sequence of adds, deletes, swaps, sorts and writes past the end;
// positions outside the matrix read as empty and are not stored.
#include "talvo_test.h"  // before the X headers (their macros clash with gtest)
#include "talvo_test_toolkit.h"
#include "program_driver.h"

#include "qm_grid.h"
#include "xbae_ext.h"

#include <Xbae/Matrix.h>
#include <Xbae/MatrixP.h>
#include <Xm/Form.h>
#include <Xm/Text.h>
#include <Xm/TextF.h>
#include <Xm/Xm.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

int markerData = 0;

// The row whose first cell holds the text, or -1.
int rowOf(Widget matrix, const std::string& text) {
  for (int row = 0; row < qmTbl_GetNumRows(matrix); ++row)
    if (qmTbl_GetCellValue(matrix, row, 0) == text) return row;
  return -1;
}

class MatrixSides : public ::testing::Test {
 protected:
  void SetUp() override {
    TALVO_REQUIRE_DISPLAY(dpy);
    top_ = talvo_test::openFrameTopLevel("talvo", 400, 300);
    Widget form = XtVaCreateManagedWidget("form", xmFormWidgetClass, top_, nullptr);
    matrix_ = XtVaCreateManagedWidget("table", xbaeMatrixWidgetClass, form, XmNcolumns, 3,
                                      XmNrows, 0, nullptr);
    talvo_test::settle(top_);
  }

  // A second matrix of three columns right of the first, for comparing.
  Widget matrixBeside(const char* name) {
    return XtVaCreateManagedWidget(name, xbaeMatrixWidgetClass, XtParent(matrix_), XmNcolumns, 3,
                                   XmNrows, 0, XmNleftAttachment, XmATTACH_WIDGET, XmNleftWidget,
                                   matrix_, nullptr);
  }

  // Six rows "r0".."r5"; row 5 carries every side value, row 2 a load
  // value and status of its own.
  void fillSixRows() {
    qmTbl_SetNumRows(matrix_, 6);
    for (int row = 0; row < 6; ++row)
      qmTbl_SetCellValue(matrix_, row, 0, ("r" + std::to_string(row)).c_str());
    qmTbl_SetCellLoadValue(matrix_, 5, 1, "L5");
    qmTbl_SetInputStatus(matrix_, 5, 1, 4);
    qmTbl_UserSelectRow(matrix_, 5, true);
    qmTbl_SetUserData(matrix_, 5, 2, &markerData);
    qmTbl_SetCellLoadValue(matrix_, 2, 0, "L2");
    qmTbl_SetInputStatus(matrix_, 2, 0, 2);
  }

  // Every row's side values belong to the text it holds.
  void expectSidesOnTheirRows() {
    for (int row = 0; row < qmTbl_GetNumRows(matrix_); ++row) {
      const std::string text = qmTbl_GetCellValue(matrix_, row, 0);
      SCOPED_TRACE("row " + std::to_string(row) + " \"" + text + "\"");
      const bool five = text == "r5", two = text == "r2";
      EXPECT_STREQ(qmTbl_GetCellLoadValue(matrix_, row, 1), five ? "L5" : "");
      EXPECT_EQ(qmTbl_GetInputStatus(matrix_, row, 1), five ? 4 : 0);
      EXPECT_EQ(qmTbl_IsRowUserSelected(matrix_, row), five);
      EXPECT_EQ(qmTbl_GetUserData(matrix_, row, 2), five ? &markerData : nullptr);
      EXPECT_STREQ(qmTbl_GetCellLoadValue(matrix_, row, 0), two ? "L2" : "");
      EXPECT_EQ(qmTbl_GetInputStatus(matrix_, row, 0), two ? 2 : 0);
    }
  }

  Widget top_ = nullptr;
  Widget matrix_ = nullptr;
};

// Matrices whose pixels are compared, on an X server of their own: no
// window of a test beside them covers theirs.
class MatrixSidesDrawn : public MatrixSides {
  const talvo_test::PrivateDisplay ownDisplay_;
};

int descendingByText(Widget matrix, int a, int b, void*) {
  return -std::strcmp(XbaeMatrixGetCell(matrix, a, 0), XbaeMatrixGetCell(matrix, b, 0));
}

TEST_F(MatrixSides, SideValuesFollowTheirRowsThroughOperationSequences) {
  using Step = std::function<void(Widget)>;
  const Step addTwoAtTop = [](Widget m) { qmTbl_AddRows(m, 0, 2); };
  const Step deleteRowOne = [](Widget m) { qmTbl_DeleteRows(m, 1, 1); };
  const Step swapFiveWithTop = [](Widget m) {
    qmTbl_SwapRows(m, rowOf(m, "r5"), 0);
  };
  const Step sortDescending = [](Widget m) {
    qmTbl_Sort(m, descendingByText, nullptr);
  };
  const Step writePastEnd = [](Widget m) { qmTbl_SetCellValue(m, 9, 0, "x"); };
  const Step deleteMarkedRow = [](Widget m) {
    qmTbl_DeleteRows(m, rowOf(m, "r5"), 1);
  };
  const Step addBeforeMarked = [](Widget m) {
    qmTbl_AddRows(m, rowOf(m, "r5"), 3);
  };
  struct Case {
    const char* what;
    std::vector<Step> steps;
    int rows;          // row count afterwards
    bool markedKept;   // "r5" still present
  };
  const Case cases[] = {
      {"add, delete, swap, sort", {addTwoAtTop, deleteRowOne, swapFiveWithTop, sortDescending}, 7,
       true},
      {"rows added right before the marked row", {addBeforeMarked}, 9, true},
      {"swap twice", {swapFiveWithTop, swapFiveWithTop}, 6, true},
      {"write past the end, then sort", {writePastEnd, sortDescending}, 10, true},
      {"the marked row deleted", {deleteMarkedRow, sortDescending}, 5, false},
      {"delete above, add at top, sort", {deleteRowOne, addTwoAtTop, sortDescending}, 7, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    qmTbl_SetNumRows(matrix_, 0);
    fillSixRows();
    for (const Step& step : c.steps) step(matrix_);
    EXPECT_EQ(qmTbl_GetNumRows(matrix_), c.rows);
    EXPECT_EQ(rowOf(matrix_, "r5") >= 0, c.markedKept);
    EXPECT_EQ(qmTbl_GetUserSelectionCells(matrix_), c.markedKept ? 3 : 0);
    expectSidesOnTheirRows();
  }
}

TEST_F(MatrixSides, RowsFilledAsideReachTheMatrixInOneCallWithTheirSides) {
  qmTbl_SetNumRows(matrix_, 2);
  xbae_ext::beginFill(matrix_, 3);
  EXPECT_EQ(XbaeMatrixNumRows(matrix_), 0);
  EXPECT_EQ(qmTbl_GetNumRows(matrix_), 3);
  for (int row = 0; row < 3; ++row) {
    qmTbl_SetCellValue(matrix_, row, 0, ("f" + std::to_string(row)).c_str());
    qmTbl_SetInputStatus(matrix_, row, 1, 2);
  }
  qmTbl_SetCellLoadValue(matrix_, 1, 2, "L");
  EXPECT_STREQ(qmTbl_GetCellValue(matrix_, 2, 0), "f2");
  EXPECT_EQ(XbaeMatrixNumRows(matrix_), 0);
  xbae_ext::endFill(matrix_);
  ASSERT_EQ(XbaeMatrixNumRows(matrix_), 3);
  EXPECT_STREQ(XbaeMatrixGetCell(matrix_, 1, 0), "f1");
  EXPECT_EQ(qmTbl_GetInputStatus(matrix_, 2, 1), 2);
  EXPECT_STREQ(qmTbl_GetCellLoadValue(matrix_, 1, 2), "L");

  // Rewritten cells, a text longer than the fill's text blocks and many
  // texts across their ends reach the matrix as last written.
  const std::string longText(70000, 'x');
  xbae_ext::beginFill(matrix_, 400, 23);
  for (int row = 0; row < 400; ++row)
    qmTbl_SetCellValue(matrix_, row, 1, ("row " + std::to_string(row) + std::string(200, '-')).c_str());
  qmTbl_SetCellValue(matrix_, 0, 0, "kurz");
  qmTbl_SetCellValue(matrix_, 0, 0, "länger als vorher");
  qmTbl_SetCellValue(matrix_, 5, 0, longText.c_str());
  qmTbl_SetCellValue(matrix_, 6, 0, "danach");
  qmTbl_SetCellValue(matrix_, 7, 0, "leer");
  qmTbl_SetCellValue(matrix_, 7, 0, "");
  EXPECT_STREQ(qmTbl_GetCellValue(matrix_, 0, 0), "länger als vorher");
  xbae_ext::endFill(matrix_);
  ASSERT_EQ(XbaeMatrixNumRows(matrix_), 400);
  EXPECT_STREQ(XbaeMatrixGetCell(matrix_, 0, 0), "länger als vorher");
  EXPECT_EQ(std::string(XbaeMatrixGetCell(matrix_, 5, 0)), longText);
  EXPECT_STREQ(XbaeMatrixGetCell(matrix_, 6, 0), "danach");
  EXPECT_STREQ(XbaeMatrixGetCell(matrix_, 7, 0), "");
  EXPECT_STREQ(XbaeMatrixGetCell(matrix_, 8, 0), "");
  for (int row = 0; row < 400; ++row) {
    ASSERT_EQ(std::string(XbaeMatrixGetCell(matrix_, row, 1)),
              "row " + std::to_string(row) + std::string(200, '-'));
    ASSERT_EQ(XbaeMatrixGetRowHeight(matrix_, row), 23);  // the fill's row height
  }

  // Writing past the held rows, or the matrix's own cell data, adds them first.
  xbae_ext::beginFill(matrix_, 2);
  qmTbl_SetCellValue(matrix_, 0, 0, "a");
  qmTbl_SetUserData(matrix_, 1, 1, &markerData);
  EXPECT_EQ(XbaeMatrixNumRows(matrix_), 2);
  EXPECT_STREQ(XbaeMatrixGetCell(matrix_, 0, 0), "a");
  xbae_ext::beginFill(matrix_, 1);
  qmTbl_SetCellValue(matrix_, 4, 0, "e");
  EXPECT_EQ(XbaeMatrixNumRows(matrix_), 5);
  EXPECT_STREQ(qmTbl_GetCellValue(matrix_, 4, 0), "e");
}

TEST_F(MatrixSides, SortOrdersTextsAndKeepsAllRows) {
  fillSixRows();
  qmTbl_Sort(matrix_, descendingByText, nullptr);
  for (int row = 0; row < 6; ++row)
    EXPECT_EQ(qmTbl_GetCellValue(matrix_, row, 0), "r" + std::to_string(5 - row));
  EXPECT_TRUE(qmTbl_IsRowUserSelected(matrix_, 0));
}

TEST_F(MatrixSides, PositionsOutsideReadEmptyAndWritesGrow) {
  EXPECT_EQ(qmTbl_GetNumRows(matrix_), 0);
  int row = 7, column = 7;
  EXPECT_FALSE(qmTbl_GetCellPosition(matrix_, &row, &column));
  EXPECT_EQ(row, -1);
  EXPECT_EQ(column, -1);
  EXPECT_EQ(qmTbl_GetRow(matrix_), -1);

  qmTbl_SetNumRows(matrix_, 3);
  EXPECT_STREQ(qmTbl_GetCellValue(matrix_, 3, 0), "");
  EXPECT_STREQ(qmTbl_GetCellValue(matrix_, -1, 0), "");
  EXPECT_STREQ(qmTbl_GetCellLoadValue(matrix_, 0, 5), "");
  EXPECT_EQ(qmTbl_GetInputStatus(matrix_, 8, 0), 0);
  EXPECT_EQ(qmTbl_GetUserData(matrix_, 0, 9), nullptr);
  EXPECT_FALSE(qmTbl_IsRowUserSelected(matrix_, 3));
  EXPECT_FALSE(qmTbl_IsCellTraversable(matrix_, 3, 0));
  EXPECT_TRUE(qmTbl_IsCellTraversable(matrix_, 2, 2));
  Pixmap pixmap = 0, mask = 0;
  qmTbl_GetPixmap(matrix_, 5, 5, &pixmap, &mask);
  EXPECT_EQ(pixmap, static_cast<Pixmap>(XmUNSPECIFIED_PIXMAP));
  EXPECT_EQ(mask, static_cast<Pixmap>(XmUNSPECIFIED_PIXMAP));

  qmTbl_SetInputStatus(matrix_, 5, 0, 4);  // outside: not stored, no growth
  EXPECT_EQ(qmTbl_GetNumRows(matrix_), 3);
  qmTbl_SetRowHeight(matrix_, 3, 40);  // outside: ignored
  EXPECT_EQ(qmTbl_GetNumRows(matrix_), 3);

  qmTbl_SetCellValue(matrix_, 9, 0, "neun");
  EXPECT_EQ(qmTbl_GetNumRows(matrix_), 10);
  EXPECT_STREQ(qmTbl_GetCellValue(matrix_, 9, 0), "neun");
  qmTbl_SetCellLoadValue(matrix_, 10, 4, "L");
  EXPECT_EQ(qmTbl_GetNumRows(matrix_), 11);
  EXPECT_EQ(qmTbl_GetNumColumns(matrix_), 5);
  EXPECT_STREQ(qmTbl_GetCellLoadValue(matrix_, 10, 4), "L");

  qmTbl_SetNumRows(matrix_, -1);
  EXPECT_EQ(qmTbl_GetNumRows(matrix_), 0);
  EXPECT_TRUE(qmTbl_isTableEmpty(matrix_));
}

TEST_F(MatrixSides, UserMarksCountEveryCellAndShowInTheirColours) {
  qmTbl_SetNumRows(matrix_, 100);
  for (int row = 0; row < 100; ++row) qmTbl_UserSelectRow(matrix_, row, true);
  EXPECT_EQ(qmTbl_GetUserSelectionCells(matrix_), 300);
  EXPECT_TRUE(qmTbl_IsUserSelection(matrix_));
  for (int row = 0; row < 100; ++row) qmTbl_UserSelectRow(matrix_, row, false);
  EXPECT_FALSE(qmTbl_IsUserSelection(matrix_));

  qmTbl_SetNumRows(matrix_, 2);
  qmTbl_SetCellBackgroundColor(matrix_, 1, 0, 7);
  const Pixel plain = XbaeMatrixGetCellBackground(matrix_, 0, 0);
  xbae_ext::setUserSelectionColours(matrix_, 11, 12);
  qmTbl_UserSelectRow(matrix_, 1, true);
  EXPECT_EQ(XbaeMatrixGetCellBackground(matrix_, 1, 0), 12u);
  EXPECT_EQ(XbaeMatrixGetCellColor(matrix_, 1, 2), 11u);
  qmTbl_SwapRows(matrix_, 0, 1);  // the mark and its colours move together
  EXPECT_TRUE(qmTbl_IsRowUserSelected(matrix_, 0));
  EXPECT_EQ(XbaeMatrixGetCellBackground(matrix_, 0, 0), 12u);
  EXPECT_EQ(XbaeMatrixGetCellBackground(matrix_, 1, 0), plain);
  qmTbl_UserSelectRow(matrix_, 0, false);
  EXPECT_EQ(XbaeMatrixGetCellBackground(matrix_, 0, 0), 7u);  // its own colour back
}

// The pixels of a widget's window as the X server shows it (a matrix's
// clip windows included).
std::vector<unsigned long> windowPixels(Widget widget) {
  Dimension width = 0, height = 0;
  XtVaGetValues(widget, XmNwidth, &width, XmNheight, &height, nullptr);
  XImage* image = XGetImage(XtDisplay(widget), XtWindow(widget), 0, 0, width, height, AllPlanes,
                            ZPixmap);
  std::vector<unsigned long> pixels;
  if (image == nullptr) return pixels;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) pixels.push_back(XGetPixel(image, x, y));
  XDestroyImage(image);
  return pixels;
}

TEST_F(MatrixSidesDrawn, RowsLoadedWhileRedisplayIsOffShowOnceTheEventLoopRuns) {
  qmTbl_SetNumRows(matrix_, 3);
  talvo_test::settle(top_);
  const std::vector<unsigned long> blank = windowPixels(matrix_);
  ASSERT_FALSE(blank.empty());
  qmTbl_Repaint(matrix_, false);
  qmTbl_Repaint(matrix_, false);  // nested: only the last end draws
  for (int row = 0; row < 3; ++row) qmTbl_SetCellValue(matrix_, row, 0, "WWWWWWWW");
  qmTbl_Repaint(matrix_, true);
  talvo_test::settle(top_);
  EXPECT_TRUE(windowPixels(matrix_) == blank) << "drawn while an outer pause still holds";
  qmTbl_Repaint(matrix_, true);
  EXPECT_TRUE(talvo_test::pumpUntil(
      top_, [&] { return windowPixels(matrix_) != blank; }, 5000))
      << "the rows loaded while paused were not drawn once the event loop ran";
}

TEST_F(MatrixSides, DisabledInputRefusesTyping) {
  qmTbl_SetNumRows(matrix_, 1);
  xbae_ext::setDisableUserInput(matrix_, true);
  EXPECT_TRUE(xbae_ext::disableUserInput(matrix_));
  XmTextVerifyCallbackStruct verify{};
  verify.doit = True;
  XbaeMatrixModifyVerifyCallbackStruct call{};
  call.verify = &verify;
  XtCallCallbacks(matrix_, XmNmodifyVerifyCallback, &call);
  EXPECT_FALSE(verify.doit);
  xbae_ext::setDisableUserInput(matrix_, false);
  verify.doit = True;
  XtCallCallbacks(matrix_, XmNmodifyVerifyCallback, &call);
  EXPECT_TRUE(verify.doit);
}

// Xbae moves the cell editor by reparenting its window (an unmap and a map
// at once): the editor keeps the focus without Motif's focus check. An
// editor that is really hidden still hands the focus on.
TEST_F(MatrixSides, TheCellEditorKeepsTheFocusFromCellToCellAndHandsItOnWhenHidden) {
  Widget other = XtVaCreateManagedWidget("other", xmTextFieldWidgetClass, XtParent(matrix_),
                                         XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget,
                                         matrix_, nullptr);
  qmTbl_SetNumRows(matrix_, 6);
  xbae_ext::installKeys(matrix_);
  Widget editor = nullptr;
  XtVaGetValues(matrix_, XmNtextField, &editor, nullptr);
  ASSERT_NE(editor, nullptr);
  talvo_test::settle(top_);
  XbaeMatrixEditCell(matrix_, 0, 0);
  ASSERT_TRUE(talvo_test::pumpUntil(top_, [&] { return XmGetFocusWidget(top_) == editor; }, 5000))
      << "the editor of cell 0,0 did not get the focus";
  for (int row = 1; row < 6; ++row) {
    XbaeMatrixEditCell(matrix_, row, 0);
    talvo_test::settle(top_);
    EXPECT_EQ(XmGetFocusWidget(top_), editor) << "after moving to row " << row;
  }
  XtSetMappedWhenManaged(editor, False);
  EXPECT_TRUE(talvo_test::pumpUntil(top_, [&] { return XmGetFocusWidget(top_) == other; }, 5000))
      << "the hidden editor kept the focus";
}

void refuseLeaving(Widget, XtPointer refuse, XtPointer call) {
  if (*static_cast<bool*>(refuse))
    static_cast<XbaeMatrixLeaveCellCallbackStruct*>(call)->doit = False;
}

// Where a matrix shows its cell editor: the current cell, the top row and
// the editor window's place in the matrix window as the X server has it.
std::string editorPlace(Widget matrix) {
  Widget editor = nullptr;
  int top = -1, row = -1, column = -1;
  XtVaGetValues(matrix, XmNtextField, &editor, XmNtopRow, &top, nullptr);
  XbaeMatrixGetCurrentCell(matrix, &row, &column);
  int x = 0, y = 0;
  Window child = None;
  XTranslateCoordinates(XtDisplay(matrix), XtWindow(editor), XtWindow(matrix), 0, 0, &x, &y,
                        &child);
  return "cell " + std::to_string(row) + "," + std::to_string(column) + " top " +
         std::to_string(top) + " editor at " + std::to_string(x) + "," + std::to_string(y);
}

// qmTbl_EditCell scrolls a cell out of view into view with the editor
// aside: the matrix ends as the plain select, edit and scroll leave it, also
// when the editing callbacks refuse the move.
TEST_F(MatrixSides, EditingACellOutOfViewPlacesTheEditorAsThePlainCallsDo) {
  Widget plain = matrixBeside("plain");
  bool refuse = false;
  for (Widget m : {matrix_, plain}) {
    qmTbl_SetNumRows(m, 30);
    for (int row = 0; row < 30; ++row) qmTbl_SetCellValue(m, row, 0, std::to_string(row).c_str());
    XtVaSetValues(m, XmNvisibleRows, 4, nullptr);
    XtAddCallback(m, XmNleaveCellCallback, refuseLeaving, &refuse);
  }
  talvo_test::settle(top_);
  struct Step {
    const char* what;
    int row, column;
    bool refused;
  };
  const Step steps[] = {
      {"a first cell", 0, 0, false},   {"a row out of view below", 20, 1, false},
      {"the next row", 21, 1, false},  {"a row out of view above", 2, 0, false},
      {"a refused move out of view", 25, 2, true}, {"a refused move in view", 3, 0, true},
      {"a move after the refused ones", 12, 2, false},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    refuse = step.refused;
    qmTbl_EditCell(matrix_, step.row, step.column);
    XbaeMatrixSelectRow(plain, step.row);
    XbaeMatrixEditCell(plain, step.row, step.column);
    XbaeMatrixMakeCellVisible(plain, step.row, step.column);
    talvo_test::settle(top_);
    EXPECT_EQ(editorPlace(matrix_), editorPlace(plain));
  }
}

// The editor draws once when it has reached its cell: after every move it
// holds the cell's text, and a text set then shows as a full redraw shows it.
TEST_F(MatrixSidesDrawn, TheMovedEditorShowsItsCellAsAFullRedrawDoes) {
  qmTbl_SetNumRows(matrix_, 30);
  for (int row = 0; row < 30; ++row)
    for (int column = 0; column < 3; ++column)
      qmTbl_SetCellValue(matrix_, row, column,
                         ("Zeile " + std::to_string(row) + "/" + std::to_string(column)).c_str());
  XtVaSetValues(matrix_, XmNvisibleRows, 4, nullptr);
  Widget editor = nullptr;
  XtVaGetValues(matrix_, XmNtextField, &editor, nullptr);
  ASSERT_NE(editor, nullptr);
  XtVaSetValues(editor, XmNblinkRate, 0, nullptr);  // a steady insertion cursor
  talvo_test::settle(top_);
  const int moves[][2] = {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}, {12, 2}, {13, 2}, {6, 0}, {5, 0}};
  for (const auto& move : moves) {
    SCOPED_TRACE("cell " + std::to_string(move[0]) + "," + std::to_string(move[1]));
    qmTbl_EditCell(matrix_, move[0], move[1]);
    talvo_test::settle(top_);
    char* shown = XmTextGetString(editor);
    EXPECT_EQ(std::string(shown), "Zeile " + std::to_string(move[0]) + "/" + std::to_string(move[1]));
    XtFree(shown);
    // A text typed afterwards shows at once.
    XmTextSetString(editor, const_cast<char*>(("neu " + std::to_string(move[0])).c_str()));
    talvo_test::settle(top_);
    const std::vector<unsigned long> drawn = windowPixels(editor);
    EXPECT_NE(std::count(drawn.begin(), drawn.end(), drawn.front()),
              static_cast<long>(drawn.size()))
        << "the editor shows no text";
    XClearArea(XtDisplay(editor), XtWindow(editor), 0, 0, 0, 0, True);
    talvo_test::settle(top_);
    EXPECT_TRUE(windowPixels(editor) == drawn) << "the editor showed something else";
  }
}

// What a refill leaves that the user sees or the grid code reads, cell by
// cell: text, colours, selection and side values; then the current cell,
// whether the editor shows and the row heights.
std::string refillState(Widget matrix) {
  std::string state;
  const int rows = XbaeMatrixNumRows(matrix);
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < XbaeMatrixNumColumns(matrix); ++column)
      state += std::string("[") + qmTbl_GetCellValue(matrix, row, column) + " " +
               std::to_string(XbaeMatrixGetCellColor(matrix, row, column)) + "/" +
               std::to_string(XbaeMatrixGetCellBackground(matrix, row, column)) +
               (XbaeMatrixIsCellSelected(matrix, row, column) ? " sel" : "") + " load " +
               qmTbl_GetCellLoadValue(matrix, row, column) + " st " +
               std::to_string(qmTbl_GetInputStatus(matrix, row, column)) + "]";
    state += (qmTbl_IsRowUserSelected(matrix, row) ? " marked" : "") + std::string(" h ") +
             std::to_string(XbaeMatrixGetRowHeight(matrix, row)) + "\n";
  }
  int row = -1, column = -1;
  XbaeMatrixGetCurrentCell(matrix, &row, &column);
  const bool editing = reinterpret_cast<XbaeMatrixWidget>(matrix)->matrix.text_field_is_mapped;
  return state + "cell " + std::to_string(row) + "," + std::to_string(column) +
         (editing ? " editing" : "");
}

// Rows refilled where they stand end as rows deleted and added anew (the
// twin matrix): new texts, no stale cell, colours of the columns, no
// selection, mark, load value or status, the editor hidden, the current
// cell at the start, the same pixels; a refill that changes nothing sends
// nothing to the X server.
TEST_F(MatrixSidesDrawn, RowsRefilledWhereTheyStandEndAsNewRows) {
  Widget twin = matrixBeside("twin");
  for (Widget m : {matrix_, twin}) {
    qmTbl_SetNumRows(m, 3);
    XtVaSetValues(m, XmNvisibleRows, 3, nullptr);  // all rows in view
  }
  constexpr short kHeight = 21;
  const Pixel red = WhitePixelOfScreen(XtScreen(top_)) ^ 0x00ff00;
  const auto fill = [](Widget m, int rows, const char* prefix, bool refill,
                       const std::vector<Pixel>& backgrounds) {
    if (refill) {
      EXPECT_TRUE(xbae_ext::beginRefill(m, rows, kHeight, {}, backgrounds));
    } else {
      xbae_ext::beginFill(m, rows, kHeight);
    }
    for (int row = 0; row < rows; ++row) {
      qmTbl_SetCellValue(m, row, 0, (prefix + std::to_string(row)).c_str());
      qmTbl_SetCellValue(m, row, 1, row == 1 ? "fest" : prefix);
      qmTbl_SetInputStatus(m, row, 1, 2);  // column 2 is not written: it empties
    }
    xbae_ext::endFill(m);
    for (int column = 0; !refill && column < static_cast<int>(backgrounds.size()); ++column)
      if (backgrounds[static_cast<std::size_t>(column)] != XmUNSPECIFIED_PIXEL)
        XbaeMatrixSetColumnBackgrounds(
            m, column, const_cast<Pixel*>(&backgrounds[static_cast<std::size_t>(column)]), 1);
  };
  using Change = std::function<void(Widget)>;
  struct Case {
    const char* what;
    Change before;                 // done to both matrices after their first fill
    std::vector<Pixel> backgrounds;  // of the columns after the refill
  };
  const Case cases[] = {
      {"plain", [](Widget) {}, {}},
      {"a cell coloured", [&](Widget m) { qmTbl_SetCellBackgroundColor(m, 2, 2, red); }, {}},
      {"a column coloured after",
       [&](Widget m) { qmTbl_SetCellForegroundColor(m, 0, 1, red); },
       {XmUNSPECIFIED_PIXEL, red}},
      {"a row selected", [](Widget m) { XbaeMatrixSelectRow(m, 1); }, {}},
      {"a row marked with side values",
       [](Widget m) {
         qmTbl_UserSelectRow(m, 2, true);
         qmTbl_SetCellLoadValue(m, 0, 2, "L");
       },
       {}},
      {"the editor on a cell", [](Widget m) { XbaeMatrixEditCell(m, 2, 1); }, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (Widget m : {matrix_, twin}) {
      qmTbl_SetNumRows(m, 0);
      fill(m, 3, "alt", false, {});
      c.before(m);
    }
    fill(matrix_, 3, "neu", true, c.backgrounds);
    fill(twin, 3, "neu", false, c.backgrounds);
    EXPECT_EQ(refillState(matrix_), refillState(twin));
    talvo_test::settle(top_);
    EXPECT_TRUE(windowPixels(matrix_) == windowPixels(twin)) << "the refilled rows look different";
  }

  Display* display = XtDisplay(matrix_);
  const unsigned long before = NextRequest(display);
  fill(matrix_, 3, "neu", true, {});
  EXPECT_EQ(NextRequest(display), before) << "an unchanged refill sent requests";
  fill(matrix_, 3, "neu", true, {XmUNSPECIFIED_PIXEL, red});
  EXPECT_NE(NextRequest(display), before) << "the changed colours were not drawn";
}

// Where new rows would differ otherwise, nothing is begun: another row
// count or height, a picture or user data in a cell, rows scrolled.
TEST_F(MatrixSides, RowsAreRefilledWhereTheyStandOnlyWhenNewRowsWouldLookTheSame) {
  using Change = std::function<void(Widget)>;
  struct Case {
    const char* what;
    Change change;
    int rows;
    short height;
  };
  const Case cases[] = {
      {"another row count", [](Widget) {}, 5, 21},
      {"another row height", [](Widget) {}, 6, 30},
      {"user data in a cell", [](Widget m) { qmTbl_SetUserData(m, 3, 1, &markerData); }, 6, 21},
      {"scrolled down",
       [](Widget m) {
         XtVaSetValues(m, XmNvisibleRows, 2, nullptr);
         XbaeMatrixMakeCellVisible(m, 5, 0);
       },
       6, 21},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    XtVaSetValues(matrix_, XmNvisibleRows, 0, nullptr);
    qmTbl_SetNumRows(matrix_, 0);
    xbae_ext::beginFill(matrix_, 6, 21);
    qmTbl_SetCellValue(matrix_, 0, 0, "bleibt");
    xbae_ext::endFill(matrix_);
    talvo_test::settle(top_);
    c.change(matrix_);
    EXPECT_FALSE(xbae_ext::beginRefill(matrix_, c.rows, c.height, {}, {}));
    EXPECT_EQ(qmTbl_GetNumRows(matrix_), 6);
    EXPECT_STREQ(qmTbl_GetCellValue(matrix_, 0, 0), "bleibt");
  }
}

TEST_F(MatrixSides, TraversabilityAndMultilineStayWithCellsAndColumns) {
  qmTbl_SetNumRows(matrix_, 3);
  xbae_ext::setCellTraversable(matrix_, 2, 1, false);
  EXPECT_FALSE(qmTbl_IsCellTraversable(matrix_, 2, 1));
  qmTbl_SwapRows(matrix_, 2, 0);
  EXPECT_FALSE(qmTbl_IsCellTraversable(matrix_, 0, 1));
  EXPECT_TRUE(qmTbl_IsCellTraversable(matrix_, 2, 1));
  xbae_ext::setColumnMultiline(matrix_, 2, true);
  EXPECT_TRUE(qmTbl_IsColumnMultiline(matrix_, 2));
  EXPECT_FALSE(qmTbl_IsColumnMultiline(matrix_, 1));
  EXPECT_FALSE(qmTbl_IsColumnMultiline(matrix_, 7));
}

}  // namespace
