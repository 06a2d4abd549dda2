// The program talvo end to end, as a new user starts it: its own HOME and
// QM_* folders, "system.ini" naming the test database, client 1 made
// beforehand. Under the test display its window comes up with the menu
// bar and the shipped tool bar; the file menu opens and closes, the tool
// bar's "Undo" icon and Ctrl+z reach the command history,
// and a close request asks first ("Nein" keeps it, "Ja" ends it). On the
// screen: a click on a drawn line or rectangle picks it; the shipped files
// are found beside the program; its pop-ups show as drawn.
#include "talvo_test.h"  // before the X headers (their macros clash with gtest)
#include "talvo_test_database.h"
#include "talvo_test_toolkit.h"

#include "qm_answers.h"
#include "qm_client.h"
#include "qm_kernel_arrays.h"
#include "qm_schema.h"
#include "qm_settings.h"
#include "qm_sql.h"
#include "qm_sqlmeta.h"
#include "qm_system.h"
#include "qum.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <utility>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using talvo_test::contains;
using talvo_test::xdotool;

namespace {

// The sanitizer build starts slowly (the frame tests' start timeout).
constexpr int kStartMilliseconds = 180000;
constexpr int kStepMilliseconds = 30000;

std::string programFolder() { return talvo_test::homeDir() + "/.Talvo"; }
std::string runFolder() { return talvo_test::workDir() + "/talvo"; }
std::string traceLog() { return talvo_test::readFile(runFolder() + "/Talvo.log"); }
std::string output() { return talvo_test::readFile(runFolder() + "/talvo.out"); }

// "system.ini" of a new user pointed at the test database, written by the
// settings writer itself; then, with `client`, client 1 with the chart of
// accounts SKR 03.
void prepareUser(bool client = true) {
  TALVO_REQUIRE_MYSQL(server);  // this process's database, named for the child
  (void)server;
  fs::create_directories(programFolder());
  ::chmod(programFolder().c_str(), 0700);
  const auto prepared = talvo_test::runInChild([client] {
    modul_init_mode = 3;
    program_malloc(nullptr);
    std::snprintf(talvosys.directory[SYSDIR_PROGRAM], sizeof talvosys.directory[0], "%s",
                  programFolder().c_str());
    qmCAD_ResetSystemIniParameter();
    talvo_test::useTestServerSettings();
    std::fflush(nullptr);
    if (!writetalvo_ini(nullptr)) _exit(1);
    // The start-up chain itself: schema, its marker, then the first client.
    if (!qmSql_InitConnection()) _exit(3);
    if (std::string(qm_gMandS()) != "1") {
      qm_QueueAnswer(-1);  // SKR 03
      qm_ChooseMandant(nullptr, nullptr, 0);
    }
    std::fflush(nullptr);
    _exit(std::string(qm_gMandS()) == "1" ? 0 : 4);
  });
  ASSERT_TRUE(prepared.exited && prepared.status == 0)
      << prepared.status << prepared.out << prepared.err;
}

// The built program, started in its own working folder with its output
// in "talvo.out" there; killed when the test leaves it running.
class Program {
 public:
  Program() {
    fs::create_directories(runFolder());
    const std::string out = runFolder() + "/talvo.out";
    std::fflush(nullptr);
    pid_ = ::fork();
    if (pid_ == 0) {
      if (::chdir(runFolder().c_str()) != 0) _exit(126);
      std::freopen(out.c_str(), "w", stdout);
      std::freopen(out.c_str(), "a", stderr);
      ::execl(TALVO_PROGRAM, "talvo", static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;
  ~Program() {
    if (running()) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }

  bool running() {
    if (ended_ || pid_ <= 0) return false;
    if (::waitpid(pid_, &status_, WNOHANG) == 0) return true;
    ended_ = true;
    return false;
  }

  // The exit status once it has ended; -1 when it did not in time.
  int exitStatus(int milliseconds) {
    if (running() && !talvo_test::waitForChild(pid_, &status_, milliseconds)) return -1;
    ended_ = true;
    return WIFEXITED(status_) ? WEXITSTATUS(status_) : -2;
  }

  // Waits until the trace log holds `text` while the program runs.
  bool waitForTrace(const std::string& text, int milliseconds) {
    return talvo_test::waitForFileState(
        runFolder() + "/Talvo.log",
        [&] { return contains(traceLog(), text) || !running(); }, milliseconds) &&
           contains(traceLog(), text);
  }

 private:
  pid_t pid_ = -1;
  bool ended_ = false;
  int status_ = 0;
};

// Root children mapped now (windows of menus and dialogs included).
std::set<Window> viewableWindows(Display* display) {
  std::set<Window> viewable;
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
    return viewable;
  for (unsigned int i = 0; i < count; ++i) {
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, children[i], &attributes) &&
        attributes.map_state == IsViewable)
      viewable.insert(children[i]);
  }
  if (children != nullptr) XFree(children);
  return viewable;
}

// Polls `condition` on the display until it holds or the time has passed.
template <typename Condition>
bool waitOnDisplay(Display* display, Condition condition, int milliseconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  for (;;) {
    XSync(display, False);
    if (condition()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    talvo_test::waitForFileState(runFolder() + "/Talvo.log", [] { return false; }, 50);
  }
}

struct Origin {
  int x = 0;
  int y = 0;
  unsigned width = 0;
  unsigned height = 0;
};

Origin originOf(Display* display, Window window) {
  Origin origin;
  Window child = 0;
  XWindowAttributes attributes;
  XGetWindowAttributes(display, window, &attributes);
  XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &origin.x, &origin.y,
                        &child);
  origin.width = static_cast<unsigned>(attributes.width);
  origin.height = static_cast<unsigned>(attributes.height);
  return origin;
}

// Moves the pointer to (x, y) of the window and waits until it stands
// there.
void pointerTo(Display* display, const Origin& window, int x, int y) {
  if (talvo_test::pointerStandsAt(display, window.x + x, window.y + y)) return;
  xdotool({"mousemove", "--sync", std::to_string(window.x + x), std::to_string(window.y + y)});
}

// The titles of the mapped windows, for failure messages.
std::string windowTitles(Display* display) {
  std::string titles;
  for (Window window : viewableWindows(display)) {
    char* name = nullptr;
    if (XFetchName(display, window, &name) != 0 && name != nullptr) {
      titles += std::string("[") + name + "] ";
      XFree(name);
    }
  }
  return titles;
}

// Windows of other clients come and go between a query and the next look.
int ignoreXErrors(Display*, XErrorEvent*) { return 0; }

// The viewable descendants of `window` with their places on the screen.
void collectWindows(Display* display, Window window, std::vector<std::pair<Window, Origin>>& out) {
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(display, window, &root, &parent, &children, &count)) return;
  for (unsigned int i = 0; i < count; ++i) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, children[i], &attributes) ||
        attributes.map_state != IsViewable)
      continue;
    out.emplace_back(children[i], originOf(display, children[i]));
    collectWindows(display, children[i], out);
  }
  if (children != nullptr) XFree(children);
}

