// The account statement printed into a real spool: a printer definition of
// the test copies the finished report into a file chosen through the
// answer queue; the tests read its text pieces and HPGL/2 labels and let
// Ghostscript render it. Client 2 holds postings of the same accounts,
// which never reach client 1's statement.
#include "office_print.h"
#include "office_test.h"

#include "account_statement.h"
#include "german_strings.h"
#include "office_bookkeeping.h"

#include "talvo_test.h"

#include "qm_answers.h"
#include "qm_fields.h"
#include "qm_report.h"
#include "qm_services.h"
#include "qm_sql.h"
#include "qm_system.h"
#include "qm_windows.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using office_test::pieces;

// Ghostscript renders the spool, written to the work file `name`.
::testing::AssertionResult rendersInGhostscript(const std::string& spool, const char* name) {
  const std::string file = talvo_test::workPath(name);
  talvo_test::writeFile(file, spool);
  // Run in a child process with a limit of 120, so that a spool which keeps the interpreter busy
  // cannot hang the test.
  const talvo_test::ChildResult gs = talvo_test::runInChild(
      [&] {
        // The nullpage device interprets the pages without writing an image. -dNOPAUSE and -dBATCH
        // keep gs from waiting at a page end or at its prompt after the file.
        execlp("gs", "gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=nullpage",
               file.c_str(), static_cast<char*>(nullptr));
        // Reached only when gs could not be started. The status 127 then counts as a failure, and
        // _exit leaves without running the exit handlers copied from the test process.
        _exit(127);
      },
      120);
  // Both conditions are needed: a child ended by a signal has no exit status that could be relied
  // on.
  if (gs.exited && gs.status == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "Ghostscript rendering " << name << ": " << gs.out
                                       << gs.err;
}

// Lines naming the build's or the run's date are left out.
std::vector<std::string> stableLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    bool dated = false;
    // rfind with position 0 matches only at the start of the line, so a line that merely contains
    // one of these words is kept.
    for (const char* start : {"%%CreationDate:", "%%Creator:", "%HPGL2>@PJL COMMENT Date:",
                              "%HPGL2>@PJL COMMENT Creator:"})
      dated = dated || line.rfind(start, 0) == 0;
    if (!dated) lines.push_back(line);
  }
  return lines;
}

// The spool against the golden file `name` of this folder, line by line;
// on a difference the spool is left in the work folder.
void expectGolden(const std::string& spool, const char* name) {
  // The golden files are read from the source tree, not from the work folder, so the test does not
  // depend on the current directory.
  const std::string goldenPath = std::string(TALVO_SOURCE_DIR) + "/tests/program/office/services/" + name;
  std::ifstream golden(goldenPath, std::ios::binary);
  std::stringstream expected;
  // If the file cannot be opened, nothing is inserted and the text stays empty; the check for an
  // empty `want` then reports the path.
  expected << golden.rdbuf();
  const std::vector<std::string> want = stableLines(expected.str()), got = stableLines(spool);
  EXPECT_FALSE(want.empty()) << "no golden file " << goldenPath;
  std::size_t differing = 0;
  // Runs to the longer of the two lists, so lines missing at the end or added there count as
  // differences too. It stops after 20 differences to keep the output readable.
  for (std::size_t i = 0; i < std::max(want.size(), got.size()) && differing < 20; ++i) {
    const std::string g = i < got.size() ? got[i] : "<missing>";
    const std::string w = i < want.size() ? want[i] : "<extra>";
    if (g == w) continue;
    ++differing;
    // The number counts the lines left after stableLines(), so it can be lower than the line's
    // number in the file itself.
    ADD_FAILURE() << "line " << i + 1 << ":\n  got  " << g << "\n  want " << w;
  }
  // The spool is written unfiltered, with its dated lines still in it.
  if (differing > 0) {
    const std::string file = talvo_test::workPath(std::string(name) + ".spool");
    talvo_test::writeFile(file, spool);
    std::printf("the spool is in %s\n", file.c_str());
  }
}

