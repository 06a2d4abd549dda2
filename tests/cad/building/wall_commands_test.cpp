// The wall commands through the dispatch's phase functions with model
// points picked at their pixels in window 1: drawing runs under the
// alignment codes, joints at corners and T-junctions, breaking, updating,
// connecting and turning selected lines into walls; records read back field
// by field from the files.
#include "drawn_windows.h"
#include "talvo_test.h"

#include "building_commands.h"
#include "command_dispatch.h"
#include "display_list.h"
#include "drawing_files.h"
#include "drawing_records.h"
#include "entity_readers.h"
#include "entity_writers.h"
#include "surface_display.h"
#include "surface_writers.h"
#include "walls.h"

#include "qm_answers.h"
#include "qm_display_records.h"
#include "qm_parameters.h"
#include "qm_system.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using talvo_test::Bytes;

namespace {

struct P {
  float x, y, z;
};

class WallCommands : public talvo_test::PickedCommandTest {
 protected:
  void SetUp() override {
    PickedCommandTest::SetUp();
    // A fatal failure in the base SetUp only returns from that function, so it has to be asked for
    // here before the parameters are touched.
    if (HasFatalFailure()) return;
    // The expected numbers of the tests derive from these values: 0.24 gives faces 0.12 to either
    // side of the axis, the facing's 0.115 gives 0.0575.
    zeichnung.Wall_Width = 0.24F;
    zeichnung.Wall_Height = 2.75F;
    zeichnung.Wall_Between = 0.06F;
    zeichnung.Wall_2Width = 0.115F;
    zeichnung.Wall_2Height = 2.5F;
    zeichnung.Wall_RestLimit = 0.25F;
    align("MI");
  }
  // Copies exactly two characters and no terminator, so a code needs at least two.
  static void align(const char* code) { std::memcpy(zeichnung.Wall_Alignment, code, 2); }

  // Plain selected lines through the points, in the display list.
  static void selectedChain(const std::vector<P>& points) {
    // n points give n - 1 lines, and none for an empty list or a single point. A closed chain has
    // to repeat its first point at the end.
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
      const P &a = points[i], &b = points[i + 1];
      // The new line takes its application type and flags from the global cadindex, so it is
      // cleared first lest fields of the record read last carry over.
      cadindex = IndexRecord{};
      cadindex.applicationType = APPLICATION_NORMAL;
      cadindex.flags = INDEX_SELECTED;
      const std::int32_t n = functionaddnewline_lng(a.x, a.y, a.z, b.x, b.y, b.z, 1, "black",
                                                    "opaque", 1, 1, 1, "");
      // The record is read back into cadindex before the flag is set, so that writeindex stores
      // the fields as written plus the flag. The copy is there because the index functions take a
      // long.
      long m = n;
      functionreadindex_short(&m);
      cadindex.flags |= INDEX_SELECTED;
      writeindex(&m);
      PutEntity2Model(nullptr, &n);
    }
    // Selection is kept twice, in the record and in its display entries. This loop marks each
    // readable entry of the list, also those of entities drawn before the chain.
    for (std::int32_t e = 1; e <= talvosys.displayEntryCount; ++e) {
      if (getpicindex(e) == 0) continue;
      picindex.flags |= INDEX_SELECTED;
      putpicindex(e);
    }
  }

  // A run of command 402, 403 or 409 through the points.
  static void run(short command, const std::vector<P>& points) {
    // One complete command from start to end; two runs therefore draw two separate walls, where
    // one run with more points would continue the first.
    start(command);
    for (const P& p : points) point(command, p.x, p.y, p.z);
    end(command);
  }

