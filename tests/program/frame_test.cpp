// End-to-end checks of the program frame: the test program runs as a child
// under a name of its own, with recording stand-ins for `whoami`, `play`
// and `xmodmap` on PATH; the checks read its trace log, its output and the
// keypad map file, and close its window the way a window manager would.
#include "talvo_test.h"
#include "program_driver.h"
#include "talvo_test_toolkit.h"

#include "drawing_files.h"
#include "drawing_fixture.h"
#include "qm_answers.h"
#include "qm_settings.h"
#include "qum.h"
#include "text_settings.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

using talvo_test::contains;

namespace {

// The sanitizer build starts slowly, and the start-up logo alone takes 3 s
// of processor time.
constexpr auto kStartTimeout = std::chrono::seconds(180);
constexpr auto kStepTimeout = std::chrono::seconds(90);

// The key map files the frame writes while it runs and at its end.
const char kDrawingKeypad[] =
    "keycode 28 = t T EuroSign\nkeycode 77 = space\nkeycode 79 = KP_7\nkeycode 80 = KP_8\n"
    "keycode 81 = KP_9\nkeycode 82 = KP_Subtract\nkeycode 83 = KP_4\nkeycode 84 = KP_5\n"
    "keycode 85 = KP_6\nkeycode 86 = KP_Add\nkeycode 87 = KP_1\nkeycode 88 = KP_2\n"
    "keycode 89 = KP_3\nkeycode 90 = KP_0\nkeycode 91 = KP_Decimal\n";

const char kRestoredKeypad[] =
    "keycode  77 = Num_Lock Pointer_EnableKeys\nkeycode  78 = Scroll_Lock\n"
    "keycode  79 = KP_Home KP_7\nkeycode  80 = KP_Up KP_8\nkeycode  81 = KP_Prior KP_9\n"
    "keycode  82 = KP_Subtract\nkeycode  83 = KP_Left KP_4\nkeycode  84 = KP_Begin KP_5\n"
    "keycode  85 = KP_Right KP_6\nkeycode  86 = KP_Add\nkeycode  87 = KP_End KP_1\n"
    "keycode  88 = KP_Down KP_2\nkeycode  89 = KP_Next KP_3\nkeycode  90 = KP_Insert KP_0\n"
    "keycode  91 = KP_Delete KP_Separator\n";

using talvo_test::occurrences;

// A name no other process of this user carries: `ps x` must see only ours.
std::string uniqueName(const char* stem) {
  return std::string(stem) + std::to_string(static_cast<long>(getpid()));
}

std::string standInDir() { return talvo_test::tempRoot() + "/bin"; }
std::string callLog() { return talvo_test::tempRoot() + "/calls.log"; }

void writeScript(const std::string& path, const std::string& body) {
  talvo_test::writeFile(path, "#!/bin/sh\n" + body);
  ::chmod(path.c_str(), 0755);
}

// Stand-ins on PATH: `whoami` names `user`; `play` and `xmodmap` record
// their arguments (the shared key map stays as it is).
void installStandIns(const std::string& user) {
  const std::string bin = standInDir();
  fs::create_directories(bin);
  writeScript(bin + "/whoami", "echo " + user + "\n");
  for (const char* program : {"play", "xmodmap"})
    writeScript(bin + "/" + program, std::string("echo \"") + program + " $*\" >> '" +
                                         callLog() + "'\n");
  const char* path = std::getenv("PATH");
  const std::string searched = bin + ":" + (path != nullptr ? path : "/usr/bin:/bin");
  setenv("PATH", searched.c_str(), 1);
  // The start of the drawing work loads the new drawing's font.
  talvo_test::installSubstituteFont(talvo_test::qmDir("QM_USE"));
}

// The private folder of the program `name` below this test's HOME.
std::string programFolder(const std::string& name) {
  return talvo_test::homeDir() + "/." + name;
}

// Writes the program's "system.ini" with sounds switched on, through the
// settings writer itself.
void writeSettingsWithSound(const std::string& name) {
  const std::string folder = programFolder(name);
  fs::create_directories(folder);
  ::chmod(folder.c_str(), 0700);
  const auto written = talvo_test::runInChild([&] {
    modul_init_mode = 3;
    program_malloc(nullptr);
    std::snprintf(talvosys.directory[SYSDIR_PROGRAM], sizeof talvosys.directory[0], "%s",
                  folder.c_str());
    qmCAD_ResetSystemIniParameter();
    talvosys.Use_Sound = -1;
    std::fflush(nullptr);
    _exit(writetalvo_ini(nullptr) ? 0 : 1);
  });
  ASSERT_TRUE(written.exited && written.status == 0) << written.out << written.err;
}

// One run of the test program, started as "<stand-in dir>/<name>" so that
// `ps x` shows "bin/<name>". Killed when the test leaves it running.
class Probe {
 public:
  Probe(const std::string& name, int mode, const std::vector<int>& answers,
        const std::string& folder)
      : folder_(folder), log_(folder + "/" + name + ".log") {
    fs::create_directories(folder);
    const std::string link = standInDir() + "/" + name;
    std::error_code ec;
    fs::create_directories(standInDir(), ec);
    if (!fs::exists(link, ec)) fs::create_symlink(TALVO_FRAME_PROBE, link, ec);
    std::vector<std::string> words = {link, std::to_string(mode)};
    for (int answer : answers) words.push_back(std::to_string(answer));
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    const std::string out = outPath();
    std::fflush(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
      if (chdir(folder.c_str()) != 0) _exit(126);
      std::freopen(out.c_str(), "w", stdout);
      std::freopen(out.c_str(), "a", stderr);
      execv(argv[0], argv.data());
      _exit(127);
    }
  }
  Probe(const Probe&) = delete;
  Probe& operator=(const Probe&) = delete;
  ~Probe() {
    if (running()) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }

