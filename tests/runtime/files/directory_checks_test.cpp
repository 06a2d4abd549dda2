// Tests of the directory checks, the seven open functions of the
// page-buffered layer and the information log. Errors are read from the
// trace log, where start mode 3 puts the error windows.
#include "qm_answers.h"
#include "qm_dates.h"
#include "qm_files.h"
#include "qm_system.h"
#include "qm_trace.h"
#include "qm_vdisk.h"
#include "talvo_test.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

using talvo_test::workPath;

namespace {

// Fixture for these tests: SetUp puts the global settings into a known state and marks the trace.
// A test then compares the text written after that mark, so an unexpected report shows up as well
// as a lacking one.
class DirectoryChecks : public ::testing::Test {
 protected:
  void SetUp() override {
    modul_init_mode = 3;
    std::snprintf(talvosys.USED_LANGUAGE, sizeof talvosys.USED_LANGUAGE, "de_DE");
    talvosys.VirtuellerSpeicher_Klein = 32000;
    // An answer left in the queue by an earlier test would be taken by the next question asked
    // here.
    qm_ClearAnswers();
    mark_ = talvo_test::traceMark();
  }
  void TearDown() override {
    // Without this, a directory of mode 0555 or 0600 could not be emptied by a later cleanup.
    // GoogleTest runs TearDown after a failed ASSERT too.
    for (const std::string& path : locked_) ::chmod(path.c_str(), 0755);
  }
  // The trace written since the test began (or since the last call of rest()).
  std::string traced() const { return talvo_test::traceSince(mark_); }
  // traced() does not move the mark, so a second call returns the earlier text again. A test that
  // looks at one step alone calls this before the step.
  void rest() { mark_ = talvo_test::traceMark(); }
  // A directory with the given mode, restored when the test ends.
  std::string lockedDirectory(const std::string& name, mode_t mode) {
    const std::string path = workPath(name);
    fs::create_directories(path);
    ::chmod(path.c_str(), mode);
    locked_.push_back(path);
    return path;
  }
  static bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
  }

 private:
  std::size_t mark_ = 0;
  std::vector<std::string> locked_;
};

// Missing directories are created together with their missing parents, for reading as well as for
// writing: new/read is asked for with writable false and still has to exist afterwards.
TEST_F(DirectoryChecks, UsableDirectoriesAreCreatedAndProbedWithoutTrace) {
  struct Case {
    std::string path;
    bool writable;
  } cases[] = {
      {workPath("exists"), true},
      {workPath("exists"), false},
      {workPath("new/deeper/still"), true},
      {workPath("new/read"), false},
  };
  fs::create_directories(workPath("exists"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path + (c.writable ? " write" : " read"));
    char buffer[1024];
    std::snprintf(buffer, sizeof buffer, "%s", c.path.c_str());
    EXPECT_TRUE(isDirReachable("test", "init", buffer, "", c.writable));
    EXPECT_EQ(std::string(buffer), c.path);
    EXPECT_TRUE(fs::is_directory(c.path));
    EXPECT_TRUE(fs::is_empty(c.path)) << "no probe file stays behind";
  }
  EXPECT_EQ(traced(), "");
}

