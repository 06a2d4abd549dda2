// The manipulation family on a new drawing in the test's folder: the
// placement matrices and the box, copies, moves, mirrors and placements
// through the dispatch's phase functions, walls and solids copied and
// erased with their parts, corner-point moves and moving the drawing to the
// origin. Entities are written by the writers; answers come from the answer
// queue; records are read back from the files field by field.
#include "construction_drawing.h"
#include "drawing_fixture.h"
#include "command_steps.h"
#include "drawing_test.h"
#include "talvo_test.h"

#include "command_dispatch.h"
#include "command_handlers.h"
#include "construction_commands.h"
#include "display_list.h"
#include "drawing_files.h"
#include "drawing_records.h"
#include "entity_readers.h"
#include "entity_writers.h"
#include "manipulation.h"
#include "solid_writers.h"
#include "surface_writers.h"
#include "view_geometry.h"
#include "work_ranges.h"
#include "qm_answers.h"
#include "qm_dim.h"
#include "qm_display_records.h"
#include "qm_frame.h"
#include "qm_windows.h"
#include "qm_kernel_arrays.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_vdisk.h"
#include "qm_window_records.h"
#include "qm_work_records.h"

#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using talvo_test::Bytes;
using talvo_test::readBytes;

namespace manipulation_tests {

struct P {
  float x, y, z;
};

constexpr float kTolerance = 0.00001f;

class Manipulation : public talvo_test::ConstructionDrawing {
 protected:
  // The settings below are globals that the tests overwrite, so each test must start from known
  // values: one copy, no rise, scale 1 and no question about the result. The base class runs
  // first, because the settings are laid over the drawing it prepares.
  void SetUp() override {
    ConstructionDrawing::SetUp();
    zeichnung.Layer = 1;
    zeichnung.Use_Detail_ViewMode = 0;
    zeichnung.Use_QueryManip = 0;
    zeichnung.autoDimUpdate = 1;
    for (auto& visible : zeichnung.layerVisible) visible = 1;
    zeichnung.manipAxis = 2;
    zeichnung.manipCopies = 1;
    zeichnung.manipRiseMode = 0;
    zeichnung.manipRise = 0;
    zeichnung.manipScaleMode = 0;
    zeichnung.manipScale[0] = zeichnung.manipScale[1] = zeichnung.manipScale[2] = 1;
    talvosys.matrixLevel = 0;
    Modul_DialogFlag = 0;
    zeichnung.currentWindow = 1;
    fenster[dim1(&fenster_ad, 1)].viewNumber = kViewPlan;
    fenster[dim1(&fenster_ad, 1)].perspective = 0;
    objektmatrix(0, 0, 0);
    layersetall(1);
    modulglobal = CommandScratch{};
    qm_ForceShiftState(0);
  }
  void TearDown() override {
    qm_ForceShiftState(-1);
    ConstructionDrawing::TearDown();
  }

  // --- Writing the drawing ------------------------------------------------------

  static long line(const P& a, const P& b, std::uint8_t application = 1,
                   const char* attribute = "") {
    // The writer has no parameter for the application type, so it is put into the global cadindex
    // first. The returned value is the number of the new record.
    cadindex.applicationType = application;
    return functionaddnewline_lng(a.x, a.y, a.z, b.x, b.y, b.z, 1, "black", "opaque", 1, 1, 1,
                                  attribute);
  }
  // A closed surface through the points (application type given).
  static long surface(const std::vector<P>& points, short application) {
    // The outline is passed through the shared work arrays, which are filled from index 1. Each
    // line joins point i to point i + 1 and the last one returns to point 1: four points give 1-2,
    // 2-3, 3-4 and 4-1. Any earlier content of these arrays is overwritten.
    resetkoorzaehler();
    const int count = static_cast<int>(points.size());
    for (int i = 0; i < count; ++i) {
      ModelPoint& p = workPoint(i + 1);
      p = {points[i].x, points[i].y, points[i].z};
      WorkLine& l = workLine(i + 1);
      l = WorkLine{};
      l.startPoint = static_cast<std::int16_t>(i + 1);
      l.endPoint = static_cast<std::int16_t>(i + 1 < count ? i + 2 : 1);
      std::snprintf(l.color, sizeof l.color, "black");
      std::snprintf(l.secondColor, sizeof l.secondColor, "grey90");
      l.opacity = 100;
      l.pen = l.width = l.lineType = l.layer = 1;
    }
    // The writer is handed whole arrays without a count, so these ranges tell it which points and
    // lines belong to the outline. They must match what was just filled in.
    talvosys.pointRangeStart = 1;
    talvosys.pointRangeEnd = static_cast<std::int16_t>(count);
    talvosys.lineRangeStart = 1;
    talvosys.lineRangeEnd = static_cast<std::int16_t>(count);
    return functionaddnewsurf_lng(application, 0, 255, "", &linep_ad, linep, &koor_ad, koor);
  }
  static void setAttribute(long n, const std::string& text) {
    // A failed ASSERT leaves only this helper, not the calling test, so the test would go on with
    // the old attribute.
    ASSERT_NE(addnewattribut(nullptr, &n, text.c_str()), 0);
  }
  static void show() { qmCAD_DisplayDrawing(nullptr, 1); }

