// The per-process test environment: private folders, database and display.
#include "fork_server.h"
#include "talvo_test.h"
#include "wait_within.h"

#include <X11/Xlib.h>
#include <mysql.h>

#include "qm_frame.h"
#include "qm_sql.h"
#include "qm_trace.h"

#include <sys/inotify.h>
#include <poll.h>
#include <cerrno>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <linux/capability.h>
#include <sys/file.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace talvo_test {
namespace {

// Each name starts with three characters that qmDir cuts off: QM_QUM gets the folder dirs/qum
// under the test root.
const char* const kDirectoryVariables[] = {
    "QM_QUM", "QM_SHARE", "QM_USE", "QM_EXE", "QM_DOC", "QM_IMG",
    "QM_DAT", "QM_PRO", "QM_IOU", "QM_WOH", "QM_KUB", "QM_RBU",
    "QM_LIB", "QM_MAU", "QM_FAX", "QM_PIC", "QM_MAS", "QM_BAC"};

// Every connection of the tests gives up instead of waiting forever on a
// server that does not answer.
void boundConnection(MYSQL* m) {
  // Must run between mysql_init and mysql_real_connect, since the connect timeout counts only for
  // a connection still to be made. With a wait factor of 1 the bounds are 10 and 60 seconds.
  const unsigned int connect = static_cast<unsigned>(scaledSeconds(10));
  const unsigned int transfer = static_cast<unsigned>(scaledSeconds(60));
  mysql_options(m, MYSQL_OPT_CONNECT_TIMEOUT, &connect);
  mysql_options(m, MYSQL_OPT_READ_TIMEOUT, &transfer);
  mysql_options(m, MYSQL_OPT_WRITE_TIMEOUT, &transfer);
}

// Mesa unloads its DRI driver when the last display that used it closes;
// an allocation the driver keeps for the process then shows in the leak
// report under an unknown module that no suppression can name. A driver
// already loaded (it lies beside libX11 in the same multiarch folder) is
// kept until exit, so the report names it and lsan.supp suppresses it.
void keepGlDriverLoaded() {
  Dl_info info{};
  // dladdr names the library file that holds XOpenDisplay, and returns 0 when it finds none.
  if (dladdr(reinterpret_cast<void*>(&XOpenDisplay), &info) == 0 || info.dli_fname == nullptr) return;
  const fs::path driver = fs::path(info.dli_fname).parent_path() / "dri" / "swrast_dri.so";
  // RTLD_NOLOAD loads nothing: a driver not in use stays out of the process. The handle is dropped
  // on purpose, as RTLD_NODELETE keeps the driver without it.
  dlopen(driver.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
}

// The "tried" flags stand for an attempt, not a success: after a failure the stored reason is
// handed out again without another wait. A forked child works on its own copy of all this.
struct State {
  std::string root;
  st_mysql* mysql = nullptr;
  std::string dbName;
  bool dbTried = false;
  std::string dbError;
  Display* display = nullptr;
  bool displayTried = false;
  std::string displayError;
  pid_t owner = 0;
};

State& state() {
  static State s;
  return s;
}

std::string lower(std::string text) {
  // The cast matters for bytes above 127: std::tolower is undefined for negative values other than
  // EOF.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

// Empty until the environment's SetUp has made the folder, and with it the paths below have no
// root.
const std::string& tempRoot() { return state().root; }
std::string homeDir() { return state().root + "/home"; }
std::string workDir() { return state().root + "/work"; }
// The name needs at least three characters, or substr throws.
std::string qmDir(const std::string& variable) {
  return state().root + "/dirs/" + lower(variable.substr(3));
}

bool inCI() {
  const char* ci = std::getenv("CI");
  return ci != nullptr && std::strcmp(ci, "true") == 0;
}

// Read once, so later changes of the variable have no effect. "2.5" gives 2.5 and "500" is held to
// 100; "0.5", "abc" or no value at all give 1, so a wait is never shortened.
double waitFactor() {
  static const double factor = [] {
    const char* given = std::getenv("TALVO_WAIT_FACTOR");
    char* end = nullptr;
    const double value = given != nullptr ? std::strtod(given, &end) : 1;
    return given != nullptr && end != given && value > 1 ? std::min(value, 100.0) : 1.0;
  }();
  return factor;
}

int scaledMilliseconds(int milliseconds) {
  // The cap keeps the product inside an int, which ends a little above 2.1e9.
  return static_cast<int>(std::min(milliseconds * waitFactor(), 2e9));
}

// Rounds up to whole seconds: one second at a factor of 1.5 is 1500 ms and becomes 2 s. `seconds`
// * 1000 must still fit an int.
int scaledSeconds(int seconds) { return (scaledMilliseconds(seconds * 1000) + 999) / 1000; }

std::chrono::milliseconds scaled(std::chrono::milliseconds bound) {
  return std::chrono::milliseconds(static_cast<long long>(bound.count() * waitFactor()));
}

// Root may pass over file permissions, so a test that expects a refusal would fail under it. This
// takes the two capabilities for that out of the effective set; other users have nothing to give
// up.
bool bindPermissions(std::string* why) {
  if (geteuid() != 0) return true;
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
  // Reads the present sets first, so that capset changes just the two bits and leaves the other
  // capabilities as they are.
  if (syscall(SYS_capget, &header, data) != 0) {
    if (why) *why = std::strerror(errno);
    return false;
  }
  for (int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH})
    data[CAP_TO_INDEX(capability)].effective &= ~CAP_TO_MASK(capability);
  if (syscall(SYS_capset, &header, data) != 0) {
    if (why) *why = std::strerror(errno);
    return false;
  }
  return true;
}

std::string databaseName() { return state().dbName; }

st_mysql* database(std::string* why) {
  State& s = state();
  if (!s.dbTried) {
    // Set before the attempt, so each way it can fail counts as tried.
    s.dbTried = true;
    const char* socket = std::getenv("TALVO_TEST_MYSQL_SOCKET");
    if (socket == nullptr || *socket == '\0') {
      s.dbError = "TALVO_TEST_MYSQL_SOCKET not set";
    } else {
      const char* user = std::getenv("TALVO_TEST_MYSQL_USER");
      MYSQL* m = mysql_init(nullptr);
      boundConnection(m);
      if (!mysql_real_connect(m, nullptr, user, nullptr, nullptr, 0, socket, 0)) {
        s.dbError = mysql_error(m);
        mysql_close(m);
      } else {
        char name[64];
        // Process id and time keep the databases of test processes running side by side apart.
        std::snprintf(name, sizeof name, "talvo_test_%d_%ld",
                      static_cast<int>(getpid()), static_cast<long>(time(nullptr)));
        std::string create = std::string("CREATE DATABASE `") + name +
                             "` CHARACTER SET utf8";
        if (mysql_query(m, create.c_str()) != 0 || mysql_select_db(m, name) != 0) {
          // The message belongs to the connection and must be copied before mysql_close frees it.
          s.dbError = mysql_error(m);
          mysql_close(m);
        } else {
          s.mysql = m;
          s.dbName = name;
        }
      }
    }
  }
  if (why) *why = s.dbError;
  return s.mysql;
}

// Sets the program's global connection, a second one beside that of database(), which must first
// have created the database to connect to.
bool openOfficeConnection(std::string* why) {
  if (mysql != nullptr) return true;
  if (database(why) == nullptr) return false;
  const char* socket = std::getenv("TALVO_TEST_MYSQL_SOCKET");
  const char* user = std::getenv("TALVO_TEST_MYSQL_USER");
  MYSQL* m = mysql_init(nullptr);
  boundConnection(m);
  // The session is set up only on a connection that stands. The global is assigned after both
  // steps, so it never points to a half-prepared connection.
  if (!mysql_real_connect(m, nullptr, user, nullptr, state().dbName.c_str(), 0, socket,
                          qmSql_ClientFlags()) ||
      !qmSql_SetupSession(m)) {
    if (why) *why = mysql_error(m);
    mysql_close(m);
    return false;
  }
  mysql = m;
  return true;
}

Display* display(std::string* why) {
  State& s = state();
  if (!s.displayTried) {
    s.displayTried = true;
    const char* name = std::getenv("DISPLAY");
    if (name == nullptr || *name == '\0') {
      s.displayError = "DISPLAY not set";
    } else {
      // A busy server (many test processes at once) can refuse a connection
      // for a moment: try again for up to ten seconds.
      const int bound = scaledMilliseconds(10000);
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(bound);
      // A refused connection sends no event to wait for: tried anew every
      // 100 ms until it is taken or the bound has passed.
      while ((s.display = XOpenDisplay(name)) == nullptr &&
             std::chrono::steady_clock::now() < deadline)
        ::poll(nullptr, 0, 100);
      if (s.display == nullptr)
        s.displayError = std::string("cannot open ") + name + " within " +
                         std::to_string(bound / 1000) + " s";
    }
  }
  if (why) *why = s.displayError;
  return s.display;
}

bool testDisplayOpen() { return state().display != nullptr; }

// Resets the attempt as well, so the next display() connects anew, to whatever DISPLAY names by
// then.
void closeTestDisplay() {
  State& s = state();
  // The toolkit's pointer is cleared first when it is this same connection; it would otherwise
  // point to a closed display.
  if (s.display != nullptr && qmWidget_TopLevel_Display == s.display)
    qmWidget_TopLevel_Display = nullptr;
  if (s.display != nullptr) XCloseDisplay(s.display);
  s.display = nullptr;
  s.displayTried = false;
  s.displayError.clear();
}

// A missing file reads as empty text, which the callers that wait for a file or a process rely on.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

void writeFile(const std::string& path, const std::string& content) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
}

bool fileExists(const std::string& path) {
  // With an error code, a path that cannot be examined counts as absent instead of throwing.
  std::error_code ec;
  return fs::exists(path, ec);
}

// Takes its bound as given; the function of the same name outside `within` applies the wait
// factor. Callers that have scaled already use this one, so that the factor does not count twice.
bool within::waitForFileState(const std::string& path, const std::function<bool()>& done,
                              int milliseconds) {
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  const int watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
  const std::string folder = fs::path(path).parent_path().string();
  // A folder that does not exist yet cannot be watched, nor /proc (its
  // files change without events): then the state is looked at every 100 ms.
  const bool watching =
      watch >= 0 && !folder.starts_with("/proc/") && ::inotify_add_watch(watch, folder.empty() ? "." : folder.c_str(),
                                        IN_CREATE | IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_TO |
                                            IN_ATTRIB | IN_DELETE) >= 0;
  // Looked at only after the watch is set: a change between this look and the poll waits as an
  // event and is not missed.
  bool held = done();
  while (!held && watch >= 0) {
    // Worked out anew each round, so a folder with many events cannot stretch the wait past the
    // deadline.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd event{watch, POLLIN, 0};
    // With a watch the poll may sleep for all the time left. Without one the descriptor gets no
    // events, and the poll is just a pause of at most 100 ms.
    const int wait = static_cast<int>(watching ? left.count() : std::min<long>(left.count(), 100));
    if (::poll(&event, 1, wait) > 0) {
      char drain[4096];
      // Emptied completely, or the next poll would return at once. The events themselves do not
      // matter, since done() decides.
      while (::read(watch, drain, sizeof drain) > 0) {
      }
    }
    held = done();
  }
  if (watch >= 0) ::close(watch);
  return held;
}

bool within::waitForChild(pid_t pid, int* status, int milliseconds) {
  // The descriptor becomes readable when the process ends, so the poll needs neither a signal
  // handler nor repeated looks.
  const int handle = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  if (handle >= 0) {
    pollfd ended{handle, POLLIN, 0};
    ::poll(&ended, 1, milliseconds);
    ::close(handle);
  }
  // Does not block: false leaves a child that is still running for the caller to end and to
  // collect.
  return ::waitpid(pid, status, WNOHANG) == pid;
}

bool waitForFileState(const std::string& path, const std::function<bool()>& done,
                      int milliseconds) {
  return within::waitForFileState(path, done, scaledMilliseconds(milliseconds));
}

namespace {

// The process state letter of /proc/<pid>/stat ('T' stopped), '?' when gone.
char processState(pid_t pid) {
  const std::string path = "/proc/" + std::to_string(pid) + "/stat";
  const std::string stat = readFile(path);  // empty once the process is gone
  // The program name before it stands in brackets and may itself hold brackets or blanks, so the
  // last one counts. In "7 (sleep) T 1" it is at 8, and the state at 10.
  const std::size_t close = stat.rfind(')');
  return close == std::string::npos || close + 2 >= stat.size() ? '?' : stat[close + 2];
}

bool isStopped(char state) { return state == 'T' || state == 't'; }

}  // namespace

// The files of /proc send no events, so the state is looked at every 100 ms. It is read once more
// at the end, because a process that died also ends the wait but must give false.
bool waitUntilStopped(pid_t pid, int milliseconds) {
  // A process that ended is waited for no longer.
  const auto settled = [pid] {
    const char state = processState(pid);
    return isStopped(state) || state == '?' || state == 'Z';
  };
  waitForFileState("/proc/" + std::to_string(pid) + "/stat", settled, milliseconds);
  return isStopped(processState(pid));
}

bool stopProcess(pid_t pid, int milliseconds) {
  // kill only sends the signal; the process stops a little later, hence the wait.
  return ::kill(pid, SIGSTOP) == 0 && waitUntilStopped(pid, milliseconds);
}

// A record is complete when its last byte is a line end, so a half-written one is waited for. When
// the time is up, whatever is there comes back, even nothing.
std::string waitForRecord(const std::string& path, int milliseconds) {
  auto content = [&path] { return fileExists(path) ? readFile(path) : std::string(); };
  waitForFileState(path, [&] {
    const std::string now = content();
    return !now.empty() && now.back() == '\n';
  }, milliseconds);
  return content();
}

bool waitForChild(pid_t pid, int* status, int milliseconds) {
  return within::waitForChild(pid, status, scaledMilliseconds(milliseconds));
}

// Tells a failed start from a program that ends early: a successful exec closes the pipe and the
// read gives 0, while a failed one sends a byte, and the result is -1.
pid_t startProgram(const std::string& program, const std::string& argument) {
  int exec[2];
  if (::pipe2(exec, O_CLOEXEC) != 0) return -1;
  // Output still in the buffers would be copied by the fork and could be written twice.
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::execl(program.c_str(), program.c_str(), argument.c_str(), static_cast<char*>(nullptr));
    const char failed = 1;
    (void)!::write(exec[1], &failed, 1);
    ::_exit(127);
  }
  ::close(exec[1]);
  // The parent has closed its own write end by now; with it open the read would not end after a
  // successful exec.
  char failed = 0;
  const ssize_t got = pid > 0 ? ::read(exec[0], &failed, 1) : -1;
  ::close(exec[0]);
  if (got != 0) {
    // The child whose exec failed is collected here, as the caller gets no process id to wait for.
    if (pid > 0) ::waitpid(pid, nullptr, 0);
    return -1;
  }
  return pid;
}

