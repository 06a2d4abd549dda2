// Test support: every test process runs in its own temporary HOME and
// working folder with its own QM_* directories, and may reach the test
// MariaDB server and the X display that scripts/test starts.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <sys/types.h>

#include <gtest/gtest.h>
#include <unistd.h>

struct st_mysql;
struct _XDisplay;

namespace talvo_test {

// Root of this process's private folders; HOME, the working folder and
// the QM_* directories lie below it. Removed when the process ends.
const std::string& tempRoot();
std::string homeDir();
std::string workDir();
// A QM_* directory of this process, e.g. qmDir("QM_QUM").
std::string qmDir(const std::string& variable);

// True when running under CI (CI=true): missing servers fail there.
bool inCI();

// A bound turns a hang into a failure that names its step; it does not time
// the code. Every bound on another process, the X server or the database is
// the time it takes on an idle machine times this factor:
// TALVO_WAIT_FACTOR (a number of at least 1; scripts/test raises it when the
// machine is busy, and ctest's timeouts grow with it), 1 when unset. The
// helpers of this folder that take a bound multiply it themselves; a test
// multiplies only the bounds of waits of its own.
double waitFactor();
int scaledMilliseconds(int milliseconds);
int scaledSeconds(int seconds);
std::chrono::milliseconds scaled(std::chrono::milliseconds bound);
// Makes file permissions bind this process even when it runs as root (drops
// the capabilities that override them); false with the reason in *why.
bool bindPermissions(std::string* why = nullptr);

// A connection to this process's own fresh database on the test server,
// or nullptr (the reason in *why).
st_mysql* database(std::string* why = nullptr);
std::string databaseName();
// Opens the framework's connection `mysql` on the same database with the
// program's client flags and session settings; false (the reason in *why)
// when it fails.
bool openOfficeConnection(std::string* why = nullptr);

// The X display of the tests, or nullptr (the reason in *why).
_XDisplay* display(std::string* why = nullptr);
// Whether this process has opened that connection, and closing it (the next
// display() opens the server DISPLAY names then).
bool testDisplayOpen();
void closeTestDisplay();

// Watches, while a test runs, for a wait nobody ends: when the test's thread
// has waited kUnansweredModalSeconds (times the wait factor) without a break
// in an event loop on the frame's X connection (a modal window that took no
// queued answer, or met a test that queued none), the process ends with
// status 1 once a window of its own is shown, naming the test and the titles
// and texts of its windows shown. The test main starts
// it for each test and stops it after; stopModalWatch also before a server
// of the test goes away. A fork stops it for the moment; a forked child
// starts its own.
constexpr int kUnansweredModalSeconds = 30;
void startModalWatch(int seconds = kUnansweredModalSeconds);
void stopModalWatch();

std::string readFile(const std::string& path);
// A path in this process's working folder.
std::string workPath(const std::string& name);
// The whole trace log as it stands.
std::string traceLog();
bool contains(const std::string& text, const std::string& part);
void writeFile(const std::string& path, const std::string& content);
bool fileExists(const std::string& path);
// Waits until the file at `path` holds a complete record (it exists and
// ends with a line end), at most `milliseconds`; returns what it holds then.
std::string waitForRecord(const std::string& path, int milliseconds = 10000);
// Waits until `done` holds, re-checking it whenever the folder of `path`
// changes (inotify), at most `milliseconds`; whether it holds.
bool waitForFileState(const std::string& path, const std::function<bool()>& done,
                      int milliseconds = 10000);
// Sends SIGSTOP to `pid` and waits until /proc shows the process stopped
// (it takes effect some time after kill() returns), at most `milliseconds`;
// whether it stopped.
bool stopProcess(pid_t pid, int milliseconds = 10000);
// Waits until process `pid` stands stopped (/proc), at most `milliseconds`
// times the wait factor, or until it ended; whether it stands stopped.
bool waitUntilStopped(pid_t pid, int milliseconds = 20000);
// Waits until the child ends (pidfd), at most `milliseconds`; whether it
// ended, its wait status in *status.
bool waitForChild(pid_t pid, int* status, int milliseconds);
// Forks a child that execs `program` with `argument`; returns once the exec
// has taken place (a close-on-exec pipe closes), or -1 when it failed.
pid_t startProgram(const std::string& program, const std::string& argument);
// How often `part` occurs in `text` (overlapping occurrences count).
std::size_t occurrences(const std::string& text, const std::string& part);

// Ends this process with status 1 when it is still alive `seconds` after
// the watchdog was made and before it is destroyed: for in-process steps
// that may block in a loop of their own (a modal window nobody answers). On
// expiry it prints the step and the titles of the windows then mapped on
// the test display to standard error.
class Watchdog {
 public:
  Watchdog(std::string step, int seconds);
  ~Watchdog();
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;

