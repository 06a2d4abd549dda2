// Tests of the start-up reading: the private folders, the directory
// variables with their defaults and fallbacks, the font table scan, the
// last-file marker, and the status-line notice without a display.
#include "qm_answers.h"
#include "qm_kernel_arrays.h"
#include "qm_messages.h"
#include "qm_parameters.h"
#include "qm_startup.h"
#include "qm_system.h"
#include "qm_trace.h"
#include "talvo_test.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

using talvo_test::contains;

namespace {

// These are the same 18 names as in `kLandings`. A variable added there but not here would keep
// its set value in the fresh-home test, which expects defaults.
const char* const kDirectoryVariables[] = {
    "QM_QUM", "QM_SHARE", "QM_USE", "QM_EXE", "QM_DOC", "QM_IMG",
    "QM_DAT", "QM_PRO", "QM_IOU", "QM_WOH", "QM_KUB", "QM_RBU",
    "QM_LIB", "QM_MAU", "QM_FAX", "QM_PIC", "QM_MAS", "QM_BAC"};

// Where each variable lands: a slot of talvosys.directory or of
// zeichnung.workDirectory, and its fallback below ~/.Talvo (null: none).
struct Landing {
  const char* variable;
  // Chooses the array that `slot` indexes: true for `talvosys.directory`, false for
  // `zeichnung.workDirectory`. A slot number means nothing without it.
  bool system;
  int slot;
  const char* fallback;
};
// Fallback folders may be shared: QM_IOU, QM_LIB and QM_MAS all end in "tmp", QM_DOC and QM_IMG in
// "doc". The entries with null are installation directories that have no replacement.
const Landing kLandings[] = {
    {"QM_QUM", true, SYSDIR_QUM, nullptr},
    {"QM_SHARE", true, SYSDIR_SHARE, nullptr},
    {"QM_USE", true, SYSDIR_USE, nullptr},
    {"QM_EXE", true, SYSDIR_EXE, nullptr},
    {"QM_DOC", true, SYSDIR_DOC, "doc"},
    {"QM_IMG", true, SYSDIR_IMG, "doc"},
    {"QM_DAT", false, WORKDIR_DATA_EXCHANGE, "dat"},
    {"QM_PRO", false, WORKDIR_PROJECTS, "pro"},
    {"QM_IOU", false, WORKDIR_IMPORT_OUTPUT, "tmp"},
    {"QM_WOH", false, WORKDIR_AREA_TAKEOFF, "woh"},
    {"QM_KUB", false, WORKDIR_CUBATURE, "kub"},
    {"QM_RBU", false, WORKDIR_RBU, "rbu"},
    {"QM_LIB", false, WORKDIR_LIBRARY, "tmp"},
    {"QM_MAU", false, WORKDIR_OPENINGS, "mau"},
    {"QM_FAX", false, WORKDIR_FAX, "fax"},
    {"QM_PIC", false, WORKDIR_PICTURES, "pic"},
    {"QM_MAS", false, WORKDIR_MAS, "tmp"},
    {"QM_BAC", true, SYSDIR_BAC, "sic"},
};

std::string landed(const Landing& landing) {
  return landing.system ? talvosys.directory[landing.slot]
                        : zeichnung.workDirectory[landing.slot];
}

std::string programFolder() { return talvo_test::homeDir() + "/.Talvo"; }

// Allocates the program's records before each test and releases them afterwards. The trace mark is
// taken last in `SetUp`, so `traced()` leaves out what the set-up itself wrote.
class Startup : public ::testing::Test {
 protected:
  void SetUp() override {
    modul_init_mode = 3;
    setProgrammName("Talvo");
    // A fatal failure in `SetUp` makes GoogleTest skip the test body, so no test runs on records
    // that were not allocated.
    ASSERT_EQ(program_malloc(nullptr), 0);
    talvosys.VirtuellerSpeicher_Klein = 32000;
    mark_ = talvo_test::traceMark();
  }
  void TearDown() override { program_malloc_reset(nullptr); }
  std::string traced() const { return talvo_test::traceSince(mark_); }
  // A path that nobody can create: it lies below a regular file.
  static std::string uncreatable(const std::string& name) {
    // Creating a folder below a regular file fails for any user, including root, whom mere
    // permission bits would not stop.
    const std::string blocker = talvo_test::workDir() + "/blocker";
    talvo_test::writeFile(blocker, "");
    return blocker + "/" + name;
  }

