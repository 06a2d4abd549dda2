// Tests of the automatic backups on real files: backups taken at command
// starts, Undo and Redo through them, the limit of kept backups, a short
// read that writes no backup, "RestoreJob", backups that belong to the
// drawing they were taken of, whatever road made another drawing current,
// and a backup not whole that no restore loads.
#include "drawing_fixture.h"
#include "drawing_work_test.h"
#include "talvo_test.h"

#include "command_handlers.h"
#include "drawing_files.h"
#include "drawing_management.h"
#include "entity_writers.h"
#include "qm_answers.h"
#include "qm_kernel_arrays.h"
#include "qm_settings.h"
#include "qm_startup.h"
#include "qm_system.h"
#include "qm_vdisk.h"

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using talvo_test::fileExists;

class AutomaticBackups : public talvo_test::DrawingWorkTest {
 protected:
  void SetUp() override {
    DrawingWorkTest::SetUp();
    filenew(nullptr);
    zeichnung.Flag_AutoBackup = 1;
  }
  // A command start: a backup, then the command adds one line (x = n).
  static void commandAddingLine(int n) {
    doautobackup(nullptr, 0);
    functionaddnewline_lng(static_cast<float>(n), 0, 0, static_cast<float>(n), 1, 0, 1, "black",
                           "opaque", 1, 1, 1, "");
  }
  static long entities() { return (talvosys.indexLength - 55) / 23; }
  std::string backup(int n, const char* extension) const {
    return tmp_ + "/autoback" + std::to_string(n) + extension;
  }
  // What a backup step shows in the message line (standard output
  // without a status line).
  static std::string shown(int mode) {
    ::testing::internal::CaptureStdout();
    doautobackup(nullptr, mode);
    return ::testing::internal::GetCapturedStdout();
  }
};

TEST_F(AutomaticBackups, UndoRightAfterAResetReachesTheFirstState) {
  EXPECT_EQ(shown(-1), "qm_Info: Der erste Sicherungsstand ist erreicht.\n");
  EXPECT_EQ(shown(2), "qm_Info: Der letzte Sicherungsstand ist erreicht.\n");
  EXPECT_FALSE(fileExists(backup(0, ".iii")));
}

TEST_F(AutomaticBackups, UndoAndRedoStepThroughTheBackups) {
  for (int n = 0; n < 10; ++n) commandAddingLine(n);  // backup n holds n lines
  EXPECT_EQ(getlastcheckfile(), 9);
  for (int n = 0; n < 10; ++n) {
    EXPECT_EQ(static_cast<long>(fs::file_size(backup(n, ".iii"))), 55 + 23L * n) << n;
  }
  for (int undo = 0; undo < 3; ++undo) doautobackup(nullptr, -1);
  EXPECT_EQ(entities(), 7) << "backup 7 loaded";
  EXPECT_EQ(std::string(talvosys.drawingName), "neu");

  commandAddingLine(70);  // writes backup 7 again (7 lines), current becomes 8
  EXPECT_EQ(fs::file_size(backup(7, ".iii")), 55u + 23u * 7);
  EXPECT_EQ(entities(), 8);
  doautobackup(nullptr, 2);
  EXPECT_EQ(entities(), 9) << "backup 9, written before the undos";
}

TEST_F(AutomaticBackups, ExportIsExactlyTheLogicalLength) {
  commandAddingLine(1);
  commandAddingLine(2);
  // The index file on disk may be longer than its logical length.
  std::FILE* longer = std::fopen((dir_ + "/pro/neu.iii").c_str(), "ab");
  ASSERT_NE(longer, nullptr);
  std::fputs("garbage behind the logical end", longer);
  std::fclose(longer);
  const long length = talvosys.indexLength;
  _exportfromtalvofile(talvosys.indexHandle, length, (dir_ + "/export.iii").c_str());
  EXPECT_EQ(static_cast<long>(fs::file_size(dir_ + "/export.iii")), length);
}

