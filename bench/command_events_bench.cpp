// Benchmark of the drawing-area handler on its hot path, pointer motion:
// 10,000 motion events handed to DrawingArea_CB while command 198 runs with
// a recording handler in its table row, beside a plain loop that calls the
// same handler with the same points. The counter "ratio" is the handler
// path's time over the plain loop's. With "fine" 0 every event shows a new
// coordinate text (100 pixels per unit); with "fine" 1 the window scale is
// 10^6 pixels per unit, so the points still differ at every event but the
// field's text (four decimals) changes only every hundred pixels. Needs an
// X display; the CAD frame is opened once in start mode 0 in a private HOME.
#include "bench_frame.h"
#include "bench_ratio.h"
#include "command_dispatch.h"
#include "qm_frame.h"
#include "qm_kernel_arrays.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_window_layout.h"
#include "qm_window_records.h"
#include "talvo.h"

#include <benchmark/benchmark.h>

#include <X11/Xlib.h>

#include <array>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kEvents = 10000;

struct Recorded {
  long calls = 0;
  float sum = 0;
};
Recorded recorded;

short recordPoint(Widget, short, short, float x, float y, float z, short) {
  ++recorded.calls;
  recorded.sum += x + y + z;
  return 1;
}

// Opens the CAD frame once and starts command 198 with the recording
// handler; false without a display.
bool frameReady() {
  static const bool ready = [] {
    // Start mode 0 refuses a second run of a program name.
    static std::string name = "command_bench" + std::to_string(static_cast<long>(getpid()));
    if (!talvo_bench::startFrame(name.data(), 0) || cadmain_window == 0) return false;
    XtRealizeWidget(qmWidget_TopLevel);
    XSync(cadmain_display, False);
    global_talvostatus = 1;
    zeichnung.currentWindow = 1;
    fenster[1].offsetX = fenster[1].offsetY = 0.0f;
    commandRowOf(198)->collect = [](Widget widget, short phase, short command, float x,
                                    float y, float z, short flag) -> short {
      return recordPoint(widget, command, phase, x, y, z, flag);
    };
    global_KommandoModus = 198;
    return true;
  }();
  return ready;
}

// Motion events along a path over the drawing area, each at a new pixel.
std::vector<XEvent> motions() {
  std::vector<XEvent> events(kEvents);
  const int width = talvosys.drawingWidth > 100 ? talvosys.drawingWidth : 640;
  for (int i = 0; i < kEvents; ++i) {
    XEvent& e = events[static_cast<std::size_t>(i)];
    e.type = MotionNotify;
    e.xany.display = cadmain_display;
    e.xany.window = cadmain_window;
    e.xmotion.x = 1 + i % (width - 2);
    e.xmotion.y = 1 + i / (width - 2);
  }
  return events;
}

// The model point the handler gives for the event (the cursor stand-in is
// the pointer's model position).
std::vector<std::array<float, 3>> pointsOf(const std::vector<XEvent>& events) {
  std::vector<std::array<float, 3>> points;
  const WindowRecord& w = fenster[1];
  for (const XEvent& e : events)
    points.push_back({(static_cast<float>(e.xmotion.x) - w.offsetX) / w.scale,
                      (static_cast<float>(talvosys.drawingHeight - e.xmotion.y) - w.offsetY) /
                          w.scale,
                      0.0f});
  return points;
}

void BM_MotionThroughTheHandler(benchmark::State& state) {
  if (!frameReady()) {
    state.SkipWithError("no X display");
    return;
  }
  Widget area = qmWidget_DrawingArea;
  fenster[1].scale = state.range(0) != 0 ? 1e6f : 100.0f;
  const std::vector<XEvent> events = motions();
  const auto points = pointsOf(events);
  talvo_bench::PairedTimer timer;
  for (auto _ : state) {
    recorded = {};
    timer.run(
        state,
        [&] {
          for (const XEvent& event : events) {
            XEvent copy = event;
            DrawingArea_CB(area, nullptr, &copy, nullptr);
          }
        },
        [&] {
          for (const auto& p : points) recordPoint(area, 198, kPhaseStep, p[0], p[1], p[2], 0);
        });
    benchmark::DoNotOptimize(recorded.sum);
  }
  timer.report(state);
  state.SetItemsProcessed(state.iterations() * kEvents);
}
BENCHMARK(BM_MotionThroughTheHandler)
    ->Arg(0)
    ->Arg(1)
    ->ArgNames({"fine"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
