// The account list and the order list on the test display and server, rows
// of the same keys for clients 1 and 2: accounts by kind, orders by status
// with the positions of the order under the cursor, coloured by the
// client's colour names for their kinds.
#include "tender_screen.h"

#include "qm_client.h"
#include "qm_colour_functions.h"
#include "qm_grid.h"

#include <Xbae/Matrix.h>
#include <Xm/ToggleB.h>

#include <string>
#include <vector>

namespace account_order_lists_test {
namespace {

using Strings = std::vector<std::string>;

// Opens the account and order lists through their own entry functions and compares grid cells with
// rows inserted beforehand. The base fixture allocates an owner record, opens a list for it and
// switches the list's radio box; the derived one adds orders, positions and kind names before each
// test. Rows must be in the tables before open is called, since the tests read the grids straight
// after it. The owner is shared state that TearDown releases.
class AccountOrderLists : public office_test::TenderScreenTest {
 protected:
  void TearDown() override {
    if (owner_ != nullptr) qm_FreeCBMemory(&owner_);
    OfficeScreenTest::TearDown();
  }
  // Takes the address of the global view pointer, because the list function sets it only during
  // the call. The result may be null, so callers assert on it before use.
  ViewRecord* open(int (*list)(Widget, ViewRecord*, XtPointer), ViewRecord** view,
                   const char* table) {
    EXPECT_TRUE(qm_AllocCBMemory(&owner_, nullptr, "ListOwner"));
    // The owner needs its own copy of the table description before the list function receives it.
    qmSql_CloneDBTbl(owner_->tables, db, table);
    list(shell_, owner_, nullptr);
    EXPECT_NE(*view, nullptr);
    if (*view != nullptr) {
      EXPECT_TRUE(shown((*view)->shell)) << "the list was not shown";
    }
    return *view;
  }
  static ViewField* radioOf(ViewRecord* list) {
    for (int i = 0; i < list->lastFieldIndex; ++i)
      if (list->fields[i]->wtyp == WTYP_RADIOBOX) return list->fields[i];
    // A fatal assertion cannot be used in a function that returns a value, so the failure is noted
    // and the first field returned to let the test go on.
    ADD_FAILURE() << "no radio box";
    return list->fields[0];
  }
  void switchTo(ViewRecord* list, int entry) {
    // Notification is on, so the list's own callback reloads the grid; settle then lets pending
    // events finish before cells are read.
    XmToggleButtonSetState(radioOf(list)->itemWidgets[entry], True, True);
    talvo_test::settle(shell_);
  }

