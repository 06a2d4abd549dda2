// Look-up columns of an editable grid on the office schema: a key that
// exists fills the row from the looked-up row (quotes and backslashes
// included), a missing key keeps the cell open and, where asked for, calls
// the look-up routine with the typed text; an empty key calls it too.
#include "office_view.h"

#include "qm_grid.h"

#include <Xbae/Matrix.h>

#include <string>

namespace {

int lookUpCalls = 0;
std::string enteredAtCall;
int recordLookUp(Widget widget, ViewRecord* view, XtPointer) {
  ++lookUpCalls;
  const ViewField* grid = view->fields[0];
  enteredAtCall = grid->enteredValue != nullptr ? grid->enteredValue : "";
  EXPECT_EQ(widget, grid->widget);
  return 1;
}

class GridCellLookUp : public talvo_test::OfficeViewTest {
 protected:
  void SetUp() override {
    OfficeViewTest::SetUp();
    lookUpCalls = 0;
    enteredAtCall.clear();
    insert("insert into land (Mandant_Id, KUERZEL, NAME) values ('1', 'D', 'Deutschland'), "
           "('1', 'A\"B''C\\\\', 'Quoten')");
    view_ = newView("landdtl", {"land"});
    grid_ = view_->fields[0];
    grid_->wtyp = WTYP_TABLE;
    grid_->gridTable = static_cast<short>(table("landdtl"));
    const char* names[] = {"KUERZEL", "NAME"};
    for (const char* name : names) {
      GridColumn* open = grid_->columns[grid_->lastColumnIndex];
      open->boundTable = static_cast<short>(table("land"));
      open->boundColumn = column("land", name);
      qmTbl_CreateGridItem(view_, 1, name, "A", "", 10, nullptr);
      qmTbl_AddItem(&view_, "GridCellLookUp");
    }
    grid_->columns[0]->selectionRoutine = recordLookUp;
    grid_->columns[0]->flags = 0x040 | 0x080;
    grid_->widget = CreateMainEditTable(form_, view_, 2);
    view_->currentFieldIndex = 0;
    qmVw_AddItem(&view_, "GridCellLookUp");
    qmTbl_SetNumRows(grid_->widget, 2);
  }

  bool leave(int row, const char* typed) {
    XbaeMatrixLeaveCellCallbackStruct data{};
    data.reason = XbaeLeaveCellReason;
    data.row = row;
    data.column = 0;
    char* original = XtNewString(typed);
    data.value = original;
    data.doit = True;
    cellLeave_CB(grid_->widget, view_, &data);
    if (data.value != original) XtFree(data.value);
    XtFree(original);
    return data.doit == True;
  }

  ViewRecord* view_ = nullptr;
  ViewField* grid_ = nullptr;
};

TEST_F(GridCellLookUp, AnExistingKeyFillsTheRow) {
  EXPECT_TRUE(leave(1, "A\"B'C\\"));
  EXPECT_STREQ(qmTbl_GetCellValue(grid_->widget, 1, 1), "Quoten");
  EXPECT_TRUE(leave(0, "D"));
  EXPECT_STREQ(qmTbl_GetCellValue(grid_->widget, 0, 1), "Deutschland");
  EXPECT_EQ(lookUpCalls, 0);
}

TEST_F(GridCellLookUp, AMissingKeyKeepsTheCellOpen) {
  EXPECT_FALSE(leave(0, "ZZ"));
  EXPECT_STREQ(qmTbl_GetCellValue(grid_->widget, 0, 1), "");
  EXPECT_EQ(lookUpCalls, 0);

  grid_->columns[0]->flags |= 0x001;
  EXPECT_FALSE(leave(0, "Z'Z"));
  EXPECT_EQ(lookUpCalls, 1);
  EXPECT_EQ(enteredAtCall, "Z'Z");
  view_->noLookUpRoutine = 1;
  EXPECT_FALSE(leave(0, "ZZ"));
  EXPECT_EQ(lookUpCalls, 1);

  // Only checked (0x040): a missing key is accepted.
  grid_->columns[0]->flags = 0x040;
  EXPECT_TRUE(leave(0, "ZZ"));
}

TEST_F(GridCellLookUp, AnEmptyKeyCallsTheRoutineAndIsRefused) {
  EXPECT_FALSE(leave(0, ""));
  EXPECT_EQ(lookUpCalls, 1);
  grid_->columns[0]->selectionRoutine = nullptr;
  grid_->columns[0]->flags = 0x100;
  EXPECT_FALSE(leave(0, ""));
  grid_->columns[0]->flags = 0;
  EXPECT_TRUE(leave(0, ""));
}

// On a server of the test's own, killed just before the key's look-up:
// whether the key is stored is not known, so the cell is refused and
// nothing is offered (no look-up routine), whatever the column's flags.
class GridCellLookUpOnOwnServer : public GridCellLookUp {
 protected:
  GridCellLookUpOnOwnServer() { useOwnServer(server_); }
  talvo_test::PrivateServer server_;
};

TEST_F(GridCellLookUpOnOwnServer, AKeyLookUpMetByALostServerRefusesTheCellUnoffered) {
  const struct {
    const char* what;
    unsigned flags;
  } cases[] = {
      {"checked", 0x040},
      {"checked, must exist", 0x040 | 0x080},
      {"must exist, looked up on Return", 0x040 | 0x080 | 0x001},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    grid_->columns[0]->flags = c.flags;
    lookUpCalls = 0;
    bool left = true;
    {
      talvo_test::BeforeStatement kill(
          [](const std::string& s) { return s.find("'ZZ'") != std::string::npos; }, 1,
          [&] { server_.kill(); });
      left = leave(0, "ZZ");
      ASSERT_TRUE(kill.ran()) << "the key was not looked up";
    }
    EXPECT_FALSE(left) << "a key not known stored or new was taken";
    EXPECT_EQ(lookUpCalls, 0) << "something was offered after the loss";
    ASSERT_TRUE(restartOwnServer());
    ASSERT_EQ(connect_MySql(), 1) << "the program's connection to the started server";
  }
}

}  // namespace
