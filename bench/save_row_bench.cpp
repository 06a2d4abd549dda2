// Saving rows one by one as office code and imports do: 5,000 `orte` rows
// through SaveCB (existence select, lock, insert, unlock, each through the
// client rule) beside a plain loop sending the same statements, built with
// qmSql_Name and qmSql_Literal, on the same connection in the same run.
#include "qm_probes.h"
#include "qm_schema.h"
#include "qm_sql.h"
#include "qm_sqlmeta.h"
#include "qm_system.h"
#include "qm_trace.h"
#include "qm_view.h"
#include "qm_view_data.h"

#include "bench_ratio.h"
#include "bench_scratch.h"

#include <benchmark/benchmark.h>
#include <mysql.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Each iteration writes this many rows twice, once through SaveCB and once by plain statements.
constexpr int kRows = 5000;

// A scratch office database with client 1 current, the framework's
// connection on it and a view holding a copy of `orte`; dropped at the end.
struct OfficeDatabase {
  // Stays empty until the database has been created, so the destructor drops only a database that
  // this object made.
  std::string name;
  std::string error;
  ViewRecord* view = nullptr;
  // The table's index in both `db` and the view's tables. A negative value marks a failed set-up,
  // with the reason in `error`.
  int orte = -1;

  OfficeDatabase() {
    const std::string folder = talvo_bench::scratchFolder("saverow");
    ctrace_init("Talvo save-row benchmark", folder.c_str(), "save_row_bench", 0);
    modul_init_mode = 3;
    if (!connect()) return;
    if (qm_CreateTableDefinitions(nullptr, 0, 0) != 1 || !InitializeMySql(mysql, db)) {
      error = "the office schema could not be made";
      return;
    }
    const int mandant = dbnr_noinfo("mandant");
    // Makes client 1 current by setting it in the framework's own record of `mandant`; sendPlainly
    // writes the same "1" as its client literal.
    for (int k = 0; mandant > 0 && k < db[mandant]->columnCount; ++k)
      if (std::strcmp(db[mandant]->columns[k]->columnName, "MANDANTEN_NR") == 0)
        qm_valcpy(db, mandant, k, "1");
    orte = dbnr_noinfo("orte");
    if (orte <= 0 || !qm_AllocCBMemory(&view, nullptr, "save_row_bench") ||
        !qmSql_CloneDBTbl(view->tables, db, "orte")) {
      error = "no view on orte";
      // The look-up may have given 0 or a valid index before a later step failed, so the index is
      // put back to the failure mark that the benchmark tests.
      orte = -1;
      return;
    }
    view->mainTable = view->currentTable = static_cast<short>(orte);
  }

  // The order matters: the view and the framework's state go first, and the drop needs the
  // connection still open. After a failed connect the handle is closed without a drop, because
  // `name` is empty.
  ~OfficeDatabase() {
    if (view != nullptr) qm_FreeCBMemory(&view);
    ResetMySql();
    if (mysql != nullptr) {
      if (!name.empty()) run("drop database `" + name + "`");
      mysql_close(mysql);
      mysql = nullptr;
    }
  }

  bool run(const std::string& statement) {
    // Meant for statements without a result set, since no result is fetched here. The server's
    // message is kept for the caller to report.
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
    // No host, password or database is given: the connection goes through the local socket, and
    // the database does not exist until the next step.
    if (mysql_real_connect(mysql, nullptr, user, nullptr, nullptr, 0, socket, 0) == nullptr) {
      error = mysql_error(mysql);
      return false;
    }
    // The process id keeps benchmark processes running at the same time on separate databases.
    const std::string candidate = "talvo_saverow_bench_" + std::to_string(getpid());
    if (!run("create database `" + candidate + "` character set utf8")) return false;
    name = candidate;
    if (mysql_select_db(mysql, name.c_str()) != 0) {
      error = mysql_error(mysql);
      return false;
    }
    if (!qmSql_SetupSession(mysql)) {
      error = "session set-up failed";
      return false;
    }
    return true;
  }

