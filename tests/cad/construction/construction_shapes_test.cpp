// Circles, arcs, help circles, ellipses, spirals and rectangles through the
// dispatch's phase functions with model points, chord counts, and the
// trims and fillets of picked entries, on a new drawing in the test's
// folder; answers from the answer queue; records read back field by field.
#include "phase_drawing.h"
#include "drawing_fixture.h"
#include "drawing_test.h"
#include "drawn_windows.h"
#include "trim_entities.h"
#include "talvo_test.h"

#include "command_dispatch.h"
#include "command_handlers.h"
#include "construction_commands.h"
#include "drawing_files.h"
#include "drawing_records.h"
#include "display_list.h"
#include "entity_readers.h"
#include "entity_writers.h"
#include "surface_writers.h"
#include "qm_answers.h"
#include "qm_dim.h"
#include "qm_frame.h"
#include "qm_kernel_arrays.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_vdisk.h"
#include "qm_window_records.h"
#include "qm_windows.h"
#include "qm_work_records.h"

#include <algorithm>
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

// A plain aggregate, so that tests can write points as brace lists such as {2, 0, 0}.
struct ShapePoint {
  float x, y, z;
};

// Byte sizes in a stored surface: the fixed part before the contour, then one record per vertex. A
// closed rectangle of five vertices takes 47 + 5 * 36 = 227 bytes.
constexpr std::size_t kHeader = 47;
constexpr std::size_t kVertex = 36;

// The construction fixture: a new drawing with its display list, the
// drawing settings the checks name, the active window in plan.
class Construction : public talvo_test::PhaseDrawingTest<ShapePoint> {
 protected:
  // These settings are the baseline the expected numbers rest on: 36 chords per circle, no
  // question about circle surfaces, and fillets of radius 1. A test that needs others sets them
  // after this.
  void SetUp() override {
    PhaseDrawingTest::SetUp();
    // When the base could not finish its setup there is no drawing to prepare, so the window and
    // settings stay untouched.
    if (!setUpDone()) return;
    std::snprintf(zeichnung.helpLineColor, sizeof zeichnung.helpLineColor, "%s", "cyan");
    zeichnung.HelpLine_LineType = 4;
    zeichnung.Layer = 1;
    zeichnung.Circle_Steps = 36;
    zeichnung.Circle_2AreaQuery = 0;
    zeichnung.filletRadius = 1;
    talvosys.matrixLevel = 0;
    fenster[dim1(&fenster_ad, 1)].viewNumber = 1;
    fenster[dim1(&fenster_ad, 1)].perspective = 0;
  }

  // The bytes are returned by value, so a copy taken before a command can be compared with a later
  // one.
  Bytes data() const { return talvo_test::drawingData(dir_); }
  talvo_test::FixtureIndexRecord record(long n) const { return talvo_test::drawingRecord(dir_, n); }
  talvo_test::FixtureLine lineOf(long n) const { return talvo_test::drawingLine(dir_, n); }
  talvo_test::FixtureArc arcOf(long n) const { return talvo_test::drawingArc(dir_, n); }

  // The contour records of surface n: vertices as points, arc groups as a
  // marker entry with the arc's radius and sweep.
  struct Contour {
    bool arc;
    // The coordinates must stay three adjacent floats, because the tests hand &c[k].x to a helper
    // that reads three values from there.
    float x, y, z;
    float radius, sweep;
  };
  // Walks the stored contour by edge units, not by entries: a vertex counts one unit and an arc
  // group six. A square with one rounded corner stores 12 units but gives seven entries, six
  // vertices and one arc.
  std::vector<Contour> contour(long n) const {
    const Bytes file = data();
    const auto r = record(n);
    std::size_t at = static_cast<std::size_t>(r.dataOffset);
    const int units = getI16(file, at + 44);
    at += kHeader;
    std::vector<Contour> result;
    for (int u = 0; u < units;) {
      // An arc group opens with a vertex-sized record recognised by the byte pair 0, 255. Its
      // values follow that record.
      const bool arc = getU8(file, at + 20) == 0 && getU8(file, at + 21) == 255;
      if (arc) {
        const std::size_t a = at + kVertex;
        // The arc's centre is row 4 of its matrix.
        const std::size_t m = a + 36;
        result.push_back({true, getF32(file, m + 48), getF32(file, m + 52), getF32(file, m + 56),
                          getF32(file, a + 24), getF32(file, a + 28)});
        // The group is the 36-byte marker, 36 bytes of values and a 64-byte matrix, 136 in all. A
        // wrong step here would misread every later entry.
        at += 136;
        u += 6;
      } else {
        result.push_back({false, getF32(file, at + 24), getF32(file, at + 28),
                          getF32(file, at + 32), 0, 0});
        at += kVertex;
        ++u;
      }
    }
    return result;
  }
};

// Reads three floats from the pointer, so it serves line ends, matrix rows and contour entries
// alike. The tolerance is absolute and suits the small coordinates used here.
void expectShapeNear(const float* got, ShapePoint want, const char* what) {
  EXPECT_NEAR(got[0], want.x, 1e-5) << what;
  EXPECT_NEAR(got[1], want.y, 1e-5) << what;
  EXPECT_NEAR(got[2], want.z, 1e-5) << what;
}