// The first button of the tool bar: the top-left small square window below
// the menu bar; 0 when there is none.
Window firstToolBarButton(Display* display, Window top, const Origin& frame) {
  std::vector<std::pair<Window, Origin>> windows;
  collectWindows(display, top, windows);
  Window found = 0;
  Origin best;
  for (const auto& [window, origin] : windows) {
    const int w = static_cast<int>(origin.width), h = static_cast<int>(origin.height);
    if (w < 16 || w > 44 || h < 16 || h > 44 || std::abs(w - h) > 8) continue;
    if (origin.y < frame.y + 15 || origin.y > frame.y + 120) continue;
    if (found == 0 || origin.y < best.y || (origin.y == best.y && origin.x < best.x)) {
      found = window;
      best = origin;
    }
  }
  return found;
}

bool isTalvoTitle(const std::string& title) {
  return contains(title, "Talvo") || contains(title, "TALVO");
}


// A server that keeps backing store (as Xvfb does) gets a hint at the
// start, which the user closes; until the event loop runs or the start
// timeout has passed.
void closeHintsUntilRunning(Display* display, Program& program) {
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartMilliseconds);
  while (program.running() && !contains(traceLog(), "MainLoop (program is running)...") &&
         std::chrono::steady_clock::now() < deadline) {
    const Window hint = talvo_test::findTopLevel(
        display, [](const std::string& title) { return title == "XServer Hinweis"; },
        std::chrono::milliseconds(200));
    if (hint != 0 && viewableWindows(display).count(hint) == 1)
      talvo_test::sendDeleteWindow(display, hint);
  }
}

