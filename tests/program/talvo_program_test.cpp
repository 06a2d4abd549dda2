// The program talvo end to end, as a new user starts it: its own HOME and
// QM_* folders, "system.ini" naming the test database, client 1 made
// beforehand. Under the test display its window comes up with the menu
// bar and the shipped tool bar; the file menu opens and closes, the tool
// bar's "Undo" icon and Ctrl+z reach the command history,
// and a close request asks first ("Nein" keeps it, "Ja" ends it). On the
// screen: a click on a drawn line or rectangle picks it; the shipped files
// are found beside the program; its pop-ups show as drawn.
#include "talvo_test.h"  // before the X headers (their macros clash with gtest)
#include "german_strings.h"
#include "program_driver.h"
#include "talvo_test_database.h"
#include "talvo_test_toolkit.h"
#include "text_settings.h"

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
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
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

// Every step ends well inside ctest's timeout of 300 s: the start (the
// sanitizer build starts slowly) at most 120 s, each step after it at most
// 15 s, an xdotool call at most 10 s, the program's end (the sanitizer
// build's leak check at exit takes its time) at most 60 s, all of them
// together at most 270 s; all times the wait factor.
constexpr auto kTestSeconds = std::chrono::seconds(270);
constexpr int kStartMilliseconds = 120000;
constexpr int kStepMilliseconds = 15000;
constexpr int kXdotoolSeconds = 10;
constexpr int kEndMilliseconds = 60000;
// How long a key or the hand's entry into the drawing area is given to take
// effect before it is given again: Escape's wait is times the wait factor;
// the entry is repeated as it is, within keyOverArea's scaled bound.
constexpr int kEscapeAgainMilliseconds = 1000;
constexpr int kPointerEntersAgainMilliseconds = 1000;

std::string programFolder() { return talvo_test::homeDir() + "/.Talvo"; }
std::string runFolder() { return talvo_test::workDir() + "/talvo"; }
std::string traceLog() { return talvo_test::readFile(runFolder() + "/Talvo.log"); }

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
// in "program.out" there; killed when the test leaves it running.
class Program : public talvo_test::ProgramProcess {
 public:
  Program() : ProgramProcess(talvo_test::programUnderTest(TALVO_PROGRAM), {}, runFolder()) {}

  // Waits until the trace log holds `text` while the program runs.
  bool waitForTrace(const std::string& text, int milliseconds) {
    return talvo_test::waitForFileState(
        runFolder() + "/Talvo.log",
        [&] { return contains(traceLog(), text) || !running(); }, milliseconds) &&
           contains(traceLog(), text);
  }
};

// Root children mapped now (windows of menus and dialogs included).
std::set<Window> viewableWindows(Display* display) {
  const std::set<unsigned long> viewable = talvo_test::viewableTopLevels(display);
  return std::set<Window>(viewable.begin(), viewable.end());
}

// Polls `condition` on the display until it holds or the time (times the
// wait factor) has passed.
template <typename Condition>
bool waitOnDisplay(Display* display, Condition condition, int milliseconds) {
  const auto deadline = std::chrono::steady_clock::now() +
                        std::chrono::milliseconds(talvo_test::scaledMilliseconds(milliseconds));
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
// there, within the test's deadline.
void pointerTo(Display* display, const talvo_test::TestDeadline& deadline, const Origin& window,
               int x, int y) {
  talvo_test::movePointer(display, window.x + x, window.y + y, deadline.seconds(kXdotoolSeconds));
}
// The same within one xdotool bound.
void pointerTo(Display* display, const Origin& window, int x, int y) {
  talvo_test::movePointer(display, window.x + x, window.y + y, kXdotoolSeconds);
}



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

// What the screen shows of a window against what the window holds.
struct ShownAsDrawn {
  // The share of the window's pixels on the screen (the part of it inside
  // the screen) that the screen shows as the window itself has them, in
  // percent; 0 when either cannot be read.
  int percent = 0;
  // The colours of the window's own pixels, counted up to 8: a drawn
  // window has its background, shadows and text; an undrawn one is one
  // colour (black).
  int colours = 0;
  bool drawnAndShown() const { return percent >= 95 && colours >= 3; }
};

std::ostream& operator<<(std::ostream& out, const ShownAsDrawn& shown) {
  return out << shown.percent << " % of its pixels on the screen as the window has them, "
             << shown.colours << " colours in the window";
}

ShownAsDrawn shownAsDrawn(Display* display, Window window) {
  ShownAsDrawn result;
  Origin place = originOf(display, window);
  // Only the part inside the screen can be compared.
  const int left = std::max(place.x, 0), top = std::max(place.y, 0);
  const int right = std::min<int>(place.x + static_cast<int>(place.width),
                                  DisplayWidth(display, DefaultScreen(display)));
  const int bottom = std::min<int>(place.y + static_cast<int>(place.height),
                                   DisplayHeight(display, DefaultScreen(display)));
  if (right <= left || bottom <= top) return result;
  const int offsetX = left - place.x, offsetY = top - place.y;
  place = Origin{left, top, static_cast<unsigned>(right - left),
                 static_cast<unsigned>(bottom - top)};
  XImage* own = XGetImage(display, window, offsetX, offsetY, place.width, place.height, AllPlanes,
                          ZPixmap);
  const ScreenPicture screen(display, place);
  if (own == nullptr || !screen.valid()) {
    if (own != nullptr) XDestroyImage(own);
    return result;
  }
  long same = 0;
  std::set<unsigned long> colours;
  for (int y = 0; y < screen.height(); ++y)
    for (int x = 0; x < screen.width(); ++x) {
      const unsigned long pixel = XGetPixel(own, x, y) & 0xFFFFFF;
      if (colours.size() < 8) colours.insert(pixel);
      if (pixel == screen.at(x, y)) ++same;
    }
  XDestroyImage(own);
  result.percent = static_cast<int>(same * 100 / (static_cast<long>(place.width) * place.height));
  result.colours = static_cast<int>(colours.size());
  return result;
}

// `window` and every window inside it, mapped or not.
void windowTree(Display* display, Window window, std::vector<Window>& out) {
  out.push_back(window);
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(display, window, &root, &parent, &children, &count)) return;
  for (unsigned int i = 0; i < count; ++i) windowTree(display, children[i], out);
  if (children != nullptr) XFree(children);
}

// The windows named in the top level's WM_COLORMAP_WINDOWS.
std::set<Window> colormapWindows(Display* display, Window top) {
  Window* listed = nullptr;
  int count = 0;
  std::set<Window> windows;
  if (XGetWMColormapWindows(display, top, &listed, &count) != 0) {
    windows.insert(listed, listed + count);
    XFree(listed);
  }
  return windows;
}

