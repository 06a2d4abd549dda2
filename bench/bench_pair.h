// A kernel pass timed beside a plain baseline pass in the same iterations:
// the counter "ratio" is the kernel's time over the baseline's,
// "allocations" the operator new calls of the kernel pass per iteration.
#pragma once

#include "bench_counters.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace talvo_bench {

template <typename Kernel, typename Baseline>
void measureAgainstBaseline(benchmark::State& state, Kernel kernel, Baseline baseline,
                            long items) {
  using Clock = std::chrono::steady_clock;
  double kernelSeconds = 0, baselineSeconds = 0;
  long allocated = 0;
  for (auto _ : state) {
    const long before = newCalls.load();
    const auto t0 = Clock::now();
    benchmark::DoNotOptimize(kernel());
    const auto t1 = Clock::now();
    allocated += newCalls.load() - before;
    benchmark::DoNotOptimize(baseline());
    const auto t2 = Clock::now();
    kernelSeconds += std::chrono::duration<double>(t1 - t0).count();
    baselineSeconds += std::chrono::duration<double>(t2 - t1).count();
  }
  state.counters["ratio"] = baselineSeconds > 0 ? kernelSeconds / baselineSeconds : 0;
#ifdef TALVO_COUNT_NEW
  state.counters["allocations"] =
      static_cast<double>(allocated) / static_cast<double>(state.iterations());
#else
  static_cast<void>(allocated);
  state.SetLabel("allocations not counted in a sanitizer build");
#endif
  state.SetItemsProcessed(state.iterations() * items);
}

}  // namespace talvo_bench
