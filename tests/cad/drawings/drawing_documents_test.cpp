// Tests of new, load and save of a drawing on real files: the unnamed
// drawing "neu", the recent-drawings list "fhistory.dat", saving under a
// name with the question before going on, the check before a drawing is
// left, and the low-space warning through a `df` on PATH.
#include "drawing_fixture.h"
#include "drawing_work_test.h"
#include "small_disk.h"
#include "talvo_test.h"

#include "drawing_files.h"
#include "drawing_records.h"
#include "drawing_management.h"
#include "entity_writers.h"
#include "qm_answers.h"
#include "qm_kernel_arrays.h"
#include "qm_settings.h"
#include "qm_files.h"
#include "qm_system.h"
#include "qm_vdisk.h"
#include "qm_view.h"
#include "qm_windows.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using talvo_test::fileExists;
using talvo_test::readFile;

// True when a file can be made at `path` (it is removed again).
bool canCreate(const std::string& path) {
  const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  ::close(fd);
  ::unlink(path.c_str());
  return true;
}

class DrawingDocuments : public talvo_test::DrawingWorkTest {
 protected:
  std::vector<std::string> history() const {
    const std::string bytes = readFile(tmp_ + "/fhistory.dat");
    std::vector<std::string> slots;
    for (std::size_t k = 0; k + kHistorySlotSize <= bytes.size(); k += kHistorySlotSize)
      slots.emplace_back(bytes.c_str() + k, strnlen(bytes.c_str() + k, kHistorySlotSize));
    return slots;
  }
  static std::string drawingName() { return talvosys.drawingName; }
};

TEST_F(DrawingDocuments, FilenewMakesAnEmptyNeuWithTheBuiltInLayersAllVisible) {
  // An older "neu" with an entity is replaced.
  writeDrawingWithALine(project_, "neu");
  filenew(nullptr);
  EXPECT_EQ(drawingName(), "neu");
  EXPECT_EQ(std::string(talvosys.drawingDir), project_);
  EXPECT_EQ(std::string(stapelbuffer[0].name), "neu");
  vdisk_fflushall();
  EXPECT_EQ(fs::file_size(project_ + "/neu.iii"), 55u);
  EXPECT_EQ(fs::file_size(project_ + "/neu.ddd"), 0u);
  EXPECT_EQ(std::string(qmCAD_LayerName(10)), "KG Mauerwerk");
  EXPECT_EQ(std::string(qmCAD_LayerName(100)), "Flächenberechnungs-Flächen");
  for (int layer = 1; layer <= 255; ++layer) EXPECT_NE(zeichnung.layerVisible[layer], 0) << layer;
  EXPECT_NE(talvosys.indexHandle, nullptr);
  // Its display-list files are open (the pick files follow the window
  // layout, reopened by the window views in start mode 0).
  EXPECT_NE(talvosys.sinHandle, nullptr);
  EXPECT_NE(talvosys.sliHandle, nullptr);
}

TEST_F(DrawingDocuments, WorldWritableProjectFolderKeepsNeuInThePrivateFolder) {
  ::chmod(project_.c_str(), 0777);
  filenew(nullptr);
  const std::string privateFolder = std::string(talvo_test::homeDir()) + "/.Talvo/pro";
  EXPECT_EQ(std::string(talvosys.drawingDir), privateFolder);
  EXPECT_TRUE(fileExists(privateFolder + "/neu.iii"));
  EXPECT_FALSE(fileExists(project_ + "/neu.iii"));
}

