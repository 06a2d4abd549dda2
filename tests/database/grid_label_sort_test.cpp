// A click on a column label of a grid on the office schema: sorted by the
// column's kind when a column is bound to a primary-key column, nothing for
// a picture column or without such a column; a look-up column's routine
// gets the column instead.
#include "office_view.h"

#include "qm_grid.h"

#include <Xbae/Matrix.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Holds the column number last passed to recordColumn; -1 matches no column, so it means no call
// yet.
std::intptr_t lookUpColumn = -1;
// The column number travels in the pointer argument itself, so it is cast back and never
// dereferenced.
int recordColumn(Widget, ViewRecord*, XtPointer column) {
  lookUpColumn = reinterpret_cast<std::intptr_t>(column);
  return 1;
}

struct SortColumn {
  const char* name;
  const char* type;
};

class GridLabelSort : public talvo_test::OfficeViewTest {
 protected:
  // Builds a three-row grid from the given columns. A name starting with '-' stays unbound, so
  // "-Zahl" gets a column on screen but no table column behind it.
  ViewField* makeGrid(const std::vector<SortColumn>& columns) {
    view_ = newView("landdtl");
    ViewField* grid = view_->fields[0];
    grid->wtyp = WTYP_TABLE;
    grid->gridTable = static_cast<short>(table("landdtl"));
    for (const SortColumn& c : columns) {
      // The binding goes into the open slot before the item is created and added; the index is
      // read anew on each pass.
      GridColumn* open = grid->columns[grid->lastColumnIndex];
      if (c.name[0] != '-') {
        open->boundTable = grid->gridTable;
        open->boundColumn = column("landdtl", c.name);
      }
      qmTbl_CreateGridItem(view_, 1, c.name, c.type, "", 10, nullptr);
      qmTbl_AddItem(&view_, "GridLabelSort");
    }
    grid->widget = CreateMainEditTable(form_, view_, static_cast<int>(columns.size()));
    qmVw_AddItem(&view_, "GridLabelSort");
    // As text the dates would sort 01.01.2007, 02.02.2006, 10.01.2006; by date the order is
    // exactly the reverse, so a plain text sort cannot pass.
    const char* rows[][3] = {{"01.01.2007", "beta", "1,5"},
                             {"10.01.2006", "Alpha", "-2"},
                             {"02.02.2006", "gamma", "10"}};
    qmTbl_SetNumRows(grid->widget, 3);
    for (int row = 0; row < 3; ++row)
      for (int c = 0; c < static_cast<int>(columns.size()) && c < 3; ++c)
        qmTbl_SetCellValue(grid->widget, row, c, rows[row][c]);
    return grid;
  }

  void click(ViewField* grid, int column) {
    XbaeMatrixLabelActivateCallbackStruct data{};
    data.reason = XbaeLabelActivateReason;
    data.column = column;
    labelClickCB(grid->widget, view_, &data);
  }

  static std::vector<std::string> texts(ViewField* grid, int column) {
    std::vector<std::string> out;
    for (int row = 0; row < qmTbl_GetNumRows(grid->widget); ++row)
      out.emplace_back(qmTbl_GetCellValue(grid->widget, row, column));
    return out;
  }

  ViewRecord* view_ = nullptr;
};

TEST_F(GridLabelSort, ALabelClickSortsByTheColumnKind) {
  ViewField* grid = makeGrid({{"Von", "D"}, {"Name", "A"}, {"-Zahl", "N"}});
  click(grid, 0);
  EXPECT_EQ(texts(grid, 0), (std::vector<std::string>{"10.01.2006", "02.02.2006", "01.01.2007"}));
  // The names follow their dates, which shows that whole rows move and not just the clicked
  // column.
  EXPECT_EQ(texts(grid, 1), (std::vector<std::string>{"Alpha", "gamma", "beta"}));
  click(grid, 1);
  EXPECT_EQ(texts(grid, 1), (std::vector<std::string>{"Alpha", "beta", "gamma"}));
  // This column is unbound yet still sorts, because Von gives the grid its key column.
  click(grid, 2);
  EXPECT_EQ(texts(grid, 2), (std::vector<std::string>{"-2", "1,5", "10"}));
}

TEST_F(GridLabelSort, PicturesAndGridsWithoutAKeyColumnStayUnsorted) {
  ViewField* grid = makeGrid({{"Name", "A"}, {"-Bild", "V"}});
  click(grid, 0);
  EXPECT_EQ(texts(grid, 0), (std::vector<std::string>{"01.01.2007", "10.01.2006", "02.02.2006"}));

  // Binding the first column to Von supplies the missing key, so only the picture type "V" can now
  // keep the second click from sorting.
  grid->columns[0]->boundColumn = column("landdtl", "Von");
  click(grid, 1);
  EXPECT_EQ(texts(grid, 1), (std::vector<std::string>{"beta", "Alpha", "gamma"}));
}

// With Von bound the grid could be sorted, so the unchanged row order shows that the routine runs
// in place of the sort.
TEST_F(GridLabelSort, ALookUpColumnGetsItsRoutineCalled) {
  ViewField* grid = makeGrid({{"Von", "D"}, {"Name", "A"}});
  grid->columns[1]->selectionRoutine = recordColumn;
  click(grid, 1);
  EXPECT_EQ(lookUpColumn, 1);
  EXPECT_EQ(grid->columns[1]->selectionWidget, grid->widget);
  EXPECT_EQ(texts(grid, 1), (std::vector<std::string>{"beta", "Alpha", "gamma"}));
}

}  // namespace
