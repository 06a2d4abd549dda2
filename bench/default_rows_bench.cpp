// Writing a default-row set of a new client: 20,000 generated rows through
// qmSql_setFieldValues (one lock, one transaction, one insert per row)
// beside a plain loop sending the same inserts in one transaction on the
// same connection. The counter "ratio" is the set's time over the loop's
// (goal: at most 1.3), "extra_statements" what the set sends beyond one
// insert per row (a fixed few).
#include "qm_client.h"
#include "qm_sql.h"
#include "qm_sqlmeta.h"
#include "qm_system.h"
#include "qm_trace.h"

#include <benchmark/benchmark.h>
#include <mysql.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

constexpr int kRows = 20000;

long statementsSent = 0;
void countStatement(const char*, unsigned long) { ++statementsSent; }

// A scratch database with a client table and the table of the set, the
// framework's connection on it and client 1 current; dropped at the end.
struct RowsDatabase {
  std::string folder;
  std::string name;
  std::string error;
  DefaultRowSet set;

  RowsDatabase() {
    char pattern[] = "/tmp/talvo-defaultrows-bench-XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
      error = "mkdtemp failed";
      return;
    }
    folder = pattern;
    ctrace_init("Talvo default-rows benchmark", folder.c_str(), "default_rows_bench", 0);
    modul_init_mode = 3;
    if (!connect() || !run("create table mandant (Mandant_Id int not null, Touched char(1), "
                           "User_Id char(4), ListRec int, MANDANTEN_NR int not null, "
                           "primary key (MANDANTEN_NR))") ||
        !run("insert into mandant values (1,'','',0,1)") ||
        !run("create table posten (Mandant_Id int not null, Touched char(1) default '0', "
             "User_Id char(4), ListRec int default 0, NR int not null, NAME varchar(80), "
             "ORT varchar(40), primary key (Mandant_Id, NR)) engine=InnoDB"))
      return;
    if (!InitializeMySql(mysql, db)) {
      error = "InitializeMySql failed";
      return;
    }
    const int mandant = dbnr_noinfo("mandant");
    for (int k = 0; k < db[mandant]->columnCount; ++k)
      if (std::strcmp(db[mandant]->columns[k]->columnName, "MANDANTEN_NR") == 0)
        qm_valcpy(db, mandant, k, "1");
    set.table = "posten";
    set.columns = {"NR", "NAME", "ORT"};
    for (int nr = 1; nr <= kRows; ++nr)
      set.rows.push_back({std::to_string(nr), "Bank " + std::to_string(nr) + " Müller's",
                          "Ort " + std::to_string(nr % 977)});
  }

  ~RowsDatabase() {
    ResetMySql();
    if (mysql != nullptr) {
      if (!name.empty()) run("drop database `" + name + "`");
      mysql_close(mysql);
      mysql = nullptr;
    }
    std::error_code ignored;
    if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
  }

  bool run(const std::string& statement) {
    if (mysql_real_query(mysql, statement.data(), statement.size()) == 0) return true;
    error = mysql_error(mysql);
    return false;
  }

  bool connect() {
    const char* socket = std::getenv("TALVO_TEST_MYSQL_SOCKET");
    const char* user = std::getenv("TALVO_TEST_MYSQL_USER");
    if (socket == nullptr || *socket == '\0') {
      error = "TALVO_TEST_MYSQL_SOCKET not set";
      return false;
    }
    mysql = mysql_init(nullptr);
    if (mysql_real_connect(mysql, nullptr, user, nullptr, nullptr, 0, socket, 0) == nullptr) {
      error = mysql_error(mysql);
      return false;
    }
    const std::string candidate = "talvo_defaultrows_bench_" + std::to_string(getpid());
    if (!run("create database `" + candidate + "` character set utf8")) return false;
    name = candidate;
    if (mysql_select_db(mysql, name.c_str()) != 0 || !qmSql_SetupSession(mysql)) {
      error = mysql_error(mysql);
      return false;
    }
    return true;
  }

  // The same inserts in one transaction, sent directly.
  bool plainLoop() {
    if (!run("set autocommit=0;")) return false;
    for (const std::vector<std::string>& row : set.rows) {
      std::string statement = "insert into `posten` (`NR`,`NAME`,`ORT`,mandant_id) values (";
      for (const std::string& value : row) statement += qmSql_Literal(mysql, value) + ",";
      statement += "\"1\");";
      if (!run(statement)) return false;
    }
    return run("commit;") && run("set autocommit=1;");
  }
};

using Clock = std::chrono::steady_clock;

void BM_DefaultRowSet20000(benchmark::State& state) {
  static RowsDatabase database;
  if (!database.error.empty()) {
    state.SkipWithError(database.error.c_str());
    return;
  }
  double setSeconds = 0, loopSeconds = 0;
  long extra = 0;
  for (auto _ : state) {
    database.run("truncate table posten");
    statementsSent = 0;
    qmSql_SetStatementObserver(countStatement);
    const auto t0 = Clock::now();
    const bool written = qmSql_setFieldValues(nullptr, nullptr, database.set);
    const auto t1 = Clock::now();
    qmSql_SetStatementObserver(nullptr);
    extra += statementsSent - kRows;
    database.run("truncate table posten");
    const auto t2 = Clock::now();
    const bool looped = database.plainLoop();
    const auto t3 = Clock::now();
    if (!written || !looped) {
      state.SkipWithError("an insert failed");
      return;
    }
    setSeconds += std::chrono::duration<double>(t1 - t0).count();
    loopSeconds += std::chrono::duration<double>(t3 - t2).count();
  }
  state.counters["ratio"] = loopSeconds > 0 ? setSeconds / loopSeconds : 0;
  state.counters["extra_statements"] =
      static_cast<double>(extra) / static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_DefaultRowSet20000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