  // A wall: axis (0,0,0)-(4,0,0), side lines at y -0.12 and 0.12, two side
  // surfaces and a simple solid; the axis names them. Returns the axis.
  long wall() {
    const long axis = line({0, 0, 0}, {4, 0, 0}, APPLICATION_WALL, "ww=-0.12 0.12;wz=2.75 3.0;");
    const long side1 = line({0, -0.12f, 0}, {4, -0.12f, 0}, APPLICATION_WALL_LINE);
    const long side2 = line({0, 0.12f, 0}, {4, 0.12f, 0}, APPLICATION_WALL_LINE);
    long bottom = surface({{0, -0.12f, 0}, {4, -0.12f, 0}, {4, 0.12f, 0}, {0, 0.12f, 0}}, 3);
    long top = surface({{0, -0.12f, 2.75f}, {4, -0.12f, 3}, {4, 0.12f, 3}, {0, 0.12f, 2.75f}}, 3);
    long solid = 0;
    addnewsolid(&bottom, &top, "p", APPLICATION_WALL_LINE, "", &solid);
    EXPECT_EQ(solid, top + 1);
    setAttribute(axis, "ww=-0.12 0.12;wz=2.75 3.0;>we=" + std::to_string(side1 + 3) + " " +
                           std::to_string(side2 + 3) + ";>ws=" + std::to_string(bottom + 3) + " " +
                           std::to_string(top + 3) + ";>wso=" + std::to_string(solid + 3) + ";");
    return axis;
  }

  // --- Driving commands ---------------------------------------------------------

  static void start(short command) { talvo_test::startCommand(command); }
  static void point(short command, const P& p) { talvo_test::givePoint(command, p); }
  static void end(short command) { talvo_test::endCommand(command); }
  static void run(short command, const std::vector<P>& points) {
    talvo_test::runCommand(command, points);
  }

  // --- Reading back -------------------------------------------------------------

  Bytes data() const {
    // Writes may still be held in memory, so they are flushed before the file is read directly;
    // otherwise the bytes could lag behind the drawing.
    vdisk_fflushall();
    return readBytes(dir_ + "/plan.ddd");
  }
  Bytes index() const {
    vdisk_fflushall();
    return readBytes(dir_ + "/plan.iii");
  }
  talvo_test::FixtureIndexRecord record(long n) const {
    return talvo_test::parseIndexRecord(index(), n);
  }
  talvo_test::FixtureLine lineAt(long n) const {
    // Call this only for records that are not erased: an erased one has a negative data offset,
    // which the cast would turn into a huge position.
    return talvo_test::parseLine(data(), static_cast<std::size_t>(record(n).dataOffset));
  }
  std::string attributeOf(long n) const {
    const auto r = record(n);
    const Bytes d = data();
    return std::string(reinterpret_cast<const char*>(d.data()) + r.attributeOffset,
                       static_cast<std::size_t>(r.attributeLength));
  }
  static long records() { return functiongetmaxrecords_lng(); }

  static void expectPoint(const float* actual, const P& expected) {
    EXPECT_NEAR(actual[0], expected.x, kTolerance);
    EXPECT_NEAR(actual[1], expected.y, kTolerance);
    EXPECT_NEAR(actual[2], expected.z, kTolerance);
  }
  void expectLine(long n, const P& a, const P& b) const {
    SCOPED_TRACE("record " + std::to_string(n));
    const auto l = lineAt(n);
    expectPoint(l.start, a);
    expectPoint(l.end, b);
  }
  static P mapped(short level, P p) {
    // transform() works with the matrix at the current level, so the level is switched for this
    // one call and then put back. The point is a copy, and the caller's point stays as it was.
    const short saved = talvosys.matrixLevel;
    talvosys.matrixLevel = level;
    transform(&p.x, &p.y, &p.z);
    talvosys.matrixLevel = saved;
    return p;
  }
};

// --- Placement matrices and the box ---------------------------------------------

TEST_F(Manipulation, PlacementCarriesTheSourceFrameOntoTheTargetFrame) {
  struct Case {
    const char* what;
    // The six points are two frames of three: origin, a point on the x axis and a point on the y
    // axis, first for the source and then for the target. In the first case the target origin is
    // (5,0,0) and its x axis points to (5,1,0), so the source point (1,0,0) must land on (5,1,0).
    std::array<P, 6> frames;
    P scale;
    P in, out;
  };
  const Case cases[] = {
      {"x axis onto y",
       {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {5, 0, 0}, {5, 1, 0}, {4, 0, 0}}},
       {1, 1, 1},
       {1, 0, 0},
       {5, 1, 0}},
      {"y axis onto -x",
       {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {5, 0, 0}, {5, 1, 0}, {4, 0, 0}}},
       {1, 1, 1},
       {0, 1, 0},
       {4, 0, 0}},
      {"z stays z",
       {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {5, 0, 0}, {5, 1, 0}, {4, 0, 0}}},
       {1, 1, 1},
       {0, 0, 1},
       {5, 0, 1}},
      {"scaled along x",
       {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}}},
       {2, 1, 1},
       {1, 0, 0},
       {2, 0, 0}},
      {"y not scaled",
       {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}}},
       {2, 1, 1},
       {0, 1, 0},
       {0, 1, 0}},
      {"z not scaled",
       {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}}},
       {2, 1, 1},
       {0, 0, 1},
       {0, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto& f = c.frames;
    short level = 0, inverse = 0;
    ASSERT_EQ(generiereplazierungsmatrix(f[0].x, f[0].y, f[0].z, f[1].x, f[1].y, f[1].z, f[2].x,
                                         f[2].y, f[2].z, f[3].x, f[3].y, f[3].z, f[4].x, f[4].y,
                                         f[4].z, f[5].x, f[5].y, f[5].z, c.scale.x, c.scale.y,
                                         c.scale.z, 0, &level, &inverse),
              -1);
    // With 0 as the last flag, one matrix is generated and both numbers name level 5. With -1, as
    // in the next test, the forward matrix is on level 6 and its inverse on level 5.
    EXPECT_EQ(level, 5);
    EXPECT_EQ(inverse, 5);
    const P out = mapped(level, c.in);
    const float expected[3] = {c.out.x, c.out.y, c.out.z};
    const float actual[3] = {out.x, out.y, out.z};
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(actual[i], expected[i], kTolerance);
  }
}

