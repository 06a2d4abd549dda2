// Balances over time on the office schema: carried-forward and interim
// balances from the year records, month and cumulated totals, turnover and
// period sums of the postings, the profit-and-loss result and the asset
// total. Client 2 holds rows of the same keys with other values, which
// never change a result of client 1.
#include "office_test.h"

#include "office_bookkeeping.h"

#include <string>

namespace {

// Fixture for two clients with fixed master data and year records; the tests add their own
// postings through posting(). Carried-forward, monthly and cumulated figures come from the year
// records set here, while turnover, period balances and the profit come from postings, so the year
// balance and the asset total need both. Changing an amount in SetUp shifts the expected values of
// several tests at once.
class PeriodBalances : public office_test::OfficeTest {
 protected:
  // A fatal failure in the base SetUp returns from here, so none of the inserts below run without
  // the schema.
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(OfficeTest::SetUp());
    const int clients = dbnr("mandant");
    // The client's country must match KUERZEL in land, because that row supplies the capital
    // account.
    qm_valcpy(db, clients, talvo_test::columnIndex(clients, "LAND"), "D");
    // The two capital accounts differ on purpose. With client 2's 1000, the asset total below
    // would leave out the bank's S 500 instead of the S 300 on 800, and come to H 300.00 instead
    // of H 100.00.
    insert(
        "insert into land (Mandant_Id, KUERZEL, KAPITALKONTO) values (1, 'D', 800), "
        "(2, 'D', 1000)");
    // Ledger accounts: 1200 without a balance-sheet position, 1000 an asset
    // carried forward, 800 the capital account, 8400 revenue, 4400 expense.
    insert(
        "insert into adressen (Mandant_Id, SUCHBEGRIFF, TYP, KONTENNUMMER, ART, BPOS, GUVPOS, "
        "VORTRAG) values "
        "(1, 'KASSE', 9, 1200, 'A', '', '', 'J'), (1, 'BANK', 9, 1000, 'A', 'A1', '', 'J'), "
        "(1, 'KAPITAL', 9, 800, 'P', 'A0', '', 'J'), (1, 'ERLOES', 9, 8400, 'E', '', 'G1', 'N'), "
        "(1, 'AUFWAND', 9, 4400, 'K', '', 'G2', 'N'), "
        "(2, 'KASSE', 9, 1200, 'A', 'A9', '', 'J'), (2, 'BANK', 9, 1000, 'A', 'A1', '', 'J'), "
        "(2, 'ERLOES', 9, 8400, 'K', '', 'G1', 'N')");
    // The 2006 months of 10002 use a different decimal place each, 1, 10, 100 and 1000 in debit
    // and twice that in credit, so a wrong sum shows which month was missed or added. Its own
    // SALDO of S 999 belongs to 2006 and must not turn up as that year's opening balance.
    insert(
        "insert into jahrgang (Mandant_Id, KONTENNUMMER, JAHR, SALDO, SALDO_SH, JAN_SOLL, "
        "JAN_HABEN, FEB_SOLL, FEB_HABEN, MAR_SOLL, MAR_HABEN, DEZ_SOLL, DEZ_HABEN) values "
        "(1, 1200, '2005', 500, 'H', 0, 0, 0, 0, 0, 0, 0, 0), "
        "(1, 10001, '2004', 50, 'H', 0, 0, 0, 0, 0, 0, 0, 0), "
        "(1, 10001, '2005', 0, 'H', 0, 0, 0, 0, 0, 0, 0, 0), "
        "(1, 10002, '2005', 100, 'H', 0, 0, 0, 0, 0, 0, 0, 0), "
        "(1, 10002, '2006', 999, 'S', 1, 2, 10, 20, 100, 200, 1000, 2000), "
        "(1, 1000, '2006', 500, 'S', 0, 0, 0, 0, 0, 0, 0, 0), "
        "(1, 800, '2006', 300, 'S', 0, 0, 0, 0, 0, 0, 0, 0), "
        "(2, 10002, '2005', 5000, 'S', 0, 0, 0, 0, 0, 0, 0, 0), "
        "(2, 10002, '2006', 7, 'S', 7, 7, 7, 7, 7, 7, 7, 7), "
        "(2, 1000, '2006', 9000, 'H', 0, 0, 0, 0, 0, 0, 0, 0)");
    // The cost centre records carry sides and amounts unlike those of the whole account: 10002
    // closes 2005 with H 100 overall but S 40 on cost centre 7, so reading the wrong table changes
    // both side and amount.
    insert(
        "insert into jahrgdtl (Mandant_Id, KONTENNUMMER, JAHR, KOST_NR, SALDO, SALDO_SH, "
        "FEB_SOLL, FEB_HABEN) values (1, 10002, '2005', 7, 40, 'S', 0, 0), "
        "(1, 10002, '2006', 7, 0, 'S', 3, 4), (1, 10002, '2006', 8, 0, 'S', 5, 6), "
        "(2, 10002, '2005', 7, 80, 'H', 0, 0)");
  }
  // A posting of client 1 (or `client`).
  static void posting(int account, const char* date, double debit, double credit,
                      const char* status = "0", const char* text = "Text", int costCentre = 0,
                      int client = 1) {
    // JAHRGANG is cut from the first four characters of the date, so dates must be given as
    // YYYY-MM-DD. The text goes into the statement as it is and must not contain a single quote.
    insert(
        "insert into kontobew (Mandant_Id, STATUS, ERFNR, KONTO, JAHRGANG, BELDAT, ERFDAT, "
        "UST_NR, UMSATZ_SOLL, UMSATZ_HABEN, TEXT1, KOST_NR) values (" +
        std::to_string(client) + ", '" + status + "', 1, " + std::to_string(account) + ", left('" +
        date + "', 4), '" + date + "', '" + date + "', 0, " + std::to_string(debit) + ", " +
        std::to_string(credit) + ", '" + text + "', " + std::to_string(costCentre) + ")");
  }
};

