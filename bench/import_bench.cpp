// The database import of 20,000 address rows from a second database on the
// server, beside a plain loop that runs the same prepared insert with the
// same values bound row by row. The import must stay near the loop: one
// prepared statement per table, no text building per value.
#include "qm_answers.h"
#include "qm_client.h"
#include "qm_schema.h"
#include "qm_sql.h"
#include "qm_sqlmeta.h"
#include "qm_system.h"

#include "bench_database.h"
#include "bench_ratio.h"

#include <benchmark/benchmark.h>
#include <mysql.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Measures a bulk import against a hand-written copy loop on one scratch database. The fixture
// builds the source and target tables once and puts the source's location into the global
// talvosys, since the import call itself gets no such argument. While the import runs, a statement
// observer records its insert text, and the baseline then prepares that same text, so the import
// has to run first in every iteration. The target table is emptied before both halves.
constexpr int kRows = 20000;

// Cuts a value that is too long and always terminates it: with size 8, "localhost" is stored as
// "localho".
void setField(char* field, std::size_t size, const std::string& value) {
  std::snprintf(field, size, "%s", value.c_str());
}

// A function-level list, because the observer callback has no context argument through which to
// reach the benchmark's locals.
std::vector<std::string>& observedInserts() {
  static std::vector<std::string> texts;
  return texts;
}
// The comparison is case-sensitive and covers the first 11 characters, so other statements leave
// the list unchanged.
void observe(const char* statement, unsigned long length) {
  if (std::strncmp(statement, "insert into", 11) == 0)
    observedInserts().emplace_back(statement, length);
}

struct ImportDatabases : ScratchDatabase {
  std::string source;

  // Each early return leaves the reason in error, which the benchmark checks before it uses the
  // fixture.
  ImportDatabases() : ScratchDatabase("import") {
    if (!error.empty()) return;
    for (const SchemaTable& table : qmSql_SchemaTables())
      if (std::strcmp(table.name, "adressen") == 0) _mysql_createtable(table.definition, table.name);
    // Set before the database is created, so the destructor also tries the drop when a later step
    // fails.
    source = name + "_quelle";
    if (!run("create database `" + source + "` character set utf8") ||
        !run("create table `" + source + "`.adressen (Mandant_Id int, SUCHBEGRIFF varchar(50) "
             "not null, KUNDENNUMMER int, KONTENNUMMER int, NAME varchar(80), ORT varchar(50), "
             "MEMO blob, primary key (SUCHBEGRIFF))"))
      return;
    // Twenty statements of 1,000 rows each. kRows must stay a multiple of 1,000, as the inner loop
    // always writes a full block.
    for (int first = 0; first < kRows; first += 1000) {
      std::string insert = "insert into `" + source + "`.adressen values ";
      for (int nr = first; nr < first + 1000; ++nr) {
        if (nr != first) insert += ',';
        // Row 7 becomes S7, 7, 10007, a name with a double quote and a trailing backslash, Ort 7
        // and a memo of seven m. Every fifth memo is null, which also covers the multiples of 300,
        // so no memo is an empty string.
        insert += "(1,'S" + std::to_string(nr) + "'," + std::to_string(nr) + "," +
                  std::to_string(10000 + nr) + ",'Name \"" + std::to_string(nr) + "\\\\',"
                  "'Ort " + std::to_string(nr % 97) + "'," +
                  (nr % 5 == 0 ? std::string("null") : "repeat('m'," + std::to_string(nr % 300) + ")") +
                  ")";
      }
      if (!run(insert)) return;
    }
    if (!readMetadata()) return;
    setField(talvosys.importUser, sizeof talvosys.importUser, std::getenv("TALVO_TEST_MYSQL_USER"));
    setField(talvosys.importPassword, sizeof talvosys.importPassword, "");
    setField(talvosys.importDatabase, sizeof talvosys.importDatabase, source);
    setField(talvosys.importHost, sizeof talvosys.importHost, "localhost");
    setenv("QMSQL_UNIX_PORT", std::getenv("TALVO_TEST_MYSQL_SOCKET"), 1);
  }
  // Runs before the base class is destroyed, so the connection is still there for the drop.
  ~ImportDatabases() {
    if (!source.empty()) run("drop database `" + source + "`");
  }
  // Returns -1 when the query or its result fails.
  long rows() {
    if (!run("select count(*) from adressen")) return -1;
    MYSQL_RES* result = mysql_store_result(connection);
    MYSQL_ROW row = result != nullptr ? mysql_fetch_row(result) : nullptr;
    const long count = row != nullptr ? std::atol(row[0]) : -1;
    if (result != nullptr) mysql_free_result(result);
    return count;
  }
};

