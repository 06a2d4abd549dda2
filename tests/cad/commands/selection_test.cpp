// Tests of the group on real drawing, display-list and pick files in the
// plan view: the spread over walls and solids, the reminder, boxes, raise,
// lower, invert and delete, the area search and the selection by area,
// the selections by property, draw order and solid sign, and the surface
// made from an area.
#include "display_list_fixture.h"
#include "drawing_fixture.h"
#include "drawing_test.h"
#include "talvo_test.h"
#include "wall_fixture.h"

#include "command_handlers.h"
#include "display_list.h"
#include "drawing_files.h"
#include "drawing_records.h"
#include "selection.h"
#include "wall_finders.h"
#include "view_geometry.h"

#include "qm_answers.h"
#include "qm_dim.h"
#include "qm_display_records.h"
#include "qm_frame.h"
#include "qm_kernel_arrays.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_windows.h"
#include "qm_work_records.h"

#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

using talvo_test::Bytes;
using talvo_test::FixtureDrawing;
using talvo_test::FixtureIndexRecord;
using talvo_test::FixtureLine;
using talvo_test::FixtureVertex;
using talvo_test::lineFrom;

namespace {

// Sets only the two kind fields. The others keep the defaults of FixtureIndexRecord, and callers
// change depth or layer afterwards where a test needs it.
FixtureIndexRecord kindOf(std::uint8_t kind, std::uint8_t application) {
  FixtureIndexRecord record;
  record.geometryKind = kind;
  record.applicationType = application;
  return record;
}

// A surface through the points, its contour closed back to the first.
Bytes polygon(const std::vector<std::array<float, 2>>& corners, std::uint8_t pen = 1) {
  // One vertex more than there are corners; the modulo below takes the last one back to corner 0,
  // so three corners give 0, 1, 2, 0.
  std::vector<FixtureVertex> points(corners.size() + 1);
  for (std::size_t i = 0; i < points.size(); ++i) {
    points[i].x = corners[i % corners.size()][0];
    points[i].y = corners[i % corners.size()][1];
    points[i].pen = pen;
  }
  // The first vertex only opens the contour, so it loses pen and line type; the pens of the n
  // edges sit on the n vertices after it.
  points[0].lineType = 0;
  points[0].pen = 0;
  return talvo_test::surfaceImage(points);
}

// A square of four lines, counter-clockwise from (x, y).
void addSquare(FixtureDrawing& drawing, float x, float y, float side = 1,
               std::uint8_t application = 1) {
  // Each line starts exactly where the one before ends and the last returns to (x, y), so the area
  // search can follow them head to tail.
  drawing.addLine(lineFrom(x, y, x + side, y), application);
  drawing.addLine(lineFrom(x + side, y, x + side, y + side), application);
  drawing.addLine(lineFrom(x + side, y + side, x, y + side), application);
  drawing.addLine(lineFrom(x, y + side, x, y), application);
}

// The tests drive the commands through the program's globals and judge them mostly by what reached
// the drawing files: flags and depth are parsed from the index file, while outlines are taken from
// the work lists.
class Selection : public DisplayListTest {
 protected:
  void SetUp() override {
    DisplayListTest::SetUp();
    // Add mode is the starting point for every test; those about taking records out switch it off
    // themselves.
    zeichnung.groupAddMode = 1;
    // An answer still queued from an earlier test would be taken by the first question of this
    // one.
    qm_ClearAnswers();
    // Forgets the record picked last. Without this, picking the same record number again would do
    // nothing.
    qmCAD_InitSelection(nullptr);
  }