// Calls Run_KontoAuszug directly on a view made here, without the dialog. A test inserts its rows
// with posting(), sets the range with select(), changes further options in the selection and then
// calls run(), which returns the printed text.
class AccountStatement : public office_test::OfficeTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(OfficeTest::SetUp());
    office_test::installFilePrinter();
    view_ = newView("kontobew");
    std::snprintf(view_->title, sizeof view_->title, "Kontoauszug");
  }
  // view_ is still null when the base SetUp failed, hence the check. The files are closed before
  // the base class tears down what it set up.
  void TearDown() override {
    if (view_ != nullptr) closefile(&view_->report.spool);
    closefile(&qmRp_process.failureLog);
    OfficeTest::TearDown();
  }

  // Every row gets 'Zeile' as TEXT2, so a text "April" prints as "april zeile". JAHRGANG is taken
  // from the date. Voucher and text are placed between single quotes in the statement, so they
  // must not contain one.
  static void posting(int client, int account, const char* date, double debit, double credit,
                      const char* voucher, const char* text, int counter = 1800,
                      int costCentre = 0) {
    insert(
        "insert into kontobew (Mandant_Id, STATUS, ERFNR, KONTO, GEGEN, JAHRGANG, BELDAT, "
        "ERFDAT, UST_NR, UMSATZ_SOLL, UMSATZ_HABEN, BELEG, TEXT1, TEXT2, KOST_NR) values (" +
        std::to_string(client) + ", '0', 7, " + std::to_string(account) + ", " +
        std::to_string(counter) + ", left('" + date + "', 4), '" + date + "', '" + date + "', 0, " +
        std::to_string(debit) + ", " + std::to_string(credit) + ", '" + voucher + "', '" + text +
        "', 'Zeile', " + std::to_string(costCentre) + ")");
  }

  // Sets compressed back to 1 on each call, so a test that wants 0 has to set it afterwards.
  // Voucher subtotals, cost centres and their bounds are not touched and keep their values from an
  // earlier run of the same test.
  void select(const char* yearFrom, const char* yearTo, const char* monthFrom, const char* monthTo,
              const char* accountFrom, const char* accountTo) {
    StatementSelection* s = statementSelection(view_);
    s->compressed = 1;
    qm_field::fillTerminated(s->yearFrom, yearFrom);
    qm_field::fillTerminated(s->yearTo, yearTo);
    qm_field::fillTerminated(s->monthFrom, monthFrom);
    qm_field::fillTerminated(s->monthTo, monthTo);
    qm_field::fillTerminated(s->accountFrom, accountFrom);
    qm_field::fillTerminated(s->accountTo, accountTo);
  }

  // Runs the statement; the copy of the finished report, or (when no copy
  // is expected) what the spool holds.
  std::string run(bool copied = true) {
    // The counter gives each run a file of its own (auszug1.ps, auszug2.ps), so a copy left by an
    // earlier run cannot pass for the new one.
    const std::string target =
        talvo_test::workPath("ablage/auszug" + std::to_string(++runs_) + ".ps");
    view_->report.outputMode = 3;
    // The answers are queued only when a copy is expected; otherwise they would be left over for
    // whatever asks next.
    if (copied) {
      qm_QueueAnswer(-1);
      qm_QueueTextAnswer(target.c_str());
    }
    Run_KontoAuszug(nullptr, view_, nullptr);
    // Without a copy the text comes from the spool file itself, under the name the run left in the
    // report.
    if (!copied) return talvo_test::readFile(view_->report.spoolName);
    // An empty text stands for "no copy made"; callers assert on it before they look at the
    // contents.
    return fs::exists(target) ? talvo_test::readFile(target) : "";
  }

  ViewRecord* view_ = nullptr;
  int runs_ = 0;
};