// The windows of `window`'s tree that are not on the screen's default
// visual and colormap, each described; empty when all are. A window of
// another visual or with a colormap of its own is read by screenshot tools
// (xwd) and shown under window managers that install colormaps apart from
// the rest of the screen: black in a dump of the screen, its colours lost
// while another colormap is installed. `drawing` names windows that may
// have a visual and colormap of their own (the drawing window), when the
// top level announces them in WM_COLORMAP_WINDOWS.
std::string offTheScreenVisual(Display* display, Window window,
                               const std::set<Window>& drawing = {}) {
  const int screen = DefaultScreen(display);
  const VisualID visual = XVisualIDFromVisual(DefaultVisual(display, screen));
  const Colormap colormap = DefaultColormap(display, screen);
  std::vector<Window> tree;
  windowTree(display, window, tree);
  // The first few are described, the rest counted.
  constexpr int kDescribed = 4;
  std::string found;
  int off = 0;
  for (const Window part : tree) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, part, &attributes)) continue;
    const VisualID own = XVisualIDFromVisual(attributes.visual);
    if (drawing.count(part) == 1) continue;
    if (own == visual && attributes.colormap == colormap) continue;
    if (++off > kDescribed) continue;
    char text[128];
    std::snprintf(text, sizeof text, "[window 0x%lx: visual 0x%lx, colormap 0x%lx] ", part, own,
                  attributes.colormap);
    found += text;
  }
  if (off > kDescribed) found += "and " + std::to_string(off - kDescribed) + " more windows; ";
  if (!found.empty()) {
    char text[96];
    std::snprintf(text, sizeof text, "the screen's: visual 0x%lx, colormap 0x%lx", visual,
                  colormap);
    found += text;
  }
  return found;
}

// True when both windows belong to the same client: the server gives each
// client's resources one range of ids, 21 bits wide on a server of the
// default 256 clients (as the test's own servers are started).
bool ofOneClient(Window one, Window other) {
  constexpr XID kResourceMask = 0x1FFFFF;
  return (one & ~kResourceMask) == (other & ~kResourceMask);
}

// Waits until a window that was not viewable before is viewable and the
// screen shows it drawn as the window has it (95 % of its pixels: a text
// cursor may blink); the window, 0 when none appeared in time. With
// `program`, only a window of the client that made that window counts (a
// window manager shows windows of its own).
Window waitForShownPopUp(Display* display, const std::set<Window>& before, ShownAsDrawn* shown,
                         Window program = 0, int milliseconds = kStepMilliseconds) {
  Window window = 0;
  *shown = {};
  waitOnDisplay(
      display,
      [&] {
        for (Window viewable : viewableWindows(display))
          if (before.count(viewable) == 0 &&
              (program == 0 || ofOneClient(viewable, program)))
            window = viewable;
        if (window != 0) *shown = shownAsDrawn(display, window);
        return window != 0 && shown->drawnAndShown();
      },
      milliseconds);
  return window;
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
  std::string failure;
  if (!talvo_test::watchStart(
          display, program, "start until the event loop runs",
          [] { return contains(traceLog(), "MainLoop (program is running)..."); }, isTalvoTitle,
          [](const std::string& title) { return title == "XServer Hinweis"; },
          std::chrono::milliseconds(kStartMilliseconds), &failure)) {
    ADD_FAILURE() << failure << "\ntrace:\n" << traceLog();
    return 0;
  }
  const Window window = talvo_test::findTopLevel(display, isTalvoTitle,
                                                 std::chrono::milliseconds(kStepMilliseconds));
  EXPECT_NE(window, 0u) << "no window titled Talvo\n" << program.outputTail();
  return window;
}

// The program started hereafter takes its shipped files (option files,
// icons, fonts, logos) from its own folder, as a user's program does.
void useProgramFolder() {
  for (const char* variable : {"QM_QUM", "QM_SHARE", "QM_USE"}) unsetenv(variable);
}

// Starts a command by its key and waits until it was requested. The key is
// given once the frame holds the keyboard focus (the program takes it when
// the pointer enters the drawing area); a key given before would be lost,
// and one given again while the first waits would be a second request.
void startCommand(Display* display, Window frame, const char* key, const std::string& entry,
                  const char* step) {
  ASSERT_TRUE(talvo_test::waitForFocusIn(display, frame, kXdotoolSeconds)) << step;
  xdotool({"key", key}, kXdotoolSeconds);
  waitForCommand(entry, 1, step);
}

// Draws with the command of `key` through two points (area coordinates),
// ends it with the right button and gives the topmost edge then shown.
EdgeRun drawThroughTwoPoints(Display* display, Window frame, const Origin& area, const char* key,
                             const std::string& entry, const char* step, int x1, int y1, int x2,
                             int y2) {
  startCommand(display, frame, key, entry, step);
  clickAt(display, area, x1, y1);
  clickAt(display, area, x2, y2);
  EdgeRun drawn;
  EXPECT_TRUE(waitOnDisplay(display, [&] { return (drawn = darkRun(display, area)).found(); },
                            kStepMilliseconds))
      << step << ": nothing is drawn\n" << traceLog() << "\nhistory:\n"
      << talvo_test::readFile(programFolder() + "/Talvo.cmd_history");
  clickAt(display, area, 10, 10, 3);
  return drawn;
}

// The title the window carries now.
std::string programWindowTitle(Display* display, Window window) {
  char* name = nullptr;
  XFetchName(display, window, &name);
  const std::string text = name != nullptr ? name : "";
  if (name != nullptr) XFree(name);
  return text;
}