  std::uint8_t flags(long n) { return talvo_test::parseIndexRecord(file("iii"), n).flags; }
  std::uint8_t depth(long n) { return talvo_test::parseIndexRecord(file("iii"), n).depth; }
  // Record numbers start at 1. The caller passes how many records to look at, so a count that is
  // too small would hide wrongly selected records behind it.
  std::set<long> selected(long count) {
    std::set<long> result;
    for (long n = 1; n <= count; ++n)
      if ((flags(n) & INDEX_SELECTED) != 0) result.insert(n);
    return result;
  }
  static int occurrences(const std::string& text, const std::string& part) {
    int count = 0;
    // The search goes on one character after each hit, so overlapping hits count too: "aa" is
    // found twice in "aaa".
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
      ++count;
    return count;
  }
  // Selects records one by one in add mode, as a series of single picks.
  // The display list is built anew, as after a box.
  static void selectRecords(std::initializer_list<std::int32_t> records) {
    for (std::int32_t r : records) {
      // Needed before each pick, so that a record already picked last is not ignored.
      qmCAD_InitSelection(nullptr);
      // The first number selects (0 would deselect); the second leaves the display entries alone,
      // as the list is rebuilt once after the loop.
      qmCAD_SelectEntity(nullptr, r, 1, 0);
    }
    qmCAD_DisplayDrawing(nullptr, 0);
  }
  // The work lists as points (x, y) and the entries of the lines.
  static std::vector<std::array<float, 2>> outlinePoints() {
    std::vector<std::array<float, 2>> points;
    // Both ends of the range belong to it, and an empty range has its end below its start, so
    // nothing is read then. The line range below works the same way.
    for (int i = talvosys.pointRangeStart; i <= talvosys.pointRangeEnd; ++i) {
      const ModelPoint& p = workPoint(i);
      points.push_back({p.x, p.y});
    }
    return points;
  }
  static std::vector<std::int32_t> outlineEntries() {
    std::vector<std::int32_t> entries;
    for (int i = talvosys.lineRangeStart; i <= talvosys.lineRangeEnd; ++i)
      entries.push_back(workLine(i).displayEntry);
    return entries;
  }
  // Closes the drawing and removes it, for the next case of a table.
  void discard() {
    // The files are closed before they are removed, so that the next show() starts from a new
    // drawing and not from the records and flags of the last case.
    closescreenfile();
    closecadfile();
    std::filesystem::remove(dir_ + "/plan.iii");
    std::filesystem::remove(dir_ + "/plan.ddd");
  }
  // The pick pixel at the model point (x, y); picks take the nearest entry
  // without a question.
  static void pickAt(float x, float y) {
    float px = x, py = y, pz = 0;
    // The functions change their arguments in place, and the order matters: first from the model
    // to the picture plane, then from there to screen pixels.
    transform2bildebene(&px, &py, &pz);
    std::int32_t sx = 0, sy = 0;
    functionmodel2screen_short(&px, &py, &sx, &sy);
    talvosys.pickScreenX = static_cast<std::int16_t>(sx);
    talvosys.pickScreenY = static_cast<std::int16_t>(sy);
    talvosys.screenWidth = 1280;
    zeichnung.Cursor_Focus = 0.015f;
    qm_ForceShiftState(1);
  }
  void TearDown() override {
    // pickAt leaves the shift state forced, so it is released here; otherwise it would carry over
    // into later tests.
    qm_ForceShiftState(-1);
    DisplayListTest::TearDown();
  }
  static short area(float x, float y) {
    // Start 1 and end 0 empty both work lists, so that the outline read afterwards holds nothing
    // from an earlier search. The result is 1 for an area found and 0 for none.
    talvosys.pointRangeStart = talvosys.lineRangeStart = 1;
    talvosys.pointRangeEnd = talvosys.lineRangeEnd = 0;
    return qmCAD_getAreaSurface(nullptr, x, y, 0);
  }
};

// Records 1-8: a wall axis with side lines 2, 3, side surfaces 4, 5 and the
// complex solid 6 whose faces 7, 8 are chained by ">>s="; 9 a simple
// solid of the surfaces 10, 11; 12 a plain line.
FixtureDrawing wallAndSolids() {
  FixtureDrawing drawing;
  drawing.addLine(lineFrom(0, 0, 4, 0), APPLICATION_WALL,
                  ">we=5 6;>ws=7 8;>wso=9;ww=0.15 -0.15;");
  drawing.addLine(lineFrom(0, 0.15f, 4, 0.15f), APPLICATION_WALL_LINE);
  drawing.addLine(lineFrom(0, -0.15f, 4, -0.15f), APPLICATION_WALL_LINE);
  drawing.add(polygon({{0, 0.15f}, {4, 0.15f}, {4, 0.2f}}), kindOf(2, 3));
  drawing.add(polygon({{0, -0.15f}, {4, -0.15f}, {4, -0.2f}}), kindOf(2, 3));
  drawing.add(talvo_test::complexSolidImage(10, 2), kindOf(9, 1));
  drawing.add(polygon({{0, 0}, {1, 0}, {1, 1}}), kindOf(2, 3), ">>s=0 11 9;");
  drawing.add(polygon({{0, 0}, {1, 1}, {0, 1}}), kindOf(2, 3), ">>s=10 0 9;");
  drawing.add(talvo_test::simpleSolidImage(13, 14), kindOf(3, 1));
  drawing.add(polygon({{5, 0}, {6, 0}, {6, 1}}), kindOf(2, 3));
  drawing.add(polygon({{5, 0}, {6, 1}, {5, 1}}), kindOf(2, 3));
  drawing.addLine(lineFrom(8, 0, 9, 0));
  return drawing;
}

TEST_F(Selection, AWallBringsItsPartsASolidItsFacesAFaceOnlyItself) {
  show(wallAndSolids());
  // The spread goes over two stages: the wall names its lines, surfaces and the solid 6, and the
  // solid in turn brings its faces 7 and 8.
  qmCAD_SelectEntity(nullptr, 1, 1, 0);
  EXPECT_EQ(selected(12), (std::set<long>{1, 2, 3, 4, 5, 6, 7, 8}));
  qmCAD_SelectEntity(nullptr, 1, 0, 0);
  EXPECT_EQ(selected(12).size(), 8u) << "the same record again acts only after InitSelection";

  // With the last pick forgotten, the same call as above now takes the wall and its parts out.
  qmCAD_InitSelection(nullptr);
  qmCAD_SelectEntity(nullptr, 1, 0, 0);
  EXPECT_TRUE(selected(12).empty());
  selectRecords({7});
  EXPECT_EQ(selected(12), (std::set<long>{7}));
  // Record 7 stays from the pick before, as add mode only puts records in; the solid 9 adds its
  // two surfaces.
  selectRecords({9});
  EXPECT_EQ(selected(12), (std::set<long>{7, 9, 10, 11}));
}

TEST_F(Selection, AChainLoopingBackStopsTheSpread) {
  FixtureDrawing drawing;
  // The image announces 99 faces but only two exist, so the count does not end the walk in time.
  // With links stored as number plus 3, the last face's next link 5 is record 2 again, and the
  // spread has to notice the loop itself.
  drawing.add(talvo_test::complexSolidImage(5, 99), kindOf(9, 1));
  drawing.add(polygon({{0, 0}, {1, 0}, {1, 1}}), kindOf(2, 3), ">>s=0 6 4;");
  drawing.add(polygon({{0, 0}, {1, 1}, {0, 1}}), kindOf(2, 3), ">>s=5 5 4;");
  show(drawing);
  qmCAD_SelectEntity(nullptr, 1, 1, 0);
  EXPECT_EQ(selected(3), (std::set<long>{1, 2, 3}));
}

TEST_F(Selection, TheReminderComesOnceUntilASelectionInAddMode) {
  show(wallAndSolids());
  const std::string reminder = "Das Gruppieren steht auf 'Zurücksetzen'.";
  zeichnung.groupAddMode = 0;
  // Two picks with add mode off, but the reminder may be traced only once.
  selectRecords({12, 9});
  EXPECT_EQ(occurrences(traced(), reminder), 1);
  EXPECT_NE(traced().find("[Erinnerung] " + reminder), std::string::npos);
  zeichnung.groupAddMode = 1;
  // A selection in add mode arms the reminder again, so the next pick with the mode off brings it
  // a second time. The count of 2 covers the whole trace, including the first one.
  selectRecords({12});
  zeichnung.groupAddMode = 0;
  selectRecords({9});
  EXPECT_EQ(occurrences(traced(), reminder), 2);
}

TEST_F(Selection, SelectEntityWithDisplayMarksTheEntriesOfTheRecord) {
  show(wallAndSolids());
  qmCAD_SelectEntity(nullptr, 12, 1, 1);
  for (std::int32_t n = 1; n <= talvosys.displayEntryCount; ++n) {
    // Loads entry n into the global picindex, which the next line reads. Comparing both conditions
    // checks two things: the entries of record 12 are marked, and no others are.
    getpicindex(n);
    EXPECT_EQ((picindex.flags & INDEX_SELECTED) != 0, picindex.modelIndex == 12) << "entry " << n;
  }
}

// Line 1 crosses the box from left to right, line 2 lies left of it, line
// 3 inside, line 4 has one end inside.
FixtureDrawing boxCases() {
  FixtureDrawing drawing;
  drawing.addLine(lineFrom(-5, 2, 15, 2));
  drawing.addLine(lineFrom(-5, 1, -4, 3));
  drawing.addLine(lineFrom(3, 3, 4, 3));
  drawing.addLine(lineFrom(5, 2.5f, 20, 2.5f));
  drawing.addLine(lineFrom(-5, -5, 15, -4));  // keeps the picture large
  return drawing;
}

TEST_F(Selection, BoxesSelectWhatHasAnEndInsideAndTheCutBoxWhatCrosses) {
  struct Case {
    const char* what;
    short command;
    std::array<float, 4> corners;
    std::set<long> expected;
  };
  const Case cases[] = {
      {"window", 300, {0, 0, 10, 4}, {3, 4}},
      {"window, corners swapped", 300, {10, 4, 0, 0}, {3, 4}},
      {"cut", 290, {0, 0, 10, 4}, {1, 3, 4}},
      {"cut, corners crossed", 290, {0, 4, 10, 0}, {1, 3, 4}},
  };
  for (const Case& c : cases) {
    // Each case gets a newly written drawing; the selection of the case before would otherwise add
    // up in add mode.
    show(boxCases());
    qmCAD_SelectByWindow(nullptr, c.corners[0], c.corners[1], 0, c.corners[2], c.corners[3], 0,
                         c.command);
    EXPECT_EQ(selected(5), c.expected) << c.what;
    discard();
  }
}

TEST_F(Selection, RaiseHidesTheRestLowerRestoresTheGroupInvertTwiceRestores) {
  FixtureDrawing drawing;
  for (int i = 0; i < 5; ++i) drawing.addLine(lineFrom(0, static_cast<float>(i), 5, static_cast<float>(i)));
  show(drawing);
  selectRecords({2, 4});
  // Raising hides records 1, 3 and 5 and also takes the selected flag from 2 and 4, so the flags
  // of the raised records are exactly 0.
  doblanking(nullptr, 1);
  for (long n = 1; n <= 5; ++n)
    EXPECT_EQ(flags(n), n == 2 || n == 4 ? 0 : INDEX_HIDDEN) << "record " << n;
  EXPECT_EQ(talvosys.displayEntryCount, 2);
  // Clears the selected flag only; hidden records have to stay hidden.
  selectreset();
  EXPECT_TRUE(selected(5).empty());
  EXPECT_EQ(flags(1), INDEX_HIDDEN);
  // Lowering shows the hidden records again and makes the ones that stayed visible the group,
  // which is how 2 and 4 come back although the group was just cleared.
  doblanking(nullptr, 0);
  EXPECT_EQ(selected(5), (std::set<long>{2, 4}));
  EXPECT_EQ(flags(1), 0);
  EXPECT_EQ(talvosys.displayEntryCount, 5);

  selectinvert();
  EXPECT_EQ(selected(5), (std::set<long>{1, 3, 5}));
  selectinvert();
  EXPECT_EQ(selected(5), (std::set<long>{2, 4}));
  selectreset();
  EXPECT_TRUE(selected(5).empty());
  // Nothing is hidden at this point, so by the same rule all five records count as raised and
  // become the group.
  doblanking(nullptr, 0);
  EXPECT_EQ(selected(5).size(), 5u) << "lower without raise selects every record";
}

TEST_F(Selection, DeletingEveryEntryLeavesTheNamedDrawingEmpty) {
  FixtureDrawing drawing;
  addSquare(drawing, 0, 0);
  show(drawing);
  // One record is left over on purpose: as long as something remains, the result is above 0 and no
  // message comes.
  selectRecords({1, 2, 3});
  EXPECT_GT(qmCAD_DeleteSelection(nullptr), 0);
  EXPECT_EQ(traced().find("Die Zeichnung ist leer."), std::string::npos);
  selectRecords({4});
  EXPECT_EQ(qmCAD_DeleteSelection(nullptr), 0);
  EXPECT_NE(traced().find("Die Zeichnung ist leer."), std::string::npos);
  // Deleted records keep their place in the index and are marked by a negative data offset. So the
  // numbers of the others do not move, and record 4 could still be picked as 4 above.
  for (long n = 1; n <= 4; ++n)
    EXPECT_LT(talvo_test::parseIndexRecord(file("iii"), n).dataOffset, 0) << "record " << n;
  EXPECT_TRUE(std::filesystem::exists(dir_ + "/plan.iii"));
  EXPECT_STREQ(talvosys.drawingName, "plan");
}

TEST_F(Selection, ElementPathOnlyForElementsWithBothItems) {
  // The function takes no argument and works on the global cadindex, so the record is set up
  // there; no drawing is needed.
  cadindex = IndexRecord{};
  cadindex.geometryKind = GEOMETRY_LINE;
  EXPECT_STREQ(qmCAD_getNameOfElement(), "");
}

// --- Area search -----------------------------------------------------------

TEST_F(Selection, ASquareOfFourLinesGivesItsOutlineWithTheDisplayEntries) {
  FixtureDrawing drawing;
  addSquare(drawing, 0, 0, 2);
  show(drawing);
  ASSERT_EQ(area(1, 0.5f), 1);
  const auto points = outlinePoints();
  // Four lines give five points, because the outline repeats its first point at the end. The two
  // are compared with a tolerance, since line ends may join without being equal.
  ASSERT_EQ(points.size(), 5u);
  EXPECT_NEAR(points.back()[0], points.front()[0], 0.005);
  EXPECT_NEAR(points.back()[1], points.front()[1], 0.005);
  const auto entries = outlineEntries();
  ASSERT_EQ(entries.size(), 4u);
  // Compared as a set, as the line where the walk starts is not part of what this test fixes.
  EXPECT_EQ(std::set<std::int32_t>(entries.begin(), entries.end()),
            (std::set<std::int32_t>{1, 2, 3, 4}));
}

TEST_F(Selection, TheStoredDirectionOfTheStartSegmentDecides) {
  for (bool forwards : {true, false}) {
    FixtureDrawing drawing;
    drawing.addLine(forwards ? lineFrom(0, 0, 1, 0) : lineFrom(1, 0, 0, 0));
    drawing.addLine(lineFrom(1, 0, 1, 1));
    drawing.addLine(lineFrom(1, 1, 0, 1));
    drawing.addLine(lineFrom(0, 1, 0, 0));
    drawing.addLine(lineFrom(0, 0, 1, 1));
    show(drawing);
    const short found = area(0.5f, 0.1f);
    if (forwards) {
      ASSERT_EQ(found, 1);
      const std::vector<std::array<float, 2>> expected = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}};
      EXPECT_EQ(outlinePoints(), expected);
    } else {
      EXPECT_EQ(found, 0);
    }
    discard();
  }
}