// A project folder on a full disk refuses "neu" (its header cannot be
// stored): the user is told once, nothing of it is left there, and "neu"
// is made in the private folder instead.
TEST_F(DrawingDocuments, FullProjectDiskKeepsNeuInThePrivateFolder) {
  talvo_test::SmallDisk disk(256 * 1024);
  TALVO_REQUIRE_SMALL_DISK(disk);
  const std::string project = disk.path() + "/Projekte Süd";
  fs::create_directories(project);
  std::snprintf(zeichnung.workDirectory[WORKDIR_PROJECTS],
                sizeof zeichnung.workDirectory[WORKDIR_PROJECTS], "%s", project.c_str());
  {
    const int fd = ::open((disk.path() + "/Füllung").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    const std::string block(4096, 'x');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    ::close(fd);
  }
  const std::size_t mark = talvo_test::traceMark();
  filenew(nullptr);
  const std::string said = talvo_test::traceSince(mark);
  EXPECT_EQ(talvo_test::occurrences(said, "Warnung:[Auf der Festplatte der Zeichnung " + project +
                                              "/neu ist kein Platz mehr. Die Zeichnung wird "
                                              "nicht angelegt.]"),
            1u)
      << said;
  EXPECT_EQ(talvo_test::occurrences(said, "Auf die Datei kann nicht geschrieben werden"), 0u)
      << said;
  const std::string privateFolder = std::string(talvo_test::homeDir()) + "/.Talvo/pro";
  EXPECT_EQ(std::string(talvosys.drawingDir), privateFolder);
  EXPECT_EQ(drawingName(), "neu");
  vdisk_fflushall();
  EXPECT_EQ(fs::file_size(privateFolder + "/neu.iii"), 55u);
  EXPECT_TRUE(fs::is_empty(project)) << "left in the project folder";
}

TEST_F(DrawingDocuments, LowFreeSpaceOnlyWarns) {
  const std::string bin = dir_ + "/bin";
  fs::create_directories(bin);
  talvo_test::writeFile(bin + "/df",
                        "#!/bin/sh\n"
                        "echo 'Filesystem 1K-blocks Used Available Use% Mounted on'\n"
                        "echo '/dev/klein 100000 95000 5000 95% /'\n");
  ::chmod((bin + "/df").c_str(), 0755);
  ::setenv("PATH", (bin + ":" + std::getenv("PATH")).c_str(), 1);
  filenew(nullptr);
  const std::string log = traced();
  EXPECT_NE(log.find("Der Plattenplatz der Partition /dev/klein ist unter 20 MByte gefallen.\n"
                     "Verzeichnis " + project_ + "\nKapazität 100000\nVerfügbar 5000"),
            std::string::npos)
      << log;
  EXPECT_EQ(drawingName(), "neu");
  EXPECT_TRUE(fileExists(project_ + "/neu.iii"));
}

TEST_F(DrawingDocuments, HistoryKeepsElevenSlotsMostRecentFirst) {
  // A list of the wrong length is made anew.
  talvo_test::writeFile(tmp_ + "/fhistory.dat", "kurz");
  add2quickpulldown(nullptr, " /a ", "eins ");
  EXPECT_EQ(fs::file_size(tmp_ + "/fhistory.dat"), 14080u);
  EXPECT_NE(traced().find("fhistory.dat"), std::string::npos);
  EXPECT_EQ(history()[0], "/a/eins");

  add2quickpulldown(nullptr, "/a", "zwei");
  add2quickpulldown(nullptr, "/a", "eins");  // listed: order unchanged
  EXPECT_EQ(history()[0], "/a/zwei");
  EXPECT_EQ(history()[1], "/a/eins");

  for (int n = 3; n <= 12; ++n) add2quickpulldown(nullptr, "/a", std::to_string(n).c_str());
  const std::vector<std::string> slots = history();
  ASSERT_EQ(slots.size(), 11u);
  EXPECT_EQ(slots[0], "/a/12");
  EXPECT_EQ(slots[10], "/a/zwei") << "the oldest, /a/eins, is dropped";
  EXPECT_EQ(fs::file_size(tmp_ + "/fhistory.dat"), 14080u);
}

TEST_F(DrawingDocuments, SavingNeuUnderANameSwitchesToTheCopyUnasked) {
  filenew(nullptr);
  const std::string target = dir_ + "/ablage";
  fs::create_directories(target);
  EXPECT_EQ(filesave(nullptr, target.c_str(), "haus", 0), -1);
  for (const char* extension : {".iii", ".ddd", ".sss", ".xpm"})
    EXPECT_TRUE(fileExists(target + "/haus" + extension)) << extension;
  EXPECT_EQ(history()[0], target + "/haus");
  EXPECT_EQ(drawingName(), "haus");
  EXPECT_EQ(std::string(talvosys.drawingDir), target);
  for (const auto& entry : fs::directory_iterator(target))
    EXPECT_EQ(entry.path().filename().string().rfind(".talvo-copy", 0), std::string::npos);
}

TEST_F(DrawingDocuments, SavingANamedDrawingAsksWhetherToGoOnInTheCopy) {
  struct Case {
    const char* what;
    int answer;
    short result;
    const char* drawing;  // the drawing the user is in afterwards
  };
  const Case cases[] = {
      {"Nein", 0, 1, "plan"},
      {"cancelled", 27, 28, "plan"},
      {"Ja", -1, -1, "kopie"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeDrawingWithALine(dir_, "plan");
    qmCad_LoadFile(nullptr, dir_.c_str(), "plan", 0, -1, 0);
    ASSERT_EQ(drawingName(), "plan");
    qm_QueueAnswer(c.answer);
    EXPECT_EQ(filesave(nullptr, dir_.c_str(), "kopie", 0), c.result);
    EXPECT_EQ(drawingName(), c.drawing);
    EXPECT_EQ(readFile(dir_ + "/kopie.ddd"), readFile(dir_ + "/plan.ddd"));
    EXPECT_EQ(history()[0], dir_ + "/kopie");
    EXPECT_NE(talvosys.indexHandle, nullptr);
  }
}

TEST_F(DrawingDocuments, SavingIntoAnUnwritableFolderLeavesTheUserInTheSource) {
  TALVO_BIND_PERMISSIONS();
  writeDrawingWithALine(dir_, "plan");
  qmCad_LoadFile(nullptr, dir_.c_str(), "plan", 0, -1, 0);
  const std::string locked = dir_ + "/gesperrt";
  fs::create_directories(locked);
  ::chmod(locked.c_str(), 0555);
  zeichnung.drawingModified = -1;  // changes not saved yet
  EXPECT_EQ(filesave(nullptr, locked.c_str(), "haus", 0), 0);
  EXPECT_NE(traced().find("In das Verzeichnis " + locked + " kann nicht geschrieben werden."),
            std::string::npos)
      << traced();
  EXPECT_EQ(drawingName(), "plan");
  EXPECT_NE(talvosys.indexHandle, nullptr);
  EXPECT_EQ(zeichnung.drawingModified, -1);
  EXPECT_FALSE(fileExists(tmp_ + "/fhistory.dat") && history()[0] == locked + "/haus");
  EXPECT_TRUE(fs::is_empty(locked));
}

// "Speichern unter" into a folder that does not exist yet makes it (with
// its missing parents) and saves the drawing there. Where it cannot be made
// the user is told that the folder is missing (not that he may not write
// there) and stays in the source as it was.
TEST_F(DrawingDocuments, SavingIntoAMissingFolderMakesItOrSaysItIsMissing) {
  TALVO_BIND_PERMISSIONS();
  const std::string closed = dir_ + "/gesperrt";
  fs::create_directories(closed);
  ::chmod(closed.c_str(), 0555);
  struct Case {
    const char* what;
    std::string folder;
    bool saved;
  };
  const Case cases[] = {
      {"a missing folder", dir_ + "/Ablage „Süd“/Entwürfe ß", true},
      {"below a folder the user may not write", closed + "/Café", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeDrawingWithALine(dir_, "plan");
    qmCad_LoadFile(nullptr, dir_.c_str(), "plan", 0, -1, 0);
    ASSERT_EQ(drawingName(), "plan");
    const std::string index = readFile(dir_ + "/plan.iii");
    const std::size_t mark = talvo_test::traceMark();
    if (c.saved) qm_QueueAnswer(0);  // "Nein": stay in the source
    EXPECT_EQ(filesave(nullptr, c.folder.c_str(), "kopie", 0), c.saved ? 1 : 0);
    const std::string said = talvo_test::traceSince(mark);
    const std::string missing = "Das Verzeichnis " + c.folder +
                                " existiert nicht und lässt sich nicht anlegen. Die Zeichnung "
                                "kopie wird nicht gespeichert, sie bleibt unverändert geöffnet.";
    EXPECT_EQ(talvo_test::contains(said, missing), !c.saved) << said;
    EXPECT_FALSE(talvo_test::contains(said, "kann nicht geschrieben werden")) << said;
    EXPECT_EQ(drawingName(), "plan");
    ASSERT_NE(talvosys.indexHandle, nullptr);
    EXPECT_EQ(fs::is_directory(c.folder), c.saved);
    if (!c.saved) {
      EXPECT_EQ(readFile(dir_ + "/plan.iii"), index);
      continue;
    }
    // The records as they were (a save writes the drawing's extent into
    // the header).
    EXPECT_EQ(readFile(dir_ + "/plan.iii").substr(55), index.substr(55));
    EXPECT_EQ(readFile(c.folder + "/kopie.iii").substr(55), index.substr(55));
    EXPECT_EQ(readFile(c.folder + "/kopie.ddd"), readFile(dir_ + "/plan.ddd"));
    EXPECT_EQ(history()[0], c.folder + "/kopie");
  }
}

// A folder the user may not write to: the drawing in it (or saved into it)
// is refused with a message naming the folder, the open drawing stays as it
// was, and the program goes on. A copy out of it into a writable folder is
// made, with the current settings.
TEST_F(DrawingDocuments, ReadOnlyFolderRefusesTheSaveAndKeepsTheDrawingOpen) {
  TALVO_BIND_PERMISSIONS();
  const std::string locked = dir_ + "/Entwürfe ß";
  const std::string open = dir_ + "/ablage";
  fs::create_directories(locked);
  fs::create_directories(open);
  struct Case {
    const char* what;
    const std::string& folder;
    const char* name;
    short result;
    bool refused;
  };
  const Case cases[] = {
      {"save as into the drawing's own folder", locked, "haus", 0, true},
      {"save under its own name", locked, "plan", 0, true},
      {"save as out of it into a writable folder", open, "haus", 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ::chmod(locked.c_str(), 0755);
    writeDrawingWithALine(locked, "plan");
    qmCad_LoadFile(nullptr, locked.c_str(), "plan", 0, -1, 0);
    ASSERT_EQ(drawingName(), "plan");
    ::chmod(locked.c_str(), 0555);
    // The right binds: nothing can be made there.
    ASSERT_FALSE(canCreate(locked + "/probe"));
    const std::string index = readFile(locked + "/plan.iii");
    const std::string data = readFile(locked + "/plan.ddd");
    const std::size_t mark = talvo_test::traceMark();
    if (!c.refused) qm_QueueAnswer(0);  // "Nein": stay in the source
    EXPECT_EQ(filesave(nullptr, c.folder.c_str(), c.name, 0), c.result);
    const std::string said = talvo_test::traceSince(mark);
    const std::string refusal = "In das Verzeichnis " + locked +
                                " kann nicht geschrieben werden. Die Zeichnung " + c.name +
                                " wird nicht gespeichert, sie bleibt unverändert geöffnet.";
    EXPECT_EQ(talvo_test::contains(said, refusal), c.refused) << said;
    EXPECT_EQ(said.find("Programm Abbruch"), std::string::npos) << said;
    EXPECT_EQ(drawingName(), "plan");
    EXPECT_EQ(std::string(talvosys.drawingDir), locked);
    ASSERT_NE(talvosys.indexHandle, nullptr);
    EXPECT_EQ(functiongetmaxrecords_lng(), 1);
    vdisk_fflushall();
    EXPECT_EQ(readFile(locked + "/plan.iii"), index);
    EXPECT_EQ(readFile(locked + "/plan.ddd"), data);
    if (c.refused) {
      EXPECT_FALSE(fileExists(locked + "/haus.iii"));
    } else {
      EXPECT_EQ(readFile(open + "/haus.ddd"), data);
      EXPECT_TRUE(fileExists(open + "/haus.sss"));
    }
    closecadfile();
    ::chmod(locked.c_str(), 0755);
    fs::remove(open + "/haus.iii");
  }
}

// "Save as" onto a disk too small for the copy: the write error with the
// hint on free space, not an open failure; nothing left on the disk and the
// drawing still open.
TEST_F(DrawingDocuments, SaveAsOntoAFullDiskGivesTheWriteError) {
  talvo_test::SmallDisk disk(256 * 1024);
  TALVO_REQUIRE_SMALL_DISK(disk);
  qmCad_LoadFile(nullptr, dir_.c_str(), "groß", 0, -1, 0);
  ASSERT_EQ(drawingName(), "groß");
  for (int i = 0; i < 8000; ++i) {
    const float x = static_cast<float>(i);
    ASSERT_NE(functionaddnewline_lng(x, 0, 0, x, 1, 0, 1, "black", "", 1, 1, 1, "nr=1;"), 0);
  }
  vdisk_fflushall();
  const std::string target = disk.path() + "/Übergabe";
  const std::size_t mark = talvo_test::traceMark();
  EXPECT_EQ(filesave(nullptr, disk.path().c_str(), "Übergabe", 0), 0);
  const std::string said = talvo_test::traceSince(mark);
  EXPECT_TRUE(talvo_test::contains(said, "Auf die Datei kann nicht geschrieben werden."))
      << said;
  EXPECT_TRUE(talvo_test::contains(said, target)) << said;
  EXPECT_FALSE(talvo_test::contains(said, "Programmfehler oder Anwenderfehler")) << said;
  EXPECT_FALSE(talvo_test::contains(said, "lässt sich nicht öffnen")) << said;
  EXPECT_TRUE(fs::is_empty(disk.path()));
  EXPECT_EQ(drawingName(), "groß");
  EXPECT_EQ(functiongetmaxrecords_lng(), 8000);
}

TEST_F(DrawingDocuments, CheckBeforeLeavingAReadOnlyFolderSaysSoAndStays) {
  TALVO_BIND_PERMISSIONS();
  const std::string locked = dir_ + "/nur lesen";
  fs::create_directories(locked);
  writeDrawingWithALine(locked, "plan");
  qmCad_LoadFile(nullptr, locked.c_str(), "plan", 0, -1, 0);
  ::chmod(locked.c_str(), 0555);
  ASSERT_FALSE(canCreate(locked + "/probe"));
  zeichnung.drawingModified = -1;
  EXPECT_EQ(functioncheck4saving_short(nullptr), 0);
  EXPECT_TRUE(talvo_test::contains(traced(), "In das Verzeichnis " + locked +
                                                 " kann nicht geschrieben werden."))
      << traced();
  EXPECT_EQ(drawingName(), "plan");
  EXPECT_NE(talvosys.indexHandle, nullptr);
  // Loading another drawing from there still ends nothing.
  writeDrawingWithALine(dir_, "zweiter");
  EXPECT_EQ(qmCad_LoadFile(nullptr, dir_.c_str(), "zweiter", 0, -1, 0), 1);
  EXPECT_EQ(drawingName(), "zweiter");
  ::chmod(locked.c_str(), 0755);
}

TEST_F(DrawingDocuments, CheckBeforeLeaving) {
  // An empty drawing: nothing asked, nothing written.
  filenew(nullptr);
  EXPECT_EQ(functioncheck4saving_short(nullptr), -1);
  EXPECT_FALSE(fileExists(project_ + "/neu.xpm"));

  // A named drawing gets its preview and settings.
  writeDrawingWithALine(dir_, "plan");
  qmCad_LoadFile(nullptr, dir_.c_str(), "plan", 0, 0, 0);
  std::filesystem::remove(dir_ + "/plan.sss");
  zeichnung.drawingModified = -1;
  EXPECT_EQ(functioncheck4saving_short(nullptr), -1);
  EXPECT_TRUE(fileExists(dir_ + "/plan.xpm"));
  EXPECT_TRUE(fileExists(dir_ + "/plan.sss"));
  EXPECT_EQ(zeichnung.drawingModified, 0);

  // "neu" with an entity: the answer decides; "Ja" opens the chooser,
  // which chooses nothing here.
  struct Case {
    int answer;
    short result;
  };
  for (const Case c : {Case{27, 0}, Case{0, -1}, Case{-1, 0}}) {
    SCOPED_TRACE(c.answer);
    writeDrawingWithALine(project_, "neu");
    qmCad_LoadFile(nullptr, project_.c_str(), "neu", 0, 0, 0);
    ASSERT_EQ(drawingName(), "neu");
    qm_QueueAnswer(c.answer);
    EXPECT_EQ(functioncheck4saving_short(nullptr), c.result);
  }
}

// A drawing that cannot be opened leaves the user in the drawing he had
// open, still open for writing; only without one open does the load end in
// "neu".
TEST_F(DrawingDocuments, LoadingADrawingThatCannotBeOpenedKeepsTheDrawingInWork) {
  writeDrawingWithALine(dir_, "plan");
  const auto oneLine = fs::file_size(dir_ + "/plan.iii");
  qmCad_LoadFile(nullptr, dir_.c_str(), "plan", 0, -1, 0);
  zeichnung.Line_Pen = 42;
  savecadparameter((dir_ + "/plan.sss").c_str());
  zeichnung.Line_Pen = 7;
  // Without the settings flag the parameters of the previous drawing stay.
  writeDrawingWithALine(dir_, "zweiter");
  qmCad_LoadFile(nullptr, dir_.c_str(), "zweiter", 0, 0, 0);
  EXPECT_EQ(zeichnung.Line_Pen, 7);
  // With it, the drawing's own.
  qmCad_LoadFile(nullptr, dir_.c_str(), "plan", 0, -1, 0);
  EXPECT_EQ(zeichnung.Line_Pen, 42);

  talvo_test::writeCutHeader(dir_, "kaputt", 10);
  setProject();
  EXPECT_EQ(qmCad_LoadFile(nullptr, dir_.c_str(), "kaputt", -1, -1, -1), 1);
  EXPECT_EQ(drawingName(), "plan");
  EXPECT_EQ(std::string(talvosys.drawingDir), dir_);
  EXPECT_EQ(std::string(stapelbuffer[0].name), "plan");
  ASSERT_NE(talvosys.indexHandle, nullptr);
  EXPECT_FALSE(cadfileReadOnly(talvosys.indexHandle));
  EXPECT_EQ(talvosys.targetIndexHandle, talvosys.indexHandle);
  EXPECT_EQ(functiongetmaxrecords_lng(), 1);
  EXPECT_EQ(zeichnung.Line_Pen, 42);
  // It is still this user's to write: a line more is on disk.
  EXPECT_NE(functionaddnewline_lng(5, 0, 0, 5, 1, 0, 1, "black", "", 1, 1, 1, ""), 0);
  closecadfile();
  EXPECT_EQ(fs::file_size(dir_ + "/plan.iii"), oneLine + kIndexRecordSize);

  // Nothing open: the load ends in "neu".
  EXPECT_EQ(qmCad_LoadFile(nullptr, dir_.c_str(), "kaputt", -1, -1, -1), 1);
  EXPECT_EQ(drawingName(), "neu");
  EXPECT_NE(talvosys.indexHandle, nullptr);
}

// "Speichern" of a drawing opened from another folder, into the user's own
// folder where an older drawing of the same name lies: after "überschreiben?
// Ja" the chooser takes the place (it is not the drawing in work) and the
// save writes the drawing there.
TEST_F(DrawingDocuments, SavingADrawingFromAnotherFolderOverAnOlderNamesakeWritesIt) {
  const std::string other = dir_ + "/anderer Ordner";
  fs::create_directories(other);
  writeDrawingWithALine(other, "plan");
  talvo_test::FixtureDrawing older;
  for (int i = 0; i < 3; ++i) older.addLine(talvo_test::lineFrom(i, 0, i, 1));
  older.write(project_, "plan");
  qmCad_LoadFile(nullptr, other.c_str(), "plan", 0, 0, 0);
  ASSERT_EQ(std::string(talvosys.drawingDir), other);
  setProject();  // the user's own folder, as the drawing's settings name it
  qm_QueueAnswer(-1);
  qm_QueueTextAnswer((project_ + "/plan.iii").c_str());
  qm_QueueAnswer(-1);  // "überschreiben? Ja"
  char directory[kChooserBufferSize] = "";
  char name[kChooserBufferSize] = "";
  const std::size_t mark = talvo_test::traceMark();
  ASSERT_EQ(qm_SelectFile(nullptr, 1, 1, directory, name), 1);
  EXPECT_FALSE(talvo_test::contains(talvo_test::traceSince(mark), "Sie arbeiten bereits"))
      << talvo_test::traceSince(mark);
  EXPECT_EQ(std::string(directory), project_);
  EXPECT_STREQ(name, "plan.iii");
  qm_QueueAnswer(0);  // "weiterarbeiten? Nein"
  EXPECT_EQ(filesave(nullptr, directory, "plan", 0), 1);
  EXPECT_EQ(readFile(project_ + "/plan.iii"), readFile(other + "/plan.iii"));
  EXPECT_EQ(readFile(project_ + "/plan.ddd"), readFile(other + "/plan.ddd"));
  EXPECT_EQ(talvo_test::takeUnusedAnswers(), "");
}

// The drawing in work reached through another path (a linked folder) is the
// same drawing: the chooser says so, and "save as" onto it copies nothing
// over it, so what is drawn afterwards lands in its files.
TEST_F(DrawingDocuments, SavingOverTheDrawingInWorkThroughAnotherPathCopiesNothing) {
  writeDrawingWithALine(dir_, "plan");
  qmCad_LoadFile(nullptr, dir_.c_str(), "plan", 0, 0, 0);
  const std::string linked = dir_ + "/verweis";
  fs::create_directory_symlink(dir_, linked);
  qm_QueueAnswer(-1);
  qm_QueueTextAnswer((linked + "/plan.iii").c_str());
  qm_QueueAnswer(-1);  // "überschreiben? Ja"
  qm_QueueAnswer(27);  // the chooser again: cancelled
  char directory[kChooserBufferSize] = "";
  char name[kChooserBufferSize] = "";
  const std::size_t mark = talvo_test::traceMark();
  EXPECT_EQ(qm_SelectFile(nullptr, 1, 1, directory, name), 0);
  EXPECT_TRUE(talvo_test::contains(talvo_test::traceSince(mark),
                                   "[Ein Speichern ist nicht notwendig.] Sie arbeiten bereits in "
                                   "der Zeichnung."))
      << talvo_test::traceSince(mark);
  struct stat before {};
  ASSERT_EQ(::stat((dir_ + "/plan.iii").c_str(), &before), 0);
  qm_QueueAnswer(0);  // "weiterarbeiten? Nein"
  filesave(nullptr, linked.c_str(), "plan", 0);
  struct stat after {};
  ASSERT_EQ(::stat((dir_ + "/plan.iii").c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  ASSERT_NE(functionaddnewline_lng(4, 4, 0, 5, 5, 0, 1, "black", "", 1, 1, 1, ""), 0);
  closecadfile();
  EXPECT_EQ(fs::file_size(dir_ + "/plan.iii"), 55u + 2 * 23u);
  EXPECT_EQ(talvo_test::takeUnusedAnswers(), "");
}

// Leaving a drawing whose folder takes no files: an unchanged drawing is
// left unasked, with nothing written; a changed one asks whether to save it
// elsewhere: "Nein" leaves it, cancelled stays, "Ja" saves where the user
// chose and leaves.
TEST_F(DrawingDocuments, LeavingADrawingInAReadOnlyFolder) {
  TALVO_BIND_PERMISSIONS();
  const std::string locked = dir_ + "/nur lesen";
  const std::string open = dir_ + "/ablage";
  fs::create_directories(locked);
  fs::create_directories(open);
  constexpr int kNotAsked = 1;
  struct Case {
    const char* what;
    bool changed;
    int answer;  // to the question; "Ja" then chooses <open>/plan
    short result;
  };
  const Case cases[] = {
      {"unchanged", false, kNotAsked, -1},
      {"changed, Nein", true, 0, -1},
      {"changed, cancelled", true, 27, 0},
      {"changed, Ja", true, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ::chmod(locked.c_str(), 0755);
    fs::remove_all(locked);
    fs::create_directories(locked);
    writeDrawingWithALine(locked, "plan");
    qmCad_LoadFile(nullptr, locked.c_str(), "plan", 0, 0, 0);
    ::chmod(locked.c_str(), 0555);
    ASSERT_FALSE(canCreate(locked + "/probe"));
    zeichnung.drawingModified = c.changed ? -1 : 0;
    const bool savedElsewhere = c.answer == -1;
    if (c.answer != kNotAsked) qm_QueueAnswer(c.answer);
    if (savedElsewhere) {
      qm_QueueAnswer(-1);
      qm_QueueTextAnswer((open + "/plan.iii").c_str());
      qm_QueueAnswer(0);  // "weiterarbeiten? Nein"
    }
    const std::size_t mark = talvo_test::traceMark();
    EXPECT_EQ(functioncheck4saving_short(nullptr), c.result);
    const std::string said = talvo_test::traceSince(mark);
    EXPECT_EQ(talvo_test::contains(said, "In das Verzeichnis " + locked +
                                             " kann nicht geschrieben werden. Wollen Sie die "
                                             "geänderte Zeichnung plan an anderer Stelle "
                                             "speichern?"),
              c.changed)
        << said;
    EXPECT_EQ(talvo_test::takeUnusedAnswers(), "");
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(locked))
      files.push_back(entry.path().filename().string());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"plan.ddd", "plan.iii"}));
    EXPECT_EQ(fileExists(open + "/plan.iii"), savedElsewhere);
    if (savedElsewhere) {
      EXPECT_EQ(readFile(open + "/plan.ddd"), readFile(locked + "/plan.ddd"));
    }
    fs::remove(open + "/plan.iii");
    closecadfile();
  }
  ::chmod(locked.c_str(), 0755);
}

}  // namespace
