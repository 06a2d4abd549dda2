// Opening the address list adressen_sl on 50,000 addresses of client 1:
// the first show (one select, every row into the grid) beside the same
// select by mysql_store_result put into a bare Xbae matrix; a re-open
// without a save (no select, no row work) beside mapping and raising the
// shell; and a calling value that matches nothing (one pass over the first
// column per shortening step) beside those passes written plainly.
#include "office_forms.h"

#include "qm_frame.h"
#include "qm_grid.h"
#include "qm_schema.h"
#include "qm_sql.h"
#include "qm_sqlmeta.h"
#include "qm_view.h"

#include "bench_database.h"
#include "bench_frame.h"
#include "bench_ratio.h"

#include <Xbae/Matrix.h>
#include <Xm/Form.h>
#include <benchmark/benchmark.h>
#include <mysql.h>
#include <strings.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Times adressen_sl from three starting states, each beside a baseline in the same iteration. One
// ListSetup, made at the first call of setup, holds the scratch database, the owner view whose
// SUCHBEGRIFF is the calling value, and the bare matrix. The list outlives a call, so each
// benchmark first puts it into its starting state: the first show marks the table as modified
// before each call, the other two load the list once before the timed loop.
constexpr int kAddresses = 50000;
// Shares no first letter with the MEIER keys of fill, so none of its shortened forms, down to QQ,
// finds a row.
constexpr const char* kNoMatch = "QQQQQQQQQQ";

// At namespace level because the observer is a plain function without a context argument; set to 0
// before each counted iteration.
long selectsSent = 0;
void countSelect(const char* statement, unsigned long) {
  if (std::strncmp(statement, "select", 6) == 0) ++selectsSent;
}

struct ListSetup {
  std::string error;
  ScratchDatabase* database = nullptr;
  ViewRecord* owner = nullptr;
  Widget matrix = nullptr;  // the bare matrix of the baseline
  short table = -1;

  ListSetup() {
    static std::string name = "selection_list_bench" + std::to_string(static_cast<long>(getpid()));
    if (!talvo_bench::startFrame(name.data(), 1) || qmWidget_TopLevel == nullptr) {
      error = "no frame";
      return;
    }
    database = new ScratchDatabase("sellist");
    if (!database->error.empty()) {
      error = database->error;
      return;
    }
    // The tables have to exist before fill, and the metadata is read last. The first failure ends
    // the chain; the fixed text serves when the database itself has noted no error.
    if (qm_CreateTableDefinitions(nullptr, 0, 0) != 1 || !fill() || !database->readMetadata()) {
      error = database->error.empty() ? "the addresses could not be made" : database->error;
      return;
    }
    table = static_cast<short>(dbnr_noinfo("adressen"));
    if (!qm_AllocCBMemory(&owner, nullptr, "selection_list_bench") ||
        !qmSql_CloneDBTbl(owner->tables, db, "adressen")) {
      error = "no owner view";
      return;
    }
    owner->mainTable = owner->currentTable = table;
    Widget shell =
        XtVaCreatePopupShell("baseline", topLevelShellWidgetClass, qmWidget_TopLevel, nullptr);
    Widget form = XtVaCreateManagedWidget("form", xmFormWidgetClass, shell, nullptr);
    // A core font: the matrix draws with a font struct of its own.
    Arg fontArgs[2];
    XtSetArg(fontArgs[0], XmNfontName, "fixed");
    XtSetArg(fontArgs[1], XmNfontType, XmFONT_IS_FONT);
    XmRendition rendition = XmRenditionCreate(shell, const_cast<char*>(XmFONTLIST_DEFAULT_TAG),
                                              fontArgs, 2);
    XmRenderTable font = XmRenderTableAddRenditions(nullptr, &rendition, 1, XmMERGE_REPLACE);
    XmRenditionFree(rendition);
    // The ten columns must agree with the ten cells per row that plainLoad builds; the rows come
    // from there.
    matrix = XtVaCreateManagedWidget("matrix", xbaeMatrixWidgetClass, form, XmNrenderTable, font,
                                     XmNfontList, font, XmNlabelFont, font, XmNcolumns, 10,
                                     XmNrows, 0, nullptr);
    XtRealizeWidget(shell);
  }

