// The group assignment of a free text (41, answer "Ja") on 5 * 10^4
// selected lines of a drawing with its display list, beside a plain loop in
// the same iteration that gives the same lines the same text with
// addnewattribut and redraws once. Counters: the ratio, the C++ allocations
// of a run and the full redraws.
#include "bench_counters.h"
#include "bench_drawings.h"
#include "bench_frame.h"
#include "bench_ratio.h"
#include "bench_scratch.h"

#include "command_dispatch.h"
#include "command_handlers.h"
#include "construction_commands.h"
#include "display_list.h"
#include "drawing_files.h"
#include "drawing_records.h"
#include "entity_writers.h"
#include "solid_writers.h"
#include "qm_answers.h"
#include "qm_frame.h"
#include "qm_kernel_arrays.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_window_layout.h"
#include "qm_windows.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace assignment_bench {

constexpr int kLines = 50000;
constexpr char kText[] = "Wand";

const std::string& folder() {
  static const std::string& path = talvo_bench::kernelWorkFolder("assignment");
  return path;
}

bool arraysReady() { return !folder().empty(); }

// A new drawing of selected lines with its display list; false when it
// cannot be opened.
bool linesDrawing(const std::string& name) {
  if (!talvo_bench::openBenchDrawing(folder(), name)) return false;
  talvosys.displayEntryCount = 0;
  for (int i = 0; i < kLines; ++i) {
    const float y = static_cast<float>(i) * 0.01f;
    cadindex.applicationType = APPLICATION_NORMAL;
    long n = functionaddnewline_lng(0, y, 0, 1, y, 0, 1, "black", "black", 1, 1, 1, "");
    if (n <= 0 || functionreadindex_short(&n) == 0) return false;
    cadindex.flags |= INDEX_SELECTED;
    writeindex(&n);
  }
  return true;
}

void plainLoop() {
  for (long n = 1; n <= kLines; ++n) {
    long m = n;
    if (functionreadindex_short(&m) == 0) continue;
    addnewattribut(nullptr, &m, "te=Wand;");
  }
  qmCAD_DisplayDrawing(nullptr, 0);
}

void BM_GroupFreeText(benchmark::State& state) {
  if (!arraysReady()) {
    state.SkipWithError("no work arrays");
    return;
  }
  talvo_bench::PairedTimer timer;
  long allocations = 0;
  const auto groupRun = [&] {
    qm_ClearAnswers();
    qm_QueueTextAnswer(kText);
    qm_QueueAnswer(-1);  // the editor's OK
    qm_QueueAnswer(-1);  // "Ja": the whole group
    global_KommandoModus = 41;
    const long before = talvo_bench::newCalls.load();
    new_attributzuweisung(nullptr, 41, 1, 0, 0, 0, 0);
    allocations += talvo_bench::newCalls.load() - before;
  };
  talvo_bench::timeOnNewDrawings(state, timer, folder(), linesDrawing, groupRun, [] {},
                                 plainLoop);
  global_KommandoModus = 0;
  timer.report(state);
  talvo_bench::reportAllocations(state, allocations);
  state.counters["lines"] = kLines;
}

BENCHMARK(BM_GroupFreeText)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace assignment_bench
