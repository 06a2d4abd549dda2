// The program talvo as a new user meets it: started through the same
// start-up as scripts/run (its own MariaDB server with the data in
// ~/.Talvo/mysql, its own Xvfb without backing store, the QM_* folders
// exported) in a fresh HOME, driven from outside by its windows.
#include "talvo_test.h"  // before the X headers (their macros clash with gtest)
#include "drawing_fixture.h"
#include "program_driver.h"
#include "talvo_test_toolkit.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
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

std::string roadProgramFolder() { return talvo_test::homeDir() + "/.Talvo"; }
// The program runs in HOME and traces there.
std::string roadTraceLog() { return talvo_test::readFile(talvo_test::homeDir() + "/Talvo.log"); }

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
  std::string titles() { return talvo_test::mappedWindowTitles(display_); }

  Window topLevel(const std::function<bool(const std::string&)>& titled, int milliseconds) {
    return talvo_test::findTopLevel(display_, titled,
                                    std::chrono::milliseconds(deadline_.milliseconds(milliseconds)));
  }
  Window topLevel(const std::string& title, int milliseconds) {
    return topLevel([&title](const std::string& shown) { return shown == title; }, milliseconds);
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

  // Three clicks of the left button where the pointer stands, spaced by the
  // X server (XTEST's delays), so that a busy machine holding this process
  // back does not part them into single clicks.
  void tripleClick() {
    for (int click = 0; click < 3; ++click) {
      XTestFakeButtonEvent(display_, 1, True, click == 0 ? CurrentTime : 40);
      XTestFakeButtonEvent(display_, 1, False, 40);
    }
    XSync(display_, False);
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
    const std::string history = roadProgramFolder() + "/Talvo.cmd_history";
    if (!talvo_test::waitForFileState(
            history, [&] { return contains(talvo_test::readFile(history), entry); },
            deadline_.milliseconds(kRoadStepMilliseconds)))
      return ::testing::AssertionFailure() << keys << ": no " << entry << " in the history:\n"
                                           << talvo_test::readFile(history);
    return ::testing::AssertionSuccess();
  }

  // Clicks "Datei", the first title of the menu bar, and then part `entry`
  // of its pane, counted from the top (0 lies above the entries, then
  // "Neu", "Laden", "Speichern"). The main window may still move after it
  // is shown (without a window manager the program places it itself):
  // "Datei" is looked for where the window stands at each click, and the
  // click is given again each time a second (times the wait factor) passes
  // without a pane.
  ::testing::AssertionResult fileMenu(std::size_t entry) {
    const std::set<unsigned long> before = talvo_test::viewableTopLevels(display_);
    Window child = 0;
    int x = 0, y = 0;
    Window pane = 0;
    const auto until = std::chrono::steady_clock::now() +
                       talvo_test::scaled(std::chrono::milliseconds(
                           deadline_.milliseconds(kRoadStepMilliseconds)));
    while (pane == 0 && std::chrono::steady_clock::now() < until) {
      XTranslateCoordinates(display_, main_, DefaultRootWindow(display_), 20, 12, &x, &y, &child);
      click({0, 0, x, y});
      const auto again = std::min(until, std::chrono::steady_clock::now() +
                                             talvo_test::scaled(std::chrono::seconds(1)));
      while (pane == 0 && std::chrono::steady_clock::now() < again) {
        // A pane is a new window that no window manager would place.
        for (const unsigned long shown : talvo_test::viewableTopLevels(display_)) {
          XWindowAttributes attributes;
          if (before.count(shown) == 0 && XGetWindowAttributes(display_, shown, &attributes) &&
              attributes.override_redirect)
            pane = shown;
        }
        if (pane == 0) talvo_test::findTopLevel(display_, "", std::chrono::milliseconds(50));
      }
    }
    if (pane == 0)
      return ::testing::AssertionFailure() << "no pane of \"Datei\" after a click at " << x << ","
                                           << y << "; " << pointerState() << "; windows: "
                                           << titles() << "\ntrace:\n" << roadTraceLog();
    const std::vector<Leaf> entries = laidOut(pane, entry + 1);
    if (entries.size() <= entry)
      return ::testing::AssertionFailure() << "the pane of \"Datei\" shows " << entries.size()
                                           << " entries";
    click(entries[entry]);
    return ::testing::AssertionSuccess();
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
      if (under == window) return true;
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
    const Window chooser = topLevel(title, kRoadStepMilliseconds);
    if (chooser == 0)
      return ::testing::AssertionFailure() << "no window \"" << title << "\"; windows: "
                                           << titles();
    // The selection field is the lowest part of the box; the window takes
    // the keyboard focus as a window manager would give it.
    const std::vector<Leaf> parts = laidOut(chooser, 4);
    if (parts.empty()) return ::testing::AssertionFailure() << title << ": no parts shown";
    talvo_test::focusWhenViewable(display_, chooser, deadline_.seconds(kRoadXdotoolSeconds));
    pointTo(parts.back().middleX, parts.back().middleY);
    tripleClick();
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
      return ::testing::AssertionFailure() << "not saved as " << stem << "; windows: " << titles();
    return ::testing::AssertionSuccess();
  }

  // The close request, then "Ja" of the close question; the program and the
  // start-up end with status 0.
  ::testing::AssertionResult close() {
    talvo_test::sendDeleteWindow(display_, main_);
    const Window question = topLevel("Frage", kRoadStepMilliseconds);
    if (question == 0)
      return ::testing::AssertionFailure() << "the close question: " << titles();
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
    // The start-up stops its X server after the program.
    XCloseDisplay(display_);
    display_ = nullptr;
    keys("Return");
    const int bound = deadline_.milliseconds(kRoadEndMilliseconds);
    const int status = program_->exitStatus(bound);
    if (status == -1) {
      const std::string trace = roadTraceLog();
      return ::testing::AssertionFailure()
             << "the end after \"Ja\": still running after "
             << talvo_test::scaledMilliseconds(bound) << " ms; its processes:\n"
             << program_->processesLeft() << "the trace's end:\n"
             << trace.substr(trace.size() > 3000 ? trace.size() - 3000 : 0) << "\noutput:\n"
             << program_->outputTail();
    }
    if (status != 0)
      return ::testing::AssertionFailure() << "the end after \"Ja\": status " << status << "\n"
                                           << program_->outputTail();
    return ::testing::AssertionSuccess();
  }

 private:
  const talvo_test::TestDeadline& deadline_;
  std::unique_ptr<ScriptedStart> program_;
  Display* display_ = nullptr;
  Window main_ = 0;
};

