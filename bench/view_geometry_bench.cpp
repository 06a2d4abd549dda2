// Benchmark of the per-segment road of every redraw: 10^6 model segments
// (inside, crossing and outside the window) through the view transform,
// the perspective projection with near-plane clipping, the pixel
// conversion and the clipping to the window, in plan view and in an
// axonometric view in perspective. The baseline does the same arithmetic
// on a local double[16] and local window values without DIM checks, in
// out-of-line steps like the kernel's functions, so that the ratio shows
// what the checked global state costs; the counter "ratio" is the kernel's
// time over the baseline's (goal: at most 1.5), "allocations" the operator
// new calls per pass (goal: 0).
#include "qm_dim.h"
#include "qm_display_records.h"
#include "qm_kernel_arrays.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_window_layout.h"
#include "qm_window_records.h"
#include "display_list.h"
#include "qm_files.h"
#include "view_geometry.h"

#include "bench_counters.h"
#include "bench_scratch.h"
#include "bench_ratio.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr int kSegments = 1000000;

// Both passes loop over copies of this struct, because the projection steps overwrite the end
// points in place and the same list serves each later pass.
struct ModelSegment {
  float x1, y1, z1, x2, y2, z2;
};

// The window, its view and the drawing's box; the kernel's arrays once.
bool viewReady(short view, float perspectiveFactor) {
  // The allocation runs on the first call only and its result is kept, so a failure is not tried
  // again and makes later calls return false too.
  static const bool allocated = [] {
    modul_init_mode = 0;
    const bool ok = program_malloc(nullptr) == 0;
    modul_init_mode = 3;
    return ok;
  }();
  if (!allocated) return false;
  getclip2boxparameters();
  talvosys.drawingWidth = 1024;
  talvosys.drawingHeight = 768;
  short layout = 1;
  setzediefenstergroessen(&layout, 0);
  picindexheader.minX = picindexheader.minY = picindexheader.minZ = 0;
  picindexheader.maxX = 40;
  picindexheader.maxY = 30;
  picindexheader.maxZ = 10;
  // The fit reads the box from the display-list file.
  if (talvosys.sinHandle == nullptr) {
    // The handle stays open in talvosys, so the second benchmark finds it set and reuses the file.
    const std::string sin = talvo_bench::scratchFolder("view") + "/box.sin";
    talvosys.sinHandle = openbinary(sin.c_str(), 240);
    if (talvosys.sinHandle == nullptr) return false;
  }
  // The new box has to be written before _ViewModel below, which fits the view to it.
  putpicindexheader();
  WindowRecord& w = fenster[dim1(&fenster_ad, 1)];
  w.perspectiveFactor = perspectiveFactor;
  w.perspective = perspectiveFactor != 0 ? -1 : 0;
  talvosys.matrixLevel = 0;
  _ViewModel(view, 0);
  getperspektivefaktoren();
  return true;
}

// Segments around the box: a third inside, a third crossing, a third outside
// the fitted window.
std::vector<ModelSegment> segments() {
  std::vector<ModelSegment> list(kSegments);
  for (int i = 0; i < kSegments; ++i) {
    // The three kinds alternate with i. For size 40, spread 1 gives 0 to 39.96 and spread 2 gives
    // -20 to 59.92. With spread 6 and shift 120, y (size 30) runs from -195 to about -15, so it
    // never reaches the box, which starts at 0.
    const float spread = (i % 3 == 0) ? 1.0f : (i % 3 == 1 ? 2.0f : 6.0f);
    const float shift = (i % 3 == 2) ? 120.0f : 0.0f;
    // The values are fixed, not random, so each run measures the same list. The multipliers share
    // no factor with 1000, so a coordinate passes through 1000 steps before it repeats. The
    // largest product, 999999 * 91, still fits in an int.
    auto coordinate = [&](int k, int prime, float size) {
      return static_cast<float>((i * prime + k) % 1000) / 1000.0f * size * spread - shift -
             size * (spread - 1) / 2;
    };
    list[static_cast<std::size_t>(i)] = {coordinate(1, 37, 40), coordinate(2, 53, 30),
                                         coordinate(3, 71, 10), coordinate(4, 91, 40),
                                         coordinate(5, 29, 30), coordinate(6, 17, 10)};
  }
  return list;
}