TEST_F(AccountStatement, MarchToMayOfTwoYearsWithSectionsAndTotals) {
  // Client 2 also has an account 1800, named 'Fremdbank'. The count of "Bank" below compares whole
  // pieces, so that name would not be counted.
  insert(
      "insert into adressen (Mandant_Id, SUCHBEGRIFF, TYP, KONTENNUMMER, NAME) values "
      "(1, 'KASSE', 9, 1200, 'Kasse'), (1, 'ERLOES', 9, 8400, 'Erlöse'), "
      "(1, 'BANK', 9, 1800, 'Bank'), (2, 'BANK', 9, 1800, 'Fremdbank')");
  // Voucher B1 holds two postings on one day, which gives March 2004 both a voucher turnover and a
  // month turnover; the other vouchers hold one posting each.
  posting(1, 1200, "2004-03-05", 100, 0, "B1", "KASSE Einlage");
  posting(1, 1200, "2004-03-05", 0, 40, "B1", "Entnahme");
  posting(1, 1200, "2004-04-10", 10, 0, "B2", "April");
  // February and June lie just outside the months 3 to 5. Further down, account 9000, the year
  // 2003 and client 2 each miss the selection on a single count, so that one ignored condition is
  // enough to fail the test.
  posting(1, 1200, "2004-02-01", 7, 0, "B0", "Februar");
  posting(1, 1200, "2004-06-01", 7, 0, "B0", "Juni");
  posting(1, 1200, "2005-05-20", 5, 0, "B3", "Mai");
  posting(1, 8400, "2005-03-15", 0, 200, "B4", "Erloes");
  posting(1, 9000, "2004-03-01", 1, 0, "B5", "Ausserhalb");
  posting(1, 1200, "2003-03-01", 1, 0, "B6", "Vorjahr");
  posting(2, 1200, "2004-03-06", 1, 0, "B1", "Mandant2");
  select("2004", "2005", "3", "5", "1200", "8400");
  statementSelection(view_)->voucherSubtotals = 1;
  // Cleared first, so that the 1 checked after the run was set by the run.
  view_->lastWriteSucceeded = 0;

  const std::string spool = run();
  ASSERT_FALSE(spool.empty()) << "no copy of the report was made";
  EXPECT_EQ(view_->lastWriteSucceeded, 1);
  for (const char* printed :
       {"kasse einlage zeile", "entnahme zeile", "april zeile", "mai zeile", "erloes zeile"})
    EXPECT_EQ(pieces(spool, printed), 1) << printed;
  for (const char* absent :
       {"februar zeile", "juni zeile", "ausserhalb zeile", "vorjahr zeile", "mandant2 zeile"})
    EXPECT_EQ(pieces(spool, absent), 0) << absent;
  EXPECT_EQ(pieces(spool, "Anfangssaldo"), 3) << "1200 in 2004 and 2005, 8400 in 2005";
  EXPECT_EQ(pieces(spool, "Gesamtumsatz"), 1) << "only 1200 in 2004 spans two months";
  EXPECT_EQ(pieces(spool, "Endsaldo"), 1);
  // March appears once for 1200 in 2004 and once for 8400 in 2005.
  EXPECT_EQ(pieces(spool, "Monat 3 Saldo"), 2);
  EXPECT_EQ(pieces(spool, "Monat 4 Saldo"), 1);
  EXPECT_EQ(pieces(spool, "Monatsumsatz"), 1) << "two postings in March 2004";
  EXPECT_EQ(pieces(spool, "Beleg Umsatz"), 1) << "only B1 holds two postings";
  // One balance for each of the printed vouchers B1 to B4, even where a voucher has a single
  // posting and therefore no turnover line.
  EXPECT_EQ(pieces(spool, "Beleg Saldo"), 4);
  // Day and month as printed for the two postings of 2004-03-05.
  EXPECT_EQ(pieces(spool, "5-3"), 2);
  // Five postings are printed, and all of them have 1800 as their counter account.
  EXPECT_EQ(pieces(spool, "Bank"), 5) << "the counter account's name of client 1";
  EXPECT_GE(pieces(spool, "Kontoauszug Jahr: 2004 - 2005 / Monat: 3 - 5 / Konto: 1200 - 8400"), 1);
  // The same heading must also stand in the HPGL/2 part, as a label that starts with LB and ends
  // with the terminator #.
  EXPECT_NE(spool.find("LBKontoauszug Jahr: 2004 - 2005 / Monat: 3 - 5 / Konto: 1200 - 8400#"),
            std::string::npos);
  // Balances of 1200 in 2004: March 100 - 40 = S 60, April S 70.
  EXPECT_EQ(pieces(spool, "60,00"), 2) << "month 3 and voucher B1";
  EXPECT_EQ(pieces(spool, "70,00"), 3) << "month 4, voucher B2 and the closing balance";

  EXPECT_TRUE(rendersInGhostscript(spool, "auszug.ps"));
}

TEST_F(AccountStatement, CostCentresWithoutBoundsTakeTheLowestAndHighestAndSplitTheAccount) {
  // Client 2's numbers 2 and 9 enclose client 1's 4 and 5. A range taken over both clients would
  // be 2 to 9 and would let the postings "Zwei" and "Neun" through.
  insert(
      "insert into kostenstelle (Mandant_Id, NR, BESCHREIBUNG) values (1, 4, 'Lager'), "
      "(1, 5, 'Werkstatt'), (2, 2, 'Fremd'), (2, 9, 'Fremd')");
  posting(1, 1200, "2004-03-05", 100, 0, "B1", "Vier", 1800, 4);
  posting(1, 1200, "2004-03-06", 20, 0, "B2", "Fuenf", 1800, 5);
  // These two postings belong to client 1 but carry cost centres that only client 2 has defined.
  posting(1, 1200, "2004-03-04", 30, 0, "B3", "Zwei", 1800, 2);
  posting(1, 1200, "2004-03-07", 40, 0, "B4", "Neun", 1800, 9);
  select("2004", "2004", "1", "12", "1000", "9999");
  // select() has set no cost-centre bounds, so the run has to find 4 and 5 by itself; the heading
  // checked below shows them.
  statementSelection(view_)->costCentres = 1;
  const std::string spool = run();
  ASSERT_FALSE(spool.empty()) << "no copy of the report was made";
  EXPECT_EQ(pieces(spool, "vier zeile"), 1);
  EXPECT_EQ(pieces(spool, "fuenf zeile"), 1);
  EXPECT_EQ(pieces(spool, "zwei zeile"), 0) << "cost centre 2 is client 2's";
  EXPECT_EQ(pieces(spool, "neun zeile"), 0);
  // Account 1200 opens once under cost centre 4 and once under 5.
  EXPECT_EQ(pieces(spool, "Anfangssaldo"), 2) << "the account once per cost centre";
  EXPECT_EQ(pieces(spool, "Lager"), 1);
  EXPECT_EQ(pieces(spool, "Werkstatt"), 1);
  EXPECT_GE(pieces(spool,
                   "Kontoauszug Jahr: 2004 - 2004 / Monat: 1 - 12 / Kostenstelle: 4 - 5 "
                   "/ Konto: 1000 - 9999"),
            2)
      << "each cost centre starts a page";
  // "Vier" comes before "Fuenf" although both are on one account.
  EXPECT_LT(spool.find("(vier zeile)"), spool.find("(fuenf zeile)"));
}

