// The server side of forked test processes (fork_server.h): one poll loop
// over the listening socket, the launchers' connections and the children's
// process descriptors; a child leaves the loop and becomes the test.
#include "fork_server.h"

#include <link.h>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace talvo_test {
namespace {

// A server with neither children nor launchers for this long ends
// (TALVO_TEST_FORK_IDLE_SECONDS changes it).
int idleMilliseconds = 30'000;

// Tests forked so far.
int served = 0;

// The command of the child: kept for the process's life (argv points here).
std::vector<std::string> childArguments;
std::vector<char*> childArgv;

struct Request {
  std::string folder;
  std::vector<std::string> arguments;
  int streams[3] = {-1, -1, -1};
};

struct Running {
  pid_t pid = -1;
  int process = -1;     // pidfd of the child
  int connection = -1;  // the launcher's end; -1 once it went away
};

void closeStreams(Request& request) {
  for (int& fd : request.streams) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
}

// Reads one request from a new connection; nothing when it is malformed.
std::optional<Request> readRequest(int connection) {
  std::vector<char> payload(kForkRequestBytes);
  alignas(cmsghdr) char control[CMSG_SPACE(3 * sizeof(int))];
  iovec io{payload.data(), payload.size()};
  msghdr message{};
  message.msg_iov = &io;
  message.msg_iovlen = 1;
  message.msg_control = control;
  message.msg_controllen = sizeof control;
  const ssize_t got = ::recvmsg(connection, &message, MSG_CMSG_CLOEXEC);
  Request request;
  for (cmsghdr* c = CMSG_FIRSTHDR(&message); c != nullptr; c = CMSG_NXTHDR(&message, c)) {
    if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_RIGHTS &&
        c->cmsg_len == CMSG_LEN(3 * sizeof(int)))
      std::memcpy(request.streams, CMSG_DATA(c), 3 * sizeof(int));
  }
  if (got <= 0 || (message.msg_flags & (MSG_TRUNC | MSG_CTRUNC)) != 0 || request.streams[2] < 0) {
    closeStreams(request);
    return std::nullopt;
  }
  std::vector<std::string> fields;
  for (std::size_t start = 0; start < static_cast<std::size_t>(got);) {
    const std::size_t end = std::string_view(payload.data(), got).find('\0', start);
    if (end == std::string_view::npos) break;
    fields.emplace_back(payload.data() + start, end - start);
    start = end + 1;
  }
  if (fields.size() < 2) {
    closeStreams(request);
    return std::nullopt;
  }
  request.folder = fields.front();
  request.arguments.assign(fields.begin() + 1, fields.end());
  return request;
}

int listenOn(const std::string& path) {
  const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (fd < 0 || path.size() >= sizeof address.sun_path) return -1;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  ::unlink(path.c_str());
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(fd, 64) != 0) {
    std::perror("fork server: listen");
    ::close(fd);
    return -1;
  }
  return fd;
}

// In the child: the launcher's streams and folder, its own process group,
// and every descriptor of the server closed.
void becomeTest(Request& request, int listener, const std::vector<Running>& running) {
  ::close(listener);
  for (const Running& r : running) {
    ::close(r.process);
    if (r.connection >= 0) ::close(r.connection);
  }
  for (int i = 0; i < 3; ++i) ::dup2(request.streams[i], i);
  for (int fd : request.streams)
    if (fd > 2) ::close(fd);
  ::setpgid(0, 0);
  if (::chdir(request.folder.c_str()) != 0) {
    std::perror("fork server: chdir");
    std::_Exit(1);
  }
  childArguments = std::move(request.arguments);
  for (std::string& argument : childArguments) childArgv.push_back(argument.data());
  childArgv.push_back(nullptr);
}

