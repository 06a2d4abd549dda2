// The Bezier and spline forms of curved surfaces: the control polygon in
// the work range of koor and linep is replaced by points on the curve,
// with one line per pair of neighbouring points in the look of the first
// control line. The surface reader calls them when it converts.
#include "surface_writers.h"

#include "drawing_records.h"
#include "qm_dim.h"
#include "qm_fields.h"
#include "qm_kernel_arrays.h"
#include "qm_system.h"
#include "qm_trace.h"
#include "qm_work_records.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

struct Pt3 {
  double x, y, z;
};

constexpr int kBezierSamples = 40;
constexpr double kBezierStep = 0.025;
constexpr int kSplineSteps = 16;
constexpr float kEqual = 0.00001f;

// The control points of the point work range.
std::vector<Pt3> controlPoints() {
  std::vector<Pt3> points;
  const int first = talvosys.pointRangeStart;
  const int last = talvosys.pointRangeEnd;
  if (first < 1 || last < first) return points;
  points.reserve(static_cast<std::size_t>(last - first + 1));
  for (int n = first; n <= last; ++n) {
    const ModelPoint& p = workPoint(n);
    points.push_back({p.x, p.y, p.z});
  }
  return points;
}

// Replaces the work range by `curve` with one line per neighbouring pair
// in the look of the first control line (read before anything is
// overwritten). Points past the end of koor are left out (traced).
void writeCurve(const std::vector<Pt3>& curve, const char* function) {
  const int pointStart = talvosys.pointRangeStart;
  const int lineStart = talvosys.lineRangeStart;
  WorkLine look{};
  if (talvosys.lineRangeEnd >= lineStart && lineStart >= 1) look = workLine(lineStart);
  int count = static_cast<int>(curve.size());
  const int room = std::min(koor_ad.upper[1] - pointStart + 1, linep_ad.upper[1] - lineStart + 2);
  if (count > room) {
    const std::string text = std::string(function) + ": Punktfeld voll";
    ctrace(1, text.c_str());
    count = std::max(room, 0);
  }
  WorkLine line{};  // the look of every new line
  qm_field::copyFixed(line.color, sizeof line.color, std::string_view(look.color, sizeof look.color));
  qm_field::copyFixed(line.secondColor, sizeof line.secondColor,
                      std::string_view(polygheader.fillColor, sizeof polygheader.fillColor));
  line.opacity = polygheader.opacity;
  line.pen = look.pen;
  line.lineType = look.lineType;
  line.width = look.width;
  line.layer = look.layer;
  line.chordMarker = 0;
  if (count > 0) {
    // Both ends checked against the arrays; the entries between are contiguous.
    ModelPoint* points = &workPoint(pointStart);
    (void)workPoint(pointStart + count - 1);
    WorkLine* lines = count > 1 ? &workLine(lineStart) : nullptr;
    if (count > 1) (void)workLine(lineStart + count - 2);
    for (int i = 0; i < count; ++i) {
      const Pt3& p = curve[static_cast<std::size_t>(i)];
      points[i] = ModelPoint{static_cast<float>(p.x), static_cast<float>(p.y),
                             static_cast<float>(p.z)};
    }
    // The look is copied whole and the ends set in place: the template
    // itself never changes inside the loop.
    for (int i = 1; i < count; ++i) {
      WorkLine& target = lines[i - 1];
      target = line;
      target.startPoint = static_cast<std::int16_t>(pointStart + i - 1);
      target.endPoint = static_cast<std::int16_t>(pointStart + i);
    }
  }
  talvosys.pointRangeEnd = static_cast<std::int16_t>(pointStart + count - 1);
  talvosys.lineRangeEnd = static_cast<std::int16_t>(lineStart + std::max(count - 1, 0) - 1);
}

