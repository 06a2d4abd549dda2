// Elements placed, melted and replaced in real drawings: element drawings
// written through the writers into the test's library folder, the main
// drawing in a folder of its own. Covers the placement matrix of every
// placing command, the recursion refusal (also through "dir/" and a link),
// folders and names that an element may not name, melting lines, walls with
// a simple or a complex solid and their texts, the 1:1 insert, the
// replacement of an element's drawing and the bad inputs of each.
#include "construction_drawing.h"
#include "talvo_test.h"
#include "work_shapes.h"

#include "command_dispatch.h"
#include "command_handlers.h"
#include "construction_commands.h"
#include "element_commands.h"
#include "element_paths.h"
#include "entity_writers.h"
#include "solid_writers.h"
#include "surface_writers.h"

#include "qm_answers.h"
#include "qm_dim.h"
#include "qm_windows.h"
#include "qm_window_records.h"
#include "qm_work_records.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace elements_test {

namespace fs = std::filesystem;
using Matrix = std::array<float, 16>;

// Elements 0-2, 4-6 and 8-10 hold the images of the x, y and z axes, and 12-14 the translation. An
// element placed at (1, 2, 0) therefore differs from this only by 1 at index 12 and 2 at index 13.
constexpr Matrix kIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// Keeps the main drawing "plan" in dir_ and the element drawings in library_, a folder of its own
// below QM_LIB. Results are mostly read back through the record and data file helpers, with record
// numbers counted from 1.
class Elements : public talvo_test::ConstructionDrawing {
 protected:
  void SetUp() override {
    ConstructionDrawing::SetUp();
    // The name of the test's folder is reused below QM_LIB, so that tests do not share element
    // drawings.
    const std::string test = fs::path(dir_).filename().string();
    library_ = talvo_test::qmDir("QM_LIB") + "/" + test;
    fs::create_directories(library_);
    // Elements are only accepted from permitted folders, so the work directories must point to the
    // test's own ones before anything is placed.
    std::snprintf(zeichnung.workDirectory[WORKDIR_LIBRARY], 1024, "%s",
                  talvo_test::qmDir("QM_LIB").c_str());
    std::snprintf(zeichnung.workDirectory[WORKDIR_PROJECTS], 1024, "%s",
                  talvo_test::qmDir("QM_PRO").c_str());
    std::snprintf(zeichnung.workDirectory[WORKDIR_OPENINGS], 1024, "%s",
                  talvo_test::qmDir("QM_MAU").c_str());
    // This folder and name identify the current drawing; the recursion test places exactly this
    // pair into itself.
    std::snprintf(talvosys.drawingDir, sizeof talvosys.drawingDir, "%s", dir_.c_str());
    std::snprintf(talvosys.drawingName, sizeof talvosys.drawingName, "%s", "plan");
    zeichnung.currentWindow = 1;
    fenster[dim1(&fenster_ad, 1)].viewNumber = 1;
    // Both levels start at 0, the value that the melting tests expect to find again afterwards.
    talvosys.matrixLevel = 0;
    talvosys.nestingLevel = 0;
    zeichnung.Flag_UseFullElements = 1;
    // The line of the element drawing lies on layer 5.
    zeichnung.layerVisible[5] = 1;
    chooseElement(library_, "tuer");
  }

  // The placing commands take no folder or name as arguments; they read the choice from these two
  // fields.
  static void chooseElement(const std::string& folder, const std::string& name) {
    std::snprintf(zeichnung.elementDir, sizeof zeichnung.elementDir, "%s", folder.c_str());
    std::snprintf(zeichnung.elementName, sizeof zeichnung.elementName, "%s", name.c_str());
  }

  // Writes the drawing folder/name through the writers: `write` runs with it
  // as the current drawing and the target; the main drawing comes back.
  static void writeDrawing(const std::string& folder, const std::string& name,
                           const std::function<void()>& write) {
    // The current drawing is global state, so it is saved before the other one is opened and
    // restored after that one is closed. A failed ASSERT inside `write` only leaves the callback,
    // so closing and restoring still take place.
    fs::create_directories(folder);
    DrawingStackEntry saved{};
    saveCurrentDrawing(saved);
    // The index header and the current layer are kept separately from the stack entry. On the way
    // back the header is set before cadfile2z runs and the layer after it, so the layer of the
    // main drawing has the last word.
    const IndexHeader header = ih;
    const auto layer = zeichnung.Layer;
    ASSERT_TRUE(opencadfile(nullptr, folder.c_str(), name.c_str()));
    cadfile2z();
    write();
    closecadfile();
    restoreCurrentDrawing(saved);
    ih = header;
    cadfile2z();
    zeichnung.Layer = layer;
  }

