// The help-line command over drawn fixtures in window 1 (plan view, 20
// pixels to the metre, the origin in the middle): each construction run
// through its phases with model points and picks (Shift takes the nearest),
// the written lines read back from the files field by field; refusals and
// messages; and the help-line services (deletion, plan-view question,
// crosses, the point dropped onto a plane).
#include "drawing_fixture.h"
#include "drawing_test.h"
#include "drawn_windows.h"
#include "record_codec_test.h"
#include "talvo_test.h"

#include "command_handlers.h"
#include "construction_commands.h"
#include "display_list.h"
#include "drawing_files.h"
#include "drawing_records.h"
#include "entity_information.h"
#include "help_line_services.h"
#include "picking.h"
#include "talvo_commands.h"
#include "view_geometry.h"

#include "qm_answers.h"
#include "qm_display_records.h"
#include "qm_frame.h"
#include "qm_kernel_arrays.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_vdisk.h"
#include "qm_window_records.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace help_line_tests {

using talvo_test::FixtureArc;
using talvo_test::FixtureDrawing;
using talvo_test::FixtureIndexRecord;
using talvo_test::FixtureLine;
using talvo_test::FixtureVertex;
using Point = std::array<float, 3>;

// The ends stand in the order in which the record stores them. Comparisons respect that order
// unless either direction is allowed.
struct Segment {
  Point a, b;
};
using Segments = std::vector<Segment>;

constexpr char kHelpColor[] = "LightGoldenrodYellow";
constexpr std::uint8_t kHelpLineType = 3;
// Allowed difference per coordinate in metres, not a distance between points.
constexpr float kTolerance = 2e-4f;

// Taking Points lets the tables below write both ends as brace lists.
FixtureLine lineOf(const Point& a, const Point& b) { return talvo_test::lineOf(a, b); }

// Elements 12 and 13 of the matrix hold the x and y translation, which places the centre.
// Everything else keeps the defaults of FixtureArc.
FixtureArc circle(float cx, float cy, float radius) {
  FixtureArc arc;
  arc.radius = radius;
  arc.matrix[12] = cx;
  arc.matrix[13] = cy;
  return arc;
}

// A pick point on a circle, on a diagonal chord: the pick's foot test passes
// over a chord that rises by one pixel when the foot falls on its first row.
Point onCircle(float cx, float cy, float radius, float degrees) {
  // Degrees count counter-clockwise from the x axis: radius 5 at 135 degrees around the origin
  // gives about (-3.54, 3.54).
  const float a = degrees * static_cast<float>(M_PI / 180);
  return {cx + radius * std::cos(a), cy + radius * std::sin(a), 0};
}

bool near(const Point& p, const Point& q) {
  for (std::size_t i = 0; i < 3; ++i)
    if (std::fabs(p[i] - q[i]) > kTolerance) return false;
  return true;
}
// With eitherWay a line also matches when its ends are swapped, for constructions whose direction
// does not matter to the test.
bool sameSegment(const Segment& s, const Segment& t, bool eitherWay) {
  return (near(s.a, t.a) && near(s.b, t.b)) || (eitherWay && near(s.a, t.b) && near(s.b, t.a));
}
std::string text(const Point& p) {
  char buffer[96];
  std::snprintf(buffer, sizeof buffer, "(%.4f, %.4f, %.4f)", p[0], p[1], p[2]);
  return buffer;
}
std::string text(const Segments& lines) {
  std::string all;
  for (const Segment& s : lines) all += text(s.a) + "-" + text(s.b) + " ";
  return all;
}

// Window 1 in plan view at 20 pixels to the metre; help lines of 10 m
// half length, layer 1 current; Shift takes the nearest entity unasked.
class HelpLines : public talvo_test::WindowDrawingTest {
 protected:
  // The base class has to set up first, since the values here go into the drawing state it
  // prepares. Old answers are cleared so that a question in this test cannot take one left by
  // another test.
  void SetUp() override {
    WindowDrawingTest::SetUp();
    talvo_test::planWindowsForPicking();
    // Half the length of a line: a help line centred at x = 2 runs from 12 to -8. Many tests set
    // it to 1 to get short numbers.
    zeichnung.HelpLine_Length = 10;
    zeichnung.HelpLine_LineType = kHelpLineType;
    talvo_test::fill(zeichnung.helpLineColor, kHelpColor);
    zeichnung.Layer = 1;
    qm_ClearAnswers();
    qm_ForceShiftState(1);
  }
  void TearDown() override {
    // The forced Shift state is global and would otherwise carry over into the picks of later
    // tests.
    qm_ForceShiftState(-1);
    WindowDrawingTest::TearDown();
  }
  // The view functions take no window and act on the current one, so the window is made current
  // for the call and the former one is put back at the end. The scale and offsets set here put the
  // model origin in the window's centre at 20 pixels to the metre.
  static void setView(short w, short view) {
    const short current = zeichnung.currentWindow;
    zeichnung.currentWindow = w;
    fenster[w].viewNumber = view;
    fenster[w].perspective = 0;
    if (view == kViewFront)
      _ViewModel(kViewFront, 0);
    else
      objektmatrix(0, 0, 0);
    fenster[w].scale = 20;
    fenster[w].offsetX = fenster[w].centerX;
    fenster[w].offsetY = fenster[w].centerY;
    zeichnung.currentWindow = current;
  }
  // The order matters: the files must exist before they are opened, and the drawing must be
  // displayed before a pick can find anything, because picks search the displayed records.
  void show(const FixtureDrawing& drawing) {
    drawing.write(dir_, "plan");
    open();
    openDisplayList();
    qmCAD_DisplayDrawing(nullptr, 0);
    // Records of the fixture end here; whatever a command adds starts at this number, and
    // written() reads from it.
    first_ = functiongetmaxrecords_lng() + 1;
  }
  void showEmpty() { show(FixtureDrawing{}); }
  // A drawing of these circles, then these lines.
  void show(const std::vector<FixtureArc>& arcs, const std::vector<FixtureLine>& lines) {
    FixtureDrawing drawing;
    for (const FixtureArc& a : arcs) drawing.addArc(a);
    for (const FixtureLine& l : lines) drawing.addLine(l);
    show(drawing);
  }

  // The pick pixel of the view point (x, y) in window 1.
  static void pickAt(float x, float y) { talvo_test::pickAtModel(x, y); }

