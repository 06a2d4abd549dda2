// Loading list grids of 1,000 and 20,000 rows from MariaDB with
// table_refresh, beside a plain load in the same run: qmSql_FindSet over the
// same select and the same texts (converted as the grid's columns convert
// them) put into a second matrix with one XbaeMatrixAddRows. Reports the ratio, the time per row and the statements
// per load (one select expected).
#include "bench_database.h"
#include "bench_ratio.h"

#include "qm_grid.h"
#include "qm_numtext.h"
#include "qm_sql.h"
#include "qm_sqlmeta.h"
#include "qm_view.h"

#include <Xbae/Matrix.h>
#include <Xm/Form.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kMostRows = 20000;
constexpr int kColumns = 3;
constexpr const char* kColumnNames[kColumns] = {"NR", "NAME", "BETRAG"};
constexpr const char* kColumnTypes[kColumns] = {"I", "A", "C"};

long statementsSent = 0;
void countStatement(const char*, unsigned long) { ++statementsSent; }

// The scratch database with `posten` of kMostRows rows for client 1, and a
// form on the test display holding the matrices.
struct GridLoadSetup {
  ScratchDatabase database{"gridload"};
  Widget form = nullptr;
  int table = -1;
  std::string error;

  GridLoadSetup() {
    if (!database.error.empty()) {
      error = database.error;
      return;
    }
    if (!database.run("create table posten (Mandant_Id varchar(10) not null, NR int not null, "
                      "NAME varchar(40), BETRAG double(10,2), primary key (Mandant_Id, NR))")) {
      error = database.error;
      return;
    }
    for (int first = 1; first <= kMostRows; first += 1000) {
      std::string insert = "insert into posten values ";
      for (int nr = first; nr < first + 1000; ++nr) {
        const std::string number = std::to_string(nr);
        if (nr != first) insert += ',';
        insert.append("('1',").append(number).append(",'Posten ").append(number);
        insert.append("',").append(std::to_string(nr * 3)).append(".25)");
      }
      if (!database.run(insert)) {
        error = database.error;
        return;
      }
    }
    if (!database.readMetadata()) {
      error = database.error;
      return;
    }
    table = dbnr_noinfo("posten");
    XtToolkitInitialize();
    XtAppContext context = XtCreateApplicationContext();
    int argc = 0;
    Display* display = XtOpenDisplay(context, nullptr, "talvo", "Talvo", nullptr, 0, &argc, nullptr);
    if (display == nullptr || table <= 0) {
      error = display == nullptr ? "no X display" : "posten missing in db";
      return;
    }
    Widget shell = XtVaAppCreateShell("talvo", "Talvo", applicationShellWidgetClass, display,
                                      nullptr);
    form = XtVaCreateManagedWidget("form", xmFormWidgetClass, shell, nullptr);
  }

  int column(const char* name) const {
    for (int k = 0; k < db[table]->columnCount; ++k)
      if (std::strcmp(db[table]->columns[k]->columnName, name) == 0) return k;
    return -1;
  }
};

GridLoadSetup& setup() {
  static GridLoadSetup instance;
  return instance;
}

// A view with a copy of posten and one list grid over it, link 0 on NR
// without master, limited to `rows` rows by its extra where text.
ViewRecord* gridView(GridLoadSetup& s, const std::string& filter) {
  ViewRecord* view = nullptr;
  if (!qm_AllocCBMemory(&view, nullptr, "grid_load_bench")) return nullptr;
  qmSql_CloneDBTbl(view->tables, db, "posten");
  ViewField* field = view->fields[0];
  field->wtyp = WTYP_LIST;
  field->gridTable = static_cast<short>(s.table);
  field->binding[1][0] = static_cast<short>(s.column("NR"));
  field->filterClause = strdup(filter.c_str());
  for (int c = 0; c < kColumns; ++c) {
    GridColumn* column = field->columns[field->lastColumnIndex];
    column->boundTable = static_cast<short>(s.table);
    column->boundColumn = static_cast<short>(s.column(kColumnNames[c]));
    qmTbl_CreateGridItem(view, 0, kColumnNames[c], kColumnTypes[c], "", 10, nullptr);
    qmTbl_AddItem(&view, "grid_load_bench");
  }
  field->widget = CreateMainListTable(s.form, view, kColumns);
  view->currentFieldIndex = 0;
  view->quietRefresh = 1;
  qmVw_AddItem(&view, "grid_load_bench");
  return view;
}