  talvo_test::FixtureIndexRecord record(long n) const { return talvo_test::drawingRecord(dir_, n); }
  talvo_test::FixtureLine line(long n) const { return talvo_test::drawingLine(dir_, n); }
  std::string textOf(long n) const {
    // The attribute text lies in the drawing data at its own offset and is cut by its stored
    // length, not by a terminator.
    const auto r = record(n);
    const Bytes d = talvo_test::drawingData(dir_);
    return std::string(d.begin() + r.attributeOffset,
                       d.begin() + r.attributeOffset + r.attributeLength);
  }
  // Side line k (1, 2) of the wall whose axis is record n.
  talvo_test::FixtureLine side(long n, int k) const {
    // The numbers in the >we= item are 3 higher than the record numbers: the first wall has ">we=5
    // 6;" and its side lines are records 2 and 3. The + 4 skips the item's name, so record n has
    // to be an axis whose text holds this item.
    const std::string text = textOf(n);
    long s1 = 0, s2 = 0;
    std::sscanf(text.c_str() + text.find(">we=") + 4, "%ld %ld", &s1, &s2);
    return line((k == 1 ? s1 : s2) - 3);
  }
  // Compares x and y only; a wrong height passes here and needs a check of its own.
  static void expectPoint(const float* p, float x, float y, const char* what) {
    EXPECT_NEAR(p[0], x, 2e-5) << what;
    EXPECT_NEAR(p[1], y, 2e-5) << what;
  }
};

TEST_F(WallCommands, AWallOfTwoPointsIsAnAxisWithTwoSideLines) {
  run(402, {{0, 0, 0}, {4, 0, 0}});
  ASSERT_EQ(functiongetmaxrecords_lng(), 3);
  const auto axis = record(1);
  EXPECT_EQ(axis.applicationType, APPLICATION_WALL);
  EXPECT_EQ(line(1).lineType, 16);
  // rfind from position 0 is a test for a prefix. ww holds the two face offsets, minus and plus
  // half of 0.24, and wz the height 2.75 twice.
  EXPECT_EQ(textOf(1).rfind("ww=-0.12 0.12;wz=2.75 2.75;>we=5 6;!W=0;", 0), 0u) << textOf(1);
  EXPECT_GT(textOf(1).size(), std::strlen("ww=-0.12 0.12;wz=2.75 2.75;>we=5 6;!W=0;"));
  for (const long n : {2L, 3L}) EXPECT_EQ(record(n).applicationType, APPLICATION_WALL_LINE) << n;
  const auto s1 = line(2), s2 = line(3);
  // Side 1 runs against the axis and side 2 along it. So at the axis' start lie side 1's end and
  // side 2's start, and at the axis' end side 1's start and side 2's end; the joint tests below
  // pick their points by this rule.
  expectPoint(s1.start, 4, 0.12F, "side 1 first");
  expectPoint(s1.end, 0, 0.12F, "side 1 second");
  expectPoint(s2.start, 0, -0.12F, "side 2 first");
  expectPoint(s2.end, 4, -0.12F, "side 2 second");
}

// Axis offsets of the alignment codes: positive puts the axis right of the
// drawn line (here: south of an eastward line).
TEST_F(WallCommands, AlignmentCodesPlaceTheAxis) {
  // axisY is added to the model y of the drawn line: with the width 0.3, AU puts the axis 0.15
  // north of an eastward line and IN 0.15 south of it. VA under 409 adds half the wall, the gap
  // and the facing: 0.15 + 0.06 + 0.115 = 0.325.
  struct Case {
    const char* code;
    short command;
    float axisY;
  };
  zeichnung.Wall_Width = 0.3F;
  float y = 0;
  for (const Case c : {Case{"IN", 402, -0.15F}, Case{"AU", 402, 0.15F}, Case{"mi", 402, 0},
                       Case{"IA", 402, 0}, Case{"IA", 409, -0.15F},
                       Case{"VA", 409, 0.15F + 0.06F + 0.115F}}) {
    SCOPED_TRACE(c.code);
    align(c.code);
    // The number the next record will get. The axis is the first record a run writes, so this
    // finds it without knowing how many records the command adds.
    const long first = functiongetmaxrecords_lng() + 1;
    run(c.command, {{0, y, 0}, {4, y, 0}});
    const auto axis = line(first);
    EXPECT_NEAR(axis.start[1], y + c.axisY, 1e-5);
    EXPECT_NEAR(axis.end[1], y + c.axisY, 1e-5);
    // Moves the next wall 10 units away so that it makes no joint with those already drawn.
    y += 10;
  }
}