  // Gives -1 when the command has started and 0 when it declines, as 171 does when the switch to
  // the plan view is refused.
  static short start(short command) {
    return new_helpline(nullptr, command, kPhaseStart, 0, 0, 0, kPointMotion);
  }
  // A point of the step: also the pick pixel (in plan view the model x, y).
  static short point(short command, const Point& p) {
    pickAt(p[0], p[1]);
    return new_helpline(nullptr, command, kPhaseStep, p[0], p[1], p[2], kPointGiven);
  }
  static void end(short command) {
    new_helpline(nullptr, command, kPhaseEnd, 0, 0, 0, kPointMotion);
  }
  // Runs the command from its start through the points and ends it.
  static void run(short command, const std::vector<Point>& points) {
    ASSERT_EQ(start(command), -1);
    for (const Point& p : points) point(command, p);
    end(command);
  }

  // The lines written since show(), read back from the files; every one
  // checked to be a help line of the drawing's look.
  Segments written() {
    const talvo_test::Bytes data = talvo_test::drawingData(dir_);
    const talvo_test::Bytes index = talvo_test::readBytes(dir_ + "/plan.iii");
    Segments lines;
    for (long n = first_; n <= functiongetmaxrecords_lng(); ++n) {
      const FixtureIndexRecord r = talvo_test::parseIndexRecord(index, n);
      // Erased records keep their place in the index with a negative offset and have no line to
      // read.
      if (r.dataOffset <= 0) continue;
      EXPECT_EQ(r.applicationType, APPLICATION_HELP_LINE);
      EXPECT_EQ(r.geometryKind, GEOMETRY_LINE);
      EXPECT_EQ(r.layer, 1);
      EXPECT_EQ(r.attributeLength, 0);
      const FixtureLine l = talvo_test::parseLine(data, static_cast<std::size_t>(r.dataOffset));
      EXPECT_EQ(l.color, kHelpColor);
      EXPECT_EQ(l.secondColor, kHelpColor);
      EXPECT_EQ(l.lineType, kHelpLineType);
      EXPECT_EQ(l.pen, 1);
      EXPECT_EQ(l.width, 1);
      lines.push_back({{l.start[0], l.start[1], l.start[2]}, {l.end[0], l.end[1], l.end[2]}});
    }
    return lines;
  }
  // The written lines equal the expected ones, in order, or in any order
  // and direction.
  void expectLines(const Segments& expected, bool anyOrder, const std::string& what) {
    // The counts are compared first. As each written line can serve only one expected line,
    // finding all the expected ones then also proves that nothing extra was written.
    const Segments lines = written();
    ASSERT_EQ(lines.size(), expected.size()) << what << ": " << text(lines);
    std::vector<bool> used(lines.size(), false);
    for (std::size_t i = 0; i < expected.size(); ++i) {
      bool found = false;
      for (std::size_t j = 0; j < lines.size() && !found; ++j) {
        // In fixed order only the line at the same position may match; in any order, lines already
        // matched are passed over, so duplicates need as many written copies.
        if (used[j] || (!anyOrder && j != i)) continue;
        if (sameSegment(lines[j], expected[i], anyOrder)) used[j] = found = true;
      }
      EXPECT_TRUE(found) << what << ": " << text({expected[i]}) << " not in " << text(lines);
    }
  }
  // Searches the whole trace of the test, so a message from an earlier step counts as well.
  bool said(const std::string& message) const {
    return traced().find(message) != std::string::npos;
  }

  // Number of the first record that is not part of the fixture; show() sets it.
  long first_ = 1;
};

// "<index>_<command>" as the test's name.
template <typename Case>
std::string caseName(const testing::TestParamInfo<Case>& info) {
  // The index keeps the names apart where a command has several cases, as 162 and 164 do.
  return std::to_string(info.index) + "_" + std::to_string(info.param.command);
}

// Case needs a member named command, which caseName reads.
template <typename Case>
class HelpLineCases : public HelpLines, public testing::WithParamInterface<Case> {};

// Ticks across the x axis from (x, 2, 0) to (x, -2, 0).
Segments ticksAt(const std::vector<float>& xs) {
  Segments ticks;
  for (float x : xs) ticks.push_back({{x, 2, 0}, {x, -2, 0}});
  return ticks;
}

// --- Constructions from points --------------------------------------------------

struct HelpLinePointsCase {
  // The set function runs after the drawing is opened and before the command starts. When anyOrder
  // is false, the lines are listed in the order and direction in which they are written.
  const char* shows;
  short command;
  void (*set)();
  std::vector<Point> points;
  Segments lines;
  bool anyOrder;
};
// Some results worked out: 146 centres its line between the points, at x = 2, and reaches 10 m
// each way. Over 10 m, 164 fits three parts of 3.33, since four would fall below 3, and 165 needs
// four parts of 2.5, since three would exceed 3. For 171 the height comes from the first corner,
// so the 5 of the second is ignored.
const HelpLinePointsCase kHelpLinePointsCases[] = {
    {"146 through two points, Lh 10", 146, [] {}, {{0, 0, 0}, {4, 0, 0}},
     {{{12, 0, 0}, {-8, 0, 0}}}, false},
    {"156 cross at the point", 156, [] {}, {{1, 1, 0}},
     {{{0.75f, 1.25f, 0}, {1.25f, 0.75f, 0}}, {{0.75f, 0.75f, 0}, {1.25f, 1.25f, 0}}}, false},
    {"169 four parts", 169, [] { zeichnung.divisions = 4; }, {{0, 0, 0}, {8, 0, 0}},
     ticksAt({0, 2, 4, 6, 8}), false},
    {"164 parts not shorter than 3", 164, [] { zeichnung.sectionLength = 3; },
     {{0, 0, 0}, {10, 0, 0}}, ticksAt({0, 10.0f / 3, 20.0f / 3, 10}), false},
    {"165 parts not longer than 3", 165, [] { zeichnung.sectionLength = 3; },
     {{0, 0, 0}, {10, 0, 0}}, ticksAt({0, 2.5f, 5, 7.5f, 10}), false},
    {"162 without copies", 162, [] { zeichnung.manipCopies = 0; }, {{0, 0, 0}, {4, 0, 0}}, {},
     false},
    {"162 two marks 1 apart", 162,
     [] {
       // The marks stand at x = 1 and x = 2, counted from the first point, which gets no mark
       // itself.
       zeichnung.manipCopies = 2;
       zeichnung.manipDistance = 1;
     },
     {{0, 0, 0}, {4, 0, 0}}, {{{1, -4, 0}, {1, 4, 0}}, {{2, -4, 0}, {2, 4, 0}}}, false},
    {"143 at azimuth 90 and elevation 0", 143,
     [] {
       // Azimuth 90 degrees without elevation points along +y, so the line runs through (1, 2, 3)
       // from y = 3 to y = 1.
       zeichnung.HelpLine_Length = 1;
       zeichnung.helpLineAzimuth = static_cast<float>(M_PI / 2);
       zeichnung.helpLineElevation = 0;
     },
     {{1, 2, 3}}, {{{1, 3, 3}, {1, 1, 3}}}, false},
    {"152 along y", 152,
     [] {
       zeichnung.HelpLine_Length = 1;
       zeichnung.manipAxis = 1;
     },
     {{0, 0, 0}}, {{{0, 1, 0}, {0, -1, 0}}}, false},
    {"171 rectangle", 171, [] {}, {{0, 0, 1}, {2, 1, 5}},
     {{{0, 0, 1}, {2, 0, 1}}, {{2, 0, 1}, {2, 1, 1}}, {{2, 1, 1}, {0, 1, 1}},
      {{0, 1, 1}, {0, 0, 1}}},
     false},
    {"147 crosses at distances 5 and 5", 147,
     [] {
       // Circles of radius 5 around (0, 0) and (6, 0) meet at x = 3 and y = 4 or -4, from the
       // 3-4-5 triangle. The third point only fixes the plane; each meeting point gets a cross of
       // two lines.
       zeichnung.radius[0] = 5;
       zeichnung.radius[1] = 5;
     },
     {{0, 0, 0}, {6, 0, 0}, {0, 1, 0}},
     {{{4, 4, 0}, {2, 4, 0}}, {{4, -4, 0}, {2, -4, 0}}, {{3, 5, 0}, {3, 3, 0}},
      {{3, -3, 0}, {3, -5, 0}}},
     true},
    {"148 plane z = 0 and plane x = 2", 148, [] { zeichnung.HelpLine_Length = 1; },
     {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {2, 0, 1}, {2, 1, 1}, {2, 0, -1}},
     {{{2, 1, 0}, {2, -1, 0}}}, true},
};

