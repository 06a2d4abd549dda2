// Layer moves with the parts of walls and solids, light and camera lines
// with their attribute texts and numbering, the point handed over by the
// snap point command, the current parameters applied to entries and their
// parts by mode (protected line types, fill colour only), and the display
// switches of elements.
#include "construction_drawing.h"
#include "work_shapes.h"

#include "command_handlers.h"
#include "construction_commands.h"
#include "entity_writers.h"
#include "surface_writers.h"
#include "entry_assignments.h"
#include "solid_writers.h"
#include "qm_answers.h"
#include "qm_vdisk.h"
#include "qm_window_records.h"
#include "qm_dim.h"
#include "qm_window_records.h"

#include <cstdio>
#include <string>
#include <vector>

namespace layer_moves_test {

using talvo_test::writeOutline;

// Shared fixture for the tests below. The current layer is 4, while line() puts its entries on
// layer 1, so a test can tell a moved entry from an untouched one by comparing 4 with 1.
class LayerMoves : public talvo_test::ConstructionDrawing {
 protected:
  void SetUp() override {
    // The base setup has to run first; the values below are set on top of the state it leaves.
    ConstructionDrawing::SetUp();
    zeichnung.Layer = 4;
    zeichnung.layerVisible[4] = 1;
    zeichnung.currentWindow = 1;
    fenster[dim1(&fenster_ad, 1)].viewNumber = 1;
    fenster[dim1(&fenster_ad, 1)].perspective = 0;
    talvosys.matrixLevel = 0;
  }
  // The writer has no parameter for the application type and takes it from the global cadindex, so
  // that must be set before the call. The return value is the number of the new entry.
  static long line(float y, std::uint8_t applicationType, const char* attribute = "") {
    cadindex.applicationType = applicationType;
    return functionaddnewline_lng(0, y, 0, 1, y, 0, 1, "black", "black", 1, 1, 1, attribute);
  }
  // A wall: axis 1, side lines 2 and 3, side surfaces 4 and 5, solid 6.
  void wall() {
    // Needs an empty drawing, because the entry numbers are fixed. A failing ASSERT here leaves
    // only this helper; the calling test carries on.
    ASSERT_EQ(line(0, APPLICATION_WALL), 1);
    ASSERT_EQ(line(-0.1f, APPLICATION_WALL_LINE), 2);
    ASSERT_EQ(line(0.1f, APPLICATION_WALL_LINE), 3);
    ASSERT_EQ(writeOutline({{0, -0.1f, 0}, {1, -0.1f, 0}, {1, 0.1f, 0}}, APPLICATION_WALL_LINE), 4);
    ASSERT_EQ(writeOutline({{0, -0.1f, 2}, {1, -0.1f, 2}, {1, 0.1f, 2}}, APPLICATION_WALL_LINE), 5);
    long a = 4, b = 5;
    ASSERT_NE(solidgenerate2planes(nullptr, &a, &b, "p", ""), 0);
    ASSERT_EQ(functiongetmaxrecords_lng(), 6);
    long axis = 1;
    // Loads the axis entry into cadindex before its attribute text is extended.
    ASSERT_NE(functionreadindex_short(&axis), 0);
    ASSERT_NE(addnewattribut(nullptr, &axis, ">we=5 6;>ws=7 8;>wso=9;ww=-0.1 0.1;"), 0);
  }
  // Hands one point to a command handler. The third argument is 3 here, whereas the calls that
  // start a command pass 1 and zero coordinates.
  static void point(short (*handler)(Widget, short, short, float, float, float, short),
                    short command, float x, float y, float z) {
    handler(nullptr, command, 3, x, y, z, 1);
  }
};

TEST_F(LayerMoves, GroupMoveTakesTheWallPartsAlongButNotLooseEntries) {
  wall();
  const long loose = line(5, APPLICATION_NORMAL);
  select(1);
  // The answer must be queued before the handler runs, since the handler asks its question during
  // the call.
  qm_QueueAnswer(0);  // the group
  global_KommandoModus = 183;
  EXPECT_EQ(new_movelayer(nullptr, 183, 1, 0, 0, 0, 0), 0);
  // Only the axis was selected, so entries 2 to 6 can reach layer 4 only through the wall items in
  // its attribute text.
  for (long n = 1; n <= 6; ++n) EXPECT_EQ(record(n).layer, 4) << n;
  EXPECT_EQ(record(loose).layer, 1);
}

TEST_F(LayerMoves, ComplexSolidMovesWithEveryFace) {
  const auto& cube = talvo_test::unitCubeFaces();
  for (const auto& face : cube) select(writeOutline(face, APPLICATION_NORMAL_SURFACE));
  drawkomplexsolid(nullptr);
  ASSERT_EQ(functiongetmaxrecords_lng(), 7);
  short moved = 0;
  // The call names just the solid, entry 7. The counter ends at 1 although seven entries change
  // layer, so the faces are not counted.
  _changelayer(&moved, 9, 7);
  EXPECT_EQ(moved, 1);
  for (long n = 1; n <= 7; ++n) EXPECT_EQ(record(n).layer, 9) << n;
}

TEST_F(LayerMoves, LightLineCarriesColourAngleAndIntensity) {
  std::snprintf(zeichnung.OPENGL_Lightcolor, sizeof zeichnung.OPENGL_Lightcolor, "%s", "white");
  zeichnung.OPENGL_LightAngle = 30;
  zeichnung.OPENGL_LightIntensity = 100;
  global_KommandoModus = 439;
  // The start call returns -1 while the command still waits for points; the group move above
  // returns 0 when it is done.
  EXPECT_EQ(new_light(nullptr, 439, 1, 0, 0, 0, 0), -1);
  point(new_light, 439, 0, 0, 3);
  // The first point moves the counter to 2 and writes no entry that is checked yet; the second
  // completes the line and sets it back to 1, ready for another.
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
  // Each run draws two lines from four points. The start call restarts the numbering, so the
  // second run yields cam=1 and cam=2 again instead of 3 and 4.
  for (int run = 0; run < 2; ++run) {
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
  // Set to a nonzero mode so that the 0 expected at the end shows that a single point finishes the
  // command.
  global_KommandoModus = 137;
  EXPECT_EQ(new_schnapppunkt(nullptr, 137, 1, 0, 0, 0, 0), -1);
  point(new_schnapppunkt, 137, 1, 2, 3);
  EXPECT_EQ(talvosys.currentPoint[0], 1.0f);
  EXPECT_EQ(talvosys.currentPoint[2], 3.0f);
  EXPECT_EQ(global_KommandoModus, 0);
}

class ParameterChange : public LayerMoves {
 protected:
  std::uint8_t lineTypeOf(long n) {
    return talvo_test::parseLine(dataFile(), static_cast<std::size_t>(record(n).dataOffset))
        .lineType;
  }
  // Overwrites the whole line header of an entry in place, so the colours have to be filled in
  // again and every field not set here falls back to its default. The number is taken by value
  // because the index reader needs an address.
  static void lineType(long n, std::uint8_t type) {
    ASSERT_NE(functionreadindex_short(&n), 0);
    LineHeader header{};
    header.lineType = type;
    std::snprintf(header.color, sizeof header.color, "%s", "black");
    std::snprintf(header.secondColor, sizeof header.secondColor, "%s", "black");
    std::array<std::uint8_t, kLineHeaderSize> bytes{};
    encodeRecord(header, bytes);
    ASSERT_EQ(vdisk_fseek(talvosys.dataHandle, cadindex.dataOffset, 0), 0);
    // One block of the header's size is written, hence the expected result of 1.
    ASSERT_EQ(vdisk_fwrite(bytes.data(), static_cast<long>(bytes.size()), 1, talvosys.dataHandle),
              1);
  }
};

TEST_F(ParameterChange, LineTypeModeKeepsProtectedLineTypes) {
  const long jump = line(0, APPLICATION_NORMAL), plain = line(1, APPLICATION_NORMAL);
  // line() creates entries of line type 1, so the protected type 255 has to be patched in
  // afterwards.
  lineType(jump, 255);
  zeichnung.LineType = 7;
  _doparameterattraktualisierung(nullptr, jump, 2);
  _doparameterattraktualisierung(nullptr, plain, 2);
  EXPECT_EQ(lineTypeOf(jump), 255);
  EXPECT_EQ(lineTypeOf(plain), 7);
}

TEST_F(ParameterChange, WallModeZeroChangesTheSideLinesButNotTheAxisLineType) {
  wall();
  zeichnung.LineType = 7;
  zeichnung.Line_Pen = 3;
  select(1);
  qm_QueueAnswer(0);  // the group
  zeichnung.parameterChangeMode = 0;
  EXPECT_EQ(new_parameterchange(nullptr, 345, 1, 0, 0, 0, 0), 0);
  EXPECT_EQ(lineTypeOf(1), 1);
  EXPECT_EQ(lineTypeOf(2), 7);
  EXPECT_EQ(lineTypeOf(3), 7);
  // The new pen shows that the change did reach the axis, even though its line type stayed 1.
  EXPECT_EQ(talvo_test::parseLine(dataFile(), static_cast<std::size_t>(record(1).dataOffset)).pen,
            3);
  // The solid's surfaces follow: their start vertices keep line type 0.
  const auto file = dataFile();
  const std::size_t surface = static_cast<std::size_t>(record(4).dataOffset);
  // The first vertex starts 47 bytes into the surface data, each vertex takes 36 bytes and its
  // line type sits at byte 20. The two checks therefore read bytes 67 and 103.
  EXPECT_EQ(file[surface + 47 + 20], 0) << "contour start keeps line type 0";
  EXPECT_EQ(file[surface + 47 + 36 + 20], 7);
  EXPECT_NE(attributeOf(1).find(">we=5 6;"), std::string::npos) << "wall items kept";
}

TEST_F(ParameterChange, FillColourModeChangesOnlyTheSurfaceHeader) {
  cadindex.applicationType = APPLICATION_NORMAL_SURFACE;
  const long n = functionaddnewpolygcircle_short(nullptr, 0, 0, 0, 1, 360, 0, 0, 1, 1, 0, 0, 1, 0,
                                                 0, 1, 0, 0, "");
  ASSERT_GT(n, 0);
  const auto before = dataFile();
  std::snprintf(zeichnung.Surface_FillColor, sizeof zeichnung.Surface_FillColor, "%s", "red");
  // A differing line type is set as well, so the byte comparison below would reveal it if this
  // mode applied more than the fill colour.
  zeichnung.LineType = 7;
  _doparameterattraktualisierung(nullptr, n, 5);
  const auto after = dataFile();
  // Equal sizes also keep the index into both copies valid in the loop below.
  ASSERT_EQ(before.size(), after.size());
  const std::size_t at = static_cast<std::size_t>(record(n).dataOffset);
  EXPECT_EQ(std::string(after.begin() + static_cast<long>(at) + 20,
                        after.begin() + static_cast<long>(at) + 23),
            "red");
  for (std::size_t k = 0; k < after.size(); ++k) {
    // Skips the 20 bytes of the fill colour field, 20 to 39 of the surface data; every other byte
    // of the file must be unchanged.
    if (k >= at + 20 && k < at + 40) continue;
    EXPECT_EQ(before[k], after[k]) << k;
  }
}

class ElementSwitches : public LayerMoves {
 protected:
  long element() {
    PlacementMatrix identity{};
    // Indices 0, 5, 10 and 15 are the diagonal of the 4 by 4 matrix.
    for (int k = 0; k < 4; ++k) identity.values[k * 5] = 1;
    long n = 0;
    addnewelement("/lib", "tuer", &identity, "how=96;", &n);
    return n;
  }
  // Reads the flag byte at offset 43 of the element data from the current file contents, so each
  // call sees the latest state.
  std::uint8_t elementFlags(long n) {
    return dataFile()[static_cast<std::size_t>(record(n).dataOffset) + 43];
  }
};

TEST_F(ElementSwitches, WholeDrawingGroupAndDimensionBits) {
  const long a = element(), b = element();
  ASSERT_GT(a, 0);
  ASSERT_GT(b, 0);
  EXPECT_EQ(new_changeelement2platzhalter(nullptr, 187, 1, 0, 0, 0, 0), 0) << "no question";
  EXPECT_EQ(elementFlags(a) & ELEMENT_PLACEHOLDER, ELEMENT_PLACEHOLDER);
  EXPECT_EQ(elementFlags(b) & ELEMENT_PLACEHOLDER, ELEMENT_PLACEHOLDER);

  // This selection serves the commands 136, 189 and 190, but each of them asks again and needs its
  // own queued answer.
  select(a);
  qm_QueueAnswer(0);  // the group
  EXPECT_EQ(new_changeelement2platzhalter(nullptr, 136, 1, 0, 0, 0, 0), 0);
  EXPECT_EQ(elementFlags(a), 0);
  EXPECT_EQ(elementFlags(b), ELEMENT_PLACEHOLDER) << "not selected";

  qm_QueueAnswer(0);
  new_changeelement2platzhalter(nullptr, 189, 1, 0, 0, 0, 0);
  EXPECT_EQ(elementFlags(a), 2) << "dimension chains off";
  qm_QueueAnswer(0);
  new_changeelement2platzhalter(nullptr, 190, 1, 0, 0, 0, 0);
  EXPECT_EQ(elementFlags(a), 0);

  short changed = 0;
  // b still carries the placeholder bit from command 187, so the first call has something to
  // clear. The second finds the flags already as wanted and leaves the counter at 0.
  _changeelement(nullptr, 0, 0, b, &changed);
  EXPECT_EQ(changed, 1);
  changed = 0;
  _changeelement(nullptr, 0, 0, b, &changed);
  EXPECT_EQ(changed, 0) << "no change, no rewrite";
}

}  // namespace layer_moves_test