// The second point sets the radius, 2. The third lies only 1 from the centre and merely fixes the
// plane.
TEST_F(Construction, CircleAboutACentreIsOneArcEntityAndTheCommandRepeats) {
  start(55);
  for (const ShapePoint& p : std::vector<ShapePoint>{{0, 0, 0}, {2, 0, 0}, {0, 1, 0}}) point(55, p);
  // global_times holds the number of the point awaited next, so 1 means the command is ready for
  // another circle before it is ended.
  EXPECT_EQ(global_times, 1);
  end(55);
  ASSERT_EQ(records(), 1);
  const auto r = record(1);
  EXPECT_EQ(r.geometryKind, GEOMETRY_ARC);
  // 56 bytes of arc values and 64 bytes of matrix.
  EXPECT_EQ(r.dataLength, 120u);
  EXPECT_EQ(r.flags, 1);
  EXPECT_EQ(r.applicationType, APPLICATION_NORMAL);
  const auto arc = arcOf(1);
  EXPECT_EQ(arc.radius, 2.0f);
  EXPECT_EQ(arc.sweep, 360.0f);
  EXPECT_EQ(arc.segments, 36.0f);
  const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  for (int i = 0; i < 16; ++i) EXPECT_EQ(arc.matrix[i], identity[i]) << i;
}

// The second point lies on the arc between the two ends and selects which way round it runs. In
// the quarter arc 0.7071 is the sine and cosine of 45 degrees, and the height 5 must carry over to
// the centre.
TEST_F(Construction, ArcsThroughThreePointsInAnyPlane) {
  struct Case {
    const char* what;
    ShapePoint p1, p2, p3;
    ShapePoint centre;
    float radius, sweep;
  };
  const Case cases[] = {
      {"half circle in plan", {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, 0, 0}, 1, 180},
      {"vertical arc seen edge-on in plan", {0, 0, 0}, {1, 0, 1}, {2, 0, 0}, {1, 0, 0}, 1, 180},
      {"quarter arc", {1, 0, 5}, {0.70710678f, 0.70710678f, 5}, {0, 1, 5}, {0, 0, 5}, 1, 90},
  };
  long n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    draw(52, {c.p1, c.p2, c.p3});
    // The cases share one drawing, so each must add exactly one record to those before it.
    ASSERT_EQ(records(), ++n);
    const auto arc = arcOf(n);
    EXPECT_NEAR(arc.radius, c.radius, 1e-5);
    EXPECT_NEAR(arc.sweep, c.sweep, 1e-3);
    expectShapeNear(&arc.matrix[12], c.centre, "centre");
  }
}

// Three points on a line define no circle. The command then waits for a fourth point, which only
// restarts it: the counter goes to 1 and not to 2, so that point is not taken as the first of a
// new arc.
TEST_F(Construction, CollinearPointsWriteNothingAndTheFourthPointRestarts) {
  start(52);
  for (const ShapePoint& p : std::vector<ShapePoint>{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}) point(52, p);
  EXPECT_EQ(records(), 0);
  EXPECT_EQ(global_times, 4);
  point(52, {5, 5, 0});
  EXPECT_EQ(records(), 0);
  EXPECT_EQ(global_times, 1);
  end(52);
}

// Start and end lie opposite each other across the centre, so both halves fit and the plane is
// open. The fourth point settles it by its side alone; its distance of 3 does not touch the radius
// of 1.
TEST_F(Construction, CentreArcOnALineChoosesItsHalfByTheFourthPoint) {
  start(53);
  for (const ShapePoint& p : std::vector<ShapePoint>{{0, 0, 0}, {1, 0, 0}, {-1, 0, 0}}) point(53, p);
  EXPECT_EQ(global_times, 4);
  point(53, {0, 3, 0});
  end(53);
  ASSERT_EQ(records(), 1);
  const auto arc = arcOf(1);
  EXPECT_NEAR(arc.sweep, 180, 1e-3);
  expectShapeNear(&arc.matrix[0], {1, 0, 0}, "start direction");
  // The arc runs through (0, 1, 0): from u towards the second row.
  expectShapeNear(&arc.matrix[4], {0, 1, 0}, "second row");
}

// The fourth point repeats the centre and therefore names no side. The command reports this,
// writes nothing and awaits a first point again.
TEST_F(Construction, CentreArcWhoseFourthPointSpansNoPlaneIsRefused) {
  start(53);
  for (const ShapePoint& p : std::vector<ShapePoint>{{0, 0, 0}, {1, 0, 0}, {-1, 0, 0}, {0, 0, 0}}) point(53, p);
  EXPECT_EQ(global_times, 1);
  end(53);
  EXPECT_EQ(records(), 0);
  EXPECT_NE(traced().find("Es ist keine definierte Ebene."), std::string::npos);
}

