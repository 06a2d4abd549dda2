// Benchmark of the cut search of the automatic dimensions (_findallcuts):
// 50 probe lines across a drawing of 10^4 or 10^5 short lines spread over a
// 100 m square, read from its display list. The baseline in the same
// iteration crosses the same 50 probes with the same lines held in an
// array (functionschnittpunkt_short and the same on-segment test); the
// counter "ratio" is the search's time over the baseline's (goal: at most
// 2), "allocations" the operator new calls per search (none per candidate).
#include "bench_counters.h"
#include "bench_drawings.h"
#include "bench_ratio.h"

#include "dimensions.h"
#include "display_list.h"
#include "geometry.h"

#include "qm_dim.h"
#include "qm_display_records.h"
#include "qm_kernel_arrays.h"
#include "qm_system.h"
#include "qm_work_records.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

constexpr int kProbes = 50;

bool frameReady() {
  static const bool ready = [] {
    static char program[] = "dimension_cuts_bench";
    return talvo_bench::startListFrame(program, "dimension_cuts");
  }();
  return ready;
}

struct Segment {
  float x1, y1, x2, y2;
};

// The probe lines as the work range: horizontal, 2 m apart, across the square.
void setProbes() {
  for (int k = 1; k <= kProbes; ++k) {
    const float y = 1.0f + 2.0f * static_cast<float>(k - 1);
    workPoint(2 * k - 1) = {-1, y, 0};
    workPoint(2 * k) = {104, y, 0};
    WorkLine line{};
    line.startPoint = static_cast<std::int16_t>(2 * k - 1);
    line.endPoint = static_cast<std::int16_t>(2 * k);
    workLine(k) = line;
  }
  talvosys.pointRangeStart = talvosys.lineRangeStart = 1;
  talvosys.pointRangeEnd = 2 * kProbes;
  talvosys.lineRangeEnd = kProbes;
}

// The display lines in an array, read once outside the timing.
std::vector<Segment> displayLines() {
  std::vector<Segment> lines;
  for (std::int32_t n = 1; n <= talvosys.displayEntryCount; ++n) {
    if (getpicindex(n) == 0) continue;
    getpicline(&picindex.record);
    lines.push_back({picline.x1, picline.y1, picline.x2, picline.y2});
  }
  return lines;
}

// Every probe crossed with every line: the intersection of the two lines
// and whether it lies on both.
long plainCrossings(const std::vector<Segment>& lines) {
  long found = 0;
  for (int k = 1; k <= kProbes; ++k) {
    const ModelPoint& s = workPoint(workLine(k).startPoint);
    const ModelPoint& e = workPoint(workLine(k).endPoint);
    for (const Segment& l : lines) {
      float x = 0, y = 0;
      if (functionschnittpunkt_short(&s.x, &s.y, &e.x, &e.y, &l.x1, &l.y1, &l.x2, &l.y2, &x, &y) ==
          0)
        continue;
      if (functionpointonline_short(&x, &y, &l.x1, &l.y1, &l.x2, &l.y2) != 0 &&
          functionpointonline_short(&x, &y, &s.x, &s.y, &e.x, &e.y) != 0)
        ++found;
    }
  }
  return found;
}

void BM_DimensionCuts(benchmark::State& state) {
  if (!frameReady()) {
    state.SkipWithError("no X display with GLX");
    return;
  }
  const int count = static_cast<int>(state.range(0));
  talvo_bench::openPlanDrawing(talvo_bench::scatteredLines(count), "dimension_cuts",
                               "plan" + std::to_string(count), 1);
  setProbes();
  const std::vector<Segment> lines = displayLines();
  std::vector<ModelPoint> result(static_cast<std::size_t>(MaximalPoints4Surface) + 1);
  ArrayDescriptor descriptor{};
  descriptor.dimensions = 1;
  descriptor.elementSize = sizeof(ModelPoint);
  descriptor.lower[1] = 0;
  descriptor.upper[1] = MaximalPoints4Surface;
  const float x = 0, y = 0, vx = 1, vy = 0;
  const short flag = -1;
  short cuts = 0;
  long allocations = 0;
  talvo_bench::PairedTimer timer;
  for (auto _ : state) {
    timer.timeSubject(state, [&] {
      const long before = talvo_bench::newCalls.load();
      _findallcuts(&descriptor, result.data(), &x, &y, &vx, &vy, &cuts, &flag);
      allocations += talvo_bench::newCalls.load() - before;
      benchmark::DoNotOptimize(cuts);
    });
    timer.timeBaseline([&] { benchmark::DoNotOptimize(plainCrossings(lines)); });
  }
  timer.report(state);
  talvo_bench::reportAllocations(state, allocations);
  state.counters["entries"] = talvosys.displayEntryCount;
  state.counters["points"] = cuts;
}
BENCHMARK(BM_DimensionCuts)->Arg(10000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
