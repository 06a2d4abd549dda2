// The solid, roof, projection and sweep commands through the dispatch's
// phase functions on a drawn drawing: window 1 in plan at 20 pixels to the
// metre, surfaces picked at model points on their edges (Shift held, so no
// "Richtig?"), answers and typed texts from the queues, records read back
// field by field.
#include "drawing_fixture.h"
#include "drawing_test.h"
#include "drawn_windows.h"
#include "talvo_test.h"
#include "work_shapes.h"

#include "command_dispatch.h"
#include "command_handlers.h"
#include "construction_commands.h"
#include "display_list.h"
#include "drawing_files.h"
#include "drawing_records.h"
#include "entity_writers.h"
#include "qm_answers.h"
#include "qm_frame.h"
#include "qm_kernel_arrays.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_vdisk.h"
#include "qm_windows.h"
#include "qm_work_records.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

using talvo_test::Bytes;
using talvo_test::getF32;
using talvo_test::getI16;
using talvo_test::getI32;

namespace {

using Vertex = std::array<float, 3>;
using Corners = std::vector<Vertex>;

// A plain aggregate, so a test can write a model point as {x, y, z} right in the call.
struct At {
  float x, y, z;
};

// The tests run a command through start, point and end with its number. Answers and texts have to
// be queued before the call that asks for them, in the order of the questions. The expected record
// numbers follow the order of writing: the first surface drawn is record 1, and a solid made of
// one surface adds first the copy, then itself.
class PickedSurfaceSolids : public talvo_test::PickedCommandTest {
 protected:
  void SetUp() override {
    PickedCommandTest::SetUp();
    // At 0 nobody asks whether the result is to be kept, so the tests queue no answer for it; the
    // test that takes a rotation body back sets it to 1.
    zeichnung.Use_QueryManip = 0;
    zeichnung.manipAxis = 2;
    // Command 278 uses this thickness without asking for it; the roof test counts on the 0.2.
    zeichnung.roofThickness = 0.2f;
  }

  // A surface written in an undo frame, so that it is drawn and pickable.
  static long drawn(const Corners& corners, short type, bool closed = true) {
    // The mark opens the undo frame and the second call closes and draws it, so the write has to
    // stand between the two.
    qmCAD_SyncEntry2Model(nullptr, kSyncMark);
    const long n = talvo_test::writeOutline(corners, type, closed);
    qmCAD_SyncEntry2Model(nullptr, kSyncDraw);
    return n;
  }
  static void point(short command, At p) { PickedCommandTest::point(command, p.x, p.y, p.z); }
  static void typed(const char* text) {
    // The confirmation shares the answer queue with the yes and no answers, so typed must be
    // called at the place in their order where the text is asked for.
    qm_QueueAnswer(-1);  // the editor confirmed
    qm_QueueTextAnswer(text);
  }
  static long records() { return functiongetmaxrecords_lng(); }

  talvo_test::FixtureIndexRecord record(long n) const { return talvo_test::drawingRecord(dir_, n); }
  Bytes data() const { return talvo_test::drawingData(dir_); }
  Bytes dataOf(long n) const {
    const auto r = record(n);
    const Bytes file = data();
    // Erasing turns the data offset negative and leaves the data where it is. The absolute value
    // therefore finds the data of living and erased records alike.
    const auto at = static_cast<std::size_t>(std::abs(r.dataOffset));
    return Bytes(file.begin() + static_cast<long>(at),
                 file.begin() + static_cast<long>(at + r.dataLength));
  }
  // Every vertex of surface n (an erased one keeps its data).
  std::vector<Vertex> vertices(long n) const {
    const Bytes d = dataOf(n);
    std::vector<Vertex> result;
    // The count is a 16-bit number at byte 44. Vertices of 36 bytes follow from byte 47, with x, y
    // and z at 24, 28 and 32 inside each, so vertex 1 has its x at 47 + 36 + 24 = 107. A closed
    // surface repeats its first corner as the last vertex, which makes 5 for a rectangle.
    for (int v = 0; v < getI16(d, 44); ++v) {
      const std::size_t o = 47 + 36 * static_cast<std::size_t>(v);
      result.push_back({getF32(d, o + 24), getF32(d, o + 28), getF32(d, o + 32)});
    }
    return result;
  }
  // The two surfaces a simple solid joins.
  std::array<long, 2> solidSurfaces(long n) const {
    const Bytes d = dataOf(n);
    // The stored numbers are 3 above the record numbers: a solid of surfaces 1 and 2 holds 4 and
    // 5. These two fields end the 18 bytes of a simple solid.
    return {getI32(d, 10) - 3L, getI32(d, 14) - 3L};
  }
  void expectLifted(long copy, long source, float dz) const {
    const auto a = vertices(source), b = vertices(copy);
    // A failure here leaves only this helper, before the loop can read past the shorter list; the
    // calling test goes on.
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t v = 0; v < a.size(); ++v) {
      EXPECT_NEAR(b[v][0], a[v][0], 1e-5) << v;
      EXPECT_NEAR(b[v][1], a[v][1], 1e-5) << v;
      EXPECT_NEAR(b[v][2], a[v][2] + dz, 1e-4) << v;
    }
  }
};

