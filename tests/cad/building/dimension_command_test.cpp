// The dimensioning command through the dispatch's phase functions with
// model points picked at their pixels in window 1: the chains along x, y,
// z, a free direction and a plane, refused starts, joining and dividing
// (the old dimensions stay when nothing new was written), circles, angles,
// moved texts, surface edges and the automatic chain after command 259.
#include "dimension_drawing.h"

#include "command_dispatch.h"
#include "command_handlers.h"
#include "building_commands.h"
#include "command_phases.h"
#include "display_list.h"
#include "drawing_files.h"
#include "entity_readers.h"
#include "surface_writers.h"

#include "qm_answers.h"
#include "qm_frame.h"
#include "qm_windows.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

// Runs the dimensioning commands as a user would, with a start, a series of picked points and an
// end, and compares the records written with expected end points, texts and attribute numbers.
// Most checks rely on records being appended: a new dimension has the highest number, and a
// replaced one stays readable with a negative data offset. Where a command asks a question, the
// answer is queued before the step that brings it up. The step counter global_times shows whether
// a point was accepted, and the settings in the global drawing choose between variants of a
// command.
struct DimPoint {
  float x, y, z;
};

class DimensionCommand : public talvo_test::DimensionDrawing {
 protected:
  static void run(short command, const std::vector<DimPoint>& points) {
    start(command);
    // Each point is one step of the command, so the order in the list decides its meaning: the
    // first ones usually place the dimension line, the later ones are measured.
    for (const DimPoint& p : points) point(command, p.x, p.y, p.z);
    end(command);
  }
  void expectEnds(long n, DimPoint a, DimPoint b, const std::string& what) const {
    const auto l = line(n);
    EXPECT_NEAR(l.start[0], a.x, 1e-5) << what;
    EXPECT_NEAR(l.start[1], a.y, 1e-5) << what;
    EXPECT_NEAR(l.start[2], a.z, 1e-5) << what;
    EXPECT_NEAR(l.end[0], b.x, 1e-5) << what;
    EXPECT_NEAR(l.end[1], b.y, 1e-5) << what;
    EXPECT_NEAR(l.end[2], b.z, 1e-5) << what;
  }
  // A dimension line along x at y, drawn.
  static long dimension(float x1, float x2, float y) {
    // The call reports only success. The new record's number is the highest one afterwards, which
    // holds because records are appended.
    EXPECT_EQ(dohordimline(nullptr, 0, y, 0, x1, x2, x1, y, 0, x2, y, 0), 1);
    return functiongetmaxrecords_lng();
  }
  bool erased(long n) const { return record(n).dataOffset < 0; }
};

TEST_F(DimensionCommand, HorizontalChainGoesOnFromItsLastPoint) {
  // The first point gives the height y = 5, and of the others only x counts: 1, 4, 4, 7. Every
  // dimension starts where the last one ended, so the second 4 would have length 0 and is dropped.
  run(84, {{0, 5, 0}, {1, 0, 0}, {4, 2, 0}, {4, 3, 0}, {7, 9, 0}});
  ASSERT_EQ(records(), 2) << "the point (4, 3, 0) gives nothing";
  expectEnds(1, {1, 5, 0}, {4, 5, 0}, "first");
  expectEnds(2, {4, 5, 0}, {7, 5, 0}, "second");
  for (long n : {1L, 2L}) {
    EXPECT_EQ(record(n).applicationType, APPLICATION_DIMENSION);
    EXPECT_EQ(line(n).lineType, 1);
    EXPECT_EQ(line(n).pen, 3);
  }
  const auto v = numbersOf(attributeOf(1));
  // The numbers at positions 2 and 5, counted from 0, are 1.5, half of the span from 1 to 4.
  // Positions 8 to 13 hold the two reference points, with the y of the dimension line and not that
  // of the picked points.
  const std::vector<double> first = {0.0025, 43, 1.5, 0.025, 0, 1.5, -0.375, 0,
                                     1,      5,  0,   4,     5, 0};
  // The count is asserted first, because the checks below index up to position 18.
  ASSERT_EQ(v.size(), 27u);
  for (std::size_t i = 0; i < first.size(); ++i) EXPECT_NEAR(v[i], first[i], 1e-6) << i + 1;
  EXPECT_EQ(v[16], 1);
  EXPECT_EQ(v[17], 100);
  EXPECT_NEAR(v[18], 3, 1e-6);
  EXPECT_NE(attributeOf(1).find("t1=3.00;"), std::string::npos) << attributeOf(1);
}

