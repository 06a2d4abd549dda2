// Benchmark of melting an element, no X needed: an element drawing of
// 5 * 10^4 lines (every second with a text of its own) melted into a drawing
// that holds it, beside a plain loop that copies the same lines with the
// same writers and texts into the same drawing, the element drawing opened
// by hand (goal: within 1.5 times; a walk of the drawing per entry would
// cost thousands of times), with the allocations counted (goal: none per
// entry).
#include "bench_counters.h"
#include "bench_frame.h"
#include "bench_ratio.h"
#include "bench_scratch.h"
#include "drawing_fixture.h"

#include "drawing_files.h"
#include "drawing_records.h"
#include "drawing_services.h"
#include "element_commands.h"
#include "element_paths.h"
#include "manipulation.h"
#include "solid_writers.h"
#include "view_geometry.h"

#include "qm_display_records.h"
#include "qm_kernel_arrays.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_trace.h"
#include "qm_window_records.h"
#include "qm_work_records.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int kLines = 50000;

// The kernel's work arrays, one window, the element drawing "teile" and the
// drawing "haupt" holding it at the origin.
const std::string& meltReady() {
  static const std::string folder = [] {
    const std::string& made = talvo_bench::kernelWorkFolder("element_melt");
    if (made.empty()) std::abort();
    ctrace_init("Talvo element melt benchmark", made.c_str(), "element_melt_bench", 0);
    zeichnung.currentWindow = 1;
    talvo_test::FixtureDrawing parts;
    for (int i = 0; i < kLines; ++i) {
      const float x = static_cast<float>(i % 300), y = static_cast<float>(i / 300);
      talvo_test::FixtureIndexRecord record;
      record.layer = static_cast<std::uint8_t>(1 + i % 7);
      parts.add(talvo_test::lineImage(talvo_test::lineOf({x, y, 0}, {x + 0.5f, y, 0})), record,
                i % 2 == 0 ? "te=teil;" : "");
    }
    parts.write(made, "teile");
    talvo_test::FixtureDrawing holder;
    holder.addElement("pfad=" + made + "; file=teile; how=104;");
    holder.write(made, "haupt");
    return made;
  }();
  return folder;
}

// The copies the plain loop makes: the element drawing opened as the
// current drawing by hand, the holding drawing the target.
void copyByHand(const std::string& folder) {
  DrawingStackEntry holder{};
  saveCurrentDrawing(holder);
  const IndexHeader header = ih;
  opencadfile(nullptr, folder.c_str(), "teile");
  PlacementParameters identity{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}};
  generatemx_neu(1, &identity);
  for (long n = 1; n <= kLines; ++n) {
    long record = n;
    if (functionreadindex_short(&record) == 0) continue;
    const bool hasText = cadindex.attributeLength > 0;
    long copy = functiongetnextfreezindexrecord_lng();
    manipulateentity(nullptr, &record, 1, -1, 0);
    if (hasText) addnewattribut(nullptr, &copy, attribut);
  }
  closecadfile();
  holder.indexLength = talvosys.targetIndexLength;
  holder.dataLength = talvosys.targetDataLength;
  restoreCurrentDrawing(holder);
  ih = header;
  cadfile2z();
}

void BM_MeltElement(benchmark::State& state) {
  const std::string& folder = meltReady();
  if (!talvo_bench::openBenchDrawing(folder, "haupt")) {
    state.SkipWithError("the drawing cannot be opened");
    return;
  }
  std::int32_t indexMark = talvosys.indexLength, dataMark = talvosys.dataLength;
  talvo_bench::PairedTimer timer;
  long allocations = 0, melted = 0, copied = 0;
  for (auto _ : state) {
    const long before = talvo_bench::newCalls.load();
    timer.timeSubject(state, [] { _meltelement(nullptr, 1); });
    allocations += talvo_bench::newCalls.load() - before;
    melted = functiongetmaxrecords_lng() - 1;
    clipindexfile(&indexMark);
    clipdatafile(&dataMark);
    cadfile2z();
    timer.timeBaseline([&] { copyByHand(folder); });
    copied = functiongetmaxrecords_lng() - 1;
    clipindexfile(&indexMark);
    clipdatafile(&dataMark);
    cadfile2z();
  }
  timer.report(state);
  talvo_bench::reportAllocations(state, allocations);
  state.counters["allocations_per_entry"] =
      static_cast<double>(allocations) / static_cast<double>(state.iterations()) / kLines;
  closescreenfile();
  closecadfile();
  if (melted != kLines || copied != kLines) state.SkipWithError("wrong number of copies");
}
BENCHMARK(BM_MeltElement)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