using HelpLinePoints = HelpLineCases<HelpLinePointsCase>;

TEST_P(HelpLinePoints, WritesItsLines) {
  const HelpLinePointsCase& c = GetParam();
  SCOPED_TRACE(c.shows);
  showEmpty();
  c.set();
  // Read after the case's settings. The command works out its own number and length of parts, and
  // these must not end up in the user's settings.
  const float partLength = zeichnung.sectionLength;
  const short parts = zeichnung.divisions;
  run(c.command, c.points);
  expectLines(c.lines, c.anyOrder, c.shows);
  // The step is back at 1, ready for the next construction without a new start.
  EXPECT_EQ(global_times, 1);
  EXPECT_EQ(zeichnung.sectionLength, partLength) << "kept";
  EXPECT_EQ(zeichnung.divisions, parts) << "kept";
}

INSTANTIATE_TEST_SUITE_P(Table, HelpLinePoints, testing::ValuesIn(kHelpLinePointsCases), caseName<HelpLinePointsCase>);

TEST_F(HelpLines, RoofHipRunsThroughTheCornerBetweenBothFaces) {
  showEmpty();
  zeichnung.HelpLine_Length = 1;
  zeichnung.roofAngleA = static_cast<float>(M_PI / 4);
  zeichnung.roofAngleB = static_cast<float>(M_PI / 4);
  // The first point is the corner, and the other two give the directions of the eaves. Faces such
  // as z = y and z = x meet along x = y = z, where a half length of 1 gives 1 / sqrt(3) on each
  // axis.
  run(172, {{0, 0, 0}, {4, 0, 0}, {0, 4, 0}});
  const Segments lines = written();
  ASSERT_EQ(lines.size(), 1u);
  // Two 45-degree faces over eaves along x and y meet along a diagonal.
  const Segment& hip = lines[0];
  const float third = 1 / std::sqrt(3.0f);
  for (std::size_t i = 0; i < 3; ++i) {
    // The two ends cancel out when the line is centred on the origin. The absolute value in the
    // next check leaves open which end comes first.
    EXPECT_NEAR(hip.a[i] + hip.b[i], 0, kTolerance) << "centred on S1";
    EXPECT_NEAR(std::fabs(hip.a[i]), third, kTolerance) << text(hip.a);
  }
}

TEST_F(HelpLines, ACrossIsOneUndoStepAndTheServiceCrossHasItsSize) {
  showEmpty();
  run(156, {{1, 1, 0}});
  ASSERT_EQ(written().size(), 2u);
  // Both lines of the cross belong to one undo step. The record count falls back to the fixture's,
  // so the next cross takes the same record numbers and written() sees it alone.
  qmCAD_SyncEntry2Model(nullptr, kSyncUndo);
  EXPECT_EQ(functiongetmaxrecords_lng(), first_ - 1) << "one undo removes both lines";

  // The last argument is half the extent: around x = 2 the lines run from 1.5 to 2.5.
  drawhelpcross(nullptr, 2, 3, 1, 0.5f);
  expectLines({{{1.5f, 3.5f, 1}, {2.5f, 2.5f, 1}}, {{1.5f, 2.5f, 1}, {2.5f, 3.5f, 1}}}, false,
              "drawhelpcross");
  qmCAD_SyncEntry2Model(nullptr, kSyncUndo);
  EXPECT_EQ(functiongetmaxrecords_lng(), first_ - 1);
}

TEST_F(HelpLines, StepsThatStayGiveFurtherLines) {
  showEmpty();
  zeichnung.HelpLine_Length = 1;
  ASSERT_EQ(start(144), -1);
  // Three points fix the plane z = 0. The command then waits in step 4, where every further point
  // gives one normal through it, from z = 1 to z = -1.
  for (const Point& p : std::vector<Point>{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}) point(144, p);
  EXPECT_EQ(global_times, 4);
  EXPECT_EQ(point(144, {1, 1, 0}), -1);
  EXPECT_EQ(point(144, {2, 3, 0}), -1);
  EXPECT_EQ(global_times, 4);
  end(144);
  expectLines({{{1, 1, 1}, {1, 1, -1}}, {{2, 3, 1}, {2, 3, -1}}}, true, "normals");
}

struct HelpLineRefusalsCase {
  const char* shows;
  short command;
  void (*set)();
  const char* message;
};
// The part length 0.0001 over 10 m would need 100000 parts, more than a short can count. For 147
// the centres are 6 apart, and the circle of radius 1 lies wholly inside the one of radius 10, as
// 6 + 1 is less than 10.
const HelpLineRefusalsCase kHelpLineRefusalsCases[] = {
    {"169 without parts", 169, [] { zeichnung.divisions = 0; },
     "Die Anzahl der Teilungen muss mindestens 1 sein."},
    {"164 with a part length of 0", 164, [] { zeichnung.sectionLength = 0; },
     "Die Abschnittslänge ist zu klein gewählt."},
    {"165 with a negative part length", 165, [] { zeichnung.sectionLength = -1; },
     "Die Abschnittslänge ist zu klein gewählt."},
    {"164 with more than 32767 parts", 164, [] { zeichnung.sectionLength = 0.0001f; },
     "Die Abschnittslänge ist zu klein gewählt."},
    {"147 with circles that do not meet", 147,
     [] {
       zeichnung.radius[0] = 1;
       zeichnung.radius[1] = 10;
     },
     "Es sind keine Schnitte möglich."},
};

