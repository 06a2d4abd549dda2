// Grid fields on a real Motif top level with the Xbae matrix: the added
// row-order column, the column rules of the type letters, label buttons,
// containers, the row-button bar, and the guard for too many columns.
#include "grid_form.h"
#include "talvo_test.h"  // before the X headers (their macros clash with gtest)
#include "talvo_test_toolkit.h"

#include "qm_answers.h"
#include "qm_frame.h"
#include "qm_grid.h"
#include "qm_parameters.h"
#include "qm_trace.h"
#include "qm_view.h"
#include "qm_view_fields.h"
#include "qm_widgets.h"

#include <Xbae/Matrix.h>
#include <Xm/Form.h>
#include <Xm/Xm.h>

#include <string>
#include <vector>

namespace {

// Declares columns, turns them into a grid and reads the result back twice: from the ViewField and
// GridColumn records and from the resources of the matrix widget. The fixture supplies the form
// and the view, column() collects the columns, and qmVw_CreateGrid builds the matrix from what has
// been collected. Columns therefore have to be complete before that call, and answers for expected
// error windows queued before it. kTable is both the table given to the grid and the one a column
// may be bound to, so the two match.
constexpr short kTable = 7;

// Only its presence matters: it marks a column as having a selection routine, and no test here
// calls it.
int ownListRec(Widget, ViewRecord*, XtPointer) { return 1; }

class GridFields : public talvo_test::GridFormTest {
 protected:
  void SetUp() override {
    // An ASSERT inside openMainForm leaves only that function; the wrapper ends SetUp as well, so
    // no view is allocated without a form.
    ASSERT_NO_FATAL_FAILURE(openMainForm(700, 500));
    ctrace(4, "GridFields");
    ASSERT_TRUE(qm_AllocCBMemory(&view_, nullptr, "Grid_Test"));
  }

