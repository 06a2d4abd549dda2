// The account statement: the postings of a range of accounts, years and
// months, account by account (per cost centre when asked) with the opening
// balance, month balances, voucher subtotals and the closing balance. The
// run selects the postings and feeds them to the report engine; the
// sections print headers and totals and keep the statement's sums.
#include "account_statement.h"
#include "office_bookkeeping.h"
#include "office_values.h"

#include "qm_encodings.h"
#include "qm_format.h"
#include "qm_numtext.h"
#include "qm_report.h"
#include "qm_sql.h"
#include "qm_sql_reads.h"
#include "qm_sqlmeta.h"
#include "qm_strings.h"
#include "qm_widgets.h"

#include <algorithm>
#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// Turns the rows of one select over kontobew into a report by control breaks. Run_KontoAuszug puts
// the section functions into the view's slots and gives the engine the key buffers; then, for each
// posting, it rewrites the keys and triggers the engine, which calls the sections.
// Report_KontoHeader starts the account sums, Report_Body adds each posting, and the totals print
// from the sums and clear their own level. All this shares one global state, including caches of
// names and carried-forward balances, so only one run can use it at a time. The run empties the
// state at its start and at its end.
constexpr char kDebitLine[] =
    "\\l000%s\\l012%s\\i038%s\\i051%s\\l054\\L025%s\\l085\\L045%s\\c150%s";
constexpr char kCreditLine[] =
    "\\l000%s\\l012%s\\i038%s\\i051%s\\l054\\L025%s\\l085\\L045%s\\c175%s";
// Debit amounts stand at position 150 and credit amounts at 175, here under their titles and
// likewise in the lines for postings, turnovers and balances. Moving a column means changing it in
// all of these formats.
constexpr char kColumnTitles[] = "\\l000%s\\l012%s\\i038%s\\i051%s\\l085\\L045%s\\c150%s\\c175%s";
constexpr char kAccountLine[] = "\\l000%s\\l012%s\\l025\\L075%s\\l100%s\\l122%s\\c150%s\\c175%s";
constexpr char kTurnoverLine[] = "\\l100%s\\c150%s\\c175%s";
constexpr char kBalanceLine[] = "\\l100%s\\l122%s\\c150%s\\c175%s";
constexpr char kAccountTurnoverLine[] = "\\l000%s\\i020%s\\l100%s\\c150%s\\c175%s";
constexpr char kCostCentreLine[] = "\\l000%s\\r035%s\\l038%s";

// A carried-forward balance: its side and amount as read.
struct CarriedBalance {
  std::string side, amount;
};

// The statement's sums and counters, cleared by the run.
struct StatementState {
  // The account sums do not start at zero: Report_KontoHeader sets them to the year's turnover
  // before the month of the account's first posting. Together with the carried-forward balance
  // they therefore give the balance at any point. The month and voucher sums do start at zero.
  double accountDebit, accountCredit;
  double monthDebit, monthCredit;
  double voucherDebit, voucherCredit;
  // The posting counts decide whether a turnover line is worth printing, and accountPostings also
  // tells the page header that an account is being continued. monthTotals counts the month totals
  // printed for the account.
  long accountPostings, monthPostings, voucherPostings, monthTotals;
  // Switches with each posting so that every second line is bold. Headers, totals and page changes
  // set it back, so each group begins with a plain line.
  bool alternate;
  // Names of accounts and counter accounts, read once per run.
  std::unordered_map<long, std::string> names;
  // Whether an account carries a balance forward, known for the accounts
  // whose addresses were read with their names (accountFactsRead).
  std::unordered_map<long, bool> carries;
  // False makes knownCarry answer -1, which leaves the question to the look-up of the single
  // account.
  bool accountFactsRead;
  // Names of cost centres by number text, read once per run.
  std::map<std::string, std::string> costCentreNames;
  // Carried-forward balances by account, year and cost centre, read once
  // per run; the last one asked for is kept at hand.
  std::map<std::string, CarriedBalance> carried;
  std::string lastCarriedKey;
  // Points into the map above. Entries of a std::map stay where they are when others are added, so
  // the pointer holds until the map is cleared, and both are cleared together.
  const CarriedBalance* lastCarried;
};
StatementState state;

// officeText of the statement's texts, asked once per run (the language
// stays during it); keyed by the text's address.
std::unordered_map<const char*, const char*> statementTranslations;
// The attribute lets the compiler check the arguments of statementLine against the untranslated
// format that passes through here. A translation must keep the same placeholders in the same
// order.
const char* statementText(const char* text) __attribute__((format_arg(1)));
// Meant for string literals. A text built in a reused buffer would find the translation of
// whatever stood at that address before.
const char* statementText(const char* text) {
  auto found = statementTranslations.find(text);
  if (found == statementTranslations.end())
    found = statementTranslations.emplace(text, officeText(text)).first;
  return found->second;
}

// The break keys the run rewrites for every posting.
char accountKey[512], monthKey[16], voucherKey[512], costCentreKey[64];

