// Grid columns on a real matrix: the cell text and stored value of every
// column kind, picture cells (valid, old quotes, broken, cleared), row
// heights by mode, the edit table against the list, and finding a field by
// a widget it does not own.
#include "grid_form.h"
#include "talvo_test.h"  // before the X headers (their macros clash with gtest)
#include "talvo_test_toolkit.h"

#include "qm_fonts.h"
#include "qm_frame.h"
#include "qm_grid.h"
#include "qm_view.h"
#include "xbae_ext.h"

#include <Xbae/Matrix.h>
#include <Xm/Form.h>
#include <Xm/PushB.h>
#include <Xm/Xm.h>

#include <string>
#include <vector>

namespace {

// One grid column as makeGrid hands it to qmTbl_CreateGridItem; the type letters decide how a cell
// converts its value.
struct ColumnSpec {
  const char* title;
  const char* type;
  char editable;
};

class GridColumns : public talvo_test::GridFormTest {
 protected:
  // A fatal failure inside openForm leaves only openForm itself; the macro passes it on, so that
  // no test body runs without its form.
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(openForm(500, 400)); }

  // A grid field 0 with the columns, on an edit table or a list.
  ViewField* makeGrid(const std::vector<ColumnSpec>& columns, bool editTable = true) {
    // The order matters: the columns are collected first, the table widget is built from them and
    // put into the field, and only then is the item added. EXPECT is used because an ASSERT cannot
    // leave a function that returns a value.
    EXPECT_TRUE(qm_AllocCBMemory(&view_, nullptr, "View_Raster"));
    for (const ColumnSpec& c : columns) {
      qmTbl_CreateGridItem(view_, c.editable, c.title, c.type, "", 10, nullptr);
      qmTbl_AddItem(&view_, "View_Raster");
    }
    ViewField* field = view_->fields[0];
    // One flag picks both the field type and the constructor, so that the two agree.
    field->wtyp = editTable ? WTYP_TABLE : WTYP_LIST;
    const int count = static_cast<int>(columns.size());
    field->widget = editTable ? CreateMainEditTable(form_, view_, count)
                              : CreateMainListTable(form_, view_, count);
    qmVw_AddItem(&view_, "View_Raster");
    return field;
  }

};

TEST_F(GridColumns, CellTextsAndStoredValuesFollowTheColumnKind) {
  // The position in this list is the column index the cases below refer to.
  ViewField* grid = makeGrid({{"Datum", "D", 1},
                              {"Zahl", "N", 1},
                              {"Betrag", "C", 1},
                              {"Ohne", "NP", 1},
                              {"Stück", "I", 1},
                              {"Text", "A", 1}});
  struct Case {
    int column;
    const char* stored;
    const char* shown;
    const char* storedBack;
  };
  // The second entry goes in, the third is the cell text, the fourth is what is read back. 1234.5
  // in column 2 shows as 1.234,50 and comes back as 1234.50. The double nearest to 2.675 lies just
  // below it, so plain formatting would give 2,67 where 2,68 is wanted. In column 4 the text 12.7
  // is rounded to 13, not cut, and 1.000 is one, not a thousand: a stored point is a decimal
  // point.
  const Case cases[] = {
      {0, "2006-10-20", "20.10.2006", "2006-10-20"},
      {0, "0000-00-00", "", "0000-00-00"},  // the empty date stays as it was
      {1, "19", "19.00", "19.00"},          // no bound column: 2 decimals
      {2, "1234.5", "1.234,50", "1234.50"},
      {2, "2.675", "2,68", "2.68"},  // rounded half away from zero
      {3, "1234.5", "1234.5", "1234.5"},  // two type letters: not converted
      {4, "12.7", "13", "13"},
      // Whole numbers: leading zeros go, beyond 15 digits the double's 15.
      {4, "0", "0", "0"},
      {4, "007", "7", "7"},
      {4, "-5", "-5", "-5"},
      {4, "1.000", "1", "1"},
      {4, "", "0", "0"},
      {4, "123456789012345", "123456789012345", "123456789012345"},
      {4, "1234567890123456", "1234567890123460", "1234567890123460"},
      {5, "A\"B'C\\", "A\"B'C\\", "A\"B'C\\"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.stored) + " in column " + std::to_string(c.column));
    qmTbl_SetCellVfValue(grid, 0, c.column, c.stored);
    EXPECT_STREQ(qmTbl_GetCellValue(grid->widget, 0, c.column), c.shown);
    EXPECT_STREQ(qmTbl_GetCellVfValue(grid, 0, c.column), c.storedBack);
    // Load values have setters and getters of their own; they use row 2, apart from row 0, and
    // must convert in the same way.
    qmTbl_SetCellVfLoadValue(grid, 2, c.column, c.stored);
    EXPECT_STREQ(qmTbl_GetCellLoadValue(grid->widget, 2, c.column), c.shown);
    EXPECT_STREQ(qmTbl_GetCellVfLoadValue(grid, 2, c.column), c.storedBack);
  }
  EXPECT_EQ(qmTbl_GetNumRows(grid->widget), 3);  // the load value grew the grid
}

