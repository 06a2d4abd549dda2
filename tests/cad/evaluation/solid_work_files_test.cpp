// The temporary solid set on disk: planes, edges, textures and solids
// written by the writers and read back by the readers, the end marks, the
// canonical orientation, polygons without a plane, and the private folder
// of the Boolean command's set with its refusal.
#include "drawing_fixture.h"
#include "solid_volume.h"
#include "talvo_test.h"
#include "work_lists.h"

#include "drawing_records.h"
#include "solid_files.h"

#include "qm_kernel_arrays.h"
#include "qm_services.h"
#include "qm_system.h"
#include "qm_vdisk.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

using talvo_test::Point3;

// Sends faces and solids through the temporary set on disk and compares what the readers return
// with values worked out by hand. A face travels in globals: its points and lines are outlined,
// planeFirstEdge takes the count of used slots, plane is cleared, setkanten stores the edges and
// writeplane adds the plane. synctempsolidpointer(0) and synctempsolidpointer(1) stand around the
// faces of a solid. The readers fill the same globals plane, kante and solid, so a value needed
// after the next read has to be copied. Record numbers start at 1, and 0 as a link ends a chain.
class SolidWorkFiles : public talvo_test::WorkLists {};

// The edge slots add up as 4 for the square, 3 for the polygon without a plane, 3 for the void
// face and 8 for its texture, 18 in all. The plane count ends at 3 because finish adds the end
// mark as a record of its own.
TEST_F(SolidWorkFiles, PlanesEdgesAndSolidsReadBackWithTheirEndMarks) {
  BooleanSolidSet set;
  ASSERT_TRUE(set.isOpen());
  const std::string folder = set.folder();
  EXPECT_EQ(folder.rfind(std::string(qm_privateTmpDevice()) + "/", 0), 0U) << folder;
  cadindex.layer = 7;
  // Operand 2: a square anticlockwise from above, whose sums give the
  // normal -z (stored reversed). Operand 1: a polygon on one line, which
  // gives no plane, then a textured void face.
  talvo_test::writeTempSolid({{{Point3{0, 0, 2}, {1, 0, 2}, {1, 1, 2}, {0, 1, 2}}}}, 2);
  EXPECT_EQ(hidden.tempPlaneCount, 1);
  EXPECT_EQ(hidden.tempEdgeSlots, 4);
  std::strcpy(textur, "holz.png");
  solid.operand = 1;
  synctempsolidpointer(0);
  outline({{0, 0}, {1, 1}, {2, 2}});
  talvosys.planeFirstEdge = hidden.tempEdgeSlots;
  plane = PlaneRecord{};
  for (short i = 1; i <= 3; ++i) setkanten(i, linep[i].endPoint, i, i == 3 ? 1 : 0);
  writeplane(1, "n");
  EXPECT_EQ(hidden.tempPlaneCount, 1);
  EXPECT_EQ(hidden.tempEdgeSlots, 7);
  // A textured void face x = 0 of operand 1.
  outline({{0, 0}, {0, 1}, {1, 1}});
  // Maps (x, y) to (0, x, y), so (1, 1) becomes (0, 1, 1). The braces build the new point before
  // it is assigned, so the old x is still there when it is read.
  for (short i = 1; i <= 3; ++i) koor[i] = {0, koor[i].x, koor[i].y};
  talvosys.planeFirstEdge = hidden.tempEdgeSlots;
  plane = PlaneRecord{};
  for (short i = 1; i <= 3; ++i) setkanten(i, linep[i].endPoint, i, i == 3 ? 1 : 0);
  talvosys.voidFaces = 0;
  writeplane(1, "n");
  EXPECT_EQ(talvosys.voidFaces, -1);
  synctempsolidpointer(1);
  set.finish();
  EXPECT_EQ(hidden.tempPlaneCount, 3);
  EXPECT_EQ(hidden.tempSolidCount, 2);

  std::int32_t n = 1;
  EXPECT_EQ(functionreadsolid4planes_short(&n), -1);
  EXPECT_EQ(solid.operand, 2);
  EXPECT_EQ(solid.firstPlane, 1);
  EXPECT_EQ(solid.nextSolid, 2);
  n = 2;
  functionreadsolid4planes_short(&n);
  EXPECT_EQ(solid.operand, 1);
  EXPECT_EQ(solid.firstPlane, 2);
  EXPECT_EQ(solid.nextSolid, 0);

  ASSERT_EQ(functionreadplane_short(1), 1);
  // The sums give (0, 0, -1, 2); turned, this is (0, 0, 1, -2). The keys are the stored
  // coefficients in whole hundredths, hence 100 and -200.
  EXPECT_EQ(plane.reversed, 1);
  EXPECT_EQ((std::array<double, 4>{plane.a, plane.b, plane.c, plane.d}),
            (std::array<double, 4>{0, 0, 1, -2}));
  EXPECT_EQ((std::array<std::int32_t, 4>{plane.keys[0], plane.keys[1], plane.keys[2], plane.keys[3]}),
            (std::array<std::int32_t, 4>{0, 0, 100, -200}));
  EXPECT_EQ(plane.original[2], 1.0);
  EXPECT_EQ(plane.original[3], -2.0);
  EXPECT_EQ(plane.firstEdge, 1);
  // Plane 2 follows in the file but belongs to the next solid, so this solid's chain stops here.
  EXPECT_EQ(plane.nextPlane, 0);
  EXPECT_EQ(plane.layer, 7);
  EXPECT_EQ(plane.flags, 0);
  EXPECT_EQ(plane.textureReference, 0);
  EXPECT_STREQ(plane.lineColorName, "black");
  std::int32_t edge = plane.firstEdge;
  int edges = 0;
  while (edge != 0) {
    ASSERT_EQ(functionreadkante_short(&edge), 1);
    ++edges;
    EXPECT_EQ(kante.z1, 2.0F);
    edge = kante.nextEdge;
  }
  EXPECT_EQ(edges, 4);

  ASSERT_EQ(functionreadplane_short(2), 1);
  EXPECT_EQ(plane.flags, PLANE_VOID);
  EXPECT_EQ(plane.firstEdge, 8);
  // References count bytes from 1, which leaves 0 free for no texture. Ten slots of 72 bytes come
  // before, so the name starts at offset 720 and its reference is 721.
  EXPECT_EQ(plane.textureReference, 10 * 72 + 1);
  EXPECT_EQ(plane.nextPlane, 0);
  EXPECT_EQ(plane.keys[0], 100);
  EXPECT_EQ(functionreadplane_short(3), 0);  // 255 holds the deleted bit
  EXPECT_EQ(plane.flags, PLANE_END_MARK);
  EXPECT_EQ(plane.firstEdge, 0);
  EXPECT_EQ(plane.nextPlane, 0);
  EXPECT_EQ(hidden.tempEdgeSlots, 18);

  // The texture lies in the edge slots behind the face's edges.
  const auto bytes = talvo_test::readBytes(folder + "/$BOOL.tempsol_edges");
  ASSERT_GE(bytes.size(), 10U * 72 + 256);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data()) + 10 * 72), "holz.png");
}

