// Benchmark of the line drawer of the drawing area: 10^5 segments through
// gldotheclipline, with constant and with changing attributes, beside bare
// loops of the same segments (GL_LINES on GLX, XDrawLine on Xlib). Needs an
// X display with GLX; the frame is opened once in start mode 1 in a private
// HOME. The Xlib pair draws into a pixmap with the drawing GC.
#include "bench_frame.h"
#include "qm_display_records.h"
#include "qm_drawing.h"
#include "qm_frame.h"
#include "qm_graphics_records.h"
#include "qm_kernel_arrays.h"
#include "qm_linetypes.h"
#include "qm_parameters.h"
#include "qm_services.h"
#include "qm_system.h"
#include "qm_window_layout.h"

#include "bench_ratio.h"
#include "qm_colour_functions.h"

#include <benchmark/benchmark.h>

#include <GL/gl.h>
#include <X11/Xlib.h>

#include <string>
#include <vector>

namespace {

constexpr int kSegments = 100000;

// Opens the frame once; false without a display or GLX.
bool frameReady() {
  static const bool ready = [] {
    static char program[] = "drawing_bench";
    if (!talvo_bench::startFrame(program, 1) || cadmain_window == 0 || qmDriver.glxInUse == 0)
      return false;
    XSync(cadmain_display, False);
    _GetActualSizes();
    short layout = 1;
    setzediefenstergroessen(&layout, 0);
    zeichnung.DISPLAY_PEN_WIDTH = 0;
    zeichnung.OPENGL_Line_Opaque = 1.0f;
    zeichnung.OPENGL_Aliasing = 0;
    xltype[1].mask32 = -1;
    xltype[2].mask32 = static_cast<std::int32_t>(0xF0F0F0F0u);
    xltype[2].mask16Low = 0x0F0F;
    glClearCanvas();
    return true;
  }();
  return ready;
}

// True with the frame open; otherwise the run is marked skipped.
bool frameOrSkip(benchmark::State& state) {
  if (frameReady()) return true;
  state.SkipWithError("no X display with GLX");
  return false;
}

// Segments across the drawing area; with `changing`, colour, width and line
// type alternate from one segment to the next.
std::vector<ScreenSegment> segments(bool changing) {
  std::vector<ScreenSegment> list(kSegments);
  const int width = talvosys.drawingWidth > 1 ? talvosys.drawingWidth : 640;
  const int height = talvosys.drawingHeight > 1 ? talvosys.drawingHeight : 480;
  for (int i = 0; i < kSegments; ++i) {
    ScreenSegment& s = list[static_cast<std::size_t>(i)];
    s.x1 = (i * 37) % width;
    s.y1 = (i * 53) % height;
    s.x2 = (i * 91 + 17) % width;
    s.y2 = (i * 29 + 5) % height;
    s.opacity = 100;
    s.pen = 1;
    const bool odd = changing && (i & 1) != 0;
    s.color = odd ? 0x00FF00 : 0xFF8000;
    s.width = odd ? 2 : 1;
    s.lineType = odd ? 2 : 1;
  }
  return list;
}

void bareGlLoop(const std::vector<ScreenSegment>& list) {
  for (const ScreenSegment& s : list) {
    glBegin(GL_LINES);
    glVertex3i(s.x1, s.y1, s.z1);
    glVertex3i(s.x2, s.y2, s.z2);
    glEnd();
  }
  glFinish();
}

void cliplineLoop(std::vector<ScreenSegment>& list) {
  for (ScreenSegment& s : list) gldotheclipline(nullptr, &s, 0, 2);
  qmGL_Flush();
}

void BM_GlBareLines(benchmark::State& state) {
  if (!frameOrSkip(state)) return;
  const std::vector<ScreenSegment> list = segments(false);
  glColor4f(1.0f, 0.5f, 0.0f, 1.0f);
  const talvo_bench::LoopUsage usage;
  for (auto _ : state) bareGlLoop(list);
  state.SetItemsProcessed(state.iterations() * kSegments);
  usage.report(state);
}
BENCHMARK(BM_GlBareLines)->Unit(benchmark::kMillisecond);

// With constant attributes (changing:0) width, colour and line type are
// set once, so the time stays near BM_GlBareLines (goal: within 1.5 times).
void BM_GlClipline(benchmark::State& state) {
  if (!frameOrSkip(state)) return;
  std::vector<ScreenSegment> list = segments(state.range(0) != 0);
  const talvo_bench::LoopUsage usage;
  for (auto _ : state) {
    cliplineLoop(list);
    glFinish();
  }
  state.SetItemsProcessed(state.iterations() * kSegments);
  usage.report(state);
}
BENCHMARK(BM_GlClipline)->Arg(0)->Arg(1)->ArgNames({"changing"})->Unit(benchmark::kMillisecond);

// Two colours in turn after 10^4 distinct pixels were seen, beside one
// constant colour in the same iteration (goal: within 1.2 times).
void BM_GlCliplineColoursInTurn(benchmark::State& state) {
  if (!frameOrSkip(state)) return;
  std::vector<ScreenSegment> constant = segments(false);
  std::vector<ScreenSegment> alternating = constant;
  for (std::size_t i = 1; i < alternating.size(); i += 2) alternating[i].color = 0x00FF00;
  float r, g, b;
  for (std::uint32_t pixel = 0; pixel < 10000; ++pixel) getcolor3p(pixel * 97, &r, &g, &b);
  talvo_bench::PairedTimer timer;
  for (auto _ : state) {
    timer.run(state, [&] { cliplineLoop(alternating); glFinish(); },
              [&] { cliplineLoop(constant); glFinish(); });
  }
  timer.report(state);
  state.SetItemsProcessed(state.iterations() * kSegments);
}
BENCHMARK(BM_GlCliplineColoursInTurn)->UseManualTime()->Unit(benchmark::kMillisecond);

// The Xlib path on the same display: the drawers are switched to Xlib for
// the run and draw into a pixmap of the drawing area's size.
class XlibRun {
 public:
  XlibRun() {
    pixmap_ = XCreatePixmap(cadmain_display, cadmain_window, talvosys.drawingWidth,
                            talvosys.drawingHeight, static_cast<unsigned>(talvosys.visualInfo.depth));
    qmDriver.glxInUse = 0;
    ActualDrawingPlane = pixmap_;
    ActualColor = -1;
    ActualLineType = 0;
    ActualWeite = -1;
    ActualStift = -1;
  }
  ~XlibRun() {
    qmDriver.glxInUse = 1;
    ActualColor = -1;
    ActualLineType = 0;
    ActualWeite = -1;
    ActualStift = -1;
    XFreePixmap(cadmain_display, pixmap_);
    XSync(cadmain_display, False);
  }
  XlibRun(const XlibRun&) = delete;
  XlibRun& operator=(const XlibRun&) = delete;

