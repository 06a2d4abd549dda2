// The Bezier and spline forms on the test's own work lists: sample counts,
// points on the curves, the look of the first control line, degenerate
// control polygons and work ranges that do not start at 1.
#include "work_lists.h"

#include "drawing_records.h"
#include "surface_writers.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

struct Q {
  float x, y, z;
};

// The curve lines take their look from two places: colour, pen, type and width from the first
// control line, second colour and opacity from polygheader. SetUp fills that header so that
// expectChainInFirstLook can tell its values from a cleared one.
class CurveForms : public talvo_test::WorkLists {
 protected:
  void SetUp() override {
    WorkLists::SetUp();
    polygheader = SurfaceHeader{};
    std::snprintf(polygheader.fillColor, sizeof polygheader.fillColor, "%s", "wheat");
    polygheader.opacity = 70;
  }

  // The control polygon as points first.. and lines from `firstLine` on;
  // line 1 red with pen 3, type 4, width 2, the others blue.
  static void polygon(const std::vector<Q>& points, int first = 1, int firstLine = 1) {
    for (std::size_t i = 0; i < points.size(); ++i)
      workPoint(first + static_cast<int>(i)) = {points[i].x, points[i].y, points[i].z};
    for (std::size_t i = 1; i < points.size(); ++i) {
      WorkLine line{};
      line.startPoint = static_cast<std::int16_t>(first + static_cast<int>(i) - 1);
      line.endPoint = static_cast<std::int16_t>(first + static_cast<int>(i));
      std::snprintf(line.color, sizeof line.color, "%s", i == 1 ? "red" : "blue");
      line.pen = i == 1 ? 3 : 1;
      line.lineType = i == 1 ? 4 : 1;
      line.width = i == 1 ? 2 : 1;
      workLine(firstLine + static_cast<int>(i) - 1) = line;
    }
    talvosys.pointRangeStart = static_cast<std::int16_t>(first);
    talvosys.pointRangeEnd = static_cast<std::int16_t>(first + static_cast<int>(points.size()) - 1);
    talvosys.lineRangeStart = static_cast<std::int16_t>(firstLine);
    // The size becomes an int before the subtraction, so a short polygon gives an end below the
    // start instead of wrapping round. With firstLine = 9, one point gives end 8 and no point
    // gives end 7. The tests expect 8 after either call, so a form has to write the end itself.
    talvosys.lineRangeEnd =
        static_cast<std::int16_t>(firstLine + static_cast<int>(points.size()) - 2);
  }

  static int pointCount() { return talvosys.pointRangeEnd - talvosys.pointRangeStart + 1; }
  static const ModelPoint& point(int k) {
    return workPoint(talvosys.pointRangeStart + k - 1);
  }

  // Every line joins neighbouring curve points in the first control line's look.
  static void expectChainInFirstLook() {
    // The chain is open: 41 points need 40 lines, and no line leads back to the first point.
    EXPECT_EQ(talvosys.lineRangeEnd - talvosys.lineRangeStart + 1, pointCount() - 1);
    for (int n = talvosys.lineRangeStart; n <= talvosys.lineRangeEnd; ++n) {
      SCOPED_TRACE(n);
      const WorkLine& line = workLine(n);
      const int k = n - talvosys.lineRangeStart;
      EXPECT_EQ(line.startPoint, talvosys.pointRangeStart + k);
      EXPECT_EQ(line.endPoint, talvosys.pointRangeStart + k + 1);
      EXPECT_EQ(std::string(line.color), "red");
      EXPECT_EQ(std::string(line.secondColor), "wheat");
      EXPECT_EQ(line.opacity, 70);
      EXPECT_EQ(line.pen, 3);
      EXPECT_EQ(line.lineType, 4);
      EXPECT_EQ(line.width, 2);
      EXPECT_EQ(line.chordMarker, 0);
    }
  }
};

TEST_F(CurveForms, BezierOfThreePointsHas41PointsEndingAtTheLast) {
  polygon({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}});
  EXPECT_EQ(functionformarea2bezier_short(), -1);
  ASSERT_EQ(pointCount(), 41);
  EXPECT_EQ(point(1).x, 0.0f);
  // Point 21 of 41 lies at t = 20/40 = 0.5. The expected values are those of a cubic with the last
  // control point counted twice: x = 3/8 * 1 + 3/8 * 2 + 1/8 * 2 = 1.375 and y = 3/8 * 1 = 0.375.
  // A plain quadratic would pass through (1, 0.5) instead.
  EXPECT_NEAR(point(21).x, 1.375f, 0.00001f);
  EXPECT_NEAR(point(21).y, 0.375f, 0.00001f);
  EXPECT_EQ(point(21).z, 0.0f);
  EXPECT_EQ(point(41).x, 2.0f);
  EXPECT_EQ(point(41).y, 0.0f);
  expectChainInFirstLook();
}

