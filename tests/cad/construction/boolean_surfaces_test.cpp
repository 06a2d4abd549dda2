// The surface engine of the Boolean command on surfaces of a drawing on
// disk: both read into the work lists as the command reads them, combined,
// and the result surfaces read back into their contours and areas.
#include "construction_drawing.h"

#include "boolean_operations.h"
#include "construction_commands.h"
#include "surface_writers.h"
#include "work_ranges.h"

#include "qm_fields.h"

#include <array>
#include <cmath>
#include <string>
#include <vector>

// A namespace of its own: the tests may be built in unity batches.
namespace boolean_surfaces_test {

using Point = std::array<float, 3>;
using Polygon = std::vector<Point>;

struct Look {
  const char* color = "black";
  std::uint8_t pen = 1;
  std::uint8_t layer = 1;
  std::uint8_t flags = 0;
  const char* attribute = "";
};

Polygon rectangle(float x0, float y0, float x1, float y1, float z = 0) {
  return {{x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z}};
}

class BooleanSurfaces : public talvo_test::ConstructionDrawing {
 protected:
  // A surface of application type 10 with the polygons as contour parts.
  static long surface(const std::vector<Polygon>& polygons, const Look& look = {}) {
    resetlinep();
    short point = 0, line = 0;
    for (const Polygon& polygon : polygons) {
      const short first = static_cast<short>(point + 1);
      for (const Point& p : polygon) koor[++point] = {p[0], p[1], p[2]};
      for (std::size_t i = 0; i < polygon.size(); ++i) {
        WorkLine& l = linep[++line];
        l = {};
        l.startPoint = static_cast<short>(first + i);
        l.endPoint = static_cast<short>(i + 1 < polygon.size() ? first + i + 1 : first);
        qm_field::fillFixed(l.color, look.color);
        qm_field::fillFixed(l.secondColor, "grey90");
        l.pen = look.pen;
        l.width = 1;
        l.lineType = 1;
        l.opacity = 100;
      }
    }
    talvosys.pointRangeStart = talvosys.lineRangeStart = 1;
    talvosys.pointRangeEnd = point;
    talvosys.lineRangeEnd = line;
    zeichnung.Layer = look.layer;
    qmCAD_SyncEntry2Model(nullptr, kSyncMark);
    const long n = functionaddnewsurf_lng(10, look.flags, 255, look.attribute, &linep_ad, linep,
                                          &koor_ad, koor);
    qmCAD_SyncEntry2Model(nullptr, kSyncDraw);
    zeichnung.Layer = 1;
    return n;
  }

  // Both surfaces read into the work lists as the command reads them, and
  // the engine's result.
  static short combine(long first, long second, short code) {
    resetlinep();
    short arcs = 0;
    EXPECT_NE(functionreadindex_short(&first), 0);
    EXPECT_NE(functionreadsurf_short(nullptr, -1, &arcs, nullptr), 0);
    const long line1 = talvosys.lineRangeStart;
    EXPECT_NE(functionreadindex_short(&second), 0);
    EXPECT_NE(functionreadsurf_short(nullptr, -1, &arcs, nullptr), 0);
    const long line2 = talvosys.lineRangeStart;
    return functionboolsurfaces_short(nullptr, line1, line2, code);
  }

