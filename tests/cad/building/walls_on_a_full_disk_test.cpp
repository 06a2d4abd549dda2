// A wall command that rewrites the walls it joins, run on a disk filled
// before it: the step that finds no room is undone whole, so the drawing
// and its display list (its files and its counts) stay as they were before
// the command, the user is told once, and no window tells of the step's
// own refused writes. The files are read from outside, byte for byte.
#include "drawn_windows.h"
#include "small_disk.h"
#include "talvo_test.h"
#include "wall_fixture.h"

#include "building_commands.h"
#include "command_numbers.h"
#include "display_list.h"
#include "drawing_files.h"
#include "drawing_records.h"
#include "drawing_services.h"
#include "entity_writers.h"
#include "walls.h"

#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_vdisk.h"
#include "qm_window_layout.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace walls_on_a_full_disk {
namespace {

namespace fs = std::filesystem;

constexpr char kFiller[] = "filler";
// The form in which an error window reaches the trace (start mode 3).
constexpr char kErrorWindow[] = "system,\n";

using talvo_test::writeUnitOpening;

class WallsOnAFullDisk : public talvo_test::PickedCommandTest {
 protected:
  void SetUp() override {
    PickedCommandTest::SetUp();
    if (HasFatalFailure()) return;
    TALVO_REQUIRE_SMALL_DISK(disk_);
    talvo_test::useTestWallSettings();
    zeichnung.Wall_WindowWidth = 1.01F;
    zeichnung.Wall_WindowHeight = 2.01F;
    zeichnung.Wall_WindowVerticalOffset = 0;
    zeichnung.Wall_WindowOffset = 1;
    const std::string library = talvo_test::qmDir("QM_MAU") + "/openings";
    fs::create_directories(library);
    writeUnitOpening(library, "unit");
    std::snprintf(zeichnung.workDirectory[WORKDIR_OPENINGS],
                  sizeof zeichnung.workDirectory[WORKDIR_OPENINGS], "%s", library.c_str());
    std::snprintf(zeichnung.openingName, sizeof zeichnung.openingName, "%s", "unit");
  }

  // The drawing on the small disk, its display list there as well or in
  // the work folder.
  void useTheDisk(bool displayListOnTheDisk) {
    closescreenfile();
    closezieldatei();
    closecadfile();
    listDir_ = displayListOnTheDisk ? disk_.path() : dir_;
    dir_ = disk_.path();
    open();
    talvo_test::openDisplayFiles(listDir_, "plan");
    talvosys.displayEntryCount = 0;
  }

  void joinAWallOnTheFullDisk();

  static void run(short command, const std::vector<std::array<float, 2>>& points) {
    start(command);
    for (const auto& p : points) point(command, p[0], p[1], 0);
    end(command);
  }

  // Closes and opens again the drawing and its display list: the room its
  // files took ahead on the disk is given back.
  void reopen() {
    vdisk_fflushall();
    const std::int32_t entries = talvosys.displayEntryCount;
    closescreenfile();
    closecadfile();
    open();
    talvo_test::openDisplayFiles(listDir_, "plan");
    talvosys.displayEntryCount = entries;
  }

  // Fills the disk with a file of its own until it refuses a block.
  void fillTheDisk() const {
    const int fd = ::open((disk_.path() + "/" + kFiller).c_str(),
                          O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    const std::string block(4096, 'f');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    const int error = errno;
    ::close(fd);
    ASSERT_EQ(error, ENOSPC);
  }

  // Every file of the drawing and of its display list but the filler,
  // with its bytes.
  std::map<std::string, talvo_test::Bytes> filesOnDisk() const {
    std::map<std::string, talvo_test::Bytes> files;
    for (const std::string& folder : {disk_.path(), listDir_}) {
      for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name != kFiller && name.rfind("plan.", 0) == 0)
          files[entry.path().string()] = talvo_test::readBytes(entry.path().string());
      }
    }
    return files;
  }

  talvo_test::SmallDisk disk_{1024 * 1024};
  std::string listDir_;
};

