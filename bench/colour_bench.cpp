// Benchmark of the pixel colour cache: getcolor3p on a cached pixel (which
// must make no X request, counted with XNextRequest) beside a miss that
// asks the server. Needs an X display (DISPLAY); skipped without one.
#include "qm_colour_functions.h"
#include "qm_frame.h"
#include "qm_system.h"

#include <benchmark/benchmark.h>

#include <X11/Xlib.h>

namespace {

Display* benchDisplay() {
  static Display* display = [] {
    Display* d = XOpenDisplay(nullptr);
    if (d != nullptr) {
      modul_init_mode = 1;
      qmWidget_TopLevel_Display = d;
      talvosys.colormap = DefaultColormap(d, DefaultScreen(d));
    }
    return d;
  }();
  return display;
}

void BM_getcolor3p_CacheHit(benchmark::State& state) {
  Display* display = benchDisplay();
  if (display == nullptr) {
    state.SkipWithError("no X display");
    return;
  }
  float r, g, b;
  getcolor3p(0x336699, &r, &g, &b);  // fills the cache entry
  const unsigned long before = XNextRequest(display);
  for (auto _ : state) {
    getcolor3p(0x336699, &r, &g, &b);
    benchmark::DoNotOptimize(r + g + b);
  }
  const unsigned long requests = XNextRequest(display) - before;
  state.counters["x_requests"] = static_cast<double>(requests);
  if (requests != 0) state.SkipWithError("a cache hit made an X request");
}
BENCHMARK(BM_getcolor3p_CacheHit);

// A server round trip per call: 255 cached pixels, then every miss goes to
// the overflow entry.
void BM_getcolor3p_Miss(benchmark::State& state) {
  Display* display = benchDisplay();
  if (display == nullptr) {
    state.SkipWithError("no X display");
    return;
  }
  float r, g, b;
  for (std::uint32_t p = 0; p < 300; ++p) getcolor3p(0x010000 | p, &r, &g, &b);
  std::uint32_t pixel = 0x020000;
  const unsigned long before = XNextRequest(display);
  for (auto _ : state) {
    getcolor3p(pixel++ & 0x02FFFF, &r, &g, &b);
    benchmark::DoNotOptimize(r + g + b);
  }
  state.counters["x_requests_per_call"] = benchmark::Counter(
      static_cast<double>(XNextRequest(display) - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_getcolor3p_Miss);

}  // namespace