 private:
  struct Guard;
  Guard* guard_;
};

// The titles of the top-level windows mapped on `display` now, each in
// brackets, for failure messages.
std::string mappedWindowTitles(_XDisplay* display);

// The size of the trace log now, and what it has gained since such a mark.
std::size_t traceMark();
std::string traceSince(std::size_t mark);

// Makes every test of the process fail that ends with an answer of the
// modal questions' queues (answers, texts, random numbers) still queued:
// the question it stood for was never asked.
void checkUnusedAnswers();
// Empties those queues; what they held, oldest first, one "answer -1",
// "text \"…\"" or "random 0.500000" each, separated by ", " ("" when
// nothing was left). A test that queues an answer a refusal must leave
// unused checks it with this.
std::string takeUnusedAnswers();

// Runs body in a forked child; its standard output and error are captured.
// A child still running after `seconds` is killed (SIGKILL, so `signal`
// is 9 then) and the test fails, naming the step and the output so far.
struct ChildResult {
  bool exited = false;   // ended through exit()
  int status = -1;       // exit status when exited
  int signal = 0;        // terminating signal otherwise
  bool timedOut = false; // killed at the deadline
  std::string out;
  std::string err;
};
ChildResult runInChild(const std::function<void()>& body, int seconds = 120);

// Held by a test that moves the test display's pointer, types on it or sets
// its keyboard focus: such tests of all test binaries of a build run one at
// a time. Waits for the lock at most kPointerLockSeconds; then it throws
// std::runtime_error (the test fails) naming the process that holds it.
// On an X server of the test's own (DISPLAY is no longer the one the
// process started with) it takes nothing.
class PointerLock {
 public:
  static constexpr int kPointerLockSeconds = 150;
  PointerLock();
  ~PointerLock();
  PointerLock(const PointerLock&) = delete;
  PointerLock& operator=(const PointerLock&) = delete;

 private:
  int fd_ = -1;
};

}  // namespace talvo_test

// Fails when a part the test needs is missing on this machine: scripts/test
// installs and starts every part, so a missing one is a fault everywhere.
#define TALVO_REQUIRE(condition, what)                                    \
  do {                                                                    \
    if (!(condition)) FAIL() << "missing here: " << (what);               \
  } while (0)

// File permission checks bind root only without its override capabilities:
// tests that need them drop those for the rest of their process (each test
// runs in a process of its own). Fails when that is not possible.
#define TALVO_BIND_PERMISSIONS()                                          \
  do {                                                                    \
    std::string why_;                                                     \
    if (!talvo_test::bindPermissions(&why_))                              \
      FAIL() << "permissions cannot be made to bind: " << why_;           \
  } while (0)

#define TALVO_REQUIRE_MYSQL(conn)                                         \
  st_mysql* conn = nullptr;                                               \
  do {                                                                    \
    std::string why_;                                                     \
    conn = talvo_test::database(&why_);                                   \
    if (conn == nullptr) FAIL() << "MariaDB missing: " << why_;           \
  } while (0)

// The framework's connection `mysql` on this process's fresh database.
#define TALVO_REQUIRE_OFFICE_DB()                                         \
  do {                                                                    \
    std::string why_;                                                     \
    if (!talvo_test::openOfficeConnection(&why_))                         \
      FAIL() << "MariaDB missing: " << why_;                              \
  } while (0)

#define TALVO_REQUIRE_DISPLAY(dpy)                                        \
  _XDisplay* dpy = nullptr;                                               \
  do {                                                                    \
    std::string why_;                                                     \
    dpy = talvo_test::display(&why_);                                     \
    if (dpy == nullptr) FAIL() << "X display missing: " << why_;          \
  } while (0)