const std::string& statementLine(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The line cut to a report line. It is kept in one of two buffers taken in
// turn: it stays valid through the next call (it may be an argument of it).
const std::string& statementLine(const char* format, ...) {
  // A third call overwrites the result of the first. The month total relies on the two buffers:
  // its label is one result of this function and is still being read while balanceLine formats the
  // next line.
  thread_local std::string lines[2];
  thread_local int turn = 0;
  turn ^= 1;
  char text[kReportLineSize];
  va_list arguments;
  va_start(arguments, format);
  // The text is built in a local buffer and copied afterwards, so an argument may point into the
  // older of the two lines. A format error gives an empty line.
  if (qm_text::vformat(text, sizeof text, format, arguments) < 0) text[0] = '\0';
  va_end(arguments);
  lines[turn] = text;
  return lines[turn];
}

// The current posting of the view's kontobew copy.
struct Posting {
  std::string account, date, year, costCentre;
  int month = 0, day = 0;
};

// The posting columns the statement reads, found once per view.
enum class StatementColumn { konto, beldat, kostNr, text1, text2, gegen, soll, haben, beleg,
                             erfnr, count };
// Adding a column means adding it before count and at the same place in the names below, since the
// enum value is the index into both the names and the positions.
constexpr int kStatementColumnCount = static_cast<int>(StatementColumn::count);
constexpr const char* kStatementColumnNames[kStatementColumnCount] = {
    "KONTO", "BELDAT", "KOST_NR", "TEXT1", "TEXT2", "GEGEN", "UMSATZ_SOLL", "UMSATZ_HABEN",
    "BELEG", "ERFNR"};
struct StatementColumns {
  // The view for which the positions were found. Column numbers are valid for that view's copy of
  // kontobew only.
  ViewRecord* view = nullptr;
  int table = -1;
  int position[kStatementColumnCount] = {};
};
StatementColumns statementColumns;

// The posting's value of the column; "" when the column is missing. The
// text stays valid until the next posting is read.
const char* postedValue(ViewRecord* view, StatementColumn column) {
  StatementColumns& found = statementColumns;
  // The look-up by name runs once and is repeated only when the view changes or its copy of the
  // table is not there. Afterwards each value costs one index, which counts because several
  // columns are read for every posting.
  if (found.view != view || view == nullptr || found.table < 0 ||
      view->tables[found.table] == nullptr) {
    found.view = view;
    found.table = viewCopy(view, "kontobew");
    for (int c = 0; c < kStatementColumnCount; ++c)
      found.position[c] = officeColumn(found.table, kStatementColumnNames[c]);
  }
  const int position = found.position[static_cast<int>(column)];
  if (found.table < 0 || position < 0 || view->tables[found.table] == nullptr) return "";
  const char* value = view->tables[found.table]->columns[position]->currentValue;
  return value != nullptr ? value : "";
}

// Copies the value, for callers that keep it beyond the next read.
std::string posted(ViewRecord* view, StatementColumn column) {
  return postedValue(view, column);
}

// Month and day of the posting's date ("YYYY-MM-DD"), as atoi reads them.
void postingMonthAndDay(const char* date, int* month, int* day) {
  // "2023-04-17" gives month 4 and day 17, "2023-04" gives month 4 and day 0, and an empty date
  // gives 0 for both. The length tests keep the two-character reads inside the text.
  const std::size_t length = std::strlen(date);
  const auto number = [&](std::size_t at) {
    const char digits[3] = {date[at], date[at + 1], '\0'};
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    // Two digits are converted directly, as this runs several times per posting. Other pairs go to
    // atoi, which reads "4-" as 4.
    if (digit(digits[0]) && digit(digits[1])) return (digits[0] - '0') * 10 + (digits[1] - '0');
    return std::atoi(digits);
  };
  *month = length >= 7 ? number(5) : 0;
  *day = length >= 10 ? number(8) : 0;
}

Posting currentPosting(ViewRecord* view) {
  Posting p;
  p.account = posted(view, StatementColumn::konto);
  p.date = posted(view, StatementColumn::beldat);
  // The year is the first four characters of the date; an empty date gives an empty year.
  p.year = p.date.substr(0, 4);
  postingMonthAndDay(p.date.c_str(), &p.month, &p.day);
  p.costCentre = posted(view, StatementColumn::kostNr);
  return p;
}

// Compares the bounds as texts. When it is true, the year becomes part of the account key and is
// printed with the account.
bool severalYears(const StatementSelection* s) { return std::strcmp(s->yearFrom, s->yearTo) != 0; }

// Side and amount of the interim balance of the posting's account.
struct Balance {
  std::string side, amount;
};
// Whether the account carries a balance forward (as
// BrauchtKontoSaldoVortrag answers it), or -1 when it is to be asked.
int knownCarry(const char* account) {
  // Without the facts of the whole run, the answer for this account is still open.
  if (!state.accountFactsRead) return -1;
  const auto found = state.carries.find(std::atol(account));
  if (found != state.carries.end()) return found->second ? 1 : 0;
  // The facts were read but hold no address for this account, so the rule is applied with an empty
  // balance position and an empty carry mark, without asking the database again.
  return carriesBalanceForward(nullptr, account, "", "");
}

// The carried-forward balance of the posting's account (and cost centre)
// into its year.
const CarriedBalance& carriedBalance(ViewRecord* view) {
  const bool costCentres = statementSelection(view)->costCentres != 0;
  const char* account = postedValue(view, StatementColumn::konto);
  const char* date = postedValue(view, StatementColumn::beldat);
  const std::string_view year(date, strnlen(date, 4));
  // Without cost centres a dash takes the third place in the key: account 1200 in 2023 has the key
  // "1200|2023|-".
  const char* costCentre = costCentres ? postedValue(view, StatementColumn::kostNr) : "-";
  thread_local std::string key;
  key.assign(account).append(1, '|').append(year).append(1, '|').append(costCentre);
  // Successive postings mostly belong to the same account and year, so this comparison usually
  // saves the search in the map.
  if (state.lastCarried != nullptr && key == state.lastCarriedKey) return *state.lastCarried;
  auto found = state.carried.find(key);
  if (found == state.carried.end()) {
    const std::string yearText(year);
    char *side = nullptr, *amount = nullptr;
    carriedForwardOfKnownNeed(nullptr, account, yearText.c_str(),
                              costCentres ? costCentre : nullptr, knownCarry(account), &side,
                              &amount);
    // The texts are copied into the map, so later calls do not depend on the buffers behind the
    // two pointers.
    found = state.carried.emplace(key, CarriedBalance{side, amount}).first;
  }
  state.lastCarriedKey = key;
  state.lastCarried = &found->second;
  return found->second;
}

// The interim balance: the carried-forward balance with the totals.
Balance interimBalance(ViewRecord* view, double debit, double credit) {
  // The totals must cover the year from its beginning, because the carried-forward balance stands
  // at the start of the year. The callers pass the account sums, never those of a month or
  // voucher.
  const CarriedBalance& carried = carriedBalance(view);
  char *side = nullptr, *amount = nullptr;
  interimOfCarried(nullptr, carried.side.c_str(), carried.amount.c_str(), debit, credit, &side,
                   &amount);
  return Balance{side, amount};
}

void balanceLine(Widget w, ViewRecord* view, const std::string& label, const Balance& b) {
  // Side "S" puts the amount into the debit column and any other side into the credit column; the
  // column not used gets an empty text, so the positions stay the same.
  const bool debit = b.side == "S";
  qmRp_String(w,
              statementLine(kBalanceLine, label.c_str(), b.side.c_str(),
                            debit ? b.amount.c_str() : "", debit ? "" : b.amount.c_str())
                  .c_str(),
              view);
}

void rule(Widget w, ViewRecord* view, float width) { qmRp_HorLine(w, -1, -1, width, 1, view); }

void turnoverLine(Widget w, ViewRecord* view, const char* label, double debit, double credit) {
  qmRp_String(w,
              statementLine(kTurnoverLine, label, signedAmountText(debit).c_str(),
                            signedAmountText(credit).c_str())
                  .c_str(),
              view);
}

// An account number text as atol reads it; plain digits without a call.
long statementAccountNumber(const char* text) {
  long number = 0;
  const char* digit = text;
  // Stops after 18 digits, as the largest such number still fits a 64-bit long.
  for (; *digit >= '0' && *digit <= '9' && digit - text < 18; ++digit)
    number = number * 10 + (*digit - '0');
  // Falls back to atol when the text is empty, longer than 18 digits or holds other characters.
  // "1200" is finished by the loop, while "1200 " goes to atol and also gives 1200.
  return *digit == '\0' && digit != text ? number : std::atol(text);
}

// Names already read by readAccountFacts are found here without a query; an account without an
// address row is asked for once and then remembered. The reference holds until the names are
// cleared.
const std::string& accountName(long account) {
  auto found = state.names.find(account);
  if (found == state.names.end())
    found = state.names.emplace(account, GetNameDesKontos(nullptr, account)).first;
  return found->second;
}

// The pointer belongs to the cache entry and holds until the run clears the state, so it can be
// passed straight on as a format argument.
const char* costCentreName(const std::string& number) {
  auto found = state.costCentreNames.find(number);
  if (found == state.costCentreNames.end())
    found = state.costCentreNames
                .emplace(number, GetNameDerKostenstelle(nullptr, number.c_str()))
                .first;
  return found->second.c_str();
}

}  // namespace

