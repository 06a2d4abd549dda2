// Help-line constructions that intersect lines, circles and planes, draw
// tangents and bisectors and mark results with crosses. Constructions in a
// circle's plane work in the help frame (x along the base line, z the
// circle's normal) and convert every point back to model coordinates.
#include "help_line_state.h"

#include "display_list.h"
#include "geometry.h"
#include "help_line_services.h"
#include "view_geometry.h"

#include "qm_messages.h"
#include "qm_parameters.h"
#include "qm_translate.h"

#include <cmath>
#include <utility>

namespace help_lines {

namespace {

constexpr char kNoIntersections[] = "Es sind keine Schnitte möglich.";
constexpr char kPlanesParallelChooseOthers[] =
    "Die beiden Flächen liegen parallel. Bestimmen Sie andere Flächenpunkte.";
constexpr char kPlanesParallel[] = "Die beiden Flächen liegen parallel.";
constexpr char kNotInSamePlane[] = "Dieses befindet sich nicht in der gleichen Ebene.";
constexpr char kNoCut[] = "Es ist kein Schnitt möglich.";
constexpr char kNotACut[] = "Dieses ist kein Schnitt.";
constexpr char kNoCrossing[] = "Es ist kein Schnittpunkt vorhanden.";
constexpr char kNotARealCrossing[] = "Dieses ist kein echter Schnittpunkt; weiter?";
constexpr char kNotTouching1[] = "Dieses ist kein Schnittpunkt, bei dem sich die Linien berühren.";
constexpr char kNotTouching2[] = "Diese Linien scheinen sich nur aus Ihrer Ansicht zu berühren.";
constexpr char kNotTouching3[] =
    "Daher kann der neue berechnete Schnittpunkt irgendwo zwischen diesen beiden Linien liegen.";
constexpr char kLineParallelToPlane[] = "Die Linie liegt parallel zur Fläche.";
constexpr char kNoRoofPlanes[] = "Es sind keine Flächen möglich.";
constexpr char kNoTangent[] = "Es ist keine Tangente möglich.";

// An absolute limit, not scaled to the size of the drawing. It serves for lengths, radii and
// depths as well as for products of unit vectors.
constexpr float kTolerance = 0.00001f;

struct Plane {
  Vec n{};
  double d = 0;
};

// Unit normal of the plane through three points; false when collinear.
bool planeThrough(const Vec& a, const Vec& b, const Vec& c, Plane& plane) {
  // The kernel call works in double and the result is narrowed to float. On failure the caller's
  // plane is left as it was.
  double n[3] = {}, d = 0;
  if (functionplaneparameter_short(&n[0], &n[1], &n[2], &d, &a[0], &a[1], &a[2], &b[0], &b[1],
                                   &b[2], &c[0], &c[1], &c[2]) == 0)
    return false;
  plane.n = {static_cast<float>(n[0]), static_cast<float>(n[1]), static_cast<float>(n[2])};
  plane.d = d;
  return true;
}
// Collinear points give the null vector, since the plane starts at zero and the result of
// planeThrough is not tested. Callers that draw through lineAlong have this case reported there.
Vec normalThrough(const Vec& a, const Vec& b, const Vec& c) {
  Plane plane;
  planeThrough(a, b, c, plane);
  return plane.n;
}

float dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Vec cross(const Vec& a, const Vec& b) {
  Vec v{};
  CrossProdukt(a[0], a[1], a[2], b[0], b[1], b[2], &v[0], &v[1], &v[2]);
  return v;
}
float norm(const Vec& v) { return std::sqrt(dot(v, v)); }
Vec toFloat(const double n[3]) {
  return {static_cast<float>(n[0]), static_cast<float>(n[1]), static_cast<float>(n[2])};
}

// Sets the shared help frame with x along u, z along n and the given origin. fromFrame, intoFrame
// and the drawing helpers built on them use the latest frame, so this call has to come before
// them.
void frame(const Vec& u, const double n[3], const Vec& origin) {
  helpmatrix(&u[0], &u[1], &u[2], &n[0], &n[1], &n[2], &origin[0], &origin[1], &origin[2]);
}
Vec fromFrame(Vec p) {
  retransform2xy(&p[0], &p[1], &p[2]);
  return p;
}
Vec intoFrame(Vec p) {
  transform2xy(&p[0], &p[1], &p[2]);
  return p;
}
void frameLine(const Vec& a, const Vec& b) { lineBetween(fromFrame(a), fromFrame(b)); }

// Cross of half size 1 at the frame point (x, y), the horizontal line first.
void frameCross(float x, float y) {
  frameLine({x + 1, y, 0}, {x - 1, y, 0});
  frameLine({x, y + 1, 0}, {x, y - 1, 0});
}

// Radial tick at (x, y) along the unit direction (c, s).
void radialTick(float x, float y, float c, float s) {
  frameLine({x + c, y + s, 0}, {x - c, y - s, 0});
}

bool samePlane(const PickedArc& a, const PickedArc& b) {
  return functionequalplanes_short(&a.n[0], &a.n[1], &a.n[2], &a.d, &b.n[0], &b.n[1], &b.n[2],
                                   &b.d) != 0;
}

Outcome messageStay(const char* text) {
  message(text);
  return Outcome::kStay;
}

// A help line of the set length through `p` along `direction`, in one undo
// step; `failure` shown (and nothing drawn) when the direction is null.
Outcome lineAlong(Widget widget, const Vec& p, const Vec& direction, const char* failure) {
  const float size = norm(direction);
  // Tested before the undo step is opened, so a failure leaves no empty step behind.
  if (size < kTolerance) return messageStay(failure);
  UndoStep undo(widget);
  lineThrough(p, (1 / size) * direction, zeichnung.HelpLine_Length);
  return Outcome::kDone;
}

}  // namespace

Outcome twoPointDistances(Widget widget) {
  const HelpLineState& st = state();
  Plane base;
  if (!planeThrough(st.s[1], st.s[2], st.s[3], base)) return Outcome::kStay;
  Vec u{};
  float l = 0;
  unitVector(st.s[1], st.s[2], u, l);
  // The plane through the base line and the normal stands upright on the base plane, so its normal
  // w lies in the base plane, square to u.
  const Vec w = normalThrough(st.s[1], st.s[2], st.s[2] + base.n);
  const float r1 = zeichnung.radius[0], r2 = zeichnung.radius[1];
  if (!(r1 + r2 - l > 0)) return messageStay(kNoIntersections);
  // a is the way along the base line to the foot of the two intersections and h their height above
  // it. Radii 5 and 5 at length 6 give a = 3 and h = 4. The test of a against r1 catches one
  // circle lying inside the other, where h would be the root of a negative number.
  const float a = (r1 * r1 - r2 * r2 + l * l) / (2 * l);
  if (std::fabs(a) > r1) return messageStay(kNoIntersections);
  const float h = std::sqrt(r1 * r1 - a * a);
  const Vec x1 = st.s[1] + a * u + h * w, x2 = st.s[1] + a * u - h * w;
  UndoStep undo(widget);
  lineThrough(x1, u, 1);
  lineThrough(x2, u, 1);
  lineThrough(x1, w, 1);
  lineThrough(x2, w, 1);
  return Outcome::kDone;
}

Outcome twoPlanes(Widget widget) {
  const HelpLineState& st = state();
  Plane second;
  if (!planeThrough(st.s[4], st.s[5], st.s[6], second)) return Outcome::kStay;
  const Vec na = toFloat(st.plane);
  Vec u{};
  float length = 0;
  unitVector(st.s[4], st.s[6], u, length);
  // The line from s[4] to s[6] lies in the second plane, so its intersection with the first is a
  // point on both. k is the share of u along the first normal. When it is nearly 0 this line runs
  // parallel to the first plane, and other points are needed even if the planes do cross.
  const float k = dot(na, u);
  if (std::fabs(k) < kTolerance) return messageStay(kPlanesParallelChooseOthers);
  // With the first plane at z = 0, s[4] = (0,0,4) and s[6] = (0,3,0), u is (0,0.6,-0.8), k is -0.8
  // and t is -5, which leads to x = (0,3,0).
  const float t = (dot(na, st.s[4]) + static_cast<float>(st.plane[3])) / k;
  const Vec x = st.s[4] - t * u;
  return lineAlong(widget, x, cross(na, second.n), kPlanesParallel);
}

Outcome cutArcArc(Widget widget) {
  const HelpLineState& st = state();
  const PickedArc& a1 = st.arc1;
  const PickedArc& a2 = st.arc2;
  if (!samePlane(a1, a2)) return messageStay(kNotInSamePlane);
  Vec u{};
  float dist = 0;
  unitVector(a1.centre, a2.centre, u, dist);
  const float r1 = a1.radius, r2 = a2.radius;
  // Refuses circles that are too far apart, one inside the other, or concentric. The arcs count as
  // full circles; where they begin and end is not looked at.
  if (dist > r1 + r2 || dist < std::fabs(r1 - r2) || dist == 0) return messageStay(kNoCut);
  frame(u, a1.n, a1.centre);
  // Radii 13 and 15 at distance 14 give a = 5 and h = 12. When the circles just touch, rounding
  // can push the term under the root below zero, so it is cut off at 0 and both crosses fall
  // together.
  const float a = (dist * dist + r1 * r1 - r2 * r2) / (2 * dist);
  const float h = std::sqrt(std::fmax(r1 * r1 - a * a, 0.0f));
  UndoStep undo(widget);
  frameCross(a, h);
  frameCross(a, -h);
  return Outcome::kDone;
}

Outcome cutLineArc(Widget widget) {
  const HelpLineState& st = state();
  const PickedArc& arc = st.arc1;
  const Vec n = toFloat(arc.n);
  const auto off = [&](const Vec& p) { return std::fabs(dot(n, p) + arc.d); };
  if (off(st.p1) > 0.001 || off(st.p2) > 0.001) return messageStay(kNotInSamePlane);
  Vec u{};
  float length = 0;
  unitVector(st.p1, st.p2, u, length);
  // In this frame the line is the x axis, so the height of the centre above it is m[1]. With
  // radius 5 and centre (7,3), q is 16 and the crosses stand at x = 11 and x = 3. Neither the line
  // nor the arc is limited to its ends.
  frame(u, arc.n, st.p1);
  const Vec m = intoFrame(arc.centre);
  const float q = arc.radius * arc.radius - m[1] * m[1];
  if (q < 0) return messageStay(kNotACut);
  UndoStep undo(widget);
  frameCross(m[0] + std::sqrt(q), 0);
  frameCross(m[0] - std::sqrt(q), 0);
  return Outcome::kDone;
}

Outcome cutLineLine(Widget widget) {
  const HelpLineState& st = state();
  Vec p1 = st.p1, p2 = st.p2, q1 = st.q1, q2 = st.q2;
  // Works on copies because transform changes its arguments. In view coordinates the crossing is
  // sought in x and y, and z then tells whether the lines really meet or only seem to.
  for (Vec* p : {&p1, &p2, &q1, &q2}) transform(&(*p)[0], &(*p)[1], &(*p)[2]);
  float x = 0, y = 0;
  if (functionschnittpunkt_short(&p1[0], &p1[1], &p2[0], &p2[1], &q1[0], &q1[1], &q2[0], &q2[1],
                                 &x, &y) == 0) {
    message(kNoCrossing);
    return Outcome::kDone;
  }
  // Depth of the crossing on a line, along its larger extent.
  const auto depthOn = [x, y](const Vec& a, const Vec& b) {
    // Dividing by the larger extent keeps a line that is upright or level in the view from causing
    // a division by zero.
    if (std::fabs(b[0] - a[0]) >= std::fabs(b[1] - a[1]))
      return a[2] + (x - a[0]) * (b[2] - a[2]) / (b[0] - a[0]);
    return a[2] + (y - a[1]) * (b[2] - a[2]) / (b[1] - a[1]);
  };
  const float z1 = depthOn(p1, p2), z2 = depthOn(q1, q2);
  if (std::fabs(z2 - z1) <= kTolerance) {
    machkreuzchen(widget, x, y, z1);
  } else if (janein(widget, kNotARealCrossing,
                    _gtconcat(kNotTouching1, kNotTouching2, kNotTouching3, nullptr)) == -1) {
    // The lines pass each other at different depths, so after a yes each gets its own cross.
    machkreuzchen(widget, x, y, z1);
    machkreuzchen(widget, x, y, z2);
  }
  return Outcome::kDone;
}

Outcome cutPlaneLine(Widget widget) {
  const HelpLineState& st = state();
  Vec x{};
  const double* p = st.plane;
  if (functionlinecutsplane_short(&st.p1[0], &st.p1[1], &st.p1[2], &st.p2[0], &st.p2[1],
                                  &st.p2[2], &p[0], &p[1], &p[2], &p[3], &x[0], &x[1],
                                  &x[2]) == 0) {
    message(kLineParallelToPlane);
    return Outcome::kEnd;
  }
  const float l = st.uLength, a = distance(st.s[1], x), b = distance(st.s[2], x);
  // m is the foot of x on the base line, from the three side lengths: l = 10, a = 5 and b squared
  // = 65 give m = 3. Going from there along the plane normal gives a point off the base line, and
  // the plane through it has a normal w that is square to both u and the plane normal.
  const float m = (l * l + a * a - b * b) / (2 * l);
  const Vec g = st.s[1] + m * st.u + toFloat(st.plane);
  const Vec w = normalThrough(st.s[1], st.s[2], g);
  UndoStep undo(widget);
  lineThrough(x, st.u, 1);
  lineThrough(x, w, 1);
  // Success returns kStay here, where the other constructions return kDone.
  return Outcome::kStay;
}

Outcome roof(Widget widget) {
  const HelpLineState& st = state();
  const Vec &s1 = st.s[1], &s2 = st.s[2], &s3 = st.s[3];
  Plane base;
  if (!planeThrough(s1, s2, s3, base)) return Outcome::kStay;
  const Vec& n = base.n;
  const float phi1 = zeichnung.roofAngleA, phi2 = zeichnung.roofAngleB;
  // Builds one roof plane for each edge leaving s1. nb lies in the base plane square to the edge,
  // and b is one unit away from s2 at the angle phi1, in radians. nc takes its last two points in
  // the opposite order so that both planes tilt the same way relative to the corner. s1 lies in
  // both, so their cross product gives the ridge through it; two angles of 0 make it vanish and
  // lineAlong reports it.
  const Vec nb = normalThrough(s1, s2, s2 + n);
  const Vec b = s2 + std::cos(phi1) * nb + std::sin(phi1) * n;
  const Vec m1 = normalThrough(s1, s2, b);
  const Vec nc = normalThrough(s1, s3 + n, s3);
  const Vec g = s3 + std::cos(phi2) * nc + std::sin(phi2) * n;
  const Vec m2 = normalThrough(s1, g, s3);
  return lineAlong(widget, s1, cross(m1, m2), kNoRoofPlanes);
}

Outcome tangentsFromPoint(Widget widget) {
  const HelpLineState& st = state();
  const PickedArc& arc = st.arc1;
  const Vec n = toFloat(arc.n);
  const Vec& q = st.s[2];
  const float size = norm(n);
  if (size < kTolerance) return Outcome::kStay;
  const Vec unitN = (1 / size) * n;
  // Drops the point onto the plane of the arc. Dividing by the length of n makes this work for a
  // normal that is not of unit length.
  const float t = static_cast<float>((dot(n, q) + arc.d) / dot(n, unitN));
  const Vec dropped = q - t * unitN;
  Vec u{};
  float dist = 0;
  if (!unitVector(arc.centre, dropped, u, dist)) return Outcome::kStay;
  frame(u, arc.n, arc.centre);
  const Vec qf = intoFrame(dropped);
  const float r = arc.radius;
  // Radius 6 at distance 10 gives the touching points (3.6, 4.8) and (3.6, -4.8). x0 exceeds r
  // exactly when the point lies inside the circle.
  const float x0 = r * r / dist;
  if (x0 > r) return messageStay(kNoTangent);
  const float y0 = std::sqrt(r * r - x0 * x0);
  UndoStep undo(widget);
  radialTick(x0, y0, x0 / r, y0 / r);
  radialTick(x0, -y0, x0 / r, -y0 / r);
  frameLine({x0, -y0, 0}, qf);
  frameLine({x0, y0, 0}, qf);
  return Outcome::kDone;
}

Outcome tangentsOfArcs(Widget widget) {
  HelpLineState& st = state();
  PickedArc& a1 = st.arc1;
  PickedArc& a2 = st.arc2;
  if (!samePlane(a1, a2)) return messageStay(kNotInSamePlane);
  // Arc 1 becomes the larger one; the swap stays for a further pick.
  if (a1.radius < a2.radius) {
    // Centre and radius are enough, since both arcs lie in the same plane. With r1 as the larger
    // radius, r1 - r2 below cannot be negative.
    for (std::size_t i = 0; i < 3; ++i) swapfloat(&a1.centre[i], &a2.centre[i]);
    swapfloat(&a1.radius, &a2.radius);
  }
  Vec u{};
  float dist = 0;
  if (!unitVector(a1.centre, a2.centre, u, dist)) return Outcome::kStay;
  const float r1 = a1.radius, r2 = a2.radius;
  if (dist + r2 < r1) return messageStay(kNoTangent);
  frame(u, a1.n, a1.centre);
  // These values serve equal radii, where the tangents run parallel to the line of centres and the
  // formula below would divide by zero.
  float x1 = 0, y1 = r1, z1 = 0, x2rel = 0, x2 = dist, y2 = r2, z2 = 0;
  if (std::fabs(r1 - r2) >= kTolerance) {
    // The outer tangents meet at the distance t beyond the second centre. Radii 8 and 2 at
    // distance 10 give t = 3.33 and touching points at (4.8, 6.4) and (11.2, 1.6).
    const float t = dist * r2 / (r1 - r2);
    x1 = r1 * r1 / (dist + t);
    y1 = std::sqrt(r1 * r1 - x1 * x1);
    x2rel = r2 * r2 / t;
    x2 = dist + x2rel;
    y2 = std::sqrt(r2 * r2 - x2rel * x2rel);
  }
  zeichnetangenten(widget, &x1, &y1, &z1, &x2rel, &x2, &y2, &z2, &r1, &r2);
  if (dist >= r1 + r2) {
    // The inner tangents cross between the circles at the distance l from the first centre and
    // touch the second circle on the other side, hence the minus signs. Radii 4 and 2 at distance
    // 10 give (2.4, 3.2) and (8.8, -1.6). Every value is set anew because zeichnetangenten has
    // overwritten the earlier ones.
    const float l = dist * r1 / (r1 + r2);
    x1 = r1 * r1 / l;
    y1 = std::sqrt(r1 * r1 - x1 * x1);
    z1 = 0;
    x2rel = -r2 * r2 / (dist - l);
    x2 = dist + x2rel;
    y2 = -std::sqrt(r2 * r2 - x2rel * x2rel);
    z2 = 0;
    zeichnetangenten(widget, &x1, &y1, &z1, &x2rel, &x2, &y2, &z2, &r1, &r2);
  }
  return Outcome::kDone;
}

Outcome bisectors(Widget widget) {
  const HelpLineState& st = state();
  const auto bisector = [&](const Vec& a, const Vec& b) {
    Vec x{}, d{};
    if (winkelhalbierende(a[0], a[1], a[2], b[0], b[1], b[2], st.q1[0], st.q1[1], st.q1[2],
                          st.q2[0], st.q2[1], st.q2[2], &x[0], &x[1], &x[2], &d[0], &d[1],
                          &d[2]) == 0) {
      message(kNoCrossing);
      return;
    }
    UndoStep undo(widget);
    lineThrough(x, d, zeichnung.HelpLine_Length);
  };
  // Swapping the ends of the first line reverses its direction, so the second call yields the
  // other bisector, square to the first.
  bisector(st.p1, st.p2);
  bisector(st.p2, st.p1);
  return Outcome::kDone;
}

}  // namespace help_lines