// Bernstein weights C(n, k) t^k (1 - t)^(n - k) for k = 0..n into `weights`;
// the binomials in logarithms when they overflow a double.
class BernsteinWeights {
 public:
  explicit BernsteinWeights(int degree)
      : degree_(degree), binomial_(static_cast<std::size_t>(degree) + 1),
        logBinomial_(static_cast<std::size_t>(degree) + 1),
        oneMinusPowers_(static_cast<std::size_t>(degree) + 1) {
    double value = 1.0;
    for (int k = 0; k <= degree; ++k) {
      binomial_[static_cast<std::size_t>(k)] = value;
      if (!std::isfinite(value)) useLogs_ = true;
      value = value * (degree - k) / (k + 1);
    }
    if (!useLogs_) return;
    for (int k = 0; k <= degree; ++k)
      logBinomial_[static_cast<std::size_t>(k)] =
          std::lgamma(degree + 1.0) - std::lgamma(k + 1.0) - std::lgamma(degree - k + 1.0);
  }

  void at(double t, std::vector<double>& weights) {
    const double s = 1.0 - t;
    if (!useLogs_ || t == 0.0) {
      double power = 1.0;
      for (int k = degree_; k >= 0; --k) {
        oneMinusPowers_[static_cast<std::size_t>(k)] = power;
        power *= s;
      }
      power = 1.0;
      for (int k = 0; k <= degree_; ++k) {
        weights[static_cast<std::size_t>(k)] =
            useLogs_ ? (k == 0 ? 1.0 : 0.0)
                     : binomial_[static_cast<std::size_t>(k)] * power *
                           oneMinusPowers_[static_cast<std::size_t>(k)];
        power *= t;
      }
      return;
    }
    const double logT = std::log(t);
    const double logS = std::log(s);
    for (int k = 0; k <= degree_; ++k)
      weights[static_cast<std::size_t>(k)] =
          std::exp(logBinomial_[static_cast<std::size_t>(k)] + k * logT + (degree_ - k) * logS);
  }

 private:
  int degree_;
  std::vector<double> binomial_;
  std::vector<double> logBinomial_;
  std::vector<double> oneMinusPowers_;
  bool useLogs_ = false;
};

std::vector<Pt3> bezierCurve(const std::vector<Pt3>& control) {
  const int degree = static_cast<int>(control.size());
  std::vector<Pt3> curve;
  if (degree < 2) return control;
  BernsteinWeights bernstein(degree);
  std::vector<double> weights(static_cast<std::size_t>(degree) + 1);
  curve.reserve(kBezierSamples + 1);
  for (int j = 0; j < kBezierSamples; ++j) {
    bernstein.at(j * kBezierStep, weights);
    Pt3 sum{0.0, 0.0, 0.0};
    for (int k = 0; k <= degree; ++k) {
      const Pt3& q = control[static_cast<std::size_t>(std::min(k, degree - 1))];
      const double w = weights[static_cast<std::size_t>(k)];
      sum.x += w * q.x;
      sum.y += w * q.y;
      sum.z += w * q.z;
    }
    curve.push_back(sum);
  }
  const Pt3& last = control.back();
  const Pt3& sample = curve.back();
  if (sample.x != last.x || sample.y != last.y || sample.z != last.z) curve.push_back(last);
  return curve;
}

// Neighbours equal within the tolerance count once: the tangent system
// divides by the chords.
std::vector<Pt3> withoutRepeats(const std::vector<Pt3>& points) {
  std::vector<Pt3> kept;
  kept.reserve(points.size());
  for (const Pt3& p : points) {
    if (!kept.empty() && std::fabs(p.x - kept.back().x) < kEqual &&
        std::fabs(p.y - kept.back().y) < kEqual && std::fabs(p.z - kept.back().z) < kEqual)
      continue;
    kept.push_back(p);
  }
  return kept;
}