TEST_F(DirectoryChecks, FailuresAreReportedWithTheirGermanReasons) {
  TALVO_BIND_PERMISSIONS();
  talvo_test::writeFile(workPath("afile"), "");
  const std::string readOnly = lockedDirectory("readonly", 0555);
  lockedDirectory("closed", 0600);  // cannot be searched
  // The paths fail for different reasons: readOnly exists but refuses the write, afile is a
  // regular file used as a directory, closed/inner lies behind a directory without search
  // permission, and 300 characters exceed the 255 that common Linux file systems allow for one
  // name.
  struct Case {
    std::string path;
    bool writable;
    std::string firstReport;  // empty: only the closing report
  } cases[] = {
      {readOnly, true, ""},
      {workPath("afile/sub"), true, "Eine Komponente des Verzeichnisnamens existiert nicht."},
      {workPath("closed/inner"), false,
       "Der Zugriff auf eine Komponente des Verzeichnisnamens ist nicht gestattet."},
      {workPath(std::string(300, 'n')), true, "Der Verzeichnisname ist zu lang."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.substr(0, 80));
    rest();
    char buffer[1024];
    std::snprintf(buffer, sizeof buffer, "%s", c.path.c_str());
    EXPECT_FALSE(isDirReachable("test", "ident", buffer, "", c.writable));
    EXPECT_EQ(std::string(buffer), c.path);
    const std::string log = traced();
    // The closing report follows the requested access, not the cause: closed/inner, asked for with
    // writable false, expects "gelesen", the other three "geschrieben".
    const std::string closing =
        std::string(c.writable ? "Es kann nicht geschrieben werden." : "Es kann nicht gelesen werden.") +
        "\nVerzeichnis:" + c.path;
    EXPECT_TRUE(contains(log, closing)) << log;
    EXPECT_TRUE(contains(log, "func:isDirReachable")) << log;
    if (!c.firstReport.empty()) {
      EXPECT_TRUE(contains(log, c.firstReport + "\nId:ident\nVerzeichnis:" + c.path)) << log;
    }
  }
  // A read-only directory is fine for reading.
  char buffer[1024];
  std::snprintf(buffer, sizeof buffer, "%s", readOnly.c_str());
  EXPECT_TRUE(isDirReachable("test", "ident", buffer, "", false));
}

TEST_F(DirectoryChecks, MissingDirectoryAsksToCreateAndFallsBackToTheAlternative) {
  TALVO_BIND_PERMISSIONS();
  // Mode 0555 lets the parent be searched but not written: the child is seen to be missing, which
  // leads to the question, and yet no attempt to create it can succeed.
  const std::string parent = lockedDirectory("locked", 0555);
  const std::string primary = parent + "/pro";
  const std::string alternative = workPath("home/.talvo/pro");

  // "Nein" to the question; the alternative is made and used.
  qm_QueueAnswer(0);
  char buffer[1024];
  std::snprintf(buffer, sizeof buffer, "%s", primary.c_str());
  // True means that the directory now named in the buffer is usable, not that the one asked for
  // is. A caller has to read the path back from the buffer.
  EXPECT_TRUE(isDirReachable("_loadsystemini", "init", buffer, alternative.c_str(), true));
  EXPECT_EQ(std::string(buffer), alternative);
  EXPECT_TRUE(fs::is_directory(alternative));
  std::string log = traced();
  EXPECT_TRUE(contains(log, "Id " + std::string("init") + "\nVerzeichnis " + primary +
                                "\nDas Verzeichnis existiert nicht.\nWollen Sie das "
                                "Verzeichnis anlegen?"))
      << log;
  EXPECT_TRUE(contains(log, "Es wird ein Eingabe- oder Ausgabefehler gemeldet.\nId:init\n"
                            "Verzeichnis:" + primary))
      << log;
  EXPECT_TRUE(contains(log, "Info:[Das Verzeichnis " + primary +
                                " ist nicht lesbar oder beschreibbar.\nEs wird auf das "
                                "Verzeichnis " + alternative + " umgeschaltet.]"))
      << log;
  EXPECT_FALSE(contains(log, "Es kann nicht geschrieben werden.")) << log;

  int unused = 0;
  EXPECT_FALSE(qm_TakeQueuedAnswer(&unused)) << "the question took the answer";

  // "Ja", but it still cannot be made; the alternative does not fit the
  // caller's buffer: both fail and the buffer is unchanged.
  rest();
  qm_QueueAnswer(-1);
  const std::string second = parent + "/x";
  const std::string longer = workPath("home/.talvo/an-alternative-longer-than-the-buffer");
  // A heap buffer of exactly the path and its terminator, with its size passed as the last
  // argument. Below the work directory the alternative needs 49 characters and the first path 8,
  // so switching over would write past the end.
  std::vector<char> exact(second.begin(), second.end());
  exact.push_back('\0');
  EXPECT_FALSE(isDirReachable("test", "init", exact.data(), longer.c_str(), true, exact.size()));
  EXPECT_EQ(std::string(exact.data()), second);
  log = traced();
  EXPECT_TRUE(contains(log, "Es wird ein Eingabe- oder Ausgabefehler gemeldet.\nId:init\n"
                            "Verzeichnis:" + second + "\nEs kann nicht geschrieben werden.\n"
                            "Verzeichnis:" + second))
      << log;
  EXPECT_FALSE(qm_TakeQueuedAnswer(&unused));
}