TEST_F(PeriodBalances, CarriedForwardAndInterimBalances) {
  // Side and amount are strings of their own, so each case keeps what its calls returned while the
  // rest of the table is still being built.
  struct Case {
    const char* label;
    std::string side, amount;
    const char* expectedSide;
    const char* expectedAmount;
  };
  // Interim balances count debit as plus and credit as minus: H 100 with debit 30 is -100 + 30 =
  // -70, so H 70.00; S 40 with credit 50 is -10, so H 10.00. A zero balance is reported on S, even
  // where the record says H. 0.125 is exact in binary, so it is a true tie: rounding half to even
  // would give 0.12.
  const Case cases[] = {
      {"ledger account without a position", GetKontoSaldoVortragSH(nullptr, "1200", "2006"),
       GetKontoSaldoVortragBetrag(nullptr, "1200", "2006"), "S", "0.00"},
      {"customer whose latest record is zero on H",
       GetKontoSaldoVortragSH(nullptr, "10001", "2006"),
       GetKontoSaldoVortragBetrag(nullptr, "10001", "2006"), "S", "0.00"},
      {"the same year's record is not carried", GetKontoSaldoVortragSH(nullptr, "10001", "2005"),
       GetKontoSaldoVortragBetrag(nullptr, "10001", "2005"), "H", "50.00"},
      {"asset carried forward", GetKontoSaldoVortragSH(nullptr, "1000", "2007"),
       GetKontoSaldoVortragBetrag(nullptr, "1000", "2007"), "S", "500.00"},
      {"no earlier record", GetKontoSaldoVortragSH(nullptr, "10002", "2005"),
       GetKontoSaldoVortragBetrag(nullptr, "10002", "2005"), "S", "0.00"},
      {"per cost centre", GetKontoSaldoVortrag_Kostst_SH(nullptr, "10002", "2006", "7"),
       GetKontoSaldoVortrag_Kostst_Betrag(nullptr, "10002", "2006", "7"), "S", "40.00"},
      {"other cost centre", GetKontoSaldoVortrag_Kostst_SH(nullptr, "10002", "2006", "8"),
       GetKontoSaldoVortrag_Kostst_Betrag(nullptr, "10002", "2006", "8"), "S", "0.00"},
      {"interim: H 100 with debit 30", GetKontoZwischenSaldoSH(nullptr, "10002", "2006", 30, 0),
       GetKontoZwischenSaldoBetrag(nullptr, "10002", "2006", 30, 0), "H", "70.00"},
      {"interim per cost centre: S 40 with credit 50",
       GetKontoZwischenSaldo_Kostst_SH(nullptr, "10002", "2006", "7", 0, 50),
       GetKontoZwischenSaldo_Kostst_Betrag(nullptr, "10002", "2006", "7", 0, 50), "H", "10.00"},
      {"rounded half away from zero", GetKontoZwischenSaldoSH(nullptr, "1200", "2006", 0.125, 0),
       GetKontoZwischenSaldoBetrag(nullptr, "1200", "2006", 0.125, 0), "S", "0.13"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(c.side, c.expectedSide);
    EXPECT_EQ(c.amount, c.expectedAmount);
  }
  // SetUp adds no adressen row for 70001 and the answer is still 1; 8400 is entered with VORTRAG
  // 'N' and gives 0.
  EXPECT_EQ(BrauchtKontoSaldoVortrag(nullptr, "70001"), 1);
  EXPECT_EQ(BrauchtKontoSaldoVortrag(nullptr, "8400"), 0);
}

// The count lives outside the test because the observer is a plain function without state of its
// own. It has to be reset before each measured call.
int cumulatedStatements = 0;
void countCumulatedStatement(const char*, unsigned long) { ++cumulatedStatements; }

TEST_F(PeriodBalances, MonthAndCumulatedTotals) {
  struct Case {
    const char* month;
    const char* costCentre;
    const char* debit;
    const char* credit;
  };
  // Month 3 adds January to March: 1 + 10 + 100 = 111 debit and 2 + 20 + 200 = 222 credit. Month 0
  // adds nothing, and 14 gives the whole year rather than an error.
  for (const Case& c :
       {Case{"0", nullptr, "0.00", "0.00"}, Case{"1", nullptr, "1.00", "2.00"},
        Case{"3", nullptr, "111.00", "222.00"}, Case{"14", nullptr, "1111.00", "2222.00"},
        Case{"2", "7", "3.00", "4.00"}, Case{"2", "8", "5.00", "6.00"}}) {
    SCOPED_TRACE(std::string(c.month) + "/" + (c.costCentre != nullptr ? c.costCentre : "-"));
    // The "x" shows that both buffers are written even when the sum is zero.
    char debit[32] = "x", credit[32] = "x";
    cumulatedStatements = 0;
    qmSql_SetStatementObserver(countCumulatedStatement);
    if (c.costCentre != nullptr)
      GetKumulierteUmsaetze_Kostst(nullptr, "10002", "2006", c.costCentre, c.month, debit, credit);
    else
      GetKumulierteUmsaetze(nullptr, "10002", "2006", c.month, debit, credit);
    // The observer is removed before the checks, so only statements of the one call are counted.
    qmSql_SetStatementObserver(nullptr);
    EXPECT_STREQ(debit, c.debit);
    EXPECT_STREQ(credit, c.credit);
    // An upper bound, so a case answered without a select passes as well; one select per month
    // would already give 3 for month 3.
    EXPECT_LE(cumulatedStatements, 1) << "the months come from one select of the year record";
  }
  char debit[32] = "x", credit[32] = "x";
  GetMonatsUmsatz(nullptr, "10002", "2006", "12", debit, credit);
  EXPECT_EQ(std::atof(debit), 1000.0);
  EXPECT_EQ(std::atof(credit), 2000.0);
  // Unlike the cumulated totals, a single month past 12 yields "0", without decimals.
  GetMonatsUmsatz(nullptr, "10002", "2006", "13", debit, credit);
  EXPECT_STREQ(debit, "0");
  EXPECT_STREQ(credit, "0");
}

TEST_F(PeriodBalances, TurnoverYearAndPeriodBalancesOfPostings) {
  // The #AB# at the start of the text marks an opening entry, which the last argument 1 of
  // GetKontoUmsaetze selects.
  posting(10002, "2006-01-01", 0, 25, "0", "#AB# Vortrag");
  posting(10002, "2006-03-05", 30, 0);
  posting(10002, "2006-12-31", 5, 0, "1");
  posting(10002, "2007-01-01", 900, 0);
  posting(10002, "2006-06-01", 700, 700, "0", "Text", 0, 2);
  posting(10003, "2006-06-01", 10, 0);
  double debit = -1, credit = -1;
  // Both end dates belong to the period, and the posting with status 1 counts: debit 30 + 5 = 35.
  // The 900 of 2007 and client 2's 700 stay out.
  EXPECT_EQ(GetKontoUmsaetze(nullptr, "10002", "20060101", "20061231", &debit, &credit, 0), 1);
  EXPECT_DOUBLE_EQ(debit, 35.0);
  EXPECT_DOUBLE_EQ(credit, 25.0);
  EXPECT_EQ(GetKontoUmsaetze(nullptr, "10002", "20060101", "20061231", &debit, &credit, 1), 1);
  EXPECT_DOUBLE_EQ(debit, 0.0);
  EXPECT_DOUBLE_EQ(credit, 25.0);
  // Filtered to opening entries over other postings only.
  EXPECT_EQ(GetKontoUmsaetze(nullptr, "10003", "20060101", "20061231", &debit, &credit, 1), 1);
  EXPECT_DOUBLE_EQ(debit, 0.0);
  EXPECT_DOUBLE_EQ(credit, 0.0);
  // The return value tells whether the account has postings in the period at all: 10003 above
  // returned 1 with zero sums although the filter left nothing, while 10004 has none and returns
  // 0.
  EXPECT_EQ(GetKontoUmsaetze(nullptr, "10004", "20060101", "20061231", &debit, &credit, 0), 0);

  // Carried H 100, debit 35, credit 25: H 90.
  double amount = -1;
  char side[2] = "x";
  EXPECT_EQ(GetKontoJahresSaldo(nullptr, "10002", "2006", &amount, side), 1);
  EXPECT_STREQ(side, "H");
  EXPECT_DOUBLE_EQ(amount, 90.0);

  double balance = -1;
  // For "E" the balance is credit minus debit, 25 - 30 = -5, and for "K" the reverse. The 5 posted
  // with status 1 is not in it, though the turnover above includes it.
  EXPECT_EQ(GetKontoSaldoZeitraum(nullptr, "10002", "20060101", "20061231", "E", &balance), 1);
  EXPECT_DOUBLE_EQ(balance, -5.0);
  EXPECT_EQ(GetKontoSaldoZeitraum(nullptr, "10002", "20060101", "20061231", "K", &balance), 1);
  EXPECT_DOUBLE_EQ(balance, 5.0);
  posting(10005, "2006-02-01", 8, 2, "0", "Text", 4);
  posting(10005, "2006-02-02", 100, 0, "0", "Text", 5);
  // "S" also takes debit minus credit: 8 - 2 = 6 on cost centre 4, without the 100 on cost centre
  // 5.
  EXPECT_EQ(
      GetKontoSaldoZeitraum_Kostst(nullptr, "10005", "4", "20060101", "20061231", "S", &balance),
      1);
  EXPECT_DOUBLE_EQ(balance, 6.0);
  EXPECT_EQ(
      GetKontoUmsaetze_Kostst(nullptr, "10005", "5", "20060101", "20061231", &debit, &credit, 0),
      1);
  EXPECT_DOUBLE_EQ(debit, 100.0);
}

TEST_F(PeriodBalances, ProfitAndLossAndTheAssetTotal) {
  posting(8400, "2006-04-01", 0, 1000, "0", "Text", 3);
  posting(4400, "2006-04-02", 400, 0);
  posting(8400, "2006-04-03", 0, 50, "1");
  posting(8400, "2005-04-03", 0, 70);
  posting(8400, "2006-04-03", 0, 5000, "0", "Text", 0, 2);
  double result = 0;
  // The result is debit minus credit, so a profit is negative: 400 - 1000 = -600. The 50 with
  // status 1, the 70 of 2005 and client 2's 5000 are left out.
  EXPECT_EQ(GetGuVErgebnis(nullptr, "2006", &result), 1);
  EXPECT_DOUBLE_EQ(result, -600.0);
  // The expense carries no cost centre 3, so only the revenue remains.
  EXPECT_EQ(GetGuVErgebnis_Kostst(nullptr, "2006", "3", &result), 1);
  EXPECT_DOUBLE_EQ(result, -1000.0);
  EXPECT_EQ(GetGuVErgebnis(nullptr, "2003", &result), 0);

  // Assets S 500 (the capital account's S 300 left out) and the profit 600.
  char amount[32] = "x", side[2] = "x";
  // 500 - 600 = -100 gives H 100.00; counting the capital account's 300 as well would give S
  // 200.00.
  EXPECT_EQ(GetBilanzSummeAktiva(nullptr, "2006", amount, side), 1);
  EXPECT_STREQ(amount, "100.00");
  EXPECT_STREQ(side, "H");

  // A capital account of 0 counts as not set up: the call returns 0, names the field in the trace
  // and leaves the caller's buffers as they were. Client 2 keeps its 1000, so falling back on that
  // row would show.
  insert("update land set KAPITALKONTO = 0 where Mandant_Id = 1");
  markTrace();
  char untouchedAmount[32] = "keep", untouchedSide[2] = "k";
  EXPECT_EQ(GetBilanzSummeAktiva(nullptr, "2006", untouchedAmount, untouchedSide), 0);
  EXPECT_STREQ(untouchedAmount, "keep");
  EXPECT_STREQ(untouchedSide, "k");
  EXPECT_NE(traced().find("mit Namen:[KAPITALKONTO] ist nicht angelegt."), std::string::npos)
      << traced();
}

}  // namespace
