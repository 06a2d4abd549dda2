// Tests of the directory tree walk: the order of the reported files, the
// exact extension, links leading back up, unreadable directories and a
// directory with more files than a level's list holds.
#include "qm_files.h"
#include "qm_system.h"
#include "qm_trace.h"
#include "talvo_test.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;
using talvo_test::workPath;

namespace {

using Visits = std::vector<std::pair<std::string, std::string>>;

Visits visits;

void remember(Widget, const char* directory, const char* fileName) {
  visits.emplace_back(directory, fileName);
}

void touch(const std::string& relative) { talvo_test::writeFile(workPath(relative), "x"); }

void walk(const std::string& top) {
  modul_init_mode = 3;
  visits.clear();
  qm_ListAllSubDirs(nullptr, top.c_str(), "iii", remember);
}

TEST(TreeWalk, FilesOfADirectoryComeBeforeThoseBelowItInNameOrder) {
  for (const char* file : {"a/x.iii", "a/x.iii.bak", "a/b/y.iii", "a/b/c/z.iii", "a/b/w.III",
                           "a/-m/v.iii", "a/e/u.iii"}) {
    touch(file);
  }
  const std::string a = workPath("a");
  walk(a);
  // "-m" sorts before "..": it is walked, ".." is not.
  const Visits expected = {{a, "x.iii"},
                           {a + "/-m", "v.iii"},
                           {a + "/b", "y.iii"},
                           {a + "/b/c", "z.iii"},
                           {a + "/e", "u.iii"}};
  EXPECT_EQ(visits, expected);

  // Without a routine the tree is walked without calls.
  visits.clear();
  qm_ListAllSubDirs(nullptr, a.c_str(), "iii", nullptr);
  EXPECT_TRUE(visits.empty());
}

TEST(TreeWalk, LinksBackUpAndUnreadableDirectoriesAreLeftOut) {
  TALVO_BIND_PERMISSIONS();
  touch("t/one.iii");
  touch("t/s/two.iii");
  touch("t/z/three.iii");
  const std::string t = workPath("t");
  fs::create_directory_symlink(t, workPath("t/s/loop"));
  fs::create_directory_symlink(workPath("t/z"), workPath("t/s/side"));  // not on the path: walked
  touch("t/s/hidden/four.iii");
  ::chmod(workPath("t/s/hidden").c_str(), 0);
  DIR* hidden = ::opendir(workPath("t/s/hidden").c_str());
  if (hidden != nullptr) ::closedir(hidden);
  ASSERT_EQ(hidden, nullptr) << "the folder stays readable";
  walk(t);
  ::chmod(workPath("t/s/hidden").c_str(), 0755);

  const Visits expected = {{t, "one.iii"},
                           {t + "/s", "two.iii"},
                           {t + "/s/side", "three.iii"},
                           {t + "/z", "three.iii"}};
  EXPECT_EQ(visits, expected);
  const std::string log = talvo_test::readFile(getctracefile());
  EXPECT_NE(log.find("[" + t + "/s/loop] führt zurück"), std::string::npos) << log;
}

TEST(TreeWalk, ADirectoryWithMoreFilesThanTheListEndsTheWalk) {
  // 1281 files: the first 1280 by name are reported, the rest and every
  // further directory left out.
  for (int i = 0; i < 1281; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "big/f%04d.iii", i);
    touch(name);
  }
  touch("big/sub/later.iii");
  const std::string big = workPath("big");
  walk(big);
  ASSERT_EQ(visits.size(), 1280u);
  EXPECT_EQ(visits.front().second, "f0000.iii");
  EXPECT_EQ(visits.back().second, "f1279.iii");
  const std::string log = talvo_test::readFile(getctracefile());
  EXPECT_NE(log.find("Warnung:[vrn4blib-holealledateien; Pfad [" + big +
                     "]: kein Platz für 1 weitere Einträge"),
            std::string::npos) << log;
}

}  // namespace