// The check concerns the directory of the path, not the file: sub/name.txt is reachable although
// only sub is created. A path without a slash has no directory to check and gives false silently.
TEST_F(DirectoryChecks, FileReachableNeedsADirectoryPart) {
  EXPECT_FALSE(isFileReachable("name.txt", true));
  EXPECT_EQ(traced(), "");
  EXPECT_TRUE(isFileReachable(workPath("sub/name.txt").c_str(), true));
  EXPECT_TRUE(fs::is_directory(workPath("sub")));

  talvo_test::writeFile(workPath("afile"), "");
  EXPECT_FALSE(isFileReachable(workPath("afile/name.txt").c_str(), false));
  const std::string log = traced();
  EXPECT_TRUE(contains(log, workPath("afile/name.txt") + "\n\nprog:vrn4shto\nfunc:isFileReachable"))
      << log;
}

TEST_F(DirectoryChecks, OpenFunctionsUseTheirModesAndReportAsTheirRuleSays) {
  using Opener = std::FILE* (*)(const char*, std::int32_t);
  // The expected content tells the modes apart when "new" is written to a file holding "oldest":
  // "newest" is an update from the start, "new" a truncated file, "oldestnew" an append, and
  // "oldest" a stream that takes no writes.
  struct Case {
    const char* name;
    Opener open;
    bool existing;            // the file is there before the open
    bool opens;
    bool buffered;            // a slot of the page-buffered layer
    std::string content;      // of the file after writing "new" and closing
    const char* reportedAs;   // function named in a report, or null
  } cases[] = {
      {"openbinary", openbinary, false, true, true, "new", nullptr},
      {"openbinary", openbinary, true, true, true, "newest", nullptr},
      {"openrandom", openrandom, false, true, true, "new", nullptr},
      {"openrandom", openrandom, true, true, true, "newest", nullptr},
      {"openbinaryoutput", openbinaryoutput, true, true, false, "new", nullptr},
      {"openoutput", openoutput, true, true, false, "new", nullptr},
      {"openappend", openappend, true, true, false, "oldestnew", nullptr},
      {"openappend", openappend, false, true, false, "new", nullptr},
      {"openinput", openinput, true, true, false, "oldest", nullptr},
      {"openinput", openinput, false, false, false, "", "openinput"},
      {"openbinaryinput", openbinaryinput, true, true, false, "oldest", nullptr},
      {"openbinaryinput", openbinaryinput, false, false, false, "", nullptr},
  };
  int round = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.existing ? " existing" : " missing"));
    // A numbered folder per case keeps the files of earlier cases out. For a missing file its
    // folder is missing too, so an opener that writes has to get it created first.
    const std::string path = workPath("open" + std::to_string(++round) + "/file.dat");
    if (c.existing) talvo_test::writeFile(path, "oldest");
    rest();
    std::FILE* stream = c.open(path.c_str(), 32000);
    ASSERT_EQ(stream != nullptr, c.opens);
    if (stream != nullptr) {
      // The lookup must come before the close. It gives a slot index from 0 up for a stream of the
      // page-buffered layer and a negative number for a plain one.
      EXPECT_EQ(vdisk_fhandle_finden(stream) >= 0, c.buffered);
      // The vdisk functions accept plain streams too, so the same calls serve both kinds. The
      // content is compared only after the close, since written data may still sit in a buffer
      // before it.
      vdisk_fwrite("new", 1, 3, stream);
      vdisk_fclose(stream);
      EXPECT_EQ(talvo_test::readFile(path), c.content);
    }
    const std::string log = traced();
    // A missing input file is reported by openinput but not by openbinaryinput; both return null.
    if (c.reportedAs != nullptr) {
      EXPECT_TRUE(contains(log, path + "\n\nprog:vrn4shto\nfunc:" + c.reportedAs)) << log;
    } else {
      EXPECT_EQ(log, "");
    }
  }
}

