// Load-or-create of master data and the order header of the quantity
// output on the office schema: rows loaded when present, created once when
// missing, refused inserts reported, and the header with its defaults.
#include "office_test.h"

#include "office_bookkeeping.h"
#include "talvo_program.h"

#include "qm_sql.h"

#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

// Fixture for two kinds of load-or-create functions: those that work on db's shared record of a
// table, filled by prepare, and those that work on the copies in a view. Results are read back on
// the second connection, so a row counts as created once the server shows it there. The quantity
// output combines both kinds and adds an order header.
class MasterData : public office_test::OfficeTest {
 protected:
  // db's shared record of the table with defaults, the client and values.
  using Values = std::vector<std::pair<const char*, const char*>>;
  // Resets the whole record before the values are set, so nothing left by an earlier call can pass
  // for a loaded value. The client is always set here and need not be listed in the values.
  static void prepare(const char* table, const Values& values) {
    const int number = dbnr(table);
    qmSql_SetTblValues2Defaults(db[number]->columns, number);
    qm_valcpy(db, number, talvo_test::columnIndex(number, "MANDANT_ID"), "1");
    for (const auto& [column, text] : values)
      qm_valcpy(db, number, talvo_test::columnIndex(number, column), text);
  }
  // A view without copies, as the quantity output hands it over.
  ViewRecord* emptyView() {
    // The view is registered in views_, so TearDown frees it and a test must not. On failure the
    // result is null, which the tests check before they use it.
    ViewRecord* view = nullptr;
    if (!qm_AllocCBMemory(&view, nullptr, "MasterData")) return nullptr;
    views_.push_back(view);
    return view;
  }
  static std::string shared(const char* table, const char* column) {
    const int number = dbnr(table);
    return db[number]->columns[talvo_test::columnIndex(number, column)]->currentValue;
  }
};

