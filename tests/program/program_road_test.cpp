// The program talvo as a new user meets it: started through the same
// start-up as scripts/run (its own MariaDB server with the data in
// ~/.Talvo/mysql, its own Xvfb without backing store, the QM_* folders
// exported) in a fresh HOME, driven from outside by its windows.
#include "talvo_test.h"  // before the X headers (their macros clash with gtest)
#include "drawing_fixture.h"
#include "grey_pages.h"
#include "program_driver.h"
#include "talvo_test_toolkit.h"

#include <X11/Xlib.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

using talvo_test::contains;

namespace {

// Every step ends well inside ctest's timeout of 300 s: the servers at most
// 60 s, each start at most 120 s, each step after it at most 15 s, all of
// them together at most 270 s; all times the wait factor.
constexpr auto kRoadSeconds = std::chrono::seconds(270);
constexpr int kServersMilliseconds = 60000;
constexpr int kRoadStartMilliseconds = 120000;
constexpr int kRoadStepMilliseconds = 15000;
// The end: the program saves nothing more, but the start-up then stops its
// database and X server, which takes longer on a busy machine.
constexpr int kRoadEndMilliseconds = 60000;
constexpr int kRoadXdotoolSeconds = 10;

// Parts of the menus counted from the top of their panes as their windows
// lie (0 is the line above the entries; separators have no window): "Edit"
// (the second title) > "Maß" > "Automatisch", and "Datei" > "Export" >
// "DXF" and "STL".
constexpr std::size_t kEditTitle = 1;
constexpr std::size_t kDimensionPart = 10;
constexpr std::size_t kAutomaticPart = 9;
constexpr std::size_t kExportPart = 6;
constexpr std::size_t kDxfPart = 2;
constexpr std::size_t kStlPart = 3;
// "Edit" > "Wand" > "Fenster/Tür" > "Erzeuge und verwende Wandöffnungen.".
constexpr std::size_t kWallPart = 7;
constexpr std::size_t kOpeningsPart = 1;
constexpr std::size_t kGeneratePart = 1;

// The parts of the opening generator's dialog top to bottom, left to right:
// its page's tab, a label and an option menu for each size, the choices of
// kind, material and wings, the labelled checks "Anschlag links" and "3D",
// and the buttons. The option menus' entries: the sizes of their files.
constexpr std::size_t kGeneratorParts = 26;
constexpr std::size_t kWidthOption = 2, kHeightOption = 4, kThicknessOption = 6,
                      kCavityOption = 8, kFacingOption = 10;
constexpr std::size_t kDoorPart = 11, kWindowPart = 12, kTwoWingsPart = 17, k3dCheck = 21,
                      kGeneratorOk = 22;
constexpr std::size_t kWidthEntry = 2;         // 101 cm
constexpr std::size_t kDoorHeightEntry = 4;    // 201 cm
constexpr std::size_t kWindowHeightEntry = 3;  // 126 cm
constexpr std::size_t kThicknessEntry = 2;     // 24 cm

std::string roadProgramFolder() { return talvo_test::homeDir() + "/.Talvo"; }
// The program runs in HOME and traces there.
std::string roadTraceLog() { return talvo_test::readFile(talvo_test::homeDir() + "/Talvo.log"); }

// The editor of a typed point, "Bestimmen Sie den nächsten Punkt.": its
// title reaches the window manager in Latin-1.
bool isTypedPointTitle(const std::string& title) {
  return title.starts_with("Bestimmen Sie den n") && title.ends_with("chsten Punkt.");
}

// "Generiere Wandöffnungselement.", its title in Latin-1.
bool isGeneratorTitle(const std::string& title) {
  return title.starts_with("Generiere Wand") && title.ends_with("ffnungselement.");
}

bool isProgramTitle(const std::string& title) {
  return contains(title, "Talvo") || contains(title, "TALVO");
}

// The start-up of scripts/run for the built program, as a new user: no
// display, no server and none of the test's own QM_* folders set.
class ScriptedStart : public talvo_test::ProgramProcess {
 public:
  ScriptedStart()
      : ProgramProcess("/bin/bash", {"-c", "source \"$1\" && talvo_run_program \"$2\"", "start",
                                     std::string(TALVO_SOURCE_DIR) + "/scripts/common.sh",
                                     talvo_test::programUnderTest(TALVO_PROGRAM)},
                       talvo_test::workDir() + "/start") {}

  static void forgetTestEnvironment() {
    for (const char* variable :
         {"DISPLAY", "TALVO_MYSQL_SOCKET", "QMSQL_UNIX_PORT", "QM_QUM", "QM_SHARE", "QM_USE",
          "QM_EXE", "QM_DOC", "QM_IMG", "QM_DAT", "QM_PRO", "QM_IOU", "QM_WOH", "QM_KUB",
          "QM_RBU", "QM_LIB", "QM_MAU", "QM_FAX", "QM_PIC", "QM_MAS", "QM_BAC"})
      unsetenv(variable);
  }
};

// The display the start-up's Xvfb took, once it has written it; "" when it
// did not within the time.
std::string startedDisplay(int milliseconds) {
  const std::string file = roadProgramFolder() + "/xvfb/display";
  const std::string number = talvo_test::waitForRecord(file, milliseconds);
  return number.empty() || number.back() != '\n' ? "" : ":" + number.substr(0, number.size() - 1);
}

// The viewable windows below `window` without viewable children of their
// own (labels, toggles, buttons), top to bottom, left to right, with their
// middles on the screen.
struct Leaf {
  int y, x, middleX, middleY;
};
void collectLeaves(Display* display, Window window, std::vector<Leaf>& leaves) {
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(display, window, &root, &parent, &children, &count)) return;
  bool shownChild = false;
  for (unsigned int i = 0; i < count; ++i) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, children[i], &attributes) ||
        attributes.map_state != IsViewable)
      continue;
    shownChild = true;
    collectLeaves(display, children[i], leaves);
  }
  if (children != nullptr) XFree(children);
  if (shownChild) return;
  XWindowAttributes attributes;
  XGetWindowAttributes(display, window, &attributes);
  Window child = 0;
  int x = 0, y = 0;
  XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
  leaves.push_back({y, x, x + attributes.width / 2, y + attributes.height / 2});
}
std::vector<Leaf> leavesOf(Display* display, Window window) {
  std::vector<Leaf> leaves;
  collectLeaves(display, window, leaves);
  std::sort(leaves.begin(), leaves.end(),
            [](const Leaf& a, const Leaf& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
  return leaves;
}

// The largest viewable window below `top`: the drawing area.
Leaf largestWindow(Display* display, Window top) {
  Leaf best{0, 0, 0, 0};
  long bestArea = 0;
  std::vector<Window> open{top};
  while (!open.empty()) {
    const Window window = open.back();
    open.pop_back();
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count)) continue;
    for (unsigned int i = 0; i < count; ++i) {
      XWindowAttributes attributes;
      if (!XGetWindowAttributes(display, children[i], &attributes) ||
          attributes.map_state != IsViewable)
        continue;
      open.push_back(children[i]);
      const long area = static_cast<long>(attributes.width) * attributes.height;
      Window child = 0;
      int x = 0, y = 0;
      XTranslateCoordinates(display, children[i], DefaultRootWindow(display), 0, 0, &x, &y, &child);
      if (area > bestArea) {
        bestArea = area;
        best = {y, x, x + attributes.width / 2, y + attributes.height / 2};
      }
    }
    if (children != nullptr) XFree(children);
  }
  return best;
}

// One started program with the display of its start-up's Xvfb; every step
// bounded by the test's deadline and named on failure.
class Road {
 public:
  explicit Road(const talvo_test::TestDeadline& deadline) : deadline_(deadline) {}
  ~Road() {
    if (display_ != nullptr) XCloseDisplay(display_);
  }