using HelpLineRefusals = HelpLineCases<HelpLineRefusalsCase>;

TEST_P(HelpLineRefusals, SaysWhyAndWritesNothing) {
  const HelpLineRefusalsCase& c = GetParam();
  SCOPED_TRACE(c.shows);
  showEmpty();
  c.set();
  // Command 147 needs a third point for its plane; the division commands are complete after two.
  const std::vector<Point> points = c.command == 147
                                        ? std::vector<Point>{{0, 0, 0}, {6, 0, 0}, {0, 1, 0}}
                                        : std::vector<Point>{{0, 0, 0}, {10, 0, 0}};
  ASSERT_EQ(start(c.command), -1);
  for (const Point& p : points) EXPECT_EQ(point(c.command, p), -1);
  // The refused last point leaves the command in that same step, so the user can give another one.
  EXPECT_EQ(global_times, static_cast<short>(points.size()));
  EXPECT_TRUE(said(c.message)) << traced();
  end(c.command);
  EXPECT_TRUE(written().empty());
}

INSTANTIATE_TEST_SUITE_P(Table, HelpLineRefusals, testing::ValuesIn(kHelpLineRefusalsCases), caseName<HelpLineRefusalsCase>);

TEST_F(HelpLines, CollinearPlanePointsStayAtStepThree) {
  showEmpty();
  // All of these take a plane from their first three points. Points on one straight line span
  // none, so the third is not accepted and the step stays at 3.
  for (short command : {144, 148, 160, 147, 172}) {
    SCOPED_TRACE(command);
    ASSERT_EQ(start(command), -1);
    for (const Point& p : std::vector<Point>{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}})
      EXPECT_EQ(point(command, p), -1);
    EXPECT_EQ(global_times, 3);
    end(command);
  }
  EXPECT_TRUE(written().empty());
}

TEST_F(HelpLines, DivisionsOfPointsOnOneSpotOfTheViewStayAtStepTwo) {
  showEmpty();
  zeichnung.divisions = 4;
  ASSERT_EQ(start(169), -1);
  point(169, {1, 1, 0});
  // The division is measured in the view, where both points fall on (1, 1) and leave no direction
  // to divide along.
  point(169, {1, 1, 5});  // straight above: one spot in plan
  EXPECT_EQ(global_times, 2);
  EXPECT_TRUE(written().empty());
  point(169, {5, 1, 0});  // combined with the same first point
  end(169);
  // The first point was kept: from (1, 1) to (5, 1), four parts need five ticks.
  EXPECT_EQ(written().size(), 5u);
}

// --- Constructions on picked lines ---------------------------------------------

struct HelpLinePickedLinesCase {
  // The fixture lines are drawn before the command runs. The leading points pick them, and a point
  // after the picks places the result.
  const char* shows;
  short command;
  void (*set)();
  std::vector<FixtureLine> fixture;
  std::vector<Point> points;
  Segments lines;
  bool anyOrder;
};
// Sine and cosine of 45 degrees. It has to stand above the table, because both are filled at
// program start in the order of their definition.
const float kHalfRoot = std::sqrt(0.5f);
// The step point gives the position and the picked line only the direction: 145 drops the slope of
// its line and runs level through (0, 3, 0). Command 166 centres on the picked line, at x = 2, and
// reaches from 3 to 1. Note the units: roofPitch is in degrees, while lineAngle and lineAngleAdd
// are in radians. In 173 the tip lies 1 m from the eaves, and at 45 degrees this gives a height of
// 1.
const HelpLinePickedLinesCase kHelpLinePickedLinesCases[] = {
    {"145 levelled to the step point's height", 145, [] {},
     {lineOf({0, 0, 5}, {1, 0, 7})}, {{0.5f, 0, 2}, {0, 3, 0}},
     {{{1, 3, 0}, {-1, 3, 0}}}, false},
    {"149 at 45 degrees", 149, [] { zeichnung.lineAngle = static_cast<float>(M_PI / 4); },
     {lineOf({0, 0, 0}, {4, 0, 0})}, {{3, 0, 0}, {2, 2, 0}},
     {{{2 + kHalfRoot, 2 - kHalfRoot, 0}, {2 - kHalfRoot, 2 + kHalfRoot, 0}}, {{2 - kHalfRoot, 2 - kHalfRoot, 0}, {2 + kHalfRoot, 2 + kHalfRoot, 0}}}, false},
    {"163 two parallels 1 apart", 163,
     [] {
       // The copies go towards the side of the step point, to y = 1 and y = 2, and are centred at
       // its x = 1.
       zeichnung.manipCopies = 2;
       zeichnung.manipDistance = 1;
     },
     {lineOf({0, 0, 0}, {4, 0, 0})}, {{3, 0, 0}, {1, 3, 0}},
     {{{2, 1, 0}, {0, 1, 0}}, {{2, 2, 0}, {0, 2, 0}}}, false},
    {"166 extension of the line", 166, [] {}, {lineOf({0, 0, 0}, {4, 0, 0})},
     {{3, 0, 0}}, {{{3, 0, 0}, {1, 0, 0}}}, false},
    {"167 at 90 degrees added", 167,
     [] { zeichnung.lineAngleAdd = static_cast<float>(M_PI / 2); },
     {lineOf({0, 0, 0}, {4, 0, 0})}, {{3, 0, 0}, {1, 1, 0}}, {{{1, 2, 0}, {1, 0, 0}}}, false},
    {"173 roof triangle at 45 degrees", 173, [] { zeichnung.roofPitch = 45; },
     {lineOf({0, 0, 0}, {4, 0, 0})}, {{3, 0, 0}, {2, 1, 0}},
     {{{0, 0, 0}, {2, 1, 1}}, {{4, 0, 0}, {2, 1, 1}}}, false},
    {"433 both bisectors", 433, [] {},
     {lineOf({0, 0, 0}, {1, 0, 0}), lineOf({0, 0, 0}, {0, 1, 0})}, {{0.6f, 0, 0}, {0, 0.6f, 0}},
     {{{kHalfRoot, kHalfRoot, 0}, {-kHalfRoot, -kHalfRoot, 0}}, {{-kHalfRoot, kHalfRoot, 0}, {kHalfRoot, -kHalfRoot, 0}}}, true},
};

