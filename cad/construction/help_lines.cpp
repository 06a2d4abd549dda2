// The help-line command `new_helpline`: some thirty constructions that write
// help lines (application type 5) from step points and picked lines, arcs
// and surfaces, and four measuring commands. This file holds the protocol,
// the state kept from step to step, the picks and the constructions of
// single points, lines and divisions; intersections, tangents and planes
// are in help_line_intersections.cpp.
#include "help_line_state.h"

#include "command_dispatch.h"
#include "command_numbers.h"
#include "command_handlers.h"
#include "display_entries.h"
#include "display_list.h"
#include "drawing_files.h"
#include "drawing_records.h"
#include "entity_information.h"
#include "entity_readers.h"
#include "entity_writers.h"
#include "geometry.h"
#include "help_line_services.h"
#include "picking.h"
#include "talvo_commands.h"
#include "view_geometry.h"

#include "qm_dim.h"
#include "qm_frame.h"
#include "qm_kernel_arrays.h"
#include "qm_messages.h"
#include "qm_numbers.h"
#include "qm_parameters.h"
#include "qm_services.h"
#include "qm_system.h"
#include "qm_window_records.h"
#include "qm_work_records.h"

#include <cmath>

namespace help_lines {

namespace {

// Turns the step points of a running command into help lines or a measurement. new_helpline stores
// a point in the shared state under the step number global_times, then stepWork finds the
// command's row in kStepRows and calls its function, which collects the point, picks a line or
// arc, or runs the construction. The Outcome it returns decides whether the command ends, stays or
// goes back to step 1. Constructions read what earlier steps left in the state, so the steps must
// run in order, and the ones here write their lines inside an UndoStep.
constexpr char kPointOnLine[] = "Der Durchgangspunkt darf nicht auf der Linie liegen.";
constexpr char kAngleMultipleOf180[] =
    "Der Winkel zur Linie darf kein Vielfaches von 180° sein.";
constexpr char kTooFewParts[] = "Die Anzahl der Teilungen muss mindestens 1 sein.";
constexpr char kPartTooShort[] = "Die Abschnittslänge ist zu klein gewählt.";
constexpr char kStepWidthNotPositive[] = "Die Stufenbreite muss größer als 0 sein.";

constexpr float kCrossHalfSize = 0.25f;
// Radians per degree, applied to roofPitch only; lineAngle, lineAngleAdd and the azimuth and
// elevation go into the trigonometric functions unconverted and so must already be in radians.
constexpr float kDegree = 0.017453292520882225f;
// The largest value of a 16-bit short, the type that counts the parts in divisions.
constexpr long kMostParts = 32767;

// Lives outside the calls because each step reaches new_helpline in a call of its own; state()
// hands the same object to the constructions in the other source.
HelpLineState helpLineState;

Vec toView(Vec p) {
  transform(&p[0], &p[1], &p[2]);
  return p;
}
Vec toModel(Vec p) {
  retransform(&p[0], &p[1], &p[2]);
  return p;
}

// 2D unit direction and length of a to b in view coordinates.
float viewDirection(const Vec& a, const Vec& b, float& dx, float& dy) {
  // Only x and y of the view coordinates are compared, so two points that differ in depth alone
  // have no direction here even though they are apart in the model.
  const Vec va = toView(a), vb = toView(b);
  float length = 0;
  dx = dy = 0;
  functionvektorparameter2d_short(&va[0], &va[1], &vb[0], &vb[1], &dx, &dy, &length);
  return length;
}

// The view tick at m across the view direction (dx, dy): from
// (x + h dy, y - h dx) to (x - h dy, y + h dx) in view coordinates.
void viewTick(const Vec& m, float dx, float dy, float h) {
  // Both ends keep the depth of m, and the tick is 2h long for a unit direction. For direction (1,
  // 0) at view point (5, 5), h = 4 gives (5, 1) to (5, 9); a negative h merely swaps the ends.
  const Vec v = toView(m);
  lineBetween(toModel({v[0] + h * dy, v[1] - h * dx, v[2]}),
              toModel({v[0] - h * dy, v[1] + h * dx, v[2]}));
}

// Foot of the perpendicular from q on the picked line.
Vec foot(const Vec& q) {
  const HelpLineState& st = helpLineState;
  const float a = distance(st.p1, q), b = distance(st.p2, q), l = st.length;
  // Law of cosines: m is the signed distance of the foot from P1. With P1 (0, 0), P2 (10, 0) and q
  // (3, 4), a² = 25, b² = 65 and m = (100 + 25 - 65) / 20 = 3. Beyond the ends m is negative or
  // larger than l. It needs st.length and st.dir to belong to P1 P2, as pickFirstLine leaves them,
  // and a length above 0.
  const float m = (l * l + a * a - b * b) / (2 * l);
  return st.p1 + m * st.dir;
}

const WindowRecord& currentWindow() { return fenster[dim1(&fenster_ad, zeichnung.currentWindow)]; }

// --- Constructions of points, lines and divisions ------------------------------

Outcome normalThroughPoint(Widget widget, const Vec& q) {  // 144, step 4
  const HelpLineState& st = helpLineState;
  UndoStep undo(widget);
  lineThrough(q, {static_cast<float>(st.plane[0]), static_cast<float>(st.plane[1]),
                  static_cast<float>(st.plane[2])},
              zeichnung.HelpLine_Length);
  // Staying in step 4 lets further points get their normals to the same stored plane.
  return Outcome::kStay;
}

// Finds the two points of the picked line from which q is seen at the set angle: they lie t =
// height / tan(angle) on either side of the foot. With q at height 3 and 45° they lie 3 before and
// 3 after it. At 90° t is almost 0 and both lines fall on the perpendicular.
Outcome lineAtAngleToLine(Widget widget, const Vec& q) {  // 149
  const HelpLineState& st = helpLineState;
  const float tangent = std::tan(zeichnung.lineAngle);
  // At 0° or 180° the wanted line would be parallel to the picked one and the division by the
  // tangent below would have no usable result.
  if (functionequalzero_short(&tangent) != 0) {
    message(kAngleMultipleOf180);
    return Outcome::kStay;
  }
  const Vec f = foot(q);
  const float t = distance(q, f) / tangent;
  Vec first{}, second{};
  float length = 0;
  // Fails when q lies on the picked line: foot and t are then 0 away from q, leaving no direction.
  // The undo step is opened only after this test, so a refused point sets no mark.
  if (!unitVector(q, f + t * st.dir, first, length)) {
    message(kPointOnLine);
    return Outcome::kStay;
  }
  UndoStep undo(widget);
  lineThrough(q, first, zeichnung.HelpLine_Length);
  if (unitVector(q, f - t * st.dir, second, length))
    lineThrough(q, second, zeichnung.HelpLine_Length);
  else
    message(kPointOnLine);
  return Outcome::kDone;
}

// S2 gives the direction alone, so marks may run past it, and S1 itself gets none. A manipDistance
// of 2 with 3 copies puts ticks at 2, 4 and 6 from S1.
Outcome marksAtDistances(Widget widget) {  // 162
  const HelpLineState& st = helpLineState;
  Vec u{};
  float length = 0;
  unitVector(st.s[1], st.s[2], u, length);
  float dx = 0, dy = 0;
  viewDirection(st.s[1], st.s[2], dx, dy);
  UndoStep undo(widget);
  for (std::int32_t k = 1; k <= zeichnung.manipCopies; ++k)
    viewTick(st.s[1] + (static_cast<float>(k) * zeichnung.manipDistance) * u, dx, dy, 4);
  return Outcome::kDone;
}

// The point q chooses the side only; its distance from the line does not count. A manipDistance of
// 1.5 with 2 copies gives parallels at 1.5 and 3 on that side.
Outcome parallelsAtDistances(Widget widget, const Vec& q) {  // 163
  const HelpLineState& st = helpLineState;
  const Vec f = foot(q);
  Vec w{};
  float length = 0;
  // A point on the line names no side, and with w at zero the copies lie on the picked line
  // itself.
  if (!unitVector(f, q, w, length)) w = {0, 0, 0};
  UndoStep undo(widget);
  for (std::int32_t k = 1; k <= zeichnung.manipCopies; ++k)
    lineThrough(f + (static_cast<float>(k) * zeichnung.manipDistance) * w, st.dir,
                zeichnung.HelpLine_Length);
  return Outcome::kDone;
}

// Keeps a drawing parameter for the duration of a step.
template <typename T>
class Kept {
 public:
  explicit Kept(T& field) : field_(field), value_(field) {}
  // Writes the old value back on whichever return leaves the scope; the field must outlive this
  // object, since only a reference is held.
  ~Kept() { field_ = value_; }
  Kept(const Kept&) = delete;
  Kept& operator=(const Kept&) = delete;