TEST_F(DimensionCommand, OtherChainsWriteTheirLines) {
  // Commands 90 and 74 refuse to start without this setting.
  zeichnung.Dimension_3D = 1;
  // Command 83 measures along (1, 1) through (0, 2). The point (1, 0) is (1, -2) away from there,
  // which is -0.5 times the direction, so it falls on (-0.5, 1.5); (3, 2) is 1.5 times the
  // direction away and falls on (1.5, 3.5). The repeated last point adds no dimension.
  const struct {
    short command;
    std::vector<DimPoint> points;
    std::vector<std::pair<DimPoint, DimPoint>> lines;
  } cases[] = {
      {89, {{5, 0, 0}, {0, 1, 0}, {2, 4, 0}, {9, 6, 0}}, {{{5, 1, 0}, {5, 4, 0}}, {{5, 4, 0}, {5, 6, 0}}}},
      {90, {{1, 1, 0}, {0, 0, 0}, {3, 3, 2}}, {{{1, 1, 0}, {1, 1, 2}}}},
      {83, {{0, 0, 0}, {1, 1, 0}, {0, 2, 0}, {1, 0, 0}, {3, 2, 0}, {3, 2, 0}},
       {{{-0.5f, 1.5f, 0}, {1.5f, 3.5f, 0}}}},
      // The plane z = 0 moved up by 1; the points are projected onto it.
      {74, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}, {0, 0, 1}, {0, 0, 5}, {3, 0, 5}},
       {{{0, 0, 1}, {3, 0, 1}}}},
  };
  for (const auto& c : cases) {
    // The cases share one drawing, so each counts from the records the earlier ones left.
    const long before = records();
    run(c.command, c.points);
    ASSERT_EQ(records(), before + static_cast<long>(c.lines.size())) << c.command;
    for (std::size_t i = 0; i < c.lines.size(); ++i)
      expectEnds(before + 1 + static_cast<long>(i), c.lines[i].first, c.lines[i].second,
                 std::to_string(c.command));
  }
  // The height chain keeps the points themselves as its reference points.
  const auto v = numbersOf(attributeOf(3));
  ASSERT_EQ(v.size(), 27u);
  // Positions 8 to 13 are the picked (0, 0, 0) and (3, 3, 2), while the line itself stands at (1,
  // 1) from z 0 to 2.
  EXPECT_EQ((std::vector<double>(v.begin() + 8, v.begin() + 14)),
            (std::vector<double>{0, 0, 0, 3, 3, 2}));
}

TEST_F(DimensionCommand, ThreeCollinearPlanePointsKeepStepFour) {
  zeichnung.Dimension_3D = 1;
  start(74);
  // The first three points lie on one line and so span no plane. The two further points must not
  // carry the command past step 4 or write anything.
  for (const DimPoint& p : std::vector<DimPoint>{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {5, 5, 0}, {6, 6, 0}})
    point(74, p.x, p.y, p.z);
  EXPECT_EQ(global_times, 4);
  end(74);
  EXPECT_EQ(records(), 0);
}

TEST_F(DimensionCommand, StartsOutsideThePlanOrWithoutThreeDimensionsAreRefused) {
  // A start answers 0 when it is refused and -1 when it is accepted. The three-dimensional setting
  // is not switched on in this test, which refuses 90 and 74 but not 84.
  EXPECT_EQ(new_dimedit(nullptr, 90, kPhaseStart, 0, 0, 0, 0), 0);
  EXPECT_EQ(new_dimedit(nullptr, 74, kPhaseStart, 0, 0, 0, 0), 0);
  EXPECT_EQ(new_dimedit(nullptr, 84, kPhaseStart, 0, 0, 0, 0), -1) << "plan view";
  // The accepted start is ended before the view changes, so the next start does not meet a command
  // still running.
  new_dimedit(nullptr, 84, kPhaseEnd, 0, 0, 0, 0);
  fenster[1].viewNumber = 6;
  EXPECT_EQ(new_dimedit(nullptr, 84, kPhaseStart, 0, 0, 0, 0), 0);
  EXPECT_NE(traced().find("Die Bemaßung kann nur in der Aufsicht"), std::string::npos);
}

TEST_F(DimensionCommand, JoiningNeedsConsecutiveDimensions) {
  const long a = dimension(1, 4, 5), b = dimension(4, 7, 5);
  // Picks the middle of the second dimension before the first. The first one's end must be the
  // second one's start, so this order is refused and both stay.
  run(75, {{5.5f, 5, 0}, {2.5f, 5, 0}});
  EXPECT_NE(traced().find("Die Maßketten müssen aufeinander folgen."), std::string::npos);
  EXPECT_FALSE(erased(a));
  EXPECT_FALSE(erased(b));
  EXPECT_EQ(records(), 2);
  run(75, {{2.5f, 5, 0}, {5.5f, 5, 0}});
  // The joined dimension is a new record from 1 to 7, and both old ones are erased rather than one
  // being stretched.
  EXPECT_TRUE(erased(a));
  EXPECT_TRUE(erased(b));
  ASSERT_EQ(records(), 3);
  expectEnds(3, {1, 5, 0}, {7, 5, 0}, "joined");
  EXPECT_EQ(item(3, "t1="), "6.00");
}