TEST_F(MasterData, SharedRecordsAreInsertedOnceAndThenLoaded) {
  // One table with the values of a new row and the function under test. The stored text is
  // compared twice, once in the database and once in the shared record after the second call.
  struct Case {
    const char* table;
    Values values;
    int (*loadOrCreate)(Widget);
    const char* column;  // a value column, emptied before the second call
    const char* stored;
  };
  // Some texts contain a single or a double quote, which must survive both the insert and the
  // look-up unchanged.
  const Case cases[] = {
      {"gewerke",
       {{"LAYERNR", "1"}, {"LAYERNAME", "Erdarbeiten"}},
       ladeoderlegeneuan_gewerk,
       "LAYERNAME",
       "Erdarbeiten"},
      {"bauabschnitt",
       {{"NR", "2"}, {"NAME", "Keller"}},
       ladeoderlegeneuan_bauabschnitt,
       "NAME",
       "Keller"},
      {"titel",
       {{"LAYERNR", "1"}, {"NR", "3"}, {"NAME", "O'Titel"}},
       ladeoderlegeneuan_titel,
       "NAME",
       "O'Titel"},
      {"lose", {{"NR", "4"}, {"NAME", "Los"}}, ladeoderlegeneuan_los, "NAME", "Los"},
      {"makro", {{"NR", "5"}, {"NAME", "Makro"}}, ladeoderlegeneuan_makro, "NAME", "Makro"},
      {"gruppe",
       {{"GRUPPE", "Allgemein \"A\""}},
       ladeoderlegeneuan_gruppe,
       "GRUPPE",
       "Allgemein \"A\""},
      {"orderterms",
       {{"NR", "1"}, {"NAME", "Barzahlung"}},
       ladeoderlegeneuan_orderterms,
       "NAME",
       "Barzahlung"},
      {"steuer",
       {{"CODE", "1"}, {"BEMERKUNG", "Nachtragen"}},
       ladeoderlegeneuan_steuer,
       "BEMERKUNG",
       "Nachtragen"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    prepare(c.table, c.values);
    // These functions return 1 whether they created the row or loaded it, unlike the view
    // functions further down, which return 0 for a new row.
    EXPECT_EQ(c.loadOrCreate(nullptr), 1);
    const std::string count = std::string("select count(*) from ") + c.table;
    EXPECT_EQ(read(count), Strings{"1"});
    EXPECT_EQ(read(std::string("select ") + c.column + " from " + c.table), Strings{c.stored});
    // The second call loads the stored row into the shared record.
    prepare(c.table, c.values);
    // Emptying the column proves that its text comes from the stored row. GRUPPE is left alone
    // because it is the only value of its table, and without it nothing would identify the row.
    if (std::string(c.column) != "GRUPPE")
      qm_valcpy(db, dbnr(c.table), talvo_test::columnIndex(dbnr(c.table), c.column), "");
    EXPECT_EQ(c.loadOrCreate(nullptr), 1);
    EXPECT_EQ(read(count), Strings{"1"});
    EXPECT_EQ(shared(c.table, c.column), c.stored);
  }
  // None of the value lists names User_Id, yet the stored row must carry one.
  EXPECT_EQ(read("select User_Id <> '' from gewerke"), Strings{"1"});
}

TEST_F(MasterData, ARefusedSharedInsertIsReportedWithTheTablesTitle) {
  // A look-up the server refused tells whether the row is stored no more
  // than one it did not answer: its error is shown, nothing is inserted.
  exec("rename table titel to titel_weg");
  // With the table renamed, the look-up itself fails. The function must return 0 without trying an
  // insert, and the shared record must keep the name "Neu".
  prepare("titel", {{"LAYERNR", "1"}, {"NR", "3"}, {"NAME", "Neu"}});
  markTrace();
  EXPECT_EQ(ladeoderlegeneuan_titel(nullptr), 0);
  const std::string trace = traced();
  EXPECT_NE(trace.find("doesn't exist"), std::string::npos) << trace;
  EXPECT_EQ(trace.find("insert into `titel`"), std::string::npos) << trace;
  EXPECT_EQ(shared("titel", "NAME"), "Neu");
  // The table gets its name back first, because the trigger below is created on titel.
  exec("rename table titel_weg to titel");

  // Refused after the lock was taken: the dialog names the server's text
  // and the table is unlocked again (another table takes a write).
  exec("create trigger refused before insert on titel for each row "
       "signal sqlstate '45000' set message_text = 'Titel gesperrt'");
  markTrace();
  EXPECT_EQ(ladeoderlegeneuan_titel(nullptr), 0);
  EXPECT_NE(traced().find("Titel gesperrt"), std::string::npos) << traced();
  // While a session holds table locks, MySQL refuses it access to tables outside the lock list.
  // This insert into gewerke can therefore succeed only if the failed call released its lock.
  prepare("gewerke", {{"LAYERNR", "1"}});
  EXPECT_EQ(ladeoderlegeneuan_gewerk(nullptr), 1);
  EXPECT_EQ(read("select count(*) from gewerke"), Strings{"1"});
}

TEST_F(MasterData, ViewCopiesAreLoadedOrSavedAndTheMainTableRestored) {
  ViewRecord* view = newView("orderdtl", {"artikel"});
  // The main table of the view is orderdtl, while the calls work on artikel. It is remembered to
  // check that each call leaves it in place, both after saving and after loading.
  const short main = view->mainTable;
  defaults(view, "artikel");
  set(view, "artikel", "ARTIKELNUMMER", "A'1");
  set(view, "artikel", "BEZEICHNUNG", "Neu");
  // 0 means that the row was missing and has been saved, 1 that it was loaded into the copy. The
  // description is emptied between the two calls so that "Neu" can only come from the database.
  EXPECT_EQ(ladeoderlegeneuan_artikel(nullptr, view), 0);
  EXPECT_EQ(view->mainTable, main);
  EXPECT_EQ(read("select ARTIKELNUMMER, BEZEICHNUNG from artikel"), Strings{"A'1|Neu"});
  set(view, "artikel", "BEZEICHNUNG", "");
  EXPECT_EQ(ladeoderlegeneuan_artikel(nullptr, view), 1);
  EXPECT_EQ(view->mainTable, main);
  EXPECT_EQ(value(view, "artikel", "BEZEICHNUNG"), "Neu");

  // Address views: the type belongs to the key.
  ViewRecord* addresses = newView("orderhea", {"lieferant", "kunde", "adressen", "jahrgang"});
  defaults(addresses, "lieferant");
  set(addresses, "lieferant", "SUCHBEGRIFF", "L1");
  set(addresses, "lieferant", "TYP", "2");
  // The lieferant copy is stored in the table adressen. No account number was set, so the new
  // supplier receives 70000, the first number of the creditor range set by the fixture.
  EXPECT_EQ(ladeoderlegeneuan_lieferant(nullptr, addresses), 0);
  EXPECT_EQ(ladeoderlegeneuan_lieferant(nullptr, addresses), 1);
  EXPECT_EQ(read("select SUCHBEGRIFF, TYP, KONTENNUMMER from adressen"), Strings{"L1|2|70000"});
  defaults(addresses, "adressen");
  set(addresses, "adressen", "SUCHBEGRIFF", "L1");
  set(addresses, "adressen", "TYP", "2");
  EXPECT_EQ(ladeoderlegeneuan_adresse(nullptr, addresses), 1);
  EXPECT_EQ(value(addresses, "adressen", "KONTENNUMMER"), "70000");
  // The defaults wipe the search name and type again, so this look-up has the account number alone
  // to go by.
  defaults(addresses, "adressen");
  set(addresses, "adressen", "KONTENNUMMER", "70000");
  EXPECT_EQ(ladeoderlegeneuan_adresse_konto(nullptr, addresses), 1);
  EXPECT_EQ(value(addresses, "adressen", "SUCHBEGRIFF"), "L1");

  // Here account number and year are both set before the call; the second call with the same pair
  // must load the row and not add another.
  defaults(addresses, "jahrgang");
  set(addresses, "jahrgang", "KONTENNUMMER", "70000");
  set(addresses, "jahrgang", "JAHR", "2026");
  EXPECT_EQ(ladeoderlegeneuan_jahrgang(nullptr, addresses), 0);
  EXPECT_EQ(ladeoderlegeneuan_jahrgang(nullptr, addresses), 1);
  EXPECT_EQ(read("select KONTENNUMMER, JAHR from jahrgang"), Strings{"70000|2026"});
  EXPECT_EQ(addresses->mainTable, dbnr("orderhea"));
}

TEST_F(MasterData, TheQuantityOutputCreatesItsMasterDataAndOneHeaderPerCall) {
  ViewRecord* view = emptyView();
  ASSERT_NE(view, nullptr);
  // The view arrives without any table copies. The call has to supply them, since the header and
  // the customer are read from the view afterwards.
  ASSERT_EQ(_InitMassAusgabe(nullptr, view, "Allgemein", "haus1", "Frei", "ZAV-Idedid", 14), 1);
  const std::string today = qmSql_GetDate();
  // The customer gets 10000, the first debtor number. The general creditor gets 70000, and the
  // third address, of type 3, the next number 70001 from the same range. Search names are stored
  // in capitals, while NAME keeps the spelling passed in.
  EXPECT_EQ(read("select SUCHBEGRIFF, TYP, NAME, KENNUNG, KONTENNUMMER from adressen "
                 "order by KONTENNUMMER"),
            (Strings{"HAUS1|1|haus1|Allgemein|10000",
                     "KREDITOREN.DIV.|2|Kreditoren diverse.|Allgemein|70000",
                     "ZAV-IDEDID|3|ZAV-Idedid|ZAV-Idedid|70001"}));
  EXPECT_EQ(read("select CODE, BEMERKUNG from steuer"), Strings{"1|Nachtragen"});
  EXPECT_EQ(read("select GRUPPE from gruppe"), Strings{"Allgemein"});
  EXPECT_EQ(read("select NR, NAME from orderterms"), Strings{"1|Barzahlung"});
  EXPECT_EQ(read("select SUCHBEGRIFF, NAME from versand"), Strings{"FREI|Frei"});
  // Number 1 is the first header, and 14 is the type passed to the call. The remaining keys point
  // to the master data created just before, such as terms 1 for "Barzahlung" and FREI for the
  // shipping.
  EXPECT_EQ(read("select ORDER_NUMBER, ORDER_TYP, STATUS, TERMS, CUSTOMER_NUMBER, ORDERED_BY, "
                 "COURIER_ID, SALESPERSON_ID, LAND, ORDER_DATE from orderhea"),
            Strings{"1|14|0|1|HAUS1|HAUS1|FREI|ZAV-IDEDID|D|" + today});
  EXPECT_EQ(value(view, "orderhea", "ORDER_NUMBER"), "1");
  EXPECT_EQ(value(view, "bestellt", "SUCHBEGRIFF"), "HAUS1");

  // The same names with type 15 must reuse all three addresses and the shipping row, and add
  // nothing but header number 2.
  ASSERT_EQ(_InitMassAusgabe(nullptr, view, "Allgemein", "haus1", "Frei", "ZAV-Idedid", 15), 1);
  EXPECT_EQ(read("select count(*) from adressen"), Strings{"3"});
  EXPECT_EQ(read("select count(*) from versand"), Strings{"1"});
  EXPECT_EQ(read("select ORDER_NUMBER, ORDER_TYP from orderhea order by ORDER_NUMBER"),
            (Strings{"1|14", "2|15"}));
}

TEST_F(MasterData, ALongDrawingNameFindsItsCustomerAgain) {
  // 60 characters are more than the stored key holds: the header keeps 50 capitals. The second
  // call must look for the shortened name, or it would miss the customer and create another.
  const std::string name(60, 'h');
  ViewRecord* view = emptyView();
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(_InitMassAusgabe(nullptr, view, "Allgemein", name.c_str(), "Frei", "ZAV", 14), 1);
  ASSERT_EQ(_InitMassAusgabe(nullptr, view, "Allgemein", name.c_str(), "Frei", "ZAV", 14), 1);
  EXPECT_EQ(read("select count(*) from adressen where TYP = 1"), Strings{"1"});
  EXPECT_EQ(read("select CUSTOMER_NUMBER from orderhea where ORDER_NUMBER = 2"),
            Strings{std::string(50, 'H')});
}

TEST_F(MasterData, AHeaderTheServerRefusesStopsTheOutput) {
  ViewRecord* view = emptyView();
  ASSERT_NE(view, nullptr);
  // Another workstation stores the same next header number meanwhile.
  exec(
      "create trigger taken before insert on orderhea for each row "
      "signal sqlstate '23000' set message_text = 'Duplicate entry'");
  // The trigger refuses each insert into orderhea, so the call must return 0 and leave no header
  // behind. The triggers of this test do not touch the master data tables.
  EXPECT_EQ(_InitMassAusgabe(nullptr, view, "Allgemein", "haus1", "Frei", "ZAV", 14), 0);
  EXPECT_EQ(read("select count(*) from orderhea"), Strings{"0"});
}

}  // namespace
