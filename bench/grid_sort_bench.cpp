// Grid editing on hot paths, each beside a plain baseline in the same run:
// a label-click sort of 20,000 rows by a date column (baseline: the same
// keys converted once, std::stable_sort of the row numbers, one permutation
// of a plain matrix's texts), a type-ahead search through 20,000 rows that
// finds nothing (baseline: one strncasecmp pass over the cell texts), and
// a grid save of 100 and 1,000 rows (baseline: one update per row through
// the statement layer, found by its key with the client, each changing its
// row when the save changes every row), whose statements per row must not
// grow.
#include "bench_database.h"
#include "bench_ratio.h"

#include "qm_dates.h"
#include "qm_grid.h"
#include "qm_sql.h"
#include "qm_sqlmeta.h"
#include "qm_view.h"

#include <Xbae/Matrix.h>
#include <Xm/Form.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <numeric>
#include <string>
#include <strings.h>
#include <vector>

namespace {

constexpr int kSortRows = 20000;
constexpr int kColumns = 3;
constexpr const char* kColumnNames[kColumns] = {"NR", "DATUM", "NAME"};
constexpr const char* kColumnTypes[kColumns] = {"I", "D", "A"};
constexpr int kDateColumn = 1;
constexpr int kNameColumn = 2;

long statementsSent = 0;
void countStatement(const char*, unsigned long) { ++statementsSent; }

struct GridSortSetup {
  ScratchDatabase database{"gridsort"};
  Widget form = nullptr;
  int table = -1;
  std::string error;
  // Cell texts of the rows in their first order, row by row.
  std::vector<std::string> texts;

  GridSortSetup() {
    if (!database.error.empty()) {
      error = database.error;
      return;
    }
    if (!database.run("create table termine (Mandant_Id varchar(10) not null, Touched char(1) "
                      "default '0', User_Id varchar(10), ListRec int not null default 0, NR int "
                      "not null, DATUM date, NAME varchar(40), primary key (Mandant_Id, NR))") ||
        !database.readMetadata()) {
      error = database.error;
      return;
    }
    table = dbnr_noinfo("termine");
    XtToolkitInitialize();
    XtAppContext context = XtCreateApplicationContext();
    int argc = 0;
    Display* display = XtOpenDisplay(context, nullptr, "talvo", "Talvo", nullptr, 0, &argc, nullptr);
    if (display == nullptr || table <= 0) {
      error = display == nullptr ? "no X display" : "termine missing in db";
      return;
    }
    Widget shell = XtVaAppCreateShell("talvo", "Talvo", applicationShellWidgetClass, display,
                                      nullptr);
    form = XtVaCreateManagedWidget("form", xmFormWidgetClass, shell, nullptr);
    unsigned seed = 12345;
    for (int row = 0; row < kSortRows; ++row) {
      seed = seed * 1103515245u + 12345u;
      char date[16];
      std::snprintf(date, sizeof date, "%02u.%02u.%04u", 1 + (seed >> 8) % 28, 1 + (seed >> 16) % 12,
                    1990 + (seed >> 20) % 30);
      texts.push_back(std::to_string(row + 1));
      texts.emplace_back(date);
      texts.push_back("Termin " + std::to_string(row + 1));
    }
  }

  int column(const char* name) const {
    for (int k = 0; k < db[table]->columnCount; ++k)
      if (std::strcmp(db[table]->columns[k]->columnName, name) == 0) return k;
    return -1;
  }