TEST_F(Manipulation, InversePlacementTakesEveryPointBackAndBadFramesChangeNothing) {
  short level = 0, inverse = 0;
  ASSERT_EQ(generiereplazierungsmatrix(0, 0, 0, 1, 0, 0, 0, 1, 0, 5, 0, 0, 5, 1, 1, 4, 0, 2, 2, 3,
                                       0.5f, -1, &level, &inverse),
            -1);
  EXPECT_EQ(level, 6);
  EXPECT_EQ(inverse, 5);
  for (const P& p : {P{1, 2, 3}, P{-4, 0.5f, 7}, P{0, 0, 0}}) {
    // The point goes forward through level 6 and back through level 5. The frames are tilted and
    // the scales differ per axis, so an inverse with its steps in the wrong order would not return
    // the point.
    const P back = mapped(5, mapped(6, p));
    EXPECT_NEAR(back.x, p.x, kTolerance);
    EXPECT_NEAR(back.y, p.y, kTolerance);
    EXPECT_NEAR(back.z, p.z, kTolerance);
  }
  // Collinear source points, and the inverse of a zero scale: refused, the
  // levels untouched.
  const std::vector<double> before(ViewMatrix, ViewMatrix + sizeofdim_lng(&ViewMatrix_ad) / 8);
  EXPECT_EQ(generiereplazierungsmatrix(0, 0, 0, 1, 0, 0, 2, 0, 0, 5, 0, 0, 5, 1, 0, 4, 0, 0, 1, 1,
                                       1, 0, &level, &inverse),
            0);
  EXPECT_EQ(generiereplazierungsmatrix(0, 0, 0, 1, 0, 0, 0, 1, 0, 5, 0, 0, 5, 1, 0, 4, 0, 0, 0, 1,
                                       1, -1, &level, &inverse),
            0);
  const std::vector<double> after(ViewMatrix, ViewMatrix + sizeofdim_lng(&ViewMatrix_ad) / 8);
  EXPECT_EQ(before, after);
}

TEST_F(Manipulation, BoxOfARectangleInPlanKeepsItsDepth) {
  // The descriptor gives two dimensions with bounds 1 to 6 and 1 to 4, and element 0 of each
  // bounds list is not a dimension. Six planes of four coefficients make the 24 doubles.
  ArrayDescriptor planes_ad{2, 8, {0, 1, 1}, {0, 6, 4}, "box"};
  std::array<double, 24> planes{};
  const float x1 = 0, y1 = 0, x2 = 10, y2 = 5;
  calcboxmargins(&planes_ad, planes.data(), &x1, &y1, &x2, &y2);
  const struct {
    P p;
    short inside;
  } cases[] = {
      {{5, 2, 0}, -1}, {{5, 2, 20000}, 0}, {{10, 2, 0}, -1}, {{11, 2, 0}, 0}, {{5, -1, 0}, 0}};
  for (const auto& c : cases) {
    // The box test has no point argument: it looks at work point 1, which must therefore be set
    // before each call.
    workPoint(1) = {c.p.x, c.p.y, c.p.z};
    EXPECT_EQ(functionineinerbox_short(&planes_ad, planes.data()), c.inside)
        << c.p.x << " " << c.p.y << " " << c.p.z;
  }
}

