// Decomposition and shrinking: the plan shrink of closed contours and open
// paths in the work range, shrunk copies of surfaces and simple solids in a
// new drawing (with rise steps, keep answers and refusals), solids split
// into surfaces, surfaces into lines, and the group run of the handler.
// Records are read back field by field.
#include "drawing_fixture.h"
#include "construction_drawing.h"
#include "drawing_test.h"
#include "talvo_test.h"
#include "work_lists.h"
#include "work_shapes.h"

#include "command_handlers.h"
#include "construction_commands.h"
#include "drawing_files.h"
#include "drawing_records.h"
#include "entity_readers.h"
#include "qm_answers.h"
#include "qm_dim.h"
#include "qm_frame.h"
#include "qm_kernel_arrays.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_vdisk.h"
#include "qm_work_records.h"

#include <array>
#include <cstdio>
#include <string>
#include <vector>

using talvo_test::Bytes;
using talvo_test::getF32;
using talvo_test::getI16;
using talvo_test::readBytes;
using talvo_test::writeOutline;

namespace entry_decomposition_test {

using XY = std::pair<float, float>;
using Corners = std::vector<std::array<float, 3>>;

// The shrink functions work on the shared work lists, so each test first fills them with outline()
// for a closed contour or path() for an open one. Then distances() gives every line its offset,
// and only then does the shrink run.
class PlanShrink : public talvo_test::WorkLists {
 protected:
  // Must follow outline() or path(): it walks the line range they set, and path() writes fresh
  // lines whose offset is 0.
  static void distances(float d) {
    for (int i = talvosys.lineRangeStart; i <= talvosys.lineRangeEnd; ++i)
      workLine(i).offsetDistance = d;
  }
  // The start point of each line.
  static std::vector<XY> starts() {
    std::vector<XY> result;
    for (int i = talvosys.lineRangeStart; i <= talvosys.lineRangeEnd; ++i) {
      // Going through the line's point index, and not through the point list directly, also checks
      // that the lines still refer to the right points.
      const ModelPoint& p = workPoint(workLine(i).startPoint);
      result.push_back({p.x, p.y});
    }
    return result;
  }
  static void expectCorners(const std::vector<XY>& expected) {
    const auto actual = starts();
    // A size mismatch ends only this helper, not the calling test, but it keeps the loop from
    // reading past the shorter list.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k) {
      EXPECT_NEAR(actual[k].first, expected[k].first, 1e-5) << k;
      EXPECT_NEAR(actual[k].second, expected[k].second, 1e-5) << k;
    }
  }
  // An open path of separate lines, each with its own two points.
  static void path(const std::vector<XY>& points) {
    // Counts the points written so far, from 1. Segment k takes points 2k + 1 and 2k + 2, so a
    // corner between two lines is stored twice and the shrink has to join the two copies itself.
    int p = 0;
    for (std::size_t k = 0; k + 1 < points.size(); ++k) {
      workPoint(++p) = ModelPoint{points[k].first, points[k].second, 3};
      workPoint(++p) = ModelPoint{points[k + 1].first, points[k + 1].second, 3};
      WorkLine line{};
      line.startPoint = static_cast<std::int16_t>(p - 1);
      line.endPoint = static_cast<std::int16_t>(p);
      workLine(static_cast<int>(k) + 1) = line;
    }
    talvosys.pointRangeStart = talvosys.lineRangeStart = 1;
    talvosys.pointRangeEnd = static_cast<std::int16_t>(p);
    talvosys.lineRangeEnd = static_cast<std::int16_t>(points.size() - 1);
  }
  // Gives both ends of each line, so an inner corner appears twice in a row. Two neighbours that
  // differ there would show that the lines were not joined.
  static std::vector<XY> pathPoints() {
    std::vector<XY> result;
    for (int i = talvosys.lineRangeStart; i <= talvosys.lineRangeEnd; ++i) {
      const WorkLine& l = workLine(i);
      const ModelPoint& s = workPoint(l.startPoint);
      const ModelPoint& e = workPoint(l.endPoint);
      EXPECT_EQ(s.z, 3.0f) << "z stays";
      result.push_back({s.x, s.y});
      result.push_back({e.x, e.y});
    }
    return result;
  }
};