// Waits until the window's title is one that `meant` accepts; true when it
// is, otherwise a failure naming the step and the title last seen.
::testing::AssertionResult waitForProgramTitle(Display* display, Window window,
                                               const std::function<bool(const std::string&)>& meant,
                                               const char* step) {
  std::string seen;
  if (waitOnDisplay(display, [&] { return meant(seen = programWindowTitle(display, window)); },
                    kStepMilliseconds))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << step << ": the window is titled \"" << seen << "\"";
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
  const talvo_test::TestDeadline deadline(kTestSeconds);
  // A server of its own that keeps backing store (as Xvfb does by default):
  // the start shows its hint, which the user closes.
  const talvo_test::PrivateDisplay server(true);
  Display* display = server.display();
  prepareUser();
  setenv("QMSQL_UNIX_PORT", std::getenv("TALVO_TEST_MYSQL_SOCKET"), 1);
  // The shipped tool bar and icons and the substitute drawing font in the
  // user's QM_USE.
  for (const char* folder : {"con", "ico"})
    fs::copy(fs::path(TALVO_SOURCE_DIR) / "share" / folder,
             fs::path(talvo_test::qmDir("QM_USE")) / folder,
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  TALVO_REQUIRE(talvo_test::installSubstituteFont(talvo_test::qmDir("QM_USE")),
                talvo_test::kLiberationNarrow);

  Program program;
  // Each appearance of the hint gets one close request; any other window
  // but the program's own fails the start at once.
  std::string failure;
  ASSERT_TRUE(talvo_test::watchStart(
      display, program, "start until the event loop runs",
      [] { return contains(traceLog(), "MainLoop (program is running)..."); }, isTalvoTitle,
      [](const std::string& title) { return title == "XServer Hinweis"; },
      std::chrono::milliseconds(deadline.milliseconds(kStartMilliseconds)), &failure))
      << failure << "\ntrace:\n" << traceLog();
  const std::string started = traceLog();
  EXPECT_TRUE(contains(started, "pulldown initialisation done")) << started;
  const Window window = talvo_test::findTopLevel(
      display, isTalvoTitle, std::chrono::milliseconds(deadline.milliseconds(kStepMilliseconds)));
  ASSERT_NE(window, 0u) << "the main window: " << talvo_test::mappedWindowTitles(display)
                        << program.outputTail();
  const Origin frame = originOf(display, window);

  // "Datei", the first title of the bar, opens its pane; Escape closes it.
  std::set<Window> before = viewableWindows(display);
  pointerTo(display, deadline, frame, 20, 12);
  xdotool({"click", "1"}, deadline.seconds(kXdotoolSeconds));
  Window pane = 0;
  ASSERT_TRUE(waitOnDisplay(
      display,
      [&] {
        for (Window shown : viewableWindows(display))
          if (before.count(shown) == 0) pane = shown;
        return pane != 0;
      },
      deadline.milliseconds(kStepMilliseconds)))
      << "no pane of \"Datei\"; windows: " << talvo_test::mappedWindowTitles(display);
  // The pane is mapped before the menu grabs the keyboard: an Escape in
  // between goes to the frame, so it is given again until the pane closes.
  const auto paneGone = [&] { return viewableWindows(display).count(pane) == 0; };
  const auto escapeUntil =
      std::chrono::steady_clock::now() +
      talvo_test::scaled(std::chrono::milliseconds(deadline.milliseconds(kStepMilliseconds)));
  bool closed = false;
  while (!closed && std::chrono::steady_clock::now() < escapeUntil) {
    xdotool({"key", "Escape"}, deadline.seconds(kXdotoolSeconds));
    closed = waitOnDisplay(display, paneGone, 1000);
  }
  ASSERT_TRUE(closed) << "the pane of \"Datei\" stays open";

  // The shipped tool bar: its first icon, "Undo", starts "Zurück" (command
  // 335) as its menu item does, which enters the history.
  const std::string history = programFolder() + "/Talvo.cmd_history";
  const Window undo = firstToolBarButton(display, window, frame);
  ASSERT_NE(undo, 0u) << "no tool bar";
  const Origin icon = originOf(display, undo);
  pointerTo(display, deadline, icon, static_cast<int>(icon.width / 2),
            static_cast<int>(icon.height / 2));
  xdotool({"click", "1"}, deadline.seconds(kXdotoolSeconds));
  EXPECT_TRUE(talvo_test::waitForFileState(
      history,
      [&] { return talvo_test::occurrences(talvo_test::readFile(history), "[N335] [Zurück] ") >= 1; },
      deadline.milliseconds(kStepMilliseconds)))
      << "\"Zurück\" from the tool bar: " << talvo_test::readFile(history) << traceLog();

  // Ctrl+z over the drawing area: "Zurück" enters the history once more.
  pointerTo(display, deadline, frame, static_cast<int>(frame.width / 2),
            static_cast<int>(frame.height / 2));
  xdotool({"key", "ctrl+z"}, deadline.seconds(kXdotoolSeconds));
  EXPECT_TRUE(talvo_test::waitForFileState(
      history,
      [&] { return talvo_test::occurrences(talvo_test::readFile(history), "[N335] [Zurück] ") >= 2; },
      deadline.milliseconds(kStepMilliseconds)))
      << "\"Zurück\" from Ctrl+z: " << talvo_test::readFile(history) << traceLog();

  // The window manager's close request asks first.
  for (const bool yes : {false, true}) {
    SCOPED_TRACE(yes ? "Ja" : "Nein");
    talvo_test::sendDeleteWindow(display, window);
    const Window question = talvo_test::findTopLevel(
        display, [](const std::string& title) { return title == "Frage"; },
        std::chrono::milliseconds(deadline.milliseconds(kStepMilliseconds)));
    ASSERT_NE(question, 0u) << "the close question: " << talvo_test::mappedWindowTitles(display)
                            << program.outputTail();
    ASSERT_TRUE(waitOnDisplay(
        display, [&] { return viewableWindows(display).count(question) == 1; },
        deadline.milliseconds(kStepMilliseconds)))
        << "the close question is not mapped";
    // The key once the program waits for the answer (it gives the question
    // the keyboard focus then).
    ASSERT_TRUE(talvo_test::waitForFocusIn(display, question, deadline.seconds(kXdotoolSeconds)))
        << "the close question";
    const Origin dialog = originOf(display, question);
    pointerTo(display, deadline, dialog, static_cast<int>(dialog.width / 2), 10);
    xdotool({"key", yes ? "Return" : "ctrl+a"}, deadline.seconds(kXdotoolSeconds));
    if (!yes) {
      ASSERT_TRUE(waitOnDisplay(
          display, [&] { return viewableWindows(display).count(question) == 0; },
          deadline.milliseconds(kStepMilliseconds)))
          << "the close question stays after \"Nein\"";
      EXPECT_TRUE(program.running());
    }
  }
  EXPECT_EQ(program.exitStatus(deadline.milliseconds(kEndMilliseconds)), 0)
      << "the end after \"Ja\": " << program.processesLeft() << program.outputTail();
  EXPECT_TRUE(contains(traceLog(), "Dieses Programm wird beendet.")) << traceLog();
}

// Without a database server the start explains the refusal and ends with
// status 1 before the event loop; the user's files stay as they were.
TEST(TalvoProgram, AnUnreachableServerEndsTheStartWithStatusOne) {
  const talvo_test::TestDeadline deadline(kTestSeconds);
  const talvo_test::PrivateDisplay server(true);
  Display* display = server.display();
  prepareUser(false);
  const std::string settings = talvo_test::readFile(programFolder() + "/system.ini");
  setenv("QMSQL_UNIX_PORT", (talvo_test::workDir() + "/kein_server.sock").c_str(), 1);
  TALVO_REQUIRE(talvo_test::installSubstituteFont(talvo_test::qmDir("QM_USE")),
                talvo_test::kLiberationNarrow);

  Program program;
  // The user closes each window the start shows: the server hint, the
  // connection's error and its explanation; the program ends by itself.
  // Its own windows (the start-up logo) may come and go meanwhile.
  const std::set<std::string> titles{"XServer Hinweis", "Fehler", "System"};
  std::string failure;
  talvo_test::watchStart(
      display, program, "start without a server", [&] { return !program.running(); },
      isTalvoTitle,
      [&titles](const std::string& title) { return titles.count(title) == 1; },
      std::chrono::milliseconds(deadline.milliseconds(kStartMilliseconds)), &failure);
  EXPECT_EQ(program.exitStatus(deadline.milliseconds(kEndMilliseconds)), 1)
      << failure << "\n" << program.outputTail();
  // The database layer's diagnosis: its error names the socket variable.
  const std::string shown = program.output();
  EXPECT_TRUE(contains(shown, "connect_MySql")) << shown;
  EXPECT_TRUE(contains(shown, "QMSQL_UNIX_PORT")) << shown;
  const std::string log = traceLog();
  EXPECT_FALSE(contains(log, "MainLoop (program is running)...")) << log;
  EXPECT_EQ(talvo_test::readFile(programFolder() + "/system.ini"), settings);
  EXPECT_FALSE(talvo_test::fileExists(programFolder() + "/Talvo.cmd_history"));
}

// The program started as a new user on a server of its own that keeps
// backing store, as Xvfb does by default, without a window manager; its
// window once the event loop runs (0 when the start failed).
class ProgramOnScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    prepareUser();
    setenv("QMSQL_UNIX_PORT", std::getenv("TALVO_TEST_MYSQL_SOCKET"), 1);
    useProgramFolder();
    program_ = std::make_unique<Program>();
    window = runningWindow(display, *program_);
  }

  const talvo_test::PrivateDisplay server{true};
  Display* display = server.display();
  std::unique_ptr<Program> program_;
  Window window = 0;
};

