// The save hooks through the framework's save procedure on the office
// schema: account numbers of new and updated addresses, dates, and order
// lines completed and priced by the orderer.
#include "office_test.h"

#include "office_bookkeeping.h"

#include "qm_sql.h"
#include "qm_windows.h"

#include "talvo_test_toolkit.h"

#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

class SaveHooks : public office_test::OfficeTest {
 protected:
  // A customer through the kunde view, saved with SaveCB: a stored one
  // loaded first (a save updates only the row its copy loaded).
  bool saveCustomer(const char* term, const char* account, const char* table = "kunde",
                    const char* type = "1") {
    ViewRecord* view = newView(table);
    defaults(view, table);
    const std::string find = std::string("select * from adressen where SUCHBEGRIFF = '") + term +
                             "';";
    if (!qmSql_FindEntry(nullptr, find.c_str(), view->tables[dbnr(table)]->columns))
      defaults(view, table);  // a find that found nothing emptied the copy
    set(view, table, "SUCHBEGRIFF", term);
    set(view, table, "TYP", type);
    set(view, table, "KONTENNUMMER", account);
    set(view, table, "ERSTER_KONTAKT", "");
    return SaveCB(nullptr, view, nullptr);
  }
  static void insertAccounts(const std::vector<int>& accounts) {
    for (int account : accounts)
      insert("insert into adressen (Mandant_Id, SUCHBEGRIFF, TYP, KONTENNUMMER) values (1, 'K" +
             std::to_string(account) + "', 1, " + std::to_string(account) + ")");
  }
  Strings accountOf(const char* term) {
    return read(std::string("select KONTENNUMMER from adressen where SUCHBEGRIFF = '") + term +
                "'");
  }
};

TEST_F(SaveHooks, ANewCustomerTakesTheFirstFreeDebtorNumber) {
  struct Case {
    const char* label;
    std::vector<int> used;
    const char* expected;
  };
  const Case cases[] = {
      {"a gap", {10000, 10001, 10003}, "10002"},
      {"the first free", {10001, 10002}, "10000"},
      {"none used", {}, "10000"},
      {"outside the range only", {9999, 10006}, "10000"},
      {"the last one, its successor used", {10000, 10001, 10002, 10003, 10004, 10006}, "10005"},
  };
  setRanges("10000", "10005", "70000", "99999");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    exec("delete from adressen");
    insertAccounts(c.used);
    ASSERT_TRUE(saveCustomer("NEU", ""));
    EXPECT_EQ(accountOf("NEU"), Strings{c.expected});
  }
  EXPECT_EQ(traced().find("Kontennummern"), std::string::npos);
  EXPECT_EQ(read("select ERSTER_KONTAKT, VORTRAG from adressen where SUCHBEGRIFF = 'NEU'"),
            Strings{std::string(qmSql_GetDate()) + "|J"});
  // Another client's numbers are no obstacle; one statement per number.
  exec("delete from adressen");
  insert(
      "insert into adressen (Mandant_Id, SUCHBEGRIFF, TYP, KONTENNUMMER) values "
      "(2, 'K1', 1, 10000), (2, 'K2', 1, 10001), (1, 'K3', 1, 10001)");
  ViewRecord* view = newView("kunde");
  talvo_test::recordStatements();
  EXPECT_STREQ(_findNextKontoNummer(nullptr, view, 10000, 10005), "10000");
  EXPECT_EQ(talvo_test::recordedStatements().size(), 1u);
  exec("update adressen set KONTENNUMMER = 10000 where SUCHBEGRIFF = 'K3'");
  EXPECT_STREQ(_findNextKontoNummer(nullptr, view, 10000, 10005), "10001");
}