TEST_F(PlanShrink, ClosedContoursMoveEveryEdgeToItsLeft) {
  // Left is seen along the direction of travel: the edge from (0, 0) to (4, 0) moves up to y = 1
  // in the first square, while the clockwise square's first edge runs upwards and moves out to x =
  // -1. In the triangle the slanted edge runs back along y = x and becomes y = x - 1.41421, which
  // meets y = 1 at x = 2.41421 and x = 3 at y = 1.58579.
  const struct {
    const char* what;
    std::vector<XY> corners;
    std::vector<XY> shrunk;
  } cases[] = {
      {"counter-clockwise square shrinks",
       {{0, 0}, {4, 0}, {4, 4}, {0, 4}},
       {{1, 1}, {3, 1}, {3, 3}, {1, 3}}},
      {"clockwise square grows", {{0, 0}, {0, 4}, {4, 4}, {4, 0}}, {{-1, -1}, {-1, 5}, {5, 5}, {5, -1}}},
      {"collinear neighbours keep their vertex, moved",
       {{0, 0}, {2, 0}, {4, 0}, {4, 4}, {0, 4}},
       {{1, 1}, {2, 1}, {3, 1}, {3, 3}, {1, 3}}},
      {"inclined edges meet at their intersection",
       {{0, 0}, {4, 0}, {4, 4}},
       {{2.41421356f, 1}, {3, 1}, {3, 1.58578644f}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    outline(c.corners);
    distances(1);
    // The answer -1 means the contour was moved; a refusal gives 0, as the next test expects.
    EXPECT_EQ(functionschrumpfeflaeche(nullptr), -1);
    expectCorners(c.shrunk);
  }
}

TEST_F(PlanShrink, EdgesRunningBackAndTooManyEdgesLeaveTheContour) {
  // The second edge goes from x = 4 back to x = 2 over the first one, so the two moved edges have
  // no usable corner. The points must be left as they were.
  outline({{0, 0}, {4, 0}, {2, 0}});
  distances(1);
  EXPECT_EQ(functionschrumpfeflaeche(nullptr), 0);
  expectCorners({{0, 0}, {4, 0}, {2, 0}});

  std::vector<XY> many;
  // The zigzag keeps neighbouring edges from being collinear or running back on each other, so the
  // refusal comes from the number of edges and not from their shape.
  for (int k = 0; k < 1025; ++k) many.push_back({static_cast<float>(k), static_cast<float>(k % 2)});
  outline(many);
  distances(1);
  EXPECT_EQ(functionschrumpfeflaeche(nullptr), 0);
  EXPECT_EQ(starts()[3].first, 3.0f);
}

TEST_F(PlanShrink, OpenPathsMoveToTheRightAndJoin) {
  // The open path moves to the other side than a closed contour: the first line runs along +x and
  // drops to y = -1, the second runs upwards and moves to x = 11. They meet at (11, -1), while the
  // two free ends are only shifted, to (0, -1) and (11, 10).
  path({{0, 0}, {10, 0}, {10, 10}});
  distances(1);
  EXPECT_EQ(functionschrumpfepath(nullptr), -1);
  const std::vector<XY> expected = {{0, -1}, {11, -1}, {11, -1}, {11, 10}};
  const auto actual = pathPoints();
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t k = 0; k < expected.size(); ++k) {
    EXPECT_FLOAT_EQ(actual[k].first, expected[k].first) << k;
    EXPECT_FLOAT_EQ(actual[k].second, expected[k].second) << k;
  }
  // A line too short to move takes the previous line's new end, which is
  // joined to the line after it.
  path({{0, 0}, {10, 0}, {10, 0.000001f}, {10, 10}});
  distances(1);
  functionschrumpfepath(nullptr);
  const auto joined = pathPoints();
  // Entries 1 to 4 are the end of the first line, both ends of the tiny one and the start of the
  // last, so all of them must fall on the one corner.
  for (std::size_t k = 1; k <= 4; ++k) {
    EXPECT_FLOAT_EQ(joined[k].first, 11) << k;
    EXPECT_FLOAT_EQ(joined[k].second, -1) << k;
  }
}

class ShrunkEntries : public talvo_test::ConstructionDrawing {
 protected:
  // Counter-clockwise, so a positive distance shrinks it. With side 4, one step of 1 leaves side 2
  // and a second step leaves the single point (2, 2).
  static Corners square() { return {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}}; }
};