using HelpLinePickedLines = HelpLineCases<HelpLinePickedLinesCase>;

TEST_P(HelpLinePickedLines, WritesItsLines) {
  const HelpLinePickedLinesCase& c = GetParam();
  SCOPED_TRACE(c.shows);
  zeichnung.HelpLine_Length = 1;
  show({}, c.fixture);
  c.set();
  run(c.command, c.points);
  expectLines(c.lines, c.anyOrder, c.shows);
  // Command 145 keeps its picked line and waits in step 2 for another point; the others here start
  // again with step 1.
  EXPECT_EQ(global_times, c.command == 145 ? 2 : 1);
}

INSTANTIATE_TEST_SUITE_P(Table, HelpLinePickedLines, testing::ValuesIn(kHelpLinePickedLinesCases), caseName<HelpLinePickedLinesCase>);

TEST_F(HelpLines, AngleOfAMultipleOf180DegreesIsRefused) {
  FixtureDrawing drawing;
  drawing.addLine(lineOf({0, 0, 0}, {4, 0, 0}));
  show(drawing);
  // The float value of pi is only close to 180 degrees, so the refusal has to allow for rounding
  // and cannot compare with exact multiples.
  for (float angle : {0.0f, static_cast<float>(M_PI)}) {
    zeichnung.lineAngle = angle;
    ASSERT_EQ(start(149), -1);
    point(149, {3, 0, 0});
    EXPECT_EQ(point(149, {2, 2, 0}), -1);
    // The picked line is kept and only the second step is open, although the angle was the reason
    // for the refusal.
    EXPECT_EQ(global_times, 2);
    end(149);
  }
  EXPECT_TRUE(said("Der Winkel zur Linie darf kein Vielfaches von 180° sein.")) << traced();
  EXPECT_TRUE(written().empty());
}

TEST_F(HelpLines, AFailedFirstPickStaysAtStepOneAndAFailedSecondPickEnds) {
  FixtureDrawing drawing;
  drawing.addLine(lineOf({0, 0, 0}, {4, 0, 0}));
  show(drawing);
  ASSERT_EQ(start(159), -1);
  // The pick is 10 m away from the line at y = 0; even with Shift, the nearest entity is not taken
  // from that far.
  EXPECT_EQ(point(159, {2, 10, 0}), -1);
  EXPECT_EQ(global_times, 1);
  EXPECT_EQ(point(159, {2, 0, 0}), -1);
  EXPECT_EQ(global_times, 2);
  EXPECT_EQ(point(159, {2, 10, 0}), 0) << "nothing picked in step 2 ends the command";
  end(159);
}

TEST_F(HelpLines, ALineSeenEndOnCountsAsNotPicked) {
  FixtureDrawing drawing;
  drawing.addLine(lineOf({0, 0, 0}, {4, 0, 0}));
  show(drawing);
  setView(1, kViewRight);  // looking along x: the line is one spot
  ASSERT_EQ(start(145), -1);
  pickAt(0, 0);
  new_helpline(nullptr, 145, kPhaseStep, 0, 0, 0, kPointGiven);
  // A line seen as a spot gives no direction in the view, so the pick is turned down and the
  // command still waits for its first line.
  EXPECT_EQ(global_times, 1);
  end(145);
}

TEST_F(HelpLines, PerpendicularsInAFrontViewStayAtTheirStep) {
  FixtureDrawing drawing;
  drawing.addLine(lineOf({0, 0, 0}, {4, 0, 0}));
  show(drawing);
  setView(1, kViewFront);
  // The records made by show() belong to the plan view, so the drawing must be displayed again or
  // the picks below would search the wrong positions.
  qmCAD_DisplayDrawing(nullptr, 0);  // pick records of the front view
  zeichnung.HelpLine_Length = 1;
  // Front view: model (x, y, z) is seen at (x, z).
  const auto at = [](float x, float z) {
    // point() would pick at the model's x and y; in the front view the pixel has to come from x
    // and z.
    pickAt(x, z);
    return new_helpline(nullptr, 168, kPhaseStep, x, 0, z, kPointGiven);
  };
  ASSERT_EQ(start(168), -1);
  at(3, 0);
  EXPECT_EQ(global_times, 2);
  // The perpendicular is centred on the given point, not on the picked line: from height 2 it runs
  // from z = 1 to z = 3. The picked line stays in use for the next point.
  at(1, 2);
  at(3, 1);
  EXPECT_EQ(global_times, 2);
  end(168);
  expectLines({{{1, 0, 1}, {1, 0, 3}}, {{3, 0, 0}, {3, 0, 2}}}, true, "168");
}

TEST_F(HelpLines, CrossingOfLinesAtDifferentHeightsAsksFirst) {
  FixtureDrawing drawing;
  // In plan both lines cross at (1, 1), but one lies at height 0 and the other at height 2, so
  // they do not touch in space.
  drawing.addLine(lineOf({0, 0, 0}, {2, 2, 0}));
  drawing.addLine(lineOf({0, 2, 2}, {2, 0, 2}));
  show(drawing);
  // The first round answers no and must write nothing, the second answers yes. The lines expected
  // below are therefore those of one round only: a cross on each of the two lines.
  for (int answer : {0, -1}) {
    qm_QueueAnswer(answer);
    // Both picks lie well away from the crossing, so that each finds just one line.
    run(159, {{0.4f, 0.4f, 0}, {0.4f, 1.6f, 0}});
    EXPECT_EQ(global_times, 1);
  }
  EXPECT_TRUE(said("Dieses ist kein echter Schnittpunkt; weiter?")) << traced();
  expectLines({{{0, 1, 0}, {2, 1, 0}},
               {{1, 0, 0}, {1, 2, 0}},
               {{0, 1, 2}, {2, 1, 2}},
               {{1, 0, 2}, {1, 2, 2}}},
              false, "crosses at (1, 1, 0) and (1, 1, 2) after yes only");
}

TEST_F(HelpLines, LinePiercingAPlaneAndALineParallelToIt) {
  FixtureDrawing drawing;
  drawing.addLine(lineOf({2, 1, -1}, {2, 3, 1}));
  drawing.addLine(lineOf({-5, 5, 1}, {5, 5, 1}));
  show(drawing);
  ASSERT_EQ(start(160), -1);
  for (const Point& p : std::vector<Point>{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}) point(160, p);
  // The line climbs from z = -1 at y = 1 to z = 1 at y = 3 and so passes through z = 0 at (2, 2,
  // 0), where the cross is put. The plane is kept in step 4 for further lines.
  EXPECT_EQ(point(160, {2, 2, 0}), -1);
  EXPECT_EQ(global_times, 4);
  expectLines({{{3, 2, 0}, {1, 2, 0}}, {{2, 3, 0}, {2, 1, 0}}}, true, "160");
  EXPECT_EQ(point(160, {0, 5, 0}), 0) << "a parallel line ends the command";
  EXPECT_TRUE(said("Die Linie liegt parallel zur Fläche.")) << traced();
  end(160);
}