// The arc comes from a direct call instead of the phase functions. Pen and colour must come from
// the dimension settings, and the measured angle goes both to the caller and into the attribute
// text.
TEST_F(Construction, AngleDimensionArcCarriesItsTextRecord) {
  zeichnung.Dimension_Pen = 3;
  zeichnung.Dimension_Size = 0.003f;
  zeichnung.Dimension_ReferenceScale = 100;
  std::snprintf(zeichnung.Dimension_Line_OutlineColor, sizeof zeichnung.Dimension_Line_OutlineColor,
                "%s", "blue");
  float angle = 0, radius = 0;
  // A direct writer call stands between a mark before it and a draw after it.
  qmCAD_SyncEntry2Model(nullptr, kSyncMark);
  EXPECT_NE(dodrawcircle(nullptr, 76, 1, 0, 0, 0.70710678f, 0.70710678f, 0, 0, 1, 0, &angle,
                         &radius, 0),
            0);
  qmCAD_SyncEntry2Model(nullptr, kSyncDraw);
  EXPECT_NEAR(angle, 90, 1e-3);
  EXPECT_NEAR(radius, 1, 1e-5);
  ASSERT_EQ(records(), 1);
  const auto r = record(1);
  EXPECT_EQ(r.applicationType, APPLICATION_DIMENSION);
  const auto arc = arcOf(1);
  EXPECT_EQ(arc.pen, 3);
  EXPECT_EQ(arc.color, "blue");
  const Bytes file = data();
  const std::string attribute(file.begin() + r.attributeOffset,
                              file.begin() + r.attributeOffset + r.attributeLength);
  EXPECT_NE(attribute.find("t1=90"), std::string::npos) << attribute;
  // Another code writes nothing.
  EXPECT_EQ(dodrawcircle(nullptr, 56, 1, 0, 0, 0, 1, 0, -1, 0, 0, &angle, &radius, 0), 0);
  EXPECT_EQ(records(), 1);
}

// Help circles keep 36 chords whatever the setting says, and the user's 24 must still be there
// afterwards. The two help lines cross at the centre and reach half the radius each way, here from
// 1 to -1.
TEST_F(Construction, HelpCircleHasThirtySixChordsAndTwoHelpLines) {
  zeichnung.Circle_Steps = 24;
  start(155);
  for (const ShapePoint& p : std::vector<ShapePoint>{{0, 0, 0}, {2, 0, 0}, {0, 1, 0}}) point(155, p);
  end(155);
  EXPECT_EQ(zeichnung.Circle_Steps, 24);
  ASSERT_EQ(records(), 3);
  EXPECT_EQ(record(1).applicationType, APPLICATION_HELP_LINE);
  const auto arc = arcOf(1);
  EXPECT_EQ(arc.pen, 1);
  EXPECT_EQ(arc.lineType, 4);
  EXPECT_EQ(arc.color, "cyan");
  EXPECT_EQ(arc.secondColor, "opaque");
  EXPECT_EQ(arc.segments, 36.0f);
  const ShapePoint ends[2][2] = {{{1, 0, 0}, {-1, 0, 0}}, {{0, 1, 0}, {0, -1, 0}}};
  for (long n = 2; n <= 3; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(record(n).applicationType, APPLICATION_HELP_LINE);
    const auto line = lineOf(n);
    const ShapePoint a = ends[n - 2][0], b = ends[n - 2][1];
    // A help line may be stored in either direction. Both ends are then compared in the same
    // direction, so a line with one wrong end still fails.
    const bool forward = std::fabs(line.start[0] - a.x) < 1e-5 && std::fabs(line.start[1] - a.y) < 1e-5;
    expectShapeNear(line.start, forward ? a : b, "start");
    expectShapeNear(line.end, forward ? b : a, "end");
  }
}

// With the automatic mode on, finishing the surface moves the command mode to 325, otherwise 54
// stays ready to repeat. The mode is read before end(), while the command is still running.
TEST_F(Construction, CircleSurfaceOnRequestChainsIntoSolidsOnlyInAutoMode) {
  zeichnung.Circle_2AreaQuery = 1;
  for (short autoMode : {0, 1}) {
    SCOPED_TRACE(autoMode);
    zeichnung.Solid_AutoMode = autoMode;
    start(54);
    // The answer must wait in the queue before the points, because the question comes up while
    // they are being handled.
    qm_QueueAnswer(-1);  // "Ja": a surface
    for (const ShapePoint& p : std::vector<ShapePoint>{{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}}) point(54, p);
    const long n = records();
    EXPECT_EQ(modulglobal.newRecord, n);
    EXPECT_EQ(global_KommandoModus, autoMode > 0 ? 325 : 54);
    end(54);
    const auto r = record(n);
    EXPECT_EQ(r.geometryKind, GEOMETRY_SURFACE);
    EXPECT_EQ(r.applicationType, APPLICATION_NORMAL_SURFACE);
    // The whole circle is one arc group behind the fixed part: 47 + 136 bytes, counted as six
    // units.
    EXPECT_EQ(r.dataLength, 183u);
    EXPECT_EQ(getI16(data(), static_cast<std::size_t>(r.dataOffset) + 44), 6);
  }
}