  ViewRecord* owner_ = nullptr;
};

TEST_F(AccountOrderLists, AccountsByKind) {
  exec("insert into adressen (Mandant_Id, KONTENNUMMER, SUCHBEGRIFF, TYP) values "
       "(1, 8400, 'ERLOES', '9'), (1, 1200, 'BANK', '9'), (1, 70001, 'LIEF', '2'), "
       "(1, 10001, 'MEIER', '1'), (2, 1000, 'KASSE', '9'), (2, 10002, 'B', '1')");
  ViewRecord* list = open(allekonten_sl, &office::accountListView, "konten");
  ASSERT_NE(list, nullptr);
  EXPECT_STREQ(list->title, "Konten");
  Widget grid = list->fields[0]->widget;
  // Numeric order: sorted as text, 10001 would come before 1200. Client 2's 1000 and 10002 must
  // not appear.
  const Strings all{"1200", "8400", "10001", "70001"};
  EXPECT_EQ(cells(grid, 0), all) << "client 1's accounts by number";
  // Entry 1 keeps TYP 9, entry 2 TYP 1 and 2. Entry 0 comes last to show that the full list
  // returns after filtering.
  const struct {
    int entry;
    Strings accounts;
  } kSwitches[] = {{1, {"1200", "8400"}}, {2, {"10001", "70001"}}, {0, all}};
  for (const auto& s : kSwitches) {
    SCOPED_TRACE(s.entry);
    switchTo(list, s.entry);
    EXPECT_EQ(cells(grid, 0), s.accounts);
  }
}

class OrderList : public AccountOrderLists {
 protected:
  void SetUp() override {
    AccountOrderLists::SetUp();
    // Only orders 1 and 2 fit the opening view: 3 and 6 have another status, 4 has type 13, and 5
    // belongs to client 2, which also has an order 1.
    exec("insert into orderhea (Mandant_Id, ORDER_NUMBER, STATUS, ORDER_TYP, CUSTOMER_NUMBER) "
         "values (1, 1, '0', 14, 'K1'), (1, 2, '0', 14, 'K2'), (1, 3, '2', 14, 'K3'), "
         "(1, 4, '0', 13, 'K4'), (1, 6, '1', 14, 'K6'), (2, 1, '0', 14, 'B1'), "
         "(2, 5, '0', 14, 'B5')");
    for (const char* client : {"1", "2"}) {
      exec(std::string("insert into postyp (Mandant_Id, POSTYP, NAME) values (") + client +
           ", 'V', 'Vorbemerkung'), (" + client + ", 'P', 'Position'), (" + client +
           ", 'N', 'Nachtrag')");
      exec(std::string("insert into arttyp (Mandant_Id, ARTTYP, NAME) values (") + client +
           ", 'P', 'Position'), (" + client + ", 'E', 'Eventual'), (" + client +
           ", 'A', 'Alternativ')");
    }
    const std::string columns =
        "Mandant_Id, ORDER_NUMBER, POSTYP, ARTIKELNUMMER, ARTTYP, KURZTEXT1, FIX_SORT, "
        "BAUABSCHNITT, LAYERNR";
    // Inserted with FIX_SORT 2, 1, 3, so reading them back as 1, 2, 3 proves the sorting. Client
    // 2's position on its own order 1 would show up if the client were ignored.
    insertRows("orderdtl", columns,
               {"1, 1, 'P', 'E1', 'E', 'Eventual', 2, 0, 0",
                "1, 1, 'V', 'V1', 'P', 'Vorbemerkung', 1, 0, 0",
                "1, 1, 'P', 'P1', 'P', 'Position', 3, 0, 0",
                "1, 2, 'P', 'P2', 'P', 'Zweite', 1, 0, 0",
                "2, 1, 'P', 'B1', 'P', 'of B', 1, 0, 0"});
  }
  static Pixel background(Widget matrix, int row, int column) {
    return XbaeMatrixGetCellBackground(matrix, row, column);
  }
};

TEST_F(OrderList, OrdersByStatusWithTheirColouredPositions) {
  ViewRecord* list = open(order_sl, &office::orderListView, "orderhea");
  ASSERT_NE(list, nullptr);
  Widget headers = list->fields[0]->widget;
  short positionsIndex = -1;
  // The positions grid is found by the table it shows, so the test does not depend on its place in
  // the form.
  for (int i = 0; i < list->lastFieldIndex; ++i)
    if (list->fields[i]->wtyp == WTYP_LIST && list->fields[i]->gridTable == dbnr_noinfo("orderdtl"))
      positionsIndex = static_cast<short>(i);
  ASSERT_GE(positionsIndex, 0);
  Widget positions = list->fields[positionsIndex]->widget;

  EXPECT_EQ(cells(headers, 0), (Strings{"1", "2"})) << "status 0 and order type 14 at once";
  EXPECT_EQ(cells(positions, 3), (Strings{"Vorbemerkung", "Eventual", "Position"}))
      << "the first order's positions by FIX_SORT";
  // The last entry has no colour name: cell 1,0 must equal cell 2,0, as both rows have POSTYP 'P'.
  const struct {
    int row, column;
    const char* colour;  // null: the column's colour, as in row `plain`
    int plain;
  } kCells[] = {
      {0, 0, "lightyellow", 0}, {1, 2, "lightgreen", 0}, {2, 2, "lightblue", 0},
      {1, 0, nullptr, 2},
  };
  const Pixel plainKind = background(positions, 1, 0);
  for (const auto& c : kCells) {
    SCOPED_TRACE(std::to_string(c.row) + "," + std::to_string(c.column));
    if (c.colour != nullptr)
      EXPECT_EQ(background(positions, c.row, c.column), fn_getcolor(c.colour));
    else
      EXPECT_EQ(background(positions, c.row, c.column), background(positions, c.plain, c.column));
  }
  // Without this, the comparison of rows 1 and 2 would also pass if the whole column were light
  // yellow.
  EXPECT_NE(plainKind, fn_getcolor("lightyellow"));

  ASSERT_TRUE(pick(headers, 0, "2"));
  talvo_test::settle(shell_);
  EXPECT_EQ(cells(positions, 3), Strings{"Zweite"}) << "the positions follow the cursor";

  // Each entry number equals the status it shows: 2 gives order 3, 1 gives order 6, and 0 returns
  // to the opening pair.
  const struct {
    int entry;
    Strings orders;
  } kSwitches[] = {{2, {"3"}}, {1, {"6"}}, {0, {"1", "2"}}};
  for (const auto& s : kSwitches) {
    SCOPED_TRACE(s.entry);
    switchTo(list, s.entry);
    EXPECT_EQ(cells(headers, 0), s.orders);
  }
}

TEST_F(OrderList, EmptyColourNamesLeaveTheColumnColours) {
  exec("update mandant set FAKT_EVE_BGC='', FAKT_VOR_BGC='' where Mandant_Id=1");
  // The update went straight to the table, so the client is set again before the list opens.
  qm_setMand(shell_, "1");
  ViewRecord* list = open(order_sl, &office::orderListView, "orderhea");
  ASSERT_NE(list, nullptr);
  Widget positions = nullptr;
  for (int i = 0; i < list->lastFieldIndex; ++i)
    if (list->fields[i]->wtyp == WTYP_LIST && list->fields[i]->gridTable == dbnr_noinfo("orderdtl"))
      positions = list->fields[i]->widget;
  ASSERT_NE(positions, nullptr);
  ASSERT_EQ(cells(positions, 3), (Strings{"Vorbemerkung", "Eventual", "Position"}));
  EXPECT_EQ(background(positions, 0, 0), background(positions, 1, 0));
  // Row 0 also has ARTTYP 'P' but POSTYP 'V', and serves as the uncoloured reference; row 2, 'P'
  // in both, must still be light blue.
  EXPECT_EQ(background(positions, 1, 2), background(positions, 0, 2));
  EXPECT_EQ(background(positions, 2, 2), fn_getcolor("lightblue")) << "a name still set";
}

}  // namespace
}  // namespace account_order_lists_test