void machkreuzchen(Widget widget, float x, float y, float z) {
  using help_lines::Vec;
  // The point is given in view coordinates, so the cross lies flat to the viewer and not in the
  // help frame as frameCross does.
  const auto model = [](Vec p) {
    retransform(&p[0], &p[1], &p[2]);
    return p;
  };
  help_lines::UndoStep undo(widget);
  help_lines::lineBetween(model({x - 1, y, z}), model({x + 1, y, z}));
  help_lines::lineBetween(model({x, y - 1, z}), model({x, y + 1, z}));
}

void zeichnetangenten(Widget widget, float* x1, float* y1, float* z1, float* x2rel, float* x2,
                      float* y2, float* z2, const float* r1, const float* r2) {
  using namespace help_lines;
  // Expects the help frame set by the caller. The tick directions run from each circle's own
  // centre, so the second uses x2rel, while x2 counts from the first centre. They must be computed
  // before the conversion below, after which the caller's variables hold model coordinates.
  const float c1 = *x1 / *r1, s1 = *y1 / *r1, c2 = *x2rel / *r2, s2 = *y2 / *r2;
  UndoStep undo(widget);
  radialTick(*x1, *y1, c1, s1);
  radialTick(*x1, -*y1, c1, -s1);
  radialTick(*x2, *y2, c2, s2);
  radialTick(*x2, -*y2, c2, -s2);
  frameLine({*x1, -*y1, *z1}, {*x2, -*y2, *z2});
  // The second tangent is converted in place.
  retransform2xy(x1, y1, z1);
  retransform2xy(x2, y2, z2);
  lineBetween({*x1, *y1, *z1}, {*x2, *y2, *z2});
}
