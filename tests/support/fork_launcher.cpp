// ctest's launcher of the test binaries: `fork_launcher BINARY ARGS...`
// runs the command as a fork of BINARY's server (fork_server.h), started
// here when none serves this binary (its file as built now) with this
// environment, and ends as the test ended. With TALVO_TEST_FORKS=0, or
// whenever no server takes the request, it runs the binary itself.
// Built without the sanitizers: it only passes descriptors and a status.
#include "fork_server.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace {

[[noreturn]] void runDirectly(char** command) {
  ::execv(command[0], command);
  std::fprintf(stderr, "fork_launcher: cannot run %s: %s\n", command[0], std::strerror(errno));
  std::_Exit(127);
}

struct Fnv {
  std::uint64_t hash = 14695981039346656037ull;
  void add(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 1099511628211ull;
  }
  void add(const std::string& text) { add(text.c_str(), text.size() + 1); }
};

// The user's private folder of servers; empty when it is not safely ours.
std::string serverFolder() {
  const char* base = std::getenv("TMPDIR");
  std::string folder = std::string(base != nullptr && *base != '\0' ? base : "/tmp") +
                       "/talvo-forks-" + std::to_string(::getuid());
  ::mkdir(folder.c_str(), 0700);
  struct stat st {};
  if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid() ||
      (st.st_mode & 077) != 0)
    return {};
  return folder;
}

// The server's name: the binary as built now and the whole environment.
std::string serverName(const char* binary) {
  char real[PATH_MAX];
  struct stat st {};
  if (::realpath(binary, real) == nullptr || ::stat(real, &st) != 0) return {};
  Fnv fnv;
  fnv.add(std::string(real));
  const long long stamp[] = {static_cast<long long>(st.st_dev), static_cast<long long>(st.st_ino),
                             static_cast<long long>(st.st_size), st.st_mtim.tv_sec,
                             st.st_mtim.tv_nsec};
  fnv.add(stamp, sizeof stamp);
  std::vector<std::string> variables;
  for (char** e = environ; *e != nullptr; ++e) variables.emplace_back(*e);
  std::sort(variables.begin(), variables.end());
  for (const std::string& variable : variables) fnv.add(variable);
  char name[17];
  std::snprintf(name, sizeof name, "%016llx", static_cast<unsigned long long>(fnv.hash));
  return name;
}

int connectTo(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return -1;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) return fd;
  ::close(fd);
  return -1;
}

// Starts the binary as a detached server on `path` (its errors in `log`)
// and waits until it listens or has ended.
void startServer(const char* binary, const std::string& path, const std::string& log) {
  int ready[2];
  if (::pipe2(ready, O_CLOEXEC) != 0) return;
  const pid_t child = ::fork();
  if (child == 0) {
    ::setsid();
    if (::fork() != 0) std::_Exit(0);
    const int keep = ::fcntl(ready[1], F_DUPFD, 3);  // without FD_CLOEXEC
    const int null = ::open("/dev/null", O_RDWR);
    const int errors = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW, 0600);
    ::dup2(null, 0);
    ::dup2(null, 1);
    ::dup2(errors >= 0 ? errors : null, 2);
    for (int fd = 3; fd < 1024; ++fd)
      if (fd != keep) ::close(fd);
    ::setenv(talvo_test::kForkServerVariable, path.c_str(), 1);
    ::setenv(talvo_test::kForkReadyVariable, std::to_string(keep).c_str(), 1);
    char* command[] = {const_cast<char*>(binary), nullptr};
    ::execv(binary, command);
    std::_Exit(127);
  }
  ::close(ready[1]);
  if (child > 0) {
    ::waitpid(child, nullptr, 0);
    char byte;
    while (::read(ready[0], &byte, 1) < 0 && errno == EINTR) {
    }
  }
  ::close(ready[0]);
}

// A connection to the binary's server, started when none listens; -1 when
// there is none to be had.
int serverFor(const char* binary) {
  const std::string folder = serverFolder();
  const std::string name = folder.empty() ? std::string() : serverName(binary);
  if (name.empty()) return -1;
  const std::string path = folder + "/" + name;
  int fd = connectTo(path);
  if (fd >= 0) return fd;
  // One launcher starts the server; the others wait for it on the lock.
  const int lock = ::open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (lock < 0) return -1;
  while (::flock(lock, LOCK_EX) != 0 && errno == EINTR) {
  }
  fd = connectTo(path);
  if (fd < 0) {
    startServer(binary, path, path + ".log");
    fd = connectTo(path);
  }
  ::close(lock);
  return fd;
}

bool sendRequest(int fd, char** command) {
  char folder[PATH_MAX];
  if (::getcwd(folder, sizeof folder) == nullptr) return false;
  std::string payload(folder);
  payload.push_back('\0');
  for (char** a = command; *a != nullptr; ++a) {
    payload += *a;
    payload.push_back('\0');
  }
  if (payload.size() > static_cast<std::size_t>(talvo_test::kForkRequestBytes)) return false;
  const int streams[3] = {0, 1, 2};
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof streams)] = {};
  iovec io{payload.data(), payload.size()};
  msghdr message{};
  message.msg_iov = &io;
  message.msg_iovlen = 1;
  message.msg_control = control;
  message.msg_controllen = sizeof control;
  cmsghdr* c = CMSG_FIRSTHDR(&message);
  c->cmsg_level = SOL_SOCKET;
  c->cmsg_type = SCM_RIGHTS;
  c->cmsg_len = CMSG_LEN(sizeof streams);
  std::memcpy(CMSG_DATA(c), streams, sizeof streams);
  return ::sendmsg(fd, &message, MSG_NOSIGNAL) == static_cast<ssize_t>(payload.size());
}

// One answer of the server; false when the connection ended without it.
bool answer(int fd, int expectedKind, int* value) {
  int message[2];
  ssize_t got;
  while ((got = ::recv(fd, message, sizeof message, 0)) < 0 && errno == EINTR) {
  }
  if (got != sizeof message || message[0] != expectedKind) return false;
  *value = message[1];
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: fork_launcher BINARY [ARGUMENTS...]\n");
    return 2;
  }
  char** command = argv + 1;
  const char* forks = std::getenv("TALVO_TEST_FORKS");
  if (forks != nullptr && std::strcmp(forks, "0") == 0) runDirectly(command);
  const int fd = serverFor(command[0]);
  int pid = 0;
  if (fd < 0 || !sendRequest(fd, command) || !answer(fd, talvo_test::kForkStarted, &pid)) {
    if (fd >= 0) ::close(fd);
    runDirectly(command);
  }
  int status = 0;
  if (!answer(fd, talvo_test::kForkEnded, &status)) {
    std::fprintf(stderr, "fork_launcher: the server of %s ended before its test (process %d)\n",
                 command[0], pid);
    return 1;
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) {
    ::signal(WTERMSIG(status), SIG_DFL);
    ::raise(WTERMSIG(status));
    return 128 + WTERMSIG(status);
  }
  return 1;
}