// Every account of a range closes with its voucher count, its turnover and
// its closing balance, the last one too, whether accounts share pages or
// each ends its own.
TEST_F(AccountStatement, EveryAccountOfARangeClosesWithItsTotals) {
  insert(
      "insert into adressen (Mandant_Id, SUCHBEGRIFF, TYP, KONTENNUMMER, NAME) values "
      "(1, 'MÜLLER', 1, 10001, 'Müller'), (1, 'WEISS', 1, 10002, 'Weiß'), "
      "(1, 'BAU', 1, 10003, 'Bau Süd'), (1, 'BANK', 9, 1800, 'Bank')");
  // Account, postings and months; the closing balance of each account.
  const struct {
    const char* account;
    int postings;
    const char* closing;
  } kAccounts[] = {{"10001", 3, "440,50"}, {"10002", 2, "70,00"}, {"10003", 4, "500,00"}};
  // The accounts differ in their number of postings and in their balances, so a figure carried
  // over from a neighbour shows. 1440.50 - 600 - 400 = 440.50; 100 - 30 = 70; 200 + 100 + 250 - 50
  // = 500.
  posting(1, 10001, "2006-06-02", 1440.50, 0, "R1", "Rechnung");
  posting(1, 10001, "2006-07-03", 0, 600, "Z1", "Zahlung");
  posting(1, 10001, "2006-07-04", 0, 400, "Z2", "Zahlung");
  posting(1, 10002, "2006-05-02", 100, 0, "R2", "Rechnung");
  posting(1, 10002, "2006-06-02", 0, 30, "Z3", "Zahlung");
  posting(1, 10003, "2006-06-05", 200, 0, "R3", "Rechnung");
  posting(1, 10003, "2006-06-06", 100, 0, "R4", "Rechnung");
  posting(1, 10003, "2006-07-01", 250, 0, "R5", "Rechnung");
  posting(1, 10003, "2006-07-09", 0, 50, "Z4", "Zahlung");
  const struct {
    const char* what;
    unsigned char compressed;
    const char* yearFrom;  // a second year starts the account over in each year
  } kRuns[] = {{"accounts share pages", 1, "2006"},
               {"every account ends its page", 0, "2006"},
               {"over two years", 1, "2005"}};
  for (const auto& r : kRuns) {
    SCOPED_TRACE(r.what);
    select(r.yearFrom, "2006", "1", "12", "10001", "10003");
    // Has to follow select(), which sets compressed to 1.
    statementSelection(view_)->compressed = r.compressed;
    const std::string spool = run();
    ASSERT_FALSE(spool.empty()) << "no copy of the report was made";
    const std::vector<std::vector<std::string>> accounts = office_test::piecesByAccount(spool);
    // Three groups are expected in the run from 2005 as well: no account has postings in that
    // year, so the accounts appear once. The assertion also guards the index into kAccounts.
    ASSERT_EQ(accounts.size(), std::size(kAccounts));
    for (std::size_t a = 0; a < accounts.size(); ++a) {
      const auto& pieces = accounts[a];
      const auto& wanted = kAccounts[a];
      SCOPED_TRACE(wanted.account);
      EXPECT_EQ(pieces[1], wanted.account);
      const auto belege = std::find(pieces.begin(), pieces.end(), "Belege");
      ASSERT_NE(belege, pieces.end()) << "no voucher count";
      // Makes sure that a piece follows the label before belege[1] is read as the voucher count.
      ASSERT_LT(belege + 1, pieces.end());
      EXPECT_EQ(belege[1], std::to_string(wanted.postings));
      EXPECT_NE(std::find(belege, pieces.end(), "Gesamtumsatz"), pieces.end())
          << "no turnover";
      // The search starts at the voucher count, so a closing balance printed before it would not
      // be accepted.
      const auto closing = std::find(belege, pieces.end(), "Endsaldo");
      ASSERT_NE(closing, pieces.end()) << "no closing balance";
      ASSERT_LT(closing + 2, pieces.end());
      // The piece after the label names the side. All three accounts end with more debit than
      // credit, hence S; the amount follows as the next piece.
      EXPECT_EQ(closing[1], "S");
      EXPECT_EQ(closing[2], wanted.closing);
    }
  }
}

