// Cut points along a reference line: which display entries a probe line
// crosses (axis lines anywhere, oblique ones only at their ends, hidden
// colours and other kinds never), the order along the reference line, the
// merging of close points, and a full cut buffer.
#include "dimension_drawing.h"

#include "display_list.h"
#include "entity_readers.h"
#include "qm_dim.h"
#include "surface_writers.h"
#include "qm_kernel_arrays.h"
#include "qm_work_records.h"

#include <string>
#include <utility>
#include <vector>

namespace {

using Probe = std::pair<ModelPoint, ModelPoint>;
using XY = std::pair<float, float>;

// Drawn entries stay in the display list until erased, so lines from an earlier step still take
// part in a later call of cuts, while each call of probes replaces the work range set before.
class DimensionCuts : public talvo_test::DimensionDrawing {
 protected:
  // The probe lines as the work range.
  static void probes(const std::vector<Probe>& lines) {
    int point = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      workPoint(++point) = lines[i].first;
      workPoint(++point) = lines[i].second;
      WorkLine line{};
      line.startPoint = static_cast<std::int16_t>(point - 1);
      line.endPoint = static_cast<std::int16_t>(point);
      workLine(static_cast<int>(i) + 1) = line;
    }
    // With no probes both ends become 0, below the starts of 1, which makes the range empty.
    talvosys.pointRangeStart = talvosys.lineRangeStart = 1;
    talvosys.pointRangeEnd = static_cast<std::int16_t>(point);
    talvosys.lineRangeEnd = static_cast<std::int16_t>(lines.size());
  }
  // _findallcuts into a result list of positions 0..capacity.
  static std::vector<XY> cuts(XY origin, XY direction, short flag = -1, int capacity = 10000) {
    // One element more than capacity, because the bounds 0..capacity are inclusive. Results are
    // read from position 1 on, and -7 shows up where a position was counted but not filled.
    std::vector<ModelPoint> points(static_cast<std::size_t>(capacity) + 1, ModelPoint{-7, -7, -7});
    ArrayDescriptor descriptor{};
    descriptor.dimensions = 1;
    descriptor.elementSize = sizeof(ModelPoint);
    descriptor.lower[1] = 0;
    descriptor.upper[1] = capacity;
    short count = -1;
    _findallcuts(&descriptor, points.data(), &origin.first, &origin.second, &direction.first,
                 &direction.second, &count, &flag);
    std::vector<XY> found;
    for (int i = 1; i <= count; ++i) found.emplace_back(points[i].x, points[i].y);
    return found;
  }
  static void expectPoints(const std::vector<XY>& got, const std::vector<XY>& want,
                           const std::string& what) {
    // A wrong size leaves only this helper: the indexing below stays in range and the calling test
    // goes on.
    ASSERT_EQ(got.size(), want.size()) << what;
    for (std::size_t i = 0; i < want.size(); ++i) {
      EXPECT_NEAR(got[i].first, want[i].first, 1e-5) << what << " point " << i;
      EXPECT_NEAR(got[i].second, want[i].second, 1e-5) << what << " point " << i;
    }
  }
};

struct Segment {
  float x1, y1, x2, y2;
  const char* color = "black";
  std::uint8_t type = APPLICATION_NORMAL;
};

