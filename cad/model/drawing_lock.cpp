// The write lock of a drawing's index file (see drawing_lock.h). The holder
// is found through the kernel's table of locks, /proc/locks, by the file's
// device and inode; its process's owner names the user.
#include "drawing_lock.h"

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <pwd.h>
#include <sstream>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <vector>

namespace drawing_lock {

namespace {

// The lock taken through `fd`, or held by this process through another
// open of the file at `path`.
bool heldHere(int fd, const std::string& path) {
  return takeDescriptor(fd) || holderProcess(path) == ::getpid();
}

// The owner's login name of process `pid`, "" when it is gone.
std::string ownerOf(long pid) {
  struct stat info {};
  if (::stat(("/proc/" + std::to_string(pid)).c_str(), &info) != 0) return "";
  passwd entry {};
  passwd* found = nullptr;
  std::vector<char> buffer(4096);
  if (::getpwuid_r(info.st_uid, &entry, buffer.data(), buffer.size(), &found) != 0 ||
      found == nullptr)
    return std::to_string(info.st_uid);
  return found->pw_name;
}

}  // namespace

bool takeDescriptor(int fd) {
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
    if (errno != EINTR) return false;
  }
}

bool take(std::FILE* stream) { return stream != nullptr && takeDescriptor(::fileno(stream)); }

bool takeHere(std::FILE* stream, const std::string& path) {
  return stream != nullptr && heldHere(::fileno(stream), path);
}

long holderProcess(const std::string& path) {
  struct stat file {};
  if (::stat(path.c_str(), &file) != 0) return 0;
  // Lines such as "1: FLOCK  ADVISORY  WRITE 4711 08:01:123456 0 EOF"; the
  // lines of waiting locks carry "->" after the number.
  std::ifstream locks("/proc/locks");
  for (std::string line; std::getline(locks, line);) {
    std::istringstream fields(line);
    std::string number, kind, advisory, access, device;
    long pid = 0;
    if (!(fields >> number >> kind)) continue;
    if (kind == "->") continue;
    if (!(fields >> advisory >> access >> pid >> device)) continue;
    if (kind != "FLOCK" || access != "WRITE" || pid <= 0) continue;
    unsigned major = 0, minor = 0;
    std::uintmax_t inode = 0;
    if (std::sscanf(device.c_str(), "%x:%x:%" SCNuMAX, &major, &minor, &inode) != 3) continue;
    if (major == ::major(file.st_dev) && minor == ::minor(file.st_dev) && inode == file.st_ino)
      return pid;
  }
  return 0;
}

std::string holder(const std::string& path) {
  const long pid = holderProcess(path);
  return pid > 0 ? ownerOf(pid) : "";
}

bool lies(int fd, const std::string& path) {
  struct stat open {}, named {};
  return ::fstat(fd, &open) == 0 && ::stat(path.c_str(), &named) == 0 &&
         open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

bool handOver(int lockedFd, std::FILE* stream) {
  if (lockedFd < 0 || stream == nullptr) return false;
  struct stat locked {}, open {};
  if (::fstat(lockedFd, &locked) != 0 || ::fstat(::fileno(stream), &open) != 0 ||
      locked.st_dev != open.st_dev || locked.st_ino != open.st_ino)
    return false;
  // The stream keeps its access: a descriptor only to read is not taken.
  const int flags = ::fcntl(lockedFd, F_GETFL);
  const int streamFlags = ::fcntl(::fileno(stream), F_GETFL);
  if (flags < 0 || streamFlags < 0 || (flags & O_ACCMODE) != (streamFlags & O_ACCMODE))
    return false;
  // The stream's own descriptor number stays: the page layer keeps it.
  return ::dup3(lockedFd, ::fileno(stream), O_CLOEXEC) >= 0;
}

KeptLock::KeptLock(std::FILE* stream) {
  if (stream == nullptr) return;
  const int fd = ::fileno(stream);
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || (flags & O_ACCMODE) == O_RDONLY) return;
  fd_ = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
}

KeptLock::~KeptLock() {
  if (fd_ >= 0) ::close(fd_);
}

bool KeptLock::handTo(std::FILE* stream) const { return handOver(fd_, stream); }

PathLock::PathLock(const std::string& path) {
  // A file renamed over the path between the open and the lock is opened
  // anew: the lock must be on the file that lies there.
  for (int attempt = 0; attempt < 8; ++attempt) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
    struct stat file {};
    const bool plain = fd_ >= 0 && ::fstat(fd_, &file) == 0 && S_ISREG(file.st_mode);
    if (!plain) {
      // A file that cannot be read, or no plain file, is judged by the
      // table of locks alone.
      const long pid = fd_ < 0 && errno == ENOENT ? 0 : holderProcess(path);
      if (fd_ >= 0) ::close(fd_);
      fd_ = -1;
      free_ = pid == 0 || pid == ::getpid();
      return;
    }
    free_ = heldHere(fd_, path);
    if (!free_ || lies(fd_, path)) return;
  }
  free_ = false;
}

PathLock::~PathLock() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace drawing_lock