  // Starts the program through the start-up and waits until its event loop
  // runs; `chart` answers the new client's chart of accounts on the way.
  ::testing::AssertionResult start(bool chart) {
    std::remove((roadProgramFolder() + "/xvfb/display").c_str());
    // The trace of an earlier start holds its "MainLoop" line until this
    // start's program rewrites the file: the start is waited for in its own.
    std::remove((talvo_test::homeDir() + "/Talvo.log").c_str());
    unsetenv("DISPLAY");  // the start-up starts its own server
    program_ = std::make_unique<ScriptedStart>();
    const std::string name = startedDisplay(deadline_.milliseconds(kServersMilliseconds));
    if (name.empty())
      return ::testing::AssertionFailure() << "the servers of the start-up did not come up:\n"
                                           << program_->outputTail();
    display_ = XOpenDisplay(name.c_str());
    if (display_ == nullptr) return ::testing::AssertionFailure() << "cannot open " << name;
    displayName_ = name;
    // Windows of the program come and go between a query and the next look.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    setenv("DISPLAY", name.c_str(), 1);
    std::string failure;
    if (chart) {
      if (!talvo_test::watchStart(
              display_, *program_, "first start until the client's chart of accounts is asked for",
              [&] { return topLevel("Sachkontenrahmen", 0) != 0; }, isProgramTitle,
              [](const std::string&) { return false; },
              std::chrono::milliseconds(deadline_.milliseconds(kRoadStartMilliseconds)), &failure))
        return ::testing::AssertionFailure() << failure << "\ntrace:\n" << roadTraceLog();
      // Three choices above a row of buttons ("Zuweisen", "Abbrechen",
      // "Info"): the user takes the first, SKR 03, and assigns it.
      const std::vector<Leaf> parts = laidOut(topLevel("Sachkontenrahmen", 0), 6);
      std::size_t row = parts.size();
      while (row > 0 && parts[row - 1].y == parts.back().y) --row;
      if (row < 3 || parts.size() - row < 2)
        return ::testing::AssertionFailure() << "the chart dialog's parts are not shown ("
                                             << parts.size() << ")";
      click(parts[row - 3]);
      click(parts[row]);
    }
    // The client's tables are filled ("Mandantenpflege" shows the progress).
    const auto startWindow = [](const std::string& title) {
      return isProgramTitle(title) || title == "Sachkontenrahmen" || title == "Mandantenpflege";
    };
    if (!talvo_test::watchStart(
            display_, *program_, "start until the event loop runs",
            [] { return contains(roadTraceLog(), "MainLoop (program is running)..."); },
            startWindow, [](const std::string&) { return false; },
            std::chrono::milliseconds(deadline_.milliseconds(kRoadStartMilliseconds)), &failure))
      return ::testing::AssertionFailure() << failure << "\ntrace:\n" << roadTraceLog();
    // The main window, not the start-up logo ("Initialisiere Talvo, ...").
    main_ = topLevel([](const std::string& title) {
      return isProgramTitle(title) && !contains(title, "Initialisiere");
    }, kRoadStepMilliseconds);
    if (main_ == 0)
      return ::testing::AssertionFailure() << "the main window: " << titles();
    // It may be mapped after the loop starts: its menu bar's titles shown.
    if (laidOut(main_, 13).size() < 13)
      return ::testing::AssertionFailure() << "the main window is not shown: " << titles();
    return ::testing::AssertionSuccess();
  }

  talvo_test::ProgramProcess& program() { return *program_; }
  Display* display() const { return display_; }

  // The window manager openbox on the start-up's display from now on, as a
  // desktop has one: boxes get the keyboard focus from it, some time after
  // they are shown. Then the main window takes the focus.
  ::testing::AssertionResult manage() {
    manager_ = std::make_unique<talvo_test::WindowManager>(displayName_);
    return focusMainWindow();
  }

  // Clicks the title bar the window manager gives the main window and moves
  // the pointer into the drawing area, as a hand does, until the main
  // window holds the keyboard focus: the window manager gives it on the
  // click (at its start it gives it to none of the windows it finds; later
  // to a box when that is shown), the program takes it when the pointer
  // enters the area.
  ::testing::AssertionResult focusMainWindow() {
    const auto until = std::chrono::steady_clock::now() + stepBound(kRoadStepMilliseconds);
    while (!talvo_test::focusReached(display_, main_, 0) &&
           std::chrono::steady_clock::now() < until) {
      clickTitleBar();
      const Leaf area = largestWindow(display_, main_);
      pointTo(area.middleX, area.middleY);
      talvo_test::focusReached(display_, main_, 1000);
    }
    if (!talvo_test::focusReached(display_, main_, 0))
      return ::testing::AssertionFailure() << "the main window does not get the keyboard focus; "
                                           << pointerState();
    return ::testing::AssertionSuccess();
  }
  std::string titles() { return talvo_test::mappedWindowTitles(display_); }

  Window topLevel(const std::function<bool(const std::string&)>& titled, int milliseconds) {
    return talvo_test::findTopLevel(display_, titled,
                                    std::chrono::milliseconds(deadline_.milliseconds(milliseconds)));
  }
  Window topLevel(const std::string& title, int milliseconds) {
    return topLevel([&title](const std::string& shown) { return shown == title; }, milliseconds);
  }
  // Waits until a window titled `title` is shown (viewable: a chooser once
  // closed stays as a window); that window, 0 when none is.
  Window shown(const std::string& title, int milliseconds) {
    const auto until = std::chrono::steady_clock::now() + stepBound(milliseconds);
    for (;;) {
      for (const talvo_test::ShownWindow& window : talvo_test::shownWindows(display_))
        if (window.title == title) return window.window;
      if (std::chrono::steady_clock::now() >= until) return 0;
      talvo_test::findTopLevel(display_, "", std::chrono::milliseconds(50));
    }
  }

  // Waits until no window titled `title` is shown; whether none is.
  bool gone(const std::string& title, int milliseconds) {
    const auto until = std::chrono::steady_clock::now() + stepBound(milliseconds);
    for (;;) {
      const std::vector<talvo_test::ShownWindow> shown = talvo_test::shownWindows(display_);
      if (std::none_of(shown.begin(), shown.end(),
                       [&](const talvo_test::ShownWindow& window) { return window.title == title; }))
        return true;
      if (std::chrono::steady_clock::now() >= until) return false;
      talvo_test::findTopLevel(display_, "", std::chrono::milliseconds(50));
    }
  }