TEST_F(DirectoryChecks, OpenFunctionsRefuseBareNamesAndDirectories) {
  // A bare name: null, no report, nothing created.
  EXPECT_EQ(openoutput("name", 32000), nullptr);
  EXPECT_EQ(openbinary("name", 32000), nullptr);
  EXPECT_FALSE(talvo_test::fileExists(workPath("name")));
  EXPECT_EQ(traced(), "");

  // The directory is fine but the path names a directory: each failure as
  // its rule says.
  fs::create_directories(workPath("d/isdir"));
  const std::string path = workPath("d/isdir");
  EXPECT_EQ(openbinary(path.c_str(), 32000), nullptr);
  EXPECT_EQ(openbinaryoutput(path.c_str(), 32000), nullptr);
  EXPECT_EQ(traced(), "");
  EXPECT_EQ(openoutput(path.c_str(), 32000), nullptr);
  EXPECT_TRUE(contains(traced(), path + "\n\nprog:vrn4shto\nfunc:openoutput"));
  // The openoutput report contains the path. Without a new mark, the check below that openappend
  // leaves it out would fail.
  rest();
  EXPECT_EQ(openappend(path.c_str(), 32000), nullptr);
  const std::string appendReport = traced();
  EXPECT_TRUE(contains(appendReport, "func:openappend")) << appendReport;
  EXPECT_FALSE(contains(appendReport, path)) << "openappend reports an empty message";

  // A directory that cannot be checked: code 0 with the path.
  talvo_test::writeFile(workPath("afile"), "");
  rest();
  // openbinary adds no report of its own here; the one expected comes from the directory check.
  EXPECT_EQ(openbinary(workPath("afile/x.dat").c_str(), 32000), nullptr);
  EXPECT_TRUE(contains(traced(), workPath("afile/x.dat") + "\n\nprog:vrn4shto\nfunc:isFileReachable"));
}

TEST_F(DirectoryChecks, UpdateOpenNeverEmptiesAnExistingFileItCannotRead) {
  TALVO_BIND_PERMISSIONS();
  const std::string path = workPath("wo/file.dat");
  talvo_test::writeFile(path, "precious");
  ::chmod(path.c_str(), 0200);
  // Mode 0200 permits writing but not reading, so an update open fails while a write-only open
  // would succeed and truncate. An opener that fell back to creating the file that way would lose
  // its eight bytes.
  EXPECT_EQ(openbinary(path.c_str(), 32000), nullptr);
  ::chmod(path.c_str(), 0600);
  EXPECT_EQ(talvo_test::readFile(path), "precious");
}

class InformationLog : public DirectoryChecks {
 protected:
  void SetUp() override {
    DirectoryChecks::SetUp();
    setProgrammName("talvo");
    // The stored path has a blank at both ends, yet logText() reads below the path without them:
    // the log has to trim it.
    std::snprintf(talvosys.directory[SYSDIR_TMP], sizeof talvosys.directory[0], " %s ",
                  workPath("tmpdir").c_str());
  }
  std::string logText() const { return talvo_test::readFile(workPath("tmpdir/tmp.log")); }
};