TEST_F(CurveForms, SplineOfTwoPointsSamplesSixteenSteps) {
  polygon({{0, 0, 0}, {1, 0, 0}});
  EXPECT_EQ(functionformarea2spline_short(), -1);
  ASSERT_EQ(pointCount(), 17);
  // The samples are not evenly spaced even on a straight chord: an even step would be 1/16 =
  // 0.0625. The value agrees with 0.75 t + 0.25 t^3 at t = 1/16, which is 0.046875 + 0.000061.
  EXPECT_NEAR(point(2).x, 0.046936f, 0.000001f);
  EXPECT_EQ(point(17).x, 1.0f);
  EXPECT_EQ(point(17).y, 0.0f);
  expectChainInFirstLook();
}

TEST_F(CurveForms, EveryGivenSplinePointIsASample) {
  // Chords whose sixteenths do not add up exactly to the chord.
  const std::vector<Q> given = {{0, 0, 0}, {0.3f, 0.7f, 0.1f}, {1.1f, 0.9f, 0}, {1.7f, 0.2f, 0.4f}};
  polygon(given, 5, 3);
  functionformarea2spline_short();
  EXPECT_EQ(talvosys.pointRangeStart, 5);
  EXPECT_EQ(talvosys.lineRangeStart, 3);
  ASSERT_EQ(pointCount(), 16 * 3 + 1);
  for (std::size_t k = 0; k < given.size(); ++k) {
    SCOPED_TRACE(k);
    // Each chord adds 16 samples, so given point k, counted from 0, is sample 16 k + 1: samples 1,
    // 17, 33 and 49.
    const ModelPoint& sample = point(16 * static_cast<int>(k) + 1);
    EXPECT_NEAR(sample.x, given[k].x, 0.00001f);
    EXPECT_NEAR(sample.y, given[k].y, 0.00001f);
    EXPECT_NEAR(sample.z, given[k].z, 0.00001f);
  }
  expectChainInFirstLook();
}

TEST_F(CurveForms, EqualSplineNeighboursCountOnce) {
  polygon({{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {2, 1, 0}});
  functionformarea2spline_short();
  // The doubled point leaves three different points and so two chords: 2 * 16 + 1 = 33 samples. A
  // chord of length zero must not reach a division, which the finiteness check below would show.
  ASSERT_EQ(pointCount(), 33);
  for (int k = 1; k <= pointCount(); ++k) {
    EXPECT_TRUE(std::isfinite(point(k).x) && std::isfinite(point(k).y)) << k;
  }
  EXPECT_NEAR(point(17).x, 1.0f, 0.00001f);
  EXPECT_NEAR(point(33).y, 1.0f, 0.00001f);
}

TEST_F(CurveForms, FewerThanTwoControlPointsGiveAnEmptyOrOnePointRange) {
  // A point at the start of the range and nothing behind it: the forms
  // must not read a line that does not belong to the range.
  struct Case {
    const char* name;
    short (*form)();
    int points;
    int expectedPoints;
  };
  // The two forms differ for a single point: the Bezier keeps it as its one sample, the spline
  // returns an empty range. Two equal points count as one for the spline, so the line that
  // polygon() wrote for them must leave the range again.
  const Case cases[] = {{"spline, one point", functionformarea2spline_short, 1, 0},
                        {"spline, no point", functionformarea2spline_short, 0, 0},
                        {"Bezier, one point", functionformarea2bezier_short, 1, 1},
                        {"Bezier, no point", functionformarea2bezier_short, 0, 0},
                        {"spline, one point twice", functionformarea2spline_short, 2, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Q> points(static_cast<std::size_t>(c.points), Q{4, 5, 6});
    polygon(points, 7, 9);
    EXPECT_EQ(c.form(), -1);
    EXPECT_EQ(talvosys.pointRangeStart, 7);
    EXPECT_EQ(pointCount(), c.expectedPoints);
    EXPECT_EQ(talvosys.lineRangeEnd, 8);
    if (c.expectedPoints == 1) {
      EXPECT_EQ(point(1).x, 4.0f);
    }
  }
}

TEST_F(CurveForms, BezierOfManyPointsStaysFinite) {
  std::vector<Q> points;
  for (int k = 0; k < 1200; ++k)
    points.push_back({static_cast<float>(k) / 100.0f, static_cast<float>(k % 7), 0});
  polygon(points);
  // A binomial coefficient of degree 1199 exceeds the range of double, so weights computed
  // directly would turn infinite. A Bezier curve stays within the hull of its control points, here
  // x from 0 to 11.99, which gives the bounds checked below.
  functionformarea2bezier_short();
  ASSERT_EQ(pointCount(), 41);
  EXPECT_EQ(point(1).x, 0.0f);
  for (int k = 1; k <= 41; ++k) {
    SCOPED_TRACE(k);
    EXPECT_TRUE(std::isfinite(point(k).x));
    EXPECT_GE(point(k).x, 0.0f);
    EXPECT_LE(point(k).x, 12.0f);
  }
  EXPECT_EQ(point(41).x, 11.99f);
}

}  // namespace