  // The leaves of `window` once there are `count` of them and two looks
  // find them in the same places (a window is mapped before its children
  // are laid out, and a busy program may lay them out again after).
  std::vector<Leaf> laidOut(Window window, std::size_t count) {
    std::vector<Leaf> parts, before;
    const auto until = std::chrono::steady_clock::now() +
                       talvo_test::scaled(std::chrono::milliseconds(
                           deadline_.milliseconds(kRoadStepMilliseconds)));
    while (((parts = leavesOf(display_, window)).size() < count || !sameLeaves(parts, before)) &&
           std::chrono::steady_clock::now() < until) {
      before = parts;
      talvo_test::findTopLevel(display_, "", std::chrono::milliseconds(50));  // the next change
    }
    return parts;
  }
  static bool sameLeaves(const std::vector<Leaf>& a, const std::vector<Leaf>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const Leaf& x, const Leaf& y) {
      return x.x == y.x && x.y == y.y && x.middleX == y.middleX && x.middleY == y.middleY;
    });
  }

  // A step's bound within the test's deadline, times the wait factor.
  std::chrono::milliseconds stepBound(int milliseconds) const {
    return talvo_test::scaled(std::chrono::milliseconds(deadline_.milliseconds(milliseconds)));
  }

  void pointTo(int x, int y) {
    talvo_test::movePointer(display_, x, y, deadline_.seconds(kRoadXdotoolSeconds));
  }
  void click(const Leaf& at, const char* button = "1") {
    pointTo(at.middleX, at.middleY);
    talvo_test::xdotool({"click", button}, deadline_.seconds(kRoadXdotoolSeconds));
  }
  void keys(const std::string& keys) {
    talvo_test::xdotool({"key", keys}, deadline_.seconds(kRoadXdotoolSeconds));
  }

  // Gives the menu accelerator `keys` over the drawing area, then clicks at
  // each point (offsets from the area's middle) and ends the command with
  // button 3; waits until the command history holds `entry`.
  ::testing::AssertionResult draw(const std::string& keys,
                                  const std::vector<std::pair<int, int>>& points,
                                  const std::string& entry) {
    const Leaf area = largestWindow(display_, main_);
    pointTo(area.middleX, area.middleY);
    this->keys(keys);
    for (const auto& [dx, dy] : points) click({0, 0, area.middleX + dx, area.middleY + dy});
    click({0, 0, area.middleX + points.back().first, area.middleY + points.back().second}, "3");
    return inHistory(keys, entry);
  }

  // Waits until the command history holds `entry` (given by `keys`).
  ::testing::AssertionResult inHistory(const std::string& keys, const std::string& entry) {
    const std::string history = roadProgramFolder() + "/Talvo.cmd_history";
    if (!talvo_test::waitForFileState(
            history, [&] { return contains(talvo_test::readFile(history), entry); },
            deadline_.milliseconds(kRoadStepMilliseconds)))
      return ::testing::AssertionFailure() << keys << ": no " << entry << " in the history:\n"
                                           << talvo_test::readFile(history);
    return ::testing::AssertionSuccess();
  }

  // Gives the menu accelerator `keys` over the drawing area and waits
  // until the command history holds `entry`.
  ::testing::AssertionResult command(const std::string& keys, const std::string& entry) {
    const Leaf area = largestWindow(display_, main_);
    pointTo(area.middleX, area.middleY);
    this->keys(keys);
    return inHistory(keys, entry);
  }

  // Gives a point of the running command as a user types it over the
  // drawing area: the first character opens the editor "Bestimmen Sie den
  // nächsten Punkt.", the rest goes there once it waits, and one Return
  // takes the point, closing the editor.
  ::testing::AssertionResult typePoint(const std::string& text, bool overMiddle = true) {
    if (overMiddle) {
      const Leaf area = largestWindow(display_, main_);
      pointTo(area.middleX, area.middleY);
    }
    talvo_test::xdotool({"type", text.substr(0, 1)}, deadline_.seconds(kRoadXdotoolSeconds));
    const Window editor = topLevel(isTypedPointTitle, kRoadStepMilliseconds);
    if (editor == 0 || !talvo_test::waitForFocusIn(display_, editor,
                                                   deadline_.seconds(kRoadXdotoolSeconds)))
      return ::testing::AssertionFailure() << text << ": no editor waits for the point; windows: "
                                           << titles();
    talvo_test::xdotool({"type", "--delay", "20", text.substr(1)},
                        deadline_.seconds(kRoadXdotoolSeconds));
    keys("Return");
    const auto until = std::chrono::steady_clock::now() + stepBound(kRoadStepMilliseconds);
    while (talvo_test::viewableTopLevels(display_).count(editor) != 0 &&
           std::chrono::steady_clock::now() < until)
      talvo_test::findTopLevel(display_, "", std::chrono::milliseconds(50));  // the next change
    if (talvo_test::viewableTopLevels(display_).count(editor) != 0)
      return ::testing::AssertionFailure() << text << ": the editor stays open after one Return";
    return ::testing::AssertionSuccess();
  }

  // Types a point of the running command over the drawing area at typing
  // speed, 50 ms a key, and Return right after, without waiting for the
  // editor its first key opens; then waits until the editor is gone and the main
  // window holds the keyboard focus again, in two looks alike. The main
  // window takes the focus first (a command's parameter box got it). A
  // point that arrived short is refused with a notice the trace keeps.
  ::testing::AssertionResult typePointAtSpeed(const std::string& text) {
    if (auto focused = focusMainWindow(); !focused) return focused << " (" << text << ")";
    const std::size_t traceBefore = traceSize();
    talvo_test::xdotool({"type", "--delay", "50", text}, deadline_.seconds(kRoadXdotoolSeconds));
    keys("Return");
    const auto taken = [&] {
      for (const talvo_test::ShownWindow& shown : talvo_test::shownWindows(display_))
        if (isTypedPointTitle(shown.title)) return false;
      return talvo_test::focusReached(display_, main_, 0);
    };
    const auto until = std::chrono::steady_clock::now() + stepBound(kRoadStepMilliseconds);
    int looks = 0;
    while (looks < 2 && std::chrono::steady_clock::now() < until) {
      looks = taken() ? looks + 1 : 0;
      talvo_test::findTopLevel(display_, "", std::chrono::milliseconds(100));  // the next change
    }
    if (looks < 2)
      return ::testing::AssertionFailure() << text << " typed at 50 ms a key: the editor of the "
                                           << "point stays open or keeps the focus; windows: "
                                           << titles() << "\nthe trace's end:\n" << traceEnd();
    if (roadTraceLog().find("falsche Anzahl Parameter", traceBefore) != std::string::npos)
      return ::testing::AssertionFailure() << text << " typed at 50 ms a key arrived short:\n"
                                           << traceEnd();
    return ::testing::AssertionSuccess();
  }

  // Return to the question "Frage" once the program waits for the answer
  // there ("Ja", its first button, has the focus).
  ::testing::AssertionResult answerQuestionWithReturn(const char* step) {
    const Window question = topLevel("Frage", kRoadStepMilliseconds);
    if (question == 0)
      return ::testing::AssertionFailure() << step << ": no question; windows: " << titles();
    if (!talvo_test::waitForFocusIn(display_, question, deadline_.seconds(kRoadXdotoolSeconds)) ||
        !pointInto(question))
      return ::testing::AssertionFailure() << step << ": the question not waiting; "
                                           << pointerState();
    keys("Return");
    if (!gone(question, kRoadStepMilliseconds))
      return ::testing::AssertionFailure() << step << ": the question stays after Return";
    return ::testing::AssertionSuccess();
  }

  // Waits until the status line at the main window's foot shows a notice
  // of the orange kind ("...Taste" on orange, as a save refused shows it).
  ::testing::AssertionResult noticeShown() {
    const auto orange = [](unsigned long p) {
      const unsigned long r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
      return r > 230 && g > 140 && g < 190 && b < 40;
    };
    const auto shown = [&] {
      XWindowAttributes attributes;
      if (XGetWindowAttributes(display_, main_, &attributes) == 0 || attributes.height < 60)
        return false;
      XImage* image = XGetImage(display_, main_, 0, attributes.height - 60,
                                static_cast<unsigned>(attributes.width), 60, AllPlanes, ZPixmap);
      if (image == nullptr) return false;
      int count = 0;
      for (int y = 0; y < 60; ++y)
        for (int x = 0; x < attributes.width; ++x) count += orange(XGetPixel(image, x, y)) ? 1 : 0;
      XDestroyImage(image);
      return count > 500;
    };
    const auto until = std::chrono::steady_clock::now() + stepBound(kRoadStepMilliseconds);
    while (!shown()) {
      if (std::chrono::steady_clock::now() >= until)
        return ::testing::AssertionFailure() << "no notice in the status line; windows: "
                                             << titles();
      talvo_test::findTopLevel(display_, "", std::chrono::milliseconds(100));  // the next change
    }
    return ::testing::AssertionSuccess();
  }
  static std::size_t traceSize() { return roadTraceLog().size(); }

  // A click on the title bar the window manager gives the main window.
  void clickTitleBar() {
    XWindowAttributes attributes;
    Window child = 0;
    int x = 0, y = 0;
    if (XGetWindowAttributes(display_, main_, &attributes) == 0) return;
    XTranslateCoordinates(display_, main_, DefaultRootWindow(display_), attributes.width / 2, 0,
                          &x, &y, &child);
    click({0, 0, x, y - 8});
  }

  // Clicks the main window's title bar until the window manager has given
  // the keyboard focus to the main window itself, as it does when a box
  // of it closes: a key given now goes to the window's shell, not to the
  // drawing window.
  ::testing::AssertionResult focusOnTheMainWindowItself() {
    const auto until = std::chrono::steady_clock::now() + stepBound(kRoadStepMilliseconds);
    Window focus = 0;
    int revert = 0;
    for (;;) {
      clickTitleBar();
      talvo_test::findTopLevel(display_, "", std::chrono::milliseconds(200));  // the next change
      XGetInputFocus(display_, &focus, &revert);
      if (focus == main_) return ::testing::AssertionSuccess();
      if (std::chrono::steady_clock::now() >= until)
        return ::testing::AssertionFailure() << "the focus stays at " << focus
                                             << ", not the main window " << main_;
    }
  }

  // The right button over the drawing area's middle: ends the running command.
  void endCommand() {
    const Leaf area = largestWindow(display_, main_);
    click(area, "3");
  }

  // `keys` over the drawing area's middle.
  void keysOverDrawing(const std::string& keys) {
    const Leaf area = largestWindow(display_, main_);
    pointTo(area.middleX, area.middleY);
    this->keys(keys);
  }

  // "j" over the drawing area: "Ja" to the question the status line asks
  // ("... JA|NEIN|Esc"); the key waits in the queue until it is asked.
  void answerYes() { keysOverDrawing("j"); }

  // Clicks "Datei", the first title of the menu bar, and then part `entry`
  // of its pane, counted from the top (0 lies above the entries, then
  // "Neu", "Laden", "Speichern").
  ::testing::AssertionResult fileMenu(std::size_t entry) { return menu(0, {entry}); }

  // Clicks title `title` of the menu bar, counted from the left, and then
  // part path[0] of its pane, counted from the top as the pane's windows
  // lie; each further part is one of the pane the part before opened. The
  // main window may still move after it is shown (without a window manager
  // the program places it itself): the title is looked for where the
  // window stands at each click, and the click is given again each time a
  // second passes without a pane.
  ::testing::AssertionResult menu(std::size_t title, const std::vector<std::size_t>& path) {
    std::set<unsigned long> before = talvo_test::viewableTopLevels(display_);
    Window pane = 0;
    Leaf at{0, 0, 0, 0};
    const auto until = std::chrono::steady_clock::now() +
                       talvo_test::scaled(std::chrono::milliseconds(
                           deadline_.milliseconds(kRoadStepMilliseconds)));
    while (pane == 0 && std::chrono::steady_clock::now() < until) {
      const std::vector<Leaf> titles = menuTitles();
      if (titles.size() <= title)
        return ::testing::AssertionFailure() << "the menu bar shows " << titles.size()
                                             << " titles";
      at = titles[title];
      click(at);
      pane = newPane(before, std::min(until, std::chrono::steady_clock::now() +
                                                 talvo_test::scaled(std::chrono::seconds(1))));
    }
    for (std::size_t step = 0; step < path.size(); ++step) {
      if (pane == 0)
        return ::testing::AssertionFailure()
               << "no pane after a click at " << at.middleX << "," << at.middleY << " (step "
               << step << "); " << pointerState() << "; windows: " << titles()
               << "\ntrace:\n" << roadTraceLog();
      const std::vector<Leaf> entries = laidOut(pane, path[step] + 1);
      if (entries.size() <= path[step])
        return ::testing::AssertionFailure() << "the pane of step " << step << " shows "
                                             << entries.size() << " parts";
      before = talvo_test::viewableTopLevels(display_);
      at = entries[path[step]];
      click(at);
      if (step + 1 < path.size())
        pane = newPane(before, std::chrono::steady_clock::now() + stepBound(kRoadStepMilliseconds));
      else if (auto taken = lastEntryTaken(pane, path[step]); !taken)
        return taken;
    }
    return ::testing::AssertionSuccess();
  }

  // Waits until the pane of a menu's last entry `entry`, just clicked, is
  // gone, as it goes once the entry takes the click; a click the pane took
  // before it was ready for it leaves it shown: the entry is clicked
  // again, looked up anew, each second it stays.
  ::testing::AssertionResult lastEntryTaken(Window pane, std::size_t entry) {
    const auto until = std::chrono::steady_clock::now() + stepBound(kRoadStepMilliseconds);
    while (!gone(pane, 1000)) {
      const std::vector<Leaf> entries = leavesOf(display_, pane);
      if (entries.size() <= entry && gone(pane, 0)) break;
      if (std::chrono::steady_clock::now() >= until || entries.size() <= entry)
        return ::testing::AssertionFailure() << "the menu's pane stays after a click on its entry "
                                             << entry << "; " << pointerState();
      click(entries[entry]);
    }
    return ::testing::AssertionSuccess();
  }

  // The titles of the menu bar: the top row of the main window's parts.
  std::vector<Leaf> menuTitles() {
    std::vector<Leaf> row = leavesOf(display_, main_);
    if (!row.empty()) {
      const int top = row.front().y;
      row.erase(std::remove_if(row.begin(), row.end(), [top](const Leaf& l) { return l.y != top; }),
                row.end());
    }
    return row;
  }

  // A pane: a window that no window manager would place, shown after `before`.
  Window newPane(const std::set<unsigned long>& before,
                 std::chrono::steady_clock::time_point until) {
    while (true) {
      for (const unsigned long shown : talvo_test::viewableTopLevels(display_)) {
        XWindowAttributes attributes;
        if (before.count(shown) == 0 && XGetWindowAttributes(display_, shown, &attributes) &&
            attributes.override_redirect)
          return shown;
      }
      if (std::chrono::steady_clock::now() >= until) return 0;
      talvo_test::findTopLevel(display_, "", std::chrono::milliseconds(50));  // the next change
    }
  }

  // Moves the pointer to the middle of `window`'s top, looked up anew until
  // the pointer stands over the window (a busy program may place it again
  // after it was shown); whether it does within the step.
  bool pointInto(Window window) {
    const auto until = std::chrono::steady_clock::now() +
                       talvo_test::scaled(std::chrono::milliseconds(
                           deadline_.milliseconds(kRoadStepMilliseconds)));
    for (;;) {
      XWindowAttributes attributes;
      Window child = 0;
      int x = 0, y = 0;
      if (XGetWindowAttributes(display_, window, &attributes) == 0) return false;
      XTranslateCoordinates(display_, window, DefaultRootWindow(display_), attributes.width / 2,
                            10, &x, &y, &child);
      pointTo(x, y);
      Window root = 0, under = 0;
      int rootX = 0, rootY = 0, windowX = 0, windowY = 0;
      unsigned int mask = 0;
      XQueryPointer(display_, DefaultRootWindow(display_), &root, &under, &rootX, &rootY,
                    &windowX, &windowY, &mask);
      // Under a window manager the root's child is the frame around it.
      if (under == window || talvo_test::clientWindowOf(display_, under) == window) return true;
      if (std::chrono::steady_clock::now() >= until) return false;
      talvo_test::findTopLevel(display_, "", std::chrono::milliseconds(50));  // the next change
    }
  }

  // Where the pointer stands (the top-level window under it and its title)
  // and whether some client holds the pointer grabbed.
  std::string pointerState() {
    Window root = 0, child = 0;
    int x = 0, y = 0, windowX = 0, windowY = 0;
    unsigned int mask = 0;
    XQueryPointer(display_, DefaultRootWindow(display_), &root, &child, &x, &y, &windowX,
                  &windowY, &mask);
    char* name = nullptr;
    std::string under = child == 0 ? "the root" : "window " + std::to_string(child);
    if (child != 0 && XFetchName(display_, child, &name) != 0 && name != nullptr) {
      under += " \"" + std::string(name) + "\"";
      XFree(name);
    }
    const int grab = XGrabPointer(display_, DefaultRootWindow(display_), False, 0, GrabModeAsync,
                                  GrabModeAsync, None, None, CurrentTime);
    if (grab == GrabSuccess) XUngrabPointer(display_, CurrentTime);
    XSync(display_, False);
    return "the pointer at " + std::to_string(x) + "," + std::to_string(y) + " over " + under +
           (child == main_ ? " (the main window)" : "") +
           (grab == AlreadyGrabbed ? ", grabbed by the program" : ", not grabbed");
  }

  // Opens the file chooser titled `title` with part `entry` of "Datei",
  // types `path` into its selection field and gives Return.
  ::testing::AssertionResult choose(std::size_t entry, const std::string& title,
                                    const std::string& path) {
    if (auto opened = fileMenu(entry); !opened) return opened;
    return fillChooser(title, path);
  }

  // Types `path` into the selection field of the file chooser titled
  // `title` once it is shown, and gives Return.
  ::testing::AssertionResult fillChooser(const std::string& title, const std::string& path) {
    const Window chooser = topLevel(title, kRoadStepMilliseconds);
    if (chooser == 0)
      return ::testing::AssertionFailure() << "no window \"" << title << "\"; windows: "
                                           << titles();
    // The selection field is the lowest part of the box; the window takes
    // the keyboard focus as a window manager would give it. A click gives
    // the field the focus, Ctrl+/ selects all of its text, and the typed
    // path takes the selection's place. (Three clicks select it only within
    // the toolkit's multi-click time: a busy X server parts them into
    // single clicks, and the path went into the proposed one.)
    const std::vector<Leaf> parts = laidOut(chooser, 4);
    if (parts.empty()) return ::testing::AssertionFailure() << title << ": no parts shown";
    talvo_test::focusWhenViewable(display_, chooser, deadline_.seconds(kRoadXdotoolSeconds));
    click(parts.back());
    this->keys("ctrl+slash");
    talvo_test::xdotool({"type", path}, deadline_.seconds(kRoadXdotoolSeconds));
    this->keys("Return");
    return ::testing::AssertionSuccess();
  }

  // "Datei", "Speichern" under `stem` through the save dialog; waits until
  // the drawing's index is written.
  ::testing::AssertionResult saveAs(const std::string& stem) {
    if (auto chosen = choose(3, "Zeichnung unter neuem Namen speichern.", stem); !chosen)
      return chosen;
    const std::string index = stem + ".iii";
    if (!talvo_test::waitForFileState(index, [&] { return talvo_test::fileExists(index); },
                                      deadline_.milliseconds(kRoadStepMilliseconds)))
      return ::testing::AssertionFailure() << "not saved as " << stem << "; windows: " << titles()
                                           << "\nthe trace's end:\n" << traceEnd() << "\noutput:\n"
                                           << program_->outputTail();
    return ::testing::AssertionSuccess();
  }

  // The last lines of the program's trace (an error window's text is there).
  static std::string traceEnd() {
    const std::string trace = roadTraceLog();
    return trace.substr(trace.size() > 3000 ? trace.size() - 3000 : 0);
  }

  // The close request, then "Ja" of the close question; the program and the
  // start-up end with status 0. No window titled `absent` may be shown
  // beside the question.
  ::testing::AssertionResult close(const std::string& absent = "") {
    talvo_test::sendDeleteWindow(display_, main_);
    const Window question = topLevel("Frage", kRoadStepMilliseconds);
    if (question == 0)
      return ::testing::AssertionFailure() << "the close question: " << titles();
    for (const talvo_test::ShownWindow& shown : talvo_test::shownWindows(display_))
      if (!absent.empty() && shown.title == absent)
        return ::testing::AssertionFailure() << "\"" << absent << "\" beside the close question";
    // "Return" once the program waits for the answer: it gives the question
    // the keyboard focus then. Earlier, on a busy machine, the key goes to
    // the window that had the focus, or answers a question the program
    // does not wait on yet and is dropped.
    if (!talvo_test::waitForFocusIn(display_, question, deadline_.seconds(kRoadXdotoolSeconds)))
      return ::testing::AssertionFailure() << "the close question not waiting: " << titles();
    // The pointer over the question where it stands once placed (the
    // program's focus follows the pointer inside its windows).
    if (!pointInto(question))
      return ::testing::AssertionFailure() << "the pointer does not reach the close question; "
                                           << pointerState();
    // The start-up stops its X server after the program: it may be gone
    // before xdotool has sent the key's release and ends with an error. The
    // program's end with status 0 below tells whether the key was taken.
    XCloseDisplay(display_);
    display_ = nullptr;
    const int seconds = talvo_test::scaledSeconds(deadline_.seconds(kRoadXdotoolSeconds));
    const int ignored = std::system(("timeout " + std::to_string(seconds) + " xdotool key Return")
                                        .c_str());
    (void)ignored;
    const int bound = deadline_.milliseconds(kRoadEndMilliseconds);
    const int status = program_->exitStatus(bound);
    if (status == -1) {
      return ::testing::AssertionFailure()
             << "the end after \"Ja\": still running after "
             << talvo_test::scaledMilliseconds(bound) << " ms; its processes:\n"
             << program_->processesLeft() << "the trace's end:\n"
             << traceEnd() << "\noutput:\n"
             << program_->outputTail();
    }
    if (status != 0)
      return ::testing::AssertionFailure() << "the end after \"Ja\": status " << status << "\n"
                                           << program_->outputTail();
    return ::testing::AssertionSuccess();
  }

  // Where the model's plan shows on the screen once the drawing is fitted
  // into the drawing area ("Fens" > "Zeichnung einpassen.", F4): the outer
  // faces of walls running round `low`-`high` (model metres) are the
  // outermost dark pixels of a row and a column a little off the area's
  // middle (its middle row and column carry the grid's points).
  struct PlanView {
    double left = 0, bottom = 0, pixelsPerMetre = 0;
    int x(double metres) const { return static_cast<int>(std::lround(left + metres * pixelsPerMetre)); }
    int y(double metres) const {
      return static_cast<int>(std::lround(bottom - metres * pixelsPerMetre));
    }
  };
  ::testing::AssertionResult fittedPlan(double lowX, double lowY, double highX, double highY,
                                        PlanView& view) {
    keysOverDrawing("F4");
    const Leaf area = largestWindow(display_, main_);
    const int width = 2 * (area.middleX - area.x), height = 2 * (area.middleY - area.y);
    // The fitted plan is drawn again after the key: two looks alike.
    std::array<int, 4> edges{}, before{-1, -1, -1, -1};
    const auto until = std::chrono::steady_clock::now() +
                       talvo_test::scaled(std::chrono::milliseconds(
                           deadline_.milliseconds(kRoadStepMilliseconds)));
    for (;;) {
      XImage* image = XGetImage(display_, DefaultRootWindow(display_), area.x, area.y,
                                static_cast<unsigned>(width), static_cast<unsigned>(height),
                                AllPlanes, ZPixmap);
      if (image == nullptr) return ::testing::AssertionFailure() << "the drawing area's pixels";
      const auto dark = [image](int x, int y) {
        const unsigned long p = XGetPixel(image, x, y);
        return ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 150;
      };
      const int row = height / 2 + 7, column = width / 2 + 7;
      edges = {-1, -1, -1, -1};
      for (int x = 0; x < width; ++x)
        if (dark(x, row)) edges[1] = x, edges[0] = edges[0] < 0 ? x : edges[0];
      for (int y = 0; y < height; ++y)
        if (dark(column, y)) edges[3] = y, edges[2] = edges[2] < 0 ? y : edges[2];
      XDestroyImage(image);
      if (edges == before && edges[0] >= 0 && edges[2] >= 0) break;
      if (std::chrono::steady_clock::now() >= until)
        return ::testing::AssertionFailure() << "the fitted plan's walls are not seen";
      before = edges;
      talvo_test::findTopLevel(display_, "", std::chrono::milliseconds(200));  // the next redraw
    }
    view.pixelsPerMetre = (edges[1] - edges[0]) / (highX - lowX);
    view.left = area.x + edges[0] - lowX * view.pixelsPerMetre;
    view.bottom = area.y + edges[3] + lowY * view.pixelsPerMetre;
    const double upright = (edges[3] - edges[2]) / (highY - lowY);
    if (std::fabs(upright - view.pixelsPerMetre) > 2)
      return ::testing::AssertionFailure() << "the plan is not drawn to one scale: "
                                           << view.pixelsPerMetre << " and " << upright
                                           << " pixels a metre";
    return ::testing::AssertionSuccess();
  }

  // A point of the running command typed as `text` with the pointer over
  // (x, y) of the screen: commands that pick an entity pick it there.
  ::testing::AssertionResult typePointOver(const std::string& text, int x, int y) {
    pointTo(x, y);
    return typePoint(text, false);
  }

  // Clicks the option menu `option` and then entry `entry` of the pane it
  // opens, counted from the top.
  ::testing::AssertionResult chooseOption(const Leaf& option, std::size_t entry) {
    const std::set<unsigned long> before = talvo_test::viewableTopLevels(display_);
    click(option);
    const Window pane = newPane(before, std::chrono::steady_clock::now() +
                                            talvo_test::scaled(std::chrono::milliseconds(
                                                deadline_.milliseconds(kRoadStepMilliseconds))));
    if (pane == 0)
      return ::testing::AssertionFailure() << "no pane of the option menu at " << option.middleX
                                           << "," << option.middleY << "; " << pointerState();
    // A click the pane takes before it is ready for it leaves it shown:
    // the entry is clicked again, looked up anew, each second it stays.
    const auto until = std::chrono::steady_clock::now() +
                       talvo_test::scaled(std::chrono::milliseconds(
                           deadline_.milliseconds(kRoadStepMilliseconds)));
    while (std::chrono::steady_clock::now() < until) {
      const std::vector<Leaf> entries = laidOut(pane, entry + 1);
      if (talvo_test::viewableTopLevels(display_).count(pane) == 0) break;
      if (entries.size() <= entry)
        return ::testing::AssertionFailure() << "the option menu at " << option.middleX << ","
                                             << option.middleY << " shows " << entries.size()
                                             << " entries";
      click(entries[entry]);
      if (gone(pane, 1000)) return ::testing::AssertionSuccess();
    }
    if (!gone(pane, 0))
      return ::testing::AssertionFailure() << "the option menu's pane stays after the choice; "
                                           << pointerState();
    return ::testing::AssertionSuccess();
  }
  // Waits until `window` is no longer shown; whether it is not.
  bool gone(Window window, int milliseconds) {
    const auto until = std::chrono::steady_clock::now() +
                       talvo_test::scaled(std::chrono::milliseconds(deadline_.milliseconds(milliseconds)));
    while (talvo_test::viewableTopLevels(display_).count(window) != 0) {
      if (std::chrono::steady_clock::now() >= until) return false;
      talvo_test::findTopLevel(display_, "", std::chrono::milliseconds(50));  // the next change
    }
    return true;
  }

  // Waits until the command history holds `entry` after its first `from`
  // bytes.
  ::testing::AssertionResult inHistory(const std::string& entry, std::size_t from) {
    const std::string history = roadProgramFolder() + "/Talvo.cmd_history";
    const auto holds = [&] {
      const std::string text = talvo_test::readFile(history);
      return text.size() > from && text.find(entry, from) != std::string::npos;
    };
    if (!talvo_test::waitForFileState(history, holds, deadline_.milliseconds(kRoadStepMilliseconds)))
      return ::testing::AssertionFailure() << "no " << entry << " in the history:\n"
                                           << talvo_test::readFile(history).substr(from);
    return ::testing::AssertionSuccess();
  }
  std::size_t historySize() {
    return talvo_test::readFile(roadProgramFolder() + "/Talvo.cmd_history").size();
  }

 private:
  const talvo_test::TestDeadline& deadline_;
  std::unique_ptr<ScriptedStart> program_;
  Display* display_ = nullptr;
  std::string displayName_;
  std::unique_ptr<talvo_test::WindowManager> manager_;
  Window main_ = 0;
};