TEST_F(Selection, DirectionsAreWholeDegreesTruncated) {
  // The angle is cut to whole degrees, not rounded, so straight up gives 89 and straight down 271,
  // which is 360 - 89. Rounding instead would change these values.
  EXPECT_EQ(areaDirectionAngle(0, 1), 89);
  EXPECT_EQ(areaDirectionAngle(0, -1), 271);
  EXPECT_EQ(areaDirectionAngle(-1, 0), 180);
  EXPECT_EQ(areaDirectionAngle(1, 0), 0);
}

TEST_F(Selection, TwoSquaresSharingAnEdgeGiveTheirCommonOutline) {
  FixtureDrawing drawing;
  drawing.addLine(lineFrom(0, 0, 1, 0));
  drawing.addLine(lineFrom(1, 0, 2, 0));
  drawing.addLine(lineFrom(2, 0, 2, 1));
  drawing.addLine(lineFrom(2, 1, 1, 1));
  drawing.addLine(lineFrom(1, 1, 0, 1));
  drawing.addLine(lineFrom(0, 1, 0, 0));
  drawing.addLine(lineFrom(1, 0, 1, 1));
  show(drawing);
  ASSERT_EQ(area(0.5f, 0.1f), 1);
  // The shared edge from (1, 0) to (1, 1) is passed by at both its ends, so the outline goes round
  // both squares. The points on the straight sides stay in: six lines give seven points.
  const std::vector<std::array<float, 2>> expected = {{0, 0}, {1, 0}, {2, 0}, {2, 1},
                                                      {1, 1}, {0, 1}, {0, 0}};
  EXPECT_EQ(outlinePoints(), expected);
}