TEST_F(GridColumns, PictureColumnsAndTheFieldOfAWidget) {
  ViewField* grid = makeGrid({{"Bild", "V", 1}, {"Bild2", "VX", 1}, {"Fest", "VX", 0}});
  // A single V closes the column although the spec asks for an editable one; with a second letter
  // the flag is kept as given, 1 or 0.
  EXPECT_EQ(grid->columns[0]->editable, 0);
  EXPECT_EQ(grid->columns[1]->editable, 1);
  EXPECT_EQ(grid->columns[2]->editable, 0);

  Widget stranger = XtVaCreateWidget("fremd", xmPushButtonWidgetClass, form_, nullptr);
  // Both start at 5, so that the -1 below proves that a miss resets them.
  short index = 5, column = 5;
  EXPECT_EQ(getVfNrFromButtonWidget(stranger, view_, &index, &column), 0);
  EXPECT_EQ(index, -1);
  EXPECT_EQ(column, -1);
  short found = -1;
  EXPECT_TRUE(getVfNrFromWidget(grid->widget, view_, &found));
  EXPECT_EQ(found, 0);
  EXPECT_FALSE(getVfNrFromWidget(stranger, view_, &found));
}

TEST_F(GridColumns, PictureCellsShowValidTextsAndFreeCleared) {
  ViewField* grid = makeGrid({{"Bild", "V", 0}});
  Widget matrix = grid->widget;
  const std::string valid =
      "/* XPM */\nstatic char *b[] = {\n\"2 2 1 1\",\n\"a c #FF0000\",\n\"aa\",\n\"aa\"};\n";
  std::string oldQuotes = valid;
  // The byte 0xFF takes the place of each double quote; filling the cell has to turn it back, or
  // the text is no XPM.
  for (char& c : oldQuotes)
    if (c == '"') c = '\xff';

  // Both texts go into the same cell, so the second pass also replaces a picture that is already
  // there.
  for (const std::string& text : {valid, oldQuotes}) {
    qmTbl_FillPixmap2Cell(matrix, 1, 0, text.c_str(), 0);
    Pixmap pixmap = 0, mask = 0;
    qmTbl_GetPixmap(matrix, 1, 0, &pixmap, &mask);
    EXPECT_NE(pixmap, static_cast<Pixmap>(XmUNSPECIFIED_PIXMAP));
    // The cell's user data holds the picture's texts beside the pixmap; an empty or cleared cell
    // has none.
    const auto* picture = static_cast<GridCellPicture*>(qmTbl_GetUserData(matrix, 1, 0));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(std::string(picture->texts[0]), valid);  // quotes as quotes
    EXPECT_STREQ(picture->texts[1], "");
  }

  // The mark limits the search to what this one fill traces. The broken text goes into row 0, so
  // the good picture in row 1 stays for the clearing below.
  const std::size_t mark = talvo_test::traceMark();
  qmTbl_FillPixmap2Cell(matrix, 0, 0, "kein Bild", 0);
  EXPECT_NE(talvo_test::traceSince(mark).find("Ausdruck: Das Bild ist defekt."),
            std::string::npos);
  Pixmap pixmap = 0, mask = 0;
  qmTbl_GetPixmap(matrix, 0, 0, &pixmap, &mask);
  EXPECT_EQ(pixmap, static_cast<Pixmap>(XmUNSPECIFIED_PIXMAP));
  EXPECT_EQ(qmTbl_GetUserData(matrix, 0, 0), nullptr);

  qmTbl_FillPixmap2Cell(matrix, 1, 0, "", 0);  // frees (the leak check sees it)
  qmTbl_GetPixmap(matrix, 1, 0, &pixmap, &mask);
  EXPECT_EQ(pixmap, static_cast<Pixmap>(XmUNSPECIFIED_PIXMAP));
  EXPECT_EQ(mask, static_cast<Pixmap>(XmUNSPECIFIED_PIXMAP));
  EXPECT_EQ(qmTbl_GetUserData(matrix, 1, 0), nullptr);
}