  // The application type travels through the global cadindex, not through the argument list, and
  // must be set before the call. The result is the number of the new record, which the writers
  // below compare with the expected one because their attribute texts depend on it.
  static long line(float x1, float y1, float x2, float y2, std::uint8_t applicationType,
                   short layer = 1, const char* attribute = "") {
    cadindex.applicationType = applicationType;
    return functionaddnewline_lng(x1, y1, 0, x2, y2, 0, layer, "black", "black", 1, 1, 1,
                                  attribute);
  }

  // The element drawing: one line (1,1,0)-(2,1,0) on layer 5.
  void writeLineElement(const std::string& name = "tuer") {
    writeDrawing(library_, name, [] { ASSERT_EQ(line(1, 1, 2, 1, APPLICATION_NORMAL, 5), 1); });
  }

  // A wall: axis 1, side lines 2 and 3 (the first with a text of its own),
  // side surfaces 4 and 5, simple solid 6.
  void writeSimpleSolidWall(const std::string& name) {
    writeDrawing(library_, name, [] {
      ASSERT_EQ(line(0, 0, 1, 0, APPLICATION_WALL), 1);
      ASSERT_EQ(line(0, -0.1f, 1, -0.1f, APPLICATION_WALL_LINE, 1, "te=seite;"), 2);
      ASSERT_EQ(line(0, 0.1f, 1, 0.1f, APPLICATION_WALL_LINE), 3);
      ASSERT_TRUE(talvo_test::writeSimpleWallBody(4));
      long axis = 1;
      ASSERT_NE(addnewattribut(nullptr, &axis, ">we=5 6;>ws=7 8;>wso=9;ww=-0.1 0.1;"), 0);
    });
  }

  // A wall with a complex solid: axis 1, side lines 2 and 3, faces 4-9,
  // complex solid 10.
  void writeComplexSolidWall(const std::string& name) {
    writeDrawing(library_, name, [] {
      ASSERT_EQ(line(0, 0, 1, 0, APPLICATION_WALL), 1);
      ASSERT_EQ(line(0, 0, 1, 0, APPLICATION_WALL_LINE), 2);
      ASSERT_EQ(line(0, 1, 1, 1, APPLICATION_WALL_LINE), 3);
      const auto& cube = talvo_test::unitCubeFaces();
      // Entry 0 stays unused: the six faces occupy 1 to 6, which is why the array has seven
      // entries and the descriptor runs from 0 to 6.
      std::array<std::int32_t, 7> faces{};
      for (std::size_t k = 0; k < cube.size(); ++k)
        faces[k + 1] = talvo_test::writeOutline(cube[k], APPLICATION_NORMAL);
      ArrayDescriptor faces_ad{1, 4, {0, 0}, {0, 6}, "faces"};
      ASSERT_EQ(functionaddnewksolid_lng(nullptr, &faces_ad, faces.data(), 6, "p",
                                         APPLICATION_WALL_LINE, ""),
                10);
      long axis = 1;
      ASSERT_NE(addnewattribut(nullptr, &axis, ">we=5 6;>wso=13;ww=0 1;"), 0);
    });
  }

  // The 16 floats of the matrix follow directly after the fixed part of the element's data record.
  // They are read from the data file, so the test sees what was stored.
  Matrix matrixOf(long n) {
    const auto file = dataFile();
    const auto at = static_cast<std::size_t>(record(n).dataOffset) + kElementRecordSize;
    Matrix m{};
    for (std::size_t k = 0; k < 16; ++k) m[k] = talvo_test::getF32(file, at + 4 * k);
    return m;
  }
  talvo_test::FixtureLine lineAt(long n) {
    return talvo_test::parseLine(dataFile(), static_cast<std::size_t>(record(n).dataOffset));
  }
  // Erasing negates the data offset and leaves the record in place, so the numbers of later
  // records do not move.
  bool erased(long n) { return record(n).dataOffset < 0; }
  std::uint8_t elementFlags(long n) {
    return dataFile()[static_cast<std::size_t>(record(n).dataOffset) + 43];
  }