int kernelPass(const std::vector<ModelSegment>& list) {
  int visible = 0;
  for (ModelSegment s : list) {
    // A zero result drops the segment before the pixel step, as a false from plainProject does in
    // the baseline.
    if (functiontransformline2bildebene_short(&s.x1, &s.y1, &s.z1, &s.x2, &s.y2, &s.z2) == 0)
      continue;
    std::int32_t x1, y1, x2, y2;
    functionmodel2screen_short(&s.x1, &s.y1, &x1, &y1);
    functionmodel2screen_short(&s.x2, &s.y2, &x2, &y2);
    visible += qmCAD_ClipLine2Screen(&x1, &y1, &x2, &y2) != 0;
  }
  return visible;
}

// --- Baseline: the same arithmetic on local values ---------------------------

struct PlainView {
  double m[16];  // row by row
  bool rotate, perspective;
  float e, cx, cy;
  // Coefficients of the near plane, a*x + b*y + c*z + d = 0, used when one end of a segment lies
  // too near the eye.
  double a, b, c, d;
  float scale, ox, oy;
  float xmin, ymin, xmax, ymax;
};

// Copies the global view state once, so it must be called after viewReady; a later change of the
// view does not reach the copy.
PlainView plainView() {
  PlainView v{};
  const WindowRecord& w = fenster[dim1(&fenster_ad, 1)];
  // The kernel's indices start at 1, those of m at 0: row 2, column 3 goes to m[6].
  for (int r = 1; r <= 4; ++r)
    for (int c = 1; c <= 4; ++c) v.m[(r - 1) * 4 + c - 1] = ViewMatrix[dim4(&ViewMatrix_ad, 1, r, c, 0)];
  v.rotate = w.viewNumber != 1;
  v.perspective = w.perspective != 0;
  v.e = w.eyeDistance;
  v.cx = w.perspectiveCenterX;
  v.cy = w.perspectiveCenterY;
  v.a = w.nearA, v.b = w.nearB, v.c = w.nearC, v.d = w.nearD;
  v.scale = w.scale, v.ox = w.offsetX, v.oy = w.offsetY;
  // Each limit comes from its own entry: 1 holds the lower y, 2 the lower x, 3 the upper y, 4 the
  // upper x. plainClip numbers its edges in the same order.
  v.ymin = fenstergrenze[dim2(&fenstergrenze_ad, 1, 1)].y;
  v.xmin = fenstergrenze[dim2(&fenstergrenze_ad, 1, 2)].x;
  v.ymax = fenstergrenze[dim2(&fenstergrenze_ad, 1, 3)].y;
  v.xmax = fenstergrenze[dim2(&fenstergrenze_ad, 1, 4)].x;
  return v;
}

void plainTransform(const double* m, float& x, float& y, float& z) {
  // The inputs are copied first because x and y are overwritten while the later rows still need
  // them. The point is a row vector, so the translation sits in m[12] to m[14].
  const double px = x, py = y, pz = z;
  x = static_cast<float>(px * m[0] + py * m[4] + pz * m[8] + m[12]);
  y = static_cast<float>(px * m[1] + py * m[5] + pz * m[9] + m[13]);
  z = static_cast<float>(px * m[2] + py * m[6] + pz * m[10] + m[14]);
}

void plainDivide(const PlainView& v, float& x, float& y, float& z) {
  // The distance must not be zero; plainProject ensures this by dropping or cutting segments
  // nearer than 0.1. With e = 40 and z = 20, f is 2, so the point moves to twice its distance from
  // the centre, and z becomes 1600 / 20 + 80 = 160.
  const float distance = v.e - z;
  const float f = v.e / distance;
  x = v.cx + (x - v.cx) * f;
  y = v.cy + (y - v.cy) * f;
  z = v.e * v.e / distance + 2 * v.e;
}

