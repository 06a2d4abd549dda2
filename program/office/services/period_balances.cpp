// Carried-forward, interim, year, period and month balances of an account
// (optionally per cost centre), the profit-and-loss result and the asset
// total, read from the year records (jahrgang, jahrgdtl) and the postings
// (kontobew) of the current client. Keys reach the server as escaped
// literals, account and cost-centre numbers as numbers.
#include "office_bookkeeping.h"
#include "office_values.h"

#include "qm_client.h"
#include "qm_errortexts.h"
#include "qm_frame.h"
#include "qm_sql.h"
#include "qm_sqlmeta.h"
#include "qm_strings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Computes balances in layers: file-local helpers read and sum, and the exported functions below
// pick the account-wide or the cost-centre form and hand the answer out through scratch memory,
// caller buffers or pointers. A null cost centre means the whole account, while non-null text,
// even empty, selects the cost-centre records. Rows arrive in db's shared record of their table,
// so values must be taken out before that table is read again. An interim balance combines the
// latest earlier year's closing balance with debit and credit totals. Balances travel as a side, S
// or H, plus an amount.
constexpr const char* kMonthPrefixes[] = {"JAN", "FEB", "MAR", "APR", "MAI", "JUN",
                                          "JUL", "AUG", "SEP", "OKT", "NOV", "DEZ"};

// Keeps null away from std::atol and from std::string, neither of which accepts it; a null month
// thus reads as 0.
const char* orNone(const char* value) { return value != nullptr ? value : ""; }

// Null matches nothing, and the comparison is case-sensitive over the whole text: "E" matches "E",
// but neither "e" nor "E1" does.
bool isExactly(const char* side, const char* letter) {
  return side != nullptr && std::strcmp(side, letter) == 0;
}

// The account's year-record condition, per cost centre when one is given.
std::string yearRecordCondition(const char* account, const char* costCentre) {
  // Ends without a semicolon or an order clause, because callers append the year test, the sort
  // order and the limit to it.
  std::string condition = "`kontennummer` = " + sqlNumber(account);
  if (costCentre != nullptr) condition += " and `kost_nr` = " + sqlNumber(costCentre);
  return condition;
}

// Must choose by the same null test as yearRecordCondition, since only a cost-centre query adds
// `kost_nr` to its condition.
const char* yearTable(const char* costCentre) {
  return costCentre != nullptr ? "jahrgdtl" : "jahrgang";
}

// Side and amount carried into the year.
struct Carried {
  // These defaults are the answer for an account that carries nothing forward and for one without
  // an earlier year record.
  std::string side = "S";
  std::string amount = "0.00";
};

// `carries`: whether the account carries a balance forward, as
// BrauchtKontoSaldoVortrag answers it; -1 when it is to be asked.
Carried carriedForward(Widget widget, const char* account, const char* year,
                       const char* costCentre, int carries = -1) {
  Carried carried;
  // A caller that already knows the answer passes 0 or 1 and saves the account look-ups; a
  // negative value triggers them here.
  if (carries < 0) carries = BrauchtKontoSaldoVortrag(widget, account);
  if (carries == 0) return carried;
  const char* table = yearTable(costCentre);
  // Takes the newest record before the year, not strictly the previous year: for "2024" with
  // records of 2021 and 2023, the descending order and the limit pick 2023. The sort clause can
  // ride along in the condition because officeRow puts the condition last in its statement.
  if (!officeRow(widget, table, "`SALDO`,`SALDO_SH`",
                 yearRecordCondition(account, costCentre) + " and `jahr` < " + sqlText(year) +
                     " order by `jahr` desc limit 1"))
    return carried;
  carried.amount = officeValue(table, "SALDO");
  carried.side = officeValue(table, "SALDO_SH");
  char* end = nullptr;
  const double amount = std::strtod(carried.amount.c_str(), &end);
  // A zero balance has no direction, so a stored H with "0.00" comes back as S. The same holds for
  // text that strtod cannot read, where `end` stays at the start. Only the side is normalised; the
  // amount text remains as stored.
  if (end == carried.amount.c_str() || amount == 0.0) carried.side = "S";
  return carried;
}