  // Searches the framework's definition by exact name. fillRow and sendPlainly index the copy with
  // the result directly, so a name passed in must exist in `orte`.
  int column(const char* columnName) const {
    for (int k = 0; k < db[orte]->columnCount; ++k)
      if (std::strcmp(db[orte]->columns[k]->columnName, columnName) == 0) return k;
    return -1;
  }

  // The copy's values of row n, as office code fills them before SaveCB.
  void fillRow(int n) {
    // Row 0 gets NUMMER 1, PLZ P1, ORTSNAME Ort "1" and VORWAHL 01, so no two rows of a pass share
    // a number.
    const std::string number = std::to_string(n + 1);
    qm_valcpy(view->tables, orte, column("NUMMER"), number.c_str());
    qm_valcpy(view->tables, orte, column("PLZ"), ("P" + number).c_str());
    qm_valcpy(view->tables, orte, column("ORTSNAME"), ("Ort \"" + number + "\"").c_str());
    qm_valcpy(view->tables, orte, column("VORWAHL"), ("0" + number).c_str());
  }
};

// The statements SaveCB sends for the copy's row, built by hand.
void sendPlainly(const OfficeDatabase& office) {
  const TableRecord* copy = office.view->tables[office.orte];
  const std::string table = qmSql_Name(copy->sqlName);
  const std::string client = qmSql_Literal(mysql, "1");
  const std::string number =
      qmSql_Literal(mysql, copy->columns[office.column("NUMMER")]->currentValue);
  const std::string exists = "select " + qmSql_Name("MANDANT_ID") + " from " + table +
                             " where ((" + qmSql_Name("MANDANT_ID") + "=" + client + ") and (" +
                             qmSql_Name("NUMMER") + "=" + number + "));";
  // The result has to be fetched and freed before the connection accepts the next statement.
  if (mysql_real_query(mysql, exists.data(), exists.size()) == 0)
    mysql_free_result(mysql_store_result(mysql));
  std::string names;
  std::string values;
  for (int c = 0; c < copy->columnCount; ++c) {
    const ColumnRecord* column = copy->columns[c];
    if (c > 0) {
      names += ',';
      values += ',';
    }
    names += qmSql_Name(column->columnName);
    // Client, touched mark and user are filled in by column position; the other values come from
    // the copy.
    values += c == kColumnMandantId ? client
              : c == kColumnTouched ? qmSql_Literal(mysql, "1")
              : c == kColumnUserId  ? qmSql_Literal(mysql, qm_Username())
                                    : qmSql_Literal(mysql, column->currentValue);
  }
  const std::string lock = "lock tables " + table + " write;";
  const std::string insert = "insert into " + table + " (" + names + ") values (" + values + ");";
  mysql_real_query(mysql, lock.data(), lock.size());
  mysql_real_query(mysql, insert.data(), insert.size());
  mysql_query(mysql, "unlock tables;");
}

void BM_SaveRowsThroughSaveCB(benchmark::State& state) {
  // Static, so the database is set up once and dropped when the process ends, outside the timed
  // passes.
  static OfficeDatabase office;
  if (office.orte < 0) {
    state.SkipWithError(office.error.c_str());
    return;
  }
  talvo_bench::PairedTimer timer;
  long saved = 0;
  for (auto _ : state) {
    // Both passes use the same numbers, so the table is emptied before each one, outside the timed
    // part.
    office.run("delete from orte");
    timer.timeSubject(state, [&] {
      for (int n = 0; n < kRows; ++n) {
        office.fillRow(n);
        saved += SaveCB(nullptr, office.view, nullptr) ? 1 : 0;
      }
    });
    office.run("delete from orte");
    timer.timeBaseline([&] {
      for (int n = 0; n < kRows; ++n) {
        office.fillRow(n);
        sendPlainly(office);
      }
    });
  }
  timer.report(state);
  state.SetItemsProcessed(saved);
  // Three iterations with every save successful give 15000 / 3 = 5000; a smaller figure means
  // SaveCB refused rows.
  state.counters["rows_saved_per_run"] =
      static_cast<double>(saved) / static_cast<double>(std::max<long>(1, state.iterations()));
}
BENCHMARK(BM_SaveRowsThroughSaveCB)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
