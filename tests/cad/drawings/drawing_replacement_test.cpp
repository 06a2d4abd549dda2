// Tests of the roads that replace or remove a drawing's files, cut short or
// run by two processes at once: "Speichern unter" onto an existing
// drawing, the copy into the project folder, Undo (a backup loaded over the
// drawing) and the conversion of an older drawing at its open, each killed
// before every change of a name on disk it makes; two processes opening
// one drawing of an older version while the first converts it, or
// namesakes of an older version from two folders; "Speichern unter" onto
// the user's own read-only drawing; the removal of a drawing killed at
// every change; a result written into a drawing whose replacement was cut
// short; an automatic backup written (and the oldest removed) killed at
// every change, then "RestoreJob"; a copy removed before its rename; an intent
// cut or changed at every byte, or not flushed; a completion beside another
// process that holds a drawing it renames; a reader who may not write a
// half-replaced drawing; FIFOs and links another user placed; a refused
// result without room for its scratch pair. What is stored is checked from outside: the files' bytes and
// modes, the saved lines, the locks (/proc/locks) and what is left in the
// folders.
#include "drawing_fixture.h"
#include "drawing_work_test.h"
#include "name_changes.h"
#include "shared_drawing.h"
#include "talvo_test.h"

#include "drawing_files.h"
#include "drawing_management.h"
#include "drawing_replacement.h"
#include "entity_writers.h"
#include "qm_answers.h"
#include "qm_startup.h"
#include "qm_system.h"
#include "qm_vdisk.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using talvo_test::AtNameChange;
using talvo_test::Bytes;
using talvo_test::contains;
using talvo_test::FixtureDrawing;
using talvo_test::readBytes;
using talvo_test::StepProcess;

// A drawing's index and data as they lie on disk.
struct Pair {
  Bytes index;
  Bytes data;
  explicit Pair(const std::string& base)
      : index(readBytes(base + ".iii")), data(readBytes(base + ".ddd")) {}
  bool operator==(const Pair&) const = default;
};

// The files of this system's temporary naming in `folder`: copies
// (".talvo-copy-"), intents (".ers"), the former converter's ".neu", the
// work drawings of conversions ("neu_") and the scratch pairs of refused
// targets (".ziel-").
std::string leftoversIn(const std::string& folder) {
  std::vector<std::string> names;
  if (!fs::exists(folder)) return "";
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(".talvo-copy-", 0) == 0 || entry.path().extension() == ".ers" ||
        entry.path().extension() == ".neu" || name.rfind("neu_", 0) == 0 ||
        name.rfind(".ziel-", 0) == 0)
      names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  std::string found;
  for (const std::string& name : names) found += " " + name;
  return found;
}

// The process that holds the lock of the file at `path`, from the kernel's
// table of locks; 0 when none does.
long lockHolder(const std::string& path) {
  struct stat file {};
  if (::stat(path.c_str(), &file) != 0) return 0;
  std::ifstream locks("/proc/locks");
  for (std::string line; std::getline(locks, line);) {
    std::istringstream fields(line);
    std::string number, kind, advisory, access, device;
    long pid = 0;
    if (!(fields >> number >> kind) || kind != "FLOCK") continue;
    if (!(fields >> advisory >> access >> pid >> device)) continue;
    unsigned major = 0, minor = 0;
    unsigned long long inode = 0;
    if (std::sscanf(device.c_str(), "%x:%x:%llu", &major, &minor, &inode) == 3 &&
        major == ::major(file.st_dev) && minor == ::minor(file.st_dev) && inode == file.st_ino)
      return pid;
  }
  return 0;
}

// A drawing of version "80000004" holding `count` lines from (x, 0) to
// (x, 1), x = 0, 1, ...: the first of the lines appendAndSave counts.
void writeOldDrawing(const std::string& directory, const std::string& name, long count = 1) {
  FixtureDrawing drawing;
  for (long n = 0; n < count; ++n) {
    const float x = static_cast<float>(n);
    drawing.add(talvo_test::lineV4Image(talvo_test::lineOf({x, 0, 0}, {x, 1, 0})),
                talvo_test::FixtureIndexRecord{});
  }
  drawing.header.version = "80000004";
  drawing.write(directory, name);
}

// A current drawing of `count` lines as appendAndSave writes them.
void writeLines(const std::string& directory, const std::string& name, long count) {
  FixtureDrawing drawing;
  for (long n = 0; n < count; ++n) {
    const float x = static_cast<float>(n);
    drawing.addLine(talvo_test::lineOf({x, 0, 0}, {x, 1, 0}));
  }
  drawing.write(directory, name);
}

// A folder of the test's own in memory (tmpfs), where the machine has one
// with room; "" otherwise.
std::string memoryFolder() {
  struct statfs info {};
  if (::statfs("/dev/shm", &info) != 0 || info.f_type != TMPFS_MAGIC ||
      static_cast<unsigned long long>(info.f_bavail) * info.f_bsize < (1ull << 30))
    return "";
  std::string folder = "/dev/shm/talvo-ersetzen-XXXXXX";
  return ::mkdtemp(folder.data()) != nullptr ? folder : "";
}

class DrawingReplacement : public talvo_test::DrawingWorkTest {
 protected:
  // The cases' folders lie in memory where they can: every replacement
  // flushes what it names (fsync), which costs a busy disk seconds a case
  // (the backups' road flushes some 800 times a case) while no case here can
  // see it; what they check after a kill (names, bytes, inodes, locks) holds
  // on any file system alike.
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(DrawingWorkTest::SetUp());
    inMemory_ = memoryFolder();
  }
  void TearDown() override {
    DrawingWorkTest::TearDown();
    std::error_code ignored;
    if (!inMemory_.empty()) fs::remove_all(inMemory_, ignored);
  }
  // The folders of one case below the test's folder: drawings, the work
  // folder and the project folder, made anew and set as the program's.
  struct Folders {
    std::string drawings, work, project;
  };
  Folders freshFolders(const std::string& name) {
    const std::string root = (inMemory_.empty() ? dir_ : inMemory_) + "/" + name;
    fs::remove_all(root);
    const Folders folders{root + "/plans", root + "/work", root + "/pro"};
    for (const std::string& folder : {folders.drawings, folders.work, folders.project})
      fs::create_directories(folder);
    setDirectory(SYSDIR_TMP, folders.work);
    project_ = folders.project;
    setProject();
    return folders;
  }

 private:
  std::string inMemory_;
};

// --- A kill at any point of a replacement ----------------------------------

// A road that replaces the drawing `target` (a base path below the case's
// folders): `prepare` writes its files, `act` runs it in a process of its
// own and calls `arm` right before the step that replaces.
struct Road {
  const char* what;
  std::function<void(const std::string& drawings, const std::string& project)> prepare;
  std::function<void(const std::string& drawings, const std::string& project,
                     const std::function<void()>& arm)>
      act;
  std::function<std::string(const std::string& drawings, const std::string& project)> target;
};

void saveAs(const std::string& drawings, const std::function<void()>& arm) {
  qmCad_LoadFile(nullptr, drawings.c_str(), "plan", 0, 0, 0);
  talvosys.USE_COLOR_PPP = 1;
  qm_QueueAnswer(0);  // "Nein": stay in the source
  arm();
  filesave(nullptr, (drawings + "/ablage").c_str(), "ziel", 0);
}

void addLineAsACommand(int n) {
  doautobackup(nullptr, 0);
  functionaddnewline_lng(static_cast<float>(n), 0, 0, static_cast<float>(n), 1, 0, 1, "black", "",
                         1, 1, 1, "");
}

void undoAfterTwoCommands(const std::string& drawings, const std::function<void()>& arm) {
  qmCad_LoadFile(nullptr, drawings.c_str(), "plan", 0, 0, 0);
  zeichnung.Flag_AutoBackup = 1;
  doautobackup(nullptr, 1);
  addLineAsACommand(5);
  addLineAsACommand(6);
  putindexheader();
  vdisk_fflushall();
  arm();
  doautobackup(nullptr, -1);
}

const Road kRoads[] = {
    {"Speichern unter über eine bestehende Zeichnung",
     [](const std::string& drawings, const std::string&) {
       writeLines(drawings, "plan", 50);
       fs::create_directories(drawings + "/ablage");
       writeLines(drawings + "/ablage", "ziel", 30);
       talvo_test::writeFile(drawings + "/ablage/ziel.sss", "alte Einstellungen");
       talvo_test::writeFile(drawings + "/ablage/ziel.xpm", "altes Vorschaubild");
     },
     [](const std::string& drawings, const std::string&, const std::function<void()>& arm) {
       saveAs(drawings, arm);
     },
     [](const std::string& drawings, const std::string&) { return drawings + "/ablage/ziel"; }},
    {"Kopie in das Projektverzeichnis",
     [](const std::string& drawings, const std::string& project) {
       writeLines(drawings, "plan", 50);
       talvo_test::writeFile(drawings + "/plan.sss", "neue Einstellungen");
       writeLines(project, "plan", 30);
     },
     [](const std::string& drawings, const std::string& project, const std::function<void()>& arm) {
       arm();
       functioncopytalvodataset((drawings + "/plan").c_str(), (project + "/plan").c_str());
     },
     [](const std::string&, const std::string& project) { return project + "/plan"; }},
    {"Rückgängig: ein Sicherungsstand über die Zeichnung",
     [](const std::string& drawings, const std::string&) { writeLines(drawings, "plan", 5); },
     [](const std::string& drawings, const std::string&, const std::function<void()>& arm) {
       undoAfterTwoCommands(drawings, arm);
     },
     [](const std::string& drawings, const std::string&) { return drawings + "/plan"; }},
    {"Konvertieren beim Öffnen einer Zeichnung älterer Version",
     [](const std::string& drawings, const std::string&) { writeOldDrawing(drawings, "alt"); },
     [](const std::string& drawings, const std::string&, const std::function<void()>& arm) {
       arm();
       opencadfile(nullptr, drawings.c_str(), "alt");
     },
     [](const std::string& drawings, const std::string&) { return drawings + "/alt"; }},
};

