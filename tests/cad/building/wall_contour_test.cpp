// Tests of the wall contour classification on real drawing and
// display-list files in the plan view: the outer walls hit first by the
// scan lines from each side, the inner walls by orientation and position,
// surfaces as contours, and the bounds of the tables.
#include "display_list_fixture.h"
#include "drawing_fixture.h"
#include "talvo_test.h"
#include "wall_fixture.h"

#include "drawing_records.h"
#include "wall_finders.h"

#include "qm_dim.h"

#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <cstring>
#include <vector>

using talvo_test::FixtureDrawing;
using talvo_test::lineFrom;

namespace {

// Both tables of the finders, allocated as DIM 0..1023 by 0..3 with a
// guard band behind each that no finder may touch.
class ContourTables {
 public:
  static constexpr std::size_t kGuard = 64;
  ContourTables() {
    for (ArrayDescriptor* ad : {&outerAd, &innerAd}) {
      ad->dimensions = 2;
      ad->elementSize = sizeof(WallContourEntry);
      ad->lower[1] = 0, ad->upper[1] = kWallTableRows - 1;
      ad->lower[2] = 0, ad->upper[2] = kWallTableClasses - 1;
      ad->name = "walls";
    }
    WallContourEntry guard{};
    guard.record = -7;
    outer_.assign(kCells + kGuard, guard);
    inner_.assign(kCells + kGuard, guard);
  }
  std::uint8_t findOuter(float step = 0.25f) {
    return findouterwalls(nullptr, &contour, &outerAd, outer_.data(), step);
  }
  std::uint8_t findInner() {
    return findinnerwalls(nullptr, &contour, &outerAd, outer_.data(), &innerAd, inner_.data());
  }
  const WallContourEntry& outer(int row, int side) const { return outer_[dim2(&outerAd, row, side)]; }
  const WallContourEntry& inner(int row, int side) const { return inner_[dim2(&innerAd, row, side)]; }
  std::vector<std::int32_t> outerRecords(int side) const {
    return records(outer_, outerAd, contour.outerCount[side], side);
  }
  std::vector<std::int32_t> innerRecords(int side) const {
    return records(inner_, innerAd, contour.innerCount[side], side);
  }
  bool guardsIntact() const {
    for (std::size_t i = kCells; i < kCells + kGuard; ++i)
      if (outer_[i].record != -7 || inner_[i].record != -7) return false;
    return true;
  }

  WallContour contour{};
  ArrayDescriptor outerAd{}, innerAd{};