TEST_F(Construction, RadiusDialogAsksAgainUntilAPositiveValue) {
  zeichnung.Circle_2AreaQuery = 1;
  start(55);
  // Each round needs two entries, a confirmation and a text. Zero, a negative value and a text
  // without a number each bring the dialog back, and 1.5 ends it.
  for (const char* text : {"0", "-1", "abc", "1.5"}) {
    qm_QueueAnswer(-1);
    qm_QueueTextAnswer(text);
  }
  qm_QueueAnswer(0);  // "Nein": the arc entity
  for (const ShapePoint& p : std::vector<ShapePoint>{{0, 0, 0}, {2, 0, 0}, {0, 1, 0}}) point(55, p);
  end(55);
  ASSERT_EQ(records(), 1);
  EXPECT_EQ(arcOf(1).radius, 1.5f);
  int left = 0;
  // An empty queue shows that the dialog appeared exactly four times and the surface question
  // once.
  EXPECT_FALSE(qm_TakeQueuedAnswer(&left));

  // Closed without confirming: the radius shown stays.
  start(55);
  // The first 0 closes the radius dialog and the second declines the surface. The radius stays at
  // the 2 given by the points.
  qm_QueueAnswer(0);
  qm_QueueAnswer(0);
  for (const ShapePoint& p : std::vector<ShapePoint>{{0, 0, 0}, {2, 0, 0}, {0, 1, 0}}) point(55, p);
  end(55);
  ASSERT_EQ(records(), 2);
  EXPECT_EQ(arcOf(2).radius, 2.0f);

  // The decimal comma, also inside a formula.
  long n = 2;
  // Both texts come to 1.5, the second as 0.5 + 1, so the comma has to be understood before the
  // formula is worked out.
  for (const char* text : {"1,5", "0,5+1"}) {
    SCOPED_TRACE(text);
    start(55);
    qm_QueueAnswer(-1);
    qm_QueueTextAnswer(text);
    qm_QueueAnswer(0);
    for (const ShapePoint& p : std::vector<ShapePoint>{{0, 0, 0}, {2, 0, 0}, {0, 1, 0}})
      point(55, p);
    end(55);
    ASSERT_EQ(records(), ++n);
    EXPECT_EQ(arcOf(n).radius, 1.5f);
  }
}

// The long half axis is 2, from the first two points. The short one is the third point's distance
// from that axis, 1; its x of 5 has no effect.
TEST_F(Construction, EllipseIsACircleWithAShortNormalAndTwoHelpLines) {
  draw(452, {{0, 0, 0}, {2, 0, 0}, {5, 1, 0}});
  ASSERT_EQ(records(), 3);
  const auto arc = arcOf(1);
  EXPECT_EQ(arc.radius, 2.0f);
  EXPECT_EQ(arc.sweep, 360.0f);
  // Second row u x n' of length b / a = 0.5.
  expectShapeNear(&arc.matrix[4], {0, 0.5f, 0}, "second row");
  // Half of the short axis b = 1, as help lines reach only halfway out.
  expectShapeNear(lineOf(3).start, {0, 0.5f, 0}, "second help line");
}

// The result is the sweep of the arc through the points, 180 for a half circle. Collinear points
// return 0 and also overwrite the angle with 0, so the caller never keeps the earlier 180.
TEST_F(Construction, AngleOfTheCircleThroughThreePoints) {
  float angle = -1;
  EXPECT_NE(qmCAD_Angle2Lines(nullptr, 1, 0, 0, 0, 1, 0, -1, 0, 0, &angle), 0);
  EXPECT_NEAR(angle, 180, 1e-3);
  EXPECT_EQ(qmCAD_Angle2Lines(nullptr, 0, 0, 0, 1, 0, 0, 2, 0, 0, &angle), 0);
  EXPECT_EQ(angle, 0.0f);
  EXPECT_EQ(records(), 0);
}

// Each line turns 20 degrees and rises 0.125, starting at (0, 1) beside the pivot. After 17 lines
// the rise is 2.125; an eighteenth would reach the typed height of 2.25, so the spiral stops
// before it.
TEST_F(Construction, SpiralRisesFromItsPivotAndStopsBelowItsHeight) {
  // The height typed with a decimal point, then with the decimal comma.
  const struct {
    ShapePoint pivot;
    const char* height;
  } cases[] = {{{0, 0, 1}, "2.25"}, {{0, 0, 5}, "1,5+0,75"}};
  for (const auto& [pivot, height] : cases) {
    SCOPED_TRACE(pivot.z);
    const long before = records();
    // All four dialogs are answered in advance because they appear at the start of the command,
    // before the pivot is picked.
    for (const char* text : {"1", "1", height, "1"}) {
      qm_QueueAnswer(-1);
      qm_QueueTextAnswer(text);
    }
    start(329);
    point(329, pivot);
    end(329);
    // Counted as a difference, since the second spiral is added to the first one's drawing.
    ASSERT_EQ(records() - before, 17);
    const auto first = lineOf(before + 1);
    expectShapeNear(first.start, {0, 1, pivot.z}, "first point");
    expectShapeNear(first.end, {-0.34202f, 0.93969f, pivot.z + 0.125f}, "second point");
    EXPECT_NEAR(lineOf(before + 17).end[2], pivot.z + 2.125f, 1e-5);
  }
}

// Closing the first dialog ends the command at once: the mode falls to 0 and no pivot is awaited.
TEST_F(Construction, SpiralEndsWhenADialogIsClosed) {
  qm_QueueAnswer(0);
  start(329);
  EXPECT_EQ(global_KommandoModus, 0);
  EXPECT_EQ(records(), 0);
}

