// The element-library maintenance run on a library tree of small drawings
// under the test's own QM_LIB, with standard output captured.
#include "drawing_fixture.h"
#include "frame_drawing.h"
#include "text_settings.h"
#include "talvo_test.h"
#include "program_driver.h"

#include "drawing_files.h"
#include "drawing_management.h"
#include "drawing_records.h"
#include "library_maintenance.h"

#include "qm_kernel_arrays.h"
#include "qm_parameters.h"
#include "qm_settings.h"
#include "qm_system.h"
#include "qm_window_layout.h"
#include "qm_window_records.h"
#include "qm_answers.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using talvo_test::Bytes;
using talvo_test::contains;
using talvo_test::fileExists;
using talvo_test::FixtureDrawing;
using talvo_test::FixtureIndexRecord;
using talvo_test::FixtureVertex;

// A flat rectangle surface at height z.
Bytes boxSide(float width, float depth, float z) {
  std::vector<FixtureVertex> points(4);
  const float xs[] = {0, width, width, 0}, ys[] = {0, 0, depth, depth};
  for (int i = 0; i < 4; ++i) {
    points[i].x = xs[i];
    points[i].y = ys[i];
    points[i].z = z;
  }
  return talvo_test::surfaceImage(points);
}

// A drawing of a box: a solid of two rectangle surfaces, the bottom at 0
// and the top at `height` (flat: only a line across the rectangle).
void writeBox(const std::string& directory, const std::string& name, float width, float depth,
              float height) {
  fs::create_directories(directory);
  FixtureDrawing drawing;
  if (height == 0) {
    drawing.addLine(talvo_test::lineOf({0, 0, 0}, {width, depth, 0}));
  } else {
    FixtureIndexRecord surface;
    surface.geometryKind = GEOMETRY_SURFACE;
    drawing.add(boxSide(width, depth, 0), surface);
    drawing.add(boxSide(width, depth, height), surface);
    FixtureIndexRecord solid;
    solid.geometryKind = GEOMETRY_SOLID;
    drawing.add(talvo_test::simpleSolidImage(1 + 3, 2 + 3), solid);
  }
  drawing.write(directory, name);
}

// The names of the drawing files (".iii") of a folder, without extension.
std::set<std::string> drawingsIn(const std::string& directory) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory))
    if (entry.path().extension() == ".iii") names.insert(entry.path().stem().string());
  return names;
}

// Every file of the tree with its bytes.
std::vector<std::pair<std::string, std::string>> treeBytes(const std::string& root) {
  std::vector<std::pair<std::string, std::string>> files;
  for (const auto& entry : fs::recursive_directory_iterator(root))
    if (entry.is_regular_file())
      files.emplace_back(entry.path().string(), talvo_test::readFile(entry.path().string()));
  std::sort(files.begin(), files.end());
  return files;
}

// The run in the CAD frame: the library drawings are displayed (their
// extent comes from the display list) and their icons drawn.
class LibraryMaintenance : public talvo_test::CadFrameTest {
 protected:
  // The tree window takes the focus and the pointer: on an X server of its
  // own, where no other test's window takes them.
  const talvo_test::PrivateDisplay ownDisplay_;
  // Error windows take the keyboard focus.
  talvo_test::PointerLock pointerLock_;

  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(startFrame("library", "library"));
    ASSERT_TRUE(talvo_test::installSubstituteFont(talvosys.directory[SYSDIR_USE]));
    root_ = talvo_test::qmDir("QM_LIB");
    project_ = dir_ + "/pro";
    fs::create_directories(project_);
    ::chmod(project_.c_str(), 0750);
    std::snprintf(zeichnung.workDirectory[WORKDIR_LIBRARY], sizeof zeichnung.workDirectory[0],
                  "%s", root_.c_str());
    std::snprintf(zeichnung.workDirectory[WORKDIR_PROJECTS], sizeof zeichnung.workDirectory[0],
                  "%s", project_.c_str());
    std::snprintf(talvosys.directory[SYSDIR_TMP], sizeof talvosys.directory[SYSDIR_TMP], "%s",
                  dir_.c_str());
    short layout = 1;
    setzediefenstergroessen(&layout, 0);
    zeichnung.currentWindow = 1;
    filenew(area_);
  }
  // The run with its standard output.
  std::string run() {
    std::fflush(stdout);
    testing::internal::CaptureStdout();
    {
      const talvo_test::Watchdog watchdog("the library run (a window nobody answers?)", 120);
      InterneRoutine_AdjustLib();
    }
    return testing::internal::GetCapturedStdout();
  }
  std::string root_;
  std::string project_;
};

