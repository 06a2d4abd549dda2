// Wall joints: collecting the walls at a point (cutting walls that pass
// through it), cutting and breaking a wall, trimming the side lines of all
// walls at a joint point, and joining a wall with a collinear neighbour.
#include "walls.h"

#include "wall_model.h"

#include "display_entries.h"
#include "display_list.h"
#include "drawing_files.h"
#include "drawing_records.h"
#include "entity_writers.h"
#include "geometry.h"
#include "solid_writers.h"
#include "surface_display.h"

#include "qm_display_records.h"
#include "qm_kernel_arrays.h"
#include "qm_messages.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_translate.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace wall_joints {
namespace {

// This limit decides when ends coincide, when a side line has no plan length and how close to an
// axis end a break may come, so changing it shifts all three tests.
constexpr double kPointMatch = 0.00001;
constexpr double kDirectionMatch = 0.0001;
constexpr double kParallel = 0.0001;
constexpr double kJoinMatch = 0.00001;

using wall_model::distance3;

double distance2(const ModelPoint& a, const ModelPoint& b) {
  return std::hypot(double(a.x - b.x), double(a.y - b.y));
}

// Unit vector from a to b in 3D; false for no length.
bool unit3(const ModelPoint& a, const ModelPoint& b, double u[3]) {
  const double length = distance3(a, b);
  if (length <= 0) return false;
  u[0] = (b.x - a.x) / length, u[1] = (b.y - a.y) / length, u[2] = (b.z - a.z) / length;
  return true;
}

// The crossing of the infinite lines p1-p2 and p3-p4 in plan; false when
// |determinant| < 0.0001.
bool cross(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4,
           double& x, double& y) {
  // Each line is written as a*x + b*y + c = 0 and the pair solved by determinants. For (0,0)-(2,0)
  // and (1,-1)-(1,1), d = 4, x = 4/4 = 1 and y = 0. d is the product of both lengths and the sine
  // of their angle, so the limit depends on the lengths too.
  const double a1 = y1 - y2, b1 = x2 - x1, c1 = x1 * y2 - y1 * x2;
  const double a2 = y3 - y4, b2 = x4 - x3, c2 = x3 * y4 - y3 * x4;
  const double d = a1 * b2 - a2 * b1;
  if (std::fabs(d) < kParallel) return false;
  x = (b1 * c2 - b2 * c1) / d;
  y = (c1 * a2 - c2 * a1) / d;
  return true;
}

// Points into an AxialMarkerEntry: writing through it moves the entry's own corner, and it must
// not outlive the entry.
struct Line {
  ModelPoint* first;
  ModelPoint* second;
  // z is left out, so an upright side line counts as having no direction.
  bool degenerate() const {
    return std::fabs(first->x - second->x) < kPointMatch && std::fabs(first->y - second->y) < kPointMatch;
  }
};

Line sideLine(AxialMarkerEntry& e, int side) {
  return side == 1 ? Line{&e.side1First, &e.side1Second} : Line{&e.side2First, &e.side2Second};
}

const ModelPoint& jointEnd(const AxialMarkerEntry& e) {
  return e.endCode == 1 ? e.axisStart : e.axisEnd;
}

// Moves the near end of side line `side` of `e` to (x, y) when that makes
// the line shorter than its best so far.
void applyCandidate(AxialMarkerEntry& e, int side, double x, double y) {
  // End code 1: side line 1 ends (second point) and side line 2 starts at the joint.
  const bool nearIsSecond = (e.endCode == 1) == (side == 1);
  Line line = sideLine(e, side);
  ModelPoint& nearEnd = nearIsSecond ? *line.second : *line.first;
  const ModelPoint& farEnd = nearIsSecond ? *line.first : *line.second;
  const double d = std::hypot(farEnd.x - x, farEnd.y - y);
  float& best = side == 1 ? e.bestLength1 : e.bestLength2;
  // Keeps the shortest result over the pairs a wall takes part in: with a best of 4, a crossing at
  // 3.8 is taken and a later one at 3.9 is dropped.
  if (d < best) {
    nearEnd.x = static_cast<float>(x);
    nearEnd.y = static_cast<float>(y);
    best = static_cast<float>(d);
  }
}

// Unit direction of an entry's axis in plan.
void planDirection(const AxialMarkerEntry& e, double& ux, double& uy) {
  // Without plan length the result is (0, 0); cross then meets a zero determinant and pairLines
  // moves nothing.
  const double length = distance2(e.axisStart, e.axisEnd);
  ux = length > 0 ? (e.axisEnd.x - e.axisStart.x) / length : 0;
  uy = length > 0 ? (e.axisEnd.y - e.axisStart.y) / length : 0;
}

// Brings one side line of each of two walls together: crossing lines meet at their crossing,
// parallel ones are cut square at the joint, and a line without direction borrows that of its
// wall's axis. u1 to v2 refer to the entries themselves, so x and y must be known before the first
// applyCandidate changes a point.
void pairLines(AxialMarkerEntry& a, int sideA, AxialMarkerEntry& b, int sideB) {
  const Line u = sideLine(a, sideA), v = sideLine(b, sideB);
  const ModelPoint &u1 = *u.first, &u2 = *u.second, &v1 = *v.first, &v2 = *v.second;
  // The determinant of cross, but from float differences; near the limit cross may still refuse,
  // and then both lines stay.
  const double det = double(u1.y - u2.y) * (v2.x - v1.x) - double(u2.x - u1.x) * (v1.y - v2.y);
  double x = 0, y = 0;
  if (std::fabs(det) >= kParallel) {
    if (cross(u1.x, u1.y, u2.x, u2.y, v1.x, v1.y, v2.x, v2.y, x, y)) {
      applyCandidate(a, sideA, x, y);
      applyCandidate(b, sideB, x, y);
    }
    return;
  }
  const bool uDegenerate = u.degenerate(), vDegenerate = v.degenerate();
  if (!uDegenerate && !vDegenerate) {
    // Parallel lines are cut by the line through a's joint end at right angles to its axis. An
    // axis along x with the joint at (3,0) gives (3,-1)-(3,1), so both candidates lie at x = 3.
    double ux = 0, uy = 0;
    planDirection(a, ux, uy);
    const ModelPoint& j = jointEnd(a);
    const double px1 = j.x + uy, py1 = j.y - ux, px2 = j.x - uy, py2 = j.y + ux;
    if (cross(px1, py1, px2, py2, u1.x, u1.y, u2.x, u2.y, x, y)) applyCandidate(a, sideA, x, y);
    if (cross(px1, py1, px2, py2, v1.x, v1.y, v2.x, v2.y, x, y)) applyCandidate(b, sideB, x, y);
    return;
  }
  if (!uDegenerate) {  // only V without direction: through V along b's axis
    double ux = 0, uy = 0;
    planDirection(b, ux, uy);
    if (cross(v1.x, v1.y, v1.x + ux, v1.y + uy, u1.x, u1.y, u2.x, u2.y, x, y)) {
      applyCandidate(a, sideA, x, y);
      applyCandidate(b, sideB, x, y);
    }
    return;
  }
  // U has no direction, so its point and a's axis give the line. When V has none either, the
  // determinant stays below the limit and nothing moves.
  double ux = 0, uy = 0;
  planDirection(a, ux, uy);
  if (cross(u1.x, u1.y, u1.x + ux, u1.y + uy, v1.x, v1.y, v2.x, v2.y, x, y)) {
    applyCandidate(a, sideA, x, y);
    applyCandidate(b, sideB, x, y);
  }
}

bool samePoint(const ModelPoint& a, const ModelPoint& b) {
  return std::fabs(a.x - b.x) < kJoinMatch && std::fabs(a.y - b.y) < kJoinMatch &&
         std::fabs(a.z - b.z) < kJoinMatch;
}
bool sameDirection(const ModelPoint& a1, const ModelPoint& a2, const ModelPoint& b1,
                   const ModelPoint& b2) {
  // Compares unit vectors by component, so opposite directions differ and a line without length
  // matches nothing.
  double u[3], v[3];
  if (!unit3(a1, a2, u) || !unit3(b1, b2, v)) return false;
  for (int i = 0; i < 3; ++i)
    if (std::fabs(u[i] - v[i]) >= kJoinMatch) return false;
  return true;
}
bool same(double a, double b) { return std::fabs(a - b) < kJoinMatch; }

// The heights of a wall read from its axis text.
bool heightsOf(long axis, float& h1, float& h2) {
  // Leaves cadindex and attribut on this axis. A text without the heights item still gives true,
  // with both heights 0.
  if (axis <= 0 || functionreadindex_short(&axis) == 0) return false;
  readattribut();
  const wall_model::WallText t = wall_model::parseWallText(attribut);
  h1 = t.h1;
  h2 = t.h2;
  return true;
}

// Erases the neighbour and gives W the heights; W's geometry follows later.
void joinNeighbour(Widget widget, const AxialMarkerEntry& w, long neighbour, float h1, float h2) {
  long wAxis = w.axisRecord, nAxis = neighbour;
  wall_model::hideAxis(widget, wAxis);
  wall_model::hideAxis(widget, nAxis);
  deletewallindices(&nAxis);
  // Erasing the neighbour read its text into attribut, so W's index and text are read again;
  // otherwise W would be given the neighbour's text.
  if (functionreadindex_short(&wAxis) == 0) return;
  readattribut();
  char v1[32], v2[32];
  std::snprintf(v1, sizeof v1, "%.8g", static_cast<double>(h1));
  std::snprintf(v2, sizeof v2, "%.8g", static_cast<double>(h2));
  functionaktualisierungattribut2_short(WallAttributeKeys::heights, v1, v2);
  const std::string text = attribut;
  addnewattribut(nullptr, &wAxis, text.c_str());
}

// p lies on the axis when b->p runs against a->b, so that the unit vectors add up to 0, and
// neither distance exceeds the length. With a = (0,0,0) and b = (4,0,0), p = (1,0,0) passes with
// distances 1 and 3, while p = (-1,0,0) fails because it is 5 from b. p at a would pass, so the
// caller tests the ends first.
bool onAxis(const ModelPoint& a, const ModelPoint& b, const ModelPoint& p) {
  double ab[3], bp[3];
  if (!unit3(a, b, ab) || !unit3(b, p, bp)) return false;
  for (int i = 0; i < 3; ++i)
    if (std::fabs(bp[i] + ab[i]) >= kDirectionMatch) return false;
  const double length = distance3(a, b);
  return distance3(a, p) <= length && distance3(b, p) <= length;
}

// Puts both parts of a cut wall back: 3D again when the wall was 3D.
void rebuildParts(Widget widget, long first, long second, bool threeD) {
  if (threeD) {
    wall3d(widget, &first);
    wall3d(widget, &second);
  } else {
    wall_model::showAxis(widget, first);
    wall_model::showAxis(widget, second);
  }
}


// Joins W (entry 1) with its single neighbour N (entry 2) at W's start or
// end when N continues W in line with the same section and a linear height
// profile; N's side lines are taken in W's direction.
void joinCollinear(Widget widget, long axis, ArrayDescriptor* ad, AxialMarkerEntry* array,
                   short count, bool atStart) {
  if (count != 2) return;
  AxialMarkerEntry& w = array[dim1(ad, 1)];
  const AxialMarkerEntry n = array[dim1(ad, 2)];
  float wh1 = 0, wh2 = 0, nh1 = 0, nh2 = 0;
  if (!heightsOf(axis, wh1, wh2) || !heightsOf(n.axisRecord, nh1, nh2)) return;
  const double lw = distance3(w.axisStart, w.axisEnd), ln = distance3(n.axisStart, n.axisEnd);
  // At W's start a neighbour that ends there runs W's way; at W's end one that starts there does.
  // With W from 5 to 10 and N from 0 to 5, N ends at the joint, so sameWay is true.
  const bool nStarts = n.endCode == 1;
  const bool sameWay = atStart != nStarts;
  const ModelPoint nFar = nStarts ? n.axisEnd : n.axisStart;
  const float nNearH = nStarts ? nh1 : nh2, nFarH = nStarts ? nh2 : nh1;
  const ModelPoint a1f = sameWay ? n.side1First : n.side2First;
  const ModelPoint a1s = sameWay ? n.side1Second : n.side2Second;
  const ModelPoint a2f = sameWay ? n.side2First : n.side1First;
  const ModelPoint a2s = sameWay ? n.side2Second : n.side1Second;
  if (!(sameWay ? sameDirection(w.axisStart, w.axisEnd, n.axisStart, n.axisEnd)
                : sameDirection(w.axisStart, w.axisEnd, n.axisEnd, n.axisStart)))
    return;
  if (atStart) {
    // The side lines must touch, the heights agree at the joint and the slope over the joined
    // length equal N's own. N of length 3 from 2.0 to 2.6 and W of length 2 from 2.6 to 3.0 give
    // 1.0/5 = 0.6/3 = 0.2 and join; with W level at 2.6 it is 0.12 against 0.2. ln is tested first
    // because it is a divisor.
    if (ln <= 0 || !samePoint(w.side2First, a2s) || !samePoint(w.side1Second, a1f) ||
        !same(wh1, nNearH) || !same((wh2 - nFarH) / (lw + ln), (wh1 - nFarH) / ln))
      return;
    // Must follow all the tests, since it erases N; the points used below are copies and outlast
    // the record.
    joinNeighbour(widget, w, n.axisRecord, nFarH, wh2);
    w.axisStart = nFar;
    w.side1Second = a1s;
    w.side2First = a2f;
  } else {
    // Mirror case: the slope is taken from W's start and compared with W's own, so lw is the
    // divisor to test.
    if (lw <= 0 || !samePoint(w.side2Second, a2f) || !samePoint(w.side1First, a1s) ||
        !same(wh2, nNearH) || !same((nFarH - wh1) / (lw + ln), (wh2 - wh1) / lw))
      return;
    joinNeighbour(widget, w, n.axisRecord, wh1, nFarH);
    w.axisEnd = nFar;
    w.side2Second = a2s;
    w.side1First = a1f;
  }
}

}  // namespace
}  // namespace wall_joints