// The interim balance: the carried-forward balance added to the totals.
Carried interim(Widget widget, const char* account, const char* year, const char* costCentre,
                double soll, double haben) {
  // `carries` is left at its default, so each interim balance asks BrauchtKontoSaldoVortrag before
  // it looks for an earlier year record.
  const Carried carried = carriedForward(widget, account, year, costCentre);
  char *side = nullptr, *amount = nullptr;
  interimOfCarried(widget, carried.side.c_str(), carried.amount.c_str(), soll, haben, &side,
                   &amount);
  // Both pointers were set because both addresses were passed; building the Carried copies the
  // texts out of the memory the balance functions returned.
  return Carried{side, amount};
}

// Copies the text to memory that outlives the caller's local string, which is why the char*
// functions below can return parts of a temporary Carried. Text beyond 1279 characters is cut.
char* ringCopy(const char* tag, const std::string& text) {
  char* result = qm_TempMemory(tag, 1280);
  std::snprintf(result, 1280, "%s", text.c_str());
  return result;
}

// Caller buffers of month values hold at least 32 bytes.
constexpr std::size_t kMonthValueSize = 32;
// A null buffer is skipped, so a caller may ask for one side only. Longer values are cut to 31
// characters plus the terminator, and a smaller caller buffer would be overrun.
void putValue(char* buffer, const std::string& value) {
  if (buffer != nullptr) std::snprintf(buffer, kMonthValueSize, "%s", value.c_str());
}

// The columns of the account's (and cost centre's) record of the year into
// the table's buffers; false when there is none.
bool readYearRecord(Widget widget, const char* table, const std::string& columns,
                    const char* account, const char* year, const char* costCentre) {
  // The equality on `jahr` makes this the record of exactly that year, unlike carriedForward,
  // which looks at earlier years.
  return officeRow(widget, table, columns,
                   yearRecordCondition(account, costCentre) + " and `jahr` = " + sqlText(year) +
                       " order by `kontennummer`, `jahr` desc limit 1");
}

void monthTotals(Widget widget, const char* account, const char* year, const char* costCentre,
                 const char* month, char* soll, char* haben) {
  // Filled before the checks so that a bad month or a missing year record leaves "0" in the
  // buffers instead of old contents.
  putValue(soll, "0");
  putValue(haben, "0");
  const long index = std::atol(orNone(month));
  if (index < 1 || index > 12) return;
  // Month "3" or "03" gives index 3 and prefix "MAR", so MAR_SOLL and MAR_HABEN are read. The
  // range check above keeps the array index within 0 to 11.
  const std::string prefix = kMonthPrefixes[index - 1];
  const char* table = yearTable(costCentre);
  const std::string debit = prefix + "_SOLL", credit = prefix + "_HABEN";
  if (!readYearRecord(widget, table, qmSql_Name(debit) + "," + qmSql_Name(credit), account, year,
                      costCentre))
    return;
  putValue(soll, officeValue(table, debit.c_str()));
  putValue(haben, officeValue(table, credit.c_str()));
}

// The month totals 1 to `month` added up, read from the one year record by
// one select (the months after 12 add nothing).
void cumulated(Widget widget, const char* account, const char* year, const char* costCentre,
               const char* month, char* soll, char* haben) {
  double debit = 0.0, credit = 0.0;
  // Caps only the upper end: "14" becomes 12, while null, "0" or a negative month skips both the
  // select and the sums, leaving totals of zero.
  const long last = std::min<long>(std::atol(orNone(month)), 12);
  const char* table = yearTable(costCentre);
  std::string columns;
  for (long m = 1; m <= last; ++m) {
    const std::string prefix = kMonthPrefixes[m - 1];
    // The comma goes before every month but the first. For last = 3 the list holds six columns,
    // JAN_SOLL to MAR_HABEN, all fetched in one row.
    columns += (m > 1 ? "," : "") + qmSql_Name(prefix + "_SOLL") + "," +
               qmSql_Name(prefix + "_HABEN");
  }
  if (last >= 1 && readYearRecord(widget, table, columns, account, year, costCentre)) {
    for (long m = 1; m <= last; ++m) {
      // Each total as a caller's month buffer holds it.
      const std::string prefix = kMonthPrefixes[m - 1];
      char monthDebit[kMonthValueSize], monthCredit[kMonthValueSize];
      putValue(monthDebit, officeValue(table, (prefix + "_SOLL").c_str()));
      putValue(monthCredit, officeValue(table, (prefix + "_HABEN").c_str()));
      // An empty column value counts as 0, so one unfilled month does not spoil the sum of the
      // others.
      debit += std::atof(monthDebit);
      credit += std::atof(monthCredit);
    }
  }
  // Written even when no record was found, so the caller then gets formatted zero totals rather
  // than the plain "0" of monthTotals.
  putValue(soll, signedAmountText(debit));
  putValue(haben, signedAmountText(credit));
}

