// The solid engine of the Boolean command on temporary solid sets written
// by the set's writers: unions, intersections, hollowings and subtractions
// of cubes, a box with a column through it, solids split by T-junctions,
// and the operands it refuses, leaving the drawing as it was.
#include "drawing_fixture.h"
#include "drawing_test.h"
#include "solid_volume.h"
#include "work_shapes.h"

#include "boolean_operations.h"
#include "cut_tables.h"
#include "drawing_files.h"
#include "drawing_records.h"
#include "solid_files.h"
#include "solid_writers.h"
#include "surface_writers.h"
#include "entity_writers.h"

#include "qm_kernel_arrays.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_vdisk.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using talvo_test::box;
using talvo_test::MeshMeasure;
using talvo_test::Point3;
using talvo_test::Polyhedron;

constexpr std::uint8_t kLayer = 4;

class BooleanSolids : public talvo_test::KernelArraysDrawingTest {
 protected:
  BooleanSolids() : KernelArraysDrawingTest(0, kLayer) {}
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(KernelArraysDrawingTest::SetUp());
    open();
    talvosys.cutMode = 2;
  }
  void TearDown() override {
    talvosys.cutMode = 0;
    KernelArraysDrawingTest::TearDown();
  }

  // Writes A as operand 1 and B as operand 2 into a fresh set and runs the
  // engine; the set is gone afterwards.
  static long run(const Polyhedron& a, const Polyhedron& b, short code) {
    BooleanSolidSet set;
    EXPECT_TRUE(set.isOpen());
    cadindex.layer = kLayer;
    talvo_test::writeTempSolid(a, 1);
    talvo_test::writeTempSolid(b, 2);
    set.finish();
    return functionboolsolids_lng(nullptr, code);
  }

  // As run, with entry `record` of the drawing as B, written by the cut
  // routine as the Boolean command writes it.
  static long runWithEntry(const Polyhedron& a, long record, short code) {
    BooleanSolidSet set;
    EXPECT_TRUE(set.isOpen());
    cadindex.layer = kLayer;
    talvo_test::writeTempSolid(a, 1);
    solid = SolidRecord{};
    solid.operand = 2;
    const auto entry = static_cast<std::int32_t>(record);
    short side = 1;
    const double pa = 0, pb = 0, pc = -1, pd = 20000;
    const short on = -1, off = 0;
    komplexsoliddo(nullptr, &entry, 0, &side, &pa, &pb, &pc, &pd, &on, &on, &on, &off);
    set.finish();
    return functionboolsolids_lng(nullptr, code);
  }

  static void expectBox(const MeshMeasure& m, const Point3& lo, const Point3& hi) {
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(m.min[k], lo[k], 1e-6) << k;
      EXPECT_NEAR(m.max[k], hi[k], 1e-6) << k;
    }
  }
};

const Polyhedron kA = box({0, 0, 0}, {1, 1, 1});
const Polyhedron kB = box({0.5, 0, 0}, {1.5, 1, 1});

