// The program talvo as a new user meets it: started through the same
// start-up as scripts/run (its own MariaDB server with the data in
// ~/.Talvo/mysql, its own Xvfb without backing store, the QM_* folders
// exported) in a fresh HOME, driven from outside by its windows.
#include "talvo_test.h"  // before the X headers (their macros clash with gtest)
#include "program_driver.h"
#include "talvo_test_toolkit.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

using talvo_test::contains;

namespace {

// Every step ends well inside ctest's timeout of 300 s: the servers at most
// 60 s, the start at most 120 s, each step after it at most 15 s, all of
// them together at most 270 s.
constexpr auto kRoadSeconds = std::chrono::seconds(270);
constexpr int kServersMilliseconds = 60000;
constexpr int kRoadStartMilliseconds = 120000;
constexpr int kRoadStepMilliseconds = 15000;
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
                                     TALVO_PROGRAM},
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

}  // namespace

// The first start through scripts/run's start-up: the servers come up, the
// start shows no hint about the server it started itself and no other
// window but the program's, asks for the new client's chart of accounts,
// fills the client's tables, traces no missing folder variable and ends on
// the close question's "Ja", stopping both servers.
TEST(ProgramRoad, AFirstStartThroughTheRunScriptShowsNoHintAndSetsUpTheClient) {
  const talvo_test::TestDeadline deadline(kRoadSeconds);
  ScriptedStart::forgetTestEnvironment();
  ScriptedStart program;
  const std::string name = startedDisplay(deadline.milliseconds(kServersMilliseconds));
  ASSERT_FALSE(name.empty()) << "the servers of the start-up did not come up:\n"
                             << program.outputTail();
  Display* display = XOpenDisplay(name.c_str());
  ASSERT_NE(display, nullptr) << "cannot open " << name;
  setenv("DISPLAY", name.c_str(), 1);

  // The new client asks for its chart of accounts: the user takes the
  // first, SKR 03, and assigns it.
  std::string failure;
  const auto chartAsked = [&] {
    return talvo_test::findTopLevel(display, "Sachkontenrahmen", std::chrono::milliseconds(0)) != 0;
  };
  ASSERT_TRUE(talvo_test::watchStart(
      display, program, "first start until the client's chart of accounts is asked for",
      chartAsked, isProgramTitle, [](const std::string&) { return false; },
      std::chrono::milliseconds(deadline.milliseconds(kRoadStartMilliseconds)), &failure))
      << failure << "\ntrace:\n" << roadTraceLog();
  const Window chart = talvo_test::findTopLevel(display, "Sachkontenrahmen",
                                                std::chrono::milliseconds(0));
  // Its title, three choices, "Zuweisen" and "Abbrechen".
  std::vector<Leaf> parts;
  const auto laidOutUntil =
      std::chrono::steady_clock::now() +
      std::chrono::milliseconds(deadline.milliseconds(kRoadStepMilliseconds));
  while ((parts = leavesOf(display, chart)).size() != 6 &&
         std::chrono::steady_clock::now() < laidOutUntil)
    talvo_test::findTopLevel(display, "", std::chrono::milliseconds(50));  // the next change
  ASSERT_EQ(parts.size(), 6u) << "the chart dialog's parts are not shown";
  for (const Leaf* part : {&parts[1], &parts[4]}) {
    talvo_test::movePointer(display, part->middleX, part->middleY,
                            deadline.seconds(kRoadXdotoolSeconds));
    talvo_test::xdotool({"click", "1"}, deadline.seconds(kRoadXdotoolSeconds));
  }
  // Then the client's tables are filled ("Mandantenpflege" shows the
  // progress) and the event loop runs.
  const auto startWindow = [](const std::string& title) {
    return isProgramTitle(title) || title == "Sachkontenrahmen" || title == "Mandantenpflege";
  };
  ASSERT_TRUE(talvo_test::watchStart(
      display, program, "first start until the event loop runs",
      [] { return contains(roadTraceLog(), "MainLoop (program is running)..."); }, startWindow,
      [](const std::string&) { return false; },
      std::chrono::milliseconds(deadline.milliseconds(kRoadStartMilliseconds)), &failure))
      << failure << "\ntrace:\n" << roadTraceLog();
  // Every folder variable was set: no warning about a missing one.
  const std::string output = program.output();
  EXPECT_FALSE(contains(output, "NOT found")) << output;
  EXPECT_FALSE(contains(roadTraceLog(), "NOT found")) << roadTraceLog();

  // The close question's "Ja" ends the program and, with it, the start-up.
  const Window window = talvo_test::findTopLevel(
      display, isProgramTitle, std::chrono::milliseconds(deadline.milliseconds(kRoadStepMilliseconds)));
  ASSERT_NE(window, 0u) << "the main window: " << talvo_test::mappedWindowTitles(display);
  talvo_test::sendDeleteWindow(display, window);
  const Window question = talvo_test::findTopLevel(
      display, "Frage", std::chrono::milliseconds(deadline.milliseconds(kRoadStepMilliseconds)));
  ASSERT_NE(question, 0u) << "the close question: " << talvo_test::mappedWindowTitles(display);
  XWindowAttributes attributes;
  Window child = 0;
  int x = 0, y = 0;
  XGetWindowAttributes(display, question, &attributes);
  XTranslateCoordinates(display, question, DefaultRootWindow(display), attributes.width / 2, 10,
                        &x, &y, &child);
  talvo_test::movePointer(display, x, y, deadline.seconds(kRoadXdotoolSeconds));
  XCloseDisplay(display);  // the start-up stops its server after the program
  talvo_test::xdotool({"key", "Return"}, deadline.seconds(kRoadXdotoolSeconds));
  EXPECT_EQ(program.exitStatus(deadline.milliseconds(kRoadStepMilliseconds)), 0)
      << "the end after \"Ja\": " << program.outputTail();
}