  std::string log() const { return talvo_test::readFile(log_); }
  std::string output() const { return talvo_test::readFile(outPath()); }

  bool running() {
    if (ended_ || pid_ <= 0) return false;
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == 0) return true;
    ended_ = true;
    status_ = status;
    return false;
  }

  // Waits until `text` stands in `source` (the log or the output), while the
  // program runs; false when it ended first or time ran out.
  bool waitFor(bool inLog, const std::string& text, Clock::duration timeout) {
    const auto deadline =
        Clock::now() +
        talvo_test::scaled(std::chrono::duration_cast<std::chrono::milliseconds>(timeout));
    while (Clock::now() < deadline) {
      if (contains(inLog ? log() : output(), text)) return true;
      if (!running()) return contains(inLog ? log() : output(), text);
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

  // The exit status once the program has ended by itself; -1 when it did
  // not end in time (then it is killed), -2 when a signal ended it.
  int exitStatus(Clock::duration timeout) {
    const auto deadline =
        Clock::now() +
        talvo_test::scaled(std::chrono::duration_cast<std::chrono::milliseconds>(timeout));
    while (running() && Clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (running()) return -1;
    return WIFEXITED(status_) ? WEXITSTATUS(status_) : -2;
  }

  void signal(int number) { ::kill(pid_, number); }

 private:
  std::string outPath() const { return folder_ + "/probe.out"; }

  std::string folder_;
  std::string log_;
  pid_t pid_ = -1;
  bool ended_ = false;
  int status_ = 0;
};

// A display number that no server answers on this machine.
std::string unservedDisplay() {
  for (int number = 199; number < 299; ++number) {
    const std::string n = std::to_string(number);
    if (!fs::exists("/tmp/.X11-unix/X" + n) && !fs::exists("/tmp/.X" + n + "-lock"))
      return ":" + n;
  }
  return ":299";
}

// An X server of one test's own (it is killed by the test): Xvfb as the
// test display is started, the display number read from -displayfd.
class PrivateServer {
 public:
  PrivateServer() {
    int ready[2];
    if (::pipe2(ready, O_CLOEXEC) != 0) return;
    const std::string log = talvo_test::workDir() + "/xvfb.log";
    std::fflush(nullptr);
    pid_ = ::fork();
    if (pid_ == 0) {
      ::fcntl(ready[1], F_SETFD, 0);
      const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (out >= 0) {
        ::dup2(out, STDOUT_FILENO);
        ::dup2(out, STDERR_FILENO);
      }
      const std::string fd = std::to_string(ready[1]);
      ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24",
               "+extension", "GLX", "+extension", "DOUBLE-BUFFER", "-nolisten", "tcp",
               static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(ready[1]);
    std::string number;
    const auto deadline = Clock::now() + talvo_test::scaled(std::chrono::seconds(60));
    while (pid_ > 0 && number.find('\n') == std::string::npos && Clock::now() < deadline) {
      pollfd wait{ready[0], POLLIN, 0};
      if (::poll(&wait, 1, 100) <= 0) continue;
      char chunk[16];
      const ssize_t got = ::read(ready[0], chunk, sizeof chunk);
      if (got <= 0) break;
      number.append(chunk, static_cast<std::size_t>(got));
    }
    ::close(ready[0]);
    if (number.find('\n') != std::string::npos) name_ = ":" + number.substr(0, number.find('\n'));
  }
  PrivateServer(const PrivateServer&) = delete;
  PrivateServer& operator=(const PrivateServer&) = delete;
  ~PrivateServer() { kill(); }

  // ":<n>", or "" when the server did not come up.
  const std::string& name() const { return name_; }

  void kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  std::string name_;
};

// Sets an environment variable for the scope (and the children it starts).
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const std::string& value) : name_(name) {
    const char* old = std::getenv(name);
    if (old != nullptr) old_ = old;
    hadOld_ = old != nullptr;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedVariable() {
    if (hadOld_) {
      setenv(name_, old_.c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  const char* name_;
  std::string old_;
  bool hadOld_ = false;
};

}  // namespace

// Mode 1: the window comes up with the default resources, a close request
// answered "Nein" keeps it, "Ja" ends it in order.
TEST(ProgramFrame, WindowStartsAndClosesOnlyOnYes) {
  // The program's windows take the keyboard focus for their questions: on an X
  // server of its own, where no other test's window takes it or covers them.
  const talvo_test::PrivateDisplay ownDisplay;
  TALVO_REQUIRE_DISPLAY(display);
  installStandIns("anwender");
  const std::string name = uniqueName("fpclose");
  writeSettingsWithSound(name);
  Probe probe(name, 1, {0, -1}, talvo_test::workDir() + "/close");

  ASSERT_TRUE(probe.waitFor(true, "MainLoop (program is running)...", kStartTimeout))
      << probe.output() << probe.log();
  const std::string started = probe.log();
  for (const char* line :
       {"Das Programm Quilmer initialisiert den XServer mit Standardresourcen ...",
        "Display width:1280 height:1024 colordepth:", "XServer_Overlays: NO",
        "Check for start routine..."}) {
    EXPECT_TRUE(contains(started, line)) << line;
  }
  EXPECT_FALSE(contains(started, "Call start routine"));
  const std::string keyMap = programFolder(name) + "/tmp/.XKeyMap";
  EXPECT_EQ(talvo_test::readFile(keyMap), kDrawingKeypad);

  const Window window = talvo_test::findTopLevel(display, name, kStepTimeout);
  ASSERT_NE(window, 0u);
  talvo_test::sendDeleteWindow(display, window);
  ASSERT_TRUE(probe.waitFor(false, "probe: close request answered", kStepTimeout))
      << probe.output();
  EXPECT_TRUE(probe.running());

  talvo_test::sendDeleteWindow(display, window);
  EXPECT_EQ(probe.exitStatus(kStepTimeout), 0) << probe.output();
  EXPECT_EQ(occurrences(probe.output(), "probe: end hook"), 1u) << probe.output();
  EXPECT_EQ(occurrences(probe.output(), "probe: close request answered"), 1u);
  EXPECT_TRUE(contains(probe.log(), "Dieses Programm wird beendet.\nDer Speicher ist freigegeben."))
      << probe.log();
  EXPECT_EQ(talvo_test::readFile(keyMap), kRestoredKeypad);
  const std::string calls = talvo_test::readFile(callLog());
  EXPECT_TRUE(contains(calls, "/sounds/hal9.au")) << calls;
  EXPECT_TRUE(contains(calls, "/sounds/robot_dead.au")) << calls;
  EXPECT_EQ(occurrences(calls, "xmodmap " + keyMap), 2u) << calls;
}

// Mode 0: a second start of the same program ends with status 1; SIGTERM
// ends the first one through the fatal road (status 9, key map restored).
TEST(ProgramFrame, SecondInstanceIsRefusedAndTermEndsFatally) {
  // The program's windows take the keyboard focus for their questions: on an X
  // server of its own, where no other test's window takes it or covers them.
  const talvo_test::PrivateDisplay ownDisplay;
  TALVO_REQUIRE_DISPLAY(display);
  installStandIns("anwender");
  const std::string name = uniqueName("fpsingle");
  Probe first(name, 0, {-1, -1}, talvo_test::workDir() + "/first");
  ASSERT_TRUE(first.waitFor(true, "MainLoop (program is running)...", kStartTimeout))
      << first.output() << first.log();
  const std::string keyMap = programFolder(name) + "/tmp/.XKeyMap";
  EXPECT_EQ(talvo_test::readFile(keyMap), kDrawingKeypad);

  {
    Probe second(name, 0, {-1, -1}, talvo_test::workDir() + "/second");
    EXPECT_EQ(second.exitStatus(kStartTimeout), 1) << second.output();
    const std::string output = second.output();
    EXPECT_TRUE(contains(output, "probe: information window System | "
                                 "Dieses Programm läuft bereits. | modal 1"))
        << output;
    EXPECT_TRUE(contains(output, "exit(1) from function _initAsGUI")) << output;
    EXPECT_FALSE(contains(second.log(), "ReadAndInitSystem...")) << second.log();
  }
  EXPECT_TRUE(first.running());

  first.signal(SIGTERM);
  EXPECT_EQ(first.exitStatus(kStepTimeout), 9) << first.output();
  EXPECT_TRUE(contains(first.log(), "SIGTERM")) << first.log();
  EXPECT_EQ(occurrences(first.output(), "probe: end hook"), 0u);
  EXPECT_EQ(talvo_test::readFile(keyMap), kRestoredKeypad);
}

// Windows that wait for an answer before the event loop runs (the error of
// a missing drawing font always, the X server hint where it shows) do not
// keep SIGTERM from ending the program through the fatal road.
TEST(ProgramFrame, TermEndsAProgramWaitingInAStartWindow) {
  // The program's windows take the keyboard focus for their questions: on an X
  // server of its own, where no other test's window takes it or covers them.
  const talvo_test::PrivateDisplay ownDisplay;
  TALVO_REQUIRE_DISPLAY(display);
  installStandIns("anwender");
  fs::remove(talvo_test::qmDir("QM_USE") + "/fnt/arialn.ttf");
  Probe probe(uniqueName("fpmodal"), 0, {}, talvo_test::workDir() + "/modal");
  // From here on the start can only go on into a window that waits.
  ASSERT_TRUE(probe.waitFor(true, "DrawingArea: Phase6 OK", kStartTimeout))
      << probe.output() << probe.log();
  probe.signal(SIGTERM);
  EXPECT_EQ(probe.exitStatus(kStepTimeout), 9) << probe.output() << probe.log();
  EXPECT_TRUE(contains(probe.log(), "SIGTERM")) << probe.log();
  EXPECT_FALSE(contains(probe.log(), "MainLoop (program is running)...")) << probe.log();
}

// "root" gets the whole window, then the refusal; the start reports false.
TEST(ProgramFrame, RootIsRefusedAfterTheWindowIsBuilt) {
  // The program's windows take the keyboard focus for their questions: on an X
  // server of its own, where no other test's window takes it or covers them.
  const talvo_test::PrivateDisplay ownDisplay;
  TALVO_REQUIRE_DISPLAY(display);
  installStandIns("root");
  const auto result = talvo_test::runInChild([] {
    char program[] = "fproot";
    char* argv[] = {program, nullptr};
    for (int i = 0; i < 8; ++i) qm_QueueAnswer(-1);  // one per window of the start
    const bool started = qmVw_InitToplevelForm(1, argv, "fproot", nullptr, 1);
    const InformationWindowCall& call = qmVw_LastInformationWindowCall();
    // The refusal is the last window of the start.
    std::printf("started %d realized %d last window %s | %s | modal %d\n", started ? 1 : 0,
                qm_toplevelWidget() != nullptr && XtIsRealized(qm_toplevelWidget()) ? 1 : 0,
                call.title.c_str(), call.heading.c_str(), call.modal);
  });
  ASSERT_TRUE(result.exited) << result.out << result.err;
  EXPECT_EQ(result.status, 0);
  EXPECT_TRUE(contains(result.out, "started 0 realized 1 last window System | "
                                   "Sie müssen sich als Anwender anmelden. | modal 1"))
      << result.out;
}

// A display nobody serves: the start reports false and the process goes on.
TEST(ProgramFrame, UnservedDisplayStopsTheStartWithoutExit) {
  installStandIns("anwender");
  const std::string unserved = unservedDisplay();
  const auto result = talvo_test::runInChild([&] {
    setenv("DISPLAY", unserved.c_str(), 1);
    char program[] = "fpnodisplay";
    char* argv[] = {program, nullptr};
    const bool started = qmVw_InitToplevelForm(1, argv, "fpnodisplay", nullptr, 1);
    std::printf("started %d toplevel %d\n", started ? 1 : 0,
                qm_toplevelWidget() != nullptr ? 1 : 0);
  });
  ASSERT_TRUE(result.exited) << result.out << result.err;
  EXPECT_EQ(result.status, 0);
  EXPECT_TRUE(contains(result.out, "started 0 toplevel 0")) << result.out;
  const std::string log = talvo_test::readFile(talvo_test::workDir() + "/fpnodisplay.log");
  EXPECT_TRUE(contains(log, "Fehler:[cannot initialize toplevel shell in func:_initAsGUI line:"))
      << log;
}

// Mode 3 opens no display (an unserved one would fail the start), and
// refuses "root" without a window.
TEST(ProgramFrame, DisplayLessModeOpensNoDisplay) {
  const std::string unserved = unservedDisplay();
  const struct {
    const char* user;
    const char* expected;
  } cases[] = {
      {"anwender", "started 1 toplevel 0 display 0 windows 0"},
      {"root", "started 0 toplevel 0 display 0 windows 0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.user);
    installStandIns(c.user);
    const auto result = talvo_test::runInChild([&] {
      setenv("DISPLAY", unserved.c_str(), 1);
      char program[] = "fpnowindow";
      char* argv[] = {program, nullptr};
      const bool started = qmVw_InitToplevelForm(1, argv, "fpnowindow", nullptr, 3);
      std::printf("started %d toplevel %d display %d windows %d\n", started ? 1 : 0,
                  qm_toplevelWidget() != nullptr ? 1 : 0,
                  qmWidget_TopLevel_Display != nullptr ? 1 : 0,
                  qmVw_LastInformationWindowCall().calls);
    });
    ASSERT_TRUE(result.exited) << result.out << result.err;
    EXPECT_EQ(result.status, 0);
    EXPECT_TRUE(contains(result.out, c.expected)) << result.out;
    const std::string log = talvo_test::readFile(talvo_test::workDir() + "/fpnowindow.log");
    EXPECT_TRUE(contains(log, "Speicher holen abgeschlossen")) << log;
    EXPECT_FALSE(contains(log, "cannot initialize")) << log;
  }
}

// An X protocol error ends the program as Xlib's own handler would (status
// 1), but the failed request is in the trace log first.
TEST(ProgramFrame, ProtocolErrorIsTracedBeforeTheEnd) {
  // The program's windows take the keyboard focus for their questions: on an X
  // server of its own, where no other test's window takes it or covers them.
  const talvo_test::PrivateDisplay ownDisplay;
  installStandIns("anwender");
  const auto result = talvo_test::runInChild([] {
    if (!talvo_test::startDrawingFrame("fpxerror")) std::exit(3);
    Display* display = XtDisplay(qm_toplevelWidget());
    XMapWindow(display, 0x7fffff);  // no such window
    XSync(display, False);
    std::exit(0);
  });
  ASSERT_TRUE(result.exited) << result.out << result.err;
  EXPECT_EQ(result.status, 1) << result.out << result.err;
  const std::string log = talvo_test::readFile(talvo_test::workDir() + "/fpxerror.log");
  EXPECT_TRUE(contains(log, "X-Protokollfehler: BadWindow")) << log;
  EXPECT_TRUE(contains(log, "Anfrage 8.0, Ressource 0x7fffff")) << log;
}

// The settings file at start-up: one readable by others is narrowed to its
// owner; a FIFO in its place does not hold the start up.
TEST(ProgramFrame, StartKeepsTheSettingsFilePrivateAndNeverWaitsOnIt) {
  installStandIns("anwender");
  const std::string shared = uniqueName("fpshared");
  writeSettingsWithSound(shared);
  const std::string sharedFile = programFolder(shared) + "/system.ini";
  ASSERT_EQ(::chmod(sharedFile.c_str(), 0644), 0);
  const std::string piped = uniqueName("fppiped");
  fs::create_directories(programFolder(piped));
  const std::string pipedFile = programFolder(piped) + "/system.ini";
  ASSERT_EQ(::mkfifo(pipedFile.c_str(), 0600), 0);

  for (const std::string& name : {shared, piped}) {
    SCOPED_TRACE(name);
    // Start mode 3: the start ends without an event loop.
    Probe probe(name, 3, {}, talvo_test::workDir() + "/" + name);
    EXPECT_EQ(probe.exitStatus(kStartTimeout), 4) << probe.output() << probe.log();
    EXPECT_TRUE(contains(probe.output(), "probe: started 1")) << probe.output();
  }
  struct stat info {};
  ASSERT_EQ(::stat(sharedFile.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  ASSERT_EQ(::lstat(pipedFile.c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

// The keys the keypad maps set (28 and 77 to 91), as the display holds
// them: one "<keycode>: <keysym names>" a key, without the NoSymbol
// columns at its end (the server widens every key's row once a map changed).
std::vector<std::string> keypadKeys(Display* display) {
  std::vector<std::string> keys;
  for (const KeyCode code : {KeyCode{28}, KeyCode{77}, KeyCode{78}, KeyCode{79}, KeyCode{80},
                             KeyCode{81}, KeyCode{82}, KeyCode{83}, KeyCode{84}, KeyCode{85},
                             KeyCode{86}, KeyCode{87}, KeyCode{88}, KeyCode{89}, KeyCode{90},
                             KeyCode{91}}) {
    int perKey = 0;
    KeySym* syms = XGetKeyboardMapping(display, code, 1, &perKey);
    std::string line = std::to_string(code) + ":";
    for (int i = 0; syms != nullptr && i < perKey; ++i) {
      const char* name = XKeysymToString(syms[i]);
      line += std::string(" ") + (name != nullptr ? name : "NoSymbol");
    }
    if (syms != nullptr) XFree(syms);
    while (line.ends_with(" NoSymbol")) line.resize(line.size() - std::strlen(" NoSymbol"));
    keys.push_back(line);
  }
  return keys;
}

// The stand-ins on PATH but the real `xmodmap`, which sets the keys of the
// test's own display; the keys the display has now (none without xmodmap).
std::vector<std::string> keysWithRealXmodmap(Display* display) {
  installStandIns("anwender");
  fs::remove(standInDir() + "/xmodmap");
  if (!talvo_test::fileExists("/usr/bin/xmodmap")) return {};
  return keypadKeys(display);
}

// The display's keys are its own again after every end of the program:
// the keypad mapped for drawing at the start (the real `xmodmap`, on a
// display of the test's own) is given back as it was, on the ordinary end,
// on SIGTERM, on exit() and on a crash before the event loop; a start that
// fails for want of a database leaves the keys alone.
TEST(ProgramFrame, EveryEndGivesTheDisplayItsKeysBack) {
  const talvo_test::PrivateDisplay ownDisplay;
  TALVO_REQUIRE_DISPLAY(display);
  const std::vector<std::string> before = keysWithRealXmodmap(display);
  ASSERT_EQ(before.size(), 16u) << "missing here: x11-xserver-utils (xmodmap)";
  enum class End { closeRequest, term, exitCall, crash, noDatabase };
  const struct {
    const char* what;
    End end;
    int status;
  } kCases[] = {
      {"Ja to the close request", End::closeRequest, 0},
      {"SIGTERM", End::term, 9},
      {"exit() in the start routine", End::exitCall, 6},
      {"a crash in the start routine", End::crash, 9},
      {"no database", End::noDatabase, 5},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    const std::string name = uniqueName("fpkeys") + std::to_string(static_cast<int>(c.end));
    std::optional<ScopedVariable> ending, database;
    if (c.end == End::exitCall || c.end == End::crash)
      ending.emplace("PROBE_END", c.end == End::crash ? "crash" : "exit");
    if (c.end == End::noDatabase) database.emplace("PROBE_DATABASE", "1");
    const ScopedVariable socket("QMSQL_UNIX_PORT", talvo_test::workDir() + "/no-server.sock");
    Probe probe(name, 1, {-1, -1, -1, -1}, talvo_test::workDir() + "/" + name);
    if (c.end == End::closeRequest || c.end == End::term) {
      ASSERT_TRUE(probe.waitFor(true, "MainLoop (program is running)...", kStartTimeout))
          << probe.output() << probe.log();
      EXPECT_NE(keypadKeys(display), before) << "the keypad is mapped for drawing";
      if (c.end == End::term) {
        probe.signal(SIGTERM);
      } else {
        const Window window = talvo_test::findTopLevel(display, name, kStepTimeout);
        ASSERT_NE(window, 0u);
        talvo_test::sendDeleteWindow(display, window);
      }
    }
    EXPECT_EQ(probe.exitStatus(kStartTimeout), c.status) << probe.output() << probe.log();
    EXPECT_EQ(keypadKeys(display), before) << probe.output();
  }
}

// A run killed after it mapped the keypad cannot give the keys back: the
// next run finds its drawing map in force, takes the keys the killed run
// kept, and its ordinary end gives the display the keys it had before the
// first run (the real `xmodmap`, on a display of the test's own); so too
// after two killed runs. Keys the user set after the kill are the ones the
// next run gives back.
TEST(ProgramFrame, TheEndAfterAKilledRunGivesTheKeysBeforeItBack) {
  const talvo_test::PrivateDisplay ownDisplay;
  TALVO_REQUIRE_DISPLAY(display);
  const std::vector<std::string> before = keysWithRealXmodmap(display);
  ASSERT_EQ(before.size(), 16u) << "missing here: x11-xserver-utils (xmodmap)";
  const struct {
    const char* what;
    int kills;
    bool userKeys;  // the user sets NumLock's key after the kills
  } kCases[] = {
      {"one killed run", 1, false},
      {"two killed runs", 2, false},
      {"keys the user set after the kill", 1, true},
  };
  int number = 0;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    const std::string name = uniqueName("fpkill") + std::to_string(++number);
    const ScopedVariable socket("QMSQL_UNIX_PORT", talvo_test::workDir() + "/no-server.sock");
    for (int kill = 1; kill <= c.kills; ++kill) {
      Probe killed(name, 1, {-1, -1, -1, -1}, talvo_test::workDir() + "/" + name + "-" + std::to_string(kill));
      ASSERT_TRUE(killed.waitFor(true, "MainLoop (program is running)...", kStartTimeout))
          << killed.output() << killed.log();
      killed.signal(SIGKILL);
      ASSERT_EQ(killed.exitStatus(kStepTimeout), -2) << killed.output();
      ASSERT_NE(keypadKeys(display), before) << "the killed run left the drawing map";
    }
    std::vector<std::string> expected = before;
    if (c.userKeys) {
      KeySym numLock[] = {XStringToKeysym("Num_Lock"), XStringToKeysym("F13")};
      XChangeKeyboardMapping(display, 77, 2, numLock, 1);
      XSync(display, False);
      expected = keypadKeys(display);
      ASSERT_NE(expected, before);
    }

    Probe ordinary(name, 1, {-1, -1, -1, -1}, talvo_test::workDir() + "/" + name);
    ASSERT_TRUE(ordinary.waitFor(true, "MainLoop (program is running)...", kStartTimeout))
        << ordinary.output() << ordinary.log();
    const Window window = talvo_test::findTopLevel(display, name, kStepTimeout);
    ASSERT_NE(window, 0u);
    talvo_test::sendDeleteWindow(display, window);
    EXPECT_EQ(ordinary.exitStatus(kStepTimeout), 0) << ordinary.output();
    EXPECT_EQ(keypadKeys(display), expected) << ordinary.output();
    EXPECT_FALSE(talvo_test::fileExists(programFolder(name) + "/tmp/.XKeyMapBefore"))
        << "the kept keys outlive the run that gave them back";
  }
}

// The X server goes away while the program waits for events with unsaved
// lines: it ends through the fatal road, the lines on disk, without waiting
// on anything outside: from the loss on it makes no request on the display
// and starts no program (the probe counts both). The key map's program
// stands in for a client of a server that does not answer (another one that
// took the display number while it starts): the restoring call would wait.
// The bound on the end only guards against a hang.
TEST(ProgramFrame, LostXServerEndsAnIdleProgramWithoutWaitingOnTheLostServer) {
  installStandIns("anwender");
  writeScript(standInDir() + "/xmodmap",
              "echo \"xmodmap $*\" >> '" + callLog() +
                  "'\n"
                  "for map; do :; done\n"
                  "grep -q KP_Home \"$map\" && exec sleep 60\n"
                  "exit 0\n");
  PrivateServer server;
  ASSERT_NE(server.name(), "") << talvo_test::readFile(talvo_test::workDir() + "/xvfb.log");
  const std::string name = uniqueName("fpidle");
  const std::string folder = talvo_test::workDir() + "/idle";
  std::unique_ptr<Probe> probe;
  {
    const ScopedVariable display("DISPLAY", server.name());
    const ScopedVariable lines("PROBE_LINES", "20");
    probe = std::make_unique<Probe>(name, 1, std::vector<int>{}, folder);
  }
  ASSERT_TRUE(probe->waitFor(true, "MainLoop (program is running)...", kStartTimeout))
      << probe->output() << probe->log();
  ASSERT_TRUE(contains(probe->output(), "probe: lines written 20")) << probe->output();

  server.kill();
  EXPECT_EQ(probe->exitStatus(kStepTimeout), 9)
      << "the program did not end after the loss of its X server\n" << probe->output();
  EXPECT_TRUE(contains(probe->output(), "probe: display lost")) << probe->output();
  EXPECT_TRUE(contains(probe->output(), "probe: after the loss 0 requests, 0 programs started"))
      << probe->output();
  EXPECT_TRUE(contains(probe->log(), "Die Verbindung zum XServer ist unterbrochen."))
      << probe->log();
  EXPECT_EQ(occurrences(talvo_test::readFile(callLog()), "/.XKeyMap"), 1u)
      << "only the start sets the key map\n" << talvo_test::readFile(callLog());
  const talvo_test::Bytes index = talvo_test::readBytes(folder + "/plan.iii");
  ASSERT_GE(index.size(), talvo_test::fixtureRecordPosition(21));
  EXPECT_GT(talvo_test::parseIndexRecord(index, 20).dataOffset, 0);
}

// The X server goes away while the drawing holds 1,000 unsaved lines: the
// program ends through the fatal road, and the drawing opens with all of
// them, each with the points it was given.
TEST(ProgramFrame, LostXServerStillWritesTheDrawingBack) {
  constexpr int kLines = 1000;
  installStandIns("anwender");
  PrivateServer server;
  ASSERT_NE(server.name(), "") << talvo_test::readFile(talvo_test::workDir() + "/xvfb.log");
  const std::string name = uniqueName("fplost");
  const std::string folder = talvo_test::workDir() + "/lost";
  std::unique_ptr<Probe> probe;
  {
    const ScopedVariable display("DISPLAY", server.name());
    const ScopedVariable lines("PROBE_LINES", std::to_string(kLines));
    probe = std::make_unique<Probe>(name, 1, std::vector<int>{}, folder);
  }
  ASSERT_TRUE(probe->waitFor(true, "MainLoop (program is running)...", kStartTimeout))
      << probe->output() << probe->log();
  ASSERT_TRUE(contains(probe->output(), "probe: lines written 1000")) << probe->output();

  server.kill();
  EXPECT_EQ(probe->exitStatus(kStepTimeout), 9) << probe->output();
  EXPECT_TRUE(contains(probe->log(), "Die Verbindung zum XServer ist unterbrochen."))
      << probe->log();
  EXPECT_TRUE(contains(probe->output(), "exit(9) from function last_hero_action"))
      << probe->output();

  // Every index record and the line it points to, byte by byte.
  const talvo_test::Bytes index = talvo_test::readBytes(folder + "/plan.iii");
  const talvo_test::Bytes data = talvo_test::readBytes(folder + "/plan.ddd");
  ASSERT_GE(index.size(), talvo_test::fixtureRecordPosition(kLines + 1));
  for (int n = 1; n <= kLines; ++n) {
    SCOPED_TRACE(n);
    const auto record = talvo_test::parseIndexRecord(index, n);
    ASSERT_GT(record.dataOffset, 0);
    ASSERT_LE(static_cast<std::size_t>(record.dataOffset) + record.dataLength, data.size());
    const auto line = talvo_test::parseLine(data, static_cast<std::size_t>(record.dataOffset));
    ASSERT_EQ(line.start[0], static_cast<float>(n));
    ASSERT_EQ(line.end[0], static_cast<float>(n + 1));
    ASSERT_EQ(line.end[1], 1.0f);
  }

  // The kernel opens it with all of them.
  modul_init_mode = 3;
  talvosys.VirtuellerLinienSpeicher = 4;  // small pages: the records are read from disk
  ASSERT_TRUE(opencadfile(nullptr, folder.c_str(), "plan"));
  EXPECT_EQ(functiongetmaxrecords_lng(), kLines);
  int usable = 0;
  for (long n = 1; n <= kLines; ++n) {
    long number = n;
    if (functionreadindex_short(&number) == -1) ++usable;
  }
  EXPECT_EQ(usable, kLines);
  closecadfile();
}