// The plain loop: the source rows fetched, the import's insert prepared
// once and executed for each row with its values bound.
void plainCopy(MYSQL* connection, const std::string& source, const std::string& insertText) {
  const std::string select = "select SUCHBEGRIFF,KUNDENNUMMER,KONTENNUMMER,NAME,ORT,MEMO from `" +
                             source + "`.adressen;";
  if (mysql_real_query(connection, select.data(), select.size()) != 0) return;
  // Buffers the whole result in the client, which leaves the connection free for the inserts while
  // the rows are walked.
  MYSQL_RES* rows = mysql_store_result(connection);
  MYSQL_STMT* insert = mysql_stmt_init(connection);
  if (rows == nullptr || insert == nullptr ||
      mysql_stmt_prepare(insert, insertText.data(), insertText.size()) != 0) {
    if (rows != nullptr) mysql_free_result(rows);
    if (insert != nullptr) mysql_stmt_close(insert);
    return;
  }
  const unsigned fields = mysql_num_fields(rows);
  // One bind more than the six selected columns: index 0 is the constant client, and column i goes
  // to bind i + 1. The insert's placeholders must therefore be the client followed by the columns
  // in the select's order.
  std::vector<MYSQL_BIND> binds(fields + 1);
  std::vector<unsigned long> lengths(fields + 1);
  std::vector<my_bool> nulls(fields + 1);
  char client[] = "1";
  for (unsigned i = 0; i <= fields; ++i) {
    binds[i].buffer_type = MYSQL_TYPE_STRING;
    binds[i].length = &lengths[i];
    binds[i].is_null = &nulls[i];
  }
  binds[0].buffer = client;
  lengths[0] = 1;
  while (MYSQL_ROW row = mysql_fetch_row(rows)) {
    const unsigned long* fetched = mysql_fetch_lengths(rows);
    for (unsigned i = 0; i < fields; ++i) {
      binds[i + 1].buffer = row[i];
      lengths[i + 1] = fetched[i];
      nulls[i + 1] = row[i] == nullptr;
    }
    // Bound again for every row, because the buffer pointers move to the newly fetched row.
    if (mysql_stmt_bind_param(insert, binds.data()) == 0) mysql_stmt_execute(insert);
  }
  mysql_stmt_close(insert);
  mysql_free_result(rows);
}

void BM_DatabaseImport(benchmark::State& state) {
  // Static, so a repeated call reuses the filled source.
  static ImportDatabases databases;
  if (!databases.error.empty()) {
    state.SkipWithError(databases.error.c_str());
    return;
  }
  qmSql_SetStatementObserver(observe);
  talvo_bench::PairedTimer timer;
  long copied = 0;
  for (auto _ : state) {
    databases.run("delete from adressen");
    observedInserts().clear();
    timer.timeSubject(state, [&] {
      qm_QueueAnswer(-1);
      qm_DatabaseImportRun(nullptr);
    });
    copied += databases.rows();
    // Zero would leave the baseline without a text, and more than one would mean the insert was
    // not prepared just once.
    if (observedInserts().size() != 1) {
      state.SkipWithError("not one prepared insert for the table");
      break;
    }
    const std::string insertText = observedInserts().front();
    databases.run("delete from adressen");
    timer.timeBaseline([&] { plainCopy(databases.connection, databases.source, insertText); });
  }
  // Also reached after the break above, so later statements are no longer recorded.
  qmSql_SetStatementObserver(nullptr);
  timer.report(state);
  state.SetItemsProcessed(copied);
  state.counters["rows_per_run"] =
      static_cast<double>(copied) / static_cast<double>(state.iterations() > 0 ? state.iterations() : 1);
}
// Three iterations with two fills each insert 120,000 rows in all.
BENCHMARK(BM_DatabaseImport)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