  // Step 3 hands over a given point. Step 1 starts a command and must come first; step 5 ends it.
  static void point(short command, float x, float y, float z) {
    new_elementplace(nullptr, command, 3, x, y, z, 1);
  }
  // One element placed with `command` through the given points.
  void place(short command, const std::vector<std::array<float, 3>>& points) {
    // The command mode is global and is set again for every run, since a command may reset it to
    // 0, as 104 does.
    global_KommandoModus = command;
    ASSERT_EQ(new_elementplace(nullptr, command, 1, 0, 0, 0, 0), -1);
    for (const auto& p : points) point(command, p[0], p[1], p[2]);
    new_elementplace(nullptr, command, 5, 0, 0, 0, 0);
  }
  // Placing writes a blank after these items. Replacing an element writes them without blanks, so
  // that test spells out its text itself.
  std::string inLibrary(const std::string& name) const {
    return "pfad=" + library_ + "; file=" + name + "; ";
  }

  std::string library_;
};

// The tolerance allows for rounding in computed directions and lengths; the message ends with the
// index of the deviating element.
void expectMatrix(const Matrix& actual, const Matrix& expected, const char* shows) {
  for (std::size_t k = 0; k < 16; ++k) EXPECT_NEAR(actual[k], expected[k], 1e-5) << shows << k;
}

TEST_F(Elements, EveryPlacingCommandWritesItsScaleAndHowItem) {
  writeLineElement();
  struct Case {
    short command;
    std::vector<std::array<float, 3>> points;
    Matrix matrix;
    const char* shows;
  };
  // The first distance L1 is 2 and the second distance L2 is 3. As they differ, the matrix shows
  // which length a command used for which axis.
  const std::vector<std::array<float, 3>> three = {{0, 0, 0}, {2, 0, 0}, {2, 3, 0}};
  // In the turned case p1-p2 points along +y, so the x axis maps to (0, 1, 0), and p3 lies on the
  // -x side, so the y axis maps to (-1, 0, 0). The distance of 2 leaves no trace because 97 does
  // not scale, and p1 becomes the translation (1, 1, 0).
  const Case cases[] = {
      {96, {{1, 2, 0}}, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 0, 1}, "96 at the point"},
      {97, three, kIdentity, "97 unscaled"},
      {98, three, {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1}, "98 by L1"},
      {99, three, {2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, "99 x by L1"},
      {100, three, {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1}, "100 x, z by L1, y by L2"},
      {102, three, {1, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, "102 y by L1"},
      {103, three, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1}, "103 z by L1"},
      {97,
       {{1, 1, 0}, {1, 3, 0}, {0, 3, 0}},
       {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 1, 1, 0, 1},
       "97 turned: x along p1-p2, y toward p3"},
  };
  long n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shows);
    place(c.command, c.points);
    ++n;
    // One record for each run, so n is both the expected count and the number of the element just
    // written.
    ASSERT_EQ(functiongetmaxrecords_lng(), n);
    EXPECT_EQ(record(n).geometryKind, GEOMETRY_ELEMENT);
    EXPECT_EQ(record(n).dataLength, 116u);
    expectMatrix(matrixOf(n), c.matrix, c.shows);
    EXPECT_EQ(attributeOf(n), inLibrary("tuer") + "how=" + std::to_string(c.command) + ";");
    EXPECT_EQ(global_times, 1) << "back to the first point";
  }
}

