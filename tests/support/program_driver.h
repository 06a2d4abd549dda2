// Driving a built program from outside as a user would: an X server of the
// test's own, the program in a process of its own, and bounded waits on its
// windows and its trace, each naming the step and what was seen when it
// runs out.
#pragma once

#include <chrono>
#include <functional>
#include <set>
#include <string>
#include <sys/types.h>
#include <vector>

struct _XDisplay;

namespace talvo_test {

// An Xvfb of this test alone (1280x1024x24, GLX), so no other test's
// windows, pointer moves or focus can disturb it; made this process's
// DISPLAY (xdotool uses it). `backingStore` false starts it as scripts/run
// does (GLX, DOUBLE-BUFFER, "-bs"). Stopped by the destructor. A server that does not come
// up within 20 s throws std::runtime_error with its log.
//
// The default constructor starts it as scripts/common.sh starts the shared
// test server (GLX, DOUBLE-BUFFER, the server's own backing store) and makes
// it the test display as well: talvo_test::display() and every toolkit
// connection the test opens reach it, so typing, focus and keymap changes of
// tests beside it cannot reach the test, nor its own reach them. Construct
// it before anything opens the test display (a fixture member is); the
// destructor closes the test display's connection and points DISPLAY back.
// A frame started on it (qmWidget_TopLevel_Display still open) keeps the
// server until the process ends: the frame's end at exit still uses it.
// A screen size of a private display.
struct ScreenSize {
  int width = 1280;
  int height = 1024;
};

class PrivateDisplay {
 public:
  PrivateDisplay();
  // As the default constructor, with a screen of `size` (depth 24).
  explicit PrivateDisplay(ScreenSize size);
  explicit PrivateDisplay(bool backingStore);
  ~PrivateDisplay();
  PrivateDisplay(const PrivateDisplay&) = delete;
  PrivateDisplay& operator=(const PrivateDisplay&) = delete;

  const std::string& name() const { return name_; }
  // This process's own connection to it.
  _XDisplay* display() const { return display_; }

 private:
  void start(const std::vector<const char*>& options, ScreenSize size = {});

  pid_t pid_ = -1;
  bool testDisplay_ = false;
  std::string previous_;
  std::string name_;
  _XDisplay* display_ = nullptr;
};

// The window manager openbox on a display, as every desktop has one, with
// a configuration home of its own below the test's folder; the constructor
// waits until it manages the root window and has taken the windows shown
// before it into its frames (a window mapped after that is managed at
// once), at most 20 s, and throws std::runtime_error with its log when it
// does not. Stopped by the destructor.
class WindowManager {
 public:
  explicit WindowManager(const std::string& displayName);
  ~WindowManager();
  WindowManager(const WindowManager&) = delete;
  WindowManager& operator=(const WindowManager&) = delete;

 private:
  pid_t pid_ = -1;
};

// True when a window manager manages the root window of `display`: it names
// itself there and holds the screen's WM_S<n> selection (its name stays on
// the root when it crashes).
bool windowManagerRuns(_XDisplay* display);

// The state a window manager gave `window` in its WM_STATE property
// (NormalState once it has taken the window into its frame); -1 when the
// window has none.
long wmStateOf(_XDisplay* display, unsigned long window);

// What a window manager made of `window`, for failure messages: mapped or
// not, a child of the root or inside a frame, its WM_STATE, and whether the
// window manager still holds the screen.
std::string managedState(_XDisplay* display, unsigned long window);

// One deadline for all steps of a test, set well inside ctest's timeout
// (both times the wait factor): each step waits at most its own bound and
// never past the deadline.
class TestDeadline {
 public:
  explicit TestDeadline(std::chrono::seconds total);
  // The step's bound cut to what is left (at least 1), for a helper that
  // applies the wait factor to it.
  int milliseconds(int stepBound) const;
  int seconds(int stepBound) const { return (milliseconds(stepBound * 1000) + 999) / 1000; }

 private:
  std::chrono::steady_clock::time_point end_;
};

// The client's own window of a child of the root: the child itself when it
// carries a title or WM_STATE or is an override-redirect window (menus),
// else the window inside it with WM_STATE (the frame of a window manager
// holds the client's window), else the child.
unsigned long clientWindowOf(_XDisplay* display, unsigned long rootChild);

// A mapped top-level window: its id and title.
struct ShownWindow {
  unsigned long window = 0;
  std::string title;
};
// The client windows (clientWindowOf) of the viewable children of the root
// window: windows of menus and dialogs included, under a window manager the
// clients inside its frames. The note the program shows while it waits
// for the database server comes and goes on its own: it is left out unless
// `withWaitNote`.
std::set<unsigned long> viewableTopLevels(_XDisplay* display, bool withWaitNote = false);
// Those of them that carry a title.
std::vector<ShownWindow> shownWindows(_XDisplay* display, bool withWaitNote = false);

// The program the end-to-end tests start: TALVO_PROGRAM_UNDER_TEST when set
// (scripts/test sets it to the release build's program, which users run),
// else `built`, the program of the test build.
std::string programUnderTest(const std::string& built);

// A program started in `folder` (made when missing) with `arguments`, its
// standard output and error in "<folder>/program.out", in a process group of
// its own; killed with its group when still running at destruction.
class ProgramProcess {
 public:
  ProgramProcess(const std::string& program, const std::vector<std::string>& arguments,
                 const std::string& folder);
  ~ProgramProcess();
  ProgramProcess(const ProgramProcess&) = delete;
  ProgramProcess& operator=(const ProgramProcess&) = delete;

  pid_t pid() const { return pid_; }
  bool running();
  // The exit status once it has ended within `milliseconds`; -1 when it
  // still runs then, -2 when a signal ended it.
  int exitStatus(int milliseconds);
  // What it wrote to standard output and error so far.
  std::string output() const;
  // The processes of its group still there, one "<pid> <state> <command>"
  // a line, each followed by its threads ("<tid> <state> <name> <kernel
  // wait>"), for failure messages.
  std::string processesLeft() const;
  // The last `lines` lines of that output, for failure messages.
  std::string outputTail(std::size_t lines = 40) const;

 private:
  pid_t pid_ = -1;
  std::string outPath_;
  bool ended_ = false;
  int status_ = 0;
};

// Watches the windows a program shows while `done` does not hold, at most
// `timeout`: a window whose title `answer` accepts gets one close request
// (WM_DELETE_WINDOW) per appearance; a window whose title neither `answer`
// nor `expected` accepts ends the watch at once. A window shown with an
// empty title is judged once it carries its title; the watch ends only
// when none is left. True when `done` held;
// otherwise *failure says which step ran out or which window appeared
// (its title) and the program's output tail.
bool watchStart(_XDisplay* display, ProgramProcess& program, const std::string& step,
                const std::function<bool()>& done,
                const std::function<bool(const std::string&)>& expected,
                const std::function<bool(const std::string&)>& answer,
                std::chrono::milliseconds timeout, std::string* failure);

}  // namespace talvo_test