TEST_F(Selection, GapsHelpLinesAndPointsOutsideBreakTheWalk) {
  struct Case {
    const char* what;
    float gap;
    std::uint8_t lastApplication;
    std::array<float, 2> point;
    short expected;
  };
  // The gap is the x at which the last line ends, while the first line starts at 0; the limit for
  // joining lies between 4 and 6 mm. The two application cases have no gap, so the type alone
  // keeps the last line out.
  const Case cases[] = {
      {"ends 4 mm apart connect", 0.004f, 1, {1, 0.5f}, 1},
      {"a 6 mm gap breaks", 0.006f, 1, {1, 0.5f}, 0},
      {"a help line never joins", 0, APPLICATION_HELP_LINE, {1, 0.5f}, 0},
      {"a wall line never joins", 0, APPLICATION_WALL, {1, 0.5f}, 0},
      {"beyond every segment", 0, 1, {5, 5}, 0},
  };
  for (const Case& c : cases) {
    FixtureDrawing drawing;
    drawing.addLine(lineFrom(0, 0, 2, 0));
    drawing.addLine(lineFrom(2, 0, 2, 2));
    drawing.addLine(lineFrom(2, 2, 0, 2));
    drawing.addLine(lineFrom(0, 2, c.gap, 0), c.lastApplication);
    show(drawing);
    EXPECT_EQ(area(c.point[0], c.point[1]), c.expected) << c.what;
    discard();
  }
}