TEST_F(Manipulation, DimensionCheckRunsOnlyForChangedWallsOrReferences) {
  // A reference polygon across two lines: every update of the chains erases
  // its dimension and draws it anew, one record more.
  line({1, -2, 0}, {1, 2, 0});
  line({3, -2, 0}, {3, 2, 0});
  const long polygon =
      surface({{0, -1, 0}, {4, -1, 0}, {4, 1, 0}, {0, 1, 0}}, APPLICATION_DIMENSION_REFERENCE);
  setAttribute(polygon, "pt=0 0;vx=1 0;ts=0.0025;tc=0;lc=1;e1=0;e2=0;");
  show();
  const long before = records();
  // An erased record keeps its number and the redrawn dimension is appended, so the growth in
  // records equals the number of updates.
  const auto updates = [&] { return static_cast<std::size_t>(records() - before); };
  check4newautodimlines(nullptr);
  EXPECT_EQ(updates(), 0u) << "no wall or reference changed";
  // The flag is set only once and has to survive the calls below, including the one answered with
  // no, because both later updates still depend on it. The update setting decides what happens
  // then: 0 never updates, 2 asks first and 1 updates at once.
  modulglobal.manipReferenceFlag = -1;
  zeichnung.autoDimUpdate = 0;
  check4newautodimlines(nullptr);
  EXPECT_EQ(updates(), 0u) << "never";
  zeichnung.autoDimUpdate = 2;
  qm_QueueAnswer(0);
  check4newautodimlines(nullptr);
  EXPECT_EQ(updates(), 0u) << "asked, answered no";
  qm_QueueAnswer(-1);
  check4newautodimlines(nullptr);
  EXPECT_EQ(updates(), 1u) << "asked, answered yes";
  zeichnung.autoDimUpdate = 1;
  check4newautodimlines(nullptr);
  EXPECT_EQ(updates(), 2u) << "without a question";
  modulglobal.manipReferenceFlag = 0;  // the next test of this process starts without a change
}

// --- Copies ----------------------------------------------------------------------

TEST_F(Manipulation, CopyMoveMakesUnselectedCopiesAlongTheVector) {
  const long source = line({0, 0, 0}, {1, 0, 0});
  select(source);
  show();
  zeichnung.manipCopies = 3;
  qm_QueueAnswer(0);  // "G"
  run(56, {{0, 0, 0}, {1, 0, 0}});
  ASSERT_EQ(records(), 4);
  // Copy k is moved by k times the vector from the first point to the second. For k = 2 the line
  // runs from (2,0,0) to (3,0,0).
  for (long k = 1; k <= 3; ++k) {
    expectLine(source + k, {static_cast<float>(k), 0, 0}, {static_cast<float>(k + 1), 0, 0});
    EXPECT_EQ(record(source + k).flags & INDEX_SELECTED, 0);
  }
  EXPECT_NE(record(source).flags & INDEX_SELECTED, 0);
}

TEST_F(Manipulation, RejectedCopiesAreCutBackToTheMarks) {
  select(line({0, 0, 0}, {1, 0, 0}));
  show();
  // The lengths are taken after the source is written and before the command. Both files must
  // return to them, so a rejected run leaves no unused records or data behind.
  const std::int32_t indexLength = talvosys.indexLength, dataLength = talvosys.dataLength;
  zeichnung.manipCopies = 3;
  zeichnung.Use_QueryManip = 1;
  qm_QueueAnswer(0);  // "G"
  qm_QueueAnswer(0);  // keep the result? "Nein"
  run(56, {{0, 0, 0}, {1, 0, 0}});
  EXPECT_EQ(talvosys.indexLength, indexLength);
  EXPECT_EQ(talvosys.dataLength, dataLength);
}

TEST_F(Manipulation, CopyTurnRisesEachCopy) {
  select(line({1, 0, 0}, {2, 0, 0}));
  show();
  zeichnung.manipCopies = 4;
  zeichnung.manipAngle = static_cast<float>(M_PI / 2);
  zeichnung.manipAxis = 2;
  // In mode 2 the rise is the total for all copies: 1 divided by 4 lifts each copy 0.25 above the
  // one before. The angle is in radians, so each copy also turns a quarter about z, and the fourth
  // lies exactly above the source at z = 1.
  zeichnung.manipRiseMode = 2;
  zeichnung.manipRise = 1;
  qm_QueueAnswer(0);
  run(60, {{0, 0, 0}});
  ASSERT_EQ(records(), 5);
  expectLine(2, {0, 1, 0.25f}, {0, 2, 0.25f});
  expectLine(3, {-1, 0, 0.5f}, {-2, 0, 0.5f});
  expectLine(4, {0, -1, 0.75f}, {0, -2, 0.75f});
  expectLine(5, {1, 0, 1}, {2, 0, 1});
}

TEST_F(Manipulation, MirrorByAxisAndByThreePointsGiveTheSameCopy) {
  select(line({1, 0, 0}, {2, 1, 0}));
  show();
  // Axis 0 mirrors in x at the given point, so x becomes 10 - x: 1 turns into 9 and 2 into 8. The
  // three points given to command 59 span the same plane x = 5, so its result must be identical.
  zeichnung.manipAxis = 0;
  qm_QueueAnswer(0);
  run(58, {{5, 0, 0}});
  ASSERT_EQ(records(), 2);
  expectLine(2, {9, 0, 0}, {8, 1, 0});
  qm_QueueAnswer(0);
  run(59, {{5, 0, 0}, {5, 1, 0}, {5, 0, 1}});
  // The first copy is not selected, so only the source is mirrored again.
  ASSERT_EQ(records(), 3);
  expectLine(3, {9, 0, 0}, {8, 1, 0});
}