// The screen as seen in a rectangle of the root window.
class ScreenPicture {
 public:
  ScreenPicture(Display* display, const Origin& area)
      : area_(area),
        image_(XGetImage(display, DefaultRootWindow(display), area.x, area.y, area.width,
                         area.height, AllPlanes, ZPixmap)) {}
  ScreenPicture(const ScreenPicture&) = delete;
  ScreenPicture& operator=(const ScreenPicture&) = delete;
  ~ScreenPicture() {
    if (image_ != nullptr) XDestroyImage(image_);
  }
  bool valid() const { return image_ != nullptr; }
  // The pixel at (x, y) of the area as 0xRRGGBB.
  unsigned long at(int x, int y) const { return XGetPixel(image_, x, y) & 0xFFFFFF; }
  int width() const { return static_cast<int>(area_.width); }
  int height() const { return static_cast<int>(area_.height); }

 private:
  Origin area_;
  XImage* image_;
};

// The share of pixels of the window that the screen shows as the window
// itself has them (the window's own contents against the root's picture of
// it), in percent; 0 when either cannot be read.
int shownPercent(Display* display, Window window) {
  const Origin place = originOf(display, window);
  XImage* own = XGetImage(display, window, 0, 0, place.width, place.height, AllPlanes, ZPixmap);
  const ScreenPicture screen(display, place);
  if (own == nullptr || !screen.valid()) {
    if (own != nullptr) XDestroyImage(own);
    return 0;
  }
  long same = 0;
  for (int y = 0; y < screen.height(); ++y)
    for (int x = 0; x < screen.width(); ++x)
      if ((XGetPixel(own, x, y) & 0xFFFFFF) == screen.at(x, y)) ++same;
  XDestroyImage(own);
  return static_cast<int>(same * 100 / (static_cast<long>(place.width) * place.height));
}

// Waits until a root child that was not viewable before is viewable and the
// screen shows it as the window has it (95 % of its pixels: a text cursor
// may blink); the window, 0 when none did in time.
Window waitForShownPopUp(Display* display, const std::set<Window>& before, int* percent) {
  Window shown = 0;
  *percent = 0;
  waitOnDisplay(
      display,
      [&] {
        for (Window window : viewableWindows(display))
          if (before.count(window) == 0) shown = window;
        if (shown != 0) *percent = shownPercent(display, shown);
        return shown != 0 && *percent >= 95;
      },
      kStepMilliseconds);
  return shown;
}

// The drawing area: the largest viewable window of the frame below the
// menu bar.
Origin drawingAreaOf(Display* display, Window top, const Origin& frame) {
  std::vector<std::pair<Window, Origin>> windows;
  collectWindows(display, top, windows);
  Origin best;
  for (const auto& [window, origin] : windows) {
    if (origin.y < frame.y + 40) continue;
    if (origin.width * origin.height > best.width * best.height) best = origin;
  }
  return best;
}

bool isDark(unsigned long pixel) {
  return (pixel >> 16 & 0xFF) < 0x40 && (pixel >> 8 & 0xFF) < 0x40 && (pixel & 0xFF) < 0x40;
}

bool isRed(unsigned long pixel) {
  return (pixel >> 16 & 0xFF) > 0xA0 && (pixel >> 8 & 0xFF) < 0x60 && (pixel & 0xFF) < 0x60;
}

