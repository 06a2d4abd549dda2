// Cost of the keystroke checks of a text field: 1,000 one-character
// replacements in a field bound to an ENUM column (J/N) of a 256-field view,
// with 0 and 50 more views open, beside the same replacements in a plain
// Motif text field without callbacks, in the same run. Reports the ratio
// and the statements sent (none expected).
#include "qm_containers.h"
#include "qm_frame.h"
#include "qm_sql.h"
#include "qm_sqlmeta.h"
#include "qm_system.h"
#include "qm_text_fields.h"
#include "qm_view.h"

#include "bench_ratio.h"

#include <Xm/Form.h>
#include <Xm/TextF.h>
#include <Xm/Xm.h>
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

constexpr int kKeystrokes = 1000;
constexpr short kTable = 1;
// Counted from 0, so the table needs kColumn + 1 = 5 columns.
constexpr short kColumn = 4;

// At namespace scope because the observer is a plain function and cannot carry a counter of its
// own.
long statementsSent = 0;
void countStatement(const char*, unsigned long) { ++statementsSent; }

// Opens the display and shell on the first call and returns the same shell afterwards. A failed
// attempt is kept too, so each later run is skipped in the same way.
Widget benchTopLevel() {
  static Widget top = [] () -> Widget {
    XtToolkitInitialize();
    XtAppContext context = XtCreateApplicationContext();
    int argc = 0;
    Display* display = XtOpenDisplay(context, nullptr, "talvo", "Talvo", nullptr, 0, &argc, nullptr);
    if (display == nullptr) return nullptr;
    modul_init_mode = 1;
    qmWidget_TopLevel_Display = display;
    // The shell has no children yet that could give it a size, and Xt refuses to realise a shell
    // of zero width or height; hence the explicit 200 by 100.
    Widget shell = XtVaAppCreateShell("talvo", "Talvo", applicationShellWidgetClass, display,
                                      XmNwidth, 200, XmNheight, 100, nullptr);
    XtRealizeWidget(shell);
    qmWidget_TopLevel = shell;
    return shell;
  }();
  return top;
}

// The metadata of one table whose column kColumn is ENUM("J","N") default "N".
void installEnumTable(TableRecord* table, ColumnRecord* columns, ColumnOptionList* options) {
  std::strcpy(table->tableName, "bench");
  std::strcpy(table->lookupName, "bench");
  std::strcpy(table->sqlName, "bench");
  table->columnCount = kColumn + 1;
  // Three buffers per column, for default, current and loaded value. They are static because the
  // column records keep pointers to them after this function returns.
  static char values[kColumn + 1][3][8];
  static char yes[] = "J";
  static char no[] = "N";
  options->count = 2;
  options->texts[0] = yes;
  options->texts[1] = no;
  for (int i = 0; i <= kColumn; ++i) {
    ColumnRecord& column = columns[i];
    std::snprintf(column.columnName, sizeof column.columnName, "C%d", i);
    column.declaredWidth = 1;
    column.bufferSize = 2;
    column.defaultValue = values[i][0];
    column.currentValue = values[i][1];
    column.loadedValue = values[i][2];
    table->columns[i] = &column;
  }
  // Only possible after the loop, which gives defaultValue its buffer.
  std::strcpy(columns[kColumn].defaultValue, "N");
  columns[kColumn].options = options;
  // Entered last, when the table is complete. The record belongs to the caller, which has to clear
  // this slot before the record goes out of scope.
  db[kTable] = table;
}