TEST_F(WallCommands, DynamicAlignmentTakesTheSideFromAThirdPoint) {
  align("DY");
  // The third point repeats the segment's end and so tells no side; the command goes on waiting
  // and takes the side from (2, 1).
  run(402, {{0, 0, 0}, {4, 0, 0}, {4, 0, 0}, {2, 1, 0}});
  ASSERT_EQ(functiongetmaxrecords_lng(), 3);
  EXPECT_NEAR(line(1).start[1], 0.12F, 1e-5);  // left of the line
  // The side point (2, 9) lies south of the line at y = 10, so the axis goes half a width down, to
  // 9.88.
  run(402, {{0, 10, 0}, {4, 10, 0}, {2, 9, 0}});
  ASSERT_EQ(functiongetmaxrecords_lng(), 6);
  EXPECT_NEAR(line(4).start[1], 10 - 0.12F, 1e-5);  // right of the line
}

// After the side point the segment's end is the anchor of the cursor
// functions: its model point and its pixel in window 1 (the side point's
// pixel before), so that the band and the cursor start from it.
TEST_F(WallCommands, DynamicAlignmentAnchorsTheCursorAtTheSegmentsEnd) {
  align("DY");
  start(402);
  point(402, 0, 0, 0);
  point(402, 4, 2, 0);
  // Cleared so that the pixel compared below can only come from handling the side point.
  talvosys.cursorScreenX = talvosys.cursorScreenY = 0;  // the side point's pixel
  point(402, 1, 3, 0);
  const WindowRecord& w = fenster[1];
  // A model coordinate becomes a pixel as offset + coordinate * scale, cut to a short; the
  // expected value is cast in the same way, since rounding could differ by one pixel.
  EXPECT_EQ(talvosys.cursorScreenX, static_cast<std::int16_t>(w.offsetX + 4 * w.scale));
  EXPECT_EQ(talvosys.cursorScreenY, static_cast<std::int16_t>(w.offsetY + 2 * w.scale));
  expectPoint(talvosys.currentPoint, 4, 2, "the anchor's model point");
  EXPECT_EQ(global_times, 2);
  end(402);
}

TEST_F(WallCommands, ACornerIsMitred) {
  run(402, {{0, 0, 0}, {4, 0, 0}});
  run(402, {{0, 0, 0}, {0, 4, 0}});
  // Both walls start at the origin. The faces y = 0.12 and x = 0.12 meet at the inner corner
  // (0.12, 0.12), the faces y = -0.12 and x = -0.12 at the outer one, and both walls have to end
  // on these same two points.
  expectPoint(side(1, 1).end, 0.12F, 0.12F, "east wall, north face");
  expectPoint(side(1, 2).start, -0.12F, -0.12F, "east wall, south face");
  expectPoint(side(4, 2).start, 0.12F, 0.12F, "north wall, east face");
  expectPoint(side(4, 1).end, -0.12F, -0.12F, "north wall, west face");
}

TEST_F(WallCommands, AWallOnTheMiddleOfAnotherCutsItIntoATJunction) {
  run(402, {{-2, 0, 0}, {2, 0, 0}});
  run(402, {{0, 0, 0}, {0, 3, 0}});
  // Three walls of three records: the west part keeps records 1 to 3, the east part gets 4 to 6
  // and the new wall 7 to 9. With the shift of 3 their items read 8 9 and 11 12.
  ASSERT_EQ(functiongetmaxrecords_lng(), 9);
  EXPECT_NE(textOf(4).find(">we=8 9;"), std::string::npos) << textOf(4);
  EXPECT_NE(textOf(7).find(">we=11 12;"), std::string::npos) << textOf(7);
  EXPECT_NEAR(line(1).end[0], 0, 1e-6);
  EXPECT_NEAR(line(4).start[0], 0, 1e-6);
  // The south faces run on to the cut at x = 0, because no wall comes from that side; the north
  // faces stop at the new wall's faces, 0.12 to either side.
  expectPoint(side(1, 2).end, 0, -0.12F, "west part, south face");
  expectPoint(side(4, 2).start, 0, -0.12F, "east part, south face");
  expectPoint(side(1, 1).start, -0.12F, 0.12F, "west part, north face");
  expectPoint(side(4, 1).end, 0.12F, 0.12F, "east part, north face");
  expectPoint(side(7, 1).end, -0.12F, 0.12F, "new wall, west face");
  expectPoint(side(7, 2).start, 0.12F, 0.12F, "new wall, east face");
}

