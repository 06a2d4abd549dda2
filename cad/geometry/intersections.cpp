// Intersections of lines with lines, horizontals and planes, and the
// containment tests (point on a segment, point in a polygon of the work
// lists). Stateless, except that the 2D polygon test raises the caller's y
// when its ray meets a vertex. Coordinates come in as floats and are worked
// in double.
#include <algorithm>
#include <cmath>

#include "geometry.h"
#include "qm_dim.h"
#include "qm_kernel_arrays.h"
#include "qm_services.h"
#include "qm_system.h"

namespace {

constexpr double kCoordinateTolerance = 0.00001;
constexpr double kParallelDeterminant = 1e-8;
constexpr double kRayEnd = 10000.0;  // the polygon test's ray runs to x = 10000
constexpr float kVertexRaise = 0.00005f;

bool nearlyEqual(double a, double b) { return std::fabs(a - b) < kCoordinateTolerance; }

// a >= b within the coordinate tolerance.
bool atLeast(double a, double b) { return a - b > -kCoordinateTolerance; }

// Where the lines (a1,b1)-(a2,b2) and (a3,b3)-(a4,b4) of one coordinate
// plane cross; `determinant` 0 means parallel and leaves the point unset.
struct PlaneCrossing {
  double determinant = 0, a = 0, b = 0;
};

PlaneCrossing crossInPlane(double a1, double b1, double a2, double b2, double a3, double b3,
                           double a4, double b4) {
  PlaneCrossing crossing;
  crossing.determinant = (b1 - b2) * (a4 - a3) - (a2 - a1) * (b3 - b4);
  if (crossing.determinant == 0) return crossing;
  const double o = a3 * b4 - a4 * b3;
  const double t = a1 * b2 - a2 * b1;
  crossing.a = ((a2 - a1) * o - (a4 - a3) * t) / crossing.determinant;
  crossing.b = ((b3 - b4) * t - (b1 - b2) * o) / crossing.determinant;
  return crossing;
}

struct Point3 {
  double x, y, z;
};

// Each coordinate of the meeting point of lines p1-p2 and p3-p4 from the
// first of two projections whose determinant is not 0 (x-y, else z-y for
// y; z-x, else y-x for x; x-z, else y-z for z), else from p1.
Point3 meetingPoint(const Point3& p1, const Point3& p2, const Point3& p3, const Point3& p4) {
  const auto coordinate = [&](double Point3::*first, double Point3::*second,
                              double Point3::*wanted) {
    for (double Point3::*other : {first, second}) {
      const PlaneCrossing c = crossInPlane(p1.*other, p1.*wanted, p2.*other, p2.*wanted, p3.*other,
                                           p3.*wanted, p4.*other, p4.*wanted);
      if (c.determinant != 0) return c.b;
    }
    return p1.*wanted;
  };
  return {coordinate(&Point3::z, &Point3::y, &Point3::x),
          coordinate(&Point3::x, &Point3::z, &Point3::y),
          coordinate(&Point3::x, &Point3::y, &Point3::z)};
}

// True when the directions p1-p2 and p3-p4 have a cross product below 0.001
// in every component.
bool parallelLines(const Point3& p1, const Point3& p2, const Point3& p3, const Point3& p4) {
  const double values[] = {
      (p4.y - p3.y) * (p2.z - p1.z) + (p2.y - p1.y) * (p3.z - p4.z),
      (p4.x - p3.x) * (p2.z - p1.z) + (p2.x - p1.x) * (p3.z - p4.z),
      (p4.x - p3.x) * (p2.y - p1.y) + (p2.x - p1.x) * (p3.y - p4.y),
  };
  return std::all_of(std::begin(values), std::end(values),
                     [](double v) { return std::fabs(v) < 0.001; });
}

void storePoint(const Point3& p, float* x, float* y, float* z) {
  *x = static_cast<float>(p.x);
  *y = static_cast<float>(p.y);
  *z = static_cast<float>(p.z);
}

// P's projection on the unit direction u lies between those of the two
// ends (within the tolerance).
bool betweenEnds(const Point3& p, const Point3& s, const Point3& e, const Point3& u) {
  const auto along = [&u](const Point3& q) { return q.x * u.x + q.y * u.y + q.z * u.z; };
  const double at = along(p), from = along(s), to = along(e);
  return atLeast(at, std::min(from, to)) && atLeast(std::max(from, to), at);
}

// The 2D segment test of functionpointonline_short; `checkDistance` false
// leaves out the distance from the segment's line.
bool onSegment2(double px, double py, double x1, double y1, double x2, double y2,
                bool checkDistance) {
  const double dx = x2 - x1, dy = y2 - y1;
  const double length = std::sqrt(dx * dx + dy * dy);
  if (length < kCoordinateTolerance) return false;
  const double ux = dx / length, uy = dy / length;
  if (checkDistance && !nearlyEqual(uy * px - ux * py, uy * x1 - ux * y1)) return false;
  return betweenEnds({px, py, 0}, {x1, y1, 0}, {x2, y2, 0}, {ux, uy, 0});
}

Point3 pointOf(const ModelPoint& p) { return {p.x, p.y, p.z}; }

constexpr double kEdgeMargin = 0.0001;

// The largest float not above / the smallest not below the value.
float floatBelow(double value) {
  const float f = static_cast<float>(value);
  return f > value ? std::nextafter(f, -HUGE_VALF) : f;
}
float floatAbove(double value) {
  const float f = static_cast<float>(value);
  return f < value ? std::nextafter(f, HUGE_VALF) : f;
}

enum class EdgeVerdict { Passed, Crossed, ThroughVertex };

// What the ray from P towards x = 10000 does with one edge: an edge P lies
// on and a horizontal edge are passed; a crossing right of P on the edge
// counts; a crossing at a vertex asks for a raised ray.
EdgeVerdict rayAgainstEdge(double x, double y, double x1, double y1, double x2, double y2) {
  if (onSegment2(x, y, x1, y1, x2, y2, true)) return EdgeVerdict::Passed;
  const double far = kRayEnd - x;
  const double d = far * (y2 - y1);
  if (std::fabs(d) < kParallelDeterminant) return EdgeVerdict::Passed;
  const double crossing = (far * (y2 * x1 - y1 * x2) + y * far * (x2 - x1)) / d;
  if ((nearlyEqual(crossing, x1) && nearlyEqual(y, y1)) ||
      (nearlyEqual(crossing, x2) && nearlyEqual(y, y2)))
    return EdgeVerdict::ThroughVertex;
  if (crossing - x > 0 && onSegment2(crossing, y, x1, y1, x2, y2, true))
    return EdgeVerdict::Crossed;
  return EdgeVerdict::Passed;
}

}  // namespace

