// The append path every entity takes: 100,000 lines appended to a new
// drawing at the default line memory, timed in tenths. The cost per append
// must stay flat as the drawing grows, with no C++ allocation and no page
// read back per append.
#include "drawing_files.h"
#include "entity_writers.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_trace.h"

#include "bench_counters.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

constexpr int kLines = 100000;
constexpr int kTenth = kLines / 10;
constexpr std::int32_t kDefaultLineMemory = 200000;

// A private folder for the drawing and the trace log, removed at the end.
struct Scratch {
  std::string path;
  Scratch() {
    char pattern[] = "/tmp/talvo-append-bench-XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
      std::perror("mkdtemp");
      std::abort();
    }
    path = pattern;
    ctrace_init("Talvo append benchmark", path.c_str(), "append_bench", 0);
  }
  ~Scratch() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
};

void BM_AppendLines(benchmark::State& state) {
  static Scratch scratch;
  modul_init_mode = 3;
  talvosys.VirtuellerLinienSpeicher = kDefaultLineMemory;
  double firstTenth = 0.0;
  double lastTenth = 0.0;
  long allocations = 0;
  long reads = 0;
  int run = 0;
  for (auto _ : state) {
    const std::string name = "linien" + std::to_string(run++);
    if (!opencadfile(nullptr, scratch.path.c_str(), name.c_str())) {
      state.SkipWithError("opencadfile failed");
      break;
    }
    cadfile2z();
    const long newBefore = talvo_bench::newCalls.load();
    const long readsBefore = talvo_bench::pagesRead.load();
    for (int tenth = 0; tenth < 10; ++tenth) {
      const auto start = std::chrono::steady_clock::now();
      for (int i = 0; i < kTenth; ++i) {
        const float x = static_cast<float>(tenth * kTenth + i) * 0.01f;
        benchmark::DoNotOptimize(
            functionaddnewline_lng(x, 0.0f, 0.0f, x, 1.0f, 0.0f, 1, "black", "", 1, 1, 1, ""));
      }
      const std::chrono::duration<double, std::nano> spent =
          std::chrono::steady_clock::now() - start;
      if (tenth == 0) firstTenth += spent.count() / kTenth;
      if (tenth == 9) lastTenth += spent.count() / kTenth;
    }
    allocations += talvo_bench::newCalls.load() - newBefore;
    reads += talvo_bench::pagesRead.load() - readsBefore;
    state.PauseTiming();
    closecadfile();
    killcadfile(scratch.path.c_str(), name.c_str());
    state.ResumeTiming();
  }
  const double runs = run > 0 ? run : 1;
  state.counters["ns_per_append_first_tenth"] = firstTenth / runs;
  state.counters["ns_per_append_last_tenth"] = lastTenth / runs;
#ifdef TALVO_COUNT_NEW
  state.counters["allocations_per_append"] = allocations / (runs * kLines);
#endif
  state.counters["page_reads_per_append"] = reads / (runs * kLines);
  state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_AppendLines)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