// One entity of a saved drawing: its kind, application and data bytes.
struct SavedEntity {
  int kind;
  talvo_test::Bytes data;
  int application = 0;
};

// The entities of the drawing saved as `<folder>/<name>.iii` and `.ddd`,
// once its index holds `count` of them.
std::vector<SavedEntity> savedEntities(const std::string& stem, long count) {
  const std::string index = stem + ".iii";
  talvo_test::waitForFileState(index, [&] {
    return talvo_test::readFile(index).size() >= talvo_test::fixtureRecordPosition(count + 1);
  }, 15000);
  const std::string indexText = talvo_test::readFile(index);
  const std::string dataText = talvo_test::readFile(stem + ".ddd");
  const talvo_test::Bytes indexFile(indexText.begin(), indexText.end());
  std::vector<SavedEntity> entities;
  for (long n = 1; talvo_test::fixtureRecordPosition(n + 1) <= indexFile.size(); ++n) {
    const talvo_test::FixtureIndexRecord record = talvo_test::parseIndexRecord(indexFile, n);
    if (record.dataOffset <= 0) continue;  // erased
    const std::size_t from = static_cast<std::size_t>(record.dataOffset);
    if (from + record.dataLength > dataText.size()) break;
    entities.push_back({record.geometryKind,
                        talvo_test::Bytes(dataText.begin() + static_cast<long>(from),
                                          dataText.begin() + static_cast<long>(from + record.dataLength)),
                        record.applicationType});
  }
  return entities;
}

