// Tests of a drawing's settings file on a disk too full to take it anew:
// every road that saves the settings ("Speichern unter" onto that disk,
// "Import › DXF", which saves them before its chooser, "Laden" of another
// drawing) tells the user once, removes its temporary file, keeps the
// earlier settings, and the program goes on. Each road runs in a process of
// its own, as the program would; the disk is read from outside.
#include "drawing_work_test.h"
#include "small_disk.h"
#include "talvo_test.h"

#include "command_handlers.h"
#include "command_numbers.h"
#include "command_phases.h"
#include "drawing_management.h"
#include "qm_answers.h"

#include <sys/statvfs.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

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

}  // namespace
