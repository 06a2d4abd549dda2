// Balances as amount and side, tax split, discount terms, sort numbers and
// the account kinds of the current client's ranges.
#include "talvo_test.h"  // before the X headers (their macros clash with gtest)
#include "office_bookkeeping.h"

#include "talvo_test_database.h"

#include "qm_sql.h"
#include "qm_sqlmeta.h"

#include <cmath>
#include <string>

namespace {

// The debit and credit totals of one account, with the side and the amount of the balance expected
// from them.
struct SaldoCase {
  const char* label;
  double soll, haben;
  const char* side;
  const char* amount;
};

TEST(Balances, SideAndAmountOfTotals) {
  // Equal totals count as credit, so S needs a larger debit. The half cents tell rounding methods
  // apart: 2.675 is stored as slightly less than that and would print as 2.67, and 0.125 is exact
  // and would print as 0.12 when rounded to even, but both must go up.
  const SaldoCase cases[] = {
      {"equal totals", 50, 50, "H", "0.00"},
      {"zero", 0, 0, "H", "0.00"},
      {"debit larger", 100, 60, "S", "40.00"},
      {"credit larger", 60, 100, "H", "40.00"},
      {"half cent up on its decimal text", 2.675, 0, "S", "2.68"},
      {"half cent of a credit", 0, 0.125, "H", "0.13"},
      {"not a number", NAN, 1, "S", "nan"},
  };
  for (const SaldoCase& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_STREQ(GetSaldoSH(nullptr, c.soll, c.haben), c.side);
    EXPECT_STREQ(GetSaldoBetrag(nullptr, c.soll, c.haben), c.amount);
  }
}

// A movement of amount on side is added to the totals soll and haben; newSide and newAmount
// describe the balance after it.
struct MovementCase {
  const char* side;
  double amount, soll, haben;
  const char* newSide;
  const char* newAmount;
};

TEST(Balances, AMovementGoesToDebitOnlyForExactlyS) {
  // With 100 debit and 95 credit, a credit of 10 makes 100 against 105, so H 5.00; a debit of 10
  // makes 110 against 95, so S 15.00. Lower case, a longer text and an empty side all count as
  // credit.
  const MovementCase cases[] = {
      {"H", 10, 100, 95, "H", "5.00"}, {"S", 10, 100, 95, "S", "15.00"},
      {"s", 10, 100, 95, "H", "5.00"}, {"SS", 10, 100, 95, "H", "5.00"},
      {"", 5, 0, 0, "H", "5.00"},      {"S", 999.995, 0, 0, "S", "1000.00"},
  };
  for (const MovementCase& c : cases) {
    SCOPED_TRACE(std::string("side '") + c.side + "' " + std::to_string(c.amount));
    EXPECT_STREQ(GetNeuSaldoSollHabenSH(nullptr, c.side, c.amount, c.soll, c.haben), c.newSide);
    EXPECT_STREQ(GetNeuSaldoSollHabenBetrag(nullptr, c.side, c.amount, c.soll, c.haben),
                 c.newAmount);
  }
}

struct SumCase {
  const char* side1;
  double amount1;
  const char* side2;
  double amount2;
  const char* side;
  const char* amount;
};

TEST(Balances, SumOfTwoBalances) {
  // Like sides add up and unlike ones are set off, with the larger amount giving the side. On a
  // tie the second side wins: S 100 and H 100 give H, H 100 and S 100 give S. With NAN as the
  // second amount the first side stays. Two empty sides are not added but set off, 7 - 5 = 2.00 on
  // S.
  const SumCase cases[] = {
      {"S", 100, "H", 60, "S", "40.00"},  {"S", 100, "H", 150, "H", "50.00"},
      {"S", 100, "H", 100, "H", "0.00"},  {"S", 100, "S", 20, "S", "120.00"},
      {"H", 100, "H", 20, "H", "120.00"}, {"H", 100, "S", 100, "S", "0.00"},
      {"H", 100, "S", 30, "H", "70.00"},  {"", 5, "", 7, "S", "2.00"},
      {"S", 1, "H", NAN, "S", "nan"},     {"H", 1, "S", NAN, "H", "nan"},
  };
  for (const SumCase& c : cases) {
    SCOPED_TRACE(std::string(c.side1) + std::to_string(c.amount1) + " + " + c.side2 +
                 std::to_string(c.amount2));
    EXPECT_STREQ(AddTwoSaldenSH(nullptr, c.side1, c.amount1, c.side2, c.amount2), c.side);
    EXPECT_STREQ(AddTwoSaldenBetrag(nullptr, c.side1, c.amount1, c.side2, c.amount2), c.amount);
  }
}

TEST(Balances, TaxSplitTermsAndSortNumbers) {
  // The amount already contains the tax: 119 * 19 / 119 = 19, which leaves 100 net. The tolerance
  // is for the float arguments.
  EXPECT_NEAR(GetSteuerAusBrutto(119.0f, 19.0f), 19.0, 0.001);
  EXPECT_NEAR(GetNettoAusBrutto(119.0f, 19.0f), 100.0, 0.001);
  EXPECT_EQ(GetSteuerAusBrutto(0.0f, 19.0f), 0.0);
  EXPECT_EQ(GetNettoAusBrutto(0.0f, 19.0f), 0.0);

  // Each discount pair is written as two-digit days followed by the percentage times ten: 7 days
  // at 3 % give "07" and "30". The last part is the net term alone.
  EXPECT_STREQ(getFormattedSkonti(nullptr, "3", "7", "2", "14", "30"), "0730|1420|30");
  // Tenths are cut, not rounded, so 2.99 gives 29. Two digits are a minimum width: 10 % gives 100
  // and the middle part grows to "14100".
  EXPECT_STREQ(getFormattedSkonti(nullptr, "2.99", "7", "10", "14", "30"), "0729|14100|30");
  // Empty or non-numeric text counts as 0 and is still padded to its width.
  EXPECT_STREQ(getFormattedSkonti(nullptr, "2.5", "", "abc", "x", "8"), "0025|0000|08");
  EXPECT_STREQ(getFormattedSkonti(nullptr, "5000", "1", "0", "0", "0"), "01-32768|0000|00");

  // The first letter decides and its case matters: "Vx" sorts as V, "v" as unknown, which is 0.
  const std::pair<const char*, int> posTypes[] = {{"V", 1}, {"P", 2}, {"N", 3}, {"Vx", 1},
                                                  {"v", 0}, {"", 0},  {"K", 0}};
  for (const auto& [text, sort] : posTypes) EXPECT_EQ(GetPosTypSort(text), sort) << text;
  // Article types have an order of their own, so the two functions are not interchangeable: P is 1
  // here but 2 above, and K is 4 here but 0 above.
  const std::pair<const char*, int> artTypes[] = {{"P", 1}, {"A", 2},  {"E", 3}, {"K", 4},
                                                  {"N", 5}, {"Kx", 4}, {"V", 0}, {"", 0}};
  for (const auto& [text, sort] : artTypes) EXPECT_EQ(GetArtTypSort(text), sort) << text;
}

// The ranges come from db's client row on every call.
class AccountKinds : public talvo_test::DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    createClientTable({1},
                      ", DEBITOR_VON_KONTO varchar(10), DEBITOR_BIS_KONTO varchar(10), "
                      "KREDITOR_VON_KONTO varchar(10), KREDITOR_BIS_KONTO varchar(10)");
    // A failed ASSERT in SetUp makes gtest skip the test body, so the account checks never run
    // without a current client.
    ASSERT_TRUE(InitializeMySql(mysql, db));
    ASSERT_TRUE(makeClientCurrent("1"));
    setRanges("10000", "69999", "70000", "99999");
  }
  // The ranges are written only into db's client record, with no SQL, which lets a test change
  // them between two calls.
  static void setRanges(const char* dVon, const char* dBis, const char* kVon, const char* kBis) {
    const int clients = dbnr("mandant");
    qm_valcpy(db, clients, talvo_test::columnIndex(clients, "DEBITOR_VON_KONTO"), dVon);
    qm_valcpy(db, clients, talvo_test::columnIndex(clients, "DEBITOR_BIS_KONTO"), dBis);
    qm_valcpy(db, clients, talvo_test::columnIndex(clients, "KREDITOR_VON_KONTO"), kVon);
    qm_valcpy(db, clients, talvo_test::columnIndex(clients, "KREDITOR_BIS_KONTO"), kBis);
  }
};