// The dimension chains of saved entities by side of the garage (bottom,
// top, left, right): each chain the spans of the dimension lines at one
// distance, as "from-to" in cm along the side, sorted; the chains sorted.
using SideChains = std::vector<std::vector<std::string>>;
std::array<SideChains, 4> chainsBySide(const std::vector<SavedEntity>& entities) {
  constexpr int kDimension = 6;
  std::array<std::map<long, std::vector<std::string>>, 4> byDistance;
  for (const SavedEntity& entity : entities) {
    if (entity.kind != 1 || entity.application != kDimension) continue;
    const talvo_test::FixtureLine l = talvo_test::parseLine(entity.data, 0);
    const bool horizontal = std::fabs(l.start[1] - l.end[1]) < 1e-4F;
    const float at = horizontal ? l.start[1] : l.start[0];
    const float a = horizontal ? std::min(l.start[0], l.end[0]) : std::min(l.start[1], l.end[1]);
    const float b = horizontal ? std::max(l.start[0], l.end[0]) : std::max(l.start[1], l.end[1]);
    char span[40];
    std::snprintf(span, sizeof span, "%.0f-%.0f", a * 100, b * 100);
    const std::size_t side = horizontal ? (at < 0 ? 0 : 1) : (at < 0 ? 2 : 3);
    byDistance[side][std::lround(at * 100)].push_back(span);
  }
  std::array<SideChains, 4> sides;
  for (std::size_t side = 0; side < 4; ++side) {
    for (auto& [at, spans] : byDistance[side]) {
      std::sort(spans.begin(), spans.end());
      sides[side].push_back(spans);
    }
    std::sort(sides[side].begin(), sides[side].end());
  }
  return sides;
}

