// The per-entry cut in the evaluations (cutMode 0) over 10^3 and 10^4 box
// solids, all on the kept side, beside a plain loop in the same iteration
// that reads the same solids and writes their six faces unchanged through
// the same plane and edge writers. The cost per entry must stay flat.
#include "cut_tables.h"
#include "drawing_files.h"
#include "drawing_records.h"
#include "entity_readers.h"
#include "solid_files.h"
#include "qm_kernel_arrays.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_trace.h"

#include "bench_frame.h"
#include "bench_ratio.h"
#include "bench_scratch.h"
#include "drawing_fixture.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kBoxes = 10000;

std::vector<talvo_test::FixtureVertex> square(float x, float z) {
  std::vector<talvo_test::FixtureVertex> v;
  for (const auto& p : {std::array<float, 2>{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}})
    v.push_back({.x = x + p[0], .y = p[1], .z = z});
  return v;
}

// The drawing of kBoxes box solids, open; the solid record numbers.
const std::vector<std::int32_t>& boxes() {
  static const std::vector<std::int32_t> solids = [] {
    talvo_bench::installWorkLists();
    MaximalPoints4Surface = talvo_bench::kWorkListEntries;
    const std::string folder = talvo_bench::scratchFolder("cut");
    ctrace_init("Talvo cut benchmark", folder.c_str(), "cut_bench", 0);
    modul_init_mode = 3;
    talvosys.VirtuellerLinienSpeicher = 200000;
    talvo_test::FixtureDrawing drawing;
    std::vector<std::int32_t> list;
    talvo_test::FixtureIndexRecord face;
    face.geometryKind = 2;
    face.applicationType = 3;
    talvo_test::FixtureIndexRecord box;
    box.geometryKind = 3;
    for (int i = 0; i < kBoxes; ++i) {
      const auto x = static_cast<float>(i) * 2;
      const long bottom = drawing.add(talvo_test::surfaceImage(square(x, 0)), face);
      const long top = drawing.add(talvo_test::surfaceImage(square(x, 1)), face);
      list.push_back(static_cast<std::int32_t>(drawing.add(
          talvo_test::simpleSolidImage(static_cast<std::int32_t>(bottom + 3),
                                       static_cast<std::int32_t>(top + 3)),
          box)));
    }
    drawing.write(folder, "boxes");
    if (!opencadfile(nullptr, folder.c_str(), "boxes")) std::abort();
    cadfile2z();
    return list;
  }();
  return solids;
}

void cutAll(int count) {
  const double a = 1, b = 0, c = 0, d = 1000;
  short side = 1;
  const short on = -1, off = 0;
  talvosys.cutMode = 0;
  for (int i = 0; i < count; ++i)
    komplexsoliddo(nullptr, &boxes()[static_cast<std::size_t>(i)], 0, &side, &a, &b, &c, &d, &on,
                   &on, &on, &off);
}

// Writes the face through `corners` as it stands: its points and lines go
// behind the solid's in the work lists, its edges and plane to the files.
void writeFace(const std::array<ModelPoint, 4>& corners, const char* sign) {
  const auto points = talvosys.pointRangeEnd, lines = talvosys.lineRangeEnd;
  const WorkLine& look = workLine(talvosys.lineRangeStart);
  for (short k = 1; k <= 4; ++k) {
    workPoint(points + k) = corners[static_cast<std::size_t>(k - 1)];
    WorkLine& line = workLine(lines + k);
    line = look;
    line.startPoint = static_cast<short>(points + k);
    line.endPoint = static_cast<short>(points + k % 4 + 1);
  }
  talvosys.planeFirstEdge = hidden.tempEdgeSlots;
  plane = PlaneRecord{};
  for (short k = 1; k <= 4; ++k) {
    const auto line = static_cast<short>(lines + k);
    kante = EdgeRecord{};
    setkanten(line, workLine(line).endPoint, k, k == 4 ? 1 : 0);
  }
  writeplane(static_cast<short>(lines + 1), sign);
}

// Reads each box and writes its six faces unchanged: bottom, top and the
// side over each bottom line.
void plainAll(int count) {
  for (int i = 0; i < count; ++i) {
    long n = boxes()[static_cast<std::size_t>(i)];
    if (functionreadindex_short(&n) == 0) std::abort();
    talvosys.pointRangeStart = talvosys.pointRangeEnd = 0;
    talvosys.lineRangeStart = talvosys.lineRangeEnd = 0;
    char sign[3] = "p";
    if (functionreadsimplesolid_short(nullptr, sign, 0) == 0) std::abort();
    const short first = talvosys.lineRangeStart;
    // The bottom lines, the top lines, then joining lines.
    constexpr int sides = 4;
    if (talvosys.lineRangeEnd - first + 1 < 2 * sides) std::abort();
    auto point = [](short line, bool end) {
      const WorkLine& l = workLine(line);
      return workPoint(end ? l.endPoint : l.startPoint);
    };
    auto start = [&](int k) { return point(static_cast<short>(first + k), false); };
    synctempsolidpointer(0);
    writeFace({start(3), start(2), start(1), start(0)}, sign);
    writeFace({start(4), start(5), start(6), start(7)}, sign);
    for (int k = 0; k < sides; ++k) {
      const auto bottom = static_cast<short>(first + k);
      const auto top = static_cast<short>(first + sides + k);
      writeFace({point(bottom, false), point(bottom, true), point(top, true), point(top, false)},
                sign);
    }
    synctempsolidpointer(1);
  }
}

void BM_CutSolidsToPlanes(benchmark::State& state) {
  const auto count = static_cast<int>(state.range(0));
  boxes();
  talvo_bench::PairedTimer timer;
  const BooleanSolidSet workSet;
  if (!workSet.isOpen()) std::abort();
  const auto restart = [] { hidden.tempSolidCount = hidden.tempPlaneCount = hidden.tempEdgeSlots = 0; };
  for (auto _ : state) {
    restart();
    timer.timeSubject(state, [&] { cutAll(count); });
    const auto cutPlanes = hidden.tempPlaneCount, cutEdges = hidden.tempEdgeSlots;
    restart();
    timer.timeBaseline([&] { plainAll(count); });
    // Both sides write the same six faces of every box.
    if (hidden.tempPlaneCount != cutPlanes || hidden.tempEdgeSlots != cutEdges ||
        cutPlanes != 6 * count)
      std::abort();
  }
  timer.report(state);
  state.counters["us_per_solid"] = benchmark::Counter(
      static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate |
                                      benchmark::Counter::kInvert);
}
BENCHMARK(BM_CutSolidsToPlanes)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
