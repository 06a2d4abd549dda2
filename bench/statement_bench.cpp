// The account statement over 50,000 postings on 500 accounts: one run of
// Run_KontoAuszug into a file spool (account headers with their month
// totals, a line per posting with its counter account's name, month and
// account totals), against a plain baseline in the same iteration that
// reads the same postings with one select (mysql_store_result) and writes
// them as lines to a file. Statements per posting are counted at the
// statement seam: counter-account names, carried-forward balances and the
// client's currency sign are read once per run.
#include <benchmark/benchmark.h>
#include <mysql.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "account_statement.h"
#include "bench_database.h"
#include "bench_ratio.h"
#include "bench_spool.h"
#include "office_bookkeeping.h"
#include "qm_fields.h"
#include "qm_report.h"
#include "qm_services.h"
#include "qm_sql.h"
#include "qm_sqlmeta.h"
#include "qm_system.h"
#include "qm_view.h"

namespace {

// Runs the account statement over generated postings and sets its time and its number of SQL
// statements against one plain select. StatementDatabase makes and fills the tables once per
// process, with rows computed from the posting number. An iteration runs Run_KontoAuszug under the
// counting observer, then plainStatement over the same postings; the figures stand only if the
// view reports a successful write and the baseline has read kPostings rows. One view with its
// selection serves all iterations.
constexpr int kAccounts = 500;
constexpr int kPostings = 50000;
constexpr int kFirstAccount = 1000;
// KONTO first keeps the postings of an account together; RECNUM, numbered by the server, settles
// the order of equal ones.
constexpr char kPostingOrder[] = " order by `konto`, `beldat`, `erfnr`, `recnum`";

long statements = 0;
void countStatement(const char*, unsigned long) { ++statements; }

// The tables the statement reads, with the postings of client 1.
struct StatementDatabase : ScratchDatabase {
  StatementDatabase() : ScratchDatabase("statement") {
    // The first failure ends the chain; the metadata is read last, when the tables are in place.
    if (!error.empty() || !create() || !fill() || !readMetadata()) return;
    // Sets the client's country in the record in memory, not in the database. D leads to the land
    // row that fill writes, that to EUR and so to the currency symbol.
    const int clients = dbnr_noinfo("mandant");
    for (int k = 0; clients > 0 && k < db[clients]->columnCount; ++k)
      if (std::string(db[clients]->columns[k]->columnName) == "LAND")
        qm_valcpy(db, clients, k, "D");
  }

  bool create() {
    // Each month gives a debit and a credit column, JAN_SOLL and JAN_HABEN first, so jahrgang gets
    // 24 of them.
    const char* months[] = {"JAN", "FEB", "MAR", "APR", "MAI", "JUN",
                            "JUL", "AUG", "SEP", "OKT", "NOV", "DEZ"};
    std::string yearColumns;
    for (const char* month : months)
      yearColumns +=
          std::string(", ") + month + "_SOLL double(15,2), " + month + "_HABEN double(15,2)";
    // mandant is altered, not created, so it must exist before this call. kontobew has a key on
    // RECNUM besides the primary key because InnoDB wants an auto_increment column to lead an
    // index. jahrgang and kostenstelle get no rows in fill.
    return run("alter table mandant add LAND varchar(8)") &&
           run("create table kontobew (Mandant_Id varchar(10) not null, Touched char(1), "
               "User_Id varchar(20), ListRec int, RECNUM int not null auto_increment, "
               "STATUS char(1) not null default '0', ERFNR int not null, KONTO int not null, "
               "JAHRGANG varchar(4) not null, GEGEN int, UMSATZ_HABEN double(15,2), "
               "UMSATZ_SOLL double(15,2), BELDAT date not null, ERFDAT date not null, "
               "BELEG varchar(16), TEXT1 varchar(32), TEXT2 varchar(32), KOST_NR int, "
               "primary key (Mandant_Id, STATUS, KONTO, BELDAT, RECNUM), key (RECNUM))") &&
           run("create table adressen (Mandant_Id varchar(10) not null, Touched char(1), "
               "User_Id varchar(20), ListRec int, SUCHBEGRIFF varchar(50) not null, "
               "TYP int not null default 1, KONTENNUMMER int not null, NAME varchar(50), "
               "BPOS varchar(10) not null default '', VORTRAG char(1) default 'N', "
               "primary key (Mandant_Id, SUCHBEGRIFF), unique (Mandant_Id, KONTENNUMMER))") &&
           run("create table jahrgang (Mandant_Id varchar(10) not null, Touched char(1), "
               "User_Id varchar(20), ListRec int, KONTENNUMMER int not null, "
               "JAHR varchar(4) not null, KOST_NR int" +
               yearColumns +
               ", SALDO double(15,2), SALDO_SH char(1) default 'S', "
               "primary key (Mandant_Id, KONTENNUMMER, JAHR))") &&
           run("create table kostenstelle (Mandant_Id varchar(10) not null, Touched char(1), "
               "User_Id varchar(20), ListRec int, NR int not null, BESCHREIBUNG varchar(40), "
               "primary key (Mandant_Id, NR))") &&
           run("create table land (Mandant_Id varchar(10) not null, Touched char(1), "
               "User_Id varchar(20), ListRec int, KUERZEL varchar(8) not null, "
               "WAEHRUNG varchar(8), primary key (Mandant_Id, KUERZEL))") &&
           run("create table waehrung (Mandant_Id varchar(10) not null, Touched char(1), "
               "User_Id varchar(20), ListRec int, WAEHRUNG varchar(4) not null, "
               "SYMBOL varchar(4), KENNUNG varchar(32), EUROFAKTOR double(11,7), "
               "primary key (Mandant_Id, WAEHRUNG))");
  }