// The body works on a copy of the process, so its changes in memory do not come back; only its
// output and the way it ended do. Both files are used again by each call, so calls within a
// process must not overlap.
ChildResult runInChild(const std::function<void()>& body, int seconds) {
  ChildResult result;
  const std::string outPath = state().root + "/child.out";
  const std::string errPath = state().root + "/child.err";
  std::fflush(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Redirects the descriptors, not the streams, so the output of a program that the body starts
    // by exec is caught as well.
    dup2(out, 1);
    dup2(err, 2);
    body();
    std::fflush(nullptr);
    // Skips the exit handlers and static destructors, which belong to the parent. It does not
    // flush either, hence the line before it.
    _exit(0);
  }
  int status = 0;
  if (pid < 0) {
    ADD_FAILURE() << "runInChild: fork failed: " << std::strerror(errno);
    return result;
  }
  const int bound = scaledSeconds(seconds);
  if (!within::waitForChild(pid, &status, bound * 1000)) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    result.timedOut = true;
  }
  // A child killed after the bound normally has `timedOut` and the signal set, and `exited` stays
  // as it was.
  if (WIFEXITED(status)) {
    result.exited = true;
    result.status = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    result.signal = WTERMSIG(status);
  }
  result.out = readFile(outPath);
  result.err = readFile(errPath);
  if (result.timedOut)
    ADD_FAILURE() << "runInChild: the child still ran after " << bound
                  << " s and was killed; its output so far:\n"
                  << result.out << "\nits errors so far:\n" << result.err;
  return result;
}