TEST_F(Manipulation, ZeroScaleAndCollinearPointsChangeNothing) {
  const long source = line({1, 0, 0}, {2, 0, 0});
  select(source);
  show();
  const Bytes before = data();
  zeichnung.manipScale[0] = 0;
  qm_QueueAnswer(0);  // "G"
  start(212);
  point(212, {0, 0, 0});
  // Step 2 is where the command waits for its first point. The refused scale leaves it there, so
  // the user could give the point again.
  EXPECT_EQ(global_times, 2);
  EXPECT_NE(traced().find("Der Skalierungsfaktor muss ungleich 0 sein."), std::string::npos);
  end(212);
  // 213 with a measured length of zero stays at its step.
  zeichnung.manipScaleLength = 2;
  zeichnung.manipScaleMode = 5;
  qm_QueueAnswer(0);
  start(213);
  // Giving the same point twice measures a length of zero. The first point moves the command on to
  // step 3 and the second is refused there, so the step does not change.
  point(213, {1, 1, 0});
  point(213, {1, 1, 0});
  EXPECT_EQ(global_times, 3);
  EXPECT_NE(traced().find("Die abgegriffene Länge muss größer als null sein."), std::string::npos);
  end(213);
  // 210 with collinear source points goes back to its first point.
  qm_QueueAnswer(0);
  start(210);
  for (const P& p : {P{0, 0, 0}, P{1, 0, 0}, P{2, 0, 0}}) point(210, p);
  EXPECT_EQ(global_times, 2);
  end(210);
  EXPECT_EQ(data(), before);
}

// --- Walls and deletion --------------------------------------------------------