 private:
  Pixmap pixmap_ = 0;
};

void bareXLoop(const std::vector<ScreenSegment>& list) {
  const int height = talvosys.drawingHeight;
  GC gc = static_cast<GC>(talvosys.gc);
  for (const ScreenSegment& s : list)
    XDrawLine(cadmain_display, ActualDrawingPlane, gc, s.x1, height - s.y1, s.x2, height - s.y2);
  XSync(cadmain_display, False);
}

void BM_XlibBareLines(benchmark::State& state) {
  if (!frameOrSkip(state)) return;
  XlibRun run;
  const std::vector<ScreenSegment> list = segments(false);
  const talvo_bench::LoopUsage usage;
  for (auto _ : state) bareXLoop(list);
  state.SetItemsProcessed(state.iterations() * kSegments);
  usage.report(state);
}
BENCHMARK(BM_XlibBareLines)->Unit(benchmark::kMillisecond);

void BM_XlibClipline(benchmark::State& state) {
  if (!frameOrSkip(state)) return;
  XlibRun run;
  std::vector<ScreenSegment> list = segments(state.range(0) != 0);
  const talvo_bench::LoopUsage usage;
  for (auto _ : state) cliplineLoop(list);
  state.SetItemsProcessed(state.iterations() * kSegments);
  usage.report(state);
}
BENCHMARK(BM_XlibClipline)->Arg(0)->Arg(1)->ArgNames({"changing"})->Unit(benchmark::kMillisecond);

}  // namespace