// Builds a dialog view with the given number of text fields, at most kMaxViewFields - 1. With
// bound set, the first field is tied to the ENUM column; the others stay unbound. Returns null if
// the view cannot be allocated.
ViewRecord* openView(int fields, bool bound) {
  ViewRecord* view = nullptr;
  if (!qm_AllocCBMemory(&view, nullptr, "text_field_bench")) return nullptr;
  Widget form = qmVw_ContainerInit(nullptr, "Bench", view, kContainerDialog);
  for (int i = 0; i < fields && i < kMaxViewFields - 1; ++i) {
    // Fetched anew on each turn, as the index of the field to fill comes from the view. The
    // binding is entered before the text field is created.
    ViewField* field = view->fields[view->lastFieldIndex];
    if (i == 0 && bound) {
      field->binding[kRoleValueTable][0] = kTable;
      field->binding[kRoleValueColumn][0] = kColumn;
    }
    qmVw_CreateTextfield(view, form, 1, "Feld", "A", "U", 10, static_cast<short>(i % 40), 10, 1,
                         "");
    qmVw_AddItem(&view, "text_field_bench");
  }
  qmVw_ContainerFinish(nullptr, form, view);
  return view;
}

// Returns the nanoseconds for all 1000 replacements together, not for one.
double replaceAll(talvo_bench::Meter& meter, Widget field) {
  return 1e9 * meter.time([&] {
    for (int i = 0; i < kKeystrokes; ++i) {
      // J and N take turns, so each replacement after the first changes the text, and both letters
      // are options of the column.
      char letter[2] = {i % 2 == 0 ? 'J' : 'N', '\0'};
      // Replaces everything from 0 to the last position, so the field holds one character after
      // each turn; in an empty field this is a plain insertion.
      XmTextFieldReplace(field, 0, XmTextFieldGetLastPosition(field), letter);
    }
  });
}

void BM_EnumFieldKeystrokes(benchmark::State& state) {
  Widget top = benchTopLevel();
  if (top == nullptr) {
    state.SkipWithError("no X display");
    return;
  }
  TableRecord table{};
  std::vector<ColumnRecord> columns(kColumn + 1);
  ColumnOptionList options{};
  installEnumTable(&table, columns.data(), &options);
  // This view is opened after installEnumTable, so the table and column its first field names are
  // already in place.
  ViewRecord* view = openView(kMaxViewFields - 1, true);
  std::vector<ViewRecord*> others;
  for (int i = 0; i < state.range(0); ++i) others.push_back(openView(1, false));
  Widget plainForm = XtVaCreateManagedWidget("plain", xmFormWidgetClass, top, nullptr);
  Widget plain = XtVaCreateManagedWidget("texteingabe", xmTextFieldWidgetClass, plainForm, nullptr);
  // The first field is the one that openView bound to the column.
  Widget bound = view->fields[0]->widget;

  // Reset and observed only now, so that statements sent while the views were opened do not count.
  statementsSent = 0;
  qmSql_SetStatementObserver(countStatement);
  double checkedNs = 0.0;
  double plainNs = 0.0;
  talvo_bench::Meter checked, plainMeter;
  for (auto _ : state) {
    // Both fields are measured in the same iteration, so a change in the load of the machine
    // affects both sides of the ratio.
    checkedNs += replaceAll(checked, bound);
    plainNs += replaceAll(plainMeter, plain);
  }
  const double keys = talvo_bench::iterationsOf(state) * kKeystrokes;
  checked.report(state, "key_", keys);
  plainMeter.report(state, "baseline_key_", keys);
  qmSql_SetStatementObserver(nullptr);
  state.counters["ns_per_checked_key"] = checkedNs / (state.iterations() * kKeystrokes);
  state.counters["ns_per_plain_key"] = plainNs / (state.iterations() * kKeystrokes);
  state.counters["ratio"] = plainNs > 0.0 ? checkedNs / plainNs : 0.0;
  state.counters["statements"] = static_cast<double>(statementsSent);
  // Turns the expectation of no statements into a check: a single one marks the run as failed.
  if (statementsSent != 0) state.SkipWithError("a keystroke sent a statement");

  // By reference, because the call takes the address of the pointer.
  for (ViewRecord*& other : others) qm_FreeCBMemory(&other);
  qm_FreeCBMemory(&view);
  XtDestroyWidget(plainForm);
  // Table and columns are locals of this function, so the global slot is cleared before they
  // vanish, and after the views bound to it have been freed.
  db[kTable] = nullptr;
}
BENCHMARK(BM_EnumFieldKeystrokes)->Arg(0)->Arg(50)->Unit(benchmark::kMillisecond);

}  // namespace