// One entity of a saved drawing: its kind and its data bytes.
struct SavedEntity {
  int kind;
  talvo_test::Bytes data;
};

// The entities of the drawing saved as `<folder>/<name>.iii` and `.sss`,
// once its index holds `count` of them.
std::vector<SavedEntity> savedEntities(const std::string& stem, long count) {
  const std::string index = stem + ".iii";
  talvo_test::waitForFileState(index, [&] {
    return talvo_test::readFile(index).size() >= talvo_test::fixtureRecordPosition(count + 1);
  }, 15000);
  const std::string indexText = talvo_test::readFile(index);
  const std::string dataText = talvo_test::readFile(stem + ".sss");
  const talvo_test::Bytes indexFile(indexText.begin(), indexText.end());
  std::vector<SavedEntity> entities;
  for (long n = 1; talvo_test::fixtureRecordPosition(n + 1) <= indexFile.size(); ++n) {
    const talvo_test::FixtureIndexRecord record = talvo_test::parseIndexRecord(indexFile, n);
    const std::size_t from = static_cast<std::size_t>(record.dataOffset);
    if (from + record.dataLength > dataText.size()) break;
    entities.push_back({record.geometryKind,
                        talvo_test::Bytes(dataText.begin() + static_cast<long>(from),
                                          dataText.begin() + static_cast<long>(from + record.dataLength))});
  }
  return entities;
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