 private:
  static constexpr std::size_t kCells = std::size_t{kWallTableRows} * kWallTableClasses;
  static std::vector<std::int32_t> records(const std::vector<WallContourEntry>& table,
                                           const ArrayDescriptor& ad, int count, int side) {
    std::vector<std::int32_t> result;
    for (int row = 0; row < count; ++row) result.push_back(table[dim2(&ad, row, side)].record);
    return result;
  }
  std::vector<WallContourEntry> outer_, inner_;
};

int occurrences(const std::string& text, const std::string& part) {
  int count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++count;
  return count;
}

using Records = std::vector<std::int32_t>;

std::int32_t wallOf(FixtureDrawing& drawing, float x1, float y1, float x2, float y2, float half) {
  return static_cast<std::int32_t>(talvo_test::addWall(drawing, x1, y1, x2, y2, half));
}
using RecordSet = std::set<std::int32_t>;

class WallContourTest : public DisplayListTest {};

TEST_F(WallContourTest, AFreeStandingWallIsOuterOnAllFourSidesAndInnerNowhere) {
  FixtureDrawing drawing;
  const auto wall = wallOf(drawing, 0, 0, 4, 0, 0.2f);
  show(drawing);
  ContourTables t;
  ASSERT_EQ(t.findOuter(), 1);
  for (int side = 0; side < 4; ++side)
    EXPECT_EQ(t.outerRecords(side), Records{wall}) << "class " << side;
  EXPECT_EQ(t.contour.outerTotal, 4);
  EXPECT_EQ((std::array<float, 4>{t.contour.minX, t.contour.minY, t.contour.maxX, t.contour.maxY}),
            (std::array<float, 4>{0, -0.2f, 4, 0.2f}));
  // The bottom class holds the right-hand side line in the outline's order.
  const WallContourEntry& bottom = t.outer(0, 0);
  EXPECT_EQ((std::array<float, 7>{bottom.x1, bottom.y1, bottom.x2, bottom.y2, bottom.ux, bottom.uy,
                                  bottom.length}),
            (std::array<float, 7>{0, -0.2f, 4, -0.2f, 1, 0, 4}));
  EXPECT_EQ(t.findInner(), 0);
  EXPECT_EQ(t.contour.innerTotal, 0);
  EXPECT_EQ(t.contour.outerTotal, 4) << "the inner search keeps the outer counts";
  EXPECT_TRUE(t.guardsIntact());
}

// A room of walls 0.24 thick on the axes (0,0)-(6,4), centre (3, 2), a
// wall inside on x = 2 and a plain line, which is no wall.
struct Room {
  std::int32_t bottom, right, top, left, inside;
};
Room room(FixtureDrawing& drawing) {
  Room r{};
  r.bottom = static_cast<std::int32_t>(talvo_test::addRoom(drawing, 0, 0, 6, 4, 0.12f));
  r.right = r.bottom + 3, r.top = r.bottom + 6, r.left = r.bottom + 9;
  r.inside = wallOf(drawing, 2, 3.5f, 2, 0.5f, 0.12f);
  drawing.addLine(lineFrom(4, 1, 4, 3));
  return r;
}

TEST_F(WallContourTest, ARoomSortsItsWallsIntoOuterAndInnerClasses) {
  FixtureDrawing drawing;
  const Room r = room(drawing);
  show(drawing);
  ContourTables t;
  ASSERT_EQ(t.findOuter(), 1);
  ASSERT_EQ(t.findInner(), 1);
  // The first scan line of each direction runs along the outline's
  // extreme (1 m before it is four steps): the left wall's caps are hit
  // first from below and above, the bottom wall's from left and right. The
  // end caps stand across the neighbouring walls: a wall outer on one side
  // is inner on the sides its caps face.
  struct Case {
    int side;
    Records outer;
    RecordSet inner;
  };
  const Case cases[] = {
      {0, {r.left, r.bottom}, {r.right, r.inside}},
      {1, {r.left, r.top}, {r.right, r.inside}},
      {2, {r.bottom, r.left}, {r.top, r.inside}},
      {3, {r.bottom, r.right}, {r.top}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(t.outerRecords(c.side), c.outer) << "outer class " << c.side;
    const Records inner = t.innerRecords(c.side);
    EXPECT_EQ(RecordSet(inner.begin(), inner.end()), c.inner) << "inner class " << c.side;
    EXPECT_EQ(inner.size(), c.inner.size()) << "each wall once in inner class " << c.side;
  }
  EXPECT_EQ(t.contour.outerTotal, 8);
  EXPECT_EQ(t.contour.innerTotal, 7);
  EXPECT_EQ((std::array<float, 2>{t.contour.centreX, t.contour.centreY}),
            (std::array<float, 2>{3, 2}));
  EXPECT_EQ((std::array<float, 4>{t.contour.minX, t.contour.minY, t.contour.maxX, t.contour.maxY}),
            (std::array<float, 4>{-0.12f, -0.12f, 6.12f, 4.12f}));

  // Outer entries keep the outline's order; inner ones are stored from the
  // smaller coordinate with the direction of the outline's order.
  const WallContourEntry& top = t.outer(1, 1);
  EXPECT_EQ((std::array<float, 6>{top.x1, top.y1, top.x2, top.ux, top.uy, top.length}),
            (std::array<float, 6>{6, 4.12f, 0, -1, 0, 6}));
  const Records left = t.innerRecords(2);
  const auto inside = std::find(left.begin(), left.end(), r.inside) - left.begin();
  ASSERT_LT(inside, static_cast<long>(left.size()));
  const WallContourEntry& e = t.inner(static_cast<int>(inside), 2);
  EXPECT_EQ((std::array<float, 7>{e.x1, e.y1, e.x2, e.y2, e.ux, e.uy, e.length}),
            (std::array<float, 7>{1.88f, 0.5f, 1.88f, 3.5f, 0, -1, 3}));
  EXPECT_TRUE(t.guardsIntact());
}

TEST_F(WallContourTest, DiagonalsAndSidesOnTheCentreLineEnterNoInnerClass) {
  // A room (0,0)-(8,8) of thin walls, centre (4, 4), with a wall at 45
  // degrees (all its edges at 45 degrees) and a horizontal wall whose lower
  // side lies on the centre line y = 4 and whose upper side lies above it.
  FixtureDrawing drawing;
  talvo_test::addRoom(drawing, 0, 0, 8, 8, 0.05f);
  const auto diagonal =
      wallOf(drawing, 5, 5, 7, 7, 0.05f);
  const auto onCentre =
      wallOf(drawing, 3, 4.125f, 5, 4.125f, 0.125f);
  show(drawing);
  ContourTables t;
  ASSERT_EQ(t.findOuter(), 1);
  ASSERT_EQ(t.findInner(), 1);
  ASSERT_EQ((std::array<float, 2>{t.contour.centreX, t.contour.centreY}),
            (std::array<float, 2>{4, 4}));
  const auto filed = [&t](int side, std::int32_t record) {
    const Records inner = t.innerRecords(side);
    return std::count(inner.begin(), inner.end(), record);
  };
  for (int side = 0; side < 4; ++side)
    EXPECT_EQ(filed(side, diagonal), 0) << "class " << side;
  EXPECT_EQ(filed(0, onCentre), 0) << "a side on the centre line is not below it";
  EXPECT_EQ(filed(1, onCentre), 1) << "the upper side is above it";
}

TEST_F(WallContourTest, WithoutWallOutlinesNothingIsFoundAndTheBoxKeepsItsStart) {
  FixtureDrawing drawing;
  drawing.addLine(lineFrom(0, 0, 4, 0), APPLICATION_NORMAL);
  drawing.addLine(lineFrom(0, 0, 0, 4), APPLICATION_WALL_LINE);
  show(drawing);
  ContourTables t;
  t.contour.innerCount[2] = 5;
  EXPECT_EQ(t.findOuter(), 0);
  EXPECT_EQ(t.contour.outerTotal, 0);
  EXPECT_EQ((std::array<float, 4>{t.contour.minX, t.contour.minY, t.contour.maxX, t.contour.maxY}),
            (std::array<float, 4>{10000, 10000, -10000, -10000}));
  EXPECT_EQ(t.contour.innerCount[2], 5) << "the outer search leaves the inner counts";
  EXPECT_EQ(t.findInner(), 0);
}

TEST_F(WallContourTest, AWallBetweenTwoScanLinesIsNotHitFromThatDirection) {
  // A thin upright wall on x = 0 puts the vertical scan lines at x =
  // -0.001, 0.249, ..., 1.249: the short wall from 0.05 to 0.2 lies between
  // two of them, the one from 1.05 to 1.3 is crossed. Horizontal scan
  // lines meet the upright wall first from the left; from the right the
  // crossed wall where it stands, the upright wall elsewhere.
  FixtureDrawing drawing;
  const auto upright =
      wallOf(drawing, 0, 0, 0, 6, 0.001f);
  const auto between =
      wallOf(drawing, 0.05f, 3, 0.2f, 3, 0.3f);
  const auto crossed =
      wallOf(drawing, 1.05f, 3, 1.3f, 3, 0.3f);
  show(drawing);
  ContourTables t;
  ASSERT_EQ(t.findOuter(), 1);
  const Records expected[4] = {{upright, crossed}, {upright, crossed}, {upright}, {upright, crossed}};
  for (int side = 0; side < 4; ++side) {
    EXPECT_EQ(t.outerRecords(side), expected[side]) << "class " << side;
    const Records found = t.outerRecords(side);
    EXPECT_EQ(std::count(found.begin(), found.end(), between), 0) << "class " << side;
  }
}

TEST_F(WallContourTest, AFullClassTakesNoMoreAndKeepsTheOtherClasses) {
  // 1,100 thin horizontal walls stacked below the centre inside a frame of
  // walls; one wall above the centre.
  FixtureDrawing drawing;
  talvo_test::addRoom(drawing, -1, -1, 2, 11, 0.001f);
  constexpr int kStacked = 1100;
  for (int i = 0; i < kStacked; ++i) {
    const float y = 0.004f * static_cast<float>(i);
    talvo_test::addWall(drawing, 0, y, 1, y, 0.001f);
  }
  const auto above = wallOf(drawing, 0.3f, 8, 0.7f, 8, 0.001f);
  show(drawing);
  ContourTables t;
  ASSERT_EQ(t.findOuter(), 1);
  ASSERT_EQ(t.findInner(), 1);
  EXPECT_EQ(t.contour.innerCount[0], kWallTableRows);
  const Records top = t.innerRecords(1);
  EXPECT_EQ(std::count(top.begin(), top.end(), above), 1);
  EXPECT_TRUE(t.guardsIntact()) << "nothing is written behind the tables";
  EXPECT_EQ(occurrences(traced(), "mehr als 1024"), 1) << traced();
}

}  // namespace
