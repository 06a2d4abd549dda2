// The hidden-line drawing of k x k boxes 1 m wide at 2 m spacing (k = 4,
// 13, 41, 71, 129, 141: 96 to 119,286 faces; 71 and 141 are about 5,000 and
// 20,000 boxes), from pass 1 to the result drawing, optimisation off, in
// plan, axonometric and front view, beside the k = 41 grid run the same way
// in the same iteration as baseline. The cost must grow as N log N or
// better: t(129) / t(41) at most 15 (N log N gives about 12, N^2 about
// 100), t(141) / t(71) at most 4.6 (N log N gives 4.4). In the front view
// each box stands behind the others of its screen column. Counters: the
// milliseconds of pass 1 and of the hidden-line run, the lines written,
// allocations and the peak resident memory.
#include "drawing_records.h"
#include "hidden_lines.h"
#include "solid_files.h"
#include "solid_passes.h"
#include "solid_writers.h"
#include "view_geometry.h"

#include "qm_parameters.h"
#include "qm_system.h"

#include "bench_counters.h"
#include "bench_drawings.h"
#include "bench_ratio.h"
#include "work_shapes.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

// A namespace of its own: the benchmarks are built in unity batches.
namespace hidden_lines_bench {

constexpr int kBaselineSide = 41;

const std::string& folder() {
  static const std::string& made =
      talvo_bench::planViewKernel("hiddenlines", "Talvo hidden-line benchmark", "hidden_lines_bench");
  return made;
}

// The drawing "gridK" of k x k boxes, written once per size.
const std::string& gridDrawing(int k) {
  static std::map<int, std::string> made;
  auto found = made.find(k);
  if (found != made.end()) return found->second;
  const std::string name = "grid" + std::to_string(k);
  killcadfile(folder().c_str(), name.c_str());
  if (!talvo_bench::openWorkDrawing(folder(), name)) std::abort();
  zeichnung.Layer = 1;
  zeichnung.Use_Detail_ViewMode = 0;
  zeichnung.Detail_ViewMode = 0;
  cadindex = IndexRecord{};
  for (int i = 0; i < k; ++i)
    for (int j = 0; j < k; ++j) {
      const float x = 2.0f * static_cast<float>(i), y = 2.0f * static_cast<float>(j);
      const auto face = [&](float z) {
        return talvo_test::writeOutline({{x, y, z}, {x + 1, y, z}, {x + 1, y + 1, z}, {x, y + 1, z}},
                                        APPLICATION_NORMAL_SURFACE);
      };
      long bottom = face(0), top = face(1), solidRecord = 0;
      addnewsolid(&bottom, &top, "p", APPLICATION_NORMAL, "", &solidRecord);
    }
  closecadfile();
  return made.emplace(k, name).first->second;
}

struct Phases {
  double passOne = 0, run = 0;
  long lines = 0;
};

double seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Pass 1 of grid k and its hidden-line drawing "hlK" in `view`.
Phases hiddenLineRun(int k, short view) {
  Phases phases;
  const std::string& name = gridDrawing(k);
  if (!talvo_bench::openWorkDrawing(folder(), name)) std::abort();
  _ViewModel(view, 0);
  talvosys.cutMode = 0;
  talvosys.HiddenLine_Optimize = 0;
  short on = -1, reserved = 0, all = -1, side = kUncutSide;
  double a = kUncutPlane[0], b = kUncutPlane[1], c = kUncutPlane[2], d = kUncutPlane[3];
  auto start = std::chrono::steady_clock::now();
  const short made = functionerzeugesolidfile_short(nullptr, folder().c_str(), "sol", &on, &on,
                                                    &on, &reserved, &all, &side, &a, &b, &c, &d);
  if (made != -1) {
    std::fprintf(stderr, "pass 1 of grid %d: %d (%ld records)\n", k, made,
                 functiongetmaxrecords_lng());
    std::abort();
  }
  phases.passOne = seconds(start);
  const std::string target = "hl" + std::to_string(k);
  short result = 0;
  start = std::chrono::steady_clock::now();
  hiddenlines(nullptr, folder().c_str(), "sol", folder().c_str(), target.c_str(), 0, &result, 0);
  phases.run = seconds(start);
  if (result != -1) {
    std::fprintf(stderr, "hidden lines of grid %d: %d\n", k, result);
    std::abort();
  }
  closecadfile();
  if (!talvo_bench::openWorkDrawing(folder(), target)) std::abort();
  phases.lines = functiongetmaxrecords_lng();
  closecadfile();
  killsolidfile(folder().c_str(), "sol");
  return phases;
}

long peakKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

void runGrid(benchmark::State& state, short view) {
  const int k = static_cast<int>(state.range(0));
  gridDrawing(k);  // written before any timing
  gridDrawing(kBaselineSide);
  talvo_bench::PairedTimer timer;
  Phases total;
  long allocations = 0;
  for (auto _ : state) {
    timer.timeSubject(state, [&] {
      const long before = talvo_bench::newCalls.load();
      const Phases one = hiddenLineRun(k, view);
      allocations += talvo_bench::newCalls.load() - before;
      total.passOne += one.passOne;
      total.run += one.run;
      total.lines = one.lines;
    });
    timer.timeBaseline([&] { hiddenLineRun(kBaselineSide, view); });
  }
  timer.report(state);
  talvo_bench::reportAllocations(state, allocations);
  const double runs = static_cast<double>(state.iterations());
  state.counters["pass1_ms"] = total.passOne * 1e3 / runs;
  state.counters["hidden_ms"] = total.run * 1e3 / runs;
  state.counters["lines"] = static_cast<double>(total.lines);
  state.counters["peak_kb"] = static_cast<double>(peakKilobytes());
  state.SetComplexityN(6L * k * k);
}

void BM_HiddenLinesPlan(benchmark::State& state) { runGrid(state, kViewPlan); }
void BM_HiddenLinesAxonometric(benchmark::State& state) { runGrid(state, kViewAxonometric); }
void BM_HiddenLinesFront(benchmark::State& state) { runGrid(state, kViewFront); }

BENCHMARK(BM_HiddenLinesPlan)
    ->Arg(4)->Arg(13)->Arg(41)->Arg(129)->UseManualTime()->Complexity()
    ->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_HiddenLinesAxonometric)
    ->Arg(4)->Arg(13)->Arg(41)->Arg(71)->Arg(129)->Arg(141)->UseManualTime()->Complexity()
    ->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_HiddenLinesFront)
    ->Arg(4)->Arg(13)->Arg(41)->Arg(71)->Arg(141)->UseManualTime()->Complexity()
    ->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace hidden_lines_bench
