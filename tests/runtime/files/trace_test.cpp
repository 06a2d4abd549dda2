// Tests of the trace log: the file and its header, each level's echo, the move
// to the private folder when the working folder cannot be written, and the exit
// lines. Every scenario runs in a child process with a fresh trace state.
#include "qm_trace.h"
#include "talvo_test.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

using talvo_test::workPath;

namespace {

// ANSI sequences: default foreground, default background, then all attributes off. The expected
// echoes compare byte for byte, so the order of the three counts.
const std::string kReset = "\33[39m\33[49m\33[0m";
const std::string kText = "\33[37m\33[44m\33[1m";
// Sets the background alone; the yellow and red markings below also switch the foreground to
// white.
const std::string kGreen = "\33[42m";
const std::string kYellow = "\33[43m\33[37m";
const std::string kRedMarking = "\33[41m\33[37m";

// The echo form of the header, coloured as a whole between two line ends. The log file gets the
// same text without colours: header "H" is "\nH\n" there.
std::string headerEcho(const std::string& header) {
  return "\n" + kGreen + header + kReset + "\n";
}

// The colon belongs to the coloured label, while the brackets stand outside both colours. Label
// "Info" and text "a" give the marking, "Info:", reset, "[", the text colour, "a", reset and "]".
// With the colours taken out this is the file's line "Info:[a]".
std::string colouredLine(const std::string& colour, const std::string& label,
                         const std::string& text) {
  return colour + label + ":" + kReset + "[" + kText + text + kReset + "]\n";
}

// Removes what earlier tests of this process left in the working folder.
void removeLogs() {
  // remove_all accepts a missing name and removes files, folders, fifos and links alike, which the
  // tests below all put in the log's place. A link goes without its target.
  for (const char* name : {"talvo.log", "Quilmer.log"}) fs::remove_all(workPath(name));
}

TEST(TraceLog, FirstLineEmptiesTheLogLaterLinesAppendAndOnlyErrorsEcho) {
  // Old content that must be gone after the child's first line; the comparison of the whole file
  // below would show any rest of it.
  talvo_test::writeFile(workPath("talvo.log"), "alter Inhalt\n");
  const auto child = talvo_test::runInChild([] {
    ctrace_init("Talvo 1.0 (Test)", ".", "talvo", 0);
    const int first = ctrace(2, "x");
    ctrace(0, "nur Datei");
    ctrace(4, "auch nur Datei");
    // Standard output carries the echo under test, so the child hands its own results to the
    // parent through standard error.
    std::fprintf(stderr, "%d|%s", first, getctracefile());
  });
  ASSERT_TRUE(child.exited);
  EXPECT_EQ(child.err, "0|./talvo.log");
  EXPECT_EQ(talvo_test::readFile(workPath("talvo.log")),
            "\nTalvo 1.0 (Test)\nFehler:[x]\nInfo:[nur Datei]\nInfo:[auch nur Datei]\n");
  EXPECT_EQ(child.out, headerEcho("Talvo 1.0 (Test)") + colouredLine(kRedMarking, "Fehler", "x"));
}

TEST(TraceLog, EachLevelWritesItsFileLineAndItsEcho) {
  const std::string longText(3000, 'L');
  // Levels 0 and 4 stay in the file, 5 echoes the plain file line, and 1, 2 and 3 have their own
  // label and colour. Levels outside the range, here 7 and -1, count as Info with a green echo.
  struct Case {
    short level;
    std::string text;
    std::string fileLine;
    std::string echo;
  } cases[] = {
      {0, "a", "Info:[a]\n", ""},
      {1, "a", "Warnung:[a]\n", colouredLine(kYellow, "Warnung", "a")},
      {2, "a", "Fehler:[a]\n", colouredLine(kRedMarking, "Fehler", "a")},
      {3, "a", "System:[a]\n", colouredLine(kGreen, "System", "a")},
      {4, "a", "Info:[a]\n", ""},
      {5, "a", "Info:[a]\n", "Info:[a]\n"},
      {7, "a", "Info:[a]\n", colouredLine(kGreen, "Info", "a")},
      {-1, "a", "Info:[a]\n", colouredLine(kGreen, "Info", "a")},
      // A long text keeps its whole line, end included.
      {5, longText, "Info:[" + longText + "]\n", "Info:[" + longText + "]\n"},
      {2, longText, "Fehler:[" + longText + "]\n", colouredLine(kRedMarking, "Fehler", longText)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level) + ", text length " +
                 std::to_string(c.text.size()));
    // A child for each case starts the log anew, so the file holds the header and this one line,
    // not the lines of the cases before.
    const auto child = talvo_test::runInChild([&c] {
      ctrace_init("H", ".", "talvo", 0);
      ctrace(c.level, c.text.c_str());
    });
    ASSERT_TRUE(child.exited);
    EXPECT_EQ(talvo_test::readFile(workPath("talvo.log")), "\nH\n" + c.fileLine);
    EXPECT_EQ(child.out, headerEcho("H") + c.echo);
  }
}