// A horizontal run of at least 100 dark pixels (a drawn edge; the grid
// shows single dots) in the drawing area, area coordinates.
struct EdgeRun {
  int y = -1;
  int x1 = 0;
  int x2 = 0;
  bool found() const { return y >= 0; }
  int middle() const { return (x1 + x2) / 2; }
};

bool isLight(unsigned long pixel) {
  return (pixel >> 16 & 0xFF) > 0xC0 && (pixel >> 8 & 0xFF) > 0xC0 && (pixel & 0xFF) > 0xC0;
}

// The topmost run of at least 100 pixels that `kind` accepts, in rows from
// `fromRow` on.
EdgeRun findRun(Display* display, const Origin& area, int fromRow,
                bool (*kind)(unsigned long pixel)) {
  const ScreenPicture picture(display, area);
  if (!picture.valid()) return {};
  for (int y = std::max(fromRow, 0); y < picture.height(); ++y) {
    int start = -1;
    for (int x = 0; x <= picture.width(); ++x) {
      const bool accepted = x < picture.width() && kind(picture.at(x, y));
      if (accepted && start < 0) start = x;
      if (!accepted && start >= 0) {
        if (x - start >= 100) return EdgeRun{y, start, x - 1};
        start = -1;
      }
    }
  }
  return {};
}

EdgeRun darkRun(Display* display, const Origin& area) { return findRun(display, area, 0, isDark); }

// How many pixels of the run's row, between its ends, are red (the
// highlight of a picked entity) or dark.
int redPixels(Display* display, const Origin& area, const EdgeRun& run) {
  const ScreenPicture picture(display, area);
  int red = 0;
  for (int x = run.x1; picture.valid() && x <= run.x2; ++x) red += isRed(picture.at(x, run.y));
  return red;
}
int darkPixels(Display* display, const Origin& area, const EdgeRun& run) {
  const ScreenPicture picture(display, area);
  int dark = 0;
  for (int x = run.x1; picture.valid() && x <= run.x2; ++x) dark += isDark(picture.at(x, run.y));
  return dark;
}

// Clicks button `button` at (x, y) of the area.
void clickAt(Display* display, const Origin& area, int x, int y, int button = 1) {
  pointerTo(display, area, x, y);
  xdotool({"click", std::to_string(button)});
}

// Waits until the command history holds `entry` `count` times (the command
// was requested), naming the step when it does not.
void waitForCommand(const std::string& entry, std::size_t count, const char* step) {
  const std::string history = programFolder() + "/Talvo.cmd_history";
  ASSERT_TRUE(talvo_test::waitForFileState(
      history,
      [&] { return talvo_test::occurrences(talvo_test::readFile(history), entry) >= count; },
      kStepMilliseconds))
      << step << ": " << talvo_test::readFile(history) << traceLog();
}

// The program's window once its event loop runs; 0 (the test failed) when
// it did not start in time.
Window runningWindow(Display* display, Program& program) {
  closeHintsUntilRunning(display, program);
  if (!program.waitForTrace("MainLoop (program is running)...", kStartMilliseconds)) {
    ADD_FAILURE() << "no event loop\n" << windowTitles(display) << output() << traceLog();
    return 0;
  }
  const Window window = talvo_test::findTopLevel(display, isTalvoTitle,
                                                 std::chrono::milliseconds(kStepMilliseconds));
  EXPECT_NE(window, 0u) << "no window titled Talvo\n" << output();
  return window;
}

// The program started hereafter takes its shipped files (option files,
// icons, fonts, logos) from its own folder, as a user's program does.
void useProgramFolder() {
  for (const char* variable : {"QM_QUM", "QM_SHARE", "QM_USE"}) unsetenv(variable);
}

// Starts a command by its key and waits until it was requested. A key given
// before the frame has the keyboard focus is lost: it is given again, each
// time after a second without the request.
void startCommand(const char* key, const std::string& entry, const char* step) {
  const std::string history = programFolder() + "/Talvo.cmd_history";
  const auto requested = [&] {
    return talvo_test::occurrences(talvo_test::readFile(history), entry) >= 1;
  };
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(kStepMilliseconds);
  while (!requested() && std::chrono::steady_clock::now() < deadline) {
    xdotool({"key", key});
    talvo_test::waitForFileState(history, requested, 1000);
  }
  waitForCommand(entry, 1, step);
}