  bool fill() {
    // Fifty inserts of 1,000 rows, the last from 49001 to 50000. The inner loop does not test
    // kAddresses, so the count has to be a multiple of 1,000: 50,500 would give 51,000 rows.
    for (int first = 1; first <= kAddresses; first += 1000) {
      std::string insert =
          "insert into adressen (Mandant_Id, KONTENNUMMER, SUCHBEGRIFF, NAME, TYP, LAND, ORT, "
          "TELEFON1, EMAIL, KENNUNG) values ";
      for (int nr = first; nr < first + 1000; ++nr) {
        const std::string number = std::to_string(nr);
        if (nr != first) insert += ',';
        insert += "('1'," + number + ",'MEIER" + number + "','Meier " + number +
                  "','1','D','Köln','0221 " + number + "','m" + number + "@example.org','K')";
      }
      if (!database->run(insert)) return false;
    }
    return true;
  }

  // The list shown once with an empty calling value.
  void loadOnce() {
    setOwnerValue("");
    adressen_sl(qmWidget_TopLevel, owner, nullptr);
  }

  // Writes into the owner view's copy of the table record, not into the database. The column is
  // found by name; a table without it stays as it is.
  void setOwnerValue(const char* value) {
    const TableRecord* copy = owner->tables[table];
    for (int k = 0; k < copy->columnCount; ++k)
      if (std::strcmp(copy->columns[k]->columnName, "SUCHBEGRIFF") == 0)
        qm_valcpy(owner->tables, table, k, value);
  }
};

ListSetup& setup() {
  static ListSetup instance;
  return instance;
}

// The set-up, or null after reporting why it is missing.
ListSetup* readySetup(benchmark::State& state) {
  ListSetup& s = setup();
  if (s.error.empty()) return &s;
  state.SkipWithError(s.error.c_str());
  return nullptr;
}

// An entry holds the address of a view pointer, which is read at the time of the call, so the
// callers ask after adressen_sl has run. Null when no entry has the tag.
ViewRecord* listView() {
  for (const office::ListEntry& entry : office::officeLists())
    if (std::strcmp(entry.tag, "adressen_sl") == 0) return *entry.view;
  return nullptr;
}

// The list's statement by mysql_store_result, its rows into the bare matrix.
void plainLoad(ListSetup& s, const std::string& statement) {
  // Empties the matrix first, so repeated runs do not pile up rows; the clearing counts in the
  // baseline's time.
  XbaeMatrixDeleteRows(s.matrix, 0, XbaeMatrixNumRows(s.matrix));
  if (mysql_real_query(mysql, statement.data(), statement.size()) != 0) return;
  MYSQL_RES* result = mysql_store_result(mysql);
  if (result == nullptr) return;
  const unsigned fields = mysql_num_fields(result);
  const int rows = static_cast<int>(mysql_num_rows(result));
  std::vector<String> cells;
  // One flat array, row after row: 50,000 rows take 500,000 pointers. The statement has 11
  // columns, so the last, MANDANT_ID, is dropped; NULL becomes an empty cell.
  cells.reserve(static_cast<std::size_t>(rows) * 10);
  while (MYSQL_ROW row = mysql_fetch_row(result))
    for (unsigned c = 0; c < 10; ++c) cells.push_back(c < fields && row[c] ? row[c] : const_cast<char*>(""));
  // The cells point into the stored result, so it may be freed only after this call.
  XbaeMatrixAddRows(s.matrix, 0, cells.data(), nullptr, nullptr, rows);
  mysql_free_result(result);
}

