// Variable binding and option menus: one assignment spread over 50 open
// views of 100 text fields bound to the same variable, beside a plain loop
// setting the same 5,000 texts into the same widgets; and a 4,000-entry
// option menu beside the same buttons made plainly in one pane and managed
// at once.
#include "bench_counters.h"
#include "bench_frame.h"
#include "bench_ratio.h"

#include "qm_frame.h"
#include "qm_view.h"
#include "qm_view_data.h"
#include "qm_view_fields.h"

#include <Xm/Form.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <Xm/TextF.h>
#include <Xm/Xm.h>

#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Times the spreading of one value over many bound fields, and the building of a large option
// menu, each against a plain Motif loop run in the same iteration. Both benchmarks first need
// frameReady, which starts the frame once and remembers the outcome; without a frame they skip.
// Their widgets hang below one shared form. Test data is prepared outside the timed lambdas, so
// the timer sees only the operation under comparison.
constexpr int kViews = 50;
constexpr int kFieldsPerView = 100;
constexpr int kOptionEntryCount = 4000;

bool frameReady() {
  static const bool ready = [] {
    // Static, because startFrame receives a mutable pointer to these characters; this way they
    // outlive the call.
    static std::string name = "binding_bench" + std::to_string(static_cast<long>(getpid()));
    return talvo_bench::startFrame(name.data(), 1) && qmWidget_TopLevel != nullptr;
  }();
  return ready;
}

// Needs a successful frameReady first: the form is made on the first call, with qmWidget_TopLevel
// as its parent.
Widget benchForm() {
  static Widget form =
      XtVaCreateManagedWidget("benchform", xmFormWidgetClass, qmWidget_TopLevel, nullptr);
  return form;
}

// Every field points at the member `variable`, so the object must stay in place, and must not be
// copied, while its views exist.
struct BoundViews {
  std::int32_t variable = 0;
  std::vector<ViewRecord*> views;
  std::vector<Widget> widgets;  // every bound text field, the source first
  ViewField* source = nullptr;

  BoundViews() {
    for (int v = 0; v < kViews; ++v) {
      ViewRecord* view = nullptr;
      // A failed allocation ends the building early; the "fields" counter then reports fewer than
      // 50 x 100 = 5,000.
      if (!qm_AllocCBMemory(&view, nullptr, "binding_bench")) break;
      for (int f = 0; f < kFieldsPerView; ++f) {
        ViewField* field = view->fields[view->lastFieldIndex];
        field->wtyp = WTYP_TEXT;
        std::strcpy(field->typeLetters, "A");
        field->variable = &variable;
        field->variableType = kVarInt;
        field->owner = view;
        // Created but not managed, so the form does not have to lay out thousands of children.
        field->widget = XtVaCreateWidget("text", xmTextFieldWidgetClass, benchForm(), nullptr);
        widgets.push_back(field->widget);
        if (source == nullptr) source = field;
        // The call gets the address of the view pointer, so the pointer is stored in `views` only
        // after the last field.
        qmVw_AddItem(&view, "binding_bench");
      }
      views.push_back(view);
    }
  }
  ~BoundViews() {
    for (ViewRecord*& view : views) qm_FreeCBMemory(&view);
  }
};

void BM_AssignmentSpreadOverViews(benchmark::State& state) {
  if (!frameReady()) {
    state.SkipWithError("no display");
    return;
  }
  BoundViews bound;
  talvo_bench::PairedTimer timer;
  long allocations = 0;
  int round = 0;
  for (auto _ : state) {
    // Runs from "1000" to "1999" and starts over, so the text always has four digits and differs
    // from the previous iteration's.
    const std::string typed = std::to_string(1000 + round++ % 1000);
    // Typed before the timer starts, so only the spreading by the callback is measured.
    XmTextFieldSetString(bound.source->widget, const_cast<char*>(typed.c_str()));
    const long before = talvo_bench::newCalls.load();
    timer.timeSubject(
        state, [&] { _AssignVariableValues_CB(bound.source->widget, bound.source, nullptr); });
    // Read before the baseline runs, so its allocations are not counted here.
    allocations += talvo_bench::newCalls.load() - before;
    timer.timeBaseline([&] {
      for (Widget widget : bound.widgets)
        XmTextFieldSetString(widget, const_cast<char*>(typed.c_str()));
    });
  }
  timer.report(state);
  talvo_bench::reportAllocations(state, allocations);
  state.counters["fields"] = static_cast<double>(bound.widgets.size());
}
BENCHMARK(BM_AssignmentSpreadOverViews)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_LargeOptionMenu(benchmark::State& state) {
  if (!frameReady()) {
    state.SkipWithError("no display");
    return;
  }
  std::vector<std::string> texts;
  for (int i = 0; i < kOptionEntryCount; ++i) texts.push_back("Eintrag " + std::to_string(i));
  // Equals the text of one of the entries, so the bound variable starts on an existing choice.
  char chosen[32] = "Eintrag 17";
  talvo_bench::PairedTimer timer;
  for (auto _ : state) {
    ViewRecord* view = nullptr;
    qm_AllocCBMemory(&view, nullptr, "binding_bench");
    ViewField* field = view->fields[view->lastFieldIndex];
    field->variable = chosen;
    field->variableType = kVarText;
    for (const std::string& text : texts) qmVw_AddOptionItem(view, text.c_str(), text.c_str(), "");
    timer.timeSubject(state,
                      [&] { qmVw_CreateOptionMenuFromArray(view, benchForm(), 1, "", 10, 1, ""); });
    Widget pane = nullptr;
    timer.timeBaseline([&] {
      pane = XmCreatePulldownMenu(benchForm(), const_cast<char*>("plain"), nullptr, 0);
      std::vector<Widget> buttons;
      buttons.reserve(texts.size());
      for (const std::string& text : texts) {
        XmString label = XmStringCreateLocalized(const_cast<char*>(text.c_str()));
        buttons.push_back(XtVaCreateWidget("option_button", xmPushButtonWidgetClass, pane,
                                           XmNlabelString, label, nullptr));
        // The button keeps its own copy of the label, so this one can be freed at once.
        XmStringFree(label);
      }
      // One call for all buttons lets the pane lay itself out once instead of once per button.
      XtManageChildren(buttons.data(), static_cast<Cardinal>(buttons.size()));
    });
    // The pane's parent is the menu shell made along with it; destroying the shell takes pane and
    // buttons with it.
    XtDestroyWidget(XtParent(pane));
    // Both widgets are reached through the view's field, so they go before the view is freed.
    XtDestroyWidget(field->widget);
    XtDestroyWidget(field->label);
    qm_FreeCBMemory(&view);
  }
  timer.report(state);
}
// The count is fixed because each iteration builds and destroys thousands of buttons twice.
BENCHMARK(BM_LargeOptionMenu)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