// Walks the rows of the statement through db's record of `table`; the
// visitor gets each row. True when a row was read.
template <typename Visit>
bool walk(Widget widget, const char* table, const std::string& statement, Visit visit) {
  // An unknown table or a missing record ends the walk before any statement is sent, and the
  // caller sees the same false as for an empty result.
  const int number = dbnr(table);
  if (number <= 0 || db[number] == nullptr) return false;
  MYSQL_RES* result = nullptr;
  long rows = 0;
  int fields = 0;
  // The same `result` runs through all three calls: this one comes first, the loop repeats the
  // call with 3 until it returns false, and the call with 5 follows once. When this first call
  // fails, neither of the others is made.
  if (!qmSql_FindSet(widget, statement.c_str(), mysql, &result, db[number], 0, &rows, &fields, 1))
    return false;
  bool any = false;
  while (
      qmSql_FindSet(widget, statement.c_str(), mysql, &result, db[number], 0, &rows, &fields, 3)) {
    any = true;
    // The visitor takes no arguments and reads the row with officeValue from db's record. It must
    // copy what it needs, because the next turn brings another row into that record.
    visit();
  }
  // Reached after an empty result as well, so a visitor must not leave the loop by throwing, or
  // this closing call would be skipped.
  qmSql_FindSet(widget, statement.c_str(), mysql, &result, db[number], 0, &rows, &fields, 5);
  return any;
}

std::string postingCondition(const char* account, const char* costCentre, const char* from,
                             const char* to) {
  std::string condition = "`konto` = " + sqlNumber(account);
  if (costCentre != nullptr) condition += " and `kost_nr` = " + sqlNumber(costCentre);
  // SQL's between includes both ends, so postings dated exactly `from` or `to` count.
  return condition + " and `beldat` between " + sqlText(from) + " and " + sqlText(to);
}

// Adds up debits and credits separately and, unlike periodBalance, sets no condition on `status`.
// The result tells whether rows were read, so it is true even when the opening filter skipped all
// of them.
bool turnover(Widget widget, const char* account, const char* costCentre, const char* from,
              const char* to, double* soll, double* haben, int openingOnly) {
  double debit = 0.0, credit = 0.0;
  const bool any =
      walk(widget, "kontobew",
           "select `UMSATZ_SOLL`,`UMSATZ_HABEN`,`TEXT1` from `kontobew` where " +
               postingCondition(account, costCentre, from, to) + ";",
           [&] {
             // With openingOnly set, only postings whose text begins with "#AB#" are added. A
             // shorter or empty text compares unequal and is skipped.
             if (openingOnly != 0 && officeValue("kontobew", "TEXT1").compare(0, 4, "#AB#") != 0)
               return;
             debit += std::atof(officeValue("kontobew", "UMSATZ_SOLL").c_str());
             credit += std::atof(officeValue("kontobew", "UMSATZ_HABEN").c_str());
           });
  // Set even when no posting was found; the caller then gets 0.0 and need not initialise its
  // variables.
  if (soll != nullptr) *soll = debit;
  if (haben != nullptr) *haben = credit;
  return any;
}

bool periodBalance(Widget widget, const char* account, const char* costCentre, const char* from,
                   const char* to, const char* kind, double* balance) {
  double sum = 0.0;
  // Kind "E" counts credit minus debit, and any other kind, null included, debit minus credit.
  // With debit 100 and credit 250 the balance is 150 for "E" and -150 otherwise.
  const bool revenue = isExactly(kind, "E");
  const bool any =
      walk(widget, "kontobew",
           "select `UMSATZ_SOLL`,`UMSATZ_HABEN` from `kontobew` where `status` = "
           "'0' and " +
               postingCondition(account, costCentre, from, to) + " order by `konto`, `beldat`;",
           [&] {
             const double debit = std::atof(officeValue("kontobew", "UMSATZ_SOLL").c_str());
             const double credit = std::atof(officeValue("kontobew", "UMSATZ_HABEN").c_str());
             sum += revenue ? credit - debit : debit - credit;
           });
  if (balance != nullptr) *balance = sum;
  return any;
}