// Prints the selected ranges on each page. The bounds come from the selection, in which
// statementOf has already replaced empty cost-centre bounds by real numbers.
int Report_PageHeader(Widget w, ViewRecord* view, XtPointer) {
  const StatementSelection* s = statementSelection(view);
  qmRp_PageHeader(w, view, 1, 1, 0);
  if (s->costCentres != 0)
    qmRp_String(
        w,
        statementLine(
            statementText("Kontoauszug Jahr: %s - %s / Monat: %s - %s / Kostenstelle: %s - %s / "
                       "Konto: %s - %s"),
            s->yearFrom, s->yearTo, s->monthFrom, s->monthTo, s->costCentreFrom, s->costCentreTo,
            s->accountFrom, s->accountTo)
            .c_str(),
        view);
  else
    qmRp_String(w,
                statementLine(
                    statementText("Kontoauszug Jahr: %s - %s / Monat: %s - %s / Konto: %s - %s"),
                    s->yearFrom, s->yearTo, s->monthFrom, s->monthTo, s->accountFrom, s->accountTo)
                    .c_str(),
                view);
  qmRp_OneLineForward(w, view);
  qmRp_OneLineForward(w, view);
  // Postings already counted mean that the page change fell inside an account, so the reader is
  // told which account goes on. At the start of an account the count is 0 and the account header
  // says it instead.
  if (state.accountPostings > 0) {
    const Posting p = currentPosting(view);
    const std::string name = accountName(std::atol(p.account.c_str()));
    std::string line;
    if (s->costCentres == 0)
      line = statementLine("<<- %s %s %s %s", statementText("Vorangehende Seite"),
                           statementText("Konto"), p.account.c_str(), name.c_str());
    else
      line = statementLine("<<- %s, %s %s %s, %s %s %s", statementText("Vorangehende Seite"),
                           statementText("Kostenstelle"), p.costCentre.c_str(),
                           costCentreName(p.costCentre),
                           statementText("Konto"), p.account.c_str(), name.c_str());
    // The same account can appear once per year, so its number alone would not tell which part
    // continues.
    if (severalYears(s)) line += statementLine(" Jahr:%s", p.year.c_str());
    qmRp_Fontmode(3, view);
    qmRp_Fontsize(6, view);
    qmRp_SetFontColor(view, "grey40");
    qmRp_String(w, line.c_str(), view);
    qmRp_SetFontColor(view, "black");
    qmRp_Fontsize(0, view);
    qmRp_Fontmode(4, view);
  }
  state.alternate = false;
  return 0;
}

