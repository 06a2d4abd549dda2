// The Boolean command through the dispatch's phase functions on a drawn
// drawing: window 1 in plan at 20 pixels to the metre, operands picked at
// model points (Shift held, so no "Richtig?"), records and files read back.
#include "drawing_fixture.h"
#include "drawing_test.h"
#include "drawn_windows.h"
#include "solid_volume.h"
#include "talvo_test.h"
#include "work_shapes.h"

#include "command_dispatch.h"
#include "command_handlers.h"
#include "construction_commands.h"
#include "display_list.h"
#include "drawing_files.h"
#include "drawing_management.h"
#include "drawing_records.h"
#include "entity_writers.h"
#include "solid_files.h"
#include "solid_writers.h"
#include "boolean_operations.h"
#include "surface_writers.h"
#include "qm_answers.h"
#include "qm_frame.h"
#include "qm_kernel_arrays.h"
#include "qm_parameters.h"
#include "qm_services.h"
#include "qm_system.h"
#include "qm_vdisk.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <set>
#include <sys/stat.h>
#include <string>
#include <vector>

// A namespace of its own: the tests may be built in unity batches.
namespace boolean_command_test {

struct At {
  float x, y, z;
};

class BooleanCommand : public talvo_test::PickedCommandTest {
 protected:
  // The axis-parallel rectangle at height z as a surface of `type`.
  static long rectangle(float x0, float y0, float x1, float y1, float z, short type = 10) {
    qmCAD_SyncEntry2Model(nullptr, kSyncMark);
    const long n = functionaddnewsurfrectangle_lng(x0, y0, z, x1, y1, 0, type, 0, 255, "");
    qmCAD_SyncEntry2Model(nullptr, kSyncDraw);
    return n;
  }
  // The box [x0, x1] x [y0, y1] x [0, 1] as a simple solid.
  static long box(float x0, float y0, float x1, float y1) {
    long bottom = rectangle(x0, y0, x1, y1, 0, APPLICATION_WALL_LINE);
    long top = rectangle(x0, y0, x1, y1, 1, APPLICATION_WALL_LINE);
    long solid = 0;
    qmCAD_SyncEntry2Model(nullptr, kSyncMark);
    addnewsolid(&bottom, &top, "p", APPLICATION_NORMAL, "", &solid);
    qmCAD_SyncEntry2Model(nullptr, kSyncDraw);
    return solid;
  }
  // The box [x0, x0 + 1] x [0, 1] x [0, 1] without its top as a complex
  // solid of five faces.
  static long openBox(float x0) {
    const float x1 = x0 + 1;
    const std::vector<std::vector<std::array<float, 3>>> sides = {
        {{x0, 0, 0}, {x0, 1, 0}, {x1, 1, 0}, {x1, 0, 0}}, {{x0, 0, 0}, {x1, 0, 0}, {x1, 0, 1}, {x0, 0, 1}},
        {{x1, 0, 0}, {x1, 1, 0}, {x1, 1, 1}, {x1, 0, 1}}, {{x1, 1, 0}, {x0, 1, 0}, {x0, 1, 1}, {x1, 1, 1}},
        {{x0, 1, 0}, {x0, 0, 0}, {x0, 0, 1}, {x0, 1, 1}}};
    std::vector<std::int32_t> faces{0};
    qmCAD_SyncEntry2Model(nullptr, kSyncMark);
    for (const auto& side : sides)
      faces.push_back(talvo_test::writeOutline(side, APPLICATION_WALL_LINE));
    ArrayDescriptor faces_ad{1, 4, {0, 0}, {0, 5}, "faces"};
    const long n = functionaddnewksolid_lng(nullptr, &faces_ad, faces.data(), 5, "p", 1, "");
    qmCAD_SyncEntry2Model(nullptr, kSyncDraw);
    return n;
  }
  static long line(At a, At b) {
    qmCAD_SyncEntry2Model(nullptr, kSyncMark);
    cadindex.applicationType = APPLICATION_NORMAL;
    const long n =
        functionaddnewline_lng(a.x, a.y, a.z, b.x, b.y, b.z, 1, "black", "grey90", 1, 1, 1, "");
    qmCAD_SyncEntry2Model(nullptr, kSyncDraw);
    return n;
  }