bool profitAndLoss(Widget widget, const char* year, const char* costCentre, double* result) {
  struct Account {
    std::string number, kind;
  };
  // The account list is read to its end before the first posting walk begins, so the two walks
  // never overlap.
  std::vector<Account> accounts;
  walk(widget, "adressen",
       "select `KONTENNUMMER`,`ART` from `adressen` where `guvpos` > '' order by `guvpos`, "
       "`kontennummer`;",
       [&] {
         accounts.push_back(
             {officeValue("adressen", "KONTENNUMMER"), officeValue("adressen", "ART")});
       });
  double total = 0.0;
  bool any = false;
  for (const Account& account : accounts) {
    double sum = 0.0;
    // The year is matched against the first four characters of `beldat`, so dates are expected to
    // begin with the year.
    std::string condition = "`status` = '0' and `konto` = " + sqlNumber(account.number.c_str()) +
                            " and mid(`beldat`, 1, 4) = " + sqlText(year);
    if (costCentre != nullptr) condition += " and `kost_nr` = " + sqlNumber(costCentre);
    // The compound assignment runs the walk for every account; a short-circuiting "any ||
    // walk(...)" would stop summing after the first account with postings.
    any |=
        walk(widget, "kontobew",
             "select `UMSATZ_SOLL`,`UMSATZ_HABEN` from `kontobew` where " + condition + ";", [&] {
               const double debit = std::atof(officeValue("kontobew", "UMSATZ_SOLL").c_str());
               const double credit = std::atof(officeValue("kontobew", "UMSATZ_HABEN").c_str());
               if (account.kind == "E") sum += credit - debit;
               if (account.kind == "K") sum += debit - credit;
             });
    // "K" accounts raise the total and "E" accounts lower it, so a positive result is a loss. A
    // "K" debit of 300 and an "E" credit of 500 give 300 - 500 = -200, a profit. Accounts of other
    // kinds add nothing, though their postings still make the return value true.
    if (account.kind == "K") total += sum;
    if (account.kind == "E") total -= sum;
  }
  if (result != nullptr) *result = total;
  return any;
}

}  // namespace

int carriesBalanceForward(Widget widget, const char* account, const char* position,
                          const char* carryMark) {
  // Creditor and debtor accounts carry their balance whatever position and mark say, so this test
  // must come before the check for an empty position.
  if (isKreditorenKonto(widget, account) != 0 || isDebitorenKonto(widget, account) != 0) return 1;
  if (position == nullptr || position[0] == '\0') return 0;
  // Only an exact "J" counts; null, an empty mark or "j" means no carry.
  return isExactly(carryMark, "J") ? 1 : 0;
}

// Works from an already known carried balance, so no year record is read here. Side and amount
// come from two calls with the same inputs, and either output may be null.
void interimOfCarried(Widget widget, const char* carriedSide, const char* carriedAmount,
                      double soll, double haben, char** side, char** amount) {
  const double carried = std::atof(orNone(carriedAmount));
  if (side != nullptr)
    *side = GetNeuSaldoSollHabenSH(widget, carriedSide, carried, soll, haben);
  if (amount != nullptr)
    *amount = GetNeuSaldoSollHabenBetrag(widget, carriedSide, carried, soll, haben);
}

int BrauchtKontoSaldoVortrag(Widget widget, const char* account) {
  // Empty position and mark suffice here: the answer is then 1 only if the account is a creditor
  // or debtor account.
  if (isPersonenKonto(widget, account) != 0) return carriesBalanceForward(widget, account, "", "");
  const std::string key = "`kontennummer` = " + sqlNumber(account);
  const char* position = officeField(widget, "adressen", "BPOS", key);
  if (position == nullptr || position[0] == '\0') return 0;
  // The pointer from officeField is valid only until the next read of the table, and the VORTRAG
  // look-up below reads adressen again, hence the copy.
  const std::string placed = position;
  const char* carries = officeField(widget, "adressen", "VORTRAG", key);
  if (carries == nullptr) {
    char text[1280];
    std::snprintf(text, sizeof text, officeText("Die Adresse mit Konto:[%s] ist nicht angelegt."),
                  orNone(account));
    qmVw_DispError(qmWidget_TopLevel, 0, __func__, officeText("Adresse"), text);
    return 0;
  }
  return carriesBalanceForward(widget, account, placed.c_str(), carries);
}

