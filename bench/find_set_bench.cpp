// The row walk of lists: 20,000 rows through qmSql_FindSet mode 3 into the
// column buffers of a table record. Once the buffers have grown to the
// longest values, distributing a row must allocate nothing.
#include "qm_sql.h"
#include "qm_sqlmeta.h"
#include "qm_system.h"
#include "qm_trace.h"

#include "bench_counters.h"

#include "bench_database.h"
#include "bench_ratio.h"

#include <benchmark/benchmark.h>
#include <mysql.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kRows = 20000;
constexpr char kStatement[] = "select NR,NAME,ORT,BETRAG,DATUM,NOTIZ from liste order by NR;";

// The scratch database with the list of kRows rows and db filled.
struct ListDatabase : ScratchDatabase {
  int liste = -1;

  ListDatabase() : ScratchDatabase("findset") {
    if (!error.empty() || !fill() || !readMetadata()) return;
    liste = dbnr_noinfo("liste");
    if (liste <= 0) {
      error = "tables missing in db";
      liste = -1;
    }
  }

  bool fill() {
    if (!run("create table liste (Mandant_Id varchar(10) not null, Touched char(1), "
             "User_Id varchar(20), ListRec int, NR int not null, NAME varchar(80), "
             "ORT varchar(40), BETRAG double, DATUM date, NOTIZ text, "
             "primary key (Mandant_Id, NR))"))
      return false;
    // Values of varying length, a NULL now and then, and a few notes
    // longer than a short buffer.
    for (int first = 0; first < kRows; first += 1000) {
      std::string insert =
          "insert into liste (Mandant_Id, NR, NAME, ORT, BETRAG, DATUM, NOTIZ) values ";
      for (int nr = first; nr < first + 1000; ++nr) {
        if (nr != first) insert += ',';
        insert += "('1'," + std::to_string(nr) + ",'" +
                  std::string(static_cast<std::size_t>(5 + nr % 60), 'n') + "'," +
                  (nr % 7 == 0 ? std::string("null") : "'Ort " + std::to_string(nr) + "'") +
                  "," + std::to_string(nr * 1.25) + ",'2024-01-" +
                  std::to_string(1 + nr % 28) + "'," +
                  (nr % 3 == 0 ? std::string("null")
                               : "repeat('x'," + std::to_string(nr % 500) + ")") +
                  ")";
      }
      if (!run(insert)) return false;
    }
    return true;
  }
};

// The buffer pointers of every column, to see whether a walk reallocated.
std::vector<const char*> bufferPointers(const TableRecord* table) {
  std::vector<const char*> pointers;
  for (int k = 0; k < table->columnCount; ++k) {
    pointers.push_back(table->columns[k]->currentValue);
    pointers.push_back(table->columns[k]->loadedValue);
    pointers.push_back(table->columns[k]->defaultValue);
  }
  return pointers;
}

// One walk over the list; the number of rows distributed.
long walk(TableRecord* table) {
  MYSQL_RES* result = nullptr;
  long rows = 0;
  int fields = 0;
  qmSql_FindSet(nullptr, kStatement, mysql, &result, table, 0, &rows, &fields, 1);
  long distributed = 0;
  while (qmSql_FindSet(nullptr, kStatement, mysql, &result, table, 0, &rows, &fields, 3))
    ++distributed;
  qmSql_FindSet(nullptr, kStatement, mysql, &result, table, 0, &rows, &fields, 5);
  return distributed;
}

void BM_FindSetWalk(benchmark::State& state) {
  static ListDatabase list;
  if (list.liste < 0) {
    state.SkipWithError(list.error.c_str());
    return;
  }
  TableRecord* table = db[list.liste];
  // The first walk grows the buffers to the longest values.
  if (walk(table) != kRows) {
    state.SkipWithError("the warm-up walk did not see every row");
    return;
  }
  long rows = 0;
  long allocations = 0;
  long regrown = 0;
  talvo_bench::PairedTimer timer;
  for (auto _ : state) {
    MYSQL_RES* result = nullptr;
    long rowCount = 0;
    int fields = 0;
    qmSql_FindSet(nullptr, kStatement, mysql, &result, table, 0, &rowCount, &fields, 1);
    const std::vector<const char*> before = bufferPointers(table);
    const long newBefore = talvo_bench::newCalls.load();
    timer.timeSubject(state, [&] {
      while (qmSql_FindSet(nullptr, kStatement, mysql, &result, table, 0, &rowCount, &fields, 3))
        ++rows;
    });
    allocations += talvo_bench::newCalls.load() - newBefore;
    const std::vector<const char*> after = bufferPointers(table);
    for (std::size_t i = 0; i < before.size(); ++i) regrown += before[i] != after[i];
    qmSql_FindSet(nullptr, kStatement, mysql, &result, table, 0, &rowCount, &fields, 5);
    // The plain client: the same text, every row fetched and its fields touched.
    timer.timeBaseline([&] {
      if (mysql_query(mysql, kStatement) != 0) return;
      MYSQL_RES* plain = mysql_store_result(mysql);
      if (plain == nullptr) return;
      const unsigned int columns = mysql_num_fields(plain);
      while (MYSQL_ROW row = mysql_fetch_row(plain)) {
        const unsigned long* lengths = mysql_fetch_lengths(plain);
        for (unsigned int k = 0; k < columns; ++k) benchmark::DoNotOptimize(row[k] != nullptr ? lengths[k] : 0);
      }
      mysql_free_result(plain);
    });
  }
  timer.report(state);
  state.SetItemsProcessed(rows);
#if defined(TALVO_COUNT_NEW)
  state.counters["allocs_per_row"] =
      static_cast<double>(allocations) / static_cast<double>(std::max<long>(1, rows));
#else
  (void)allocations;
#endif
  state.counters["regrown_buffers"] = static_cast<double>(regrown);
  state.counters["rows_per_walk"] =
      static_cast<double>(rows) / static_cast<double>(std::max<long>(1, state.iterations()));
}
BENCHMARK(BM_FindSetWalk)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