// Whether some row (or column) of the page has its longest run of ink
// within `slack` pixels of `length`.
bool hasRun(const talvo_test::GreyPage& page, bool rows, double length, double slack) {
  for (int i = 0; i < (rows ? page.height : page.width); ++i)
    if (std::fabs((rows ? page.longestRowRun(i) : page.longestColumnRun(i)) - length) <= slack)
      return true;
  return false;
}

// Runs a program with its arguments in a child, at most 60 s.
talvo_test::ChildResult runTool(const std::vector<std::string>& arguments) {
  return talvo_test::runInChild([&arguments] {
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }, 60);
}

// The first page of `pdf` as pdftoppm renders it at `dpi` in grey.
talvo_test::GreyPage renderedPage(const std::string& pdf, int dpi) {
  const std::string base = talvo_test::workDir() + "/seite";
  if (runTool({"pdftoppm", "-gray", "-r", std::to_string(dpi), "-f", "1", "-l", "1", pdf, base})
          .status != 0)
    return {};
  return talvo_test::readGreyPage(base + "-1.pgm");
}

}  // namespace

// The road of a new user: the first start through scripts/run's start-up
// (its own servers, the QM_* folders exported) shows no hint about the X
// server it started itself and no window but the program's, asks for the
// new client's chart of accounts and traces no missing folder variable;
// a line and a rectangle drawn through the menus' keys and the drawing
// area are saved under a name through the save dialog; the close question's
// "Ja" ends the program and both servers. The saved drawing holds the two
// entities: the line along x from left to right, and the surface. A second
// start opens the drawing through "Datei" and saves it under another name:
// the same entities come back.
TEST(ProgramRoad, ANewUserDrawsAndSavesADrawing) {
  const talvo_test::TestDeadline deadline(kRoadSeconds);
  ScriptedStart::forgetTestEnvironment();
  const std::string projects = roadProgramFolder() + "/pro";

  {
    Road road(deadline);
    ASSERT_TRUE(road.start(true));
    const std::string output = road.program().output();
    EXPECT_FALSE(contains(output, "NOT found")) << output;
    EXPECT_FALSE(contains(roadTraceLog(), "NOT found")) << roadTraceLog();
    // The key of the menu entry "Edit", "Linie", "Linie" (Shift+F2): two
    // points along x.
    ASSERT_TRUE(road.draw("shift+F2", {{-100, 0}, {100, 0}}, "[N198] [Linie]"));
    // The key of "Edit", "Fläche", "Rechteck" (Shift+Ctrl+F5): a diagonal.
    ASSERT_TRUE(road.draw("shift+ctrl+F5", {{-80, 50}, {80, 120}}, "[N258] [Rechteck]"));
    ASSERT_TRUE(road.saveAs(projects + "/Strasse"));
    ASSERT_TRUE(road.close());
  }
  const std::vector<SavedEntity> drawn = savedEntities(projects + "/Strasse", 2);
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(drawn[0].kind, 1);  // a line
  EXPECT_EQ(drawn[1].kind, 2);  // a surface
  const talvo_test::FixtureLine line = talvo_test::parseLine(drawn[0].data, 0);
  EXPECT_EQ(line.start[1], line.end[1]);
  EXPECT_LT(line.start[0], line.end[0]);

  {
    Road road(deadline);
    ASSERT_TRUE(road.start(false));
    // "Datei", "Laden": the drawing is taken once the title names it.
    ASSERT_TRUE(road.choose(2, "Zeichnungsauswahl", projects + "/Strasse.iii"));
    ASSERT_NE(road.topLevel(
                  [](const std::string& title) {
                    return isProgramTitle(title) && contains(title, "Strasse");
                  },
                  kRoadStepMilliseconds),
              0u)
        << "the drawing is not opened; windows: " << road.titles();
    // Its chooser went with the choice.
    EXPECT_TRUE(road.gone("Zeichnungsauswahl", kRoadStepMilliseconds))
        << "the chooser stays after the drawing was opened; windows: " << road.titles();
    // What the program read back, saved under another name.
    ASSERT_TRUE(road.saveAs(projects + "/Wieder"));
    ASSERT_TRUE(road.close());
  }
  const std::vector<SavedEntity> reread = savedEntities(projects + "/Wieder", 2);
  ASSERT_EQ(reread.size(), drawn.size());
  for (std::size_t i = 0; i < drawn.size(); ++i) {
    EXPECT_EQ(reread[i].kind, drawn[i].kind) << "entity " << i;
    EXPECT_EQ(reread[i].data, drawn[i].data) << "entity " << i;
  }
}