// Side and amount are separate calls, each with its own look-ups; carriedForwardOfKnownNeed
// delivers both from one.
char* GetKontoSaldoVortragSH(Widget w, const char* account, const char* year) {
  return ringCopy(__func__, carriedForward(w, account, year, nullptr).side);
}
char* GetKontoSaldoVortragBetrag(Widget w, const char* account, const char* year) {
  return ringCopy(__func__, carriedForward(w, account, year, nullptr).amount);
}
// orNone keeps a null cost centre from turning into null further down, which would silently switch
// the query to the account-wide jahrgang records.
char* GetKontoSaldoVortrag_Kostst_SH(Widget w, const char* account, const char* year,
                                     const char* costCentre) {
  return ringCopy(__func__, carriedForward(w, account, year, orNone(costCentre)).side);
}
char* GetKontoSaldoVortrag_Kostst_Betrag(Widget w, const char* account, const char* year,
                                         const char* costCentre) {
  return ringCopy(__func__, carriedForward(w, account, year, orNone(costCentre)).amount);
}

// Here `costCentre` goes on unchanged, so null does mean the whole account, unlike in the _Kostst
// functions. `carries` should be 0 or 1; a negative value makes carriedForward ask again.
void carriedForwardOfKnownNeed(Widget w, const char* account, const char* year,
                               const char* costCentre, int carries, char** side, char** amount) {
  const Carried carried = carriedForward(w, account, year, costCentre, carries);
  if (side != nullptr) *side = ringCopy(__func__, carried.side);
  if (amount != nullptr) *amount = ringCopy(__func__, carried.amount);
}

// `soll` and `haben` are the totals the caller has already summed; only the carried-forward part
// is looked up here.
char* GetKontoZwischenSaldoSH(Widget w, const char* account, const char* year, double soll,
                              double haben) {
  return ringCopy(__func__, interim(w, account, year, nullptr, soll, haben).side);
}
char* GetKontoZwischenSaldoBetrag(Widget w, const char* account, const char* year, double soll,
                                  double haben) {
  return ringCopy(__func__, interim(w, account, year, nullptr, soll, haben).amount);
}
char* GetKontoZwischenSaldo_Kostst_SH(Widget w, const char* account, const char* year,
                                      const char* costCentre, double soll, double haben) {
  return ringCopy(__func__, interim(w, account, year, orNone(costCentre), soll, haben).side);
}
char* GetKontoZwischenSaldo_Kostst_Betrag(Widget w, const char* account, const char* year,
                                          const char* costCentre, double soll, double haben) {
  return ringCopy(__func__, interim(w, account, year, orNone(costCentre), soll, haben).amount);
}

int GetKontoJahresSaldo(Widget w, const char* account, const char* year, double* amount,
                        char* side) {
  double soll = 0.0, haben = 0.0;
  // Year "2024" becomes the range "20240101" to "20241231", matching the year-first form of
  // `beldat`.
  const std::string first = std::string(orNone(year)) + "0101";
  const std::string last = std::string(orNone(year)) + "1231";
  // The result is ignored on purpose of the sum: without postings both totals are 0.0 and the
  // balance is the carried-forward one alone.
  GetKontoUmsaetze(w, account, first.c_str(), last.c_str(), &soll, &haben, 0);
  const Carried balance = interim(w, account, year, nullptr, soll, haben);
  // Needs two bytes in the caller's buffer, one for the side letter and one for the terminator.
  if (side != nullptr) std::snprintf(side, 2, "%s", balance.side.c_str());
  if (amount != nullptr) *amount = std::atof(balance.amount.c_str());
  return 1;
}

void GetMonatsUmsatz(Widget w, const char* account, const char* year, const char* month, char* soll,
                     char* haben) {
  monthTotals(w, account, year, nullptr, month, soll, haben);
}
void GetMonatsUmsatz_Kostst(Widget w, const char* account, const char* year, const char* costCentre,
                            const char* month, char* soll, char* haben) {
  monthTotals(w, account, year, orNone(costCentre), month, soll, haben);
}
void GetKumulierteUmsaetze(Widget w, const char* account, const char* year, const char* month,
                           char* soll, char* haben) {
  cumulated(w, account, year, nullptr, month, soll, haben);
}
void GetKumulierteUmsaetze_Kostst(Widget w, const char* account, const char* year,
                                  const char* costCentre, const char* month, char* soll,
                                  char* haben) {
  cumulated(w, account, year, orNone(costCentre), month, soll, haben);
}

