// Layer moves with the parts of walls and solids, light and camera lines
// with their attribute texts and numbering, and the point handed over by
// the snap point command.
#include "construction_drawing.h"
#include "work_shapes.h"

#include "command_handlers.h"
#include "construction_commands.h"
#include "entity_writers.h"
#include "entry_assignments.h"
#include "solid_writers.h"
#include "qm_answers.h"
#include "qm_dim.h"
#include "qm_window_records.h"

#include <cstdio>
#include <string>
#include <vector>

namespace layer_moves_test {

using talvo_test::writeOutline;

// Calls the layer, solid, light, camera and snap point commands with a null widget and checks the
// records and globals they leave behind. SetUp makes layer 4 current and visible and selects
// window 1. line() and wall() write the starting entries, point() hands a point to a command's
// handler, and attributeOf() reads a stored text back from the data file. The light, camera and
// snap point handlers are first called with mode 1 and then receive their points.
class LayerMoves : public talvo_test::ConstructionDrawing {
 protected:
  void SetUp() override {
    ConstructionDrawing::SetUp();
    zeichnung.Layer = 4;
    zeichnung.layerVisible[4] = 1;
    zeichnung.currentWindow = 1;
    fenster[dim1(&fenster_ad, 1)].viewNumber = 1;
    fenster[dim1(&fenster_ad, 1)].perspective = 0;
    talvosys.matrixLevel = 0;
  }
  // The application type travels through the global cadindex, so it has to be set before the
  // writer runs. Returns the number of the new record.
  static long line(float y, std::uint8_t applicationType, const char* attribute = "") {
    cadindex.applicationType = applicationType;
    return functionaddnewline_lng(0, y, 0, 1, y, 0, 1, "black", "black", 1, 1, 1, attribute);
  }
  std::string attributeOf(long n) {
    const auto r = record(n);
    if (r.attributeOffset <= 0 || r.attributeLength <= 0) return "";
    const auto file = dataFile();
    return std::string(file.begin() + r.attributeOffset,
                       file.begin() + r.attributeOffset + r.attributeLength);
  }
  // A wall: axis 1, side lines 2 and 3, side surfaces 4 and 5, solid 6.
  void wall() {
    ASSERT_EQ(line(0, APPLICATION_WALL), 1);
    ASSERT_EQ(line(-0.1f, APPLICATION_WALL_LINE), 2);
    ASSERT_EQ(line(0.1f, APPLICATION_WALL_LINE), 3);
    ASSERT_EQ(writeOutline({{0, -0.1f, 0}, {1, -0.1f, 0}, {1, 0.1f, 0}}, APPLICATION_WALL_LINE), 4);
    ASSERT_EQ(writeOutline({{0, -0.1f, 2}, {1, -0.1f, 2}, {1, 0.1f, 2}}, APPLICATION_WALL_LINE), 5);
    long a = 4, b = 5;
    ASSERT_NE(solidgenerate2planes(nullptr, &a, &b, "p", ""), 0);
    ASSERT_EQ(functiongetmaxrecords_lng(), 6);
    long axis = 1;
    ASSERT_NE(functionreadindex_short(&axis), 0);
    ASSERT_NE(addnewattribut(nullptr, &axis, ">we=5 6;>ws=7 8;>wso=9;ww=-0.1 0.1;"), 0);
  }
  static void point(short (*handler)(Widget, short, short, float, float, float, short),
                    short command, float x, float y, float z) {
    handler(nullptr, command, 3, x, y, z, 1);
  }
};

TEST_F(LayerMoves, GroupMoveTakesTheWallPartsAlongButNotLooseEntries) {
  wall();
  const long loose = line(5, APPLICATION_NORMAL);
  // The axis alone is selected; the other five records of the wall have to follow it.
  select(1);
  qm_QueueAnswer(0);  // the group
  global_KommandoModus = 183;
  EXPECT_EQ(new_movelayer(nullptr, 183, 1, 0, 0, 0, 0), 0);
  for (long n = 1; n <= 6; ++n) EXPECT_EQ(record(n).layer, 4) << n;
  // The loose line stays on layer 1. That differs from the current layer 4, so a stray move would
  // show.
  EXPECT_EQ(record(loose).layer, 1);
}

TEST_F(LayerMoves, ComplexSolidMovesWithEveryFace) {
  const std::vector<std::vector<std::array<float, 3>>> cube = {
      {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}}, {{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}},
      {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}}, {{1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {1, 0, 1}},
      {{1, 1, 0}, {0, 1, 0}, {0, 1, 1}, {1, 1, 1}}, {{0, 1, 0}, {0, 0, 0}, {0, 0, 1}, {0, 1, 1}}};
  for (const auto& face : cube) select(writeOutline(face, APPLICATION_NORMAL_SURFACE));
  drawkomplexsolid(nullptr);
  ASSERT_EQ(functiongetmaxrecords_lng(), 7);
  short moved = 0;
  // Names the solid alone by its record number 7. The count comes back as 1 although the six faces
  // change their layer too.
  _changelayer(&moved, 9, 7);
  EXPECT_EQ(moved, 1);
  for (long n = 1; n <= 7; ++n) EXPECT_EQ(record(n).layer, 9) << n;
}