TEST_F(WallCommands, AThirteenthWallAtAPointIsReportedOnce) {
  for (int i = 0; i < 12; ++i) {
    // Steps of half a radian up to 5.5 stay below a full turn, so the twelve walls have twelve
    // different directions.
    const float a = static_cast<float>(i) * 0.5F;
    run(402, {{0, 0, 0}, {4 * std::cos(a), 4 * std::sin(a), 0}});
  }
  const std::size_t mark = talvo_test::traceMark();
  run(402, {{0, 0, 0}, {-1, -3.5F, 0}});
  const std::string trace = talvo_test::traceSince(mark);
  const std::string message = "Es können sich nicht mehr als 12 Wände in einem Punkt treffen.";
  const std::size_t at = trace.find(message);
  EXPECT_NE(at, std::string::npos) << trace;
  EXPECT_EQ(trace.find(message, at + 1), std::string::npos);
  // 13 walls of 3 records: the thirteenth is reported but still written.
  EXPECT_EQ(functiongetmaxrecords_lng(), 39);
}

TEST_F(WallCommands, TheSecondPointAtTheFirstIsIgnored) {
  // The last point differs from the first in z alone, and that is not enough for a wall either.
  run(402, {{0, 0, 0}, {0, 0, 0}, {0, 0, 1}});
  EXPECT_EQ(functiongetmaxrecords_lng(), 0);
}

TEST_F(WallCommands, BreakingAWallErasesShortRemnants) {
  run(402, {{0, 0, 0}, {4, 0, 0}});
  // The first point picks the wall, the second breaks it at 3.9. The rest from 3.9 to 4 is 0.1
  // long, below Wall_RestLimit of 0.25, and is erased.
  run(405, {{2, 0, 0}, {3.9F, 0, 0}});
  // Erased records keep their numbers, so the count stays at 6; a negative data offset marks them
  // as erased.
  ASSERT_EQ(functiongetmaxrecords_lng(), 6);
  EXPECT_GT(record(1).dataOffset, 0);
  EXPECT_NEAR(line(1).end[0], 3.9F, 1e-5);
  for (long n = 4; n <= 6; ++n) EXPECT_LT(record(n).dataOffset, 0) << n;
}

TEST_F(WallCommands, ABreakFootTakesTheHeightOfTheAxis) {
  run(402, {{0, 0, 0}, {4, 0, 0.4F}});
  struct Case {
    float x;
    long made;
  };
  // At an end of the axis or beyond it there is nothing to divide: the call still returns -1, but
  // second becomes 0. It starts at -1 to show that the call sets it.
  for (const Case c : {Case{0, 0}, Case{-1, 0}, Case{4, 0}, Case{5, 0}}) {
    long axis = 1, second = -1;
    float x = c.x, y = 1, z = 0;
    EXPECT_EQ(functiondowallbreak_short(nullptr, &axis, &x, &y, &z, &second), -1);
    EXPECT_EQ(second, c.made) << c.x;
  }
  long axis = 1, second = 0;
  // The foot is taken in plan: 0.2 of 4 units along an axis rising by 0.4 gives z = 0.02. A
  // perpendicular in space would give about 0.0198 and miss the tolerance.
  float x = 0.2F, y = 1, z = 0;
  functiondowallbreak_short(nullptr, &axis, &x, &y, &z, &second);
  EXPECT_EQ(second, 4);
  EXPECT_NEAR(line(1).end[2], 0.02F, 1e-6);
  EXPECT_NEAR(line(4).start[2], 0.02F, 1e-6);
}