short functionschnittpunkt_short(const float* x1, const float* y1, const float* x2, const float* y2,
                                 const float* x3, const float* y3, const float* x4, const float* y4,
                                 float* x, float* y) {
  const PlaneCrossing c = crossInPlane(*x1, *y1, *x2, *y2, *x3, *y3, *x4, *y4);
  if (std::fabs(c.determinant) < kParallelDeterminant) return 0;
  *x = std::fabs(c.a) < kCoordinateTolerance ? 0.0f : static_cast<float>(c.a);
  *y = std::fabs(c.b) < kCoordinateTolerance ? 0.0f : static_cast<float>(c.b);
  return -1;
}

short functionschnittpunkt3d_short(const float* x1, const float* y1, const float* z1,
                                   const float* x2, const float* y2, const float* z2,
                                   const float* x3, const float* y3, const float* z3,
                                   const float* x4, const float* y4, const float* z4, float* x,
                                   float* y, float* z) {
  const Point3 p1{*x1, *y1, *z1}, p2{*x2, *y2, *z2}, p3{*x3, *y3, *z3}, p4{*x4, *y4, *z4};
  if (parallelLines(p1, p2, p3, p4)) return 0;
  storePoint(meetingPoint(p1, p2, p3, p4), x, y, z);
  return -1;
}