// Covers the commands that finish after one point and the case in which three points do not define
// a plane.
TEST_F(Elements, OnePointRepeatsTheOriginEndsAndCollinearPointsWriteNothing) {
  writeLineElement();
  global_KommandoModus = 96;
  ASSERT_EQ(new_elementplace(nullptr, 96, 1, 0, 0, 0, 0), -1);
  point(96, 1, 0, 0);
  point(96, 4, 5, 0);
  ASSERT_EQ(functiongetmaxrecords_lng(), 2);
  const Matrix a = matrixOf(1), b = matrixOf(2);
  // The first 12 elements hold the axes, which must be the same in both copies; only the
  // translation follows the new point.
  for (std::size_t k = 0; k < 12; ++k) EXPECT_EQ(a[k], b[k]) << k;
  EXPECT_EQ(b[12], 4.0f);
  EXPECT_EQ(b[13], 5.0f);
  EXPECT_EQ(elementFlags(2), 0) << "shown in full";
  // The setting changes while the command is running, and the next copy already follows it, so it
  // is read for each placement and not once at the start.
  zeichnung.Flag_UseFullElements = 0;
  point(96, 6, 5, 0);
  EXPECT_EQ(elementFlags(3), ELEMENT_PLACEHOLDER) << "written as a box";
  zeichnung.Flag_UseFullElements = 1;
  new_elementplace(nullptr, 96, 5, 0, 0, 0, 0);

  global_KommandoModus = 104;
  ASSERT_EQ(new_elementplace(nullptr, 104, 1, 0, 0, 0, 0), -1);
  // The point is deliberately away from the origin: 104 ignores it and writes the identity.
  point(104, 7, 8, 9);
  EXPECT_EQ(global_KommandoModus, 0) << "104 ends the command";
  ASSERT_EQ(functiongetmaxrecords_lng(), 4);
  expectMatrix(matrixOf(4), kIdentity, "104 at the origin");
  EXPECT_EQ(attributeOf(4), inLibrary("tuer") + "how=104;");
  new_elementplace(nullptr, 104, 5, 0, 0, 0, 0);

  global_KommandoModus = 97;
  ASSERT_EQ(new_elementplace(nullptr, 97, 1, 0, 0, 0, 0), -1);
  point(97, 0, 0, 0);
  point(97, 1, 0, 0);
  // Three points on the x axis give no direction for y. The command writes nothing and stays at
  // step 3, so a usable third point can still be given.
  point(97, 3, 0, 0);
  EXPECT_EQ(functiongetmaxrecords_lng(), 4) << "collinear: nothing written";
  EXPECT_EQ(global_times, 3);
  new_elementplace(nullptr, 97, 5, 0, 0, 0, 0);
  EXPECT_EQ(talvosys.rubberBandOn, 0);
}