namespace {

// Four walls of an axis and two side lines each in the drawing saved as
// `stem`: no point was lost or given twice; each axis runs along one side
// of the 6 by 4 m rectangle.
void expectGarageWalls(const std::string& stem) {
  const std::vector<SavedEntity> saved = savedEntities(stem, 12);
  ASSERT_EQ(saved.size(), 12u);
  for (const SavedEntity& entity : saved) EXPECT_EQ(entity.kind, 1);
  const float axes[4][4] = {{0, 0, 6, 0}, {6, 0, 6, 4}, {6, 4, 0, 4}, {0, 4, 0, 0}};
  for (std::size_t wall = 0; wall < 4; ++wall) {
    SCOPED_TRACE(testing::Message() << "wall " << wall + 1);
    const talvo_test::FixtureLine axis = talvo_test::parseLine(saved[3 * wall].data, 0);
    EXPECT_NEAR(axis.start[0], axes[wall][0], 1e-4);
    EXPECT_NEAR(axis.start[1], axes[wall][1], 1e-4);
    EXPECT_NEAR(axis.end[0], axes[wall][2], 1e-4);
    EXPECT_NEAR(axis.end[1], axes[wall][3], 1e-4);
  }
}

}  // namespace

// The garage's walls as a user types them: "Wand" (F3) over the drawing
// area, the corners typed one after the other, each taken with one Return,
// the last one at the first; the right button ends the command. The saved
// drawing holds the four walls.
TEST(ProgramRoad, TheGaragesWallsAreTypedCornerByCorner) {
  const talvo_test::TestDeadline deadline(kRoadSeconds);
  ScriptedStart::forgetTestEnvironment();
  const std::string stem = roadProgramFolder() + "/pro/Garage";
  {
    Road road(deadline);
    ASSERT_TRUE(road.start(true));
    ASSERT_TRUE(road.command("F3", "[N402] [Wand]"));
    for (const char* corner : {"0 0 0", "6 0 0", "6 4 0", "0 4 0", "0 0 0"})
      ASSERT_TRUE(road.typePoint(corner));
    road.endCommand();
    ASSERT_TRUE(road.saveAs(stem));
    ASSERT_TRUE(road.close());
  }
  expectGarageWalls(stem);
}

// Under the window manager openbox, which gives the editor of a typed point
// the keyboard focus some time after the first key opened it, each corner
// typed at 50 ms a key, Return included, is taken whole: the keys typed
// before the editor has the focus go there.
TEST(ProgramRoad, UnderAWindowManagerPointsTypedAtTypingSpeedAreTakenWhole) {
  const talvo_test::TestDeadline deadline(kRoadSeconds);
  ScriptedStart::forgetTestEnvironment();
  const std::string stem = roadProgramFolder() + "/pro/Schnell";
  {
    Road road(deadline);
    ASSERT_TRUE(road.start(true));
    ASSERT_TRUE(road.manage());
    ASSERT_TRUE(road.command("F3", "[N402] [Wand]"));
    for (const char* corner : {"0 0 0", "6 0 0", "6 4 0", "0 4 0", "0 0 0"})
      ASSERT_TRUE(road.typePointAtSpeed(corner));
    road.endCommand();
    ASSERT_TRUE(road.saveAs(stem));
    ASSERT_TRUE(road.close());
  }
  expectGarageWalls(stem);
}

// Under openbox: "Datei" > "Speichern" under the name of the drawing in
// work, "Ja" to overwriting it, and the notice "[Ein Speichern ist nicht
// notwendig.] ...Taste" waits in the status line, on orange. A space typed
// while the window manager gives the main window the focus answers it: the
// chooser asks for another name at once. The key acts on nothing else:
// once the chooser is closed, the close question comes with no chooser
// beside it.
TEST(ProgramRoad, UnderAWindowManagerTheNoticeTakesTheKeyThatAnswersIt) {
  const talvo_test::TestDeadline deadline(kRoadSeconds);
  ScriptedStart::forgetTestEnvironment();
  const std::string stem = roadProgramFolder() + "/pro/Notiz";
  const std::string chooser = "Zeichnung unter neuem Namen speichern.";
  Road road(deadline);
  ASSERT_TRUE(road.start(true));
  ASSERT_TRUE(road.manage());
  ASSERT_TRUE(road.draw("shift+F2", {{-100, 0}, {100, 0}}, "[N198] [Linie]"));
  ASSERT_TRUE(road.saveAs(stem));
  ASSERT_TRUE(road.gone(chooser, kRoadStepMilliseconds));
  ASSERT_TRUE(road.choose(3, chooser, stem));
  ASSERT_TRUE(road.answerQuestionWithReturn("overwrite the drawing in work"));
  ASSERT_TRUE(road.noticeShown());
  ASSERT_TRUE(road.focusOnTheMainWindowItself());
  road.keys("space");
  const Window again = road.shown(chooser, kRoadStepMilliseconds);
  ASSERT_NE(again, 0u) << "the space did not answer the notice; windows: " << road.titles();
  talvo_test::sendDeleteWindow(road.display(), again);
  ASSERT_TRUE(road.gone(chooser, kRoadStepMilliseconds)) << "the chooser stays after its close";
  ASSERT_TRUE(road.close(chooser));
}