TEST_F(Manipulation, CopiedWallNamesItsCopiedParts) {
  const long axis = wall();
  select(axis);
  show();
  const long n = records() + 1;
  qm_QueueAnswer(0);
  run(56, {{0, 0, 0}, {0, 5, 0}});
  ASSERT_EQ(records(), n + 5);
  // The copy is written in a different order from wall(): axis, two side lines, solid and then the
  // two surfaces. With the source at records 1 to 6, n is 7, the solid is record 10 and the
  // surfaces are 11 and 12. Adding 3 gives ">we=11 12", ">wso=13" and ">ws=14 15".
  const std::uint8_t kinds[] = {1, 1, 1, 3, 2, 2};
  const std::uint8_t applications[] = {2, 3, 3, 3, 3, 3};
  for (long k = 0; k < 6; ++k) {
    EXPECT_EQ(record(n + k).geometryKind, kinds[k]) << k;
    EXPECT_EQ(record(n + k).applicationType, applications[k]) << k;
  }
  const std::string text = attributeOf(n);
  EXPECT_NE(text.find(">we=" + std::to_string(n + 4) + " " + std::to_string(n + 5) + ";"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find(">wso=" + std::to_string(n + 6) + ";"), std::string::npos) << text;
  EXPECT_NE(text.find(">ws=" + std::to_string(n + 7) + " " + std::to_string(n + 8) + ";"),
            std::string::npos)
      << text;
  const Bytes d = data();
  const std::size_t solid = static_cast<std::size_t>(record(n + 3).dataOffset);
  // The solid's data holds the same kind of reference to its bottom and top, again record number
  // plus 3. If these were copied unchanged, the new solid would still use the surfaces of the
  // source.
  EXPECT_EQ(talvo_test::getI32(d, solid + 10), n + 7);
  EXPECT_EQ(talvo_test::getI32(d, solid + 14), n + 8);
  expectLine(n, {0, 5, 0}, {4, 5, 0});
  expectLine(n + 1, {0, 4.88f, 0}, {4, 4.88f, 0});
}

TEST_F(Manipulation, WallWithAMissingPartIsNotCopied) {
  const long axis = wall();
  long side = axis + 2;
  // Only the second side line is erased, while the axis still names it. The wall must then be
  // skipped as a whole, as a partial copy would refer to a part that is not there.
  eraseindex(&side);
  const long second = line({0, 4, 0}, {1, 4, 0});
  select(axis);
  select(second);
  show();
  const long count = records();
  qm_QueueAnswer(0);
  run(56, {{0, 0, 0}, {0, 5, 0}});
  // Only the plain line is copied; the wall is reported once.
  ASSERT_EQ(records(), count + 1);
  expectLine(count + 1, {0, 9, 0}, {1, 9, 0});
  const std::string trace = traced();
  const std::size_t first = trace.find("Dieser Eintrag ist defekt.");
  EXPECT_NE(first, std::string::npos);
}

TEST_F(Manipulation, MirroredWallSwapsItsHeightsInPlace) {
  const long axis = wall();
  select(axis);
  show();
  const long count = records();
  zeichnung.manipAxis = 0;
  qm_QueueAnswer(0);
  run(214, {{2, 0, 0}});
  // The old body is erased and the wall made 3D again: two surfaces and a solid.
  EXPECT_EQ(records(), count + 3);
  // The axis keeps its record, but the new body is appended, so its references change. With six
  // records before the command, the surfaces become 7 and 8 and the solid 9, stored as 10, 11 and
  // 12.
  EXPECT_NE(attributeOf(axis).find("wz=3.0 2.75;"), std::string::npos) << attributeOf(axis);
  EXPECT_NE(attributeOf(axis).find(">ws=" + std::to_string(count + 4) + " " +
                                   std::to_string(count + 5) + ";>wso=" +
                                   std::to_string(count + 6) + ";"),
            std::string::npos)
      << attributeOf(axis);
  expectLine(axis, {4, 0, 0}, {0, 0, 0});
  EXPECT_EQ(modulglobal.manipWallFlag, -1);
}

TEST_F(Manipulation, DeletingAWallErasesItsSixRecordsAndFacesGoAlone) {
  const long axis = wall();
  const long free = line({0, 3, 0}, {1, 3, 0});
  const std::size_t dataSize = data().size();
  dodeleteentity(axis);
  for (long n = axis; n < axis + 6; ++n) EXPECT_LT(record(n).dataOffset, 0) << n;
  EXPECT_GT(record(free).dataOffset, 0);
  // Erasing marks the index records and does not shorten the data file, so the offsets of all
  // other records remain valid.
  EXPECT_EQ(data().size(), dataSize);
  // Erasing again changes nothing.
  const Bytes before = index();
  // The second call must recognise the mark. If it changed the sign of the offsets again, the
  // erased records would come back.
  dodeleteentity(axis);
  EXPECT_EQ(index(), before);
}

TEST_F(Manipulation, WallSolidsStayAndASolidFaceIsErasedAlone) {
  const long axis = wall();
  const long solid = axis + 5;
  // A wall's solid cannot be erased on its own, so this call has no effect. Its faces can be:
  // erasing the bottom face leaves the top face and the solid in place.
  dodeleteentity(solid);
  EXPECT_GT(record(solid).dataOffset, 0);
  dodeleteentity(axis + 3);
  EXPECT_LT(record(axis + 3).dataOffset, 0);
  EXPECT_GT(record(axis + 4).dataOffset, 0);
  EXPECT_GT(record(solid).dataOffset, 0);
}

TEST_F(Manipulation, ComplexSolidsAreCopiedWithANewChainAndErasedWhole) {
  const long a = surface({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, 1);
  const long b = surface({{0, 0, 1}, {1, 0, 1}, {1, 1, 1}}, 1);
  const long c = surface({{0, 0, 2}, {1, 0, 2}, {1, 1, 2}}, 1);
  // The face numbers start at index 1, so element 0 is a filler and the count passed to the writer
  // is 3.
  std::array<std::int32_t, 4> faces{0, static_cast<std::int32_t>(a), static_cast<std::int32_t>(b),
                                    static_cast<std::int32_t>(c)};
  ArrayDescriptor faces_ad{1, 4, {0, 0}, {0, 3}, "faces"};
  const long solid = functionaddnewksolid_lng(nullptr, &faces_ad, faces.data(), 3, "p", 1, "");
  ASSERT_GT(solid, 0);
  select(solid);
  show();
  qm_QueueAnswer(0);
  run(56, {{0, 0, 0}, {3, 0, 0}});
  const long f = solid + 1;
  ASSERT_EQ(records(), solid + 4);
  EXPECT_EQ(record(f + 3).geometryKind, GEOMETRY_COMPLEX_SOLID);
  const long s = f + 3;
  // Each face names the face before it, the face after it and the solid, as record number plus 3,
  // with 0 at either end of the chain. For source records 1 to 4 the copied faces are 5 to 7 and
  // the solid 8, so the attributes read "0 9 11", "8 10 11" and "9 0 11".
  EXPECT_EQ(attributeOf(f), ">>s=0 " + std::to_string(f + 4) + " " + std::to_string(s + 3) + ";");
  EXPECT_EQ(attributeOf(f + 1), ">>s=" + std::to_string(f + 3) + " " + std::to_string(f + 5) + " " +
                                    std::to_string(s + 3) + ";");
  EXPECT_EQ(attributeOf(f + 2),
            ">>s=" + std::to_string(f + 4) + " 0 " + std::to_string(s + 3) + ";");
  const Bytes d = data();
  EXPECT_EQ(talvo_test::getI32(d, static_cast<std::size_t>(record(s).dataOffset) + 10), f + 3);
  // This reads an x coordinate from the data of the first copied face: 0 in the source, 3 after
  // the move.
  EXPECT_NEAR(talvo_test::getF32(d, static_cast<std::size_t>(record(f).dataOffset) + 47 + 24), 3,
              kTolerance);
  // Erasing the copy takes its faces, not the source's.
  dodeleteentity(s);
  for (long n = f; n <= s; ++n) EXPECT_LT(record(n).dataOffset, 0) << n;
  for (long n = a; n <= solid; ++n) EXPECT_GT(record(n).dataOffset, 0) << n;
}

TEST_F(Manipulation, WallWithAComplexSolidNamesTheCopiedSolid) {
  const long axis = line({0, 0, 0}, {4, 0, 0}, APPLICATION_WALL, "ww=-0.1 0.1;wz=2 2;");
  const long side1 = line({0, -0.1f, 0}, {4, -0.1f, 0}, APPLICATION_WALL_LINE);
  const long side2 = line({0, 0.1f, 0}, {4, 0.1f, 0}, APPLICATION_WALL_LINE);
  const long a = surface({{0, -0.1f, 0}, {4, -0.1f, 0}, {4, 0.1f, 0}}, 1);
  const long b = surface({{0, -0.1f, 2}, {4, -0.1f, 2}, {4, 0.1f, 2}}, 1);
  std::array<std::int32_t, 3> faces{0, static_cast<std::int32_t>(a), static_cast<std::int32_t>(b)};
  ArrayDescriptor faces_ad{1, 4, {0, 0}, {0, 2}, "faces"};
  const long solid = functionaddnewksolid_lng(nullptr, &faces_ad, faces.data(), 2, "p", 3, "");
  ASSERT_GT(solid, 0);
  // There is no ">ws" entry, because here the faces are reached through the complex solid.
  // Deleting the wall has to follow that path to erase them too.
  setAttribute(axis, "ww=-0.1 0.1;wz=2 2;>we=" + std::to_string(side1 + 3) + " " +
                         std::to_string(side2 + 3) + ";>wso=" + std::to_string(solid + 3) + ";");
  select(axis);
  show();
  const long n = records() + 1;
  qm_QueueAnswer(0);
  run(56, {{0, 0, 0}, {0, 3, 0}});
  // Axis, side lines, two faces, the complex solid.
  ASSERT_EQ(records(), n + 5);
  EXPECT_EQ(record(n + 5).geometryKind, GEOMETRY_COMPLEX_SOLID);
  const std::string text = attributeOf(n);
  // Unlike the simple wall, the faces are copied before the solid, which is therefore the last
  // record. With the source at 1 to 6 it is record 12 and is stored as 15.
  EXPECT_NE(text.find(">wso=" + std::to_string(n + 5 + 3) + ";"), std::string::npos) << text;
  EXPECT_NE(text.find(">we=" + std::to_string(n + 4) + " " + std::to_string(n + 5) + ";"),
            std::string::npos)
      << text;
  // Deleting the copied wall takes the copied solid and its faces.
  dodeleteentity(n);
  for (long k = n; k <= n + 5; ++k) EXPECT_LT(record(k).dataOffset, 0) << k;
  EXPECT_GT(record(solid).dataOffset, 0);
}

TEST_F(Manipulation, MirroredDimensionStaysReadableAndTextKeepsItsDirection) {
  const std::string tail =
      " 0 0 0 0 133 0.5 149 100 2 0 1.5 0 0 0 0 0 0;t1=2.00;t2=;fnt=arialn;"
      "fc=black;fo=black;fa=opaque;";
  const long dimension = line({0, 0, 0}, {2, 0, 0}, APPLICATION_DIMENSION,
                              ("tb4=0.25 43 1 0.5 0 1 0.5 0 0 0 0 2 0 0" + tail).c_str());
  const long text = line({0, 2, 0}, {1, 2, 0}, APPLICATION_TEXT,
                         ("tb4=0.25 0 0 0 0 0 0 0 0 2 0 1 2 0" + tail).c_str());
  select(dimension);
  select(text);
  show();
  zeichnung.manipAxis = 0;
  qm_QueueAnswer(0);
  run(58, {{5, 0, 0}});
  ASSERT_EQ(records(), 4);
  // The horizontal dimension line comes out with its ends exchanged.
  expectLine(3, {8, 0, 0}, {10, 0, 0});
  long copy = 3;
  // The order matters: the index record is read first, then its attribute, and only then does
  // holetext() fill pictext from it. The text position must still be 1 although the line now
  // starts at 8, so it is relative to the line.
  ASSERT_NE(functionreadindex_short(&copy), 0);
  readattribut();
  ASSERT_EQ(holetext(nullptr), 1);
  EXPECT_EQ(pictext.placementFlag, 43);
  EXPECT_NEAR(pictext.text1Position[0], 1, kTolerance);
  EXPECT_NEAR(pictext.text1Position[1], 0.5f, kTolerance);
  EXPECT_NEAR(pictext.height, 0.25f, kTolerance);
  // The text reads in its former direction from its mirrored start.
  expectLine(4, {10, 2, 0}, {10.1f, 2, 0});
}

// --- Moves ----------------------------------------------------------------------

TEST_F(Manipulation, MoveRewritesInPlaceWithTheRise) {
  const long n = line({0, 0, 0}, {1, 0, 0});
  select(n);
  show();
  const auto before = record(n);
  zeichnung.manipRiseMode = 1;
  zeichnung.manipRise = 0.5f;
  qm_QueueAnswer(0);
  run(206, {{0, 0, 0}, {2, 1, 0}});
  EXPECT_EQ(records(), 1);
  // The same data offset shows that the record was overwritten where it stood. The line moves by
  // (2,1,0) and, with rise mode 1, the full 0.5 is added in z.
  EXPECT_EQ(record(n).dataOffset, before.dataOffset);
  expectLine(n, {2, 1, 0.5f}, {3, 1, 0.5f});
}

TEST_F(Manipulation, RejectedMoveLeavesFilesAndDisplayAsTheyWere) {
  const long n = line({0, 0, 0}, {1, 0, 0});
  select(n);
  show();
  const Bytes index0 = index(), data0 = data();
  ASSERT_NE(getpicindex(1), 0);
  getpicline(&picindex.record);
  // getpicline() fills the global picline, which the second read overwrites, so the first state
  // has to be copied.
  const DisplayLineRecord shown = picline;
  zeichnung.Use_QueryManip = 1;
  qm_QueueAnswer(0);  // "G"
  qm_QueueAnswer(0);  // "Richtig?" "Nein"
  run(206, {{0, 0, 0}, {2, 1, 0}});
  EXPECT_EQ(index(), index0);
  EXPECT_EQ(data(), data0);
  ASSERT_NE(getpicindex(1), 0);
  getpicline(&picindex.record);
  EXPECT_NEAR(picline.x1, shown.x1, kTolerance);
  EXPECT_NEAR(picline.y1, shown.y1, kTolerance);
  EXPECT_NEAR(picline.x2, shown.x2, kTolerance);
  EXPECT_NEAR(picline.y2, shown.y2, kTolerance);
}

TEST_F(Manipulation, AlignmentTurnsTheBaseLineOntoTheXAxis) {
  const float c = std::cos(static_cast<float>(M_PI / 6)),
              s = std::sin(static_cast<float>(M_PI / 6));
  const long n = line({1, 1, 0}, {1 + 2 * c, 1 + 2 * s, 0});
  // The selection stand-in selects nothing: the drawing is selected here.
  select(n);
  show();
  qm_QueueAnswer(-1);  // align the whole drawing
  // The points give the new origin, a point on the new x axis and one on the new y axis, which is
  // the x direction turned by 90 degrees. The line starts at that origin, is 2 long and lies along
  // the new x axis, so it ends at (2,0,0).
  run(372, {{1, 1, 0}, {1 + c, 1 + s, 0}, {1 - s, 1 + c, 0}});
  expectLine(n, {0, 0, 0}, {2, 0, 0});
}

// --- Corner points and the origin ---------------------------------------------

TEST_F(Manipulation, CornerMoveStretchesOnlyThePointsInTheBox) {
  const long n = line({0, 0, 0}, {4, 0, 0});
  const long outside = line({0, 2, 0}, {1, 2, 0});
  show();
  const auto outsideBefore = record(outside);
  const Bytes outsideData = [&] {
    const Bytes d = data();
    return Bytes(d.begin() + outsideBefore.dataOffset, d.begin() + outsideBefore.dataOffset + 71);
  }();
  // The first two points are the corners of the box and the last two give the move. Only the end
  // at x = 4 lies in the box, so it goes to (5,1,0) while the start stays. Nothing is selected
  // here: the box alone decides which points move.
  run(208, {{3.5f, -0.5f, 0}, {4.5f, 0.5f, 0}, {0, 0, 0}, {1, 1, 0}});
  expectLine(n, {0, 0, 0}, {5, 1, 0});
  EXPECT_EQ(records(), 2);
  const Bytes d = data();
  EXPECT_EQ(Bytes(d.begin() + outsideBefore.dataOffset, d.begin() + outsideBefore.dataOffset + 71),
            outsideData);
}

TEST_F(Manipulation, MagneticMovePullsTowardTheFocusPoint) {
  const long n = line({0, 0, 0}, {9, 0, 0});
  show();
  start(209);
  // The box corners come first, then the focus point. In both steps the pull equals the square
  // root of the distance to the focus: 9 moves by 3 to 6, then 6 by about 2.4495 to 3.5505. The
  // command keeps the box and pulls again with every further focus point, and 6 still lies inside
  // the box.
  for (const P& p : {P{5, -1, 0}, P{10, 1, 0}, P{0, 0, 0}}) point(209, p);
  EXPECT_NEAR(lineAt(n).end[0], 6, 0.0001);
  point(209, {0, 0, 0});
  EXPECT_NEAR(lineAt(n).end[0], 3.5505f, 0.0001);
  end(209);
  // A box whose corners coincide is ignored.
  start(209);
  point(209, {1, 1, 0});
  point(209, {1, 1, 0});
  EXPECT_EQ(global_times, 2);
  end(209);
}

TEST_F(Manipulation, DrawingMovesToTheOrigin) {
  const long a = line({2, 4, 0}, {6, 8, 3});
  select(a);
  show();
  // The line spans x 2 to 6 and y 4 to 8, so command 220 puts the plan centre (4,6) on the origin
  // and leaves z as it was.
  movedrawing2ursprung(nullptr, 220);
  expectLine(a, {-2, -2, 0}, {2, 2, 3});
  show();
  // Command 218 uses another reference point: the lowest x goes to 0, while y and z are centred.
  // From x -2 to 2 and z 0 to 3 this gives x 0 to 4 and z -1.5 to 1.5.
  movedrawing2ursprung(nullptr, 218);
  expectLine(a, {0, -2, -1.5f}, {4, 2, 1.5f});
}

}  // namespace manipulation_tests
