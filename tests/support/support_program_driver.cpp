// Driving a built program from outside: a private X server, the program's
// process and bounded watches of its windows.
#include "program_driver.h"

#include "talvo_test.h"
#include "talvo_test_toolkit.h"
#include "wait_within.h"

#include "qm_frame.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <stdexcept>

namespace fs = std::filesystem;

namespace talvo_test {

namespace {

constexpr int kServerStartMilliseconds = 20000;

// Windows of other clients come and go between a query and the next look.
int ignoreXErrors(Display*, XErrorEvent*) { return 0; }

}  // namespace

namespace {

bool hasProperty(Display* display, Window window, Atom property) {
  Atom type = None;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  const int status = XGetWindowProperty(display, window, property, 0, 1, False, AnyPropertyType,
                                        &type, &format, &items, &after, &data);
  if (data != nullptr) XFree(data);
  return status == Success && type != None;
}

// The window below `window` (at most `depth` levels down) with WM_STATE.
Window managedBelow(Display* display, Window window, Atom state, int depth) {
  if (depth == 0) return 0;
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(display, window, &root, &parent, &children, &count)) return 0;
  Window found = 0;
  for (unsigned int i = 0; i < count && found == 0; ++i)
    if (hasProperty(display, children[i], state)) found = children[i];
  for (unsigned int i = 0; i < count && found == 0; ++i)
    found = managedBelow(display, children[i], state, depth - 1);
  if (children != nullptr) XFree(children);
  return found;
}

// The window the root's property _NET_SUPPORTING_WM_CHECK names, 0 when none.
Window supportingWindowManager(Display* display) {
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
  Atom type = None;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  Window named = 0;
  if (XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW,
                         &type, &format, &items, &after, &data) == Success &&
      type == XA_WINDOW && items == 1 && data != nullptr)
    named = *reinterpret_cast<Window*>(data);
  if (data != nullptr) XFree(data);
  return named;
}

// The owner of the screen's WM_S<n> selection, 0 when none: a window
// manager holds it while it runs (its name on the root outlives a crash).
Window screenOwner(Display* display) {
  const std::string selection = "WM_S" + std::to_string(DefaultScreen(display));
  return XGetSelectionOwner(display, XInternAtom(display, selection.c_str(), False));
}

}  // namespace

PrivateDisplay::PrivateDisplay() : testDisplay_(true) {
  if (testDisplayOpen())
    throw std::runtime_error(
        "own display: the test display was opened before it (make it a fixture member)");
  if (const char* shared = std::getenv("DISPLAY")) previous_ = shared;
  start({"+extension", "DOUBLE-BUFFER"});
}

PrivateDisplay::PrivateDisplay(ScreenSize size) : testDisplay_(true) {
  if (testDisplayOpen())
    throw std::runtime_error(
        "own display: the test display was opened before it (make it a fixture member)");
  if (const char* shared = std::getenv("DISPLAY")) previous_ = shared;
  start({"+extension", "DOUBLE-BUFFER"}, size);
}

PrivateDisplay::PrivateDisplay(bool backingStore) {
  if (const char* shared = std::getenv("DISPLAY")) previous_ = shared;
  start({"+extension", "DOUBLE-BUFFER", backingStore ? "+bs" : "-bs"});
  XSetErrorHandler(ignoreXErrors);
}

