// The look-ups of the bookkeeping on the office schema: values and
// defaults per function, dialogs of missing rows, keys with quotes, the
// customer price and discount, usage checks and the missing-account check.
#include "office_test.h"

#include "office_bookkeeping.h"

#include "qm_client.h"
#include "qm_windows.h"

#include <Xm/Xm.h>

#include <functional>
#include <string>

namespace {

// Tests store their rows with insert and then call the look-ups, which read them from the
// database. Results are checked as return values, and the dialogs a look-up raises are checked as
// text in the trace.
class BookkeepingLookups : public office_test::OfficeTest {
 protected:
  // The customer "MEIER" (account 10001) with every field the look-ups read,
  // and a supplier "LIEF" (account 70001).
  void insertAddresses() {
    // Several values are chosen to catch loose reading. KLASSE ' 4' has a leading blank that the
    // look-up drops. The extra customer "JA" (account 10009) has 'JA' in ZF, where only 'J' counts
    // as a mark. LIEF has the same price group as MEIER, so a missing price for it can only come
    // from its type.
    insert(
        "insert into adressen (Mandant_Id, SUCHBEGRIFF, TYP, KONTENNUMMER, NAME, BRIEFANREDE, "
        "IDENTITY, BPOS, USTPOS, BANK_BLZ, BANK_KONTO, KLASSE, USTIDNR, TERMS, ART, AUTOMATIK, "
        "FINANZ, ZF, VERDICHTEN, EGUSTVST, OP_KENNZ, PROVISION, PREISGRUPPE, RABATT2) values "
        "(1, 'MEIER', 1, 10001, 'Meier GmbH', 'Sehr geehrte Frau Meier', 'id-7', 'B12', 'U3', "
        "'37040044', '123456', ' 4', 'DE123', 5, 'P', 'J', 'J', 'J', 'N', 'J', '2', 'J', '4', "
        "3.5), (1, 'JA', 1, 10009, '', '', '', 'B14', 'U5', '', '', '0', '', 1, 'A', 'N', 'N', "
        "'JA', 'N', 'N', '0', 'N', '1', 0), (1, 'LIEF', 2, 70001, 'Lieferant', '', '', 'B13', "
        "'U4', '', '', '0', '', 1, 'A', 'N', 'N', '--', 'J', 'N', '1', 'N', '4', 0)");
  }
  bool traceHas(const std::string& text) { return traced().find(text) != std::string::npos; }
};

TEST_F(BookkeepingLookups, SingleFieldsAndTheirDefaults) {
  insertAddresses();
  // The two accounts must not be swapped: GetSteuerMwStKonto reads UKTO (1776) and
  // GetSteuerVStKonto reads VKTO (1576).
  insert(
      "insert into steuer (Mandant_Id, CODE, BEMERKUNG, DATUM, NSATZ, ASATZ, VKTO, UKTO) "
      "values (1, 3, 'Voll', '2007-01-01', 19, 16, 1576, 1776)");
  insert("insert into ordertyp (Mandant_Id, NR, NAME) values (1, 14, 'Massen')");
  insert("insert into orderterms (Mandant_Id, NR, NAME) values (1, 2, '14 Tage')");
  insert("insert into blz (Mandant_Id, BLZ, BANK, BIC) values (1, '37040044', 'Bank', 'COBA')");
  insert("insert into kostenstelle (Mandant_Id, NR, BESCHREIBUNG) values (1, 7, 'Lager')");
  insert("insert into varvorg (Mandant_Id, KENNUNG, DATVAR, VARBEZ) values (1, 'K', 'V', 'Var')");
  insert("insert into bauabschnitt (Mandant_Id, NR, NAME) values (1, 2, 'Keller')");
  insert("insert into gewerke (Mandant_Id, LAYERNR, LAYERNAME) values (1, 4, 'Maurer')");

  struct Case {
    const char* label;
    // The results are copied into strings, so a later call that reuses its result buffer cannot
    // change an earlier row of the table.
    std::string found, missing;
    const char* expectedFound;
    const char* expectedMissing;
  };
  // The look-ups run while this table is built, so their dialogs are already in the trace when the
  // loop starts. A missing row gives "", "0" or "Undefiniert" depending on the function. For
  // qm_getKundenKonto the missing key is LIEF, a row that exists but is a supplier.
  const Case cases[] = {
      {"getKontoBPOS", getKontoBPOS(nullptr, "10001"), getKontoBPOS(nullptr, "1"), "B12", ""},
      {"getBankKonto1OfAddress", getBankKonto1OfAddress(nullptr, "10001"),
       getBankKonto1OfAddress(nullptr, "1"), "123456", ""},
      {"getBankBLZ1OfAddress", getBankBLZ1OfAddress(nullptr, "10001"),
       getBankBLZ1OfAddress(nullptr, "1"), "37040044", ""},
      {"GetUSTPOSDesKontos", GetUSTPOSDesKontos(nullptr, 10001), GetUSTPOSDesKontos(nullptr, 1),
       "U3", ""},
      {"GetNameDesKontos", GetNameDesKontos(nullptr, 10001), GetNameDesKontos(nullptr, 1),
       "Meier GmbH", "Undefiniert"},
      {"GetKlasseDesKontos", GetKlasseDesKontos(nullptr, "10001"), GetKlasseDesKontos(nullptr, "1"),
       "4", "Undefiniert"},
      {"getIdentityOfAddress", getIdentityOfAddress(nullptr, "MEIER"),
       getIdentityOfAddress(nullptr, "X"), "id-7", ""},
      {"getBriefanredeOfAddress", getBriefanredeOfAddress(nullptr, "MEIER"),
       getBriefanredeOfAddress(nullptr, "X"), "Sehr geehrte Frau Meier", ""},
      {"qm_getKundenKonto", qm_getKundenKonto(nullptr, "MEIER"), qm_getKundenKonto(nullptr, "LIEF"),
       "10001", "0"},
      {"_getUSTIdNr", _getUSTIdNr(nullptr, "10001"), _getUSTIdNr(nullptr, "1"), "DE123", ""},
      {"GetZahlungszielDesKontos", GetZahlungszielDesKontos(nullptr, "10001"),
       GetZahlungszielDesKontos(nullptr, "1"), "5", ""},
      {"GetKontoArtDesKontos", GetKontoArtDesKontos(nullptr, "10001"),
       GetKontoArtDesKontos(nullptr, "1"), "P", ""},
      {"GetNameDerSteuer", GetNameDerSteuer(nullptr, "3"), GetNameDerSteuer(nullptr, "9"), "Voll",
       ""},
      {"GetSteuerMwStKonto", GetSteuerMwStKonto(nullptr, "3"), GetSteuerMwStKonto(nullptr, "9"),
       "1776", ""},
      {"GetSteuerVStKonto", GetSteuerVStKonto(nullptr, "3"), GetSteuerVStKonto(nullptr, "9"),
       "1576", ""},
      {"getBankBic", getBankBic(nullptr, "37040044"), getBankBic(nullptr, "1"), "COBA", ""},
      {"getBankName", getBankName(nullptr, "37040044"), getBankName(nullptr, "1"), "Bank", ""},
      {"GetNrDerFakturierungsArt", GetNrDerFakturierungsArt(nullptr, "Massen"),
       GetNrDerFakturierungsArt(nullptr, "Keine"), "14", "0"},
      {"GetNameDerFakturierungsArt", GetNameDerFakturierungsArt(nullptr, 14),
       GetNameDerFakturierungsArt(nullptr, 15), "Massen", "Undefiniert"},
      {"GetNameDerZahlungsbedingung", GetNameDerZahlungsbedingung(nullptr, 2),
       GetNameDerZahlungsbedingung(nullptr, 3), "14 Tage", "Undefiniert"},
      {"GetNameOfKurztextKennung", GetNameOfKurztextKennung(nullptr, "K", "V"),
       GetNameOfKurztextKennung(nullptr, "K", "W"), "Var", "Undefiniert"},
      {"GetNameDerKostenstelle", GetNameDerKostenstelle(nullptr, "7"),
       GetNameDerKostenstelle(nullptr, "8"), "Lager", "Undefiniert"},
      {"getBauabschnittName", getBauabschnittName(nullptr, "2"), getBauabschnittName(nullptr, "3"),
       "Keller", ""},
      {"getGewerkName", getGewerkName(nullptr, "4"), getGewerkName(nullptr, "5"), "Maurer", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(c.found, c.expectedFound);
    EXPECT_EQ(c.missing, c.expectedMissing);
  }
  // The dialogs of missing rows name the key; only customers count.
  EXPECT_TRUE(traceHas("Die Adresse [LIEF] ist nicht angelegt.")) << traced();
  EXPECT_TRUE(traceHas("Die Adresse mit Kontonummer:[1] ist nicht angelegt."));
  EXPECT_TRUE(traceHas("Das Konto [1] ist nicht angelegt."));
  EXPECT_TRUE(traceHas("Das Steuerkonto mit Nummer 9 ist nicht angelegt."));
  EXPECT_TRUE(traceHas("getGewerkName"));

  // One yes/no look-up asked for account 10001, account 70001 and account 1, which has no address.
  // Where a question is asked for one key only, the other places are a plain 0.
  struct Truth {
    const char* label;
    int forCustomer, forSupplier, forNone;
  };
  const Truth truths[] = {
      {"hasKontoBPOS", hasKontoBPOS(nullptr, "10001"), hasKontoBPOS(nullptr, "70001"),
       hasKontoBPOS(nullptr, "1")},
      {"isAutomatikKonto", isAutomatikKonto(nullptr, "10001"), isAutomatikKonto(nullptr, "70001"),
       isAutomatikKonto(nullptr, "1")},
      {"isFinanzKonto", isFinanzKonto(nullptr, "10001"), isFinanzKonto(nullptr, "70001"),
       isFinanzKonto(nullptr, "1")},
      {"isTransitKonto", isTransitKonto(nullptr, "10001"), isTransitKonto(nullptr, "70001"),
       isTransitKonto(nullptr, "1")},
      {"isTransitKonto of JA", isTransitKonto(nullptr, "10009"), 0, 0},
      {"isVerdichtenKonto", isVerdichtenKonto(nullptr, "10001"),
       isVerdichtenKonto(nullptr, "70001"), isVerdichtenKonto(nullptr, "1")},
      {"isKontosEGUSTVST", isKontosEGUSTVST(nullptr, "10001"), isKontosEGUSTVST(nullptr, "70001"),
       isKontosEGUSTVST(nullptr, "1")},
      {"isOffenePostenKonto", isOffenePostenKonto(nullptr, "10001"),
       isOffenePostenKonto(nullptr, "70001"), isOffenePostenKonto(nullptr, "1")},
      {"isOffenePostenKontoArt1", isOffenePostenKontoArt1(nullptr, "10001"),
       isOffenePostenKontoArt1(nullptr, "70001"), isOffenePostenKontoArt1(nullptr, "1")},
      {"isProvisionsMitarbeiter", isProvisionsMitarbeiter(nullptr, "MEIER"), 0, 0},
      {"isKontennummerVergeben", isKontennummerVergeben(nullptr, "10001"),
       isKontennummerVergeben(nullptr, "70001"), isKontennummerVergeben(nullptr, "1")},
  };
  // The pairs belong to truths by position, customer first and supplier second, so a row added
  // above needs its pair at the same index. OP_KENNZ shows the difference between two checks: '2'
  // and '1' both make an open-item account, but only '1' satisfies isOffenePostenKontoArt1.
  const std::pair<int, int> expected[] = {{1, 1}, {1, 0}, {1, 0}, {1, 0}, {0, 0}, {0, 1},
                                          {1, 0}, {1, 1}, {0, 1}, {0, 0}, {1, 1}};
  for (std::size_t i = 0; i < std::size(truths); ++i) {
    SCOPED_TRACE(truths[i].label);
    EXPECT_EQ(truths[i].forCustomer, expected[i].first);
    EXPECT_EQ(truths[i].forSupplier, expected[i].second);
    // An account without an address answers no to each of these questions.
    EXPECT_EQ(truths[i].forNone, 0);
  }
  // A customer is no employee: the commission mark needs type 3.
  insert("update adressen set TYP = 3 where SUCHBEGRIFF = 'MEIER'");
  EXPECT_EQ(isProvisionsMitarbeiter(nullptr, "MEIER"), 1);
}

TEST_F(BookkeepingLookups, KeysWithQuotesAreValuesAndTouchNoOtherRow) {
  insertAddresses();
  // The key holds a single quote, double quotes and a backslash, the characters that have a
  // meaning inside an SQL string.
  const char* term = "O'Neil \"Bau\" \\x";
  insert(
      "insert into adressen (Mandant_Id, SUCHBEGRIFF, TYP, KONTENNUMMER, NAME, IDENTITY) "
      "values (1, " +
      qmSql_Literal(mysql, term) + ", 1, 10002, 'Quote', 'q')");
  // The stored text is checked first: if the insert had changed the key, the look-ups below would
  // fail for a reason of their own.
  ASSERT_EQ(read("select SUCHBEGRIFF from adressen where KONTENNUMMER = 10002"),
            std::vector<std::string>{term});
  EXPECT_EQ(std::string(qm_getKundenKonto(nullptr, term)), "10002");
  EXPECT_EQ(std::string(getIdentityOfAddress(nullptr, term)), "q");
  // Pasted into a statement unescaped, this text would make the condition true for all rows and
  // could return an identity such as "id-7". As a value it matches no address.
  EXPECT_EQ(std::string(getIdentityOfAddress(nullptr, "' or '1'='1")), "");
  // The same idea aimed at the type: unescaped it would find a customer, as a value it gives "0",
  // the answer for an unknown one.
  EXPECT_EQ(std::string(qm_getKundenKonto(nullptr, "x' or typ='1")), "0");
  // An empty result could also come from a statement the server refused, so the trace must be free
  // of MySQL's syntax error text.
  EXPECT_EQ(traced().find("You have an error in your SQL syntax"), std::string::npos) << traced();
  EXPECT_EQ(std::string(GetNameDerSteuer(nullptr, "1 or 1=1")), "");
}

TEST_F(BookkeepingLookups, StaticArticleResultsAndTaxRateByDate) {
  insert(
      "insert into artikel (Mandant_Id, ARTIKELNUMMER, ARTIKEL_ART, UST_SATZ, "
      "NACHKOMMASTELLE, PRS_UARTIK) values (1, 'A1', 'M', 2, 3, 'J')");
  insert(
      "insert into steuer (Mandant_Id, CODE, DATUM, NSATZ, ASATZ) values "
      "(1, 1, '2007-01-01', 19, 16)");
  // In this group a missing article gives an empty text or 0, depending on the return type.
  EXPECT_STREQ(getArtikelArt(nullptr, "A1"), "M");
  EXPECT_STREQ(getArtikelArt(nullptr, "A2"), "");
  EXPECT_STREQ(getArtikelUstSatz(nullptr, "A1"), "2");
  EXPECT_STREQ(getArtikelUstSatz(nullptr, "A2"), "");
  EXPECT_EQ(getArtikelNachkommastellen(nullptr, "A1"), 3);
  EXPECT_EQ(getArtikelNachkommastellen(nullptr, "A2"), 0);
  EXPECT_EQ(isArtikelPreisAusUnterartikeln(nullptr, "A1"), 1);
  EXPECT_EQ(isArtikelPreisAusUnterartikeln(nullptr, "A2"), 0);
  // DATUM is the day the new rate starts, and that day already belongs to it: 2007-01-01 gives
  // NSATZ 19, the day before gives ASATZ 16. The rate comes back as text with three decimals.
  EXPECT_EQ(std::string(GetSteuerSatzDerSteuer(nullptr, "1", "2007-01-01")), "19.000");
  EXPECT_EQ(std::string(GetSteuerSatzDerSteuer(nullptr, "1", "2006-12-31")), "16.000");
  EXPECT_EQ(std::string(GetSteuerSatzDerSteuer(nullptr, "2", "2007-01-01")), "");
}

TEST_F(BookkeepingLookups, PriceAndDiscountByTheCustomersGroups) {
  insertAddresses();
  insert(
      "insert into adressen (Mandant_Id, SUCHBEGRIFF, TYP, KONTENNUMMER, PREISGRUPPE) values "
      "(1, 'LEER', 1, 10003, '')");
  // VKP4 is 4.5 and no other price of A1 equals it, so reading the wrong price column shows up at
  // once.
  insert(
      "insert into artikel (Mandant_Id, ARTIKELNUMMER, VKP1, VKP2, VKP3, VKP4, VKP5, VKP6, "
      "RABATTGRUPPE) values (1, 'A1', 1, 2, 3, 4.5, 5, 6, 2), (1, 'A9', 1, 2, 3, 4, 5, 6, 9)");
  // The customer's price group picks the price column: MEIER has group 4, so VKP4 = 4.5 applies.
  EXPECT_DOUBLE_EQ(getArtikelPreis(nullptr, "A1", "MEIER"), 4.5);
  // Here the article picks the column of the customer: RABATTGRUPPE 2 of A1 leads to RABATT2 of
  // MEIER, 3.5.
  EXPECT_DOUBLE_EQ(getArtikelRabatt(nullptr, "A1", "MEIER"), 3.5);
  EXPECT_EQ(getArtikelPreis(nullptr, "A1", "LIEF"), 0.0);  // a supplier: no dialog
  EXPECT_EQ(getArtikelPreis(nullptr, "A0", "MEIER"), 0.0);
  // This has to come before the call for LEER, which puts a message about the price group into the
  // trace.
  EXPECT_EQ(traced().find("Preisgruppe"), std::string::npos) << traced();
  // An empty price group is read as 0, which lies outside 1 to 6: the price is 0 and a dialog
  // names the group.
  EXPECT_EQ(getArtikelPreis(nullptr, "A1", "LEER"), 0.0);
  EXPECT_TRUE(traceHas("Kunde hat falsche Preisgruppe:0 (richtig: 1-6)")) << traced();
  EXPECT_EQ(getArtikelRabatt(nullptr, "A9", "MEIER"), 0.0);
  EXPECT_TRUE(traceHas("Position/Artikel hat eine falsche Rabattgruppe:9 (richtig: 1-6)"));
}

TEST_F(BookkeepingLookups, UsageChecksAndLastUse) {
  insertAddresses();
  // The usage checks take their key from the view's records, so one view carries the address
  // fields and, further down, the article number.
  ViewRecord* view = newView("adressen", {"artikel"});
  set(view, "adressen", "SUCHBEGRIFF", "MEIER");
  set(view, "adressen", "KONTENNUMMER", "10001");
  EXPECT_EQ(isAdressUsedInFibuOrFaktura(nullptr, view, 0), 0);
  // MEIER appears only as COURIER_ID while the other roles hold 'X', so the check must look beyond
  // the customer number of an order.
  insert(
      "insert into orderhea (Mandant_Id, ORDER_NUMBER, CUSTOMER_NUMBER, ORDERED_BY, "
      "COURIER_ID, SALESPERSON_ID, RECHNUNGSDATUM) values "
      "(1, 1, 'X', 'X', 'MEIER', 'X', '2020-03-01')");
  EXPECT_EQ(isAdressUsedInFaktura(nullptr, view, 0), 1);
  EXPECT_EQ(isAdressUsedInFibu(nullptr, view, 0), 0);
  EXPECT_EQ(isAdressUsedInFibuOrFaktura(nullptr, view, 0), 1);
  // The address is the contra account (GEGEN) of this voucher, which must count as use just like
  // KONTO.
  insert(
      "insert into beleg (Mandant_Id, KONTO, GEGEN, BELDAT, BELEG, TEXT1) values "
      "(1, 1200, 10001, '2021-05-02', 'B1', 't')");
  EXPECT_EQ(isAdressUsedInFibu(nullptr, view, 0), 1);

  // The voucher above does not count here: hasKontoBewegungen asks for postings in kontobew, and
  // there are none yet.
  EXPECT_EQ(hasKontoBewegungen(nullptr, "10001"), 0);
  insert(
      "insert into kontobew (Mandant_Id, STATUS, KONTO, GEGEN, BELDAT) values "
      "(1, '0', 10001, 1200, '2021-04-01'), (1, '0', 1200, 10001, '2021-06-01')");
  EXPECT_EQ(hasKontoBewegungen(nullptr, "10001"), 1);
  // The latest date wins across both tables and both account columns: KONTO gives 2021-04-01, the
  // voucher 2021-05-02, and GEGEN 2021-06-01.
  EXPECT_STREQ(last_AdressUsedInFibu(nullptr, view, "10001"), "2021-06-01");
  // An address that was never used gives a null pointer, not an empty text, so callers must test
  // for it before reading the date.
  EXPECT_EQ(last_AdressUsedInFibu(nullptr, view, "10009"), nullptr);
  EXPECT_STREQ(last_AdressUsedInFaktura(nullptr, view, "MEIER"), "2020-03-01");
  EXPECT_EQ(last_AdressUsedInFaktura(nullptr, view, "10009"), nullptr);
  insert(
      "insert into rechbuch (Mandant_Id, ORDER_NUMBER, DEBITOR, RECHNUNGSDATUM) values "
      "(1, 1, 10001, '2019-01-01'), (1, 2, 10001, '2019-02-01')");
  // An account number is looked up in rechbuch by DEBITOR, where the later of two dates counts.
  // The order of 2020 is stored under MEIER and so is not found by 10001.
  EXPECT_STREQ(last_AdressUsedInFaktura(nullptr, view, "10001"), "2019-02-01");

  set(view, "artikel", "ARTIKELNUMMER", "A1");
  EXPECT_EQ(isArtikelUsedInOrder(nullptr, view), 0);
  insert("insert into orderdtl (Mandant_Id, ORDER_NUMBER, ARTIKELNUMMER) values (1, 1, 'A1')");
  EXPECT_EQ(isArtikelUsedInOrder(nullptr, view), 1);
}

// The use checks as truth values on a server of the test's own, killed
// just before their statement: a check the server did not answer says "in
// use" (1), the answer that keeps the address, number or article; the
// typed checks say Unknown. Nothing is stored that would make any of them
// true.
class BookkeepingLookupsOnOwnServer : public BookkeepingLookups {
 protected:
  // The constructor runs before SetUp, so the own server is chosen before the fixture connects. As
  // a member, server_ is fully built by the time this body uses it.
  BookkeepingLookupsOnOwnServer() { useOwnServer(server_); }
  talvo_test::PrivateServer server_;
};

TEST_F(BookkeepingLookupsOnOwnServer, AUseCheckTheServerDidNotAnswerIsNeverUnused) {
  ViewRecord* view = newView("adressen", {"artikel"});
  set(view, "adressen", "SUCHBEGRIFF", "FREI");
  set(view, "adressen", "KONTENNUMMER", "10001");
  set(view, "artikel", "ARTIKELNUMMER", "A1");
  // check and typed ask the same question, once as a truth value and once as a Lookup. The
  // combined check appears twice, with the server killed at its voucher look-up and at its order
  // look-up, because a failure in either half must not pass as unused.
  const struct {
    const char* what;
    const char* lookUp;  // the server is killed before the first statement holding it
    std::function<int()> check;
    std::function<Lookup()> typed;
  } cases[] = {
      {"isAdressUsedInFibuOrFaktura, its voucher look-up", "from `beleg`",
       [&] { return isAdressUsedInFibuOrFaktura(nullptr, view, 0); },
       [&] { return addressUsed(view); }},
      {"isAdressUsedInFibuOrFaktura, its order look-up", "from `orderhea`",
       [&] { return isAdressUsedInFibuOrFaktura(nullptr, view, 0); },
       [&] { return addressUsed(view); }},
      {"isAdressUsedInFibu", "from `kontobew`",
       [&] { return isAdressUsedInFibu(nullptr, view, 0); },
       [&] { return addressUsedInBookkeeping(view); }},
      {"isAdressUsedInFaktura", "from `orderhea`",
       [&] { return isAdressUsedInFaktura(nullptr, view, 0); },
       [&] { return addressUsedInInvoicing(view); }},
      {"isKontennummerVergeben", "from `adressen`",
       [] { return isKontennummerVergeben(nullptr, "10001"); },
       [] { return accountNumberHeld("10001"); }},
      {"hasKontoBewegungen", "from `kontobew`", [] { return hasKontoBewegungen(nullptr, "10001"); },
       [] { return accountMoved("10001"); }},
      {"isArtikelUsedInOrder", "from `orderdtl`",
       [&] { return isArtikelUsedInOrder(nullptr, view); },
       [&] { return articleUsedInOrders(view); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The first pass asks for the truth value, the second for the typed answer. Each needs a kill
    // of its own, since the server is started again in between.
    for (int pass = 0; pass < 2; ++pass) {
      const std::string lookUp = c.lookUp;
      // The server dies just before the first statement that contains the look-up text, so the
      // statements before it are still answered and the failure hits exactly the look-up named in
      // the case.
      talvo_test::BeforeStatement kill(
          [&](const std::string& s) { return s.find(lookUp) != std::string::npos; }, 1,
          [&] { server_.kill(); });
      if (pass == 0)
        EXPECT_EQ(c.check(), 1);
      else
        EXPECT_EQ(c.typed(), Lookup::Unknown);
      // Without this, a check that never sent the named look-up could give the expected answer for
      // another reason.
      ASSERT_TRUE(kill.ran()) << "the look-up was not sent";
      ASSERT_TRUE(restartOwnServer());
      // The old connection died with the server, so the program must connect again after the
      // restart or the following checks would go unanswered too.
      ASSERT_EQ(connect_MySql(), 1) << "the program's connection to the started server";
    }
    // The same check against a running server gives 0, which shows that the 1 above came from the
    // missing answer and not from stored rows.
    EXPECT_EQ(c.check(), 0) << "answered, nothing uses it";
  }
}

TEST_F(BookkeepingLookups, InvoiceAccountAndPaymentBookings) {
  insertAddresses();
  // RKONTO holds the search term of another address, not an account number. FILIALE points to a
  // customer, ZULIEF to a supplier, and KASSE is a financial account of type 9.
  insert(
      "insert into adressen (Mandant_Id, SUCHBEGRIFF, TYP, KONTENNUMMER, RKONTO, FINANZ) "
      "values (1, 'FILIALE', 1, 10005, 'MEIER', 'N'), (1, 'ZULIEF', 1, 10006, 'LIEF', 'N'), "
      "(1, 'KASSE', 9, 1000, '', 'J')");
  // Account 10005 leads to FILIALE, its RKONTO to MEIER, and MEIER to account 10001.
  EXPECT_STREQ(qm_getAbwRechnungskonto(nullptr, "10005"), "10001");
  EXPECT_EQ(isAbwRechnungsKonto(nullptr, "10005"), 1);
  // With no RKONTO the address is its own invoice account, so the result equals the key and the
  // yes/no check says 0.
  EXPECT_STREQ(qm_getAbwRechnungskonto(nullptr, "10001"), "10001");
  EXPECT_EQ(isAbwRechnungsKonto(nullptr, "10001"), 0);
  markTrace();
  // A supplier receives no invoices: its own account stays.
  EXPECT_STREQ(qm_getAbwRechnungskonto(nullptr, "10006"), "10006");
  // LIEF is stored, but it is looked for as a customer, hence the dialog that it does not exist.
  EXPECT_TRUE(traceHas("Die Adresse [LIEF] ist nicht angelegt.")) << traced();
  // An unknown account comes back as it was given, after a dialog; callers get a usable number and
  // no empty text.
  EXPECT_STREQ(qm_getAbwRechnungskonto(nullptr, "4711"), "4711");
  EXPECT_TRUE(traceHas("Das Konto [4711] ist nicht angelegt."));

  // One account must be financial and the other belong to a customer or supplier, in either order.
  EXPECT_EQ(isZahlungsBuchung(nullptr, "10001", "1000"), 1);
  EXPECT_EQ(isZahlungsBuchung(nullptr, "1000", "10001"), 1);
  // 1000 is financial, but this test stores no address for 1200, so there is no partner to pay.
  EXPECT_EQ(isZahlungsBuchung(nullptr, "1000", "1200"), 0);
  EXPECT_EQ(isZahlungsBuchung(nullptr, "10001", "10005"), 1);  // the first one is financial
  // Both are addresses of business partners, but neither carries the financial mark.
  EXPECT_EQ(isZahlungsBuchung(nullptr, "10005", "10006"), 0);
}

std::string plainText(XmString text) {
  // XmStringUnparse returns newly allocated text that the caller must release with XtFree, so it
  // is copied into a string first. A null result becomes an empty string, because building a
  // std::string from null is undefined.
  char* plain = static_cast<char*>(
      XmStringUnparse(text, nullptr, XmCHARSET_TEXT, XmCHARSET_TEXT, nullptr, 0, XmOUTPUT_ALL));
  std::string result = plain != nullptr ? plain : "";
  XtFree(plain);
  return result;
}

TEST_F(BookkeepingLookups, MissingAccountsOfPostingsAreListedOnce) {
  insert(
      "insert into adressen (Mandant_Id, SUCHBEGRIFF, TYP, KONTENNUMMER) values "
      "(1, 'BANK', 9, 1200)");
  // The record of information windows counts on across calls, so the test compares with this
  // starting value. It is taken before the check that finds nothing missing, so the later before +
  // 1 also proves that this first check opened no window.
  const int before = qmVw_LastInformationWindowCall().calls;
  // With no postings there is nothing to miss, and 1 means the caller may go on.
  EXPECT_EQ(checkKontobewKonten(nullptr), 1);
  // Account 1200 has an address and is posted twice, 8400 has none. Only 8400 may be reported, and
  // the count in the heading is of accounts, not postings.
  insert(
      "insert into kontobew (Mandant_Id, STATUS, KONTO, BELDAT, ERFNR) values "
      "(1, '0', 1200, '2021-01-01', 1), (1, '0', 1200, '2021-01-02', 2), "
      "(1, '0', 8400, '2021-01-03', 3)");
  EXPECT_EQ(checkKontobewKonten(nullptr), 0);
  const InformationWindowCall& call = qmVw_LastInformationWindowCall();
  EXPECT_EQ(call.calls, before + 1);
  EXPECT_EQ(call.title, "Info");
  EXPECT_EQ(call.heading, "Es fehlen 1 Konten.");
  const std::string text = plainText(call.text);
  EXPECT_NE(text.find("Fehlendes Konto 8400"), std::string::npos) << text;
  EXPECT_EQ(text.find("Fehlendes Konto 1200"), std::string::npos) << text;
  // The first and the last place of the number are the same only if it occurs once in the text.
  EXPECT_EQ(text.find("8400"), text.rfind("8400"));
  EXPECT_NE(text.find("Der Vorgang kann nicht durchgeführt werden."), std::string::npos);
}

}  // namespace
