// Tests of the system probes against the real tools and system files, with
// recording stand-in scripts on PATH for the programs Debian lacks ("rpm",
// "Netscape") and for the cases the real tools cannot produce.
#include "qm_probes.h"
#include "qm_system.h"
#include "qm_trace.h"
#include "talvo_test.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// An empty text does not count as a number. The parameter is an unsigned char because std::isdigit
// has undefined behaviour for negative values, which bytes of non-ASCII text can have as plain
// char.
bool allDigits(const std::string& text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) {
    return std::isdigit(c) != 0;
  });
}

class SystemProbes : public ::testing::Test {
 protected:
  void SetUp() override {
    modul_init_mode = 3;
    oldPath_ = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "/usr/bin:/bin";
    rest();
  }
  void TearDown() override {
    // Waiting after the kill removes the child from the process table. Left as a zombie, it could
    // still show up when a later test looks for running processes.
    for (pid_t pid : children_) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
    setenv("PATH", oldPath_.c_str(), 1);
  }

  std::string traced() const { return talvo_test::traceSince(mark_); }
  // Moves the mark to the present end of the trace, so that traced() returns only what is written
  // afterwards. Call it right before the probe whose messages matter.
  void rest() { mark_ = talvo_test::traceMark(); }
  static bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
  }
  std::string work(const std::string& name) const { return talvo_test::workDir() + "/" + name; }

  // An executable script `name` in the folder `folder` (created), which is
  // put in front of PATH.
  std::string standIn(const std::string& folder, const std::string& name,
                      const std::string& body) {
    const std::string dir = work(folder);
    fs::create_directories(dir);
    const std::string path = dir + "/" + name;
    talvo_test::writeFile(path, "#!/bin/sh\n" + body);
    ::chmod(path.c_str(), 0755);
    setenv("PATH", (dir + ":" + std::getenv("PATH")).c_str(), 1);
    return path;
  }
  // A script body that writes its arguments, one a line, into `record`:
  // into a file beside it first, renamed when complete.
  static std::string recording(const std::string& record) {
    // One argument per line makes word splitting visible: "a b" passed as one argument gives one
    // line, as two arguments two. The rename within one folder is atomic, so a waiting reader
    // never sees half a record, and each call replaces the previous record. The path stands in
    // single quotes in the script and must not contain one.
    return "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + record + ".part' && mv '" +
           record + ".part' '" + record + "'\n";
  }

  // Starts `program` with one argument and keeps it until the test ends.
  pid_t start(const std::string& program, const std::string& argument) {
    const pid_t pid = talvo_test::startProgram(program, argument);
    // A failed start must not enter children_: TearDown would call kill with -1, which signals
    // every process the user may signal.
    if (pid < 0) ADD_FAILURE() << program << " did not start";
    else children_.push_back(pid);
    return pid;
  }

  // A copy of /bin/sleep at <work>/<folder>/<name>.
  std::string sleeper(const std::string& folder, const std::string& name) {
    const std::string dir = work(folder);
    fs::create_directories(dir);
    const std::string path = dir + "/" + name;
    // A real binary is copied because a running script would appear in the process list under its
    // interpreter. The copy runs under its own path, so folder and name can be chosen to match or
    // miss what a probe looks for.
    fs::copy_file("/bin/sleep", path, fs::copy_options::overwrite_existing);
    ::chmod(path.c_str(), 0755);
    return path;
  }

 private:
  std::size_t mark_ = 0;
  std::string oldPath_;
  std::vector<pid_t> children_;
};

