// The polygon clipper of the cut routines on its edge tables: half-space
// clips of closed polygons and open polylines, vertices on the plane, cut
// edges collected along the plane, and the limits of the tables.
#include "cut_tables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <utility>
#include <vector>

#include "qm_kernel_arrays.h"

namespace {

struct Point {
  float x, y;
};

class CutClipper : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = MaximalPoints4Surface;
    MaximalPoints4Surface = 32000;
    cutTableCapacity();
    ends_.assign(65, 0);
    endsDescriptor_ = {1, sizeof(short), {0, 0}, {0, 64}, "polygonEnds"};
  }
  void TearDown() override {
    MaximalPoints4Surface = saved_;
    cutTableCapacity();
  }

  // Loads the points as a chain of input edges, closed unless `open`.
  void load(std::initializer_list<Point> points, bool open = false) {
    const std::vector<Point> p(points);
    count_ = 0;
    const std::size_t edges = open ? p.size() - 1 : p.size();
    for (std::size_t i = 0; i < edges; ++i) {
      EdgeRecord edge{};
      edge.pen = static_cast<std::uint8_t>(i + 1);
      edge.lineType = 1;
      edge.width = 2;
      edge.x1 = p[i].x;
      edge.y1 = p[i].y;
      edge.x2 = p[(i + 1) % p.size()].x;
      edge.y2 = p[(i + 1) % p.size()].y;
      eingabekanten[++count_] = edge;
    }
  }

  short clip(double a, double b, double d, short side, bool open = false, bool collect = false) {
    const double c = 0;
    const short collectFlag = collect ? 1 : 0;
    const short openFlag = open ? 1 : 0;
    return lineinsidetest(nullptr, &side, &a, &b, &c, &d, &count_, &polygons_, &endsDescriptor_,
                          ends_.data(), &collectFlag, &cuts_, &openFlag);
  }

  // The result edges of polygon k as (x1, y1, x2, y2).
  std::vector<std::vector<float>> polygon(int k) const {
    std::vector<std::vector<float>> edges;
    const int first = k == 1 ? 1 : ends_[k - 1] + 1;
    for (int i = first; i <= ends_[k]; ++i) {
      const EdgeRecord& e = ergebniskanten[i];
      edges.push_back({e.x1, e.y1, e.x2, e.y2});
    }
    return edges;
  }

  int32_t saved_ = 0;
  short count_ = 0;
  short polygons_ = 0;
  short cuts_ = 0;
  std::vector<short> ends_;
  ArrayDescriptor endsDescriptor_{};
};

using Edges = std::vector<std::vector<float>>;