TEST_F(BooleanSolids, CubesOverlappingByHalf) {
  struct Case {
    short code;
    double volume;
    Point3 lo, hi;
    int faces;
  };
  const Case cases[] = {
      {47, 1.5, {0, 0, 0}, {1.5, 1, 1}, 6},  {45, 0.5, {0.5, 0, 0}, {1, 1, 1}, 6},
      {48, 0.5, {1, 0, 0}, {1.5, 1, 1}, 6},  {49, 0.5, {1, 0, 0}, {1.5, 1, 1}, 6},
      {442, 0.5, {1, 0, 0}, {1.5, 1, 1}, 6}, {46, 1.0, {0, 0, 0}, {1.5, 1, 1}, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    const long result = run(kA, kB, c.code);
    ASSERT_GT(result, 0) << traced();
    long n = result;
    ASSERT_NE(functionreadindex_short(&n), 0);
    EXPECT_EQ(cadindex.geometryKind, GEOMETRY_COMPLEX_SOLID);
    EXPECT_EQ(cadindex.applicationType, 1);
    EXPECT_EQ(cadindex.layer, kLayer);
    const MeshMeasure m = talvo_test::measureComplexSolid(static_cast<std::int32_t>(result));
    EXPECT_EQ(ksolid.sign, 'p');
    EXPECT_EQ(m.faces, c.faces);
    EXPECT_NEAR(m.volume, c.volume, 1e-6) << "faces turned outwards";
    EXPECT_TRUE(m.closed);
    for (int corners : m.cornersPerFace) EXPECT_EQ(corners, 4);
    expectBox(m, c.lo, c.hi);
  }
}

// A void operand, written by the cut routine as the command writes it
// (faces turned inwards, planes marked void), gives its sign to the result,
// whose faces still turn outwards.
TEST_F(BooleanSolids, AVoidOperandKeepsItsSignOnAnOutwardResult) {
  const auto square = [](float z) {
    return talvo_test::writeOutline({{0.5f, 0, z}, {1.5f, 0, z}, {1.5f, 1, z}, {0.5f, 1, z}},
                                    APPLICATION_NORMAL_SURFACE);
  };
  long bottom = square(0), top = square(1), hollow = 0;
  addnewsolid(&bottom, &top, "n", APPLICATION_NORMAL, "", &hollow);
  ASSERT_GT(hollow, 0);
  const long merged = runWithEntry(kA, hollow, 47);
  ASSERT_GT(merged, 0) << traced();
  const MeshMeasure m = talvo_test::measureComplexSolid(static_cast<std::int32_t>(merged));
  EXPECT_EQ(ksolid.sign, 'n');
  EXPECT_TRUE(m.closed);
  EXPECT_NEAR(m.volume, 1.5, 1e-6);
  expectBox(m, {0, 0, 0}, {1.5, 1, 1});
}

TEST_F(BooleanSolids, FacesKeepTheTextureOfTheirPlaneAndBsWhereBothMerge) {
  BooleanSolidSet set;
  ASSERT_TRUE(set.isOpen());
  cadindex.layer = kLayer;
  talvo_test::writeTempSolid(kA, 1);
  talvo_test::writeTempSolid(kB, 2, "p", 0, "holz.png");
  set.finish();
  const long result = functionboolsolids_lng(nullptr, 47);
  ASSERT_GT(result, 0) << traced();
  const MeshMeasure m = talvo_test::measureComplexSolid(static_cast<std::int32_t>(result));
  ASSERT_EQ(m.attributePerFace.size(), 6U);
  int textured = 0;
  for (const std::string& text : m.attributePerFace) {
    if (text == "txt=holz.png;") ++textured;
    else EXPECT_EQ(text, "");
  }
  EXPECT_EQ(textured, 5);  // all but the face x = 0, which is A's alone
}

TEST_F(BooleanSolids, ABoxWithAColumnThroughItAndTheColumnBack) {
  const Polyhedron column = box({1, 1, -1}, {2, 2, 2});
  const long hollow = run(column, box({0, 0, 0}, {3, 3, 1}), 48);
  ASSERT_GT(hollow, 0) << traced();
  const MeshMeasure m = talvo_test::measureComplexSolid(static_cast<std::int32_t>(hollow));
  EXPECT_NEAR(m.volume, 8.0, 1e-6);
  EXPECT_EQ(m.faces, 10);
  EXPECT_TRUE(m.closed);
  int twoParts = 0;
  for (std::size_t i = 0; i < m.partsPerFace.size(); ++i)
    if (m.partsPerFace[i] == 2) {
      ++twoParts;
      EXPECT_EQ(m.cornersPerFace[i], 8);
    }
  EXPECT_EQ(twoParts, 2);  // top and bottom

  // The result as an operand of the next run, through the cut routine.
  const long merged = runWithEntry(column, hollow, 47);
  ASSERT_GT(merged, 0) << traced();
  const MeshMeasure back = talvo_test::measureComplexSolid(static_cast<std::int32_t>(merged));
  EXPECT_NEAR(back.volume, 11.0, 1e-6);
  EXPECT_TRUE(back.closed);
  expectBox(back, {0, 0, -1}, {3, 3, 2});
}

TEST_F(BooleanSolids, AWallMergedWithACube) {
  // Axis, side lines, bottom and top surfaces and the simple solid of a
  // 4 m wall, 0.24 m thick and 2.5 m high; the axis names its parts.
  const auto line = [](float y, std::uint8_t application, const char* attribute) {
    cadindex.applicationType = application;
    return functionaddnewline_lng(0, y, 0, 4, y, 0, kLayer, "black", "opaque", 1, 1, 1, attribute);
  };
  const auto surface = [](float z) {
    const std::vector<Point3> corners{{0, -0.12, z}, {4, -0.12, z}, {4, 0.12, z}, {0, 0.12, z}};
    for (int i = 0; i < 4; ++i) {
      workPoint(i + 1) = {static_cast<float>(corners[i][0]),
                                     static_cast<float>(corners[i][1]), z};
      WorkLine l{};
      l.startPoint = static_cast<std::int16_t>(i + 1);
      l.endPoint = static_cast<std::int16_t>(i < 3 ? i + 2 : 1);
      std::strcpy(l.color, "black");
      std::strcpy(l.secondColor, "grey90");
      l.opacity = 100;
      l.pen = l.width = l.lineType = l.layer = 1;
      workLine(i + 1) = l;
    }
    talvosys.pointRangeStart = talvosys.lineRangeStart = 1;
    talvosys.pointRangeEnd = talvosys.lineRangeEnd = 4;
    return static_cast<long>(functionaddnewsurf_lng(3, 0, 255, "", &linep_ad, linep, &koor_ad, koor));
  };
  const long axis = line(0, APPLICATION_WALL, "ww=-0.12 0.12;wz=2.5 2.5;");
  const long side1 = line(-0.12F, APPLICATION_WALL_LINE, "");
  const long side2 = line(0.12F, APPLICATION_WALL_LINE, "");
  long bottom = surface(0);
  long top = surface(2.5F);
  long wallSolid = 0;
  addnewsolid(&bottom, &top, "p", APPLICATION_WALL_LINE, "", &wallSolid);
  ASSERT_GT(wallSolid, 0);
  const std::string names = "ww=-0.12 0.12;wz=2.5 2.5;>we=" + std::to_string(side1 + 3) + " " +
                            std::to_string(side2 + 3) + ";>ws=" + std::to_string(bottom + 3) +
                            " " + std::to_string(top + 3) + ";>wso=" +
                            std::to_string(wallSolid + 3) + ";";
  long n = axis;
  ASSERT_NE(addnewattribut(nullptr, &n, names.c_str()), 0);

  const long merged = runWithEntry(kA, axis, 47);
  ASSERT_GT(merged, 0) << traced();
  const MeshMeasure m = talvo_test::measureComplexSolid(static_cast<std::int32_t>(merged));
  EXPECT_NEAR(m.volume, 2.4 + 1 - 0.12, 1e-5);
  EXPECT_TRUE(m.closed);
  long r = merged;
  ASSERT_NE(functionreadindex_short(&r), 0);
  readattribut();
  EXPECT_STREQ(attribut, "");
}

TEST_F(BooleanSolids, FacesSplitByCutsJoinTheirNeighbours) {
  // The top of A in two halves: the front and back edges carry a T-junction.
  Polyhedron split = kA;
  split[1] = {{Point3{0, 0, 1}, {0.5, 0, 1}, {0.5, 1, 1}, {0, 1, 1}}};
  split.push_back({{Point3{0.5, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0.5, 1, 1}}});
  const long result = run(split, box({0.25, 0.25, 0.5}, {0.75, 0.75, 2}), 47);
  ASSERT_GT(result, 0) << traced();
  const MeshMeasure m = talvo_test::measureComplexSolid(static_cast<std::int32_t>(result));
  EXPECT_NEAR(m.volume, 1.0 + 0.25, 1e-6);
  EXPECT_TRUE(m.closed);
}

TEST_F(BooleanSolids, OperandsThatCannotBeCombinedWriteNothing) {
  Polyhedron openBox = kA;
  openBox.pop_back();
  Polyhedron crossing = kA;  // two cubes in one solid, crossing each other
  for (const auto& face : box({0.5, 0.5, 0.5}, {1.5, 1.5, 1.5})) crossing.push_back(face);
  const Polyhedron flat = {{{Point3{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}},
                           {{Point3{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}}}};
  struct Case {
    const char* what;
    Polyhedron a, b;
    short code;
  };
  const Case cases[] = {
      {"open box", openBox, kB, 47},
      {"self-crossing", crossing, kB, 47},
      {"flat", flat, kB, 47},
      {"disjoint, common part", kA, box({2, 0, 0}, {3, 1, 1}), 45},
      {"B inside A, subtracted", kA, box({0.25, 0.25, 0.25}, {0.75, 0.75, 0.75}), 48},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    vdisk_fflushall();
    const auto before = talvo_test::readBytes(dir_ + "/plan.iii");
    const auto data = talvo_test::readBytes(dir_ + "/plan.ddd");
    EXPECT_EQ(run(c.a, c.b, c.code), 0);
    vdisk_fflushall();
    EXPECT_EQ(talvo_test::readBytes(dir_ + "/plan.iii"), before);
    EXPECT_EQ(talvo_test::readBytes(dir_ + "/plan.ddd"), data);
  }
}

}  // namespace