// Draws with the command of `key` through two points (area coordinates),
// ends it with the right button and gives the topmost edge then shown.
EdgeRun drawThroughTwoPoints(Display* display, const Origin& area, const char* key,
                             const std::string& entry, const char* step, int x1, int y1, int x2,
                             int y2) {
  startCommand(key, entry, step);
  clickAt(display, area, x1, y1);
  clickAt(display, area, x2, y2);
  EdgeRun drawn;
  EXPECT_TRUE(waitOnDisplay(display, [&] { return (drawn = darkRun(display, area)).found(); },
                            kStepMilliseconds))
      << step << ": nothing is drawn\n" << traceLog();
  clickAt(display, area, 10, 10, 3);
  return drawn;
}

// Picks the entity drawn at the run's middle (the command asked for it
// already) and confirms it with the left button once it shows highlighted.
void pickAndConfirm(Display* display, const Origin& area, const EdgeRun& run, const char* step) {
  clickAt(display, area, run.middle(), run.y);
  ASSERT_TRUE(waitOnDisplay(
      display, [&] { return redPixels(display, area, run) > (run.x2 - run.x1) / 4; },
      kStepMilliseconds))
      << step << ": the entity under the click is not highlighted\n" << traceLog();
  xdotool({"click", "1"});
}
}  // namespace

