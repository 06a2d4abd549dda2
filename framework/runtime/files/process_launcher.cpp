// Starting outside programs with argument vectors (posix_spawnp): no shell
// ever sees a name, path or display that came from the user or a file, and
// no descriptor beyond the standard three reaches the program (a drawing's
// lock would otherwise outlive the drawing in a viewer).
#include "qm_process.h"

#include "qm_trace.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// The descriptors a child starts with: the standard ones as set here, every
// other one closed, whether or not it was opened close-on-exec.
class ChildFiles {
 public:
  ChildFiles() { posix_spawn_file_actions_init(&actions_); }
  ~ChildFiles() { posix_spawn_file_actions_destroy(&actions_); }
  ChildFiles(const ChildFiles&) = delete;
  ChildFiles& operator=(const ChildFiles&) = delete;

  void open(int fd, const char* path, int flags) {
    posix_spawn_file_actions_addopen(&actions_, fd, path, flags, 0);
  }
  void copy(int from, int to) { posix_spawn_file_actions_adddup2(&actions_, from, to); }
  void changeFolder(const char* folder) {
    posix_spawn_file_actions_addchdir_np(&actions_, folder);
  }
  // The actions, closing every descriptor above standard error last, after
  // the copies that read them. Call once, after the other steps.
  const posix_spawn_file_actions_t* closingTheRest() {
    posix_spawn_file_actions_addclosefrom_np(&actions_, STDERR_FILENO + 1);
    return &actions_;
  }

 private:
  posix_spawn_file_actions_t actions_;
};

std::vector<char*> argumentVector(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  return args;
}

// Splits the whole output into lines of at most maxLineLength characters
// (a longer line continues in the next one); CR before LF is dropped.
std::vector<std::string> splitLines(const std::string& output, std::size_t maxLineLength) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < output.size()) {
    std::size_t end = output.find('\n', start);
    const bool complete = end != std::string::npos;
    if (!complete) end = output.size();
    std::string line = output.substr(start, end - start);
    if (complete && !line.empty() && line.back() == '\r') line.pop_back();
    for (std::size_t at = 0; at + maxLineLength < line.size(); at += maxLineLength)
      lines.push_back(line.substr(at, maxLineLength));
    const std::size_t rest = line.empty() ? 0 : (line.size() - 1) / maxLineLength * maxLineLength;
    lines.push_back(line.substr(rest));
    start = end + 1;
  }
  return lines;
}

// The caller's environment with the place's variables replaced or added.
std::vector<std::string> childEnvironment(const QmLaunchPlace& place) {
  std::vector<std::string> variables;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string variable = *entry;
    const std::string name = variable.substr(0, variable.find('=') + 1);
    bool replaced = false;
    for (const std::string& own : place.environment)
      if (own.compare(0, name.size(), name) == 0) replaced = true;
    if (!replaced) variables.push_back(variable);
  }
  variables.insert(variables.end(), place.environment.begin(), place.environment.end());
  return variables;
}

