// A file system without fallocate (ext2, NFS before 4.2, many network and
// FUSE folders) as the calling process sees every file system: from the
// call on, each fallocate of this process and of the children it starts
// fails with EOPNOTSUPP, as there. A seccomp filter of the kernel does it
// for an ordinary user; it cannot be lifted, and each test runs in a
// process of its own.
#pragma once

#include <string>

namespace talvo_test {

// False, with the step that failed in `why`, when the filter could not be
// installed.
bool refuseFallocate(std::string* why);

}  // namespace talvo_test

// Fails when the filter is not there.
#define TALVO_REQUIRE_NO_FALLOCATE()                                  \
  do {                                                                \
    std::string talvoWhy;                                             \
    if (!talvo_test::refuseFallocate(&talvoWhy)) FAIL() << talvoWhy;  \
  } while (0)