TEST_F(Elements, TypedScaleAsksAgainUntilThreeValuesAndSmallValuesCountAsOne) {
  writeLineElement();
  const std::size_t before = traced().size();
  // The answers must be queued before the command runs, because it asks while it is placing. Each
  // attempt uses up two entries, the key and then the text.
  qm_QueueAnswer(-1);
  qm_QueueTextAnswer("1 2");
  qm_QueueAnswer(-1);
  // The first text had two values and was refused. In this one 0 counts as 1 and the formula 1+2
  // gives 3, so the scale is 1, 2, 3.
  qm_QueueTextAnswer("0 2 1+2");
  // L1 is 2 here but does not show in the matrix: with 101 the points only give position and
  // direction.
  place(101, {{0, 0, 0}, {2, 0, 0}, {2, 3, 0}});
  EXPECT_NE(traced().find("Geben Sie die Werte in dem Format 'X Y Z' korrekt ein. ", before),
            std::string::npos);
  ASSERT_EQ(functiongetmaxrecords_lng(), 1);
  expectMatrix(matrixOf(1), {1, 0, 0, 0, 0, 2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 1}, "typed 1 2 3");
  EXPECT_EQ(attributeOf(1), inLibrary("tuer") + "how=101;");

  // Kept for the next run; a cancelled question keeps it.
  qm_QueueAnswer(0);
  place(101, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
  expectMatrix(matrixOf(2), {1, 0, 0, 0, 0, 2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 1}, "kept");

  // The decimal comma, also inside a formula.
  qm_QueueAnswer(-1);
  // Blanks separate the values, so a comma can only be a decimal sign: 1,5 is 1.5 and 0,5*6 gives
  // 3.
  qm_QueueTextAnswer("1,5 2 0,5*6");
  place(101, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
  expectMatrix(matrixOf(3), {1.5, 0, 0, 0, 0, 2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 1}, "decimal comma");
}

// The same folder is given plainly, with a trailing slash and through a link. Comparing the
// spelled paths would catch only the first, and the other two would let a drawing contain itself.
TEST_F(Elements, DrawingPlacedIntoItselfIsRefusedHoweverItIsNamed) {
  const std::string link = library_ + "/zum_plan";
  fs::create_directory_symlink(dir_, link);
  const std::string names[] = {dir_, dir_ + "/", link};
  for (const std::string& folder : names) {
    SCOPED_TRACE(folder);
    // The window calls are counted on from here, so that a notice from the previous spelling is
    // not taken for this one.
    const int calls = qmVw_LastInformationWindowCall().calls;
    // Starts at -1 so that the 0 set by the refused call can be told from an untouched variable.
    long n = -1;
    EXPECT_EQ(elementdispwrite(nullptr, folder.c_str(), "plan", "how=96;", 1, 1, 1, 0, 0, 0, 1,
                               0, 0, 0, 0, -1, &n),
              0);
    EXPECT_EQ(n, 0);
    const InformationWindowCall& call = qmVw_LastInformationWindowCall();
    EXPECT_EQ(call.calls, calls + 1);
    EXPECT_EQ(call.title, "Platziere Element.");
    // The notice repeats the folder as the caller spelled it, not in its resolved form.
    EXPECT_EQ(call.heading, "Sie dürfen nicht dieselbe Zeichnung " + folder +
                                "/plan ineinander einfügen.");
    EXPECT_NE(traced().find("Dieses würde eine endlose Rekursion auslösen."), std::string::npos);
  }
  EXPECT_EQ(functiongetmaxrecords_lng(), 0) << "nothing written";
}

TEST_F(Elements, AFolderNamedThroughALinkIsStoredAsTheFolderItIs) {
  writeLineElement();
  // The link lies below the projects directory and leads into the library.
  const std::string link =
      talvo_test::qmDir("QM_PRO") + "/" + fs::path(library_).filename().string();
  fs::create_directory_symlink(library_, link);
  chooseElement(link, "tuer");
  place(96, {{0, 0, 0}});
  ASSERT_EQ(functiongetmaxrecords_lng(), 1);
  // The text holds the resolved folder, so the element does not depend on the link, and melting
  // finds its drawing by that text.
  EXPECT_EQ(attributeOf(1), inLibrary("tuer") + "how=96;");
  ASSERT_EQ(_meltelement(nullptr, 1), -1);
  EXPECT_EQ(functiongetmaxrecords_lng(), 2);
}

TEST_F(Elements, FoldersAndNamesAnElementMayNotNameWriteNothing) {
  writeLineElement();
  const std::string outside = dir_ + "_outside";
  fs::create_directories(outside);
  struct Case {
    std::string folder, name, message;
  };
  // The first folder begins with the library's path but climbs out of it, so comparing the
  // beginning of the path is not enough. The last two contain ";" or "=", which separate the items
  // of the attribute text and would break it up when it is read.
  const Case cases[] = {
      {library_ + "/../../..", "tuer", "Undefiniertes Verzeichnis " + library_ + "/../../../tuer"},
      {outside, "tuer", "Undefiniertes Verzeichnis " + outside + "/tuer"},
      {library_, "a;b", "Der Name \"a;b\" des Elements enthält \";\" oder \"=\"."},
      {library_ + "=x", "tuer", "enthält \";\" oder \"=\"."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder + " " + c.name);
    // The trace keeps growing, so the search starts here and a message from an earlier case cannot
    // satisfy it.
    const std::size_t before = traced().size();
    long n = -1;
    EXPECT_EQ(elementdispwrite(nullptr, c.folder.c_str(), c.name.c_str(), "", 1, 1, 1, 0, 0, 0, 1,
                               0, 0, 0, 0, -1, &n),
              0);
    EXPECT_NE(traced().find(c.message, before), std::string::npos) << traced().substr(before);
  }
  EXPECT_EQ(functiongetmaxrecords_lng(), 0);
}

TEST_F(Elements, MeltingPlacesTheLinesOnTheirLayerAndErasesTheElement) {
  writeLineElement();
  // L1 = 2 and L2 = 3 scale x by 2 and y by 3, so the line (1,1)-(2,1) must arrive at (2,3)-(4,3).
  place(100, {{0, 0, 0}, {2, 0, 0}, {2, 3, 0}});
  ASSERT_EQ(functiongetmaxrecords_lng(), 1);
  select(1);
  qm_QueueAnswer(0);  // the group
  global_KommandoModus = 193;
  EXPECT_EQ(new_elementchange(nullptr, 193, 1, 0, 0, 0, 0), 0);
  // The erased element keeps record 1, so the melted line is record 2.
  ASSERT_EQ(functiongetmaxrecords_lng(), 2);
  EXPECT_TRUE(erased(1));
  const auto copy = lineAt(2);
  EXPECT_EQ(record(2).layer, 5);
  EXPECT_NEAR(copy.start[0], 2, 1e-5);
  EXPECT_NEAR(copy.start[1], 3, 1e-5);
  EXPECT_NEAR(copy.end[0], 4, 1e-5);
  EXPECT_NEAR(copy.end[1], 3, 1e-5);
  // Melting opens the element's drawing for a while; the levels, the drawing name and the layer
  // show that the main drawing is fully back.
  EXPECT_EQ(talvosys.nestingLevel, 0);
  EXPECT_EQ(talvosys.matrixLevel, 0);
  EXPECT_STREQ(talvosys.drawingName, "plan");
  EXPECT_EQ(zeichnung.Layer, 1) << "the current layer comes back";
}

// The element itself occupies record 1, so the parts move up by one and the references must
// follow: "wso=13" becomes 14 and "we=5 6" becomes 6 and 7. Left unchanged, they would name the
// wrong records.
TEST_F(Elements, MeltingAWallWithAComplexSolidRenamesItsSolid) {
  writeComplexSolidWall("wand");
  chooseElement(library_, "wand");
  place(104, {{0, 0, 0}});
  ASSERT_EQ(functiongetmaxrecords_lng(), 1);
  ASSERT_EQ(_meltelement(nullptr, 1), -1);
  // Axis 2, side lines 3 and 4, faces 5-10, complex solid 11.
  ASSERT_EQ(functiongetmaxrecords_lng(), 11);
  EXPECT_EQ(record(11).geometryKind, GEOMETRY_COMPLEX_SOLID);
  const std::string axis = attributeOf(2);
  EXPECT_NE(axis.find(">wso=14;"), std::string::npos) << axis;
  EXPECT_NE(axis.find(">we=6 7;"), std::string::npos) << axis;
  EXPECT_EQ(record(3).applicationType, APPLICATION_WALL_LINE);
  // Searching backwards from position 0 tests only whether the text begins with this item.
  EXPECT_EQ(attributeOf(5).rfind(">>s=", 0), 0u) << "faces keep their chain";
  // _meltelement only adds the copies. The erasing seen in the other melting tests is done by the
  // commands that call it.
  EXPECT_FALSE(erased(1)) << "the element entry is the caller's";
}

// Here the parts also change their order: the solid is written after its surfaces in the element
// but comes before them in the melted copy. The solid's reference thus drops from 9 to 8 while
// those of the surfaces rise from 7 and 8 to 9 and 10, so adding a fixed amount to the old
// references would fail.
TEST_F(Elements, MeltingAWallWithASimpleSolidKeepsThePartsAndTheirTexts) {
  writeSimpleSolidWall("wand");
  chooseElement(library_, "wand");
  global_KommandoModus = 96;
  ASSERT_EQ(new_elementplace(nullptr, 96, 1, 0, 0, 0, 0), -1);
  point(96, 10, 0, 0);
  new_elementplace(nullptr, 96, 5, 0, 0, 0, 0);
  ASSERT_EQ(_meltelement(nullptr, 1), -1);
  // Axis 2, side lines 3 and 4, solid 5 with surfaces 6 and 7.
  ASSERT_EQ(functiongetmaxrecords_lng(), 7);
  const std::string axis = attributeOf(2);
  EXPECT_NE(axis.find(">we=6 7;"), std::string::npos) << axis;
  EXPECT_NE(axis.find(">ws=9 10;"), std::string::npos) << axis;
  EXPECT_NE(axis.find(">wso=8;"), std::string::npos) << axis;
  EXPECT_EQ(record(5).geometryKind, GEOMETRY_SOLID);
  EXPECT_EQ(attributeOf(3), "te=seite;") << "a part's text travels with it";
  EXPECT_EQ(attributeOf(4), "");
  // The element was placed at x = 10, and both the axis and the vertices of the surface must have
  // moved there.
  EXPECT_NEAR(lineAt(2).start[0], 10, 1e-5);
  EXPECT_NEAR(vertices(6)[0][0], 10, 1e-5);
}

// One valid element gets a series of unusable texts. Melting must refuse each with its own message
// and leave the element and the nesting level as they were, which also lets the next case reuse
// the same element.
TEST_F(Elements, ElementsThatNameNoDrawingStayWithANotice) {
  writeLineElement();
  place(104, {{0, 0, 0}});
  const long placed = 1;
  struct Case {
    std::string text, message;
  };
  // The folder name of 1100 characters is longer than the 1024 bytes of a work directory entry,
  // and its notice must still show the whole path. The last two texts lack the folder and the
  // name.
  const Case cases[] = {
      {"pfad=" + library_ + ";file=fehlt;",
       "Undefiniertes Verzeichnis " + library_ + "/fehlt.iii"},
      {"pfad=" + library_ + "/..;file=tuer;",
       "Undefiniertes Verzeichnis " + library_ + "/../tuer.iii"},
      {"pfad=/etc;file=passwd;", "Undefiniertes Verzeichnis /etc/passwd.iii"},
      {"pfad=" + library_ + "/" + std::string(1100, 'a') + ";file=tuer;",
       "Undefiniertes Verzeichnis " + library_ + "/" + std::string(1100, 'a') + "/tuer.iii"},
      {"file=tuer;", "Undefiniertes Elementverzeichnis"},
      {"pfad=" + library_ + ";", "Undefinierter Elementname"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    long n = placed;
    ASSERT_NE(addnewattribut(nullptr, &n, c.text.c_str()), 0);
    const std::size_t before = traced().size();
    select(placed);
    qm_QueueAnswer(0);  // the group
    EXPECT_EQ(new_elementchange(nullptr, 193, 1, 0, 0, 0, 0), 0);
    EXPECT_NE(traced().find(c.message, before), std::string::npos) << traced().substr(before);
    EXPECT_FALSE(erased(placed));
    EXPECT_EQ(functiongetmaxrecords_lng(), 1);
    EXPECT_EQ(talvosys.nestingLevel, 0);
  }
}

// The answer 0 declines and -1 agrees. Declining must leave the drawing without even a temporary
// record.
TEST_F(Elements, InsertOneToOneMeltsAtTheOriginOnlyWhenAsked) {
  writeLineElement("hilfe");
  qm_QueueAnswer(0);  // "Nein"
  insertelement1zu1(nullptr, "Übernehmen?", library_.c_str(), "hilfe");
  EXPECT_EQ(functiongetmaxrecords_lng(), 0);

  // No answer is queued for this call because the missing drawing ends it before the question.
  insertelement1zu1(nullptr, "Übernehmen?", library_.c_str(), "fehlt");
  EXPECT_EQ(functiongetmaxrecords_lng(), 0) << "no drawing, no question";

  qm_QueueAnswer(-1);
  insertelement1zu1(nullptr, "Übernehmen?", library_.c_str(), "hilfe");
  // The drawing is first placed as element 1 and then melted, which erases the element and leaves
  // the line as record 2. Its ends keep x = 1 and 2, since the placement neither moves nor scales.
  ASSERT_EQ(functiongetmaxrecords_lng(), 2);
  EXPECT_TRUE(erased(1));
  EXPECT_NEAR(lineAt(2).start[0], 1, 1e-6);
  EXPECT_NEAR(lineAt(2).end[0], 2, 1e-6);
  EXPECT_EQ(record(2).layer, 5);
}

TEST_F(Elements, ReplacingNamesTheChosenDrawingAndDropsTheOtherItems) {
  writeLineElement();
  writeLineElement("fenster");
  place(97, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
  select(1);
  qm_QueueAnswer(-1);
  // The dialog returns a full path with its extension. The command splits it into folder and name
  // and drops ".iii" for the attribute text.
  qm_QueueTextAnswer((library_ + "/fenster.iii").c_str());
  qm_QueueAnswer(0);  // the group
  EXPECT_EQ(new_elementchange(nullptr, 196, 1, 0, 0, 0, 0), 0);
  // The whole text is replaced, so the "how=97" item from placing is gone.
  EXPECT_EQ(attributeOf(1), "pfad=" + library_ + ";file=fenster;");
  // The matrix is stored in the data record and not in the text, so exchanging the drawing does
  // not move the element.
  const Matrix kept = matrixOf(1);
  expectMatrix(kept, kIdentity, "the placement stays");

  // A name that would forge an item is refused; the text stays.
  const std::size_t before = traced().size();
  qm_QueueAnswer(-1);
  // Stored as it is, this name would add a "how" item of its own to the text. No answer for the
  // group is queued, because the refusal comes before that question.
  qm_QueueTextAnswer((library_ + "/a;how=1.iii").c_str());
  EXPECT_EQ(new_elementchange(nullptr, 196, 1, 0, 0, 0, 0), 0);
  EXPECT_NE(traced().find("Der Name \"a;how=1\" des Elements enthält \";\" oder \"=\".", before),
            std::string::npos);
  EXPECT_EQ(attributeOf(1), "pfad=" + library_ + ";file=fenster;");
}

}  // namespace elements_test