// --- Arcs and surfaces ------------------------------------------------------------

const float kRootThreeQuarters = std::sqrt(0.75f);
// The tangent from a point 10 m away touches the circle of radius 5 at x = 25 / 10 = 2.5, and y is
// the root of 25 - 6.25.
const float kTangentY = 4.330127f;
struct HelpLineCirclesCase {
  const char* shows;
  short command;
  std::vector<FixtureArc> arcs;
  std::vector<FixtureLine> lines;
  std::vector<Point> points;
  Segments expected;
};
// 158 meets the circle where x is the root of 25 - 9, so at 4 and -4. 175 gives each tangent and a
// mark 2 m long through its touching point, along the radius. 176 gives twelve lines: two outer
// and two inner tangents, and eight radial lines of 2 m from the centres through the touching
// points. The inner tangents touch at 60 degrees, since 2 * 1 / 4 = 0.5 is the cosine.
const HelpLineCirclesCase kHelpLineCirclesCases[] = {
    {"157 two circles of radius 5", 157, {circle(0, 0, 5), circle(6, 0, 5)}, {},
     {onCircle(0, 0, 5, 135), onCircle(6, 0, 5, 45)},
     {{{4, 4, 0}, {2, 4, 0}}, {{3, 5, 0}, {3, 3, 0}}, {{4, -4, 0}, {2, -4, 0}},
      {{3, -3, 0}, {3, -5, 0}}}},
    {"158 circle and the line y = 3", 158, {circle(0, 0, 5)}, {lineOf({-10, 3, 0}, {10, 3, 0})},
     {onCircle(0, 0, 5, 225), {8, 3, 0}},
     {{{5, 3, 0}, {3, 3, 0}}, {{4, 4, 0}, {4, 2, 0}}, {{-3, 3, 0}, {-5, 3, 0}},
      {{-4, 4, 0}, {-4, 2, 0}}}},
    {"175 tangents from (10, 0, 0)", 175, {circle(0, 0, 5)}, {}, {onCircle(0, 0, 5, 135), {10, 0, 0}},
     {{{3, kTangentY + kRootThreeQuarters, 0}, {2, kTangentY - kRootThreeQuarters, 0}},
      {{3, -kTangentY - kRootThreeQuarters, 0}, {2, -kTangentY + kRootThreeQuarters, 0}},
      {{2.5f, -kTangentY, 0}, {10, 0, 0}},
      {{2.5f, kTangentY, 0}, {10, 0, 0}}}},
    {"176 equal circles 4 apart", 176, {circle(0, 0, 1), circle(4, 0, 1)}, {},
     {onCircle(0, 0, 1, 135), onCircle(4, 0, 1, 45)},
     {{{0, 2, 0}, {0, 0, 0}}, {{0, -2, 0}, {0, 0, 0}}, {{4, 2, 0}, {4, 0, 0}},
      {{4, -2, 0}, {4, 0, 0}}, {{0, -1, 0}, {4, -1, 0}}, {{0, 1, 0}, {4, 1, 0}},
      {{1, 2 * kRootThreeQuarters, 0}, {0, 0, 0}}, {{1, -2 * kRootThreeQuarters, 0}, {0, 0, 0}}, {{3, -2 * kRootThreeQuarters, 0}, {4, 0, 0}},
      {{3, 2 * kRootThreeQuarters, 0}, {4, 0, 0}}, {{0.5f, -kRootThreeQuarters, 0}, {3.5f, kRootThreeQuarters, 0}}, {{0.5f, kRootThreeQuarters, 0}, {3.5f, -kRootThreeQuarters, 0}}}},
};

using HelpLineCircles = HelpLineCases<HelpLineCirclesCase>;

TEST_P(HelpLineCircles, WritesItsLines) {
  const HelpLineCirclesCase& c = GetParam();
  SCOPED_TRACE(c.shows);
  // The help-line length stays at the 10 m of SetUp, yet the expected marks are short: these
  // constructions do not use it for their crosses.
  show(c.arcs, c.lines);
  run(c.command, c.points);
  expectLines(c.expected, true, c.shows);
  EXPECT_EQ(global_times, 1);
}

INSTANTIATE_TEST_SUITE_P(Table, HelpLineCircles, testing::ValuesIn(kHelpLineCirclesCases), caseName<HelpLineCirclesCase>);

struct HelpLineCircleRefusalsCase {
  const char* shows;
  short command;
  std::vector<FixtureArc> arcs;
  std::vector<FixtureLine> lines;
  std::vector<Point> points;
  const char* message;
};
// Why each case has no solution: the centres of the first are 1 apart, less than the radius
// difference of 9; the line at y = 6 passes the radius of 5; the point is only 3 m from the
// centre; and the small circle reaches no further than 2 m from the large one's centre.
const HelpLineCircleRefusalsCase kHelpLineCircleRefusalsCases[] = {
    {"157 one circle inside the other", 157, {circle(0, 0, 1), circle(1, 0, 10)}, {},
     {onCircle(0, 0, 1, 135), onCircle(1, 0, 10, 45)}, "Es ist kein Schnitt möglich."},
    {"158 a line past the circle", 158, {circle(0, 0, 5)}, {lineOf({-10, 6, 0}, {10, 6, 0})},
     {onCircle(0, 0, 5, 225), {8, 6, 0}}, "Dieses ist kein Schnitt."},
    {"175 a point inside the circle", 175, {circle(0, 0, 5)}, {}, {onCircle(0, 0, 5, 135), {3, 0, 0}},
     "Es ist keine Tangente möglich."},
    {"176 a small circle inside a large one", 176, {circle(0, 0, 5), circle(1, 0, 1)}, {},
     {onCircle(0, 0, 5, 135), onCircle(1, 0, 1, 45)}, "Es ist keine Tangente möglich."},
};

using HelpLineCircleRefusals = HelpLineCases<HelpLineCircleRefusalsCase>;

TEST_P(HelpLineCircleRefusals, SaysWhyAndKeepsTheStep) {
  const HelpLineCircleRefusalsCase& c = GetParam();
  SCOPED_TRACE(c.shows);
  show(c.arcs, c.lines);
  ASSERT_EQ(start(c.command), -1);
  for (const Point& p : c.points) EXPECT_EQ(point(c.command, p), -1);
  // Only the second step is open again. The circle picked first is kept, as the next test makes
  // use of.
  EXPECT_EQ(global_times, 2);
  EXPECT_TRUE(said(c.message)) << traced();
  end(c.command);
  EXPECT_TRUE(written().empty());
}