  // Writes the first `rows` rows of the texts into the matrix.
  void fill(Widget matrix, int rows) const {
    std::vector<String> cells;
    cells.reserve(static_cast<std::size_t>(rows) * kColumns);
    for (int k = 0; k < rows * kColumns; ++k)
      cells.push_back(const_cast<char*>(texts[static_cast<std::size_t>(k)].c_str()));
    std::vector<String*> rowsOfCells;
    for (int row = 0; row < rows; ++row) rowsOfCells.push_back(&cells[static_cast<std::size_t>(row) * kColumns]);
    XtVaSetValues(matrix, XmNcells, rowsOfCells.data(), nullptr);
  }
};

GridSortSetup& setup() {
  static GridSortSetup instance;
  return instance;
}

// A view with a copy of termine and one grid of the three columns (NR is
// a primary-key column, so a label click sorts), `rows` rows filled.
ViewRecord* gridView(GridSortSetup& s, short kind, int rows) {
  ViewRecord* view = nullptr;
  if (!qm_AllocCBMemory(&view, nullptr, "grid_sort_bench")) return nullptr;
  qmSql_CloneDBTbl(view->tables, db, "termine");
  view->mainTable = static_cast<short>(s.table);
  ViewField* field = view->fields[0];
  field->wtyp = kind;
  field->gridTable = static_cast<short>(s.table);
  for (int c = 0; c < kColumns; ++c) {
    GridColumn* column = field->columns[field->lastColumnIndex];
    column->boundTable = static_cast<short>(s.table);
    column->boundColumn = static_cast<short>(s.column(kColumnNames[c]));
    qmTbl_CreateGridItem(view, 1, kColumnNames[c], kColumnTypes[c], "", 10, nullptr);
    qmTbl_AddItem(&view, "grid_sort_bench");
  }
  field->widget = kind == WTYP_LIST ? CreateMainListTable(s.form, view, kColumns)
                                    : CreateMainEditTable(s.form, view, kColumns);
  view->currentFieldIndex = 0;
  view->quietRefresh = 1;
  qmVw_AddItem(&view, "grid_sort_bench");
  qmTbl_SetNumRows(field->widget, rows);
  s.fill(field->widget, rows);
  return view;
}

Widget plainMatrix(GridSortSetup& s, int rows) {
  Widget plain = XtVaCreateManagedWidget("plain", xbaeMatrixWidgetClass, s.form, XmNcolumns,
                                         kColumns, XmNrows, rows, nullptr);
  s.fill(plain, rows);
  return plain;
}

// The plain sort: each date converted once, the row numbers stably sorted,
// the texts of the matrix set in the new order with one call (XmNcells).
void plainSort(Widget matrix, int rows) {
  std::vector<std::string> keys;
  keys.reserve(static_cast<std::size_t>(rows));
  for (int row = 0; row < rows; ++row)
    keys.emplace_back(qm_convert2USDate(XbaeMatrixGetCell(matrix, row, kDateColumn)));
  std::vector<int> order(static_cast<std::size_t>(rows));
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    return keys[static_cast<std::size_t>(a)] < keys[static_cast<std::size_t>(b)];
  });
  std::vector<std::string> texts;
  texts.reserve(static_cast<std::size_t>(rows) * kColumns);
  for (const int from : order)
    for (int c = 0; c < kColumns; ++c) texts.emplace_back(XbaeMatrixGetCell(matrix, from, c));
  std::vector<String> cells;
  cells.reserve(texts.size());
  for (std::string& text : texts) cells.push_back(text.data());
  std::vector<String*> rowsOfCells;
  for (int row = 0; row < rows; ++row) rowsOfCells.push_back(&cells[static_cast<std::size_t>(row) * kColumns]);
  XtVaSetValues(matrix, XmNcells, rowsOfCells.data(), nullptr);
}

// A list grid of kSortRows rows beside a plain matrix of the same texts.
struct ListPair {
  ViewRecord* view;
  Widget grid;
  Widget plain;
  explicit ListPair(GridSortSetup& s)
      : view(gridView(s, WTYP_LIST, kSortRows)),
        grid(view->fields[0]->widget),
        plain(plainMatrix(s, kSortRows)) {}
  ~ListPair() {
    XtDestroyWidget(plain);
    qm_FreeCBMemory(&view);
  }
  ListPair(const ListPair&) = delete;
  ListPair& operator=(const ListPair&) = delete;
};

// The shared setup, or null after marking the benchmark as skipped.
GridSortSetup* readySetup(benchmark::State& state) {
  GridSortSetup& s = setup();
  if (s.error.empty()) return &s;
  state.SkipWithError(s.error.c_str());
  return nullptr;
}

void BM_GridLabelSort(benchmark::State& state) {
  GridSortSetup* s = readySetup(state);
  if (s == nullptr) return;
  ListPair pair(*s);
  Widget grid = pair.grid;
  Widget plain = pair.plain;
  XbaeMatrixLabelActivateCallbackStruct click{};
  click.reason = XbaeLabelActivateReason;
  click.row = -1;
  click.column = kDateColumn;
  click.row_label = False;
  talvo_bench::PairedTimer timer;
  bool sorted = true;
  for (auto _ : state) {
    s->fill(grid, kSortRows);
    s->fill(plain, kSortRows);
    timer.timeSubject(state, [&] { labelClickCB(grid, pair.view, &click); });
    timer.timeBaseline([&] { plainSort(plain, kSortRows); });
    for (int row = 0; row < kSortRows; row += 997)
      sorted = sorted && std::strcmp(qmTbl_GetCellValue(grid, row, kDateColumn),
                                     XbaeMatrixGetCell(plain, row, kDateColumn)) == 0;
  }
  timer.report(state);
  state.counters["same_order"] = sorted ? 1 : 0;
}