void PrivateDisplay::start(const std::vector<const char*>& options, ScreenSize size) {
  const std::string screen =
      std::to_string(size.width) + "x" + std::to_string(size.height) + "x24";
  std::vector<const char*> argv{"Xvfb", "-displayfd", "3", "-screen", "0", screen.c_str(),
                                "+extension", "GLX", "-nolisten", "tcp"};
  argv.insert(argv.end(), options.begin(), options.end());
  argv.push_back(nullptr);
  int number[2];
  if (::pipe2(number, O_CLOEXEC) != 0) throw std::runtime_error("private Xvfb: no pipe");
  const std::string log = tempRoot() + "/xvfb.log";
  std::fflush(nullptr);
  const pid_t parent = ::getpid();
  pid_ = ::fork();
  if (pid_ == 0) {
    // A test killed at its timeout takes its server along.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) ::_exit(127);
    ::dup2(number[1], 3);  // dup2 clears close-on-exec
    const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (out >= 0) {
      ::dup2(out, 1);
      ::dup2(out, 2);
    }
    ::execvp("Xvfb", const_cast<char* const*>(argv.data()));
    ::_exit(127);
  }
  ::close(number[1]);
  std::string read;
  const int bound = scaledMilliseconds(kServerStartMilliseconds);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(bound);
  while (pid_ > 0 && (read.empty() || read.back() != '\n')) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd ready{number[0], POLLIN, 0};
    if (left.count() <= 0 || ::poll(&ready, 1, static_cast<int>(left.count())) <= 0) break;
    char chunk[32];
    const ssize_t got = ::read(number[0], chunk, sizeof chunk);
    if (got <= 0) break;
    read.append(chunk, static_cast<std::size_t>(got));
  }
  ::close(number[0]);
  if (read.empty() || read.back() != '\n') {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    throw std::runtime_error("private Xvfb: no display number within " +
                             std::to_string(bound / 1000) + " s; its log: " +
                             readFile(log));
  }
  read.pop_back();
  name_ = ":" + read;
  ::setenv("DISPLAY", name_.c_str(), 1);
  display_ = XOpenDisplay(name_.c_str());
  if (display_ == nullptr) throw std::runtime_error("private Xvfb: cannot open " + name_);
}

PrivateDisplay::~PrivateDisplay() {
  // Nothing of this process may talk to the server once it is gone.
  stopModalWatch();
  if (testDisplay_) closeTestDisplay();
  if (display_ != nullptr) XCloseDisplay(display_);
  if (!previous_.empty()) ::setenv("DISPLAY", previous_.c_str(), 1);
  // A frame started on it keeps a connection of its own, which the frame's
  // end at the process's exit still uses (a lost server ends the program
  // through its fatal road): the server then ends with this process, by its
  // parent-death signal.
  if (testDisplay_ && qmWidget_TopLevel_Display != nullptr) return;
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    int status = 0;
    if (!waitForChild(pid_, &status, 5000)) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
}

unsigned long clientWindowOf(Display* display, unsigned long rootChild) {
  const Atom state = XInternAtom(display, "WM_STATE", False);
  if (hasProperty(display, rootChild, state) || hasProperty(display, rootChild, XA_WM_NAME))
    return rootChild;
  XWindowAttributes attributes;
  if (XGetWindowAttributes(display, rootChild, &attributes) && attributes.override_redirect)
    return rootChild;
  const Window client = managedBelow(display, rootChild, state, 3);
  return client != 0 ? client : rootChild;
}

bool windowManagerRuns(Display* display) {
  return supportingWindowManager(display) != 0 && screenOwner(display) != 0;
}

long wmStateOf(Display* display, unsigned long window) {
  const Atom state = XInternAtom(display, "WM_STATE", False);
  Atom type = None;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  long value = -1;
  if (XGetWindowProperty(display, window, state, 0, 2, False, state, &type, &format, &items,
                         &after, &data) == Success &&
      type == state && items >= 1 && data != nullptr)
    value = reinterpret_cast<long*>(data)[0];
  if (data != nullptr) XFree(data);
  return value;
}

