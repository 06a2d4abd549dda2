// Counted changes of names on disk (see name_changes.h). The definitions
// below take the place of the C library's for the whole test binary; unarmed
// they only pass each call on as the system call the library would make.
#include "name_changes.h"

#include "talvo_test.h"

#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace talvo_test {

namespace {

std::atomic<int> armedAt{0};
std::atomic<int> counted{0};
std::atomic<AtNameChange> armedWhat{AtNameChange::kill};
std::function<void(int)> looking;
bool inLook = false;

}  // namespace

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

// Counts one change; at the armed one the process ends or stops here.
void nameChange() {
  if (inLook) return;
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
  talvo_test::nameChange();
  return static_cast<int>(::syscall(SYS_renameat, AT_FDCWD, from, AT_FDCWD, to));
}

int renameat(int fromFolder, const char* from, int toFolder, const char* to) {
  talvo_test::nameChange();
  return static_cast<int>(::syscall(SYS_renameat, fromFolder, from, toFolder, to));
}

int link(const char* from, const char* to) {
  talvo_test::nameChange();
  return static_cast<int>(::syscall(SYS_linkat, AT_FDCWD, from, AT_FDCWD, to, 0));
}

int linkat(int fromFolder, const char* from, int toFolder, const char* to, int flags) {
  talvo_test::nameChange();
  return static_cast<int>(::syscall(SYS_linkat, fromFolder, from, toFolder, to, flags));
}

int unlink(const char* path) {
  talvo_test::nameChange();
  return static_cast<int>(::syscall(SYS_unlinkat, AT_FDCWD, path, 0));
}

int unlinkat(int folder, const char* path, int flags) {
  talvo_test::nameChange();
  return static_cast<int>(::syscall(SYS_unlinkat, folder, path, flags));
}

}  // extern "C"