TEST_F(Selection, AWalkPastTheVisitedListFailsWithinIt) {
  // A closed polygon of 1100 sides: the walk needs more pairs than it has.
  FixtureDrawing drawing;
  const int sides = 1100;
  const float radius = 50;
  for (int i = 0; i < sides; ++i) {
    // The end of one side and the start of the next come from the same expression and are equal to
    // the last bit, so the walk cannot fail at a joint and only its length is tested.
    const double a0 = 2 * M_PI * i / sides, a1 = 2 * M_PI * (i + 1) / sides;
    drawing.addLine(lineFrom(static_cast<float>(radius * std::cos(a0)),
                             static_cast<float>(radius * std::sin(a0)),
                             static_cast<float>(radius * std::cos(a1)),
                             static_cast<float>(radius * std::sin(a1))));
  }
  show(drawing);
  // The point lies just inside the first side, about 0.1 from it, so the walk has a valid start.
  EXPECT_EQ(area(49.9f, 0.01f), 0);
  // The line list must not grow past the limit by more than one entry: the walk has to stop there
  // and give up, not go on writing.
  EXPECT_LE(talvosys.lineRangeEnd, kAreaVisitedPairs + 1);
}

TEST_F(Selection, SelectByAreaSelectsTheOutlineOrReportsNone) {
  FixtureDrawing drawing;
  addSquare(drawing, 0, 0, 2);
  drawing.addLine(lineFrom(5, 0, 7, 0));
  show(drawing);
  doselectarea(nullptr, 1, 0.5f, 0);
  EXPECT_EQ(selected(5), (std::set<long>{1, 2, 3, 4}));
  selectreset();
  // No line encloses this point. The group was cleared just before, so the empty result also shows
  // that the failed search selects nothing.
  doselectarea(nullptr, 6, 3, 0);
  EXPECT_NE(traced().find("Es wird keine zusammenhängende Fläche gefunden."), std::string::npos);
  EXPECT_TRUE(selected(5).empty());
}

// --- Selection by property ---------------------------------------------------

