// The frame services that need no display: directory copies and their
// fallback, home directory, settings lines, marker files, unit vectors,
// closing buffered files, the distribution probe and error-report sections.
#include "talvo_test.h"

#include "qm_probes.h"
#include "qm_services.h"
#include "qm_system.h"
#include "qm_trace.h"
#include "qm_vdisk.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Clears the field and copies at most its size, cutting longer text. A text that fills the field
// leaves no terminating NUL, which the tests use on purpose to check the readers at that limit.
void setField(char* field, std::size_t size, const std::string& text) {
  std::memset(field, 0, size);
  std::memcpy(field, text.data(), std::min(size, text.size()));
}

// The slots belong to the process-wide talvosys, so a value set here stays until something sets it
// again, even beyond the end of a test.
void setSlot(SystemDirectory slot, const std::string& text) {
  setField(talvosys.directory[slot], sizeof talvosys.directory[slot], text);
}

// Writes an executable stand-in script.
void writeScript(const std::string& path, const std::string& body) {
  talvo_test::writeFile(path, "#!/bin/sh\n" + body);
  // ASSERT_EQ needs a function returning void and leaves only this helper when it fails; the
  // calling test is marked as failed but goes on.
  ASSERT_EQ(chmod(path.c_str(), 0700), 0);
}

}  // namespace

// Each reader passes three states of its slot: empty gives the fallback, a short path comes back
// as it is, and a completely filled field comes back whole.
TEST(FrameServices, DirectoryCopiesUseTheSlotsAndFallBackWhileTheyAreEmpty) {
  const std::string home = talvo_test::homeDir();
  struct Copy {
    const char* name;
    char* (*read)();
    SystemDirectory slot;
    std::string fallback;
  } copies[] = {
      {"qm_progDevice", qm_progDevice, SYSDIR_QUM, talvo_test::qmDir("QM_QUM")},
      {"qm_userDevice", qm_userDevice, SYSDIR_USE, talvo_test::qmDir("QM_USE")},
      {"qm_homeDevice", qm_homeDevice, SYSDIR_PROGRAM, home + "/.Talvo"},
      {"qm_tmpDevice", qm_tmpDevice, SYSDIR_TMP, home + "/.Talvo/tmp"},
  };
  for (const Copy& copy : copies) {
    SCOPED_TRACE(copy.name);
    setSlot(copy.slot, "");
    EXPECT_EQ(copy.read(), copy.fallback);
    setSlot(copy.slot, "/opt/talvo/slot");
    EXPECT_EQ(copy.read(), std::string("/opt/talvo/slot"));
    // A field filled to its last byte has no NUL of its own.
    const std::string full(sizeof talvosys.directory[0], 'd');
    // A reader that looked for a NUL would run on past the end of this field. It must stop at the
    // size of the field and terminate its own copy.
    setSlot(copy.slot, full);
    EXPECT_EQ(copy.read(), full);
    // Emptied again so that later readers in this process meet an unset slot and use their
    // fallbacks.
    setSlot(copy.slot, "");
  }

  // With the slot empty and the variable gone there is nothing to fall back on; the result is then
  // an empty string, not a null pointer.
  unsetenv("QM_QUM");
  EXPECT_STREQ(qm_progDevice(), "");
}

TEST(FrameServices, DrawingAndIconPaths) {
  setField(talvosys.drawingDir, sizeof talvosys.drawingDir, "/plaene/haus");
  setField(talvosys.drawingName, sizeof talvosys.drawingName, "erdgeschoss");
  EXPECT_STREQ(qm_GetProjectDirectory(), "/plaene/haus");
  EXPECT_STREQ(qm_GetProjectFilename(), "erdgeschoss");
  EXPECT_STREQ(getActualIconFilename(), "/plaene/haus/erdgeschoss");

  // As long as the field itself, so the stored name has no NUL and the reader has to limit its
  // copy by size.
  const std::string longName(sizeof talvosys.drawingName, 'n');
  setField(talvosys.drawingName, sizeof talvosys.drawingName, longName);
  EXPECT_EQ(qm_GetProjectFilename(), longName);

  talvosys.ICON_SIZE = 24;
  // The slot is expected to be empty here, so the path starts at the QM_USE directory; the icon
  // size becomes the end of the folder name, 24 giving xpm_24. Once the slot is set, its directory
  // takes the front place.
  EXPECT_EQ(qmVw_GetIconPath(), talvo_test::qmDir("QM_USE") + "/ico/xpm_24");
  setSlot(SYSDIR_USE, "/usr/share/talvo");
  talvosys.ICON_SIZE = 32;
  EXPECT_STREQ(qmVw_GetIconPath(), "/usr/share/talvo/ico/xpm_32");
}

