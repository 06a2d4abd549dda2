// Counters of the benchmark binary: folder listings, page reads with
// pread and C++ allocations (the last only outside the sanitizer build,
// which keeps its own operator new; TALVO_COUNT_NEW says whether they count).
#pragma once

#include <benchmark/benchmark.h>

#include <atomic>

#if !defined(__SANITIZE_ADDRESS__)
#define TALVO_COUNT_NEW 1
#endif

namespace talvo_bench {

extern std::atomic<long> foldersOpened;
extern std::atomic<long> pagesRead;
extern std::atomic<long> newCalls;

// Reports `counted` operator new calls as the counter "allocations" per
// iteration, or says in the label that a sanitizer build does not count them.
inline void reportAllocations(benchmark::State& state, long counted) {
#ifdef TALVO_COUNT_NEW
  state.counters["allocations"] =
      static_cast<double>(counted) / static_cast<double>(state.iterations());
#else
  static_cast<void>(counted);
  state.SetLabel("allocations not counted in a sanitizer build");
#endif
}

}  // namespace talvo_bench