// Each road killed before each change of a name on disk it makes, one
// after the other: right after the kill the drawing's pair is the old one
// or the new one byte for byte, or an intent lies beside it that the next
// start completes (and says so); after the next start the pair is whole,
// opens for writing, and no temporary copy or intent is left.
TEST_F(DrawingReplacement, KillAtAnyPointLeavesTheOldOrTheNewDrawingWhole) {
  for (const Road& road : kRoads) {
    SCOPED_TRACE(road.what);
    // The new drawing: the road run to its end.
    Folders folders = freshFolders("ganz");
    road.prepare(folders.drawings, folders.project);
    const std::string fullTarget = road.target(folders.drawings, folders.project);
    const std::string counted = dir_ + "/changes";
    const talvo_test::ChildResult full = talvo_test::runInChild([&] {
      road.act(folders.drawings, folders.project,
               [] { talvo_test::armNameChange(0, AtNameChange::kill); });
      talvo_test::writeFile(counted, std::to_string(talvo_test::nameChangesSinceArmed()));
    });
    ASSERT_TRUE(full.exited) << full.err;
    int changes = 0;
    ASSERT_NO_THROW(changes = std::stoi(talvo_test::readFile(counted))) << full.out;
    const Pair whole(fullTarget);
    ASSERT_GT(changes, 0);
    for (int k = 1; k <= changes; ++k) {
      SCOPED_TRACE("killed before change " + std::to_string(k) + " of " + std::to_string(changes));
      folders = freshFolders("k" + std::to_string(k));
      road.prepare(folders.drawings, folders.project);
      const std::string target = road.target(folders.drawings, folders.project);
      const std::string oldCopy = dir_ + "/old";
      const talvo_test::ChildResult killed = talvo_test::runInChild([&] {
        road.act(folders.drawings, folders.project, [&] {
          // The drawing as it lies before the replacement: the old one.
          fs::copy_file(target + ".iii", oldCopy + ".iii", fs::copy_options::overwrite_existing);
          fs::copy_file(target + ".ddd", oldCopy + ".ddd", fs::copy_options::overwrite_existing);
          talvo_test::armNameChange(k, AtNameChange::kill);
        });
      });
      ASSERT_EQ(killed.signal, SIGKILL) << "the road ended before change " << k << ": " << killed.err;
      const Pair old(oldCopy);
      const bool intent = fs::exists(target + ".ers");
      const Pair cut(target);
      EXPECT_TRUE(intent || cut == old || cut == whole)
          << "a mixed pair without an intent: index " << (cut.index == old.index ? "old" : cut.index == whole.index ? "new" : "other")
          << ", data " << (cut.data == old.data ? "old" : cut.data == whole.data ? "new" : "other");
      // The next start; every other time the drawing is opened before the
      // start tidies the folders: the open completes what it finds.
      const std::size_t mark = talvo_test::traceMark();
      const std::string folder = target.substr(0, target.rfind('/'));
      const std::string name = target.substr(target.rfind('/') + 1);
      const auto openAndClose = [&] {
        qm_QueueAnswer(0);  // should the opener be asked anything, "Nein"
        EXPECT_TRUE(opencadfile(nullptr, folder.c_str(), name.c_str()))
            << talvo_test::traceSince(mark);
        EXPECT_FALSE(cadfileReadOnly(talvosys.indexHandle));
        closecadfile();
        EXPECT_EQ(talvo_test::takeUnusedAnswers(), "answer 0");
      };
      const bool openFirst = k % 2 == 0;
      if (openFirst) openAndClose();
      tidyDrawingFolders();
      const Pair next(target);
      EXPECT_TRUE(next == old || next == whole) << "after the next start the pair is mixed";
      if (intent) {
        EXPECT_TRUE(contains(talvo_test::traceSince(mark),
                             "Das Ersetzen der Dateien der Zeichnung " + target +
                                 " wurde unterbrochen. Es ist jetzt abgeschlossen"))
            << talvo_test::traceSince(mark);
      }
      for (const std::string& each : {folders.drawings, folders.drawings + "/ablage", folders.work,
                                      folders.project})
        EXPECT_EQ(leftoversIn(each), "") << each;
      if (!openFirst) openAndClose();
    }
  }
}

// The names and sizes of the files in `folder`, for a listing compared as
// a whole.
std::string listing(const std::string& folder) {
  std::vector<std::string> entries;
  for (const auto& entry : fs::directory_iterator(folder))
    entries.push_back(entry.path().filename().string() + " " +
                      (entry.is_regular_file() ? std::to_string(entry.file_size()) : "-"));
  std::sort(entries.begin(), entries.end());
  std::string text;
  for (const std::string& entry : entries) text += entry + "\n";
  return text;
}

// "Speichern unter" over an existing drawing in another process, stopped
// before each change of a name on disk it makes: a start beside it leaves
// its copies and its intent and completes nothing; an open of the drawing
// meanwhile is told who holds it and gets, only to read, one whole state of
// it, the old or the new, or none; let go on, the save ends with the new
// drawing whole and nothing left (before, an open between the renames read
// the new index beside the old data).
TEST_F(DrawingReplacement, ReplacementUnderWayIsLeftAloneAndReadInOneState) {
  const Road& road = kRoads[0];
  Folders folders = freshFolders("ganz");
  road.prepare(folders.drawings, folders.project);
  const std::string counted = dir_ + "/changes";
  ASSERT_TRUE(talvo_test::runInChild([&] {
                road.act(folders.drawings, folders.project,
                         [] { talvo_test::armNameChange(0, AtNameChange::kill); });
                talvo_test::writeFile(counted, std::to_string(talvo_test::nameChangesSinceArmed()));
              }).exited);
  int changes = 0;
  ASSERT_NO_THROW(changes = std::stoi(talvo_test::readFile(counted)));
  const Pair whole(road.target(folders.drawings, folders.project));
  for (int k = 1; k <= changes; ++k) {
    SCOPED_TRACE("the save stopped before change " + std::to_string(k) + " of " +
                 std::to_string(changes));
    folders = freshFolders("s" + std::to_string(k));
    road.prepare(folders.drawings, folders.project);
    const std::string target = road.target(folders.drawings, folders.project);
    const std::string targetFolder = folders.drawings + "/ablage";
    const Pair old(target);
    StepProcess saver([&](int) -> std::string {
      road.act(folders.drawings, folders.project,
               [k] { talvo_test::armNameChange(k, AtNameChange::stop); });
      return "saved";
    });
    ASSERT_TRUE(saver.started());
    ASSERT_TRUE(saver.send(0));
    ASSERT_TRUE(talvo_test::waitUntilStopped(saver.pid())) << "the save did not stop";
    // A start beside it.
    const std::string before = listing(targetFolder);
    const std::size_t mark = talvo_test::traceMark();
    tidyDrawingFolders();
    EXPECT_EQ(listing(targetFolder), before) << "the start changed the folder of a live save";
    EXPECT_FALSE(contains(talvo_test::traceSince(mark), "wurde unterbrochen"));
    // An open meanwhile ("Ja", only to read).
    qm_QueueAnswer(-1);
    if (opencadfile(nullptr, targetFolder.c_str(), "ziel")) {
      EXPECT_TRUE(cadfileReadOnly(talvosys.indexHandle));
      const long index = vdisk_lof(talvosys.indexHandle);
      const long data = vdisk_lof(talvosys.dataHandle);
      const bool oldState = index == static_cast<long>(old.index.size()) &&
                            data == static_cast<long>(old.data.size());
      const bool newState = index == static_cast<long>(whole.index.size()) &&
                            data == static_cast<long>(whole.data.size());
      EXPECT_TRUE(oldState || newState) << "read an index of " << index << " bytes beside data of "
                                        << data;
      closecadfile();
    } else {
      EXPECT_TRUE(contains(talvo_test::traceSince(mark),
                           "Die Zeichnung " + target + " wird von " + talvo_test::userName() +
                               " bearbeitet. Sie wird nicht geöffnet."))
          << talvo_test::traceSince(mark);
    }
    EXPECT_TRUE(contains(talvo_test::traceSince(mark),
                         "Die Zeichnung " + target + " wird von " + talvo_test::userName() +
                             " bearbeitet. Wollen Sie sie nur zum Lesen öffnen?"))
        << talvo_test::traceSince(mark);
    EXPECT_EQ(talvo_test::takeUnusedAnswers(), "");
    ASSERT_EQ(::kill(saver.pid(), SIGCONT), 0);
    EXPECT_EQ(saver.await("the save goes on"), "saved");
    EXPECT_TRUE(Pair(target) == whole) << "the save did not end with the new drawing";
    EXPECT_EQ(leftoversIn(targetFolder), "");
  }
}

// --- Two processes open one drawing of an older version ---------------------

// Waits until `other`, opening the drawing after the trace's `mark`, says
// that it waits for another process's conversion of it, or answers;
// whether it waits.
bool waitsForTheConversion(const StepProcess& other, std::size_t mark) {
  const auto waits = [mark] {
    return contains(talvo_test::traceSince(mark),
                    "konvertiert; sie wird danach zum Lesen geöffnet.");
  };
  const auto until =
      std::chrono::steady_clock::now() + talvo_test::scaled(std::chrono::seconds(20));
  while (!waits()) {
    if (other.answered(50)) return waits();
    if (std::chrono::steady_clock::now() >= until) {
      ADD_FAILURE() << "the other neither waits for the conversion nor answers its open";
      return false;
    }
  }
  return true;
}

// The second of two processes opens a drawing of an older version while
// the first converts it, stopped before each change of a name on disk the
// first one's open makes: the second is told who holds the drawing and
// never gets it for writing; the first goes on, converts it and keeps it
// locked, and every line it saves stays (before, the first one dropped its
// lock before the converted pair was in place, the second converted the
// drawing as well, and the lines of one of them were lost, untold). The
// second waits for the conversion it finds under way: at the first change
// where it does, the first stays stopped until the wait runs out, and the
// drawing, still older, is not opened; at every other one the first goes
// on while the second waits.
TEST_F(DrawingReplacement, SecondOpenerOfAnOlderDrawingBeingConvertedIsToldAndKeepsOff) {
  // The converter: 0 opens (stopped before change `stopAt` when set), 1
  // saves 100 lines, 2 closes, 3 tells how many changes its open made.
  int stopAt = 0;
  std::string drawings;
  const auto converter = [&, changes = 0](int step) mutable -> std::string {
    if (step == 0) {
      talvo_test::armNameChange(stopAt, AtNameChange::stop);
      const bool opened = opencadfile(nullptr, drawings.c_str(), "alt");
      changes = talvo_test::nameChangesSinceArmed();
      talvo_test::armNameChange(0, AtNameChange::kill);
      if (!opened) return "not opened";
      cadfile2z();
      return cadfileReadOnly(talvosys.indexHandle) ? "read-only" : "for writing";
    }
    if (step == 1) {
      if (talvosys.indexHandle == nullptr || cadfileReadOnly(talvosys.indexHandle)) return "none";
      return talvo_test::appendAndSave(functiongetmaxrecords_lng(), 100);
    }
    if (step == 3) return std::to_string(changes);
    closecadfile();
    return "ok";
  };
  // The other: 0 opens ("Ja", only to read, should it be asked) and tells
  // what it was told; 1 saves 100 lines where it got the drawing for
  // writing; 2 closes.
  const auto other = [&](int step) -> std::string {
    if (step == 0) {
      const std::size_t mark = talvo_test::traceMark();
      qm_QueueAnswer(-1);
      const bool opened = opencadfile(nullptr, drawings.c_str(), "alt");
      const std::string said = talvo_test::traceSince(mark);
      const bool told = contains(said, "Die Zeichnung " + drawings + "/alt wird von " +
                                           talvo_test::userName() + " bearbeitet.");
      talvo_test::takeUnusedAnswers();
      if (opened) cadfile2z();
      return std::string(!opened                               ? "not opened"
                         : cadfileReadOnly(talvosys.indexHandle) ? "read-only"
                                                                 : "for writing") +
             (told ? ", told" : ", not told");
    }
    if (step == 1) {
      if (talvosys.indexHandle == nullptr || cadfileReadOnly(talvosys.indexHandle)) return "none";
      return talvo_test::appendAndSave(functiongetmaxrecords_lng(), 100);
    }
    closecadfile();
    return "ok";
  };

  // How many changes of names the conversion makes.
  Folders folders = freshFolders("ganz");
  drawings = folders.drawings;
  writeOldDrawing(drawings, "alt");
  int changes = 0;
  {
    StepProcess alone(converter);
    ASSERT_TRUE(alone.started());
    ASSERT_EQ(alone.run(0, "the converter opens alone"), "for writing");
    const std::string answer = alone.run(3, "the converter counts");
    ASSERT_NO_THROW(changes = std::stoi(answer)) << answer;
    ASSERT_EQ(alone.run(2, "the converter closes"), "ok");
  }
  ASSERT_GT(changes, 0);
  bool ranOut = false;  // the other's wait for the conversion ran out once
  for (stopAt = 1; stopAt <= changes; ++stopAt) {
    SCOPED_TRACE("the converter stopped before change " + std::to_string(stopAt) + " of " +
                 std::to_string(changes));
    folders = freshFolders("s" + std::to_string(stopAt));
    drawings = folders.drawings;
    writeOldDrawing(drawings, "alt");
    StepProcess first(converter);
    StepProcess second(other);
    ASSERT_TRUE(first.started());
    ASSERT_TRUE(second.started());
    const std::size_t mark = talvo_test::traceMark();
    ASSERT_TRUE(first.send(0));
    ASSERT_TRUE(talvo_test::waitUntilStopped(first.pid())) << "the converter did not stop";
    // Stopped before its conversion began (in the open of the index), the
    // first goes on first: the other opens after it in any case.
    const bool converting = contains(talvo_test::traceSince(mark),
                                     "Zeichnung alt:80000004 wird auf aktuelle Version");
    const auto goOn = [&first] {
      ASSERT_EQ(::kill(first.pid(), SIGCONT), 0);
      EXPECT_EQ(first.await("the converter's open goes on"), "for writing");
    };
    if (!converting) {
      ASSERT_NO_FATAL_FAILURE(goOn());
    }
    ASSERT_TRUE(second.send(0));
    const bool waits = converting && waitsForTheConversion(second, mark);
    const bool runOut = waits && !ranOut;
    if (converting && !runOut) {
      ASSERT_NO_FATAL_FAILURE(goOn());
    }
    if (runOut) {
      const auto until =
          std::chrono::steady_clock::now() + talvo_test::scaled(std::chrono::seconds(90));
      while (!second.answered(100))
        ASSERT_LT(std::chrono::steady_clock::now(), until) << "the other's wait does not run out";
    }
    const std::string seen = second.await("the other opens while the first converts");
    EXPECT_TRUE(seen == "not opened, told" || seen == "read-only, told") << seen;
    if (runOut) {
      ranOut = true;
      EXPECT_EQ(seen, "not opened, told");
      EXPECT_TRUE(contains(talvo_test::traceSince(mark), "/alt hat die ältere Version"))
          << talvo_test::traceSince(mark);
      ASSERT_NO_FATAL_FAILURE(goOn());
    }
    EXPECT_EQ(lockHolder(drawings + "/alt.iii"), first.pid()) << "the converted drawing is not held";
    long saved = 1;  // the converted line
    if (first.run(1, "the converter saves 100 lines") == "ok") saved += 100;
    if (second.run(1, "the other saves 100 lines where it may") == "ok") saved += 100;
    ASSERT_EQ(first.run(2, "the converter closes"), "ok");
    ASSERT_EQ(second.run(2, "the other closes"), "ok");
    talvo_test::expectSavedLines(drawings, "alt", saved);
    EXPECT_EQ(saved, 101);
    EXPECT_EQ(leftoversIn(drawings), "");
  }
  EXPECT_TRUE(ranOut) << "at no change did the other wait for the conversion";
}