TEST_F(DimensionCommand, DividingWritesBothPartsAndKeepsTheDimensionWhenNoneIsWritten) {
  // Dividing 1 to 4 at 6 gives 1 to 6 and then 6 back to 4. At 1, the first part has no length and
  // only 1 to 4 is written, as a new record. In the last case each part is 0.00075 long, too short
  // to be written, although the whole 0.0015 was.
  const struct {
    const char* what;
    float x1, x2, at;
    std::vector<std::pair<float, float>> parts;
  } cases[] = {
      {"beyond the end", 1, 4, 6, {{1, 6}, {6, 4}}},
      {"at the first point", 1, 4, 1, {{1, 4}}},
      {"both parts too short", 1, 1.0015f, 1.00075f, {}},
  };
  float y = 0;
  for (const auto& c : cases) {
    // Each case lies 3 higher, so its pick cannot meet a dimension left by an earlier case.
    y += 3;
    const long n = dimension(c.x1, c.x2, y);
    run(441, {{(c.x1 + c.x2) / 2, y, 0}, {c.at, y, 0}});
    // The old dimension may go only when at least one part has replaced it; otherwise dividing
    // would lose it.
    EXPECT_EQ(erased(n), !c.parts.empty()) << c.what;
    ASSERT_EQ(records(), n + static_cast<long>(c.parts.size())) << c.what;
    for (std::size_t i = 0; i < c.parts.size(); ++i)
      expectEnds(n + 1 + static_cast<long>(i), {c.parts[i].first, y, 0},
                 {c.parts[i].second, y, 0}, c.what);
  }
}

TEST_F(DimensionCommand, CircleDimensionsMeasureDiameterOrRadius) {
  qmCAD_SyncEntry2Model(nullptr, kSyncMark);
  ASSERT_GT(addnewarc(3, 3, 0, 2, 360, 0, 0, 1, 1, 0, 0, APPLICATION_NORMAL, 1, "black", "", 1,
                      1, 1, ""),
            0);
  qmCAD_SyncEntry2Model(nullptr, kSyncDraw);
  // Picked at the top and where the circle starts and ends.
  long n = 1;
  // Both picks must give the same dimensions: the diameter from 1 to 5 and the radius from the
  // centre to 5, along x in either case. The second pick tests the place where the full arc's two
  // ends meet.
  for (const DimPoint& at : {DimPoint{3, 5, 0}, DimPoint{5, 3, 0}}) {
    SCOPED_TRACE(at.x);
    run(78, {at});
    run(80, {at});
    ASSERT_EQ(records(), n + 2);
    expectEnds(n + 1, {1, 3, 0}, {5, 3, 0}, "diameter");
    EXPECT_EQ(item(n + 1, "t1="), "4.00");
    expectEnds(n + 2, {3, 3, 0}, {5, 3, 0}, "radius");
    EXPECT_EQ(item(n + 2, "t1="), "2.00");
    n += 2;
  }
}

TEST_F(DimensionCommand, AnglesOfLinesThatCrossOnlyInTheViewAreAskedFirst) {
  zeichnung.Dimension_AngleSize = 1;
  plainLine(0, 1, 4, 1);
  qmCAD_SyncEntry2Model(nullptr, kSyncMark);
  // The application type is no argument of the call below. It is set in the global cadindex, which
  // is cleared first so that nothing of an earlier record goes along.
  cadindex = IndexRecord{};
  cadindex.applicationType = APPLICATION_NORMAL;
  // This line lies at z = 1 and passes the first one at (2, 1) in plan, so the two cross in the
  // view without touching.
  functionaddnewline_lng(2, -2, 1, 2, 4, 1, 1, "black", "opaque", 1, 1, 1, "");
  qmCAD_SyncEntry2Model(nullptr, kSyncDraw);
  start(76);
  point(76, 3.5f, 1, 0);
  EXPECT_EQ(global_times, 2);
  qm_QueueAnswer(0);
  point(76, 2, 3.5f, 0);
  // After a no, the command keeps the first line and waits at step 2 for another second line. The
  // same pick answered yes goes on to step 3.
  EXPECT_EQ(global_times, 2) << "answered no";
  qm_QueueAnswer(-1);
  point(76, 2, 3.5f, 0);
  EXPECT_EQ(global_times, 3);
  point(76, 3, 2, 0);
  // The third point places the arc, and the command is ready for the next angle.
  EXPECT_EQ(global_times, 1);
  end(76);
  ASSERT_EQ(records(), 3);
  EXPECT_EQ(record(3).geometryKind, GEOMETRY_ARC) << "the angle arc";
}