TEST_F(AccountKinds, ByTheCurrentRanges) {
  struct Case {
    const char* account;
    int ledger, debtor, creditor;
  };
  // Both ends of a range belong to it. A ledger account lies above 0 and below the ranges, so
  // 100000 is of no kind. Text is read up to its first non-digit: "12ab" counts as 12, "abc" as 0.
  const Case cases[] = {
      {"1200", 1, 0, 0},  {"5", 1, 0, 0},     {"10000", 0, 1, 0},  {"69999", 0, 1, 0},
      {"70000", 0, 0, 1}, {"99999", 0, 0, 1}, {"100000", 0, 0, 0}, {"0", 0, 0, 0},
      {"", 0, 0, 0},      {"abc", 0, 0, 0},   {"12ab", 1, 0, 0},   {"-5", 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.account);
    EXPECT_EQ(isSachkontoNummer(nullptr, c.account), c.ledger);
    EXPECT_EQ(isDebitorenKonto(nullptr, c.account), c.debtor);
    EXPECT_EQ(isKreditorenKonto(nullptr, c.account), c.creditor);
    EXPECT_EQ(isPersonenKonto(nullptr, c.account), c.debtor | c.creditor);
  }
  // A gap between the ranges is of no kind; new ranges count at once.
  setRanges("10000", "49999", "70000", "99999");
  EXPECT_EQ(isPersonenKonto(nullptr, "55000"), 0);
  EXPECT_EQ(isSachkontoNummer(nullptr, "55000"), 0);
  setRanges("20000", "69999", "70000", "99999");
  // 15000 was a debtor account under the earlier ranges. With the debtor range starting at 20000
  // it falls below it and becomes a ledger account, so that limit moves with the client's
  // settings.
  EXPECT_EQ(isSachkontoNummer(nullptr, "15000"), 1);
  EXPECT_EQ(isDebitorenKonto(nullptr, "15000"), 0);
}

}  // namespace