// --- A replacement the user may not write ----------------------------------

// "Speichern unter", and the copy into the project folder, onto the user's
// own drawing marked read-only: refused before anything is copied, with a
// message; both drawings stay as they were (bytes and modes), no question
// follows, and the user goes on in the source for writing (before, the
// copy took the mode 0444, "weiterarbeiten? Ja" was refused by the open and
// an empty drawing followed).
TEST_F(DrawingReplacement, ReplacementOfTheUsersOwnReadOnlyDrawingIsRefused) {
  TALVO_BIND_PERMISSIONS();
  const Folders folders = freshFolders("rechte");
  writeLines(folders.drawings, "plan", 10);
  const std::string source = folders.drawings + "/plan";
  struct Case {
    const char* what;
    std::string target;
    std::function<int()> road;
    std::string told;
  };
  const std::string saveTarget = folders.drawings + "/ziel";
  const std::string copyTarget = folders.project + "/plan";
  const Case cases[] = {
      {"Speichern unter", saveTarget,
       [&] {
         qm_QueueAnswer(-1);  // "Ja", go on in the copy, should it be asked
         return static_cast<int>(filesave(nullptr, folders.drawings.c_str(), "ziel", 0));
       },
       "Sie dürfen die Dateien der Zeichnung " + saveTarget +
           " nicht ändern. Sie wird nicht überschrieben, beide Zeichnungen bleiben, wie sie sind."},
      {"Kopie in das Projektverzeichnis", copyTarget,
       [&] { return functioncopytalvodataset(source.c_str(), copyTarget.c_str()); },
       "Sie dürfen die Dateien der Zeichnung " + copyTarget + " nicht ändern. Sie wird nicht überschrieben."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string folder = c.target.substr(0, c.target.rfind('/'));
    writeLines(folder, c.target.substr(c.target.rfind('/') + 1), 5);
    for (const char* extension : {".iii", ".ddd"}) fs::permissions(c.target + extension, fs::perms(0444));
    const Pair before(c.target);
    qmCad_LoadFile(nullptr, folders.drawings.c_str(), "plan", 0, 0, 0);
    talvosys.USE_COLOR_PPP = 1;
    const std::size_t mark = talvo_test::traceMark();
    EXPECT_EQ(c.road(), 0);
    const std::string said = talvo_test::traceSince(mark);
    EXPECT_TRUE(contains(said, c.told)) << said;
    talvo_test::takeUnusedAnswers();
    EXPECT_TRUE(Pair(c.target) == before) << "the read-only drawing was replaced";
    for (const char* extension : {".iii", ".ddd"})
      EXPECT_EQ(fs::status(c.target + extension).permissions(), fs::perms(0444)) << extension;
    EXPECT_EQ(std::string(talvosys.drawingName), "plan");
    ASSERT_NE(talvosys.indexHandle, nullptr);
    EXPECT_FALSE(cadfileReadOnly(talvosys.indexHandle));
    EXPECT_EQ(functiongetmaxrecords_lng(), 10);
    EXPECT_EQ(leftoversIn(folder), "");
    closecadfile();
  }
  talvo_test::expectSavedLines(folders.drawings, "plan", 10);
}

// --- Namesakes of an older version converted at once -------------------------

// A process that opens the drawing "alt" of `folder`, stopped before
// change `stopAt` of a name on disk when set, "Ja" to a question: 0 opens
// and tells how ("for writing", "read-only" or "not opened", with ", asked"
// when a question took the answer), 1 how many changes its open made, any
// other closes.
StepProcess::Step openerOf(const std::string& folder, int stopAt) {
  return [folder, stopAt, changes = 0](int step) mutable -> std::string {
    if (step == 0) {
      qm_QueueAnswer(-1);
      talvo_test::armNameChange(stopAt, AtNameChange::stop);
      const bool opened = opencadfile(nullptr, folder.c_str(), "alt");
      changes = talvo_test::nameChangesSinceArmed();
      talvo_test::armNameChange(0, AtNameChange::kill);
      const std::string asked = talvo_test::takeUnusedAnswers().empty() ? ", asked" : "";
      if (!opened) return "not opened" + asked;
      return (cadfileReadOnly(talvosys.indexHandle) ? "read-only" : "for writing") + asked;
    }
    if (step == 1) return std::to_string(changes);
    if (talvosys.indexHandle != nullptr) closecadfile();
    return "ok";
  };
}

// Two processes of one user open namesakes of an older version from two
// folders at once, the first stopped before each change of a name on disk
// its open makes while the second opens its own. Each drawing is converted
// from its own lines and opened for writing (the second, where the first
// was stopped keeping its old version under their common name in the work
// folder, is told so and refused, and converts when it opens again); the
// old version kept there is one of the two whole, and no work drawing is
// left (before, both converted into the one work drawing "neu_alt": the
// second removed the first one's result, and the first one's open failed).
TEST_F(DrawingReplacement, NamesakesOfAnOlderVersionOpenedAtOnceAreEachConvertedFromTheirOwn) {
  Folders folders = freshFolders("ganz");
  std::string first = folders.drawings + "/a";
  fs::create_directories(first);
  writeOldDrawing(first, "alt", 1);
  int changes = 0;
  {
    StepProcess alone(openerOf(first, 0));
    ASSERT_TRUE(alone.started());
    ASSERT_EQ(alone.run(0, "the first opens alone"), "for writing");
    const std::string answer = alone.run(1, "the first counts");
    ASSERT_NO_THROW(changes = std::stoi(answer)) << answer;
    ASSERT_EQ(alone.run(2, "the first closes"), "ok");
  }
  ASSERT_GT(changes, 0);
  for (int k = 1; k <= changes; ++k) {
    SCOPED_TRACE("the first stopped before change " + std::to_string(k) + " of " +
                 std::to_string(changes));
    folders = freshFolders("s" + std::to_string(k));
    first = folders.drawings + "/a";
    const std::string second = folders.drawings + "/b";
    fs::create_directories(first);
    fs::create_directories(second);
    writeOldDrawing(first, "alt", 1);
    writeOldDrawing(second, "alt", 2);
    const Pair oldFirst(first + "/alt"), oldSecond(second + "/alt");
    StepProcess one(openerOf(first, k));
    StepProcess other(openerOf(second, 0));
    ASSERT_TRUE(one.started());
    ASSERT_TRUE(other.started());
    const std::size_t mark = talvo_test::traceMark();
    ASSERT_TRUE(one.send(0));
    ASSERT_TRUE(talvo_test::waitUntilStopped(one.pid())) << "the first did not stop";
    const std::string seen = other.run(0, "the second opens while the first is stopped");
    ASSERT_EQ(::kill(one.pid(), SIGCONT), 0);
    EXPECT_EQ(one.await("the first goes on"), "for writing");
    ASSERT_EQ(one.run(2, "the first closes"), "ok");
    if (seen == "not opened") {
      const std::string said = talvo_test::traceSince(mark);
      EXPECT_TRUE(contains(said, "Die ältere Fassung der Zeichnung " + second +
                                     "/alt lässt sich im Arbeitsverzeichnis nicht als " +
                                     folders.work + "/alt ablegen."))
          << said;
      EXPECT_TRUE(Pair(second + "/alt") == oldSecond) << "the refused drawing was changed";
      EXPECT_EQ(other.run(0, "the second opens again"), "for writing");
    } else {
      EXPECT_EQ(seen, "for writing");
    }
    ASSERT_EQ(other.run(2, "the second closes"), "ok");
    talvo_test::expectSavedLines(first, "alt", 1);
    talvo_test::expectSavedLines(second, "alt", 2);
    const Pair kept(folders.work + "/alt");
    EXPECT_TRUE(kept == oldFirst || kept == oldSecond)
        << "the old version kept in the work folder is of neither";
    for (const std::string& folder : {folders.work, first, second})
      EXPECT_EQ(leftoversIn(folder), "") << folder;
  }
}

// A drawing named as the conversions' work drawing once was, "neu_alt",
// open in another process in the work folder with a hundred lines (as a
// conversion of a namesake under way held it): an open of an older "alt"
// converts its own line, and the other drawing stays as it is, held
// (before, the conversion found it held, converted into a scratch pair all
// the same, and put the other process's drawing in place of "alt").
TEST_F(DrawingReplacement, ConversionLeavesADrawingAnotherProcessHoldsInTheWorkFolder) {
  const Folders folders = freshFolders("fremd");
  writeOldDrawing(folders.drawings, "alt", 1);
  const std::string work = folders.work;
  StepProcess other = talvo_test::holdingProcess([work]() -> std::string {
    if (!opencadfile(nullptr, work.c_str(), "neu_alt")) return "not opened";
    cadfile2z();
    return "opened";
  });
  ASSERT_TRUE(other.started());
  ASSERT_EQ(other.run(0, "the other opens neu_alt"), "opened");
  ASSERT_EQ(other.run(1, "the other writes a hundred lines"), "ok");
  const Pair held(work + "/neu_alt");
  const std::size_t mark = talvo_test::traceMark();
  qm_QueueAnswer(0);  // "Nein", should a question come
  const bool opened = opencadfile(nullptr, folders.drawings.c_str(), "alt");
  const std::string said = talvo_test::traceSince(mark);
  EXPECT_TRUE(opened) << said;
  EXPECT_EQ(talvo_test::takeUnusedAnswers(), "answer 0") << said;
  if (opened) {
    EXPECT_FALSE(cadfileReadOnly(talvosys.indexHandle));
    closecadfile();
  }
  talvo_test::expectSavedLines(folders.drawings, "alt", 1);
  EXPECT_TRUE(Pair(work + "/neu_alt") == held) << "the other process's drawing was changed";
  EXPECT_EQ(lockHolder(work + "/neu_alt.iii"), other.pid());
  EXPECT_EQ(leftoversIn(work), " neu_alt.ddd neu_alt.iii");
  EXPECT_EQ(leftoversIn(folders.drawings), "");
  ASSERT_EQ(other.run(2, "the other closes"), "ok");
  talvo_test::expectSavedLines(work, "neu_alt", 100);
}

// The work drawing a conversion takes ("neu_<process>-<number>_<name>")
// held by another process: the open is refused and says why, asks nothing
// (never whether to delete the drawing) and leaves the drawing as it was;
// nothing of the conversion is left, and the other process's drawing stays
// as it is. Once that is let go, the next open converts the drawing (before,
// the conversion went into a scratch pair, was reported converted, and the
// other process's drawing was put in place of this one).
TEST_F(DrawingReplacement, ConversionWhoseWorkDrawingIsHeldIsRefusedAndToldAsSuch) {
  const Folders folders = freshFolders("verweigert");
  writeOldDrawing(folders.drawings, "alt", 1);
  const Pair old(folders.drawings + "/alt");
  StepProcess opener(openerOf(folders.drawings, 0));
  ASSERT_TRUE(opener.started());
  // The first conversion of that process takes number 1.
  const std::string taken = "neu_" + std::to_string(opener.pid()) + "-1_alt";
  const std::string work = folders.work;
  StepProcess other = talvo_test::holdingProcess([work, taken]() -> std::string {
    if (!opencadfile(nullptr, work.c_str(), taken.c_str())) return "not opened";
    cadfile2z();
    return "opened";
  });
  ASSERT_TRUE(other.started());
  ASSERT_EQ(other.run(0, "the other opens the work drawing's name"), "opened");
  ASSERT_EQ(other.run(1, "the other writes a hundred lines"), "ok");
  const Pair held(work + "/" + taken);
  const std::size_t mark = talvo_test::traceMark();
  EXPECT_EQ(opener.run(0, "the open of alt"), "not opened");
  const std::string said = talvo_test::traceSince(mark);
  EXPECT_TRUE(contains(said, "File wird konvertiert; " + work + " " + taken + " 80000004")) << said;
  EXPECT_TRUE(contains(said, "Die Zeichnung " + folders.drawings +
                                 "/alt hat die ältere Version \"80000004\" und wird nicht "
                                 "konvertiert: ihre konvertierte Fassung lässt sich im "
                                 "Arbeitsverzeichnis nicht anlegen. Sie wird nicht geöffnet "
                                 "und nicht verändert."))
      << said;
  EXPECT_FALSE(contains(said, "nicht konvertierbar")) << said;
  EXPECT_TRUE(Pair(folders.drawings + "/alt") == old) << "the refused drawing was changed";
  EXPECT_TRUE(Pair(work + "/" + taken) == held) << "the other process's drawing was changed";
  EXPECT_EQ(lockHolder(work + "/" + taken + ".iii"), other.pid());
  EXPECT_EQ(leftoversIn(work), " " + taken + ".ddd " + taken + ".iii");
  EXPECT_EQ(leftoversIn(folders.drawings), "");
  // Let go, the drawing converts at its next open.
  ASSERT_EQ(other.run(2, "the other closes"), "ok");
  EXPECT_EQ(opener.run(0, "the open of alt once more"), "for writing");
  ASSERT_EQ(opener.run(2, "the opener closes"), "ok");
  talvo_test::expectSavedLines(folders.drawings, "alt", 1);
  EXPECT_TRUE(Pair(work + "/alt") == old) << "the old version is not kept";
  EXPECT_EQ(leftoversIn(folders.drawings), "");
}

// --- A kill at any point of a removal -----------------------------------------

const char* const kDrawingFiles[] = {".iii", ".ddd", ".sss", ".xpm"};

// Every file of a drawing as it lies on disk ("" for a missing one).
struct Files {
  std::vector<std::string> contents;
  explicit Files(const std::string& base) {
    for (const char* extension : kDrawingFiles)
      contents.push_back(fs::exists(base + extension) ? talvo_test::readFile(base + extension)
                                                      : std::string());
  }
};

// What lies of the drawing `base` that lay as `before`: "whole" (its files
// as before), "gone" (none), "new" (an empty drawing an open made), else
// which of its files lie.
std::string stateOf(const std::string& base, const Files& before) {
  std::string lying;
  for (const char* extension : kDrawingFiles)
    if (fs::exists(base + extension)) lying += std::string(" ") + extension;
  if (lying.empty()) return "gone";
  if (Files(base).contents == before.contents &&
      lying == " .iii .ddd .sss .xpm")
    return "whole";
  if (lying == " .iii .ddd" && fs::file_size(base + ".iii") == 55 &&
      fs::file_size(base + ".ddd") == 0)
    return "new";
  return "half:" + lying;
}

void writeSettingsAndPreview(const std::string& drawings) {
  talvo_test::writeFile(drawings + "/plan.sss", "Einstellungen");
  talvo_test::writeFile(drawings + "/plan.xpm", "Vorschaubild");
}

// A drawing of version "80000002" whose second entry is of no known kind.
void writeUnconvertible(const std::string& drawings) {
  FixtureDrawing drawing;
  drawing.add(talvo_test::lineImage(talvo_test::lineOf({0, 0, 0}, {0, 1, 0})),
              talvo_test::FixtureIndexRecord{});
  talvo_test::FixtureIndexRecord unknown;
  unknown.geometryKind = 6;
  drawing.add(talvo_test::lineImage(talvo_test::lineOf({1, 0, 0}, {1, 1, 0})), unknown);
  drawing.header.version = "80000002";
  drawing.write(drawings, "plan");
  writeSettingsAndPreview(drawings);
}

// A road that removes the drawing "plan" of `drawings` with its settings
// and preview, run in a process of its own; `arm` right before.
struct Removal {
  const char* what;
  std::function<void(const std::string& drawings)> prepare;
  std::function<void(const std::string& drawings, const std::function<void()>& arm)> act;
};

void writeRemovable(const std::string& drawings) {
  writeLines(drawings, "plan", 5);
  writeSettingsAndPreview(drawings);
}

const Removal kRemovals[] = {
    {"Zeichnung löschen", writeRemovable,
     [](const std::string& drawings, const std::function<void()>& arm) {
       qmCad_LoadFile(nullptr, drawings.c_str(), "plan", 0, 0, 0);
       arm();
       fileclear(nullptr);
     }},
    {"killcadfile", writeRemovable,
     [](const std::string& drawings, const std::function<void()>& arm) {
       arm();
       killcadfile(drawings.c_str(), "plan");
     }},
    {"killzieldatei vor einem Ergebnis", writeRemovable,
     [](const std::string& drawings, const std::function<void()>& arm) {
       arm();
       killzieldatei(drawings.c_str(), "plan");
     }},
    {"eine nicht konvertierbare Zeichnung auf \"Ja\" gelöscht", writeUnconvertible,
     [](const std::string& drawings, const std::function<void()>& arm) {
       qm_QueueAnswer(-1);
       arm();
       opencadfile(nullptr, drawings.c_str(), "plan");
     }},
};

// Each road that removes a drawing, killed before each change of a name on
// disk it makes: right after the kill the drawing is whole or gone, or the
// intent of its removal lies beside it; after the next start (every other
// time an open of the drawing first) it is whole or gone (an open makes a
// new, empty drawing of that name), the user told where a removal was
// completed; nothing is left, and no open takes it for a damaged drawing
// (before, the files were removed one by one: a kill after the index left
// the data, settings and preview, which the next open refused as an empty
// index beside data).
TEST_F(DrawingReplacement, KillAtAnyPointOfARemovalLeavesTheDrawingWholeOrGone) {
  for (const Removal& road : kRemovals) {
    SCOPED_TRACE(road.what);
    Folders folders = freshFolders("ganz");
    road.prepare(folders.drawings);
    const std::string counted = dir_ + "/changes";
    const talvo_test::ChildResult full = talvo_test::runInChild([&] {
      road.act(folders.drawings, [] { talvo_test::armNameChange(0, AtNameChange::kill); });
      talvo_test::writeFile(counted, std::to_string(talvo_test::nameChangesSinceArmed()));
    });
    ASSERT_TRUE(full.exited) << full.err;
    EXPECT_EQ(stateOf(folders.drawings + "/plan", Files(folders.drawings + "/plan")), "gone");
    int changes = 0;
    ASSERT_NO_THROW(changes = std::stoi(talvo_test::readFile(counted))) << full.out;
    ASSERT_GT(changes, 0);
    for (int k = 1; k <= changes; ++k) {
      SCOPED_TRACE("killed before change " + std::to_string(k) + " of " + std::to_string(changes));
      folders = freshFolders("k" + std::to_string(k));
      road.prepare(folders.drawings);
      const std::string base = folders.drawings + "/plan";
      const Files before(base);
      const talvo_test::ChildResult killed = talvo_test::runInChild([&] {
        road.act(folders.drawings, [k] { talvo_test::armNameChange(k, AtNameChange::kill); });
      });
      ASSERT_EQ(killed.signal, SIGKILL) << "the road ended before change " << k << ": " << killed.err;
      const bool intent = fs::exists(base + ".ers");
      const std::string cut = stateOf(base, before);
      EXPECT_TRUE(intent || cut == "whole" || cut == "gone") << cut;
      // The next start; every other time the drawing is opened before it.
      const std::size_t mark = talvo_test::traceMark();
      const auto openAndClose = [&] {
        qm_QueueAnswer(0);  // "Nein" to a question about the old drawing
        if (opencadfile(nullptr, folders.drawings.c_str(), "plan")) closecadfile();
        talvo_test::takeUnusedAnswers();
      };
      const bool openFirst = k % 2 == 0;
      if (openFirst) openAndClose();
      tidyDrawingFolders();
      const std::string next = stateOf(base, before);
      EXPECT_TRUE(next == "whole" || next == "gone" || (openFirst && next == "new")) << next;
      if (intent) {
        EXPECT_TRUE(contains(talvo_test::traceSince(mark),
                             "Das Löschen der Zeichnung " + base +
                                 " wurde unterbrochen. Es ist jetzt abgeschlossen, die Zeichnung "
                                 "ist gelöscht."))
            << talvo_test::traceSince(mark);
      }
      for (const std::string& each : {folders.drawings, folders.work, folders.project})
        EXPECT_EQ(leftoversIn(each), "") << each;
      if (!openFirst) openAndClose();
      const std::string said = talvo_test::traceSince(mark);
      EXPECT_FALSE(contains(said, "beschädigt")) << said;
      EXPECT_FALSE(contains(said, "daneben aber nicht")) << said;
    }
  }
}

// --- A result into a drawing whose replacement was cut short ------------------

// "Speichern unter" over an existing drawing killed before each change of
// a name on disk it makes, then, before the next start, a result written
// into that drawing (openzieldatei, three lines, closezieldatei): the
// result goes into the drawing's new state where the replacement had begun
// (completed first, the user told) and into the old one where it had not;
// the drawing is whole and nothing is left (before, the result went into
// the pair as it lay, beside the intent, which the next open then carried
// out over it).
TEST_F(DrawingReplacement, ResultIntoADrawingWhoseReplacementWasCutShortGoesIntoItsWholeState) {
  const Road& road = kRoads[0];
  Folders folders = freshFolders("ganz");
  road.prepare(folders.drawings, folders.project);
  const std::string counted = dir_ + "/changes";
  const talvo_test::ChildResult full = talvo_test::runInChild([&] {
    road.act(folders.drawings, folders.project,
             [] { talvo_test::armNameChange(0, AtNameChange::kill); });
    talvo_test::writeFile(counted, std::to_string(talvo_test::nameChangesSinceArmed()));
  });
  ASSERT_TRUE(full.exited) << full.err;
  int changes = 0;
  ASSERT_NO_THROW(changes = std::stoi(talvo_test::readFile(counted))) << full.out;
  const Pair whole(road.target(folders.drawings, folders.project));
  ASSERT_GT(changes, 0);
  for (int k = 1; k <= changes; ++k) {
    SCOPED_TRACE("killed before change " + std::to_string(k) + " of " + std::to_string(changes));
    folders = freshFolders("k" + std::to_string(k));
    road.prepare(folders.drawings, folders.project);
    const std::string target = road.target(folders.drawings, folders.project);
    const std::string folder = target.substr(0, target.rfind('/'));
    const talvo_test::ChildResult killed = talvo_test::runInChild([&] {
      road.act(folders.drawings, folders.project,
               [k] { talvo_test::armNameChange(k, AtNameChange::kill); });
    });
    ASSERT_EQ(killed.signal, SIGKILL) << "the road ended before change " << k << ": " << killed.err;
    const bool intent = fs::exists(target + ".ers");
    const bool replaced = intent || Pair(target) == whole;
    const std::size_t mark = talvo_test::traceMark();
    EXPECT_TRUE(openzieldatei(nullptr, folder.c_str(), "ziel")) << talvo_test::traceSince(mark);
    const long first = functiongetnextfreezindexrecord_lng() - 1;
    EXPECT_EQ(first, replaced ? 50 : 30);
    EXPECT_EQ(talvo_test::appendAndSave(first, 3), "ok");
    closezieldatei();
    const std::string said = talvo_test::traceSince(mark);
    if (intent) {
      EXPECT_TRUE(contains(said, "Das Ersetzen der Dateien der Zeichnung " + target +
                                     " wurde unterbrochen. Es ist jetzt abgeschlossen"))
          << said;
    }
    EXPECT_FALSE(fs::exists(target + ".ers")) << "the intent still lies beside the result";
    talvo_test::expectSavedLines(folder, "ziel", replaced ? 53 : 33);
    // The next start changes nothing of it.
    const Pair result(target);
    tidyDrawingFolders();
    EXPECT_TRUE(Pair(target) == result) << "the next start changed the result";
    for (const std::string& each : {folders.drawings, folder, folders.work})
      EXPECT_EQ(leftoversIn(each), "") << each;
  }
}


// --- A kill at any point of an automatic backup --------------------------------

// Every file a backup at `base` may have, with its bytes ("-" for a
// missing one): a backup compared as a whole.
std::string backupFiles(const std::string& base) {
  std::string text;
  for (const char* extension : {".iii", ".ddd", ".sss", ".xpm"}) {
    const std::string path = base + extension;
    text += std::string(extension) + (fs::exists(path) ? " " + talvo_test::readFile(path) : " -") + "\n";
  }
  return text;
}

// Which of the two a backup is: "old", "new" (both "old" when they are
// the same), else "a mix or another".
std::string whichOf(const std::string& files, const std::string& old, const std::string& whole) {
  return files == old ? "old" : files == whole ? "new" : "a mix or another";
}

std::string backupOf(const std::string& work, int n) { return work + "/autoback" + std::to_string(n); }

// The drawing "andere": five lines x = 10 ... 14 on layer 2, of the size
// of five lines as writeLines writes them, other bytes in index and data.
void writeOtherOfTheSameSize(const std::string& directory) {
  FixtureDrawing drawing;
  talvo_test::FixtureIndexRecord onLayer2;
  onLayer2.layer = 2;
  for (long n = 10; n < 15; ++n) {
    const float x = static_cast<float>(n);
    drawing.add(talvo_test::lineImage(talvo_test::lineOf({x, 0, 0}, {x, 1, 0})), onLayer2);
  }
  drawing.write(directory, "andere");
}

// The drawing `name` of `drawings` loaded as the user loads it, automatic
// backups on, then `commands` commands, each adding a line.
void loadAndWork(const std::string& drawings, const char* name, int commands) {
  doloadfile(nullptr, drawings.c_str(), name, -1);
  zeichnung.Flag_AutoBackup = 1;
  for (int n = 0; n < commands; ++n) addLineAsACommand(100 + n);
}

// A road of automatic backups: `prepare` loads the drawings and takes the
// backups before the command (one more line added) whose backup is cut
// short, which changes the backups `numbers`.
struct BackupRoad {
  const char* what;
  std::function<void(const std::string& drawings)> prepare;
  std::vector<int> numbers;
};

const BackupRoad kBackupRoads[] = {
    // The restore marker names backup 0 of "plan" while the first command
    // in "andere" writes its own backup 0 over it. Both have five lines,
    // so that a mix of the two has the lengths its header names and reads
    // as a drawing of its own.
    {"die erste Sicherung einer anderen Zeichnung über die letzte der vorigen",
     [](const std::string& drawings) {
       loadAndWork(drawings, "plan", 1);
       loadAndWork(drawings, "andere", 0);
     },
     {0}},
    {"die 134. Sicherung, die älteste wird entfernt",
     [](const std::string& drawings) { loadAndWork(drawings, "plan", 133); },
     {0, 133}},
};

// Puts the files below `saved` back below `folder` as they lay, each in
// place (a file the road's process holds open keeps its inode), and removes
// whatever else lies there.
void putBack(const fs::path& saved, const fs::path& folder) {
  std::vector<fs::path> extra;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (!fs::exists(saved / fs::relative(entry.path(), folder))) extra.push_back(entry.path());
  for (const fs::path& path : extra) fs::remove_all(path);
  for (const auto& entry : fs::recursive_directory_iterator(saved)) {
    const fs::path target = folder / fs::relative(entry.path(), saved);
    if (entry.is_directory())
      fs::create_directories(target);
    else
      talvo_test::writeFile(target.string(), talvo_test::readFile(entry.path().string()));
  }
}

// Each road that writes a backup (and removes the oldest), killed before
// each change of a name on disk it makes: right after the kill each
// backup it changes is its old whole set or its new one (or absent where
// it was), or an intent lies beside it; after the next start each is one
// of the two, "RestoreJob" loads the backup the marker names as one whole
// state (the user is not told of the program's own files), and nothing is
// left (before, the index and data of a backup were renamed one by one: a
// kill between them left the index of one drawing beside the data of the
// other, which "RestoreJob" loaded as the drawing, and a removal cut short
// left the data of a backup without its index). The road's process takes
// the backups before once; each run of the command is a process forked
// from it, on the files as they lay before the command (put back after
// each run).
TEST_F(DrawingReplacement, KillAtAnyPointOfABackupLeavesOneWholeStateForTheRestore) {
  for (const BackupRoad& road : kBackupRoads) {
    SCOPED_TRACE(road.what);
    const Folders folders = freshFolders("sicherungen");
    writeLines(folders.drawings, "plan", 5);
    writeOtherOfTheSameSize(folders.drawings);
    const std::string& work = folders.work;
    const std::string counted = dir_ + "/changes";
    // The first request takes the backups before the command; each later
    // one runs the command in a process forked from this one, killed before
    // the change its number less two names (the second only counts them).
    StepProcess prepared([&](int step) -> std::string {
      if (step == 0) {
        road.prepare(folders.drawings);
        return "ok";
      }
      const int k = step - 1;
      const talvo_test::ChildResult run = talvo_test::runInChild([&] {
        if (k > 0) {
          // The backups as they lie before the command: the old ones.
          for (const int n : road.numbers)
            talvo_test::writeFile(dir_ + "/old" + std::to_string(n),
                                  backupFiles(backupOf(work, n)));
        }
        talvo_test::armNameChange(k, AtNameChange::kill);
        addLineAsACommand(200);
        if (k == 0)
          talvo_test::writeFile(counted, std::to_string(talvo_test::nameChangesSinceArmed()));
      });
      if (run.exited) return "ended";
      if (run.signal == SIGKILL) return "killed";
      return "ended by signal " + std::to_string(run.signal) + ": " + run.err;
    });
    ASSERT_TRUE(prepared.started());
    ASSERT_EQ(prepared.run(0, "the backups before the command"), "ok");
    const fs::path root = fs::path(folders.drawings).parent_path();
    const fs::path before = dir_ + "/vorher";
    fs::remove_all(before);
    fs::copy(root, before, fs::copy_options::recursive);
    const auto putBackBefore = [&] { putBack(before, root); };
    // The new backups: the command run to its end.
    ASSERT_EQ(prepared.run(1, "the command counts its changes"), "ended");
    int changes = 0;
    ASSERT_NO_THROW(changes = std::stoi(talvo_test::readFile(counted)));
    ASSERT_GT(changes, 0);
    ASSERT_LT(changes, 120);  // a step's number is one byte
    std::vector<std::string> whole;
    for (const int n : road.numbers) whole.push_back(backupFiles(backupOf(work, n)));
    putBackBefore();
    for (int k = 1; k <= changes; ++k) {
      SCOPED_TRACE("killed before change " + std::to_string(k) + " of " + std::to_string(changes));
      ASSERT_EQ(prepared.run(k + 1, "the command killed before change " + std::to_string(k)),
                "killed");
      std::vector<std::string> old;
      for (std::size_t i = 0; i < road.numbers.size(); ++i) {
        const int n = road.numbers[i];
        SCOPED_TRACE("backup " + std::to_string(n));
        old.push_back(talvo_test::readFile(dir_ + "/old" + std::to_string(n)));
        const std::string cut = whichOf(backupFiles(backupOf(work, n)), old[i], whole[i]);
        EXPECT_TRUE(fs::exists(backupOf(work, n) + ".ers") || cut != "a mix or another")
            << "without an intent the backup is " << cut;
      }
      const int marked = getlastcheckfile();
      // The next start: the folders tidied, "neu" made, "RestoreJob" with "Ja".
      const std::size_t mark = talvo_test::traceMark();
      tidyDrawingFolders();
      for (std::size_t i = 0; i < road.numbers.size(); ++i) {
        const std::string next =
            whichOf(backupFiles(backupOf(work, road.numbers[i])), old[i], whole[i]);
        EXPECT_NE(next, "a mix or another")
            << "backup " << road.numbers[i] << " after the next start";
      }
      filenew(nullptr);
      zeichnung.Flag_AutoBackup = 1;
      const std::string unnamed = std::string(talvosys.drawingDir) + "/" + talvosys.drawingName;
      ASSERT_GE(marked, 0);
      qm_QueueAnswer(-1);
      EXPECT_EQ(new_restoreformerwork(nullptr, 276, 1, 0, 0, 0, 0), 0);
      vdisk_fflushall();
      EXPECT_TRUE(Pair(unnamed) == Pair(backupOf(work, marked)))
          << "the drawing is not backup " << marked << " as it lies";
      // A backup the command changed is one of its whole sets (the one
      // before, 132 in the second road, stays as it was).
      const auto at = std::find(road.numbers.begin(), road.numbers.end(), marked);
      if (at != road.numbers.end()) {
        const std::size_t i = static_cast<std::size_t>(at - road.numbers.begin());
        EXPECT_NE(whichOf(backupFiles(backupOf(work, marked)), old[i], whole[i]), "a mix or another")
            << "restored from backup " << marked;
      }
      EXPECT_EQ(getlastcheckfile(), -1);
      EXPECT_EQ(talvo_test::takeUnusedAnswers(), "");
      const std::string said = talvo_test::traceSince(mark);
      EXPECT_FALSE(contains(said, "Zeichnung " + work + "/autoback")) << said;
      for (const std::string& each : {folders.drawings, work, folders.project})
        EXPECT_EQ(leftoversIn(each), "") << each;
      closecadfile();
      putBackBefore();
    }
  }
}

// --- Copies and intents tampered with --------------------------------------

// The copies (".talvo-copy-") in `folder` now.
std::vector<std::string> copiesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().filename().string().rfind(".talvo-copy-", 0) == 0)
      names.push_back(entry.path().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The copy in `folder` of `size` bytes ("" when there is none).
std::string copyOfSize(const std::string& folder, std::uintmax_t size) {
  for (const std::string& copy : copiesIn(folder))
    if (fs::file_size(copy) == size) return copy;
  return "";
}

// "Speichern unter" over an existing drawing, one of its copies removed
// (another user's hand in the shared folder) before the intent is linked
// or before the first rename: the save is refused and says so, the old
// drawing stays byte for byte, and neither the intent nor a copy is left
// (before, the missing copy's rename was skipped as done: the new index
// lay beside the old data, and the save was told done).
TEST_F(DrawingReplacement, CopyRemovedBeforeItsRenameLeavesTheOldDrawingAndIsTold) {
  struct Case {
    const char* what;
    const char* extension;
    bool atIntent;  // before the intent's link, else before the first rename
  };
  const Case cases[] = {
      {"the index's copy, before the intent", ".iii", true},
      {"the data's copy, before the intent", ".ddd", true},
      {"the index's copy, before the first rename", ".iii", false},
      {"the data's copy, before the first rename", ".ddd", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Folders folders = freshFolders(std::string("weg") + c.extension + (c.atIntent ? "i" : "r"));
    kRoads[0].prepare(folders.drawings, folders.project);
    const std::string ablage = folders.drawings + "/ablage";
    const std::string target = ablage + "/ziel";
    const Pair old(target);
    const std::uintmax_t size = fs::file_size(folders.drawings + "/plan" + c.extension);
    std::string removed;
    talvo_test::lookBeforeNameChanges([&](int) {
      const talvo_test::NameChange& change = talvo_test::currentNameChange();
      const bool now = c.atIntent ? change.to == target + ".ers"
                                  : contains(change.from, ".talvo-copy-") &&
                                        change.to.rfind(target, 0) == 0;
      if (!now || !removed.empty()) return;
      removed = copyOfSize(ablage, size);
      if (!removed.empty()) ::unlink(removed.c_str());
    });
    const std::size_t mark = talvo_test::traceMark();
    saveAs(folders.drawings, [] {});
    talvo_test::armNameChange(0, AtNameChange::kill);
    const std::string said = talvo_test::traceSince(mark);
    EXPECT_FALSE(removed.empty()) << "no copy of " << size << " bytes was found to remove";
    EXPECT_TRUE(contains(said, "Eine Kopie für die Zeichnung " + target +
                                   " ist verschwunden, bevor sie an ihre Stelle kam. Die Zeichnung "
                                   "bleibt, wie sie war."))
        << said;
    EXPECT_EQ(talvo_test::takeUnusedAnswers(), "answer 0") << "the save went on to its question";
    EXPECT_TRUE(Pair(target) == old) << "the old drawing was changed";
    EXPECT_EQ(leftoversIn(ablage), "");
    closecadfile();
  }
}

// The lines of `text` (without their ends).
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A replacement of "ablage/ziel" by "Speichern unter" killed right before
// its first rename: the intent whole on disk, the copies beside it, the old
// drawing untouched. Each copy keeps a second name in `keep`, so that a
// case can put back one a start removed, as the same inode.
struct CutSave {
  std::string target, ablage, keep;
  std::string intent;              // its bytes
  std::vector<std::string> steps;  // its "R"/"D" lines
  std::vector<std::string> copies;
};

CutSave cutBeforeTheFirstRename(const std::string& drawings, const std::string& keep) {
  CutSave cut;
  cut.ablage = drawings + "/ablage";
  cut.target = cut.ablage + "/ziel";
  cut.keep = keep;
  const talvo_test::ChildResult killed = talvo_test::runInChild([&] {
    saveAs(drawings, [&] {
      talvo_test::lookBeforeNameChanges([&](int) {
        const talvo_test::NameChange& change = talvo_test::currentNameChange();
        if (contains(change.from, ".talvo-copy-") && change.to.rfind(cut.target, 0) == 0 &&
            change.to != cut.target + ".ers")
          ::kill(::getpid(), SIGKILL);
      });
    });
  });
  EXPECT_EQ(killed.signal, SIGKILL) << "the save ended before its first rename: " << killed.err;
  cut.intent = talvo_test::readFile(cut.target + ".ers");
  for (const std::string& line : linesOf(cut.intent))
    if (line.rfind("R ", 0) == 0 || line.rfind("D ", 0) == 0) cut.steps.push_back(line);
  fs::create_directories(keep);
  for (const std::string& copy : copiesIn(cut.ablage)) {
    cut.copies.push_back(copy);
    ::link(copy.c_str(), (keep + "/" + fs::path(copy).filename().string()).c_str());
  }
  return cut;
}

// Puts back each copy a start removed (the same inode).
void putBackCopies(const CutSave& cut) {
  for (const std::string& copy : cut.copies)
    if (!fs::exists(copy)) ::link((cut.keep + "/" + fs::path(copy).filename().string()).c_str(), copy.c_str());
}

// The new drawing the cut save would have made: the copies of its index
// and data, by the intent's lines.
Pair newPairOf(const CutSave& cut) {
  Pair pair(cut.target);
  for (const std::string& line : cut.steps) {
    const std::string name = line.substr(line.rfind(' ') + 1);
    if (line.rfind("R .iii", 0) == 0) pair.index = readBytes(cut.ablage + "/" + name);
    if (line.rfind("R .ddd", 0) == 0) pair.data = readBytes(cut.ablage + "/" + name);
  }
  return pair;
}

// An intent beside a replacement cut short before its first rename, cut
// at every position and with every byte changed (and written by hand in the
// former format, cut or changed): where it is not whole, or a file it names
// is not the inode it names, neither the next start nor an open carries
// out any of it; it lies aside as "ziel.ers.defekt", holding its bytes, the
// user told to check the drawing, and the old drawing stays byte for byte.
// The whole intent, and one of the former format that names index and
// data, is completed to the new drawing (before, a cut or changed intent was
// carried out in part and told complete; one only "D .ddd" removed the data
// file; one without steps told of a new state that never came).
TEST_F(DrawingReplacement, IntentNotWholeIsCarriedOutNotAtAllAndSetAside) {
  const Folders folders = freshFolders("absicht");
  kRoads[0].prepare(folders.drawings, folders.project);
  // The second names beside the case's folders: on their file system.
  const CutSave cut = cutBeforeTheFirstRename(
      folders.drawings, fs::path(folders.drawings).parent_path().string() + "/behalten");
  const Pair old(cut.target);
  const Pair renewed = newPairOf(cut);
  ASSERT_FALSE(cut.intent.empty());
  ASSERT_GE(cut.steps.size(), 2u);
  ASSERT_FALSE(renewed == old);
  const std::string aside = cut.target + ".ers.defekt";
  // Each start looks in the folder: the project folder.
  std::snprintf(zeichnung.workDirectory[WORKDIR_PROJECTS], sizeof zeichnung.workDirectory[0], "%s",
                cut.ablage.c_str());

  struct Case {
    std::string what;
    std::string bytes;
    bool whole;
  };
  std::vector<Case> cases;
  for (std::size_t p = 0; p < cut.intent.size(); ++p) {
    cases.push_back({"cut to " + std::to_string(p) + " bytes", cut.intent.substr(0, p), false});
    std::string changed = cut.intent;
    changed[p] = static_cast<char>(changed[p] ^ 0x01);
    cases.push_back({"byte " + std::to_string(p) + " changed", changed, false});
  }
  // The former format: its heading, then the steps, nothing more.
  std::string first = "Talvo-Ersetzung 1\n";
  for (const std::string& step : cut.steps) first += step + "\n";
  std::string digit = first;
  digit[digit.find(' ', digit.find("R .ddd") + 3) + 1] ^= 0x01;  // the data's inode
  std::string letter = first;
  letter[letter.find('\n', letter.find("R .iii")) - 1] ^= 0x01;  // the index copy's name
  cases.push_back({"former format, only the index's step", "Talvo-Ersetzung 1\n" + cut.steps[0] + "\n", false});
  cases.push_back({"former format, the data step cut", first.substr(0, first.find("R .ddd") + 10), false});
  cases.push_back({"former format, an inode digit changed", digit, false});
  cases.push_back({"former format, a letter of a name changed", letter, false});
  cases.push_back({"former format, written by hand: D .ddd", "Talvo-Ersetzung 1\nD .ddd\n", false});
  cases.push_back({"former format, no steps", "Talvo-Ersetzung 1\n", false});

  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.what);
    putBackCopies(cut);
    talvo_test::writeFile(cut.target + ".ers", c.bytes);
    const std::size_t mark = talvo_test::traceMark();
    // The next start, or (every other case) an open of the drawing.
    if (i % 2 == 0) {
      tidyDrawingFolders();
    } else {
      EXPECT_TRUE(opencadfile(nullptr, cut.ablage.c_str(), "ziel")) << talvo_test::traceSince(mark);
      EXPECT_FALSE(cadfileReadOnly(talvosys.indexHandle));
      closecadfile();
    }
    const std::string said = talvo_test::traceSince(mark);
    EXPECT_TRUE(Pair(cut.target) == old) << "the old drawing was changed";
    EXPECT_FALSE(fs::exists(cut.target + ".ers")) << "the intent still blocks the drawing";
    EXPECT_EQ(talvo_test::readFile(aside), c.bytes) << "not set aside as it was";
    EXPECT_TRUE(contains(said, "Das Ersetzen der Dateien der Zeichnung " + cut.target +
                                   " wurde unterbrochen, und seine Absicht " + cut.target +
                                   ".ers lässt sich nicht vollständig ausführen. Nichts davon "
                                   "wurde ausgeführt; sie liegt jetzt als " + aside +
                                   " daneben. Bitte prüfen Sie die Zeichnung."))
        << said;
    EXPECT_FALSE(contains(said, "abgeschlossen")) << said;
    fs::remove(aside);
    if (HasFailure()) break;
  }

  // A copy's name holding another file (another inode): not renamed.
  {
    SCOPED_TRACE("the data's copy replaced by another file of its name");
    putBackCopies(cut);
    const std::string dataCopy =
        cut.ablage + "/" + cut.steps[1].substr(cut.steps[1].rfind(' ') + 1);
    const Bytes bytes = readBytes(dataCopy);
    fs::remove(dataCopy);
    talvo_test::writeFile(dataCopy, std::string(bytes.begin(), bytes.end()));
    talvo_test::writeFile(cut.target + ".ers", cut.intent);
    tidyDrawingFolders();
    EXPECT_TRUE(Pair(cut.target) == old) << "a file the intent did not name was renamed";
    EXPECT_TRUE(fs::exists(aside));
    fs::remove(aside);
    fs::remove(dataCopy);
  }

  // Whole: completed, in both formats.
  for (const std::string& whole : {first, cut.intent}) {
    SCOPED_TRACE(whole == first ? "former format, whole" : "whole");
    // The old pair as new files: the files there may be the copies' inodes.
    for (const char* extension : {".iii", ".ddd"}) fs::remove(cut.target + extension);
    talvo_test::writeFile(cut.target + ".ddd", std::string(old.data.begin(), old.data.end()));
    talvo_test::writeFile(cut.target + ".iii", std::string(old.index.begin(), old.index.end()));
    putBackCopies(cut);
    talvo_test::writeFile(cut.target + ".ers", whole);
    const std::size_t mark = talvo_test::traceMark();
    tidyDrawingFolders();
    EXPECT_TRUE(Pair(cut.target) == renewed) << "the whole intent was not carried out";
    EXPECT_TRUE(contains(talvo_test::traceSince(mark),
                         "Das Ersetzen der Dateien der Zeichnung " + cut.target +
                             " wurde unterbrochen. Es ist jetzt abgeschlossen"))
        << talvo_test::traceSince(mark);
    EXPECT_EQ(leftoversIn(cut.ablage), "");
    EXPECT_FALSE(fs::exists(aside));
  }
}