Pt3 operator-(const Pt3& a, const Pt3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Pt3 operator+(const Pt3& a, const Pt3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Pt3 operator*(double f, const Pt3& a) { return {f * a.x, f * a.y, f * a.z}; }

// One row of the tangent system: coefficients before, on and after the
// diagonal and the right side per coordinate.
struct TangentRow {
  double before, middle, after;
  Pt3 right;
};

std::vector<Pt3> splineCurve(const std::vector<Pt3>& given) {
  const std::vector<Pt3> p = withoutRepeats(given);
  const int n = static_cast<int>(p.size());
  std::vector<Pt3> curve;
  if (n < 2) return curve;
  const auto at = [](auto& v, int k) -> auto& { return v[static_cast<std::size_t>(k - 1)]; };

  std::vector<double> chord(static_cast<std::size_t>(n));
  for (int k = 1; k < n; ++k) {
    const Pt3 d = at(p, k + 1) - at(p, k);
    at(chord, k) = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  }
  std::vector<TangentRow> rows(static_cast<std::size_t>(n));
  at(rows, 1) = {0.0, 1.0, 0.5, (1.5 / at(chord, 1)) * (at(p, 2) - at(p, 1))};
  for (int k = 2; k < n; ++k) {
    const double a = at(chord, k - 1);
    const double b = at(chord, k);
    at(rows, k) = {b, 2.0 * (a + b), a,
                   (3.0 / (b * a)) * (a * a * (at(p, k + 1) - at(p, k)) + b * b * (at(p, k) - at(p, k - 1)))};
  }
  at(rows, n) = {0.0, 4.0, 0.0, (6.0 / at(chord, n - 1)) * (at(p, n) - at(p, n - 1))};

  // Rows combined position by position with the row before.
  for (int i = 2; i <= n; ++i) {
    TangentRow& row = at(rows, i);
    const TangentRow& above = at(rows, i - 1);
    if (row.before == 0.0) continue;
    const double f = above.middle / row.before;
    row.before = f * row.before - above.before;
    row.middle = f * row.middle - above.middle;
    row.after = f * row.after - above.after;
    row.right = f * row.right - above.right;
    const double divisor = row.middle;
    row.before /= divisor;
    row.middle /= divisor;
    row.after /= divisor;
    row.right = (1.0 / divisor) * row.right;
  }
  std::vector<Pt3> tangent(static_cast<std::size_t>(n));
  for (int i = n; i >= 1; --i) {
    const TangentRow& row = at(rows, i);
    const Pt3 next = i < n ? at(tangent, i + 1) : Pt3{0.0, 0.0, 0.0};
    at(tangent, i) = (1.0 / row.middle) * (row.right - row.after * next);
  }

  curve.reserve(static_cast<std::size_t>(kSplineSteps) * static_cast<std::size_t>(n - 1) + 1);
  for (int k = 1; k < n; ++k) {
    const double t = at(chord, k);
    const Pt3 d = at(p, k + 1) - at(p, k);
    const Pt3& tk = at(tangent, k);
    const Pt3& tk1 = at(tangent, k + 1);
    const Pt3 b3 = (3.0 / (t * t)) * d - (1.0 / t) * (2.0 * tk + tk1);
    const Pt3 b4 = (-2.0 / (t * t * t)) * d + (1.0 / (t * t)) * (tk + tk1);
    for (int j = k == 1 ? 0 : 1; j <= kSplineSteps; ++j) {
      const double tau = j * t / kSplineSteps;
      curve.push_back(at(p, k) + tau * tk + (tau * tau) * b3 + (tau * tau * tau) * b4);
    }
  }
  return curve;
}

// Replaces the control polygon of the work range by the curve `form` makes
// of it.
void convertRange(std::vector<Pt3> (*form)(const std::vector<Pt3>&), const char* function) {
  writeCurve(form(controlPoints()), function);
}

}  // namespace

short functionformarea2bezier_short() {
  convertRange(bezierCurve, "functionformarea2bezier_short");
  return -1;
}

short functionformarea2spline_short() {
  convertRange(splineCurve, "functionformarea2spline_short");
  return -1;
}
