// Tests of a drawing's settings file on a disk too full to take it anew:
// every road that saves the settings ("Speichern unter" onto that disk,
// "Import › DXF", which saves them before its chooser, "Laden" of another
// drawing) tells the user once, removes its temporary file, keeps the
// earlier settings, and the program goes on; room the drawing's files hold
// ahead of their bytes makes way for the settings. Each road runs in a
// process of its own, as the program would; the disk is read from outside.
#include "drawing_fixture.h"
#include "drawing_work_test.h"
#include "small_disk.h"
#include "talvo_test.h"

#include "command_handlers.h"
#include "command_numbers.h"
#include "command_phases.h"
#include "drawing_files.h"
#include "drawing_management.h"
#include "entity_writers.h"
#include "qm_answers.h"
#include "qm_vdisk.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr char kDrawing[] = "Garage Süd 1";

using SettingsOnAFullDisk = talvo_test::DrawingWorkTest;

// Fills the disk with a file of its own until `left` bytes stay free.
void fillLeaving(const std::string& disk, std::uintmax_t left) {
  struct statvfs free {};
  ASSERT_EQ(::statvfs(disk.c_str(), &free), 0);
  const std::uintmax_t available = static_cast<std::uintmax_t>(free.f_bavail) * free.f_frsize;
  ASSERT_GT(available, left) << "the disk is too small for the drawing";
  talvo_test::writeFile(disk + "/Füllung", std::string(available - left, 'x'));
}

TEST_F(SettingsOnAFullDisk, ARefusedSettingsWriteIsToldOnceAndTheProgramGoesOn) {
  writeDrawingWithALine(dir_, "anderer");
  struct Road {
    const char* what;
    std::function<void(const std::string&)> run;
  };
  const Road roads[] = {
      {"Speichern unter onto the same disk",
       [](const std::string& disk) {
         qm_QueueAnswer(0);  // stay in the drawing, should the copy be made
         filesave(nullptr, disk.c_str(), "Kopie", 0);
       }},
      {"Import › DXF, the chooser cancelled",
       [](const std::string&) {
         qm_QueueAnswer(0);
         new_1command(nullptr, cmd::DXF2Drawing, kPhaseStep, 0, 0, 0, 0);
       }},
      {"Laden of another drawing",
       [this](const std::string&) {
         if (functioncheck4saving_short(nullptr) == -1)
           doloadfile(nullptr, dir_.c_str(), "anderer", -1);
       }},
  };
  for (const Road& road : roads) {
    SCOPED_TRACE(road.what);
    talvo_test::SmallDisk disk(4 << 20);
    TALVO_REQUIRE_SMALL_DISK(disk);
    const std::string settings = disk.path() + "/" + kDrawing + ".sss";
    writeDrawingWithALine(disk.path(), kDrawing);
    // The settings of a new drawing with the standard layers: about 1.5 MB,
    // more than one page of the buffered file.
    _generateCadParameterFile(nullptr, settings.c_str());
    const std::string before = talvo_test::readFile(settings);
    ASSERT_GT(before.size(), 1000000u);
    ASSERT_NO_FATAL_FAILURE(fillLeaving(disk.path(), before.size() / 2));

    const std::size_t mark = talvo_test::traceMark();
    const talvo_test::ChildResult program = talvo_test::runInChild(
        [&] {
          qmCad_LoadFile(nullptr, disk.path().c_str(), kDrawing, 0, -1, 0);
          if (std::string(talvosys.drawingName) != kDrawing) std::_Exit(2);
          zeichnung.drawingModified = -1;
          road.run(disk.path());
          std::_Exit(0);
        },
        120);
    EXPECT_TRUE(program.exited) << program.err;
    EXPECT_EQ(program.status, 0) << "2: the drawing did not open; other: the program ended\n"
                                 << program.out << program.err;

    const std::string said = talvo_test::traceSince(mark);
    EXPECT_EQ(talvo_test::occurrences(said, "func:savecadparameter"), 1u) << said;
    EXPECT_TRUE(talvo_test::contains(
        said, "Auf die Datei kann nicht geschrieben werden. (Schreibrechte, prüfen Sie den "
              "Platz auf der Festplatte.)"))
        << said;
    EXPECT_TRUE(talvo_test::contains(said, settings)) << said;
    EXPECT_FALSE(talvo_test::contains(said, "func:vdisk_")) << said;
    EXPECT_FALSE(talvo_test::contains(said, "func:_write")) << said;
    EXPECT_EQ(talvo_test::readFile(settings), before) << "the earlier settings";
    for (const auto& entry : fs::directory_iterator(disk.path()))
      EXPECT_EQ(entry.path().filename().string().find(".sss."), std::string::npos)
          << entry.path();
  }
}

// Bytes of whole blocks the drawing's two files hold beyond their ends.
long heldAhead(const std::string& base) {
  long held = 0;
  for (const char* extension : {".iii", ".ddd"}) {
    struct stat info {};
    if (::stat((base + extension).c_str(), &info) != 0) return -1;
    const long blocks = static_cast<long>(info.st_blocks) * 512;
    const long size = (static_cast<long>(info.st_size) + info.st_blksize - 1) / info.st_blksize *
                      info.st_blksize;
    held += std::max(0L, blocks - size);
  }
  return held;
}

// `count` lines appended from x = first on, the x of each numbered one to
// the file `numbered`; then the end of a command (header, write-back).
void appendLines(int numbered, int first, int count) {
  for (int i = 0; i < count; ++i) {
    const float x = static_cast<float>(first + i);
    if (functionaddnewline_lng(x, 0, 0, x, 1, 0, 1, "black", "", 1, 1, 1, "") == 0) continue;
    const std::string text = std::to_string(first + i) + "\n";
    if (::write(numbered, text.data(), text.size()) != static_cast<ssize_t>(text.size())) std::_Exit(5);
  }
  reportRefusedEntities(nullptr);
  putindexheader();
  vdisk_fflushall();
}

