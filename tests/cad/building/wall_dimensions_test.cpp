// The automatic dimensions of plans drawn with the wall command, in the
// plan view: the help-line raster around the walls, the dimension chains
// and overall dimensions of a room, plans without walls, and the side lines
// a wall hands to a chain.
#include "dimension_drawing.h"
#include "wall_fixture.h"

#include "building_commands.h"
#include "command_numbers.h"
#include "entity_writers.h"

#include "qm_kernel_arrays.h"
#include "qm_parameters.h"
#include "qm_system.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

bool near(float a, float b, float tolerance = 0.001f) { return std::fabs(a - b) < tolerance; }

class WallDimensions : public talvo_test::DimensionDrawing {
 protected:
  void SetUp() override {
    DimensionDrawing::SetUp();
    if (HasFatalFailure()) return;
    talvo_test::useTestWallSettings();
  }

  // A run of walls through the points.
  static void walls(const std::vector<std::array<float, 2>>& points) {
    start(cmd::Wall1Create);
    for (const auto& p : points) point(cmd::Wall1Create, p[0], p[1], 0);
    end(cmd::Wall1Create);
  }

  struct Segment {
    float x1, y1, x2, y2;
  };
  // The help lines written since record `from`.
  std::vector<Segment> helpLines(long from) const {
    std::vector<Segment> found;
    for (long n = from; n <= records(); ++n) {
      if (record(n).applicationType != APPLICATION_HELP_LINE) continue;
      const auto l = line(n);
      found.push_back({l.start[0], l.start[1], l.end[0], l.end[1]});
    }
    return found;
  }
  struct RasterCase {
    std::vector<std::vector<std::array<float, 2>>> runs;
    bool farLine;  // a plain line that widens the drawing's extent
    std::size_t count;
    float fromX, toX;  // the help lines of the bottom side
  };
  // Draws the walls of walls 0.4 thick, runs the raster and checks its
  // count and the bottom side's lines.
  void raster(const RasterCase& c) {
    zeichnung.Wall_Width = 0.4f;
    for (const auto& run : c.runs) walls(run);
    if (c.farLine) plainLine(0, 10, 20, 10);
    const long from = records() + 1;
    drawmasshelplines(nullptr, 0);
    const auto lines = helpLines(from);
    EXPECT_EQ(lines.size(), c.count);
    const std::size_t bottomCount = c.runs.size() > 1 ? 4 : 3;
    for (std::size_t k = 0; k < bottomCount; ++k) {
      const float y = -0.2f - 3 - static_cast<float>(k);
      const bool found = std::any_of(lines.begin(), lines.end(), [&](const Segment& s) {
        return near(s.y1, y) && near(s.y2, y) && near(std::min(s.x1, s.x2), c.fromX) &&
               near(std::max(s.x1, s.x2), c.toX);
      });
      EXPECT_TRUE(found) << "bottom help line at y " << y;
    }
  }
  // The dimension lines lying along y = at (horizontal) or x = at, with
  // their stored text sizes.
  std::vector<std::pair<Segment, double>> dimensionsAt(float at, bool horizontal) const {
    std::vector<std::pair<Segment, double>> found;
    for (const long n : dimensionLines()) {
      const auto l = line(n);
      const int k = horizontal ? 1 : 0;
      if (near(l.start[k], at) && near(l.end[k], at))
        found.push_back({{l.start[0], l.start[1], l.end[0], l.end[1]},
                         numbersOf(attributeOf(n))[0]});
    }
    return found;
  }
  // Record n as one line: its index fields, a line's two points (0.0001)
  // and its attribute text.
  std::string describe(long n) const {
    const auto r = record(n);
    char head[96];
    std::snprintf(head, sizeof head, "%ld a%d g%d l%d d%u", n, r.applicationType, r.geometryKind,
                  r.layer, r.dataLength);
    std::string text = head;
    if (r.geometryKind == GEOMETRY_LINE) {
      const auto l = line(n);
      char points[160];
      std::snprintf(points, sizeof points, " (%.4f %.4f %.4f)-(%.4f %.4f %.4f) %s %d", l.start[0],
                    l.start[1], l.start[2], l.end[0], l.end[1], l.end[2], l.color.c_str(), l.pen);
      text += points;
    }
    return text + " | " + attributeOf(n);
  }
};

