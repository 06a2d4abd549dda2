// Entering a grid cell on the office schema: the row goes into the view's
// copy of the grid table, the zoom parameters of the cell are noted with
// its key as an escaped literal, a field linked to the grid shows the
// looked-up value, and the enter event is raised.
#include "office_view.h"

#include "qm_grid.h"

#include <Xbae/Matrix.h>

#include <string>

namespace {

int entered = 0;
int countEnter(Widget, ViewRecord*, XtPointer) { return ++entered; }
int zoomView(Widget, ViewRecord*, XtPointer) { return 1; }
int zoomFunction(Widget, ViewRecord*, XtPointer) { return 1; }

class GridCellEnter : public talvo_test::OfficeViewTest {
 protected:
  void SetUp() override {
    OfficeViewTest::SetUp();
    entered = 0;
    insert("insert into land (Mandant_Id, KUERZEL, NAME) values ('1', 'D', 'Deutschland'), "
           "('1', 'A\"B', 'Quoten'), ('2', 'A\"B', 'Fremd')");
    view_ = newView("land");
    grid_ = view_->fields[0];
    grid_->wtyp = WTYP_TABLE;
    grid_->gridTable = static_cast<short>(table("land"));
    grid_->events.bank[0][EV_CELL_ENTER] = countEnter;
    for (const char* name : {"KUERZEL", "VORWAHL"}) {
      GridColumn* open = grid_->columns[grid_->lastColumnIndex];
      open->boundTable = static_cast<short>(table("land"));
      open->boundColumn = column("land", name);
      qmTbl_CreateGridItem(view_, 1, name, "A", "", 10, nullptr);
      qmTbl_AddItem(&view_, "GridCellEnter");
    }
    grid_->columns[1]->zoomViewRoutine = zoomView;
    grid_->columns[0]->zoomFunctionRoutine = zoomFunction;
    grid_->widget = CreateMainEditTable(form_, view_, 2);
    qmVw_AddItem(&view_, "GridCellEnter");
    linked_ = addField(view_, WTYP_TEXT, "land", "NAME");
    linked_->binding[kRoleGridTable][0] = static_cast<short>(table("land"));
    linked_->binding[kRoleGridColumn][0] = column("land", "KUERZEL");
    qmTbl_SetNumRows(grid_->widget, 2);
    qmTbl_SetCellValue(grid_->widget, 0, 0, "D");
    qmTbl_SetCellValue(grid_->widget, 1, 0, "A\"B");
    qmTbl_SetCellValue(grid_->widget, 1, 1, "0049");
  }

  void enter(int row, int column) {
    XbaeMatrixEnterCellCallbackStruct data{};
    data.reason = XbaeEnterCellReason;
    data.row = row;
    data.column = column;
    data.doit = True;
    cellEnter_CB(grid_->widget, view_, &data);
  }

  ViewRecord* view_ = nullptr;
  ViewField* grid_ = nullptr;
  ViewField* linked_ = nullptr;
};

TEST_F(GridCellEnter, TheRowReachesTheCopyTheZoomAndTheLinkedField) {
  enter(1, 0);
  EXPECT_EQ(value(view_, "land", "KUERZEL"), "A\"B");
  EXPECT_EQ(value(view_, "land", "VORWAHL"), "0049");
  EXPECT_STREQ(grid_->enteredValue, "A\"B");
  EXPECT_EQ(grid_->currentRow, 1);
  EXPECT_EQ(shown(linked_), "Quoten") << "the current client's row";
  EXPECT_EQ(entered, 1);
  // The zoom view comes from the first column that has one; the function
  // from the entered column.
  EXPECT_EQ(view_->zoom.viewRoutine, zoomView);
  EXPECT_EQ(view_->zoom.functionRoutine, zoomFunction);
  EXPECT_EQ(view_->zoom.column, column("land", "KUERZEL"));
  EXPECT_STREQ(view_->zoom.whereCondition, "where `KUERZEL`='A\\\"B'");
  EXPECT_EQ(view_->cellGuard, 0);

  enter(0, 1);
  EXPECT_EQ(value(view_, "land", "KUERZEL"), "D");
  EXPECT_EQ(shown(linked_), "Deutschland");
  // The function's column is noted last: its key stands in the where text.
  EXPECT_STREQ(view_->zoom.whereCondition, "where `KUERZEL`='D'");
  EXPECT_EQ(entered, 2);

  view_->cellGuard = 1;
  enter(1, 0);
  EXPECT_EQ(entered, 2) << "nothing while the guard is set";
}

TEST_F(GridCellEnter, LinkedFieldsOfOneRowShareOneSelect) {
  insert("update land set WAEHRUNG='EUR' where KUERZEL='D'");
  ViewField* currency = addField(view_, WTYP_TEXT, "land", "WAEHRUNG");
  currency->binding[kRoleGridTable][0] = static_cast<short>(table("land"));
  currency->binding[kRoleGridColumn][0] = column("land", "KUERZEL");
  ViewField* again = addField(view_, WTYP_TEXT, "land", "NAME");
  again->binding[kRoleGridTable][0] = static_cast<short>(table("land"));
  again->binding[kRoleGridColumn][0] = column("land", "KUERZEL");
  talvo_test::recordStatements();
  enter(0, 0);
  int selects = 0;
  for (const std::string& statement : talvo_test::recordedStatements())
    selects += statement.find("from `land`") != std::string::npos;
  EXPECT_EQ(selects, 1) << "one select for the three fields";
  EXPECT_EQ(shown(linked_), "Deutschland");
  EXPECT_EQ(shown(currency), "EUR");
  EXPECT_EQ(shown(again), "Deutschland");
}

}  // namespace
