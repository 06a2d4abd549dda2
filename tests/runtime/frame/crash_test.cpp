// Tests of the crash handling and the exit roads: every road (running out of
// memory too) ends with its status and keeps the bytes of a buffered file,
// crash signals leave a traceback, the programs the crash road starts get
// the standard descriptors only, SIGINT and SIGTERM wait in the self-pipe
// for the event loop, a fatal toolkit error takes the fatal road, and a
// signal during the fatal road ends the process at once.
#include "talvo_test.h"
#include "talvo_test_toolkit.h"

#include "qm_answers.h"
#include "qm_error.h"
#include "qm_frame.h"
#include "qm_identity.h"
#include "qm_outside.h"
#include "qm_system.h"
#include "qm_trace.h"
#include "qm_vdisk.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>

namespace fs = std::filesystem;

namespace {

const std::string kTenBytes = "0123456789";

class Crash : public ::testing::Test {
 protected:
  void SetUp() override {
    ctrace_init("Talvo Test", talvo_test::workDir().c_str(), "talvo", 0);
  }

  static std::string logPath() { return talvo_test::workDir() + "/talvo.log"; }
  static std::string log() { return talvo_test::readFile(logPath()); }
  static std::string tracebackPath() {
    return talvo_test::homeDir() + "/.Talvo/tmp/traceback.txt";
  }
  static std::string dataPath() { return talvo_test::workDir() + "/zeichnung.dat"; }