// Picking in the running program: a line drawn with "Linie" is deleted by
// a click on it ("Löschen"), a rectangle is moved by a click on its edge
// ("Verschieben"); what the screen shows follows.
TEST_F(ProgramOnScreen, AClickOnADrawnLineDeletesItAndOnARectangleMovesIt) {
  ASSERT_NE(window, 0u);
  const Origin area = drawingAreaOf(display, window, originOf(display, window));
  ASSERT_GT(area.width, 500u) << "no drawing area";
  ASSERT_GT(area.height, 400u) << "no drawing area";
  ASSERT_FALSE(darkRun(display, area).found()) << "the empty drawing shows an edge";

  // Everything is drawn in the lower left of the area: a command's
  // parameter box lies over the top of the area at its right.
  // "Linie" (Shift+F2): two points, the right button ends it.
  pointerTo(display, area, static_cast<int>(area.width / 2), static_cast<int>(area.height / 2));
  const EdgeRun line = drawThroughTwoPoints(display, window, area, "shift+F2", "[N198] [Linie]",
                                            "Linie", 150, 300, 450, 300);
  ASSERT_TRUE(line.found());
  ASSERT_NEAR(line.y, 300, 50) << "the topmost edge shown is not the line";

  // "Löschen" (Alt+2): the click on the line picks it; confirmed, it goes.
  startCommand(display, window, "alt+2", "[N72] [Löschen]", "Löschen");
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
  const EdgeRun top = drawThroughTwoPoints(display, window, area, "shift+ctrl+F5",
                                           "[N258] [Rechteck]", "Rechteck", 200, 300, 440, 440);
  ASSERT_TRUE(top.found());
  ASSERT_NEAR(top.y, 300, 50) << "the topmost edge shown is not the rectangle's top";
  startCommand(display, window, "F6", "[N206] [Verschieben]", "Verschieben");
  pickAndConfirm(display, area, top, "Verschieben");
  clickAt(display, area, top.x1, top.y);
  clickAt(display, area, top.x1, top.y + 160);
  // The rectangle shows highlighted at its new place for a last "Richtig?".
  ASSERT_TRUE(waitOnDisplay(
      display, [&] { return darkPixels(display, area, top) < (top.x2 - top.x1) / 10; },
      kStepMilliseconds))
      << "the rectangle is not offered at its new place\n" << traceLog();
  xdotool({"click", "1"});
  // Its fill shows below, none is left at its old place. Only the columns
  // of the rectangle count: the command's parameter box may lie over the
  // drawing area beside them.
  const int margin = 3;
  const Origin columns{area.x + top.x1 - margin, area.y,
                       static_cast<unsigned>(top.x2 - top.x1 + 2 * margin + 1), area.height};
  EdgeRun moved;
  ASSERT_TRUE(waitOnDisplay(
      display, [&] { return (moved = findRun(display, columns, top.y + 100, isLight)).found(); },
      kStepMilliseconds))
      << "the rectangle did not move\n" << traceLog();
  moved.x1 += top.x1 - margin;
  moved.x2 += top.x1 - margin;
  const EdgeRun inside{top.y + 5, top.x1, top.x2};
  // The old place is drawn anew after the new one shows.
  EXPECT_TRUE(waitOnDisplay(
      display,
      [&] {
        const EdgeRun left = findRun(display, columns, inside.y, isLight);
        return !left.found() || left.y > inside.y;
      },
      kStepMilliseconds))
      << "the rectangle stays";
  EXPECT_NEAR(moved.x1, top.x1, 3);
  EXPECT_NEAR(moved.x2, top.x2, 3);
  EXPECT_NEAR(moved.x1, top.x1, 2);
  EXPECT_NEAR(moved.x2, top.x2, 2);
}

// Clicks queued while the program is busy (stopped here, as a loaded
// machine holds it) keep the points they were given at: the pointer's
// later motion does not overtake them. "Linie" through two points queued
// one after the other draws the line between them.
TEST_F(ProgramOnScreen, ClicksQueuedWhileTheProgramIsBusyKeepTheirPoints) {
  ASSERT_NE(window, 0u);
  const Origin area = drawingAreaOf(display, window, originOf(display, window));
  ASSERT_GT(area.width, 500u) << "no drawing area";
  ASSERT_GT(area.height, 400u) << "no drawing area";
  pointerTo(display, area, static_cast<int>(area.width / 2), static_cast<int>(area.height / 2));
  startCommand(display, window, "shift+F2", "[N198] [Linie]", "Linie");

  ASSERT_EQ(::kill(program_->pid(), SIGSTOP), 0);
  struct Resume {
    pid_t pid;
    ~Resume() { ::kill(pid, SIGCONT); }
  } resume{program_->pid()};
  clickAt(display, area, 150, 200);
  clickAt(display, area, 450, 200);
  ASSERT_EQ(::kill(program_->pid(), SIGCONT), 0);

  EdgeRun drawn;
  ASSERT_TRUE(waitOnDisplay(display, [&] { return (drawn = darkRun(display, area)).found(); },
                            kStepMilliseconds))
      << "no line through the two queued clicks\n" << traceLog();
  // The points are caught on the grid, each near where it was given.
  EXPECT_NEAR(drawn.y, 200, 50);
  EXPECT_NEAR(drawn.x1, 150, 50);
  EXPECT_NEAR(drawn.x2, 450, 50);
  clickAt(display, area, 10, 10, 3);
}

// Started as a new user without QM_QUM, QM_SHARE and QM_USE, the built
// program reads its shipped files beside itself: the shipped icons, its
// logos and the option files of a parameter box. Its menu pane, a parameter box and a
// question show on the screen as they are drawn.
TEST_F(ProgramOnScreen, FindsItsShippedFilesAndShowsItsPopUpsOnTheScreen) {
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
  const fs::path beside = fs::path(talvo_test::programUnderTest(TALVO_PROGRAM)).parent_path();
  for (const char* logo : {".Intro.xpm", ".Talvo.xpm"})
    EXPECT_TRUE(contains(log, "Die Datei " + (beside / logo).string() + " wird als Bild verwendet"))
        << logo << "\n" << log;
  EXPECT_TRUE(fs::exists(beside / "textur" / "include" / "talvotxt.inc"));

  const Origin frame = originOf(display, window);
  const Origin area = drawingAreaOf(display, window, frame);
  ShownAsDrawn shown;
  // The pane of "Datei".
  std::set<Window> before = viewableWindows(display);
  pointerTo(display, frame, 20, 12);
  xdotool({"click", "1"});
  Window pane = waitForShownPopUp(display, before, &shown);
  ASSERT_NE(pane, 0u) << "no pane of \"Datei\"";
  EXPECT_TRUE(shown.drawnAndShown()) << "the pane of \"Datei\": " << shown;
  const auto escapeUntil =
      std::chrono::steady_clock::now() + talvo_test::scaled(std::chrono::milliseconds(kStepMilliseconds));
  while (viewableWindows(display).count(pane) == 1 && std::chrono::steady_clock::now() < escapeUntil) {
    xdotool({"key", "Escape"});
    waitOnDisplay(display, [&] { return viewableWindows(display).count(pane) == 0; }, 1000);
  }
  ASSERT_EQ(viewableWindows(display).count(pane), 0u) << "the pane of \"Datei\" stays open";

  // The parameter box of "Linie".
  before = viewableWindows(display);
  pointerTo(display, area, static_cast<int>(area.width / 2), static_cast<int>(area.height / 2));
  xdotool({"key", "shift+F2"});
  const Window box = waitForShownPopUp(display, before, &shown);
  ASSERT_NE(box, 0u) << "no parameter box of \"Linie\"";
  EXPECT_TRUE(shown.drawnAndShown()) << "the parameter box: " << shown;
  // Its option lists come from the shipped option files.
  EXPECT_FALSE(contains(traceLog(), "kann nicht gelesen werden")) << traceLog();
  clickAt(display, area, 10, 10, 3);

  // The question of the close request; "Nein" keeps the program.
  before = viewableWindows(display);
  talvo_test::sendDeleteWindow(display, window);
  const Window question = waitForShownPopUp(display, before, &shown);
  ASSERT_NE(question, 0u) << "no question";
  EXPECT_TRUE(shown.drawnAndShown()) << "the question: " << shown;
}

