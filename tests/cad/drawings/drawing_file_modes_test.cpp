// Tests of the modes of the files a save writes: a drawing saved under
// another name and a settings file get what the umask gives a new file (a
// group folder's 002 lets the group open them), or keep the mode of the
// files they replace. Read from outside with stat.
#include "drawing_work_test.h"
#include "talvo_test.h"

#include "drawing_management.h"
#include "qm_answers.h"

#include <sys/stat.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// The umask of the test's case, the earlier one back at its end.
class UmaskScope {
 public:
  explicit UmaskScope(mode_t mask) : earlier_(::umask(mask)) {}
  ~UmaskScope() { ::umask(earlier_); }
  UmaskScope(const UmaskScope&) = delete;
  UmaskScope& operator=(const UmaskScope&) = delete;

 private:
  mode_t earlier_;
};

mode_t modeOf(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return 07777;
  return info.st_mode & 07777;
}

struct Case {
  const char* what;
  mode_t mask;
  mode_t replaced;  // the mode of the file there before; 0: none there
  mode_t expected;
};

const Case kCases[] = {
    {"group folder, new files", 002, 0, 0664},
    {"private umask, new files", 022, 0, 0644},
    {"closed umask, new files", 077, 0, 0600},
    {"files of the group replaced", 022, 0660, 0660},
    {"files for the owner alone replaced", 002, 0600, 0600},
};

using DrawingFileModes = talvo_test::DrawingWorkTest;

TEST_F(DrawingFileModes, SaveAsGivesTheCopiesTheUmasksModeOrTheReplacedFilesMode) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const std::string folder = dir_ + "/ablage " + std::to_string(&c - kCases);
    fs::create_directories(folder);
    writeDrawingWithALine(dir_, "plan");
    qmCad_LoadFile(nullptr, dir_.c_str(), "plan", 0, -1, 0);
    ASSERT_STREQ(talvosys.drawingName, "plan");
    if (c.replaced != 0) {
      writeDrawingWithALine(folder, "kopie");
      talvo_test::writeFile(folder + "/kopie.sss", "alt");
      talvo_test::writeFile(folder + "/kopie.xpm", "alt");
      for (const char* extension : {".iii", ".ddd", ".sss", ".xpm"})
        ::chmod((folder + "/kopie" + extension).c_str(), c.replaced);
    }
    const UmaskScope mask(c.mask);
    qm_QueueAnswer(0);  // stay in "plan"
    EXPECT_EQ(filesave(nullptr, folder.c_str(), "kopie", 0), 1);
    for (const char* extension : {".iii", ".ddd", ".sss", ".xpm"})
      EXPECT_EQ(modeOf(folder + "/kopie" + extension), c.expected) << extension;
  }
}

TEST_F(DrawingFileModes, SettingsFileGetsTheUmasksModeOrKeepsTheReplacedFilesMode) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const std::string path = dir_ + "/plan " + std::to_string(&c - kCases) + ".sss";
    if (c.replaced != 0) {
      talvo_test::writeFile(path, "alt");
      ::chmod(path.c_str(), c.replaced);
    }
    const UmaskScope mask(c.mask);
    EXPECT_TRUE(savecadparameter(path.c_str()));
    EXPECT_EQ(modeOf(path), c.expected);
  }
}

}  // namespace