TEST_F(DimensionCommand, MovingATextShiftsTheChosenOffset) {
  zeichnung.Dimension_Alignment = 129;  // the form the text reader keeps
  const long n = dimension(1, 4, 5);
  const auto before = numbersOf(attributeOf(n));
  // The offsets begin at positions 2 and 5. With 0 chosen nothing moves, so the first case's
  // position is not used.
  const struct {
    short which;
    std::size_t first;  // number of the offset's x, counted from 0
  } cases[] = {{0, 0}, {1, 2}, {2, 5}};
  // Carried from case to case, because the same dimension is moved each time and keeps its earlier
  // shifts.
  auto expected = before;
  for (const auto& c : cases) {
    zeichnung.DimsWhich = c.which;
    run(207, {{2.5f, 5, 0}, {0, 0, 0}, {0.5f, -0.25f, 0}});
    // The comma puts both additions under the condition. The shift is the way from the second
    // point to the third, 0.5 in x and -0.25 in y; the offsets' third numbers stay.
    if (c.which != 0) expected[c.first] += 0.5, expected[c.first + 1] -= 0.25;
    const auto now = numbersOf(attributeOf(n));
    ASSERT_EQ(now.size(), expected.size());
    for (std::size_t i = 0; i < now.size(); ++i)
      EXPECT_NEAR(now[i], expected[i], 1e-5) << "which " << c.which << ", number " << i + 1;
  }
}

TEST_F(DimensionCommand, SurfaceEdgesAreDimensionedAtTheAskedDistance) {
  qmCAD_SyncEntry2Model(nullptr, kSyncMark);
  ASSERT_GT(functionaddnewsurfrectangle_lng(0, 0, 0, 4, 2, 0, APPLICATION_NORMAL_SURFACE, 0, 255,
                                            ""),
            0);
  qmCAD_SyncEntry2Model(nullptr, kSyncDraw);
  // The distance is typed with a decimal comma and must be read as 0.5, not cut off to 0.
  qm_QueueTextAnswer("0,5");
  qm_QueueAnswer(-1);
  run(413, {{4, 1, 0}});
  const auto lines = dimensionLines();
  ASSERT_EQ(lines.size(), 4u);
  for (const long n : lines) {
    const auto l = line(n);
    const bool alongX = std::fabs(l.start[1] - l.end[1]) < 1e-5;
    // Takes the distance to the nearer of the two parallel edges, so the check holds on either
    // side of an edge.
    const float off = alongX ? std::min(std::fabs(l.start[1] - 0), std::fabs(l.start[1] - 2))
                             : std::min(std::fabs(l.start[0] - 0), std::fabs(l.start[0] - 4));
    EXPECT_NEAR(off, 0.5, 1e-5) << "dimension " << n;
  }
}

TEST_F(DimensionCommand, AutomaticChainFollowsTheReferencePolygon) {
  zeichnung.referenceLinesShown = 1;
  zeichnung.Dimension_AutoAdd = 1;
  for (const float x : {0.0f, 3.0f, 3.1f, 3.2f, 6.0f}) plainLine(x, -2, x, 2);
  run(259, {{-1, 0, 0}, {7, 0, 0}});
  // Ending command 259 must leave mode 77 set, the automatic chain for the polygon just drawn. The
  // rest of the test depends on this and on the polygon's number.
  ASSERT_EQ(global_KommandoModus, 77);
  const long polygon = modulglobal.newRecord;
  ASSERT_GT(polygon, 0);
  const long first = records() + 1;
  run(77, {{0, 1, 0}, {1, 1, 0}, {0, 1, 0}});
  // Five lines leave four gaps, but only three records: the two gaps of 0.1 are summed into 3 to
  // 3.2, written last. All lie at y = 1, the height of the points given to command 77.
  ASSERT_EQ(records(), first + 2);
  expectEnds(first, {0, 1, 0}, {3, 1, 0}, "first");
  expectEnds(first + 1, {3.2f, 1, 0}, {6, 1, 0}, "second");
  expectEnds(first + 2, {3, 1, 0}, {3.2f, 1, 0}, "summed");
  const std::string text = attributeOf(polygon);
  EXPECT_EQ(text.rfind("pt=", 0), 0u) << text;
  EXPECT_NE(text.find(";tc=0;"), std::string::npos) << text;
  EXPECT_NE(text.find("e1=" + std::to_string(first) + ";e2=" + std::to_string(first + 2) + ";"),
            std::string::npos)
      << text;
}

}  // namespace