 private:
  T& field_;
  T value_;
};

Outcome divisions(Widget widget, short command) {  // 164, 165, 169
  const HelpLineState& st = helpLineState;
  Vec u{};
  float length = 0;
  unitVector(st.s[1], st.s[2], u, length);
  float dx = 0, dy = 0;
  // Ticks stand across the view direction, so two points that coincide in the view cannot be
  // divided and the step waits for another S2.
  if (viewDirection(st.s[1], st.s[2], dx, dy) == 0) return Outcome::kStay;

  // The adjusted length and count are put into the drawing parameters further down and must not
  // outlast this step.
  Kept keptLength(zeichnung.sectionLength);
  Kept keptCount(zeichnung.divisions);
  short count = zeichnung.divisions;
  float part = 0;
  if (command == cmd::HL_Parts) {
    if (count < 1) {
      message(kTooFewParts);
      return Outcome::kStay;
    }
    part = length / count;
  } else {
    part = zeichnung.sectionLength;
    // The test for 0 comes first and so guards the division. The second one keeps the part count
    // within a short: length 100 with parts of 0.001 would need 100000 parts and is refused.
    if (part <= 0 || length / part > kMostParts) {
      message(kPartTooShort);
      return Outcome::kStay;
    }
    // Part and count are passed by address; the loop below uses them as this call leaves them.
    adjustabschnitt(st.moreParts ? 1 : 0, length, &part, &count);
    zeichnung.sectionLength = part;
    zeichnung.divisions = count;
  }
  // Declared after the two kept parameters and therefore destroyed before them, so the drawing at
  // the end of the undo step still sees the adjusted values.
  UndoStep undo(widget);
  // Runs to count inclusive, giving one tick more than there are parts: length 10 in 4 parts is
  // marked at 0, 2.5, 5, 7.5 and 10. Computing the position from k anew keeps rounding errors from
  // adding up.
  for (short k = 0; k <= count; ++k) {
    const float p = command == cmd::HL_Parts ? static_cast<float>(k) * length / count
                                   : static_cast<float>(k) * part;
    viewTick(st.s[1] + p * u, dx, dy, -2);
  }
  return Outcome::kDone;
}

Outcome lineAtAddedAngle(Widget widget, const Vec& q) {  // 167
  const HelpLineState& st = helpLineState;
  const short view = currentWindow().viewNumber;
  const float add = zeichnung.lineAngleAdd;
  Vec direction{};
  // The angle is taken in the plane the view shows: x and z from front or back, y and z from the
  // sides, x and y otherwise. The remaining coordinate of the direction is 0. In plan view a line
  // at 30° with 15° added gives (cos 45°, sin 45°, 0).
  if (view == kViewFront || view == kViewBack) {
    const float theta = vektoren2winkelangabe_rechterhand_sng(st.p1[0], st.p1[2], st.p2[0], st.p2[2]) + add;
    direction = {std::cos(theta), 0, std::sin(theta)};
  } else if (view == kViewRight || view == kViewLeft) {
    const float theta = vektoren2winkelangabe_rechterhand_sng(st.p1[1], st.p1[2], st.p2[1], st.p2[2]) + add;
    direction = {0, std::cos(theta), std::sin(theta)};
  } else {
    const float theta = vektoren2winkelangabe_rechterhand_sng(st.p1[0], st.p1[1], st.p2[0], st.p2[1]) + add;
    direction = {std::cos(theta), std::sin(theta), 0};
  }
  UndoStep undo(widget);
  lineThrough(q, direction, zeichnung.HelpLine_Length);
  return Outcome::kDone;
}

Outcome perpendicularInView(Widget widget, const Vec& q) {  // 168
  const HelpLineState& st = helpLineState;
  float dx = 0, dy = 0;
  viewDirection(st.p1, st.p2, dx, dy);
  UndoStep undo(widget);
  // The tick serves as the whole line, reaching HelpLine_Length to either side of q in view
  // coordinates. The step stays, so more points can use the same picked line.
  viewTick(q, dx, dy, zeichnung.HelpLine_Length);
  return Outcome::kStay;
}

Outcome rectangle(Widget widget) {  // 171
  const HelpLineState& st = helpLineState;
  const Vec& a = st.s[1];
  const Vec& b = st.s[2];
  // The sides follow the x and y axes at the height of S1, and the z of S2 is ignored: (0, 0, 1)
  // and (4, 3, 7) give the corners (0, 0, 1), (4, 0, 1), (4, 3, 1) and (0, 3, 1). This is why the
  // command insists on plan view at its start.
  const Vec corners[4] = {a, {b[0], a[1], a[2]}, {b[0], b[1], a[2]}, {a[0], b[1], a[2]}};
  UndoStep undo(widget);
  for (int i = 0; i < 4; ++i) lineBetween(corners[i], corners[(i + 1) % 4]);
  return Outcome::kDone;
}

Outcome roofTriangle(Widget widget, const Vec& q) {  // 173
  const HelpLineState& st = helpLineState;
  const float h = distance(foot(q), q);
  if (!(h > 0)) return Outcome::kStay;
  // The apex stands above q, raised by the distance from the picked line times the pitch's
  // tangent: distance 4 at 45° raises it by 4. A point on the line has been turned away above, as
  // it would give a flat figure.
  const Vec apex{q[0], q[1], q[2] + h * std::tan(zeichnung.roofPitch * kDegree)};
  UndoStep undo(widget);
  lineBetween(st.p1, apex);
  lineBetween(st.p2, apex);
  return Outcome::kDone;
}

// 174: marks at every step width along the picked surface's contour.
Outcome stairSteps(Widget widget, const Vec& q) {
  // The loop below advances by this width and would never end with 0 or less; the negated form
  // also catches a value that is not a number.
  if (!(zeichnung.stepWidth > 0)) {
    message(kStepWidthNotPositive);
    return Outcome::kStay;
  }
  std::int32_t picked = 0;
  if (remoteindicatesurf(widget, &picked, q[0], q[1], q[2], 1) == 0) return Outcome::kEnd;
  long n = picked;
  // cadindex holds the picked entity only after a successful read, so its layer must be tested
  // second.
  if (functionreadindex_short(&n) == 0 || zeichnung.layerVisible[cadindex.layer] == 0)
    return Outcome::kStay;
  // The ranges are cleared before the surface is read, because the loop below walks the work lines
  // from lineRangeStart to lineRangeEnd.
  talvosys.pointRangeStart = talvosys.pointRangeEnd = 0;
  talvosys.lineRangeStart = talvosys.lineRangeEnd = 0;
  short hasArcs = 0;
  if (functionreadsurf_short(widget, 1, &hasArcs, nullptr) == 0) return Outcome::kStay;

  const auto pointOf = [](short number) {
    const ModelPoint& p = workPoint(number);
    return Vec{p.x, p.y, p.z};
  };
  const float width = zeichnung.stepWidth;
  // total is the contour length up to the end of the current line, next the position of the next
  // mark. Both run on across corners: width 3 on lines of 4 and 5 marks the first line at 0 and 3,
  // and the second at 5 - (9 - 6) = 2.
  float total = 0, next = 0;
  UndoStep undo(widget);
  for (short i = talvosys.lineRangeStart; i <= talvosys.lineRangeEnd; ++i) {
    const WorkLine& line = workLine(i);
    const Vec s = pointOf(line.startPoint), e = pointOf(line.endPoint);
    Vec v{};
    float length = 0;
    unitVector(s, e, v, length);
    total += length;
    float dx = 0, dy = 0;
    viewDirection(s, e, dx, dy);
    // Strictly greater, so a mark that falls exactly on a line's end is set at the start of the
    // following line, and the end of the contour gets none.
    while (total - next > 0) {
      viewTick(s + (length - (total - next)) * v, dx, dy, 0.2f);
      next += width;
    }
  }
  return Outcome::kDone;
}

// --- Steps -----------------------------------------------------------------------

// What a point that only is collected does to the step and the rubber band.
Outcome collect() {
  // Must be tested before the counter moves on. Steps 1 and 4 open a group of three points and
  // step 3 closes the first one, as for the two planes of S1 to S3 and S4 to S6.
  if (global_times == 1 || global_times == 4) talvosys.rubberBandOn = -1;
  if (global_times == 3) talvosys.rubberBandOn = 0;
  ++global_times;
  return Outcome::kStay;
}

// The first-step line pick of the commands that work with a line.
Outcome pickFirstLine(Widget widget, const Vec& q, bool level) {
  HelpLineState& st = helpLineState;
  // A miss leaves the counter at 1, so the user simply picks again.
  if (!pickLine(widget, q, level, st.p1, st.p2)) return Outcome::kStay;
  unitVector(st.p1, st.p2, st.dir, st.length);
  // Read directly after the pick, since it takes whichever display entry is current at this
  // moment.
  st.lineIndex = currentDisplayEntry().index.modelIndex;
  global_times = 2;
  return Outcome::kStay;
}

Outcome pickFirstArc(Widget widget, const Vec& q) {
  // Unlike a missed first line, a missed arc ends the command.
  if (!pickArc(widget, q, helpLineState.arc1)) return Outcome::kEnd;
  global_times = 2;
  return Outcome::kStay;
}

// Stores the plane of S1 S2 S3 and the direction of S1 S2 (144, 148, 160);
// collinear points leave the step at 3.
Outcome storePlane() {
  HelpLineState& st = helpLineState;
  double* p = st.plane;
  if (functionplaneparameter_short(&p[0], &p[1], &p[2], &p[3], &st.s[1][0], &st.s[1][1],
                                   &st.s[1][2], &st.s[2][0], &st.s[2][1], &st.s[2][2],
                                   &st.s[3][0], &st.s[3][1], &st.s[3][2]) == 0)
    return Outcome::kStay;
  unitVector(st.s[1], st.s[2], st.u, st.uLength);
  return collect();
}

// --- What a step point does, command by command ----------------------------------

Outcome lineInSetDirection(Widget widget, short, const Vec& q) {  // 143
  const float lh = zeichnung.HelpLine_Length;
  const float a = zeichnung.helpLineAzimuth, e = zeichnung.helpLineElevation;
  UndoStep undo(widget);
  // Turns azimuth and elevation into a unit vector: 0 and 0 give the x axis, and an elevation of a
  // quarter turn gives the z axis whatever the azimuth is.
  lineThrough(q, {std::cos(e) * std::cos(a), std::cos(e) * std::sin(a), std::sin(e)}, lh);
  return Outcome::kDone;
}

Outcome normalOfPlane(Widget widget, short, const Vec& q) {  // 144
  if (global_times < 3) return collect();
  if (global_times == 3) return storePlane();
  return normalThroughPoint(widget, q);
}

Outcome parallelThroughPoint(Widget widget, short, const Vec& q) {  // 145
  const float lh = zeichnung.HelpLine_Length;
  if (global_times == 1) return pickFirstLine(widget, q, true);
  UndoStep undo(widget);
  // The direction from step 1 stays in the state, and so does the step, so further points give
  // more parallels to the same line.
  lineThrough(q, helpLineState.dir, lh);
  return Outcome::kStay;
}

Outcome lineThroughMiddle(Widget widget, short, const Vec&) {  // 146
  const float lh = zeichnung.HelpLine_Length;
  if (global_times == 1) return collect();
  const HelpLineState& st = helpLineState;
  Vec d{};
  float length = 0;
  unitVector(st.s[1], st.s[2], d, length);
  UndoStep undo(widget);
  lineThrough(st.s[1] + (length / 2) * d, d, lh);
  return Outcome::kDone;
}

Outcome distancesOfTwoPoints(Widget widget, short, const Vec&) {  // 147
  return global_times < 3 ? collect() : twoPointDistances(widget);
}

Outcome cutOfTwoPlanes(Widget widget, short, const Vec&) {  // 148
  // The first plane is stored here because step 3 completes it; points 4 and 5 are only collected,
  // and step 6 finds S4 to S6 filled.
  if (global_times == 3) return storePlane();
  return global_times < 6 ? collect() : twoPlanes(widget);
}

Outcome lineAlongAxis(Widget widget, short, const Vec& q) {  // 152
  static constexpr Vec kAxes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  const float lh = zeichnung.HelpLine_Length;
  const short axis = zeichnung.manipAxis;
  UndoStep undo(widget);
  // An axis number outside 0 to 2 falls back to the x axis instead of reading past the table.
  lineThrough(q, kAxes[axis >= 0 && axis <= 2 ? axis : 0], lh);
  return Outcome::kDone;
}

Outcome crossAtArcCentre(Widget widget, short, const Vec& q) {  // 153
  HelpLineState& st = helpLineState;
  if (pickArc(widget, q, st.arc1))
    drawhelpcross(widget, st.arc1.centre[0], st.arc1.centre[1], st.arc1.centre[2], kCrossHalfSize);
  return Outcome::kDone;
}

Outcome crossAtPoint(Widget widget, short, const Vec& q) {  // 156
  drawhelpcross(widget, q[0], q[1], q[2], kCrossHalfSize);
  return Outcome::kDone;
}

Outcome cutOfLineAndArc(Widget widget, short, const Vec& q) {  // 158
  if (global_times == 1) return pickFirstArc(widget, q);
  HelpLineState& st = helpLineState;
  // Picked without levelling, so the line keeps its own depth for the cut.
  if (!pickLine(widget, q, false, st.p1, st.p2)) return Outcome::kEnd;
  return cutLineArc(widget);
}

Outcome cutOfPlaneAndLine(Widget widget, short, const Vec& q) {  // 160
  if (global_times < 3) return collect();
  if (global_times == 3) return storePlane();
  HelpLineState& st = helpLineState;
  if (!pickLine(widget, q, false, st.p1, st.p2)) return Outcome::kEnd;
  return cutPlaneLine(widget);
}

Outcome divisionsOfTwoPoints(Widget widget, short command, const Vec&) {  // 164, 165, 169
  return global_times == 1 ? collect() : divisions(widget, command);
}

Outcome lineThroughMiddleOfLine(Widget widget, short, const Vec& q) {  // 166
  HelpLineState& st = helpLineState;
  const float lh = zeichnung.HelpLine_Length;
  if (!pickLine(widget, q, false, st.p1, st.p2)) return Outcome::kStay;
  Vec d{};
  float length = 0;
  unitVector(st.p1, st.p2, d, length);
  UndoStep undo(widget);
  lineThrough(0.5f * (st.p1 + st.p2), d, lh);
  return Outcome::kDone;
}

Outcome roofOfThreePoints(Widget widget, short, const Vec&) {  // 172
  return global_times < 3 ? collect() : roof(widget);
}

Outcome stairStepsOfSurface(Widget widget, short, const Vec& q) {  // 174
  return stairSteps(widget, q);
}

Outcome tangentsFromPointToArc(Widget widget, short, const Vec& q) {  // 175
  return global_times == 1 ? pickFirstArc(widget, q) : tangentsFromPoint(widget);
}

Outcome showLineMeasure(Widget widget, short command, const Vec& q) {  // 270, 438
  HelpLineState& st = helpLineState;
  if (pickLine(widget, q, false, st.p1, st.p2)) {
    const auto show =
        command == cmd::QueryAngle ? qm_InfoDisplayAngle2Planes : qm_InfoDisplayIncrease;
    show(widget, st.p1[0], st.p1[1], st.p1[2], st.p2[0], st.p2[1], st.p2[2]);
  }
  return Outcome::kDone;
}

Outcome showDistance(Widget widget, short, const Vec&) {  // 272
  if (global_times == 1) return collect();
  const HelpLineState& st = helpLineState;
  qm_InfoDisplayDistance(widget, st.s[1][0], st.s[1][1], st.s[1][2], st.s[2][0], st.s[2][1],
                         st.s[2][2]);
  return Outcome::kDone;
}

Outcome showPoint(Widget widget, short, const Vec& q) {  // 273
  qm_InfoDisplayPoint(widget, q[0], q[1], q[2]);
  return Outcome::kDone;
}

// A line picked in step 1, the work with it in step 2.
template <Outcome (*work)(Widget, const Vec&)>
Outcome withPickedLine(Widget widget, short, const Vec& q) {
  // The work is a template argument so that functions without a command parameter still fit the
  // one signature the table needs. The line is levelled to the picked point's depth in the
  // orthogonal views.
  return global_times == 1 ? pickFirstLine(widget, q, true) : work(widget, q);
}

// A point collected in step 1, the work with S1 and S2 in step 2.
template <Outcome (*work)(Widget)>
Outcome withTwoPoints(Widget widget, short, const Vec&) {
  return global_times == 1 ? collect() : work(widget);
}

// Two lines picked in steps 1 and 2, then the work with both.
template <Outcome (*work)(Widget)>
Outcome withTwoPickedLines(Widget widget, short, const Vec& q) {
  if (global_times == 1) return pickFirstLine(widget, q, true);
  HelpLineState& st = helpLineState;
  // Only the first line is levelled. A miss here ends the command, whereas a miss in step 1 lets
  // the user try again.
  if (!pickLine(widget, q, false, st.q1, st.q2)) return Outcome::kEnd;
  return work(widget);
}

// Two arcs picked in steps 1 and 2, then the work with both.
template <Outcome (*work)(Widget)>
Outcome withTwoPickedArcs(Widget widget, short, const Vec& q) {
  if (global_times == 1) return pickFirstArc(widget, q);
  if (!pickArc(widget, q, helpLineState.arc2)) return Outcome::kEnd;
  return work(widget);
}

struct StepRow {
  short command;
  Outcome (*work)(Widget widget, short command, const Vec& q);
};

// A command needs a row here to do anything in its steps. The command number is passed on so that
// one function can serve several rows, as divisionsOfTwoPoints does for three and showLineMeasure
// for two.
constexpr StepRow kStepRows[] = {
    {cmd::HL_1PAngle, lineInSetDirection},
    {cmd::HL_1PNormal, normalOfPlane},
    {cmd::HL_1PParallel, parallelThroughPoint},
    {cmd::HL_2P, lineThroughMiddle},
    {cmd::HL_2PDist, distancesOfTwoPoints},
    {cmd::HL_2PPlane, cutOfTwoPlanes},
    {cmd::HL_Angle, withPickedLine<lineAtAngleToLine>},
    {cmd::HL_Axial, lineAlongAxis},
    {cmd::HL_CircleCenterCross, crossAtArcCentre},
    {cmd::HL_Cross, crossAtPoint},
    {cmd::HL_CutArcArc, withTwoPickedArcs<cutArcArc>},
    {cmd::HL_CutLineArc, cutOfLineAndArc},
    {cmd::HL_CutLineLine, withTwoPickedLines<cutLineLine>},
    {cmd::HL_CutPlaneLine, cutOfPlaneAndLine},
    {cmd::HL_Dist2P, withTwoPoints<marksAtDistances>},
    {cmd::HL_DistParallel, withPickedLine<parallelsAtDistances>},
    {cmd::HL_DistancePartsBigger, divisionsOfTwoPoints},
    {cmd::HL_DistancePartsSmaller, divisionsOfTwoPoints},
    {cmd::HL_Enlarge, lineThroughMiddleOfLine},
    {cmd::HL_LineAngle, withPickedLine<lineAtAddedAngle>},
    {cmd::HL_Ortho, withPickedLine<perpendicularInView>},
    {cmd::HL_Parts, divisionsOfTwoPoints},
    {cmd::HL_Rectangle, withTwoPoints<rectangle>},
    {cmd::HL_Roof, roofOfThreePoints},
    {cmd::HL_RoofTriangel, withPickedLine<roofTriangle>},
    {cmd::HL_StairSteps, stairStepsOfSurface},
    {cmd::HL_Tan1PArc, tangentsFromPointToArc},
    {cmd::HL_TanArcArc, withTwoPickedArcs<tangentsOfArcs>},
    {cmd::QueryAngle, showLineMeasure},
    {cmd::QueryLine, showDistance},
    {cmd::QueryPoint, showPoint},
    {cmd::HL_2LinesHalf, withTwoPickedLines<bisectors>},
    {cmd::QueryIncrease, showLineMeasure},
};

// The step point's work by the command's row; a command without a row is
// done.
Outcome stepWork(Widget widget, short command, const Vec& q) {
  for (const StepRow& row : kStepRows)
    if (row.command == command) return row.work(widget, command, q);
  return Outcome::kDone;
}

}  // namespace

HelpLineState& state() { return helpLineState; }

bool unitVector(const Vec& a, const Vec& b, Vec& unit, float& length) {
  return qmCAD_Get3DVector(a[0], a[1], a[2], b[0], b[1], b[2], &unit[0], &unit[1], &unit[2],
                           &length) != 0;
}
float distance(const Vec& a, const Vec& b) {
  Vec unit{};
  float length = 0;
  unitVector(a, b, unit, length);
  return length;
}
// addnewhelpline reads its second triple as a direction when the last argument is a length and as
// an end point when it is 0. A halfLength of 0 would therefore make the same call as lineBetween.
void lineThrough(const Vec& p, const Vec& direction, float halfLength) {
  addnewhelpline(p[0], p[1], p[2], direction[0], direction[1], direction[2], halfLength);
}
void lineBetween(const Vec& a, const Vec& b) {
  addnewhelpline(a[0], a[1], a[2], b[0], b[1], b[2], 0);
}

UndoStep::UndoStep(Widget widget) : widget_(widget) { qmCAD_SyncEntry2Model(widget_, kSyncMark); }
// Runs when the scope closes, so the lines must be written while the object lives. drawhelpcross
// opens its own undo step, which is why the commands for crosses open none.
UndoStep::~UndoStep() { qmCAD_SyncEntry2Model(widget_, kSyncDraw); }

void message(const char* text) { qm_InfoWait(4, "", text); }

bool pickLine(Widget widget, const Vec& at, bool level, Vec& p1, Vec& p2) {
  std::int32_t index = 0;
  short kind = 0, type = 0;
  if (remoteindicateline(widget, &index, at[0], at[1], at[2], &p1[0], &p1[1], &p1[2], &p2[0],
                         &p2[1], &p2[2], &kind, &type, 1) == 0)
    return false;
  const WindowRecord& window = currentWindow();
  // Levelling is left out in perspective and in views the check does not accept, because there no
  // single model axis can be replaced.
  if (!level || window.perspective != 0 ||
      qmCad_CheckCadView(static_cast<std::uint8_t>(window.viewNumber), 2) == 0)
    return true;
  // The coordinate along the viewing direction.
  const int axis = window.viewNumber == kViewPlan || window.viewNumber == kView90 ? 2
                   : window.viewNumber == kViewFront || window.viewNumber == kViewBack ? 1
                                                                                      : 0;
  // In plan view with the point at z = 0, a line from (0, 0, 3) to (4, 0, 5) becomes (0, 0, 0) to
  // (4, 0, 0). The outputs are already changed when the length test below returns false.
  p1[static_cast<std::size_t>(axis)] = at[static_cast<std::size_t>(axis)];
  p2[static_cast<std::size_t>(axis)] = at[static_cast<std::size_t>(axis)];
  // A line seen end-on has nothing left to work with.
  return distance(p1, p2) >= 0.00001f;
}

bool pickArc(Widget widget, const Vec& at, PickedArc& arc) {
  return remoteindicatearc(widget, at[0], at[1], at[2], &arc.centre[0], &arc.centre[1],
                           &arc.centre[2], &arc.n[0], &arc.n[1], &arc.n[2], &arc.d, &arc.radius,
                           1) != 0;
}

}  // namespace help_lines

