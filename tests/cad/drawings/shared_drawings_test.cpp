// Tests of the roads of drawing management that replace, remove or reopen
// a drawing's files by name, with a second user of the project folder in a
// process of its own: undo, redo, "RestoreJob" and "Zeichnung löschen" in a
// drawing open only to read, "save as" (and a copy) onto a drawing another
// user holds, "save as" while another user opens the source, and "neu" in
// a shared project folder. What is stored is checked from outside: the
// files' bytes and inodes, and the holder's saved lines.
#include "drawing_fixture.h"
#include "drawing_work_test.h"
#include "name_changes.h"
#include "shared_drawing.h"
#include "talvo_test.h"

#include "command_phases.h"
#include "drawing_files.h"
#include "drawing_management.h"
#include "entity_writers.h"
#include "qm_answers.h"
#include "qm_system.h"
#include "qm_vdisk.h"

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using talvo_test::appendAndSave;
using talvo_test::Bytes;
using talvo_test::contains;
using talvo_test::expectSavedLines;
using talvo_test::inodeOf;
using talvo_test::readBytes;
using talvo_test::StepProcess;
using talvo_test::userName;

// A drawing's index and data as they lie on disk, with the index's inode.
struct OnDisk {
  ino_t inode;
  Bytes index;
  Bytes data;
  explicit OnDisk(const std::string& base)
      : inode(inodeOf(base + ".iii")), index(readBytes(base + ".iii")),
        data(readBytes(base + ".ddd")) {}
  bool operator==(const OnDisk&) const = default;
};

class SharedDrawings : public talvo_test::DrawingWorkTest {
 protected:
  // A second user who holds <dir_>/<name>, loaded as the program does (see
  // holdingProcess).
  StepProcess holder(const std::string& name, long first = 0) {
    return talvo_test::holdingProcess(
        [this, name]() -> std::string {
          qmCad_LoadFile(nullptr, dir_.c_str(), name.c_str(), 0, 0, 0);
          if (std::string(talvosys.drawingName) != name) return "holder: not opened";
          return cadfileReadOnly(talvosys.indexHandle) ? "holder: read-only" : "ok";
        },
        first);
  }
  static void commandAddingLine(int n) {
    doautobackup(nullptr, 0);
    functionaddnewline_lng(static_cast<float>(n), 0, 0, static_cast<float>(n), 1, 0, 1, "black",
                           "", 1, 1, 1, "");
  }
};

// A drawing open only to read, held by another user: undo, redo, the
// restore of the last run and "Zeichnung löschen" neither replace nor
// remove its files nor reopen it for writing; the user is told why and
// keeps his read-only view, and every line the holder saves stays.
TEST_F(SharedDrawings, ReadOnlyDrawingIsNeitherRestoredNorErased) {
  StepProcess other = holder("plan", 1);
  ASSERT_TRUE(other.started());
  // This user's own backups of the drawing: three commands, two undone,
  // so that both undo and redo have a backup to load.
  qmCad_LoadFile(nullptr, dir_.c_str(), "plan", 0, 0, 0);
  zeichnung.Flag_AutoBackup = 1;
  for (int n = 0; n < 3; ++n) commandAddingLine(n);
  doautobackup(nullptr, -1);
  doautobackup(nullptr, -1);
  ASSERT_EQ(functiongetmaxrecords_lng(), 1);
  // He leaves it; the other user opens it and works in it.
  talvo_test::FixtureDrawing().write(dir_, "anders");
  qmCad_LoadFile(nullptr, dir_.c_str(), "anders", 0, 0, 0);
  ASSERT_EQ(other.run(0, "the holder opens the drawing"), "ok");
  ASSERT_EQ(other.run(1, "the holder saves 100 lines"), "ok");
  // He comes back to it, only to read.
  qm_QueueAnswer(-1);
  qmCad_LoadFile(nullptr, dir_.c_str(), "plan", 0, 0, 0);
  ASSERT_EQ(std::string(talvosys.drawingName), "plan");
  ASSERT_TRUE(cadfileReadOnly(talvosys.indexHandle));

  const std::string base = dir_ + "/plan";
  const std::string notRestored = "Die Zeichnung " + base +
                                  " ist nur zum Lesen geöffnet. Ein Sicherungsstand wird nicht "
                                  "geladen, die Zeichnung bleibt unverändert geöffnet.";
  const std::string notErased = "Die Zeichnung " + base +
                                " ist nur zum Lesen geöffnet. Sie wird nicht gelöscht und bleibt "
                                "unverändert geöffnet.";
  struct Case {
    const char* what;
    std::function<void()> road;
    const std::string& told;
  };
  const Case cases[] = {
      {"Rückgängig", [] { doautobackup(nullptr, -1); }, notRestored},
      {"Wiederherstellen", [] { doautobackup(nullptr, 2); }, notRestored},
      {"RestoreJob, Ja",
       [] {
         qm_QueueAnswer(-1);
         new_restoreformerwork(nullptr, 276, kPhaseStart, 0, 0, 0, 0);
       },
       notRestored},
      {"Zeichnung löschen", [] { fileclear(nullptr); }, notErased},
  };
  long saved = 101;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const OnDisk before(base);
    const std::size_t mark = talvo_test::traceMark();
    c.road();
    const std::string said = talvo_test::traceSince(mark);
    EXPECT_TRUE(contains(said, c.told)) << said;
    EXPECT_EQ(talvo_test::takeUnusedAnswers(), "");
    EXPECT_TRUE(OnDisk(base) == before) << "the drawing's files were replaced or changed";
    EXPECT_EQ(std::string(talvosys.drawingName), "plan");
    ASSERT_NE(talvosys.indexHandle, nullptr);
    EXPECT_TRUE(cadfileReadOnly(talvosys.indexHandle));
    ASSERT_EQ(other.run(1, "the holder saves 100 lines more"), "ok");
    saved += 100;
  }
  ASSERT_EQ(other.run(2, "the holder closes"), "ok");
  closecadfile();
  expectSavedLines(dir_, "plan", saved);
}