namespace {

// Sets up the private folders before the first test and removes them (and
// the test database) when the process ends.
class ProcessEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    State& s = state();
    // A forked child has this environment too; the process id lets TearDown tell it from the
    // process that made the folders.
    s.owner = getpid();
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/talvo-test-XXXXXX";
    // mkdtemp writes the final name over the X's, so it needs a buffer it may change, with its
    // closing zero.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data()) == nullptr) {
      std::perror("mkdtemp");
      std::abort();
    }
    s.root = buffer.data();
    fs::create_directories(homeDir());
    fs::create_directories(workDir());
    setenv("HOME", homeDir().c_str(), 1);
    for (const char* variable : kDirectoryVariables) {
      fs::create_directories(qmDir(variable));
      setenv(variable, qmDir(variable).c_str(), 1);
    }
    if (chdir(workDir().c_str()) != 0) std::abort();
  }

  void TearDown() override {
    State& s = state();
    // A forked child must not drop the database or delete the folders that its parent still uses.
    if (getpid() != s.owner) return;
    if (mysql != nullptr) {
      mysql_close(mysql);
      mysql = nullptr;
    }
    if (s.mysql != nullptr) {
      std::string drop = "DROP DATABASE IF EXISTS `" + s.dbName + "`";
      mysql_query(s.mysql, drop.c_str());
      mysql_close(s.mysql);
      s.mysql = nullptr;
    }
    if (s.display != nullptr) {
      // Before the close, as the driver may be unloaded with the last display.
      keepGlDriverLoaded();
      XCloseDisplay(s.display);
      s.display = nullptr;
    }
    // Leaves the work folder, which lies inside the tree about to be removed.
    if (chdir("/") != 0) return;
    std::error_code ec;
    // Read-only folders made by tests must not stop the clean-up.
    for (auto it = fs::recursive_directory_iterator(s.root, ec);
         it != fs::recursive_directory_iterator(); it.increment(ec)) {
      // Runs before the iterator steps into the folder, so one without read permission can still
      // be listed and emptied.
      if (it->is_directory(ec)) fs::permissions(it->path(), fs::perms::owner_all,
                                                fs::perm_options::add, ec);
    }
    fs::remove_all(s.root, ec);
  }
};