TEST_F(Selection, WallKindWidthLengthAndAttributesSelectTheirEntries) {
  FixtureDrawing drawing;
  drawing.addLine(lineFrom(0, 0, 5, 0), 1, "ww=0.15 -0.15;!W=1;");   // 1
  drawing.addLine(lineFrom(0, 1, 5, 1), 1, "ww=0.3 0;!W=0;");        // 2
  drawing.addLine(lineFrom(0, 2, 5, 2), 1, "ww=0.2 0.2;");           // 3
  drawing.add(polygon({{0, 3}, {5, 3}, {5, 3.1f}}), kindOf(2, 10));  // 4: one short side
  drawing.addLine(lineFrom(0, 4, 5, 4), 1, "mxf=2;x=AB;");           // 5
  drawing.addLine(lineFrom(0, 5, 5, 5), 1, "x=ab12;");               // 6
  drawing.addLine(lineFrom(0, 6, 5, 6), 1, "x= abc;");               // 7
  drawing.addLine(lineFrom(0, 7, 5, 7), 1, "x=xab;ax=ab;");          // 8
  show(drawing);
  struct Case {
    const char* what;
    std::function<void()> select;
    std::set<long> expected;
  };
  // Width is the difference of the two "ww" values: 0.15 - (-0.15) and 0.3 - 0 both give 0.3,
  // while 0.2 - 0.2 gives 0 and keeps record 3 out. For the text "ab", case and leading blanks do
  // not matter, so "AB" and " abc" match. "xab" does not start with it, and "ax=ab" in the same
  // record must not be read as the key "x=".
  const std::vector<Case> cases = {
      {"wall width 0.3", [] { selectwallwidth(nullptr, 0.3f); }, {1, 2}},
      {"wall kind 1", [] { selectwalltype(nullptr, 1); }, {1}},
      {"side not above 0.5", [] { selectminlength(nullptr, 0.5f); }, {4}},
      {"quantities", [] { selectattribut(nullptr, "mas="); }, {5}},
      {"any value",
       [] {
         // The answers are queued before the call, which then takes them as if from the editor: -1
         // confirms and 0 cancels, and the text is what was entered.
         qm_QueueAnswer(-1);
         qm_QueueTextAnswer("");
         selectattribut(nullptr, "x=");
       },
       {5, 6, 7, 8}},
      {"values starting with ab",
       [] {
         qm_QueueAnswer(-1);
         qm_QueueTextAnswer("ab");
         selectattribut(nullptr, "x=");
       },
       {5, 6, 7}},
      {"cancelled editor", [] {
         qm_QueueAnswer(0);
         selectattribut(nullptr, "x=");
       },
       {}},
      {"empty key", [] { selectattribut(nullptr, ""); }, {}},
  };
  for (const Case& c : cases) {
    // Add mode keeps earlier matches, so each case has to start with an empty group.
    selectreset();
    c.select();
    EXPECT_EQ(selected(8), c.expected) << c.what;
  }
  // With the add mode off the same selection takes its matches out.
  selectinvert();
  // The last case left the group empty, so the invert has just selected all eight records. Records
  // 1 and 2 have the width 0.3 and are the ones to go.
  zeichnung.groupAddMode = 0;
  selectwallwidth(nullptr, 0.3f);
  EXPECT_EQ(selected(8), (std::set<long>{3, 4, 5, 6, 7, 8}));
}

TEST_F(Selection, PenAndByteSelectionsTakeEdgesOfSurfaces) {
  FixtureDrawing drawing;
  FixtureLine line = lineFrom(0, 0, 5, 0);
  line.pen = 3;
  drawing.addLine(line);
  // The pen 3 sits on the edges of the surface; one matching edge is enough to take in the whole
  // record.
  drawing.add(polygon({{0, 3}, {5, 3}, {5, 4}}, 3), kindOf(2, 10));
  drawing.addLine(lineFrom(0, 1, 5, 1));
  show(drawing);
  selectpenwidth(nullptr, 3);
  EXPECT_EQ(selected(3), (std::set<long>{1, 2}));
  selectreset();
  // Only record 2 is a surface, so both lines stay out whatever their pen.
  selectitembypicindex(nullptr, 5, GEOMETRY_SURFACE);
  EXPECT_EQ(selected(3), (std::set<long>{2}));
}

TEST_F(Selection, OuterWallsFailingWithoutWallLinesKeepTheGroup) {
  FixtureDrawing drawing;
  for (int i = 0; i < 4; ++i)
    drawing.addLine(lineFrom(0, static_cast<float>(i), 5, static_cast<float>(i)));
  show(drawing);
  selectRecords({4});
  // There are plain lines but no walls here. The group may be cleared only once the finder has
  // succeeded, or record 4 would be lost without anything in its place.
  selectouterwalls(nullptr);
  EXPECT_EQ(selected(4), (std::set<long>{4})) << "a failed finder keeps the group";
  selectinnerwalls(nullptr);
  EXPECT_EQ(selected(4), (std::set<long>{4})) << "a failed finder keeps the group";
}

TEST_F(Selection, OuterAndInnerWallsFirstClearTheGroup) {
  // A room of four walls (axes 1, 4, 7, 10) with a wall inside (axis 13)
  // and a plain line 16.
  FixtureDrawing drawing;
  talvo_test::addRoom(drawing, 0, 0, 6, 4, 0.12f);
  talvo_test::addWall(drawing, 2, 3.5f, 2, 0.5f, 0.12f);
  drawing.addLine(lineFrom(4, 1, 4, 3));
  show(drawing);
  const auto axes = [this] {
    std::set<long> result;
    for (long n : selected(16))
      if (n % 3 == 1) result.insert(n);
    return result;
  };
  selectRecords({16});
  selectouterwalls(nullptr);
  EXPECT_EQ(axes(), (std::set<long>{1, 4, 7, 10}));
  EXPECT_EQ(selected(16).count(16), 0u) << "the group is cleared first";
  // The outer walls are still the group here. That 1 and 10 are missing from the result shows that
  // this selection clears the group first as well.
  selectinnerwalls(nullptr);
  EXPECT_EQ(axes(), (std::set<long>{4, 7, 13})) << "the inner table: the right, top and inside walls";
}

