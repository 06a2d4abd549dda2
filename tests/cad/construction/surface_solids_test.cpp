// Solids from surfaces on a new drawing in the test's folder: the solid
// between two surfaces (simple, or side faces for an open surface), one
// complex solid over the selected surfaces, the steps of a rotation body and
// the refusals of its start. Records are read back field by field.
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
using talvo_test::getI16;
using talvo_test::getI32;
using talvo_test::getU8;
using talvo_test::readBytes;
using talvo_test::writeOutline;

namespace surface_solids_test {

using Corners = std::vector<std::array<float, 3>>;

// Builds solids from written outlines and checks them at two levels: the index record for kind,
// type and erasure, and the raw data bytes for sign, face count and face references. Record
// numbers follow the order of writing, so the expected indices depend on the outlines written
// earlier in the same test. The rotation body is covered by its step arithmetic and by the
// refusals at its start, which are driven through queued answers.
Corners rectangleAt(float z) { return {{0, 0, z}, {2, 0, z}, {2, 1, z}, {0, 1, z}}; }

class SurfaceSolids : public talvo_test::ConstructionDrawing {
 protected:
  // Cuts the bytes of one record out of the data file, which is read anew on each call, so changes
  // made by the last command are seen. The record must not be erased, since an erased one has a
  // negative offset and the range would start before the file.
  Bytes dataOf(long n) {
    const auto r = record(n);
    const Bytes file = dataFile();
    return Bytes(file.begin() + r.dataOffset, file.begin() + r.dataOffset + r.dataLength);
  }
};

TEST_F(SurfaceSolids, ClosedSurfacesBecomeASimpleSolidOfNormalSurfaces) {
  ASSERT_EQ(writeOutline(rectangleAt(0), APPLICATION_NORMAL_SURFACE), 1);
  ASSERT_EQ(writeOutline(rectangleAt(3), APPLICATION_NORMAL_SURFACE), 2);
  long a = 1, b = 2;
  EXPECT_EQ(solidgenerate2planes(nullptr, &a, &b, "n", ""), -1);
  ASSERT_EQ(functiongetmaxrecords_lng(), 3);
  const auto solid = record(3);
  EXPECT_EQ(solid.geometryKind, GEOMETRY_SOLID);
  EXPECT_EQ(solid.applicationType, APPLICATION_NORMAL);
  EXPECT_EQ(solid.dataLength, 18u);
  EXPECT_EQ(solid.attributeLength, 0);
  const Bytes data = dataOf(3);
  EXPECT_EQ(data[0], 'n');
  // Faces are stored as the record index plus 3, in four bytes each. The two references at 10 and
  // 14 fill the data up to its length of 18.
  EXPECT_EQ(getI32(data, 10), 1 + 3);
  EXPECT_EQ(getI32(data, 14), 2 + 3);
  for (long n : {1L, 2L}) {
    SCOPED_TRACE(n);
    // Both surfaces stay in the drawing as parts of the solid, but their type changes from normal
    // surface to normal.
    EXPECT_EQ(record(n).applicationType, APPLICATION_NORMAL);
    EXPECT_GT(record(n).dataOffset, 0);
  }
}

TEST_F(SurfaceSolids, OpenSurfaceGivesPositiveSideFacesAndBothSurfacesGo) {
  // Four points without a closing edge leave three edges, so three side faces are due. They become
  // records 3 to 5, after the two surfaces, and the solid that refers to them is record 6.
  const Corners u0 = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}};
  Corners u3 = u0;
  for (auto& c : u3) c[2] = 3;
  ASSERT_EQ(writeOutline(u0, APPLICATION_OPEN_SURFACE, false), 1);
  ASSERT_EQ(writeOutline(u3, APPLICATION_OPEN_SURFACE, false), 2);
  long a = 1, b = 2;
  // The sign passed is n, yet the solid is stored with p; between closed surfaces the passed sign
  // is kept.
  EXPECT_EQ(solidgenerate2planes(nullptr, &a, &b, "n", ""), -1);
  const long last = functiongetmaxrecords_lng();
  ASSERT_EQ(last, 2 + 3 + 1) << "three side faces and their solid";
  for (long n = 3; n <= 5; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(record(n).geometryKind, GEOMETRY_SURFACE);
    EXPECT_EQ(record(n).applicationType, APPLICATION_WALL_LINE);
  }
  EXPECT_EQ(record(6).geometryKind, GEOMETRY_COMPLEX_SOLID);
  EXPECT_EQ(dataOf(6)[0], 'p') << "side faces are always positive";
  EXPECT_EQ(getI16(dataOf(6), 8), 3);
  EXPECT_LT(record(1).dataOffset, 0);
  EXPECT_LT(record(2).dataOffset, 0);
}

TEST_F(SurfaceSolids, UnreadableFirstSurfaceWritesNothing) {
  ASSERT_EQ(writeOutline(rectangleAt(0), APPLICATION_NORMAL_SURFACE), 1);
  // Only record 1 exists, so index 7 cannot be read. The return value is 0 and the record count
  // stays at 1, although the second surface is a good one.
  long a = 7, b = 1;
  EXPECT_EQ(solidgenerate2planes(nullptr, &a, &b, "p", ""), 0);
  EXPECT_EQ(functiongetmaxrecords_lng(), 1);
}