// Collects the walls of the wanted kind that end at the point, using cadindex, attribut and the
// work points on the way. cutFlag is written only after a cut, so the caller must preset it.
void wallgetaxialmerker(Widget widget, ArrayDescriptor* ad, AxialMarkerEntry* array, short kind,
                        float* x, float* y, float* z, short* count, short* cutFlag) {
  using namespace wall_joints;
  const ModelPoint p{*x, *y, *z};
  bool cut = false;
  // A cut changes the display list under the walk. The walk is therefore stopped and all entries
  // are collected anew with count back at 1; the two parts then turn up as walls ending at the
  // point.
  for (bool again = true; again;) {
    again = false;
    *count = 1;
    walkDisplayList({}, [&](const DisplayEntry& walked) {
      const DisplayIndexRecord& entry = walked.index;
      if (entry.displayKind != DISPLAY_KIND_LINE || entry.geometryKind != GEOMETRY_LINE ||
          entry.applicationType != APPLICATION_WALL)
        return WalkStep::Next;
      const long axis = entry.modelIndex;
      ModelPoint a{}, b{};
      if (!wall_model::readWallLine(axis, a, b)) return WalkStep::Next;
      short endCode = 0;
      if (distance3(a, p) < kPointMatch)
        endCode = 1;
      else if (distance3(b, p) < kPointMatch)
        endCode = 2;
      const bool through = endCode == 0 && onAxis(a, b, p);
      if (endCode == 0 && !through) return WalkStep::Next;
      // Only a wall at the point has its text read (cadindex is the axis's).
      readattribut();
      const wall_model::WallText t = wall_model::parseWallText(attribut);
      // -1 takes every kind, 0 and 1 just their own; another value matches no wall.
      const bool kindMatches = kind == -1 || ((kind == 0 || kind == 1) && t.kind == kind);
      if (!kindMatches) return WalkStep::Next;
      if (endCode != 0) {
        // The axis ends stand in work points 1 and 2 before the call, whose arguments carry no
        // coordinates. A result of 0 ends the walk only when count has reached the array's upper
        // bound.
        workPoint(1) = a;
        workPoint(2) = b;
        if (functionschreibearray_short(count, ad, array, endCode, axis, t.side1, t.side2) == 0 &&
            *count >= ad->upper[1]) {
          qm_InfoWait(4, "", _gtprintf("Es können sich nicht mehr als %ld Wände in einem Punkt treffen.",
                                       static_cast<long>(ad->upper[1])));
          return WalkStep::Stop;
        }
        return WalkStep::Next;
      }
      wall_model::hideAxis(widget, axis);
      long second = 0;
      if (functionwallcutinto2_short(widget, x, y, z, axis, &second) != 0)
        rebuildParts(widget, axis, second, t.threeD);
      else
        wall_model::showAxis(widget, axis);
      cut = again = true;
      return WalkStep::Stop;
    });
  }
  if (cut) *cutFlag = -1;
}