short functionschnittpunkttest_short(const float* x1, const float* y1, const float* z1,
                                     const float* x2, const float* y2, const float* z2,
                                     const float* x3, const float* y3, const float* z3,
                                     const float* x4, const float* y4, const float* z4, float* x,
                                     float* y, float* z) {
  double u[3], v[3], length = 0;
  if (functionvektorparameterdouble_short(x1, y1, z1, x2, y2, z2, &u[0], &u[1], &u[2], &length) ==
          0 ||
      functionvektorparameterdouble_short(x3, y3, z3, x4, y4, z4, &v[0], &v[1], &v[2], &length) ==
          0)
    return 0;
  if (std::fabs(u[0] - v[0]) < 0.0001 && std::fabs(u[1] - v[1]) < 0.0001 &&
      std::fabs(u[2] - v[2]) < 0.0001)
    return 0;
  // Both lines lie in one plane when the plane through line 1 and the start
  // of line 2 is the plane through line 2 and the start of line 1 (either
  // orientation); a start lying on the other line makes no plane and meets.
  double first[4], second[4];
  if (functionplaneparameter_short(&first[0], &first[1], &first[2], &first[3], x1, y1, z1, x2, y2,
                                   z2, x3, y3, z3) != 0 &&
      functionplaneparameter_short(&second[0], &second[1], &second[2], &second[3], x3, y3, z3, x4,
                                   y4, z4, x1, y1, z1) != 0) {
    bool same = true, opposite = true;
    for (int i = 0; i < 4; ++i) {
      same = same && std::fabs(first[i] - second[i]) < 0.0001;
      opposite = opposite && std::fabs(first[i] + second[i]) < 0.0001;
    }
    if (!same && !opposite) return 0;
  }
  const Point3 p1{*x1, *y1, *z1}, p2{*x2, *y2, *z2}, p3{*x3, *y3, *z3}, p4{*x4, *y4, *z4};
  storePoint(meetingPoint(p1, p2, p3, p4), x, y, z);
  return -1;
}

short functionschnitthorizontal_short(const float* px, const float* py, const float* x1,
                                      const float* y1, const float* x2, const float* y2, float* x) {
  const double far = kRayEnd - *px;
  const double d = far * (*y2 - static_cast<double>(*y1));
  if (std::fabs(d) < kParallelDeterminant) return 0;
  const double X1 = *x1, Y1 = *y1, X2 = *x2, Y2 = *y2;
  *x = static_cast<float>((far * (Y2 * X1 - Y1 * X2) + *py * far * (X2 - X1)) / d);
  return -1;
}

short functionlinecutsplane_short(const float* x1, const float* y1, const float* z1,
                                  const float* x2, const float* y2, const float* z2,
                                  const double* a, const double* b, const double* c,
                                  const double* d, float* x, float* y, float* z) {
  float ux = 0, uy = 0, uz = 0, length = 0;
  if (qmCAD_Get3DVector(*x1, *y1, *z1, *x2, *y2, *z2, &ux, &uy, &uz, &length) == 0) return 0;
  const double o = *a * ux + *b * uy + *c * uz;
  if (std::fabs(o) < kCoordinateTolerance) return 0;
  const double t = (*a * *x1 + *b * *y1 + *c * *z1 + *d) / o;
  *x = static_cast<float>(*x1 - t * ux);
  *y = static_cast<float>(*y1 - t * uy);
  *z = static_cast<float>(*z1 - t * uz);
  return -1;
}

void calcnormonline(const float* px, const float* py, const float* sx, const float* sy,
                    const float* ex, const float* ey, float* x, float* y) {
  const double dx = *ex - static_cast<double>(*sx), dy = *ey - static_cast<double>(*sy);
  const double l = std::sqrt(dx * dx + dy * dy);
  if (l <= 0) {
    *x = *sx;
    *y = *sy;
    return;
  }
  const double gx = *px - static_cast<double>(*sx), gy = *py - static_cast<double>(*sy);
  const double hx = *px - static_cast<double>(*ex), hy = *py - static_cast<double>(*ey);
  const double s = (gx * gx + gy * gy - (hx * hx + hy * hy) + l * l) / (2 * l);
  *x = static_cast<float>(*sx + s * dx / l);
  *y = static_cast<float>(*sy + s * dy / l);
}

short functionpointonline_short(const float* px, const float* py, const float* x1, const float* y1,
                                const float* x2, const float* y2) {
  return onSegment2(*px, *py, *x1, *y1, *x2, *y2, true) ? -1 : 0;
}

short functionpointonlineohnerichtung_short(const float* px, const float* py, const float* x1,
                                            const float* y1, const float* x2, const float* y2) {
  return onSegment2(*px, *py, *x1, *y1, *x2, *y2, false) ? -1 : 0;
}