int Report_PageFooter(Widget, ViewRecord*, XtPointer) {
  state.alternate = false;
  return 0;
}

// The grey background is drawn over two lines first, and the position then goes back one line so
// that the large text is written on top of it.
int Report_KostenstellenHeader(Widget w, ViewRecord* view, XtPointer) {
  const Posting p = currentPosting(view);
  qmRp_FillLine(w, 0, -1, "grey95", view);
  qmRp_OneLineForward(w, view);
  qmRp_FillLine(w, 0, -1, "grey95", view);
  qmRp_OneLineForward(w, view);
  qmRp_Fontmode(1, view);
  qmRp_Fontsize(12, view);
  qmRp_OneLineBack(w, view);
  qmRp_String(w,
              statementLine(kCostCentreLine, statementText("Kostenstelle"), p.costCentre.c_str(),
                            costCentreName(p.costCentre))
                  .c_str(),
              view);
  qmRp_Fontsize(0, view);
  qmRp_Fontmode(2, view);
  rule(w, view, 0.18f);
  qmRp_OneLineForward(w, view);
  qmRp_OneLineForward(w, view);
  return 0;
}

int Report_KostenstellenFooter(Widget w, ViewRecord* view, XtPointer) {
  qmRp_ForcePagebreak(w, view, nullptr);
  return 0;
}

// Opens an account with its balance before the first selected posting and sets the sums on which
// the following sections build. It has to run before the first Report_Body of the account.
int Report_KontoHeader(Widget w, ViewRecord* view, XtPointer) {
  const StatementSelection* s = statementSelection(view);
  const Posting p = currentPosting(view);
  qmRp_SetFontColor(view, "grey50");
  // For a first posting in May this is "4": the turnover up to April goes into the opening
  // balance. The month is that of the posting, not the lower bound of the selection, and January
  // gives "0".
  const std::string monthBefore = std::to_string(p.month - 1);
  char debit[32], credit[32];
  if (s->costCentres != 0)
    GetKumulierteUmsaetze_Kostst(nullptr, p.account.c_str(), p.year.c_str(), p.costCentre.c_str(),
                                 monthBefore.c_str(), debit, credit);
  else
    GetKumulierteUmsaetze(nullptr, p.account.c_str(), p.year.c_str(), monthBefore.c_str(), debit,
                          credit);
  // Both sums now hold the year's earlier turnover; Report_Body goes on adding to them.
  state.accountDebit = std::atof(debit);
  state.accountCredit = std::atof(credit);
  state.monthDebit = state.monthCredit = state.voucherDebit = state.voucherCredit = 0.0;
  const Balance opening = interimBalance(view, state.accountDebit, state.accountCredit);
  qmRp_WidowRows(w, view, 6);
  qmRp_Fontmode(1, view);
  qmRp_Fontsize(8, view);
  // With several years the large bold type goes to the year and the account line follows in normal
  // type. With one year the account line itself is large and bold.
  if (severalYears(s)) {
    qmRp_String(w, p.year.c_str(), view);
    qmRp_Fontsize(0, view);
    qmRp_Fontmode(2, view);
  }
  // Unlike balanceLine, this tests both sides, so a balance with neither "S" nor "H" leaves both
  // amount columns empty.
  const bool debitSide = opening.side == "S", creditSide = opening.side == "H";
  qmRp_String(
      w,
      statementLine(kAccountLine, statementText("Konto"), p.account.c_str(),
                    accountName(std::atol(p.account.c_str())).c_str(),
                    statementText("Anfangssaldo"), opening.side.c_str(),
                    debitSide ? opening.amount.c_str() : "",
                    creditSide ? opening.amount.c_str() : "")
          .c_str(),
      view);
  qmRp_Fontsize(0, view);
  qmRp_Fontmode(2, view);
  rule(w, view, 0.18f);
  qmRp_Fontmode(3, view);
  qmRp_Fontsize(7, view);
  qmRp_String(w,
              statementLine(kColumnTitles, "Dt", statementText("Beleg"), statementText("LfdNr"),
                            statementText("Gegenkonto"), statementText("Buchungstext"),
                            statementText("Soll"), statementText("Haben"))
                  .c_str(),
              view);
  qmRp_Fontsize(0, view);
  qmRp_Fontmode(4, view);
  qmRp_Fontmode(2, view);
  rule(w, view, 0.25f);
  state.alternate = false;
  qmRp_SetFontColor(view, "black");
  return 0;
}