int GetKontoUmsaetze(Widget w, const char* account, const char* from, const char* to, double* soll,
                     double* haben, int openingOnly) {
  return turnover(w, account, nullptr, from, to, soll, haben, openingOnly) ? 1 : 0;
}
int GetKontoUmsaetze_Kostst(Widget w, const char* account, const char* costCentre, const char* from,
                            const char* to, double* soll, double* haben, int openingOnly) {
  return turnover(w, account, orNone(costCentre), from, to, soll, haben, openingOnly) ? 1 : 0;
}

// `kind` decides the sign of the balance, and only postings with `status` '0' enter it, so the
// figure can differ from the totals of GetKontoUmsaetze.
int GetKontoSaldoZeitraum(Widget w, const char* account, const char* from, const char* to,
                          const char* kind, double* balance) {
  return periodBalance(w, account, nullptr, from, to, kind, balance) ? 1 : 0;
}
int GetKontoSaldoZeitraum_Kostst(Widget w, const char* account, const char* costCentre,
                                 const char* from, const char* to, const char* kind,
                                 double* balance) {
  return periodBalance(w, account, orNone(costCentre), from, to, kind, balance) ? 1 : 0;
}

int GetGuVErgebnis(Widget w, const char* year, double* result) {
  return profitAndLoss(w, year, nullptr, result) ? 1 : 0;
}
int GetGuVErgebnis_Kostst(Widget w, const char* year, const char* costCentre, double* result) {
  return profitAndLoss(w, year, orNone(costCentre), result) ? 1 : 0;
}

int GetBilanzSummeAktiva(Widget w, const char* year, char* amount, char* side) {
  // The capital account stays out of the sum; without one nothing is summed.
  const std::string capital = _getLandesKonto(w, qm_MandantValue("LAND"), "KAPITALKONTO");
  // Returns before the outputs are touched, so on 0 the caller must not read `amount` or `side`.
  if (capital.empty()) return 0;
  struct Asset {
    std::string account;
  };
  std::vector<Asset> assets;
  walk(w, "adressen",
       "select `KONTENNUMMER` from `adressen` where `bpos` like 'A%' order by `bpos`, "
       "`kontennummer`;",
       [&] { assets.push_back({officeValue("adressen", "KONTENNUMMER")}); });
  std::string runningSide = "S", runningAmount = "0";
  for (const Asset& asset : assets) {
    // Compared as numbers, so "0800" and "800" are the same account despite the different text.
    if (std::atol(asset.account.c_str()) == std::atol(capital.c_str())) continue;
    // Accounts without a record of that year or with a zero balance are passed over and leave the
    // running sum as it is.
    if (!officeRow(w, "jahrgang", "`SALDO`,`SALDO_SH`",
                   "`kontennummer` = " + sqlNumber(asset.account.c_str()) +
                       " and `jahr` = " + sqlText(year) + " and `saldo` <> 0 limit 1"))
      continue;
    const std::string rowSide = officeValue("jahrgang", "SALDO_SH");
    const double rowAmount = std::atof(officeValue("jahrgang", "SALDO").c_str());
    const double running = std::atof(runningAmount.c_str());
    // Held in a local until the side is updated: both calls need the old running side and amount.
    // Storing the new side first would compute the amount from a mixed pair.
    const std::string newAmount =
        AddTwoSaldenBetrag(w, runningSide.c_str(), running, rowSide.c_str(), rowAmount);
    runningSide = AddTwoSaldenSH(w, runningSide.c_str(), running, rowSide.c_str(), rowAmount);
    runningAmount = newAmount;
  }
  double result = 0.0;
  // The year's result is added like one more balance; without postings it is 0.0 and enters as S.
  GetGuVErgebnis(w, year, &result);
  // The sign moves into the side because the amounts are added as absolute values: -200 becomes H
  // with 200, and 200 becomes S with 200.
  const char* resultSide = result >= 0.0 ? "S" : "H";
  const double running = std::atof(runningAmount.c_str());
  if (amount != nullptr)
    std::snprintf(
        amount, kMonthValueSize, "%s",
        AddTwoSaldenBetrag(w, runningSide.c_str(), running, resultSide, std::fabs(result)));
  if (side != nullptr)
    std::snprintf(side, 2, "%s",
                  AddTwoSaldenSH(w, runningSide.c_str(), running, resultSide, std::fabs(result)));
  return 1;
}