TEST(TalvoProgram, StartsAsANewUserWouldAndEndsOnlyOnYes) {
  TALVO_REQUIRE_DISPLAY(display);
  talvo_test::PointerLock lock;
  XSetErrorHandler(ignoreXErrors);
  prepareUser();
  setenv("QMSQL_UNIX_PORT", std::getenv("TALVO_TEST_MYSQL_SOCKET"), 1);
  // The shipped tool bar and icons in the user's QM_USE.
  for (const char* folder : {"con", "ico"})
    fs::copy(fs::path(TALVO_SOURCE_DIR) / "share" / folder,
             fs::path(talvo_test::qmDir("QM_USE")) / folder,
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);

  Program program;
  closeHintsUntilRunning(display, program);
  ASSERT_TRUE(program.waitForTrace("MainLoop (program is running)...", kStartMilliseconds))
      << windowTitles(display) << output() << traceLog();
  const std::string started = traceLog();
  EXPECT_TRUE(contains(started, "pulldown initialisation done")) << started;
  const Window window = talvo_test::findTopLevel(display, isTalvoTitle,
                                                 std::chrono::milliseconds(kStepMilliseconds));
  ASSERT_NE(window, 0u) << output();
  const Origin frame = originOf(display, window);

  // "Datei", the first title of the bar, opens its pane; Escape closes it.
  std::set<Window> before = viewableWindows(display);
  pointerTo(display, frame, 20, 12);
  xdotool({"click", "1"});
  Window pane = 0;
  ASSERT_TRUE(waitOnDisplay(
      display,
      [&] {
        for (Window shown : viewableWindows(display))
          if (before.count(shown) == 0) pane = shown;
        return pane != 0;
      },
      kStepMilliseconds))
      << "no pane of \"Datei\"";
  // The pane is mapped before the menu grabs the keyboard: an Escape in
  // between goes to the frame, so it is given again until the pane closes.
  const auto paneGone = [&] { return viewableWindows(display).count(pane) == 0; };
  const auto escapeUntil = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStepMilliseconds);
  bool closed = false;
  while (!closed && std::chrono::steady_clock::now() < escapeUntil) {
    xdotool({"key", "Escape"});
    closed = waitOnDisplay(display, paneGone, 1000);
  }
  ASSERT_TRUE(closed) << "the pane of \"Datei\" stays open";

  // The shipped tool bar: its first icon, "Undo", starts "Zurück" (command
  // 335) as its menu item does, which enters the history.
  const std::string history = programFolder() + "/Talvo.cmd_history";
  const Window undo = firstToolBarButton(display, window, frame);
  ASSERT_NE(undo, 0u) << "no tool bar";
  const Origin icon = originOf(display, undo);
  pointerTo(display, icon, static_cast<int>(icon.width / 2), static_cast<int>(icon.height / 2));
  xdotool({"click", "1"});
  EXPECT_TRUE(talvo_test::waitForFileState(
      history,
      [&] { return talvo_test::occurrences(talvo_test::readFile(history), "[N335] [Zurück] ") >= 1; },
      kStepMilliseconds))
      << talvo_test::readFile(history) << traceLog();

  // Ctrl+z over the drawing area: "Zurück" enters the history once more.
  pointerTo(display, frame, static_cast<int>(frame.width / 2), static_cast<int>(frame.height / 2));
  xdotool({"key", "ctrl+z"});
  EXPECT_TRUE(talvo_test::waitForFileState(
      history,
      [&] { return talvo_test::occurrences(talvo_test::readFile(history), "[N335] [Zurück] ") >= 2; },
      kStepMilliseconds))
      << talvo_test::readFile(history) << traceLog();

  // The window manager's close request asks first.
  for (const bool yes : {false, true}) {
    SCOPED_TRACE(yes ? "Ja" : "Nein");
    talvo_test::sendDeleteWindow(display, window);
    const Window question = talvo_test::findTopLevel(
        display, [](const std::string& title) { return title == "Frage"; },
        std::chrono::milliseconds(kStepMilliseconds));
    ASSERT_NE(question, 0u) << output();
    ASSERT_TRUE(waitOnDisplay(
        display, [&] { return viewableWindows(display).count(question) == 1; },
        kStepMilliseconds));
    const Origin dialog = originOf(display, question);
    pointerTo(display, dialog, static_cast<int>(dialog.width / 2), 10);
    xdotool({"key", yes ? "Return" : "ctrl+a"});
    if (!yes) {
      ASSERT_TRUE(waitOnDisplay(
          display, [&] { return viewableWindows(display).count(question) == 0; },
          kStepMilliseconds));
      EXPECT_TRUE(program.running());
    }
  }
  EXPECT_EQ(program.exitStatus(10000), 0) << output();
  EXPECT_TRUE(contains(traceLog(), "Dieses Programm wird beendet.")) << traceLog();
}

// Without a database server the start explains the refusal and ends with
// status 1 before the event loop; the user's files stay as they were.
TEST(TalvoProgram, AnUnreachableServerEndsTheStartWithStatusOne) {
  TALVO_REQUIRE_DISPLAY(display);
  talvo_test::PointerLock lock;
  XSetErrorHandler(ignoreXErrors);
  prepareUser(false);
  const std::string settings = talvo_test::readFile(programFolder() + "/system.ini");
  setenv("QMSQL_UNIX_PORT", (talvo_test::workDir() + "/kein_server.sock").c_str(), 1);

  Program program;
  // The user closes each window the start shows: the server hint, the
  // connection's error and its explanation.
  const std::set<std::string> titles{"XServer Hinweis", "connect_MySql", "System"};
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartMilliseconds);
  while (program.running() && std::chrono::steady_clock::now() < deadline) {
    const Window shown = talvo_test::findTopLevel(
        display,
        [&titles](const std::string& title) { return titles.count(title) == 1; },
        std::chrono::milliseconds(200));
    if (shown != 0 && viewableWindows(display).count(shown) == 1)
      talvo_test::sendDeleteWindow(display, shown);
  }
  EXPECT_EQ(program.exitStatus(10000), 1) << output();
  // The database layer's diagnosis: its error names the socket variable.
  const std::string shown = output();
  EXPECT_TRUE(contains(shown, "connect_MySql")) << shown;
  EXPECT_TRUE(contains(shown, "QMSQL_UNIX_PORT")) << shown;
  const std::string log = traceLog();
  EXPECT_FALSE(contains(log, "MainLoop (program is running)...")) << log;
  EXPECT_EQ(talvo_test::readFile(programFolder() + "/system.ini"), settings);
  EXPECT_FALSE(talvo_test::fileExists(programFolder() + "/Talvo.cmd_history"));
}