// The client form as a new user reaches it: Ctrl+0 opens "Mandant"; a name
// with quotes, a backslash and a percent sign typed into "Name", F2, "Ja"
// and the chart "DATEV SKR04 Gesellschaften" store client 2 with its
// default rows; client 1 stays current, and the program ends normally.
TEST_F(ProgramOnScreen, CtrlZeroOpensTheClientFormThatStoresANewClient) {
  ASSERT_NE(window, 0u);
  TALVO_REQUIRE_MYSQL(connection);
  const char* kClientOne = "select concat_ws('|', Mandanten_Nr, NAME, KONTENRAHMEN, "
                           "DEBITOR_BIS_KONTO) from mandant where Mandanten_Nr=1";
  const std::vector<std::string> clientOne = talvo_test::rows(connection, kClientOne);
  ASSERT_EQ(clientOne.size(), 1u);
  // The start ends on the new drawing's title ("<version>, <folder>, neu"),
  // set after the connection's.
  ASSERT_TRUE(waitForProgramTitle(
      display, window, [](const std::string& title) { return title.ends_with(", neu"); },
      "the new drawing's title after the start"));

  // Ctrl+0 over the frame, once the frame holds the keyboard focus (a key
  // before is lost).
  const Origin frame = originOf(display, window);
  pointerTo(display, frame, static_cast<int>(frame.width / 2), static_cast<int>(frame.height / 2));
  ASSERT_TRUE(talvo_test::waitForFocusIn(display, window, kXdotoolSeconds)) << "Ctrl+0";
  xdotool({"key", "ctrl+0"}, kXdotoolSeconds);
  const Window form =
      talvo_test::findTopLevel(display, "Mandant", std::chrono::milliseconds(kStepMilliseconds));
  ASSERT_NE(form, 0u) << "Ctrl+0 opened no \"Mandant\": " << talvo_test::mappedWindowTitles(display)
                      << traceLog();
  ASSERT_TRUE(waitOnDisplay(display, [&] { return viewableWindows(display).count(form) == 1; },
                            kStepMilliseconds))
      << "the client form is not mapped";

  // Without a window manager the form gets the keyboard as a click on its
  // frame would give it; the form's focus stands in "Name", its first field
  // that takes input.
  const Origin shown = originOf(display, form);
  pointerTo(display, shown, static_cast<int>(shown.width / 2),
            static_cast<int>(shown.height / 2));
  XSetInputFocus(display, form, RevertToParent, CurrentTime);
  XSync(display, False);
  xdotool({"type", "--delay", "20", "zwei o'neil \"x\" \\ 50%"}, kXdotoolSeconds);
  xdotool({"key", "F2"}, kXdotoolSeconds);

  // "Ja" in "Frage", then the chart in "Sachkontenrahmen" and "Zuweisen".
  const Window question =
      talvo_test::findTopLevel(display, "Frage", std::chrono::milliseconds(kStepMilliseconds));
  ASSERT_NE(question, 0u) << "no question: " << talvo_test::mappedWindowTitles(display)
                          << program_->outputTail();
  ASSERT_TRUE(waitOnDisplay(display, [&] { return viewableWindows(display).count(question) == 1; },
                            kStepMilliseconds));
  ASSERT_TRUE(talvo_test::waitForFocusIn(display, question, kXdotoolSeconds)) << "the question";
  const Origin asked = originOf(display, question);
  pointerTo(display, asked, static_cast<int>(asked.width / 2), 10);
  xdotool({"key", "Return"}, kXdotoolSeconds);
  const Window charts = talvo_test::findTopLevel(display, "Sachkontenrahmen",
                                                 std::chrono::milliseconds(kStepMilliseconds));
  ASSERT_NE(charts, 0u) << "no chart dialog: " << talvo_test::mappedWindowTitles(display)
                        << traceLog();
  ASSERT_TRUE(waitOnDisplay(display, [&] { return viewableWindows(display).count(charts) == 1; },
                            kStepMilliseconds));
  // Its three charts stand one below the other, its buttons in the lowest
  // row with "Zuweisen" first.
  std::vector<std::pair<Window, Origin>> parts;
  collectWindows(display, charts, parts);
  std::vector<Origin> toggles;
  Origin assign;
  for (const auto& [part, place] : parts) {
    if (place.height > 40 || place.width < 20) continue;
    if (place.y > assign.y || (place.y == assign.y && place.x < assign.x)) assign = place;
  }
  for (const auto& [part, place] : parts) {
    if (place.height > 40 || place.width < 20 || place.y >= assign.y - 10) continue;
    int same = 0;
    for (const auto& [other, at] : parts)
      same += at.x == place.x && at.width == place.width && at.height == place.height;
    if (same == 3) toggles.push_back(place);
  }
  std::sort(toggles.begin(), toggles.end(),
            [](const Origin& a, const Origin& b) { return a.y < b.y; });
  ASSERT_EQ(toggles.size(), 3u) << "the three charts of the dialog";
  clickAt(display, toggles[1], 8, static_cast<int>(toggles[1].height / 2));
  clickAt(display, assign, static_cast<int>(assign.width / 2), static_cast<int>(assign.height / 2));

  // The new client and its default rows, read on a connection of this test.
  const std::string kClientTwo =
      "select concat_ws('|', Mandanten_Nr, NAME, KONTENRAHMEN, DEBITOR_BIS_KONTO) from mandant "
      "where Mandanten_Nr=2";
  EXPECT_TRUE(waitOnDisplay(
      display,
      [&] {
        return talvo_test::rows(connection, "select count(*) from anrede where Mandant_Id=2") ==
               std::vector<std::string>{"8"};
      },
      kStepMilliseconds * 2))
      << "client 2 or its default rows were not stored: " << talvo_test::mappedWindowTitles(display)
      << traceLog();
  EXPECT_EQ(talvo_test::rows(connection, kClientTwo),
            std::vector<std::string>{"2|ZWEI O'NEIL \"X\" \\ 50%|SKR_04|69999"});
  EXPECT_EQ(talvo_test::rows(connection, kClientOne), clientOne);
  // Once the new client's rows are written the program reloads the current
  // client, client 1, and titles the window with the connection and it.
  const std::string clientOneName = clientOne[0].substr(2, clientOne[0].find('|', 2) - 2);
  EXPECT_TRUE(waitForProgramTitle(
      display, window,
      [&](const std::string& title) {
        return title.starts_with("Talvo   ") && title.ends_with("   Mandant1: " + clientOneName);
      },
      "the title naming client 1 after the new client was stored"))
      << traceLog();

  // The program ends normally.
  talvo_test::sendDeleteWindow(display, window);
  const Window ending =
      talvo_test::findTopLevel(display, "Frage", std::chrono::milliseconds(kStepMilliseconds));
  ASSERT_NE(ending, 0u) << "the close question: " << talvo_test::mappedWindowTitles(display);
  ASSERT_TRUE(waitOnDisplay(display, [&] { return viewableWindows(display).count(ending) == 1; },
                            kStepMilliseconds));
  ASSERT_TRUE(talvo_test::waitForFocusIn(display, ending, kXdotoolSeconds)) << "the close question";
  const Origin closing = originOf(display, ending);
  pointerTo(display, closing, static_cast<int>(closing.width / 2), 10);
  xdotool({"key", "Return"}, kXdotoolSeconds);
  EXPECT_EQ(program_->exitStatus(kEndMilliseconds), 0)
      << "the end after \"Ja\": " << program_->processesLeft() << program_->outputTail();
}

