// Counters of the benchmark binary: folder listings, page reads with
// pread and C++ allocations (the last only outside the sanitizer build,
// which keeps its own operator new; TALVO_COUNT_NEW says whether they count).
#pragma once

#include <atomic>

namespace talvo_bench {

extern std::atomic<long> foldersOpened;
extern std::atomic<long> pagesRead;
extern std::atomic<long> newCalls;

}  // namespace talvo_bench

#if !defined(__SANITIZE_ADDRESS__)
#define TALVO_COUNT_NEW 1
#endif