// The intent's copies and the intent are flushed before they get their
// names: at each link or rename of "Speichern unter" over a drawing, the
// file that gets a name of the drawing (its intent, its index, its data)
// has been flushed since it last changed.
TEST_F(DrawingReplacement, IntentAndCopiesAreFlushedBeforeTheyGetTheirNames) {
  const Folders folders = freshFolders("geschrieben");
  kRoads[0].prepare(folders.drawings, folders.project);
  const std::string target = folders.drawings + "/ablage/ziel";
  std::vector<std::string> named, unflushed;
  saveAs(folders.drawings, [&] {
    talvo_test::lookBeforeNameChanges([&](int) {
      const talvo_test::NameChange change = talvo_test::currentNameChange();
      if (change.to.rfind(target + ".", 0) != 0) return;
      named.push_back(change.to);
      if (!talvo_test::flushedAsItLies(change.from)) unflushed.push_back(change.to);
    });
  });
  talvo_test::armNameChange(0, AtNameChange::kill);
  talvo_test::takeUnusedAnswers();
  for (const char* extension : {".ers", ".iii", ".ddd"})
    EXPECT_NE(std::find(named.begin(), named.end(), target + extension), named.end()) << extension;
  EXPECT_TRUE(unflushed.empty()) << "named before it was flushed: " << unflushed.front();
  closecadfile();
}