// One probe along y = 1 from x -10 to 10, the reference line y = 0.
TEST_F(DimensionCuts, WhatAProbeLineCrosses) {
  // Cuts lie on y = 1 but are listed at their foot on the reference line, so the end (1, 1)
  // becomes (1, 0). The line from (0, 0) to (2, 2) is crossed at (1, 1), inside it, and gives
  // none. Merging measures from the point kept: 5.0008 falls to 5, and 5.0016 stays although the
  // dropped point is only 0.0008 away.
  const struct {
    const char* what;
    std::vector<Segment> segments;
    std::vector<XY> points;
  } cases[] = {
      {"vertical lines, found out of order", {{3, 0, 3, 2}, {-1, 0, -1, 2}}, {{-1, 0}, {3, 0}}},
      {"an oblique line crossed in its middle", {{0, 0, 2, 2}}, {}},
      {"an oblique line touched at its end", {{1, 1, 3, 4}}, {{1, 0}}},
      {"a line beside the probe's end", {{12, 0, 12, 2}}, {}},
      {"an opaque and a background line", {{1, 0, 1, 2, "opaque"}, {2, 0, 2, 2, "background"}},
       {}},
      {"a help line and a text line do not count",
       {{1, 0, 1, 2},
        {2, 0, 2, 2, "black", APPLICATION_HELP_LINE},
        {3, 0, 3, 2, "black", APPLICATION_TEXT}},
       {{1, 0}}},
      {"two walls meeting on the probe", {{4, 0, 4, 1}, {4, 1, 4, 3}}, {{4, 0}}},
      {"cuts 0.0008 apart merge, a third 0.0016 from the first stays",
       {{5, 0, 5, 2}, {5.0008f, 0, 5.0008f, 2}, {5.0016f, 0, 5.0016f, 2}},
       {{5, 0}, {5.0016f, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one drawing; lines left from the case before would be crossed as well.
    for (std::int32_t e = 1; e <= talvosys.displayEntryCount; ++e) erasepicindex(&e);
    for (const Segment& s : c.segments) plainLine(s.x1, s.y1, s.x2, s.y2, s.color, s.type);
    probes({{{-10, 1, 0}, {10, 1, 0}}});
    expectPoints(cuts({0, 0}, {1, 0}), c.points, c.what);
  }
}

// The probe x = 1 meets the lines at y = 2, -1 and 4, and the feet on the reference line have x =
// 0. Drawing them out of order shows that the list is sorted; direction (0, -1) reverses it.
TEST_F(DimensionCuts, PointsFollowTheReferenceLine) {
  plainLine(-5, 2, 5, 2);
  plainLine(-5, -1, 5, -1);
  plainLine(-5, 4, 5, 4);
  probes({{{1, -10, 0}, {1, 10, 0}}});
  const struct {
    XY direction;
    std::vector<XY> points;
  } cases[] = {
      {{0, 1}, {{0, -1}, {0, 2}, {0, 4}}},
      {{0, -1}, {{0, 4}, {0, 2}, {0, -1}}},
  };
  for (const auto& c : cases)
    expectPoints(cuts({0, 0}, c.direction), c.points,
                 "direction " + std::to_string(c.direction.second));
  // A horizontal reference with direction (-1, 0) still lists by rising x.
  plainLine(3, -5, 3, 5);
  plainLine(-2, -5, -2, 5);
  // The new probe runs parallel to the three horizontal lines still drawn, at another height, so
  // it meets just the two vertical ones.
  probes({{{-10, 0, 0}, {10, 0, 0}}});
  expectPoints(cuts({0, 0}, {-1, 0}), {{-2, 0}, {3, 0}}, "direction -1, 0");
}

TEST_F(DimensionCuts, EdgesOfNormalSurfacesCountThoseOfReferencePolygonsDoNot) {
  for (const auto& [x, type] : {std::pair{6.0f, APPLICATION_NORMAL_SURFACE},
                                std::pair{10.0f, APPLICATION_DIMENSION_REFERENCE}}) {
    // The probe y = 1 crosses the sides at x and x + 2: 6 and 8 for the normal surface, 10 and 12
    // for the reference polygon, which must not show up.
    const std::int32_t n = functionaddnewsurfrectangle_lng(x, 0, 0, x + 2, 2, 0, type, 0, 255, "");
    ASSERT_GT(n, 0);
    PutEntity2Model(nullptr, &n);
  }
  probes({{{-20, 1, 0}, {20, 1, 0}}});
  expectPoints(cuts({0, 0}, {1, 0}), {{6, 0}, {8, 0}}, "the normal surface's two sides");
}

TEST_F(DimensionCuts, FlagZeroTakesOnlySelectedEntries) {
  plainLine(1, 0, 1, 2);
  plainLine(2, 0, 2, 2);
  probes({{{-10, 1, 0}, {10, 1, 0}}});
  EXPECT_TRUE(cuts({0, 0}, {1, 0}, 0).empty());
  // Each entry is edited in the global picindex: getpicindex loads it, putpicindex writes it back,
  // and the or keeps its other flags.
  for (std::int32_t e = 1; e <= talvosys.displayEntryCount; ++e) {
    ASSERT_NE(getpicindex(e), 0);
    picindex.flags |= INDEX_SELECTED;
    putpicindex(e);
  }
  expectPoints(cuts({0, 0}, {1, 0}, 0), {{1, 0}, {2, 0}}, "all selected");
}

// 101 vertical lines crossed by 100 probes give 10,100 cuts: the first 9,999
// (probes 1 to 99) are kept, the notice comes once.
TEST_F(DimensionCuts, AFullCutBufferKeepsTheFirstCutsAndWarnsOnce) {
  for (int i = 0; i <= 100; ++i) plainLine(static_cast<float>(i), 0, static_cast<float>(i), 101);
  std::vector<Probe> lines;
  for (int k = 1; k <= 100; ++k)
    lines.push_back({{-1, static_cast<float>(k), 0}, {101, static_cast<float>(k), 0}});
  probes(lines);
  const auto found = cuts({0, 0}, {0, 1});
  // Cuts of one probe share the foot (0, k) and merge into one point. The 9,999 kept cuts are 99
  // probes x 101 lines, so 99 points remain and probe 100 is lost whole.
  ASSERT_EQ(found.size(), 99u);
  EXPECT_FLOAT_EQ(found.back().second, 99);
  const std::string trace = traced();
  const std::size_t at = trace.find("Zu viele Kanten");
  ASSERT_NE(at, std::string::npos) << trace;
  EXPECT_EQ(trace.find("Zu viele Kanten", at + 1), std::string::npos) << "once";
  EXPECT_NE(trace.find("Für eine automatische Bemaßung sind zu viele Einträge oder Kanten"),
            std::string::npos);
}

TEST_F(DimensionCuts, AShortResultListTakesNoMorePointsThanItHolds) {
  for (int i = 1; i <= 5; ++i) plainLine(static_cast<float>(i), 0, static_cast<float>(i), 2);
  probes({{{-10, 1, 0}, {10, 1, 0}}});
  expectPoints(cuts({0, 0}, {1, 0}, -1, 3), {{1, 0}, {2, 0}, {3, 0}}, "three positions");
  // Capacity 0 leaves just position 0, which holds no result.
  EXPECT_TRUE(cuts({0, 0}, {1, 0}, -1, 0).empty());
  probes({});
  EXPECT_TRUE(cuts({0, 0}, {1, 0}).empty()) << "no probe lines";
}

}  // namespace
