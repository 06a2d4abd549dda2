// Benchmark of the on-line query, which runs on every pointer motion while
// it is switched on: motions over one entry of a drawing of 10^5 lines
// (10^5 pick records in window 1). After the first motion built the text,
// each motion saves the drawing state, picks, finds the same entry and
// restores the state. The baseline in the same iteration is the pick alone
// (remoteindicateentity4info_short on the same motions); the counter
// "ratio" is query over pick (goal: at most 1.2), "allocations" the
// operator new calls per motion (goal: 0).
#include "bench_counters.h"
#include "bench_ratio.h"
#include "bench_scratch.h"
#include "drawing_fixture.h"

#include "display_list.h"
#include "drawing_files.h"
#include "entity_information.h"
#include "picking.h"
#include "view_geometry.h"

#include "qm_kernel_arrays.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_vdisk.h"
#include "qm_window_layout.h"
#include "qm_window_records.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace {

constexpr int kQueryLines = 100000;
constexpr int kMotions = 8;

// 10^5 short lines over a 40 m by 30 m field, drawn into window 1 of a
// 1024 x 768 drawing area (25 pixels to the metre); one long line at
// y = 15 m crosses a clearing around the cursor. False when it failed.
bool queryDrawing() {
  static const bool made = [] {
    if (koor == nullptr) {
      modul_init_mode = 0;
      if (program_malloc(nullptr) != 0) return false;
    }
    modul_init_mode = 3;
    const std::string dir = talvo_bench::scratchFolder("online-query");
    std::snprintf(talvosys.directory[SYSDIR_TMP], sizeof talvosys.directory[SYSDIR_TMP], "%s",
                  dir.c_str());
    talvosys.VirtuellerLinienSpeicher = 200000;
    talvosys.LINES_PER_EVENT = 30000;
    talvosys.pickRecordSwitch = 1;
    talvosys.screenWidth = 1280;
    talvosys.nestingLevel = 0;
    zeichnung.Cursor_Focus = 0.015f;
    zeichnung.LineLength_DisplayLimit = 0;
    zeichnung.OPENGL_Line_Opaque = 1.0f;
    getclip2boxparameters();
    talvosys.drawingWidth = 1024;
    talvosys.drawingHeight = 768;
    talvo_test::FixtureDrawing drawing;
    talvo_test::FixtureLine crossing;
    crossing.start[0] = 17, crossing.start[1] = 15;
    crossing.end[0] = 23, crossing.end[1] = 15;
    drawing.addLine(crossing, 1, "et=EG;ra=Flur;");
    for (int i = 0; drawing.recordCount() < kQueryLines; ++i) {
      talvo_test::FixtureLine line;
      const float x = static_cast<float>((i * 37) % 400) / 10.0f;
      const float y = static_cast<float>((i * 53) % 300) / 10.0f;
      if ((x - 20) * (x - 20) + (y - 15) * (y - 15) < 9) continue;
      line.start[0] = x, line.start[1] = y;
      line.end[0] = x + 0.8f, line.end[1] = y + static_cast<float>(i % 7) * 0.1f - 0.3f;
      drawing.addLine(line);
    }
    drawing.write(dir, "query");
    if (!opencadfile(nullptr, dir.c_str(), "query")) return false;
    cadfile2z();
    std::snprintf(talvosys.drawingName, sizeof talvosys.drawingName, "%s", "query");
    short layout = 1;
    setzediefenstergroessen(&layout, 0);
    openscreenfile("query");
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
    return fenster[1].pickRecordCount > 0;
  }();
  return made;
}

// Motion n: a pixel on the crossing line (model y 15), moving along it.
void moveTo(int n) {
  const WindowRecord& window = fenster[1];
  const auto x = static_cast<std::int16_t>(window.offsetX + (19.0f + 0.25f * n) * window.scale);
  const auto y = static_cast<std::int16_t>(window.offsetY + 15.0f * window.scale);
  talvosys.cursorScreenX = talvosys.pickScreenX = x;
  talvosys.cursorScreenY = talvosys.pickScreenY = y;
}

void BM_OnlineQueryMotion(benchmark::State& state) {
  if (!queryDrawing()) {
    state.SkipWithError("the pick records could not be made");
    return;
  }
  moveTo(0);
  entityonlinequery(nullptr, 0, 0, 0);  // builds the text once
  talvo_bench::PairedTimer timer;
  long allocations = 0;
  std::int32_t picked = 0;
  for (auto _ : state) {
    timer.timeSubject(state, [&] {
      const long before = talvo_bench::newCalls.load();
      for (int n = 0; n < kMotions; ++n) {
        moveTo(n);
        entityonlinequery(nullptr, 0, 0, 0);
      }
      allocations += talvo_bench::newCalls.load() - before;
    });
    timer.timeBaseline([&] {
      for (int n = 0; n < kMotions; ++n) {
        moveTo(n);
        std::uint16_t kind = 0, type = 0;
        benchmark::DoNotOptimize(remoteindicateentity4info_short(nullptr, &picked, 0, 0, 0, &kind, &type));
      }
    });
  }
  timer.report(state);
  talvo_bench::reportAllocations(state, allocations / kMotions);
  state.counters["records"] = fenster[1].pickRecordCount;
  state.counters["picked"] = picked;
}
BENCHMARK(BM_OnlineQueryMotion)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
