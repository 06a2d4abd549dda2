// Benchmark of the curve forms that every display rebuild of a Bezier or
// spline surface runs: 1,000 conversions of a 50-point control polygon in
// the work arrays through functionformarea2bezier_short and
// functionformarea2spline_short, beside the textbook forms computing the
// same samples on plain double arrays (binomials made once, the tangent
// system solved once per curve). The counter "ratio" is the kernel's time
// over the baseline's (goal: at most 2).
#include "drawing_records.h"
#include "surface_writers.h"
#include "qm_dim.h"
#include "qm_kernel_arrays.h"
#include "qm_parameters.h"
#include "qm_system.h"

#include "bench_ratio.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

constexpr int kControlPoints = 50;
constexpr int kConversions = 1000;

struct Control {
  std::vector<ModelPoint> points;
  std::vector<WorkLine> lines;
};

// A wavy 50-point polygon.
const Control& control() {
  static const Control made = [] {
    Control c;
    for (int k = 0; k < kControlPoints; ++k)
      c.points.push_back({static_cast<float>(k), static_cast<float>(std::sin(k * 0.7) * 3.0),
                          static_cast<float>(k % 3) * 0.5f});
    for (int k = 1; k < kControlPoints; ++k) {
      WorkLine line{};
      line.startPoint = static_cast<std::int16_t>(k);
      line.endPoint = static_cast<std::int16_t>(k + 1);
      line.pen = 1;
      line.width = 1;
      line.lineType = 1;
      c.lines.push_back(line);
    }
    return c;
  }();
  return made;
}

bool arraysReady() {
  static const bool ready = [] {
    modul_init_mode = 0;
    if (program_malloc(nullptr) != 0) return false;
    modul_init_mode = 3;
    return true;
  }();
  return ready;
}

// The control polygon back into the work range, as the reader leaves it.
void loadControl() {
  const Control& c = control();
  for (int k = 0; k < kControlPoints; ++k) workPoint(k + 1) = c.points[static_cast<std::size_t>(k)];
  for (int k = 0; k + 1 < kControlPoints; ++k) workLine(k + 1) = c.lines[static_cast<std::size_t>(k)];
  talvosys.pointRangeStart = talvosys.lineRangeStart = 1;
  talvosys.pointRangeEnd = kControlPoints;
  talvosys.lineRangeEnd = kControlPoints - 1;
}

struct D3 {
  double x, y, z;
};

std::vector<D3> plainControl() {
  std::vector<D3> p;
  for (const ModelPoint& q : control().points) p.push_back({q.x, q.y, q.z});
  return p;
}

// Textbook Bezier of degree n = 50 over P1..P50, P50: Bernstein sums with
// the powers built by multiplication.
double plainBezier(const std::vector<D3>& p, const std::vector<double>& binomial,
                   std::vector<D3>& out) {
  const int n = static_cast<int>(p.size());
  out.clear();
  for (int j = 0; j < 40; ++j) {
    const double t = j * 0.025;
    double rest[kControlPoints + 1];
    double power = 1.0;
    for (int k = n; k >= 0; --k) {
      rest[k] = power;
      power *= 1 - t;
    }
    power = 1.0;
    D3 s{0, 0, 0};
    for (int k = 0; k <= n; ++k, power *= t) {
      const double w = binomial[static_cast<std::size_t>(k)] * power * rest[k];
      const D3& q = p[static_cast<std::size_t>(k < n ? k : n - 1)];
      s.x += w * q.x;
      s.y += w * q.y;
      s.z += w * q.z;
    }
    out.push_back(s);
  }
  out.push_back(p.back());
  return out[20].x;
}