// Two metres by one, anticlockwise seen from above, with the lower left corner at (x, 0). The
// tests choose x so that the rectangles lie apart and a pick on one edge cannot meet another.
Corners rectangle(float x, float z = 0) { return {{x, 0, z}, {x + 2, 0, z}, {x + 2, 1, z}, {x, 1, z}}; }

TEST_F(PickedSurfaceSolids, PickedSurfacesBecomeSolidsByTheTwoPoints) {
  const long closed = drawn(rectangle(0), APPLICATION_NORMAL_SURFACE);
  qm_QueueAnswer(-1);  // positive (no group: no entry-or-group question)
  start(326);
  point(326, {0, 0, 0});
  // The two points give the vector (0, 0, 3), by which a surface picked from now on is copied.
  point(326, {0, 0, 3});
  EXPECT_EQ(global_times, 3);
  point(326, {1, 0, 0});
  EXPECT_EQ(global_times, 3) << "further surfaces may be picked";
  end(326);
  ASSERT_EQ(records(), 3);
  const auto solid = record(3);
  EXPECT_EQ(solid.geometryKind, GEOMETRY_SOLID);
  EXPECT_EQ(solid.dataLength, 18u);
  EXPECT_EQ(dataOf(3)[0], 'p');
  EXPECT_EQ(solidSurfaces(3), (std::array<long, 2>{closed, 2}));
  expectLifted(2, closed, 3);
  for (long n : {closed, 2L}) {
    SCOPED_TRACE(n);
    EXPECT_EQ(record(n).geometryKind, GEOMETRY_SURFACE);
    // Both surfaces of the solid change from APPLICATION_NORMAL_SURFACE, the type they were drawn
    // or copied with, to APPLICATION_NORMAL.
    EXPECT_EQ(record(n).applicationType, APPLICATION_NORMAL);
    EXPECT_EQ(record(n).flags & INDEX_SELECTED, 0) << "the selection is cleared";
  }

  // An open U answered "n": side faces of a positive complex solid, and both
  // surfaces go.
  const long u = drawn({{10, 0, 0}, {10, 1, 0}, {11, 1, 0}, {11, 0, 0}},
                       APPLICATION_OPEN_SURFACE, false);
  // For the open surface this answer does not decide the sign: the solid is expected with 'p' all
  // the same.
  qm_QueueAnswer(0);  // negative
  start(326);
  point(326, {0, 0, 0});
  point(326, {0, 0, 3});
  point(326, {10, 0.5f, 0});
  end(326);
  // Records 1 to 3 exist already, so the U is 4, its copy 5, the faces on its three edges 6 to 8
  // and the solid 9.
  const long copy = u + 1, last = records();
  ASSERT_EQ(last, copy + 3 + 1) << "three side faces and their solid";
  EXPECT_EQ(record(last).geometryKind, GEOMETRY_COMPLEX_SOLID);
  EXPECT_EQ(dataOf(last)[0], 'p');
  EXPECT_LT(record(u).dataOffset, 0);
  EXPECT_LT(record(copy).dataOffset, 0);
  expectLifted(copy, u, 3);
}

