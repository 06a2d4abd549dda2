// Benchmarks of the group on a frame with GLX: the box selection over the
// pick records of 10^5 lines beside a plain loop that decodes the same
// mouse file and tests the box; the draw order of 10^5 records (command
// 234 on the group) beside a plain read and write of every record; and the
// area search of a 100-segment outline among 10^4 entries.
#include "bench_counters.h"
#include "bench_drawings.h"
#include "bench_frame.h"
#include "bench_ratio.h"
#include "bench_scratch.h"
#include "drawing_fixture.h"

#include "command_handlers.h"
#include "display_list.h"
#include "drawing_files.h"
#include "drawing_records.h"
#include "drawing_services.h"
#include "geometry.h"
#include "selection.h"
#include "view_geometry.h"

#include "qm_display_records.h"
#include "qm_drawing.h"
#include "qm_graphics_records.h"
#include "qm_kernel_arrays.h"
#include "qm_linetypes.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_vdisk.h"
#include "qm_window_layout.h"
#include "qm_window_records.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

namespace {

bool selectionFrameReady() {
  static const bool ready = [] {
    static char program[] = "selection_bench";
    if (!talvo_bench::startListFrame(program, "selection")) return false;
    zeichnung.groupAddMode = 1;
    return true;
  }();
  return ready;
}

// Opens the drawing with its display-list files in one plan window and
// builds the display list.
void openDrawing(const talvo_test::FixtureDrawing& drawing, const std::string& name) {
  talvo_bench::openPlanDrawing(drawing, "selection", name, 1);
}

using talvo_bench::scatteredLines;

// The box selection without the rebuild that follows it, over an empty box (nothing is
// selected, so both sides do the same work per record), against the mouse
// file decoded record by record with the same box test.
void BM_SelectPicksInBox(benchmark::State& state) {
  if (!selectionFrameReady()) {
    state.SkipWithError("no X display with GLX");
    return;
  }
  openDrawing(scatteredLines(100000), "box");
  const WindowRecord& window = fenster[1];
  const std::int32_t count = window.pickRecordCount;
  std::vector<std::uint8_t> image(static_cast<std::size_t>(count) * kPickRecordSize);
  std::array<float, 6> corners = {200, 200, 0, 210, 210, 0};
  transform2bildebene(&corners[0], &corners[1], &corners[2]);
  transform2bildebene(&corners[3], &corners[4], &corners[5]);
  std::array<std::int32_t, 4> box{};
  functionmodel2screen_short(&corners[0], &corners[1], &box[0], &box[1]);
  functionmodel2screen_short(&corners[3], &corners[4], &box[2], &box[3]);
  const float minX = static_cast<float>(std::min(box[0], box[2]));
  const float maxX = static_cast<float>(std::max(box[0], box[2]));
  const float minY = static_cast<float>(std::min(box[1], box[3]));
  const float maxY = static_cast<float>(std::max(box[1], box[3]));
  talvo_bench::PairedTimer timer;
  long allocations = 0, baselineHits = 0;
  for (auto _ : state) {
    timer.timeSubject(state, [&] {
      const long before = talvo_bench::newCalls.load();
      benchmark::DoNotOptimize(selectPicksInBox(nullptr, 200, 200, 0, 210, 210, 0, 300));
      allocations += talvo_bench::newCalls.load() - before;
    });
    timer.timeBaseline([&] {
      vdisk_fseek(window.mouseFile, 0, 0);
      vdisk_fread(image.data(), static_cast<long>(image.size()), 1, window.mouseFile);
      for (std::int32_t k = 0; k < count; ++k) {
        PickRecord pick{};
        decodeRecord(std::span<const std::uint8_t>(image).subspan(
                         static_cast<std::size_t>(k) * kPickRecordSize, kPickRecordSize),
                     pick);
        if ((pick.entryFlags & INDEX_SELECTED) != 0) continue;
        const short code = qmCAD_proofLineContactsBox(pick.x1, pick.y1, pick.x2, pick.y2, minX,
                                                      minY, maxX, maxY);
        if (code != 1 && code != 4) ++baselineHits;
      }
    });
  }
  benchmark::DoNotOptimize(baselineHits);
  timer.report(state);
  talvo_bench::reportAllocations(state, allocations);
  state.counters["pick_records"] = count;
}
BENCHMARK(BM_SelectPicksInBox)->UseManualTime()->Unit(benchmark::kMillisecond);

// The order walk of command 234 on the group (one selected record) over
// 10^5 records, without the rebuild that follows it, against a plain read
// and write back of every record.
void BM_OrderToBackOfGroup(benchmark::State& state) {
  if (!selectionFrameReady()) {
    state.SkipWithError("no X display with GLX");
    return;
  }
  openDrawing(scatteredLines(100000), "order");
  qmCAD_InitSelection(nullptr);
  qmCAD_SelectEntity(nullptr, 1, 1, 0);
  const long records = functiongetmaxrecords_lng();
  talvo_bench::PairedTimer timer;
  for (auto _ : state) {
    timer.timeSubject(state, [&] {
      const long before = talvo_bench::newCalls.load();
      orderRecords(234, 0);
      benchmark::DoNotOptimize(talvo_bench::newCalls.load() - before);
    });
    timer.timeBaseline([&] {
      for (long n = 1; n <= records; ++n) {
        long r = n;
        if (functionreadindex_short(&r) == 0) continue;
        writeindex(&r);
      }
    });
  }
  timer.report(state);
  state.counters["records"] = static_cast<double>(records);
}
BENCHMARK(BM_OrderToBackOfGroup)->UseManualTime()->Unit(benchmark::kMillisecond);

// A 100-sided closed outline among 10^4 scattered lines far from it.
void BM_AreaSearch(benchmark::State& state) {
  if (!selectionFrameReady()) {
    state.SkipWithError("no X display with GLX");
    return;
  }
  talvo_test::FixtureDrawing drawing = scatteredLines(10000);
  const int sides = 100;
  for (int i = 0; i < sides; ++i) {
    const double a0 = 2 * M_PI * i / sides, a1 = 2 * M_PI * (i + 1) / sides;
    talvo_test::FixtureLine line;
    line.start[0] = static_cast<float>(200 + 5 * std::cos(a0));
    line.start[1] = static_cast<float>(200 + 5 * std::sin(a0));
    line.end[0] = static_cast<float>(200 + 5 * std::cos(a1));
    line.end[1] = static_cast<float>(200 + 5 * std::sin(a1));
    drawing.addLine(line);
  }
  openDrawing(drawing, "area");
  short found = 0;
  const talvo_bench::LoopUsage usage;
  for (auto _ : state) {
    talvosys.pointRangeStart = talvosys.lineRangeStart = 1;
    talvosys.pointRangeEnd = talvosys.lineRangeEnd = 0;
    found = qmCAD_getAreaSurface(nullptr, 204.9f, 200.1f, 0);
  }
  state.counters["found"] = found;
  state.counters["lines"] = talvosys.lineRangeEnd;
  usage.report(state);
}
BENCHMARK(BM_AreaSearch)->Unit(benchmark::kMillisecond);

}  // namespace