// In plan, two opposite corners suffice and the first one's height holds for all, so the 7 of the
// second is dropped. In space, two points give a side and the third only the width: (5, 1, 0) lies
// 1 from the side, which makes the far corners (2, 1, 0) and (0, 1, 0).
TEST_F(Construction, RectanglesInPlanAndInSpace) {
  draw(258, {{1, 1, 0.5f}, {3, 2, 7}});
  ASSERT_EQ(records(), 1);
  EXPECT_EQ(modulglobal.newRecord, 1);
  const auto r = record(1);
  EXPECT_EQ(r.applicationType, APPLICATION_NORMAL_SURFACE);
  EXPECT_EQ(r.dataLength, 227u);
  const std::vector<Contour> plan = contour(1);
  const ShapePoint planCorners[5] = {{1, 1, 0.5f}, {3, 1, 0.5f}, {3, 2, 0.5f}, {1, 2, 0.5f}, {1, 1, 0.5f}};
  // Four corners and the first one repeated to close the contour.
  ASSERT_EQ(plan.size(), 5u);
  for (int k = 0; k < 5; ++k) expectShapeNear(&plan[k].x, planCorners[k], "plan corner");

  draw(440, {{0, 0, 0}, {2, 0, 0}, {5, 1, 0}});
  ASSERT_EQ(records(), 2);
  const std::vector<Contour> space = contour(2);
  const ShapePoint spaceCorners[4] = {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}};
  ASSERT_EQ(space.size(), 5u);
  for (int k = 0; k < 4; ++k) expectShapeNear(&space[k].x, spaceCorners[k], "space corner");
}

// A point that would make a side or a width of zero is passed over and the counter stays, so the
// user can pick that same point again: still 2 after the repeated corner, still 3 after the point
// on the side.
TEST_F(Construction, RectangleIgnoresCoincidentCornersAndAThirdPointOnItsSide) {
  start(440);
  point(440, {0, 0, 0});
  point(440, {0, 0, 0});
  EXPECT_EQ(global_times, 2);
  point(440, {2, 0, 0});
  point(440, {5, 0, 0});
  EXPECT_EQ(global_times, 3);
  end(440);
  EXPECT_EQ(records(), 0);
}

TEST_F(Construction, ChordCountsByRadiusOrFromTheSetting) {
  struct Case {
    float radius;
    float segments;
  };
  const Case cases[] = {{0.01f, 6}, {0.01001f, 9}, {0.5f, 36}};
  qmCAD_SyncEntry2Model(nullptr, kSyncMark);
  for (const Case& c : cases)
    addnewarc(0, 0, 0, c.radius, 360, 0, 0, -1, 1, 0, 0, 1, 1, "black", "opaque", 1, 1, 1, "");
  addnewarc(0, 0, 0, 0.01f, 360, 0, 0, -1, 1, 0, 0, APPLICATION_HELP_LINE, 1, "black", "opaque",
            1, 1, 1, "");
  qmCAD_SyncEntry2Model(nullptr, kSyncDraw);
  const Bytes before = data();
  for (long n = 1; n <= 4; ++n) {
    // The record is loaded before the call that changes its arc.
    ASSERT_NE(functionreadindex_short(&n), 0);
    EXPECT_EQ(donewkreisaufloesung(nullptr, &n, -1), n <= 3 ? 1 : 0) << n;
  }
  const Bytes after = data();
  for (long n = 1; n <= 3; ++n) {
    // The record's offset serves both copies of the file, because the count is changed in place
    // and nothing moves.
    const std::size_t at = static_cast<std::size_t>(record(n).dataOffset);
    EXPECT_EQ(getF32(after, at + 52), cases[n - 1].segments) << n;
    // Only the last f32 of the 56 bytes changes.
    EXPECT_TRUE(std::equal(before.begin() + at, before.begin() + at + 52, after.begin() + at));
  }
  EXPECT_EQ(arcOf(4).segments, 36.0f);
}

// The solid's own type decides, not that of its faces: all four faces are wall lines, yet those of
// the normal solid change from 36 to 24 and those of the wall solid stay.
TEST_F(Construction, SolidsChangeTheArcsOfTheirSurfacesButWallsKeepTheirs) {
  // The drawing must be closed before its files are replaced from outside, and opened again to
  // take up the new records.
  closecadfile();
  talvo_test::FixtureDrawing drawing;
  talvo_test::FixtureVertex start, arc;
  arc.arc = true;
  arc.radius = 0.3f;  // 24 by radius
  const talvo_test::Bytes surface = talvo_test::surfaceImage({start, arc});
  talvo_test::FixtureIndexRecord face;
  face.geometryKind = GEOMETRY_SURFACE;
  face.applicationType = APPLICATION_WALL_LINE;
  for (int i = 0; i < 4; ++i) drawing.add(surface, face);
  talvo_test::FixtureIndexRecord solid;
  solid.geometryKind = GEOMETRY_SOLID;
  solid.applicationType = APPLICATION_NORMAL;
  drawing.add(talvo_test::simpleSolidImage(4, 5), solid);
  solid.applicationType = APPLICATION_WALL_LINE;
  drawing.add(talvo_test::simpleSolidImage(6, 7), solid);
  drawing.write(dir_, "plan");
  open();
  const auto segmentsOf = [&](long n) {
    // Past the start vertex and the arc's marker record lie the arc's values, with the chord count
    // 32 bytes in.
    const std::size_t at = static_cast<std::size_t>(record(n).dataOffset) + kHeader + 2 * kVertex;
    return getF32(data(), at + 32);
  };
  for (long n : {5L, 6L}) {
    ASSERT_NE(functionreadindex_short(&n), 0);
    EXPECT_EQ(donewkreisaufloesung(nullptr, &n, -1), n == 5 ? 1 : 0);
  }
  EXPECT_EQ(segmentsOf(1), 24.0f);
  EXPECT_EQ(segmentsOf(2), 24.0f);
  EXPECT_EQ(segmentsOf(3), 36.0f);
  EXPECT_EQ(segmentsOf(4), 36.0f);
}