// Picking in the running program: a line drawn with "Linie" is deleted by
// a click on it ("Löschen"), a rectangle is moved by a click on its edge
// ("Verschieben"); what the screen shows follows.
TEST(ProgramOnScreen, AClickOnADrawnLineDeletesItAndOnARectangleMovesIt) {
  TALVO_REQUIRE_DISPLAY(display);
  talvo_test::PointerLock lock;
  XSetErrorHandler(ignoreXErrors);
  prepareUser();
  setenv("QMSQL_UNIX_PORT", std::getenv("TALVO_TEST_MYSQL_SOCKET"), 1);
  useProgramFolder();
  Program program;
  const Window window = runningWindow(display, program);
  ASSERT_NE(window, 0u);
  const Origin area = drawingAreaOf(display, window, originOf(display, window));
  ASSERT_GT(area.width, 500u) << "no drawing area";
  ASSERT_GT(area.height, 400u) << "no drawing area";
  ASSERT_FALSE(darkRun(display, area).found()) << "the empty drawing shows an edge";

  // "Linie" (Shift+F2): two points, the right button ends it.
  pointerTo(display, area, static_cast<int>(area.width / 2), static_cast<int>(area.height / 2));
  const EdgeRun line = drawThroughTwoPoints(display, area, "shift+F2", "[N198] [Linie]", "Linie",
                                            150, 120, 450, 120);
  ASSERT_TRUE(line.found());

  // "Löschen" (Alt+2): the click on the line picks it; confirmed, it goes.
  startCommand("alt+2", "[N72] [Löschen]", "Löschen");
  pickAndConfirm(display, area, line, "Löschen");
  ASSERT_TRUE(waitOnDisplay(
      display,
      [&] {
        return darkPixels(display, area, line) + redPixels(display, area, line) <
               (line.x2 - line.x1) / 10;
      },
      kStepMilliseconds))
      << "the picked line is still shown\n" << traceLog();
  EXPECT_FALSE(contains(traceLog(), "Kein (weiterer) Eintrag gefunden.")) << traceLog();
  clickAt(display, area, 10, 10, 3);

  // "Rechteck" (Shift+Ctrl+F5): two corners; then "Verschieben" (F6) picks
  // it by its top edge and moves it from its corner 160 pixels down.
  const EdgeRun top = drawThroughTwoPoints(display, area, "shift+ctrl+F5", "[N258] [Rechteck]",
                                           "Rechteck", 200, 120, 440, 260);
  ASSERT_TRUE(top.found());
  startCommand("F6", "[N206] [Verschieben]", "Verschieben");
  pickAndConfirm(display, area, top, "Verschieben");
  clickAt(display, area, top.x1, top.y);
  clickAt(display, area, top.x1, top.y + 160);
  // The rectangle shows highlighted at its new place for a last "Richtig?".
  ASSERT_TRUE(waitOnDisplay(
      display, [&] { return darkPixels(display, area, top) < (top.x2 - top.x1) / 10; },
      kStepMilliseconds))
      << "the rectangle is not offered at its new place\n" << traceLog();
  xdotool({"click", "1"});
  // Its fill shows below, none is left at its old place.
  EdgeRun moved;
  ASSERT_TRUE(waitOnDisplay(
      display, [&] { return (moved = findRun(display, area, top.y + 100, isLight)).found(); },
      kStepMilliseconds))
      << "the rectangle did not move\n" << traceLog();
  const EdgeRun inside{top.y + 5, top.x1, top.x2};
  const EdgeRun left = findRun(display, area, inside.y, isLight);
  EXPECT_TRUE(!left.found() || left.y > inside.y) << "the rectangle stays";
  EXPECT_NEAR(moved.x1, top.x1, 3);
  EXPECT_NEAR(moved.x2, top.x2, 3);
  EXPECT_NEAR(moved.x1, top.x1, 2);
  EXPECT_NEAR(moved.x2, top.x2, 2);
}