// Prints one posting and adds it to the sums of all three levels. The totals rely on this being
// the only place where postings are added.
int Report_Body(Widget w, ViewRecord* view, XtPointer) {
  // Has to come before alternate is read and the counts are raised: a page change prints the page
  // header, which resets the one and tests the other.
  qmRp_Pagecheck(w, view);
  int month = 0, day = 0;
  postingMonthAndDay(postedValue(view, StatementColumn::beldat), &month, &day);
  // Written as day and month without leading zeros, so 17 April becomes "17-4". Twelve characters
  // hold any int, and the end given for the month leaves room for the closing zero.
  char date[32];
  char* dateEnd = std::to_chars(date, date + 12, day).ptr;
  *dateEnd++ = '-';
  *std::to_chars(dateEnd, date + sizeof date - 1, month).ptr = '\0';
  thread_local std::string text;
  text.clear();
  // The posting text in lower case, as b_lcase_str gives it.
  text += qm_GermanLowercase(postedValue(view, StatementColumn::text1));
  text += ' ';
  text += qm_GermanLowercase(postedValue(view, StatementColumn::text2));
  const char* counter = postedValue(view, StatementColumn::gegen);
  const char* debitText = postedValue(view, StatementColumn::soll);
  const char* creditText = postedValue(view, StatementColumn::haben);
  // The numbers serve the sums and the choice of column; the line itself shows the amount text as
  // it was read. A debit of zero selects the credit line, so a posting with zero on both sides
  // appears under credit.
  const double debit = qm_ReadDecimal(debitText), credit = qm_ReadDecimal(creditText);
  const bool bold = state.alternate;
  if (bold) qmRp_Fontmode(1, view);
  qmRp_String(w,
              statementLine(debit == 0.0 ? kCreditLine : kDebitLine, date,
                            postedValue(view, StatementColumn::beleg),
                            postedValue(view, StatementColumn::erfnr), counter,
                            accountName(statementAccountNumber(counter)).c_str(), text.c_str(),
                            debit == 0.0 ? creditText : debitText)
                  .c_str(),
              view);
  if (bold) qmRp_Fontmode(2, view);
  ++state.voucherPostings;
  ++state.monthPostings;
  ++state.accountPostings;
  state.alternate = !state.alternate;
  state.voucherDebit += debit;
  state.voucherCredit += credit;
  state.monthDebit += debit;
  state.monthCredit += credit;
  state.accountDebit += debit;
  state.accountCredit += credit;
  return 0;
}

// Prints only when voucher subtotals are asked for, but clears the voucher sums in either case.
// The balance it shows is that of the account after this voucher, not of the voucher alone.
int Report_KontoBelegSumme(Widget w, ViewRecord* view, XtPointer) {
  if (statementSelection(view)->voucherSubtotals != 0) {
    qmRp_WidowRows(w, view, 6);
    qmRp_SetFontColor(view, "grey80");
    rule(w, view, 0.18f);
    qmRp_SetFontColor(view, "grey50");
    // With a single posting the turnover would only repeat the line above it.
    if (state.voucherPostings > 1)
      turnoverLine(w, view, statementText("Beleg Umsatz"), state.voucherDebit, state.voucherCredit);
    balanceLine(w, view, statementText("Beleg Saldo"),
                interimBalance(view, state.accountDebit, state.accountCredit));
    qmRp_OneLineForward(w, view);
    qmRp_SetFontColor(view, "black");
  }
  state.voucherDebit = state.voucherCredit = 0.0;
  state.voucherPostings = 0;
  state.alternate = false;
  return 0;
}

// Closes a month with its turnover and the account's balance at that point. The balance uses the
// account sums, which run on into the next month, while the month sums go back to zero.
int Report_KontoMonatsSumme(Widget w, ViewRecord* view, XtPointer) {
  int month = 0, day = 0;
  postingMonthAndDay(postedValue(view, StatementColumn::beldat), &month, &day);
  qmRp_SetFontColor(view, "grey50");
  qmRp_WidowRows(w, view, 6);
  rule(w, view, 0.18f);
  if (state.monthPostings > 1)
    turnoverLine(w, view, statementText("Monatsumsatz"), state.monthDebit, state.monthCredit);
  balanceLine(w, view, statementLine(statementText("Monat %d Saldo"), month),
              interimBalance(view, state.accountDebit, state.accountCredit));
  qmRp_OneLineForward(w, view);
  qmRp_SetFontColor(view, "black");
  // Report_KontoSumme needs this count, so the month has to be closed before its account.
  ++state.monthTotals;
  state.monthPostings = 0;
  state.alternate = false;
  state.monthDebit = state.monthCredit = 0.0;
  return 0;
}