// A drawing's rename ("alt" to "neu", as the library's maintenance renames
// one) killed after its intent, before its first rename; then another
// process opens "alt" and saves a hundred lines. An open of "neu", and the
// next start, leave the intent while that process holds "alt": its files
// keep their name and inode and stay held, "neu" is not opened; once it
// closes, the next start completes the rename with every line it saved
// (before, the completion renamed the holder's files away under it).
TEST_F(DrawingReplacement, CompletionLeavesTheIntentWhileAnotherProcessHoldsADrawingItRenames) {
  const Folders folders = freshFolders("umbenannt");
  const std::string& drawings = folders.drawings;
  writeLines(drawings, "alt", 5);
  const talvo_test::ChildResult killed = talvo_test::runInChild([&] {
    drawing_replacement::Replacement renaming(drawings + "/neu");
    for (const char* extension : {".iii", ".ddd"})
      if (!renaming.move(drawings + "/alt" + extension, extension)) std::_Exit(3);
    talvo_test::lookBeforeNameChanges([&](int) {
      if (talvo_test::currentNameChange().to.rfind(drawings + "/neu.", 0) == 0 &&
          talvo_test::currentNameChange().to != drawings + "/neu.ers")
        ::kill(::getpid(), SIGKILL);
    });
    renaming.commit();
  });
  ASSERT_EQ(killed.signal, SIGKILL) << "the rename ended before its first rename: " << killed.err;
  ASSERT_TRUE(fs::exists(drawings + "/neu.ers"));
  StepProcess holder = talvo_test::holdingProcess(
      [&]() -> std::string {
        if (!opencadfile(nullptr, drawings.c_str(), "alt")) return "not opened";
        cadfile2z();
        return cadfileReadOnly(talvosys.indexHandle) ? "read-only" : "ok";
      },
      5);
  ASSERT_TRUE(holder.started());
  ASSERT_EQ(holder.run(0, "the holder opens alt"), "ok");
  ASSERT_EQ(holder.run(1, "the holder saves a hundred lines"), "ok");
  const ino_t held = talvo_test::inodeOf(drawings + "/alt.iii");

  const std::size_t mark = talvo_test::traceMark();
  qm_QueueAnswer(0);  // "Nein", should the open ask
  EXPECT_FALSE(opencadfile(nullptr, drawings.c_str(), "neu")) << talvo_test::traceSince(mark);
  talvo_test::takeUnusedAnswers();
  tidyDrawingFolders();
  EXPECT_EQ(talvo_test::inodeOf(drawings + "/alt.iii"), held) << "the held drawing lost its name";
  EXPECT_EQ(lockHolder(drawings + "/alt.iii"), holder.pid());
  EXPECT_TRUE(fs::exists(drawings + "/neu.ers")) << "the intent was carried out or set aside";
  EXPECT_FALSE(contains(talvo_test::traceSince(mark), "abgeschlossen")) << talvo_test::traceSince(mark);
  ASSERT_EQ(holder.run(1, "the holder saves a hundred lines more"), "ok");
  ASSERT_EQ(holder.run(2, "the holder closes"), "ok");

  tidyDrawingFolders();
  EXPECT_FALSE(fs::exists(drawings + "/neu.ers"));
  EXPECT_FALSE(fs::exists(drawings + "/alt.iii"));
  EXPECT_EQ(talvo_test::inodeOf(drawings + "/neu.iii"), held);
  talvo_test::expectSavedLines(drawings, "neu", 205);
  EXPECT_EQ(leftoversIn(drawings), "");
}