TEST_F(AutomaticBackups, AShortReadWritesNoBackupAndKeepsTheCounters) {
  commandAddingLine(0);
  talvosys.dataLength += 100000;  // more than the file holds
  EXPECT_EQ(shown(0), "qm_Info: Autobackup: Die Datengrenze " + std::to_string(talvosys.dataLength) +
                          ", " + backup(1, ".ddd") + " ist erreicht. (Service erfragen)\n");
  EXPECT_FALSE(fileExists(backup(1, ".iii")));
  EXPECT_FALSE(fileExists(backup(1, ".ddd")));
  EXPECT_EQ(getlastcheckfile(), 0);
  for (const auto& entry : fs::directory_iterator(tmp_))
    EXPECT_EQ(entry.path().filename().string().rfind(".talvo-copy", 0), std::string::npos);
  talvosys.dataLength -= 100000;
  doautobackup(nullptr, 0);
  EXPECT_TRUE(fileExists(backup(1, ".iii"))) << "the next backup takes number 1";
}

TEST_F(AutomaticBackups, AtMost133BackupsAreKept) {
  for (int n = 0; n < 134; ++n) doautobackup(nullptr, 0);
  EXPECT_FALSE(fileExists(backup(0, ".iii")));
  EXPECT_FALSE(fileExists(backup(0, ".ddd")));
  EXPECT_TRUE(fileExists(backup(1, ".iii")));
  EXPECT_TRUE(fileExists(backup(133, ".iii")));
  for (int undo = 0; undo < 133; ++undo) doautobackup(nullptr, -1);
  EXPECT_EQ(shown(-1), "qm_Info: Der erste Sicherungsstand ist erreicht.\n") << "undo stops at 1";
}

TEST_F(AutomaticBackups, SwitchedOffDoesNothing) {
  zeichnung.Flag_AutoBackup = 0;
  doautobackup(nullptr, 0);
  EXPECT_FALSE(fileExists(backup(0, ".iii")));
  EXPECT_EQ(getlastcheckfile(), -1);
}