int Report_KontoSumme(Widget w, ViewRecord* view, XtPointer) {
  qmRp_SetFontColor(view, "grey50");
  // With only one month its balance line already shows the closing balance, so the final lines are
  // left out. The total turnover printed here includes the months before the first posting,
  // because the account sums started with them; the number of vouchers counts printed postings
  // only.
  if (state.monthTotals > 1) {
    qmRp_WidowRows(w, view, 6);
    rule(w, view, 0.25f);
    qmRp_String(
        w,
        statementLine(kAccountTurnoverLine, statementText("Belege"),
                      std::to_string(state.accountPostings).c_str(), statementText("Gesamtumsatz"),
                      signedAmountText(state.accountDebit).c_str(),
                      signedAmountText(state.accountCredit).c_str())
            .c_str(),
        view);
    qmRp_Fontmode(1, view);
    qmRp_Fontsize(8, view);
    balanceLine(w, view, statementText("Endsaldo"),
                interimBalance(view, state.accountDebit, state.accountCredit));
    qmRp_Fontsize(0, view);
    qmRp_Fontmode(2, view);
  }
  // A compressed statement continues on the same page after two empty lines; otherwise the next
  // account gets a new page.
  if (statementSelection(view)->compressed != 0) {
    qmRp_OneLineForward(w, view);
    qmRp_OneLineForward(w, view);
  } else {
    qmRp_ForcePagebreak(w, view, nullptr);
  }
  state.alternate = false;
  qmRp_SetFontColor(view, "black");
  // From here until the next posting is counted, a page header prints no continuation line.
  state.accountPostings = state.monthPostings = state.voucherPostings = state.monthTotals = 0;
  state.accountDebit = state.accountCredit = state.monthDebit = state.monthCredit = 0.0;
  state.voucherDebit = state.voucherCredit = 0.0;
  return 0;
}

// --- The run -----------------------------------------------------------------------