  // A wall: axis (0,0,0)-(4,0,0), side lines at y -0.12 and 0.12, its
  // footprint at heights 0 and 2.5 as surfaces and a simple solid over them;
  // the axis names them. Returns the axis.
  static long wall() {
    const long axis = line({0, 0, 0}, {4, 0, 0});
    const long side1 = line({0, -0.12F, 0}, {4, -0.12F, 0});
    const long side2 = line({0, 0.12F, 0}, {4, 0.12F, 0});
    long bottom = rectangle(0, -0.12F, 4, 0.12F, 0, APPLICATION_WALL_LINE);
    long top = rectangle(0, -0.12F, 4, 0.12F, 2.5F, APPLICATION_WALL_LINE);
    long solid = 0;
    qmCAD_SyncEntry2Model(nullptr, kSyncMark);
    addnewsolid(&bottom, &top, "p", APPLICATION_WALL_LINE, "", &solid);
    for (long n : {side1, side2}) {
      long m = n;
      functionreadindex_short(&m);
      cadindex.applicationType = APPLICATION_WALL_LINE;
      writeindex(&m);
    }
    long m = axis;
    functionreadindex_short(&m);
    cadindex.applicationType = APPLICATION_WALL;
    writeindex(&m);
    const std::string text = "ww=-0.12 0.12;wz=2.5 2.5;>we=" + std::to_string(side1 + 3) + " " +
                             std::to_string(side2 + 3) + ";>ws=" + std::to_string(bottom + 3) +
                             " " + std::to_string(top + 3) + ";>wso=" +
                             std::to_string(solid + 3) + ";";
    EXPECT_NE(addnewattribut(nullptr, &m, text.c_str()), 0);
    qmCAD_SyncEntry2Model(nullptr, kSyncDraw);
    return axis;
  }

  static void point(short command, const At& p) { PickedCommandTest::point(command, p.x, p.y, p.z); }
  // The whole command on two picks.
  static void run(short command, const At& first, const At& second) {
    start(command);
    point(command, first);
    point(command, second);
    end(command);
  }

  talvo_test::FixtureIndexRecord record(long n) const {
    return talvo_test::drawingRecord(dir_, n);
  }
  bool erased(long n) const { return record(n).dataOffset < 0; }
  static long records() { return functiongetmaxrecords_lng(); }
  talvo_test::Bytes files() const {
    talvo_test::Bytes both = talvo_test::drawingData(dir_);
    const talvo_test::Bytes index = talvo_test::readBytes(dir_ + "/plan.iii");
    both.insert(both.end(), index.begin(), index.end());
    return both;
  }
  // What the private temporary folder holds.
  static std::set<std::string> temporaryEntries() {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(qm_privateTmpDevice()))
      names.insert(e.path().filename().string());
    return names;
  }
};

// Unit squares A = (0,0)-(1,1) and B = (0.5,0)-(1.5,1), picked on their
// outer sides.
constexpr At kPickA{0, 0.5F, 0};
constexpr At kPickB{1.5F, 0.5F, 0};