// The old records become the part from the axis start to the point, new ones take the rest. Each
// return of 0 comes before the first write, so a refused cut leaves the drawing as it was. A point
// at the axis end is not tested here; wallgetaxialmerker and functiondowallbreak_short rule it out
// beforehand.
short functionwallcutinto2_short(Widget widget, float* x, float* y, float* z, long axis,
                                 long* newAxis) {
  using namespace wall_joints;
  long n = axis;
  if (functionreadindex_short(&n) == 0) return 0;
  // The wall's own hatch is loaded into the global parameters below, so that wallText gives both
  // parts the same hatch; the keeper restores the previous values on every return.
  const wall_model::HatchKeeper hatch;
  const IndexRecord remembered = cadindex;
  readattribut();
  const std::string oldText = attribut;
  qmCAD_GetHatchParameterFromAttribut(widget, oldText.c_str(), &zeichnung.hatchParameters);
  LineHeader header{};
  ModelPoint a{}, b{};
  if (!wall_model::readLineAt(axis, header, a, b)) return 0;
  const ModelPoint p{*x, *y, *z};
  const double s = distance3(a, p);
  if (s < kPointMatch) return 0;
  // The record now ends at the point, while a and b keep the old ends for the computations below.
  long axisRecord = axis;
  updatelinekoordinates(&axisRecord, &a.x, &a.y, &a.z, x, y, z);

  const wall_model::WallText t = wall_model::parseWallText(oldText.c_str());
  // The solid spans the uncut wall and has to go: as a simple solid when the text has the surfaces
  // item, otherwise as a complex one with its faces.
  if (t.surfaces) {
    long solid = t.solid;
    if (solid > 0) deletesolidindices(&solid);
  } else if (t.threeD) {
    long solid = t.solid;
    deletekomplexindices(&solid);
  }
  const long next = functiongetnextfreezindexrecord_lng();
  const double length = distance2(a, b);
  const float hP = static_cast<float>(t.h1 + (t.h2 - t.h1) * (length > 0 ? s / length : 0));
  const std::string firstText = wall_model::wallText(t.w1, t.w2, t.h1, hP, t.side1 + kEntityReferenceBias,
                                                     t.side2 + kEntityReferenceBias, t.kind);
  const std::string secondText = wall_model::wallText(t.w1, t.w2, hP, t.h2, next + 4, next + 5, t.kind);

  // The colour fields may fill their 20 bytes without a terminator, hence the bound.
  const auto text = [](const char* field) { return std::string(field, strnlen(field, 20)); };
  cadindex = remembered;
  const long second = functionaddnewline_lng(p.x, p.y, p.z, b.x, b.y, b.z, remembered.layer,
                                             text(header.color).c_str(), text(header.secondColor).c_str(),
                                             header.pen, header.lineType, header.width, "");
  float nx = 0, ny = 0;
  wall_model::rightNormal(a, b, nx, ny);
  ModelPoint s1{p.x + t.w1 * nx, p.y + t.w1 * ny, p.z}, s2{p.x + t.w2 * nx, p.y + t.w2 * ny, p.z};
  // Side line 1 runs from the end side: the first part keeps S1 -> start.
  for (int side = 1; side <= 2; ++side) {
    long record = side == 1 ? t.side1 : t.side2;
    LineHeader h{};
    ModelPoint f{}, g{};
    if (!wall_model::readLineAt(record, h, f, g)) continue;
    const IndexRecord sideIndex = cadindex;
    ModelPoint& split = side == 1 ? s1 : s2;
    if (side == 1)
      updatelinekoordinates(&record, &split.x, &split.y, &split.z, &g.x, &g.y, &g.z);
    else
      updatelinekoordinates(&record, &f.x, &f.y, &f.z, &split.x, &split.y, &split.z);
    cadindex = sideIndex;
    // The restored index still points at the old side line's text; cleared so that the new line
    // does not share it.
    cadindex.attributeOffset = cadindex.attributeLength = 0;
    if (side == 1)
      functionaddnewline_lng(f.x, f.y, f.z, split.x, split.y, split.z, sideIndex.layer,
                             text(h.color).c_str(), text(h.secondColor).c_str(), h.pen, h.lineType,
                             h.width, "");
    else
      functionaddnewline_lng(split.x, split.y, split.z, g.x, g.y, g.z, sideIndex.layer,
                             text(h.color).c_str(), text(h.secondColor).c_str(), h.pen, h.lineType,
                             h.width, "");
  }
  long first = axis;
  addnewattribut(nullptr, &first, firstText.c_str());
  long newRecord = second;
  addnewattribut(nullptr, &newRecord, secondText.c_str());
  // These fields make the new line a wall axis; without the application type wallgetaxialmerker
  // would pass over it. Reading the index first keeps the record's own data and text offsets.
  if (functionreadindex_short(&newRecord) != 0) {
    cadindex.detailView = remembered.detailView;
    cadindex.layer = remembered.layer;
    cadindex.applicationType = remembered.applicationType;
    cadindex.flags = remembered.flags;
    cadindex.geometryKind = remembered.geometryKind;
    writeindex(&newRecord);
  }
  *newAxis = second;
  return -1;
}

