// Benchmark of the display list on a frame with GLX: a redraw of 10^5 lines
// (display entries, line records and one pick record per drawn segment) in
// one and in four windows, and of 10^6 lines (display files larger than
// their pages) in one, beside a baseline in the same iteration that
// draws the same pixel segments with gldotheclipline alone; and the
// incremental update after one new line on 10^3 and on 10^5 lines. The
// frame is the binary's shared one (start mode 1) with the drawing arrays
// of bench_frame.
#include "bench_counters.h"
#include "bench_drawings.h"
#include "bench_frame.h"
#include "bench_ratio.h"
#include "bench_scratch.h"
#include "drawing_fixture.h"

#include "display_list.h"
#include "drawing_files.h"
#include "drawing_records.h"
#include "drawing_services.h"
#include "entity_writers.h"
#include "view_geometry.h"

#include "qm_display_records.h"
#include "qm_drawing.h"
#include "qm_graphics_records.h"
#include "qm_kernel_arrays.h"
#include "qm_linetypes.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_window_layout.h"

#include <benchmark/benchmark.h>

#include <GL/gl.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

bool frameReady() {
  static const bool ready = [] {
    static char program[] = "display_list_bench";
    if (!talvo_bench::startListFrame(program, "display")) return false;
    zeichnung.DISPLAY_PEN_WIDTH = 0;
    zeichnung.OPENGL_Aliasing = 0;
    return true;
  }();
  return ready;
}

// A drawing of `count` short lines spread over a 100 m square, opened with
// its display-list files in `layout` (every window in plan view), built.
void openDrawing(int count, short layout) {
  talvo_bench::openPlanDrawing(talvo_bench::scatteredLines(count), "display",
                               "plan" + std::to_string(count), layout);
}

// The pixel segments the redraw draws, computed as the screen lines do.
std::vector<ScreenSegment> pixelSegments() {
  std::vector<ScreenSegment> list;
  const short current = zeichnung.currentWindow;
  for (std::int32_t n = 1; n <= talvosys.displayEntryCount; ++n) {
    getpicindex(n);
    getpicline(&picindex.record);
    for (short w = 1; w <= zeichnung.windowCount; ++w) {
      zeichnung.currentWindow = w;
      const WindowRecord& window = fenster[w];
      ScreenSegment s{};
      s.x1 = static_cast<std::int32_t>(window.offsetX + window.scale * picline.x1);
      s.y1 = static_cast<std::int32_t>(window.offsetY + window.scale * picline.y1);
      s.x2 = static_cast<std::int32_t>(window.offsetX + window.scale * picline.x2);
      s.y2 = static_cast<std::int32_t>(window.offsetY + window.scale * picline.y2);
      if (qmCAD_ClipLine2Screen(&s.x1, &s.y1, &s.x2, &s.y2) == 0) continue;
      s.color = picline.colorPixel, s.opacity = 100, s.pen = 1, s.width = 1, s.lineType = 1;
      list.push_back(s);
    }
  }
  zeichnung.currentWindow = current;
  return list;
}

// Redraw of 10^5 or 10^6 lines in 1 or 4 windows; the ratio is per drawn segment,
// so per window, against gldotheclipline alone.
void BM_DisplayListRedraw(benchmark::State& state) {
  if (!frameReady()) {
    state.SkipWithError("no X display with GLX");
    return;
  }
  openDrawing(static_cast<int>(state.range(1)), static_cast<short>(state.range(0)));
  std::vector<ScreenSegment> segments = pixelSegments();
  talvo_bench::PairedTimer timer;
  long allocations = 0;
  long reads = 0;
  for (auto _ : state) {
    // Each redraw starts, as in the program, from an event loop that has
    // dispatched what the start and the last frame queued: the drag check
    // of the redraw walks the queue.
    talvo_bench::drainFrameEvents();
    timer.timeSubject(state, [&] {
      const long before = talvo_bench::newCalls.load();
      const long readsBefore = talvo_bench::pagesRead.load();
      qmCAD_SyncDisplayList(0, kDrawPick);
      glFinish();
      allocations += talvo_bench::newCalls.load() - before;
      reads += talvo_bench::pagesRead.load() - readsBefore;
    });
    timer.timeBaseline([&] {
      for (ScreenSegment& s : segments) gldotheclipline(nullptr, &s, 0, 1);
      glFinish();
    });
  }
  timer.report(state);
  talvo_bench::reportAllocations(state, allocations);
  state.counters["segments"] = static_cast<double>(segments.size());
  state.counters["page_reads_per_frame"] =
      static_cast<double>(reads) / static_cast<double>(state.iterations() > 0 ? state.iterations() : 1);
  state.counters["picks_window1"] = fenster[1].pickRecordCount;
}
BENCHMARK(BM_DisplayListRedraw)
    ->Args({1, 100000})
    ->Args({4, 100000})
    ->Args({1, 1000000})
    ->ArgNames({"layout", "lines"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Mark, one new line, convert and draw it, undo: on 10^3 and on 10^5 lines
// (goal: the large list within 1.5 times the small one).
void BM_DisplayListAddOneLine(benchmark::State& state) {
  if (!frameReady()) {
    state.SkipWithError("no X display with GLX");
    return;
  }
  openDrawing(static_cast<int>(state.range(0)), 1);
  const talvo_bench::LoopUsage usage;
  for (auto _ : state) {
    qmCAD_SyncEntry2Model(nullptr, kSyncMark);
    cadindex.applicationType = APPLICATION_NORMAL;
    functionaddnewline_lng(1, 1, 0, 9, 9, 0, 1, "black", "opaque", 1, 1, 1, "");
    qmCAD_SyncEntry2Model(nullptr, kSyncDraw);
    glFinish();
    state.PauseTiming();
    qmCAD_SyncEntry2Model(nullptr, kSyncUndo);
    state.ResumeTiming();
  }
  usage.report(state);
}
BENCHMARK(BM_DisplayListAddOneLine)->Arg(1000)->Arg(100000)->ArgNames({"lines"})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