TEST_F(BooleanCommand, SurfaceOperandsGoAsEachCodeAsks) {
  struct Case {
    short command;
    bool firstErased;
    std::size_t results;
  };
  const Case cases[] = {{443, true, 1}, {444, true, 2}, {445, true, 1},
                        {446, false, 1}, {447, true, 1}, {448, false, 1}};
  float y = -6;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    const long a = rectangle(0, y, 1, y + 1, 0);
    const long b = rectangle(0.5F, y, 1.5F, y + 1, 0);
    run(c.command, {0, y + 0.5F, 0}, {1.5F, y + 0.5F, 0});
    EXPECT_EQ(erased(a), c.firstErased);
    EXPECT_TRUE(erased(b));
    ASSERT_EQ(records(), b + static_cast<long>(c.results));
    for (long n = b + 1; n <= records(); ++n) {
      EXPECT_EQ(record(n).geometryKind, GEOMETRY_SURFACE);
      EXPECT_EQ(record(n).applicationType, APPLICATION_NORMAL_SURFACE);
    }
    EXPECT_EQ(global_KommandoModus, 0);
    y += 2;
  }
}

TEST_F(BooleanCommand, TheResultIsAnOperandOfTheNextRun) {
  const long a = rectangle(0, 0, 1, 1, 0);
  const long b = rectangle(0.5F, 0, 1.5F, 1, 0);
  run(445, kPickA, kPickB);
  const long merged = b + 1;
  ASSERT_EQ(records(), merged);
  const long c = rectangle(1.5F, 0, 2.5F, 1, 0);
  run(445, {2.5F, 0.5F, 0}, {0, 0.5F, 0});
  EXPECT_TRUE(erased(a));
  EXPECT_TRUE(erased(merged));
  EXPECT_TRUE(erased(c));
  ASSERT_EQ(records(), c + 1);
}

TEST_F(BooleanCommand, TheSameEntryTwiceStartsAgain) {
  const long a = rectangle(0, 0, 1, 1, 0);
  const auto before = files();
  start(446);
  point(446, kPickA);
  EXPECT_EQ(global_times, 2);
  point(446, {5, 5, 0});  // nothing there: the step stays
  EXPECT_EQ(global_times, 2);
  point(446, kPickA);
  EXPECT_NE(traced().find("Bestimmen Sie verschiedene Körper."), std::string::npos);
  EXPECT_EQ(global_times, 1);
  EXPECT_EQ(global_KommandoModus, 446);
  end(446);
  EXPECT_EQ(files(), before);
  EXPECT_FALSE(erased(a));
}

TEST_F(BooleanCommand, RefusedOperandsLeaveTheFilesAsTheyWere) {
  struct Case {
    const char* what;
    short command;
    const char* notice;
  };
  const long low = rectangle(0, 0, 1, 1, 0);
  const long high = rectangle(0.5F, 0, 1.5F, 1, 1);
  const long plain = line({0, 3, 0}, {1, 3, 0});
  const long cube = box(3, 0, 4, 1);
  ASSERT_GT(low * high * plain * cube, 0);
  const long apart = box(6, 0, 7, 1);
  const long open = openBox(-3);
  ASSERT_GT(open, 0);
  const auto temporary = temporaryEntries();
  const auto before = files();

  run(445, kPickA, kPickB);
  EXPECT_NE(traced().find("Die beiden Flächen können nicht bearbeitet werden."),
            std::string::npos);
  EXPECT_EQ(files(), before);

  run(47, {0.5F, 3, 0}, {4, 0.5F, 0});
  EXPECT_NE(traced().find("Die beiden Körper können nicht bearbeitet werden."),
            std::string::npos);
  EXPECT_EQ(files(), before);

  // An open box does not bound a volume.
  run(47, {-3, 0.5F, 0}, {4, 0.5F, 0});
  EXPECT_EQ(files(), before);
  EXPECT_FALSE(erased(open));

  // Without a usable temporary folder nothing is tried.
  TALVO_BIND_PERMISSIONS();
  const std::string folder = qm_privateTmpDevice();
  ASSERT_EQ(chmod(folder.c_str(), 0500), 0);
  run(47, {4, 0.5F, 0}, {7, 0.5F, 0});
  chmod(folder.c_str(), 0700);
  EXPECT_NE(traced().find(folder + "/bool"), std::string::npos);
  EXPECT_EQ(files(), before);

  // Disjoint cubes have no common part.
  run(45, {4, 0.5F, 0}, {7, 0.5F, 0});
  EXPECT_EQ(files(), before);
  EXPECT_FALSE(erased(cube));
  EXPECT_FALSE(erased(apart));
  EXPECT_EQ(temporaryEntries(), temporary);
}