// Breaks the wall at the foot of the point on its axis; the height passed in is ignored. The
// result is -1 on every path, so the outcome is in newAxis: 0 for no cut, else the axis of the new
// part.
short functiondowallbreak_short(Widget widget, long* axis, float* x, float* y, float*,
                                long* newAxis) {
  using namespace wall_joints;
  *newAxis = 0;
  long n = *axis;
  if (functionreadindex_short(&n) == 0) return -1;
  readattribut();
  const wall_model::WallText t = wall_model::parseWallText(attribut);
  ModelPoint a{}, b{};
  if (!wall_model::readWallLine(*axis, a, b)) return -1;
  // The foot of the point on the axis line in plan.
  const double dx = b.x - a.x, dy = b.y - a.y, length = std::hypot(dx, dy);
  if (length < kPointMatch) return -1;
  // Projection as a fraction of the axis: for (0,0)-(10,0) and the point (4,1), u = 40/100 = 0.4
  // and the foot is (4,0).
  const double u = ((*x - a.x) * dx + (*y - a.y) * dy) / (length * length);
  ModelPoint f{static_cast<float>(a.x + u * dx), static_cast<float>(a.y + u * dy), 0};
  const double footLength = std::hypot(f.x - a.x, f.y - a.y);
  if (footLength < kPointMatch) return -1;  // at the axis start
  // A foot before the axis start has the opposite direction, such as -0.6 against 0.6, and is
  // refused. An axis almost along y is tested by y, as its x component is near 0 either way.
  if (std::fabs(dx / length) < kPointMatch) {
    if (std::fabs((f.y - a.y) / footLength - dy / length) >= 0.001) return -1;
  } else if (std::fabs((f.x - a.x) / footLength - dx / length) >= 0.001) {
    return -1;
  }
  if (!(footLength < length - kPointMatch)) return -1;
  // Interpolating along the larger extent keeps the divisor from being 0. With x from 0 to 10, z
  // from 0 to 2 and the foot at x = 4, z is 0.8.
  const bool alongY = std::fabs(b.y - a.y) > std::fabs(b.x - a.x);
  const double t0 = alongY ? a.y : a.x, t1 = alongY ? b.y : b.x, tf = alongY ? f.y : f.x;
  f.z = static_cast<float>(a.z + (tf - t0) * (b.z - a.z) / (t1 - t0));
  wall_model::hideAxis(widget, *axis);
  long second = 0;
  if (functionwallcutinto2_short(widget, &f.x, &f.y, &f.z, *axis, &second) != 0) {
    rebuildParts(widget, *axis, second, t.threeD);
    *newAxis = second;
  } else {
    wall_model::showAxis(widget, *axis);
  }
  return -1;
}