TEST_F(WallCommands, AWidthUpdateKeepsTheFaceOfTheAlignment) {
  // The wall starts with faces at 0.12 and -0.12 and grows by 0.12. AU keeps the south face and
  // moves the north one to 0.24, IN keeps the north face, MI gives 0.06 to each side.
  struct Case {
    const char* code;
    float axisY, face1Y, face2Y;
  };
  float y = 0;
  for (const Case c : {Case{"AU", 0.06F, 0.24F, -0.12F}, Case{"MI", 0, 0.18F, -0.18F},
                       Case{"IN", -0.06F, 0.12F, -0.24F}}) {
    SCOPED_TRACE(c.code);
    // Width and code are set back in each turn, as the turn before left its own values; the wall
    // has to be drawn with the old ones before the update reads the new ones.
    zeichnung.Wall_Width = 0.24F;
    align("MI");
    long axis = functiongetmaxrecords_lng() + 1;
    run(402, {{0, y, 0}, {4, y, 0}});
    zeichnung.Wall_Width = 0.36F;
    align(c.code);
    _dowallupdate(nullptr, &axis, 0, 1);
    EXPECT_NEAR(line(axis).start[1], y + c.axisY, 1e-5);
    EXPECT_NEAR(side(axis, 1).start[1], y + c.face1Y, 1e-5);
    EXPECT_NEAR(side(axis, 2).start[1], y + c.face2Y, 1e-5);
    y += 10;
  }
}

TEST_F(WallCommands, AHeightUpdateGivesAFacingItsOwnHeight) {
  run(403, {{0, 0, 0}, {4, 0, 0}});
  long facing = 1;
  ASSERT_NE(textOf(1).find("!W=1;"), std::string::npos);
  // Only the facing's height changes. Wall_Height stays at 2.75, so a text with 1.5 proves that
  // the update went by the wall's !W=1 item.
  zeichnung.Wall_2Height = 1.5F;
  _dowallupdate(nullptr, &facing, 0, 2);
  EXPECT_EQ(textOf(1).rfind("ww=-0.0575 0.0575;wz=1.5 1.5;", 0), 0u) << textOf(1);
}

TEST_F(WallCommands, AKeptRebuildOfA2DWallWritesNoText) {
  run(402, {{0, 0, 0}, {4, 0, 0}});
  // The size is taken from the file, so buffered writes have to reach it first.
  vdisk_fflushall();
  const auto before = talvo_test::drawingData(dir_).size();
  long axis = 1;
  _dowallupdate(nullptr, &axis, -1, 3);
  EXPECT_EQ(talvo_test::drawingData(dir_).size(), before);
  long erased = 1;
  eraseindex(&erased);
  const std::size_t mark = talvo_test::traceMark();
  _dowallupdate(nullptr, &erased, -1, 3);
  EXPECT_TRUE(talvo_test::contains(talvo_test::traceSince(mark), "Dieser Eintrag ist gelöscht."));
}