// "Speichern unter" over a drawing killed before each change of a name on
// disk it makes; then another user, who may not write the drawing's files,
// opens it ("Ja", only to read). He completes nothing (the files and the
// intent stay as the kill left them); where the intent lies he is told,
// and he reads the old pair while none of it is renamed, the new pair once
// both are, and nothing between (refused); without an intent he reads the
// pair as it lies, which is whole (before, the new index was opened beside
// the old data untold).
TEST_F(DrawingReplacement, ReaderWhoMayNotWriteGetsOneWholeStateOfACutReplacement) {
  TALVO_BIND_PERMISSIONS();
  const Road& road = kRoads[0];
  Folders folders = freshFolders("ganz");
  road.prepare(folders.drawings, folders.project);
  const std::string counted = dir_ + "/changes";
  ASSERT_TRUE(talvo_test::runInChild([&] {
                road.act(folders.drawings, folders.project,
                         [] { talvo_test::armNameChange(0, AtNameChange::kill); });
                talvo_test::writeFile(counted, std::to_string(talvo_test::nameChangesSinceArmed()));
              }).exited);
  int changes = 0;
  ASSERT_NO_THROW(changes = std::stoi(talvo_test::readFile(counted)));
  const Pair whole(road.target(folders.drawings, folders.project));
  std::set<std::string> seen;
  for (int k = 1; k <= changes; ++k) {
    SCOPED_TRACE("killed before change " + std::to_string(k) + " of " + std::to_string(changes));
    folders = freshFolders("k" + std::to_string(k));
    road.prepare(folders.drawings, folders.project);
    const std::string target = road.target(folders.drawings, folders.project);
    const std::string ablage = folders.drawings + "/ablage";
    const Pair old(target);
    const talvo_test::ChildResult killed = talvo_test::runInChild([&] {
      road.act(folders.drawings, folders.project,
               [k] { talvo_test::armNameChange(k, AtNameChange::kill); });
    });
    ASSERT_EQ(killed.signal, SIGKILL) << killed.err;
    for (const char* extension : {".iii", ".ddd"}) fs::permissions(target + extension, fs::perms(0444));
    const bool intent = fs::exists(target + ".ers");
    const Pair cut(target);
    const std::string state = !intent ? "none" : cut == old ? "old" : cut == whole ? "new" : "mixed";
    seen.insert(state);
    const std::size_t mark = talvo_test::traceMark();
    qm_QueueAnswer(-1);  // "Ja", only to read
    const bool opened = opencadfile(nullptr, ablage.c_str(), "ziel");
    const std::string said = talvo_test::traceSince(mark);
    const std::string opening =
        "Das Ersetzen der Dateien der Zeichnung " + target + " wurde unterbrochen; abschließen "
        "kann es nur, wer sie ändern darf.";
    if (state == "mixed") {
      EXPECT_FALSE(opened) << said;
      EXPECT_TRUE(contains(said, opening + " Bis dahin gehören ihre Dateien nicht zu einem Stand, "
                                           "sie wird nicht geöffnet."))
          << said;
    } else {
      ASSERT_TRUE(opened) << said;
      EXPECT_TRUE(cadfileReadOnly(talvosys.indexHandle));
      EXPECT_EQ(vdisk_lof(talvosys.indexHandle), static_cast<long>(cut.index.size()));
      EXPECT_EQ(vdisk_lof(talvosys.dataHandle), static_cast<long>(cut.data.size()));
      const std::string told =
          state == "old"   ? opening + " Sie wird im Stand vor dem Ersetzen nur zum Lesen geöffnet."
          : state == "new" ? opening + " Sie wird im neuen Stand nur zum Lesen geöffnet."
                           : std::string();
      EXPECT_EQ(contains(said, "unterbrochen"), !told.empty()) << said;
      EXPECT_TRUE(told.empty() || contains(said, told)) << said;
      closecadfile();
    }
    talvo_test::takeUnusedAnswers();
    EXPECT_TRUE(Pair(target) == cut) << "the reader changed the files";
    EXPECT_EQ(fs::exists(target + ".ers"), intent) << "the reader completed the intent";
  }
  EXPECT_EQ(seen.count("mixed"), 1u) << "no kill left a pair between the two states";
  EXPECT_EQ(seen.count("old"), 1u) << "no kill left the intent beside the old pair";
}