// Keys, canonical orientation and the coefficients before it; a zero
// coefficient stays +0.0 when the plane is turned.
TEST_F(SolidWorkFiles, PlanesAreKeyedAndTurnedToTheirCanonicalSide) {
  // In all four cases original is the input negated, whether or not the plane is turned; for a
  // turned plane it therefore equals stored.
  struct Case {
    std::array<double, 4> abcd;
    std::array<std::int32_t, 4> keys;
    std::array<double, 4> stored;
    std::uint8_t reversed;
    std::array<double, 4> original;
  };
  // Keys are hundredths rounded with halves away from zero, so -12.5 becomes -13. The first key of
  // the normal that is not 0 decides the turn: in the third case a is -0.004 but its key is 0, so
  // the positive key of b leaves the plane as it is. Without a normal, the negative d does not
  // turn it.
  const Case cases[] = {
      {{0, 0, -1, 0.125}, {0, 0, 100, -13}, {0, 0, 1, -0.125}, 1, {0, 0, 1, -0.125}},
      {{0, -1, 0, 2}, {0, 100, 0, -200}, {0, 1, 0, -2}, 1, {0, 1, 0, -2}},
      {{-0.004, 0.999992, 0, 0}, {0, 100, 0, 0}, {-0.004, 0.999992, 0, 0}, 0, {0.004, -0.999992, 0, 0}},
      {{0, 0, 0, -1}, {0, 0, 0, -100}, {0, 0, 0, -1}, 0, {0, 0, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.abcd[0] + 10 * c.abcd[1] + 100 * c.abcd[2]);
    plane = PlaneRecord{};
    plane.a = c.abcd[0], plane.b = c.abcd[1], plane.c = c.abcd[2], plane.d = c.abcd[3];
    adjustplaneparameter();
    EXPECT_EQ((std::array<std::int32_t, 4>{plane.keys[0], plane.keys[1], plane.keys[2], plane.keys[3]}),
              c.keys);
    EXPECT_EQ((std::array<double, 4>{plane.a, plane.b, plane.c, plane.d}), c.stored);
    EXPECT_EQ(plane.reversed, c.reversed);
    EXPECT_EQ((std::array<double, 4>{plane.original[0], plane.original[1], plane.original[2],
                                     plane.original[3]}),
              c.original);
    // Equality cannot tell -0.0 from +0.0, so the sign bit is looked at as well; d and original[3]
    // are left out of this check.
    for (double v : {plane.a, plane.b, plane.c, plane.original[0], plane.original[1], plane.original[2]}) {
      if (v == 0.0) {
        EXPECT_FALSE(std::signbit(v)) << "a zero is stored +0.0";
      }
    }
    std::array<std::uint8_t, kPlaneRecordSize> bytes{};
    ASSERT_TRUE(encodeRecord(plane, bytes));
    double at204[4];
    std::memcpy(at204, bytes.data() + 204, sizeof at204);
    EXPECT_EQ((std::array<double, 4>{at204[0], at204[1], at204[2], at204[3]}), c.original);
  }
}

// A textured square, then one without: chains, texture slots, the next
// plane links and the end mark on disk.
TEST_F(SolidWorkFiles, WritersLayTexturesBehindTheEdgesAndEndTheFile) {
  BooleanSolidSet set;
  ASSERT_TRUE(set.isOpen());
  const auto writeSquare = [](const char* texture) {
    outline({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    for (short i = 1; i <= 4; ++i) workPoint(i).z = 1;
    std::snprintf(textur, sizeof textur, "%s", texture);
    talvosys.planeFirstEdge = hidden.tempEdgeSlots;
    plane = PlaneRecord{};
    for (short i = 1; i <= 4; ++i) {
      kante = EdgeRecord{};
      // The 1 on the fourth edge ends the chain: that edge reads back with nextEdge 0, while edges
      // 1 to 3 lead to the slot after them.
      setkanten(i, workLine(i).endPoint, i, i == 4 ? 1 : 0);
    }
    writeplane(1, "p");
  };
  writeSquare("Holz");
  writeSquare("");
  ASSERT_EQ(functionreadplane_short(1), 1);
  EXPECT_EQ(plane.nextPlane, 2);
  // Has to come after both squares, because the mark is a copy of the last plane under the next
  // record number, here 3.
  schreibetempplaneabschluss();
  // The test reads the files directly, so what the writers still hold in buffers must reach the
  // disk first.
  vdisk_fflushall();
  const auto planes = talvo_test::readBytes(set.folder() + "/$BOOL.tempsol_planes");
  EXPECT_EQ(planes.size(), 36U + 3 * 236);
  const auto edges = talvo_test::readBytes(set.folder() + "/$BOOL.tempsol_edges");
  ASSERT_GE(edges.size(), 288U + 256);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(edges.data()) + 288), "Holz");
  ASSERT_EQ(functionreadplane_short(1), 1);
  EXPECT_EQ(plane.firstEdge, 1);
  EXPECT_EQ(plane.textureReference, 289);
  std::vector<std::int32_t> links;
  for (std::int32_t e = 1; e <= 4; ++e) {
    functionreadkante_short(&e);
    links.push_back(kante.nextEdge);
  }
  EXPECT_EQ(links, (std::vector<std::int32_t>{2, 3, 4, 0}));
  ASSERT_EQ(functionreadplane_short(2), 1);
  // Four edges and eight slots of texture come before: 4 + 8 + 1 = 13.
  EXPECT_EQ(plane.firstEdge, 13);
  EXPECT_EQ(plane.textureReference, 0);
  // Copied because the next read overwrites plane.
  const PlaneRecord second = plane;
  EXPECT_EQ(functionreadplane_short(3), 0);
  EXPECT_EQ(plane.flags, PLANE_END_MARK);
  EXPECT_EQ(plane.nextPlane, 0);
  EXPECT_EQ(plane.firstEdge, 0);
  EXPECT_EQ(plane.keys[3], second.keys[3]);
  EXPECT_EQ(plane.a, second.a);
  std::array<std::uint8_t, kPlaneRecordSize> a{}, b{};
  encodeRecord(plane, a);
  PlaneRecord expected = second;
  expected.flags = PLANE_END_MARK;
  expected.nextPlane = 0;
  expected.firstEdge = 0;
  encodeRecord(expected, b);
  EXPECT_EQ(a, b) << "a copy of plane 2";
}

TEST_F(SolidWorkFiles, TheBooleanSetGoesWithItsFolder) {
  std::string folder;
  {
    BooleanSolidSet set;
    ASSERT_TRUE(set.isOpen());
    folder = set.folder();
    for (const char* suffix : {"tempsol_object", "tempsol_planes", "tempsol_edges"})
      EXPECT_TRUE(std::filesystem::is_regular_file(folder + "/$BOOL." + suffix)) << suffix;
    struct stat info {};
    ASSERT_EQ(::stat(folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700U);
  }
  EXPECT_FALSE(std::filesystem::exists(folder));
}

// Closing a solid ends the chain at the plane on file, also when another
// set was written in between.
TEST_F(SolidWorkFiles, ASetOpenedAgainEndsItsChainAtItsOwnLastPlane) {
  BooleanSolidSet set;
  ASSERT_TRUE(set.isOpen());
  const std::string folder = set.folder();
  const auto square = [](double z) {
    return talvo_test::Polyhedron{{{Point3{0, 0, z}, {1, 0, z}, {1, 1, z}, {0, 1, z}}}};
  };
  // Set b is written first and a last, so the plane written most recently has d = -2 when b is
  // opened again. Reading d = -5 afterwards shows that closing the solid did not put a's plane
  // into b.
  for (const auto& [name, z] : {std::pair{"b", 5.0}, std::pair{"a", 2.0}}) {
    opensolidtempfile(folder.c_str(), name);
    hidden.tempSolidCount = hidden.tempPlaneCount = hidden.tempEdgeSlots = 0;
    talvo_test::writeTempSolid(square(z), 1);
    closesolidtempfile();
  }
  opensolidtempfile(folder.c_str(), "b");
  // Set by hand to what b holds, one solid and one plane, so that the closing finds plane 1 as the
  // last one.
  hidden.tempSolidCount = hidden.tempPlaneCount = 1;
  synctempsolidpointer(0);
  synctempsolidpointer(1);
  ASSERT_EQ(functionreadplane_short(1), 1);
  EXPECT_EQ(plane.d, -5.0);
  EXPECT_EQ(plane.nextPlane, 0);
  closesolidtempfile();
  for (const char* name : {"a", "b"}) EXPECT_EQ(killsolidtempfile(folder.c_str(), name), 0);
}

TEST_F(SolidWorkFiles, NoUsableTemporaryFolderIsReportedAndNothingIsWritten) {
  const std::string tmp = qm_privateTmpDevice();
  std::filesystem::remove_all(tmp);
  talvo_test::writeFile(tmp, "no folder");  // a file where the folder belongs
  const auto mark = talvo_test::traceMark();
  {
    // The inner block makes the destructor of the set that failed to open run before the trace is
    // read.
    BooleanSolidSet set;
    EXPECT_FALSE(set.isOpen());
    EXPECT_EQ(hidden.tempPlanes, nullptr);
  }
  EXPECT_NE(talvo_test::traceSince(mark).find(tmp + "/bool"), std::string::npos)
      << talvo_test::traceSince(mark);
  std::filesystem::remove(tmp);
}

TEST_F(SolidWorkFiles, ReadingRecordZeroEndsTheProgram) {
  // In this style the child process runs the test again from its start, so it builds its own set
  // and box before the call that ends it.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  BooleanSolidSet set;
  ASSERT_TRUE(set.isOpen());
  talvo_test::writeTempSolid(talvo_test::box({0, 0, 0}, {1, 1, 1}), 1);
  const std::int32_t zero = 0;
  EXPECT_EXIT(functionreadkante_short(&zero), ::testing::ExitedWithCode(9), "");
  EXPECT_EXIT(functionreadplane_short(99), ::testing::ExitedWithCode(9), "");
}

}  // namespace
