// The sketch jitter (scribble2d) on a drawing of 10^5 plain lines with its
// display list, beside a plain loop in the same iteration over a second
// drawing of the same lines: every line read raw, its four plan coordinates
// moved by random amounts, written back, then one redraw. The progress of
// scribble2d moves at most once per percent, so its cost stays out of the
// per-line work.
#include "bench_frame.h"
#include "bench_ratio.h"

#include "command_handlers.h"
#include "display_list.h"
#include "drawing_files.h"
#include "drawing_records.h"
#include "drawing_services.h"
#include "entity_writers.h"
#include "value_dialogs.h"
#include "qm_numbers.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_vdisk.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <string>

namespace scribble_bench {

constexpr int kLines = 100000;

const std::string& folder() {
  static const std::string& path = talvo_bench::kernelWorkFolder("scribble");
  return path;
}

// Opens drawing `name` with its display list, writing its lines when it is
// new; false when it cannot be opened or written.
bool openLines(const std::string& name) {
  if (!talvo_bench::openBenchDrawing(folder(), name)) return false;
  zeichnung.Scribble_Factor = 100;
  if (functiongetmaxrecords_lng() >= kLines) return true;
  for (int i = 0; i < kLines; ++i) {
    const float y = static_cast<float>(i) * 0.01f;
    cadindex.applicationType = APPLICATION_NORMAL;
    if (functionaddnewline_lng(0, y, 0, 1, y, 0, 1, "black", "black", 1, 1, 1, "") <= 0)
      return false;
  }
  qmCAD_DisplayDrawing(nullptr, 1);
  return true;
}

void closeLines() {
  closescreenfile();
  closecadfile();
}

// Every line read raw, its plan coordinates moved, written back; one redraw.
void plainLoop() {
  std::FILE* data = talvosys.dataHandle;
  const long records = functiongetmaxrecords_lng();
  for (long n = 1; n <= records; ++n) {
    if (functionreadindex_short(&n) == 0) continue;
    std::array<std::uint8_t, kLineGeometrySize> bytes{};
    if (vdisk_fseek(data, cadindex.dataOffset, SEEK_SET) != 0 ||
        vdisk_fread(bytes.data(), kLineGeometrySize, 1, data) != 1)
      continue;
    for (const std::size_t at : {kLineHeaderSize, kLineHeaderSize + 4,
                                 kLineHeaderSize + kLinePointSize,
                                 kLineHeaderSize + kLinePointSize + 4}) {
      float value = 0;
      std::memcpy(&value, bytes.data() + at, sizeof value);
      value += static_cast<float>(b_rnd() * 0.001);
      std::memcpy(bytes.data() + at, &value, sizeof value);
    }
    vdisk_fseek(data, cadindex.dataOffset, SEEK_SET);
    vdisk_fwrite(bytes.data(), kLineGeometrySize, 1, data);
  }
  qmCAD_DisplayDrawing(nullptr, 0);
}

void BM_ScribbleDrawing(benchmark::State& state) {
  if (folder().empty()) {
    state.SkipWithError("no work arrays");
    return;
  }
  talvo_bench::PairedTimer timer;
  for (auto _ : state) {
    if (!openLines("scribble")) {
      state.SkipWithError("the drawing could not be written");
      break;
    }
    timer.timeSubject(state, [] { scribble2d(nullptr); });
    closeLines();
    if (!openLines("plain")) {
      state.SkipWithError("the drawing could not be written");
      break;
    }
    timer.timeBaseline(plainLoop);
    closeLines();
  }
  timer.report(state);
  state.counters["lines"] = kLines;
}
BENCHMARK(BM_ScribbleDrawing)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace scribble_bench
