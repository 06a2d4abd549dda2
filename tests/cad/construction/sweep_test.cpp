// The sweep on a new drawing in the test's folder: a triangle carried
// around a closed square path and along an open right-angled path, the
// mitre plane of the middle copy, the look of the side faces, and a path
// without usable edges. Records are read back field by field.
#include "drawing_fixture.h"
#include "construction_drawing.h"
#include "drawing_test.h"
#include "solid_volume.h"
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

// The ring of a triangle (area 0.5, centroid on the path) carried around
// the 4 x 4 square: 0.5 x 16 by the mitred prisms. Side face A[i], B[i],
// B[i+1], A[i+1] turns its front to the side the profile's outline turns
// away from: a profile whose normal runs along the path gives inward faces.
TEST_F(Sweep, ClosedRingIsAClosedSolidWhoseFacesJoinConsecutiveCopies) {
  const struct {
    const char* what;
    std::vector<Point> profile;
    double volume;
  } cases[] = {
      {"normal along the path", {{0, -0.5f, 0}, {0, 0.5f, 0}, {0, 0, 1}}, -8},
      {"normal against the path", {{0, 0.5f, 0}, {0, -0.5f, 0}, {0, 0, 1}}, 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::int32_t path =
        writeOutline({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}}, APPLICATION_NORMAL_SURFACE);
    ASSERT_EQ(writeOutline(c.profile, APPLICATION_NORMAL_SURFACE), path + 1);
    const std::int32_t solid = dosweepsolid(nullptr, path, path + 1);
    ASSERT_EQ(solid, path + 18);
    const talvo_test::MeshMeasure m = talvo_test::measureComplexSolid(solid);
    EXPECT_EQ(m.faces, 12);
    EXPECT_TRUE(m.closed);
    EXPECT_NEAR(m.volume, c.volume, 1e-4);
    // Four copies around the ring, then twelve faces, three for each pair
    // of consecutive copies, the last pair closing the ring.
    for (int k = 0; k < 4; ++k) {
      const auto a = vertices(path + 2 + k), b = vertices(path + 2 + (k + 1) % 4);
      ASSERT_EQ(a.size(), 4u);
      ASSERT_EQ(b.size(), 4u);
      for (int i = 0; i < 3; ++i) {
        const long face = path + 6 + 3 * k + i;
        SCOPED_TRACE(face);
        const std::vector<Point> corners = {a[i], b[i], b[i + 1], a[i + 1], a[i]};
        const auto got = vertices(face);
        ASSERT_EQ(got.size(), corners.size());
        for (std::size_t v = 0; v < corners.size(); ++v)
          for (int x = 0; x < 3; ++x) EXPECT_NEAR(got[v][x], corners[v][x], 1e-5) << v;
      }
    }
  }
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