std::string listStatement() {
  return "select `SUCHBEGRIFF`,`KONTENNUMMER`,`NAME`,`LAND`,`ORT`,`TELEFON1`,`EMAIL`,`KENNUNG`,"
         "`ERSTER_KONTAKT`,`LISTREC`,`MANDANT_ID` from `adressen` where mandant_id=\"1\" and "
         "(`SUCHBEGRIFF` like '%' and typ!=\"9\") order by `SUCHBEGRIFF`;";
}

void BM_SelectionListFirstShow(benchmark::State& state) {
  ListSetup* ready = readySetup(state);
  if (ready == nullptr) return;
  ListSetup& s = *ready;
  s.setOwnerValue("");
  talvo_bench::PairedTimer timer;
  long selects = 0;
  for (auto _ : state) {
    // Without this mark the second and third iterations would be re-opens that send no select.
    qmSQL_setTableModified(nullptr, db, s.table, 1);
    selectsSent = 0;
    // plainLoad calls the client library directly, so it adds nothing to the count although the
    // observer is set for both sides.
    qmSql_SetStatementObserver(countSelect);
    timer.run(
        state, [&] { adressen_sl(qmWidget_TopLevel, s.owner, nullptr); },
        [&] { plainLoad(s, listStatement()); });
    qmSql_SetStatementObserver(nullptr);
    selects += selectsSent;
  }
  timer.report(state);
  state.counters["selects_per_show"] = static_cast<double>(selects) / state.iterations();
  ViewRecord* list = listView();
  state.counters["rows"] = list != nullptr ? qmTbl_GetNumRows(list->fields[0]->widget) : 0;
}
BENCHMARK(BM_SelectionListFirstShow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SelectionListReopen(benchmark::State& state) {
  ListSetup* ready = readySetup(state);
  if (ready == nullptr) return;
  ListSetup& s = *ready;
  s.loadOnce();
  ViewRecord* list = listView();
  talvo_bench::PairedTimer timer;
  long selects = 0;
  for (auto _ : state) {
    selectsSent = 0;
    qmSql_SetStatementObserver(countSelect);
    timer.run(
        state, [&] { adressen_sl(qmWidget_TopLevel, s.owner, nullptr); },
        [&] {
          XtMapWidget(list->shell);
          XRaiseWindow(XtDisplay(list->shell), XtWindow(list->shell));
          // Waits until the server has handled the map and the raise; otherwise only the queueing
          // of the requests would be timed.
          XSync(XtDisplay(list->shell), False);
        });
    qmSql_SetStatementObserver(nullptr);
    selects += selectsSent;
  }
  timer.report(state);
  state.counters["selects_per_reopen"] = static_cast<double>(selects) / state.iterations();
}
BENCHMARK(BM_SelectionListReopen)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_SelectionListNoMatch(benchmark::State& state) {
  ListSetup* ready = readySetup(state);
  if (ready == nullptr) return;
  ListSetup& s = *ready;
  // loadOnce empties the calling value, so kNoMatch has to be set after it.
  s.loadOnce();
  s.setOwnerValue(kNoMatch);
  Widget grid = listView()->fields[0]->widget;
  const int rows = qmTbl_GetNumRows(grid);
  talvo_bench::PairedTimer timer;
  long found = 0;
  for (auto _ : state) {
    // Lengths 10 down to 2 make nine passes, 450,000 comparisons over 50,000 rows.
    timer.run(
        state, [&] { adressen_sl(qmWidget_TopLevel, s.owner, nullptr); },
        [&] {
          // One pass over the first column per shortening step.
          for (std::size_t length = std::strlen(kNoMatch); length >= 2; --length)
            for (int row = 0; row < rows; ++row)
              if (strncasecmp(XbaeMatrixGetCell(grid, row, 0), kNoMatch, length) == 0) ++found;
        });
  }
  benchmark::DoNotOptimize(found);
  timer.report(state);
}
BENCHMARK(BM_SelectionListNoMatch)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