TEST_F(ShrunkEntries, CopiesAreShrunkAndLiftedStepByStep) {
  ASSERT_EQ(writeOutline(square(), APPLICATION_NORMAL_SURFACE), 1);
  // After the entry number come the copies, the distance per step, the rise per step and the keep
  // answer, where -1 keeps the source and 0 erases it.
  doschrumpel(nullptr, 1, 1, 1, 0, -1);
  ASSERT_EQ(functiongetmaxrecords_lng(), 2);
  EXPECT_EQ(record(2).applicationType, APPLICATION_NORMAL_SURFACE);
  const std::vector<std::array<float, 3>> one = {{1, 1, 0}, {3, 1, 0}, {3, 3, 0}, {1, 3, 0}};
  EXPECT_EQ(openVertices(2), one);
  EXPECT_GT(record(1).dataOffset, 0) << "kept";

  // Two copies, rise mode 2 with rise 1: steps of 0.5; the second collapses.
  doschrumpel(nullptr, 1, 2, 1, 0.5f, 0);
  ASSERT_EQ(functiongetmaxrecords_lng(), 4);
  for (const auto& v : openVertices(3)) EXPECT_FLOAT_EQ(v[2], 0.5f);
  // Two steps of 1 bring each corner to (2, 2), and two rises of 0.5 give z = 1. A copy shrunk to
  // a point is still written as a record.
  for (const auto& v : openVertices(4)) {
    EXPECT_FLOAT_EQ(v[0], 2);
    EXPECT_FLOAT_EQ(v[1], 2);
    EXPECT_FLOAT_EQ(v[2], 1);
  }
  // An erased record stays in the index with a negative data offset, so the record count does not
  // fall and later entries keep their numbers.
  EXPECT_LT(record(1).dataOffset, 0) << "keep answer No erases the source";
}

TEST_F(ShrunkEntries, NoCopiesWithNoStillErasesAndARefusedContourStays) {
  ASSERT_EQ(writeOutline(square(), APPLICATION_NORMAL_SURFACE), 1);
  doschrumpel(nullptr, 1, 0, 1, 0, 0);
  EXPECT_EQ(functiongetmaxrecords_lng(), 1);
  EXPECT_LT(record(1).dataOffset, 0);

  ASSERT_EQ(writeOutline({{0, 0, 0}, {4, 0, 0}, {2, 0, 0}}, APPLICATION_NORMAL_SURFACE), 2);
  // The trace grows through the whole test; searching from this position finds only what the next
  // call says.
  const std::size_t before = traced().size();
  doschrumpel(nullptr, 2, 1, 1, 0, 0);
  EXPECT_EQ(functiongetmaxrecords_lng(), 2);
  // The answer 0 would erase the source, but a refused contour produced no copy, so the entry has
  // to survive.
  EXPECT_GT(record(2).dataOffset, 0);
  EXPECT_NE(traced().find("Es werden gegenläufige Flächenkanten festgestellt.", before),
            std::string::npos);
}

TEST_F(ShrunkEntries, OpenPathCopiesStayOpen) {
  ASSERT_EQ(writeOutline({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}, APPLICATION_OPEN_SURFACE, false), 1);
  doschrumpel(nullptr, 1, 1, 1, 0, -1);
  ASSERT_EQ(functiongetmaxrecords_lng(), 2);
  EXPECT_EQ(record(2).applicationType, APPLICATION_OPEN_SURFACE);
  const auto v = openVertices(2);
  // Only two vertices come back for the three-point path, so the moved far end at (11, 10) is not
  // compared here.
  ASSERT_EQ(v.size(), 2u);
  EXPECT_FLOAT_EQ(v[0][0], 0);
  EXPECT_FLOAT_EQ(v[0][1], -1);
  EXPECT_FLOAT_EQ(v[1][0], 11);
  EXPECT_FLOAT_EQ(v[1][1], -1);
}

TEST_F(ShrunkEntries, SimpleSolidGetsShrunkSolidsAndRefusesTooManyCopies) {
  ASSERT_EQ(writeOutline(square(), APPLICATION_NORMAL_SURFACE), 1);
  Corners top = square();
  for (auto& c : top) c[2] = 3;
  ASSERT_EQ(writeOutline(top, APPLICATION_NORMAL_SURFACE), 2);
  long a = 1, b = 2;
  ASSERT_NE(solidgenerate2planes(nullptr, &a, &b, "n", ""), 0);
  ASSERT_EQ(functiongetmaxrecords_lng(), 3);

  const std::size_t before = traced().size();
  // The count is refused before anything is written or erased, so solid 3 is still there for the
  // next call.
  doschrumpelsolid(nullptr, 3, 1025, 1, 0, 0);
  EXPECT_NE(traced().find("Es können maximal 1024 Körper erstellt werden.", before),
            std::string::npos);
  EXPECT_EQ(functiongetmaxrecords_lng(), 3);

  // The same entry function accepts a solid. One copy adds three records: the shrunk lower face 4,
  // the upper face 5 still at z = 3, and the solid 6 made from them.
  doschrumpel(nullptr, 3, 1, 1, 0, 0);
  ASSERT_EQ(functiongetmaxrecords_lng(), 6);
  EXPECT_EQ(openVertices(4)[0][0], 1.0f);
  EXPECT_EQ(openVertices(5)[0][2], 3.0f);
  EXPECT_EQ(record(6).geometryKind, GEOMETRY_SOLID);
  const Bytes file = dataFile();
  EXPECT_EQ(file[static_cast<std::size_t>(record(6).dataOffset)], 'n');
  // With the answer 0 the two source faces go together with their solid.
  for (long n = 1; n <= 3; ++n) EXPECT_LT(record(n).dataOffset, 0) << n;
}

