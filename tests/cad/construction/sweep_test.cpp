// The sweep on a new drawing in the test's folder: a triangle carried
// around a closed square path and along an open right-angled path, the
// mitre plane of the middle copy, the look of the side faces, and a path
// without usable edges. Records are read back field by field.
#include "drawing_fixture.h"
#include "construction_drawing.h"
#include "drawing_test.h"
#include "talvo_test.h"
#include "work_shapes.h"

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

#include <array>
#include <string>
#include <vector>

using talvo_test::Bytes;
using talvo_test::getF32;
using talvo_test::getI16;
using talvo_test::getI32;
using talvo_test::readBytes;
using talvo_test::writeOutline;

namespace sweep_test {

using Point = std::array<float, 3>;

class Sweep : public talvo_test::ConstructionDrawing {
 protected:
  // A triangle profile standing across the x axis at x = 0.
  static std::int32_t profile() {
    return writeOutline({{0, -0.5f, 0}, {0, 0.5f, 0}, {0, 0, 1}}, APPLICATION_NORMAL_SURFACE);
  }
};

TEST_F(Sweep, ClosedSquarePathGivesFourCopiesAndARingOfTwelveFaces) {
  ASSERT_EQ(writeOutline({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}}, APPLICATION_NORMAL_SURFACE), 1);
  ASSERT_EQ(profile(), 2);
  const std::int32_t solid = dosweepsolid(nullptr, 1, 2);
  ASSERT_EQ(solid, 2 + 4 + 12 + 1);
  for (long n = 3; n <= 6; ++n) {
    EXPECT_EQ(record(n).geometryKind, GEOMETRY_SURFACE) << n;
    EXPECT_LT(record(n).dataOffset, 0) << n << " erased once the solid stands";
  }
  for (long n = 7; n <= 18; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(record(n).applicationType, APPLICATION_WALL_LINE) << "a face of the solid";
    EXPECT_EQ(vertices(n).size(), 5u) << "four edges";
  }
  const auto r = record(solid);
  EXPECT_EQ(r.geometryKind, GEOMETRY_COMPLEX_SOLID);
  const Bytes file = dataFile();
  EXPECT_EQ(file[static_cast<std::size_t>(r.dataOffset)], 'p');
  EXPECT_EQ(getI16(file, static_cast<std::size_t>(r.dataOffset) + 8), 12);
  // The start copy lies on the mitre plane of the closing corner (0, 0).
  for (const Point& p : vertices(3)) EXPECT_NEAR(p[0], p[1], 1e-5);
}

TEST_F(Sweep, OpenRightAnglePathGivesThreeCopiesTheMiddleOnTheMitre) {
  ASSERT_EQ(writeOutline({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}}, APPLICATION_OPEN_SURFACE, false), 1);
  ASSERT_EQ(profile(), 2);
  const std::int32_t solid = dosweepsolid(nullptr, 1, 2);
  ASSERT_EQ(solid, 2 + 3 + 6 + 1);
  for (const Point& p : vertices(3)) EXPECT_NEAR(p[0], 0, 1e-5) << "start copy across the path";
  for (const Point& p : vertices(4)) EXPECT_NEAR(p[0] - 4, -p[1], 1e-5) << "the 45-degree plane";
  for (const Point& p : vertices(5)) EXPECT_NEAR(p[1], 4, 1e-5) << "end copy across the path";
}

TEST_F(Sweep, SideFacesTakeTheLookOfCopyAsEdges) {
  ASSERT_EQ(writeOutline({{0, 0, 0}, {4, 0, 0}}, APPLICATION_OPEN_SURFACE, false), 1);
  ASSERT_EQ(profile(), 2);
  ASSERT_NE(dosweepsolid(nullptr, 1, 2), 0);
  const Bytes file = dataFile();
  const auto face = record(5);
  for (int v = 1; v < 5; ++v) {  // the edges' ends (vertex 0 starts the outline)
    const std::size_t o = static_cast<std::size_t>(face.dataOffset) + 47 + 36 * static_cast<std::size_t>(v);
    EXPECT_EQ(talvo_test::getText(file, o, 20), "black") << v;
  }
}

TEST_F(Sweep, PathWithoutUsableEdgesWritesNothing) {
  ASSERT_EQ(writeOutline({{1, 1, 1}, {1, 1, 1.000001f}}, APPLICATION_OPEN_SURFACE, false), 1);
  ASSERT_EQ(profile(), 2);
  EXPECT_EQ(dosweepsolid(nullptr, 1, 2), 0);
  EXPECT_EQ(functiongetmaxrecords_lng(), 2);
  EXPECT_GT(record(1).dataOffset, 0);
  EXPECT_GT(record(2).dataOffset, 0);
}

}  // namespace sweep_test
