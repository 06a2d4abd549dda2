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

constexpr int kCatchLines = 100000;
constexpr int kBlockRecords = 32;
// The cursor's model position (pixel 512, 384 below).
constexpr float kClearingX = 20.0f;
constexpr float kClearingY = 15.04f;

// A drawing of 10^5 short lines over a 40 m by 30 m field, drawn into window
// 1 of a 1024 x 768 drawing area (25 pixels to the metre), a few of them
// near the cursor; its display list and pick file stay open. The path of
// the pick file, or "" when it failed.
const std::string& catchingDrawing() {
  static const std::string mouseFile = [] {
    modul_init_mode = 0;
    if (program_malloc(nullptr) != 0) return std::string();
    modul_init_mode = 3;
    const std::string dir = talvo_bench::scratchFolder("catching");
    std::snprintf(talvosys.directory[SYSDIR_TMP], sizeof talvosys.directory[SYSDIR_TMP], "%s",
                  dir.c_str());
    talvosys.VirtuellerLinienSpeicher = 200000;  // the setting's default
    talvosys.LINES_PER_EVENT = 30000;
    talvosys.pickRecordSwitch = 1;
    talvosys.screenWidth = 1280;
    zeichnung.Cursor_Focus = 0.015f;
    zeichnung.CURSOR_CATCH_PARTS = 1;
    zeichnung.CURSOR_CATCH_SEGMENT_LENGTH = 0;
    zeichnung.LineLength_DisplayLimit = 0;
    zeichnung.OPENGL_Line_Opaque = 1.0f;
    zeichnung.Flag_UseOrtho = 0;
    getclip2boxparameters();
    talvosys.drawingWidth = 1024;
    talvosys.drawingHeight = 768;
    talvo_test::FixtureDrawing drawing;
    // Four lines meet near the cursor, in a clearing of 3 m; the others
    // fill the field around it.
    const float near[4][4] = {{19, 15.2f, 21.4f, 15.2f},
                              {20.2f, 14, 20.2f, 16.4f},
                              {19, 14, 21, 16},
                              {20.3f, 15, 21.5f, 14.8f}};
    for (const auto& l : near) {
      talvo_test::FixtureLine line;
      line.start[0] = l[0], line.start[1] = l[1];
      line.end[0] = l[2], line.end[1] = l[3];
      drawing.addLine(line);
    }
    for (int i = 0; drawing.recordCount() < kCatchLines; ++i) {
      talvo_test::FixtureLine line;
      const float x = static_cast<float>((i * 37) % 400) / 10.0f;
      const float y = static_cast<float>((i * 53) % 300) / 10.0f;
      if ((x - kClearingX) * (x - kClearingX) + (y - kClearingY) * (y - kClearingY) < 9) continue;
      line.start[0] = x, line.start[1] = y;
      line.end[0] = x + 0.8f, line.end[1] = y + static_cast<float>(i % 7) * 0.1f - 0.3f;
      drawing.addLine(line);
    }
    drawing.write(dir, "field");
    if (!opencadfile(nullptr, dir.c_str(), "field")) return std::string();
    cadfile2z();
    std::snprintf(talvosys.drawingName, sizeof talvosys.drawingName, "%s", "field");
    short layout = 1;
    setzediefenstergroessen(&layout, 0);
    openscreenfile("field");
    layersetall(1);
    zeichnung.currentWindow = 1;
    WindowRecord& window = fenster[1];
    window.viewNumber = kViewPlan;
    window.perspective = 0;
    objektmatrix(0, 0, 0);
    window.scale = 25;
    window.offsetX = 12;
    window.offsetY = 8;
    qmCAD_DisplayDrawing(nullptr, 0);
    vdisk_fflushall();
    return dir + "/field.m1";
  }();
  return mouseFile;
}

// The cursor pixel, in the clearing near the four lines.
constexpr std::int16_t kCursorX = 512;
constexpr std::int16_t kCursorY = 384;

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
  if (!catchingDrawing().empty() && fenster[1].pickRecordCount > 0) return true;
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
    timer.timeBaseline([&] { benchmark::DoNotOptimize(plainDistances(catchingDrawing())); });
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
    timer.timeBaseline([&] { benchmark::DoNotOptimize(plainDistances(catchingDrawing())); });
  }
  timer.report(state);
  talvo_bench::reportAllocations(state, allocations);
  state.counters["records"] = fenster[1].pickRecordCount;
}
BENCHMARK(BM_CatchingSearchline)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