  // Fills the open column and moves on to the next, so 31 calls fill slots 0 to 30 and leave
  // lastColumnIndex at 31. A boundColumn of 0 leaves the column unbound.
  void column(const char* title, const char* type, int width, char editable = 1,
              short boundColumn = 0) {
    ViewField* field = view_->fields[view_->lastFieldIndex];
    GridColumn* open = field->columns[field->lastColumnIndex];
    // The binding is written before qmTbl_AddItem moves lastColumnIndex on to the next slot.
    open->boundTable = boundColumn != 0 ? kTable : 0;
    open->boundColumn = boundColumn;
    qmTbl_CreateGridItem(view_, editable, title, type, "", width, nullptr);
    qmTbl_AddItem(&view_, "Grid_Test");
  }
  // The last field is the grid only until a button bar adds fields of its own; a test with row
  // buttons has to keep the index or the pointer from before.
  ViewField* grid() { return view_->fields[view_->lastFieldIndex]; }

};

// Copies count elements of an array resource. T must be the element type the matrix uses, or the
// values are read at the wrong stride, and count must not exceed the number of columns. For String
// only the pointers are copied, not the texts.
template <typename T>
std::vector<T> resource(Widget matrix, const char* name, int count) {
  T* values = nullptr;
  XtVaGetValues(matrix, name, &values, nullptr);
  if (values == nullptr) return {};
  return std::vector<T>(values, values + count);
}

TEST_F(GridFields, AGridGetsItsRowOrderColumnAndTheRulesOfItsTypes) {
  column("Name", "A", 30);
  column("Preis", "NP", 10);
  column("Datum", "D", 10);
  column("Text", "M", 40);
  Widget result =
      qmVw_CreateGrid(view_, "POS", form_, 1, 0, 1, "", 3, 4, 50, 40, 5, kTable, "", "Hilfe");
  ViewField* field = grid();
  Widget matrix = field->widget;
  ASSERT_NE(matrix, nullptr);
  EXPECT_EQ(result, matrix) << "no title, no buttons: the matrix itself";
  EXPECT_EQ(XtParent(matrix), form_);
  EXPECT_EQ(LastWidget, matrix);
  EXPECT_EQ(field->wtyp, WTYP_TABLE);
  ASSERT_EQ(XbaeMatrixNumColumns(matrix), 5);
  EXPECT_EQ(XbaeMatrixNumRows(matrix), 0);

  // The four declared columns take slots 0 to 3, so the added one is in slot 4. Its binding comes
  // from the grid routine, not from column().
  const GridColumn* rowOrder = field->columns[4];
  EXPECT_EQ(rowOrder->boundTable, kTable);
  EXPECT_EQ(rowOrder->boundColumn, 3);
  EXPECT_STREQ(rowOrder->typeLetters, "I");
  EXPECT_EQ(rowOrder->flags, kColumnFlagHidden);
  EXPECT_EQ(rowOrder->width, 20);

  const auto labels = resource<String>(matrix, XmNcolumnLabels, 5);
  ASSERT_EQ(labels.size(), 5u);
  EXPECT_STREQ(labels[0], "Name");
  EXPECT_STREQ(labels[4], " ");
  const auto widths = resource<short>(matrix, XmNcolumnWidths, 5);
  const int fw = qm_LayoutUnits().fontWidth;
  // The cast cuts the fraction off: a font width of 7 would give 25.2 and so 25 pixels.
  EXPECT_EQ(widths[0], static_cast<short>(fw * 3.6));
  EXPECT_EQ(widths[4], 0) << "the row-order column is hidden";
  EXPECT_EQ(
      resource<unsigned char>(matrix, XmNcolumnAlignments, 5),
      (std::vector<unsigned char>{XmALIGNMENT_BEGINNING, XmALIGNMENT_BEGINNING, XmALIGNMENT_CENTER,
                                  XmALIGNMENT_BEGINNING, XmALIGNMENT_END}));
  EXPECT_EQ(resource<unsigned char>(matrix, XmNcolumnLabelAlignments, 5)[2], XmALIGNMENT_CENTER);
  EXPECT_EQ(resource<int>(matrix, XmNcolumnMaxLengths, 5),
            (std::vector<int>{512, 512, 10, 32767, 80}));
  Boolean multiLine = False;
  XtVaGetValues(matrix, XmNmultiLineCell, &multiLine, nullptr);
  EXPECT_TRUE(multiLine);
  EXPECT_STREQ(field->columnBackground[0], zeichnung.PassivBGC);
  EXPECT_STREQ(field->helpText, "Hilfe");
  Dimension width = 0, height = 0;
  XtVaGetValues(matrix, XmNwidth, &width, XmNheight, &height, nullptr);
  EXPECT_EQ(width, qm_AdjWidth(50));
  EXPECT_EQ(height, static_cast<Dimension>(qm_LayoutUnits().fontHeight * 4.0));
}

TEST_F(GridFields, AnOwnRowOrderColumnIsKeptAndListsOfReadOnlyFieldsHaveNoLabelButtons) {
  column("Nr", "I", 5, 1, 3);
  column("Name", "A", 20, 0);
  qmVw_CreateGrid(view_, "LISTE", form_, 0, 0, 0, "", 0, 0, 0, 0, 3, kTable, "", "");
  Widget matrix = grid()->widget;
  ASSERT_EQ(XbaeMatrixNumColumns(matrix), 2) << "no second row-order column";
  EXPECT_EQ(grid()->wtyp, WTYP_LIST);
  EXPECT_EQ(resource<Boolean>(matrix, XmNcolumnButtonLabels, 2),
            (std::vector<Boolean>{False, False}));
  EXPECT_STREQ(grid()->columnBackground[1], zeichnung.ActiveBGC) << "read-only column";
}

TEST_F(GridFields, LabelButtonsForEditableListsAndLookUpColumns) {
  column("Nr", "I", 5);
  column("Kunde", "A", 20);
  ViewField* field = grid();
  // Set before the grid is created, because the label buttons are decided there. Only slot 1 gets
  // one; Nr and the added row-order column stay plain.
  field->columns[1]->selectionRoutine = ownListRec;
  qmVw_CreateGrid(view_, "KUNDEN", form_, 1, 0, 1, "", 0, 0, 0, 0, 3, kTable, "", "");
  Widget matrix = field->widget;
  EXPECT_EQ(resource<Boolean>(matrix, XmNcolumnButtonLabels, 3),
            (std::vector<Boolean>{False, True, False}));
  EXPECT_EQ(field->columns[1]->widget, matrix);
}

TEST_F(GridFields, ATitledGridWithRowButtonsLiesInAFrame) {
  column("Name", "A", 20);
  // Kept now because the seven buttons become the last fields of the view, after which grid()
  // would return a button.
  const short gridIndex = view_->lastFieldIndex;
  // The bar's icons are not installed here: one error window each.
  for (int i = 0; i < 7; ++i) qm_QueueAnswer(-1);
  Widget result = qmVw_CreateGrid(view_, "POS", form_, 1, kRowButtons, 1, "Positionen", 2, 3, 50,
                                  40, 4, kTable, "", "");
  ViewField* field = view_->fields[gridIndex];
  ASSERT_NE(result, nullptr);
  EXPECT_STREQ(XtName(result), "frame");
  EXPECT_EQ(view_->lastFieldIndex, gridIndex + 7) << "each of the seven buttons is a field";
  for (int slot = 0; slot < 7; ++slot) EXPECT_NE(field->rowButtons[slot], nullptr) << slot;

  // A fresh view starts at field 0, so four buttons bring its last index to exactly 4.
  ViewRecord* other = nullptr;
  ASSERT_TRUE(qm_AllocCBMemory(&other, nullptr, "Grid_Test"));
  ViewField* shortGrid = other->fields[other->lastFieldIndex];
  for (int i = 0; i < 4; ++i) qm_QueueAnswer(-1);  // the short bar's icons
  qmVw_CreateGrid(other, "KURZ", form_, 1, kRowButtonsWithRemove, 1, "", 0, 0, 0, 0, 2, kTable, "",
                  "");
  EXPECT_EQ(other->lastFieldIndex, 4) << "the short bar has four buttons";
  EXPECT_NE(shortGrid->rowButtons[2], nullptr);
  EXPECT_EQ(shortGrid->rowButtons[0], nullptr);
  qm_FreeCBMemory(&other);
}

TEST_F(GridFields, ThirtyOneDeclaredColumnsLeaveTheLastSlotToTheRowOrderColumn) {
  // The title string dies after each call, so the later check of "S29" needs the column to hold
  // its own copy.
  for (int c = 0; c < 31; ++c) column(("S" + std::to_string(c)).c_str(), "A", 5);
  ASSERT_EQ(grid()->lastColumnIndex, 31);
  const std::size_t mark = talvo_test::traceMark();
  qm_QueueAnswer(-1);  // the error window
  qmVw_CreateGrid(view_, "VOLL", form_, 1, 0, 1, "", 0, 0, 0, 0, 2, kTable, "", "");
  const std::string traced = talvo_test::traceSince(mark);
  EXPECT_NE(traced.find("you use #gridfields:32 in grid:[][VOLL]"), std::string::npos) << traced;
  EXPECT_NE(traced.find("#max. allowed:31"), std::string::npos);
  ViewField* field = grid();
  ASSERT_EQ(XbaeMatrixNumColumns(field->widget), 31);
  EXPECT_STREQ(field->columns[29]->title, "S29");
  // The declared 31 and the row-order column make 32, one over the limit. S0 to S29 stay in slots
  // 0 to 29, and slot 30 holds the row-order column in place of S30.
  EXPECT_EQ(field->columns[30]->boundColumn, 3);
  EXPECT_EQ(field->columns[30]->flags, kColumnFlagHidden);
}

}  // namespace