// The modal watch around each test.
class ModalWatchListener : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override { startModalWatch(); }
  void OnTestEnd(const ::testing::TestInfo&) override {
    stopModalWatch();
    keepGlDriverLoaded();
  }
};

}  // namespace
}  // namespace talvo_test

int main(int argc, char** argv) {
  // Comes before googletest reads the arguments. The environment and the listener added below
  // belong to googletest, which deletes them.
  const bool forked = talvo_test::serveForksWhenAsked(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new talvo_test::ProcessEnvironment);
  ::testing::UnitTest::GetInstance()->listeners().Append(new talvo_test::ModalWatchListener);
  talvo_test::checkUnusedAnswers();
  const int status = RUN_ALL_TESTS();
  if (forked) talvo_test::endForkedTest(status);
  return status;
}

namespace talvo_test {

// The lock file lies beside the test executables of the build; its holder
// writes its process id into it. The wait retries whenever a holder closes
// the file (inotify), up to the deadline.
namespace {
// The display the process was started with: the shared test display.
const std::string startDisplay = [] {
  // Runs before main, and so before a test can point DISPLAY to another server.
  const char* name = std::getenv("DISPLAY");
  return std::string(name != nullptr ? name : "");
}();
}  // namespace

// Holds an flock on the file as long as the object lives. The kernel drops the lock with the
// descriptor, so a crashed holder leaves only the file behind, which blocks nobody.
PointerLock::PointerLock() {
  // A test on an X server of its own (PrivateDisplay) shares no pointer,
  // focus or keymap with other tests: nothing to wait for.
  const char* now = std::getenv("DISPLAY");
  if (now != nullptr && !startDisplay.empty() && startDisplay != now) return;
  char path[4096] = {};
  const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
  std::string file = length > 0 ? std::string(path, static_cast<std::size_t>(length)) : "";
  // Keeps the folder with its slash. Without a slash rfind gives npos, npos + 1 is 0, and the file
  // name stands alone, in the working folder.
  file.resize(file.rfind('/') + 1);
  file += ".pointer.lock";
  // A lock file of another user is not ours to take: then the test runs
  // without it, as ctest's resource lock keeps such tests apart anyway.
  fd_ = ::open(file.c_str(), O_CREAT | O_RDWR | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd_ < 0) return;
  const int bound = scaledSeconds(kPointerLockSeconds);
  const bool taken = within::waitForFileState(
      file, [this] { return ::flock(fd_, LOCK_EX | LOCK_NB) == 0; }, bound * 1000);
  if (!taken) {
    const std::string holder = readFile(file);
    // The arguments in cmdline are separated by zero bytes, so c_str() in the message shows only
    // the first, the program.
    const std::string command =
        holder.empty() ? "" : readFile("/proc/" + holder + "/cmdline");
    ::close(fd_);
    // The destructor does not run for a constructor that throws, so the descriptor is closed here.
    fd_ = -1;
    throw std::runtime_error("pointer lock: not taken within " + std::to_string(bound) +
                             " s; held by process " +
                             (holder.empty() ? "?" : holder) + " (" + command.c_str() + ")");
  }
  const std::string self = std::to_string(static_cast<long>(getpid()));
  // Emptied first, or a shorter id would keep digits of the last one: 678 over 12345 would read
  // 67845.
  if (::ftruncate(fd_, 0) == 0) (void)!::pwrite(fd_, self.data(), self.size(), 0);
}

PointerLock::~PointerLock() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace talvo_test

namespace talvo_test {

// Moves on by one character, so overlapping finds count: "aa" is in "aaa" twice. An empty part is
// found at each position and at the end, three times in "ab".
std::size_t occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++count;
  return count;
}

std::string workPath(const std::string& name) { return workDir() + "/" + name; }

// Shared by the watchdog and its thread; `done` is read and written only under the mutex.
struct Watchdog::Guard {
  std::mutex mutex;
  std::condition_variable changed;
  bool done = false;
  std::thread thread;
};

Watchdog::Watchdog(std::string step, int seconds) : guard_(new Guard) {
  guard_->thread = std::thread([guard = guard_, step = std::move(step),
                                seconds = scaledSeconds(seconds)] {
    std::unique_lock<std::mutex> lock(guard->mutex);
    // The condition is checked before sleeping and after each wake-up, so a step that finished
    // before the thread got here is noticed, and a chance wake-up does not end the wait.
    if (guard->changed.wait_for(lock, std::chrono::seconds(seconds), [guard] { return guard->done; }))
      return;
    std::fprintf(stderr, "\n%s: still not done after %d s\n", step.c_str(), seconds);
    std::fflush(nullptr);
    // A connection of its own: the blocked thread may be inside Xlib.
    const char* name = std::getenv("DISPLAY");
    if (Display* own = name != nullptr ? XOpenDisplay(name) : nullptr) {
      std::fprintf(stderr, "windows shown: %s\n", mappedWindowTitles(own).c_str());
      XCloseDisplay(own);
    }
    std::fflush(nullptr);
    // Ends the whole process without destructors or exit handlers, which could wait for the
    // blocked thread. Buffers are not flushed by it, so that was done before.
    std::_Exit(1);
  });
}

Watchdog::~Watchdog() {
  {
    // Released before the join: the thread needs the mutex to wake, and would wait for it for
    // ever.
    std::lock_guard<std::mutex> lock(guard_->mutex);
    guard_->done = true;
  }
  guard_->changed.notify_all();
  guard_->thread.join();
  // Only after the join, since the thread uses the guard up to its end.
  delete guard_;
}

std::string traceLog() { return readFile(getctracefile()); }

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

std::size_t traceMark() { return readFile(getctracefile()).size(); }

// `mark` is a byte count from traceMark. The trace may only have grown since then; if it is
// shorter, substr throws.
std::string traceSince(std::size_t mark) { return readFile(getctracefile()).substr(mark); }

}  // namespace talvo_test