// The rebuilt wall W is drawn second; its neighbour N first, either way.
TEST_F(WallCommands, CollinearNeighboursOfEqualSectionBecomeOneWall) {
  struct Case {
    const char* name;
    P n0, n1, w0, w1;
    float start, end;  // W's axis after the rebuild (x)
    bool third;        // a third wall at the joint point
  };
  float y = 0;
  // Whichever ends touch, and even if N runs the other way, W takes over the whole length from 0
  // to 4 in its own direction and N is erased. With a third wall at (2, 0) the two stay apart, and
  // W still starts at 2.
  for (const Case& c : {Case{"N ends at W's start", {0, 0, 0}, {2, 0, 0}, {2, 0, 0}, {4, 0, 0}, 0, 4, false},
                       Case{"N starts at W's start", {2, 0, 0}, {0, 0, 0}, {2, 0, 0}, {4, 0, 0}, 0, 4, false},
                       Case{"N starts at W's end", {2, 0, 0}, {4, 0, 0}, {0, 0, 0}, {2, 0, 0}, 0, 4, false},
                       Case{"N ends at W's end", {4, 0, 0}, {2, 0, 0}, {0, 0, 0}, {2, 0, 0}, 0, 4, false},
                       Case{"a third wall", {0, 0, 0}, {2, 0, 0}, {2, 0, 0}, {4, 0, 0}, 2, 4, true}}) {
    SCOPED_TRACE(c.name);
    const auto at = [y](P p) { return P{p.x, p.y + y, p.z}; };
    const long n = functiongetmaxrecords_lng() + 1;
    run(402, {at(c.n0), at(c.n1)});
    long w = n + 3;
    run(402, {at(c.w0), at(c.w1)});
    if (c.third) run(402, {at({2, 0, 0}), at({2, 3, 0})});
    _dowallupdate(nullptr, &w, -1, 3);
    EXPECT_EQ(record(n).dataOffset < 0, !c.third);
    EXPECT_NEAR(line(w).start[0], c.start, 1e-5);
    EXPECT_NEAR(line(w).end[0], c.end, 1e-5);
    EXPECT_NEAR(side(w, 2).end[0], c.third ? 4 : c.end, 1e-5);
    // Side 1 ends at W's start. After a merge that is the plain end at 0; with the third wall the
    // face stops at that wall's east face, 2 + 0.12.
    EXPECT_NEAR(side(w, 1).end[0], c.start + (c.third ? 0.12F : 0), 1e-5);
    y += 10;
  }
}

TEST_F(WallCommands, ConnectingTwoWallsMakesACornerAndReportsMissedAxes) {
  run(402, {{0, 0, 0}, {3, 0, 0}});
  run(402, {{4, 1, 0}, {4, 4, 0}});
  long first = 1, second = 4;
  EXPECT_EQ(_dowallconnect(nullptr, &first, &second, -1), -1);
  // The axes y = 0 and x = 4 do not touch as drawn; both are lengthened to their intersection (4,
  // 0). The inner corner then lies 0.12 before and above it, at (3.88, 0.12).
  EXPECT_NEAR(line(1).end[0], 4, 1e-5);
  EXPECT_NEAR(line(4).start[1], 0, 1e-5);
  expectPoint(side(1, 1).start, 3.88F, 0.12F, "inner corner");

  // Two parallel axes, which have no intersection however far they are lengthened.
  run(402, {{10, 0, 0}, {14, 0, 0}});
  run(402, {{10, 2, 1}, {14, 2, 1}});
  first = 7, second = 10;
  const std::size_t mark = talvo_test::traceMark();
  _dowallconnect(nullptr, &first, &second, -1);
  EXPECT_TRUE(talvo_test::contains(talvo_test::traceSince(mark),
                                   "Die gewählten Wände haben keinen gemeinsamen Schnittpunkt."));
  const std::size_t quiet = talvo_test::traceMark();
  // The last argument decides about the message: -1 reports the missing intersection, 0 keeps
  // quiet. A new mark is needed, or the message of the call before would be found.
  _dowallconnect(nullptr, &first, &second, 0);
  EXPECT_FALSE(talvo_test::contains(talvo_test::traceSince(quiet), "Schnittpunkt"));
}

TEST_F(WallCommands, LinesToWallsWithoutSelectionChangesNothing) {
  const std::size_t mark = talvo_test::traceMark();
  cadindex = IndexRecord{};
  cadindex.applicationType = APPLICATION_NORMAL;
  // The line exists but carries no selection flag, so there is a candidate that has to be left
  // alone.
  functionaddnewline_lng(0, 0, 0, 4, 0, 0, 1, "black", "opaque", 1, 1, 1, "");
  lines2wall(nullptr, 200);
  EXPECT_TRUE(talvo_test::contains(talvo_test::traceSince(mark), "Es sind keine Gruppen vorhanden."));
  EXPECT_EQ(functiongetmaxrecords_lng(), 1);
}