std::string managedState(Display* display, unsigned long window) {
  char id[32];
  std::snprintf(id, sizeof id, "0x%lx", window);
  std::string said = std::string("window ") + id;
  XWindowAttributes attributes;
  if (window == 0 || !XGetWindowAttributes(display, window, &attributes))
    return said + " does not exist";
  said += attributes.map_state == IsViewable     ? " viewable"
          : attributes.map_state == IsUnviewable ? " mapped, not viewable"
                                                 : " unmapped";
  if (attributes.override_redirect) said += ", override-redirect";
  Window root = 0, parent = 0, *children = nullptr;
  unsigned int count = 0;
  if (XQueryTree(display, window, &root, &parent, &children, &count)) {
    said += parent == root ? ", a child of the root" : ", inside a frame";
    if (children != nullptr) XFree(children);
  }
  const long state = wmStateOf(display, window);
  said += state >= 0 ? ", WM_STATE " + std::to_string(state) : std::string(", no WM_STATE");
  if (supportingWindowManager(display) == 0) return said + "; no window manager named on the root";
  return said + (screenOwner(display) != 0
                     ? "; the window manager holds the screen"
                     : "; the window manager has ended (the screen's WM_S selection has no owner)");
}

namespace {

// A shell word of `text` for openbox's start command (it splits it as a shell does).
std::string shellQuoted(const std::string& text) {
  std::string quoted = "'";
  for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace

WindowManager::WindowManager(const std::string& displayName) {
  const std::string home = tempRoot() + "/openbox";
  fs::create_directories(home);
  const std::string log = home + "/openbox.log";
  // openbox runs its start command once its start scan has managed the
  // windows already shown, right before its event loop.
  const std::string running = home + "/running";
  std::remove(running.c_str());
  const std::string startCommand = "touch " + shellQuoted(running);
  std::fflush(nullptr);
  const pid_t parent = ::getpid();
  pid_ = ::fork();
  if (pid_ == 0) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) ::_exit(127);
    const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (out >= 0) {
      ::dup2(out, 1);
      ::dup2(out, 2);
    }
    ::setenv("DISPLAY", displayName.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", home.c_str(), 1);
    ::execlp("openbox", "openbox", "--sm-disable", "--startup", startCommand.c_str(),
             static_cast<char*>(nullptr));
    ::_exit(127);
  }
  // openbox takes the screen (SubstructureRedirect, _NET_SUPPORTING_WM_CHECK)
  // before its start scan, and the scan reads every event queued by then into
  // a queue of its own that its event loop looks at only when the next event
  // comes: a window mapped in between would wait unmanaged for good. Its end
  // closes its log in the same folder, which wakes the wait as well.
  int status = 0;
  bool ended = false;
  within::waitForFileState(
      running,
      [&] {
        ended = ended || ::waitpid(pid_, &status, WNOHANG) == pid_;
        return ended || fileExists(running);
      },
      scaledMilliseconds(kServerStartMilliseconds));
  Display* display = ended ? nullptr : XOpenDisplay(displayName.c_str());
  const bool managed = display != nullptr && fileExists(running) && windowManagerRuns(display);
  if (display != nullptr) XCloseDisplay(display);
  if (!managed) {
    if (!ended) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    pid_ = -1;
    const std::string why = ended ? "ended before it managed the root window of "
                                  : "does not run its event loop on the root window of ";
    throw std::runtime_error("openbox " + why + displayName + " within " +
                             std::to_string(scaledMilliseconds(kServerStartMilliseconds) / 1000) +
                             " s; its log: " + readFile(log));
  }
}

WindowManager::~WindowManager() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  int status = 0;
  if (!waitForChild(pid_, &status, 5000)) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
}

TestDeadline::TestDeadline(std::chrono::seconds total)
    : end_(std::chrono::steady_clock::now() + scaled(total)) {}

int TestDeadline::milliseconds(int stepBound) const {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                        end_ - std::chrono::steady_clock::now())
                        .count();
  const auto unscaledLeft = static_cast<long long>(static_cast<double>(left) / waitFactor());
  return static_cast<int>(std::max<long long>(1, std::min<long long>(stepBound, unscaledLeft)));
}

