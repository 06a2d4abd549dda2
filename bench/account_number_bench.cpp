// The next free account number of a new address: _findNextKontoNummer for
// a client with 60,000 used numbers in one run from the range's start (the
// first free number lies behind all of them; a posting and a voucher name
// each of them as well), against the plain work for the same answer in the
// same iteration: the client's numbers of the range read from the three
// tables with the client library, the first one none of them holds found
// in a sorted copy. Every used number must be looked at, so a client with
// few numbers is no baseline. One statement per call, counted at the
// statement seam.
#include "office_bookkeeping.h"

#include "qm_sql.h"
#include "qm_sqlmeta.h"

#include "bench_database.h"
#include "bench_ratio.h"

#include <benchmark/benchmark.h>
#include <mysql.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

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

  // The baseline: the same answer from a plain read of the used numbers.
  long plainNext(const char* client) {
    std::string query;
    for (const auto& [table, column] : {std::pair{"adressen", "KONTENNUMMER"},
                                        {"kontobew", "KONTO"}, {"kontobew", "GEGEN"},
                                        {"beleg", "KONTO"}, {"beleg", "GEGEN"}})
      query += std::string(query.empty() ? "" : " union all ") + "select " + column + " from " +
               table + " where Mandant_Id = '" + client + "' and " + column + " between " +
               std::to_string(kFirst) + " and " + std::to_string(kLast);
    if (mysql_real_query(connection, query.data(), query.size()) != 0) return -1;
    MYSQL_RES* result = mysql_store_result(connection);
    if (result == nullptr) return -1;
    std::vector<long> used;
    used.reserve(mysql_num_rows(result));
    while (MYSQL_ROW row = mysql_fetch_row(result)) used.push_back(std::atol(row[0]));
    mysql_free_result(result);
    std::sort(used.begin(), used.end());
    long next = kFirst;
    for (const long number : used) {
      if (number > next) break;
      if (number == next) ++next;
    }
    return next;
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
  if (database.next("1") != kFirst + kUsed || database.next("2") != kFirst + kBaselineUsed ||
      database.plainNext("1") != kFirst + kUsed) {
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
        [&] { benchmark::DoNotOptimize(database.plainNext("1")); });
    ++calls;
  }
  qmSql_SetStatementObserver(nullptr);
  timer.report(state);
  state.counters["statements_per_call"] = calls > 0 ? static_cast<double>(statements) / calls : 0;
}
// The baseline reads all 60,000 numbers: left to choose the iterations by
// the subject's time alone, the run would spend minutes in it.
BENCHMARK(BM_NextAccountNumber)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
