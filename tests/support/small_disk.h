// A small disk of a test's own: a tmpfs of a given size, mounted in a
// mount namespace of its own (an unprivileged user namespace made by
// util-linux's unshare, whose process holds it) and reached from the test's
// process through that process's root, /proc/<pid>/root. A write past its
// size fails with ENOSPC, as on a full disk; what it holds goes with it.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>

namespace talvo_test {

class SmallDisk {
 public:
  // Mounts `bytes` (rounded up to whole pages) over a fresh folder of the
  // work folder; waits for the mount at most 10 s times the wait factor.
  explicit SmallDisk(std::size_t bytes);
  ~SmallDisk();
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  // False when the disk could not be mounted; why() names the step.
  bool ready() const { return ready_; }
  const std::string& why() const { return why_; }
  // The disk's top folder as this process reaches it.
  const std::string& path() const { return path_; }

 private:
  pid_t holder_ = -1;
  int release_ = -1;  // the holder's standard input: closing it ends the holder
  bool ready_ = false;
  std::string why_, path_;
};

}  // namespace talvo_test

// Fails when the small disk is not there: the kernel lets every user make
// the namespaces, so a missing one is a fault of the machine.
#define TALVO_REQUIRE_SMALL_DISK(disk)                                     \
  do {                                                                     \
    if (!(disk).ready()) FAIL() << "no small disk: " << (disk).why();      \
  } while (0)