// All pairs are worked before anything is written, since each further pair may shorten a side line
// again.
void wallcomputecuts(Widget widget, ArrayDescriptor* ad, AxialMarkerEntry* array, short count) {
  using namespace wall_joints;
  if (count < 2) return;
  for (int i = 1; i < count; ++i) {
    for (int j = i + 1; j <= count; ++j) {
      AxialMarkerEntry& a = array[dim1(ad, i)];
      AxialMarkerEntry& b = array[dim1(ad, j)];
      // Walls with the same end code have their sides mirrored as seen from the joint. Two walls
      // that start there along +x and -x have the right-hand normals (0,-1) and (0,1), so side 1
      // of one meets side 2 of the other.
      if (a.endCode == b.endCode) {
        pairLines(a, 1, b, 2);
        pairLines(a, 2, b, 1);
      } else {
        pairLines(a, 1, b, 1);
        pairLines(a, 2, b, 2);
      }
    }
  }
  ArrayDescriptor points_ad{1, static_cast<int>(sizeof(ModelPoint)), {0, 1}, {0, 4}, "wandlinien"};
  // Entry 1 is not written to the drawing; its trimmed points stay in the array for the caller.
  for (int i = 2; i <= count; ++i) {
    const AxialMarkerEntry& e = array[dim1(ad, i)];
    ModelPoint points[4] = {e.side1First, e.side1Second, e.side2First, e.side2Second};
    adjustwallsidelines(widget, e.axisRecord, &points_ad, points);
  }
}

void _verbindemitgleicherrichtung1(Widget widget, long axis, ArrayDescriptor* ad,
                                   AxialMarkerEntry* array, short count) {
  wall_joints::joinCollinear(widget, axis, ad, array, count, true);
}

void _verbindemitgleicherrichtung2(Widget widget, long axis, ArrayDescriptor* ad,
                                   AxialMarkerEntry* array, short count) {
  wall_joints::joinCollinear(widget, axis, ad, array, count, false);
}