// "Save as", and a copy into the project folder, onto a drawing another
// user holds: refused before anything is renamed, with the holder named;
// both drawings stay as they are and the holder's saved lines stay.
TEST_F(SharedDrawings, CopyOntoADrawingAnotherUserHoldsIsRefused) {
  StepProcess other = holder("ziel");
  ASSERT_TRUE(other.started());
  ASSERT_EQ(other.run(0, "the holder opens the target"), "ok");
  ASSERT_EQ(other.run(1, "the holder saves 100 lines"), "ok");
  qmCad_LoadFile(nullptr, dir_.c_str(), "plan", 0, 0, 0);
  ASSERT_EQ(appendAndSave(0, 10), "ok");
  const std::string source = dir_ + "/plan";
  const std::string target = dir_ + "/ziel";
  const std::string held = "Die Zeichnung " + target + " wird von " + userName() + " bearbeitet. ";
  struct Case {
    const char* what;
    std::function<int()> road;
    int refused;  // what the road returns
    std::string told;
  };
  const Case cases[] = {
      {"save as", [this] { return filesave(nullptr, dir_.c_str(), "ziel", 0); }, 0,
       held + "Sie wird nicht überschrieben, beide Zeichnungen bleiben, wie sie sind."},
      {"copy into the project folder",
       [&] { return functioncopytalvodataset(source.c_str(), target.c_str()); }, 0,
       held + "Sie wird nicht überschrieben."},
  };
  long saved = 100;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const OnDisk targetBefore(target);
    const Bytes sourceData = readBytes(source + ".ddd");
    const std::size_t mark = talvo_test::traceMark();
    EXPECT_EQ(c.road(), c.refused);
    const std::string said = talvo_test::traceSince(mark);
    EXPECT_TRUE(contains(said, c.told)) << said;
    EXPECT_TRUE(OnDisk(target) == targetBefore) << "the held drawing was replaced";
    vdisk_fflushall();
    EXPECT_EQ(readBytes(source + ".ddd"), sourceData);
    EXPECT_EQ(std::string(talvosys.drawingName), "plan");
    EXPECT_FALSE(cadfileReadOnly(talvosys.indexHandle));
    for (const auto& entry : fs::directory_iterator(dir_))
      EXPECT_EQ(entry.path().filename().string().rfind(".talvo-copy", 0), std::string::npos);
    ASSERT_EQ(other.run(1, "the holder saves 100 lines more"), "ok");
    saved += 100;
  }
  ASSERT_EQ(other.run(2, "the holder closes"), "ok");
  expectSavedLines(dir_, "ziel", saved);
  closecadfile();
  expectSavedLines(dir_, "plan", 10);
}