// Three-dimensional walls with a door; the disk filled; then a wall whose
// start lies on the middle of the door's wall, which it cuts in two and
// joins: refused whole, told once, the files as before, byte for byte.
TEST_F(WallsOnAFullDisk, AJoiningWallFindingNoRoomLeavesTheDrawingAndItsPictureAsBefore) {
  useTheDisk(true);
  joinAWallOnTheFullDisk();
}

// The same with the display list on another disk that has room: only the
// drawing's files refuse.
TEST_F(WallsOnAFullDisk, AJoiningWallWhoseDrawingFindsNoRoomLeavesItAndItsPictureAsBefore) {
  useTheDisk(false);
  joinAWallOnTheFullDisk();
}

void WallsOnAFullDisk::joinAWallOnTheFullDisk() {
  run(cmd::Wall1Create, {{-3, 0}, {3, 0}});
  run(cmd::Wall1Create, {{-3, 0}, {-3, 4}});
  wall3dall(nullptr);
  run(cmd::DoPlaceWallopening_Scale, {{-2, 0.05F}, {-1, 0.05F}});
  const long records = functiongetmaxrecords_lng();
  ASSERT_GE(records, 13) << traced();
  // The picture as a full redraw leaves it, as the refused step leaves it.
  qmCAD_ShowDisplayList(nullptr, 1);
  reopen();
  ASSERT_NO_FATAL_FAILURE(fillTheDisk());
  vdisk_fflushall();
  const auto before = filesOnDisk();
  const std::int32_t entries = talvosys.displayEntryCount;
  ASSERT_GT(entries, 0);
  const DisplayListCounters counters = displaylist;

  const std::size_t mark = talvo_test::traceMark();
  start(cmd::Wall1Create);
  point(cmd::Wall1Create, 0, 0, 0);
  point(cmd::Wall1Create, 0, 3, 0);
  EXPECT_EQ(global_KommandoModus, 0) << "the refused command ends";
  end(cmd::Wall1Create);
  // "Ende" and the exit flush the files again.
  vdisk_fflushall();
  vdisk_fflushall();
  const std::string said = talvo_test::traceSince(mark);

  EXPECT_EQ(talvo_test::occurrences(said, "Auf der Festplatte der Zeichnung " + disk_.path() +
                                              "/plan ist kein Platz mehr. Nicht gespeichert: "),
            1u)
      << said;
  EXPECT_EQ(talvo_test::occurrences(said, kErrorWindow), 0u) << said;
  EXPECT_EQ(functiongetmaxrecords_lng(), records);
  EXPECT_EQ(talvosys.displayEntryCount, entries);
  // The display list's own counts go back with its files.
  EXPECT_EQ(displaylist.lineCount, counters.lineCount);
  EXPECT_EQ(displaylist.surfaceCount, counters.surfaceCount);
  EXPECT_EQ(displaylist.textCount, counters.textCount);
  EXPECT_EQ(displaylist.attributeLength, counters.attributeLength);
  const auto after = filesOnDisk();
  EXPECT_EQ(after.size(), before.size()) << "no file more or less";
  std::size_t onTheDisk = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(disk_.path()))
    onTheDisk += entry.path().filename() == kFiller || after.count(entry.path().string()) != 0;
  EXPECT_EQ(onTheDisk, static_cast<std::size_t>(std::distance(
                           fs::directory_iterator(disk_.path()), fs::directory_iterator())))
      << "nothing else left on the disk";
  for (const auto& [name, bytes] : before) {
    const auto found = after.find(name);
    ASSERT_NE(found, after.end()) << name;
    EXPECT_TRUE(found->second == bytes) << name << ": " << bytes.size() << " bytes before, "
                                        << found->second.size() << " after";
  }

  // With room again the same wall is drawn and joined.
  fs::remove(disk_.path() + "/" + kFiller);
  const std::size_t again = talvo_test::traceMark();
  run(cmd::Wall1Create, {{0, 0}, {0, 3}});
  const std::string saidAgain = talvo_test::traceSince(again);
  EXPECT_EQ(saidAgain.find("kein Platz"), std::string::npos) << saidAgain;
  EXPECT_EQ(talvo_test::occurrences(saidAgain, kErrorWindow), 0u) << saidAgain;
  EXPECT_GT(functiongetmaxrecords_lng(), records + 5);
}

}  // namespace
}  // namespace walls_on_a_full_disk