namespace {

// The leaf windows (no viewable window inside) below `window` with their
// places on the screen.
std::vector<Origin> leafWindows(Display* display, Window window) {
  std::vector<std::pair<Window, Origin>> parts;
  collectWindows(display, window, parts);
  std::vector<Origin> leaves;
  for (const auto& [part, place] : parts) {
    std::vector<std::pair<Window, Origin>> inside;
    collectWindows(display, part, inside);
    if (inside.empty()) leaves.push_back(place);
  }
  return leaves;
}

bool buttonSized(const Origin& place) {
  return place.height >= 18 && place.height <= 40 && place.width >= 20 && place.width <= 200;
}

// The buttons of a window's lowest row of buttons, left to right.
std::vector<Origin> bottomButtons(Display* display, Window window) {
  const std::vector<Origin> leaves = leafWindows(display, window);
  int lowest = -1;
  for (const Origin& place : leaves)
    if (buttonSized(place)) lowest = std::max(lowest, place.y);
  std::vector<Origin> buttons;
  for (const Origin& place : leaves)
    if (buttonSized(place) && std::abs(place.y - lowest) <= 4) buttons.push_back(place);
  std::sort(buttons.begin(), buttons.end(),
            [](const Origin& a, const Origin& b) { return a.x < b.x; });
  return buttons;
}

// The first option menu of a parameter box's shown page: its topmost
// field of a button's height at least 60 pixels wide, right of its label.
Origin firstOptionMenu(Display* display, Window box) {
  Origin found;
  for (const Origin& place : leafWindows(display, box)) {
    if (place.height < 26 || place.height > 36 || place.width < 60) continue;
    if (found.width == 0 || place.y < found.y || (place.y == found.y && place.x < found.x))
      found = place;
  }
  return found;
}

// Waits until the window is no longer viewable.
bool waitUntilGone(Display* display, Window window) {
  return waitOnDisplay(display, [&] { return viewableWindows(display).count(window) == 0; },
                       kStepMilliseconds);
}

void clickMiddle(Display* display, const Origin& part) {
  clickAt(display, part, static_cast<int>(part.width / 2), static_cast<int>(part.height / 2));
}

// A point of the area (area coordinates) that no other shown window
// covers: under a window manager a box may be placed anywhere over the
// area, and a key given with the pointer over it goes to the box. The
// middle when it is free, else a point near a corner or an edge.
std::pair<int, int> uncoveredPointOf(Display* display, Window frame, const Origin& area) {
  const int w = static_cast<int>(area.width), h = static_cast<int>(area.height);
  const std::pair<int, int> candidates[] = {{w / 2, h / 2},     {w / 8, h * 7 / 8},
                                            {w * 7 / 8, h * 7 / 8}, {w / 2, h * 7 / 8},
                                            {w / 8, h / 2},     {w * 7 / 8, h / 2},
                                            {w / 8, h / 8},     {w * 7 / 8, h / 8}};
  std::vector<Origin> others;
  for (Window shown : viewableWindows(display))
    if (shown != frame) others.push_back(originOf(display, shown));
  // A window manager's frame reaches a little beyond its client.
  const int margin = 12, title = 40;
  for (const auto& [x, y] : candidates) {
    const int rootX = area.x + x, rootY = area.y + y;
    const bool covered = std::any_of(others.begin(), others.end(), [&](const Origin& other) {
      return rootX >= other.x - margin && rootX < other.x + static_cast<int>(other.width) + margin &&
             rootY >= other.y - title && rootY < other.y + static_cast<int>(other.height) + margin;
    });
    if (!covered) return {x, y};
  }
  return {w / 2, h / 2};
}

// Gives a key while the pointer stands over a free point of the area. The
// pointer enters the area anew (from just above it), as a user's hand does:
// under a window manager a box that opened took the keyboard focus, and the
// program takes it back when the pointer enters the drawing area. The
// window manager may give the box the focus only after that entry, so the
// hand moves in again, each kPointerEntersAgainMilliseconds, until the frame
// holds the focus.
void keyOverArea(Display* display, Window frame, const Origin& area, const char* key) {
  const auto deadline = std::chrono::steady_clock::now() +
                        std::chrono::seconds(talvo_test::scaledSeconds(kXdotoolSeconds));
  Window focus = 0;
  bool focused = false;
  while (!focused && std::chrono::steady_clock::now() < deadline) {
    const auto [x, y] = uncoveredPointOf(display, frame, area);
    pointerTo(display, area, x, -3);
    pointerTo(display, area, x, y);
    focused = talvo_test::focusReached(display, frame, kPointerEntersAgainMilliseconds, &focus);
  }
  ASSERT_TRUE(focused) << "the keyboard focus to the frame before " << key << ": still at "
                       << focus << " after the pointer entered the drawing area again and again";
  xdotool({"key", key});
}

// The server the program runs on: under the window manager openbox or
// without one, keeping backing store (as Xvfb does by default) or not (as
// scripts/run starts it); every one of them occurs.
struct ServerKind {
  bool manager = true;
  bool backingStore = false;
};

std::string serverKindName(const ::testing::TestParamInfo<ServerKind>& info) {
  return std::string(info.param.manager ? "UnderAWindowManager" : "WithoutAWindowManager") +
         (info.param.backingStore ? "WithBackingStore" : "WithoutBackingStore");
}

void PrintTo(const ServerKind& kind, std::ostream* out) {
  *out << (kind.manager ? "openbox" : "no window manager")
       << (kind.backingStore ? ", backing store" : ", no backing store");
}
}  // namespace

// The program as scripts/run starts it: drawing through GLX, its shipped
// files beside it, on a server of the given kind.
class ProgramWindowsOnScreen : public ::testing::TestWithParam<ServerKind> {
 protected:
  void SetUp() override {
    if (GetParam().manager)
      manager_ = std::make_unique<talvo_test::WindowManager>(server_.name());
    prepareUser();
    setenv("QMSQL_UNIX_PORT", std::getenv("TALVO_TEST_MYSQL_SOCKET"), 1);
    useProgramFolder();
    unsetenv("QM_XLIB");
    program_ = std::make_unique<Program>();
    window = runningWindow(display, *program_);
  }

  // Opens a window with `open` and waits until it is shown as drawn; the
  // window, 0 (a failure naming `what`) when none opened.
  Window opensShownAsDrawn(const char* what, const std::function<void()>& open) {
    const std::set<Window> before = viewableWindows(display);
    open();
    ShownAsDrawn shown;
    const Window opened = waitForShownPopUp(display, before, &shown, window);
    if (opened == 0) {
      ADD_FAILURE() << what << " did not open; windows: " << talvo_test::mappedWindowTitles(display)
                    << "\n" << traceLog();
      return 0;
    }
    EXPECT_TRUE(shown.drawnAndShown()) << what << ": " << shown;
    EXPECT_EQ(offTheScreenVisual(display, opened), "") << what;
    return opened;
  }