// Numbers in use: held by an address (also by two of them, as in a table
// without the unique keys on the client's account numbers, e.g. one taken
// over from another database) or named by a posting or a voucher of an
// address that is gone. The first number none of them holds is handed out.
TEST_F(SaveHooks, TheFirstNumberNoAddressPostingOrVoucherHoldsIsHandedOut) {
  exec("alter table adressen drop index `Mandant_Id`, drop index `Mandant_Id_3`, drop index "
       "`Mandant_Id_4`, drop index `Mandant_Id_5`, drop index `Mandant_Id_6`");
  struct Case {
    const char* label;
    std::vector<int> addresses;
    std::vector<int> postings;  // konto of a posting, gegen 1200
    std::vector<int> counter;   // gegen of a posting, konto 1200
    std::vector<int> vouchers;  // konto of a voucher
    long last;
    const char* expected;
    bool full;
  };
  const Case cases[] = {
      {"a shared number before the gap", {10, 10, 12}, {}, {}, {}, 20, "11", false},
      {"a shared number at the range end", {10, 10, 12}, {}, {}, {}, 12, "11", false},
      {"shared numbers without a gap", {10, 10, 11, 12}, {}, {}, {}, 20, "13", false},
      {"a gap after a shared number", {10, 11, 11, 13}, {}, {}, {}, 20, "12", false},
      {"a number of postings only", {10}, {11}, {}, {}, 20, "12", false},
      {"a counter account of postings", {10}, {}, {11}, {}, 20, "12", false},
      {"a number of a voucher only", {10}, {}, {}, {11}, 20, "12", false},
      {"the first number has postings", {}, {10}, {}, {}, 20, "11", false},
      {"the last free number has postings", {10, 11}, {12}, {}, {}, 12, "13", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    for (const char* table : {"adressen", "kontobew", "beleg"})
      exec(std::string("delete from ") + table);
    int term = 0;
    for (int account : c.addresses)
      insert("insert into adressen (Mandant_Id, SUCHBEGRIFF, TYP, KONTENNUMMER) values (1, 'A" +
             std::to_string(++term) + "', 1, " + std::to_string(account) + ")");
    for (int account : c.postings)
      insert("insert into kontobew (Mandant_Id, KONTO, GEGEN, BELDAT) values (1, " +
             std::to_string(account) + ", 1200, '2021-01-01')");
    for (int account : c.counter)
      insert("insert into kontobew (Mandant_Id, KONTO, GEGEN, BELDAT) values (1, 1200, " +
             std::to_string(account) + ", '2021-01-01')");
    for (int account : c.vouchers)
      insert("insert into beleg (Mandant_Id, ERFNR, KONTO, GEGEN, BELDAT) values (1, " +
             std::to_string(account) + ", " + std::to_string(account) + ", 1200, '2021-01-01')");
    // Another client's rows are no obstacle.
    insert("insert into adressen (Mandant_Id, SUCHBEGRIFF, TYP, KONTENNUMMER) values (2, 'B', 1, "
           "11)");
    insert("insert into kontobew (Mandant_Id, KONTO, GEGEN, BELDAT) values (2, 13, 1200, "
           "'2021-01-01')");
    markTrace();
    ViewRecord* view = newView("kunde");
    EXPECT_STREQ(_findNextKontoNummer(nullptr, view, 10, c.last), c.expected);
    EXPECT_EQ(traced().find("Es stehen keine Kontennummern mehr zur Verfügung") !=
                  std::string::npos,
              c.full)
        << traced();
  }
}

TEST_F(SaveHooks, AFullRangeIsReportedAndNumberedBehindIt) {
  setRanges("10000", "10005", "70000", "99999");
  insertAccounts({10000, 10001, 10002, 10003, 10004, 10005});
  ViewRecord* view = newView("kunde");
  EXPECT_STREQ(_findNextKontoNummer(nullptr, view, 10000, 10005), "10006");
  EXPECT_NE(traced().find("Es stehen keine Kontennummern mehr zur Verfügung 10000->10005."),
            std::string::npos)
      << traced();
  EXPECT_NE(traced().find("_findNextKontoNummer"), std::string::npos);
  ASSERT_TRUE(saveCustomer("NEU", "0"));
  EXPECT_EQ(accountOf("NEU"), Strings{"10006"});
}

TEST_F(SaveHooks, AccountsOnInsertAndUpdateByType) {
  // Inserted with 55: stays, although outside the debtor range.
  ASSERT_TRUE(saveCustomer("KUNDE55", "55"));
  EXPECT_EQ(accountOf("KUNDE55"), Strings{"55"});
  // Saved again (an update): renumbered into the range.
  ASSERT_TRUE(saveCustomer("KUNDE55", "55"));
  EXPECT_EQ(accountOf("KUNDE55"), Strings{"10000"});

  // A posting names 55: the customer keeps it on update.
  ASSERT_TRUE(saveCustomer("GEBUCHT", "56"));
  insert(
      "insert into kontobew (Mandant_Id, STATUS, KONTO, GEGEN, BELDAT) values "
      "(1, '0', 1200, 56, '2021-01-01')");
  markTrace();
  ASSERT_TRUE(saveCustomer("GEBUCHT", "56"));
  EXPECT_EQ(accountOf("GEBUCHT"), Strings{"56"});
  EXPECT_NE(traced().find("Konto 56 hat Buchungen"), std::string::npos) << traced();

  // An employee is numbered as a supplier is, new or stored: without
  // postings its number outside the range goes on update.
  ASSERT_TRUE(saveCustomer("MITARB", "57", "mitarbeiter", "3"));
  EXPECT_EQ(accountOf("MITARB"), Strings{"57"});
  ASSERT_TRUE(saveCustomer("MITARB", "57", "mitarbeiter", "3"));
  EXPECT_EQ(accountOf("MITARB"), Strings{"70000"});
  ASSERT_TRUE(saveCustomer("LIEF", "", "lieferant", "2"));
  EXPECT_EQ(accountOf("LIEF"), Strings{"70001"});
  ASSERT_TRUE(saveCustomer("MITARB2", "", "mitarbeiter", "3"));
  EXPECT_EQ(accountOf("MITARB2"), Strings{"70002"});
  // A ledger account gets only its date.
  ASSERT_TRUE(saveCustomer("SACH", "1200", "sachkonto", "9"));
  EXPECT_EQ(read("select KONTENNUMMER, VORTRAG, ERSTER_KONTAKT from adressen where "
                 "SUCHBEGRIFF = 'SACH'"),
            Strings{std::string("1200|N|") + qmSql_GetDate()});
}

// A stored customer saved from a copy whose number is not its stored one
// (0, as a form showed it after a kept save, another free number, one
// outside the range): an address with postings keeps its number, and one
// without keeps its stored number of the range; none is stored with 0.
TEST_F(SaveHooks, AStoredAddressKeepsItsNumberWhateverTheCopyHolds) {
  const struct {
    const char* copyHolds;
    bool posted;
  } cases[] = {{"0", true}, {"10004", true}, {"55", true},
               {"0", false}, {"55", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.copyHolds) + (c.posted ? ", posted" : ""));
    exec("delete from adressen");
    exec("delete from kontobew");
    insertAccounts({10002});
    if (c.posted)
      insert("insert into kontobew (Mandant_Id, STATUS, KONTO, GEGEN, BELDAT) values "
             "(1, '0', 10002, 1200, '2021-01-01')");
    ASSERT_TRUE(saveCustomer("K10002", c.copyHolds));
    EXPECT_EQ(accountOf("K10002"), Strings{"10002"});
  }
}