TEST_F(WallCommands, ASelectedClosedChainBecomesWallsWithMitredCorners) {
  selectedChain({{0, 0, 0}, {4, 0, 0}, {4, 3, 0}, {0, 3, 0}, {0, 0, 0}});
  qm_QueueAnswer(-1);  // "Ja": make the walls
  lines2wall(nullptr, 200);
  // The lines are erased; four walls of three records each follow.
  for (long n = 1; n <= 4; ++n) EXPECT_LT(record(n).dataOffset, 0) << n;
  ASSERT_EQ(functiongetmaxrecords_lng(), 16);
  long walls = 0;
  for (long n = 5; n <= 16; ++n) {
    if (record(n).dataOffset < 0 || record(n).applicationType != APPLICATION_WALL) continue;
    ++walls;
    // Every face ends on a corner of the inner or outer rectangle.
    for (const int k : {1, 2}) {
      const auto s = side(n, k);
      for (const float* p : {s.start, s.end}) {
        // Distances from the centre (2, 1.5) fold the four corners into one: half of 4 by 3 less
        // or plus 0.12 gives (1.88, 1.38) inside and (2.12, 1.62) outside. Both coordinates have
        // to fit the same rectangle.
        const float ax = std::fabs(p[0] - 2), ay = std::fabs(p[1] - 1.5F);
        const bool inner = std::fabs(ax - 1.88F) < 1e-4 && std::fabs(ay - 1.38F) < 1e-4;
        const bool outer = std::fabs(ax - 2.12F) < 1e-4 && std::fabs(ay - 1.62F) < 1e-4;
        EXPECT_TRUE(inner || outer) << n << " side " << k << ": " << p[0] << ", " << p[1];
      }
    }
  }
  // Without this count the loop would also pass if it met no wall at all.
  EXPECT_EQ(walls, 4);
}

TEST_F(WallCommands, ClosingAPickedWallShowsItsFreeEnds) {
  run(402, {{0, 0, 0}, {4, 0, 0}});
  run(402, {{4, 0, 0}, {4, 4, 0}});
  wall3dall(nullptr);  // surfaces 7, 8 and 10, 11
  ASSERT_EQ(functiongetmaxrecords_lng(), 12);
  // The pick lies 0.05 off the axis, inside the wall's thickness.
  run(406, {{2, 0.05F, 0}});
  const Bytes d = talvo_test::drawingData(dir_);
  const auto lineTypeAt = [&](long surface, int k) {
    // A surface's data is a head of 47 bytes followed by 36 bytes for each vertex; k counts from 1
    // and the line type is byte 20 of the vertex. The data has to be read after the command has
    // run.
    return d[static_cast<std::size_t>(record(surface).dataOffset) + 47 + 36 * (k - 1) + 20];
  };
  for (const long surface : {7L, 8L}) {
    EXPECT_EQ(lineTypeAt(surface, 2), 1) << surface;  // free start
    EXPECT_EQ(lineTypeAt(surface, 7), 1) << surface;
    EXPECT_EQ(lineTypeAt(surface, 4), 0) << surface;  // the corner stays open
    EXPECT_EQ(lineTypeAt(surface, 5), 0) << surface;
  }
}

TEST_F(WallCommands, ConnectingPickedWallsAndDefectiveAxes) {
  run(402, {{0, 0, 0}, {3, 0, 0}});
  run(402, {{4, 1, 0}, {4, 4, 0}});
  run(407, {{1.5F, 0, 0}, {4, 2.5F, 0}});
  EXPECT_NEAR(line(1).end[0], 4, 1e-5);
  EXPECT_NEAR(line(4).start[1], 0, 1e-5);

  struct Case {
    long first, second;
    const char* message;
  };
  long erased = 4;
  qmCAD_RemoveFromDisplayList(nullptr, erased);
  deletewallindices(&erased);
  // Wall 4 is now erased and is handed over once in each place; the message has to name the place.
  // It comes although the last argument is 0, which silences only the missing intersection.
  for (const Case& c : {Case{4, 1, "Die 1. Wandlinie ist defekt."},
                        Case{1, 4, "Die 2. Wandlinie ist defekt."}}) {
    long first = c.first, second = c.second;
    const std::size_t mark = talvo_test::traceMark();
    _dowallconnect(nullptr, &first, &second, 0);
    EXPECT_TRUE(talvo_test::contains(talvo_test::traceSince(mark), c.message)) << c.message;
  }
}