TEST_F(PickedSurfaceSolids, HeightSolidsForTheGroupAndThenForPickedSurfaces) {
  const long a = drawn(rectangle(0), APPLICATION_NORMAL_SURFACE);
  const long b = drawn(rectangle(5), APPLICATION_NORMAL_SURFACE);
  for (long n : {a, b}) {
    // The calls take a pointer and get a variable of their own. The read fills the global
    // cadindex, which writeindex puts back; without it the flag would be written with the fields
    // of another record.
    long m = n;
    ASSERT_NE(functionreadindex_short(&m), 0);
    cadindex.flags |= INDEX_SELECTED;
    writeindex(&m);
  }
  // The queue follows the questions: entry or group, the sign, then the height. The first one
  // comes up only because surfaces are selected.
  qm_QueueAnswer(0);  // the group
  qm_QueueAnswer(-1);  // positive
  typed("1+1.5");
  start(327);
  EXPECT_EQ(global_KommandoModus, 0) << "the group run ends the command";
  end(327);
  // Two surfaces, two copies and two solids. With the solids at 4 and 6, one surface gets its copy
  // and solid before the next has its turn. The typed 1+1.5 makes the lift 2.5.
  ASSERT_EQ(records(), 6);
  for (long s : {4L, 6L}) {
    SCOPED_TRACE(s);
    ASSERT_EQ(record(s).geometryKind, GEOMETRY_SOLID);
    const auto [source, copy] = solidSurfaces(s);
    expectLifted(copy, source, 2.5f);
  }

  // Entry mode: the height is asked, then surfaces are picked.
  selectreset();
  const long c = drawn(rectangle(10), APPLICATION_NORMAL_SURFACE);
  qm_QueueAnswer(-1);  // positive
  // A negative height is allowed and puts the copy below the surface, at z = -1.
  typed("-1");
  start(327);
  EXPECT_EQ(global_times, 3);
  point(327, {10.5f, 0, 0});
  end(327);
  ASSERT_EQ(records(), c + 2);
  EXPECT_EQ(record(c + 2).geometryKind, GEOMETRY_SOLID);
  expectLifted(c + 1, c, -1);

  // A height of 0 ends the command before anything is picked.
  qm_QueueAnswer(-1);
  typed("0");
  start(327);
  EXPECT_EQ(records(), c + 2);

  // The decimal comma, also inside a formula.
  selectreset();
  const long d = drawn(rectangle(-5), APPLICATION_NORMAL_SURFACE);
  qm_QueueAnswer(-1);  // positive
  // 0.5 * 2 + 0.5 = 1.5, the product taken before the sum.
  typed("0,5*2+0,5");
  start(327);
  point(327, {-4.5f, 0, 0});
  end(327);
  ASSERT_EQ(records(), d + 2);
  expectLifted(d + 1, d, 1.5f);
}

TEST_F(PickedSurfaceSolids, RoofSlabOfAPickedSurfaceStandsPerpendicularlyThick) {
  const long roof =
      drawn({{0, 0, 0}, {2, 0, 0}, {2, 1, 1}, {0, 1, 1}}, APPLICATION_NORMAL_SURFACE);
  const long wall =
      drawn({{5, 0, 0}, {7, 0, 0}, {7, 0, 1}, {5, 0, 1}}, APPLICATION_NORMAL_SURFACE);
  qm_QueueAnswer(-1);  // positive
  start(278);
  EXPECT_EQ(global_times, 3);
  point(278, {1, 0, 0});
  // The wall was drawn before the command started, so the roof's copy and solid are numbered after
  // it.
  ASSERT_EQ(records(), wall + 2);
  EXPECT_EQ(record(wall + 2).geometryKind, GEOMETRY_SOLID);
  // The roof rises 1 in z over 1 in y, which is 45 degrees. A slab 0.2 thick at right angles to it
  // measures 0.2 / cos 45 = 0.2 * sqrt(2), about 0.283, straight up, and the copy is lifted by
  // that much.
  expectLifted(wall + 1, roof, 0.2f * std::sqrt(2.0f));
  // The wall's normal is level, so the cosine in that division is 0 and no vertical lift gives a
  // thickness.
  point(278, {6, 0, 0});
  EXPECT_EQ(records(), wall + 2) << "a vertical surface gets no slab";
  end(278);
}