TEST_F(GridColumns, RowHeightsFollowTheFontAndMultilineCells) {
  ViewField* grid = makeGrid({{"Text", "A", 1}, {"Notiz", "M", 1}});
  Widget matrix = grid->widget;
  // The expected heights are all derived from this font height, so the test does not depend on the
  // font installed.
  const int f = qmVw_GetFontheight(qmWidget_TopLevel, qm_GetNormalFont());
  ASSERT_GT(f, 0);
  const int base = static_cast<int>(1.7 * f);
  qmTbl_SetNumRows(matrix, 3);
  qmTbl_SetCellValue(matrix, 1, 1, "eins\nzwei\ndrei");
  XbaeMatrixSetColumnWidth(matrix, 1, 50);

  qmTbl_SetAllRowHeight(matrix, -1);
  for (int row = 0; row < 3; ++row) EXPECT_EQ(XbaeMatrixGetRowHeight(matrix, row), base);
  qmTbl_SetAllRowHeight(matrix, -2);  // no multiline column yet
  for (int row = 0; row < 3; ++row) EXPECT_EQ(XbaeMatrixGetRowHeight(matrix, row), base);

  // Only this flag makes -2 look at the line breaks; the three-line text was there before and
  // changed nothing.
  xbae_ext::setColumnMultiline(matrix, 1, true);
  qmTbl_SetAllRowHeight(matrix, -2);
  const int plain = base + static_cast<int>(2.6 * f);
  EXPECT_EQ(XbaeMatrixGetRowHeight(matrix, 0), plain);
  EXPECT_EQ(XbaeMatrixGetRowHeight(matrix, 1), plain + static_cast<int>(1.3 * f * 2));
  EXPECT_EQ(XbaeMatrixGetRowHeight(matrix, 2), plain);

  XbaeMatrixSetColumnWidth(matrix, 1, 0);  // a hidden multiline column counts not
  qmTbl_SetAllRowHeight(matrix, -2);
  EXPECT_EQ(XbaeMatrixGetRowHeight(matrix, 1), base);
  qmTbl_SetAllRowHeight(matrix, 30);
  EXPECT_EQ(XbaeMatrixGetRowHeight(matrix, 2), 30);

  // Setting the heights shows a matrix that was taken off its form.
  XtUnmanageChild(matrix);
  qmTbl_SetAllRowHeight(matrix, 30);
  EXPECT_TRUE(XtIsManaged(matrix));
}

// Event routines with fixed answers, so that the result tells which bank replied. Bank 7 has a
// signature of its own that also takes the event code.
int answerYes(Widget, ViewRecord*, XtPointer) { return 1; }
int answerNo(Widget, ViewRecord*, XtPointer) { return 0x100; }  // low byte 0: false
int answerSix(Widget, ViewRecord*, XtPointer) { return 6; }
int answerCode(Widget, ViewRecord*, XtPointer, short code) { return code; }

TEST_F(GridColumns, ColumnEventsAnswerFromTheirLastBanks) {
  GridColumn column{};
  // Without a routine the three calls differ: the answer is 0, the permission is true, and the
  // question whether there is a routine is false.
  EXPECT_EQ(qmTbl_ExecuteUserDefinedRoutines(nullptr, &column, nullptr, 18), 0);
  EXPECT_TRUE(qmTbl_ExecuteUserDefinedFunctions(nullptr, &column, nullptr, 18));
  EXPECT_FALSE(qmTbl_isExecuteUserDefinedFunction(nullptr, &column, 18));
  column.events.bank[0][18] = answerYes;
  // Banks 0 and 6 would answer 1 and 6; the later one counts.
  column.events.bank[6][18] = answerSix;
  EXPECT_EQ(qmTbl_ExecuteUserDefinedRoutines(nullptr, &column, nullptr, 18), 6);
  column.events.bank7[18] = answerCode;
  EXPECT_EQ(qmTbl_ExecuteUserDefinedRoutines(nullptr, &column, nullptr, 18), 18);
  EXPECT_TRUE(qmTbl_isExecuteUserDefinedFunction(nullptr, &column, 18));
  EXPECT_TRUE(qmTbl_ExecuteUserDefinedFunctions(nullptr, &column, nullptr, 18));
  // One false answer is enough here, although banks 0, 6 and 7 still answer true; the last answer
  // does not overrule it.
  column.events.bank[3][18] = answerNo;
  EXPECT_FALSE(qmTbl_ExecuteUserDefinedFunctions(nullptr, &column, nullptr, 18));
}

TEST_F(GridColumns, AnEditTableTakesInputAListDoesNot) {
  ViewField* edit = makeGrid({{"Text", "A", 1}});
  EXPECT_FALSE(xbae_ext::disableUserInput(edit->widget));
  // Built beside the edit table on the same form and not put into a field; only its widget
  // settings matter here.
  Widget list = CreateMainListTable(form_, view_, 1);
  EXPECT_TRUE(xbae_ext::disableUserInput(list));
  // XtVaGetValues writes through the address in the resource's own size, so the variable must be
  // one byte like Xt's Boolean.
  unsigned char reverse = 0;
  XtVaGetValues(list, XmNreverseSelect, &reverse, nullptr);
  EXPECT_TRUE(reverse);
}

}  // namespace