// One rule of the account number for every type the insert numbers, new
// or stored: a number outside the range is kept only while the postings
// naming it are the address's own. A number of the range stays; a stored
// address keeps a stored number with postings; a new one keeps a number
// outside the range that no posting names (as a cheque creditor's), a
// stored one is renumbered into the range. The bank's postings (1200 <->
// 8400, no address holds 1200) are nobody's but the bank's. A typed number
// not taken is told before the row is written.
TEST_F(SaveHooks, ANumberOutsideTheRangeStaysOnlyWithTheAddresssOwnPostings) {
  struct Case {
    const char* what;
    const char* table;
    const char* type;
    int stored;  // the address's stored number; 0: a new address
    bool posted;  // postings on the stored number
    const char* typed;
    const char* expected;
    bool told;
  };
  const Case cases[] = {
      {"a new debtor, a number of the range", "kunde", "1", 0, false, "10050", "10050", false},
      {"a new debtor, the bank's number", "kunde", "1", 0, false, "1200", "10000", true},
      {"a new debtor, a number outside nobody books on", "kunde", "1", 0, false, "55", "55",
       false},
      {"a new creditor, a number outside nobody books on", "lieferant", "2", 0, false, "1650",
       "1650", false},
      {"a new debtor without a number", "kunde", "1", 0, false, "", "10000", false},
      {"a new creditor, the bank's number", "lieferant", "2", 0, false, "1200", "70000", true},
      {"a new employee, the bank's number", "mitarbeiter", "3", 0, false, "1200", "70000", true},
      {"a new employee without a number", "mitarbeiter", "3", 0, false, "0", "70000", false},
      {"a new ledger account", "sachkonto", "9", 0, false, "4711", "4711", false},
      {"a debtor, the bank's number", "kunde", "1", 10003, false, "1200", "10003", true},
      {"a posted debtor, the bank's number", "kunde", "1", 10003, true, "1200", "10003", true},
      {"a posted debtor, a number of the range", "kunde", "1", 10003, true, "10050", "10003",
       true},
      {"a debtor, another number of the range", "kunde", "1", 10003, false, "10050", "10050",
       false},
      {"a posted debtor outside the range", "kunde", "1", 55, true, "55", "55", false},
      {"a debtor outside the range", "kunde", "1", 55, false, "55", "10000", true},
      {"a creditor, the bank's number", "lieferant", "2", 70003, false, "1200", "70003", true},
      {"a posted creditor outside the range", "lieferant", "2", 57, true, "57", "57", false},
      {"a posted employee, the copy without number", "mitarbeiter", "3", 70003, true, "0",
       "70003", false},
      {"an employee, the copy without number", "mitarbeiter", "3", 70003, false, "0", "70003",
       false},
      {"a posted employee, another number", "mitarbeiter", "3", 70003, true, "70050", "70003",
       true},
      {"a posted employee, the bank's number", "mitarbeiter", "3", 70003, true, "1200", "70003",
       true},
      {"a posted employee outside the range", "mitarbeiter", "3", 57, true, "57", "57", false},
      {"the posted bank", "sachkonto", "9", 1200, true, "1200", "1200", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const char* table : {"adressen", "kontobew"}) exec(std::string("delete from ") + table);
    insert("insert into kontobew (Mandant_Id, STATUS, ERFNR, KONTO, GEGEN, BELDAT) values "
           "(1, '0', 1, 1200, 8400, '2026-03-01')");
    if (c.stored != 0)
      insert(std::string("insert into adressen (Mandant_Id, SUCHBEGRIFF, TYP, KONTENNUMMER) "
                         "values (1, 'ADRESSE', ") +
             c.type + ", " + std::to_string(c.stored) + ")");
    if (c.posted)
      insert("insert into kontobew (Mandant_Id, STATUS, ERFNR, KONTO, GEGEN, BELDAT) values "
             "(1, '0', 2, " +
             std::to_string(c.stored) + ", 8400, '2026-03-02')");
    const int windows = qmVw_LastInformationWindowCall().calls;
    markTrace();
    ASSERT_TRUE(saveCustomer("ADRESSE", c.typed, c.table, c.type));
    EXPECT_EQ(accountOf("ADRESSE"), Strings{c.expected});
    EXPECT_EQ(read("select count(*) from adressen"), Strings{"1"});
    EXPECT_EQ(qmVw_LastInformationWindowCall().calls, windows + (c.told ? 1 : 0)) << traced();
    if (c.told)
      EXPECT_EQ(qmVw_LastInformationWindowCall().heading,
                std::string("Die Kontennummer ") + c.typed + " wurde nicht übernommen.");
  }
}