// --- Files another user placed in a shared folder ----------------------------

// A case of a file another user placed: `place` plants it below the
// case's drawings folder, `act` runs the road in a process of its own (a
// hang there ends in the bound, naming the case), `check` looks from outside
// at what it left, with what the road said.
struct Placed {
  const char* what;
  std::function<void(const std::string& drawings)> place;
  std::function<void(const std::string& drawings)> act;
  std::function<void(const std::string& drawings, const std::string& said)> check;
};

void fifoAt(const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0666), 0) << path; }

bool isFifo(const std::string& path) { return fs::is_fifo(fs::symlink_status(path)); }

// The user's private drawing the links point at, with its bytes.
std::string privateDrawing(const std::string& drawings) {
  return fs::path(drawings).parent_path().string() + "/privat/geheim";
}

void linkToPrivate(const std::string& drawings, const std::string& name) {
  const std::string hidden = privateDrawing(drawings);
  fs::create_directories(fs::path(hidden).parent_path());
  writeLines(fs::path(hidden).parent_path().string(), "geheim", 7);
  for (const char* extension : {".iii", ".ddd"})
    fs::create_symlink(hidden + extension, drawings + "/" + name + extension);
}

// A road writing a result of three lines into "ziel".
void resultIntoZiel(const std::string& drawings) {
  const bool stored = openzieldatei(nullptr, drawings.c_str(), "ziel");
  talvo_test::writeFile(drawings + "/../result",
                        std::string(stored ? "stored " : "refused ") +
                            talvo_test::appendAndSave(functiongetnextfreezindexrecord_lng() - 1, 3));
  closezieldatei();
}