TEST_F(LibraryMaintenance, TreeIsNamedColouredAndSavedAfterKindAndSize) {
  const std::string flora = root_ + "/flora";
  const std::string moebel = root_ + "/moebel";
  writeBox(flora, "Baum1", 1.2f, 1.2f, 3.5f);
  writeBox(moebel, "2d-Tisch0-800-800", 0.9f, 0.6f, 0);
  writeBox(moebel, "X1", 0.5f, 0.3f, 0);
  writeBox(moebel, "X2", 0.5f, 0.3f, 0);
  FixtureDrawing empty;
  empty.write(moebel, "leer");
  writeBox(moebel, "fertig", 2, 2, 0);
  talvo_test::writeFile(moebel + "/fertig.xpm", "/* XPM */ icon bytes");
  const std::string doneIndex = talvo_test::readFile(moebel + "/fertig.iii");

  const std::string out = run();
  EXPECT_TRUE(contains(out, "StartDir:[" + root_ + "]\n")) << out;
  EXPECT_TRUE(contains(out, "Zu bearbeiten: " + flora + "=>[Baum1]\n")) << out;
  EXPECT_TRUE(contains(out, "Neuer Name:[3d-Baum0-1200-1200-3500]\n")) << out;
  EXPECT_TRUE(contains(out, "Lösche leere Zeichnung in tlv4ldir _AdjustLibEntry 250\n")) << out;

  // The tree: renamed with all four files, the empty one gone, the one
  // with an icon untouched, equal names numbered apart.
  EXPECT_EQ(drawingsIn(flora), std::set<std::string>{"3d-Baum0-1200-1200-3500"});
  for (const char* extension : {".iii", ".ddd", ".sss", ".xpm"})
    EXPECT_TRUE(fileExists(flora + "/3d-Baum0-1200-1200-3500" + extension)) << extension;
  EXPECT_FALSE(fileExists(flora + "/Baum1.sss"));
  EXPECT_EQ(drawingsIn(moebel), (std::set<std::string>{"2d--Tisch0-900-600", "2d-X0-500-300",
                                                       "2d-X1-500-300", "fertig"}));
  EXPECT_FALSE(fileExists(moebel + "/leer.ddd"));
  EXPECT_EQ(talvo_test::readFile(moebel + "/fertig.iii"), doneIndex);
  EXPECT_EQ(talvo_test::readFile(moebel + "/fertig.xpm"), "/* XPM */ icon bytes");

  // The tree's surfaces are filled green, and its settings say so.
  const std::string data = talvo_test::readFile(flora + "/3d-Baum0-1200-1200-3500.ddd");
  EXPECT_EQ(talvo_test::occurrences(data, std::string("green\0", 6)), 2u) << "both surfaces filled";
  EXPECT_EQ(talvo_test::occurrences(data, std::string("opaque\0", 7)), 0u);
  DrawingParameters saved = zeichnung;
  ASSERT_NE(loadcadparameter(nullptr, (flora + "/3d-Baum0-1200-1200-3500.sss").c_str()), 0);
  EXPECT_STREQ(zeichnung.Surface_FillColor, "green");
  EXPECT_EQ(zeichnung.OPENGL_Light, 1);
  EXPECT_FLOAT_EQ(zeichnung.OPENGL_Surf_Opaque, 0.7f);
  EXPECT_EQ(zeichnung.DISPLAY_SURF_FILLED, 1);
  zeichnung = saved;

  // A second run changes nothing.
  const auto before = treeBytes(root_);
  run();
  EXPECT_EQ(treeBytes(root_), before);
}

TEST_F(LibraryMaintenance, TheTreeIsLeftInTheAxonometricView) {
  writeBox(root_ + "/flora", "Baum1", 1.2f, 1.2f, 3.5f);
  run();
  EXPECT_EQ(std::string(talvosys.drawingName), "3d-Baum0-1200-1200-3500");
  EXPECT_EQ(fenster[dim1(&fenster_ad, zeichnung.currentWindow)].viewNumber, 6);
}

// A rename that fails leaves the drawing under its old name, with every
// file back in place.
TEST_F(LibraryMaintenance, FailedRenameIsUndone) {
  const std::string folder = root_ + "/fauna";
  writeBox(folder, "Pferd", 2, 0.5f, 1.6f);
  // The target of the settings file is a folder (no drawing's file): the
  // rename of the set is refused, nothing is renamed.
  fs::create_directories(folder + "/3d-Pferd0-2000-500-1600.sss/inhalt");
  qm_QueueAnswer(-1);  // the error window of the rename
  const std::string out = run();
  EXPECT_TRUE(contains(out, "Neuer Name:[3d-Pferd0-2000-500-1600]")) << out;
  EXPECT_TRUE(fileExists(folder + "/Pferd.iii"));
  EXPECT_TRUE(fileExists(folder + "/Pferd.ddd"));
  EXPECT_TRUE(fileExists(folder + "/Pferd.sss"));
  EXPECT_FALSE(fileExists(folder + "/3d-Pferd0-2000-500-1600.iii"));
  EXPECT_FALSE(fileExists(folder + "/3d-Pferd0-2000-500-1600.ddd"));
}

}  // namespace
