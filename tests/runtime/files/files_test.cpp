// Tests of the plain file services: probes, lengths, copying, plain
// streams, directory creation, the definition-file reader, the path functions and the
// directory listings with the capacity of the caller's array.
#include "qm_files.h"
#include "qm_system.h"
#include "talvo_test.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

using talvo_test::workPath;

namespace {

// Reports go to the trace in German; returns the trace mark they follow.
std::size_t quietSetup() {
  modul_init_mode = 3;
  std::snprintf(talvosys.USED_LANGUAGE, sizeof talvosys.USED_LANGUAGE, "de_DE");
  return talvo_test::traceMark();
}

// Caller arrays of exactly `capacity` separately allocated buffers, so that
// the sanitizer catches any write past the array or past a buffer.
class Slots {
 public:
  // The pointers stay valid because buffers_ gets its full size in the initializer and is not
  // resized afterwards. A copy of the object would still point into the buffers of the original.
  Slots(int capacity, std::size_t size) : buffers_(capacity, std::vector<char>(size, 0)) {
    for (auto& buffer : buffers_) pointers_.push_back(buffer.data());
  }
  char** data() { return pointers_.data(); }
  // The count comes from the listing function and must not exceed the capacity. A negative one
  // gives an empty list; the tests start it at -1.
  std::vector<std::string> names(short count) const {
    std::vector<std::string> result;
    for (int i = 0; i < count; ++i) result.emplace_back(buffers_[i].data());
    return result;
  }

