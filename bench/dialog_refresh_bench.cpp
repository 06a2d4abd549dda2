// The layer refresh event of the parameter dialogs: 255 named layers and
// three open "Folie" menus ("Parameter", "Folie auswählen.", "Folien
// verschieben.") rebuilt from the layer table, beside a plain build of the
// same 765 push buttons (XmCreatePushButton in three panes, managed at once
// and destroyed again).
#include "bench_frame.h"
#include "bench_ratio.h"

#include "command_handlers.h"
#include "layer_records.h"
#include "parameter_dialogs.h"
#include "qm_frame.h"
#include "qm_view.h"
#include "qm_view_data.h"

#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <Xm/Xm.h>

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kLayers = 255;
constexpr int kMenus = 3;

// Runs the setup once per process and keeps its result, so a failed start is not tried again and
// later calls only return the stored flag. The && chain stops at the first dialog that cannot be
// created.
bool frameReady() {
  static const bool ready = [] {
    // Static because the frame start gets a pointer to its characters; the process id keeps the
    // names of parallel runs apart.
    static std::string name = "dialog_bench" + std::to_string(static_cast<long>(getpid()));
    if (!talvo_bench::startFrame(name.data(), 1) || qmWidget_TopLevel == nullptr) return false;
    if (layertable[1] == nullptr) mallocLayerStruct();
    // Layers count from 1, so the names run from "Folie 1" to "Folie 255".
    for (int layer = 1; layer <= kLayers; ++layer)
      std::snprintf(layertable[layer]->name, sizeof layertable[layer]->name, "Folie %d", layer);
    return dialog_linepara_Create(qmWidget_TopLevel) != nullptr &&
           dialog_selclayer_Create(qmWidget_TopLevel) != nullptr &&
           dialog_movelayer_Create(qmWidget_TopLevel) != nullptr;
  }();
  return ready;
}

// Builds each pane with unmanaged buttons and manages them in one call, so the pane is not laid
// out anew for every button.
void plainButtons(const std::vector<std::string>& labels) {
  for (int menu = 0; menu < kMenus; ++menu) {
    Widget pane = XmCreatePulldownMenu(qmWidget_TopLevel, const_cast<char*>("plain_pane"), nullptr, 0);
    std::vector<Widget> buttons;
    buttons.reserve(labels.size());
    for (const std::string& label : labels) {
      XmString text = XmStringCreateLocalized(const_cast<char*>(label.c_str()));
      Arg args[1];
      XtSetArg(args[0], XmNlabelString, text);
      buttons.push_back(XmCreatePushButton(pane, const_cast<char*>("option_button"), args, 1));
      // The button keeps its own copy of the label, so the string can go at once.
      XmStringFree(text);
    }
    XtManageChildren(buttons.data(), static_cast<Cardinal>(buttons.size()));
    // Destroys the buttons along with their pane.
    XtDestroyWidget(pane);
  }
}

// The event loop's turn between two refreshes (not timed).
void dispatchPending() {
  XtAppContext context = XtWidgetToApplicationContext(qmWidget_TopLevel);
  // Waits until the server has handled all requests; False keeps the events that arrive meanwhile
  // for the loop below.
  XSync(XtDisplay(qmWidget_TopLevel), False);
  while (XtAppPending(context) != 0) XtAppProcessEvent(context, XtIMAll);
}

void BM_LayerMenuRefresh(benchmark::State& state) {
  if (!frameReady()) {
    state.SkipWithError("no display");
    return;
  }
  ViewRecord* sender = nullptr;
  qm_AllocCBMemory(&sender, nullptr, "dialog_bench");
  sender->groupName = kLayerMenuGroup;
  std::vector<std::string> labels;
  // The same texts as in the layer table, so both sides build equal labels.
  for (int layer = 1; layer <= kLayers; ++layer) labels.push_back("Folie " + std::to_string(layer));
  talvo_bench::PairedTimer timer;
  for (auto _ : state) {
    timer.run(
        state, [&] { qmVw_SendEvent2AllViews(qmWidget_TopLevel, sender, 3, false); },
        [&] { plainButtons(labels); });
    // Keeps events left by this pass out of the next measurement.
    dispatchPending();
  }
  timer.report(state);
  state.counters["buttons"] = kLayers * kMenus;
  qm_FreeCBMemory(&sender);
}
// Manual time, because each iteration also holds the baseline and the event dispatch.
BENCHMARK(BM_LayerMenuRefresh)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
