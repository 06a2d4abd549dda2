// Benchmarks of the runtime hot paths: the ring-backed string functions
// (with a heap-allocation count per call from malloc interposers) and the
// bound-checked DIM index beside a plain index computation.
#include "qm_dim.h"
#include "qm_strings.h"

#include "bench_ratio.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstddef>
#include <vector>

// Counting interposers: forward to glibc and count every allocation. A
// sanitizer build keeps its own allocator, so nothing is counted there.
#if !defined(__SANITIZE_ADDRESS__)
#define TALVO_COUNT_ALLOCATIONS 1

namespace {
std::atomic<long> allocations{0};
}  // namespace

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* pointer, std::size_t size);
void __libc_free(void* pointer);

void* malloc(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  return __libc_malloc(size);
}

void* calloc(std::size_t count, std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  return __libc_calloc(count, size);
}

void* realloc(void* pointer, std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  return __libc_realloc(pointer, size);
}

void free(void* pointer) { __libc_free(pointer); }
}
#endif

namespace {

const char kText[] = "Außenwand Erdgeschoss, Achse 4";
char field[40] = "Innenwand";

// Runs `call` once per iteration after one full turn of the ring, so that
// every slot has its block, and reports the allocations per call.
template <typename Call>
void measureRingFunction(benchmark::State& state, Call call) {
  for (int i = 0; i < 1024; ++i) benchmark::DoNotOptimize(call());
#ifdef TALVO_COUNT_ALLOCATIONS
  const long before = allocations.load();
#endif
  const talvo_bench::LoopUsage usage;
  for (auto _ : state) benchmark::DoNotOptimize(call());
  usage.report(state);
#ifdef TALVO_COUNT_ALLOCATIONS
  const long counted = allocations.load() - before;
  state.counters["allocs/call"] =
      static_cast<double>(counted) / static_cast<double>(state.iterations());
#else
  state.SetLabel("allocations not counted in a sanitizer build");
#endif
}

void BM_b_fstr0(benchmark::State& state) {
  measureRingFunction(state, [] { return b_fstr0(field, sizeof field); });
}
BENCHMARK(BM_b_fstr0);

void BM_b_left_str(benchmark::State& state) {
  measureRingFunction(state, [] { return b_left_str("bench", kText, 9); });
}
BENCHMARK(BM_b_left_str);

void BM_b_2mid_str(benchmark::State& state) {
  measureRingFunction(state, [] { return b_2mid_str("bench", kText, 12, 10); });
}
BENCHMARK(BM_b_2mid_str);

void BM_b_2fstrcpy(benchmark::State& state) {
  measureRingFunction(state, [] {
    b_2fstrcpy(field, kText, 20);
    return field[0];
  });
}
BENCHMARK(BM_b_2fstrcpy);

// Sum over a 32001-point array, once through dim1 and once by hand. The
// descriptor is a global, as the kernel's are, so its bounds are not known
// to the compiler.
constexpr int kPoints = 32000;
ArrayDescriptor koor_ad = {1, sizeof(float), {0, 0}, {0, kPoints}, "koor"};
std::vector<float> koor(kPoints + 1, 1.0f);

void BM_dim1_checked(benchmark::State& state) {
  benchmark::DoNotOptimize(&koor_ad);
  const talvo_bench::LoopUsage usage;
  for (auto _ : state) {
    float sum = 0;
    for (int i = 0; i <= kPoints; ++i) sum += koor[dim1(&koor_ad, i)];
    benchmark::DoNotOptimize(sum);
    benchmark::ClobberMemory();
  }
  usage.report(state);
  state.SetItemsProcessed(state.iterations() * (kPoints + 1));
}
BENCHMARK(BM_dim1_checked);

void BM_plain_index(benchmark::State& state) {
  benchmark::DoNotOptimize(&koor_ad);
  const talvo_bench::LoopUsage usage;
  for (auto _ : state) {
    float sum = 0;
    for (int i = 0; i <= kPoints; ++i) sum += koor[i - koor_ad.lower[1]];
    benchmark::DoNotOptimize(sum);
    benchmark::ClobberMemory();
  }
  usage.report(state);
  state.SetItemsProcessed(state.iterations() * (kPoints + 1));
}
BENCHMARK(BM_plain_index);

}  // namespace
