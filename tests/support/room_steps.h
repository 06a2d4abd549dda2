// The room files of the page-buffered files (files without a name that hold
// the room a file system without fallocate cannot reserve) seen from the
// system calls, so that a test can hold a process at a fixed point of a
// write-back: ftruncate of the libraries and the test reaches the
// definition of support_room_steps.cpp first (test binaries export their
// symbols), which passes it on to the kernel unchanged and, while armed,
// counts each cut that gives room back (a file without a name made
// shorter).
#pragma once

#include <sys/types.h>

namespace talvo_test {

// From now on, right after the `n`-th room given back in this process
// (counted from 1), the process stops itself (SIGSTOP; SIGCONT lets it go
// on with the write the room was given back for). 0 disarms.
void stopAfterRoomGivenBack(int n);
// Whether process `pid` waits for a lock of flock (/proc/locks).
bool waitsForFileLock(pid_t pid);

}  // namespace talvo_test