// What the clerk reads when a number is not taken.
TEST_F(SaveHooks, ANumberNotTakenIsToldInGerman) {
  const struct {
    const char* what;
    bool stored;  // CAFÉ_MÜLLER stored with 10003
    bool posted;  // postings on 10003
    const char* typed;
    const char* text;
    const char* account;  // stored afterwards
  } cases[] = {
      {"outside the range", true, false, "1200",
       "Sie liegt außerhalb des Debitorenbereiches (10000 bis 69999). Eine Nummer außerhalb des "
       "Bereiches behält nur eine Adresse, auf die unter dieser Nummer schon gebucht ist. Die "
       "Adresse behält die Kontennummer 10003.",
       "10003"},
      {"over a posted number", true, true, "10050",
       "Auf die Kontennummer 10003 dieser Adresse ist gebucht; die Adresse behält sie.", "10003"},
      {"a new address on the bank's number", false, false, "1200",
       "Sie liegt außerhalb des Debitorenbereiches (10000 bis 69999), und unter ihr ist schon "
       "gebucht: Die Buchungen gehören nicht zu dieser neuen Adresse. Die Adresse erhält die "
       "Kontennummer 10000.",
       "10000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const char* table : {"adressen", "kontobew"}) exec(std::string("delete from ") + table);
    insert("insert into kontobew (Mandant_Id, STATUS, ERFNR, KONTO, GEGEN, BELDAT) values "
           "(1, '0', 2, 1200, 8400, '2026-03-01')");
    if (c.stored)
      insert("insert into adressen (Mandant_Id, SUCHBEGRIFF, TYP, KONTENNUMMER) values "
             "(1, 'CAFÉ_MÜLLER', 1, 10003)");
    if (c.posted)
      insert("insert into kontobew (Mandant_Id, STATUS, ERFNR, KONTO, GEGEN, BELDAT) values "
             "(1, '0', 1, 10003, 8400, '2026-03-02')");
    ASSERT_TRUE(saveCustomer("CAFÉ_MÜLLER", c.typed));
    const InformationWindowCall& told = qmVw_LastInformationWindowCall();
    EXPECT_EQ(told.heading, std::string("Die Kontennummer ") + c.typed + " wurde nicht übernommen.");
    EXPECT_EQ(talvo_test::compoundText(told.text), c.text);
    EXPECT_EQ(accountOf("CAFÉ_MÜLLER"), Strings{c.account});
  }
}

// The hooks on a server of the test's own, killed just before a look-up
// the account number is decided from: nothing is decided (the copy keeps
// the stored number) or told from it. The hooks cannot end the save; the
// save road sends nothing more in the action a loss met, so the stored row
// stays as it was.
class SaveHooksOnOwnServer : public SaveHooks {
 protected:
  SaveHooksOnOwnServer() { useOwnServer(server_); }
  talvo_test::PrivateServer server_;
};

TEST_F(SaveHooksOnOwnServer, ANumberLookUpMetByALostServerDecidesNothing) {
  const struct {
    const char* what;
    int stored;  // 0: a new address
    const char* typed;
    const char* lookUp;  // the server is killed before the first statement holding it
  } cases[] = {
      {"the postings of the stored number", 10003, "10050", "= 10003 "},
      {"the postings of a stored number outside the range", 55, "55", "= 55 "},
      {"the postings of a new number outside the range", 0, "1200", "= 1200 "},
      {"the free numbers of the range", 0, "1200", "union all"},
      {"the free numbers for a stored number outside the range", 55, "1200", "union all"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const char* table : {"adressen", "kontobew"}) exec(std::string("delete from ") + table);
    if (c.stored != 0)
      insert("insert into adressen (Mandant_Id, SUCHBEGRIFF, TYP, KONTENNUMMER) values "
             "(1, 'ADRESSE', 1, " + std::to_string(c.stored) + ")");
    insert("insert into kontobew (Mandant_Id, STATUS, ERFNR, KONTO, GEGEN, BELDAT) values "
           "(1, '0', 1, 10003, 8400, '2026-03-02'), (1, '0', 2, 1200, 8400, '2026-03-02')");
    const Strings before = read("select SUCHBEGRIFF, KONTENNUMMER from adressen");
    const int windows = qmVw_LastInformationWindowCall().calls;
    markTrace();
    {
      const std::string lookUp = c.lookUp;
      talvo_test::BeforeStatement kill(
          [&](const std::string& s) { return s.find(lookUp) != std::string::npos; }, 1,
          [&] { server_.kill(); });
      EXPECT_FALSE(saveCustomer("ADRESSE", c.typed));
      ASSERT_TRUE(kill.ran()) << "the look-up was not sent: "
                              << ::testing::PrintToString(talvo_test::recordedStatements());
    }
    EXPECT_EQ(traced().find("wurde nicht übernommen"), std::string::npos) << traced();
    EXPECT_LE(qmVw_LastInformationWindowCall().calls, windows + 1) << "the loss told once";
    // Nothing concluded: a stored address keeps its stored number, a new one
    // is given no number as free.
    EXPECT_EQ(value(views_.back(), "kunde", "KONTENNUMMER"),
              c.stored != 0 ? std::to_string(c.stored) : std::string(c.typed));
    ASSERT_TRUE(restartOwnServer());
    ASSERT_EQ(connect_MySql(), 1) << "the program's connection to the started server";
    EXPECT_EQ(read("select SUCHBEGRIFF, KONTENNUMMER from adressen"), before);
  }
}

// The tables whose rows the checks serve: a checked new address carries
// its balance forward, a checked stored one is renumbered into its range.
TEST_F(SaveHooks, ChecksServeTheAddressesAndTheirAliasesTheyAreDeclaredFor) {
  struct Case {
    const char* table;
    const char* carriedOnInsert;
    const char* accountAfterUpdate;
  };
  const Case cases[] = {
      {"adressen", "J", "10000"},  {"kunde", "J", "10000"},     {"lieferant", "J", "10000"},
      {"bestellt", "J", "10000"},  {"mitarbeiter", "J", "10000"}, {"sachkonto", "J", "10000"},
      {"bauherr", "J", "10000"},   {"backadre", "N", "55"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    exec("delete from adressen");
    ASSERT_TRUE(saveCustomer("NEU", "55", c.table));
    EXPECT_EQ(read("select VORTRAG from adressen where SUCHBEGRIFF = 'NEU'"),
              Strings{c.carriedOnInsert});
    ASSERT_TRUE(saveCustomer("NEU", "55", c.table));
    EXPECT_EQ(accountOf("NEU"), Strings{c.accountAfterUpdate});
  }
}

TEST_F(SaveHooks, ANewOrderHeaderIsDatedTodayAndAnUpdateKeepsItsDate) {
  ViewRecord* view = newView("orderhea");
  defaults(view, "orderhea");
  set(view, "orderhea", "ORDER_DATE", "2001-02-03");
  set(view, "orderhea", "CUSTOMER_NUMBER", "K");
  ASSERT_TRUE(SaveCB(nullptr, view, nullptr));
  EXPECT_EQ(read("select ORDER_NUMBER, ORDER_DATE from orderhea"),
            Strings{std::string("1|") + qmSql_GetDate()});
  exec("update orderhea set ORDER_DATE = '2001-02-03'");
  // The stored header loaded (a save updates only the row as loaded).
  ASSERT_TRUE(qmSql_FindEntry(nullptr, "select * from orderhea;",
                              view->tables[dbnr("orderhea")]->columns));
  set(view, "orderhea", "MEMO", "geändert");
  ASSERT_TRUE(SaveCB(nullptr, view, nullptr));
  EXPECT_EQ(read("select ORDER_DATE, MEMO from orderhea"), Strings{"2001-02-03|geändert"});
}

class OrderLines : public office_test::OfficeTest {
 protected:
  void SetUp() override {
    OfficeTest::SetUp();
    insert(
        "insert into adressen (Mandant_Id, SUCHBEGRIFF, TYP, KONTENNUMMER, PREISGRUPPE, "
        "RABATT2) values (1, 'BESTELLER', 1, 10001, '4', 7.5), "
        "(1, 'KUNDE', 1, 10002, '1', 0), (1, 'LEER', 1, 10003, '', 0)");
    insert(
        "insert into artikel (Mandant_Id, ARTIKELNUMMER, BEZEICHNUNG, EINHEIT, VKP1, VKP4, "
        "EK_MITTEL, RABATTGRUPPE, PROVISION, INTERNE_MEMO, LANGTEXT, ZEIT, GEWERK) values "
        "(1, 'A1', 'Mauerwerk', 'm2', 1, 12.5, 8, 2, 5, 'intern', 'lang', 0.5, 7)");
  }
  // A view on orderdtl with the copies the completion reads; orderer and
  // customer differ.
  ViewRecord* lineView(std::initializer_list<const char*> copies = {"kunde", "bestellt",
                                                                    "mitarbeiter", "artikel"}) {
    ViewRecord* view = newView("orderdtl", copies);
    defaults(view, "orderdtl");
    set(view, "orderdtl", "ORDER_NUMBER", "1");
    set(view, "orderdtl", "ARTIKELNUMMER", "A1");
    set(view, "orderdtl", "QTY_ORDERED", "3");
    set(view, "orderdtl", "POSTYP", "V");
    set(view, "orderdtl", "ARTTYP", "K");
    set(view, "orderdtl", "LAYERNR", "0");
    set(view, "orderdtl", "EP_VKNETTO", "");
    set(view, "orderdtl", "RABATTSATZ", "");
    if (view->tables[dbnr("kunde")] != nullptr) set(view, "kunde", "SUCHBEGRIFF", "KUNDE");
    if (view->tables[dbnr("bestellt")] != nullptr)
      set(view, "bestellt", "SUCHBEGRIFF", "BESTELLER");
    if (view->tables[dbnr("mitarbeiter")] != nullptr) set(view, "mitarbeiter", "SUCHBEGRIFF", "MA");
    return view;
  }
};

TEST_F(OrderLines, ALineIsCompletedFromItsArticleAndPricedByTheOrderer) {
  ViewRecord* view = lineView();
  set(view, "orderdtl", "EP_VKNETTO", "10.00");
  set(view, "orderdtl", "RABATTSATZ", "10.00");
  ASSERT_TRUE(SaveCB(nullptr, view, nullptr));
  EXPECT_EQ(value(view, "orderdtl", "GP_VKNETTO"), "30.000000");
  EXPECT_EQ(value(view, "orderdtl", "GP_ENDSUMME"), "27.000000");
  EXPECT_EQ(read("select GP_VKNETTO, GP_ENDSUMME, GP_EKNETTO, ZEITEINH_SOLL, KURZTEXT1, "
                 "LANGTEXT, MEMO, EINHEIT, RABATTGRUPPE, MITARBEITER, PROV_SATZ, LAYERNR, "
                 "POSTYP_SORT, ARTTYP_SORT from orderdtl"),
            Strings{"30.00|27.00|24.00|1.50|Mauerwerk|lang|intern|m2|2|MA|5.00|7|1|4"});

  // Empty price and discount: the orderer's group 4 and discount group 2.
  exec("delete from orderdtl");
  ViewRecord* second = lineView();
  set(second, "orderdtl", "LAYERNR", "4");
  ASSERT_TRUE(SaveCB(nullptr, second, nullptr));
  EXPECT_EQ(value(second, "orderdtl", "EP_VKNETTO"), "12.50");
  EXPECT_EQ(value(second, "orderdtl", "RABATTSATZ"), "7.50");
  EXPECT_EQ(read("select EP_VKNETTO, GP_VKNETTO, LAYERNR from orderdtl"), Strings{"12.50|37.50|4"});
}

TEST_F(OrderLines, LinesWithoutWhatTheyNeedAreSavedUnchanged) {
  struct Case {
    const char* label;
    const char* table;
    const char* column;
    const char* trace;
  };
  const Case cases[] = {
      {"no customer", "kunde", "SUCHBEGRIFF", "orderdtl_update result: no'kunde'"},
      {"no orderer", "bestellt", "SUCHBEGRIFF", "orderdtl_update result: no'besteller'"},
      {"no employee", "mitarbeiter", "SUCHBEGRIFF", "orderdtl_update result: no'mitarbeiter'"},
      {"no article number", "orderdtl", "ARTIKELNUMMER", "orderdtl_update result: no'artikel'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    exec("delete from orderdtl");
    markTrace();
    ViewRecord* view = lineView();
    set(view, c.table, c.column, "");
    ASSERT_TRUE(SaveCB(nullptr, view, nullptr));
    EXPECT_NE(traced().find(c.trace), std::string::npos) << traced();
    EXPECT_EQ(read("select KURZTEXT1, POSTYP_SORT from orderdtl"), Strings{"|0"});
  }
  // An unknown article: no trace, unchanged.
  exec("delete from orderdtl");
  ViewRecord* unknown = lineView();
  set(unknown, "orderdtl", "ARTIKELNUMMER", "A9");
  ASSERT_TRUE(SaveCB(nullptr, unknown, nullptr));
  EXPECT_EQ(read("select KURZTEXT1, POSTYP_SORT from orderdtl"), Strings{"|0"});
  // A view without its artikel copy: the table look-up's message.
  exec("delete from orderdtl");
  markTrace();
  ViewRecord* noArticle = lineView({"kunde", "bestellt", "mitarbeiter"});
  ASSERT_TRUE(SaveCB(nullptr, noArticle, nullptr));
  EXPECT_NE(traced().find("artikel"), std::string::npos) << traced();
  EXPECT_EQ(read("select KURZTEXT1, POSTYP_SORT from orderdtl"), Strings{"|0"});
  // An orderer with an empty price group: price 0 after the dialog, saved.
  exec("delete from orderdtl");
  markTrace();
  ViewRecord* empty = lineView();
  set(empty, "bestellt", "SUCHBEGRIFF", "LEER");
  ASSERT_TRUE(SaveCB(nullptr, empty, nullptr));
  EXPECT_NE(traced().find("Kunde hat falsche Preisgruppe:0 (richtig: 1-6)"), std::string::npos);
  EXPECT_EQ(read("select EP_VKNETTO, KURZTEXT1 from orderdtl"), Strings{"0.00|Mauerwerk"});
}

}  // namespace
