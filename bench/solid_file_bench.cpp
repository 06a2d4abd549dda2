// Pass 2 of every evaluation over box grids of 10^2 to 10^5 faces, beside
// a plain baseline in the same iteration that writes the same planes and
// edges in file order through writeplane and setkanten/writekante. Without
// voids pass 2 copies each record to its place; with a flush void pocket
// in every box top it sorts the planes by key (one in-memory sort) and
// cuts each pocket out of its top (one coplanar group per top). The cost
// must grow as N log N or better, without an allocation per plane.
#include "solid_files.h"
#include "solid_passes.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_trace.h"

#include "bench_counters.h"
#include "bench_frame.h"
#include "bench_ratio.h"
#include "bench_scratch.h"
#include "solid_volume.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

// A namespace of its own: the benchmarks are built in unity batches.
namespace solid_file_bench {

// Box grids of about `faces` faces, with or without their pockets (void
// faces turned inwards, as the cutters write them).
struct Model {
  std::vector<talvo_test::Polyhedron> boxes, pockets;
};

Model grid(long faces, bool withPockets) {
  const int boxes = std::max(1, static_cast<int>(faces / 6));
  const int nx = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(boxes))));
  const int ny = (boxes + nx - 1) / nx;
  Model m;
  m.boxes = talvo_test::boxGrid(nx, ny);
  m.boxes.resize(static_cast<std::size_t>(boxes));
  if (!withPockets) return m;
  for (const auto& b : m.boxes) {
    const double x = b[0][0][0][0], y = b[0][0][0][1];
    talvo_test::Polyhedron pocket = talvo_test::box({x + 0.25, y + 0.25, 0.5}, {x + 0.75, y + 0.75, 1});
    for (auto& face : pocket)
      for (auto& ring : face) std::reverse(ring.begin() + 1, ring.end());
    m.pockets.push_back(std::move(pocket));
  }
  return m;
}

// The model into the open temporary set with its end marks.
void writeModel(const Model& m) {
  hidden.tempSolidCount = hidden.tempPlaneCount = hidden.tempEdgeSlots = 0;
  talvosys.voidFaces = 0;
  for (const auto& b : m.boxes) talvo_test::writeTempSolid(b, 0);
  for (const auto& p : m.pockets) talvo_test::writeTempSolid(p, 0, "n");
  schreibetempplaneabschluss();
  schreibetempsolidabschluss();
}

void setUp() {
  static const bool done = [] {
    talvo_bench::installWorkLists();
    ctrace_init("Talvo solid file benchmark", talvo_bench::scratchFolder("solidfile").c_str(),
                "solid_file_bench", 0);
    modul_init_mode = 3;
    talvosys.VirtuellerLinienSpeicher = 200000;
    return true;
  }();
  static_cast<void>(done);
}

void runPassTwo(benchmark::State& state, bool withPockets) {
  setUp();
  const long faces = state.range(0);
  const Model model = grid(faces, withPockets);
  const std::string folder = talvo_bench::scratchFolder("solidfile");
  talvo_bench::PairedTimer timer;
  long allocations = 0;
  for (auto _ : state) {
    {
      const PrivateSolidSet plain("plain", "bench");
      if (!plain.isOpen()) std::abort();
      timer.timeBaseline([&] { writeModel(model); });
    }
    const PrivateSolidSet temp("tempsolidfile", "bench");
    if (!temp.isOpen()) std::abort();
    writeModel(model);
    const auto planes = hidden.tempPlaneCount;
    short result = -1;
    timer.timeSubject(state, [&] {
      opensolidfile(folder.c_str(), "sol");
      hidden.solidCount = hidden.solidPlaneCount = hidden.solidEdgeSlots = 0;
      const EdgeWorkArray work;
      const long before = talvo_bench::newCalls.load();
      planetest(nullptr, &result);
      allocations += talvo_bench::newCalls.load() - before;
      closesolidfile();
    });
    // Each pocket's top is cut out of its box top, the rest copied.
    if (result != -1 || planes < 2) std::abort();
    if (withPockets && hidden.solidPlaneCount != planes - 1 - static_cast<long>(model.pockets.size()) + 1)
      std::abort();
    killsolidfile(folder.c_str(), "sol");
  }
  timer.report(state);
  talvo_bench::reportAllocations(state, allocations);
  state.SetComplexityN(faces);
}

void BM_PassTwoCopiesPlanes(benchmark::State& state) { runPassTwo(state, false); }
void BM_PassTwoCutsFlushPockets(benchmark::State& state) { runPassTwo(state, true); }

BENCHMARK(BM_PassTwoCopiesPlanes)
    ->RangeMultiplier(10)->Range(100, 100000)->UseManualTime()->Complexity()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PassTwoCutsFlushPockets)
    ->RangeMultiplier(10)->Range(100, 100000)->UseManualTime()->Complexity()
    ->Unit(benchmark::kMillisecond);

}  // namespace solid_file_bench
