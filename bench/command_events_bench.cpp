// Benchmark of the drawing-area handler on its hot path, pointer motion:
// 1,000 motion events handed to DrawingArea_CB while command 198 runs with
// a recording handler in its table row, beside a plain loop that does the
// drawing of each event directly: the rubber band and cursor hidden and
// shown at the event's point with the same calls (ending with the same XOR
// flush), the coordinate text set with the same calls when it changed, the
// recording handler called, and one X flush, as the handler's look for
// newer motion makes one. The counter "ratio" is the handler path's time
// over the plain loop's. With "fine" 0 every event shows a new coordinate
// text (100 pixels per unit); with "fine" 1 the window scale is 10^6
// pixels per unit, so the points still differ at every event but the
// field's text (four decimals) changes only every hundred pixels. Needs an
// X display; the CAD frame is opened once in start mode 0 in a private
// HOME, and the events of its start are dispatched before the first run,
// as the program's event loop does.
#include "bench_frame.h"
#include "bench_ratio.h"
#include "command_dispatch.h"
#include "qm_colour_functions.h"
#include "qm_errortexts.h"
#include "qm_fonts.h"
#include "qm_frame.h"
#include "qm_main_window.h"
#include "qm_kernel_arrays.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_window_layout.h"
#include "qm_window_records.h"
#include "qm_widgets.h"
#include "talvo.h"
#include "view_geometry.h"

#include <benchmark/benchmark.h>

#include <X11/Xlib.h>
#include <Xm/Xm.h>

#include <array>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kEvents = 1000;

struct Recorded {
  long calls = 0;
  float sum = 0;
};
Recorded recorded;

// The command's handler: counts the steps it is given.
short recordPoint(Widget, short, short phase, float x, float y, float z, short) {
  if (phase != kPhaseStep) return 1;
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
    // The start leaves thousands of events queued (configure, map and
    // property notes); unread, every look for newer motion would walk them.
    qmVw_WaitUntilDisplayUpdated(qmWidget_TopLevel);
    global_talvostatus = 1;
    zeichnung.currentWindow = 1;
    fenster[1].offsetX = fenster[1].offsetY = 0.0f;
    talvosys.matrixLevel = 0;
    objektmatrix(0, 0, 0);  // the plan view
    commandRowOf(198)->collect = [](Widget widget, short phase, short command, float x,
                                    float y, float z, short flag) -> short {
      return recordPoint(widget, command, phase, x, y, z, flag);
    };
    global_KommandoModus = 198;
    // The cursor follows the pointer (catch off), so every event moves it;
    // one event off the path starts the command.
    global_disableCursorCatch = 1;
    XEvent start{};
    start.type = MotionNotify;
    start.xany.display = cadmain_display;
    start.xany.window = cadmain_window;
    start.xmotion.x = start.xmotion.y = 0;
    DrawingArea_CB(qmWidget_DrawingArea, nullptr, &start, nullptr);
    return global_KommandoModus == 198;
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

// What one motion event shows, drawn directly: the rubber band and cursor
// moved to the point (pixel x, row) with the handler's calls, the
// coordinate text set when it changed, the point handed to the command.
class DirectMotion {
 public:
  void draw(const XEvent& event, const std::array<float, 3>& p) {
    float hidden[3] = {};
    xorline(3, &hidden[0], &hidden[1], &hidden[2]);
    talvosys.cursorScreenX = static_cast<std::int16_t>(event.xmotion.x);
    talvosys.cursorScreenY = static_cast<std::int16_t>(talvosys.drawingHeight - event.xmotion.y);
    float shown[3] = {p[0], p[1], p[2]};
    xorline(4, &shown[0], &shown[1], &shown[2]);
    showText(p);
    recordPoint(nullptr, 198, kPhaseStep, p[0], p[1], p[2], kPointMotion);
    XFlush(cadmain_display);
  }

 private:
  void showText(const std::array<float, 3>& p) {
    char text[160];
    std::snprintf(text, sizeof text, "%9.4fX %9.4fY %9.4fZ", static_cast<double>(p[0]),
                  static_cast<double>(p[1]), static_cast<double>(p[2]));
    if (text_ == text) return;
    text_ = text;
    Widget field = sh_koordinatenanzeigefeld;
    if (field == nullptr) return;
    XtVaSetValues(field, XmNforeground, static_cast<Pixel>(fn_getcolor(zeichnung.ActiveFGC)),
                  nullptr);
    XmString label = nullptr;
    qm_XmString(&label, text_.c_str(), qm_GetBoldFont());
    XtVaSetValues(field, XmNlabelString, label, nullptr);
    XmStringFree(label);
    XmUpdateDisplay(field);
  }

  std::string text_;
};

void BM_MotionThroughTheHandler(benchmark::State& state) {
  if (!frameReady()) {
    state.SkipWithError("no X display, or command 198 did not start");
    return;
  }
  Widget area = qmWidget_DrawingArea;
  fenster[1].scale = state.range(0) != 0 ? 1e6f : 100.0f;
  const std::vector<XEvent> events = motions();
  const auto points = pointsOf(events);
  talvo_bench::PairedTimer timer;
  DirectMotion direct;
  long handled = 0;
  long drawn = 0;
  for (auto _ : state) {
    recorded = {};
    timer.timeSubject(state, [&] {
      for (const XEvent& event : events) {
        XEvent copy = event;
        DrawingArea_CB(area, nullptr, &copy, nullptr);
      }
    });
    handled += recorded.calls;
    recorded = {};
    timer.timeBaseline([&] {
      for (std::size_t i = 0; i < events.size(); ++i) direct.draw(events[i], points[i]);
    });
    drawn += recorded.calls;
    benchmark::DoNotOptimize(recorded.sum);
  }
  // Each event must reach the command on both paths, else the ratio
  // compares different work.
  if (handled != drawn) state.SkipWithError("the handler skipped motion events");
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