INSTANTIATE_TEST_SUITE_P(Table, HelpLineCircleRefusals, testing::ValuesIn(kHelpLineCircleRefusalsCases), caseName<HelpLineCircleRefusalsCase>);

TEST_F(HelpLines, AfterAMissedLineAnotherLineMeetsTheSameCircle) {
  FixtureDrawing drawing;
  drawing.addArc(circle(0, 0, 5));
  drawing.addLine(lineOf({-10, 6, 0}, {10, 6, 0}));
  drawing.addLine(lineOf({-10, 3, 0}, {10, 3, 0}));
  show(drawing);
  ASSERT_EQ(start(158), -1);
  point(158, onCircle(0, 0, 5, 225));
  // The pick is 0.2 m off the line, which is 4 pixels at this scale.
  point(158, {8, 6.2f, 0});
  EXPECT_EQ(global_times, 2);
  point(158, {8, 2.8f, 0});
  EXPECT_EQ(global_times, 1);
  end(158);
  // The line at y = 3 meets the circle twice, with two lines for each cross.
  EXPECT_EQ(written().size(), 4u);
}

TEST_F(HelpLines, ArcPicksThatFindNothingEndTheCommand) {
  FixtureDrawing drawing;
  drawing.addArc(circle(0, 0, 1));
  show(drawing);
  for (short command : {157, 158, 175, 176}) {
    SCOPED_TRACE(command);
    ASSERT_EQ(start(command), -1);
    // For these commands an empty first pick ends the command with 0, unlike the line commands,
    // which stay at step 1.
    EXPECT_EQ(point(command, {10, 10, 0}), 0);
    end(command);
  }
  ASSERT_EQ(start(153), -1);
  EXPECT_EQ(point(153, {10, 10, 0}), -1) << "153 only stays";
  EXPECT_EQ(point(153, onCircle(0, 0, 1, 45)), -1);
  end(153);
  expectLines({{{-0.25f, 0.25f, 0}, {0.25f, -0.25f, 0}}, {{-0.25f, -0.25f, 0}, {0.25f, 0.25f, 0}}},
              false, "153 cross at the centre");
}

TEST_F(HelpLines, StairStepsMarkTheContourAcrossEachEdge) {
  FixtureDrawing drawing;
  // Five vertices for four corners: the closing vertex repeats the first.
  std::vector<FixtureVertex> corners(5);
  const float xs[] = {0, 2, 2, 0, 0}, ys[] = {0, 0, 1, 1, 0};
  for (int i = 0; i < 5; ++i) corners[i].x = xs[i], corners[i].y = ys[i];
  FixtureIndexRecord record;
  record.geometryKind = GEOMETRY_SURFACE;
  record.applicationType = APPLICATION_NORMAL_SURFACE;
  drawing.add(talvo_test::surfaceImage(corners), record);
  show(drawing);

  // The width is checked only when the surface is picked, so the command starts normally and then
  // stays at step 1.
  zeichnung.stepWidth = 0;
  ASSERT_EQ(start(174), -1);
  EXPECT_EQ(point(174, {1, 0, 0}), -1);
  EXPECT_TRUE(said("Die Stufenbreite muss größer als 0 sein.")) << traced();
  EXPECT_EQ(global_times, 1);
  end(174);
  EXPECT_TRUE(written().empty());

  zeichnung.stepWidth = 1;
  run(174, {{1, 0.05f, 0}});
  // Half the length of a mark. The contour is 6 m long, so a width of 1 gives marks at 0 to 5;
  // position 6 would be the start again. On a corner the mark crosses the edge that begins there:
  // at (2, 0) it lies along x, across the upward edge.
  const float h = 0.2f;
  expectLines({{{0, -h, 0}, {0, h, 0}},
               {{1, -h, 0}, {1, h, 0}},
               {{2 + h, 0, 0}, {2 - h, 0, 0}},
               {{2, 1 + h, 0}, {2, 1 - h, 0}},
               {{1, 1 + h, 0}, {1, 1 - h, 0}},
               {{-h, 1, 0}, {h, 1, 0}}},
              false, "positions 0 to 5");
}

// --- Services ------------------------------------------------------------------------

TEST_F(HelpLines, DeletionErasesVisibleHelpLinesOnlyAfterYes) {
  FixtureDrawing drawing;
  // Four lines for the four outcomes: a help line in sight, an ordinary line, a help line far
  // outside the window, and a help line on a layer that is switched off below.
  const long visible = drawing.addLine(lineOf({0, 0, 0}, {4, 0, 0}), APPLICATION_HELP_LINE);
  const long plain = drawing.addLine(lineOf({0, 1, 0}, {4, 1, 0}));
  const long offScreen = drawing.addLine(lineOf({500, 500, 0}, {501, 500, 0}), APPLICATION_HELP_LINE);
  FixtureIndexRecord hiddenRecord;
  hiddenRecord.layer = 2;
  hiddenRecord.applicationType = APPLICATION_HELP_LINE;
  const long hidden = drawing.add(talvo_test::lineImage(lineOf({0, 2, 0}, {4, 2, 0})), hiddenRecord);
  show(drawing);
  zeichnung.layerVisible[2] = 0;

  const auto offsets = [&] {
    // Changed records may still be held in memory, so they are flushed before the index file is
    // read.
    vdisk_fflushall();
    const talvo_test::Bytes index = talvo_test::readBytes(dir_ + "/plan.iii");
    std::vector<std::int32_t> all;
    for (long n : {visible, plain, offScreen, hidden})
      all.push_back(talvo_test::parseIndexRecord(index, n).dataOffset);
    return all;
  };
  const std::vector<std::int32_t> before = offsets();
  qm_QueueAnswer(0);
  // The result 0 does not tell a refusal from a drawing left empty, which also gives 0, so the
  // offsets are compared as well.
  EXPECT_EQ(helplinedelete(nullptr), 0);
  EXPECT_EQ(offsets(), before) << "no changes nothing";

  qm_QueueAnswer(-1);
  EXPECT_GT(helplinedelete(nullptr), 0) << "the plain line is left";
  const std::vector<std::int32_t> after = offsets();
  EXPECT_LT(after[0], 0);
  EXPECT_EQ(after[1], before[1]);
  EXPECT_LT(after[2], 0) << "off the screen too";
  EXPECT_EQ(after[3], before[3]) << "hidden layer kept";
  // No display entry of a visible help line is left.
  short state = 1;
  std::int32_t position = 0, last = 0;
  // The walk starts at position 0 and loads each valid display entry into the global picindex
  // until it returns 0.
  while (functiongetnextvalidpicindex_short(&state, &position, &last) != 0)
    EXPECT_NE(picindex.applicationType, APPLICATION_HELP_LINE) << "entry " << position;
  EXPECT_FALSE(said("Die Zeichnung ist leer."));
}