TEST_F(SystemProbes, HostAndUserNamesComeFromTheSystemAndTheUserIsAskedOnce) {
  char host[HOST_NAME_MAX + 1] = "";
  ASSERT_EQ(::gethostname(host, sizeof host), 0);
  EXPECT_EQ(std::string(qm_Hostname()), host);
  EXPECT_NE(std::string(qm_FullHostname()), "");

  const passwd* me = ::getpwuid(::geteuid());
  ASSERT_NE(me, nullptr);
  // getpwuid returns static storage that a later look-up may overwrite, so the name is copied
  // before the probe runs.
  const std::string login = me->pw_name;
  EXPECT_EQ(std::string(qm_Username()), login);
  // A different "whoami" on PATH is never asked: the name is kept.
  const std::string record = work("whoami.called");
  standIn("fake", "whoami", recording(record) + "echo impostor\n");
  EXPECT_EQ(std::string(qm_Username()), login);
  EXPECT_FALSE(talvo_test::fileExists(record));
}

TEST_F(SystemProbes, BinFileFoundReportsAMissingProgramOnceUntilAnotherIsReported) {
  EXPECT_EQ(BinFileFound(nullptr, "Shell", "sh"), 1);
  // A program named by its path, in a folder with a blank.
  const std::string folder = work("mit Leerzeichen");
  ASSERT_TRUE(std::filesystem::create_directories(folder));
  const std::string viewer = folder + "/betrachter";
  talvo_test::writeFile(viewer, "#!/bin/sh\n");
  ASSERT_EQ(::chmod(viewer.c_str(), 0755), 0);
  EXPECT_EQ(BinFileFound(nullptr, "Viewer", viewer.c_str()), 1);
  EXPECT_FALSE(contains(traced(), "Warnung"));

  // Only the last reported program is remembered, not a set of them: "a" is reported, then silent,
  // "b" likewise, and then "a" is reported again because "b" has taken its place. The return value
  // is 0 in every step, whether or not a warning is traced.
  const struct {
    const char* program;
    bool reported;
  } steps[] = {
      {"talvo-fehlt-a", true},  {"talvo-fehlt-a", false}, {"talvo-fehlt-b", true},
      {"talvo-fehlt-b", false}, {"talvo-fehlt-a", true},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.program);
    rest();
    EXPECT_EQ(BinFileFound(nullptr, "Druck", step.program), 0);
    const std::string log = traced();
    EXPECT_EQ(contains(log, "Warnung:[Thema Druck.\nDas zur Funktion nötige Programm " +
                                std::string(step.program) +
                                " wird nicht gefunden.\nBitte installieren Sie dieses "
                                "Programm nach.\nAufruf which " +
                                step.program + "]"),
              step.reported)
        << log;
  }
}

// One allowed instance: 0 with the program running alone, 1 with a second
// process of it.
TEST_F(SystemProbes, ProgramAlreadyRunningCountsProcessesStartedFromABinFolder) {
  const std::string program = sleeper("bin", "probeschlaf");
  // The limit is passed as the last argument and the result is 1 only when more processes than
  // that are found. No process runs yet, and the differing case of the name shows below not to
  // matter, since the file is called "probeschlaf".
  EXPECT_EQ(ProgramAlreadyRunning(nullptr, "ProbeSchlaf", 1), 0);
  const pid_t first = start(program, "60");
  EXPECT_EQ(ProgramAlreadyRunning(nullptr, "ProbeSchlaf", 1), 0);
  // One process exceeds a limit of 0, so the same single process that passed with limit 1 is now
  // reported.
  EXPECT_EQ(ProgramAlreadyRunning(nullptr, "ProbeSchlaf", 0), 1);
  const pid_t second = start(program, "61");
  EXPECT_EQ(ProgramAlreadyRunning(nullptr, "ProbeSchlaf", 1), 1);
  EXPECT_EQ(ProgramAlreadyRunning(nullptr, "ProbeSchlaf", 2), 0);
  // The same program outside a "bin" folder does not count.
  const pid_t third = start(sleeper("lib", "probeschlaf"), "62");
  // Three processes are running now. Counting the one from "lib" would give 3 > 2 and the result
  // 1; the two from "bin" stay within the limit.
  EXPECT_EQ(ProgramAlreadyRunning(nullptr, "ProbeSchlaf", 2), 0);
  EXPECT_EQ(ProgramAlreadyRunning(nullptr, "", 0), 0);

  int id = -1;
  EXPECT_EQ(getIDNumOfProgram(nullptr, "probeschlaf", &id), 1);
  // Unlike the count above, this look-up is not held to the "bin" folder here: the id of any of
  // the three processes is accepted.
  EXPECT_TRUE(id == first || id == second || id == third) << id;
  EXPECT_EQ(getIDNumOfProgram(nullptr, "talvo-laeuft-nicht", &id), 0);
  EXPECT_EQ(getIDNumOfProgram(nullptr, "", &id), 0);
}