int waitFor(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

using Clock = std::chrono::steady_clock;

// Milliseconds left until the deadline, at least 0.
int millisecondsLeft(Clock::time_point deadline) {
  const auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

// Waits for the child until the deadline (its pidfd becomes readable when
// it ends); false when it still runs then.
bool waitUntil(pid_t pid, Clock::time_point deadline, int* status) {
  const int handle = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  for (;;) {
    const pid_t ended = waitpid(pid, status, WNOHANG);
    if (ended == pid || (ended < 0 && errno != EINTR)) break;
    const int left = millisecondsLeft(deadline);
    if (left == 0) {
      if (handle >= 0) close(handle);
      return false;
    }
    // Without a pidfd (an old kernel) the child is looked at every 10 ms.
    pollfd event{handle, POLLIN, 0};
    if (handle >= 0)
      poll(&event, 1, left);
    else
      poll(nullptr, 0, left < 10 ? left : 10);
  }
  if (handle >= 0) close(handle);
  return true;
}

// Reads the pipe to its end or until the deadline; false at the deadline.
bool readUntil(int fd, Clock::time_point deadline, std::string* output) {
  char chunk[4096];
  for (;;) {
    pollfd ready{fd, POLLIN, 0};
    const int polled = poll(&ready, 1, millisecondsLeft(deadline));
    if (polled < 0 && errno == EINTR) continue;
    if (polled <= 0) return false;
    const ssize_t n = read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return true;
    output->append(chunk, static_cast<std::size_t>(n));
  }
}

}  // namespace

QmProcessResult qm_LaunchProgram(const std::vector<std::string>& argv,
                                 const char* inputFile, bool captureOutput,
                                 std::size_t maxLineLength, const QmLaunchPlace* place) {
  QmProcessResult result;
  if (argv.empty() || argv.front().empty()) return result;
  if (maxLineLength == 0) maxLineLength = 1;

  int pipeFds[2] = {-1, -1};
  if (captureOutput && pipe2(pipeFds, O_CLOEXEC) != 0) return result;

  ChildFiles files;
  files.open(0, inputFile ? inputFile : "/dev/null", O_RDONLY);
  if (captureOutput) {
    files.copy(pipeFds[1], 1);
  } else {
    files.open(1, "/dev/null", O_WRONLY);
  }
  files.open(2, "/dev/null", O_WRONLY);
  if (place != nullptr && !place->workingFolder.empty())
    files.changeFolder(place->workingFolder.c_str());

  std::vector<char*> args = argumentVector(argv);
  std::vector<std::string> variables;
  std::vector<char*> envp;
  if (place != nullptr) {
    variables = childEnvironment(*place);
    envp = argumentVector(variables);
  }
  pid_t pid = -1;
  const int spawned = posix_spawnp(&pid, args[0], files.closingTheRest(), nullptr, args.data(),
                                   place != nullptr ? envp.data() : environ);
  if (captureOutput) close(pipeFds[1]);
  if (spawned != 0) {
    if (captureOutput) close(pipeFds[0]);
    return result;
  }

  const int seconds = place != nullptr ? place->timeoutSeconds : kQmLaunchSeconds;
  const Clock::time_point deadline = Clock::now() + std::chrono::seconds(seconds);
  bool inTime = true;
  if (captureOutput) {
    std::string output;
    inTime = readUntil(pipeFds[0], deadline, &output);
    close(pipeFds[0]);
    result.lines = splitLines(output, maxLineLength);
  }
  int status = 0;
  if (inTime) inTime = waitUntil(pid, deadline, &status);
  if (!inTime) {
    kill(pid, SIGKILL);
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    result.timedOut = true;
    ctrace(1, ("Programm " + argv.front() + " nach " + std::to_string(seconds) +
               " s abgebrochen").c_str());
  }
  result.status = !result.timedOut && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  // An input file that could not be opened or a program that could not be
  // executed ends the child with 127 before the program runs.
  result.started = result.status != 127;
  return result;
}

int QmPipelineResult::firstFailure() const {
  for (const int status : statuses)
    if (status != 0) return status;
  return started ? 0 : 127;
}

QmPipelineResult qm_LaunchPipeline(const std::vector<std::vector<std::string>>& stages,
                                   const char* targetFile, const char* inputFile) {
  QmPipelineResult result;
  if (stages.empty() || targetFile == nullptr) return result;
  for (const auto& stage : stages)
    if (stage.empty() || stage.front().empty()) return result;
  const int target = open(targetFile, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (target < 0) return result;

  // Each stage reads the previous stage's pipe end, which the parent closes
  // once the stage runs, so an early exit downstream ends upstream writers.
  std::vector<pid_t> children;
  int input = -1;
  bool allStarted = true;
  for (std::size_t i = 0; i < stages.size(); ++i) {
    const bool last = i + 1 == stages.size();
    int pipeFds[2] = {-1, -1};
    if (!last && pipe2(pipeFds, O_CLOEXEC) != 0) {
      allStarted = false;
      break;
    }
    ChildFiles files;
    if (input >= 0) {
      files.copy(input, 0);
    } else {
      files.open(0, inputFile ? inputFile : "/dev/null", O_RDONLY);
    }
    files.copy(last ? target : pipeFds[1], 1);
    files.open(2, "/dev/null", O_WRONLY);
    std::vector<char*> args = argumentVector(stages[i]);
    pid_t pid = -1;
    const int spawned =
        posix_spawnp(&pid, args[0], files.closingTheRest(), nullptr, args.data(), environ);
    if (input >= 0) close(input);
    input = -1;
    if (!last) close(pipeFds[1]);
    if (spawned != 0) {
      if (!last) close(pipeFds[0]);
      allStarted = false;
      break;
    }
    children.push_back(pid);
    if (!last) input = pipeFds[0];
  }
  if (input >= 0) close(input);
  close(target);
  for (const pid_t child : children) result.statuses.push_back(waitFor(child));
  result.started = allStarted;
  for (const int status : result.statuses)
    if (status == 127) result.started = false;
  return result;
}

bool qm_LaunchProgramDetached(const std::vector<std::string>& argv) {
  if (argv.empty() || argv.front().empty()) return false;
  // Everything is prepared before the fork: the child only spawns.
  ChildFiles files;
  files.open(0, "/dev/null", O_RDONLY);
  const posix_spawn_file_actions_t* actions = files.closingTheRest();
  std::vector<char*> args = argumentVector(argv);
  // The grandchild is re-parented to init, so no zombie is left behind.
  const pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    setsid();
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, args[0], actions, nullptr, args.data(), environ);
    _exit(spawned == 0 ? 0 : 127);
  }
  return waitFor(child) == 0;
}

bool qm_ProgramExists(const std::string& program) {
  if (program.empty()) return false;
  if (program.find('/') != std::string::npos) return access(program.c_str(), X_OK) == 0;
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  std::size_t start = 0;
  while (start <= dirs.size()) {
    std::size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    std::string candidate = end > start ? dirs.substr(start, end - start) : std::string(1, '.');
    candidate += '/';
    candidate += program;
    struct stat info {};
    if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
        access(candidate.c_str(), X_OK) == 0)
      return true;
    start = end + 1;
  }
  return false;
}

bool qm_LooksLikeOption(const std::string& operand) {
  return !operand.empty() && operand.front() == '-';
}