// The drawing's lines on disk, read from outside: the x of each.
std::vector<long> storedLines(const std::string& base) {
  const talvo_test::Bytes index = talvo_test::readBytes(base + ".iii");
  const talvo_test::Bytes data = talvo_test::readBytes(base + ".ddd");
  std::vector<long> stored;
  const long records = (static_cast<long>(index.size()) - 55) / 23;
  for (long n = 1; n <= records; ++n) {
    const talvo_test::FixtureIndexRecord r = talvo_test::parseIndexRecord(index, n);
    if (r.dataOffset <= 0 || static_cast<std::size_t>(r.dataOffset) + r.dataLength > data.size())
      break;
    stored.push_back(static_cast<long>(
        talvo_test::parseLine(data, static_cast<std::size_t>(r.dataOffset)).start[0]));
  }
  return stored;
}

// The drawing has grown, and its files hold room ahead of their bytes on
// the small disk; the disk is filled by another writer until the settings
// file no longer fits but for that room. The save takes the room (written
// whole, nothing told); where even that room is too little, the earlier
// settings stay and the user is told once. Either way the lines the
// drawing gave a number before and after are on the disk.
TEST_F(SettingsOnAFullDisk, TheRoomTheDrawingHoldsAheadMakesWayForItsSettings) {
  struct Case {
    const char* what;
    std::size_t disk;
    bool layers;       // the standard layers (about 1.5 MB), else none named (about 43 KB)
    bool beyondHeld;   // short by more than the room held ahead
    bool written;
  };
  const Case cases[] = {
      {"no named layers, a block short", 1 << 20, false, false, true},
      {"the standard layers, a block short", 4 << 20, true, false, true},
      {"the standard layers, short by more than the room held", 4 << 20, true, true, false},
  };
  int run = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    talvo_test::SmallDisk disk(c.disk);
    TALVO_REQUIRE_SMALL_DISK(disk);
    const std::string base = disk.path() + "/" + kDrawing;
    const std::string settings = base + ".sss";
    const std::string fresh = talvo_test::workPath("frisch" + std::to_string(run) + ".sss");
    const std::string numbered = talvo_test::workPath("nummern" + std::to_string(run++));
    writeDrawingWithALine(disk.path(), kDrawing);
    _generateCadParameterFile(nullptr, fresh.c_str());
    if (!c.layers) resetLTool();
    ASSERT_TRUE(savecadparameter(settings.c_str()));
    const std::string before = talvo_test::readFile(settings);
    struct stat earlier {};
    ASSERT_EQ(::stat(settings.c_str(), &earlier), 0);

    const std::size_t mark = talvo_test::traceMark();
    const talvo_test::ChildResult program = talvo_test::runInChild(
        [&] {
          qmCad_LoadFile(nullptr, disk.path().c_str(), kDrawing, 0, -1, 0);
          if (std::string(talvosys.drawingName) != kDrawing) std::_Exit(2);
          const int out = ::open(numbered.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
          if (out < 0 || ::write(out, "0\n", 2) != 2) std::_Exit(5);
          appendLines(out, 10, 300);
          // The settings as they are, written where room is plenty.
          if (!savecadparameter(fresh.c_str())) std::_Exit(3);
          struct statvfs free {};
          if (::statvfs(disk.path().c_str(), &free) != 0) std::_Exit(3);
          const long block = static_cast<long>(free.f_frsize);
          const long size = static_cast<long>(talvo_test::readFile(fresh).size());
          const long held = heldAhead(base);
          if (held < block) std::_Exit(4);
          const long leave = (size + block - 1) / block * block - block - (c.beyondHeld ? held : 0);
          const long available = static_cast<long>(free.f_bavail) * block;
          if (leave < 0 || available < leave) std::_Exit(4);
          talvo_test::writeFile(disk.path() + "/Füllung",
                                std::string(static_cast<std::size_t>(available - leave), 'x'));
          zeichnung.drawingModified = -1;
          savecadparameter(settings.c_str());
          appendLines(out, 1000, 300);
          closecadfile();
          std::_Exit(0);
        },
        120);
    EXPECT_TRUE(program.exited) << program.err;
    EXPECT_EQ(program.status, 0) << "2: the drawing did not open; 3: no settings; 4: no room held "
                                    "ahead; 5: no list of lines\n"
                                 << program.out << program.err;

    const std::string said = talvo_test::traceSince(mark);
    EXPECT_EQ(talvo_test::occurrences(said, "func:savecadparameter"), c.written ? 0u : 1u) << said;
    struct stat now {};
    ASSERT_EQ(::stat(settings.c_str(), &now), 0);
    if (c.written) {
      EXPECT_NE(now.st_ino, earlier.st_ino) << "a new settings file";
      EXPECT_TRUE(talvo_test::readFile(settings) == talvo_test::readFile(fresh)) << "written whole";
    } else {
      EXPECT_EQ(now.st_ino, earlier.st_ino) << "the earlier settings file";
      EXPECT_TRUE(talvo_test::readFile(settings) == before) << "the earlier settings";
    }
    for (const auto& entry : fs::directory_iterator(disk.path()))
      EXPECT_EQ(entry.path().filename().string().find(".sss."), std::string::npos)
          << entry.path();
    std::vector<long> told;
    std::istringstream lines(talvo_test::readFile(numbered));
    for (long x = 0; lines >> x;) told.push_back(x);
    EXPECT_GT(told.size(), 300u);
    EXPECT_TRUE(storedLines(base) == told) << "the lines on disk are those given a number";
  }
}

}  // namespace