TEST_F(PickedSurfaceSolids, SolidOfTheNewSurfaceByATypedHeight) {
  // Command 325 picks no surface but works on the record in modulglobal.newRecord, which must be
  // set before start.
  modulglobal.newRecord = static_cast<std::int32_t>(drawn(rectangle(0), APPLICATION_NORMAL_SURFACE));
  qm_QueueAnswer(0);   // negative
  qm_QueueAnswer(-1);  // in z direction
  typed("3");
  start(325);
  EXPECT_EQ(global_KommandoModus, 0);
  end(325);
  ASSERT_EQ(records(), 3);
  // The sign shows in the record's letter only; the lift stays +3.
  EXPECT_EQ(dataOf(3)[0], 'n');
  expectLifted(2, 1, 3);

  // Not in z direction: the vector between two points.
  modulglobal.newRecord = static_cast<std::int32_t>(drawn(rectangle(5), APPLICATION_NORMAL_SURFACE));
  // Positive, then not in z direction. No height is asked for now, so no text is queued.
  qm_QueueAnswer(-1);
  qm_QueueAnswer(0);
  start(325);
  point(325, {0, 0, 0});
  point(325, {1, 0, 0});
  // The second point already writes copy 5 and solid 6, before end is called.
  ASSERT_EQ(records(), 6);
  const auto a = vertices(4), b = vertices(5);
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t v = 0; v < a.size(); ++v) EXPECT_NEAR(b[v][0], a[v][0] + 1, 1e-5);
  end(325);
}

TEST_F(PickedSurfaceSolids, RotationBodyTakesTheAskedSignAndErasesItsSteps) {
  // A vertical rectangle in the x-z plane, turned 90 degrees about the z
  // axis through the origin.
  const long source =
      drawn({{1, 0, 0}, {2, 0, 0}, {2, 0, 1}, {1, 0, 1}}, APPLICATION_NORMAL_SURFACE);
  qm_QueueAnswer(0);  // negative
  typed("90");
  start(279);
  // In plan the upright rectangle shows as the line from x = 1 to x = 2, and 1.5 meets it. The
  // next point sets where the vertical axis stands.
  point(279, {1.5f, 0, 0});
  EXPECT_EQ(global_times, 2);
  point(279, {0, 0, 0});
  EXPECT_EQ(global_KommandoModus, 0);
  end(279);
  std::vector<long> copies, solids;
  // Copies, side faces and solids are told apart by kind and type. The side faces match neither
  // condition and are found from their solid further down.
  for (long n = source + 1; n <= records(); ++n) {
    const auto r = record(n);
    if (r.geometryKind == GEOMETRY_SURFACE && r.applicationType == APPLICATION_NORMAL_SURFACE)
      copies.push_back(n);
    if (r.geometryKind == GEOMETRY_COMPLEX_SOLID) solids.push_back(n);
  }
  // 90 degrees in steps of 10 make nine copies, and nine solids between neighbouring positions.
  ASSERT_EQ(copies.size(), 9u);
  ASSERT_EQ(solids.size(), 9u);
  for (long n : copies) EXPECT_LT(record(n).dataOffset, 0) << n << " erased";
  for (long n : solids) {
    EXPECT_GT(record(n).dataOffset, 0) << n;
    EXPECT_EQ(dataOf(n)[0], 'n') << n;
  }
  // Copy k turned by 10 k degrees counter-clockwise seen from above: the
  // rectangle's corners at radius 1 and 2, heights 0 and 1.
  const auto turned = [](int k) {
    // For k = 9 the angle is 90 degrees, and the corner at (2, 0) comes to (0, 2).
    const double angle = k * 10 * std::acos(-1.0) / 180;
    Corners corners;
    // The first corner comes again at the end, as in a stored closed surface; the face check below
    // also needs it, for a[i + 1] with i = 3.
    for (const auto& [r, z] : {std::pair{1.0, 0.0}, {2.0, 0.0}, {2.0, 1.0}, {1.0, 1.0}, {1.0, 0.0}})
      corners.push_back({static_cast<float>(r * std::cos(angle)),
                         static_cast<float>(r * std::sin(angle)), static_cast<float>(z)});
    return corners;
  };
  const auto expectCorners = [](const Corners& got, const Corners& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t v = 0; v < want.size(); ++v)
      for (int x = 0; x < 3; ++x) EXPECT_NEAR(got[v][x], want[v][x], 1e-4) << v << " " << x;
  };
  // copies[0] is already turned once, by 10 degrees, hence k + 1. The copies are erased, but
  // vertices still finds their data.
  for (std::size_t k = 0; k < copies.size(); ++k) {
    SCOPED_TRACE(k + 1);
    expectCorners(vertices(copies[k]), turned(static_cast<int>(k) + 1));
  }
  // The four faces before each solid join edge i of copy k to edge i of
  // copy k + 1 (copy 0 the surface itself).
  for (std::size_t k = 0; k < solids.size(); ++k) {
    const Corners a = turned(static_cast<int>(k)), b = turned(static_cast<int>(k) + 1);
    for (int i = 0; i < 4; ++i) {
      // For i from 0 to 3 these are the four records right before the solid, from its number less
      // 4 to its number less 1.
      const long face = solids[k] - 4 + i;
      SCOPED_TRACE(face);
      ASSERT_EQ(record(face).applicationType, APPLICATION_WALL_LINE);
      expectCorners(vertices(face), {a[i], a[i + 1], b[i + 1], b[i], a[i]});
    }
  }
  EXPECT_LT(record(source).dataOffset, 0) << "the turned surface goes with the result";
}