TEST_F(CutClipper, SquareCutKeepsOnePolygonClosedAlongThePlane) {
  const struct {
    double at;
    Edges expected;
  } cases[] = {
      {0.5, {{0, 0, 0.5, 0}, {0.5, 0, 0.5, 1}, {0.5, 1, 0, 1}, {0, 1, 0, 0}}},
      // Vertices in the plane: classified off a shifted plane, crossings on it.
      {1.0, {{0, 0, 1, 0}, {1, 0, 1, 1}, {1, 1, 0, 1}, {0, 1, 0, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.at);
    load({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    ASSERT_EQ(clip(1, 0, -c.at, -1), -1);
    ASSERT_EQ(polygons_, 1);
    EXPECT_EQ(polygon(1), c.expected);
    // The cut edge carries the attributes of the edge crossed second.
    EXPECT_EQ(ergebniskanten[2].pen, 3);
    EXPECT_EQ(ergebniskanten[2].width, 2);
  }
}

TEST_F(CutClipper, SquareWhollyOnOneSideIsKeptOrDropped) {
  load({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  ASSERT_EQ(clip(1, 0, -2, -1), -1);
  ASSERT_EQ(polygons_, 1);
  EXPECT_EQ(polygon(1).size(), 4U);
  ASSERT_EQ(clip(1, 0, -2, 1), -1);
  EXPECT_EQ(polygons_, 0);
}

TEST_F(CutClipper, UAcrossBothLegsGivesTwoPolygonsWithOneCutEdgeEach) {
  load({{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}});
  ASSERT_EQ(clip(0, 1, -2, 1, false, true), -1);
  ASSERT_EQ(polygons_, 2);
  for (int k = 1; k <= 2; ++k) {
    int along = 0;
    const Edges edges = polygon(k);
    for (const auto& e : edges) along += e[1] == 2.0F && e[3] == 2.0F ? 1 : 0;
    EXPECT_EQ(along, 1) << "polygon " << k;
    // Each polygon is closed.
    EXPECT_EQ(edges.front()[0], edges.back()[2]);
    EXPECT_EQ(edges.front()[1], edges.back()[3]);
  }
  EXPECT_EQ(cuts_, 2);
  for (int i = 1; i <= 2; ++i) {
    EXPECT_EQ(schnittkanten[i].y1, 2.0F);
    EXPECT_EQ(schnittkanten[i].y2, 2.0F);
  }
  // The lower side stays one polygon, still two cut edges; collected ones add up.
  ASSERT_EQ(clip(0, 1, -2, -1, false, true), -1);
  EXPECT_EQ(polygons_, 1);
  EXPECT_EQ(polygon(1).size(), 8U);
  EXPECT_EQ(cuts_, 4);
}

// Whether the crossings follow each other along the plane decides how
// they are joined: a U whose crossings come in order (x = 3, 2, 1, 0) pairs
// each odd one with the next; an arch whose crossings come out of order
// (x = 0, 3, 2, 1) pairs them, the first with the last.
TEST_F(CutClipper, PairingFollowsTheOrderOfTheCrossingsAlongThePlane) {
  load({{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}});
  EXPECT_FALSE(cutPairingMode(0, 1, 0, -2, count_)) << "U, crossings in order";
  load({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  EXPECT_FALSE(cutPairingMode(1, 0, 0, -0.5, count_)) << "two crossings";

  // The arch: legs x in [0, 1] and [2, 3] from y = -1 up to the bar y in [1, 2].
  const auto arch = [this] {
    load({{0, -1}, {0, 2}, {3, 2}, {3, -1}, {2, -1}, {2, 1}, {1, 1}, {1, -1}});
  };
  arch();
  EXPECT_TRUE(cutPairingMode(0, 1, 0, 0, count_));
  const struct {
    short side;
    std::vector<Edges> polygons;
    Edges cuts;
  } cases[] = {
      // Above y = 0: the bar with both leg stubs is one polygon.
      {1,
       {{{0, 0, 0, 2}, {0, 2, 3, 2}, {3, 2, 3, 0}, {3, 0, 2, 0}, {2, 0, 2, 1}, {2, 1, 1, 1},
         {1, 1, 1, 0}, {1, 0, 0, 0}}},
       {{3, 0, 2, 0}, {1, 0, 0, 0}}},
      // Below: the feet of the two legs, each closed along the plane.
      {-1,
       {{{0, -1, 0, 0}, {0, 0, 1, 0}, {1, 0, 1, -1}, {1, -1, 0, -1}},
        {{2, 0, 3, 0}, {3, 0, 3, -1}, {3, -1, 2, -1}, {2, -1, 2, 0}}},
       {{2, 0, 3, 0}, {0, 0, 1, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.side);
    arch();
    cuts_ = 0;
    ASSERT_EQ(clip(0, 1, 0, c.side, false, true), -1);
    ASSERT_EQ(polygons_, static_cast<short>(c.polygons.size()));
    for (std::size_t k = 0; k < c.polygons.size(); ++k)
      EXPECT_EQ(polygon(static_cast<int>(k) + 1), c.polygons[k]) << "polygon " << k + 1;
    Edges cuts;
    for (int i = 1; i <= cuts_; ++i) {
      const EdgeRecord& e = schnittkanten[i];
      cuts.push_back({e.x1, e.y1, e.x2, e.y2});
    }
    EXPECT_EQ(cuts, c.cuts);
  }
}

TEST_F(CutClipper, OpenPolylineGetsNoPlaneEdgesAndEachRunIsItsOwnPolygon) {
  load({{0, 3}, {0, 0}, {3, 0}, {3, 3}}, true);
  ASSERT_EQ(clip(0, 1, -2, 1, true, true), -1);
  ASSERT_EQ(polygons_, 2);
  EXPECT_EQ(polygon(1), (Edges{{0, 3, 0, 2}}));
  EXPECT_EQ(polygon(2), (Edges{{3, 2, 3, 3}}));
  EXPECT_EQ(cuts_, 0);
  // One line is an open edge of its own.
  load({{0, 0}, {2, 0}}, true);
  ASSERT_EQ(clip(1, 0, -1, -1, true), -1);
  ASSERT_EQ(polygons_, 1);
  EXPECT_EQ(polygon(1), (Edges{{0, 0, 1, 0}}));
}

TEST_F(CutClipper, PolygonLimitKeepsTheRestInTheLastPolygon) {
  // A comb of four teeth above y = 1 gives four polygons; room for two.
  load({{0, 0}, {8, 0}, {8, 2}, {7, 2}, {7, 0.5F}, {6, 0.5F}, {6, 2}, {5, 2}, {5, 0.5F},
        {4, 0.5F}, {4, 2}, {3, 2}, {3, 0.5F}, {2, 0.5F}, {2, 2}, {1, 2}, {1, 0.5F}, {0, 0.5F}});
  ASSERT_EQ(clip(0, 1, -1, 1), -1);
  ASSERT_EQ(polygons_, 4);
  const short resultEdges = ends_[4];
  endsDescriptor_.upper[1] = 2;
  ASSERT_EQ(clip(0, 1, -1, 1), -1);
  ASSERT_EQ(polygons_, 2);
  EXPECT_EQ(ends_[1], 4);
  EXPECT_EQ(ends_[2], resultEdges);
}

TEST_F(CutClipper, EntryPassingATableIsRefused) {
  MaximalPoints4Surface = 5;
  cutTableCapacity();
  // Six edges do not fit the input table.
  count_ = 6;
  short side = 1;
  const double a = 1, b = 0, c = 0, d = 0;
  const short no = 0;
  EXPECT_EQ(lineinsidetest(nullptr, &side, &a, &b, &c, &d, &count_, &polygons_, &endsDescriptor_,
                           ends_.data(), &no, &cuts_, &no),
            0);
  EXPECT_EQ(polygons_, 0);
  // Five edges fit; cutting off the top vertex needs six result edges.
  load({{0, 0}, {4, 0}, {4, 4}, {2, 5}, {0, 4}});
  EXPECT_EQ(clip(0, 1, -4.5, -1), 0);
  EXPECT_EQ(polygons_, 0);
  // Cutting off the bottom keeps four edges and one cut edge.
  EXPECT_EQ(clip(0, 1, -1, 1), -1);
  EXPECT_EQ(polygons_, 1);
  EXPECT_EQ(ends_[1], 5);
}

}  // namespace