TEST_F(SystemProbes, CheckAndGetEnvironmentTracesWhatItFinds) {
  setenv("TALVO_PROBE_SET", "/opt/talvo", 1);
  unsetenv("TALVO_PROBE_UNSET");
  // The fallback appears in the warning only if it has text; an empty or null one ends the line at
  // "null". A null fallback comes back as an empty string, so callers need no null check. With
  // warn 0 the fallback is still returned, but no warning is traced.
  const struct {
    const char* name;
    const char* fallback;
    int warn;
    const char* result;
    const char* warning;  // the level-1 line, or null for none
  } cases[] = {
      {"TALVO_PROBE_SET", "helvetica", 1, "/opt/talvo", nullptr},
      {"TALVO_PROBE_UNSET", "helvetica", 1, "helvetica",
       "Warnung:[environment TALVO_PROBE_UNSET NOT found => null, use helvetica]"},
      {"TALVO_PROBE_UNSET", "", 1, "", "Warnung:[environment TALVO_PROBE_UNSET NOT found => null]"},
      {"TALVO_PROBE_UNSET", nullptr, 1, "",
       "Warnung:[environment TALVO_PROBE_UNSET NOT found => null]"},
      {"TALVO_PROBE_UNSET", "helvetica", 0, "helvetica", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " warn " + std::to_string(c.warn));
    rest();
    EXPECT_EQ(std::string(CheckAndGetEnvironment(c.name, c.fallback, c.warn)), c.result);
    const std::string log = traced();
    EXPECT_TRUE(contains(log, "Info:[look for environment " + std::string(c.name) + "...]"));
    if (c.warning != nullptr) {
      EXPECT_TRUE(contains(log, c.warning)) << log;
    } else {
      // The whole trace since rest() is searched, so a warning of any wording fails the case, not
      // just the expected line.
      EXPECT_FALSE(contains(log, "Warnung")) << log;
    }
  }
  rest();
  CheckAndGetEnvironment("TALVO_PROBE_SET", "", 1);
  EXPECT_TRUE(contains(traced(), "Info:[environment TALVO_PROBE_SET found => /opt/talvo]"));
}

TEST_F(SystemProbes, VersionTextsNameTheProgramMachineReleaseAndBuildDate) {
  setProgrammName("talvo");
  const std::string line = getprogrammversion();
  // "talvo Linux/<machine>-0.1 (Mmm dd yyyy)"
  const std::string prefix = "talvo Linux/";
  const std::size_t release = line.find("-0.1 (");
  ASSERT_EQ(line.rfind(prefix, 0), 0u) << line;
  ASSERT_NE(release, std::string::npos) << line;
  const std::string machine = line.substr(prefix.size(), release - prefix.size());
  // "-0.1 (" is six characters long, so the date begins at release + 6, and its length leaves out
  // those six and the closing bracket. For "talvo Linux/x86_64-0.1 (Mmm dd yyyy)" the size is 36
  // and release is 18, which gives 36 - 18 - 7 = 11 characters.
  const std::string date = line.substr(release + 6, line.size() - release - 7);
  EXPECT_FALSE(machine.empty());
  EXPECT_EQ(line.back(), ')');
  ASSERT_EQ(date.size(), 11u) << line;
  // The day at positions 4 and 5 is not checked for digits, because dates in the form of __DATE__
  // pad a one-digit day with a blank.
  EXPECT_TRUE(date[3] == ' ' && date[6] == ' ' && allDigits(date.substr(7))) << date;
  // The second form differs only in the separator: a newline stands where the first has the blank
  // before the bracket.
  EXPECT_EQ(std::string(getprogrammversion_parsed()),
            prefix + machine + "-0.1\n(" + date + ")");
}

