// Group runs over 5 * 10^4 selected squares of a drawing with its display
// list: shrinking (260, one copy each, originals kept), surfaces to lines
// (252) and the chord-count update (336) through the handler's group run,
// beside a plain loop in the same iteration that reads each square and
// writes it back unchanged (functionreadsurf_short, functionaddnewsurf_lng).
// Both drawings have their display list built before the timing, as an
// opened drawing has. Counters: the ratio, the C++ allocations of a run,
// and the time of one more display rebuild of the drawing the run left,
// timed apart (the run holds one rebuild, which grows the display files).
#include "bench_counters.h"
#include "bench_drawings.h"
#include "bench_frame.h"
#include "bench_ratio.h"
#include "bench_scratch.h"
#include "work_shapes.h"

#include "command_handlers.h"
#include "construction_commands.h"
#include "display_list.h"
#include "drawing_files.h"
#include "drawing_records.h"
#include "entity_readers.h"
#include "surface_writers.h"
#include "work_ranges.h"
#include "qm_answers.h"
#include "qm_frame.h"
#include "qm_kernel_arrays.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_window_layout.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>

namespace surface_group_bench {

constexpr int kSquares = 50000;

// The drawings and their display lists (which go to the temporary folder).
const std::string& folder() {
  static const std::string& path = talvo_bench::kernelWorkFolder("surface-group");
  return path;
}

bool arraysReady() { return !folder().empty(); }


// A new drawing of selected squares with its display list built, current
// and target; false when it cannot be opened.
bool squaresDrawing(const std::string& name) {
  if (!talvo_bench::openBenchDrawing(folder(), name)) return false;
  talvosys.displayEntryCount = 0;
  for (int i = 0; i < kSquares; ++i) {
    const float x = static_cast<float>(i % 250) * 5.0f, y = static_cast<float>(i / 250) * 5.0f;
    if (talvo_test::writeSquares({{x, y, 4}}, APPLICATION_NORMAL_SURFACE) == 0) return false;
    long n = i + 1;
    functionreadindex_short(&n);
    cadindex.flags |= INDEX_SELECTED;
    writeindex(&n);
  }
  // On screen, as an opened drawing is.
  qmCAD_DisplayDrawing(nullptr, 0);
  return true;
}

// Reads every square and writes it back unchanged.
void plainLoop() {
  for (long n = 1; n <= kSquares; ++n) {
    long m = n;
    resetlinep();
    if (functionreadindex_short(&m) == 0 || functionreadsurf_short(nullptr, 1, nullptr, nullptr) == 0)
      continue;
    functionaddnewsurf_lng(APPLICATION_NORMAL_SURFACE, 0, 255, "", &linep_ad, linep, &koor_ad, koor);
  }
}

template <typename Work>
double elapsed(Work&& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Argument: the command (260, 252 or 336).
void BM_SurfaceGroupRun(benchmark::State& state) {
  if (!arraysReady()) {
    state.SkipWithError("no work arrays");
    return;
  }
  const short command = static_cast<short>(state.range(0));
  zeichnung.manipCopies = 1;
  zeichnung.manipDistance = 1;
  zeichnung.manipRiseMode = 0;
  talvo_bench::PairedTimer timer;
  long allocations = 0;
  double rebuildSeconds = 0;
  const auto groupRun = [&] {
    const long before = talvo_bench::newCalls.load();
    qm_ClearAnswers();
    qm_QueueAnswer(-1);  // keep the originals
    qm_QueueAnswer(0);   // the group
    global_KommandoModus = command;
    new_selectentityorgroup(nullptr, command, 1, 0, 0, 0, 0);
    new_selectentityorgroup(nullptr, command, 5, 0, 0, 0, 0);
    allocations += talvo_bench::newCalls.load() - before;
  };
  const auto rebuild = [&] {
    rebuildSeconds += elapsed([] { qmCAD_DisplayDrawing(nullptr, 0); });
  };
  talvo_bench::timeOnNewDrawings(state, timer, folder(), squaresDrawing, groupRun, rebuild,
                                 plainLoop);
  global_KommandoModus = 0;
  timer.report(state);
  talvo_bench::reportAllocations(state, allocations);
  const double runs = state.iterations() > 0 ? static_cast<double>(state.iterations()) : 1.0;
  state.counters["rebuild_ms"] = rebuildSeconds * 1e3 / runs;
}

BENCHMARK(BM_SurfaceGroupRun)
    ->Arg(260)
    ->Arg(252)
    ->Arg(336)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace surface_group_bench
