// The point-chain commands through the dispatch's phase functions on a new
// drawing in the test's folder: lines, closed, closed-on-request and open
// surfaces, reference polygons, Bezier and spline surfaces read back with
// conversion, dropping points, the edge limit and calls out of order.
// Answers come through the answer queue; files are read back field by field.
#include "phase_drawing.h"
#include "drawing_fixture.h"
#include "drawing_test.h"
#include "talvo_test.h"

#include "command_dispatch.h"
#include "command_handlers.h"
#include "construction_commands.h"
#include "drawing_files.h"
#include "drawing_records.h"
#include "entity_readers.h"
#include "work_ranges.h"
#include "qm_answers.h"
#include "qm_dim.h"
#include "qm_frame.h"
#include "qm_kernel_arrays.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_vdisk.h"
#include "qm_work_records.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

using talvo_test::Bytes;
using talvo_test::getF32;
using talvo_test::getI16;
using talvo_test::getText;
using talvo_test::getU8;
using talvo_test::readBytes;

namespace {

// The point type handed to the base template, so that draw and point take coordinates in braces.
struct P {
  float x, y, z;
};

// Sizes in bytes of a stored surface: a closed square with its repeated first corner takes 47 + 5
// * 36 = 227.
constexpr std::size_t kSurfaceHeader = 47;
constexpr std::size_t kChainVertex = 36;
constexpr const char* kSurfaceText =
    "nclw=0;hm=0;hom=0;ho=0;hd=0.15;ha=0.785398;hg=0;ht=1;hc=1;hw=1;hh=black;sf=1;sp=;sn=;";

class PointChains : public talvo_test::PhaseDrawingTest<P> {
 protected:
  void SetUp() override {
    PhaseDrawingTest::SetUp();
    // A fatal failure in the base's set-up ends only that function. Without this check the lines
    // below would still write through hatchParameters.
    if (!setUpDone()) return;
    // The hatch settings of a new drawing.
    HatchParameters& hatch = *zeichnung.hatchParameters;
    // These values come back in kSurfaceText, so the two have to be changed together.
    hatch.Hatch_Size = 0.15f;
    hatch.Hatch_Angle = 0.785398f;
    hatch.Hatch_Linetype = hatch.Hatch_Pen = hatch.Hatch_Width = 1;
    std::snprintf(hatch.Hatch_OutlineColor, sizeof hatch.Hatch_OutlineColor, "%s", "black");
    hatch.Symbolhatch_Factor = 1;
  }

  Bytes data() const { return readBytes(dir_ + "/plan.ddd"); }
  Bytes index() const { return readBytes(dir_ + "/plan.iii"); }