  // Waits until the window holds the keyboard focus, as the window manager
  // gives it a new window; without one the test gives it as the user's
  // click on the window would.
  bool focusIn(Window target) {
    if (!GetParam().manager) {
      const Origin place = originOf(display, target);
      pointerTo(display, place, static_cast<int>(place.width / 2),
                static_cast<int>(place.height / 2));
      XSetInputFocus(display, target, RevertToParent, CurrentTime);
      XSync(display, False);
    }
    return talvo_test::waitForFocusIn(display, target, kXdotoolSeconds);
  }

  // Presses Escape, once more each kEscapeAgainMilliseconds (a key before
  // the window takes the keyboard goes elsewhere), until the window is gone;
  // whether it went within a step (all times the wait factor). A pane of a
  // menu takes the keyboard itself; another window is given the focus first.
  bool escapeUntilGone(Window shown, bool pane = false) {
    if (!pane && !focusIn(shown)) return false;
    const auto until =
        std::chrono::steady_clock::now() +
        std::chrono::milliseconds(talvo_test::scaledMilliseconds(kStepMilliseconds));
    const auto gone = [&] { return viewableWindows(display).count(shown) == 0; };
    while (!gone() && std::chrono::steady_clock::now() < until) {
      xdotool({"key", "Escape"});
      waitOnDisplay(display, gone, kEscapeAgainMilliseconds);
    }
    return gone();
  }

  const talvo_test::PrivateDisplay server_{GetParam().backingStore};
  std::unique_ptr<talvo_test::WindowManager> manager_;
  Display* display = server_.display();
  std::unique_ptr<Program> program_;
  Window window = 0;
};

// Every kind of window the program shows is on the screen as it draws it:
// the screen's pixels against the window's own, which are drawn (not one
// colour), and on the screen's default visual and colormap, as a dump of
// the screen reads it. Only the drawing window may have the GLX visual and
// its colormap, announced to the window manager.
TEST_P(ProgramWindowsOnScreen, EveryKindOfWindowIsOnTheScreenAsItIsDrawn) {
  ASSERT_NE(window, 0u);
  EXPECT_EQ(talvo_test::windowManagerRuns(display), GetParam().manager);
  const Origin frame = originOf(display, window);
  const Origin area = drawingAreaOf(display, window, frame);
  ASSERT_GT(area.width, 500u) << "no drawing area";
  EXPECT_TRUE(shownAsDrawn(display, window).drawnAndShown())
      << "the main window: " << shownAsDrawn(display, window);
  std::set<Window> drawing = colormapWindows(display, window);
  drawing.erase(window);
  EXPECT_EQ(offTheScreenVisual(display, window, drawing), "") << "the main window";

  // The first pull-down pane, "Datei".
  const Window pane =
      opensShownAsDrawn("the pane of \"Datei\"", [&] { clickAt(display, frame, 20, 12); });
  EXPECT_TRUE(pane == 0 || escapeUntilGone(pane, true)) << "the pane of \"Datei\" stays";

  // The parameter box of "Linie" and the pane of its first option menu.
  const Window box = opensShownAsDrawn("the parameter box of \"Linie\"", [&] {
    keyOverArea(display, window, area, "shift+F2");
  });
  if (box != 0) {
    const Origin option = firstOptionMenu(display, box);
    EXPECT_GT(option.width, 0u) << "no option menu in the parameter box";
    if (option.width > 0) {
      const Window options = opensShownAsDrawn("the pane of an option menu",
                                               [&] { clickMiddle(display, option); });
      EXPECT_TRUE(options == 0 || escapeUntilGone(options, true)) << "the option pane stays";
    }
    // The end of the command closes its box.
    clickAt(display, area, 10, 10, 3);
    EXPECT_TRUE(waitUntilGone(display, box)) << "the parameter box stays after the command";
  }

  // The question of the close request; "Nein" keeps the program.
  const Window question = opensShownAsDrawn(
      "the question", [&] { talvo_test::sendDeleteWindow(display, window); });
  if (question != 0) {
    const std::vector<Origin> buttons = bottomButtons(display, question);
    ASSERT_GE(buttons.size(), 2u) << "the buttons of the question";
    clickMiddle(display, buttons[1]);
    EXPECT_TRUE(waitUntilGone(display, question)) << "the question stays after \"Nein\"";
  }

  // The client form and a selection list of it (F4 lists the clients).
  const Window form = opensShownAsDrawn("the client form",
                                        [&] { keyOverArea(display, window, area, "ctrl+0"); });
  if (form != 0) {
    const Window list = opensShownAsDrawn("the selection list of the client form", [&] {
      ASSERT_TRUE(focusIn(form));
      xdotool({"key", "F4"});
    });
    EXPECT_TRUE(list == 0 || escapeUntilGone(list)) << "the selection list stays";
    ASSERT_TRUE(focusIn(form));
    xdotool({"key", "F10"});
    EXPECT_TRUE(waitUntilGone(display, form)) << "the client form stays after F10";
  }

  // The drawing chooser of "Laden".
  const Window chooser = opensShownAsDrawn("the drawing chooser",
                                           [&] { keyOverArea(display, window, area, "alt+l"); });
  EXPECT_TRUE(chooser == 0 || escapeUntilGone(chooser)) << "the drawing chooser stays";
  EXPECT_TRUE(program_->running()) << program_->outputTail();
}

// The questions and boxes of commands, on the servers scripts/run starts.
class ProgramCommandsOnScreen : public ProgramWindowsOnScreen {};

// A click on "Nein" or "Ja" of the question whether to save the unnamed
// drawing answers it at the first click (Return answers too, but a user
// who wants "Nein" clicks): "Nein" goes on to the view's chooser without
// saving, "Ja" asks for the name to save under first. The question opens
// under the pointer (over its "Nein"), and the hand moves to the button it
// clicks while the program may still be bringing the question up: the
// program moves the pointer into the question only from outside it, and
// never once the hand has moved it.
TEST_P(ProgramCommandsOnScreen, AClickOnNeinOrJaAnswersTheSaveQuestionAtOnce) {
  ASSERT_NE(window, 0u);
  const Origin frame = originOf(display, window);
  const Origin area = drawingAreaOf(display, window, frame);
  ASSERT_GT(area.width, 500u) << "no drawing area";
  pointerTo(display, area, static_cast<int>(area.width / 2), static_cast<int>(area.height / 2));
  ASSERT_TRUE(drawThroughTwoPoints(display, window, area, "shift+F2", "[N198] [Linie]", "Linie",
                                   150, 120, 450, 120)
                  .found());
  const struct {
    const char* button;
    std::size_t index;
    const char* next;
  } answers[] = {
      {"Nein", 1, "Ansicht Auswahl"},
      {"Ja", 0, "Zeichnung unter neuem Namen speichern."},
  };
  for (const auto& answer : answers) {
    SCOPED_TRACE(answer.button);
    // "Verdeckte Kanten" asks first whether to save the unnamed drawing.
    const Window question = opensShownAsDrawn(
        "the save question", [&] { keyOverArea(display, window, area, "shift+ctrl+v"); });
    ASSERT_NE(question, 0u);
    EXPECT_EQ(programWindowTitle(display, question), "Frage");
    const std::vector<Origin> buttons = bottomButtons(display, question);
    ASSERT_GE(buttons.size(), 2u) << "the buttons of the question";
    clickMiddle(display, buttons[answer.index]);
    const Window next = talvo_test::findTopLevel(display, answer.next,
                                                 std::chrono::milliseconds(kStepMilliseconds));
    ASSERT_NE(next, 0u) << "one click on \"" << answer.button << "\" is not taken; windows: "
                        << talvo_test::mappedWindowTitles(display) << "\n" << traceLog();
    EXPECT_TRUE(waitUntilGone(display, question));
    EXPECT_TRUE(escapeUntilGone(next)) << answer.next << " stays";
  }
  EXPECT_TRUE(program_->running()) << program_->outputTail();
}