// Unit cubes A = [0,1]^3 and B shifted 0.5 in x as simple solids, picked
// on their outer sides; the result read back into its volume and box.
TEST_F(BooleanCommand, SolidOperandsGoAsEachCodeAsks) {
  struct Case {
    short command;
    bool firstErased;
    double volume;
    float lo, hi;  // in x
    int faces;
  };
  const Case cases[] = {{47, true, 1.5, 0, 1.5F, 6},   {45, true, 0.5, 0.5F, 1, 6},
                        {48, false, 0.5, 1, 1.5F, 6},  {49, true, 0.5, 1, 1.5F, 6},
                        {442, false, 0.5, 1, 1.5F, 6}, {46, true, 1.0, 0, 1.5F, 12}};
  float y = -6;
  const auto temporary = temporaryEntries();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    const long a = box(0, y, 1, y + 1);
    const long b = box(0.5F, y, 1.5F, y + 1);
    run(c.command, {0, y + 0.5F, 0}, {1.5F, y + 0.5F, 0});
    const long result = records();
    ASSERT_GT(result, b) << traced();
    EXPECT_EQ(record(result).geometryKind, GEOMETRY_COMPLEX_SOLID);
    EXPECT_EQ(record(result).applicationType, APPLICATION_NORMAL);
    const auto m = talvo_test::measureComplexSolid(static_cast<std::int32_t>(result));
    EXPECT_EQ(ksolid.sign, 'p');
    EXPECT_EQ(m.faces, c.faces);
    for (int corners : m.cornersPerFace) EXPECT_EQ(corners, 4);
    EXPECT_TRUE(m.closed);
    EXPECT_NEAR(m.volume, c.volume, 1e-6) << "faces turned outwards";
    EXPECT_NEAR(m.min[0], c.lo, 1e-6);
    EXPECT_NEAR(m.max[0], c.hi, 1e-6);
    EXPECT_NEAR(m.min[1], y, 1e-6);
    EXPECT_NEAR(m.max[2], 1, 1e-6);
    // An operand goes with its two surfaces.
    for (long n = a - 2; n <= a; ++n) EXPECT_EQ(erased(n), c.firstErased) << n;
    for (long n = b - 2; n <= b; ++n) EXPECT_TRUE(erased(n)) << n;
    EXPECT_EQ(global_KommandoModus, 0);
    EXPECT_EQ(temporaryEntries(), temporary);
    y += 2;
  }
}

// The texture of an operand's entry ("txt=") reaches the faces of the
// result that came from it.
TEST_F(BooleanCommand, AnOperandsTextureStaysOnItsFaces) {
  box(0, 0, 1, 1);
  long b = box(0.5F, 0, 1.5F, 1);
  qmCAD_SyncEntry2Model(nullptr, kSyncMark);
  ASSERT_NE(addnewattribut(nullptr, &b, "txt=holz.png;"), 0);
  qmCAD_SyncEntry2Model(nullptr, kSyncDraw);
  run(47, kPickA, kPickB);
  const long result = records();
  ASSERT_GT(result, b) << traced();
  const auto m = talvo_test::measureComplexSolid(static_cast<std::int32_t>(result));
  ASSERT_EQ(m.attributePerFace.size(), 6U);
  int textured = 0;
  for (const std::string& text : m.attributePerFace) {
    if (text == "txt=holz.png;") ++textured;
    else EXPECT_EQ(text, "");
  }
  EXPECT_EQ(textured, 5) << "all but the face x = 0, which is the plain operand's alone";
}

