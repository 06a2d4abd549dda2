// The program talvo end to end, as a new user starts it: its own HOME and
// QM_* folders, "system.ini" naming the test database, client 1 made
// beforehand. Under the test display its window comes up with the menu
// bar and the shipped tool bar; the file menu opens and closes, the tool
// bar's "Undo" icon and Ctrl+z reach the command history,
// and a close request asks first ("Nein" keeps it, "Ja" ends it).
#include "talvo_test.h"  // before the X headers (their macros clash with gtest)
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
#include <X11/keysym.h>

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

// Every step ends well inside ctest's timeout of 300 s: the start (the
// sanitizer build starts slowly) at most 120 s, each step after it at most
// 15 s, an xdotool call at most 10 s, all of them together at most 270 s.
constexpr auto kTestSeconds = std::chrono::seconds(270);
constexpr int kStartMilliseconds = 120000;
constexpr int kStepMilliseconds = 15000;
constexpr int kXdotoolSeconds = 10;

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
  Program() : ProgramProcess(TALVO_PROGRAM, {}, runFolder()) {}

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
// there, within the test's deadline.
void pointerTo(Display* display, const talvo_test::TestDeadline& deadline, const Origin& window,
               int x, int y) {
  talvo_test::movePointer(display, window.x + x, window.y + y, deadline.seconds(kXdotoolSeconds));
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
  const auto escapeUntil = std::chrono::steady_clock::now() +
                           std::chrono::milliseconds(deadline.milliseconds(kStepMilliseconds));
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
  EXPECT_EQ(program.exitStatus(deadline.milliseconds(10000)), 0)
      << "the end after \"Ja\": " << program.outputTail();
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
  const std::set<std::string> titles{"XServer Hinweis", "connect_MySql", "System"};
  std::string failure;
  talvo_test::watchStart(
      display, program, "start without a server", [&] { return !program.running(); },
      isTalvoTitle,
      [&titles](const std::string& title) { return titles.count(title) == 1; },
      std::chrono::milliseconds(deadline.milliseconds(kStartMilliseconds)), &failure);
  EXPECT_EQ(program.exitStatus(deadline.milliseconds(10000)), 1)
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