 private:
  std::size_t mark_ = 0;
};

mode_t modeOf(const std::string& path) {
  struct stat info {};
  // A missing path gives mode 0, which fails the comparison with 0700 instead of needing a check
  // of its own.
  if (::stat(path.c_str(), &info) != 0) return 0;
  return info.st_mode & 07777;
}

TEST_F(Startup, FreshHomeWithoutVariablesGetsPrivateFoldersAndDefaults) {
  for (const char* variable : kDirectoryVariables) ::unsetenv(variable);
  // A successful start returns -1; a failed one returns 0, as the test with uncreatable
  // directories checks.
  ASSERT_EQ(ReadAndInitSystem(nullptr), -1);

  const std::string home = programFolder();
  EXPECT_EQ(modeOf(home), 0700u);
  EXPECT_EQ(modeOf(home + "/tmp"), 0700u);
  // Must be fatal, because the next line builds a string from the pointer, and a null there is
  // undefined behaviour.
  ASSERT_NE(std::getenv("TALVOTMP"), nullptr);
  EXPECT_EQ(std::string(std::getenv("TALVOTMP")), home + "/tmp");
  EXPECT_EQ(std::string(talvosys.directory[SYSDIR_PROGRAM]), home);
  EXPECT_EQ(std::string(talvosys.directory[SYSDIR_TMP]), home + "/tmp");
  EXPECT_STREQ(talvosys.directory[SYSDIR_SETTINGS_FILE], "system.ini");
  EXPECT_TRUE(talvo_test::fileExists(home + "/system.ini"));

  // The installation directories default to the program's own directory;
  // the others to their folder below ~/.Talvo, never to "/tmp".
  const std::string program = fs::read_symlink("/proc/self/exe").parent_path().string();
  for (const Landing& landing : kLandings) {
    SCOPED_TRACE(landing.variable);
    // Of the system slots, QM_BAC alone defaults to a folder below the home directory. The null
    // fallbacks all belong to slots with the program default, so the expression below never
    // appends a null pointer.
    const bool programDefault = landing.system && landing.slot != SYSDIR_BAC;
    const std::string expected =
        programDefault ? program : home + "/" + landing.fallback;
    EXPECT_EQ(landed(landing), expected);
    EXPECT_TRUE(fs::is_directory(expected));
  }
  EXPECT_EQ(std::string(zeichnung.workDirectory[WORKDIR_PROJECTS]), home + "/pro");
  // QM_MAU fills a second slot that is not in `kLandings`, so it is checked by itself.
  EXPECT_EQ(std::string(zeichnung.workDirectory[WORKDIR_OPENINGS_ROOT]), home + "/mau");
  ASSERT_NE(zeichnung.hatchParameters, nullptr);
  EXPECT_EQ(std::string(zeichnung.hatchParameters->libraryDir), home + "/tmp");
  EXPECT_TRUE(contains(traced(), "environment QM_PRO NOT found => null, use " + home + "/pro"));
}

TEST_F(Startup, SetVariablesAreTakenAsTheyStand) {
  ASSERT_EQ(ReadAndInitSystem(nullptr), -1);
  for (const Landing& landing : kLandings) {
    SCOPED_TRACE(landing.variable);
    EXPECT_EQ(landed(landing), talvo_test::qmDir(landing.variable));
  }
  EXPECT_EQ(std::string(zeichnung.workDirectory[WORKDIR_OPENINGS_ROOT]),
            talvo_test::qmDir("QM_MAU"));
  EXPECT_STREQ(talvosys.FONTCODEPAGE, "utf-8") << "the settings load follows";
}

TEST_F(Startup, AnExistingProgramFolderIsNarrowedToItsOwner) {
  fs::create_directories(programFolder() + "/tmp");
  ::chmod(programFolder().c_str(), 0755);
  ::chmod((programFolder() + "/tmp").c_str(), 0777);
  ASSERT_EQ(ReadAndInitSystem(nullptr), -1);
  // Both folders existed with wider modes, 0755 and 0777, so the start has to change the mode of a
  // folder it did not create.
  EXPECT_EQ(modeOf(programFolder()), 0700u);
  EXPECT_EQ(modeOf(programFolder() + "/tmp"), 0700u);
}

// Being unset and being unusable lead to different places: an unset QM_DOC gives the program's
// directory, but a QM_DOC that cannot be created gives ~/.Talvo/doc. QM_QUM and QM_USE have no
// fallback and stop the start.
TEST_F(Startup, AnUncreatableDirectoryFallsBackOrFailsTheStart) {
  struct Case {
    const char* variable;
    const char* fallback;  // null: the start fails
  } cases[] = {
      {"QM_PRO", "pro"},
      {"QM_BAC", "sic"},
      {"QM_DOC", "doc"},
      {"QM_QUM", nullptr},
      {"QM_USE", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.variable);
    // Each case runs in a child, so the changed variable and the state of a failed start do not
    // reach the next case. The verdict comes back as the exit status: 0 passed, 1 a start that
    // should have failed, 2 a fallback that went wrong.
    const talvo_test::ChildResult child = talvo_test::runInChild([&] {
      const std::string wanted = uncreatable(c.variable);
      ::setenv(c.variable, wanted.c_str(), 1);
      const std::size_t mark = talvo_test::traceMark();
      const int result = ReadAndInitSystem(nullptr);
      const std::string trace = talvo_test::traceSince(mark);
      if (c.fallback == nullptr) {
        const bool reported = contains(
            trace, "Es fehlen die Umgebungsvariablen. Diese werden von diesem Programm benötigt.");
        std::exit(result == 0 && reported ? 0 : 1);
      }
      const std::string fallback = programFolder() + "/" + c.fallback;
      const std::string note = "Das Verzeichnis " + wanted +
                               " ist nicht lesbar oder beschreibbar.\nEs wird auf das Verzeichnis " +
                               fallback + " umgeschaltet.";
      const Landing* landing = nullptr;
      for (const Landing& l : kLandings) {
        // Each variable in `cases` must also stand in `kLandings`; otherwise the pointer stays
        // null and is dereferenced below.
        if (std::strcmp(l.variable, c.variable) == 0) landing = &l;
      }
      const bool ok = result == -1 && landed(*landing) == fallback &&
                      fs::is_directory(fallback) && contains(trace, note);
      std::exit(ok ? 0 : 2);
    });
    EXPECT_TRUE(child.exited);
    EXPECT_EQ(child.status, 0) << child.out << child.err;
  }
}

// --- Font table ---------------------------------------------------------------

class FontTable : public Startup {
 protected:
  static std::string fontDirectory() {
    const std::string directory = talvo_test::qmDir("QM_USE") + "/fnt";
    fs::create_directories(directory);
    return directory;
  }
  // Fills the table with leftovers of an earlier load, so that the tests can tell entries the scan
  // has reset from entries it never touched.
  static void scribble() {
    for (int i = 0; i < 1024; ++i) {
      FTool[i]->flag = 7;
      FTool[i]->found = 1;
      std::snprintf(FTool[i]->name, sizeof FTool[i]->name, "alt%d", i);
      std::snprintf(FTool[i]->style, sizeof FTool[i]->style, "simple");
    }
  }
};

TEST_F(FontTable, OnlyLowerCaseTtfFilesWithOneDotAreRegisteredFromEntryZero) {
  // Three of the four names must be refused: "Bold.TTF" for its upper-case suffix, "a.b.ttf" for
  // its second dot and "readme.txt" for its suffix. "Arial.ttf" remains and takes entry 0.
  for (const char* name : {"Bold.TTF", "a.b.ttf", "Arial.ttf", "readme.txt"}) {
    talvo_test::writeFile(fontDirectory() + "/" + name, "");
  }
  scribble();
  EXPECT_EQ(functionloadfonts_short(nullptr), -1);
  EXPECT_EQ(FTool[0]->found, 1);
  EXPECT_EQ(FTool[0]->flag, 0);
  EXPECT_STREQ(FTool[0]->name, "Arial");
  EXPECT_STREQ(FTool[0]->style, "complex");
  for (int i = 1; i < 1024; ++i) {
    SCOPED_TRACE(i);
    // Fatal checks stop at the first wrong entry instead of reporting up to 1,023 of them.
    ASSERT_EQ(FTool[i]->found, 0);
    ASSERT_STREQ(FTool[i]->name, "");
    ASSERT_STREQ(FTool[i]->style, "complex");
  }
}

TEST_F(FontTable, AMissingFontDirectoryLeavesTheTableReset) {
  fs::remove_all(talvo_test::qmDir("QM_USE") + "/fnt");
  scribble();
  // A missing directory is no error for the caller: the result is -1, as after a scan that found
  // fonts.
  EXPECT_EQ(functionloadfonts_short(nullptr), -1);
  EXPECT_EQ(FTool[0]->found, 0);
  EXPECT_STREQ(FTool[0]->name, "");
  EXPECT_STREQ(FTool[1023]->style, "complex");
}

TEST_F(FontTable, MoreThan1024FilesRegisterTheFirst1024InByteOrder) {
  for (int i = 0; i < 1030; ++i) {
    char name[32];
    // The files are made in descending order, F1029 first, so a table in creation order would not
    // pass.
    std::snprintf(name, sizeof name, "F%04d.ttf", 1029 - i);
    talvo_test::writeFile(fontDirectory() + "/" + name, "");
  }
  // A long name is cut to its field.
  const std::string longName(200, 'A');
  // The long name sorts before the "F" names and takes entry 0, which moves F0000 to entry 1 and
  // F1022 to entry 1023. Of the 1,031 files, the seven from F1023 to F1029 find no place.
  talvo_test::writeFile(fontDirectory() + "/" + longName + ".ttf", "");
  EXPECT_EQ(functionloadfonts_short(nullptr), -1);
  // 127 bytes of the 200 remain, leaving room for the closing zero.
  EXPECT_EQ(std::string(FTool[0]->name), longName.substr(0, 127));
  EXPECT_STREQ(FTool[1]->name, "F0000");
  EXPECT_STREQ(FTool[1023]->name, "F1022");
  EXPECT_EQ(FTool[1023]->found, 1);
  EXPECT_EQ(FTool[1024]->found, 0) << "the last pointer is not part of the scan";
}

TEST_F(FontTable, StartUpFillsFontsAndLineTypes) {
  talvo_test::writeFile(fontDirectory() + "/Arial.ttf", "");
  ASSERT_EQ(ReadAndInitSystem(nullptr), -1);
  EXPECT_STREQ(FTool[0]->name, "Arial");
  const LineType& solid = xltype[dim1(&xltype_ad, 1)];
  // As a signed number, -1 has all 32 bits set: a line without gaps.
  EXPECT_EQ(solid.mask32, -1);
  EXPECT_EQ(solid.mask16High, 0xFFFF);
  EXPECT_EQ(solid.mask16Low, 0xFFFF);
  const LineType& longLong = xltype[dim1(&xltype_ad, 2)];
  // The mask compares with -1 as a signed value above, so it is cast here to be compared with an
  // unsigned bit pattern.
  EXPECT_EQ(static_cast<std::uint32_t>(longLong.mask32), 0xFFFFFF00u);
  // The two 16-bit masks are not the halves of `mask32`. Joined they give 12 bits on, 8 off, 12
  // on; repeated, that is the same 24 on and 8 off as 0xFFFFFF00, starting at another point.
  EXPECT_EQ(longLong.mask16High, 0xFFF0);
  EXPECT_EQ(longLong.mask16Low, 0x0FFF);
}

// --- Last-file marker -----------------------------------------------------------

class Marker : public Startup {
 protected:
  void SetUp() override {
    Startup::SetUp();
    // These tests do not run the start-up reading that would fill this slot, so it is set by hand.
    // The base set-up has to come first, as in all tests on this fixture.
    std::snprintf(talvosys.directory[SYSDIR_TMP], sizeof talvosys.directory[SYSDIR_TMP],
                  "%s", (talvo_test::workDir() + "/tmp").c_str());
    fs::create_directories(talvosys.directory[SYSDIR_TMP]);
  }
  static std::string path() { return talvo_test::workDir() + "/tmp/lastfile.chk"; }
};

// The file holds two bytes. 70000 is 0x11170, of which 0x1170 remains: bytes 70 11, read back as
// 4464. 0x8000 has the sign bit of a 16-bit number set and therefore comes back as -32768. The
// explicit length 2 keeps zero bytes in the expected strings.
TEST_F(Marker, KeepsTheLow16BitsLittleEndianAndSignExtends) {
  struct Case {
    int number;
    std::string bytes;
    int read;
  } cases[] = {
      {70000, std::string("\x70\x11", 2), 4464},
      {3, std::string("\x03\x00", 2), 3},
      {-2, std::string("\xFE\xFF", 2), -2},
      {0x8000, std::string("\x00\x80", 2), -32768},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    setnewcheckfile(c.number);
    EXPECT_EQ(talvo_test::readFile(path()), c.bytes);
    EXPECT_EQ(getlastcheckfile(), c.read);
    // -1 means that a marker exists and 0 that there is none.
    EXPECT_EQ(proofcheckfile(), -1);
  }
}

TEST_F(Marker, AfterKillingItThereIsNoMarker) {
  // Here -1 stands for "no marker", but a stored -1 would read back the same; `proofcheckfile` is
  // what tells the two apart.
  EXPECT_EQ(getlastcheckfile(), -1);
  EXPECT_EQ(proofcheckfile(), 0);
  setnewcheckfile(5);
  killcheckfile();
  EXPECT_FALSE(talvo_test::fileExists(path()));
  EXPECT_EQ(getlastcheckfile(), -1);
  EXPECT_EQ(proofcheckfile(), 0);
  killcheckfile();  // nothing left to delete
  EXPECT_TRUE(contains(traced(), "proof=" + path()));
}

TEST_F(Marker, AMarkerThatCannotBeOpenedIsReportedAndTheCallerGoesOn) {
  fs::create_directories(path());  // a directory cannot be opened as the marker
  // The path exists, so the marker counts as present, although reading it fails and gives -1.
  EXPECT_EQ(proofcheckfile(), -1);
  EXPECT_EQ(getlastcheckfile(), -1);
  EXPECT_TRUE(contains(traced(), "getlastcheckfile"));
  setnewcheckfile(9);
  EXPECT_TRUE(contains(traced(), "setnewcheckfile"));
  // The failed write must leave what stands at the path as it was.
  EXPECT_TRUE(fs::is_directory(path()));
}

// --- Status-line notice without a display --------------------------------------

TEST_F(Startup, InfoWaitWithoutDisplayOnlyTracesAndKeepsQueuedAnswers) {
  qm_ClearAnswers();
  // The queued answer is the probe: a notice that waited for a reply would use it up, and the take
  // below would then fail.
  qm_QueueAnswer(0);
  qm_InfoWait(4, "Hinweis", "Fertig");
  qm_InfoWait(4, "", "Ungleiche Klammeranzahl.");
  const std::string trace = traced();
  EXPECT_TRUE(contains(trace, "[Hinweis] Fertig"));
  EXPECT_TRUE(contains(trace, "Ungleiche Klammeranzahl."));
  // An empty title must leave no brackets in front of the text.
  EXPECT_FALSE(contains(trace, "] Ungleiche"));
  int answer = 1;
  EXPECT_TRUE(qm_TakeQueuedAnswer(&answer)) << "nothing waited, nothing was taken";

  // A long text is cut to 127 bytes without splitting a character.
  std::string longText(125, 'x');
  // In UTF-8 each "ä" takes two bytes, so the text has 125 + 4 = 129. The limit of 127 falls right
  // after the first "ä"; the last check makes sure that no lead byte 0xC3 of the second one is
  // left over.
  longText += "ää";
  qm_InfoWait(4, "", longText.c_str());
  const std::string after = traced();
  EXPECT_TRUE(contains(after, longText.substr(0, 125) + "ä"));
  EXPECT_FALSE(contains(after, longText.substr(0, 125) + "ää"));
  EXPECT_FALSE(contains(after, longText.substr(0, 125) + "ä\xC3"));
}

}  // namespace
