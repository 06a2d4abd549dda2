// Room given back counted (see room_steps.h). The definitions below take
// the place of the C library's ftruncate for the whole test binary; unarmed
// they only pass each call on as the system call the library would make.
#include "room_steps.h"

#include <atomic>
#include <csignal>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace talvo_test {

namespace {

std::atomic<int> roomArmedAt{0};
std::atomic<int> roomsGiven{0};

// The real cut; at the armed give-back of room the process stops after it.
int countedCut(int fd, off_t length) {
  struct stat before {};
  const bool giving = roomArmedAt != 0 && ::fstat(fd, &before) == 0 && before.st_nlink == 0 &&
                      S_ISREG(before.st_mode) && length < before.st_size;
  const int result = static_cast<int>(::syscall(SYS_ftruncate, fd, length));
  if (giving && result == 0 && ++roomsGiven == roomArmedAt) ::kill(::getpid(), SIGSTOP);
  return result;
}

}  // namespace

void stopAfterRoomGivenBack(int n) {
  roomsGiven = 0;
  roomArmedAt = n;
}

// /proc/locks: "1: -> FLOCK  ADVISORY  WRITE 4711 00:2e:12 0 EOF" for a
// process blocked on a lock ("->" marks a waiter).
bool waitsForFileLock(pid_t pid) {
  std::ifstream locks("/proc/locks");
  for (std::string line; std::getline(locks, line);) {
    std::istringstream fields(line);
    std::string number, arrow, kind, advice, access;
    pid_t holder = 0;
    if (fields >> number >> arrow >> kind >> advice >> access >> holder && arrow == "->" &&
        kind == "FLOCK" && holder == pid)
      return true;
  }
  return false;
}

}  // namespace talvo_test

extern "C" {

int ftruncate(int fd, off_t length) { return talvo_test::countedCut(fd, length); }

int ftruncate64(int fd, off64_t length) {
  return talvo_test::countedCut(fd, static_cast<off_t>(length));
}

}  // extern "C"