// Reaps a finished child and tells its launcher, if still there.
void finish(Running& r) {
  int status = 0;
  while (::waitpid(r.pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (r.connection >= 0) {
    const int ended[2] = {kForkEnded, status};
    ::send(r.connection, ended, sizeof ended, MSG_NOSIGNAL);
    ::close(r.connection);
  }
  ::close(r.process);
}

// The loop; true in a forked child (its request applied), false when the
// server ends.
bool serve(int listener, const std::string& path) {
  std::vector<Running> running;
  std::vector<pollfd> watched;
  bool closing = false;
  for (;;) {
    watched.assign(1, pollfd{listener, POLLIN, 0});
    for (const Running& r : running) {
      watched.push_back({r.process, POLLIN, 0});
      watched.push_back({r.connection, POLLIN, 0});  // negative: not watched
    }
    const int idle = closing ? 0 : idleMilliseconds;
    const int ready = ::poll(watched.data(), watched.size(), running.empty() ? idle : -1);
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) return false;
    if (ready == 0) {
      if (closing) return false;
      // Idle: no new launcher finds this server; those already queued are
      // served before it ends.
      ::unlink(path.c_str());
      closing = true;
      continue;
    }
    for (std::size_t i = 0; i < running.size();) {
      Running& r = running[i];
      const pollfd& connection = watched[2 + 2 * i];
      if (r.connection >= 0 && connection.revents != 0) {
        // The launcher went away (killed by ctest's timeout): so does its test.
        ::kill(-r.pid, SIGKILL);
        ::kill(r.pid, SIGKILL);
        ::close(r.connection);
        r.connection = -1;
      }
      if (watched[1 + 2 * i].revents != 0) {
        finish(r);
        running.erase(running.begin() + static_cast<std::ptrdiff_t>(i));
        watched.erase(watched.begin() + 1 + 2 * static_cast<std::ptrdiff_t>(i),
                      watched.begin() + 3 + 2 * static_cast<std::ptrdiff_t>(i));
        continue;
      }
      ++i;
    }
    if ((watched[0].revents & POLLIN) == 0) continue;
    const int connection = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) continue;
    std::optional<Request> request = readRequest(connection);
    if (!request) {
      ::close(connection);
      continue;
    }
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::close(connection);
      becomeTest(*request, listener, running);
      return true;
    }
    closeStreams(*request);
    const int process = pid > 0 ? static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)) : -1;
    if (process < 0) {
      // No child to watch: the launcher sees its connection close unanswered.
      if (pid > 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
      }
      ::close(connection);
      continue;
    }
    const int started[2] = {kForkStarted, static_cast<int>(pid)};
    ::send(connection, started, sizeof started, MSG_NOSIGNAL);
    running.push_back({pid, process, connection});
    ++served;
  }
}

// Into the server's log: the processor time and minor faults of the server
// itself and of all the tests it forked.
void sayWhatItCost() {
  rusage self{}, children{};
  ::getrusage(RUSAGE_SELF, &self);
  ::getrusage(RUSAGE_CHILDREN, &children);
  const auto seconds = [](const rusage& u) {
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
  };
  std::fprintf(stderr, "fork server %d: %d tests, processor %.2f s, %ld minor faults; itself %.2f s, %ld\n",
               static_cast<int>(::getpid()), served, seconds(children), children.ru_minflt,
               seconds(self), self.ru_minflt);
}

// Makes the writable segments of every loaded module present and private
// in the server, so that its children share them from the start: the leak
// check of each child reads all of them, and would otherwise fault in every
// page the server never wrote.
void populateWritableSegments() {
  dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void*) {
        const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
        // The part made read-only after relocation cannot be written.
        std::uintptr_t readOnlyEnd = 0;
        for (int i = 0; i < info->dlpi_phnum; ++i) {
          const ElfW(Phdr)& segment = info->dlpi_phdr[i];
          if (segment.p_type == PT_GNU_RELRO)
            readOnlyEnd = (info->dlpi_addr + segment.p_vaddr + segment.p_memsz + page - 1) & ~(page - 1);
        }
        for (int i = 0; i < info->dlpi_phnum; ++i) {
          const ElfW(Phdr)& segment = info->dlpi_phdr[i];
          if (segment.p_type != PT_LOAD || (segment.p_flags & PF_W) == 0) continue;
          const std::uintptr_t start =
              std::max((info->dlpi_addr + segment.p_vaddr) & ~(page - 1), readOnlyEnd);
          const std::uintptr_t end = info->dlpi_addr + segment.p_vaddr + segment.p_memsz;
          if (end <= start) continue;
          // Where the kernel lacks it, the children fault the pages in as before.
          ::madvise(reinterpret_cast<void*>(start), end - start, MADV_POPULATE_WRITE);
        }
        return 0;
      },
      nullptr);
}

}  // namespace

bool serveForksWhenAsked(int& argc, char**& argv) {
  const char* path = std::getenv(kForkServerVariable);
  if (path == nullptr || *path == '\0') return false;
  const std::string socketPath = path;
  int readyFd = -1;
  if (const char* ready = std::getenv(kForkReadyVariable)) readyFd = std::atoi(ready);
  if (const char* idle = std::getenv("TALVO_TEST_FORK_IDLE_SECONDS"); idle && std::atoi(idle) > 0)
    idleMilliseconds = std::atoi(idle) * 1000;
  // The children see the launcher's environment, which these two were added to.
  ::unsetenv(kForkServerVariable);
  ::unsetenv(kForkReadyVariable);
  populateWritableSegments();
  const int listener = listenOn(socketPath);
  if (readyFd > 2) ::close(readyFd);
  if (listener < 0) std::_Exit(1);
  if (!serve(listener, socketPath)) {
    sayWhatItCost();
    // Ends without the exit handlers: the server ran no test, and its leak
    // check would only repeat what every child checks.
    std::_Exit(0);
  }
  argc = static_cast<int>(childArguments.size());
  argv = childArgv.data();
  return true;
}

void endForkedTest(int status) {
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
#if defined(__SANITIZE_ADDRESS__)
  __lsan_do_leak_check();
#endif
  std::_Exit(status);
}

}  // namespace talvo_test