// Posting texts print in lower case by the German rule: capital umlauts
// and accents become small letters, every other character stays.
TEST_F(AccountStatement, PostingTextsPrintInGermanLowerCase) {
  // The cases include words that must not change in length or spelling: "STRASSE" keeps its double
  // s, "Maß" its ß, and digits, dots and hyphens stay as they are.
  const struct {
    const char* text;
    const char* printed;
  } kCases[] = {
      {"MÜNCHEN", "münchen zeile"},
      {"Zahlung ÜBERWEISUNG", "zahlung überweisung zeile"},
      {"ÄRZTIN ÖLWECHSEL", "ärztin ölwechsel zeile"},
      {"STRASSE Maß", "strasse maß zeile"},
      {"CÔTE-D-IVOIRE É", "côte-d-ivoire é zeile"},
      {"BÜRO-Nr. 5 ÉTÉ", "büro-nr. 5 été zeile"},
  };
  // Starting at day 10 keeps the day two digits long: case 0 is posted on 2004-03-10 under voucher
  // B0, case 5 on 2004-03-15 under B5.
  for (std::size_t c = 0; c < std::size(kCases); ++c)
    posting(1, 1200, ("2004-03-" + std::to_string(10 + c)).c_str(), 1, 0,
            ("B" + std::to_string(c)).c_str(), kCases[c].text);
  select("2004", "2004", "1", "12", "1200", "1200");
  const std::string spool = run();
  ASSERT_FALSE(spool.empty()) << "no copy of the report was made";
  // The spool holds its texts in the fonts' encoding.
  for (const auto& c : kCases)
    EXPECT_EQ(pieces(spool, talvo_test::encodedAs(c.printed, "ISO-8859-15")), 1) << c.text;
}

// Statements sent while the observer counts them.
int countedStatements = 0;
// The observer receives nothing but the statement, so its count lives in a variable outside the
// function, which statementsOfRun resets before each run.
void countStatement(const char*, unsigned long) { ++countedStatements; }

TEST_F(AccountStatement, StatementsDoNotGrowWithPostingsAndTheSignFollowsTheCurrency) {
  const int clients = dbnr("mandant");
  // The sign is found in steps: the client's LAND "D", that country's WAEHRUNG and the SYMBOL of
  // that currency. Here this gives EUR; after the later change to CHF it gives "Fr".
  qm_valcpy(db, clients, talvo_test::columnIndex(clients, "LAND"), "D");
  insert("insert into land (Mandant_Id, KUERZEL, WAEHRUNG) values (1, 'D', 'EUR')");
  insert("insert into waehrung (Mandant_Id, WAEHRUNG, SYMBOL) values (1, 'EUR', 'EUR'), "
         "(1, 'CHF', 'Fr')");
  insert(
      "insert into adressen (Mandant_Id, SUCHBEGRIFF, TYP, KONTENNUMMER, NAME, BPOS) values "
      "(1, 'KASSE', 9, 1200, 'Kasse', 'A1'), (1, 'BANK', 9, 1800, 'Bank', '')");
  select("2004", "2004", "1", "12", "1200", "1200");
  statementSelection(view_)->voucherSubtotals = 1;  // a balance per voucher
  // The observer is installed around run() alone, so the inserts between the runs do not enter the
  // count.
  auto statementsOfRun = [&](std::string* spool) {
    countedStatements = 0;
    qmSql_SetStatementObserver(countStatement);
    *spool = run();
    qmSql_SetStatementObserver(nullptr);
    return countedStatements;
  };
  // Two postings, then twelve in the same account and months, each of
  // its own voucher.
  posting(1, 1200, "2004-03-05", 100, 0, "B1", "Erste");
  // The first two postings already cover March and April. The later ten stay in these months, so
  // any rise in the count would come from the number of postings or vouchers.
  posting(1, 1200, "2004-04-05", 0, 40, "B2", "Zweite");
  std::string spool;
  const int few = statementsOfRun(&spool);
  ASSERT_FALSE(spool.empty()) << "no copy of the report was made";
  EXPECT_GT(pieces(spool, " EUR"), 0);
  EXPECT_EQ(pieces(spool, " Fr"), 0);
  // Even numbers go to March and odd ones to April, five each, under the vouchers C0 to C9.
  for (int p = 0; p < 10; ++p)
    posting(1, 1200, p % 2 == 0 ? "2004-03-06" : "2004-04-06", 1, 0,
            ("C" + std::to_string(p)).c_str(), "Weitere");
  const int many = statementsOfRun(&spool);
  EXPECT_EQ(pieces(spool, "weitere zeile"), 10);
  EXPECT_EQ(many, few) << "ten more postings and vouchers in the same months send no statement more";
  // Taken from the second run, because the third prints the same twelve postings and should
  // therefore carry the same number of signs.
  const int signs = pieces(spool, " EUR");

  // The client's currency changes between two runs: the next run signs
  // its amounts with the new currency.
  insert("update land set WAEHRUNG='CHF' where Mandant_Id=1 and KUERZEL='D'");
  // Only the land row was changed, not the client's record in the program, so the run has to look
  // the currency up again instead of reusing the one of the run before.
  statementsOfRun(&spool);
  EXPECT_EQ(pieces(spool, " Fr"), signs) << "every amount of the run";
  EXPECT_EQ(pieces(spool, " EUR"), 0);
}

