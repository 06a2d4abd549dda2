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

#include "bench_database.h"
#include "bench_ratio.h"

#include <benchmark/benchmark.h>
#include <mysql.h>

#include <string>

namespace {

constexpr int kRows = 20000;

long statementsSent = 0;
void countStatement(const char*, unsigned long) { ++statementsSent; }

// The scratch database with the table of the set and client 1 current.
struct RowsDatabase : ScratchDatabase {
  DefaultRowSet set;

  RowsDatabase() : ScratchDatabase("defaultrows") {
    if (!error.empty() ||
        !run("create table posten (Mandant_Id int not null, Touched char(1) default '0', "
             "User_Id char(4), ListRec int default 0, NR int not null, NAME varchar(80), "
             "ORT varchar(40), primary key (Mandant_Id, NR)) engine=InnoDB") ||
        !readMetadata())
      return;
    set.table = "posten";
    set.columns = {"NR", "NAME", "ORT"};
    for (int nr = 1; nr <= kRows; ++nr)
      set.rows.push_back({std::to_string(nr), "Bank " + std::to_string(nr) + " Müller's",
                          "Ort " + std::to_string(nr % 977)});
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

void BM_DefaultRowSet20000(benchmark::State& state) {
  static RowsDatabase database;
  if (!database.error.empty()) {
    state.SkipWithError(database.error.c_str());
    return;
  }
  talvo_bench::PairedTimer timer;
  long extra = 0;
  bool written = true;
  bool looped = true;
  for (auto _ : state) {
    database.run("truncate table posten");
    statementsSent = 0;
    qmSql_SetStatementObserver(countStatement);
    timer.timeSubject(state, [&] { written = qmSql_setFieldValues(nullptr, nullptr, database.set); });
    qmSql_SetStatementObserver(nullptr);
    extra += statementsSent - kRows;
    database.run("truncate table posten");
    timer.timeBaseline([&] { looped = database.plainLoop(); });
    if (!written || !looped) {
      state.SkipWithError("an insert failed");
      return;
    }
  }
  timer.report(state);
  state.counters["extra_statements"] =
      static_cast<double>(extra) / static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_DefaultRowSet20000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