  // The look stored in a vertex is that of the segment ending there, so for the first vertex of a
  // chain it describes no segment.
  struct Vertex {
    std::string color;
    int lineType, pen, width;
    float x, y, z;
  };
  // Vertex v (from 0) of the surface of record n, after flushing the files.
  std::vector<Vertex> vertices(long n) {
    // Writes can still be held in memory, and the files are read from disk, so they are flushed
    // first.
    vdisk_fflushall();
    const Bytes file = data();
    const auto record = talvo_test::parseIndexRecord(index(), n);
    // The offset is taken as it stands, so the surface must not be an erased one: a negative
    // offset would become a huge index.
    const std::size_t at = static_cast<std::size_t>(record.dataOffset);
    const int units = getI16(file, at + 44);
    std::vector<Vertex> result;
    for (int v = 0; v < units; ++v) {
      const std::size_t o = at + kSurfaceHeader + kChainVertex * static_cast<std::size_t>(v);
      result.push_back({getText(file, o, 20), getU8(file, o + 20), getU8(file, o + 21),
                        getU8(file, o + 22), getF32(file, o + 24), getF32(file, o + 28),
                        getF32(file, o + 32)});
    }
    return result;
  }
  talvo_test::FixtureIndexRecord record(long n) {
    vdisk_fflushall();
    return talvo_test::parseIndexRecord(index(), n);
  }
  std::string attributeOf(long n) {
    const auto r = record(n);
    vdisk_fflushall();
    const Bytes file = data();
    return std::string(file.begin() + r.attributeOffset,
                       file.begin() + r.attributeOffset + r.attributeLength);
  }
  // Reads surface n with conversion into a fresh work range.
  static void readBack(long n) {
    // Empties the work range, so that rangePoints counts the points of this surface alone.
    resetlinep();
    // The surface read gets no record number of its own and relies on the index record read just
    // before it.
    ASSERT_NE(functionreadindex_short(&n), 0);
    ASSERT_NE(functionreadsurf_short(nullptr, 1, nullptr, nullptr), 0);
  }
  // Both ends belong to the range, hence the + 1: a range from 1 to 41 holds 41 points.
  static int rangePoints() { return talvosys.pointRangeEnd - talvosys.pointRangeStart + 1; }
  // k counts from 1, so rangePoint(1) is the point at pointRangeStart.
  static const ModelPoint& rangePoint(int k) {
    return workPoint(talvosys.pointRangeStart + k - 1);
  }
};

TEST_F(PointChains, LinesBecomeOneEntityPerSegmentInOneUndoStep) {
  // The file lengths before the command serve twice: to measure what it adds, and to cut the files
  // back at the end.
  const std::int32_t indexMark = talvosys.indexLength;
  const std::int32_t dataMark = talvosys.dataLength;
  draw(198, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
  // Two lines at 23 bytes of index and 72 bytes of data each.
  EXPECT_EQ(talvosys.indexLength - indexMark, 46);
  EXPECT_EQ(talvosys.dataLength - dataMark, 144);
  ASSERT_EQ(records(), 2);
  for (long n = 1; n <= 2; ++n) {
    SCOPED_TRACE(n);
    const auto r = record(n);
    EXPECT_EQ(r.geometryKind, GEOMETRY_LINE);
    EXPECT_EQ(r.applicationType, APPLICATION_NORMAL);
    EXPECT_EQ(r.flags, 0);
    EXPECT_EQ(r.depth, 255);
    vdisk_fflushall();
    const auto line = talvo_test::parseLine(data(), static_cast<std::size_t>(r.dataOffset));
    EXPECT_EQ(line.color, "black");
    EXPECT_EQ(line.secondColor, "grey90");
    EXPECT_EQ(line.start[0], n == 1 ? 0.0f : 1.0f);
    EXPECT_EQ(line.end[1], n == 1 ? 0.0f : 1.0f);
  }
  // Both lines lie behind the marks of the one frame.
  std::int32_t indexBack = indexMark, dataBack = dataMark;
  // Both files have to be cut back, as the index points into the data. No record is left, so
  // nothing of the two lines was written ahead of the marks.
  clipdatafile(&dataBack);
  clipindexfile(&indexBack);
  EXPECT_EQ(records(), 0);
}

TEST_F(PointChains, ClosedClockwiseSurfaceIsStoredAnticlockwiseWithoutAQuestion) {
  qm_QueueAnswer(0);  // would be taken by a question
  testing::internal::CaptureStdout();
  start(255);
  const std::string prompt = testing::internal::GetCapturedStdout();
  EXPECT_NE(prompt.find("Bestimmen Sie den 1. Punkt der Fläche."), std::string::npos) << prompt;
  for (const P& p : std::vector<P>{{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}, {0, 0, 0}})
    point(255, p);
  end(255);
  int queued = 1;
  // The answer is still waiting: a chain that returns to its first point is closed already and
  // asks nothing. Taking it here also leaves the queue empty.
  EXPECT_TRUE(qm_TakeQueuedAnswer(&queued));
  ASSERT_EQ(records(), 1);
  EXPECT_EQ(modulglobal.newRecord, 1);
  const auto r = record(1);
  EXPECT_EQ(r.geometryKind, GEOMETRY_SURFACE);
  EXPECT_EQ(r.applicationType, APPLICATION_NORMAL_SURFACE);
  EXPECT_EQ(r.dataLength, 227u);
  const std::vector<Vertex> v = vertices(1);
  // The points were given as (0, 0), (0, 1), (1, 1), (1, 0). Stored in reverse they still begin
  // and end at (0, 0).
  const float expected[5][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}};
  ASSERT_EQ(v.size(), 5u);
  for (std::size_t k = 0; k < 5; ++k) {
    EXPECT_EQ(v[k].x, expected[k][0]) << k;
    EXPECT_EQ(v[k].y, expected[k][1]) << k;
  }
  EXPECT_EQ(attributeOf(1), kSurfaceText);
  EXPECT_EQ(std::string(kSurfaceText).size(), 85u);
  EXPECT_EQ(global_KommandoModus, 255);
}

TEST_F(PointChains, OpenSurfaceClosedOnRequestTakesTheLastSegmentsLook) {
  start(255);
  point(255, {0, 0, 0});
  point(255, {1, 0, 0});
  // Changed between the second and third point, so the pen applies to the second segment, and the
  // closing one has to follow it.
  zeichnung.Line_Pen = 3;
  point(255, {1, 1, 0});
  qm_QueueAnswer(-1);
  end(255);
  const std::vector<Vertex> v = vertices(1);
  // Three points and the added closing vertex. v[1] ends the first segment, drawn with pen 1; v[3]
  // ends the closing one with pen 3.
  ASSERT_EQ(v.size(), 4u);
  EXPECT_EQ(v[3].x, 0.0f);
  EXPECT_EQ(v[3].y, 0.0f);
  EXPECT_EQ(v[3].pen, 3);
  EXPECT_EQ(v[1].pen, 1);
  EXPECT_EQ(record(1).applicationType, APPLICATION_NORMAL_SURFACE);
}

TEST_F(PointChains, NoOrEscapeAtTheClosingQuestionKeepsAnOpenSurface) {
  for (int answer : {0, 27}) {
    SCOPED_TRACE(answer);
    // The second round finds the first round's surface in the drawing, so the new record is
    // counted from here.
    const long before = records();
    qm_QueueAnswer(answer);
    draw(255, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    ASSERT_EQ(records(), before + 1);
    EXPECT_EQ(record(before + 1).applicationType, APPLICATION_OPEN_SURFACE);
    EXPECT_EQ(record(before + 1).attributeLength, 0);
    EXPECT_EQ(vertices(before + 1).size(), 3u);
  }
}

TEST_F(PointChains, ReferencePolygonGoesOnAsAutomaticDimensioning) {
  // Neither value may reach the polygon: its segments are expected with line type 2 and width 1
  // whatever is set.
  zeichnung.LineType = 5;
  zeichnung.Line_Width = 3;
  draw(259, {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}});
  const auto r = record(1);
  EXPECT_EQ(r.applicationType, APPLICATION_DIMENSION_REFERENCE);
  EXPECT_EQ(r.flags, 15);
  const std::vector<Vertex> v = vertices(1);
  ASSERT_EQ(v.size(), 3u);
  // Starts at 1 because no segment ends in the first vertex.
  for (std::size_t k = 1; k < v.size(); ++k) {
    EXPECT_EQ(v[k].lineType, 2);
    EXPECT_EQ(v[k].width, 1);
  }
  EXPECT_EQ(global_KommandoModus, 77);
  EXPECT_EQ(modulglobal.newRecord, 1);
}

TEST_F(PointChains, SurfaceGoesOnAsSolidWithAutomaticSolids) {
  zeichnung.Solid_AutoMode = 1;
  qm_QueueAnswer(0);
  draw(255, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
  EXPECT_EQ(record(1).applicationType, APPLICATION_OPEN_SURFACE);
  // Command 325 makes a solid of the surface in modulglobal.newRecord, so the new surface need not
  // be picked.
  EXPECT_EQ(global_KommandoModus, 325);
}

TEST_F(PointChains, DropPointGoesBackOneStep) {
  start(255);
  point(255, {0, 0, 0});
  new_collectline(nullptr, kPhaseDropPoint, 255, 0, 0, 0, 0);  // no segment shown yet
  // global_times stands one above the number of points given. With a single point there is no
  // segment to take back, and it stays at 2.
  EXPECT_EQ(global_times, 2);
  point(255, {1, 0, 0});
  point(255, {1, 1, 0});
  EXPECT_EQ(global_times, 4);
  testing::internal::CaptureStdout();
  new_collectline(nullptr, kPhaseDropPoint, 255, 0, 0, 0, 0);
  const std::string prompt = testing::internal::GetCapturedStdout();
  EXPECT_NE(prompt.find("Bestimmen Sie den 3. Punkt der Fläche."), std::string::npos) << prompt;
  EXPECT_EQ(global_times, 3);
  // The chain ends at its second point (1, 0) again, and the next segment starts from there.
  EXPECT_EQ(talvosys.currentPoint[0], 1.0f);
  EXPECT_EQ(talvosys.currentPoint[1], 0.0f);
  point(255, {0, 1, 0});
  qm_QueueAnswer(0);
  end(255);
  const std::vector<Vertex> v = vertices(1);
  ASSERT_EQ(v.size(), 3u);
  // The point given after the drop has taken the place of (1, 1).
  EXPECT_EQ(v[2].x, 0.0f);
  EXPECT_EQ(v[2].y, 1.0f);
}

TEST_F(PointChains, TheSamePositionTwiceAddsNoPoint) {
  draw(198, {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {2, 0, 0}});
  // Four points with one repeated leave three positions and so two lines.
  EXPECT_EQ(records(), 2);
}

TEST_F(PointChains, PointsPastTheEdgeLimitAreRefusedAndTheChainStays) {
  // With both upper bounds at 4 a short chain reaches the limit: the points at x = 0 to 3 fit, and
  // (9, 9) is the fifth.
  const int saved[2] = {koor_ad.upper[1], linep_ad.upper[1]};
  koor_ad.upper[1] = linep_ad.upper[1] = 4;
  start(198);
  for (int k = 0; k < 4; ++k) point(198, {static_cast<float>(k), 0, 0});
  testing::internal::CaptureStdout();
  point(198, {9, 9, 0});
  const std::string shown = testing::internal::GetCapturedStdout();
  end(198);
  // Put back before the first ASSERT, which could leave the test and pass the small bounds on to
  // the tests after it.
  koor_ad.upper[1] = saved[0];
  linep_ad.upper[1] = saved[1];
  EXPECT_NE(shown.find("Die maximale Kantenanzahl ist erreicht."), std::string::npos) << shown;
  ASSERT_EQ(records(), 3);
  vdisk_fflushall();
  const auto last = talvo_test::parseLine(data(), static_cast<std::size_t>(record(3).dataOffset));
  // The last of the three lines still ends at the fourth point, so the refused one changed
  // nothing.
  EXPECT_EQ(last.end[0], 3.0f);
}

TEST_F(PointChains, CallsOutsideACommandRunTouchNothing) {
  // Once before any start and once after an end.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    if (round == 1) draw(198, {{0, 0, 0}, {1, 0, 0}});
    // Values that differ from one another and from an empty range, so that a phase which resets or
    // moves a range shows up.
    talvosys.pointRangeStart = 3;
    talvosys.pointRangeEnd = 7;
    talvosys.lineRangeStart = 2;
    talvosys.lineRangeEnd = 5;
    talvosys.displayEntryCount = 11;
    const float current[3] = {talvosys.currentPoint[0], talvosys.currentPoint[1],
                              talvosys.currentPoint[2]};
    const short times = global_times;
    // Inside a run the step phase would add the point (5, 5, 5); outside one, the three phases
    // have to return 0 and leave the state alone.
    for (short phase : {kPhaseStep, kPhaseDropPoint, kPhaseEnd})
      EXPECT_EQ(new_collectline(nullptr, phase, 198, 5, 5, 5, kPointGiven), 0);
    EXPECT_EQ(talvosys.pointRangeStart, 3);
    EXPECT_EQ(talvosys.pointRangeEnd, 7);
    EXPECT_EQ(talvosys.lineRangeStart, 2);
    EXPECT_EQ(talvosys.lineRangeEnd, 5);
    EXPECT_EQ(talvosys.displayEntryCount, 11);
    EXPECT_EQ(talvosys.currentPoint[0], current[0]);
    EXPECT_EQ(global_times, times);
  }
}

TEST_F(PointChains, AChainOfOnePointStoresNothing) {
  draw(255, {{1, 1, 0}});
  EXPECT_EQ(records(), 0);
  // The end also empties the work range, so the single point does not carry over into the next
  // command.
  EXPECT_EQ(talvosys.pointRangeEnd, 0);
}

TEST_F(PointChains, CurveSurfacesKeepTheirControlPolygonAndReadBackAsCurves) {
  zeichnung.Line_Pen = 2;
  // No to the closing question, so the curve keeps its three control points and no closing vertex
  // is added.
  qm_QueueAnswer(0);
  draw(254, {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}});
  // The file holds the control points only; the curve is worked out on reading.
  EXPECT_EQ(vertices(1).size(), 3u);
  readBack(1);
  // 41 points are 40 steps, so point 21 stands at the middle, t = 0.5. Its values fit a cubic
  // curve with the last point taken twice, (0, 0), (1, 1), (2, 0), (2, 0): x = (3 * 1 + 3 * 2 + 2)
  // / 8 = 1.375 and y = 3 * 1 / 8 = 0.375.
  ASSERT_EQ(rangePoints(), 41);
  EXPECT_NEAR(rangePoint(21).x, 1.375f, 0.00001f);
  EXPECT_NEAR(rangePoint(21).y, 0.375f, 0.00001f);
  EXPECT_EQ(rangePoint(41).x, 2.0f);
  EXPECT_EQ(rangePoint(41).y, 0.0f);
  // The look of the control polygon passes to the segments of the curve, with the pen 2 set before
  // drawing.
  for (int n = talvosys.lineRangeStart; n <= talvosys.lineRangeEnd; ++n) {
    const WorkLine& line = workLine(n);
    EXPECT_EQ(std::string(line.color), "black");
    EXPECT_EQ(line.pen, 2);
    EXPECT_EQ(line.lineType, 1);
    EXPECT_EQ(line.width, 1);
  }

  draw(261, {{0, 0, 0}, {1, 0, 0}});
  readBack(2);
  // One segment gives 17 points, or 16 steps. Even spacing would put the second point at 1 / 16 =
  // 0.0625; the spline starts more slowly, at 0.046936.
  ASSERT_EQ(rangePoints(), 17);
  EXPECT_NEAR(rangePoint(2).x, 0.046936f, 0.000001f);
  EXPECT_EQ(rangePoint(17).x, 1.0f);
}

}  // namespace