TEST_F(AutomaticBackups, RestoreJobOffersTheLastBackup) {
  struct Case {
    const char* what;
    int first, second;  // answers to the two questions (second unused on "Ja")
    long entities;
  };
  const Case cases[] = {
      {"restore", -1, 0, 2},
      {"discard", 0, -1, 0},
      {"not discarded", 0, 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    filenew(nullptr);
    zeichnung.Flag_AutoBackup = 1;
    commandAddingLine(1);
    commandAddingLine(2);
    commandAddingLine(3);  // backup 2 holds two lines
    filenew(nullptr);      // the next start begins with an empty "neu"
    zeichnung.Flag_AutoBackup = 1;
    qm_QueueAnswer(c.first);
    if (c.first != -1) qm_QueueAnswer(c.second);
    EXPECT_EQ(new_restoreformerwork(nullptr, 276, 1, 0, 0, 0, 0), 0);
    EXPECT_EQ(entities(), c.entities);
    EXPECT_EQ(getlastcheckfile(), -1) << "the marker is gone";
    EXPECT_EQ(talvo_test::takeUnusedAnswers(), "");
  }
  // Without a marker nothing is asked.
  qm_QueueAnswer(-1);
  EXPECT_EQ(new_restoreformerwork(nullptr, 276, 1, 0, 0, 0, 0), 0);
  int left = 0;
  EXPECT_TRUE(qm_TakeQueuedAnswer(&left));
}

// A drawing made current by any road (loaded alone after hidden lines or a
// section with "weiterarbeiten? Ja", or the copy of a "save as" with "Ja")
// never gets the previous drawing's backups: undo there reaches its first
// state and leaves its files; its own backups begin with its next command.
TEST_F(AutomaticBackups, UndoNeverLoadsAnotherDrawingsBackup) {
  const std::string result = "HGarage Süd 1";
  struct Case {
    const char* what;
    std::function<void()> goOn;
    long entities;  // of the drawing gone on in
  };
  const Case cases[] = {
      {"loaded alone after a result was written",
       [&] {
         talvo_test::FixtureDrawing hidden;
         for (int i = 0; i < 7; ++i) hidden.addLine(talvo_test::lineFrom(i, 5, i, 6));
         hidden.write(dir_, result);
         qmCad_LoadFile(nullptr, dir_.c_str(), result.c_str(), -1, -1, -1);
       },
       7},
      {"save as, weiterarbeiten? Ja",
       [&] {
         qm_QueueAnswer(-1);
         EXPECT_EQ(filesave(nullptr, dir_.c_str(), result.c_str(), 0), -1);
       },
       3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    talvo_test::FixtureDrawing().write(dir_, "Garage Süd 1");
    doloadfile(nullptr, dir_.c_str(), "Garage Süd 1", -1);
    zeichnung.Flag_AutoBackup = 1;
    for (int n = 0; n < 3; ++n) commandAddingLine(n);
    c.goOn();
    zeichnung.Flag_AutoBackup = 1;  // whatever its settings say
    ASSERT_EQ(std::string(talvosys.drawingName), result);
    ASSERT_EQ(entities(), c.entities);
    vdisk_fflushall();
    const std::string base = dir_ + "/" + result;
    const std::string index = talvo_test::readFile(base + ".iii");
    const std::string data = talvo_test::readFile(base + ".ddd");
    EXPECT_EQ(shown(-1), "qm_Info: Der erste Sicherungsstand ist erreicht.\n");
    EXPECT_EQ(shown(2), "qm_Info: Der letzte Sicherungsstand ist erreicht.\n");
    EXPECT_EQ(entities(), c.entities);
    vdisk_fflushall();
    EXPECT_EQ(talvo_test::readFile(base + ".iii"), index);
    EXPECT_EQ(talvo_test::readFile(base + ".ddd"), data);
    // Its own backups: a command, then undo loads the state before it.
    commandAddingLine(100);
    EXPECT_EQ(entities(), c.entities + 1);
    doautobackup(nullptr, -1);
    EXPECT_EQ(std::string(talvosys.drawingName), result);
    EXPECT_EQ(entities(), c.entities);
    EXPECT_EQ(talvo_test::readFile(base + ".ddd"), data);
    EXPECT_EQ(talvo_test::takeUnusedAnswers(), "");
  }
}


// A backup whose index and data are of two states (as a write of an
// earlier version, cut short between its two renames, left one), loaded by
// "RestoreJob" after the next start or by Undo: refused with a message,
// the drawing stays as it is and open for writing, the marker goes; the
// user goes on, and the next command's backup is loaded by Undo (before,
// the mix was loaded as the drawing).
TEST_F(AutomaticBackups, ABackupNotWholeIsNotLoaded) {
  struct Mix {
    const char* what;
    const char* extension;  // the file of backup 2 that backup 1's takes the place of
  };
  const Mix mixes[] = {{"the index of one line beside the data of two", ".iii"},
                       {"the index of two lines beside the data of one", ".ddd"}};
  struct Road {
    const char* what;
    std::function<void()> restore;
    long entities;  // of the drawing that stays
  };
  const Road roads[] = {
      {"RestoreJob after the next start",
       [] {
         filenew(nullptr);
         zeichnung.Flag_AutoBackup = 1;
         qm_QueueAnswer(-1);
         EXPECT_EQ(new_restoreformerwork(nullptr, 276, 1, 0, 0, 0, 0), 0);
       },
       0},
      {"Undo", [] { doautobackup(nullptr, -1); }, 3},
  };
  for (const Mix& mix : mixes) {
    for (const Road& road : roads) {
      SCOPED_TRACE(std::string(mix.what) + ", " + road.what);
      filenew(nullptr);
      zeichnung.Flag_AutoBackup = 1;
      for (int n = 0; n < 3; ++n) commandAddingLine(n);  // backup n holds n lines
      fs::copy_file(backup(1, mix.extension), backup(2, mix.extension),
                    fs::copy_options::overwrite_existing);
      ASSERT_EQ(getlastcheckfile(), 2);
      const std::size_t mark = talvo_test::traceMark();
      road.restore();
      const std::string said = talvo_test::traceSince(mark);
      EXPECT_TRUE(talvo_test::contains(said, "Der Sicherungsstand 2 ist nicht vollständig. Er wird "
                                             "nicht geladen, die Zeichnung bleibt unverändert."))
          << said;
      EXPECT_EQ(entities(), road.entities);
      ASSERT_NE(talvosys.indexHandle, nullptr);
      EXPECT_FALSE(cadfileReadOnly(talvosys.indexHandle));
      EXPECT_EQ(talvo_test::takeUnusedAnswers(), "");
      killcheckfile();
      // The user goes on: a command, and Undo loads the state before it.
      commandAddingLine(50);
      EXPECT_EQ(entities(), road.entities + 1);
      doautobackup(nullptr, -1);
      EXPECT_EQ(entities(), road.entities);
    }
  }
}

}  // namespace