TEST(FrameServices, ExecuteDirectoryIsTheFolderOfTheRunningProgram) {
  EXPECT_EQ(qm_getExecuteDirectory(), fs::read_symlink("/proc/self/exe").parent_path().string());
}

// The order is HOME, then the password entry of USER, then that of the real user id. A USER that
// is set but unknown gives an empty string and does not go on to the user id.
TEST(FrameServices, HomeDirectoryIsDecidedOnceFromHomeUserOrUserId) {
  const passwd* self = getpwuid(getuid());
  ASSERT_NE(self, nullptr);
  // Copied at once, because getpwuid returns static storage that a later password lookup may
  // overwrite.
  const std::string ownName = self->pw_name;
  const std::string ownHome = self->pw_dir;
  struct Case {
    const char* name;
    const char* home;  // null: unset
    const char* user;  // null: unset
    std::string expected;
  } cases[] = {
      {"HOME wins", "/home/planer", ownName.c_str(), "/home/planer"},
      {"empty HOME counts as unset", "", ownName.c_str(), ownHome},
      {"password entry of USER", nullptr, ownName.c_str(), ownHome},
      {"unknown USER", nullptr, "kein_solcher_nutzer_xyz", ""},
      {"real user id", nullptr, nullptr, ownHome},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The answer is kept for the life of the process, so every case needs a fresh child; in a
    // shared process the first case would decide the others.
    const auto child = talvo_test::runInChild([&c] {
      c.home ? setenv("HOME", c.home, 1) : unsetenv("HOME");
      c.user ? setenv("USER", c.user, 1) : unsetenv("USER");
      char* first = sh_GetHomeDir();
      // HOME changes after the first call. The second call must still return the same pointer,
      // printed as the 1 after the bar.
      setenv("HOME", "/anderswo", 1);
      std::printf("%s|%d", first, sh_GetHomeDir() == first);
    });
    ASSERT_TRUE(child.exited);
    EXPECT_EQ(child.out, c.expected + "|1");
  }
}

