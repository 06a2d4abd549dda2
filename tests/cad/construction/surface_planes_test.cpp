// The shared surface functions: planes and plan boxes of display surfaces,
// the plane of the work-range contour, the box appended to an empty work
// range, the corner test against the work-range polygon, the height along
// a rising segment, the printout of the work range and the search for the
// last entry of a kind.
#include "drawing_test.h"
#include "talvo_test.h"
#include "work_lists.h"
#include "work_shapes.h"

#include "construction_commands.h"
#include "drawing_files.h"
#include "drawing_records.h"
#include "hidden_records.h"
#include "work_ranges.h"

#include "qm_dim.h"
#include "qm_display_records.h"
#include "qm_kernel_arrays.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_work_records.h"

#include <array>
#include <string>
#include <vector>

namespace surface_planes_test {

using talvo_test::WorkLists;

// Runs the plane, box, height and search functions on small shapes whose results can be worked out
// by hand. Input reaches them by three routes: a display surface record built in memory, plain
// arguments, or the shared work range, which outline fills before the call and from which the
// plane and range globals are read back. The search tests at the end use an opened drawing with
// written squares instead. Because the work range and plane are shared state, the tests set up
// their contour again before a further call.
class SurfacePlanes : public WorkLists {};

// A display surface over the given edge points.
struct DisplaySurface {
  explicit DisplaySurface(const std::vector<std::array<float, 3>>& points) : edges(points.size()) {
    for (std::size_t i = 0; i < points.size(); ++i) {
      edges[i].x = points[i][0];
      edges[i].y = points[i][1];
      edges[i].z = points[i][2];
    }
    // The record only points into the vector held beside it, so the vector must keep its size
    // after this line, and a copied DisplaySurface would still point at the edges of the one it
    // was copied from.
    record.edges = edges.data();
    record.edgeCount = static_cast<std::uint32_t>(edges.size());
  }
  std::vector<DisplaySurfaceEdge> edges;
  DisplaySurfaceRecord record{};
};

// With no points the box keeps its starting limits, 10000 for the minima and -10000 for the
// maxima, so a minimum above its maximum tells a caller that nothing was covered.
TEST(DisplaySurfacePlanes, BoxCoversTheEdgePointsAndStaysInvertedWithoutThem) {
  DisplaySurface empty({});
  qmCAD_CalcPicsurfBoundingBox(&empty.record);
  EXPECT_EQ(empty.record.boxMinX, 10000.0f);
  EXPECT_EQ(empty.record.boxMinY, 10000.0f);
  EXPECT_EQ(empty.record.boxMaxX, -10000.0f);
  EXPECT_EQ(empty.record.boxMaxY, -10000.0f);

  // The four limits come from different points: -2 from the first, -1 and 3 from the second, 7
  // from the third. The z values vary only to show that they leave the plan box alone.
  DisplaySurface surface({{-2, 5, 9}, {3, -1, -9}, {1, 7, 0}});
  qmCAD_CalcPicsurfBoundingBox(&surface.record);
  EXPECT_EQ(surface.record.boxMinX, -2.0f);
  EXPECT_EQ(surface.record.boxMinY, -1.0f);
  EXPECT_EQ(surface.record.boxMaxX, 3.0f);
  EXPECT_EQ(surface.record.boxMaxY, 7.0f);
}

// The normal points against the right-hand rule: the square runs counter-clockwise seen from
// above, yet c is -1. The planes satisfy ax + by + cz + d = 0, so at z = 2 the sum -1 * 2 + d
// gives d = 2.
TEST(DisplaySurfacePlanes, PlaneOfTheEdgePointsWithoutTheClosingPair) {
  const struct {
    const char* what;
    std::vector<std::array<float, 3>> points;
    double abcd[4];
  } cases[] = {
      {"unit square closed by a repeated first point",
       {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}},
       {0, 0, -1, 0}},
      {"d from the first point", {{0, 0, 2}, {1, 0, 2}, {1, 1, 2}, {0, 1, 2}, {0, 0, 2}}, {0, 0, -1, 2}},
      {"a wall face", {{0, 0, 0}, {0, 1, 0}, {0, 1, 1}, {0, 0, 1}, {0, 0, 0}}, {-1, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DisplaySurface surface(c.points);
    qmCAD_CalcPicsurfPlaneParameter(&surface.record);
    EXPECT_NEAR(surface.record.a, c.abcd[0], 1e-12);
    EXPECT_NEAR(surface.record.b, c.abcd[1], 1e-12);
    EXPECT_NEAR(surface.record.c, c.abcd[2], 1e-12);
    EXPECT_NEAR(surface.record.d, c.abcd[3], 1e-12);
  }
  DisplaySurface line({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
  // Points on one line span no plane. The fields are filled with 7 first, so that a result of
  // zeros could not pass for an untouched record.
  line.record.a = line.record.b = line.record.c = line.record.d = 7;
  qmCAD_CalcPicsurfPlaneParameter(&line.record);
  EXPECT_EQ(line.record.c, 7.0) << "a plane without area is left as it was";
  EXPECT_EQ(line.record.d, 7.0);
}

// Here the normal follows the right-hand rule, so a counter-clockwise contour gives c = 1 where
// the display surface function gives -1. Code that compares the two planes has to allow for the
// opposite sign.
TEST_F(SurfacePlanes, WorkRangePlaneIsTheUnitNormalOfTheContour) {
  outline({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  plane = PlaneRecord{};
  EXPECT_EQ(qmCad_Calculateplaneparameter(), 1);
  EXPECT_DOUBLE_EQ(plane.a, 0);
  EXPECT_DOUBLE_EQ(plane.b, 0);
  EXPECT_DOUBLE_EQ(plane.c, 1) << "counter-clockwise from above";

  outline({{0, 0}, {0, 4}, {4, 4}, {4, 0}});
  EXPECT_EQ(qmCad_Calculateplaneparameter(), 1);
  EXPECT_DOUBLE_EQ(plane.c, -1) << "clockwise, and normalised";

  // A 45-degree surface rising in y.
  outline({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  // Points count from 1, so 3 and 4 are the corners at y = 1. The edges (1, 0, 0) and (0, 1, 1)
  // have the cross product (0, -1, 1), which divided by the root of 2 gives the expected -0.7071
  // and 0.7071.
  workPoint(3).z = workPoint(4).z = 1;
  EXPECT_EQ(qmCad_Calculateplaneparameter(), 1);
  EXPECT_NEAR(plane.b, -0.70710678, 1e-7);
  EXPECT_NEAR(plane.c, 0.70710678, 1e-7);

  outline({{0, 0}, {1, 0}, {2, 0}});
  // Unlike the display surface function, this one clears the normal when the contour has no area
  // and reports it with 0. The fives prove that the zeros are written by the call.
  plane.a = plane.b = plane.c = 5;
  EXPECT_EQ(qmCad_Calculateplaneparameter(), 0);
  EXPECT_EQ(plane.a, 0);
  EXPECT_EQ(plane.b, 0);
  EXPECT_EQ(plane.c, 0);
}

TEST_F(SurfacePlanes, BoxOnAnEmptyWorkRangeTakesPointsOneToEightAndLinesOneToTwelve) {
  const float lo[3] = {0, 0, 0}, hi[3] = {1, 2, 3};
  const short one = 1;
  generatesolidbox4piclines(&lo[0], &lo[1], &lo[2], &hi[0], &hi[1], &hi[2], &one, &one, &one);
  EXPECT_EQ(talvosys.pointRangeStart, 1);
  EXPECT_EQ(talvosys.pointRangeEnd, 8);
  EXPECT_EQ(talvosys.lineRangeStart, 1);
  EXPECT_EQ(talvosys.lineRangeEnd, 12);
  // Point 7 holds the three upper limits together, so the order in which the corners are stored is
  // tested as well as their number.
  const ModelPoint& p7 = workPoint(7);
  EXPECT_EQ(p7.x, 1.0f);
  EXPECT_EQ(p7.y, 2.0f);
  EXPECT_EQ(p7.z, 3.0f);
}

TEST_F(SurfacePlanes, RectangleCornersAgainstTheWorkRangePolygon) {
  outline({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  const struct {
    const char* what;
    // Both x limits come before both y limits, so the arguments are not two corner points in turn.
    // In the last case the corners at x = 8 lie inside and those at x = 12 outside, which gives 0,
    // distinct from both clear results.
    float x1, x2, y1, y2;
    short result;
  } cases[] = {
      {"all inside", 2, 4, 2, 4, -1},
      {"none inside", 20, 24, 2, 4, 27},
      {"straddling the edge", 8, 12, 2, 4, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(functionsymbolinside_short(c.x1, c.x2, c.y1, c.y2), c.result);
  }
}

TEST(SurfaceHeights, HeightAlongARisingSegment) {
  const struct {
    const char* what;
    // The height is z1 plus the rise times the share of the run covered. Along x that is 0 + 2 *
    // 1/4 = 0.5. With dx zero the share is taken from y instead: (3 - 1) / 4 = 0.5, so 1 + 0.5 * 2
    // = 2.
    float dx, dy, px, py, x1, y1, z1, z2, height;
  } cases[] = {
      {"level segment", 4, 0, 3, 0, 0, 0, 2, 2, 2},
      {"rise below the zero tolerance", 4, 0, 3, 0, 0, 0, 2, 2.000001f, 2},
      {"along x", 4, 0, 1, 0, 0, 0, 0, 2, 0.5f},
      {"along y when dx is zero", 0, 4, 0, 3, 0, 1, 1, 3, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The two 99s stand between z1 and z2 and match no expected height, so a result that depended
    // on them would show.
    EXPECT_FLOAT_EQ(gettiefe_sng(c.dx, c.dy, c.px, c.py, c.x1, c.y1, c.z1, 99, 99, c.z2), c.height);
  }
}

// A line runs from its own point to the next, and the last one returns to point 1, so three points
// print three lines.
TEST_F(SurfacePlanes, WorkRangeIsPrintedLineByLine) {
  outline({{0, 0}, {1.5f, 0}, {0, 2}});
  testing::internal::CaptureStdout();
  zeigelineps();
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "1  P1:0.00 0.00 0.00 -> P2:1.50 0.00 0.00\n"
            "2  P1:1.50 0.00 0.00 -> P2:0.00 2.00 0.00\n"
            "3  P1:0.00 2.00 0.00 -> P2:0.00 0.00 0.00\n");
}

class LastEntitySearch : public talvo_test::KernelArraysDrawingTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(KernelArraysDrawingTest::SetUp());
    open();
    zeichnung.layerVisible[1] = 1;
  }
  // Asks both search functions and requires the same index from them. The starting values -5 and 5
  // are not valid outcomes, so an output the search failed to write is noticed: found must become
  // -1 with a hit and 0 without one.
  static std::int32_t last(short geometryKind, short applicationType) {
    std::int32_t result = -5;
    short found = 5;
    searchentitybygeomappl(&geometryKind, &applicationType, &result, &found);
    EXPECT_EQ(found, result != 0 ? -1 : 0);
    EXPECT_EQ(functionsearchlastentity_lng(&geometryKind, &applicationType), result);
    return result;
  }
};

TEST_F(LastEntitySearch, HighestReadableRecordOfTheKindOnADisplayedLayer) {
  ASSERT_EQ(talvo_test::writeSquares({{0, 0, 1}}, APPLICATION_NORMAL_SURFACE), 1);
  ASSERT_EQ(talvo_test::writeSquares({{2, 0, 1}}, APPLICATION_NORMAL_SURFACE), 2);
  ASSERT_EQ(talvo_test::writeSquares({{4, 0, 1}}, APPLICATION_OPEN_SURFACE), 3);
  EXPECT_EQ(last(GEOMETRY_SURFACE, APPLICATION_NORMAL_SURFACE), 2);
  EXPECT_EQ(last(GEOMETRY_SURFACE, APPLICATION_OPEN_SURFACE), 3);
  EXPECT_EQ(last(GEOMETRY_SOLID, APPLICATION_NORMAL), 0);
  // Record 2 was the highest normal surface, so erasing it moves the result down to record 1 while
  // the open surface at 3 is still skipped for its type.
  long erased = 2;
  eraseindex(&erased);
  EXPECT_EQ(last(GEOMETRY_SURFACE, APPLICATION_NORMAL_SURFACE), 1) << "erased entries are passed";
  zeichnung.layerVisible[1] = 0;
  EXPECT_EQ(last(GEOMETRY_SURFACE, APPLICATION_NORMAL_SURFACE), 0) << "hidden layers are passed";
}

}  // namespace surface_planes_test