namespace {

// An empty text and a sign both fail, so "-1" is refused and "012" accepted. The bounds tested
// here are put into the statement without quotes and must therefore be plain numbers.
bool allDigits(const char* text) {
  if (text == nullptr || text[0] == '\0') return false;
  for (const char* c = text; *c != '\0'; ++c)
    if (*c < '0' || *c > '9') return false;
  return true;
}

// The cost-centre bound, or the lowest (highest) number of kostenstelle
// when it is empty.
std::string costCentreBound(const char* bound, bool highest) {
  // A bound that was entered is returned unchanged; whether it is a number is tested later,
  // together with the others.
  if (bound[0] != '\0') return bound;
  return highest ? qmSql_FindMax(nullptr, "kostenstelle", "nr", "", "999")
                 : qmSql_FindMin(nullptr, "kostenstelle", "nr", "", "0");
}

// The statement of the selection, or "" when a bound is not a number.
// Empty cost-centre bounds of a grouped statement become the lowest and
// the highest cost centre.
std::string statementOf(StatementSelection* s) {
  const bool grouped = s->costCentres != 0;
  // The bounds count only for a grouped statement.
  const std::string costFrom = grouped ? costCentreBound(s->costCentreFrom, false) : "";
  const std::string costTo = grouped ? costCentreBound(s->costCentreTo, true) : "";
  // The bounds found are written back into the selection so that the page header prints the range
  // really used.
  if (grouped) {
    std::snprintf(s->costCentreFrom, sizeof s->costCentreFrom, "%s", costFrom.c_str());
    std::snprintf(s->costCentreTo, sizeof s->costCentreTo, "%s", costTo.c_str());
  }
  // An empty result stands for a refused selection, and the run then treats it as having no data.
  for (const char* bound : {s->monthFrom, s->monthTo, s->accountFrom, s->accountTo})
    if (!allDigits(bound)) return {};
  if (grouped && (!allDigits(costFrom.c_str()) || !allDigits(costTo.c_str()))) return {};
  // Only the columns the sections read come into the view's copy.
  std::string statement = "select ";
  for (int c = 0; c < kStatementColumnCount; ++c)
    statement.append(c > 0 ? "," : "").append(qmSql_Name(kStatementColumnNames[c]));
  // Year and month are compared separately, so the month range applies within each year: 2022 to
  // 2023 with months 3 to 5 selects March to May of both years, not the whole time between. Adding
  // 0 turns the month text "04" into the number 4. The years go in as quoted literals, the other
  // bounds as bare numbers.
  statement +=
      " from `kontobew` where mid(`beldat`, 1, 4) between " +
      qmSql_Literal(mysql, s->yearFrom) + " and " + qmSql_Literal(mysql, s->yearTo) +
      " and mid(`beldat`, 6, 2) + 0 between " + std::string(s->monthFrom) + " and " + s->monthTo +
      " and `konto` between " + s->accountFrom + " and " + s->accountTo;
  if (grouped) statement += " and `kost_nr` between " + costFrom + " and " + costTo;
  // The order must match the nesting of the sections: cost centre, account, then date, which
  // brings the months in turn. Otherwise an account or month would be closed and opened again
  // several times. The last two columns settle the order within one day.
  statement += " order by ";
  if (grouped) statement += "`kost_nr`, ";
  return statement + "`konto`, `beldat`, `erfnr`, `recnum`;";
}

// Assigns each section a level, with smaller numbers further out. Grouped, the levels are 9 cost
// centre, 10 account, 11 month and 12 voucher; ungrouped, the account moves up to 9 and the others
// follow.
void installSections(ViewRecord* view, bool grouped) {
  ReportState& r = view->report;
  r.slots[1][RepProc_Begin] = Report_PageHeader;
  r.slots[1][RepProc_End] = Report_PageFooter;
  const short account = grouped ? 10 : 9;
  if (grouped) {
    r.slots[9][RepProc_Begin] = Report_KostenstellenHeader;
    r.slots[9][RepProc_End] = Report_KostenstellenFooter;
  }
  r.slots[account][RepProc_Begin] = Report_KontoHeader;
  r.slots[account][RepProc_End] = Report_KontoSumme;
  r.slots[account + 1][RepProc_End] = Report_KontoMonatsSumme;
  r.slots[account + 2][RepProc_End] = Report_KontoBelegSumme;
  r.bodySlots[RepProc_Body] = Report_Body;
  // The engine receives the buffers before they hold a key. The run later rewrites them in place,
  // so they must keep their addresses for the whole report.
  if (grouped) qmRp_CheckDynamicBreak(nullptr, 9, 0, costCentreKey, view);
  qmRp_CheckDynamicBreak(nullptr, account, 0, accountKey, view);
  qmRp_CheckDynamicBreak(nullptr, static_cast<short>(account + 1), 0, monthKey, view);
  qmRp_CheckDynamicBreak(nullptr, static_cast<short>(account + 2), 0, voucherKey, view);
}

// Writes the pieces one after another into the key buffer, cut to its size.
void fillKey(char* key, std::size_t size, std::initializer_list<std::string_view> pieces) {
  std::size_t length = 0;
  for (const std::string_view piece : pieces) {
    // One byte is kept for the closing zero. When the buffer is full, taken becomes 0 and the
    // remaining pieces are dropped.
    const std::size_t taken = std::min(piece.size(), size - 1 - length);
    if (taken != 0) std::memcpy(key + length, piece.data(), taken);  // an empty view has no data
    length += taken;
  }
  key[length] = '\0';
}

// The accounts and counter accounts named by the postings of the stored
// result, each once, into *accounts; the result is read again from its
// first row. False when the result lacks one of the two columns.
bool accountsOfPostings(MYSQL_RES* result, std::vector<long>* accounts) {
  // Collects numbers into a local structure, as the visitor gets its data only through a plain
  // context pointer. *accounts is changed only on success.
  struct Found {
    std::vector<long> accounts;
    // Numbers met lately, by their low bits: most rows repeat one.
    long recent[1024];
  } found;
  // The filling value lies outside the range of real account numbers; with zeros, account 0 would
  // look as if it had been met already.
  std::fill(std::begin(found.recent), std::end(found.recent), std::numeric_limits<long>::min());
  const auto add = [](const char* value, void* context) {
    Found& f = *static_cast<Found*>(context);
    const long account = statementAccountNumber(value);
    // Account 1200 uses slot 176, and so does 2224. If both alternate, they push each other out
    // and are stored repeatedly, which the sorting below clears up. The unsigned conversion keeps
    // the index in range for negative numbers.
    long& slot = f.recent[static_cast<unsigned long>(account) % std::size(f.recent)];
    if (slot == account) return;
    slot = account;
    f.accounts.push_back(account);
  };
  for (const char* column : {"KONTO", "GEGEN"})
    if (!qmSql_VisitResultColumn(result, column, add, &found)) return false;
  // Equal numbers must be neighbours, because std::unique removes only adjacent duplicates.
  std::sort(found.accounts.begin(), found.accounts.end());
  found.accounts.erase(std::unique(found.accounts.begin(), found.accounts.end()),
                       found.accounts.end());
  *accounts = std::move(found.accounts);
  return true;
}

// Reads name, balance position and carry mark of the accounts' addresses
// with one select per block of accounts: accountName and carriedBalance
// then ask nothing more of them. False (and nothing known) when a select
// failed; the look-ups then go one by one.
bool readAccountFacts(const std::vector<long>& accounts) {
  // Limits the length of a single statement: 2500 accounts are read with three selects of 1000,
  // 1000 and 500.
  constexpr std::size_t kAccountsPerSelect = 1000;
  constexpr std::size_t kNameBytes = 1279;  // as GetNameDesKontos gives it
  const int table = dbnr("adressen");
  if (table <= 0 || db[table] == nullptr) return false;
  const int number = officeColumn(table, "KONTENNUMMER"), name = officeColumn(table, "NAME"),
            position = officeColumn(table, "BPOS"), carry = officeColumn(table, "VORTRAG");
  if (number < 0 || name < 0 || position < 0 || carry < 0) return false;
  ColumnRecord* const* columns = db[table]->columns;
  // Reads from the program's own record of adressen, not from the view's, and holds only until the
  // next row is fetched.
  const auto value = [&](int column) {
    const char* text = columns[column]->currentValue;
    return text != nullptr ? text : "";
  };
  for (std::size_t first = 0; first < accounts.size(); first += kAccountsPerSelect) {
    std::string statement =
        "select `KONTENNUMMER`,`NAME`,`BPOS`,`VORTRAG` from `adressen` where `kontennummer` in (";
    const std::size_t end = std::min(accounts.size(), first + kAccountsPerSelect);
    for (std::size_t a = first; a < end; ++a)
      statement.append(a > first ? "," : "").append(std::to_string(accounts[a]));
    statement += ");";
    MYSQL_RES* result = nullptr;
    long rows = 0;
    int fieldCount = 0;
    qmSql_FindSet(nullptr, statement.c_str(), mysql, &result, db[table], 0, &rows, &fieldCount, 1);
    if (result == nullptr) return false;
    // Mode 1 opened the set, 3 fetches the next row into the record and 5 closes it. The same
    // three steps are used for the postings.
    while (qmSql_FindSet(nullptr, statement.c_str(), mysql, &result, db[table], 0, &rows,
                         &fieldCount, 3)) {
      const long account = std::atol(value(number));
      // If an account number has several address rows, the last one read decides both name and
      // carry mark.
      state.names[account] = std::string(value(name)).substr(0, kNameBytes);
      state.carries[account] =
          carriesBalanceForward(nullptr, value(number), value(position), value(carry)) != 0;
    }
    qmSql_FindSet(nullptr, statement.c_str(), mysql, &result, db[table], 0, &rows, &fieldCount, 5);
  }
  return true;
}

// Has to run after a posting is read and before the engine is triggered, since a changed key is
// what closes and opens sections.
void setKeys(ViewRecord* view, const StatementSelection* s) {
  const char* date = postedValue(view, StatementColumn::beldat);
  int month = 0, day = 0;
  postingMonthAndDay(date, &month, &day);
  const std::string_view year(date, strnlen(date, 4));
  // With several years the year joins the account: 1200 in 2023 gives "12002023", so the account
  // is closed at the turn of the year and opened again with the new year's carried-forward
  // balance. With one year the second piece is empty.
  fillKey(accountKey, sizeof accountKey,
          {postedValue(view, StatementColumn::konto), severalYears(s) ? year : std::string_view()});
  // "%02d"
  char monthText[16];
  if (month >= 0 && month <= 9) {
    monthText[0] = '0';
    monthText[1] = static_cast<char>('0' + month);
    monthText[2] = '\0';
  } else {
    *std::to_chars(monthText, monthText + sizeof monthText - 1, month).ptr = '\0';
  }
  fillKey(monthKey, sizeof monthKey, {monthText});
  // The month leads the key, so voucher 17 in April gives "0417" and the same number in May starts
  // a new group. Without subtotals the key stays empty and causes no break of its own.
  if (s->voucherSubtotals != 0)
    fillKey(voucherKey, sizeof voucherKey, {monthText, postedValue(view, StatementColumn::beleg)});
  else
    voucherKey[0] = '\0';
  fillKey(costCentreKey, sizeof costCentreKey, {postedValue(view, StatementColumn::kostNr)});
}

}  // namespace

