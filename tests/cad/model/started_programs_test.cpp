// Tests of programs started while a drawing is open (a viewer, a picture
// editor): none of the drawing's descriptors reaches them, so the drawing's
// lock ends with its close, and the drawing opens for writing in the next
// program while the started one still runs. Looked at from outside: the
// started program's /proc/<pid>/fd and a second process that opens the
// drawing. The database connection's socket is not inherited either.
#include "drawing_test.h"
#include "talvo_test.h"

#include "drawing_files.h"
#include "drawing_services.h"
#include "qm_answers.h"
#include "qm_outside.h"
#include "qm_sql.h"
#include "qm_system.h"

#include <mysql.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr char kDrawing[] = "Garage Süd 1";

// The descriptors `pid` holds, each as "<number> -> <what it names>".
std::vector<std::string> descriptorsOf(const std::string& pid) {
  std::vector<std::string> held;
  const std::string folder = "/proc/" + pid + "/fd";
  DIR* listing = ::opendir(folder.c_str());
  if (listing == nullptr) return {"cannot list " + folder};
  while (const dirent* entry = ::readdir(listing)) {
    const std::string number = entry->d_name;
    if (number == "." || number == "..") continue;
    char target[4096] = "";
    const ssize_t length = ::readlink((folder + "/" + number).c_str(), target, sizeof target - 1);
    held.push_back(number + " -> " + std::string(target, static_cast<std::size_t>(length > 0 ? length : 0)));
  }
  ::closedir(listing);
  return held;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

class StartedPrograms : public talvo_test::DrawingTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(DrawingTest::SetUp());
    // The picture viewer's stand-in writes its process id and runs on (the
    // test ends it), not on the test's output. The shell of -c opens no file
    // of its own: what it holds is what it was given.
    const std::string bin = talvo_test::qmDir("QM_QUM") + "/bin";
    std::filesystem::create_directories(bin);
    const std::string viewer = bin + "/start_bitmapviewer";
    talvo_test::writeFile(viewer,
                          "#!/bin/sh\nexec /bin/sh -c 'echo $$ > \"$0.part\" && "
                          "mv \"$0.part\" \"$0\" && exec sleep 600' '" + pidFile() +
                              "' >/dev/null 2>&1\n");
    ::chmod(viewer.c_str(), 0755);
    std::snprintf(talvosys.directory[SYSDIR_QUM], sizeof talvosys.directory[SYSDIR_QUM], "%s",
                  talvo_test::qmDir("QM_QUM").c_str());
  }
  void TearDown() override {
    if (!viewer_.empty()) ::kill(std::stoi(viewer_), SIGKILL);
    DrawingTest::TearDown();
  }

  std::string pidFile() const { return talvo_test::workDir() + "/viewer.pid"; }

  // Starts the viewer as "Bild › Anzeigen" does; its process id.
  void startViewer() {
    ASSERT_EQ(viewpicture((dir_ + "/haus.png").c_str()), 0);
    std::string record = talvo_test::waitForRecord(pidFile());
    ASSERT_FALSE(record.empty()) << "waited for the started viewer to write its process id";
    record.pop_back();
    viewer_ = record;
  }

  std::string viewer_;
};

TEST_F(StartedPrograms, AViewerStartedWhileADrawingIsOpenKeepsNoLockOfIt) {
  open(kDrawing);
  openDisplayList(kDrawing);
  ASSERT_NO_FATAL_FAILURE(startViewer());
  const std::vector<std::string> held = descriptorsOf(viewer_);
  EXPECT_EQ(held.size(), 3u) << "the viewer holds:\n" << joined(held);

  closescreenfile();
  closezieldatei();
  closecadfile();
  // The next start of the program, while the viewer still runs: the drawing
  // opens for writing, with no question (a "Nein" stands ready for one).
  const talvo_test::ChildResult next = talvo_test::runInChild(
      [&] {
        qm_QueueAnswer(0);
        const bool opened = opencadfile(nullptr, dir_.c_str(), kDrawing);
        std::_Exit(!opened ? 2 : cadfileReadOnly(talvosys.indexHandle) ? 3 : 0);
      },
      60);
  EXPECT_TRUE(next.exited) << next.err;
  EXPECT_EQ(next.status, 0) << "2: not opened, 3: opened only to read\n" << next.err;
  EXPECT_EQ(::kill(std::stoi(viewer_), 0), 0) << "the viewer ended before the check";
}

// The drawing layer opens its files close-on-exec, and the database
// connection's socket is closed on exec too: a program started by a road of
// its own (a fork and exec elsewhere) gets none of them either.
TEST_F(StartedPrograms, TheDrawingsFilesAndTheDatabaseSocketAreClosedOnExec) {
  std::string why;
  ASSERT_TRUE(talvo_test::openOfficeConnection(&why)) << why;
  const int socket = static_cast<int>(mysql_get_socket(mysql));
  ASSERT_GE(socket, 0);
  EXPECT_NE(::fcntl(socket, F_GETFD) & FD_CLOEXEC, 0) << "the database connection's socket";

  open(kDrawing);
  openDisplayList(kDrawing);
  std::vector<std::string> inherited;
  int drawingFiles = 0;
  for (const std::string& descriptor : descriptorsOf("self")) {
    if (descriptor.find(" -> " + dir_ + "/") == std::string::npos) continue;
    ++drawingFiles;
    const int fd = std::stoi(descriptor);
    if ((::fcntl(fd, F_GETFD) & FD_CLOEXEC) == 0) inherited.push_back(descriptor);
  }
  EXPECT_GE(drawingFiles, 2) << "the drawing's index and data files";
  EXPECT_TRUE(inherited.empty()) << "open without close-on-exec:\n" << joined(inherited);
}

}  // namespace