// With 0 as last argument the count comes from the setting. 200 is refused for surfaces, yet the
// call returns 1 as in the accepted case, so the unchanged bytes and the message are what show the
// refusal.
TEST_F(Construction, SurfaceChordCountsAreRefusedAboveTheSurfaceLimit) {
  qmCAD_SyncEntry2Model(nullptr, kSyncMark);
  functionaddnewpolygcircle_short(nullptr, 0, 0, 0, 0.5f, 360, 0, 0, -1, 1, 0, 0, 0, 0, 0, 0, 0,
                                  0, "");
  qmCAD_SyncEntry2Model(nullptr, kSyncDraw);
  // A circle surface has no separate start vertex, so only the marker stands before the arc's
  // values.
  const std::size_t arcAt = static_cast<std::size_t>(record(1).dataOffset) + kHeader + kVertex;
  zeichnung.Circle_Steps = 200;
  const Bytes before = data();
  long n = 1;
  ASSERT_NE(functionreadindex_short(&n), 0);
  EXPECT_EQ(donewkreisaufloesung(nullptr, &n, 0), 1);
  EXPECT_EQ(data(), before);
  EXPECT_NE(traced().find("Die Kreisauflösung 200 ist für Flächen und Körper zu hoch."),
            std::string::npos);
  zeichnung.Circle_Steps = 12;
  // Loaded again, so the second attempt starts from the stored record.
  ASSERT_NE(functionreadindex_short(&n), 0);
  EXPECT_EQ(donewkreisaufloesung(nullptr, &n, 0), 1);
  EXPECT_EQ(getF32(data(), arcAt + 32), 12.0f);
}

// --- Trims and fillets of picked entries ---------------------------------------

class Trims : public Construction {
 protected:
  // The 7 comes back as the layer that expectPiece demands of each piece.
  static long line(ShapePoint a, ShapePoint b) {
    return talvo_test::trimLine(a.x, a.y, a.z, b.x, b.y, b.z, 7);
  }
  static long square() { return talvo_test::trimSquare(); }
  std::string attributeOf(long n) const {
    const auto r = record(n);
    const Bytes file = data();
    // Both iterators must come from the one local copy; two calls of data() would give ends of
    // different containers.
    return std::string(file.begin() + r.attributeOffset,
                       file.begin() + r.attributeOffset + r.attributeLength);
  }
  // A piece must be a live record, shown by its positive data offset, and must have taken over
  // layer, colours, pen, line type, width and attribute text from the line it was cut from.
  void expectPiece(long n, ShapePoint a, ShapePoint b) const {
    SCOPED_TRACE(n);
    const auto r = record(n);
    EXPECT_GT(r.dataOffset, 0);
    EXPECT_EQ(r.layer, 7);
    const auto l = lineOf(n);
    expectShapeNear(l.start, a, "start");
    expectShapeNear(l.end, b, "end");
    EXPECT_EQ(l.color, "red");
    EXPECT_EQ(l.secondColor, "blue");
    EXPECT_EQ(l.pen, 3);
    EXPECT_EQ(l.lineType, 2);
    EXPECT_EQ(l.width, 2);
    EXPECT_EQ(attributeOf(n), "te=kante;");
  }
};

TEST_F(Trims, SplitAtAPointKeepsEverythingOfTheLine) {
  const long n = line({0, 0, 0}, {2, 0, 0});
  const std::int32_t offset = record(n).dataOffset;
  const float s[3] = {0.5f, 0, 0};
  ASSERT_TRUE(splitLineAt(nullptr, n, s));
  // A replaced line is not removed: its data offset turns negative and its record still counts, so
  // one line cut in two leaves three records.
  EXPECT_EQ(record(n).dataOffset, -offset);
  ASSERT_EQ(records(), 3);
  expectPiece(2, {0, 0, 0}, {0.5f, 0, 0});
  expectPiece(3, {0.5f, 0, 0}, {2, 0, 0});
  // At an end only one piece.
  const float end[3] = {2, 0, 0};
  // Record 3 ends at this point, so a second piece would have no length. The line is still
  // replaced, by one piece of the same extent.
  ASSERT_TRUE(splitLineAt(nullptr, 3, end));
  ASSERT_EQ(records(), 4);
  expectPiece(4, {0.5f, 0, 0}, {2, 0, 0});
}

// The lines cross at (1, 0, 0). The pick at x = 0.2 keeps the left half of the first line, and the
// pick at y = 0.8 the upper half of the second.
TEST_F(Trims, TrimToTheCrossingKeepsThePickedSides) {
  const long a = line({0, 0, 0}, {2, 0, 0});
  const long b = line({1, -1, 0}, {1, 1, 0});
  const float pickA[3] = {0.2f, 0, 0}, pickB[3] = {1, 0.8f, 0};
  ASSERT_TRUE(trimLinesAtCrossing(nullptr, 204, a, b, pickA, pickB));
  EXPECT_LT(record(a).dataOffset, 0);
  EXPECT_LT(record(b).dataOffset, 0);
  ASSERT_EQ(records(), 4);
  expectPiece(3, {0, 0, 0}, {1, 0, 0});
  expectPiece(4, {1, 0, 0}, {1, 1, 0});
}

