// Projection of surfaces and the roof pitch on a new drawing in the test's
// folder: vertical copies and moves along a direction through the handler's
// group mode, the parallel refusal, the roof plane from an axis, a rise
// point and a pitch, and the refused pitch. Records are read back field by
// field.
#include "drawing_fixture.h"
#include "construction_drawing.h"
#include "drawing_test.h"
#include "talvo_test.h"
#include "work_shapes.h"

#include "command_dispatch.h"
#include "command_handlers.h"
#include "construction_commands.h"
#include "drawing_files.h"
#include "drawing_records.h"
#include "entity_readers.h"
#include "qm_answers.h"
#include "qm_frame.h"
#include "qm_kernel_arrays.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_vdisk.h"
#include "qm_windows.h"

#include <array>
#include <cstdio>
#include <string>
#include <vector>

using talvo_test::Bytes;
using talvo_test::getF32;
using talvo_test::getI16;
using talvo_test::readBytes;
using talvo_test::writeOutline;

namespace surface_projection_test {

using Point = std::array<float, 3>;

// Projects written outlines onto planes and checks where the vertices land and what becomes of the
// source record. The group tests write and select a surface, then go through the command handler,
// which collects the plane points and, for a move, two more for the direction. The other tests
// call the projection or the roof plane function directly with coefficients, or feed the roof
// command queued answers.
class SurfaceProjection : public talvo_test::ConstructionDrawing {
 protected:
  // Starts the command on the group and gives it the points.
  static void runOnGroup(short command, const std::vector<Point>& points) {
    // The answer has to be queued before the start call, because that call is the one that asks
    // for it.
    qm_QueueAnswer(0);  // the group
    global_KommandoModus = command;
    ASSERT_EQ(new_polygprojektion(nullptr, command, 1, 0, 0, 0, 0), -1);
    for (const Point& p : points) new_polygprojektion(nullptr, command, 3, p[0], p[1], p[2], 1);
  }
};

TEST_F(SurfaceProjection, VerticalCopyLandsOnThePlaneUnselected) {
  ASSERT_EQ(writeOutline({{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}}, APPLICATION_NORMAL_SURFACE), 1);
  select(1);
  // All three points have z = 1, so they fix a level plane and the outline at z = 0 rises by 1.
  runOnGroup(237, {{0, 0, 1}, {1, 0, 1}, {0, 1, 1}});
  ASSERT_EQ(functiongetmaxrecords_lng(), 2);
  for (const Point& v : openVertices(2)) EXPECT_FLOAT_EQ(v[2], 1);
  EXPECT_EQ(record(2).flags & INDEX_SELECTED, 0);
  EXPECT_GT(record(1).dataOffset, 0) << "the source stays";
  EXPECT_EQ(global_times, 2) << "group mode goes on with a new plane";
}

TEST_F(SurfaceProjection, MoveAlongADirectionKeepsTheSelection) {
  ASSERT_EQ(writeOutline({{0, 0, 2}, {1, 0, 2}, {1, 1, 2}}, APPLICATION_NORMAL_SURFACE), 1);
  select(1);
  // The first three points give the plane z = 0 and the last two the direction (1, 0, 1). The
  // vertex (0, 0, 2) must drop by 2, which takes it back by 2 in x as well, to (-2, 0, 0).
  runOnGroup(238, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}, {1, 0, 1}});
  ASSERT_EQ(functiongetmaxrecords_lng(), 2);
  // A moved source keeps its place in the index, with a negative data offset marking it erased, so
  // the count is 2 here just as after a copy.
  EXPECT_LT(record(1).dataOffset, 0);
  EXPECT_NE(record(2).flags & INDEX_SELECTED, 0);
  const auto v = openVertices(2);
  EXPECT_NEAR(v[0][0], -2, 1e-5);
  EXPECT_NEAR(v[0][1], 0, 1e-5);
  EXPECT_NEAR(v[0][2], 0, 1e-5);
  EXPECT_EQ(global_times, 4) << "the next point is a new third plane point";
}

TEST_F(SurfaceProjection, DirectionInThePlaneIsRefused) {
  ASSERT_EQ(writeOutline({{0, 0, 2}, {1, 0, 2}, {1, 1, 2}}, APPLICATION_NORMAL_SURFACE), 1);
  select(1);
  // The trace grows during the test, so the search for the message starts at its length before the
  // call.
  const std::size_t before = traced().size();
  EXPECT_EQ(dopolygprojektion(nullptr, -1, 0, 0, 1, 0, 1, 0, 0), 0);
  EXPECT_NE(traced().find("Die Projektionsebene liegt parallel zur Projektionsrichtung.", before),
            std::string::npos);
  EXPECT_EQ(functiongetmaxrecords_lng(), 1);
}

TEST_F(SurfaceProjection, RoofPlaneRisesAtThePitchTowardTheSidePoint) {
  // The third point only tells on which side the roof rises, and its own height of 7 is ignored.
  // At 45 degrees a point 4 away from the axis lies 4 high, which is the z expected for the third
  // vertex.
  const float a[3] = {0, 0, 0}, b[3] = {10, 0, 0}, rise[3] = {5, 4, 7};
  double pa = 0, pb = 0, pc = 0, pd = 0;
  ASSERT_EQ(roofPlaneThrough(a, b, rise, 45, &pa, &pb, &pc, &pd), -1);
  ASSERT_EQ(writeOutline({{0, 0, 0}, {10, 0, 0}, {5, 4, 0}}, APPLICATION_NORMAL_SURFACE), 1);
  select(1);
  ASSERT_EQ(dopolygprojektion(nullptr, 0, pa, pb, pc, pd, 0, 0, 1), 2);
  const auto v = openVertices(2);
  ASSERT_EQ(v.size(), 3u);
  EXPECT_NEAR(v[0][2], 0, 1e-5);
  EXPECT_NEAR(v[1][2], 0, 1e-5);
  EXPECT_NEAR(v[2][2], 4, 1e-5);

  // A point on the axis names no side, and an axis between equal points has no direction, so both
  // return 0.
  const float onAxis[3] = {5, 0, 0}, same[3] = {0, 0, 0};
  EXPECT_EQ(roofPlaneThrough(a, b, onAxis, 45, &pa, &pb, &pc, &pd), 0);
  EXPECT_EQ(roofPlaneThrough(a, same, rise, 45, &pa, &pb, &pc, &pd), 0);
}

TEST_F(SurfaceProjection, PitchOfZeroOrCancelledEndsTheRoofCommand) {
  for (const char* pitch : {"0", "-5"}) {
    SCOPED_TRACE(pitch);
    // The confirmation is queued ahead of the pitch text. That no answer is left over shows that
    // both were used and that the command ended because of the value.
    qm_QueueAnswer(-1);
    qm_QueueTextAnswer(pitch);
    EXPECT_EQ(new_polygprojektion(nullptr, 277, 1, 0, 0, 0, 0), 0);
    EXPECT_EQ(talvo_test::takeUnusedAnswers(), "");
  }
  qm_QueueAnswer(0);
  EXPECT_EQ(new_polygprojektion(nullptr, 277, 1, 0, 0, 0, 0), 0);
}

}  // namespace surface_projection_test
