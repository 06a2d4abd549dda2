// A process waiting for a lock of flock, read from /proc/locks.
#include "file_locks.h"

#include <fstream>
#include <sstream>
#include <string>

namespace talvo_test {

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
