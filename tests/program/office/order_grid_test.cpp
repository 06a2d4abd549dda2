// Order lines saved as grid rows of an order form: the save hook completes
// and prices each row as it does for a single saved line.
#include "office_view.h"

#include "qm_client.h"
#include "qm_grid.h"

#include <Xbae/Matrix.h>

#include <string>
#include <vector>

namespace {

// Saves two hand-filled grid rows of an order form in one call and reads the stored orderdtl rows
// back, to see what the save added to the typed cells. SetUp inserts the orderer, the article and
// the order head; orderForm() sets the head's number and the search names in the view and builds
// the grid. It has to run before addRow(), which writes into the grid's widget, and the grid has
// to be the current field when qmDB_SaveTable is called.
class OrderGrid : public talvo_test::OfficeViewTest {
 protected:
  void SetUp() override {
    OfficeViewTest::SetUp();
    insert("insert into adressen (Mandant_Id, SUCHBEGRIFF, TYP, KONTENNUMMER, PREISGRUPPE) "
           "values (1, 'BESTELLER', 1, 10001, '4')");
    // GEWERK 7 and BEZEICHNUNG come back as LAYERNR and KURZTEXT1 of the saved lines; VKP4 does
    // not replace the prices typed into the rows.
    insert("insert into artikel (Mandant_Id, ARTIKELNUMMER, BEZEICHNUNG, VKP4, GEWERK) values "
           "(1, 'A1', 'Mauerwerk', 12.5, 7)");
    insert("insert into orderhea (Mandant_Id, ORDER_NUMBER, CUSTOMER_NUMBER) values (1, 1, 'K')");
  }

  // An order form on orderhea 1 with a grid of its lines (article,
  // quantity, price, discount, ListRec) and the copies the hook reads.
  ViewRecord* orderForm() {
    ViewRecord* view = newView("orderhea", {"orderdtl", "kunde", "bestellt", "mitarbeiter",
                                            "artikel"});
    set(view, "orderhea", "ORDER_NUMBER", "1");
    set(view, "kunde", "SUCHBEGRIFF", "KUNDE");
    set(view, "bestellt", "SUCHBEGRIFF", "BESTELLER");
    set(view, "mitarbeiter", "SUCHBEGRIFF", "MA");
    // Kept for later, because both the refresh below and the save in the test need the grid's
    // index in currentFieldIndex.
    gridIndex_ = view->lastFieldIndex;
    grid_ = view->fields[gridIndex_];
    grid_->wtyp = WTYP_TABLE;
    const short lines = static_cast<short>(table("orderdtl"));
    grid_->gridTable = lines;
    // Entries 1 to 3 link the lines to their head: the lines' ORDER_NUMBER, the head's table and
    // the head's ORDER_NUMBER.
    grid_->binding[1][0] = column("orderdtl", "ORDER_NUMBER");
    grid_->binding[2][0] = static_cast<short>(table("orderhea"));
    grid_->binding[3][0] = column("orderhea", "ORDER_NUMBER");
    // addRow() fills the first five columns by position, so both lists must keep the same order;
    // LISTREC stays unset in a new row.
    const struct {
      const char* name;
      const char* type;
    } columns[] = {{"ARTIKELNUMMER", "A"}, {"QTY_ORDERED", "N"}, {"EP_VKNETTO", "N"},
                   {"RABATTSATZ", "N"},    {"LAYERNR", "I"},     {"LISTREC", "I"}};
    for (const auto& c : columns) {
      GridColumn* open = grid_->columns[grid_->lastColumnIndex];
      open->boundTable = lines;
      open->boundColumn = column("orderdtl", c.name);
      qmTbl_CreateGridItem(view, 1, c.name, c.type, "", 10, nullptr);
      qmTbl_AddItem(&view, "OrderGrid");
    }
    grid_->widget = CreateMainEditTable(form_, view, 4);
    qmVw_AddItem(&view, "OrderGrid");
    view->currentFieldIndex = gridIndex_;
    view->quietRefresh = 1;
    table_refresh(nullptr, view, 0);
    return view;
  }

  void addRow(const char* article, const char* quantity, const char* price, const char* rate,
              const char* layer) {
    // The old row count is the new row's index: with one row present, the next goes to index 1.
    const int row = qmTbl_GetNumRows(grid_->widget);
    qmTbl_SetNumRows(grid_->widget, row + 1);
    const char* cells[] = {article, quantity, price, rate, layer};
    for (int k = 0; k < 5; ++k) qmTbl_SetCellValue(grid_->widget, row, k, cells[k]);
  }

  ViewField* grid_ = nullptr;
  short gridIndex_ = 0;
};

TEST_F(OrderGrid, EachRowIsCompletedAndPricedByTheOrderer) {
  const int clients = dbnr("mandant");
  // The lower debtor bound 10000 lies below the orderer's account 10001.
  qm_valcpy(db, clients, talvo_test::columnIndex(clients, "DEBITOR_VON_KONTO"), "10000");
  ViewRecord* view = orderForm();
  addRow("A1", "3", "10.00", "10.00", "0");
  addRow("A1", "2", "5.00", "0", "4");
  view->currentFieldIndex = gridIndex_;
  ASSERT_TRUE(qmDB_SaveTable(nullptr, view, nullptr));
  // Row one: 3 x 10.00 = 30.00, less 10 % = 27.00, and layer 0 becomes the article's 7. Row two
  // has no discount, 2 x 5.00 = 10.00, and keeps its layer 4.
  EXPECT_EQ(talvo_test::rows(admin_, "select QTY_ORDERED, EP_VKNETTO, GP_VKNETTO, GP_ENDSUMME, "
                                     "KURZTEXT1, LAYERNR, MITARBEITER from orderdtl order by "
                                     "QTY_ORDERED desc"),
            (std::vector<std::string>{"3.000|10.00|30.00|27.00|Mauerwerk|7|MA",
                                      "2.000|5.00|10.00|10.00|Mauerwerk|4|MA"}));
}

}  // namespace