// Started as a new user without QM_QUM, QM_SHARE and QM_USE, the built
// program reads its shipped files beside itself: the shipped icons, its
// logos and the option files of a parameter box. Its menu pane, a parameter box and a
// question show on the screen as they are drawn.
TEST(ProgramOnScreen, FindsItsShippedFilesAndShowsItsPopUpsOnTheScreen) {
  TALVO_REQUIRE_DISPLAY(display);
  talvo_test::PointerLock lock;
  XSetErrorHandler(ignoreXErrors);
  prepareUser();
  setenv("QMSQL_UNIX_PORT", std::getenv("TALVO_TEST_MYSQL_SOCKET"), 1);
  useProgramFolder();
  Program program;
  const Window window = runningWindow(display, program);
  ASSERT_NE(window, 0u);

  // The shipped files: no shipped icon missed, both logos shown.
  const std::string log = traceLog();
  const fs::path shipped = fs::path(TALVO_SOURCE_DIR) / "share";
  const std::string missing = "PM_Icon not found:[";
  for (std::size_t at = log.find(missing); at != std::string::npos;
       at = log.find(missing, at + 1)) {
    const std::size_t start = at + missing.size();
    const fs::path icon = log.substr(start, log.find(']', start) - start);
    EXPECT_FALSE(fs::exists(shipped / "ico" / icon.parent_path().filename() / icon.filename()))
        << "a shipped icon is not found: " << icon;
  }
  const fs::path beside = fs::path(TALVO_PROGRAM).parent_path();
  for (const char* logo : {".Intro.xpm", ".Talvo.xpm"})
    EXPECT_TRUE(contains(log, "Die Datei " + (beside / logo).string() + " wird als Bild verwendet"))
        << logo << "\n" << log;
  EXPECT_TRUE(fs::exists(beside / "textur" / "include" / "talvotxt.inc"));

  const Origin frame = originOf(display, window);
  const Origin area = drawingAreaOf(display, window, frame);
  int percent = 0;
  // The pane of "Datei".
  std::set<Window> before = viewableWindows(display);
  pointerTo(display, frame, 20, 12);
  xdotool({"click", "1"});
  Window pane = waitForShownPopUp(display, before, &percent);
  ASSERT_NE(pane, 0u) << "no pane of \"Datei\"";
  EXPECT_GE(percent, 95) << "the pane of \"Datei\" is not shown as drawn";
  const auto escapeUntil =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(kStepMilliseconds);
  while (viewableWindows(display).count(pane) == 1 && std::chrono::steady_clock::now() < escapeUntil) {
    xdotool({"key", "Escape"});
    waitOnDisplay(display, [&] { return viewableWindows(display).count(pane) == 0; }, 1000);
  }
  ASSERT_EQ(viewableWindows(display).count(pane), 0u) << "the pane of \"Datei\" stays open";

  // The parameter box of "Linie".
  before = viewableWindows(display);
  pointerTo(display, area, static_cast<int>(area.width / 2), static_cast<int>(area.height / 2));
  xdotool({"key", "shift+F2"});
  const Window box = waitForShownPopUp(display, before, &percent);
  ASSERT_NE(box, 0u) << "no parameter box of \"Linie\"";
  EXPECT_GE(percent, 95) << "the parameter box is not shown as drawn";
  // Its option lists come from the shipped option files.
  EXPECT_FALSE(contains(traceLog(), "kann nicht gelesen werden")) << traceLog();
  clickAt(display, area, 10, 10, 3);

  // The question of the close request; "Nein" keeps the program.
  before = viewableWindows(display);
  talvo_test::sendDeleteWindow(display, window);
  const Window question = waitForShownPopUp(display, before, &percent);
  ASSERT_NE(question, 0u) << "no question";
  EXPECT_GE(percent, 95) << "the question is not shown as drawn";
}
