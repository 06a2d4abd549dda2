// Benchmark of "Attribut": removing the quantity family "mas=" from 10^5
// shown lines, beside a plain walk in the same iteration over the same
// entries that reads each index record and attribute text and appends the
// same text unchanged. The drawing is written anew, untimed, before each
// half.
#include "bench_counters.h"
#include "bench_frame.h"
#include "bench_ratio.h"
#include "bench_scratch.h"
#include "drawing_fixture.h"

#include "display_list.h"
#include "drawing_files.h"
#include "drawing_records.h"
#include "drawing_services.h"
#include "solid_writers.h"
#include "value_dialogs.h"
#include "view_geometry.h"

#include "qm_answers.h"
#include "qm_display_records.h"
#include "qm_drawing.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_window_layout.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {

// Runs both halves on the same generated drawing, built once in memory and written to the scratch
// folder again before each half. The halves pass data through the kernel's globals (picindex,
// cadindex, attribut), so the frame must be up first, then a drawing opened, and only then may the
// walk or the removal run.
constexpr int kEntries = 100000;

// The static result makes the start a one-time step: a failed start is remembered and not tried
// again.
bool frameReady() {
  static const bool ready = [] {
    static char program[] = "attribute_removal_bench";
    if (!talvo_bench::startDrawingFrame(program)) return false;
    std::snprintf(talvosys.directory[SYSDIR_TMP], sizeof talvosys.directory[SYSDIR_TMP], "%s",
                  talvo_bench::scratchFolder("attributes").c_str());
    talvosys.LINES_PER_EVENT = 30000;
    layersetall(1);
    return true;
  }();
  return ready;
}

const talvo_test::FixtureDrawing& fixture() {
  static const talvo_test::FixtureDrawing drawing = [] {
    talvo_test::FixtureDrawing lines;
    for (int i = 0; i < kEntries; ++i) {
      talvo_test::FixtureLine line;
      // 37 and 53 share no factor with 1000, so the start points repeat only after 1,000 lines: i
      // = 1 gives (3.7, 5.3), i = 1000 is back at (0, 0). The 100,000 lines thus lie 100 deep on
      // 1,000 places.
      const float x = static_cast<float>((i * 37) % 1000) / 10.0f;
      const float y = static_cast<float>((i * 53) % 1000) / 10.0f;
      line.start[0] = x, line.start[1] = y;
      line.end[0] = x + 3.0f, line.end[1] = y;
      lines.addLine(line, APPLICATION_NORMAL, "fla=12.5;vol=3;et=EG;wo=we1;");
    }
    return lines;
  }();
  return drawing;
}

// The fixture written anew, opened with its display list, built; false
// when it cannot be opened.
bool openDrawing() {
  // Every call writes the same name "plan", so the display list and drawing of the previous half
  // are closed before their files are replaced.
  closescreenfile();
  closecadfile();
  const std::string dir = talvo_bench::scratchFolder("attributes");
  fixture().write(dir, "plan");
  if (!talvo_bench::openBenchDrawing(dir, "plan")) return false;
  short layout = 1;
  setzediefenstergroessen(&layout, 0);
  zeichnung.currentWindow = 1;
  objektmatrix(0, 0, 0);
  _ViewModel(kViewPlan, 0);
  qmCAD_DisplayDrawing(nullptr, 1);
  return true;
}

void BM_AttributeRemoval(benchmark::State& state) {
  if (!frameReady()) {
    state.SkipWithError("no X display with GLX");
    return;
  }
  talvo_bench::PairedTimer timer;
  long allocations = 0, baselineAllocations = 0;
  // The removal is called with null pointers only; the key reaches it through this global.
  std::snprintf(removeattributKey, sizeof removeattributKey, "%s", "mas=");
  for (auto _ : state) {
    if (!openDrawing()) {
      state.SkipWithError("the drawing cannot be opened");
      return;
    }
    timer.timeBaseline([&] {
      const long before = talvo_bench::newCalls.load();
      short walk = 1;
      std::int32_t position = 0, end = 0;
      while (functiongetnextvalidpicindex_short(&walk, &position, &end) != 0) {
        // The read takes a pointer, so it gets a copy and the display entry keeps its index.
        long n = picindex.modelIndex;
        if (functionreadindex_short(&n) != -1 || cadindex.attributeOffset <= 0) continue;
        // Relies on the index record just read into cadindex; the text then passes on in attribut.
        readattribut();
        addnewattribut(nullptr, &n, attribut);
      }
      baselineAllocations += talvo_bench::newCalls.load() - before;
    });
    // The walk has appended 100,000 texts, so the removal needs a fresh drawing to start from the
    // same state.
    if (!openDrawing()) {
      state.SkipWithError("the drawing cannot be opened");
      return;
    }
    qm_QueueAnswer(0);  // "Alles"
    timer.timeSubject(state, [&] {
      const long before = talvo_bench::newCalls.load();
      _removeattribut(nullptr, nullptr, nullptr);
      allocations += talvo_bench::newCalls.load() - before;
    });
  }
  timer.report(state);
  talvo_bench::reportAllocations(state, allocations);
  state.counters["baseline_allocations"] =
      static_cast<double>(baselineAllocations) / static_cast<double>(state.iterations());
  state.counters["entries"] = kEntries;
}
// Three iterations already mean six untimed rebuilds of the drawing.
BENCHMARK(BM_AttributeRemoval)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