namespace {

// The note the program shows while it waits for the database server
// (server_wait.cpp): it comes and goes with the server's answers.
constexpr char kServerWaitNote[] = "Das Programm wartet auf die Antwort der Datenbank ...";

bool isServerWaitNote(Display* display, Window window) {
  char* name = nullptr;
  if (XFetchName(display, window, &name) == 0 || name == nullptr) return false;
  const bool note = std::strcmp(name, kServerWaitNote) == 0;
  XFree(name);
  return note;
}

}  // namespace

std::set<unsigned long> viewableTopLevels(Display* display, bool withWaitNote) {
  std::set<unsigned long> viewable;
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
    return viewable;
  // The window manager's own window that names it is none of a program's.
  const Window manager = supportingWindowManager(display);
  for (unsigned int i = 0; i < count; ++i) {
    XWindowAttributes attributes;
    if (children[i] != manager && XGetWindowAttributes(display, children[i], &attributes) &&
        attributes.map_state == IsViewable) {
      const Window client = clientWindowOf(display, children[i]);
      if (withWaitNote || !isServerWaitNote(display, client)) viewable.insert(client);
    }
  }
  if (children != nullptr) XFree(children);
  return viewable;
}

std::vector<ShownWindow> shownWindows(Display* display, bool withWaitNote) {
  std::vector<ShownWindow> shown;
  for (const unsigned long window : viewableTopLevels(display, withWaitNote)) {
    char* name = nullptr;
    if (XFetchName(display, window, &name) == 0 || name == nullptr) continue;
    shown.push_back({window, name});
    XFree(name);
  }
  return shown;
}

std::string mappedWindowTitles(Display* display) {
  std::string titles;
  if (display == nullptr) return titles;
  for (const ShownWindow& shown : shownWindows(display, true)) titles += "[" + shown.title + "] ";
  return titles;
}

std::string programUnderTest(const std::string& built) {
  const char* chosen = std::getenv("TALVO_PROGRAM_UNDER_TEST");
  return chosen != nullptr && *chosen != '\0' ? chosen : built;
}

ProgramProcess::ProgramProcess(const std::string& program,
                               const std::vector<std::string>& arguments,
                               const std::string& folder)
    : outPath_(folder + "/program.out") {
  fs::create_directories(folder);
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  std::fflush(nullptr);
  pid_ = ::fork();
  if (pid_ == 0) {
    ::setpgid(0, 0);
    if (::chdir(folder.c_str()) != 0) ::_exit(126);
    const int out = ::open(outPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (out >= 0) {
      ::dup2(out, 1);
      ::dup2(out, 2);
    }
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  if (pid_ > 0) ::setpgid(pid_, pid_);
}

ProgramProcess::~ProgramProcess() {
  if (pid_ > 0) ::kill(-pid_, SIGKILL);
  if (running()) ::waitpid(pid_, nullptr, 0);
}

bool ProgramProcess::running() {
  if (ended_ || pid_ <= 0) return false;
  if (::waitpid(pid_, &status_, WNOHANG) == 0) return true;
  ended_ = true;
  return false;
}

int ProgramProcess::exitStatus(int milliseconds) {
  if (running() && !waitForChild(pid_, &status_, milliseconds)) return -1;
  ended_ = true;
  return WIFEXITED(status_) ? WEXITSTATUS(status_) : -2;
}

std::string ProgramProcess::output() const { return readFile(outPath_); }

std::string ProgramProcess::processesLeft() const {
  std::string left;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator("/proc", ec)) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const std::string stat = readFile(entry.path().string() + "/stat");
    const std::size_t close = stat.rfind(')');
    char state = '?';
    int parent = 0, group = 0;
    if (close == std::string::npos ||
        std::sscanf(stat.c_str() + close + 1, " %c %d %d", &state, &parent, &group) != 3 ||
        group != pid_)
      continue;
    std::string command = readFile(entry.path().string() + "/cmdline");
    std::replace(command.begin(), command.end(), '\0', ' ');
    left += name + " " + state + " " + command + "\n";
    // Each thread with its state and where in the kernel it waits.
    for (const auto& task : fs::directory_iterator(entry.path() / "task", ec)) {
      const std::string taskStat = readFile(task.path().string() + "/stat");
      const std::size_t open = taskStat.find('('), shut = taskStat.rfind(')');
      if (open == std::string::npos || shut == std::string::npos || shut + 2 >= taskStat.size())
        continue;
      left += "  " + task.path().filename().string() + " " + taskStat[shut + 2] + " " +
              taskStat.substr(open + 1, shut - open - 1) + " " +
              readFile(task.path().string() + "/wchan") + "\n";
    }
  }
  return left;
}

