// The element-library maintenance run on a library tree of small drawings
// under the test's own QM_LIB, with standard output captured.
#include "drawing_fixture.h"
#include "frame_drawing.h"
#include "name_changes.h"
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
#include <cstdint>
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

// What lies in a folder under the names <name>.<extension> of the drawings
// `names`: for each name the extensions present, "" for none.
std::string filesOf(const std::string& folder, const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) {
    text += name + ":";
    for (const char* extension : {".iii", ".ddd", ".sss", ".xpm"})
      if (fs::exists(folder + "/" + name + extension)) text += extension;
    text += " ";
  }
  return text;
}

// True when every index record of <base> points inside its data file.
bool pairWhole(const std::string& base) {
  const Bytes index = talvo_test::readBytes(base + ".iii");
  const Bytes data = talvo_test::readBytes(base + ".ddd");
  if (index.size() < 55 || (index.size() - 55) % 23 != 0) return false;
  for (long n = 1; n <= static_cast<long>((index.size() - 55) / 23); ++n) {
    const talvo_test::FixtureIndexRecord record = talvo_test::parseIndexRecord(index, n);
    if (record.dataOffset <= 0 ||
        static_cast<std::size_t>(record.dataOffset) + record.dataLength > data.size())
      return false;
  }
  return true;
}

// The rename of a drawing by the run, cut short before each change of a
// name on disk the run makes (the folder as a kill there leaves it, taken
// as hard links of its files): the drawing is whole under one of its two
// names, never split between them, or an intent lies beside it; after the
// next start it is whole under one name, nothing of it under the other,
// and nothing is left beside it.
TEST_F(LibraryMaintenance, RenameCutShortLeavesTheDrawingWholeUnderOneName) {
  const std::string folder = root_ + "/fauna";
  writeBox(folder, "Pferd", 2, 0.5f, 1.6f);
  const std::string cuts = dir_ + "/abgebrochen";
  int points = 0;
  talvo_test::lookBeforeNameChanges([&](int n) {
    const std::string cut = cuts + "/" + std::to_string(n);
    fs::create_directories(cut);
    for (const auto& entry : fs::directory_iterator(folder))
      if (entry.is_regular_file())
        fs::create_hard_link(entry.path(), cut + "/" + entry.path().filename().string());
    points = n;
  });
  const std::string out = run();
  talvo_test::armNameChange(0, talvo_test::AtNameChange::kill);
  ASSERT_TRUE(contains(out, "Neuer Name:[3d-Pferd0-2000-500-1600]")) << out;
  const std::vector<std::string> names = {"Pferd", "3d-Pferd0-2000-500-1600"};
  bool renameCut = false;
  for (int n = 1; n <= points; ++n) {
    SCOPED_TRACE("cut before change " + std::to_string(n) + " of " + std::to_string(points));
    const std::string cut = cuts + "/" + std::to_string(n);
    const bool intent = fs::exists(cut + "/3d-Pferd0-2000-500-1600.ers");
    renameCut = renameCut || intent;
    const auto wholeUnderOneName = [&](const std::string& when) {
      const std::string files = filesOf(cut, names);
      const bool before = fs::exists(cut + "/Pferd.iii");
      const bool after = fs::exists(cut + "/3d-Pferd0-2000-500-1600.iii");
      EXPECT_NE(before, after) << when << ": " << files;
      const std::string name = before ? "Pferd" : "3d-Pferd0-2000-500-1600";
      const std::string other = before ? "3d-Pferd0-2000-500-1600" : "Pferd";
      EXPECT_TRUE(pairWhole(cut + "/" + name)) << when << ": " << files;
      EXPECT_TRUE(contains(files, other + ": ")) << when << ", split between the names: " << files;
    };
    if (!intent) wholeUnderOneName("as cut");
    // The next start, with the cut's folder as the project folder.
    std::snprintf(zeichnung.workDirectory[WORKDIR_PROJECTS], sizeof zeichnung.workDirectory[0],
                  "%s", cut.c_str());
    if (intent) qm_QueueAnswer(-1);  // the notice that the rename was completed
    tidyDrawingFolders();
    EXPECT_EQ(talvo_test::takeUnusedAnswers(), "");
    wholeUnderOneName("after the next start");
    for (const auto& entry : fs::directory_iterator(cut)) {
      const std::string name = entry.path().filename().string();
      EXPECT_TRUE(name.rfind(".talvo-copy-", 0) != 0 && entry.path().extension() != ".ers") << name;
    }
  }
  EXPECT_TRUE(renameCut) << "no cut fell inside the rename";
}

}  // namespace