// "Save as" while another user opens the source: the source stays open
// and locked through the copy, so the other user gets it only to read and
// the program goes on in it (before, the source was closed for the copy,
// taken by the other user meanwhile, and the program ended when it could
// not open it again).
TEST_F(SharedDrawings, SaveAsKeepsTheSourceOpenAndLockedThroughTheCopy) {
  const std::string folder = dir_ + "/ablage";
  fs::create_directories(folder);
  // The saver: 0 opens "plan" with 50 lines, 1 saves it as <folder>/plan
  // (answering "Nein" to the one question), 2 saves 50 more and closes.
  StepProcess saver([this, folder](int step) -> std::string {
    if (step == 0) {
      qmCad_LoadFile(nullptr, dir_.c_str(), "plan", 0, 0, 0);
      talvosys.USE_COLOR_PPP = 1;  // no preview drawn over the pipe
      return appendAndSave(0, 50);
    }
    if (step == 1) {
      qm_QueueAnswer(0);
      // Stopped with its copies made, before its intent gets its name.
      talvo_test::lookBeforeNameChanges([&folder](int) {
        if (talvo_test::currentNameChange().to == folder + "/plan.ers") ::kill(::getpid(), SIGSTOP);
      });
      const short result = filesave(nullptr, folder.c_str(), "plan", 0);
      talvo_test::armNameChange(0, talvo_test::AtNameChange::kill);
      return "result " + std::to_string(result) +
             (cadfileReadOnly(talvosys.indexHandle) ? ", read-only" : ", for writing");
    }
    const std::string saved = appendAndSave(50, 50);
    closecadfile();
    return saved;
  });
  // The other user: 0 opens "plan" once the copies are made ("Ja", only to
  // read, should it be asked); 1 closes.
  StepProcess other([this, folder](int step) -> std::string {
    if (step != 0) {
      closecadfile();
      return "ok";
    }
    const auto copiesBegun = [&folder] {
      return std::distance(fs::directory_iterator(folder), fs::directory_iterator()) >= 3;
    };
    if (!talvo_test::waitForFileState(folder + "/plan.iii", copiesBegun, 20000))
      return "the copy of index, data and settings was not made";
    qm_QueueAnswer(-1);
    const bool opened = opencadfile(nullptr, dir_.c_str(), "plan");
    return !opened ? "not opened" : cadfileReadOnly(talvosys.indexHandle) ? "read-only" : "for writing";
  });
  ASSERT_TRUE(saver.started());
  ASSERT_TRUE(other.started());
  ASSERT_EQ(saver.run(0, "the saver opens and saves 50 lines"), "ok");
  ASSERT_TRUE(saver.send(1));
  ASSERT_TRUE(talvo_test::waitUntilStopped(saver.pid())) << "the save did not stop after its copies";
  EXPECT_EQ(other.run(0, "the other user opens the source during the copy"), "read-only");
  ASSERT_EQ(::kill(saver.pid(), SIGCONT), 0);
  EXPECT_EQ(saver.await("the saver saves as"), "result 1, for writing");
  ASSERT_EQ(other.run(1, "the other user closes"), "ok");
  ASSERT_EQ(saver.run(2, "the saver saves 50 lines more and closes"), "ok");
  expectSavedLines(dir_, "plan", 100);
  expectSavedLines(folder, "plan", 50);
}

// "neu" in a project folder another user shares: his "neu" there is his;
// a new drawing here lies in the private folder and removes nothing of his.
TEST_F(SharedDrawings, NeuOfAnotherUserInTheProjectFolderStaysHis) {
  StepProcess other = talvo_test::holdingProcess([this]() -> std::string {
    filenew(nullptr);
    return std::string(talvosys.drawingDir) == project_ ? "ok" : talvosys.drawingDir;
  });
  ASSERT_TRUE(other.started());
  ASSERT_EQ(other.run(0, "the other user starts with neu"), "ok");
  ASSERT_EQ(other.run(1, "the other user saves 100 lines in neu"), "ok");
  const OnDisk before(project_ + "/neu");
  filenew(nullptr);
  EXPECT_EQ(std::string(talvosys.drawingDir), talvo_test::homeDir() + "/.Talvo/pro");
  EXPECT_FALSE(cadfileReadOnly(talvosys.indexHandle));
  EXPECT_TRUE(OnDisk(project_ + "/neu") == before);
  ASSERT_EQ(other.run(1, "the other user saves 100 lines more"), "ok");
  ASSERT_EQ(other.run(2, "the other user closes"), "ok");
  expectSavedLines(project_, "neu", 200);
}

}  // namespace
