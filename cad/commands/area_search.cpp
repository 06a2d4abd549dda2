// The closed outline around a point among the flat segments of the display
// list: the walk starts at the segment nearest to the point and takes at
// every end the connected segment with the smallest counter-clockwise turn
// until it is back at its start. The outline is left in the work lists koor
// and linep, each line carrying the display entry it came from.
#include "selection.h"

#include "object_parts.h"

#include "display_entries.h"
#include "display_list.h"
#include "drawing_services.h"
#include "geometry.h"
#include "view_geometry.h"

#include "qm_dim.h"
#include "qm_display_records.h"
#include "qm_kernel_arrays.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_work_records.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace area_detail {
namespace {

constexpr float kEqualHeight = 0.00001f;
constexpr float kSamePoint = 0.005f;
constexpr float kNoBest = 10000.0f;

// Modes of appendAreaPoint.
constexpr short kFirstPoint = 1;
constexpr short kNextPoint = 3;
constexpr short kLastPoint = 5;

struct Point3 {
  float x, y, z;
};

// One candidate segment: its ends, display entry and edge index.
struct Segment {
  Point3 a, b;
  std::int32_t entry;
  std::int16_t edge;
};

struct VisitedPair {
  std::int32_t entry = -1;
  std::int16_t edge = -1;
};
using VisitedList = std::array<VisitedPair, kAreaVisitedPairs>;

bool walkedApplication(std::uint8_t type) {
  switch (type) {
    case 1: case 3: case 8: case 10: case 11: case 12: case 13:
      return true;
    default:
      return false;
  }
}

bool near(const Point3& p, const Point3& q) {
  return std::fabs(p.x - q.x) < kSamePoint && std::fabs(p.y - q.y) < kSamePoint &&
         std::fabs(p.z - q.z) < kSamePoint;
}

// Calls `visit` with every segment of the entry: the display line of a
// line-like entry, every side of a surface. Loads the entry's line or
// surface record.
template <typename Visit>
void forEachSegment(const DisplayEntry& entry, Visit visit) {
  visitDisplayEntry(entry, DisplayEntryVisitor{
      [&visit](const DisplayEntry& e, const DisplayLineRecord& line) {
        visit(Segment{{line.x1, line.y1, line.z1}, {line.x2, line.y2, line.z2}, e.number, 1});
      },
      [&visit](const DisplayEntry& e, const DisplaySurfaceRecord& surface) {
        forEachSurfaceSide(surface, [&](const DisplaySurfaceEdge& from,
                                        const DisplaySurfaceEdge& to, std::int32_t i) {
          visit(Segment{{from.x, from.y, from.z}, {to.x, to.y, to.z}, e.number,
                        static_cast<std::int16_t>(i)});
        });
      }});
}

// Perpendicular distance of P from the segment A-B in the current view;
// false when the foot lies outside the segment or the segment is too short.
bool areaDistance(Point3 p, Point3 a, Point3 b, float& distance) {
  transform(&p.x, &p.y, &p.z);
  transform(&a.x, &a.y, &a.z);
  transform(&b.x, &b.y, &b.z);
  float ux = 0, uy = 0, length = 0;
  if (functionvektorparameter2d_short(&a.x, &a.y, &b.x, &b.y, &ux, &uy, &length) == 0)
    return false;
  const float qx1 = p.x + uy, qy1 = p.y - ux;
  const float qx2 = p.x - uy, qy2 = p.y + ux;
  float fx = 0, fy = 0;
  if (functionschnittpunkt_short(&a.x, &a.y, &b.x, &b.y, &qx1, &qy1, &qx2, &qy2, &fx, &fy) == 0)
    return false;
  if (functionpointonline_short(&fx, &fy, &a.x, &a.y, &b.x, &b.y) == 0) return false;
  distance = std::hypot(fx - p.x, fy - p.y);
  return true;
}

// Appends a point (every mode) and, for modes 3 and 5, the line from the
// previous point carrying `entry` with the drawing's line settings. False
// when the work lists are full.
bool appendAreaPoint(std::int32_t entry, short mode, const Point3& point) {
  if (talvosys.pointRangeEnd >= koor_ad.upper[1] || talvosys.lineRangeEnd >= linep_ad.upper[1])
    return false;
  ++talvosys.pointRangeEnd;
  workPoint(talvosys.pointRangeEnd) = ModelPoint{point.x, point.y, point.z};
  if (mode == kFirstPoint) return true;
  ++talvosys.lineRangeEnd;
  WorkLine& line = workLine(talvosys.lineRangeEnd);
  line = WorkLine{};
  line.startPoint = static_cast<std::int16_t>(talvosys.pointRangeEnd - 1);
  line.endPoint = talvosys.pointRangeEnd;
  std::memcpy(line.color, zeichnung.OutlineColor, sizeof line.color);
  std::memcpy(line.secondColor, zeichnung.Surface_FillColor, sizeof line.secondColor);
  line.opacity = 100;
  line.pen = zeichnung.Line_Pen;
  line.width = zeichnung.Line_Width;
  line.lineType = zeichnung.LineType;
  line.layer = zeichnung.Layer;
  line.displayEntry = entry;
  return true;
}

// The state of one step of the walk.
struct Step {
  const VisitedList& visited;
  int count;
  Point3 end;
  float height;
  short heading;
  float bestTurn = kNoBest;
  bool chosen = false;
  Point3 farEnd{};
  std::int32_t entry = 0;
  std::int16_t edge = 0;
  short angle = 0;
};

bool isVisited(const Step& step, const Segment& s) {
  const int limit = step.count < kAreaVisitedPairs ? step.count : kAreaVisitedPairs;
  for (int i = 0; i < limit; ++i)
    if (step.visited[static_cast<std::size_t>(i)].entry == s.entry &&
        step.visited[static_cast<std::size_t>(i)].edge == s.edge)
      return true;
  return false;
}

void testAreaSegment(const Segment& s, Step& step) {
  if (isVisited(step, s)) return;
  if (std::fabs(s.a.z - step.height) >= kEqualHeight ||
      std::fabs(s.b.z - step.height) >= kEqualHeight)
    return;
  Point3 from, to;
  if (near(s.a, step.end)) {
    from = s.a, to = s.b;
  } else if (near(s.b, step.end)) {
    from = s.b, to = s.a;
  } else {
    return;
  }
  const short angle = areaDirectionAngle(to.x - from.x, to.y - from.y);
  int turn = angle - step.heading;
  if (turn < 0) turn += 360;
  if (turn >= 361) turn -= 360;
  if (turn == 180 || static_cast<float>(turn) >= step.bestTurn) return;
  step.bestTurn = static_cast<float>(turn);
  step.chosen = true;
  step.farEnd = to;
  step.entry = s.entry;
  step.edge = s.edge;
  step.angle = angle;
}


short walkAreaBoundary(const Segment& start, VisitedList& visited) {
  HeldSurfaceRecord saved;
  if (!appendAreaPoint(start.entry, kFirstPoint, start.a) ||
      !appendAreaPoint(start.entry, kNextPoint, start.b))
    return 0;
  int count = 1;
  Point3 end = start.b;
  short heading = areaDirectionAngle(start.b.x - start.a.x, start.b.y - start.a.y);
  const float height = start.b.z;
  for (;;) {
    Step step{visited, count, end, height, heading};
    walkDisplayList({}, [&step](const DisplayEntry& entry) {
      if (!walkedApplication(entry.index.applicationType)) return;
      forEachSegment(entry, [&step](const Segment& s) { testAreaSegment(s, step); });
    });
    // A walk that would pass the visited list ends as a failed one.
    if (!step.chosen || count >= kAreaVisitedPairs) {
      appendAreaPoint(0, kLastPoint, end);
      return 0;
    }
    end = step.farEnd;
    visited[static_cast<std::size_t>(count)] = VisitedPair{step.entry, step.edge};
    heading = step.angle;
    if (near(end, start.a)) return appendAreaPoint(step.entry, kLastPoint, end) ? 1 : 0;
    ++count;
    if (!appendAreaPoint(step.entry, kNextPoint, end)) return 0;
  }
}

}  // namespace
}  // namespace area_detail


short areaDirectionAngle(float dx, float dy) {
  short angle = static_cast<short>(std::atan(dy / (dx + 0.00001f)) * 57.29577951f);
  if (dx < -0.00001f)
    angle = static_cast<short>(angle + 180);
  else if (dy < -0.00001f)
    angle = static_cast<short>(angle + 360);
  return angle;
}

short qmCAD_getAreaSurface(Widget, float x, float y, float z) {
  using namespace area_detail;
  VisitedList visited{};
  const Point3 point{x, y, z};
  float best = kNoBest;
  bool found = false;
  Segment start{};
  walkDisplayList({}, [&](const DisplayEntry& entry) {
    if (object_parts::lineLikeEntry(entry.index.displayKind) &&
        !walkedApplication(entry.index.applicationType))
      return;
    forEachSegment(entry, [&](const Segment& s) {
      if (std::fabs(s.a.z - s.b.z) >= kEqualHeight) return;
      float distance = 0;
      if (!areaDistance(point, s.a, s.b, distance) || !(distance < best)) return;
      best = distance;
      start = s;
      found = true;
    });
  });
  if (!found) return 0;
  visited[0] = VisitedPair{start.entry, start.edge};
  return walkAreaBoundary(start, visited);
}