TEST(FrameServices, UnitVectorAndLength) {
  struct Case {
    const char* name;
    float from[3];
    float to[3];
    // -1 means a unit vector was written, 0 that the points lie too close together to give a
    // direction.
    short result;
    // For 3-4-5 the length is the root of 9 + 16, which is 5, so the parts are 3/5 = 0.6 and 4/5 =
    // 0.8. The sevens in the last two cases are the starting values, expected to stay.
    float unit[3];
    float length;
  } cases[] = {
      {"3-4-5", {0, 0, 0}, {3, 4, 0}, -1, {0.6f, 0.8f, 0}, 5},
      {"backwards in z", {1, 1, 5}, {1, 1, 3}, -1, {0, 0, -1}, 2},
      {"equal points", {2, 3, 4}, {2, 3, 4}, 0, {7, 7, 7}, 0},
      {"below the limit", {0, 0, 0}, {0.000005f, 0, 0}, 0, {7, 7, 7}, 0.000005f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Start values that no case computes: a 7 that survives shows that the vector was not written,
    // while the -1 must be replaced by the length even when the result is 0.
    float u[3] = {7, 7, 7};
    float length = -1;
    EXPECT_EQ(qmCAD_Get3DVector(c.from[0], c.from[1], c.from[2], c.to[0], c.to[1], c.to[2], &u[0],
                                &u[1], &u[2], &length),
              c.result);
    EXPECT_FLOAT_EQ(length, c.length);
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(u[i], c.unit[i]) << i;
  }
}

TEST(FrameServices, QuoteConversionRoundTrip) {
  char text[] = "Tür \"A\" 2\"";
  const std::string original = text;
  // The return value is the length of the whole text in bytes, not the number of quotes replaced,
  // which would be 3.
  EXPECT_EQ(qm_ConvStr34To255(text), static_cast<int>(original.size()));
  // The literal is split after \xff because A is a hexadecimal digit and would otherwise be read
  // as part of the escape.
  EXPECT_EQ(std::string(text), "Tür \xff" "A\xff 2\xff");
  EXPECT_EQ(qm_ConvStr255To34(text), static_cast<int>(original.size()));
  EXPECT_EQ(std::string(text), original);
  EXPECT_EQ(qm_ConvStr34To255(nullptr), 0);
}

TEST(FrameServices, DoneTagIsTrueOnceForEachTag) {
  setProgrammName("talvo");
  const std::string tmp = talvo_test::homeDir() + "/.Talvo/tmp";
  fs::create_directories(tmp);
  // The name is built from a dot, the program name set above, another dot and the tag, so each
  // program and tag has a marker of its own.
  const std::string marker = tmp + "/.talvo.convdone";

  // The first call creates the marker and returns 1; the second finds it and returns 0.
  EXPECT_EQ(qm_DoneTag(nullptr, "convdone"), 1);
  EXPECT_EQ(qm_DoneTag(nullptr, "convdone"), 0);
  EXPECT_EQ(talvo_test::readFile(marker), std::string("convdone:") + getprogrammversion() + "\n");
  struct stat info {};
  ASSERT_EQ(stat(marker.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(qm_DoneTag(nullptr, "anderes"), 1);

  // The slot, once set, decides where the markers lie.
  const std::string other = talvo_test::workDir() + "/tmp";
  fs::create_directories(other);
  setSlot(SYSDIR_TMP, other);
  // The marker in the home directory still exists, yet the tag counts as new, since the search
  // covers just the directory named by the slot.
  EXPECT_EQ(qm_DoneTag(nullptr, "convdone"), 1);
  EXPECT_TRUE(talvo_test::fileExists(other + "/.talvo.convdone"));

  // A marker that cannot be made counts as a first time, every time.
  setSlot(SYSDIR_TMP, talvo_test::workDir() + "/fehlt");
  EXPECT_EQ(qm_DoneTag(nullptr, "convdone"), 1);
  EXPECT_EQ(qm_DoneTag(nullptr, "convdone"), 1);
}

// An empty result can mean an empty value, a line without an equals sign or the end of the file,
// so callers cannot tell these apart by the text alone.
TEST(FrameServices, ReadlineGivesTheValuesOfSettingsLines) {
  // The line has 2 + 300 = 302 characters and is read in pieces of at most 253. The first piece is
  // "k=" with 251 letters; the remaining 49 letters hold no equals sign and therefore give an
  // empty value.
  const std::string longValue(300, 'w');
  struct Case {
    const char* name;
    std::string content;
    std::vector<std::string> values;  // followed by "" at the end
  } cases[] = {
      {"trimmed value after the first =",
       "Firma =  Muster GmbH  \nformel=a=b\nleer=\n", {"Muster GmbH", "a=b", ""}},
      {"comments and blank lines are skipped",
       "# Kopf\n/ Hinweis\n   \n\n\t\n  # eingerückt\nort=Kiel\n", {"Kiel"}},
      {"remaining lines are all comments", "eins=1\n# nur\n/ Kommentare\n\n", {"1"}},
      {"line without =", "ohne Gleichheitszeichen\nweb=http://x.de/a\n", {"", "http://x.de/a"}},
      {"CR LF line ends and no final line end", "a=1\r\nb=2", {"1", "2"}},
      {"a long line continues as the next line", "k=" + longValue + "\n",
       {std::string(251, 'w'), ""}},
  };
  const std::string path = talvo_test::workDir() + "/supplier.ini";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    talvo_test::writeFile(path, c.content);
    for (const char* mode : {"r", "r+b"}) {
      SCOPED_TRACE(mode);
      // A small page makes the buffered reads cross page ends.
      FILE* file = vdisk_fopen(path.c_str(), mode, 16);
      ASSERT_NE(file, nullptr);
      for (const std::string& value : c.values) EXPECT_EQ(readline(file), value);
      EXPECT_STREQ(readline(file), "");
      // Asked twice, to show that reading on at the end of the file keeps giving an empty string.
      EXPECT_STREQ(readline(file), "");
      vdisk_fclose(file);
    }
  }
}

TEST(FrameServices, NullepointerClearsTheFirst12289Entries) {
  // The entries start as a non-null address, so a cleared one can be told from an untouched one.
  // The extra entry at index 12289 guards the end: it must survive, although the function returns
  // 12290.
  std::vector<void*> pointers(12290, &pointers);
  EXPECT_EQ(nullepointer(pointers.data()), 12290);
  for (std::size_t i = 0; i < 12289; ++i) ASSERT_EQ(pointers[i], nullptr) << i;
  EXPECT_EQ(pointers[12289], &pointers);
}

// The first check holds only while nothing in this process has enabled the flag before.
TEST(FrameServices, RootLoginFlag) {
  EXPECT_FALSE(qm_isRootLoginEnabled());
  qm_EnableRootLogin();
  EXPECT_TRUE(qm_isRootLoginEnabled());
}

TEST(FrameServices, ClosefileWritesTheBufferedPageAndClearsTheHandle) {
  const std::string path = talvo_test::workDir() + "/zeichnung.ddd";
  FILE* file = vdisk_fopen(path.c_str(), "w+b", 64);
  ASSERT_NE(file, nullptr);
  // The slot number is taken while the handle is valid, because closefile sets the handle to null
  // and the table entry could no longer be looked up through it.
  const int slot = vdisk_fhandle_finden(file);
  ASSERT_GE(slot, 0);
  ASSERT_EQ(vdisk_fwrite("0123456789", 1, 10, file), 10);
  // The ten bytes fit into the 64-byte page, so they wait in memory and the file is still empty;
  // the content read after closefile must therefore come from its write-back.
  EXPECT_EQ(fs::file_size(path), 0u);
  closefile(&file);
  EXPECT_EQ(file, nullptr);
  EXPECT_EQ(talvo_test::readFile(path), "0123456789");
  EXPECT_EQ(vdisk_fhandles[slot].stream, nullptr);
  // Closing again through the cleared handle, or passing no handle at all, must be accepted
  // without effect.
  closefile(&file);
  closefile(nullptr);
}

// The result is 2 for Debian, 1 for SuSE in any case of letters and on a later line too, and 0 for
// another system, for no output and for a missing uname.
TEST(FrameServices, DistributionFromUnameThroughThePath) {
  const std::string bin = talvo_test::workDir() + "/bin";
  const std::string calls = talvo_test::workDir() + "/uname.calls";
  const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  struct Case {
    const char* name;
    const char* output;  // null: no uname on the path
    int expected;
  } cases[] = {
      {"Debian kernel", "Linux bau 6.1.0-18-amd64 #1 SMP Debian 6.1.76-1 x86_64 GNU/Linux\n", 2},
      {"SuSE on a later line", "Linux bau 5.14.21\nbuilt by suse\n", 1},
      {"other system", "Linux bau 6.5.0 #1 SMP Ubuntu x86_64 GNU/Linux\n", 0},
      {"no output", "", 0},
      {"uname missing", nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(bin);
    fs::create_directories(bin);
    if (c.output != nullptr) {
      // The script notes its arguments and prints the prepared output. It must manage with what
      // the shell has built in, as PATH names no other directory, and the output may hold no
      // single quote, which would end the quoted text.
      writeScript(bin + "/uname",
                  std::string("printf '%s\\n' \"$@\" > '") + calls + "'\nprintf '%s' '" +
                      c.output + "'\n");
    }
    // PATH consists of this one directory, so the real uname of the machine cannot be found and
    // answer in the case without a script.
    setenv("PATH", bin.c_str(), 1);
    EXPECT_EQ(qm_whichLinuxDistribution(), c.expected);
    if (c.output != nullptr) {
      EXPECT_EQ(talvo_test::readFile(calls), "-a\n");
    }
  }
  setenv("PATH", oldPath.c_str(), 1);
}

// A section is the title in capitals, the command with its arguments, 23 dashes, the output and
// two empty lines. A command that cannot be started still leaves the frame, with no output in it.
TEST(FrameServices, ErrorReportSections) {
  const std::string input = talvo_test::workDir() + "/talvo.log";
  // The 300 letters come out as lines of 253 and 47, and the last line, which has no line end in
  // the input, receives one.
  talvo_test::writeFile(input, "erste Zeile\n" + std::string(300, 'z') + "\nletzte");
  const std::string separator(23, '-');
  struct Case {
    const char* name;
    const char* title;
    std::vector<std::string> command;
    const char* inputFile;
    std::string expected;
  } cases[] = {
      {"output lines", "actual user", {"echo", "eins", "zwei"}, nullptr,
       "ACTUAL USER\necho eins zwei\n" + separator + "\neins zwei\n\n\n"},
      {"input file, long lines cut at 253", "last status", {"cat"}, input.c_str(),
       "LAST STATUS\ncat\n" + separator + "\nerste Zeile\n" + std::string(253, 'z') + "\n" +
           std::string(47, 'z') + "\nletzte\n\n\n"},
      {"command that cannot be started", "cpu", {"talvo-gibt-es-nicht", "-x"}, nullptr,
       "CPU\ntalvo-gibt-es-nicht -x\n" + separator + "\n\n\n"},
  };
  const std::string reportPath = talvo_test::workDir() + "/.talvo.mail";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FILE* report = std::fopen(reportPath.c_str(), "w");
    ASSERT_NE(report, nullptr);
    // Written first to show that the section is added behind what the report already holds.
    std::fputs("Kopf\n", report);
    mail2developer_section(0, c.title, c.command, report, c.inputFile);
    std::fclose(report);
    EXPECT_EQ(talvo_test::readFile(reportPath), "Kopf\n" + c.expected);
  }
}
