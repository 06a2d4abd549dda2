// Countries, currencies and standard accounts on the office schema: client
// 1 sits in "D"; client 2 holds rows of the same keys with other values,
// which never change a result of client 1. Without a display dialogs and
// qm_Error windows become trace lines.
#include "office_test.h"

#include "office_bookkeeping.h"
#include "talvo_program.h"

#include "qm_report.h"

#include <string>
#include <vector>

namespace {

// Fixture whose rows make a mix-up of clients visible. Both clients hold countries D and CH,
// currency CHF, tax code 3 and account 10001, with different values, while XYZ, Q, tax code 8 and
// account 10009 exist for client 2 alone. SetUp writes the tables once. The tests then call the
// look-ups, compare their results and search the trace for dialogs, switching the client's country
// in between where a case needs it.
class CountryCurrency : public office_test::OfficeTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(OfficeTest::SetUp());
    setClientCountry("D");
    // Country columns: currency, EU, FORDKTO, AUFWANDSKONTO,
    // DEBITORSAMMELKONTO, SVORTRAG, KVORTRAG, LVORTRAG.
    insert(
        "insert into land (Mandant_Id, KUERZEL, WAEHRUNG, EU, FORDKTO, AUFWANDSKONTO, "
        "DEBITORSAMMELKONTO, SVORTRAG, KVORTRAG, LVORTRAG) values "
        "(1, 'D', 'EUR', '1', 1400, 3400, 0, 9000, 9009, 9008), "
        "(1, 'F', 'EUR', '1', 1401, 3401, 1410, 9000, 9009, 9008), "
        "(1, 'A', 'EUR', '1', 1402, 3402, 1420, 9000, 9009, 9008), "
        "(1, 'CH', 'CHF', '0', 1403, 3403, 1430, 9000, 9009, 9008), "
        "(2, 'D', 'DEM', '0', 2400, 4400, 2410, 1, 2, 3), "
        "(2, 'CH', 'EUR', '1', 2403, 4403, 2430, 1, 2, 3), "
        "(2, 'Q', 'USD', '0', 2404, 4404, 2440, 1, 2, 3)");
    // CHF has factor 0.9 for client 1 and 0.5 for client 2, so the factor alone tells which row
    // was read.
    insert(
        "insert into waehrung (Mandant_Id, WAEHRUNG, SYMBOL, KENNUNG, EUROFAKTOR) values "
        "(1, 'EUR', '€', 'Euro', 1), (1, 'CHF', 'CHF', 'Franken', 0.9), "
        "(2, 'CHF', 'Fr.', 'Schweiz', 0.5), (2, 'XYZ', 'X', 'Fremd', 2)");
    // Code 5 has KKONTO 0, a row that exists but names no cost account. Code 8 belongs to client 2
    // alone, so client 1 must find no row for it.
    insert(
        "insert into steuer (Mandant_Id, CODE, KKONTO, EKONTO, USKTO, VSKTO) values "
        "(1, 3, 4400, 8400, 8730, 3730), (1, 5, 0, 8401, 8731, 3731), "
        "(2, 3, 5500, 5501, 5502, 5503), (2, 8, 6600, 6601, 6602, 6603)");
    // Accounts: domestic and foreign customers, a foreign ledger account
    // (type 9), an address in a country without a row.
    insert(
        "insert into adressen (Mandant_Id, SUCHBEGRIFF, TYP, KONTENNUMMER, LAND, STEUER) values "
        "(1, 'INLAND', 1, 10001, 'd', 3), (1, 'SCHWEIZ', 1, 10002, 'CH', 3), "
        "(1, 'KONTO', 9, 1775, 'CH', 3), (1, 'WIEN', 1, 10003, 'A', 3), "
        "(1, 'NIRGENDS', 1, 10004, 'B', 3), (1, 'PARIS', 1, 10005, 'F', 3), "
        "(2, 'INLAND', 1, 10001, 'CH', 8), (2, 'GAST', 1, 10009, 'A', 8)");
    // The trace is marked last, so that the checks for an empty trace do not see output of the
    // setup.
    markTrace();
  }
  // Changes the client's country in db's shared client record and leaves the stored row alone. A
  // test can therefore switch countries between two calls without a statement or a reload.
  static void setClientCountry(const char* country) {
    const int clients = dbnr("mandant");
    qm_valcpy(db, clients, talvo_test::columnIndex(clients, "LAND"), country);
  }
  bool traceHas(const std::string& text) { return traced().find(text) != std::string::npos; }
};