  bool fill() {
    if (!run("insert into land (Mandant_Id, KUERZEL, WAEHRUNG) values ('1', 'D', 'EUR')") ||
        !run("insert into waehrung (Mandant_Id, WAEHRUNG, SYMBOL) values ('1', 'EUR', 'EUR')"))
      return false;
    std::string accounts =
        "insert into adressen (Mandant_Id, SUCHBEGRIFF, TYP, KONTENNUMMER, "
        "NAME) values ";
    // One insert for accounts 1000 to 1499, which are also the only numbers GEGEN takes below, so
    // each counter account has a name.
    for (int a = 0; a < kAccounts; ++a)
      accounts += std::string(a > 0 ? "," : "") + "('1','K" + std::to_string(a) + "',9," +
                  std::to_string(kFirstAccount + a) + ",'Konto " + std::to_string(a) + "')";
    if (!run(accounts)) return false;
    for (int first = 0; first < kPostings; first += 2000) {
      std::string insert =
          "insert into kontobew (Mandant_Id, ERFNR, KONTO, JAHRGANG, GEGEN, UMSATZ_SOLL, "
          "UMSATZ_HABEN, BELDAT, ERFDAT, BELEG, TEXT1, TEXT2, KOST_NR) values ";
      for (int p = first; p < first + 2000 && p < kPostings; ++p) {
        // The 500 accounts take turns, so each gets 100 postings. The counter account is never the
        // account itself, since 6p + 3 is odd and 500 even: p = 7 books on 1007 against 1052.
        const int account = kFirstAccount + p % kAccounts;
        const int counter = kFirstAccount + (p * 7 + 3) % kAccounts;
        // A block of 500 postings shares a date: 0 to 499 fall on 2006-01-01, 500 to 999 on
        // 2006-02-01, and 6000 starts January again on day 2. The last, 49999, falls on
        // 2006-04-09.
        const int month = 1 + (p / kAccounts) % 12;
        const int day = 1 + (p / (kAccounts * 12)) % 28;
        char date[16];
        std::snprintf(date, sizeof date, "2006-%02d-%02d", month, day);
        // Even postings are debits of 12.50, odd ones credits of 7.25. As 500 is even, an account
        // has one kind only: 1000 comes to 1250.00 debit, 1001 to 725.00 credit.
        insert += std::string(p > first ? "," : "") + "('1'," + std::to_string(p) + "," +
                  std::to_string(account) + ",'2006'," + std::to_string(counter) + "," +
                  (p % 2 == 0 ? "12.50,0" : "0,7.25") + ",'" + date + "','" + date + "','B" +
                  std::to_string(p / 3) + "','Buchung " + std::to_string(p) + "','Text',0)";
      }
      if (!run(insert)) return false;
    }
    return true;
  }
};

// The baseline: the same postings by one select, written as lines.
long plainStatement(st_mysql* connection, const std::string& path) {
  const std::string query = std::string(
                                "select * from kontobew where Mandant_Id = '1' and "
                                "mid(beldat, 1, 4) between '2006' and '2006'") +
                            kPostingOrder;
  // A failed query or result gives -1, which cannot equal kPostings and so marks the run as
  // incomplete.
  if (mysql_real_query(connection, query.data(), query.size()) != 0) return -1;
  MYSQL_RES* result = mysql_store_result(connection);
  if (result == nullptr) return -1;
  std::FILE* out = std::fopen(path.c_str(), "w");
  long rows = 0;
  const unsigned fields = mysql_num_fields(result);
  while (MYSQL_ROW row = mysql_fetch_row(result)) {
    for (unsigned f = 0; f < fields; ++f)
      if (out != nullptr)
        std::fprintf(out, "%s%s", f > 0 ? " " : "", row[f] != nullptr ? row[f] : "");
    if (out != nullptr) std::fputc('\n', out);
    ++rows;
  }
  if (out != nullptr) std::fclose(out);
  mysql_free_result(result);
  return rows;
}

void BM_AccountStatement(benchmark::State& state) {
  // Static, so a repeated call of the benchmark function uses the filled tables again.
  static StatementDatabase database;
  if (!database.error.empty()) {
    state.SkipWithError(database.error.c_str());
    return;
  }
  if (!talvo_bench::installFilePrinter(database.folder)) {
    state.SkipWithError("cannot install the printer definitions");
    return;
  }
  ViewRecord* view = nullptr;
  if (!qm_AllocCBMemory(&view, nullptr, "statement_bench")) {
    state.SkipWithError("no view");
    return;
  }
  StatementSelection* s = statementSelection(view);
  s->compressed = 1;
  qm_field::fillTerminated(s->yearFrom, "2006");
  qm_field::fillTerminated(s->yearTo, "2006");
  qm_field::fillTerminated(s->monthFrom, "1");
  qm_field::fillTerminated(s->monthTo, "12");
  qm_field::fillTerminated(s->accountFrom, std::to_string(kFirstAccount).c_str());
  // The upper end is 1500, one past the last account, so the range covers all 500.
  qm_field::fillTerminated(s->accountTo, std::to_string(kFirstAccount + kAccounts).c_str());
  const std::string plainPath = database.folder + "/plain.txt";

  talvo_bench::PairedTimer timer;
  long counted = 0, runs = 0;
  bool complete = true;
  for (auto _ : state) {
    view->report.outputMode = 3;
    // Cleared before the run, so the success of an earlier iteration cannot pass for this one.
    view->lastWriteSucceeded = 0;
    statements = 0;
    timer.timeSubject(state, [&] {
      qmSql_SetStatementObserver(countStatement);
      Run_KontoAuszug(nullptr, view, nullptr);
      qmSql_SetStatementObserver(nullptr);
    });
    counted += statements;
    ++runs;
    // One failed iteration keeps this false for the rest of the loop.
    complete = complete && view->lastWriteSucceeded == 1;
    long rows = 0;
    timer.timeBaseline([&] { rows = plainStatement(database.connection, plainPath); });
    complete = complete && rows == kPostings;
  }
  if (!complete) state.SkipWithError("the statement or the baseline missed postings");
  timer.report(state);
  // Two runs of 500 statements would give 1,000 / 100,000 = 0.01; without a run the result is 0,
  // not a division by zero.
  state.counters["statements_per_posting"] =
      runs > 0 ? static_cast<double>(counted) / (static_cast<double>(runs) * kPostings) : 0.0;
  // The spool is part of the view, so it has to be closed before the view is freed.
  closefile(&view->report.spool);
  qm_FreeCBMemory(&view);
}
BENCHMARK(BM_AccountStatement)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