// The backup taken at the command start: "Zurück" brings both operands back
// and the result goes.
TEST_F(BooleanCommand, UndoBringsTheOperandsBack) {
  const auto autoBackup = zeichnung.Flag_AutoBackup;
  zeichnung.Flag_AutoBackup = 1;
  std::snprintf(talvosys.drawingDir, sizeof talvosys.drawingDir, "%s", dir_.c_str());
  std::snprintf(talvosys.drawingName, sizeof talvosys.drawingName, "plan");
  doautobackup(nullptr, 1);
  const long a = box(0, 0, 1, 1);
  const long b = box(0.5F, 0, 1.5F, 1);
  run(47, kPickA, kPickB);
  ASSERT_GT(records(), b) << traced();
  ASSERT_TRUE(erased(a));
  ASSERT_TRUE(erased(b));
  doautobackup(nullptr, -1);
  EXPECT_EQ(records(), b);
  EXPECT_FALSE(erased(a));
  EXPECT_FALSE(erased(b));
  zeichnung.Flag_AutoBackup = autoBackup;
}

TEST_F(BooleanCommand, AWallMergedWithACubeBecomesOneFreeSolid) {
  const long axis = wall();
  const long wallEnd = records();
  const long cube = box(0, 0, 1, 1);
  // A side line is a wall part, not the wall.
  const auto before = files();
  run(47, {0.5F, 1, 0}, {3, 0.12F, 0});
  EXPECT_NE(traced().find("Die beiden Körper können nicht bearbeitet werden."),
            std::string::npos);
  EXPECT_EQ(files(), before);

  run(47, {0.5F, 1, 0}, {3, 0, 0});
  const long result = records();
  ASSERT_GT(result, cube) << traced();
  EXPECT_EQ(record(result).geometryKind, GEOMETRY_COMPLEX_SOLID);
  long n = result;
  ASSERT_NE(functionreadindex_short(&n), 0);
  readattribut();
  EXPECT_STREQ(attribut, "");
  const auto m = talvo_test::measureComplexSolid(static_cast<std::int32_t>(result));
  EXPECT_TRUE(m.closed);
  EXPECT_NEAR(m.volume, 3.28, 1e-5);
  for (long k = axis; k <= wallEnd; ++k) EXPECT_TRUE(erased(k)) << k;
  for (long k = cube - 2; k <= cube; ++k) EXPECT_TRUE(erased(k)) << k;
}

// A bar through one face of a cube: each of its four long edges pierces
// that face once, and nothing else pierces a face of the other solid.
TEST_F(BooleanCommand, PiercingMarksWhereEdgesOfOneSolidCrossFacesOfAnother) {
  {
    BooleanSolidSet set;
    ASSERT_TRUE(set.isOpen());
    talvo_test::writeTempSolid(talvo_test::box({0, 0, 0}, {1, 1, 1}), 1);
    talvo_test::writeTempSolid(talvo_test::box({0.5, 0.25, 0.25}, {1.5, 0.75, 0.75}), 2);
    set.finish();
    EXPECT_EQ(functiondobooleanbeta_short(nullptr), 0);
  }
  std::set<std::array<float, 3>> centres;
  for (long n = 1; n <= records(); ++n) {
    const auto r = record(n);
    EXPECT_EQ(r.applicationType, APPLICATION_HELP_LINE);
    const auto l = talvo_test::drawingLine(dir_, n);
    EXPECT_NEAR(std::max(std::fabs(l.end[0] - l.start[0]), std::fabs(l.end[1] - l.start[1])),
                0.1F, 1e-5F);
    centres.insert({std::round((l.start[0] + l.end[0]) * 50) / 100,
                    std::round((l.start[1] + l.end[1]) * 50) / 100, l.start[2]});
  }
  EXPECT_EQ(centres, (std::set<std::array<float, 3>>{{1, 0.25F, 0.25F},
                                                     {1, 0.25F, 0.75F},
                                                     {1, 0.75F, 0.25F},
                                                     {1, 0.75F, 0.75F}}));
}

}  // namespace boolean_command_test