short functionpointonline3d_short(const float* px, const float* py, const float* pz,
                                  const float* x1, const float* y1, const float* z1,
                                  const float* x2, const float* y2, const float* z2) {
  Point3 u{};
  double length = 0;
  if (functionvektorparameterdouble_short(x1, y1, z1, x2, y2, z2, &u.x, &u.y, &u.z, &length) == 0)
    return 0;
  return betweenEnds({*px, *py, *pz}, {*x1, *y1, *z1}, {*x2, *y2, *z2}, u) ? -1 : 0;
}

short functionpointinpolygon_short(const float* px, float* py) {
  const int last = talvosys.lineRangeEnd;
  if (last <= 0) return 0;
  // Lines 1..last lie together; both ends are checked once.
  const WorkLine* lines = &workLine(1);
  static_cast<void>(dim1(&linep_ad, last));
  const double x = *px;
  for (;;) {
    // An edge whose y range misses the ray by more than the margin can
    // neither hold P nor be crossed (the on-edge tests allow 2 * 0.00001).
    // The bounds as floats rounded outwards, compared without widening.
    const float low = floatBelow(*py - kEdgeMargin), high = floatAbove(*py + kEdgeMargin);
    int crossings = 0;
    EdgeVerdict verdict = EdgeVerdict::Passed;
    for (int i = 1; i <= last && verdict != EdgeVerdict::ThroughVertex; ++i) {
      const WorkLine& line = lines[i - 1];
      const ModelPoint& start = workPoint(line.startPoint);
      const ModelPoint& end = workPoint(line.endPoint);
      if ((start.y < low && end.y < low) || (start.y > high && end.y > high)) continue;
      verdict = rayAgainstEdge(x, *py, start.x, start.y, end.x, end.y);
      if (verdict == EdgeVerdict::Crossed) ++crossings;
    }
    if (verdict != EdgeVerdict::ThroughVertex) return crossings % 2 != 0 ? -1 : 0;
    // Raise y and count again; at large y the raise is at least one float
    // step, so the count always moves on.
    const float raised = *py + kVertexRaise;
    *py = raised > *py ? raised : std::nextafter(*py, HUGE_VALF);
  }
}

short functionpointinpolygon3d_short(const float* px, const float* py, const float* pz,
                                     const ArrayDescriptor* lines_ad, const WorkLine* lines,
                                     const ArrayDescriptor* points_ad, const ModelPoint* points) {
  const int last = talvosys.lineRangeEnd;
  if (last <= 0) return 0;
  const auto ends = [&](int n, Point3& s, Point3& e) {
    const WorkLine& line = lines[dim1(lines_ad, n)];
    s = pointOf(points[dim1(points_ad, line.startPoint)]);
    e = pointOf(points[dim1(points_ad, line.endPoint)]);
  };
  Point3 s{}, e{};
  ends(1, s, e);
  float ux = 0, uy = 0, uz = 0, length = 0;
  if (qmCAD_Get3DVector(static_cast<float>(s.x), static_cast<float>(s.y), static_cast<float>(s.z),
                        static_cast<float>(e.x), static_cast<float>(e.y), static_cast<float>(e.z),
                        &ux, &uy, &uz, &length) == 0)
    return 0;
  const Point3 ray{ux, uy, uz};
  const Point3 p{*px, *py, *pz};
  const Point3 r{p.x + kRayEnd * ray.x, p.y + kRayEnd * ray.y, p.z + kRayEnd * ray.z};
  int crossings = 0;
  for (int i = 1; i <= last; ++i) {
    ends(i, s, e);
    if (parallelLines(s, e, p, r)) continue;
    const double dx = e.x - s.x, dy = e.y - s.y, dz = e.z - s.z;
    const double edgeLength = std::sqrt(dx * dx + dy * dy + dz * dz);
    if (edgeLength <= 0) continue;
    const Point3 meeting = meetingPoint(s, e, p, r);
    const Point3 edge{dx / edgeLength, dy / edgeLength, dz / edgeLength};
    if (betweenEnds(meeting, s, e, edge) && betweenEnds(meeting, p, r, ray)) ++crossings;
  }
  return crossings % 2 != 0 ? -1 : 0;
}