std::string ProgramProcess::outputTail(std::size_t lines) const {
  const std::string all = output();
  std::size_t at = all.size();
  for (std::size_t found = 0; at > 0 && found <= lines; --at)
    if (all[at - 1] == '\n') ++found;
  return all.substr(at);
}

bool watchStart(Display* display, ProgramProcess& program, const std::string& step,
                const std::function<bool()>& done,
                const std::function<bool(const std::string&)>& expected,
                const std::function<bool(const std::string&)>& answer,
                std::chrono::milliseconds timeout, std::string* failure) {
  timeout = scaled(timeout);
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // Mapped windows that got their close request: the title they had and
  // the request number of the close request.
  struct Asked {
    std::string title;
    unsigned long request = 0;
  };
  std::map<unsigned long, Asked> answered;
  std::string seen;
  XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
  for (;;) {
    // A window is titled after it is made: one shown with an empty title
    // yet is judged once it carries its title, and the step is done once
    // none is left.
    const std::vector<ShownWindow> windows = shownWindows(display);
    const bool untitled = std::any_of(windows.begin(), windows.end(),
                                      [](const ShownWindow& shown) { return shown.title.empty(); });
    if (!untitled && done()) return true;
    seen.clear();
    std::set<unsigned long> mapped;
    for (const ShownWindow& shown : windows) {
      seen += "[" + shown.title + "] ";
      mapped.insert(shown.window);
      if (shown.title.empty()) continue;
      if (answer(shown.title)) {
        // A window the program reuses under another title asks anew.
        const auto it = answered.find(shown.window);
        if (it == answered.end() || it->second.title != shown.title) {
          answered[shown.window] = {shown.title, NextRequest(display)};
          sendDeleteWindow(display, shown.window);
        }
      } else if (!expected(shown.title)) {
        *failure = step + ": the window \"" + shown.title + "\" appeared; windows: " + seen +
                   "\nprogram output:\n" + program.outputTail();
        return false;
      }
    }
    // A window unmapped since counts as a new appearance when it comes back.
    for (auto it = answered.begin(); it != answered.end();)
      it = mapped.count(it->first) == 0 ? answered.erase(it) : std::next(it);
    if (!program.running()) {
      if (done()) return true;
      *failure = step + ": the program ended (status " + std::to_string(program.exitStatus(0)) +
                 "); windows: " + seen + "\nprogram output:\n" + program.outputTail();
      return false;
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      *failure = step + ": not done within " +
                 std::to_string(std::chrono::duration_cast<std::chrono::seconds>(timeout).count()) +
                 " s" + (untitled ? " (a window without a title stays shown)" : "") +
                 "; windows: " + seen + "\nprogram output:\n" + program.outputTail();
      return false;
    }
    // The next change of the window tree, or a look at the state in 100 ms.
    XFlush(display);
    pollfd event{ConnectionNumber(display), POLLIN, 0};
    if (XPending(display) == 0) ::poll(&event, 1, 100);
    // An unmap after the close request (the program closed the window and
    // mapped it again before the next look) also makes it new.
    while (XPending(display) > 0) {
      XEvent drained;
      XNextEvent(display, &drained);
      if (drained.type != UnmapNotify) continue;
      const auto it = answered.find(drained.xunmap.window);
      if (it != answered.end() && drained.xany.serial >= it->second.request) answered.erase(it);
    }
  }
}

}  // namespace talvo_test