TEST_F(HelpLines, DeletingTheOnlyEntitiesLeavesAnEmptyDrawingWithItsFiles) {
  FixtureDrawing drawing;
  drawing.addLine(lineOf({0, 0, 0}, {4, 0, 0}), APPLICATION_HELP_LINE);
  drawing.addLine(lineOf({0, 1, 0}, {4, 1, 0}), APPLICATION_HELP_LINE);
  show(drawing);
  qm_QueueAnswer(-1);
  EXPECT_EQ(helplinedelete(nullptr), 0);
  EXPECT_TRUE(said("Die Zeichnung ist leer.")) << traced();
  vdisk_fflushall();
  const talvo_test::Bytes index = talvo_test::readBytes(dir_ + "/plan.iii");
  // Erasing only marks the index records. The lines themselves remain in the data file, which is
  // why it is not empty below.
  EXPECT_LT(talvo_test::parseIndexRecord(index, 1).dataOffset, 0);
  EXPECT_LT(talvo_test::parseIndexRecord(index, 2).dataOffset, 0);
  EXPECT_FALSE(talvo_test::readBytes(dir_ + "/plan.ddd").empty()) << "the data stay";
}

TEST_F(HelpLines, PlanViewQuestionSwitchesOrRefuses) {
  showEmpty();
  // The 7 is a marker: had a question been asked in the plan view, it would have used up this
  // answer.
  qm_QueueAnswer(7);  // left in the queue when nothing is asked
  EXPECT_EQ(functioncontrolplanviewok_short(nullptr), -1);
  int left = 0;
  EXPECT_TRUE(qm_TakeQueuedAnswer(&left));
  EXPECT_EQ(left, 7);

  setView(1, kViewFront);
  qm_QueueAnswer(0);
  EXPECT_EQ(functioncontrolplanviewok_short(nullptr), 0);
  EXPECT_EQ(fenster[1].viewNumber, kViewFront);
  qm_QueueAnswer(0);
  // The start asks the same plan-view question and takes the queued 0, so the command does not
  // begin and the view stays.
  EXPECT_EQ(start(171), 0) << "171 does not start";
  EXPECT_EQ(fenster[1].viewNumber, kViewFront);

  qm_QueueAnswer(-1);
  EXPECT_EQ(functioncontrolplanviewok_short(nullptr), -1);
  EXPECT_EQ(fenster[1].viewNumber, kViewPlan);
}

TEST_F(HelpLines, ShortHelpLineFromHelpFramePointsLeavesItsArguments) {
  showEmpty();
  const float ux = 0, uy = 1, uz = 0, ox = 1, oy = 2, oz = 3;
  const double nx = 0, ny = 0, nz = 1;
  helpmatrix(&ux, &uy, &uz, &nx, &ny, &nz, &ox, &oy, &oz);
  const float x1 = 1, y1 = 0, z1 = 0, x2 = 0, y2 = 1, z2 = 0;
  // The points are read in the frame's plane: (1, 0) is one step along u = (0, 1, 0) and gives (1,
  // 3, 3); (0, 1) is one step along u x n = (1, 0, 0) and gives (2, 2, 3). The line ends exactly
  // at these points and is not lengthened.
  addnewshorthelpline(&x1, &y1, &z1, &x2, &y2, &z2);
  // Frame x along u, y along u x n, from the origin (1, 2, 3).
  expectLines({{{1, 3, 3}, {2, 2, 3}}}, false, "addnewshorthelpline");
  EXPECT_EQ(x1, 1);
  EXPECT_EQ(y2, 1);
}

TEST_F(HelpLines, MeasuringCommandsShowTheirValues) {
  FixtureDrawing drawing;
  drawing.addLine(lineOf({0, 0, 0}, {1, 0, 1}));
  show(drawing);
  // The model is in metres and the distance is shown in millimetres: 0.05 gives 50.0.
  run(272, {{0, 0, 0}, {0.05f, 0, 0}});
  EXPECT_NE(std::string(infoText()).find("Dis:\t\t50.0 mm\n"), std::string::npos) << infoText();
  run(273, {{1.23456f, -2, 0}});
  EXPECT_EQ(std::string(infoText()),
            "Messpunkt XYZ. (Meter vom Ursprung):\t\t1.2346 -2.0000 0.0000\n");
  // The line rises 1 m over 1 m in the XZ plane, so 438 shows 100 percent there and 270 shows 45
  // degrees for the same line.
  run(438, {{0.5f, 0, 0}});
  EXPECT_EQ(std::string(infoText()), "XZ:\t\t100.00%\nYZ:\t\t0.00%\nXY:\t\t0.00%\n")
      << "the picked line is not levelled";
  run(270, {{0.5f, 0, 0}});
  // Searching backwards from position 0 can only match at the very start, so this checks how the
  // text begins.
  EXPECT_EQ(std::string(infoText()).rfind("XZ:\t\t45.00°\n", 0), 0u) << infoText();
  EXPECT_EQ(global_times, 1);
  EXPECT_TRUE(written().empty());
}

TEST(HelpLinePlane, PointDroppedOntoAPlane) {
  float x = 9, y = 9, z = 9;
  // The plane is given by its coefficients, 2z - 4 = 0, so z = 2. The normal has length 2, which
  // shows that it need not be a unit vector: (1, 1, 7) drops straight to (1, 1, 2).
  EXPECT_EQ(projPoint2Plane(0, 0, 2, -4, 1, 1, 7, &x, &y, &z), 1);
  EXPECT_FLOAT_EQ(x, 1);
  EXPECT_FLOAT_EQ(y, 1);
  EXPECT_FLOAT_EQ(z, 2);
  x = y = z = 9;
  // Without a normal there is no plane: the result is 0 and the outputs keep their values.
  EXPECT_EQ(projPoint2Plane(0, 0, 0, 1, 1, 1, 7, &x, &y, &z), 0);
  EXPECT_EQ(x, 9);
  // For x + y = 0 the point (2, 0, 0) moves along (1, 1, 0) by -2 / 2 = -1 and lands on (1, -1,
  // 0).
  EXPECT_EQ(projPoint2Plane(1, 1, 0, 0, 2, 0, 0, &x, &y, &z), 1);
  EXPECT_NEAR(x, 1, 1e-6);
  EXPECT_NEAR(y, -1, 1e-6);
}

}  // namespace help_line_tests