TEST_F(ShrunkEntries, ComplexSolidFallsBackIntoNormalSurfaces) {
  const auto& cube = talvo_test::unitCubeFaces();
  for (const Corners& face : cube) select(writeOutline(face, APPLICATION_NORMAL_SURFACE));
  drawkomplexsolid(nullptr);
  ASSERT_EQ(functiongetmaxrecords_lng(), 7);
  ASSERT_GT(record(1).attributeLength, 0) << "faces are chained by their attribute texts";
  long solid = 7;
  // Splitting writes no new faces: records 1 to 6 become normal surfaces again and lose the
  // attribute texts that chained them, and only the solid's own record is erased.
  makesolid2planes(nullptr, &solid);
  for (long n = 1; n <= 6; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(record(n).applicationType, APPLICATION_NORMAL_SURFACE);
    EXPECT_EQ(record(n).attributeLength, 0);
    EXPECT_EQ(record(n).attributeOffset, 0);
  }
  EXPECT_LT(record(7).dataOffset, 0);
}

TEST_F(ShrunkEntries, SurfaceFallsApartIntoLines) {
  ASSERT_EQ(writeOutline({{0, 0, 0}, {4, 0, 0}, {0, 3, 0}}, APPLICATION_NORMAL_SURFACE), 1);
  long n = 1;
  makeplane2lines(nullptr, &n);
  // Three edges give records 2 to 4, in the order of the contour, so record 2 is the edge from (0,
  // 0) to (4, 0).
  ASSERT_EQ(functiongetmaxrecords_lng(), 4);
  EXPECT_LT(record(1).dataOffset, 0);
  const Bytes file = dataFile();
  for (long k = 2; k <= 4; ++k) {
    SCOPED_TRACE(k);
    const auto r = record(k);
    EXPECT_EQ(r.geometryKind, GEOMETRY_LINE);
    EXPECT_EQ(r.applicationType, APPLICATION_NORMAL);
    const auto line = talvo_test::parseLine(file, static_cast<std::size_t>(r.dataOffset));
    EXPECT_EQ(line.color, "black");
  }
  const auto first = talvo_test::parseLine(file, static_cast<std::size_t>(record(2).dataOffset));
  EXPECT_EQ(first.start[0], 0.0f);
  EXPECT_EQ(first.end[0], 4.0f);
}

TEST_F(ShrunkEntries, GroupRunWithNoErasesTheShrunkSquare) {
  ASSERT_EQ(writeOutline(square(), APPLICATION_NORMAL_SURFACE), 1);
  ASSERT_EQ(writeOutline({{10, 0, 0}, {14, 0, 0}, {14, 4, 0}, {10, 4, 0}},
                         APPLICATION_NORMAL_SURFACE),
            2);
  select(1);
  zeichnung.manipCopies = 1;
  zeichnung.manipDistance = 1;
  // Mode 1 applies the full rise of 2 to each copy, hence z = 2 in the result; mode 2 would spread
  // the rise over the copies.
  zeichnung.manipRiseMode = 1;
  zeichnung.manipRise = 2;
  // The answers are taken in the order they are queued, so the keep question has to be served
  // before the group question.
  qm_QueueAnswer(0);  // do not keep the original
  qm_QueueAnswer(0);  // the group
  global_KommandoModus = 260;
  EXPECT_EQ(new_selectentityorgroup(nullptr, 260, 1, 0, 0, 0, 0), -1);
  ASSERT_EQ(functiongetmaxrecords_lng(), 3);
  EXPECT_LT(record(1).dataOffset, 0);
  EXPECT_GT(record(2).dataOffset, 0) << "not selected";
  EXPECT_EQ(openVertices(3)[0], (std::array<float, 3>{1, 1, 2}));
  // The sweep's dispatch row calls the handler too: other commands are ignored.
  EXPECT_EQ(new_selectentityorgroup(nullptr, 328, 3, 0, 0, 0, 1), 0);
  EXPECT_EQ(functiongetmaxrecords_lng(), 3);
}

}  // namespace entry_decomposition_test