TEST_F(PickedSurfaceSolids, RotationBodyTakenBackLeavesTheDrawingAsBefore) {
  // Now the command asks whether to keep the result, and with Shift released a pick asks
  // "Richtig?" too, so both need an answer in the queue.
  zeichnung.Use_QueryManip = 1;
  qm_ForceShiftState(0);
  const long source =
      drawn({{1, 0, 0}, {2, 0, 0}, {2, 0, 1}, {1, 0, 1}}, APPLICATION_NORMAL_SURFACE);
  // The files as closing writes them, the drawing opened again.
  closecadfile();
  const Bytes before = talvo_test::readBytes(dir_ + "/plan.iii");
  const Bytes beforeData = data();
  open();
  qm_QueueAnswer(-1);  // positive
  typed("45");
  start(279);
  qm_QueueAnswer(-1);  // "Richtig?": without Shift the pick asks for the surface
  point(279, {1.5f, 0, 0});
  EXPECT_EQ(global_times, 2) << "the surface is picked";
  qm_QueueAnswer(0);  // "Wollen Sie das Ergebnis behalten?" No
  point(279, {0, 0, 0});
  end(279);
  // The No removes the added records and brings back the source, which a kept result would have
  // left erased.
  EXPECT_EQ(records(), source);
  EXPECT_GT(record(source).dataOffset, 0);
  closecadfile();
  EXPECT_EQ(talvo_test::readBytes(dir_ + "/plan.iii"), before);
  EXPECT_EQ(data(), beforeData);
}