TEST_F(Trims, TrimKeepsALineWhosePickLiesOnNeitherPart) {
  const long a = line({0, 0, 0}, {2, 0, 0});
  const long b = line({1, 0, 0}, {1, 1, 0});
  // The crossing is b's end: a pick beyond it has no part to keep.
  const float pickA[3] = {1.5f, 0, 0}, pickB[3] = {1, -3, 0};
  // The call succeeds although just one line changes. The second keeps its old record, so only one
  // new record appears, the right half holding the pick at x = 1.5.
  ASSERT_TRUE(trimLinesAtCrossing(nullptr, 204, a, b, pickA, pickB));
  EXPECT_LT(record(a).dataOffset, 0);
  EXPECT_GT(record(b).dataOffset, 0);
  ASSERT_EQ(records(), 3);
  expectPiece(3, {1, 0, 0}, {2, 0, 0});
}

// The crossing (2, 0, 0) is an end of both lines. Each therefore has a single piece with a length,
// which makes two new records instead of four.
TEST_F(Trims, CutAtTheCrossingWritesEveryPieceLongerThanZero) {
  const long a = line({0, 0, 0}, {2, 0, 0});
  const long b = line({2, 0, 0}, {2, 3, 0});
  const float pick[3] = {};
  ASSERT_TRUE(trimLinesAtCrossing(nullptr, 205, a, b, pick, pick));
  ASSERT_EQ(records(), 4);
  expectPiece(3, {0, 0, 0}, {2, 0, 0});
  expectPiece(4, {2, 0, 0}, {2, 3, 0});
}

// Without a crossing neither command may touch the lines: both offsets stay positive and no record
// is added.
TEST_F(Trims, ParallelLinesAreRefusedAndKept) {
  const long a = line({0, 0, 0}, {2, 0, 0});
  const long b = line({0, 1, 0}, {2, 1, 0});
  const float pick[3] = {};
  for (short command : {204, 205}) {
    EXPECT_FALSE(trimLinesAtCrossing(nullptr, command, a, b, pick, pick));
    EXPECT_GT(record(a).dataOffset, 0);
    EXPECT_GT(record(b).dataOffset, 0);
    EXPECT_EQ(records(), 2);
  }
  EXPECT_NE(traced().find("Die gewählten Linien haben keinen Schnittpunkt."), std::string::npos);
}

// The new point need not lie on the edge: (2, -1, 0) bends the first side outwards. The surface is
// replaced by one with six vertices, 47 + 6 * 36 = 263 bytes.
TEST_F(Trims, NewCornerInASurfaceEdge) {
  const long n = square();
  const float s[3] = {2, -1, 0};
  ASSERT_TRUE(insertSurfaceCorner(nullptr, n, 1, s));
  EXPECT_LT(record(n).dataOffset, 0);
  ASSERT_EQ(records(), 2);
  EXPECT_EQ(record(2).dataLength, 263u);
  const std::vector<Contour> c = contour(2);
  ASSERT_EQ(c.size(), 6u);
  expectShapeNear(&c[1].x, {2, -1, 0}, "new corner");
  expectShapeNear(&c[2].x, {4, 0, 0}, "edge end");
}

// Both arcs start at the same tangent point, (1, 1) + (0, -1) = (1, 0), and run opposite ways by
// 90 and 270 degrees, together 360. The radius is the setting's 1, and the lines themselves are
// kept.
TEST_F(Trims, FilletAndItsComplementFormTheWholeCircle) {
  const long a = line({0, 0, 0}, {2, 0, 0});
  const long b = line({0, 0, 0}, {0, 2, 0});
  const float d[3] = {0.5f, 0.5f, 0};
  bool stay = true;
  ASSERT_TRUE(filletLines(nullptr, 202, a, b, d, &stay));
  ASSERT_TRUE(filletLines(nullptr, 203, a, b, d, &stay));
  ASSERT_EQ(records(), 4);
  const float sweeps[2] = {-90, 270};
  for (long n = 3; n <= 4; ++n) {
    SCOPED_TRACE(n);
    const auto arc = arcOf(n);
    EXPECT_EQ(arc.radius, 1.0f);
    EXPECT_NEAR(arc.sweep, sweeps[n - 3], 1e-3);
    expectShapeNear(&arc.matrix[12], {1, 1, 0}, "centre");
    expectShapeNear(&arc.matrix[0], {0, -1, 0}, "start direction");
  }
  EXPECT_GT(record(a).dataOffset, 0);
  EXPECT_GT(record(b).dataOffset, 0);
}

