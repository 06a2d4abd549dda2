// Counted changes of names on disk (see name_changes.h). The definitions
// below take the place of the C library's for the whole test binary; unarmed
// they only pass each call on as the system call the library would make.
#include "name_changes.h"

#include "talvo_test.h"

#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <utility>
#include <sys/syscall.h>
#include <unistd.h>

namespace talvo_test {

namespace {

std::atomic<int> armedAt{0};
std::atomic<int> counted{0};
std::atomic<AtNameChange> armedWhat{AtNameChange::kill};
std::function<void(int)> looking;
bool inLook = false;
NameChange current;

// The size and modification time of each file at its last flush.
struct Flushed {
  off_t size;
  timespec modified;
};
std::mutex flushedLock;
std::map<std::pair<dev_t, ino_t>, Flushed> flushed;

// Kept only while a test looks before the changes (a flush from a signal
// handler on the exit road records nothing).
void noteFlush(int fd) {
  if (!looking) return;
  struct stat info {};
  if (::fstat(fd, &info) != 0) return;
  const std::lock_guard<std::mutex> guard(flushedLock);
  flushed[{info.st_dev, info.st_ino}] = {info.st_size, info.st_mtim};
}

}  // namespace

const NameChange& currentNameChange() { return current; }

bool flushedAsItLies(const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return false;
  const std::lock_guard<std::mutex> guard(flushedLock);
  const auto at = flushed.find({info.st_dev, info.st_ino});
  return at != flushed.end() && at->second.size == info.st_size &&
         at->second.modified.tv_sec == info.st_mtim.tv_sec &&
         at->second.modified.tv_nsec == info.st_mtim.tv_nsec;
}

void armNameChange(int n, AtNameChange what) {
  looking = nullptr;
  armedWhat = what;
  counted = 0;
  armedAt = n;
}

void lookBeforeNameChanges(const std::function<void(int)>& look) {
  armNameChange(0, AtNameChange::kill);
  looking = look;
}

int nameChangesSinceArmed() { return counted; }

// Counts one change of `from` into `to`; at the armed one the process ends
// or stops here.
void nameChange(const char* from = "", const char* to = "") {
  if (inLook) return;
  if (looking) current = {from != nullptr ? from : "", to != nullptr ? to : ""};
  const int n = ++counted;
  if (looking) {
    inLook = true;
    looking(n);
    inLook = false;
  }
  if (armedAt == 0 || n != armedAt) return;
  if (armedWhat == AtNameChange::kill) ::kill(::getpid(), SIGKILL);
  ::kill(::getpid(), SIGSTOP);
}

}  // namespace talvo_test

extern "C" {

int rename(const char* from, const char* to) {
  talvo_test::nameChange(from, to);
  return static_cast<int>(::syscall(SYS_renameat, AT_FDCWD, from, AT_FDCWD, to));
}

int renameat(int fromFolder, const char* from, int toFolder, const char* to) {
  talvo_test::nameChange(from, to);
  return static_cast<int>(::syscall(SYS_renameat, fromFolder, from, toFolder, to));
}

int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned flags) {
  talvo_test::nameChange(from, to);
  return static_cast<int>(::syscall(SYS_renameat2, fromFolder, from, toFolder, to, flags));
}

int link(const char* from, const char* to) {
  talvo_test::nameChange(from, to);
  return static_cast<int>(::syscall(SYS_linkat, AT_FDCWD, from, AT_FDCWD, to, 0));
}

int linkat(int fromFolder, const char* from, int toFolder, const char* to, int flags) {
  talvo_test::nameChange(from, to);
  return static_cast<int>(::syscall(SYS_linkat, fromFolder, from, toFolder, to, flags));
}

int unlink(const char* path) {
  talvo_test::nameChange(path);
  return static_cast<int>(::syscall(SYS_unlinkat, AT_FDCWD, path, 0));
}

int unlinkat(int folder, const char* path, int flags) {
  talvo_test::nameChange(path);
  return static_cast<int>(::syscall(SYS_unlinkat, folder, path, flags));
}

int fsync(int fd) {
  const int result = static_cast<int>(::syscall(SYS_fsync, fd));
  if (result == 0) talvo_test::noteFlush(fd);
  return result;
}

int fdatasync(int fd) {
  const int result = static_cast<int>(::syscall(SYS_fdatasync, fd));
  if (result == 0) talvo_test::noteFlush(fd);
  return result;
}

}  // extern "C"