TEST_F(PickedSurfaceSolids, SolidBetweenTwoPickedSurfacesOfEqualEdgeCounts) {
  const long triangle = drawn({{0, 3, 0}, {2, 3, 0}, {1, 4, 0}}, APPLICATION_NORMAL_SURFACE);
  const long low = drawn(rectangle(0), APPLICATION_NORMAL_SURFACE);
  const long high = drawn(rectangle(5, 2), APPLICATION_NORMAL_SURFACE);
  qm_QueueAnswer(-1);  // positive
  start(323);
  point(323, {1, 3, 0});
  EXPECT_EQ(global_times, 2);
  // Four edges against the triangle's three: the refusal drops both picks, so global_times is back
  // at 1 and low has to be picked once more.
  point(323, {1, 0, 0});
  EXPECT_EQ(global_times, 1);
  EXPECT_NE(traced().find("Die gewählten Flächen müssen die gleiche Anzahl Kanten haben."),
            std::string::npos);
  EXPECT_EQ(records(), high);
  point(323, {1, 0, 0});
  // high lies at z = 2, but in plan its edge shows at the same place as this point at z = 0.
  point(323, {6, 0, 0});
  EXPECT_EQ(global_times, 1);
  end(323);
  // Only the solid is added. It joins the two surfaces as they stand, in the order of picking, and
  // makes no copy.
  ASSERT_EQ(records(), high + 1);
  EXPECT_EQ(record(high + 1).geometryKind, GEOMETRY_SOLID);
  EXPECT_EQ(solidSurfaces(high + 1), (std::array<long, 2>{low, high}));
  EXPECT_EQ(record(triangle).applicationType, APPLICATION_NORMAL_SURFACE);
}

TEST_F(PickedSurfaceSolids, RoofPitchLiftsAPickedSurfaceAboutThePickedAxis) {
  const long s =
      drawn({{0, 0, 0}, {10, 0, 0}, {10, 8, 0}, {0, 8, 0}}, APPLICATION_NORMAL_SURFACE);
  typed("45");
  start(277);
  EXPECT_EQ(global_times, 1);
  // First the surface, picked on its far edge, then the axis on the edge at y = 0, last a point on
  // the surface's side of that axis.
  point(277, {5, 8, 0});
  EXPECT_EQ(global_times, 2);
  point(277, {3, 0, 0});
  EXPECT_EQ(global_times, 3);
  point(277, {5, 4, 0});
  EXPECT_EQ(global_times, 1);
  end(277);
  // Goes down from the newest record to the first surface that is not erased, so the check holds
  // whether the surface was changed in place or written anew.
  long moved = 0;
  for (long n = records(); n >= s && moved == 0; --n)
    if (record(n).dataOffset > 0 && record(n).geometryKind == GEOMETRY_SURFACE) moved = n;
  ASSERT_GT(moved, 0);
  // tan 45 = 1, so a corner's height equals its distance from the axis: 0 at y = 0 and 8 at y = 8.
  for (const Vertex& p : vertices(moved)) EXPECT_NEAR(p[2], p[1], 1e-4) << p[0] << "," << p[1];

  // A pitch of 0 ends the command.
  typed("0");
  start(277);
  EXPECT_EQ(global_times, 1);
}

TEST_F(PickedSurfaceSolids, SweepOfPickedPathAndProfileErasesBoth) {
  const long path =
      drawn({{2, 0, 0}, {6, 0, 0}, {6, 4, 0}, {2, 4, 0}}, APPLICATION_NORMAL_SURFACE);
  const long profile =
      drawn({{0, -0.5f, 0}, {0, 0.5f, 0}, {0, 0, 1}}, APPLICATION_NORMAL_SURFACE);
  start(328);
  // The path is picked before the profile, on its edge at x = 6, well away from the profile at x =
  // 0.
  point(328, {6, 2, 0});
  EXPECT_EQ(global_times, 2);
  point(328, {0, 0, 0});
  EXPECT_EQ(global_times, 1);
  end(328);
  const long solid = records();
  // After path 1 and profile 2 come four step records, 3 to 6, then 4 path edges times 3 profile
  // edges = 12 side faces, 7 to 18, and the solid 19.
  ASSERT_EQ(solid, profile + 4 + 12 + 1);
  EXPECT_EQ(record(solid).geometryKind, GEOMETRY_COMPLEX_SOLID);
  EXPECT_GT(record(solid).dataOffset, 0);
  for (long n : {path, profile}) EXPECT_LT(record(n).dataOffset, 0) << n;
  // The step records go as well, like the turned copies of the rotation body.
  for (long n = profile + 1; n <= profile + 4; ++n) EXPECT_LT(record(n).dataOffset, 0) << n;
}

}  // namespace