// The plain load: the same select through qmSql_FindSet, the texts put in
// with one XbaeMatrixAddRows.
void plainLoad(GridLoadSetup& s, TableRecord* copy, Widget matrix, const std::string& select) {
  XbaeMatrixDeleteRows(matrix, 0, XbaeMatrixNumRows(matrix));
  MYSQL_RES* result = nullptr;
  long rows = 0;
  int fields = 0;
  qmSql_FindSet(nullptr, select.c_str(), mysql, &result, copy, 0, &rows, &fields, 1);
  std::vector<std::string> texts;
  texts.reserve(static_cast<std::size_t>(rows) * kColumns);
  const int columns[kColumns] = {s.column("NR"), s.column("NAME"), s.column("BETRAG")};
  // The texts the grid shows: NR as an integer, BETRAG as an amount.
  while (qmSql_FindSet(nullptr, select.c_str(), mysql, &result, copy, 0, &rows, &fields, 3)) {
    texts.emplace_back(convertnum2num(copy->columns[columns[0]]->currentValue, 0));
    texts.emplace_back(copy->columns[columns[1]]->currentValue);
    texts.emplace_back(convert2currency(copy->columns[columns[2]]->currentValue, 2));
  }
  qmSql_FindSet(nullptr, select.c_str(), mysql, &result, copy, 0, nullptr, nullptr, 5);
  std::vector<String> cells;
  cells.reserve(texts.size());
  for (std::string& text : texts) cells.push_back(text.data());
  XbaeMatrixAddRows(matrix, 0, cells.data(), nullptr, nullptr, static_cast<int>(rows));
}

void BM_GridLoad(benchmark::State& state) {
  GridLoadSetup& s = setup();
  if (!s.error.empty()) {
    state.SkipWithError(s.error.c_str());
    return;
  }
  const int rows = static_cast<int>(state.range(0));
  const std::string filter = "and NR<=" + std::to_string(rows);
  ViewRecord* view = gridView(s, filter);
  Widget grid = view->fields[0]->widget;
  Widget plain = XtVaCreateManagedWidget("plain", xbaeMatrixWidgetClass, s.form, XmNcolumns,
                                         kColumns, nullptr);
  const std::string select = "select `NR`,`NAME`,`BETRAG`,`MANDANT_ID` from `posten` where `NR` "
                             "like '%' " + filter + " order by `NR`;";
  qmSql_SetStatementObserver(countStatement);
  statementsSent = 0;
  long loads = 0;
  talvo_bench::PairedTimer timer;
  for (auto _ : state) {
    timer.run(
        state, [&] { table_refresh(nullptr, view, 0); },
        [&] { plainLoad(s, view->tables[s.table], plain, select); });
    ++loads;
  }
  qmSql_SetStatementObserver(nullptr);
  timer.report(state);
  state.counters["rows"] = qmTbl_GetNumRows(grid);
  state.counters["plain_rows"] = XbaeMatrixNumRows(plain);
  // Each iteration sends the grid's select and the plain one.
  state.counters["grid_statements_per_load"] =
      loads > 0 ? static_cast<double>(statementsSent - loads) / static_cast<double>(loads) : 0.0;
  state.counters["time_per_row"] = benchmark::Counter(
      static_cast<double>(rows), benchmark::Counter::kIsIterationInvariantRate |
                                     benchmark::Counter::kInvert);
  XtDestroyWidget(plain);
  std::free(const_cast<char*>(view->fields[0]->filterClause));
  qm_FreeCBMemory(&view);
}

BENCHMARK(BM_GridLoad)->Arg(1000)->Arg(20000)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
