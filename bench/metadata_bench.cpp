// Cost of reading the table metadata (InitializeMySql) from the test server
// for a database of 100 tables, and the number of requests it sends per
// table: statements seen by the statement observer plus field-list calls;
// beside it in the same iteration the same statements sent by a plain
// mysql_query.
#include "bench_ratio.h"

#include <benchmark/benchmark.h>

#include "qm_sql.h"
#include "qm_sqlmeta.h"
#include "qm_system.h"

#include <dlfcn.h>
#include <mysql.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::atomic<long> fieldLists{0};
std::atomic<long> statements{0};
std::vector<std::string> statementTexts;

void countStatement(const char* text, unsigned long length) {
  statements.fetch_add(1, std::memory_order_relaxed);
  if (text != nullptr) statementTexts.emplace_back(text, length);
}

constexpr int kTables = 100;

// A connection to a scratch database on the test server, or null.
MYSQL* openScratchDatabase(std::string* name) {
  const char* socket = std::getenv("TALVO_TEST_MYSQL_SOCKET");
  if (socket == nullptr || *socket == '\0') return nullptr;
  MYSQL* connection = mysql_init(nullptr);
  if (mysql_real_connect(connection, nullptr, std::getenv("TALVO_TEST_MYSQL_USER"), nullptr,
                         nullptr, 0, socket, 0) == nullptr) {
    mysql_close(connection);
    return nullptr;
  }
  *name = "talvo_bench_" + std::to_string(getpid());
  const std::string create = "create database `" + *name + "` character set utf8";
  if (mysql_query(connection, create.c_str()) != 0 ||
      mysql_select_db(connection, name->c_str()) != 0 || !qmSql_SetupSession(connection)) {
    mysql_close(connection);
    return nullptr;
  }
  return connection;
}

bool createTables(MYSQL* connection) {
  for (int k = 0; k < kTables; ++k) {
    std::string create = "create table tab" + std::to_string(k) +
                         " (Mandant_Id varchar(10) not null, Touched char(1), "
                         "User_Id varchar(20), ListRec int, NAME varchar(80), "
                         "TYP enum('J','N') default 'N', TEXT blob, BETRAG decimal(10,2)";
    for (int c = 0; c < 12; ++c) create += ", F" + std::to_string(c) + " varchar(40)";
    create += ", primary key (Mandant_Id, NAME))";
    if (mysql_query(connection, create.c_str()) != 0) return false;
  }
  return true;
}

void BM_InitializeMySql(benchmark::State& state) {
  modul_init_mode = 3;
  std::string name;
  MYSQL* connection = openScratchDatabase(&name);
  if (connection == nullptr) {
    state.SkipWithError("no test database (TALVO_TEST_MYSQL_SOCKET)");
    return;
  }
  if (!createTables(connection)) {
    state.SkipWithError(mysql_error(connection));
  } else {
    qmSql_SetStatementObserver(countStatement);
    statements = 0;
    fieldLists = 0;
    talvo_bench::PairedTimer timer;
    for (auto _ : state) {
      statementTexts.clear();
      timer.timeSubject(state, [&] { benchmark::DoNotOptimize(InitializeMySql(connection, db)); });
      // The plain client: the same statements with mysql_query, every
      // result fetched.
      const std::vector<std::string> sent = statementTexts;
      timer.timeBaseline([&] {
        for (const std::string& text : sent) {
          if (mysql_real_query(connection, text.data(), text.size()) != 0) continue;
          if (MYSQL_RES* result = mysql_store_result(connection)) {
            while (mysql_fetch_row(result) != nullptr) {
            }
            mysql_free_result(result);
          }
        }
      });
    }
    timer.report(state);
    qmSql_SetStatementObserver(nullptr);
    const double runs = static_cast<double>(state.iterations());
    // One "show tables;" per run; the rest is per table.
    state.counters["requests_per_table"] =
        (static_cast<double>(statements + fieldLists) - runs) / (runs * kTables);
    state.counters["tables"] = kTables;
    ResetMySql();
  }
  const std::string drop = "drop database `" + name + "`";
  mysql_query(connection, drop.c_str());
  mysql_close(connection);
}

BENCHMARK(BM_InitializeMySql)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

// Counts the field-list requests of the metadata reader.
extern "C" MYSQL_RES* mysql_list_fields(MYSQL* connection, const char* table, const char* wild) {
  using ListFields = MYSQL_RES* (*)(MYSQL*, const char*, const char*);
  static const auto next = reinterpret_cast<ListFields>(dlsym(RTLD_NEXT, "mysql_list_fields"));
  fieldLists.fetch_add(1, std::memory_order_relaxed);
  return next(connection, table, wild);
}
