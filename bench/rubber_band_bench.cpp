// Cost of the rubber band's drag-line shape, which runs per pointer motion:
// a show and a hide of a 20,000-line shape placed by the drag transform
// (form 4, GLX), beside a plain loop in the same run that calls glline_xor
// on the same 20,000 pixel segments twice. Reports the ratio and the
// allocations per show and hide (none expected).
#include "bench_counters.h"
#include "bench_frame.h"
#include "bench_ratio.h"

#include "command_handlers.h"
#include "view_geometry.h"

#include "qm_dim.h"
#include "qm_display_records.h"
#include "qm_drawing.h"
#include "qm_frame.h"
#include "qm_graphics_records.h"
#include "qm_kernel_arrays.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_window_layout.h"
#include "qm_window_records.h"

#include <benchmark/benchmark.h>

#include <GL/gl.h>
#include <X11/Xlib.h>

#include <vector>

namespace {

constexpr int kLines = 20000;

// The arrays of start mode 0 that a start-mode-1 frame lacks.
struct BandArrays {
  std::vector<DragLine> lines = std::vector<DragLine>(65536);
  std::vector<double> view = std::vector<double>(4 * 4 * 4 * 9);
  std::vector<double> work = std::vector<double>(16);

  void install() {
    if (cdmline == nullptr) {
      cdmline = lines.data();
      cdmline_ad = {1, sizeof(DragLine), {0, 0}, {0, 65535}, "cdmline"};
    }
    if (ViewMatrix == nullptr) {
      ViewMatrix = view.data();
      ViewMatrix_ad = {4, sizeof(double), {0, 1, 1, 1, 0}, {0, 4, 4, 4, 8}, "ViewMatrix"};
      mx = work.data();
      mx_ad = {2, sizeof(double), {0, 1, 1}, {0, 4, 4}, "mx"};
    }
  }
};

bool frameReady() {
  static const bool ready = [] {
    static char program[] = "rubber_band_bench";
    if (!talvo_bench::startFrame(program, 1) || cadmain_window == 0 || qmDriver.glxInUse == 0)
      return false;
    static BandArrays arrays;
    arrays.install();
    XSync(cadmain_display, False);
    _GetActualSizes();
    short layout = 1;
    setzediefenstergroessen(&layout, 0);
    glClearCanvas();
    return true;
  }();
  return ready;
}

struct Pixels {
  int x1, y1, x2, y2;
};
std::vector<Pixels>* recording = nullptr;
void record(int, int x1, int y1, int x2, int y2) {
  if (recording != nullptr) recording->push_back({x1, y1, x2, y2});
}

// A shape of kLines short lines over the window, placed at the cursor.
void prepareShape() {
  zeichnung.currentWindow = 1;
  WindowRecord& window = fenster[dim1(&fenster_ad, 1)];
  window.viewNumber = kViewPlan;
  window.perspective = 0;
  window.scale = 4;
  window.offsetX = static_cast<float>(window.left + 20);
  window.offsetY = static_cast<float>(window.bottom + 20);
  talvosys.matrixLevel = 0;
  objektmatrix(0, 0, 0);
  for (int i = 1; i <= kLines; ++i) {
    const float x = static_cast<float>((i * 37) % 100);
    const float y = static_cast<float>((i * 53) % 100);
    cdmline[dim1(&cdmline_ad, i)] = {255, x, y, 0, x + 3, y + 1, 0};
  }
  talvosys.dragLineCount = kLines;
  cdm_offset_x = cdm_offset_y = cdm_offset_z = 0;
  cdm_faktor_x = cdm_faktor_y = cdm_faktor_z = 1;
  talvosys.cursorForm = 0;
  talvosys.rubberBandOn = -1;
  talvosys.xorForm = kXorFormPlacedShape;
  talvosys.currentPoint[0] = talvosys.currentPoint[1] = talvosys.currentPoint[2] = 0;
  calcnewxormatrix(1, 1, 1, 0, 1, 1, 1, "");
}

void BM_DragShapeShowAndHide(benchmark::State& state) {
  if (!frameReady()) {
    state.SkipWithError("no X display with GLX");
    return;
  }
  prepareShape();
  float x = 1, y = 1, z = 0;
  xorline(1, &x, &y, &z);
  // The pixels the shape's hide draws, for the plain loop.
  std::vector<Pixels> segments;
  segments.reserve(kLines);
  recording = &segments;
  qmGL_SetXorDrawObserver(record);
  xorline(3, &x, &y, &z);
  qmGL_SetXorDrawObserver(nullptr);
  recording = nullptr;

  talvo_bench::PairedTimer timer;
  long allocations = 0;
  for (auto _ : state) {
    timer.timeSubject(state, [&] {
      const long before = talvo_bench::newCalls.load();
      xorline(4, &x, &y, &z);
      xorline(3, &x, &y, &z);
      glFinish();
      allocations += talvo_bench::newCalls.load() - before;
    });
    timer.timeBaseline([&] {
      for (int pass = 0; pass < 2; ++pass)
        for (const Pixels& p : segments) glline_xor(p.x1, p.y1, p.x2, p.y2);
      qmGL_FlushXorline();
      glFinish();
    });
  }
  xorline(5, &x, &y, &z);
  timer.report(state);
  state.counters["lines"] = static_cast<double>(segments.size());
  talvo_bench::reportAllocations(state, allocations);
}
BENCHMARK(BM_DragShapeShowAndHide)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