// The sign and label look-ups answer an unknown currency with an empty string and no message,
// while the client's currency and the factor also leave a dialog in the trace. The silent calls
// come first, because the check for an empty trace covers everything since SetUp.
TEST_F(CountryCurrency, CurrencySignsAndTheClientsCurrency) {
  EXPECT_STREQ(qm_GetWaehrungsKurzzeichen("CHF"), "CHF");
  // Client 2's currency, right after a call that found a symbol.
  EXPECT_STREQ(qm_GetWaehrungsKurzzeichen("XYZ"), "");
  EXPECT_STREQ(qm_GetWaehrungsKennung("CHF"), "Franken");
  EXPECT_STREQ(qm_GetWaehrungsKennung("XYZ"), "");
  EXPECT_EQ(traced(), "") << "a currency without a row asks nothing";

  // The client's currency comes by way of its country: "D" leads to the land row with EUR.
  EXPECT_STREQ(qm_getMandantWaehrung(nullptr), "EUR");
  // The factor comes back as text with seven decimals, so 0.9 reads "0.9000000".
  EXPECT_STREQ(qm_getWaehrungsfaktor(nullptr, "CHF"), "0.9000000");
  // The comparison ignores case: "eur" matches the EUR of the country row.
  EXPECT_EQ(isMandantenWaehrung(nullptr, "eur"), 1);
  EXPECT_EQ(isMandantenWaehrung(nullptr, "CHF"), 0);

  // A country only client 2 has.
  setClientCountry("Q");
  // Client 2's row for Q says USD. The empty result shows that this row is not used.
  EXPECT_STREQ(qm_getMandantWaehrung(nullptr), "");
  EXPECT_TRUE(
      traceHas("Das Land mit Namen:[Q] ist nicht angelegt.\nPrüfen Sie, ob in den "
               "Mandantenstammdaten unter Finanzbuchhaltung das Land definiert ist."))
      << traced();
  EXPECT_STREQ(qm_getWaehrungsfaktor(nullptr, "XYZ"), "");
  EXPECT_TRUE(traceHas("Die Währung mit Namen:[XYZ] ist nicht angelegt.")) << traced();
}

TEST_F(CountryCurrency, TheEuroFactorIsStoredForTheClientsCurrencyOnly) {
  qm_saveWaehrungsfaktor(nullptr, "CHF", "1.25");
  // A currency name with a quote, a double quote and a backslash matches no row. It has to reach
  // the server as plain text: the four rows below stay as they are, apart from client 1's CHF, and
  // no trace line may name the function.
  qm_saveWaehrungsfaktor(nullptr, "C'H\"F\\", "7");
  EXPECT_EQ(read("select mandant_id, waehrung, eurofaktor from waehrung order by mandant_id, "
                 "waehrung"),
            (std::vector<std::string>{"1|CHF|1.2500000", "1|EUR|1.0000000", "2|CHF|0.5000000",
                                      "2|XYZ|2.0000000"}));
  EXPECT_EQ(traced().find("qm_saveWaehrungsfaktor"), std::string::npos) << traced();
}

