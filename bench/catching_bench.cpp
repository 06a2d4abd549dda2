// Benchmark of the two searches over the pick records of a window: the
// cursor calculation with catching on (calccursor, run for every pointer
// motion) and the pick search (searchline, run for every pick), each on
// 10^5 pick records with the display list they were drawn from. The
// baseline in the same iteration reads the same ".m1" file with fread in
// blocks of 32 records and computes each record's squared pixel distance to
// the cursor; the counter "ratio" is the search's time over the baseline's
// (goal: at most 3), "allocations" the operator new calls per call (goal: 0).
#include "bench_counters.h"
#include "bench_ratio.h"
#include "bench_pick_field.h"
#include "bench_scratch.h"
#include "drawing_fixture.h"

#include "command_handlers.h"
#include "display_list.h"
#include "drawing_files.h"
#include "picking.h"
#include "view_geometry.h"

#include "qm_dim.h"
#include "qm_display_records.h"
#include "qm_kernel_arrays.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_vdisk.h"
#include "qm_window_layout.h"
#include "qm_window_records.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr int kBlockRecords = 32;
constexpr std::int16_t kCursorX = talvo_bench::kFieldCursorX;
constexpr std::int16_t kCursorY = talvo_bench::kFieldCursorY;

// Reads the pick file in blocks of 32 records with stdio and sums each
// record's squared pixel distance (its first end) to the cursor.
long long plainDistances(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return -1;
  std::array<unsigned char, kPickRecordSize * kBlockRecords> block{};
  long long sum = 0;
  for (;;) {
    const std::size_t n = std::fread(block.data(), kPickRecordSize, kBlockRecords, file);
    for (std::size_t i = 0; i < n; ++i) {
      std::int16_t x = 0, y = 0;
      std::memcpy(&x, block.data() + i * kPickRecordSize, 2);
      std::memcpy(&y, block.data() + i * kPickRecordSize + 2, 2);
      const long dx = x - kCursorX, dy = y - kCursorY;
      sum += dx * dx + dy * dy;
    }
    if (n < static_cast<std::size_t>(kBlockRecords)) break;
  }
  std::fclose(file);
  return sum;
}

bool drawingOrSkip(benchmark::State& state) {
  if (!talvo_bench::pickFieldDrawing().empty() && fenster[1].pickRecordCount > 0) return true;
  state.SkipWithError("the pick records could not be made");
  return false;
}

void BM_CatchingCalccursor(benchmark::State& state) {
  if (!drawingOrSkip(state)) return;
  const WindowRecord& window = fenster[1];
  const float x = (kCursorX - window.offsetX) / window.scale;
  const float y = (kCursorY - window.offsetY) / window.scale;
  talvo_bench::PairedTimer timer;
  long allocations = 0;
  for (auto _ : state) {
    timer.timeSubject(state, [&] {
      talvosys.cursorScreenX = kCursorX;
      talvosys.cursorScreenY = kCursorY;
      const long before = talvo_bench::newCalls.load();
      float ox = 0, oy = 0, oz = 0;
      calccursor(nullptr, x, y, &ox, &oy, &oz, 0, 0, 0, 1);
      allocations += talvo_bench::newCalls.load() - before;
      benchmark::DoNotOptimize(ox);
    });
    timer.timeBaseline([&] { benchmark::DoNotOptimize(plainDistances(talvo_bench::pickFieldDrawing())); });
  }
  timer.report(state);
  talvo_bench::reportAllocations(state, allocations);
  state.counters["records"] = window.pickRecordCount;
}
BENCHMARK(BM_CatchingCalccursor)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_CatchingSearchline(benchmark::State& state) {
  if (!drawingOrSkip(state)) return;
  talvo_bench::PairedTimer timer;
  long allocations = 0;
  for (auto _ : state) {
    timer.timeSubject(state, [&] {
      const long before = talvo_bench::newCalls.load();
      std::int16_t search = 1;
      std::int32_t record = 0;
      benchmark::DoNotOptimize(searchline(&record, kCursorX, kCursorY, &search, 1));
      allocations += talvo_bench::newCalls.load() - before;
    });
    timer.timeBaseline([&] { benchmark::DoNotOptimize(plainDistances(talvo_bench::pickFieldDrawing())); });
  }
  timer.report(state);
  talvo_bench::reportAllocations(state, allocations);
  state.counters["records"] = fenster[1].pickRecordCount;
}
BENCHMARK(BM_CatchingSearchline)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
