// Benchmark of the wall joints: a run of 50 wall segments drawn and a
// selected chain of 255 lines turned into walls ("lines2wall") beside 10^3
// and 10^4 other lines, each wall collecting the walls at both its ends
// from the display list. Baseline in the same iteration: a plain walk of
// the same display list with its iterator, as many times as the joint
// collections ran (two per wall: no wall passes through another's end, so
// no collection is walked again after a cut). Goal: within 2 times the
// baseline; no heap allocation per entry visited.
#include "bench_counters.h"
#include "bench_frame.h"
#include "bench_ratio.h"
#include "drawing_fixture.h"

#include "building_commands.h"
#include "display_list.h"
#include "drawing_files.h"
#include "drawing_records.h"
#include "drawing_services.h"
#include "walls.h"

#include "qm_answers.h"
#include "qm_display_records.h"
#include "qm_parameters.h"
#include "qm_system.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr int kRunSegments = 50;
constexpr int kChainLines = 255;
constexpr int kWalls = kRunSegments + kChainLines;

// The kernel's work arrays and one drawing window; the drawings and their
// display lists go to the scratch folder.
const std::string& wallFolder() {
  static const std::string& path = talvo_bench::kernelWorkFolder("wall_joints");
  return path;
}

// `others` short plain lines in a field away from the walls, then the
// chain of kChainLines selected lines (a zigzag below the wall run).
talvo_test::FixtureDrawing wallFixture(int others) {
  talvo_test::FixtureDrawing drawing;
  for (int i = 0; i < others; ++i) {
    const float x = 500.0F + static_cast<float>(i % 100), y = static_cast<float>(i / 100);
    drawing.addLine(talvo_test::lineOf({x, y, 0}, {x + 0.5F, y, 0}), APPLICATION_NORMAL);
  }
  talvo_test::FixtureIndexRecord selected;
  selected.flags = INDEX_SELECTED;
  for (int i = 0; i < kChainLines; ++i) {
    const float x = 2.0F * static_cast<float>(i), up = static_cast<float>(i % 2);
    drawing.add(talvo_test::lineImage(talvo_test::lineOf({x, -50.0F + up, 0}, {x + 2.0F, -49.0F - up, 0})),
                selected);
  }
  return drawing;
}

// The drawing written anew, opened with its display list, the chain's
// entries selected; false when it cannot be opened.
bool openWallDrawing(const talvo_test::FixtureDrawing& drawing) {
  closescreenfile();
  closecadfile();
  drawing.write(wallFolder(), "plan");
  if (!talvo_bench::openBenchDrawing(wallFolder(), "plan")) return false;
  zeichnung.currentWindow = 1;
  talvosys.LINES_PER_EVENT = 30000;
  talvosys.Use_QueryBox = 1;
  qmCAD_DisplayDrawing(nullptr, 0);
  const long firstChainLine = drawing.recordCount() - kChainLines + 1;
  for (std::int32_t e = 1; e <= talvosys.displayEntryCount; ++e) {
    if (getpicindex(e) == 0 || picindex.modelIndex < firstChainLine) continue;
    picindex.flags |= INDEX_SELECTED;
    putpicindex(e);
  }
  zeichnung.Wall_Width = 0.24F;
  zeichnung.Wall_Height = 2.75F;
  zeichnung.Wall_Between = 0.06F;
  zeichnung.Wall_2Width = 0.115F;
  zeichnung.Wall_2Height = 2.5F;
  zeichnung.Wall_RestLimit = 0.25F;
  zeichnung.wallAxisOffset = 0;
  std::memcpy(zeichnung.Wall_Alignment, "MI", 2);
  return true;
}

// The run of command 402: a staircase of kRunSegments walls, each drawn
// from the end of the one before.
void drawWallRun() {
  long previousWall = 0, previousFacing = 0;
  for (int i = 0; i < kRunSegments; ++i) {
    const float x1 = 3.0F * static_cast<float>((i + 1) / 2), y1 = 3.0F * static_cast<float>(i / 2);
    const float x2 = 3.0F * static_cast<float>((i + 2) / 2), y2 = 3.0F * static_cast<float>((i + 1) / 2);
    _dodrawnewwall(nullptr, 402, &previousWall, x1, y1, 0, x2, y2, 0, &previousFacing);
  }
}

// Entries of the display list, each read with the iterator.
long walkDisplayList() {
  long entries = 0;
  short state = 1;
  std::int32_t position = 0, end = 0;
  while (functiongetnextvalidpicindex_short(&state, &position, &end) != 0)
    if (picindex.modelIndex > 0) ++entries;
  return entries;
}

// Wall axes in the drawing (not erased).
long wallsWritten() {
  long walls = 0;
  for (long n = 1, last = functiongetmaxrecords_lng(); n <= last; ++n) {
    long m = n;
    if (functionreadindex_short(&m) != 0 && cadindex.dataOffset > 0 &&
        cadindex.applicationType == APPLICATION_WALL && cadindex.geometryKind == GEOMETRY_LINE)
      ++walls;
  }
  return walls;
}

void BM_WallJoints(benchmark::State& state) {
  if (wallFolder().empty()) {
    state.SkipWithError("the kernel's work arrays cannot be made");
    return;
  }
  const talvo_test::FixtureDrawing drawing = wallFixture(static_cast<int>(state.range(0)));
  talvo_bench::PairedTimer timer;
  long allocations = 0, visited = 0;
  for (auto _ : state) {
    if (!openWallDrawing(drawing)) {
      state.SkipWithError("the drawing cannot be opened");
      return;
    }
    qm_ClearAnswers();
    qm_QueueAnswer(-1);  // "Ja": make the walls
    timer.timeSubject(state, [&] {
      const long before = talvo_bench::newCalls.load();
      drawWallRun();
      lines2wall(nullptr, 200);
      allocations += talvo_bench::newCalls.load() - before;
    });
    if (const long walls = wallsWritten(); walls != kWalls) {
      state.SkipWithError(("walls written: " + std::to_string(walls)).c_str());
      return;
    }
    const long walks = 2L * kWalls;
    long seen = 0;
    timer.timeBaseline([&] {
      for (long w = 0; w < walks; ++w) seen += walkDisplayList();
    });
    benchmark::DoNotOptimize(seen);
    visited += seen;
  }
  timer.report(state);
  talvo_bench::reportAllocations(state, allocations);
#ifdef TALVO_COUNT_NEW
  state.counters["allocations_per_entry"] =
      visited > 0 ? static_cast<double>(allocations) / static_cast<double>(visited) : 0.0;
#endif
  state.counters["walls"] = kWalls;
  state.counters["collections"] = 2 * kWalls;
}
BENCHMARK(BM_WallJoints)
    ->Arg(1000)
    ->Arg(10000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