TEST_F(SystemProbes, HelpNodeIsTheLinkOfTheFirstLineNamingTheTerm) {
  const std::string page = work("hilfe.html");
  talvo_test::writeFile(page,
                        "<html>\n"
                        "<LI><A HREF=\"linie.html\">Linie</A></LI>\n"
                        "<LI><A HREF=\"mass.html\">Ma&szlig;kette</A></LI>\n"
                        "<P>Kreis</P> ohne Verweis\n"
                        "<LI><A HREF=\"kreis.html\">Kreis</A></LI>\n"
                        "</html>\n");
  // "Kreis" first occurs in a line without a link, and the later line that has one is not
  // considered, so the result falls back to "index.html". "Fenster" occurs nowhere and ends the
  // same way. The warning accompanies the fallback only.
  const struct {
    const char* term;
    const char* node;
    bool traced;
  } cases[] = {
      {"Linie", "linie.html", false},
      {"Ma\xC3\x9Fkette", "mass.html", false},  // the term is compared as HTML
      {"Kreis", "index.html", true},            // the first line decides
      {"Fenster", "index.html", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.term);
    rest();
    EXPECT_EQ(std::string(getnode4htmlbrowser(page.c_str(), c.term)), c.node);
    EXPECT_EQ(contains(traced(), "Warnung:[Online-Hilfe: Begriff [>"), c.traced);
  }
  rest();
  // A page that cannot be opened gives the same fallback as an unknown term; only the trace tells
  // the two apart.
  const std::string missing = work("fehlt.html");
  EXPECT_EQ(std::string(getnode4htmlbrowser(missing.c_str(), "Linie")), "index.html");
  EXPECT_TRUE(contains(traced(), "Kann Datei [" + missing + "] nicht finden"));
}

TEST_F(SystemProbes, DiskSpaceCreatesThePathAndReadsDf) {
  // Two missing levels are asked for, so the probe has to create the parent folder as well.
  const std::string path = work("platte/neu");
  char device[QM_PROBE_TEXT_SIZE] = "x";
  char size[QM_PROBE_TEXT_SIZE] = "x";
  char available[QM_PROBE_TEXT_SIZE] = "x";
  ASSERT_EQ(getdiskspace(nullptr, path.c_str(), device, size, available), 1);
  EXPECT_TRUE(fs::is_directory(path));
  EXPECT_NE(std::string(device), "");
  struct statvfs info {};
  ASSERT_EQ(::statvfs(path.c_str(), &info), 0);
  // statvfs counts in units of f_frsize bytes while df reports blocks of 1024: 1000 units of 4096
  // bytes become 4000. The cast makes the product 64 bits wide before the division.
  const unsigned long long blocks =
      static_cast<unsigned long long>(info.f_blocks) * info.f_frsize / 1024;
  EXPECT_EQ(std::strtoull(size, nullptr, 10), blocks) << size;
  // Free space can change between two calls while other processes write, so only the form of this
  // value is checked, not its amount.
  EXPECT_TRUE(allDigits(available)) << available;

  // A path below a plain file cannot be created.
  talvo_test::writeFile(work("datei"), "x");
  const std::string bad = work("datei/unter");
  rest();
  // The three buffers still hold the answer of the successful call above, so the empty sum of them
  // proves that a failure clears each one.
  EXPECT_EQ(getdiskspace(nullptr, bad.c_str(), device, size, available), 0);
  EXPECT_EQ(std::string(device) + size + available, "");
  const std::string log = traced();
  EXPECT_TRUE(contains(log, "Fehler:[vrn4blib getdiskspace "));
  EXPECT_TRUE(contains(log, "can't create path: " + bad + "]"));
  EXPECT_TRUE(contains(log, "Der Plattenplatz kann nicht geprüft werden.\nKann das Kommando 'df' "
                            "eventuell nicht aufgerufen werden?\nIst eventuell die "
                            "Verzeichnisangabe nicht vorhanden oder falsch geschrieben?\npath:" +
                                bad))
      << log;
}