// Help lines: per side 3, 4 and 5 m out, and 6 m with two outer walls on
// the side; centred on the drawing's extent, half the walls' box long each way.
TEST_F(WallDimensions, OneWallGetsThreeHelpLinesOnEachSide) {
  raster({{{{0, 0}, {4, 0}}}, false, 12, 0, 4});
}
TEST_F(WallDimensions, TwoOuterWallsOnASideGetAFourthHelpLine) {
  raster({{{{0, 0}, {4, 0}}, {{6, 0}, {10, 0}}}, false, 14, 0, 10});
}
TEST_F(WallDimensions, TheRasterIsCentredOnTheDrawingsExtent) {
  raster({{{{0, 0}, {4, 0}}}, true, 12, 8, 12});
}

// Chains 3 and 4 m out on each side: the outer walls' side lines (wall,
// clear width, wall) and their outer contour. Each side has one straight
// outer face, so its contour chain is one dimension over the whole side:
// it stands for the overall dimension, which is not written a second time.
// The bottom wall, first hit at its mitred corner, still gives its face.
TEST_F(WallDimensions, ARoomGetsChainsAndAnOverallDimensionOnEachSide) {
  walls({{0, 0}, {6, 0}, {6, 4}, {0, 4}, {0, 0}});
  zeichnung.Dimension_Size = 0.005f;
  const long before = records();
  drawmasshelplines(nullptr, 1);
  EXPECT_FLOAT_EQ(zeichnung.Dimension_Size, 0.005f) << "the size is restored";
  ASSERT_GT(records(), before);
  struct Case {
    const char* what;
    bool horizontal;
    float at;
    double size;
    std::vector<std::array<float, 2>> spans;
  };
  const Case cases[] = {
      {"bottom, outer walls' side lines", true, -3.12f, 0.0025,
       {{-0.12f, 0.12f}, {0.12f, 5.88f}, {5.88f, 6.12f}}},
      {"bottom, outer contour", true, -4.12f, 0.0025, {{-0.12f, 6.12f}}},
      {"top, outer walls' side lines", true, 7.12f, 0.0025,
       {{-0.12f, 0.12f}, {0.12f, 5.88f}, {5.88f, 6.12f}}},
      {"top, outer contour", true, 8.12f, 0.0025, {{-0.12f, 6.12f}}},
      {"left, outer walls' side lines", false, -3.12f, 0.0025,
       {{-0.12f, 0.12f}, {0.12f, 3.88f}, {3.88f, 4.12f}}},
      {"left, outer contour", false, -4.12f, 0.0025, {{-0.12f, 4.12f}}},
      {"right, outer contour", false, 10.12f, 0.0025, {{-0.12f, 4.12f}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto found = dimensionsAt(c.at, c.horizontal);
    ASSERT_EQ(found.size(), c.spans.size());
    for (std::size_t k = 0; k < found.size(); ++k) {
      const Segment& s = found[k].first;
      const float a = c.horizontal ? std::min(s.x1, s.x2) : std::min(s.y1, s.y2);
      const float b = c.horizontal ? std::max(s.x1, s.x2) : std::max(s.y1, s.y2);
      const bool listed = std::any_of(c.spans.begin(), c.spans.end(), [&](const auto& span) {
        return near(a, span[0]) && near(b, span[1]);
      });
      EXPECT_TRUE(listed) << a << " to " << b;
      EXPECT_NEAR(found[k].second, c.size, 1e-9);
    }
  }
  for (const float beyond : {-5.12f, -6.12f}) {
    EXPECT_TRUE(dimensionsAt(beyond, true).empty()) << "nothing beyond the contour " << beyond;
    EXPECT_TRUE(dimensionsAt(beyond, false).empty()) << beyond;
  }
  EXPECT_EQ(dimensionLines().size(), 4u * 4u)
      << "three side-line dimensions and one contour a side";
}

// A plan of 12 rooms, 3 rows of 4, walls 0.24 thick and a metre apart, so
// that each side has outer walls, inner walls on both sides of its middle
// and chains crossing several rooms: every record command 86 writes, in
// order, against the golden dump of that output.
TEST_F(WallDimensions, APlanOfTwelveRoomsGetsTheRecordsOfItsGolden) {
  for (int i = 0; i < 12; ++i) {
    const float x = static_cast<float>(i % 4) * 6, y = static_cast<float>(i / 4) * 5;
    walls({{x, y}, {x + 5, y}, {x + 5, y + 4}, {x, y + 4}, {x, y}});
  }
  const long before = records();
  drawmasshelplines(nullptr, 1);
  std::vector<std::string> dump;
  for (long n = before + 1; n <= records(); ++n) dump.push_back(describe(n));
  // TALVO_DUMP_TO names a file that receives the dump (to review it).
  if (const char* target = std::getenv("TALVO_DUMP_TO"); target != nullptr) {
    std::ofstream out(target);
    for (const std::string& line : dump) out << line << '\n';
  }
  const std::string golden =
      std::string(TALVO_SOURCE_DIR) + "/tests/cad/building/wall_dimensions_plan.golden";
  std::ifstream in(golden);
  ASSERT_TRUE(in) << golden;
  std::vector<std::string> expected;
  for (std::string line; std::getline(in, line);) expected.push_back(line);
  ASSERT_EQ(dump.size(), expected.size());
  for (std::size_t i = 0; i < dump.size(); ++i) ASSERT_EQ(dump[i], expected[i]) << "record " << i;
}

TEST_F(WallDimensions, ADrawingWithoutWallsGetsNothing) {
  plainLine(0, 0, 5, 0);
  const long before = records();
  for (const short mode : {0, 1}) {
    drawmasshelplines(nullptr, mode);
    EXPECT_EQ(records(), before) << "mode " << mode;
  }
  EXPECT_EQ(traced().find("Diese Funktion"), std::string::npos);
}

// The side lines of a wall appended to the work range, in the order of
// ">we=", a first one kept when the second cannot be read.
TEST_F(WallDimensions, AWallHandsItsTwoSideLinesToTheWorkRange) {
  walls({{0, 0}, {4, 0}});
  walls({{0, 5}, {4, 5}});
  long erasedSecond = 6;  // the second side line of the second wall
  eraseindex(&erasedSecond);
  const long plain = plainLine(0, 9, 4, 9);
  struct Case {
    const char* what;
    std::int32_t record;
    bool appended;
    int lines;
  };
  const Case cases[] = {
      {"a wall", 1, true, 2},
      {"its second side line erased", 4, false, 1},
      {"no >we=", static_cast<std::int32_t>(plain), false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    talvosys.pointRangeStart = talvosys.lineRangeStart = 1;
    talvosys.pointRangeEnd = talvosys.lineRangeEnd = 0;
    EXPECT_EQ(_holewandseitenlinien(c.record), c.appended);
    EXPECT_EQ(talvosys.lineRangeEnd, c.lines);
    EXPECT_EQ(talvosys.pointRangeEnd, 2 * c.lines);
  }
  talvosys.pointRangeStart = talvosys.lineRangeStart = 1;
  talvosys.pointRangeEnd = talvosys.lineRangeEnd = 0;
  ASSERT_TRUE(_holewandseitenlinien(1));
  EXPECT_TRUE(near(workPoint(1).x, 4) && near(workPoint(1).y, 0.12f)) << "side 1 first";
  EXPECT_TRUE(near(workPoint(3).x, 0) && near(workPoint(3).y, -0.12f)) << "side 2 second";
}

}  // namespace