  // The contour parts of surface n, each with the look of its lines.
  struct Part {
    Polygon corners;
    std::vector<std::string> colors;
  };
  static std::vector<Part> parts(long n) {
    resetlinep();
    short arcs = 0;
    EXPECT_NE(functionreadindex_short(&n), 0);
    EXPECT_NE(functionreadsurf_short(nullptr, -1, &arcs, nullptr), 0);
    std::vector<Part> result;
    short previousEnd = 0;
    for (short i = talvosys.lineRangeStart; i <= talvosys.lineRangeEnd; ++i) {
      const WorkLine& l = linep[i];
      const ModelPoint& s = koor[l.startPoint];
      const ModelPoint& pe = koor[previousEnd];
      if (previousEnd == 0 || s.x != pe.x || s.y != pe.y || s.z != pe.z) result.emplace_back();
      result.back().corners.push_back({s.x, s.y, s.z});
      result.back().colors.push_back(qm_field::trimmedBlanks(qm_field::text(l.color)));
      previousEnd = l.endPoint;
    }
    return result;
  }
  // Newell's sums of every part: the signed area vector, holes counted
  // negative when they run the other way.
  static std::array<double, 3> areaVector(long n) {
    std::array<double, 3> sum{0, 0, 0};
    for (const Part& part : parts(n)) {
      const Polygon& c = part.corners;
      for (std::size_t i = 0; i < c.size(); ++i) {
        const Point& p = c[i];
        const Point& q = c[(i + 1) % c.size()];
        sum[0] += 0.5 * (p[1] - q[1]) * (p[2] + q[2]);
        sum[1] += 0.5 * (p[2] - q[2]) * (p[0] + q[0]);
        sum[2] += 0.5 * (p[0] - q[0]) * (p[1] + q[1]);
      }
    }
    return sum;
  }
  static long records() { return functiongetmaxrecords_lng(); }
};

// The two unit squares of the overlapping pair, B shifted 0.5 in x.
struct SquarePairCase {
  const char* what;
  short code;
  std::vector<double> areas;  // of the result surfaces, in any order
};

TEST_F(BooleanSurfaces, OverlappingSquaresByEveryCode) {
  const SquarePairCase cases[] = {
      {"union: one surface of 4 corners", 445, {1.5}},
      {"intersection", 443, {0.5}},
      {"B minus A", 446, {0.5}},
      {"B minus A, erasing variant", 447, {0.5}},
      {"B minus A, by number only", 448, {0.5}},
      {"both without the common part: two surfaces", 444, {0.5, 0.5}},
  };
  for (const SquarePairCase& c : cases) {
    SCOPED_TRACE(c.what);
    const long a = surface({rectangle(0, 0, 1, 1)});
    const long b = surface({rectangle(0.5F, 0, 1.5F, 1)});
    ASSERT_NE(combine(a, b, c.code), 0);
    ASSERT_EQ(records(), b + static_cast<long>(c.areas.size()));
    for (long n = b + 1; n <= records(); ++n) {
      const auto area = areaVector(n);
      EXPECT_NEAR(area[2], c.areas[static_cast<std::size_t>(n - b - 1)], 1e-5) << n;
      EXPECT_NEAR(area[0], 0, 1e-9);
      const auto p = parts(n);
      ASSERT_EQ(p.size(), 1U);
      EXPECT_EQ(p[0].corners.size(), 4U);
      const auto r = record(n);
      EXPECT_EQ(r.geometryKind, 2);
      EXPECT_EQ(r.applicationType, 10);
    }
    // The operands are left to the command.
    EXPECT_GT(record(a).dataOffset, 0);
    EXPECT_GT(record(b).dataOffset, 0);
  }
}

TEST_F(BooleanSurfaces, SmallSquareCutOutOfALargeOneLeavesAHole) {
  const long small = surface({rectangle(1.5F, 1.5F, 2.5F, 2.5F)});
  const long large = surface({rectangle(0, 0, 4, 4)});
  ASSERT_NE(combine(small, large, 446), 0);
  ASSERT_EQ(records(), large + 1);
  const auto p = parts(large + 1);
  ASSERT_EQ(p.size(), 2U);
  EXPECT_EQ(p[0].corners.size() + p[1].corners.size(), 8U);
  EXPECT_NEAR(areaVector(large + 1)[2], 15, 1e-5);
  // Outer anticlockwise, hole clockwise about the normal (0, 0, 1).
  EXPECT_EQ(p[0].corners.size(), 4U);
}

TEST_F(BooleanSurfaces, ResultTakesBsRecordAndTheLookOfTheEdgesItLiesOn) {
  const long a = surface({rectangle(0, 0, 1, 1)}, {.color = "red", .pen = 3, .layer = 4});
  const long b = surface({rectangle(0.5F, 0, 1.5F, 1)},
                         {.color = "blue", .pen = 2, .layer = 7, .flags = 0x80 | 0x01,
                          .attribute = "q=1;"});
  ASSERT_NE(combine(a, b, 446), 0);
  const long n = b + 1;
  const auto r = record(n);
  EXPECT_EQ(r.layer, 7);
  EXPECT_EQ(r.flags, 0x01);
  EXPECT_EQ(attributeOf(n), "q=1;");
  const auto p = parts(n);
  ASSERT_EQ(p.size(), 1U);
  int red = 0;
  for (std::size_t i = 0; i < p[0].corners.size(); ++i) {
    const Point& s = p[0].corners[i];
    const Point& e = p[0].corners[(i + 1) % p[0].corners.size()];
    const bool onA = s[0] == 1.0F && e[0] == 1.0F;
    EXPECT_EQ(p[0].colors[i], onA ? "red" : "blue") << s[0] << "," << s[1];
    red += onA ? 1 : 0;
  }
  EXPECT_EQ(red, 1);
}

TEST_F(BooleanSurfaces, EdgesOffTheStepGridKeepTheLookOfTheEdgesTheyLieOn) {
  // B minus A for widths of A off the plane's integer steps: the corners of
  // the result, rounded to those steps, lie a little beside A's right side,
  // and the edge there still takes A's look.
  for (const float width : {1.2345678F, 0.7654321F, 2.0000049F}) {
    const long a = surface({rectangle(0, 0, width, 1)}, {.color = "red"});
    const long b = surface({rectangle(0.5F, 0, width + 0.5F, 1)}, {.color = "blue"});
    ASSERT_NE(combine(a, b, 446), 0) << width;
    const auto p = parts(b + 1);
    ASSERT_EQ(p.size(), 1U) << width;
    int red = 0;
    for (std::size_t i = 0; i < p[0].corners.size(); ++i) {
      const Point& s = p[0].corners[i];
      const Point& e = p[0].corners[(i + 1) % p[0].corners.size()];
      const bool onA = std::fabs(s[0] - width) < 1e-4F && std::fabs(e[0] - width) < 1e-4F;
      EXPECT_EQ(p[0].colors[i], onA ? "red" : "blue") << width << ": " << s[0] << "," << s[1];
      red += onA ? 1 : 0;
    }
    EXPECT_EQ(red, 1) << width;
  }
}

TEST_F(BooleanSurfaces, WorksInAnyPlane) {
  // Vertical squares in the plane y = 2, the second one tilted by float
  // rounding only.
  const Polygon a = {{0, 2, 0}, {1, 2, 0}, {1, 2, 1}, {0, 2, 1}};
  const Polygon b = {{0.5F, 2, 0}, {1.5F, 2, 0}, {1.5F, 2.0001F, 1}, {0.5F, 2, 1}};
  const long first = surface({a});
  const long second = surface({b});
  ASSERT_NE(combine(first, second, 445), 0);
  const auto area = areaVector(second + 1);
  EXPECT_NEAR(std::fabs(area[1]), 1.5, 1e-3);
  for (const Part& part : parts(second + 1))
    for (const Point& p : part.corners) EXPECT_NEAR(p[1], 2, 0.0005);
}

TEST_F(BooleanSurfaces, ACircleTakesPartByItsChords) {
  qmCAD_SyncEntry2Model(nullptr, kSyncMark);
  const long circle = functionaddnewpolygcircle_short(nullptr, 0, 0, 0, 1, 360, 0, 0, 1, 1, 0, 0,
                                                      0, 0, 0, 0, 0, 0, "");
  qmCAD_SyncEntry2Model(nullptr, kSyncDraw);
  ASSERT_GT(circle, 0);
  const long square = surface({rectangle(0, 0, 2, 2)});
  ASSERT_NE(combine(circle, square, 443), 0);
  // A quarter of the 36-gon inscribed in the unit circle.
  EXPECT_NEAR(areaVector(square + 1)[2], 4.5 * std::sin(M_PI / 18), 1e-5);
  EXPECT_EQ(parts(square + 1).front().corners.size(), 9U + 2U);
}

TEST_F(BooleanSurfaces, AContourEndsWhereTheNextLineStartsElsewhere) {
  // The first operand's two squares follow each other in the work lines
  // without a jump line between them; the bar joins them.
  const long bar = surface({rectangle(0.5F, 0.25F, 3.5F, 0.75F)});
  const Polygon polygons[] = {rectangle(0, 0, 1, 1), rectangle(3, 0, 4, 1),
                              rectangle(0.5F, 0.25F, 3.5F, 0.75F)};
  resetlinep();
  short n = 0;
  for (const Polygon& polygon : polygons)
    for (std::size_t i = 0; i < polygon.size(); ++i) {
      ++n;
      koor[n] = {polygon[i][0], polygon[i][1], polygon[i][2]};
      WorkLine& l = linep[n];
      l = {};
      l.startPoint = n;
      l.endPoint = static_cast<short>(i + 1 < polygon.size() ? n + 1 : n + 1 - polygon.size());
      l.lineType = 1;
    }
  talvosys.pointRangeStart = talvosys.lineRangeStart = 1;
  talvosys.pointRangeEnd = talvosys.lineRangeEnd = n;
  long record = bar;
  ASSERT_NE(functionreadindex_short(&record), 0);
  ASSERT_NE(functionboolsurfaces_short(nullptr, 1, 9, 445), 0);
  const auto p = parts(bar + 1);
  ASSERT_EQ(p.size(), 1U);
  EXPECT_EQ(p[0].corners.size(), 12U);
  EXPECT_NEAR(std::fabs(areaVector(bar + 1)[2]), 3.0, 1e-4);
}

TEST_F(BooleanSurfaces, RefusalsWriteNothing) {
  struct Refusal {
    const char* what;
    Polygon a, b;
    short code;
  };
  const Refusal refusals[] = {
      {"not in one plane", rectangle(0, 0, 1, 1, 0), rectangle(0.5F, 0, 1.5F, 1, 1), 445},
      {"first without area", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, rectangle(0, 0, 1, 1), 445},
      {"disjoint squares intersected", rectangle(0, 0, 1, 1), rectangle(3, 0, 4, 1), 443},
      {"second inside the first, subtracted", rectangle(0, 0, 4, 4), rectangle(1, 1, 2, 2), 446},
      {"solid code", rectangle(0, 0, 1, 1), rectangle(0.5F, 0, 1.5F, 1), 45},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.what);
    const long a = surface({r.a});
    const long b = surface({r.b});
    const auto data = dataFile();
    const auto index = talvo_test::readBytes(dir_ + "/plan.iii");
    EXPECT_EQ(combine(a, b, r.code), 0);
    EXPECT_EQ(dataFile(), data);
    EXPECT_EQ(talvo_test::readBytes(dir_ + "/plan.iii"), index);
  }
}

}  // namespace boolean_surfaces_test
