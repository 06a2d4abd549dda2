// Benchmark of the containment and clipping that run per edge on every
// redraw and pick: functionpointinpolygon_short on a 1,000-edge polygon in
// the work arrays beside a plain crossing-number loop over the same edges,
// and functiondocliplinefloat_short on 10^5 segments beside a plain
// out-code clip of the same segments. Both pairs run in the same iteration;
// the counter "ratio" is the kernel's time over the baseline's (goal: at
// most 2), "allocations" the operator new calls per iteration (goal: 0).
#include "geometry.h"
#include "qm_dim.h"
#include "qm_kernel_arrays.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_window_layout.h"
#include "qm_window_records.h"

#include "bench_counters.h"
#include "bench_ratio.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

using talvo_bench::newCalls;

namespace {

constexpr int kEdges = 1000;
constexpr int kProbes = 200;
constexpr int kSegments = 100000;
constexpr float kXmin = 20, kXmax = 1004, kYmin = 20, kYmax = 748;

// The work arrays once, a star-shaped 1,000-edge outline as lines 1..1000,
// and the clip edges of window 1.
bool arraysReady() {
  static const bool ready = [] {
    modul_init_mode = 0;
    if (program_malloc(nullptr) != 0) return false;
    modul_init_mode = 3;
    for (int i = 0; i < kEdges; ++i) {
      const double angle = 2 * std::numbers::pi * i / kEdges;
      const double radius = i % 2 == 0 ? 10.0 : 8.0;
      workPoint(i + 1) = ModelPoint{static_cast<float>(radius * std::cos(angle)),
                                               static_cast<float>(radius * std::sin(angle)), 0};
      WorkLine line{};
      line.startPoint = static_cast<std::int16_t>(i + 1);
      line.endPoint = static_cast<std::int16_t>(i + 1 < kEdges ? i + 2 : 1);
      workLine(i + 1) = line;
    }
    talvosys.lineRangeStart = 1;
    talvosys.lineRangeEnd = kEdges;
    getclip2boxparameters();
    zeichnung.currentWindow = 1;
    fenstergrenze[dim2(&fenstergrenze_ad, 1, 1)] = {0, kYmin};
    fenstergrenze[dim2(&fenstergrenze_ad, 1, 2)] = {kXmin, 0};
    fenstergrenze[dim2(&fenstergrenze_ad, 1, 3)] = {0, kYmax};
    fenstergrenze[dim2(&fenstergrenze_ad, 1, 4)] = {kXmax, 0};
    return true;
  }();
  return ready;
}

// Crossing number over the same lines, read straight from the arrays.
bool plainInside(float px, float py) {
  bool inside = false;
  for (int i = 1; i <= kEdges; ++i) {
    const WorkLine& line = linep[i];
    const ModelPoint& a = koor[line.startPoint];
    const ModelPoint& b = koor[line.endPoint];
    if ((a.y > py) != (b.y > py)) {
      const float x = a.x + (py - a.y) * (b.x - a.x) / (b.y - a.y);
      if (x > px) inside = !inside;
    }
  }
  return inside;
}

struct Segment {
  float x1, y1, x2, y2;
};

int outCode(float x, float y) {
  return (x < kXmin ? 8 : (x > kXmax ? 4 : 0)) | (y < kYmin ? 2 : (y > kYmax ? 1 : 0));
}

// Cohen-Sutherland against the same window.
bool plainClip(Segment& s) {
  int c1 = outCode(s.x1, s.y1), c2 = outCode(s.x2, s.y2);
  for (;;) {
    if ((c1 | c2) == 0) return true;
    if ((c1 & c2) != 0) return false;
    const int c = c1 != 0 ? c1 : c2;
    float x = 0, y = 0;
    if ((c & 1) != 0) {
      x = s.x1 + (s.x2 - s.x1) * (kYmax - s.y1) / (s.y2 - s.y1);
      y = kYmax;
    } else if ((c & 2) != 0) {
      x = s.x1 + (s.x2 - s.x1) * (kYmin - s.y1) / (s.y2 - s.y1);
      y = kYmin;
    } else if ((c & 4) != 0) {
      y = s.y1 + (s.y2 - s.y1) * (kXmax - s.x1) / (s.x2 - s.x1);
      x = kXmax;
    } else {
      y = s.y1 + (s.y2 - s.y1) * (kXmin - s.x1) / (s.x2 - s.x1);
      x = kXmin;
    }
    if (c == c1) {
      s.x1 = x;
      s.y1 = y;
      c1 = outCode(x, y);
    } else {
      s.x2 = x;
      s.y2 = y;
      c2 = outCode(x, y);
    }
  }
}

std::vector<Segment> segments() {
  std::vector<Segment> list(kSegments);
  for (int i = 0; i < kSegments; ++i) {
    list[static_cast<std::size_t>(i)] = {static_cast<float>((i * 37) % 1400) - 200.0f,
                                         static_cast<float>((i * 53) % 1100) - 150.0f,
                                         static_cast<float>((i * 91 + 17) % 1400) - 200.0f,
                                         static_cast<float>((i * 29 + 5) % 1100) - 150.0f};
  }
  return list;
}


// Times `kernel` and `baseline` once per iteration and reports their ratio
// and the allocations of the kernel part.
template <typename Kernel, typename Baseline>
void measurePair(benchmark::State& state, Kernel kernel, Baseline baseline, long items) {
  if (!arraysReady()) {
    state.SkipWithError("work arrays not allocated");
    return;
  }
  talvo_bench::Meter kernelMeter, baselineMeter;
  long allocated = 0;
  for (auto _ : state) {
    const long before = newCalls.load();
    kernelMeter.time([&] { benchmark::DoNotOptimize(kernel()); });
    allocated += newCalls.load() - before;
    baselineMeter.time([&] { benchmark::DoNotOptimize(baseline()); });
  }
  state.counters["ratio"] =
      baselineMeter.wall() > 0 ? kernelMeter.wall() / baselineMeter.wall() : 0;
  kernelMeter.report(state, "", talvo_bench::iterationsOf(state));
  baselineMeter.report(state, "baseline_", talvo_bench::iterationsOf(state));
  talvo_bench::reportAllocations(state, allocated);
  state.SetItemsProcessed(state.iterations() * items);
}

// Probe points on a grid across the star (none level with a vertex).
float probeX(int i) { return -12.0f + 24.0f * static_cast<float>(i % 20) / 19.0f + 0.0013f; }
float probeY(int i) { return -12.0f + 24.0f * static_cast<float>(i / 20) / 9.0f + 0.0007f; }

void BM_PointInPolygon1000Edges(benchmark::State& state) {
  measurePair(
      state,
      [] {
        int inside = 0;
        for (int i = 0; i < kProbes; ++i) {
          const float x = probeX(i);
          float y = probeY(i);
          inside += functionpointinpolygon_short(&x, &y) != 0;
        }
        return inside;
      },
      [] {
        int inside = 0;
        for (int i = 0; i < kProbes; ++i) inside += plainInside(probeX(i), probeY(i));
        return inside;
      },
      static_cast<long>(kProbes) * kEdges);
}
BENCHMARK(BM_PointInPolygon1000Edges)->Unit(benchmark::kMillisecond);

void BM_ClipSegments(benchmark::State& state) {
  const std::vector<Segment> list = segments();
  std::vector<Segment> work(list.size());
  measurePair(
      state,
      [&] {
        work = list;
        int visible = 0;
        for (Segment& s : work)
          visible += functiondocliplinefloat_short(&s.x1, &s.y1, &s.x2, &s.y2) != 0;
        return visible;
      },
      [&] {
        work = list;
        int visible = 0;
        for (Segment& s : work) visible += plainClip(s);
        return visible;
      },
      kSegments);
}
BENCHMARK(BM_ClipSegments)->Unit(benchmark::kMillisecond);

}  // namespace
