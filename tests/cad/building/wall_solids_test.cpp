// Walls written as the wall model lays them out (axis, side lines), made
// three-dimensional, their ends closed, their markers collected at joint
// points and erased with all their entries, on a new drawing in the test's
// folder; records read back field by field from the files.
#include "phase_drawing.h"
#include "drawn_windows.h"
#include "talvo_test.h"

#include "building_commands.h"
#include "command_handlers.h"
#include "display_list.h"
#include "drawing_files.h"
#include "drawing_records.h"
#include "entity_writers.h"
#include "surface_writers.h"
#include "walls.h"

#include "qm_answers.h"
#include "qm_kernel_arrays.h"
#include "qm_parameters.h"
#include "qm_system.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

using talvo_test::Bytes;
using talvo_test::getF32;
using talvo_test::getU8;

namespace {

struct WallPoint {
  float x, y, z;
};

// Bytes from a surface's dataOffset to its first vertex; kVertex is the step from one vertex to
// the next. The x of vertex index 2 is therefore read at dataOffset + 47 + 72 + 24.
constexpr std::size_t kHeader = 47;
constexpr std::size_t kVertex = 36;

class WallSolids : public talvo_test::PhaseDrawingTest<WallPoint> {
 protected:
  void SetUp() override {
    PhaseDrawingTest::SetUp();
    // A return inside the base SetUp does not end this one, so its success is asked for before the
    // drawing's globals are touched.
    if (!setUpDone()) return;
    zeichnung.Layer = 1;
    // wall3dall leaves walls on hidden layers flat, so every layer starts visible.
    for (auto& visible : zeichnung.layerVisible) visible = 1;
  }

  // A wall as the drawing commands write it: axis, side line 1, side line 2,
  // the axis in the display list. `sides` overrides the ">we=" values.
  long addWall(WallPoint a, WallPoint b, float w1, float w2, float h1, float h2, int kind = 0,
               const std::string& tail = "", long side1Stored = 0, long side2Stored = 0) {
    const long n = functiongetnextfreezindexrecord_lng();
    const float length = std::hypot(b.x - a.x, b.y - a.y);
    const float nx = (b.y - a.y) / length, ny = -(b.x - a.x) / length;
    char text[1400];
    std::snprintf(text, sizeof text, "ww=%g %g;wz=%g %g;>we=%ld %ld;!W=%d;%s", w1, w2, h1, h2,
                  side1Stored != 0 ? side1Stored : n + 4, side2Stored != 0 ? side2Stored : n + 5,
                  kind, tail.c_str());
    cadindex.applicationType = APPLICATION_WALL;
    const short layer = zeichnung.Layer;
    const long axis = functionaddnewline_lng(a.x, a.y, a.z, b.x, b.y, b.z, layer, "black", "grey90",
                                             1, 16, 1, text);
    cadindex.applicationType = APPLICATION_WALL_LINE;
    functionaddnewline_lng(b.x + w1 * nx, b.y + w1 * ny, b.z, a.x + w1 * nx, a.y + w1 * ny, a.z, layer,
                           "black", "grey90", 1, 1, 1, "");
    functionaddnewline_lng(a.x + w2 * nx, a.y + w2 * ny, a.z, b.x + w2 * nx, b.y + w2 * ny, b.z, layer,
                           "black", "grey90", 1, 1, 1, "");
    const std::int32_t record = static_cast<std::int32_t>(axis);
    PutEntity2Model(nullptr, &record);
    return axis;
  }