// The tutorial's garage through the running program: the walls typed corner
// by corner, a door and a window made in the dialog of "Edit" > "Wand" >
// "Fenster/Tür" > "Erzeuge und verwende Wandöffnungen." and placed into the
// right and the top wall, "Edit" > "Maß" > "Automatisch" answered with
// "Ja", the walls made 3D and the drawing saved, "Datei" > "Export" >
// "STL", the plan plotted ("Datei" > "Druck", Alt+O) with "PDF-Datei.prd"
// at the plot settings' scale into a PDF file, and "Datei" > "Export" >
// "DXF". Each side gets its chains once, with the openings where they are.
// admesh finds the walls one closed body and the door leaf and the pane
// closed bodies of their own, the PDF page shows the walls 6.24 by 4.24 m
// at 1:100, and ezdxf reads and audits the DXF file
// without an error and finds the chains' texts.
TEST(ProgramRoad, TheGarageIsDimensionedPlottedAndExported) {
  const talvo_test::TestDeadline deadline(kRoadSeconds);
  ScriptedStart::forgetTestEnvironment();
  const std::string projects = roadProgramFolder() + "/pro";
  const std::string pdf = talvo_test::workDir() + "/garage.pdf";
  const std::string dxf = talvo_test::workDir() + "/garage.dxf";
  const std::string stl = talvo_test::workDir() + "/garage.stl";
  for (const std::string& output : {pdf, dxf, stl}) std::filesystem::remove(output);
  const std::string printer =
      (std::filesystem::path(TALVO_PROGRAM).parent_path() / "printer" / "PDF-Datei.prd").string();
  {
    Road road(deadline);
    ASSERT_TRUE(road.start(true));
    ASSERT_TRUE(road.command("F3", "[N402] [Wand]"));
    for (const char* corner : {"0 0 0", "6 0 0", "6 4 0", "0 4 0", "0 0 0"})
      ASSERT_TRUE(road.typePoint(corner));
    road.endCommand();
    // The plan fitted into the drawing area: where the walls show.
    Road::PlanView plan;
    ASSERT_TRUE(road.fittedPlan(-0.12, -0.12, 6.12, 4.12, plan));
    // A door 1.01 by 2.01 m in the right wall from y = 1 and a window IV68
    // of two wings 1.01 by 1.26 m in the top wall from x = 2.5, both
    // generated with "3D" for the 24 cm wall without facing, each placed
    // centred on a typed point with the pointer over the wall, then along
    // the wall.
    struct Opening {
      std::size_t height, kind, wings;
      const char *at, *along;
      double x, y, alongX, alongY;
    };
    const Opening openings[] = {
        {kDoorHeightEntry, kDoorPart, 0, "6 1.505 0", "6 2.5 0", 6, 1.505, 6, 2.5},
        {kWindowHeightEntry, kWindowPart, kTwoWingsPart, "3.005 4 0", "4 4 0", 3.005, 4, 4, 4}};
    for (const Opening& opening : openings) {
      SCOPED_TRACE(opening.at);
      ASSERT_TRUE(road.menu(kEditTitle, {kWallPart, kOpeningsPart, kGeneratePart}));
      const Window generator = road.topLevel(isGeneratorTitle, kRoadStepMilliseconds);
      ASSERT_NE(generator, 0u) << "the opening generator's dialog; windows: " << road.titles();
      const std::vector<Leaf> fields = road.laidOut(generator, kGeneratorParts);
      ASSERT_EQ(fields.size(), kGeneratorParts) << "the opening generator's parts";
      ASSERT_TRUE(road.chooseOption(fields[kWidthOption], kWidthEntry));
      ASSERT_TRUE(road.chooseOption(fields[kHeightOption], opening.height));
      ASSERT_TRUE(road.chooseOption(fields[kThicknessOption], kThicknessEntry));
      ASSERT_TRUE(road.chooseOption(fields[kCavityOption], 0));
      ASSERT_TRUE(road.chooseOption(fields[kFacingOption], 0));
      road.click(fields[opening.kind]);
      if (opening.wings != 0) road.click(fields[opening.wings]);
      if (&opening == &openings[0]) road.click(fields[k3dCheck]);
      const std::size_t history = road.historySize();
      road.click(fields[kGeneratorOk]);
      ASSERT_TRUE(road.gone(generator, kRoadStepMilliseconds))
          << "the generator's dialog stays after \"OK\"";
      ASSERT_TRUE(road.inHistory("[N105]", history));
      ASSERT_TRUE(road.typePointOver(opening.at, plan.x(opening.x), plan.y(opening.y)));
      ASSERT_TRUE(road.typePointOver(opening.along, plan.x(opening.alongX), plan.y(opening.alongY)));
      road.endCommand();
    }

    ASSERT_TRUE(road.menu(kEditTitle, {kDimensionPart, kAutomaticPart}));
    road.answerYes();
    // "Edit" > "Wand" > "3D" (Ctrl+7), saved: the STL export asks for a
    // saved drawing.
    ASSERT_TRUE(road.command("ctrl+7", "] [3D]"));
    ASSERT_TRUE(road.saveAs(projects + "/Garage"));

    ASSERT_TRUE(road.menu(0, {kExportPart, kStlPart}));
    ASSERT_TRUE(road.fillChooser("Stereolithographie Auswahl", stl));
    ASSERT_TRUE(talvo_test::waitForFileState(
        stl, [&] { return contains(talvo_test::readFile(stl), "endsolid"); },
        deadline.milliseconds(kRoadStepMilliseconds)))
        << "no STL file; windows: " << road.titles() << "\ntrace:\n" << roadTraceLog();

    // The command asks for the printer definition as it starts.
    road.keysOverDrawing("alt+o");
    ASSERT_TRUE(road.fillChooser("Drucker Auswahl", printer));
    ASSERT_NE(road.topLevel("Plot-Parameter", kRoadStepMilliseconds), 0u) << road.titles();
    ASSERT_TRUE(road.typePoint("3 2 0"));  // the middle of the plotted region
    road.answerYes();                       // "Wollen Sie diesen Ausschnitt ausplotten?"
    ASSERT_TRUE(road.fillChooser("PDF Auswahl", pdf));
    ASSERT_TRUE(talvo_test::waitForFileState(
        pdf, [&] { return contains(talvo_test::readFile(pdf), "%%EOF"); },
        deadline.milliseconds(kRoadStepMilliseconds)))
        << "no PDF file; windows: " << road.titles() << "\ntrace:\n" << roadTraceLog();

    ASSERT_TRUE(road.menu(0, {kExportPart, kDxfPart}));
    ASSERT_TRUE(road.fillChooser("DXF Auswahl", dxf));
    ASSERT_TRUE(talvo_test::waitForFileState(
        dxf, [&] { return contains(talvo_test::readFile(dxf), "EOF"); },
        deadline.milliseconds(kRoadStepMilliseconds)))
        << "no DXF file; windows: " << road.titles() << "\ntrace:\n" << roadTraceLog();

    ASSERT_TRUE(road.close());
  }

  // The sides without an opening get the walls' faces and the overall
  // dimension; those with one the walls and the opening, the outer face
  // with the opening, and the overall dimension.
  using Spans = std::vector<std::string>;
  SideChains expected[] = {
      {Spans{"-12-12", "12-588", "588-612"}, Spans{"-12-612"}},
      {Spans{"-12-12", "12-250", "250-351", "351-588", "588-612"},
       Spans{"-12-250", "250-351", "351-612"}, Spans{"-12-612"}},
      {Spans{"-12-12", "12-388", "388-412"}, Spans{"-12-412"}},
      {Spans{"-12-12", "100-201", "12-100", "201-388", "388-412"},
       Spans{"-12-100", "100-201", "201-412"}, Spans{"-12-412"}}};
  const std::array<SideChains, 4> chains = chainsBySide(savedEntities(projects + "/Garage", 12));
  const char* const sides[] = {"bottom", "top", "left", "right"};
  for (std::size_t side = 0; side < 4; ++side) {
    std::sort(expected[side].begin(), expected[side].end());
    EXPECT_EQ(chains[side], expected[side]) << sides[side];
  }

  // At 1:100 a metre is 10 mm of paper, 39.37 pixels at 100 dpi: the
  // walls' outer and inner faces are rows and columns of ink of their
  // lengths (the dimension lines run on past their ends).
  const talvo_test::GreyPage page = renderedPage(pdf, 100);
  ASSERT_GT(page.width, page.height) << "a landscape page from " << pdf;
  constexpr double kPixelsPerMetre = 1000.0 / 100 / 25.4 * 100;
  for (const auto& [rows, metres] : {std::pair{true, 6.24}, {true, 5.76}, {false, 4.24},
                                     {false, 3.76}})
    EXPECT_TRUE(hasRun(page, rows, metres * kPixelsPerMetre, 3))
        << (rows ? "a row" : "a column") << " of " << metres << " m";

  // The walls made 3D meet at their mitres: one closed body with the
  // openings' voids cut out; the door leaf and the window's pane are closed
  // bodies of their own.
  const talvo_test::ChildResult checked = runTool({"admesh", stl});
  ASSERT_EQ(checked.status, 0) << checked.err;
  const auto figure = [&checked](const std::string& label) {
    const std::size_t at = checked.out.find(label);
    const std::size_t colon = at == std::string::npos ? at : checked.out.find(':', at);
    return colon == std::string::npos ? -1 : std::atoi(checked.out.c_str() + colon + 1);
  };
  EXPECT_GT(figure("Number of facets"), 0) << checked.out;
  EXPECT_EQ(figure("Total disconnected facets"), 0) << checked.out;
  EXPECT_EQ(figure("Number of parts"), 3) << "walls, door leaf, pane\n" << checked.out;

  const talvo_test::ChildResult audit = runTool(
      {"python3", "-c",
       "import sys, ezdxf\n"
       "doc = ezdxf.readfile(sys.argv[1])\n"
       "auditor = doc.audit()\n"
       "print('errors', len(auditor.errors))\n"
       "print('texts', ' '.join(sorted(t.dxf.text for t in doc.modelspace().query('TEXT'))))\n",
       dxf});
  ASSERT_EQ(audit.status, 0) << audit.err;
  EXPECT_TRUE(contains(audit.out, "errors 0\n")) << audit.out;
  // The chains' values: the wall thicknesses, the inner lengths of the
  // sides without an opening and the overall lengths; on the top and
  // right sides the openings' widths and the wall pieces beside them.
  EXPECT_TRUE(contains(audit.out, "texts 1,01 1,01 1,01 1,01 1,12 1,87 2,11 2,37 2,38 2,61 2,62 "
                                  "24 24 24 24 24 24 24 24 3,76 4,24 4,24 5,76 6,24 6,24 88\n"))
      << audit.out;
}