TEST_F(SystemProbes, RpmPackagesAreFilteredHereAndNamesReachRpmAsOneArgument) {
  const std::string record = work("rpm.args");
  standIn("stand", "rpm",
          recording(record) +
              "case \"$1\" in\n"
              "-qa) printf 'foo-1.0-1.x86_64\\nbar-2.0-1.noarch\\nlibfoo-3 zusatz\\n' ;;\n"
              "-qi) case \"$*\" in *gibtsnicht*) echo 'package is not installed'; exit 1 ;; esac\n"
              "     printf 'Name        : foo\\nSize        : 52428800\\nLicense     : GPL\\n' ;;\n"
              "esac\n");
  // `names` points into these buffers, so `storage` has to stay alive and unchanged in size for as
  // long as the probe writes through the pointers.
  std::vector<std::vector<char>> storage(4, std::vector<char>(QM_PROBE_TEXT_SIZE, '\0'));
  std::vector<char*> names;
  for (auto& buffer : storage) names.push_back(buffer.data());

  int count = -1;
  EXPECT_EQ(getinstalledpackages(nullptr, "foo", &count, names.data(), 4), 1);
  // The term matches anywhere in a line, so "libfoo-3 zusatz" is taken and "bar" is not. That line
  // is split at the blank into two entries, which makes three in all, stored from index 1 onwards.
  ASSERT_EQ(count, 3);
  EXPECT_EQ(std::string(names[1]), "foo-1.0-1.x86_64");
  EXPECT_EQ(std::string(names[2]), "libfoo-3");
  EXPECT_EQ(std::string(names[3]), "zusatz");
  // rpm gets only -qa and never sees the search term; the selection happens in the probe.
  EXPECT_EQ(talvo_test::readFile(record), "-qa\n");
  // The array's capacity bounds the entries.
  EXPECT_EQ(getinstalledpackages(nullptr, "foo", &count, names.data(), 2), 1);
  // Index 0 holds no entry but counts towards the capacity, so an array of two has room for one
  // package.
  EXPECT_EQ(count, 1);
  EXPECT_EQ(getinstalledpackages(nullptr, "gibtsnicht", &count, names.data(), 4), 0);
  EXPECT_EQ(count, 0);

  int size = -1;
  // Inside a quoted shell command the first quote would end the word and let "touch" run. The
  // record shows the text arriving as a single line, that is as one argument.
  const std::string odd = "foo'; touch hacked; '";
  EXPECT_EQ(getinstalledpackagessize(nullptr, odd.c_str(), &size), 1);
  // The size is given in units of 1024 * 1024 bytes: 52428800 / 1048576 = 50.
  EXPECT_EQ(size, 50);
  EXPECT_EQ(talvo_test::readFile(record), "-qi\n" + odd + "\n");
  EXPECT_FALSE(talvo_test::fileExists(work("hacked")));
  // Reset so that the 50 below can only come from the second probe, not from the call before.
  size = -1;
  EXPECT_EQ(getrpmpackagessize(nullptr, "/srv/foo.rpm", &size), 1);
  EXPECT_EQ(size, 50);
  EXPECT_EQ(talvo_test::readFile(record), "-qi\n-p\n/srv/foo.rpm\n");

  testing::internal::CaptureStdout();
  EXPECT_EQ(getinstalledpackagessize(nullptr, "gibtsnicht", &size), 0);
  EXPECT_EQ(getrpmpackagessize(nullptr, "gibtsnicht", &size), 0);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_TRUE(contains(out, "Kann das Paket gibtsnicht nicht auslesen\n")) << out;
  EXPECT_TRUE(contains(out, "Kann das Paket gibtsnicht nicht auslesen (Alte rpm-Version?)\n"))
      << out;
}