[[gnu::noinline]] bool plainProject(const PlainView& v, ModelSegment& s) {
  if (v.rotate) {
    plainTransform(v.m, s.x1, s.y1, s.z1);
    plainTransform(v.m, s.x2, s.y2, s.z2);
  }
  if (!v.perspective) return true;
  const bool near1 = v.e - s.z1 < 0.1f, near2 = v.e - s.z2 < 0.1f;
  if (near1 && near2) return false;
  // Exactly one end is too near, so the ends differ in z and the length below is not zero.
  if (near1 != near2) {
    float dx = s.x2 - s.x1, dy = s.y2 - s.y1, dz = s.z2 - s.z1;
    const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
    dx /= length, dy /= length, dz /= length;
    // n is the change in plane value per unit of length along the segment. Close to zero the
    // segment runs parallel to the plane, and the division by n would give no usable crossing.
    const double n = v.a * dx + v.b * dy + v.c * dz;
    if (std::fabs(n) < 0.00001) return false;
    // The crossing is the first end minus g times the direction. With a = b = 0, c = 1, d = -39.9
    // and z falling from 50 to 30, n is -1, g is -10.1 and the cut lies at z = 39.9.
    const double g = (v.a * s.x1 + v.b * s.y1 + v.c * s.z1 + v.d) / n;
    float& x = near1 ? s.x1 : s.x2;
    float& y = near1 ? s.y1 : s.y2;
    float& z = near1 ? s.z1 : s.z2;
    const float cx = static_cast<float>(s.x1 - g * dx), cy = static_cast<float>(s.y1 - g * dy),
                cz = static_cast<float>(s.z1 - g * dz);
    x = cx, y = cy, z = cz;
  }
  plainDivide(v, s.x1, s.y1, s.z1);
  plainDivide(v, s.x2, s.y2, s.z2);
  return true;
}

std::int32_t plainPixel(float value) {
  // Converting a float beyond the integer range is undefined, so the value is limited to 2^30
  // either way first. The cast then cuts toward zero: 10.9 gives 10.
  return static_cast<std::int32_t>(std::clamp(value, -1073741824.0f, 1073741824.0f));
}

[[gnu::noinline]] void plainToScreen(const PlainView& v, const float& x, const float& y,
                                     std::int32_t& px, std::int32_t& py) {
  px = plainPixel(v.scale * x + v.ox);
  py = plainPixel(v.scale * y + v.oy);
}

int plainCode(const PlainView& v, float x, float y) {
  // A point on an edge counts as inside. Left of and above the limits gives 8 + 1 = 9. These bits
  // are not those of "crossed" in plainClip.
  return (x < v.xmin ? 8 : 0) + (x > v.xmax ? 4 : 0) + (y < v.ymin ? 2 : 0) + (y > v.ymax ? 1 : 0);
}

// The same crossings and edge pairs as the window clipper.
[[gnu::noinline]] bool plainClip(const PlainView& v, std::int32_t& x1, std::int32_t& y1, std::int32_t& x2,
               std::int32_t& y2) {
  const float fx1 = static_cast<float>(x1), fy1 = static_cast<float>(y1);
  const float fx2 = static_cast<float>(x2), fy2 = static_cast<float>(y2);
  const int c1 = plainCode(v, fx1, fy1), c2 = plainCode(v, fx2, fy2);
  if (c1 == 0 && c2 == 0) return true;
  // A shared bit means both ends lie beyond the same edge, so nothing can be visible.
  if ((c1 & c2) != 0) return false;
  // Slots 1 to 4 hold the crossings with the lower y, lower x, upper y and upper x edges; slot 0
  // stays unused.
  float px[5] = {}, py[5] = {};
  px[1] = px[3] = 0, py[2] = py[4] = 0;
  py[1] = v.ymin, px[2] = v.xmin, py[3] = v.ymax, px[4] = v.xmax;
  int first = 0, second = 0;
  float k = 0;
  if (fy1 == fy2) {
    py[2] = py[4] = fy1;
    first = 2, second = 4;
  } else if (fx1 == fx2) {
    px[1] = px[3] = fx1;
    first = 3, second = 1;
    // Stands in for an infinite slope, so that the choice of crossing below compares along y.
    k = 100000;
  } else {
    k = (fy1 - fy2) / (fx1 - fx2);
    px[1] = (v.ymin - fy1) / k + fx1;
    py[2] = k * (v.xmin - fx1) + fy1;
    px[3] = (v.ymax - fy1) / k + fx1;
    py[4] = k * (v.xmax - fx1) + fy1;
    int crossed = 0;
    // Mixed strict and inclusive limits let a line through a corner count for one edge only. For a
    // window of x 10 to 110 and y 10 to 60, the line from (0,0) to (200,100) meets the edges at x
    // = 20, y = 5, x = 120 and y = 55, so crossed is 8 + 1 = 9.
    if (px[1] >= v.xmin && px[1] <= v.xmax) crossed |= 8;
    if (py[2] > v.ymin && py[2] <= v.ymax) crossed |= 4;
    if (px[3] > v.xmin && px[3] <= v.xmax) crossed |= 2;
    if (py[4] > v.ymin && py[4] < v.ymax) crossed |= 1;
    const ClipEdgePair pair = globalclip2box.entry[crossed];
    if (pair.first == 0) return false;
    first = pair.first, second = pair.second;
  }
  if (c1 != 0 && c2 != 0) {
    x1 = static_cast<std::int32_t>(px[first]), y1 = static_cast<std::int32_t>(py[first]);
    x2 = static_cast<std::int32_t>(px[second]), y2 = static_cast<std::int32_t>(py[second]);
    return true;
  }
  // One end is inside, so one crossing is wanted: the one between the two ends, judged along the
  // axis where the line runs longer. From x = 50 to 200 in a window of 10 to 110, the crossing at
  // 10 lies outside the segment, so 110 replaces the outer end.
  const bool alongY = std::fabs(k) >= 1;
  const float a = std::trunc(alongY ? py[first] : px[first]);
  const float b = std::trunc(alongY ? py[second] : px[second]);
  const float lo = std::min(alongY ? fy1 : fx1, alongY ? fy2 : fx2);
  const float hi = std::max(alongY ? fy1 : fx1, alongY ? fy2 : fx2);
  const int use = a >= lo && a <= hi && !(b > lo && b < hi) ? first : second;
  std::int32_t& x = c1 != 0 ? x1 : x2;
  std::int32_t& y = c1 != 0 ? y1 : y2;
  x = static_cast<std::int32_t>(px[use]), y = static_cast<std::int32_t>(py[use]);
  return true;
}

