// Benchmark of pixel colours: getcolor3p with two colours in turn after 10^4
// distinct pixels were seen, beside one constant colour in the same
// iteration, on the display's TrueColor visual (computed, no request) and
// with the visual unknown (the hashed cache of server answers). The runs
// share a connection of their own and put the process state back as they
// found it.
// Needs an X display (DISPLAY); skipped without one.
#include "qm_colour_functions.h"
#include "qm_frame.h"
#include "qm_system.h"

#include "bench_ratio.h"

#include <benchmark/benchmark.h>

#include <X11/Xlib.h>

namespace {

constexpr int kCalls = 100000;
constexpr std::uint32_t kSeenPixels = 10000;

// The benchmark's own connection, opened once.
Display* ownDisplay() {
  static Display* display = XOpenDisplay(nullptr);
  return display;
}

// The globals the colour functions read, set for one benchmark and put
// back afterwards.
class ColourState {
 public:
  explicit ColourState(bool knownVisual)
      : mode_(modul_init_mode),
        display_(qmWidget_TopLevel_Display),
        colormap_(talvosys.colormap),
        visual_(talvosys.visualInfo.visual),
        own_(ownDisplay()) {
    if (own_ == nullptr) return;
    modul_init_mode = 1;
    qmWidget_TopLevel_Display = own_;
    talvosys.colormap = DefaultColormap(own_, DefaultScreen(own_));
    talvosys.visualInfo.visual = knownVisual ? DefaultVisual(own_, DefaultScreen(own_)) : nullptr;
  }
  ~ColourState() {
    modul_init_mode = mode_;
    qmWidget_TopLevel_Display = display_;
    talvosys.colormap = colormap_;
    talvosys.visualInfo.visual = visual_;
  }
  ColourState(const ColourState&) = delete;
  ColourState& operator=(const ColourState&) = delete;

  Display* display() const { return own_; }

 private:
  int mode_;
  Display* display_;
  unsigned long colormap_;
  void* visual_;
  Display* own_;
};

float colourLoop(std::uint32_t first, std::uint32_t second) {
  float sum = 0;
  for (int i = 0; i < kCalls; ++i) {
    float r, g, b;
    getcolor3p((i & 1) != 0 ? second : first, &r, &g, &b);
    sum += r + g + b;
  }
  return sum;
}

// Argument: 1 with the visual known (TrueColor computed), 0 without.
void BM_getcolor3p_TwoColoursInTurn(benchmark::State& state) {
  const ColourState colours(state.range(0) != 0);
  Display* display = colours.display();
  if (display == nullptr) {
    state.SkipWithError("no X display");
    return;
  }
  float r, g, b;
  for (std::uint32_t pixel = 0; pixel < kSeenPixels; ++pixel) getcolor3p(pixel * 97, &r, &g, &b);
  const unsigned long before = XNextRequest(display);
  talvo_bench::PairedTimer timer;
  for (auto _ : state) {
    timer.run(state, [] { benchmark::DoNotOptimize(colourLoop(0x00FF00, 0xFF8000)); },
              [] { benchmark::DoNotOptimize(colourLoop(0x00FF00, 0x00FF00)); });
  }
  timer.report(state);
  state.counters["x_requests"] = static_cast<double>(XNextRequest(display) - before);
  state.SetItemsProcessed(state.iterations() * kCalls);
}
BENCHMARK(BM_getcolor3p_TwoColoursInTurn)
    ->ArgNames({"known_visual"})
    ->Arg(1)
    ->Arg(0)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// A server round trip per call: every pixel new (the visual unknown).
void BM_getcolor3p_Miss(benchmark::State& state) {
  const ColourState colours(false);
  Display* display = colours.display();
  if (display == nullptr) {
    state.SkipWithError("no X display");
    return;
  }
  float r, g, b;
  std::uint32_t pixel = 0x020000;
  const unsigned long before = XNextRequest(display);
  const talvo_bench::LoopUsage usage;
  for (auto _ : state) {
    getcolor3p(pixel++ & 0xFFFFFF, &r, &g, &b);
    benchmark::DoNotOptimize(r + g + b);
  }
  state.counters["x_requests_per_call"] = benchmark::Counter(
      static_cast<double>(XNextRequest(display) - before), benchmark::Counter::kAvgIterations);
  usage.report(state);
}
BENCHMARK(BM_getcolor3p_Miss);

}  // namespace