// The third argument selects the action: 1 starts the log with a title, 2 and 3 add a line, 5
// shows it. With 1 as the fourth argument a line is added only if the file does not hold it yet.
// The result tells whether the log is on, so it is true even when a line is skipped.
TEST_F(InformationLog, HeaderCountedLinesAndOnlyNewLines) {
  EXPECT_FALSE(qm_LogInformationSystem(nullptr, "early", 3, 0)) << "off before mode 1";
  EXPECT_FALSE(talvo_test::fileExists(workPath("tmpdir/tmp.log")));

  ASSERT_TRUE(qm_LogInformationSystem(nullptr, "Optimierung", 1, 0));
  for (const char* line : {"eins", "zwei", "drei"}) {
    EXPECT_TRUE(qm_LogInformationSystem(nullptr, line, 3, 0));
  }
  const std::string expected = "talvo Information: Optimierung\nDatum: " +
                               std::string(qm_GetDate()) + "\n\neins\nzwei\ndrei\n";
  EXPECT_EQ(logText(), expected);

  EXPECT_TRUE(qm_LogInformationSystem(nullptr, "zwei", 2, 1));
  EXPECT_EQ(logText(), expected) << "a line already there is not added again";
  EXPECT_TRUE(qm_LogInformationSystem(nullptr, "vier", 2, 1));
  EXPECT_TRUE(qm_LogInformationSystem(nullptr, "zwei", 2, 0));
  EXPECT_EQ(logText(), expected + "vier\nzwei\n");

  EXPECT_TRUE(qm_LogInformationSystem(nullptr, "", 7, 0)) << "other modes keep the state";
  EXPECT_TRUE(qm_LogInformationSystem(nullptr, "", 5, 0));
  EXPECT_TRUE(contains(traced(), "qmVw_DisplayFileContents")) << "the log is shown";

  // Mode 1 starts anew.
  ASSERT_TRUE(qm_LogInformationSystem(nullptr, "Neu", 1, 0));
  // rfind with position 0 can match only at the start, so this asks whether the file begins with
  // the new header.
  EXPECT_EQ(logText().rfind("talvo Information: Neu\n", 0), 0u);
  EXPECT_EQ(logText().find("eins"), std::string::npos);
}

// Lines added with mode 2 do not count, those added with mode 3 do. With none counted, mode 5
// shows nothing, returns false and ends the log.
TEST_F(InformationLog, ShowingWithoutCountedLinesSwitchesTheLogOff) {
  ASSERT_TRUE(qm_LogInformationSystem(nullptr, "Titel", 1, 0));
  EXPECT_TRUE(qm_LogInformationSystem(nullptr, "\n", 2, 0));
  rest();
  EXPECT_FALSE(qm_LogInformationSystem(nullptr, "", 5, 0));
  EXPECT_FALSE(contains(traced(), "qmVw_DisplayFileContents"));
  // Taken after the log went off: the refused calls below must leave the file as it is.
  const std::string before = logText();
  EXPECT_FALSE(qm_LogInformationSystem(nullptr, "later", 3, 0));
  EXPECT_FALSE(qm_LogInformationSystem(nullptr, "", 5, 0));
  EXPECT_EQ(logText(), before);
}

TEST_F(InformationLog, AnUnusableDirectoryLeavesTheLogOff) {
  // A regular file stands where the parent directory should be, so tmp cannot be created below it
  // and mode 1 fails. The mode 3 call then shows that a failed start does not leave the log on.
  talvo_test::writeFile(workPath("blocked"), "");
  std::snprintf(talvosys.directory[SYSDIR_TMP], sizeof talvosys.directory[0], "%s",
                workPath("blocked/tmp").c_str());
  EXPECT_FALSE(qm_LogInformationSystem(nullptr, "Titel", 1, 0));
  EXPECT_FALSE(qm_LogInformationSystem(nullptr, "line", 3, 0));
  EXPECT_TRUE(contains(traced(), workPath("blocked/tmp/tmp.log") + "\n\nprog:vrn4shto\nfunc:isFileReachable"));
}

}  // namespace
