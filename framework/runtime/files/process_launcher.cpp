// Starting outside programs with argument vectors (posix_spawnp): no shell
// ever sees a name, path or display that came from the user or a file.
#include "qm_process.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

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

int waitFor(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

QmProcessResult qm_LaunchProgram(const std::vector<std::string>& argv,
                                 const char* inputFile, bool captureOutput,
                                 std::size_t maxLineLength) {
  QmProcessResult result;
  if (argv.empty() || argv.front().empty()) return result;
  if (maxLineLength == 0) maxLineLength = 1;

  int pipeFds[2] = {-1, -1};
  if (captureOutput && pipe2(pipeFds, O_CLOEXEC) != 0) return result;

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, inputFile ? inputFile : "/dev/null",
                                   O_RDONLY, 0);
  if (captureOutput) {
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
  } else {
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  }
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);

  std::vector<char*> args = argumentVector(argv);
  pid_t pid = -1;
  const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (captureOutput) close(pipeFds[1]);
  if (spawned != 0) {
    if (captureOutput) close(pipeFds[0]);
    return result;
  }

  if (captureOutput) {
    std::string output;
    char chunk[4096];
    for (;;) {
      const ssize_t n = read(pipeFds[0], chunk, sizeof chunk);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      output.append(chunk, static_cast<std::size_t>(n));
    }
    close(pipeFds[0]);
    result.lines = splitLines(output, maxLineLength);
  }
  result.status = waitFor(pid);
  // An input file that could not be opened or a program that could not be
  // executed ends the child with 127 before the program runs.
  result.started = result.status != 127;
  return result;
}

bool qm_LaunchProgramDetached(const std::vector<std::string>& argv) {
  if (argv.empty() || argv.front().empty()) return false;
  // The grandchild is re-parented to init, so no zombie is left behind.
  const pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    setsid();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    std::vector<char*> args = argumentVector(argv);
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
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