 private:
  std::vector<std::vector<char>> buffers_;
  std::vector<char*> pointers_;
};

using Names = std::vector<std::string>;

TEST(FileProbes, ExistShortLengthAndWritableDirectory) {
  talvo_test::writeFile(workPath("five.txt"), "12345");
  fs::create_directories(workPath("dir"));
  struct Case {
    std::string path;
    // -1 stands for found and 0 for not found, while exist_dir below answers with 1 and 0. A
    // trailing slash turns the answer for an existing directory from -1 to 0.
    short exists;
    long length;
    long lof;
  } cases[] = {
      {workPath("five.txt"), -1, 5, 5},
      {workPath("dir/"), 0, 0, 0},
      {workPath("dir"), -1, 0, 0},  // a directory opens, but has no length
      {workPath("missing.txt"), 0, 0, 0},
      {"", 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(exist_short(c.path.c_str()), c.exists);
    EXPECT_EQ(getfilesize(c.path.c_str()), c.length);
    EXPECT_EQ(qm_lof(c.path.c_str()), c.lof);
  }

  EXPECT_EQ(exist_dir(workPath("dir").c_str()), 1);
  EXPECT_TRUE(fs::is_empty(workPath("dir"))) << "the probe file stays behind";
  EXPECT_EQ(exist_dir(workPath("nodir").c_str()), 0);
  EXPECT_EQ(exist_dir(""), 0);
  // Root could write there despite mode 0555, so the refusal can only be checked as another user.
  if (geteuid() != 0) {
    fs::create_directories(workPath("readonly"));
    ::chmod(workPath("readonly").c_str(), 0555);
    EXPECT_EQ(exist_dir(workPath("readonly").c_str()), 0);
    ::chmod(workPath("readonly").c_str(), 0755);
  }
}

TEST(FileCopy, CopiesAcrossChunksAndReportsOnlyWithTheFlag) {
  const std::size_t mark = quietSetup();
  std::string content(200000, '\0');
  // The cast keeps the low eight bits: i = 37 gives 259 and so 3. As 7 is odd, all 256 byte values
  // occur within 256 steps, zero bytes included, at which a copy by C strings would stop.
  for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i * 7);
  talvo_test::writeFile(workPath("source.bin"), content);
  // The old target is 100000 bytes longer than the source. A copy that did not cut it would leave
  // a tail of "x".
  talvo_test::writeFile(workPath("target.bin"), std::string(300000, 'x'));
  EXPECT_TRUE(fcopy(nullptr, 1, workPath("source.bin").c_str(), workPath("target.bin").c_str()));
  EXPECT_EQ(talvo_test::readFile(workPath("target.bin")), content);

  // Onto itself: the file keeps its content.
  EXPECT_TRUE(fcopy(nullptr, 1, workPath("source.bin").c_str(), workPath("source.bin").c_str()));
  // Emptying the target before reading would destroy the source here, as both are one file.
  EXPECT_EQ(talvo_test::readFile(workPath("source.bin")), content);

  const std::size_t quiet = talvo_test::traceMark();
  EXPECT_FALSE(fcopy(nullptr, 0, workPath("missing").c_str(), workPath("t1").c_str()));
  EXPECT_FALSE(fcopy(nullptr, 0, workPath("source.bin").c_str(), workPath("no/t2").c_str()));
  EXPECT_EQ(talvo_test::traceSince(quiet), "") << "without the flag nothing is reported";

  EXPECT_FALSE(fcopy(nullptr, 1, workPath("missing").c_str(), workPath("t1").c_str()));
  EXPECT_FALSE(fcopy(nullptr, 1, workPath("source.bin").c_str(), workPath("no/t2").c_str()));
  const std::string log = talvo_test::traceSince(mark);
  EXPECT_NE(log.find("Die Quelldatei " + workPath("missing") + " lässt sich nicht öffnen."),
            std::string::npos) << log;
  EXPECT_NE(log.find("Die Zieldatei " + workPath("no/t2") + " lässt sich nicht öffnen."),
            std::string::npos) << log;
  // The source is tried first: had the target been opened before it, an empty t1 would remain.
  EXPECT_FALSE(talvo_test::fileExists(workPath("t1")));
}

TEST(PlainStreams, OpenWithTheModeAndCloseAtTheEndOfTheHolder) {
  const std::size_t mark = quietSetup();
  talvo_test::writeFile(workPath("lines.txt"), "first\n");
  // The cases run in this order on one file: reading leaves "first" and its newline, appending
  // adds "+", and "w" then empties the file so that "+" alone remains. Moving a case changes the
  // content expected of those after it.
  struct Case {
    const char* what;
    std::string path;
    const char* mode;
    int error;  // 0: opened
    std::string content;  // of the file after "+" was written
  } cases[] = {
      {"read", workPath("lines.txt"), "r", 0, "first\n"},
      {"append", workPath("lines.txt"), "a", 0, "first\n+"},
      {"write, close-on-exec given twice", workPath("lines.txt"), "we", 0, "+"},
      {"missing file", workPath("missing.txt"), "r", ENOENT, ""},
      {"missing folder is not made", workPath("nodir/new.txt"), "w", ENOENT, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int fd = -1;
    {
      errno = 0;
      const PlainStream stream = qm_OpenStream(c.path.c_str(), c.mode);
      if (c.error != 0) {
        EXPECT_FALSE(stream);
        EXPECT_EQ(errno, c.error);
        continue;
      }
      ASSERT_TRUE(stream);
      fd = ::fileno(stream.get());
      EXPECT_NE(::fcntl(fd, F_GETFD) & FD_CLOEXEC, 0) << "no stream reaches a started program";
      // The text may wait in the stream's buffer until the holder closes the stream, so the
      // content is read only after the block.
      if (*c.mode != 'r') std::fputs("+", stream.get());
    }
    errno = 0;
    // fcntl fails with EBADF for a number that no longer names an open file, which is why fd is
    // kept outside the block.
    EXPECT_EQ(::fcntl(fd, F_GETFD), -1) << "the holder's end closes the stream";
    EXPECT_EQ(errno, EBADF);
    EXPECT_EQ(talvo_test::readFile(c.path), c.content);
  }
  EXPECT_FALSE(talvo_test::fileExists(workPath("nodir")));
  errno = 0;
  EXPECT_FALSE(qm_OpenStream(nullptr, "r"));
  EXPECT_EQ(errno, EINVAL);
  EXPECT_EQ(talvo_test::traceSince(mark), "") << "a failed open is the caller's to report";
}

TEST(MakeDirectory, CreatesEveryPartAndReportsWhatFails) {
  const std::size_t mark = quietSetup();
  const std::string deep = workPath("a/b/c/d");
  EXPECT_EQ(qm_mkdir(deep.c_str()), 1);
  EXPECT_TRUE(fs::is_directory(deep));
  struct stat info {};
  ASSERT_EQ(::stat(deep.c_str(), &info), 0);
  // The umask can only be read by setting it, so it is set to 0 and put back at once. With a mask
  // of 022 the expected mode is 0770 without 0022, that is 0750.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  EXPECT_EQ(info.st_mode & 0777, 0770u & ~mask);

  talvo_test::writeFile(workPath("a/b/c/d/keep"), "k");
  // A directory that already exists counts as success and keeps its content, and a slash at the
  // end does no harm.
  EXPECT_EQ(qm_mkdir((deep + "/").c_str()), 1);
  EXPECT_TRUE(talvo_test::fileExists(workPath("a/b/c/d/keep")));

  // A relative path is made below the working directory.
  EXPECT_EQ(qm_mkdir("rel/x"), 1);
  EXPECT_TRUE(fs::is_directory(workPath("rel/x")));

  talvo_test::writeFile(workPath("plain"), "");
  // plain is a regular file, so nothing can be made below it. The part sub fails, and more is
  // attempted and reported all the same.
  EXPECT_EQ(qm_mkdir(workPath("plain/sub/more").c_str()), 0);
  const std::string log = talvo_test::traceSince(mark);
  EXPECT_NE(log.find("Fehler:[qm_mkdir\nDirectory: " + workPath("plain/sub")), std::string::npos)
      << log;
  EXPECT_NE(log.find("Fehler:[qm_mkdir\nDirectory: " + workPath("plain/sub/more")),
            std::string::npos) << "the remaining parts are still tried";
  EXPECT_EQ(qm_mkdir(""), 0);
}

TEST(SmallFiles, RandomNameDefinitionFileAndXpmValues) {
  // The files go to the private temporary folder, never to the working one.
  const std::string tmp = talvo_test::homeDir() + "/.Talvo/tmp";
  const std::string first = CreateFileWithRandomName();
  const std::string second = CreateFileWithRandomName();
  EXPECT_NE(first, second);
  for (const std::string& path : {first, second}) {
    // Nine characters follow the folder: the slash, "qm" and six more.
    ASSERT_EQ(path.size(), tmp.size() + 9) << path;
    EXPECT_EQ(path.substr(0, tmp.size() + 3), tmp + "/qm");
    struct stat info {};
    // lstat does not follow links, so a symbolic link in this place would not pass as a regular
    // file.
    ASSERT_EQ(::lstat(path.c_str(), &info), 0) << path;
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(info.st_size, 0);
  }
  struct stat folder {};
  ASSERT_EQ(::stat(tmp.c_str(), &folder), 0);
  EXPECT_EQ(folder.st_mode & 0777, 0700u);
  for (const auto& entry : fs::directory_iterator(talvo_test::workDir()))
    EXPECT_NE(entry.path().filename().string().substr(0, 2), "qm") << entry.path();

  // The name follows "+i" at the start of a line, whether or not other lines come first.
  // "+i/tmp/scene/house.lum" gives "/tmp/scene/house" and 1, the extension being cut off.
  // "house.pov" stays whole and gives 0, with the carriage return removed. Without such a line the
  // buffer is not touched and the result is 0 as well, so 0 alone does not tell whether a name was
  // found.
  struct Case {
    std::string content;
    int result;
    std::string buffer;
  } cases[] = {
      {"+w640\n+i/tmp/scene/house.lum\n+h480\n", 1, "/tmp/scene/house"},
      {"-GA/dev/null\n+ihouse.pov\r\n", 0, "house.pov"},
      {"+w640\n", 0, "unchanged"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content);
    talvo_test::writeFile(workPath("scene.def"), c.content);
    char buffer[1280] = "unchanged";
    EXPECT_EQ(loaddeffile(workPath("scene.def").c_str(), buffer), c.result);
    EXPECT_EQ(std::string(buffer), c.buffer);
  }
  // A child process lets the test read the message from standard output; the exit status hands
  // back the function's result.
  const auto child = talvo_test::runInChild([] {
    char buffer[1280] = "";
    std::exit(loaddeffile("missing.def", buffer));
  });
  ASSERT_TRUE(child.exited);
  EXPECT_EQ(child.status, 0);
  EXPECT_EQ(child.out, "missing.def nicht gefunden\n");

  // The first string of an XPM holds width, height, number of colours and characters per pixel.
  // The function hands out the first two, and its result matches the numbers it could read: 2
  // here, 0 for "abc".
  char values[] = "20 22 3 1";
  char other[] = "abc";
  char* xpm[] = {values};
  char* bad[] = {other};
  int width = 0, height = 0;
  EXPECT_EQ(SHParseXPM(xpm, &width, &height), 2);
  EXPECT_EQ(width, 20);
  EXPECT_EQ(height, 22);
  EXPECT_EQ(SHParseXPM(bad, &width, &height), 0);
  EXPECT_STREQ(qm_getMySqlDefinitionPath(), "msql");
}

TEST(PathFunctions, SplitPathsIntoDirectoryNameAndExtension) {
  // For "C:/plans/house.old.ddd" the extension starts after the last dot, giving "ddd" and
  // "C:/plans/house.old", while the filter cuts the bare name at its first dot, giving "house".
  // The extension functions search the whole path, so the dot in "dir.v2/plan" counts too.
  // extractName keeps a slash at the very start: "/abc" stays "/abc".
  struct Case {
    const char* path;
    const char* extracted;  // extractName
    const char* fileName;   // functionextractfilename_str
    const char* extension;  // qm_ExtractFileExtension
    const char* truncated;  // qm_TruncFileExtension and TruncFileExtension
    const char* filtered;   // functionfilterfilename_str
  } cases[] = {
      {"C:/plans/house.old.ddd", "house.old.ddd", "house.old.ddd", "ddd", "C:/plans/house.old",
       "house"},
      {"/abc", "/abc", "abc", "", "/abc", "abc"},
      {"dir.v2/plan", "plan", "plan", "v2/plan", "dir", "plan"},
      {"plain", "plain", "plain", "", "plain", "plain"},
      {"/a/b/", "", "", "", "/a/b/", ""},
      {"", "", "", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_STREQ(extractName(c.path), c.extracted);
    EXPECT_STREQ(functionextractfilename_str(c.path), c.fileName);
    EXPECT_STREQ(qm_ExtractFileExtension(c.path), c.extension);
    EXPECT_STREQ(qm_TruncFileExtension(c.path), c.truncated);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%s", c.path);
    // TruncFileExtension shortens the caller's buffer in place and returns 1 if something was cut;
    // the expected value is derived from whether the truncated text differs from the path.
    EXPECT_EQ(TruncFileExtension(buffer), std::strcmp(c.truncated, c.path) != 0 ? 1 : 0);
    EXPECT_STREQ(buffer, c.truncated);
    std::snprintf(buffer, sizeof buffer, "%s", c.path);
    EXPECT_STREQ(functionfilterfilename_str(buffer), c.filtered);
    EXPECT_STREQ(buffer, c.filtered) << "the argument holds the name as well";
  }
}

TEST(DirectoryListing, ReaderFilterExactExtensionAndSubdirectories) {
  const std::size_t mark = quietSetup();
  for (const char* name : {"a.txt", "a.TXT", "b.txt.old", "notes", "c.ttx"}) {
    talvo_test::writeFile(workPath("list/" + std::string(name)), "");
  }
  // y is made before x, so the sorted lists below do not simply repeat the order of creation.
  // d.txt is a directory carrying the extension sought among the files and must not appear there.
  for (const char* name : {"y", "x", "d.txt"}) fs::create_directories(workPath("list/") + name);

  std::vector<std::string> files, directories;
  // Blanks around the path are ignored. The filter accepts a.TXT and b.txt.old, so it disregards
  // case and does not insist on the end of the name; directories are not filtered.
  ASSERT_EQ(holealleeintraege(("  " + workPath("list") + " ").c_str(), "txt", files, directories),
            1);
  EXPECT_EQ(files, (Names{"a.TXT", "a.txt", "b.txt.old"}));
  EXPECT_EQ(directories, (Names{"..", "d.txt", "x", "y"}));
  ASSERT_EQ(holealleeintraege(workPath("list").c_str(), "", files, directories), 1);
  // Five and not eight: the call replaces the three names from before instead of adding to them.
  EXPECT_EQ(files.size(), 5u);
  EXPECT_EQ(holealleeintraege(workPath("none").c_str(), "", files, directories), 0);

  Slots slots(8, QM_LIST_NAME_SIZE);
  short count = -1;
  // Here the extension has to match exactly, so a.TXT and b.txt.old drop out. The result is the
  // number of names that found no room, here 0.
  EXPECT_EQ(holealledateien(nullptr, workPath("list").c_str(), "txt", slots.data(), 8, &count), 0);
  EXPECT_EQ(slots.names(count), Names{"a.txt"});
  EXPECT_EQ(holealleverzeichnisse(nullptr, workPath("list").c_str(), slots.data(), 8, &count), 0);
  EXPECT_EQ(slots.names(count), (Names{"..", "d.txt", "x", "y"}));

  // A directory that cannot be read: count 0 and the trace, level 1 and 2.
  count = 5;
  holealledateien(nullptr, workPath("none").c_str(), "txt", slots.data(), 8, &count);
  EXPECT_EQ(count, 0);
  count = 5;
  holealleverzeichnisse(nullptr, workPath("none").c_str(), slots.data(), 8, &count);
  EXPECT_EQ(count, 0);
  const std::string log = talvo_test::traceSince(mark);
  EXPECT_NE(log.find("Warnung:[vrn4blib-holealledateien; Pfad [" + workPath("none") +
                     "] nicht vorhanden]"),
            std::string::npos) << log;
  EXPECT_NE(log.find("Fehler:[vrn4blib-holealleverzeichnisse; Pfad [" + workPath("none") +
                     "] nicht vorhanden]"),
            std::string::npos) << log;
}

TEST(DirectoryListing, FullArrayIsFilledToItsCapacityAndTheRestLeftOut) {
  const std::size_t mark = quietSetup();
  for (int i = 0; i < 10; ++i) {
    talvo_test::writeFile(workPath("many/f" + std::to_string(i) + ".dat"), "");
    fs::create_directories(workPath("many/d" + std::to_string(i)));
  }
  // There are ten files, and the ten directories make eleven entries with "..". A capacity of 4
  // leaves out 6 files and 7 directories, 10 leaves out none and 1, and 0 leaves out 10 and 11.
  struct Case {
    int capacity;
    int leftOut;
  } cases[] = {{4, 6}, {10, 0}, {0, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.capacity);
    Slots slots(c.capacity, QM_LIST_NAME_SIZE);
    short count = -1;
    EXPECT_EQ(holealledateien(nullptr, workPath("many").c_str(), "dat", slots.data(), c.capacity,
                              &count),
              c.leftOut);
    EXPECT_EQ(count, c.capacity);
    if (c.capacity > 0) {
      // The names are sorted before the list is cut, so f0.dat comes first whatever order the file
      // system delivers.
      EXPECT_EQ(slots.names(count).front(), "f0.dat");
    }
    // ".." takes a place among the directories.
    EXPECT_EQ(holealleverzeichnisse(nullptr, workPath("many").c_str(), slots.data(), c.capacity,
                                    &count),
              c.leftOut + 1);
    EXPECT_EQ(count, c.capacity);
  }
  const std::string log = talvo_test::traceSince(mark);
  EXPECT_NE(log.find("Warnung:[vrn4blib-holealledateien; Pfad [" + workPath("many") +
                     "]: kein Platz für 6 weitere Einträge"),
            std::string::npos) << log;
}

TEST(RecursiveListing, DepthFirstPathsWithinTheMaximum) {
  const std::size_t mark = quietSetup();
  for (const char* path : {"tree/a/b/c", "tree/a/d", "tree/e", "tree/-m"}) {
    fs::create_directories(workPath(path));
  }
  talvo_test::writeFile(workPath("tree/a/file"), "");
  const std::string top = workPath("tree");
  // A link back up to the top is neither listed nor entered.
  fs::create_directory_symlink(top, workPath("tree/a/d/up"));

  // A maximum of n stores at most n - 1 paths: 3 gives two and 1 gives none. A directory comes
  // before its own subdirectories, with siblings in sorted order; the plain file is left out.
  struct Case {
    int maximum;
    Names paths;
  } cases[] = {
      {100,
       {top + "/-m", top + "/a", top + "/a/b", top + "/a/b/c", top + "/a/d", top + "/e"}},
      {3, {top + "/-m", top + "/a"}},
      {1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.maximum);
    // One slot fewer than the maximum is allocated, so filling the list up to the maximum itself
    // would run past the array.
    Slots slots(std::max(c.maximum - 1, 0), QM_LIST_PATH_SIZE);
    short count = -1;
    holealleverzeichnisse_rekursiv(nullptr, top.c_str(), slots.data(), c.maximum, &count);
    EXPECT_EQ(slots.names(count), c.paths);
  }
  const std::string log = talvo_test::traceSince(mark);
  EXPECT_NE(log.find("Warnung:[vrn4blib-holealleverzeichnisse_rekursiv; [" + top +
                     "/a/d/up] führt zurück"),
            std::string::npos) << log;
  // The 2 is the number of paths stored for the maximum of 3.
  EXPECT_NE(log.find("Warnung:[vrn4blib-holealleverzeichnisse_rekursiv; Liste voll (2)"),
            std::string::npos) << log;
}

}  // namespace
