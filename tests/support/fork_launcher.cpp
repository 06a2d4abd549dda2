// ctest's launcher of the test binaries: `fork_launcher BINARY ARGS...`
// runs the command as a fork of BINARY's server (fork_server.h), started
// here when none serves this binary (its file and the build's shared
// libraries it maps, as built now) with this environment, and ends as the
// test ended. With TALVO_TEST_FORKS=0, or
// whenever no server takes the request, it runs the binary itself.
// Built without the sanitizers: it only passes descriptors and a status.
#include "fork_server.h"

#include <elf.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mman.h>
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
#include <set>
#include <string>
#include <string_view>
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

// A file mapped for reading; empty when it cannot be.
class MappedFile {
 public:
  explicit MappedFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (fd < 0) return;
    if (::fstat(fd, &st) == 0 && st.st_size > 0) {
      void* data = ::mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE,
                          fd, 0);
      if (data != MAP_FAILED) {
        data_ = static_cast<const unsigned char*>(data);
        size_ = static_cast<std::size_t>(st.st_size);
      }
    }
    ::close(fd);
  }
  ~MappedFile() {
    if (data_ != nullptr) ::munmap(const_cast<unsigned char*>(data_), size_);
  }
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  // The `count` records of type T at `offset`, or null when they leave the file.
  template <typename T>
  const T* at(std::uint64_t offset, std::uint64_t count = 1) const {
    if (data_ == nullptr || offset > size_ || count > (size_ - offset) / sizeof(T)) return nullptr;
    return reinterpret_cast<const T*>(data_ + offset);
  }
  // The NUL-ended text at `offset`; empty when it leaves the file.
  std::string text(std::uint64_t offset) const {
    if (data_ == nullptr || offset >= size_) return {};
    const auto* start = reinterpret_cast<const char*>(data_ + offset);
    const std::size_t length = ::strnlen(start, size_ - offset);
    return length < size_ - offset ? std::string(start, length) : std::string();
  }

 private:
  const unsigned char* data_ = nullptr;
  std::size_t size_ = 0;
};

// What the loader reads of an ELF object: the libraries it needs and the
// folders of its run path ($ORIGIN made the object's folder).
struct Dependencies {
  std::vector<std::string> needed;
  std::vector<std::string> runPath;
};

std::vector<std::string> folders(std::string_view list, const std::string& origin) {
  std::vector<std::string> result;
  while (!list.empty()) {
    const std::size_t colon = std::min(list.find(':'), list.size());
    std::string folder(list.substr(0, colon));
    for (const char* name : {"${ORIGIN}", "$ORIGIN"})
      for (std::size_t at; (at = folder.find(name)) != std::string::npos;)
        folder.replace(at, std::strlen(name), origin);
    if (!folder.empty()) result.push_back(folder);
    list.remove_prefix(std::min(colon + 1, list.size()));
  }
  return result;
}

// The file offset of a virtual address of a 64-bit ELF object; 0 when no
// loaded segment holds it.
std::uint64_t fileOffset(const Elf64_Phdr* segments, int count, std::uint64_t address) {
  for (int i = 0; i < count; ++i) {
    const Elf64_Phdr& segment = segments[i];
    if (segment.p_type == PT_LOAD && address >= segment.p_vaddr &&
        address - segment.p_vaddr < segment.p_filesz)
      return segment.p_offset + (address - segment.p_vaddr);
  }
  return 0;
}

// The dependencies of a 64-bit ELF object; none for any other file.
Dependencies dependenciesOf(const std::string& path) {
  Dependencies found;
  const MappedFile file(path);
  const auto* header = file.at<Elf64_Ehdr>(0);
  if (header == nullptr || std::memcmp(header->e_ident, ELFMAG, SELFMAG) != 0 ||
      header->e_ident[EI_CLASS] != ELFCLASS64)
    return found;
  const auto* segments = file.at<Elf64_Phdr>(header->e_phoff, header->e_phnum);
  if (segments == nullptr) return found;
  const Elf64_Dyn* dynamic = nullptr;
  std::uint64_t entries = 0;
  for (int i = 0; i < header->e_phnum; ++i)
    if (segments[i].p_type == PT_DYNAMIC) {
      entries = segments[i].p_filesz / sizeof(Elf64_Dyn);
      dynamic = file.at<Elf64_Dyn>(segments[i].p_offset, entries);
    }
  if (dynamic == nullptr) return found;
  std::uint64_t strings = 0, runPath = 0, rPath = 0;
  std::vector<std::uint64_t> needed;
  for (std::uint64_t i = 0; i < entries && dynamic[i].d_tag != DT_NULL; ++i) {
    const std::uint64_t value = dynamic[i].d_un.d_val;
    if (dynamic[i].d_tag == DT_STRTAB) strings = fileOffset(segments, header->e_phnum, value);
    if (dynamic[i].d_tag == DT_NEEDED) needed.push_back(value);
    if (dynamic[i].d_tag == DT_RUNPATH) runPath = value + 1;
    if (dynamic[i].d_tag == DT_RPATH) rPath = value + 1;
  }
  if (strings == 0) return found;
  for (const std::uint64_t name : needed) found.needed.push_back(file.text(strings + name));
  char real[PATH_MAX];
  const std::string origin =
      ::realpath(path.c_str(), real) != nullptr ? std::string(real) : path;
  const std::uint64_t list = runPath != 0 ? runPath : rPath;  // RUNPATH wins, as for the loader
  if (list != 0)
    found.runPath = folders(file.text(strings + list - 1), origin.substr(0, origin.rfind('/')));
  return found;
}

void addStamp(Fnv& fnv, const std::string& path, const struct stat& st) {
  fnv.add(path);
  const long long stamp[] = {static_cast<long long>(st.st_dev), static_cast<long long>(st.st_ino),
                             static_cast<long long>(st.st_size), st.st_mtim.tv_sec,
                             st.st_mtim.tv_nsec};
  fnv.add(stamp, sizeof stamp);
}

// Adds the stamps of the shared libraries of the build that the object
// maps: each library it needs that the loader finds in LD_LIBRARY_PATH or
// in the object's run path, and those they need in turn. Libraries from
// the system's own folders are not the build's and stay out.
void addLibraryStamps(Fnv& fnv, const std::string& object, std::set<std::string>& seen) {
  const Dependencies dependencies = dependenciesOf(object);
  const char* libraryPath = std::getenv("LD_LIBRARY_PATH");
  std::vector<std::string> searched = folders(libraryPath != nullptr ? libraryPath : "", ".");
  searched.insert(searched.end(), dependencies.runPath.begin(), dependencies.runPath.end());
  for (const std::string& library : dependencies.needed) {
    for (const std::string& folder : searched) {
      char real[PATH_MAX];
      struct stat st {};
      const std::string candidate = folder + "/" + library;
      if (::realpath(candidate.c_str(), real) == nullptr || ::stat(real, &st) != 0) continue;
      if (seen.insert(real).second) {
        addStamp(fnv, real, st);
        addLibraryStamps(fnv, real, seen);
      }
      break;
    }
  }
}

// The server's name: the binary and the build's shared libraries it maps
// as built now, and the whole environment.
std::string serverName(const char* binary) {
  char real[PATH_MAX];
  struct stat st {};
  if (::realpath(binary, real) == nullptr || ::stat(real, &st) != 0) return {};
  Fnv fnv;
  addStamp(fnv, real, st);
  std::set<std::string> seen;
  addLibraryStamps(fnv, real, seen);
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