TEST_F(CountryCurrency, CountriesOfTheClientAndOfAddresses) {
  // The expected answers for one country. Client 2 stores the opposite EU flag for D and CH, so
  // reading the wrong client's row would flip both eu and thirdCountry.
  struct Case {
    const char* country;
    int eu, thirdCountry, clients;
  };
  // Lower case "d" still counts as the client's country. Q has no row for client 1 and is treated
  // as a third country outside the EU, with a dialog checked after the loop.
  for (const Case& c : {Case{"D", 1, 0, 1}, Case{"d", 1, 0, 1}, Case{"F", 1, 0, 0},
                        Case{"CH", 0, 1, 0}, Case{"Q", 0, 1, 0}}) {
    SCOPED_TRACE(c.country);
    EXPECT_EQ(qm_isLandDrittland(nullptr, c.country), c.thirdCountry);
    EXPECT_EQ(isMandantenLand(nullptr, c.country), c.clients);
    EXPECT_EQ(qm_isLandEU(nullptr, c.country), c.eu);
  }
  EXPECT_TRUE(traceHas("Das Land mit Namen:[Q] ist nicht angelegt.")) << traced();
  EXPECT_STREQ(qm_getLandOfMandant(), "D");

  markTrace();
  // The expected answers for one account. A null dialog means that the trace is not checked for
  // that row.
  struct AddressCase {
    const char* account;
    const char* country;
    int domestic, eu, ownCurrency;
    const char* taxCode;
    const char* dialog;
  };
  // Country "d" is returned as stored and still counts as domestic. Customers abroad get tax code
  // "0", but ledger account 1775 keeps its "3" although it is in CH. For 10004 and 10009 the
  // country falls back to the client's "D", yet neither may count as domestic.
  const AddressCase cases[] = {
      {"10001", "d", 1, 0, 1, "3", nullptr},
      {"10003", "A", 0, 1, 1, "0", nullptr},
      {"10002", "CH", 0, 0, 0, "0", nullptr},
      {"1775", "CH", 0, 0, 0, "3", nullptr},
      {"10004", "D", 0, 0, 1, "0", "Das Land mit Namen:[B] ist nicht angelegt."},
      {"10009", "D", 0, 0, 1, "", "Die Adresse mit Konto:[10009] ist nicht angelegt."},
  };
  for (const AddressCase& c : cases) {
    SCOPED_TRACE(c.account);
    // Marking anew for each account keeps a dialog of an earlier account from satisfying the
    // check. The check follows the country look-up directly, so the dialog must come from that
    // call.
    markTrace();
    EXPECT_STREQ(qm_getLandOfAddressByKonto(nullptr, c.account), c.country);
    if (c.dialog != nullptr) {
      EXPECT_TRUE(traceHas(c.dialog)) << traced();
    }
    EXPECT_EQ(isInlandsKundeByKonto(nullptr, c.account), c.domestic);
    EXPECT_EQ(isEUKundeByKonto(nullptr, c.account), c.eu);
    EXPECT_EQ(hasKontoMandantenWaehrung(nullptr, c.account), c.ownCurrency);
    EXPECT_STREQ(GetSteuerNummerDesKontos(nullptr, c.account), c.taxCode);
  }
  EXPECT_STREQ(qm_getLandOfAddress(nullptr, "WIEN"), "A");
  EXPECT_EQ(isInlandsKunde(nullptr, "INLAND"), 1);
  EXPECT_EQ(isEUKunde(nullptr, "PARIS"), 1);
  markTrace();
  EXPECT_STREQ(qm_getLandOfAddress(nullptr, "GAST"), "D");
  EXPECT_TRUE(traceHas("Die Adresse mit Namen:[GAST] ist nicht angelegt.")) << traced();

  // A report's currency sign follows a foreign address only.
  qmRpt_SetCurrencySign(nullptr, nullptr);
  // Account 10003 is in A, whose currency EUR is also the client's, so the sign stays empty.
  // Account 10002 in CH sets "CHF".
  setKontoWaehrungszeichen(nullptr, "10003");
  EXPECT_STREQ(qmRp_process.currencySign, "");
  setKontoWaehrungszeichen(nullptr, "10002");
  EXPECT_STREQ(qmRp_process.currencySign, "CHF");
  // The sign is held in the shared qmRp_process, so it is cleared again before other tests run.
  qmRpt_SetCurrencySign(nullptr, nullptr);
}