BENCHMARK(BM_GridLabelSort)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_GridTypeAhead(benchmark::State& state) {
  GridSortSetup* s = readySetup(state);
  if (s == nullptr) return;
  ListPair pair(*s);
  Widget grid = pair.grid;
  Widget plain = pair.plain;
  qmTbl_EditCell(grid, 0, kNameColumn);
  talvo_bench::PairedTimer timer;
  bool found = false;
  for (auto _ : state) {
    timer.run(
        state,
        [&] {
          int column = kNameColumn, row = -1;
          found = findeEintragInTabelle(grid, "termin x", &column, &row, false) || found;
        },
        [&] {
          int hit = -1;
          for (int row = 0; row < kSortRows && hit < 0; ++row)
            if (strncasecmp(XbaeMatrixGetCell(plain, row, kNameColumn), "termin x", 8) == 0) hit = row;
          benchmark::DoNotOptimize(hit);
        });
  }
  timer.report(state);
  state.counters["found"] = found ? 1 : 0;
}

BENCHMARK(BM_GridTypeAhead)->UseManualTime()->Unit(benchmark::kMillisecond);

// Saving a grid of `rows` rows again, beside one update per row: as loaded
// (argument 2 is 0), or with every row's name changed before each save (1).
void BM_GridSave(benchmark::State& state) {
  GridSortSetup* ready = readySetup(state);
  if (ready == nullptr) return;
  GridSortSetup& s = *ready;
  const int rows = static_cast<int>(state.range(0));
  const bool changing = state.range(1) != 0;
  s.database.run("delete from termine");
  ViewRecord* view = gridView(s, WTYP_TABLE, rows);
  const std::string table = qmSql_Name(db[s.table]->sqlName);
  view->currentFieldIndex = 0;
  bool saved = qmDB_SaveTable(nullptr, view, nullptr);  // the rows are stored
  qmSql_SetStatementObserver(countStatement);
  talvo_bench::PairedTimer timer;
  long saveStatements = 0;
  long saves = 0;
  std::vector<std::string> names(static_cast<std::size_t>(rows));
  for (auto _ : state) {
    for (int row = 0; row < rows; ++row) {
      std::string& name = names[static_cast<std::size_t>(row)];
      name = s.texts[static_cast<std::size_t>(row) * kColumns + 2];
      if (changing) name += " " + std::to_string(saves);
      qmTbl_SetCellValue(view->fields[0]->widget, row, 2, name.c_str());
    }
    timer.timeSubject(state, [&] {
      const long before = statementsSent;
      view->currentFieldIndex = 0;
      saved = qmDB_SaveTable(nullptr, view, nullptr) && saved;
      saveStatements += statementsSent - before;
    });
    // Changing rows, the baseline writes other names than the save did:
    // a write that changes nothing costs the server no commit.
    const std::string change = changing ? " ~" : "";
    timer.timeBaseline([&] {
      for (int row = 0; row < rows; ++row) {
        const std::string update =
            "update " + table + " set `NAME`=" +
            qmSql_Literal(mysql, names[static_cast<std::size_t>(row)] + change) +
            " where `Mandant_Id`='1' and `NR`=" + std::to_string(row + 1) + ";";
        qmSql_RunCommand(mysql, update.c_str());
      }
    });
    ++saves;
  }
  qmSql_SetStatementObserver(nullptr);
  timer.report(state);
  state.counters["saved"] = saved ? 1 : 0;
  state.counters["statements_per_row"] =
      saves > 0 ? static_cast<double>(saveStatements) / static_cast<double>(saves * rows) : 0.0;
  qm_FreeCBMemory(&view);
}

// Each iteration fills the grid and runs one update per row beside the
// save, outside the subject's time: a fixed count of iterations, or the
// family would run for minutes.
BENCHMARK(BM_GridSave)
    ->Args({100, 0})
    ->Args({1000, 0})
    ->Args({100, 1})
    ->Args({1000, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

}  // namespace
