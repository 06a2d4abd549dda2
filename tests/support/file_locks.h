// The locks of flock as the kernel lists them (/proc/locks), so that a
// test can tell a process that waits for one from one that works.
#pragma once

#include <sys/types.h>

namespace talvo_test {

// Whether process `pid` waits for a lock of flock now.
bool waitsForFileLock(pid_t pid);

}  // namespace talvo_test