int baselinePass(const PlainView& v, const std::vector<ModelSegment>& list) {
  int visible = 0;
  for (ModelSegment s : list) {
    if (!plainProject(v, s)) continue;
    std::int32_t x1, y1, x2, y2;
    plainToScreen(v, s.x1, s.y1, x1, y1);
    plainToScreen(v, s.x2, s.y2, x2, y2);
    visible += plainClip(v, x1, y1, x2, y2);
  }
  return visible;
}

void measureView(benchmark::State& state, short view, float perspectiveFactor) {
  if (!viewReady(view, perspectiveFactor)) {
    state.SkipWithError("work arrays not allocated");
    return;
  }
  const std::vector<ModelSegment> list = segments();
  const PlainView plain = plainView();
  // An untimed pass of each side compares the counts of visible segments, not their pixels; a
  // mismatch stops the benchmark, as the ratio would then compare different work.
  const int kernelVisible = kernelPass(list), plainVisible = baselinePass(plain, list);
  state.counters["visible"] = kernelVisible;
  if (kernelVisible != plainVisible) {
    state.SkipWithError("kernel and baseline disagree");
    return;
  }
  talvo_bench::PairedTimer timer;
  long allocated = 0;
  for (auto _ : state) {
    // The counter is read around the kernel's pass alone, so allocations in the baseline are not
    // charged to it.
    const long before = talvo_bench::newCalls.load();
    timer.timeSubject(state, [&] { benchmark::DoNotOptimize(kernelPass(list)); });
    allocated += talvo_bench::newCalls.load() - before;
    timer.timeBaseline([&] { benchmark::DoNotOptimize(baselinePass(plain, list)); });
  }
  timer.report(state);
  talvo_bench::reportAllocations(state, allocated);
  state.SetItemsProcessed(state.iterations() * kSegments);
}

// A factor of 0 clears the perspective flag, so near-plane clipping and the divide are skipped in
// the baseline.
void BM_SegmentsPlanView(benchmark::State& state) { measureView(state, kViewPlan, 0); }
BENCHMARK(BM_SegmentsPlanView)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_SegmentsPerspective(benchmark::State& state) {
  // A factor other than 0 sets the flag, which sends the baseline through the near-plane test and
  // the divide as well.
  measureView(state, kViewAxonometric, 40);
}
BENCHMARK(BM_SegmentsPerspective)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
