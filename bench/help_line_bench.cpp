// Benchmark of the help-line deletion (helplinedelete, command 161), which
// walks every display entry of the drawing: 10^5 lines, every second one a
// help line on a visible layer. The baseline in the same iteration walks the
// index records with the entity reader (functionreadindex_short) and erases
// the same help lines (eraseindex). Between the timed halves the records
// and display entries are written back as they were. The counter "ratio" is
// the deletion's time over the baseline's (goal: at most 2), "allocations"
// the operator new calls per deletion (goal: none per record).
#include "bench_counters.h"
#include "bench_ratio.h"
#include "bench_scratch.h"
#include "drawing_fixture.h"

#include "display_list.h"
#include "drawing_files.h"
#include "drawing_records.h"
#include "help_line_services.h"
#include "view_geometry.h"

#include "qm_answers.h"
#include "qm_display_records.h"
#include "qm_kernel_arrays.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_window_layout.h"
#include "qm_window_records.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kRecords = 100000;

// The drawing as written and drawn: its index records and display entries.
struct Snapshot {
  std::vector<IndexRecord> records;  // entry 0 unused
  std::vector<DisplayIndexRecord> entries;
};

// A drawing of 10^5 short lines over a 40 m by 30 m field, every second one
// a help line, drawn into window 1 with its display list open; false when
// it could not be made.
bool helpLineDrawing(Snapshot& snapshot) {
  modul_init_mode = 0;
  if (program_malloc(nullptr) != 0) return false;
  modul_init_mode = 3;
  const std::string dir = talvo_bench::scratchFolder("help_lines");
  std::snprintf(talvosys.directory[SYSDIR_TMP], sizeof talvosys.directory[SYSDIR_TMP], "%s",
                dir.c_str());
  talvosys.VirtuellerLinienSpeicher = 200000;
  talvosys.LINES_PER_EVENT = 30000;
  talvosys.pickRecordSwitch = 1;
  talvosys.screenWidth = 1280;
  zeichnung.LineLength_DisplayLimit = 0;
  zeichnung.OPENGL_Line_Opaque = 1.0f;
  zeichnung.helpLinesShown = 1;
  getclip2boxparameters();
  talvosys.drawingWidth = 1024;
  talvosys.drawingHeight = 768;
  talvo_test::FixtureDrawing drawing;
  for (int i = 0; drawing.recordCount() < kRecords; ++i) {
    talvo_test::FixtureLine line;
    const float x = static_cast<float>((i * 37) % 400) / 10.0f;
    const float y = static_cast<float>((i * 53) % 300) / 10.0f;
    line.start[0] = x, line.start[1] = y;
    line.end[0] = x + 0.8f, line.end[1] = y + 0.3f;
    drawing.addLine(line, i % 2 == 0 ? APPLICATION_HELP_LINE : APPLICATION_NORMAL);
  }
  drawing.write(dir, "field");
  if (!opencadfile(nullptr, dir.c_str(), "field")) return false;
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

  snapshot.records.assign(kRecords + 1, IndexRecord{});
  for (long n = 1; n <= kRecords; ++n) {
    long k = n;
    if (functionreadindex_short(&k) == 0) return false;
    snapshot.records[static_cast<std::size_t>(n)] = cadindex;
  }
  snapshot.entries.assign(static_cast<std::size_t>(talvosys.displayEntryCount) + 1,
                          DisplayIndexRecord{});
  for (std::int32_t e = 1; e <= talvosys.displayEntryCount; ++e) {
    getpicindex(e);
    snapshot.entries[static_cast<std::size_t>(e)] = picindex;
  }
  return talvosys.displayEntryCount >= kRecords;
}

void restore(const Snapshot& snapshot) {
  for (long n = 1; n <= kRecords; ++n) {
    cadindex = snapshot.records[static_cast<std::size_t>(n)];
    long k = n;
    writeindex(&k);
  }
  for (std::size_t e = 1; e < snapshot.entries.size(); ++e) {
    picindex = snapshot.entries[e];
    putpicindex(static_cast<std::int32_t>(e));
  }
}

// The plain walk: each index record read, the help lines erased.
long readAndErase() {
  long erased = 0;
  for (long n = 1; n <= kRecords; ++n) {
    long k = n;
    if (functionreadindex_short(&k) == 0 || cadindex.applicationType != APPLICATION_HELP_LINE)
      continue;
    eraseindex(&k);
    ++erased;
  }
  return erased;
}

void BM_HelpLineDelete(benchmark::State& state) {
  static Snapshot snapshot;
  static const bool made = helpLineDrawing(snapshot);
  if (!made) {
    state.SkipWithError("the drawing could not be made");
    return;
  }
  talvo_bench::PairedTimer timer;
  long allocations = 0;
  for (auto _ : state) {
    restore(snapshot);
    qm_QueueAnswer(-1);
    timer.timeSubject(state, [&] {
      const long before = talvo_bench::newCalls.load();
      benchmark::DoNotOptimize(helplinedelete(nullptr));
      allocations += talvo_bench::newCalls.load() - before;
    });
    restore(snapshot);
    timer.timeBaseline([&] { benchmark::DoNotOptimize(readAndErase()); });
  }
  timer.report(state);
  talvo_bench::reportAllocations(state, allocations);
  state.counters["records"] = kRecords;
}
BENCHMARK(BM_HelpLineDelete)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
