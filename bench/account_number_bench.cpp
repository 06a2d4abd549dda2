// The next free account number of a new address: _findNextKontoNummer for
// a client with 60,000 used numbers in one run from the range's start (the
// first free number lies behind all of them; a posting and a voucher name
// each of them as well), against the same call for a client with 10 used
// numbers as the baseline in the same iteration. One statement per call,
// counted at the statement seam.
#include "office_bookkeeping.h"

#include "qm_sql.h"
#include "qm_sqlmeta.h"

#include "bench_database.h"
#include "bench_ratio.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr int kUsed = 60000;
constexpr int kBaselineUsed = 10;
constexpr long kFirst = 10000;
constexpr long kLast = 199999;

long statements = 0;
void countStatement(const char*, unsigned long) { ++statements; }

// Addresses of client 1 (kUsed numbers) and client 2 (kBaselineUsed), with
// the schema's keys on client and search term and on client and account.
struct AccountDatabase : ScratchDatabase {
  int mandant = -1;
  int clientColumn = -1;

  AccountDatabase() : ScratchDatabase("accounts") {
    if (!error.empty() || !fill() || !readMetadata()) return;
    mandant = dbnr_noinfo("mandant");
    for (int k = 0; mandant > 0 && k < db[mandant]->columnCount; ++k)
      if (std::strcmp(db[mandant]->columns[k]->columnName, "MANDANTEN_NR") == 0) clientColumn = k;
    if (clientColumn < 0) error = "no client number in db";
  }

  bool fill() {
    if (!run("create table adressen (Mandant_Id varchar(10) not null, Touched char(1), "
             "User_Id varchar(20), ListRec int, SUCHBEGRIFF varchar(50) not null, "
             "TYP int not null default 1, KONTENNUMMER int not null, "
             "primary key (Mandant_Id, SUCHBEGRIFF), unique (Mandant_Id, KONTENNUMMER))"))
      return false;
    // Postings and vouchers with the schema's keys on their account.
    for (const char* table : {"kontobew", "beleg"})
      if (!run(std::string("create table ") + table +
               " (Mandant_Id varchar(10) not null, Touched char(1), User_Id varchar(20), "
               "ListRec int, NR int not null auto_increment, KONTO int not null, GEGEN int, "
               "primary key (Mandant_Id, NR), key (KONTO), key (NR))"))
        return false;
    return insertClient("1", kUsed) && insertClient("2", kBaselineUsed);
  }

  bool insertClient(const std::string& client, int used) {
    for (int first = 0; first < used; first += 2000) {
      std::string insert = "insert into adressen (Mandant_Id, SUCHBEGRIFF, KONTENNUMMER) values ";
      std::string postings = "insert into kontobew (Mandant_Id, KONTO, GEGEN) values ";
      std::string vouchers = "insert into beleg (Mandant_Id, KONTO, GEGEN) values ";
      for (int k = first; k < std::min(used, first + 2000); ++k) {
        const std::string comma = k != first ? "," : "";
        const std::string account = std::to_string(kFirst + k);
        insert += comma + "('" + client + "','K" + std::to_string(k) + "'," + account + ")";
        postings += comma + "('" + client + "'," + account + ",1200)";
        vouchers += comma + "('" + client + "',1200," + account + ")";
      }
      if (!run(insert) || !run(postings) || !run(vouchers)) return false;
    }
    return true;
  }

  long next(const char* client) {
    qm_valcpy(db, mandant, clientColumn, client);
    return std::atol(_findNextKontoNummer(nullptr, nullptr, kFirst, kLast));
  }
};

void BM_NextAccountNumber(benchmark::State& state) {
  static AccountDatabase database;
  if (!database.error.empty()) {
    state.SkipWithError(database.error.c_str());
    return;
  }
  if (database.next("1") != kFirst + kUsed || database.next("2") != kFirst + kBaselineUsed) {
    state.SkipWithError("a wrong next number");
    return;
  }
  qmSql_SetStatementObserver(countStatement);
  statements = 0;
  long calls = 0;
  talvo_bench::PairedTimer timer;
  for (auto _ : state) {
    timer.run(
        state, [&] { benchmark::DoNotOptimize(database.next("1")); },
        [&] { benchmark::DoNotOptimize(database.next("2")); });
    calls += 2;
  }
  qmSql_SetStatementObserver(nullptr);
  timer.report(state);
  state.counters["statements_per_call"] = calls > 0 ? static_cast<double>(statements) / calls : 0;
}
BENCHMARK(BM_NextAccountNumber)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