TEST_F(AccountStatement, BadBoundsAndEmptySelectionsPrintNoPostings) {
  // Inside the range of a plain selection from 1200 to 8400 in 2004, so its absence below is due
  // to the case's own bound.
  posting(1, 1200, "2004-03-05", 100, 0, "B1", "Einlage");
  struct Case {
    const char* label;
    const char* monthFrom;
    const char* accountFrom;
    const char* accountTo;
    const char* yearFrom;
  };
  // The first four cases spoil one bound each. The last one is well formed but starts at account
  // 1300 and so misses the posting on 1200. All five must end in the same way, with the message
  // that there are no data.
  const Case cases[] = {
      {"month not all digits", "12a", "1200", "8400", "2004"},
      {"account with SQL", "1", "1200", "1100 or 1", "2004"},
      {"empty account", "1", "", "8400", "2004"},
      {"year with quotes", "1", "1200", "8400", "2004' or '1'='1"},
      {"no postings", "1", "1300", "8400", "2004"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    select(c.yearFrom, "2004", c.monthFrom, "12", c.accountFrom, c.accountTo);
    // Cleared for every case, so that a value set earlier cannot decide the check after the run.
    view_->lastWriteSucceeded = 0;
    // Limits traced() to this case; without it the message of an earlier case would satisfy the
    // check below.
    markTrace();
    // No copy is expected, so no answers are queued and the text checked is that of the spool.
    const std::string spool = run(false);
    EXPECT_EQ(view_->lastWriteSucceeded, 0);
    EXPECT_EQ(pieces(spool, "einlage zeile"), 0);
    EXPECT_NE(traced().find("Keine Daten vorhanden"), std::string::npos) << traced();
  }
}

TEST_F(AccountStatement, RangeTextsWithQuotesAndBackslashesPrintAsTyped) {
  posting(1, 1200, "2004-03-05", 100, 0, "B1", "Einlage");
  // An upper year bound after "2004" with a quote or backslash still holds
  // the year; the page line prints it as typed.
  for (const char* yearTo : {"2004'", "2004\"", "2004\\"}) {
    SCOPED_TRACE(yearTo);
    // The range is compared as text: "2004'" sorts after "2004" because it begins with it and is
    // longer.
    select("2004", yearTo, "1", "12", "1200", "1200");
    const std::string spool = run();
    ASSERT_FALSE(spool.empty()) << "no copy of the report was made";
    EXPECT_EQ(pieces(spool, "einlage zeile"), 1);
    const std::string pageLine = std::string("Kontoauszug Jahr: 2004 - ") + yearTo +
                                 " / Monat: 1 - 12 / Konto: 1200 - 1200";
    // The label carries the heading unchanged, so it can be searched as typed. In the failure
    // output the spool is cut to its first 4000 characters.
    EXPECT_NE(spool.find("LB" + pageLine + "#"), std::string::npos) << spool.substr(0, 4000);
    // In a PostScript string a backslash starts an escape, so one printed without its own escape
    // could swallow the closing bracket; rendering the spool checks that part.
    EXPECT_TRUE(rendersInGhostscript(spool, "bereich.ps"));
  }
}

// The whole spool of a statement with currency signs, voucher and month
// totals, several accounts and a page break, byte for byte against the
// golden file (lines that carry a date are left out).
TEST_F(AccountStatement, WholeSpoolMatchesTheGoldenFile) {
  const int clients = dbnr("mandant");
  qm_valcpy(db, clients, talvo_test::columnIndex(clients, "LAND"), "D");
  insert("insert into land (Mandant_Id, KUERZEL, WAEHRUNG) values (1, 'D', 'EUR')");
  insert("insert into waehrung (Mandant_Id, WAEHRUNG, SYMBOL) values (1, 'EUR', 'EUR')");
  // Names with brackets, a percent sign and a backslash bring characters with a meaning of their
  // own in PostScript into the golden file. The four backslashes in the source are two in the SQL
  // text and one in the stored name.
  insert(
      "insert into adressen (Mandant_Id, SUCHBEGRIFF, TYP, KONTENNUMMER, NAME) values "
      "(1, 'KASSE', 9, 1200, 'Kasse (bar)'), (1, 'ERLOES', 9, 8400, 'Erlöse 19%'), "
      "(1, 'BANK', 9, 1800, 'Bank \\\\ Giro')");
  // Everything follows from p, so the spool is the same on each run. For example p = 3 gives
  // 2004-04-04 on account 8400 with 3.05 credit, counter account 1800 and voucher B1.
  for (int p = 0; p < 20; ++p) {
    char date[16];
    std::snprintf(date, sizeof date, "2004-%02d-%02d", 1 + p % 5, 1 + p % 27);
    // Every third posting goes to 8400 and the rest to 1200. Even numbers are debits, odd ones
    // credits, and p = 0 is a posting with both amounts zero.
    posting(1, p % 3 == 0 ? 8400 : 1200, date, p % 2 == 0 ? 1234.56 * p : 0,
            p % 2 == 0 ? 0 : 0.05 + p, ("B" + std::to_string(p / 2)).c_str(),
            ("Buchung " + std::to_string(p)).c_str(), p % 4 == 0 ? 8400 : 1800);
  }
  select("2004", "2004", "1", "12", "1000", "9999");
  statementSelection(view_)->voucherSubtotals = 1;
  const std::string spool = run();
  ASSERT_FALSE(spool.empty()) << "no copy of the report was made";
  expectGolden(spool, "account_statement.golden");
}

// Carried-forward balances (an asset account that carries one, one that
// does not, a debtor), month totals from the year records, counter
// accounts without an address or outside the range, and the same per cost
// centre, byte for byte against the golden files.
TEST_F(AccountStatement, CarriedBalancesAndNamesMatchTheirGoldenFiles) {
  // The accounts of client 1 combine a filled or empty BPOS with VORTRAG 'J' or 'N'. Client 2
  // repeats account 1200 and is the only one with a name for 9999.
  insert(
      "insert into adressen (Mandant_Id, SUCHBEGRIFF, TYP, KONTENNUMMER, NAME, BPOS, VORTRAG) "
      "values (1, 'KASSE', 9, 1200, 'Kasse', 'A1', 'J'), (1, 'ANLAGE', 9, 1300, 'Anlage', 'A2', "
      "'N'), (1, 'OHNE', 9, 1400, 'Ohne Position', '', 'J'), (1, 'KUNDE', 1, 10001, 'Kunde', '', "
      "'N'), (1, 'BANK', 9, 1800, 'Bank', '', 'N'), (1, 'FERN', 9, 9500, 'Fernes Konto', '', "
      "'N'), (2, 'KASSE', 9, 1200, 'Fremdkasse', 'A1', 'J'), (2, 'NIRGENDS', 9, 9999, "
      "'Fremdname', '', 'N')");
  // All four accounts that have postings also have a balance for 2003, so whether one is carried
  // forward cannot hinge on a missing record. The amounts differ, which makes it plain in the
  // output whose balance was used.
  insert(
      "insert into jahrgang (Mandant_Id, KONTENNUMMER, JAHR, SALDO, SALDO_SH, JAN_SOLL, "
      "JAN_HABEN) values (1, 1200, '2003', 500, 'H', 0, 0), (1, 1300, '2003', 77, 'S', 0, 0), "
      "(1, 1400, '2003', 66, 'S', 0, 0), (1, 10001, '2003', 250, 'S', 0, 0), "
      "(1, 1200, '2004', 0, 'S', 11.5, 3.25), (1, 10001, '2004', 0, 'S', 2, 0), "
      "(2, 1200, '2003', 900, 'S', 0, 0)");
  // The figures per cost centre, 40 S and 15 H for 2003, do not add up to the account's 500 H. The
  // two golden files therefore show from which table a balance was read.
  insert(
      "insert into jahrgdtl (Mandant_Id, KONTENNUMMER, JAHR, KOST_NR, SALDO, SALDO_SH, "
      "JAN_SOLL, JAN_HABEN) values (1, 1200, '2003', 4, 40, 'S', 0, 0), "
      "(1, 1200, '2003', 5, 15, 'H', 0, 0), (1, 1200, '2004', 4, 0, 'S', 1, 2)");
  insert(
      "insert into kostenstelle (Mandant_Id, NR, BESCHREIBUNG) values (1, 4, 'Lager'), "
      "(1, 5, 'Werkstatt')");
  const struct {
    int account, counter, costCentre;
    const char* date;
    double debit, credit;
  } postings[] = {
      {1200, 1800, 4, "2004-02-03", 100, 0},   {1200, 9999, 4, "2004-02-09", 0, 30.5},
      {1200, 9500, 5, "2004-03-01", 12.25, 0}, {1200, 0, 4, "2004-04-30", 0, 7},
      {1300, 1200, 4, "2004-02-14", 8, 0},     {1400, 1200, 5, "2004-03-14", 0, 9},
      {10001, 1800, 4, "2004-02-20", 60, 0},   {10001, 1800, 5, "2004-03-20", 0, 60},
  };
  // Counter account 9999 has a name only at client 2, and 0 has none at all; neither may borrow a
  // name. Two postings in a row share a voucher, as rows 0 and 1 do with B0.
  for (int p = 0; p < static_cast<int>(std::size(postings)); ++p) {
    const auto& row = postings[p];
    posting(1, row.account, row.date, row.debit, row.credit, ("B" + std::to_string(p / 2)).c_str(),
            ("Buchung " + std::to_string(p)).c_str(), row.counter, row.costCentre);
  }
  // Fits the selection in year, month, account and cost centre and differs only in the client.
  posting(2, 1200, "2004-02-05", 1, 0, "B0", "Fremd", 9999, 4);
  const struct {
    const char* golden;
    int costCentres;
  } cases[] = {{"account_statement_carried.golden", 0},
               {"account_statement_cost_centres.golden", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.golden);
    // The months start at 2, and no posting lies in January, so January's amounts can enter a
    // balance only through the year records above.
    select("2004", "2004", "2", "4", "1000", "60000");
    statementSelection(view_)->voucherSubtotals = 1;
    // Set in each pass, because select() leaves this option as the previous pass had it.
    statementSelection(view_)->costCentres = c.costCentres;
    const std::string spool = run();
    ASSERT_FALSE(spool.empty()) << "no copy of the report was made";
    expectGolden(spool, c.golden);
  }
}

// The statement on a server of the test's own, killed while the statement
// reads.
class AccountStatementOnOwnServer : public AccountStatement {
 protected:
  // The constructor runs before SetUp, so the fixture already knows its server when SetUp begins;
  // server_ is a member and is fully constructed by the time this body runs.
  AccountStatementOnOwnServer() { useOwnServer(server_); }

  talvo_test::PrivateServer server_;
};

// Two accounts carry S 500,00 into 2004 and take 10,00 in March. The server
// killed before one of the statement's reads: no statement is made (none
// with the balances of the accounts read before the loss, none with 0,00
// for those after it), the file chooser is not asked, the spool is
// removed, and one window says that the report was not made because the
// database did not answer: no "no data", no second window.
TEST_F(AccountStatementOnOwnServer, AReadTheServerDoesNotAnswerMakesNoStatement) {
  insert(
      "insert into adressen (Mandant_Id, SUCHBEGRIFF, TYP, KONTENNUMMER, NAME, BPOS, VORTRAG) "
      "values (1, 'KASSE', 9, 1200, 'Kasse', 'A1', 'J'), (1, 'BANK', 9, 1300, 'Bank', 'A1', 'J'), "
      "(1, 'GEGEN', 9, 1800, 'Gegenkonto', '', 'N')");
  insert(
      "insert into jahrgang (Mandant_Id, KONTENNUMMER, JAHR, SALDO, SALDO_SH) values "
      "(1, 1200, '2003', 500, 'S'), (1, 1300, '2003', 500, 'S')");
  posting(1, 1200, "2004-03-05", 10, 0, "B1", "Kasse");
  posting(1, 1300, "2004-03-06", 10, 0, "B2", "Bank");
  select("2004", "2004", "3", "3", "1200", "1300");
  // A complete run comes first: it proves that these rows do make a statement, so a missing one in
  // the cases below is due to the stopped server.
  const std::string whole = run();
  ASSERT_FALSE(whole.empty()) << "no copy of the report was made";
  EXPECT_EQ(pieces(whole, "500,00"), 2) << "each account's opening balance";
  // 500,00 carried forward plus the 10,00 of March.
  EXPECT_EQ(pieces(whole, "510,00"), 2) << "each account's balance of March";

  struct Case {
    const char* read;
    const char* statement;  // how it starts
    int nth;
  };
  // The statements are recognised by how they start, so a changed column order in the program's
  // queries has to be followed here. The balance is read once per account, and the second such
  // read therefore comes after the first account's balance is known.
  const Case cases[] = {
      {"the postings", "select `KONTO`,`BELDAT`", 1},
      {"the accounts' names", "select `KONTENNUMMER`,`NAME`,`BPOS`,`VORTRAG`", 1},
      {"the first account's months before March", "select `JAN_SOLL`", 1},
      {"the second account's carried-forward balance", "select `SALDO`,`SALDO_SH` from `jahrgang`",
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.read);
    // The previous case left the server stopped. The rows are not inserted again, so the restarted
    // server must still hold them, and the program needs a new connection before the next run.
    ASSERT_TRUE(restartOwnServer());
    ASSERT_EQ(connect_MySql(), 1) << "the program's connection to the started server";
    // Counted after the reconnection, so that only windows opened by the run itself add to it.
    const int windows = qmVw_LastInformationWindowCall().calls;
    // run() raises runs_ before it builds the name, so the name is formed here with runs_ + 1 and
    // must be taken before the call.
    const std::string target =
        talvo_test::workPath("ablage/auszug" + std::to_string(runs_ + 1) + ".ps");
    markTrace();
    {
      // The server is stopped just before the nth statement with this beginning. The inner block
      // ends the hook before the checks that follow.
      talvo_test::BeforeStatement kill(c.statement, c.nth, [&] { server_.kill(); });
      // Called as if a copy were expected, so the two answers are queued; expectUnmadeReport()
      // then finds them unused, which shows that nobody asked for a file.
      run();
      // Without this check a case whose query no longer occurs would run undisturbed and test
      // nothing about the loss.
      ASSERT_TRUE(kill.ran()) << "the read was not made";
    }
    office_test::expectUnmadeReport(target, windows, traced());
    // The report still knows the spool's name after the failed run, so the name can be used to see
    // that the file is gone.
    EXPECT_FALSE(fs::exists(view_->report.spoolName)) << "the spool is left";
  }
}

}  // namespace
