// The surface Boolean engine (union, 445) on two overlapping 3000-gons in
// the work lists, projected, merged and written back as a surface with the
// look of its source edges, beside Clipper alone on the same integer
// polygons (the union into a PolyTree) in the same iteration.
#include "bench_frame.h"
#include "bench_ratio.h"

#include "boolean_operations.h"
#include "drawing_records.h"
#include "qm_fields.h"
#include "qm_kernel_arrays.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_trace.h"

#include <benchmark/benchmark.h>
#include <polyclipping/clipper.hpp>

#include <cmath>
#include <string>
#include <vector>

namespace boolean_surfaces_bench {

constexpr int kCorners = 3000;

struct Gon {
  double cx, cy;
};
constexpr Gon kA{0, 0};
constexpr Gon kB{0.6, 0.1};

double cornerX(const Gon& g, int i) { return g.cx + std::cos(2 * M_PI * i / kCorners); }
double cornerY(const Gon& g, int i) { return g.cy + std::sin(2 * M_PI * i / kCorners); }

// A new drawing with its display list in the kernel's work folder; false
// when it cannot be opened.
bool openDrawing() {
  const std::string& folder = talvo_bench::kernelWorkFolder("boolean-surfaces");
  if (folder.empty()) return false;
  ctrace_init("Talvo surface Boolean benchmark", folder.c_str(), "boolean_surfaces_bench", 0);
  if (!talvo_bench::openBenchDrawing(folder, "surfaces")) return false;
  talvosys.displayEntryCount = 0;
  return true;
}

// A as lines 1..kCorners, B behind it, each line with a look of its own.
void loadGons() {
  int n = 0;
  for (const Gon& g : {kA, kB}) {
    const int first = n + 1;
    for (int i = 0; i < kCorners; ++i) {
      koor[first + i] = {static_cast<float>(cornerX(g, i)), static_cast<float>(cornerY(g, i)), 0};
      WorkLine& l = linep[first + i];
      l = {};
      l.startPoint = static_cast<short>(first + i);
      l.endPoint = static_cast<short>(i + 1 < kCorners ? first + i + 1 : first);
      qm_field::fillFixed(l.color, n == 0 ? "red" : "blue");
      qm_field::fillFixed(l.secondColor, "grey90");
      l.pen = static_cast<std::uint8_t>(1 + i % 3);
      l.width = l.lineType = 1;
    }
    n += kCorners;
  }
  talvosys.pointRangeStart = talvosys.lineRangeStart = 1;
  talvosys.pointRangeEnd = talvosys.lineRangeEnd = static_cast<short>(n);
}

ClipperLib::Path integerGon(const Gon& g) {
  ClipperLib::Path path;
  for (int i = 0; i < kCorners; ++i)
    path.push_back({std::llround(static_cast<float>(cornerX(g, i)) / 0.00001),
                    std::llround(static_cast<float>(cornerY(g, i)) / 0.00001)});
  return path;
}

void BM_SurfaceUnionOfTwoGons(benchmark::State& state) {
  if (!openDrawing()) {
    state.SkipWithError("no drawing");
    return;
  }
  const ClipperLib::Path a = integerGon(kA), b = integerGon(kB);
  talvo_bench::PairedTimer timer;
  for (auto _ : state) {
    loadGons();
    cadindex = {};
    timer.timeSubject(state, [] {
      if (functionboolsurfaces_short(nullptr, 1, kCorners + 1, 445) == 0) std::abort();
    });
    timer.timeBaseline([&] {
      ClipperLib::Clipper clipper;
      ClipperLib::PolyTree tree;
      clipper.AddPath(a, ClipperLib::ptSubject, true);
      clipper.AddPath(b, ClipperLib::ptClip, true);
      if (!clipper.Execute(ClipperLib::ctUnion, tree, ClipperLib::pftEvenOdd,
                           ClipperLib::pftEvenOdd) ||
          tree.ChildCount() != 1)
        std::abort();
    });
  }
  timer.report(state);
}
BENCHMARK(BM_SurfaceUnionOfTwoGons)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace boolean_surfaces_bench