short new_helpline(Widget widget, short command, short phase, float x, float y, float z,
                   short pointFlag) {
  using namespace help_lines;
  HelpLineState& st = helpLineState;
  switch (phase) {
    case kPhaseStart:
      // Asked before the form is pushed, so a refusal returns with nothing to undo.
      if (command == cmd::HL_Rectangle && functioncontrolplanviewok_short(widget) == 0) return 0;
      // Comes before xorForm is set to the box below; endStepsPoppingForm is its counterpart in
      // the end phase.
      pushpopxorform(0);
      if (command == cmd::HL_DistancePartsBigger || command == cmd::HL_DistancePartsSmaller) {
        st.byPartLength = true;
        st.moreParts = command == cmd::HL_DistancePartsSmaller;
      } else if (command == cmd::HL_Parts) {
        st.byPartLength = false;
      }
      if (command == cmd::HL_Rectangle) talvosys.xorForm = kXorFormBox;
      return startSteps(widget, command);
    case kPhaseStep: {
      // Pointer motion only redraws the rubber band: it returns before a point is stored or the
      // step counter is touched.
      if (pointFlag == kPointMotion) {
        calcnewxormatrix(global_times, x, y, z, 1, 1, 1, "");
        return -1;
      }
      takeCurrentPoint(x, y, z);
      const Vec q{x, y, z};
      // The point is stored before the work runs, since constructions read the current step's
      // point from here, as rectangle does with S2. The range check keeps the index inside the
      // seven entries.
      if (global_times >= 1 && global_times <= 6) st.s[static_cast<std::size_t>(global_times)] = q;
      switch (stepWork(widget, command, q)) {
        case Outcome::kEnd:
          return 0;
        case Outcome::kDone:
          // Back to step 1, so the command repeats with the next point and needs its picks afresh.
          global_times = 1;
          talvosys.rubberBandOn = 0;
          break;
        case Outcome::kStay:
          break;
      }
      // Prompt and rubber band follow the work because both depend on the step number it leaves
      // behind.
      showStepPrompt(widget, command);
      calcnewxormatrix(global_times, x, y, z, 1, 1, 1, "");
      return -1;
    }
    case kPhaseEnd:
      endStepsPoppingForm();
      return 0;
    default:
      return 0;
  }
}