TEST_F(SystemProbes, WithoutRpmThePackageProbesReportTheMissingProgram) {
  // A PATH that holds only "which": rpm is missing whatever the machine has.
  const std::string bin = talvo_test::workDir() + "/only-which";
  std::filesystem::create_directories(bin);
  std::filesystem::create_symlink("/usr/bin/which", bin + "/which");
  setenv("PATH", bin.c_str(), 1);
  ASSERT_EQ(BinFileFound(nullptr, "Vorab", "rpm"), 0);
  char buffer[QM_PROBE_TEXT_SIZE];
  // Both slots may share one buffer because no package is written when rpm is missing.
  char* names[] = {buffer, buffer};
  int count = -1;
  BinFileFound(nullptr, "Vorab", "sh-fehlt");  // so that rpm is reported anew
  rest();
  EXPECT_EQ(getinstalledpackages(nullptr, "foo", &count, names, 2), 0);
  EXPECT_EQ(count, 0);
  EXPECT_TRUE(contains(traced(), "Das zur Funktion nötige Programm rpm wird nicht gefunden."));
}

TEST_F(SystemProbes, AllLibrariesOKReadsLddAndReportsMissingLibraries) {
  char report[QM_LIBRARY_REPORT_SIZE] = "alt";
  // The report starts with old text, so an empty result shows that success clears it.
  EXPECT_EQ(allLibrariesOK(nullptr, "/bin", "ls", "Liste", report), 1);
  EXPECT_EQ(std::string(report), "");

  // An empty program name is not rejected separately: it is joined to the folder like any other
  // and reported as "/bin/".
  const struct {
    const char* directory;
    const char* program;
  } missing[] = {{"/bin", "talvo-gibt-es-nicht"}, {"/bin", ""}};
  for (const auto& m : missing) {
    SCOPED_TRACE(m.program);
    EXPECT_EQ(allLibrariesOK(nullptr, m.directory, m.program, "x", report), 0);
    EXPECT_EQ(std::string(report), std::string("allLibrariesOK: program could not be found: ") +
                                       m.directory + "/" + m.program);
  }

  // ldd output with lines of two and four words and two missing libraries.
  const std::string longName(80, 'l');
  // Of these five lines only the two ending in "not found" are problems. The lines without "=>"
  // name libraries that were loaded directly and must not be mistaken for missing ones.
  standIn("stand", "ldd",
          "printf '\\tlinux-vdso.so.1 (0x00007ffd)\\n"
          "\\tlibgone.so.1 => not found\\n"
          "\\tlibc.so.6 => /lib/x86_64-linux-gnu/libc.so.6 (0x00007f00)\\n"
          "\\t/lib64/ld-linux-x86-64.so.2 (0x00007f01)\\n"
          "\\t" +
              longName + ".so => not found\\n'\n");
  testing::internal::CaptureStdout();
  EXPECT_EQ(allLibrariesOK(nullptr, "/bin", "ls", "Liste", report), 0);
  const std::string out = testing::internal::GetCapturedStdout();
  // A report entry is cut at 63 characters. "ls(Liste) => library " takes 21 of them, so 42
  // letters of the long name remain and "not found" is lost. The entry for libgone.so.1 has 43
  // characters and fits.
  const std::string second = ("ls(Liste) => library " + longName).substr(0, 63);
  const std::string expected = "[ls(Liste) => library libgone.so.1 not found]\n[" + second + "]\n";
  EXPECT_EQ(std::string(report), expected);
  EXPECT_TRUE(contains(out, "Info:[\n" + expected + "]\n")) << out;
}

