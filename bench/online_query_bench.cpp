// Benchmark of the on-line query, which runs on every pointer motion while
// it is switched on: motions along one line of the pick field (10^5 lines,
// 10^5 pick records in window 1). After the first motion built the text,
// each motion saves the drawing state, picks, finds the same entry and
// restores the state. The baseline in the same iteration is the pick alone
// (remoteindicateentity4info_short on the same motions); the counter
// "ratio" is query over pick (goal: at most 1.2), "allocations" the
// operator new calls per motion (goal: 0).
#include "bench_counters.h"
#include "bench_ratio.h"
#include "bench_pick_field.h"

#include "entity_information.h"
#include "picking.h"

#include "qm_kernel_arrays.h"
#include "qm_system.h"
#include "qm_window_records.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

constexpr int kMotions = 8;

// Motion n: a pixel on the field's first line (model y 15.2), moving along
// it, nearer to it than to the others.
void moveTo(int n) {
  const WindowRecord& window = fenster[1];
  const auto x = static_cast<std::int16_t>(window.offsetX + (19.1f + 0.05f * n) * window.scale);
  const auto y = static_cast<std::int16_t>(window.offsetY + 15.2f * window.scale);
  talvosys.cursorScreenX = talvosys.pickScreenX = x;
  talvosys.cursorScreenY = talvosys.pickScreenY = y;
}

void BM_OnlineQueryMotion(benchmark::State& state) {
  if (talvo_bench::pickFieldDrawing().empty() || fenster[1].pickRecordCount == 0) {
    state.SkipWithError("the pick records could not be made");
    return;
  }
  moveTo(0);
  entityonlinequery(nullptr, 0, 0, 0);  // builds the text once
  talvo_bench::PairedTimer timer;
  long allocations = 0;
  std::int32_t picked = 0;
  for (auto _ : state) {
    timer.timeSubject(state, [&] {
      const long before = talvo_bench::newCalls.load();
      for (int n = 0; n < kMotions; ++n) {
        moveTo(n);
        entityonlinequery(nullptr, 0, 0, 0);
      }
      allocations += talvo_bench::newCalls.load() - before;
    });
    timer.timeBaseline([&] {
      for (int n = 0; n < kMotions; ++n) {
        moveTo(n);
        std::uint16_t kind = 0, type = 0;
        benchmark::DoNotOptimize(remoteindicateentity4info_short(nullptr, &picked, 0, 0, 0, &kind, &type));
      }
    });
  }
  timer.report(state);
  talvo_bench::reportAllocations(state, allocations / kMotions);
  state.counters["records"] = fenster[1].pickRecordCount;
  state.counters["picked"] = picked;
}
BENCHMARK(BM_OnlineQueryMotion)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
