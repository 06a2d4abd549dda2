// Clipping of one segment against the cut box: the five results with the
// segment they leave, the crossings written into TruncBox, a line through
// box corners classified as moved off them, and a box away from the origin.
#include "talvo_test.h"

#include "box_clipping.h"
#include "hidden_records.h"
#include "qm_window_layout.h"
#include "qm_window_records.h"

namespace {

// The cut box with the fixed coordinate of each side preset, as the
// callers of dosurfbox prepare it.
void useBox(float minX, float minY, float maxX, float maxY) {
  getclip2boxparameters();
  boxparameter = {minX, minY, maxX, maxY};
  TruncBox = {};
  TruncBox.pair[1].y = minY;
  TruncBox.pair[2].x = minX;
  TruncBox.pair[3].y = maxY;
  TruncBox.pair[4].x = maxX;
}

struct Segment {
  float x1, y1, x2, y2;
};

TEST(BoxClipping, ResultsAndTheSegmentTheyLeave) {
  struct Case {
    const char* what;
    Segment in;
    short result;
    Segment out;
  };
  const Case cases[] = {
      {"horizontal, through both sides", {-1, 0.5f, 2, 0.5f}, 4, {0, 0.5f, 1, 0.5f}},
      {"vertical, first end inside", {0.5f, 0.5f, 0.5f, 2}, 2, {0.5f, 0.5f, 0.5f, 1}},
      {"vertical, second end inside: reversed", {0.5f, 2, 0.5f, 0.5f}, 3, {0.5f, 0.5f, 0.5f, 1}},
      {"both ends beyond the top", {0, 2, 1, 3}, 1, {0, 2, 1, 3}},
      {"both inside, ends on the sides", {0, 0, 1, 0.5f}, 0, {0, 0, 1, 0.5f}},
      {"horizontal, second end inside", {2, 0.25f, 0.5f, 0.25f}, 3, {0.5f, 0.25f, 1, 0.25f}},
      {"ends on different sides, line misses", {-1, 0.5f, 0.5f, 2}, 1, {-1, 0.5f, 0.5f, 2}},
      // Steep (|m| >= 1): the crossing is chosen along y; the bottom one
      // lies off the segment, the top one is taken.
      {"steep, first end inside", {0.5f, 0.5f, 1, 2.5f}, 2, {0.5f, 0.5f, 0.625f, 1}},
      // Shallow: chosen along x; the left crossing lies on the segment.
      {"shallow, second end inside", {-1, 0.25f, 0.5f, 0.5f}, 3, {0.5f, 0.5f, 0, 0.416667f}},
      // Shallow: the left crossing (first of the pair) lies off the
      // segment, the right one is taken.
      {"shallow, first end inside", {0.5f, 0.5f, 2, 0.75f}, 2, {0.5f, 0.5f, 1, 0.583333f}},
      {"slanted through left and top", {-1, 0, 1, 1.5f}, 4, {0, 0.75f, 0.333333f, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    useBox(0, 0, 1, 1);
    Segment s = c.in;
    short result = -7;
    dosurfbox(&s.x1, &s.y1, &s.x2, &s.y2, &result);
    EXPECT_EQ(result, c.result);
    EXPECT_NEAR(s.x1, c.out.x1, 1e-5);
    EXPECT_NEAR(s.y1, c.out.y1, 1e-5);
    EXPECT_NEAR(s.x2, c.out.x2, 1e-5);
    EXPECT_NEAR(s.y2, c.out.y2, 1e-5);
  }
}

// The line's crossings with all four sides land in TruncBox, computed from
// the segment's first end, beside the preset fixed coordinates.
TEST(BoxClipping, CrossingsOfTheLineGoIntoTruncBox) {
  useBox(0, 0, 2, 2);
  Segment s{-1, 0, 3, 2};  // y = (x + 1) / 2
  short result = -7;
  dosurfbox(&s.x1, &s.y1, &s.x2, &s.y2, &result);
  EXPECT_EQ(result, 4);
  const float expected[5][2] = {{0, 0}, {-1, 0}, {0, 0.5f}, {3, 2}, {2, 1.5f}};
  for (int pair = 1; pair <= 4; ++pair) {
    SCOPED_TRACE(pair);
    EXPECT_NEAR(TruncBox.pair[pair].x, expected[pair][0], 1e-5);
    EXPECT_NEAR(TruncBox.pair[pair].y, expected[pair][1], 1e-5);
  }
  EXPECT_NEAR(s.x1, 0, 1e-5);
  EXPECT_NEAR(s.y1, 0.5f, 1e-5);
  EXPECT_NEAR(s.x2, 2, 1e-5);
  EXPECT_NEAR(s.y2, 1.5f, 1e-5);
}

// A line exactly through two corners is classified as if moved by 0.00005:
// it crosses top and right, not bottom and left, which gives the pair in
// the other order; the points themselves stay those of the unmoved line.
TEST(BoxClipping, LineThroughCornersIsClassifiedAsMovedOffThem) {
  const struct {
    const char* what;
    float minX, minY, maxX, maxY;
    Segment in;
    Segment out;
  } cases[] = {
      {"unit box", 0, 0, 1, 1, {-1, 2, 2, -1}, {0, 1, 1, 0}},
      // Far from the origin a float step is coarser than the move.
      {"box at the model range's edge", 9998, 9998, 9999, 9999, {9997, 10000, 10000, 9997},
       {9998, 9999, 9999, 9998}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    useBox(c.minX, c.minY, c.maxX, c.maxY);
    Segment s = c.in;
    short result = -7;
    dosurfbox(&s.x1, &s.y1, &s.x2, &s.y2, &result);
    EXPECT_EQ(result, 4);
    EXPECT_NEAR(s.x1, c.out.x1, 1e-3);
    EXPECT_NEAR(s.y1, c.out.y1, 1e-3);
    EXPECT_NEAR(s.x2, c.out.x2, 1e-3);
    EXPECT_NEAR(s.y2, c.out.y2, 1e-3);
  }
}

}  // namespace
