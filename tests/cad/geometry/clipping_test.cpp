// Tests of containment and clipping over the work lists and the window clip
// edges: point in polygon with its edge and vertex rules, segment against
// box, clipping to the active window, and the merging of collinear surface
// edges.
#include "work_lists.h"
#include "talvo_test.h"

#include "geometry.h"
#include "qm_parameters.h"
#include "qm_window_layout.h"
#include "qm_window_records.h"

#include <cstdint>

namespace {

using Polygon = talvo_test::WorkLists;
using SurfaceEdges = talvo_test::WorkLists;

TEST_F(Polygon, PointInPolygonWithNotchEdgesAndVertices) {
  outline({{0, 0}, {4, 0}, {4, 4}, {2, 1}, {0, 4}});
  const struct {
    const char* what;
    float x, y;
    short inside;
    float yAfter;
  } cases[] = {
      {"inside", 1, 2, -1, 2},
      {"in the notch", 2, 3, 0, 3},
      {"on the left edge, decided by the others", 0, 2, -1, 2},
      {"on the right edge, decided by the others", 4, 2, 0, 2},
      {"level with the notch's vertex", 1, 1, -1, 1.00005f},
      {"outside", 5, 2, 0, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    float y = c.y;
    EXPECT_EQ(functionpointinpolygon_short(&c.x, &y), c.inside);
    EXPECT_FLOAT_EQ(y, c.yAfter);
  }
}

TEST_F(Polygon, PointInPolygonOfFewOrNoLines) {
  const float x = 0.5f;
  float y = 0;
  EXPECT_EQ(functionpointinpolygon_short(&x, &y), 0);  // empty range
  outline({{0, 0}});                                   // one line of no length
  EXPECT_EQ(functionpointinpolygon_short(&x, &y), 0);
  outline({{0, 0}, {1, 0}});  // there and back
  EXPECT_EQ(functionpointinpolygon_short(&x, &y), 0);
  y = 0.5f;
  outline({{0, -1}, {1, 1}});
  EXPECT_EQ(functionpointinpolygon_short(&x, &y), 0);
}

// Far from the origin 0.00005 is less than one step of float: the raise
// must still move the ray off the vertex instead of counting forever.
TEST_F(Polygon, VertexRaiseMovesOnAtLargeCoordinates) {
  outline({{0, 4990}, {10, 4990}, {5, 5000}});
  const float x = 1;
  float y = 5000;
  EXPECT_EQ(functionpointinpolygon_short(&x, &y), 0);
  EXPECT_GT(y, 5000.0f);
  y = 4995;
  const float middle = 5;
  EXPECT_EQ(functionpointinpolygon_short(&middle, &y), -1);
}

TEST_F(Polygon, PointInPolygon3dAlongTheFirstLine) {
  // A square standing in the plane y = 1.
  const float corners[4][3] = {{0, 1, 0}, {2, 1, 0}, {2, 1, 2}, {0, 1, 2}};
  for (int i = 0; i < 4; ++i) {
    workPoint(i + 1) = ModelPoint{corners[i][0], corners[i][1], corners[i][2]};
    WorkLine line{};
    line.startPoint = static_cast<std::int16_t>(i + 1);
    line.endPoint = static_cast<std::int16_t>(i < 3 ? i + 2 : 1);
    workLine(i + 1) = line;
  }
  talvosys.lineRangeStart = 1;
  talvosys.lineRangeEnd = 4;
  const float one = 1, inside = 1.5f, outside = 3;
  EXPECT_EQ(functionpointinpolygon3d_short(&one, &one, &inside, &linep_ad, linep, &koor_ad, koor),
            -1);
  EXPECT_EQ(functionpointinpolygon3d_short(&one, &one, &outside, &linep_ad, linep, &koor_ad, koor),
            0);
}

TEST(Clipping, SegmentAgainstBox) {
  const struct {
    const char* what;
    float s[4];
    short relation;
  } cases[] = {
      {"on the border", {0, 0, 10, 0}, 0},
      {"inside", {1, 1, 9, 9}, 0},
      {"both ends left", {-5, 1, -1, 9}, 1},
      {"both ends above", {1, 11, 9, 12}, 1},
      {"second end outside", {5, 5, 15, 5}, 2},
      {"first end outside", {5, -5, 5, 5}, 3},
      {"across", {-5, 5, 15, 5}, 4},
      {"corner to corner outside", {-1, 5, 5, 11}, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(qmCAD_proofLineContactsBox(c.s[0], c.s[1], c.s[2], c.s[3], 0, 0, 10, 10), c.relation);
  }
}

TEST_F(Polygon, ClippingToTheActiveWindow) {
  getclip2boxparameters();
  zeichnung.currentWindow = 2;
  fenstergrenze[dim2(&fenstergrenze_ad, 2, 1)] = {0, 10};   // ymin
  fenstergrenze[dim2(&fenstergrenze_ad, 2, 2)] = {20, 0};   // xmin
  fenstergrenze[dim2(&fenstergrenze_ad, 2, 3)] = {0, 110};  // ymax
  fenstergrenze[dim2(&fenstergrenze_ad, 2, 4)] = {220, 0};  // xmax
  const struct {
    const char* what;
    float in[4];
    short visible;
    float out[4];
  } cases[] = {
      {"inside", {30, 20, 40, 30}, -1, {30, 20, 40, 30}},
      {"horizontal across", {0, 50, 300, 50}, -1, {20, 50, 220, 50}},
      {"vertical across", {50, 0, 50, 200}, -1, {50, 110, 50, 10}},
      {"both ends left", {0, 0, 10, 100}, 0, {0, 0, 10, 100}},
      {"wholly beyond ymax", {30, 120, 200, 130}, 0, {30, 120, 200, 130}},
      {"from inside to the right", {100, 50, 300, 50}, -1, {100, 50, 220, 50}},
      {"from the right to inside", {300, 50, 100, 50}, -1, {220, 50, 100, 50}},
      {"slanted from inside", {120, 60, 320, 110}, -1, {120, 60, 220, 85}},
      {"slanted from inside upwards", {120, 60, 140, 160}, -1, {120, 60, 130, 110}},
      {"slanted across", {0, 35, 300, 110}, -1, {20, 40, 220, 90}},
      {"slanted past a corner", {0, 100, 100, 300}, 0, {0, 100, 100, 300}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    float s[4] = {c.in[0], c.in[1], c.in[2], c.in[3]};
    EXPECT_EQ(functiondocliplinefloat_short(&s[0], &s[1], &s[2], &s[3]), c.visible);
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(s[i], c.out[i]) << "coordinate " << i;
  }
}

TEST_F(SurfaceEdges, CollinearNeighboursMerge) {
  // A square with a point in the middle of each side, starting at a corner.
  outline({{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}});
  optimizesurflines();
  ASSERT_EQ(talvosys.lineRangeEnd, 4);
  const std::int16_t ends[4][2] = {{1, 3}, {3, 5}, {5, 7}, {7, 1}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(workLine(i + 1).startPoint, ends[i][0]);
    EXPECT_EQ(workLine(i + 1).endPoint, ends[i][1]);
  }

  // Starting in the middle of a side, the last line joins the first.
  outline({{1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}, {0, 0}});
  optimizesurflines();
  ASSERT_EQ(talvosys.lineRangeEnd, 4);
  EXPECT_EQ(workLine(1).startPoint, 8);
  EXPECT_EQ(workLine(1).endPoint, 2);
}

TEST_F(SurfaceEdges, DifferentPensAndSingleLinesStay) {
  // The halves of the bottom side carry pens 1 and 2, those of the left
  // side pens 5 and 6: only the right and the top side merge.
  outline({{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}},
          {1, 2, 3, 3, 4, 4, 5, 6});
  optimizesurflines();
  EXPECT_EQ(talvosys.lineRangeEnd, 6);
  EXPECT_EQ(workLine(6).pen, 6);

  outline({{0, 0}, {1, 0}});
  talvosys.lineRangeEnd = 1;
  optimizesurflines();
  EXPECT_EQ(talvosys.lineRangeEnd, 1);
  EXPECT_EQ(workLine(1).endPoint, 2);
}

}  // namespace