TEST_F(CountryCurrency, StandardAccountsOfCountriesAndTaxCodes) {
  // The calls run while the array is built, and each result is copied into a std::string at once,
  // so a later call cannot change the text of an earlier row.
  struct Case {
    const char* label;
    std::string account;
    const char* expected;
  };
  // Cost accounts depend on the country: the client's own takes KKONTO of the tax code (4400), a
  // foreign one AUFWANDSKONTO of its land row (3403). The account carried forward follows the
  // ranges of the client: 1200 lies below both and gives 9000, 70001 is a creditor and gives 9009,
  // 10001 is a debtor and gives 9008.
  const Case cases[] = {
      {"FORDKTO of D", _getLandesKonto(nullptr, "D", "FORDKTO"), "1400"},
      {"column in lower case", _getLandesKonto(nullptr, "CH", "fordkto"), "1403"},
      {"debtor collective of F", qm_getDebitorensammlerKonto(nullptr, "F"), "1410"},
      {"own country in lower case: tax table", qm_getKostenKonto(nullptr, "d", "3"), "4400"},
      {"foreign: country table", qm_getKostenKonto(nullptr, "CH", "3"), "3403"},
      {"revenue", qm_getErloesKonto(nullptr, "D", "3"), "8400"},
      {"discount on receivables", qm_getSkontoForderungen(nullptr, "D", "3"), "8730"},
      {"discount on payables", qm_getSkontoVerbindlichkeiten(nullptr, "D", "3"), "3730"},
      {"ledger carried forward", qm_getSaldovortragskonto(nullptr, "1200", "D"), "9000"},
      {"creditor carried forward", qm_getSaldovortragskonto(nullptr, "70001", "D"), "9009"},
      {"debtor carried forward", qm_getSaldovortragskonto(nullptr, "10001", "D"), "9008"},
      {"no kind", qm_getSaldovortragskonto(nullptr, "0", "D"), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(c.account, c.expected) << c.label;
  // Covers all calls of the table, so account "0", which is of no kind, must come back empty
  // without a dialog.
  EXPECT_EQ(traced(), "");
  // With F as the client's country the collective account is 1410. In D it is 0, which the next
  // test uses as the missing one.
  setClientCountry("F");
  EXPECT_EQ(isDebitorensammelKonto(nullptr, "1410"), 1);
  EXPECT_EQ(isDebitorensammelKonto(nullptr, "1400"), 0);
}

TEST_F(CountryCurrency, AMissingStandardAccountIsReportedAndComesBackEmpty) {
  const std::string safety =
      "Aus Sicherheitsgründen muss das Programm jetzt angehalten werden. Überprüfen Sie, ob ";
  const std::string needed = "\nDieses Programm benötigt zum korrekten Ablauf diese Angaben.";
  // Here the call is a function pointer and not a finished result, because it must run inside the
  // loop, after the trace was marked for its own case.
  struct Case {
    const char* label;
    std::string (*call)();
    std::vector<std::string> lines;
  };
  // An account stored as 0 counts as missing, just like a row that is not there. A column name
  // that is not an account column is refused and shown in brackets, whether it is a plain name
  // such as NAME or carries SQL behind a valid one.
  const Case cases[] = {
      {"collective account 0",
       [] { return std::string(qm_getDebitorensammlerKonto(nullptr, "D")); },
       {"Das Konto für das Land:[D] mit Namen:[DEBITORSAMMELKONTO] ist nicht angelegt.\n" + safety +
        "im den Mandantenstammdaten Stammdaten oder in den verwendeten Adressstammdaten eine "
        "korrekte Landesangabe eingetragen ist." +
        needed}},
      {"country missing",
       [] { return std::string(qm_getForderungsKonto(nullptr, "Q")); },
       {"Dieser Aufruf erfolgt durch die Suche nach dem Feld:[FORDKTO]:\nDas Land mit dem "
        "Namen:[Q] ist nicht angelegt.\n" +
        safety +
        "in den Mandantenstammdaten oder in den verwendeten Adressstammdaten eine korrekte, "
        "vorhandene Landesangabe eingetragen ist." +
        needed}},
      {"tax account 0",
       [] { return std::string(qm_getKostenKonto(nullptr, "D", "5")); },
       {"Das Kostenkonto für die Steuer:[5] ist nicht angelegt.\n" + safety +
        "in den Mandantenstammdaten oder in den verwendeten Steuerstammdaten eine korrekte, "
        "vorhandene Landesangabe eingetragen ist." +
        needed}},
      {"tax code only client 2 has",
       [] { return std::string(qm_getErloesKonto(nullptr, "D", "8")); },
       {"Das Steuerkonto mit Nummer 8 ist nicht angelegt."}},
      {"not an account column",
       [] { return std::string(_getLandesKonto(nullptr, "D", "NAME")); },
       {"[NAME]"}},
      {"a column name with SQL",
       [] { return std::string(_getLandesKonto(nullptr, "D", "FORDKTO` from land; --")); },
       {"[FORDKTO` from land; --]"}},
      {"collective account test of 0",
       [] { return std::to_string(isDebitorensammelKonto(nullptr, "0")); },
       {"[DEBITORSAMMELKONTO]"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    markTrace();
    const std::string account = c.call();
    // The last case returns a number, hence "0". Asking for account 0 while the collective account
    // is 0 must not count as a match.
    EXPECT_EQ(account, c.label == std::string("collective account test of 0") ? "0" : "");
    for (const std::string& line : c.lines) EXPECT_TRUE(traceHas(line)) << traced();
  }
}

}  // namespace