// Textbook clamped cubic spline with chord parameters: the tridiagonal
// tangent system by the Thomas algorithm, then 16 samples per segment.
double plainSpline(const std::vector<D3>& p, std::vector<double>& chord, std::vector<double>& a,
                   std::vector<double>& b, std::vector<double>& c, std::vector<D3>& r,
                   std::vector<D3>& out) {
  const int n = static_cast<int>(p.size());
  for (int k = 0; k + 1 < n; ++k) {
    const double dx = p[k + 1].x - p[k].x, dy = p[k + 1].y - p[k].y, dz = p[k + 1].z - p[k].z;
    chord[k] = std::sqrt(dx * dx + dy * dy + dz * dz);
  }
  const auto diff = [&](int k) {
    return D3{p[k + 1].x - p[k].x, p[k + 1].y - p[k].y, p[k + 1].z - p[k].z};
  };
  a[0] = 0, b[0] = 1, c[0] = 0.5;
  D3 d = diff(0);
  r[0] = {1.5 / chord[0] * d.x, 1.5 / chord[0] * d.y, 1.5 / chord[0] * d.z};
  for (int k = 1; k + 1 < n; ++k) {
    const double t0 = chord[k - 1], t1 = chord[k];
    a[k] = t1, b[k] = 2 * (t0 + t1), c[k] = t0;
    const D3 d0 = diff(k - 1), d1 = diff(k);
    const double f = 3 / (t0 * t1);
    r[k] = {f * (t0 * t0 * d1.x + t1 * t1 * d0.x), f * (t0 * t0 * d1.y + t1 * t1 * d0.y),
            f * (t0 * t0 * d1.z + t1 * t1 * d0.z)};
  }
  d = diff(n - 2);
  a[n - 1] = 2, b[n - 1] = 4, c[n - 1] = 0;
  r[n - 1] = {6 / chord[n - 2] * d.x, 6 / chord[n - 2] * d.y, 6 / chord[n - 2] * d.z};
  for (int k = 1; k < n; ++k) {
    const double m = a[k] / b[k - 1];
    b[k] -= m * c[k - 1];
    r[k] = {r[k].x - m * r[k - 1].x, r[k].y - m * r[k - 1].y, r[k].z - m * r[k - 1].z};
  }
  r[n - 1] = {r[n - 1].x / b[n - 1], r[n - 1].y / b[n - 1], r[n - 1].z / b[n - 1]};
  for (int k = n - 2; k >= 0; --k)
    r[k] = {(r[k].x - c[k] * r[k + 1].x) / b[k], (r[k].y - c[k] * r[k + 1].y) / b[k],
            (r[k].z - c[k] * r[k + 1].z) / b[k]};
  out.clear();
  for (int k = 0; k + 1 < n; ++k) {
    const double t = chord[k];
    const D3 dk = diff(k);
    const D3 &t0 = r[k], &t1 = r[k + 1];
    const D3 b3{3 * dk.x / (t * t) - (2 * t0.x + t1.x) / t, 3 * dk.y / (t * t) - (2 * t0.y + t1.y) / t,
                3 * dk.z / (t * t) - (2 * t0.z + t1.z) / t};
    const D3 b4{-2 * dk.x / (t * t * t) + (t0.x + t1.x) / (t * t),
                -2 * dk.y / (t * t * t) + (t0.y + t1.y) / (t * t),
                -2 * dk.z / (t * t * t) + (t0.z + t1.z) / (t * t)};
    for (int j = k == 0 ? 0 : 1; j <= 16; ++j) {
      const double u = j * t / 16;
      out.push_back({p[k].x + u * (t0.x + u * (b3.x + u * b4.x)),
                     p[k].y + u * (t0.y + u * (b3.y + u * b4.y)),
                     p[k].z + u * (t0.z + u * (b3.z + u * b4.z))});
    }
  }
  return out.back().x;
}

// Times `conversions` of the kernel's `form` (the control polygon loaded
// before each) beside `baseline` (all conversions of the plain form).
template <typename Baseline>
void timeForm(benchmark::State& state, short (*form)(), Baseline&& baseline) {
  talvo_bench::PairedTimer timer;
  for (auto _ : state) {
    timer.run(
        state,
        [form] {
          for (int i = 0; i < kConversions; ++i) {
            loadControl();
            benchmark::DoNotOptimize(form());
          }
        },
        baseline);
  }
  timer.report(state);
}

void BM_BezierForm(benchmark::State& state) {
  if (!arraysReady()) {
    state.SkipWithError("no work arrays");
    return;
  }
  polygheader = SurfaceHeader{};
  const std::vector<D3> p = plainControl();
  const int n = kControlPoints;
  std::vector<double> binomial(n + 1);
  double value = 1.0;
  for (int k = 0; k <= n; ++k) {
    binomial[static_cast<std::size_t>(k)] = value;
    value = value * (n - k) / (k + 1);
  }
  std::vector<D3> out;
  out.reserve(41);
  timeForm(state, functionformarea2bezier_short, [&] {
    for (int i = 0; i < kConversions; ++i) benchmark::DoNotOptimize(plainBezier(p, binomial, out));
  });
}
BENCHMARK(BM_BezierForm)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_SplineForm(benchmark::State& state) {
  if (!arraysReady()) {
    state.SkipWithError("no work arrays");
    return;
  }
  polygheader = SurfaceHeader{};
  const std::vector<D3> p = plainControl();
  std::vector<double> chord(kControlPoints), a(kControlPoints), b(kControlPoints), c(kControlPoints);
  std::vector<D3> r(kControlPoints), out;
  out.reserve(16 * kControlPoints);
  timeForm(state, functionformarea2spline_short, [&] {
    for (int i = 0; i < kConversions; ++i)
      benchmark::DoNotOptimize(plainSpline(p, chord, a, b, c, r, out));
  });
}
BENCHMARK(BM_SplineForm)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