TEST_F(SystemProbes, CallInternetStartsNetscapeWithoutAShell) {
  // No browser installed.
  setenv("PATH", "/usr/bin:/bin", 1);
  rest();
  // A missing browser is not a failure for the caller: the result stays 0 and only the trace
  // mentions it.
  EXPECT_EQ(qm_CallInternet(nullptr, "http://talvo.example/"), 0);
  EXPECT_TRUE(contains(traced(), "Thema Internet Aufruf."));

  const std::string record = work("netscape.args");
  standIn("stand", "Netscape", recording(record));
  // In a shell "&" would end the command and "$(...)" would run one. The record has to contain
  // both unchanged.
  const std::string address = "http://talvo.example/?a=1&b=$(touch hacked)";
  EXPECT_EQ(qm_CallInternet(nullptr, address.c_str()), 0);
  // The browser runs in the background, so the record may appear only after the call has returned
  // and has to be waited for.
  EXPECT_EQ(talvo_test::waitForRecord(record), address + "\n");

  // With a browser process running the address goes to it remotely.
  fs::remove(record);
  start(sleeper("bin", "netscape"), "60");
  EXPECT_EQ(qm_CallInternet(nullptr, address.c_str()), 0);
  EXPECT_EQ(talvo_test::waitForRecord(record), "-remote\nopenURL(" + address + ")\n");
  EXPECT_FALSE(talvo_test::fileExists(work("hacked")));
}

TEST_F(SystemProbes, UsersGroupsAndHostsComeFromTheSystemFiles) {
  const passwd* root = ::getpwnam("root");
  ASSERT_NE(root, nullptr);
  std::vector<SystemUserRecord> users(64);
  int count = -1;
  // The two numbers after the array are the lowest and highest user id, both included, so 0 to 0
  // selects root alone; the last argument is the array's capacity.
  getUsers(nullptr, &count, users.data(), 0, 0, static_cast<int>(users.size()));
  ASSERT_EQ(count, 1);
  EXPECT_STREQ(users[0].name, "root");
  EXPECT_EQ(users[0].userId, 0);
  EXPECT_EQ(users[0].groupId, root->pw_gid);
  EXPECT_STREQ(users[0].home, root->pw_dir);
  EXPECT_STREQ(users[0].shell, root->pw_shell);
  EXPECT_LE(std::string(users[0].password).size(), 3u);

  // The range and the capacity bound what is returned.
  getUsers(nullptr, &count, users.data(), 1, 0, static_cast<int>(users.size()));
  EXPECT_EQ(count, 0);
  // This range admits root and the other system accounts, so the count of 1 comes from the
  // capacity alone.
  getUsers(nullptr, &count, users.data(), 0, 65535, 1);
  EXPECT_EQ(count, 1);

  std::vector<SystemGroupRecord> groups(64);
  getGroups(nullptr, &count, groups.data(), 0, 0, static_cast<int>(groups.size()));
  ASSERT_EQ(count, 1);
  EXPECT_STREQ(groups[0].name, "root");
  EXPECT_EQ(groups[0].groupId, 0);

  std::vector<SystemHostRecord> hosts(4096);
  getHosts(nullptr, &count, hosts.data(), static_cast<int>(hosts.size()));
  bool localhost = false;
  for (int i = 0; i < count; ++i) {
    // Each returned address must contain a dot, so IPv6 entries such as "::1" are expected to be
    // left out of the list.
    EXPECT_NE(std::string(hosts[i].address).find('.'), std::string::npos);
    if (hosts[i].name == "localhost") localhost = std::string(hosts[i].address) == "127.0.0.1";
  }
  EXPECT_TRUE(localhost);
}

}  // namespace