// In the first case the direction runs along the first line and so points into no corner. There
// the command stays for another try; the parallel and the skew pair end it.
TEST_F(Trims, FilletRefusals) {
  const long a = line({0, 0, 0}, {2, 0, 0});
  const long b = line({0, 0, 0}, {0, 2, 0});
  const long parallel = line({0, 1, 0}, {2, 1, 0});
  const long skew = line({1, 1, 1}, {1, 2, 3});
  struct Case {
    long second;
    ShapePoint direction;
    const char* message;
    bool stay;
  };
  const Case cases[] = {
      {b, {1, 0, 0}, "Die Richtung ist nicht eindeutig bestimmt.", true},
      {parallel, {1, 0.5f, 0}, "Die Linien liegen parallel.", false},
      {skew, {1, 0.5f, 0}, "Die Linien bilden keine gemeinsame Ebene.", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // Set to the opposite of what is expected, so that the call itself must write it.
    bool stay = !c.stay;
    const float d[3] = {c.direction.x, c.direction.y, c.direction.z};
    EXPECT_FALSE(filletLines(nullptr, 202, a, c.second, d, &stay));
    EXPECT_EQ(stay, c.stay);
    EXPECT_NE(traced().find(c.message), std::string::npos);
  }
  EXPECT_EQ(records(), 4);
}

// Edges 1 and 2 meet at (4, 0, 0). Radius 1 puts the tangent points one unit away on each edge, at
// (3, 0, 0) and (4, 1, 0), and the centre at (3, 1, 0).
TEST_F(Trims, CornerFilletOfASquare) {
  const long n = square();
  const float p0[3] = {0, 0, 0}, p1[3] = {4, 0, 0}, p2[3] = {4, 4, 0}, p3[3] = {0, 4, 0};
  ASSERT_EQ(dofiletpolygon(nullptr, n, 1, p0, p1, n, 2, p1, p2, 1.0f), 0);
  EXPECT_LT(record(n).dataOffset, 0);
  ASSERT_EQ(records(), 2);
  const auto r = record(2);
  // Six vertices and one arc group: 47 + 6 * 36 + 136 bytes, and 6 + 6 = 12 units.
  EXPECT_EQ(r.dataLength, 399u);
  EXPECT_EQ(getI16(data(), static_cast<std::size_t>(r.dataOffset) + 44), 12);
  const std::vector<Contour> c = contour(2);
  ASSERT_EQ(c.size(), 7u);
  expectShapeNear(&c[0].x, {0, 0, 0}, "start");
  expectShapeNear(&c[1].x, {3, 0, 0}, "first tangent point");
  EXPECT_TRUE(c[2].arc);
  expectShapeNear(&c[2].x, {3, 1, 0}, "arc centre");
  EXPECT_EQ(c[2].radius, 1.0f);
  EXPECT_NEAR(c[2].sweep, 90, 1e-3);
  expectShapeNear(&c[3].x, {4, 1, 0}, "second tangent point");
  expectShapeNear(&c[4].x, {4, 4, 0}, "next corner");
  expectShapeNear(&c[5].x, {0, 4, 0}, "last corner");
  expectShapeNear(&c[6].x, {0, 0, 0}, "closing point");

  // Refusals write nothing.
  const long before = records();
  // The codes tell the reasons apart: 1 for edges of different surfaces, 2 for edges 1 and 3,
  // which share no corner, and 4 for a radius of 5 on sides only 4 long.
  EXPECT_EQ(dofiletpolygon(nullptr, 2, 1, p0, p1, 3, 2, p1, p2, 1.0f), 1);
  EXPECT_EQ(dofiletpolygon(nullptr, n, 1, p0, p1, n, 3, p2, p3, 1.0f), 2);
  EXPECT_EQ(dofiletpolygon(nullptr, n, 1, p0, p1, n, 2, p1, p2, 5.0f), 4);
  EXPECT_EQ(records(), before);
}

// Rounding a corner adds seven units, as the square's 5 become 12, so these 249 points would grow
// to 256. The call returns 5 and must leave the file byte for byte as it was.
TEST_F(Trims, CornerFilletRefusesASurfaceOfTooManyEdgeUnits) {
  closecadfile();
  std::vector<talvo_test::FixtureVertex> points(249);
  const float fixed[3][2] = {{0, 0}, {4, 0}, {4, 4}};
  for (std::size_t k = 0; k < points.size(); ++k) {
    // The corners of the first two edges, then steps back along y = 4.
    points[k].x = k < 3 ? fixed[k][0] : 4 - 4 * static_cast<float>(k - 2) / 246;
    points[k].y = k < 3 ? fixed[k][1] : 4;
  }
  talvo_test::FixtureDrawing drawing;
  talvo_test::FixtureIndexRecord face;
  face.geometryKind = GEOMETRY_SURFACE;
  face.applicationType = APPLICATION_NORMAL_SURFACE;
  drawing.add(talvo_test::surfaceImage(points), face);
  drawing.write(dir_, "plan");
  open();
  const Bytes before = data();
  const float p0[3] = {0, 0, 0}, p1[3] = {4, 0, 0}, p2[3] = {4, 4, 0};
  EXPECT_EQ(dofiletpolygon(nullptr, 1, 1, p0, p1, 1, 2, p1, p2, 1.0f), 5);
  EXPECT_EQ(data(), before);
  EXPECT_EQ(records(), 1);
}

// Here the rounded corner is the point where the contour starts and closes. The start moves to the
// tangent point (1, 0, 0) and the arc becomes the last entry, leading back to it, so no closing
// vertex follows.
TEST_F(Trims, CornerFilletAtTheContourStart) {
  const long n = square();
  const float p0[3] = {0, 0, 0}, p1[3] = {4, 0, 0}, p3[3] = {0, 4, 0};
  ASSERT_EQ(dofiletpolygon(nullptr, n, 1, p0, p1, n, 4, p3, p0, 1.0f), 0);
  const std::vector<Contour> c = contour(2);
  ASSERT_EQ(c.size(), 6u);
  expectShapeNear(&c[0].x, {1, 0, 0}, "new start");
  expectShapeNear(&c[1].x, {4, 0, 0}, "first corner");
  expectShapeNear(&c[4].x, {0, 1, 0}, "tangent point on the last edge");
  EXPECT_TRUE(c[5].arc);
  expectShapeNear(&c[5].x, {1, 1, 0}, "arc centre");
}

}  // namespace