TEST_F(SurfaceSolids, SelectedNormalSurfacesBecomeOneComplexSolid) {
  // The six faces of the unit cube, and an unselected and an open surface.
  const std::vector<Corners> cube = {
      {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}}, {{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}},
      {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}}, {{1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {1, 0, 1}},
      {{1, 1, 0}, {0, 1, 0}, {0, 1, 1}, {1, 1, 1}}, {{0, 1, 0}, {0, 0, 0}, {0, 0, 1}, {0, 1, 1}}};
  drawkomplexsolid(nullptr);
  EXPECT_EQ(functiongetmaxrecords_lng(), 0) << "nothing selected, nothing written";
  for (const Corners& face : cube) {
    const long n = writeOutline(face, APPLICATION_NORMAL_SURFACE);
    ASSERT_GT(n, 0);
    select(n);
  }
  // Records 7 and 8 each miss one condition: 7 is a normal surface but not selected, 8 is selected
  // but open. Neither may be counted among the six faces, and both must keep their type.
  ASSERT_EQ(writeOutline(rectangleAt(5), APPLICATION_NORMAL_SURFACE), 7);
  ASSERT_EQ(writeOutline(rectangleAt(6), APPLICATION_OPEN_SURFACE), 8);
  select(8);
  drawkomplexsolid(nullptr);
  ASSERT_EQ(functiongetmaxrecords_lng(), 9);
  const auto solid = record(9);
  EXPECT_EQ(solid.geometryKind, GEOMETRY_COMPLEX_SOLID);
  EXPECT_EQ(solid.applicationType, APPLICATION_NORMAL);
  const Bytes data = dataOf(9);
  EXPECT_EQ(data[0], 'p');
  EXPECT_EQ(getI16(data, 8), 6);
  EXPECT_EQ(getI32(data, 10), 1 + 3) << "faces in index order";
  for (long n = 1; n <= 6; ++n) {
    SCOPED_TRACE(n);
    // The faces taken into the solid change from normal surface to wall line, which tells them
    // apart from surfaces that stand alone.
    EXPECT_EQ(record(n).applicationType, APPLICATION_WALL_LINE);
  }
  EXPECT_EQ(record(7).applicationType, APPLICATION_NORMAL_SURFACE);
  EXPECT_EQ(record(8).applicationType, APPLICATION_OPEN_SURFACE);
}

// The resolution is the number of steps in a full circle, so 36 means 10 degrees a step. For 95
// degrees that would be 9.5 steps; 9 are taken and widened to 95 / 9, so that they end exactly on
// the angle. At 5 degrees the count is held at 1, and a negative angle keeps a positive count with
// a negative step.
TEST(RotationBodySteps, StepsFollowTheCircleResolution) {
  const struct {
    double angle;
    short circleSteps;
    int count;
    double step;
  } cases[] = {
      {90, 36, 9, 10},  {5, 36, 1, 5},   {95, 36, 9, 95.0 / 9},
      {-90, 36, 9, -10}, {360, 1, 1, 360}, {10, 360, 10, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.angle);
    int count = 0;
    double step = 0;
    rotationSteps(c.angle, c.circleSteps, &count, &step);
    EXPECT_EQ(count, c.count);
    EXPECT_NEAR(step, c.step, 1e-9);
  }
}

TEST_F(SurfaceSolids, RotationBodyRefusesAZeroAngleAndABadResolution) {
  const struct {
    const char* what;
    short circleSteps;
    const char* angle;
    const char* message;
    const char* unasked;  // what a refused resolution leaves of the answers
  } cases[] = {
      {"zero angle", 36, "0", "Der Rotationswinkel muss ungleich 0 sein.", ""},
      {"resolution 0", 0, "90", "Die Kreisauflösung 0 ist ungültig.", "answer -1, text \"90\""},
      {"resolution 361", 361, "90", "Die Kreisauflösung 361 ist ungültig.",
       "answer -1, text \"90\""},
  };
  ASSERT_EQ(writeOutline(rectangleAt(0), APPLICATION_NORMAL_SURFACE), 1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The resolution is a setting of the drawing and not an argument of the command, so it must be
    // in place before the start call.
    zeichnung.Circle_Steps = c.circleSteps;
    qm_QueueAnswer(-1);  // a positive solid
    qm_QueueAnswer(-1);  // the angle confirmed
    qm_QueueTextAnswer(c.angle);
    global_KommandoModus = 279;
    EXPECT_EQ(new_drawsolid1surf(nullptr, 279, 1, 0, 0, 0, 0), 0);
    // The whole trace is searched, which works across the cases because their messages differ, the
    // two on resolution by the number they quote.
    EXPECT_NE(traced().find(c.message), std::string::npos) << traced();
    EXPECT_EQ(talvo_test::takeUnusedAnswers(), c.unasked) << "the angle is asked only then";
  }
  EXPECT_EQ(functiongetmaxrecords_lng(), 1);
}

}  // namespace surface_solids_test