// A command's parameter box goes when the command ends: by the right
// button, by Escape over the drawing area or by the next command.
TEST_P(ProgramCommandsOnScreen, ACommandsParameterBoxClosesWhenTheCommandEnds) {
  ASSERT_NE(window, 0u);
  const Origin frame = originOf(display, window);
  const Origin area = drawingAreaOf(display, window, frame);
  ASSERT_GT(area.width, 500u) << "no drawing area";
  enum class End { rightButton, escape, nextCommand };
  const struct {
    const char* key;
    const char* command;
    const char* box;
    End end;
  } commands[] = {
      {"shift+F2", "Linie", "Parameter", End::rightButton},
      {"F8", "Zeichnung horizontal", "Bemaßungsparameter", End::escape},
      {"F7", "Schreiben", "Textparameter", End::nextCommand},
      {"shift+ctrl+F5", "Rechteck", "Flächenparameter", End::escape},
      {"F6", "Verschieben", "Abfrage", End::rightButton},
      {"F3", "Wand", "Wand", End::nextCommand},
  };
  for (const auto& command : commands) {
    SCOPED_TRACE(command.command);
    const Window box = opensShownAsDrawn(command.box, [&] {
      keyOverArea(display, window, area, command.key);
    });
    ASSERT_NE(box, 0u);
    // WM_NAME is Latin-1.
    EXPECT_EQ(programWindowTitle(display, box), talvo_test::encodedAs(command.box, "ISO-8859-1"));
    switch (command.end) {
      case End::rightButton:
        clickAt(display, area, 10, 10, 3);
        break;
      case End::escape:
        keyOverArea(display, window, area, "Escape");
        break;
      case End::nextCommand:
        // "Löschen" opens no box of its own; the right button ends it.
        keyOverArea(display, window, area, "alt+2");
        break;
    }
    EXPECT_TRUE(waitUntilGone(display, box)) << command.box << " stays after the command";
    if (command.end == End::nextCommand) clickAt(display, area, 10, 10, 3);
  }
  EXPECT_TRUE(program_->running()) << program_->outputTail();
}

INSTANTIATE_TEST_SUITE_P(Servers, ProgramWindowsOnScreen,
                         ::testing::Values(ServerKind{true, false}, ServerKind{false, false},
                                           ServerKind{true, true}, ServerKind{false, true}),
                         serverKindName);
INSTANTIATE_TEST_SUITE_P(Servers, ProgramCommandsOnScreen,
                         ::testing::Values(ServerKind{true, false}, ServerKind{false, false}),
                         serverKindName);

// The hint's OK button: the viewable window below `top` that the button's
// background (darkseagreen1) fills for the most part; 0 when none shows.
Window okButtonOf(Display* display, Window top) {
  constexpr unsigned long kOkBackground = 0xC1FFC1;
  std::vector<Window> pending{top};
  while (!pending.empty()) {
    const Window window = pending.back();
    pending.pop_back();
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, window, &root, &parent, &children, &count) != 0 &&
        children != nullptr) {
      pending.insert(pending.end(), children, children + count);
      XFree(children);
    }
    XWindowAttributes attributes{};
    if (window == top || XGetWindowAttributes(display, window, &attributes) == 0 ||
        attributes.map_state != IsViewable || attributes.width > 200 || attributes.height > 100)
      continue;
    XImage* image = XGetImage(display, window, 0, 0, attributes.width, attributes.height,
                              AllPlanes, ZPixmap);
    if (image == nullptr) continue;
    long filled = 0;
    for (int y = 0; y < attributes.height; ++y)
      for (int x = 0; x < attributes.width; ++x)
        filled += (XGetPixel(image, x, y) & 0xFFFFFF) == kOkBackground;
    XDestroyImage(image);
    if (2 * filled > static_cast<long>(attributes.width) * attributes.height) return window;
  }
  return 0;
}

// The start of the program on a server that keeps backing store, under the
// window manager openbox and without one: the hint about that server
// option, shown before the event loop runs, is on the screen as it is
// drawn; closed, the start goes on.
class StartHintOnScreen : public ::testing::TestWithParam<bool> {
 protected:
  const talvo_test::PrivateDisplay server_{true};
  std::unique_ptr<talvo_test::WindowManager> manager_ =
      GetParam() ? std::make_unique<talvo_test::WindowManager>(server_.name()) : nullptr;
  Display* display = server_.display();
};

TEST_P(StartHintOnScreen, TheServerHintIsOnTheScreenAsItIsDrawn) {
  prepareUser();
  setenv("QMSQL_UNIX_PORT", std::getenv("TALVO_TEST_MYSQL_SOCKET"), 1);
  useProgramFolder();
  unsetenv("QM_XLIB");
  Program program;
  const Window hint = talvo_test::findTopLevel(display, "XServer Hinweis",
                                               std::chrono::milliseconds(kStartMilliseconds));
  ASSERT_NE(hint, 0u) << "no hint: " << talvo_test::mappedWindowTitles(display)
                      << program.outputTail();
  ShownAsDrawn shown;
  EXPECT_TRUE(waitOnDisplay(
      display, [&] { return (shown = shownAsDrawn(display, hint)).drawnAndShown(); },
      kStepMilliseconds))
      << "the hint: " << shown;
  EXPECT_EQ(offTheScreenVisual(display, hint), "") << "the hint";
  // OK shows its text at its size, and a click on it answers the hint.
  Window ok = 0;
  EXPECT_TRUE(waitOnDisplay(display, [&] { return (ok = okButtonOf(display, hint)) != 0; },
                            kStepMilliseconds))
      << "no OK button shows in the hint";
  const Origin button = originOf(display, ok);
  if (ok != 0 && button.width >= 24 && button.height >= 16) {
    XTestFakeMotionEvent(display, -1, button.x + static_cast<int>(button.width) / 2,
                         button.y + static_cast<int>(button.height) / 2, CurrentTime);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XFlush(display);
  } else {
    ADD_FAILURE() << "the OK button is " << button.width << "x" << button.height
                  << ", too small for its text";
    talvo_test::sendDeleteWindow(display, hint);
  }
  EXPECT_TRUE(program.waitForTrace("MainLoop (program is running)...", kStartMilliseconds))
      << "the start does not go on after the hint: "
      << talvo_test::mappedWindowTitles(display) << traceLog();
}

INSTANTIATE_TEST_SUITE_P(Displays, StartHintOnScreen, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "UnderAWindowManager" : "WithoutAWindowManager";
                         });