TEST_F(WallCommands, AChainOfTooManyLinesIsRefused) {
  std::vector<P> points;
  // 257 points make 256 lines. The y alternates between 0 and 0.5, so neighbouring lines are not
  // collinear.
  for (int i = 0; i <= 256; ++i) points.push_back({static_cast<float>(i), (i % 2) * 0.5F, 0});
  selectedChain(points);
  const long before = functiongetmaxrecords_lng();
  ASSERT_EQ(before, 256);
  const std::size_t mark = talvo_test::traceMark();
  qm_QueueAnswer(-1);
  lines2wall(nullptr, 200);
  EXPECT_TRUE(talvo_test::contains(talvo_test::traceSince(mark), "Es sind zu viele Linien."));
  EXPECT_EQ(functiongetmaxrecords_lng(), before);
  // The refusal has to come before the first line is erased: a chain that is too long stays
  // complete.
  for (long n = 1; n <= before; ++n) ASSERT_GT(record(n).dataOffset, 0) << n;
}

TEST_F(WallCommands, ClosingTheGroupClosesOnlySelectedWalls) {
  run(402, {{0, 0, 0}, {4, 0, 0}});
  run(402, {{0, 5, 0}, {4, 5, 0}});
  wall3dall(nullptr);  // surfaces 7, 8 and 10, 11
  ASSERT_EQ(functiongetmaxrecords_lng(), 12);
  long axis = 4;
  // As in selectedChain, the flag goes into the record and into its display entries, here for wall
  // 4 alone.
  functionreadindex_short(&axis);
  cadindex.flags |= INDEX_SELECTED;
  writeindex(&axis);
  for (std::int32_t e = 1; e <= talvosys.displayEntryCount; ++e) {
    if (getpicindex(e) == 0 || picindex.modelIndex != 4) continue;
    picindex.flags |= INDEX_SELECTED;
    putpicindex(e);
  }
  // Queued before the command starts, because the question is asked while it runs; no point is
  // given, so the group alone decides.
  qm_QueueAnswer(0);  // the group
  start(406);
  end(406);
  const Bytes d = talvo_test::drawingData(dir_);
  const auto lineTypeAt = [&](long surface, int k) {
    return d[static_cast<std::size_t>(record(surface).dataOffset) + 47 + 36 * (k - 1) + 20];
  };
  // Both walls stand free at both ends, so all four end edges would close if the selection were
  // not heeded.
  for (const int k : {2, 4, 5, 7}) {
    EXPECT_EQ(lineTypeAt(7, k), 0) << k;   // not selected
    EXPECT_EQ(lineTypeAt(10, k), 1) << k;  // selected
  }
}

TEST_F(WallCommands, CuttingAWallKeepsTheCurrentHatchParameters) {
  run(402, {{0, 0, 0}, {4, 0, 0}});
  HatchParameters* current = zeichnung.hatchParameters;
  // Sets hatch values of the test's own before the copy is taken, so that a reset during the cut
  // shows up in the comparison.
  qmCAD_GetHatchParameterFromAttribut(nullptr, "hm=1;", &current);
  const HatchParameters before = *zeichnung.hatchParameters;
  float x = 2, y = 0, z = 0;
  long second = 0;
  ASSERT_EQ(functionwallcutinto2_short(nullptr, &x, &y, &z, 1, &second), -1);
  EXPECT_EQ(second, 4);
  // The cut has to leave the whole record as it was, byte for byte, not just the value set above.
  EXPECT_EQ(std::memcmp(&before, zeichnung.hatchParameters, sizeof before), 0);
  // Both parts keep the wall's own items.
  EXPECT_EQ(textOf(1).substr(textOf(1).find("!W=0;")), textOf(4).substr(textOf(4).find("!W=0;")));
  EXPECT_EQ(textOf(4).find("hm=1;"), std::string::npos) << textOf(4);
}

}  // namespace