TEST(TraceLog, LinesBeforeInitGoToQuilmerLogAndTheHeaderIsWrittenOnce) {
  removeLogs();
  const auto child = talvo_test::runInChild([] {
    // No name is set yet, so this line opens Quilmer.log, under a header that tells the caller
    // what was left out.
    ctrace(1, "früh");
    ctrace_init("H", ".", "talvo", 0);
    ctrace(0, "später");
  });
  ASSERT_TRUE(child.exited);
  EXPECT_EQ(talvo_test::readFile(workPath("Quilmer.log")),
            "\ncall ctrace_init first\nWarnung:[früh]\n");
  // The early line has used up the one header of the process: talvo.log starts directly with its
  // line, and "H" appears neither here nor in the echo.
  EXPECT_EQ(talvo_test::readFile(workPath("talvo.log")), "Info:[später]\n");
  EXPECT_EQ(child.out,
            headerEcho("call ctrace_init first") + colouredLine(kYellow, "Warnung", "früh"));
}

TEST(TraceLog, UnwritableWorkingFolderMovesTheLogToThePrivateFolderForTheRun) {
  TALVO_BIND_PERMISSIONS();
  const std::string privateDir = talvo_test::homeDir() + "/.Talvo";
  const std::string folder = workPath("schreibgeschuetzt");
  struct Case {
    const char* name;
    bool readOnlyFolder;  // else a folder takes the log's name
  } cases[] = {{"read-only working folder", true}, {"log name taken by a folder", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The private folders must be created anew in each case, or the check of their modes would
    // measure folders left from before.
    fs::remove_all(privateDir);
    fs::remove_all(folder);
    fs::create_directories(folder);
    if (c.readOnlyFolder) {
      fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
      // Permission bits do not bind a privileged process, so a real attempt to create a file
      // decides whether the folder refuses writes. A probe that succeeds is removed before the
      // assertion ends the test.
      const std::string probe = folder + "/probe";
      const int made = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
      if (made >= 0) {
        ::close(made);
        ::unlink(probe.c_str());
      }
      ASSERT_LT(made, 0) << "the folder stays writable";
    } else {
      // The folder itself stays writable here; only opening the log fails, because a directory
      // cannot be opened for writing.
      fs::create_directories(folder + "/talvo.log");
    }
    const auto child = talvo_test::runInChild([&] {
      // Status 99 reaches the status check below, so a failed change of folder is not taken for a
      // result of the log.
      if (chdir(folder.c_str()) != 0) _exit(99);
      ctrace_init("H", ".", "talvo", 0);
      const int first = ctrace(2, "a");
      // The folder becomes writable again: the log stays where it went.
      fs::permissions(folder, fs::perms::owner_all);
      // Frees the log's name in the second case; in the first there is nothing to remove.
      fs::remove_all(folder + "/talvo.log");
      const int second = ctrace(0, "b");
      std::fprintf(stderr, "%d %d|%s", first, second, getctracefile());
    });
    ASSERT_TRUE(child.exited);
    EXPECT_EQ(child.status, 0);
    EXPECT_EQ(child.err, "0 0|" + privateDir + "/tmp/talvo.log");
    EXPECT_EQ(talvo_test::readFile(privateDir + "/tmp/talvo.log"), "\nH\nFehler:[a]\nInfo:[b]\n");
    EXPECT_FALSE(talvo_test::fileExists(folder + "/talvo.log"));
    EXPECT_EQ(child.out, headerEcho("H") + colouredLine(kRedMarking, "Fehler", "a"));
    for (const std::string& dir : {privateDir, privateDir + "/tmp"}) {
      struct stat info {};
      ASSERT_EQ(stat(dir.c_str(), &info), 0) << dir;
      // The mask drops the file type bits and leaves the permissions: owner only, for the private
      // folder and for its tmp folder.
      EXPECT_EQ(info.st_mode & 0777, 0700u) << dir;
    }
    fs::permissions(folder, fs::perms::owner_all);
  }
}

TEST(TraceLog, NoWritableFolderAtAllDropsTheLineSilently) {
  removeLogs();
  fs::create_directories(workPath("talvo.log"));
  const auto child = talvo_test::runInChild([] {
    // /dev/null is not a directory, so no folder can be created below it, whatever the rights of
    // the process. The folder named talvo.log already blocks the working folder.
    setenv("HOME", "/dev/null/kein-ordner", 1);
    ctrace_init("H", ".", "talvo", 0);
    // The call returns 0 although the line is lost, so a caller cannot tell from the result. The
    // echo, which level 2 otherwise has, is missing too.
    std::fprintf(stderr, "%d", ctrace(2, "verloren"));
  });
  ASSERT_TRUE(child.exited);
  EXPECT_EQ(child.status, 0);
  EXPECT_EQ(child.err, "0");
  EXPECT_EQ(child.out, "");
  removeLogs();
}

TEST(TraceLog, ExitRoadsPrintTheRedExitLineAndEndWithTheirStatus) {
  struct Case {
    const char* name;
    // A plain function pointer is enough, since the lambdas below capture nothing.
    void (*road)();
    int status;
    std::string out;
  } cases[] = {
      {"qm_Exit", [] { qm_Exit(3, "f"); }, 3, kRedMarking + "exit(3) from function f" + kReset + "\n\n"},
      {"b_manual", [] { b_manual("Aufruf: talvo [Datei]"); }, 8,
       "\nAufruf: talvo [Datei]\n" + kRedMarking + "exit(8) from function b_manual" + kReset + "\n\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto child = talvo_test::runInChild(c.road);
    ASSERT_TRUE(child.exited);
    EXPECT_EQ(child.status, c.status);
    EXPECT_EQ(child.out, c.out);
  }
}

TEST(TraceLog, LinkInTheLogsPlaceIsNotFollowedAndTheLinesGoToStandardError) {
  const std::string target = workPath("fremd.txt");
  struct Case {
    const char* name;
    const char* logName;
    bool init;
  } cases[] = {{"early log", "Quilmer.log", false}, {"program log", "talvo.log", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    removeLogs();
    // Emptying the target or appending to it would both change this text.
    talvo_test::writeFile(target, "bleibt\n");
    fs::create_symlink(target, workPath(c.logName));
    const bool init = c.init;
    const auto child = talvo_test::runInChild([init] {
      if (init) ctrace_init("H", ".", "talvo", 0);
      ctrace(2, "a");
      ctrace(0, "b");
    });
    ASSERT_TRUE(child.exited);
    EXPECT_EQ(child.status, 0);
    EXPECT_EQ(talvo_test::readFile(target), "bleibt\n");
    EXPECT_TRUE(fs::is_symlink(workPath(c.logName)));
    // A search, not a comparison of the whole: other text may stand around the two lines, but they
    // must follow each other directly and without colours.
    EXPECT_NE(child.err.find("Fehler:[a]\nInfo:[b]\n"), std::string::npos) << child.err;
    removeLogs();
  }
}

TEST(TraceLog, LogIsForItsOwnerOnly) {
  for (const bool older : {false, true}) {
    SCOPED_TRACE(older ? "older log of mode 0644" : "new log");
    removeLogs();
    if (older) {
      // Opening an existing file keeps its mode, so the older log shows whether its rights are
      // narrowed as well, not just those of a new file.
      talvo_test::writeFile(workPath("talvo.log"), "alt\n");
      fs::permissions(workPath("talvo.log"), fs::perms::owner_read | fs::perms::owner_write |
                                             fs::perms::group_read | fs::perms::others_read);
    }
    const auto child = talvo_test::runInChild([] {
      // With no mask the mode found below comes from the log's own code; a file created with 0666
      // would keep all those bits.
      umask(0);
      ctrace_init("H", ".", "talvo", 0);
      ctrace(0, "a");
    });
    ASSERT_TRUE(child.exited);
    struct stat info {};
    ASSERT_EQ(stat(workPath("talvo.log").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(talvo_test::readFile(workPath("talvo.log")), "\nH\nInfo:[a]\n");
  }
}

TEST(TraceLog, FifoInTheLogsPlaceNeitherBlocksNorTakesTheLines) {
  removeLogs();
  const std::string privateLog = talvo_test::homeDir() + "/.Talvo/tmp/talvo.log";
  // A log left by an earlier test could otherwise pass for this run's output.
  fs::remove(privateLog);
  // Nobody reads this fifo, so an ordinary open for writing would wait forever and the child would
  // not end.
  ASSERT_EQ(mkfifo(workPath("talvo.log").c_str(), 0600), 0);
  const auto child = talvo_test::runInChild([] {
    ctrace_init("H", ".", "talvo", 0);
    ctrace(0, "a");
  });
  ASSERT_TRUE(child.exited);
  EXPECT_EQ(child.status, 0);
  EXPECT_EQ(talvo_test::readFile(privateLog), "\nH\nInfo:[a]\n");
  removeLogs();
}

}  // namespace
