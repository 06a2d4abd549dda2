// Order lines saved as grid rows of an order form: the save hook completes
// and prices each row as it does for a single saved line.
#include "office_view.h"

#include "qm_client.h"
#include "qm_grid.h"

#include <Xbae/Matrix.h>

#include <string>
#include <vector>

namespace {

class OrderGrid : public talvo_test::OfficeViewTest {
 protected:
  void SetUp() override {
    OfficeViewTest::SetUp();
    insert(
        "insert into adressen (Mandant_Id, SUCHBEGRIFF, TYP, KONTENNUMMER, PREISGRUPPE) "
        "values (1, 'BESTELLER', 1, 10001, '4')");
    insert(
        "insert into artikel (Mandant_Id, ARTIKELNUMMER, BEZEICHNUNG, VKP4, GEWERK) values "
        "(1, 'A1', 'Mauerwerk', 12.5, 7)");
    insert("insert into orderhea (Mandant_Id, ORDER_NUMBER, CUSTOMER_NUMBER) values (1, 1, 'K')");
    const int clients = dbnr("mandant");
    qm_valcpy(db, clients, talvo_test::columnIndex(clients, "DEBITOR_VON_KONTO"), "10000");
  }

  // An order form on orderhea 1 with a grid of its lines (article,
  // quantity, price, discount, ListRec) and the copies the hook reads.
  ViewRecord* orderForm() {
    ViewRecord* view =
        newView("orderhea", {"orderdtl", "kunde", "bestellt", "mitarbeiter", "artikel"});
    set(view, "orderhea", "ORDER_NUMBER", "1");
    set(view, "kunde", "SUCHBEGRIFF", "KUNDE");
    set(view, "bestellt", "SUCHBEGRIFF", "BESTELLER");
    set(view, "mitarbeiter", "SUCHBEGRIFF", "MA");
    grid_ = addGrid(view, "orderdtl", "ORDER_NUMBER", "orderhea", "ORDER_NUMBER",
                    {{"ARTIKELNUMMER", "A"},
                     {"QTY_ORDERED", "N"},
                     {"EP_VKNETTO", "N"},
                     {"RABATTSATZ", "N"},
                     {"LAYERNR", "I"},
                     {"LISTREC", "I"}},
                    &gridIndex_);
    return view;
  }

  void addRow(const char* article, const char* quantity, const char* price, const char* rate,
              const char* layer) {
    const int row = qmTbl_GetNumRows(grid_->widget);
    qmTbl_SetNumRows(grid_->widget, row + 1);
    const char* cells[] = {article, quantity, price, rate, layer};
    for (int k = 0; k < 5; ++k) qmTbl_SetCellValue(grid_->widget, row, k, cells[k]);
  }

  bool save(ViewRecord* view) const {
    view->currentFieldIndex = gridIndex_;
    return qmDB_SaveTable(nullptr, view, nullptr);
  }

  ViewField* grid_ = nullptr;
  short gridIndex_ = 0;
};

TEST_F(OrderGrid, EachRowIsCompletedAndPricedByTheOrderer) {
  ViewRecord* view = orderForm();
  addRow("A1", "3", "10.00", "10.00", "0");
  addRow("A1", "2", "5.00", "0", "4");
  ASSERT_TRUE(save(view));
  EXPECT_EQ(talvo_test::rows(admin_,
                             "select QTY_ORDERED, EP_VKNETTO, GP_VKNETTO, GP_ENDSUMME, "
                             "KURZTEXT1, LAYERNR, MITARBEITER from orderdtl order by "
                             "QTY_ORDERED desc"),
            (std::vector<std::string>{"3.000|10.00|30.00|27.00|Mauerwerk|7|MA",
                                      "2.000|5.00|10.00|10.00|Mauerwerk|4|MA"}));
}

// Empty price and discount cells reach the hook empty, as empty fields of a
// single line do, so the orderer's price and discount fill them; a price
// typed into the row is kept. The empty price is also the current cell,
// which the save normalises first.
TEST_F(OrderGrid, EmptyNumberCellsArePricedAsOnASingleLine) {
  ViewRecord* view = orderForm();
  addRow("A1", "4", "", "", "0");
  addRow("A1", "2", "5.00", "", "0");
  addRow("A1", "1", "", "10", "0");
  qmTbl_SetActualCellPosition(grid_->widget, 0, 2);
  ASSERT_TRUE(save(view));
  EXPECT_EQ(talvo_test::rows(admin_,
                             "select QTY_ORDERED, EP_VKNETTO, RABATTSATZ, GP_VKNETTO, "
                             "GP_ENDSUMME from orderdtl order by QTY_ORDERED desc"),
            (std::vector<std::string>{"4.000|12.50|0.00|50.00|50.00",
                                      "2.000|5.00|0.00|10.00|10.00",
                                      "1.000|12.50|10.00|12.50|11.25"}));
  EXPECT_STREQ(qmTbl_GetCellValue(grid_->widget, 0, 2), "");  // left empty, not "0.00"
}

}  // namespace
