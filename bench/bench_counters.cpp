// Interposers that count folder listings, preads and C++ allocations of
// the benchmark process.
#include "bench_counters.h"

#include <dirent.h>
#include <dlfcn.h>
#include <sys/types.h>

#include <cstdlib>
#include <new>

namespace talvo_bench {

// Process-wide tallies raised by the replacement functions below, which count a call and then pass
// it on to the real one. Folder listings have their own counter, the two pread variants share one,
// and operator new counts only where TALVO_COUNT_NEW is defined. Nothing here sets them back to
// zero, so the cost of a piece of work is the difference between two readings.
std::atomic<long> foldersOpened{0};
std::atomic<long> pagesRead{0};
std::atomic<long> newCalls{0};

}  // namespace talvo_bench

extern "C" DIR* opendir(const char* name) {
  using Opendir = DIR* (*)(const char*);
  // RTLD_NEXT finds the definition after this one in the search order; a plain call to opendir
  // would come back here without end.
  static const auto next = reinterpret_cast<Opendir>(dlsym(RTLD_NEXT, "opendir"));
  talvo_bench::foldersOpened.fetch_add(1, std::memory_order_relaxed);
  return next(name);
}

extern "C" ssize_t pread(int fd, void* buffer, size_t count, off_t offset) {
  using Pread = ssize_t (*)(int, void*, size_t, off_t);
  static const auto next = reinterpret_cast<Pread>(dlsym(RTLD_NEXT, "pread"));
  talvo_bench::pagesRead.fetch_add(1, std::memory_order_relaxed);
  return next(fd, buffer, count, offset);
}

extern "C" ssize_t pread64(int fd, void* buffer, size_t count, off64_t offset) {
  using Pread = ssize_t (*)(int, void*, size_t, off64_t);
  static const auto next = reinterpret_cast<Pread>(dlsym(RTLD_NEXT, "pread64"));
  talvo_bench::pagesRead.fetch_add(1, std::memory_order_relaxed);
  return next(fd, buffer, count, offset);
}

#ifdef TALVO_COUNT_NEW
extern "C" void __libc_free(void* block);

// The blocks come from malloc and go back to glibc.
void* operator new(std::size_t size) {
  talvo_bench::newCalls.fetch_add(1, std::memory_order_relaxed);
  // A request for 0 bytes asks for 1, because malloc(0) may return null and null must mean failure
  // here.
  if (void* block = std::malloc(size != 0 ? size : 1)) return block;
  throw std::bad_alloc();
}
void operator delete(void* block) noexcept { __libc_free(block); }
void operator delete(void* block, std::size_t) noexcept { __libc_free(block); }
#endif