// --- Draw order, solid sign and the surface from an area -------------------------

TEST_F(Selection, OrderOfTheGroupAndOfEveryOtherRecordOnce) {
  FixtureDrawing drawing;
  FixtureIndexRecord seven = kindOf(1, 1);
  seven.depth = 7;
  drawing.add(talvo_test::lineImage(lineFrom(0, 0, 1, 0)), seven);  // 1
  FixtureIndexRecord front = kindOf(1, 1);
  // The depth is left at the default 255, the highest value in this test, to show what happens at
  // the upper end.
  drawing.add(talvo_test::lineImage(lineFrom(0, 1, 1, 1)), front);  // 2 at 255
  FixtureIndexRecord hiddenLayer = kindOf(1, 1);
  hiddenLayer.depth = 20;
  hiddenLayer.layer = 7;
  drawing.add(talvo_test::lineImage(lineFrom(0, 2, 1, 2)), hiddenLayer);  // 3
  FixtureIndexRecord part = kindOf(1, 3);
  part.depth = 10;
  FixtureIndexRecord wall = kindOf(1, 2);
  wall.depth = 10;
  drawing.add(talvo_test::lineImage(lineFrom(0, 5, 4, 5)), wall, ">we=8 9;");  // 4
  drawing.add(talvo_test::lineImage(lineFrom(0, 5.1f, 4, 5.1f)), part);        // 5
  drawing.add(talvo_test::lineImage(lineFrom(0, 4.9f, 4, 4.9f)), part);        // 6
  show(drawing);
  zeichnung.layerVisible[7] = 0;
  selectRecords({1});

  qm_QueueAnswer(0);  // the group
  // Command 234 puts the group at 0 and moves the others up by one: 10 becomes 11, and 255 stays
  // because there is nothing above it. The side lines are reached both as records and as parts of
  // wall 4, but may move only once, so 12 would be wrong.
  EXPECT_EQ(new_order(nullptr, 234, kPhaseStart, 0, 0, 0, 0), 0);
  EXPECT_EQ(depth(1), 0);
  EXPECT_EQ(depth(2), 255);
  EXPECT_EQ(depth(3), 20) << "hidden layers keep their order";
  EXPECT_EQ(depth(4), 11);
  EXPECT_EQ(depth(5), 11) << "a wall's parts move once";
  EXPECT_EQ(depth(6), 11);

  qm_QueueAnswer(0);
  // Command 235 is the counterpart: the group goes to 255 and the others down by one, so 255
  // becomes 254 and 11 becomes 10.
  new_order(nullptr, 235, kPhaseStart, 0, 0, 0, 0);
  EXPECT_EQ(depth(1), 255);
  EXPECT_EQ(depth(2), 254);
  EXPECT_EQ(depth(5), 10);

  qm_QueueAnswer(27);  // cancelled: nothing changes
  EXPECT_EQ(new_order(nullptr, 232, kPhaseStart, 0, 0, 0, 0), 0);
  EXPECT_EQ(depth(1), 255);

  // Called directly for record 4, without a question. The wall and its side lines go from 10 to 11
  // together.
  _SetOrdersort(4, 233, 1);
  EXPECT_EQ(depth(4), 11);
  EXPECT_EQ(depth(5), 11);
  EXPECT_EQ(depth(2), 254) << "233 changes only the record and its parts";
}

TEST_F(Selection, PicksOrderTheEntryAndTakeItsDirection) {
  FixtureDrawing drawing;
  FixtureIndexRecord seven = kindOf(1, 1);
  seven.depth = 7;
  drawing.add(talvo_test::lineImage(lineFrom(0, 0, 4, 0)), seven);  // 1
  drawing.addLine(lineFrom(0, 3, 4, 3));                             // 2 at 255
  FixtureIndexRecord ten = kindOf(1, 1);
  ten.depth = 10;
  drawing.add(talvo_test::lineImage(lineFrom(6, 0, 6, 1)), ten);     // 3
  show(drawing);

  pickAt(2, 0.05f);
  new_order(nullptr, 234, kPhaseStep, 2, 0, 0, kPointGiven);
  EXPECT_EQ(depth(1), 0);
  EXPECT_EQ(depth(2), 255);
  EXPECT_EQ(depth(3), 11);
  pickAt(2, 0.05f);
  // Command 233 raises only the picked record by one step, here from 0 to 1.
  new_order(nullptr, 233, kPhaseStep, 2, 0, 0, kPointGiven);
  EXPECT_EQ(depth(1), 1);
  EXPECT_EQ(depth(3), 11) << "233 leaves the others";

  pickAt(6.05f, 0.5f);
  zeichnung.Cursor_Angle = 0;
  new_query(nullptr, 61, kPhaseStep, 6, 0.5f, 0, kPointGiven);
  EXPECT_NEAR(zeichnung.Cursor_Angle, 90.0, 0.0001);
}