const Placed kPlaced[] = {
    {"a FIFO as the intent of a drawing, at a start",
     [](const std::string& drawings) {
       writeLines(drawings, "plan", 5);
       fifoAt(drawings + "/plan.ers");
     },
     [](const std::string&) { tidyDrawingFolders(); },
     [](const std::string& drawings, const std::string& said) {
       EXPECT_FALSE(fs::exists(fs::symlink_status(drawings + "/plan.ers")));
       EXPECT_TRUE(isFifo(drawings + "/plan.ers.defekt"));
       EXPECT_TRUE(contains(said, "sie liegt jetzt als " + drawings + "/plan.ers.defekt")) << said;
       talvo_test::expectSavedLines(drawings, "plan", 5);
     }},
    {"a FIFO as the intent of the drawing a save goes over",
     [](const std::string& drawings) {
       writeLines(drawings, "plan", 5);
       writeLines(drawings, "ziel", 2);
       fifoAt(drawings + "/ziel.ers");
     },
     [](const std::string& drawings) {
       qmCad_LoadFile(nullptr, drawings.c_str(), "plan", 0, 0, 0);
       talvosys.USE_COLOR_PPP = 1;
       qm_QueueAnswer(0);  // "Nein": stay in the source
       filesave(nullptr, drawings.c_str(), "ziel", 0);
     },
     [](const std::string& drawings, const std::string& said) {
       EXPECT_FALSE(contains(said, "kann nicht geschrieben")) << said;
       talvo_test::expectSavedLines(drawings, "ziel", 5);
     }},
    {"a FIFO as a copy of this system's naming, at a start",
     [](const std::string& drawings) { fifoAt(drawings + "/.talvo-copy-abc123"); },
     [](const std::string&) { tidyDrawingFolders(); },
     [](const std::string& drawings, const std::string&) {
       EXPECT_TRUE(isFifo(drawings + "/.talvo-copy-abc123"));
     }},
    {"a FIFO as a refused result's scratch index, at a start",
     [](const std::string& drawings) { fifoAt(drawings + "/.ziel-abc123.iii"); },
     [](const std::string&) { tidyDrawingFolders(); },
     [](const std::string& drawings, const std::string&) {
       EXPECT_TRUE(isFifo(drawings + "/.ziel-abc123.iii"));
     }},
    {"a FIFO as the index of a result's target",
     [](const std::string& drawings) {
       writeLines(drawings, "plan", 5);
       fifoAt(drawings + "/ziel.iii");
     },
     resultIntoZiel,
     [](const std::string& drawings, const std::string& said) {
       EXPECT_EQ(talvo_test::readFile(drawings + "/../result"), "refused ok");
       EXPECT_TRUE(contains(said, "Die Zieldatei " + drawings + "/ziel lässt sich nicht öffnen."))
           << said;
       EXPECT_TRUE(isFifo(drawings + "/ziel.iii"));
     }},
    {"a FIFO as the index of a drawing opened",
     [](const std::string& drawings) { fifoAt(drawings + "/plan.iii"); },
     [](const std::string& drawings) {
       talvo_test::writeFile(drawings + "/../result",
                             opencadfile(nullptr, drawings.c_str(), "plan") ? "opened" : "refused");
     },
     [](const std::string& drawings, const std::string& said) {
       EXPECT_EQ(talvo_test::readFile(drawings + "/../result"), "refused");
       EXPECT_TRUE(contains(said, "Die Datei " + drawings + "/plan.iii ist keine gewöhnliche Datei"))
           << said;
     }},
    {"a FIFO as the data of a drawing opened",
     [](const std::string& drawings) {
       writeLines(drawings, "plan", 5);
       fs::remove(drawings + "/plan.ddd");
       fifoAt(drawings + "/plan.ddd");
     },
     [](const std::string& drawings) {
       talvo_test::writeFile(drawings + "/../result",
                             opencadfile(nullptr, drawings.c_str(), "plan") ? "opened" : "refused");
     },
     [](const std::string& drawings, const std::string& said) {
       EXPECT_EQ(talvo_test::readFile(drawings + "/../result"), "refused");
       EXPECT_TRUE(contains(said, "Die Datei " + drawings + "/plan.ddd ist keine gewöhnliche Datei"))
           << said;
     }},
    {"links to the user's private drawing, opened only to read",
     [](const std::string& drawings) { linkToPrivate(drawings, "plan"); },
     [](const std::string& drawings) {
       qm_QueueAnswer(-1);  // "Ja", only to read
       const bool opened = opencadfile(nullptr, drawings.c_str(), "plan");
       cadfile2z();
       talvo_test::writeFile(drawings + "/../result",
                             !opened ? "refused"
                             : cadfileReadOnly(talvosys.indexHandle)
                                 ? "read-only " + talvo_test::appendAndSave(7, 3)
                                 : "for writing " + talvo_test::appendAndSave(7, 3));
       closecadfile();
     },
     [](const std::string& drawings, const std::string& said) {
       EXPECT_EQ(talvo_test::readFile(drawings + "/../result").substr(0, 9), "read-only");
       EXPECT_TRUE(contains(said, "Die Index- oder Datendatei der Zeichnung " + drawings +
                                      "/plan ist ein symbolischer Verweis."))
           << said;
       const std::string hidden = privateDrawing(drawings);
       talvo_test::expectSavedLines(fs::path(hidden).parent_path().string(), "geheim", 7);
     }},
    {"links to the user's private drawing, not taken to read",
     [](const std::string& drawings) { linkToPrivate(drawings, "plan"); },
     [](const std::string& drawings) {
       qm_QueueAnswer(0);  // "Nein"
       talvo_test::writeFile(drawings + "/../result",
                             opencadfile(nullptr, drawings.c_str(), "plan") ? "opened" : "refused");
     },
     [](const std::string& drawings, const std::string&) {
       EXPECT_EQ(talvo_test::readFile(drawings + "/../result"), "refused");
     }},
    {"links to the user's private drawing as a result's target",
     [](const std::string& drawings) {
       writeLines(drawings, "plan", 5);
       linkToPrivate(drawings, "ziel");
     },
     resultIntoZiel,
     [](const std::string& drawings, const std::string&) {
       EXPECT_EQ(talvo_test::readFile(drawings + "/../result"), "refused ok");
       const std::string hidden = privateDrawing(drawings);
       talvo_test::expectSavedLines(fs::path(hidden).parent_path().string(), "geheim", 7);
     }},
};

// Files another user can place in a shared folder — a FIFO as an intent, a
// copy, a scratch pair, a result's target or a drawing's index or data;
// symbolic links as a drawing's files, pointing at this user's private
// drawing — neither hold up a start, an open, a save or a result (each ends
// within its bound), nor take a write through the link: a link is offered
// only to read, told why; a FIFO is refused, told, or moved aside where it
// blocks the drawing (before, a FIFO hung every start that tidied the
// folder and every result written there, and an open wrote through the
// links into the private drawing).
TEST_F(DrawingReplacement, FilesAnotherUserPlacedNeitherHoldUpNorRedirectTheProgram) {
  int n = 0;
  for (const Placed& c : kPlaced) {
    SCOPED_TRACE(c.what);
    const Folders folders = freshFolders("gelegt" + std::to_string(++n));
    c.place(folders.drawings);
    if (HasFatalFailure()) return;
    std::snprintf(zeichnung.workDirectory[WORKDIR_PROJECTS], sizeof zeichnung.workDirectory[0],
                  "%s", folders.drawings.c_str());
    const std::size_t mark = talvo_test::traceMark();
    const talvo_test::ChildResult ran =
        talvo_test::runInChild([&] { c.act(folders.drawings); }, 30);
    EXPECT_FALSE(ran.timedOut) << "held up: " << c.what;
    EXPECT_TRUE(ran.exited) << ran.err;
    c.check(folders.drawings, talvo_test::traceSince(mark));
    talvo_test::takeUnusedAnswers();
  }
}

// A result refused (its target's folder takes no files) while the private
// work folder takes no scratch pair either: the user is told, the result
// goes nowhere, and the program goes on (before, it ended with a fatal
// error).
TEST_F(DrawingReplacement, RefusedResultWithoutRoomForItsScratchPairGoesOn) {
  TALVO_BIND_PERMISSIONS();
  const Folders folders = freshFolders("kein_platz");
  const std::string foreign = folders.drawings + "/fremd";
  fs::create_directories(foreign);
  fs::permissions(foreign, fs::perms(0500));
  fs::permissions(folders.work, fs::perms(0500));
  const std::size_t mark = talvo_test::traceMark();
  const talvo_test::ChildResult ran = talvo_test::runInChild([&] {
    resultIntoZiel(foreign);
    std::printf("goes on\n");
  }, 30);
  fs::permissions(folders.work, fs::perms(0700));
  fs::permissions(foreign, fs::perms(0700));
  EXPECT_TRUE(ran.exited && ran.status == 0) << ran.err;
  EXPECT_TRUE(contains(ran.out, "goes on\n")) << ran.out;
  EXPECT_EQ(talvo_test::readFile(folders.drawings + "/result"), "refused ok");
  EXPECT_TRUE(contains(talvo_test::traceSince(mark),
                       "Die Zieldatei " + foreign + "/ziel lässt sich nicht öffnen."))
      << talvo_test::traceSince(mark);
  EXPECT_TRUE(fs::is_empty(folders.work)) << "something of the result stayed in the work folder";
  EXPECT_TRUE(fs::is_empty(foreign));
}

}  // namespace