// A read the server does not answer ends the run: the report's end then
// delivers nothing and says why (qmRp_DispatchOutput).
int Run_KontoAuszug(Widget w, ViewRecord* view, XtPointer) {
  if (view == nullptr || qmRp_Init(w, view, nullptr) == 0) return 0;
  // Created before the first read, so that its answer covers the whole run.
  const ReadWatch reads;
  std::snprintf(view->report.title, sizeof view->report.title, "%s", view->title);
  qmRp_InitPage(w, view, nullptr);
  // The view gets its own copies of the tables, so reading postings does not disturb the program's
  // shared records.
  for (const char* table : {"mandant", "kontobew", "kostenstelle"})
    qmSql_CloneDBTbl(view->tables, db, table);
  const int postings = dbnr("kontobew");
  view->mainTable = view->currentTable = static_cast<short>(postings);
  StatementSelection* s = statementSelection(view);
  installSections(view, s->costCentres != 0);
  // Starts without sums or names from an earlier report. The column positions are cleared too,
  // because a new view may lie at the address of an old one.
  state = StatementState{};
  statementColumns = StatementColumns{};
  // The language may have changed since the last run.
  statementTranslations.clear();
  accountKey[0] = monthKey[0] = voucherKey[0] = costCentreKey[0] = '\0';

  const std::string statement = statementOf(s);
  MYSQL_RES* result = nullptr;
  long rows = 0;
  int fields = 0;
  if (statement.empty() || !qmSql_FindSet(w, statement.c_str(), mysql, &result,
                                          view->tables[postings], 0, &rows, &fields, 1)) {
    // An empty result is reported as having no data only if the server did answer; a failed read
    // must not look like an empty account.
    if (reads.answered()) qmVw_NoDataAvailableMsg(w);
  } else {
    // The names are read before the first posting is printed. The postings are a stored result, so
    // these selects, and those made by the sections later, can run while it is still open.
    std::vector<long> accounts;
    state.accountFactsRead =
        accountsOfPostings(result, &accounts) && readAccountFacts(accounts);
    // A failure in a later block leaves the accounts of earlier blocks behind. They are dropped so
    // that every account is then looked up in the same way.
    if (!state.accountFactsRead) {
      state.names.clear();
      state.carries.clear();
    }
    // Tests the reads first, so a failed query inside a section also stops the loop before another
    // posting is taken.
    while (reads.answered() && qmSql_FindSet(w, statement.c_str(), mysql, &result,
                                             view->tables[postings], 0, &rows, &fields, 3)) {
      setKeys(view, s);
      view->lastWriteSucceeded = 1;
      qmRp_Trigger(w, view, nullptr);
    }
    // Closes the result only in the branch where it was opened, also when the loop ended early.
    qmSql_FindSet(w, statement.c_str(), mysql, &result, view->tables[postings], 0, &rows, &fields,
                  5);
  }
  // Reached with and without postings, so that a report once begun is always finished.
  qmRp_Finish(w, view, nullptr);
  // Cleared only now, because the totals still open at the end need the sums. This also releases
  // the caches.
  state = StatementState{};
  return 0;
}