TEST_F(Selection, APickInResetModeDeselectsOnlyASelectedEntry) {
  FixtureDrawing drawing;
  drawing.addLine(lineFrom(0, 0, 4, 0));
  drawing.addLine(lineFrom(0, 3, 4, 3));
  drawing.addLine(lineFrom(0, 6, 4, 6));
  show(drawing);
  selectRecords({1, 2});
  zeichnung.groupAddMode = 0;
  pickAt(2, 0.05f);
  // Record 1 is in the group and near the pick, so it is taken out; record 2 stays.
  new_selectentity(nullptr, 285, kPhaseStep, 2, 0, 0, kPointGiven);
  EXPECT_EQ(selected(3), (std::set<long>{2}));
  pickAt(2, 6.05f);
  new_selectentity(nullptr, 285, kPhaseStep, 2, 6, 0, kPointGiven);
  EXPECT_EQ(selected(3), (std::set<long>{2}));
  zeichnung.groupAddMode = 1;
  pickAt(2, 6.05f);
  new_selectentity(nullptr, 285, kPhaseStep, 2, 6, 0, kPointGiven);
  EXPECT_EQ(selected(3), (std::set<long>{2, 3}));
}

TEST_F(Selection, TheSignIsWrittenIntoSolidsOnly) {
  show(wallAndSolids());
  EXPECT_TRUE(_SwitchSolidSign('n', 6));
  EXPECT_FALSE(_SwitchSolidSign('n', 12));
  const auto record = talvo_test::parseIndexRecord(file("iii"), 6);
  // The sign is the first byte of the solid's data. at() throws if the offset lies outside the
  // file, so a bad offset fails the test instead of reading elsewhere.
  EXPECT_EQ(file("ddd").at(static_cast<std::size_t>(record.dataOffset)), 'n');
  EXPECT_TRUE(_SwitchSolidSign('n', 9));
  const auto simple = talvo_test::parseIndexRecord(file("iii"), 9);
  EXPECT_EQ(file("ddd").at(static_cast<std::size_t>(simple.dataOffset)), 'n');
}

TEST_F(Selection, AnAreaBecomesACounterClockwiseSurfaceAndAsksForTheSolid) {
  FixtureDrawing drawing;
  drawing.addLine(lineFrom(0, 0, 0, 2));  // stored clockwise
  drawing.addLine(lineFrom(0, 2, 2, 2));
  drawing.addLine(lineFrom(2, 2, 2, 0));
  drawing.addLine(lineFrom(2, 0, 0, 0));
  show(drawing);
  zeichnung.Solid_AutoMode = 1;
  // Set to 0 so that the 325 expected at the end must come from the command.
  global_KommandoModus = 0;
  const long before = functiongetmaxrecords_lng();
  // A value that cannot be left over by chance: the failed search below has to reset it to 0
  // itself.
  modulglobal.newRecord = 77;
  // The point (5, 5) is outside the square, so no area is found and no record may be added.
  new_query(nullptr, 263, kPhaseStep, 5, 5, 0, kPointGiven);
  EXPECT_EQ(modulglobal.newRecord, 0);
  EXPECT_EQ(functiongetmaxrecords_lng(), before);

  // Inside the square exactly one record is added. As Solid_AutoMode is on, the command mode then
  // changes to 325.
  new_query(nullptr, 263, kPhaseStep, 1, 0.5f, 0, kPointGiven);
  ASSERT_EQ(functiongetmaxrecords_lng(), before + 1);
  EXPECT_EQ(modulglobal.newRecord, before + 1);
  EXPECT_EQ(global_KommandoModus, 325);
  const auto record = talvo_test::parseIndexRecord(file("iii"), before + 1);
  EXPECT_EQ(record.applicationType, 10);
  EXPECT_EQ(record.geometryKind, GEOMETRY_SURFACE);
  EXPECT_EQ(record.flags, 0);
  EXPECT_EQ(record.depth, 255);
  // Shoelace sum over the stored vertices: positive is counter-clockwise.
  const Bytes data = file("ddd");
  // The vertices start 47 bytes into the data and take 36 bytes each, with x at 24 and y at 28;
  // their number is a 16-bit value at 44. The contour repeats its first point, so adding up
  // neighbouring pairs covers every side. The 2 by 2 square gives twice its area, 8, when
  // counter-clockwise and -8 when clockwise, so only the sign is checked.
  const std::size_t first = static_cast<std::size_t>(record.dataOffset) + 47;
  const int units = talvo_test::getI16(data, static_cast<std::size_t>(record.dataOffset) + 44);
  double sum = 0;
  for (int i = 0; i + 1 < units; ++i) {
    const std::size_t a = first + 36u * static_cast<std::size_t>(i), b = a + 36;
    sum += talvo_test::getF32(data, a + 24) * talvo_test::getF32(data, b + 28) -
           talvo_test::getF32(data, b + 24) * talvo_test::getF32(data, a + 28);
  }
  EXPECT_GT(sum, 0);
}

}  // namespace