TEST_F(LayerMoves, LightLineCarriesColourAngleAndIntensity) {
  std::snprintf(zeichnung.OPENGL_Lightcolor, sizeof zeichnung.OPENGL_Lightcolor, "%s", "white");
  zeichnung.OPENGL_LightAngle = 30;
  zeichnung.OPENGL_LightIntensity = 100;
  global_KommandoModus = 439;
  EXPECT_EQ(new_light(nullptr, 439, 1, 0, 0, 0, 0), -1);
  point(new_light, 439, 0, 0, 3);
  // The value 2 means that the second point is awaited; it falls back to 1 once the line is
  // written.
  EXPECT_EQ(global_times, 2);
  point(new_light, 439, 2, 0, 0);
  EXPECT_EQ(global_times, 1);
  ASSERT_EQ(functiongetmaxrecords_lng(), 1);
  EXPECT_EQ(record(1).applicationType, APPLICATION_LIGHT_SOURCE);
  EXPECT_EQ(record(1).layer, 4);
  EXPECT_EQ(attributeOf(1), "ligc=white;liga=30;ligi=100;");
  const auto l = talvo_test::parseLine(dataFile(), static_cast<std::size_t>(record(1).dataOffset));
  EXPECT_EQ(l.start[2], 3.0f);
  EXPECT_EQ(l.end[0], 2.0f);
}

TEST_F(LayerMoves, CameraRunsNumberFromOne) {
  for (int run = 0; run < 2; ++run) {
    // The call with mode 1 restarts the numbering, while the second pair of points within a run
    // takes the next number, hence cam=1 and cam=2 twice.
    EXPECT_EQ(new_camera(nullptr, 50, 1, 0, 0, 0, 0), -1);
    for (int k = 0; k < 2; ++k) {
      point(new_camera, 50, 0, static_cast<float>(k), 0);
      point(new_camera, 50, 1, static_cast<float>(k), 0);
    }
  }
  const char* expected[] = {"cam=1;", "cam=2;", "cam=1;", "cam=2;"};
  ASSERT_EQ(functiongetmaxrecords_lng(), 4);
  for (long n = 1; n <= 4; ++n) {
    EXPECT_EQ(attributeOf(n), expected[n - 1]) << n;
    EXPECT_EQ(record(n).applicationType, APPLICATION_CAMERA_POINT);
  }
}

TEST_F(LayerMoves, SnapPointBecomesTheCurrentPointAndEnds) {
  // Set to a running command first, so that the 0 at the end shows that the command has ended
  // itself.
  global_KommandoModus = 137;
  EXPECT_EQ(new_schnapppunkt(nullptr, 137, 1, 0, 0, 0, 0), -1);
  point(new_schnapppunkt, 137, 1, 2, 3);
  EXPECT_EQ(talvosys.currentPoint[0], 1.0f);
  EXPECT_EQ(talvosys.currentPoint[2], 3.0f);
  EXPECT_EQ(global_KommandoModus, 0);
}

}  // namespace layer_moves_test