  static void removeTraces() {
    fs::remove(logPath());
    fs::remove(tracebackPath());
    fs::remove(dataPath());
  }
};

// Writes ten bytes into a buffered file and prints the size on disk.
void writeBufferedBytes(const std::string& path) {
  FILE* file = vdisk_fopen(path.c_str(), "w+b", 32000);
  if (file == nullptr) return;
  vdisk_fwrite(kTenBytes.data(), 1, static_cast<long>(kTenBytes.size()), file);
  struct stat info {};
  stat(path.c_str(), &info);
  std::printf("vorher:%ld\n", static_cast<long>(info.st_size));
  std::fflush(stdout);
}

// Sends the signal from another process and waits in the pipe reader as
// the event loop does.
void waitInPipeReader(int signalNumber) {
  const pid_t self = getpid();
  if (fork() == 0) {
    kill(self, signalNumber);
    _exit(0);
  }
  pollfd watch{qm_SignalPipeFd(), POLLIN, 0};
  for (int round = 0; round < talvo_test::scaledMilliseconds(10000) / 100; ++round) {
    if (poll(&watch, 1, 100) > 0) qm_HandlePendingSignal();
  }
}

using talvo_test::occurrences;

TEST_F(Crash, EveryExitRoadKeepsBufferedBytes) {
  struct Road {
    const char* name;
    int mode;
    void (*take)();
    int status;
    const char* outLine;  // expected on standard output
    bool fatalRoad;       // ends through last_hero_action
    bool traceback;       // leaves a traceback file
  };
  const Road roads[] = {
      {"servus_err", 0, [] { servus_err(5, "", "vrn4test", "schreibe", 12); }, 9,
       "exit(9) from function last_hero_action", true, false},
      {"qm_Exit", 0, [] { qm_Exit(0, "test"); }, 0, "exit(0) from function test", false, false},
      // A plain exit() (a library's own, or the end of main) passes the
      // write-back installed with the handlers.
      {"plain exit()", 0, [] { std::exit(3); }, 3, "vorher:0\n", false, false},
      // The new-handler, as a failed allocation calls it.
      {"out of memory", 0, [] { std::get_new_handler()(); }, 9,
       "exit(9) from function last_hero_action", true, false},
      {"SIGSEGV", 0, [] { raise(SIGSEGV); }, 9, "Processing signal 11\n", false, true},
      {"write to a protected page", 0,
       [] {
         void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
         *static_cast<volatile int*>(page) = 1;
       },
       9, "Processing signal 11\n", false, true},
      {"SIGBUS", 0, [] { raise(SIGBUS); }, 9, "Processing signal 7\n", false, true},
      {"SIGILL", 0, [] { raise(SIGILL); }, 9, "Processing signal 4\n", false, true},
      {"SIGTRAP", 0, [] { raise(SIGTRAP); }, 9, "Processing signal 5\n", false, true},
      {"SIGABRT", 0, [] { std::abort(); }, 9, "Processing signal 6\n", false, true},
      {"SIGFPE", 0, [] { raise(SIGFPE); }, 9, "Processing signal 8\n", false, true},
      {"SIGTERM in start mode 3", 3, [] { raise(SIGTERM); }, 9, "Processing signal 15\n",
       false, true},
      {"SIGINT in start mode 3", 3, [] { raise(SIGINT); }, 9, "Processing signal 2\n", false, true},
      {"SIGTERM through the pipe", 0, [] { waitInPipeReader(SIGTERM); }, 9,
       "Processing signal 15\n", true, true},
      {"SIGINT through the pipe", 0, [] { waitInPipeReader(SIGINT); }, 9,
       "Processing signal 2\n", true, true},
  };
  for (const Road& road : roads) {
    SCOPED_TRACE(road.name);
    removeTraces();
    const auto child = talvo_test::runInChild([&] {
      modul_init_mode = road.mode;
      qm_SetErrorSignal();
      writeBufferedBytes(dataPath());
      road.take();
    });
    ASSERT_TRUE(child.exited) << "signal " << child.signal;
    EXPECT_EQ(child.status, road.status);
    EXPECT_NE(child.out.find("vorher:0\n"), std::string::npos) << child.out;
    EXPECT_EQ(talvo_test::readFile(dataPath()), kTenBytes);
    EXPECT_NE(child.out.find(road.outLine), std::string::npos) << child.out;

    const std::string text = log();
    const std::string lastMessages =
        "System:[Die letzten Meldungen stehen in der Datei " + logPath() + ".]";
    EXPECT_EQ(text.find(lastMessages) != std::string::npos, road.fatalRoad) << text;
    const std::string traceback = talvo_test::readFile(tracebackPath());
    if (road.traceback) {
      EXPECT_NE(traceback.find("total"), std::string::npos) << traceback;
      EXPECT_NE(child.out.find("A copy of the traceback is stored in " + tracebackPath() + ".\n"),
                std::string::npos);
      struct stat info {};
      ASSERT_EQ(stat(tracebackPath().c_str(), &info), 0);
      EXPECT_EQ(info.st_mode & 0777, 0600u);
    } else {
      EXPECT_FALSE(talvo_test::fileExists(tracebackPath()));
    }
  }
}

// A signed sum past INT_MAX: undefined, trapped at the sanitizer's check on
// the line kTrappedSumLine.
constexpr int kTrappedSumLine = __LINE__ + 3;
__attribute__((noinline)) int trappedSum(int step) {
  volatile int largest = INT_MAX;
  return largest + step;
}

// The test build traps undefined behaviour at its check: through the crash
// handler the process still ends as every crash does (status 9, its bytes
// on disk, the traceback), and the report names the check's function and
// line.
TEST_F(Crash, ATrappedCheckEndsThroughTheHandlerNamingItsLine) {
  removeTraces();
  const auto child = talvo_test::runInChild([] {
    qm_SetErrorSignal();
    writeBufferedBytes(dataPath());
    std::printf("sum %d\n", trappedSum(1));
  });
  ASSERT_TRUE(child.exited) << "signal " << child.signal;
  EXPECT_EQ(child.status, 9);
  EXPECT_EQ(child.out.find("sum "), std::string::npos) << "the sum was printed: " << child.out;
  EXPECT_NE(child.out.find("Processing signal 4\n"), std::string::npos) << child.out;
  EXPECT_EQ(talvo_test::readFile(dataPath()), kTenBytes);
  EXPECT_NE(talvo_test::readFile(tracebackPath()).find("total"), std::string::npos);
  EXPECT_NE(child.err.find("trappedSum"), std::string::npos) << child.err;
  EXPECT_NE(child.err.find("crash_test.cpp:" + std::to_string(kTrappedSumLine)), std::string::npos)
      << child.err;
}

// The crash road gives the keys back through `xmodmap` (here a stand-in
// on PATH that lists its descriptors) after `pmap`: the program gets the
// standard descriptors and nothing else, even of a file opened without
// close-on-exec. `ls /proc/self/fd` lists its own listing as 3.
TEST_F(Crash, TheCrashRoadsKeypadRestoreGetsOnlyTheStandardDescriptors) {
  removeTraces();
  const std::string bin = talvo_test::tempRoot() + "/crash-stand-ins";
  fs::create_directories(bin);
  const std::string listing = talvo_test::workDir() + "/fd.txt";
  fs::remove(listing);
  // It shows no keys (-pke) and lists its descriptors on every load.
  talvo_test::writeFile(bin + "/xmodmap", "#!/bin/sh\n[ \"$1\" = -pke ] && exit 0\nls /proc/self/fd > '" +
                                              listing + "'\n");
  fs::permissions(bin + "/xmodmap", fs::perms::owner_all);
  const auto child = talvo_test::runInChild([&] {
    setenv("PATH", (bin + ":" + std::getenv("PATH")).c_str(), 1);
    const std::string tmp = talvo_test::homeDir() + "/.Talvo/tmp";
    fs::create_directories(tmp);
    std::snprintf(talvosys.directory[SYSDIR_TMP], sizeof talvosys.directory[SYSDIR_TMP], "%s",
                  tmp.c_str());
    talvosys.Use_SetCursorBlock2Num = -1;
    global_argv_display = nullptr;
    qm_SetErrorSignal();
    setcursorblock(0);
    fs::remove(listing);  // the drawing map's load
    if (::open(dataPath().c_str(), O_CREAT | O_RDWR, 0600) < 3) _exit(3);
    raise(SIGSEGV);
  });
  ASSERT_TRUE(child.exited) << "signal " << child.signal;
  EXPECT_EQ(child.status, 9) << child.out;
  EXPECT_EQ(talvo_test::readFile(listing), "0\n1\n2\n3\n") << "xmodmap got other descriptors";
}

// The toolkit's fatal errors end through the fatal road, not the toolkit's
// own exit.
TEST_F(Crash, FatalToolkitErrorTakesTheFatalRoad) {
  TALVO_REQUIRE_DISPLAY(display);
  removeTraces();
  const auto child = talvo_test::runInChild([&] {
    if (!talvo_test::startDrawingFrame("xtfatal")) return;
    std::printf("log:%s\n", getctracefile());
    writeBufferedBytes(dataPath());
    for (int i = 0; i < 4; ++i) qm_QueueAnswer(-1);  // the windows of the fatal road
    XtAppError(qum_context, "Werkzeugfehler zum Test");
  });
  ASSERT_TRUE(child.exited) << "signal " << child.signal;
  EXPECT_EQ(child.status, 9) << child.out;
  EXPECT_EQ(talvo_test::readFile(dataPath()), kTenBytes);
  EXPECT_NE(child.out.find("exit(9) from function last_hero_action"), std::string::npos)
      << child.out;
  const std::size_t at = child.out.find("log:");
  ASSERT_NE(at, std::string::npos) << child.out;
  const std::string path = child.out.substr(at + 4, child.out.find('\n', at) - at - 4);
  const std::string text = talvo_test::readFile(path);
  EXPECT_NE(text.find("Werkzeugfehler zum Test"), std::string::npos) << text;
  EXPECT_NE(text.find("Die letzten Meldungen stehen in der Datei " + path + "."), std::string::npos)
      << text;
}

TEST_F(Crash, PipeSignalsWaitForTheEventLoop) {
  const auto child = talvo_test::runInChild([] {
    std::printf("vorher:%d\n", qm_SignalPipeFd());
    if (qm_SetErrorSignal() != 0) return;
    struct sigaction installed {};
    for (int number : {SIGSEGV, SIGBUS, SIGINT, SIGILL, SIGTRAP, SIGABRT, SIGFPE, SIGTERM}) {
      sigaction(number, nullptr, &installed);
      if (installed.sa_handler != handle_crash) std::printf("fehlt:%d\n", number);
    }
    qm_HandlePendingSignal();  // nothing pending: returns at once
    raise(SIGINT);
    pollfd watch{qm_SignalPipeFd(), POLLIN, 0};
    std::printf("weiter, wartend:%d\n", poll(&watch, 1, 0));
  });
  ASSERT_TRUE(child.exited);
  EXPECT_EQ(child.status, 0);
  EXPECT_EQ(child.out, "vorher:-1\nweiter, wartend:1\n");
  EXPECT_FALSE(talvo_test::fileExists(tracebackPath()));
}

TEST_F(Crash, SignalDuringTheFatalRoadEndsAtOnce) {
  // The report's "w" command notes the data file's size on disk and then
  // signals the program while its report is being written.
  const std::string bin = talvo_test::workDir() + "/bin";
  talvo_test::writeFile(talvo_test::qmDir("QM_QUM") + "/supplier.ini",
                        "a=1\nb=2\nc=3\nd=4\ne=5\nf=6\ng=7\nh=fehler@example.org\n");
  const std::string report = talvo_test::homeDir() + "/.Talvo/tmp/.talvo.mail";
  for (const char* signalName : {"TERM", "SEGV"}) {
    SCOPED_TRACE(signalName);
    removeTraces();
    const std::string seen = talvo_test::workDir() + "/gesehen";
    fs::remove(report);
    fs::remove(seen);
    talvo_test::writeFile(bin + "/w", "#!/bin/sh\nwc -c < '" + dataPath() + "' > '" + seen +
                                          "'\nkill -" + signalName + " $PPID\n");
    fs::permissions(bin + "/w", fs::perms::owner_all);
    const auto child = talvo_test::runInChild([&] {
      setenv("PATH", (bin + ":" + std::getenv("PATH")).c_str(), 1);
      qm_SetErrorSignal();
      qm_QueueAnswer(-1);
      writeBufferedBytes(dataPath());
      servus_err(5, "erster Fehler", "vrn4test", "melde", 3);
    });
    ASSERT_TRUE(child.exited) << "signal " << child.signal;
    EXPECT_EQ(child.status, 9);
    EXPECT_EQ(talvo_test::readFile(seen), "10\n");  // flushed before window and report
    const std::string text = log();
    EXPECT_EQ(occurrences(text, "Programm Abbruch"), 1u) << text;
    EXPECT_EQ(text.find("Die letzten Meldungen"), std::string::npos);
    EXPECT_TRUE(talvo_test::fileExists(report));  // the report was never finished or sent
    EXPECT_EQ(child.out.find("Processing signal"), std::string::npos);
    EXPECT_EQ(child.out.find("exit(9)"), std::string::npos);
    EXPECT_FALSE(talvo_test::fileExists(tracebackPath()));
  }
}

}  // namespace