  // Fetched anew on each call, so a copy taken before a command can be compared with one taken
  // after it.
  Bytes data() const { return talvo_test::drawingData(dir_); }
  talvo_test::FixtureIndexRecord record(long n) const { return talvo_test::drawingRecord(dir_, n); }
  std::string textOf(long n) const {
    const auto r = record(n);
    const Bytes d = data();
    return std::string(d.begin() + r.attributeOffset, d.begin() + r.attributeOffset + r.attributeLength);
  }
  struct Vertex {
    float x, y, z;
    int lineType;
  };
  // The surface must not be erased: an erased record has a negative dataOffset, which would wrap
  // in the cast to size_t.
  std::vector<Vertex> vertices(long surface) const {
    const Bytes d = data();
    const std::size_t at = static_cast<std::size_t>(record(surface).dataOffset) + kHeader;
    std::vector<Vertex> result;
    for (std::size_t k = 0; k < 7; ++k) {
      const std::size_t v = at + kVertex * k;
      result.push_back({getF32(d, v + 24), getF32(d, v + 28), getF32(d, v + 32), getU8(d, v + 20)});
    }
    return result;
  }
};

TEST_F(WallSolids, A3DWallHasTwoOutlinesOfSevenVerticesAndASolidNamedInItsText) {
  long axis = addWall({0, 0, 0}, {4, 0, 0}, -0.12F, 0.12F, 2.75F, 2.75F, 0, "hm=1;");
  ASSERT_EQ(axis, 1);
  wall3dall(nullptr);
  ASSERT_EQ(records(), 6);
  const float plan[7][2] = {{0, 0}, {0, -0.12F}, {4, -0.12F}, {4, 0}, {4, 0.12F}, {0, 0.12F}, {0, 0}};
  for (const long surface : {4L, 5L}) {
    SCOPED_TRACE("surface " + std::to_string(surface));
    const auto r = record(surface);
    EXPECT_EQ(r.geometryKind, GEOMETRY_SURFACE);
    EXPECT_EQ(r.applicationType, APPLICATION_WALL_LINE);
    const auto v = vertices(surface);
    for (int k = 0; k < 7; ++k) {
      EXPECT_NEAR(v[k].x, plan[k][0], 1e-5) << k + 1;
      EXPECT_NEAR(v[k].y, plan[k][1], 1e-5) << k + 1;
      EXPECT_NEAR(v[k].z, surface == 4 ? 0.0F : 2.75F, 1e-5) << k + 1;
      // These two edges carry the side lines' own line type; the others belong to the still open
      // ends and are 0.
      if (k != 2 && k != 5) {
        EXPECT_EQ(v[k].lineType, 0) << k + 1;
      }
    }
  }
  const auto solid = record(6);
  EXPECT_EQ(solid.geometryKind, GEOMETRY_SOLID);
  EXPECT_EQ(solid.applicationType, APPLICATION_WALL_LINE);
  const Bytes d = data();
  EXPECT_EQ(static_cast<char>(d[static_cast<std::size_t>(solid.dataOffset)]), 'p');
  const std::string text = textOf(1);
  // The new entries go behind the existing ones, again as record number + 3: surfaces 4 and 5 as 7
  // 8, the solid 6 as 9.
  EXPECT_EQ(text, "ww=-0.12 0.12;wz=2.75 2.75;>we=5 6;!W=0;hm=1;>ws=7 8;>wso=9;");

  // A second run adds nothing.
  wall3dall(nullptr);
  EXPECT_EQ(records(), 6);
  wall3d(nullptr, &axis);
  EXPECT_EQ(records(), 6);
}

TEST_F(WallSolids, TheTopFollowsBothHeightsAndHiddenLayersStayFlat) {
  addWall({0, 0, 0}, {4, 0, 0}, -0.12F, 0.12F, 2.5F, 3.0F);
  zeichnung.Layer = 2;
  addWall({0, 5, 0}, {4, 5, 0}, -0.12F, 0.12F, 2.5F, 2.5F);
  zeichnung.Layer = 1;
  zeichnung.layerVisible[2] = 0;
  wall3dall(nullptr);
  // Six lines for the two walls, but only the visible one gains its three records, 7 to 9; its top
  // surface is 8.
  ASSERT_EQ(records(), 9);
  EXPECT_EQ(record(4).layer, 2);
  EXPECT_EQ(textOf(4).find(">wso="), std::string::npos);
  const auto top = vertices(8);
  // The first height holds at the axis start, the second at its end: indexes 2 to 4 lie at the end
  // and get 3.0.
  const float expected[7] = {2.5F, 2.5F, 3.0F, 3.0F, 3.0F, 2.5F, 2.5F};
  for (int k = 0; k < 7; ++k) EXPECT_NEAR(top[k].z, expected[k], 1e-5) << k + 1;
}

TEST_F(WallSolids, ClosingEndsShowsOnlyFreeEndsAndASecondRunChangesNoByte) {
  long free = addWall({0, 0, 0}, {4, 0, 0}, -0.12F, 0.12F, 2.75F, 2.75F);
  wall3d(nullptr, &free);  // surfaces 4, 5
  _dowallfinish(nullptr, free, 0, 0, 0, 4, 0, 0);
  for (const long surface : {4L, 5L}) {
    const auto v = vertices(surface);
    const int expected[7] = {0, 1, v[2].lineType, 1, 1, v[5].lineType, 1};
    for (int k = 0; k < 7; ++k) EXPECT_EQ(v[k].lineType, expected[k]) << surface << " " << k + 1;
  }
  const Bytes before = data();
  _dowallfinish(nullptr, free, 0, 0, 0, 4, 0, 0);
  EXPECT_EQ(data(), before);

  // A wall whose start meets another wall's end only gets its far end closed.
  long second = addWall({4, 0, 0}, {4, 4, 0}, -0.12F, 0.12F, 2.75F, 2.75F);
  wall3d(nullptr, &second);
  // The last three records are bottom, top and solid, so with 12 records the bottom is 10.
  const long bottom = records() - 2;
  _dowallfinish(nullptr, second, 4, 0, 0, 4, 4, 0);
  const auto v = vertices(bottom);
  EXPECT_EQ(v[1].lineType, 0);
  EXPECT_EQ(v[6].lineType, 0);
  EXPECT_EQ(v[3].lineType, 1);
  EXPECT_EQ(v[4].lineType, 1);

  // A two-dimensional wall stays as it is.
  const long flat = addWall({10, 0, 0}, {14, 0, 0}, -0.12F, 0.12F, 2.75F, 2.75F);
  const Bytes flatBefore = data();
  _dowallfinish(nullptr, flat, 10, 0, 0, 14, 0, 0);
  EXPECT_EQ(data(), flatBefore);
}

TEST_F(WallSolids, RewritingTheBodyFollowsMovedSideLinesAndReopensEnds) {
  long axis = addWall({0, 0, 0}, {4, 0, 0}, -0.12F, 0.12F, 2.75F, 2.75F);
  wall3d(nullptr, &axis);
  _dowallfinish(nullptr, axis, 0, 0, 0, 4, 0, 0);
  long side2 = 3;
  float x1 = 0, y1 = -0.2F, z1 = 0, x2 = 4.5F, y2 = -0.2F, z2 = 0;
  updatelinekoordinates(&side2, &x1, &y1, &z1, &x2, &y2, &z2);
  wallmake3d(nullptr, axis);
  const auto bottom = vertices(4), top = vertices(5);
  EXPECT_NEAR(bottom[1].y, -0.2F, 1e-6);
  EXPECT_NEAR(bottom[2].x, 4.5F, 1e-6);
  EXPECT_NEAR(top[2].z, 2.75F, 1e-6);
  // Rewriting the body sets the end edges closed above back to 0, so ends have to be closed again
  // after wallmake3d.
  for (const int k : {0, 1, 3, 4, 6}) EXPECT_EQ(top[k].lineType, 0) << k + 1;
  EXPECT_EQ(top[2].lineType, 1);  // side line 2's line type
}

TEST_F(WallSolids, DeletingA3DWallErasesAllSixRecords) {
  long axis = addWall({0, 0, 0}, {4, 0, 0}, -0.12F, 0.12F, 2.75F, 2.75F);
  wall3d(nullptr, &axis);
  deletewallindices(&axis);
  for (long n = 1; n <= 6; ++n) EXPECT_LT(record(n).dataOffset, 0) << n;
}

// Damaged walls are refused before anything is written.
TEST_F(WallSolids, ADamagedWallIsNotMade3D) {
  struct Case {
    const char* name;
    int damage;  // 0 erased side line, 1 side line that is a surface, 2 text near the limit
    const char* traced;
  };
  for (const Case c : {Case{"erased side line", 0, "Dieser Eintrag ist defekt."},
                       Case{"surface as side line", 1, "Dieser Eintrag ist defekt."},
                       Case{"long text", 2, "wall3d"}}) {
    SCOPED_TRACE(c.name);
    const long first = functiongetnextfreezindexrecord_lng();
    // The padded text stays within addWall's 1400 bytes, but leaves too little room for the >ws=
    // and >wso= entries that wall3d would add.
    std::string tail;
    long side1 = 0;
    if (c.damage == 1) {
      initlineps();
      for (int k = 1; k <= 3; ++k) workPoint(k) = {static_cast<float>(k), 0, 0};
      for (int j = 1; j <= 2; ++j) {
        workLine(j) = WorkLine{};
        workLine(j).startPoint = static_cast<std::int16_t>(j);
        workLine(j).endPoint = static_cast<std::int16_t>(j + 1);
        workLine(j).lineType = 1;
      }
      talvosys.pointRangeStart = 1, talvosys.pointRangeEnd = 3;
      talvosys.lineRangeStart = 1, talvosys.lineRangeEnd = 2;
      // The + 3 turns the surface's record number into the form stored in >we=.
      side1 = functionaddnewsurf_lng(1, 0, 255, "", &linep_ad, linep, &koor_ad, koor) + 3;
    }
    if (c.damage == 2) tail = "x=" + std::string(1278 - 60, 'a') + ";";
    long axis = addWall({0, 0, 0}, {4, 0, 0}, -0.12F, 0.12F, 2.75F, 2.75F, 0, tail, side1);
    // The surface took the first free record, which moves the axis up by one.
    if (c.damage == 1) {
      ASSERT_EQ(axis, first + 1);
    }
    if (c.damage == 0) {
      long side = axis + 1;
      eraseindex(&side);
    }
    // Taken after the damage is done, so only what wall3d itself writes could make a difference.
    const long before = records();
    const Bytes data0 = data();
    const std::size_t mark = talvo_test::traceMark();
    wall3d(nullptr, &axis);
    EXPECT_EQ(records(), before);
    EXPECT_EQ(data(), data0);
    EXPECT_TRUE(talvo_test::contains(talvo_test::traceSince(mark), c.traced));
  }
}

// Axis ends within 0.001 in each coordinate meet; the own wall is skipped.
TEST_F(WallSolids, UpdateCollectionFindsEndsWithinTheCoarseTolerance) {
  const long own = addWall({0, 0, 0}, {4, 0, 0}, -0.12F, 0.12F, 2.75F, 2.75F);
  struct Case {
    float dx;
    short count;
  };
  // The limit itself is outside: 0.0009 meets, 0.001 does not. The count includes one place for
  // the own wall, so 1 means no other wall was found and the first one found is entry 2.
  for (const Case c : {Case{0.0009F, 2}, Case{0.001F, 1}}) {
    SCOPED_TRACE(c.dx);
    const long other = addWall({c.dx, 0, 0}, {c.dx, 4, 0}, -0.12F, 0.12F, 2.75F, 2.75F);
    WallMarkerArray markers;
    short count = 0;
    wallgetaxmerkaktualisierung(nullptr, &markers.ad, markers.entries, 0, 0, 0, &count, own);
    EXPECT_EQ(count, c.count);
    if (c.count == 2) {
      EXPECT_EQ(markers[2].axisRecord, other);
      EXPECT_EQ(markers[2].endCode, 1);
      EXPECT_FLOAT_EQ(markers[2].bestLength1, 10000.0F);
      EXPECT_NEAR(markers[2].side2First.x, c.dx + 0.12F, 1e-5);
    }
    long erase = other;
    // Without this removal the wall at 0.0009 would still be counted in the next case.
    qmCAD_RemoveFromDisplayList(nullptr, erase);
    deletewallindices(&erase);
  }
}

TEST_F(WallSolids, TwelveWallsAtAPointFillTheArrayWithOneMessage) {
  const long own = addWall({0, 0, 0}, {4, 0, 0}, -0.12F, 0.12F, 2.75F, 2.75F);
  for (int i = 1; i <= 12; ++i) {
    // Steps of 0.45 radians end at 5.4, short of a full turn, so no two walls lie on each other or
    // on the own wall.
    const float a = static_cast<float>(i) * 0.45F;
    addWall({0, 0, 0}, {3 * std::cos(a), 3 * std::sin(a), 0}, -0.1F, 0.1F, 2.75F, 2.75F);
  }
  WallMarkerArray markers;
  short count = 0;
  const std::size_t mark = talvo_test::traceMark();
  wallgetaxmerkaktualisierung(nullptr, &markers.ad, markers.entries, 0, 0, 0, &count, own);
  // The own wall's place and eleven others fill the array; the twelfth is the one refused with the
  // message.
  EXPECT_EQ(count, 12);
  const std::string trace = talvo_test::traceSince(mark);
  const std::string message = "Es können sich nicht mehr als 12 Wände in einem Punkt treffen.";
  const std::size_t first = trace.find(message);
  EXPECT_NE(first, std::string::npos) << trace;
  EXPECT_EQ(trace.find(message, first + 1), std::string::npos) << trace;
}

TEST_F(WallSolids, AnEntryWithUnreadableSideLinesIsRefusedAndTheCountStays) {
  const long axis = addWall({0, 0, 0}, {4, 0, 0}, -0.12F, 0.12F, 2.75F, 2.75F);
  long side = axis + 2;
  eraseindex(&side);
  WallMarkerArray markers;
  short count = 1;
  initlineps();
  workPoint(1) = {0, 0, 0};
  workPoint(2) = {4, 0, 0};
  EXPECT_EQ(functionschreibearray_short(&count, &markers.ad, markers.entries, 1, axis, axis + 1,
                                        axis + 2),
            0);
  EXPECT_EQ(count, 1);
  // The same call with a readable line in place of the erased one is accepted, which ties the
  // refusal to that side line. Here -1 means written and 0 refused.
  EXPECT_EQ(functionschreibearray_short(&count, &markers.ad, markers.entries, 1, axis, axis + 1,
                                        axis + 1),
            -1);
  EXPECT_EQ(count, 2);
  EXPECT_NEAR(markers[2].side1First.x, 4, 1e-6);
  EXPECT_NEAR(markers[2].side1Second.y, 0.12F, 1e-6);
}

TEST(WallIntersection, CoarseIntersectionOfInfiniteLines) {
  struct Case {
    float x1, y1, x2, y2, x3, y3, x4, y4;
    short result;
    float x, y;
  };
  // The first pair meets at (2,0), beyond the end of its first line, because the lines count as
  // endless. The last pair is parallel: the result is 0 and x and y keep the 7 they were given.
  for (const Case c : {Case{0, 0, 1, 0, 2, -1, 2, 1, -1, 2, 0}, Case{0, 0, 1, 1, 0, 2, 1, 1, -1, 1, 1},
                       Case{0, 0, 1, 0, 0, 1, 1, 1, 0, 7, 7}}) {
    float x = 7, y = 7;
    EXPECT_EQ(functionschnittpunktgrob_short(&c.x1, &c.y1, &c.x2, &c.y2, &c.x3, &c.y3, &c.x4, &c.y4,
                                             &x, &y),
              c.result);
    EXPECT_NEAR(x, c.x, 1e-6);
    EXPECT_NEAR(y, c.y, 1e-6);
  }
}

}  // namespace
