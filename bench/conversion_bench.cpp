// The conversion of an older drawing on opening: opencadfile on a "80000004"
// drawing of n lines, beside writing the same n lines into a new drawing
// with functionaddnewline_lng in the same run. Reports the time per entry of
// both, their ratio (goal: at most 2), and the C++ allocations per entry
// of the conversion (goal: none); the two sizes show whether it stays linear.
#include "drawing_files.h"
#include "entity_writers.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_trace.h"

#include "bench_counters.h"
#include "bench_ratio.h"
#include "bench_scratch.h"
#include "drawing_fixture.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

constexpr std::int32_t kDefaultLineMemory = 200000;

// The private folder of the drawings and the trace log, with the work
// directory below it.
const std::string& folder() {
  static const std::string& path = []() -> const std::string& {
    const std::string& made = talvo_bench::scratchFolder("conversion");
    std::filesystem::create_directories(made + "/work");
    std::snprintf(talvosys.directory[SYSDIR_TMP], sizeof talvosys.directory[SYSDIR_TMP], "%s",
                  (made + "/work").c_str());
    ctrace_init("Talvo conversion benchmark", made.c_str(), "conversion_bench", 0);
    return made;
  }();
  return path;
}

// The old drawing of `lines` lines as "80000004" writes them.
void writeOldDrawing(const std::string& directory, int lines) {
  talvo_test::FixtureDrawing drawing;
  talvo_test::FixtureIndexRecord record;
  for (int i = 0; i < lines; ++i) {
    talvo_test::FixtureLine line;
    line.start[0] = line.end[0] = static_cast<float>(i) * 0.01f;
    line.end[1] = 1.0f;
    drawing.add(talvo_test::lineV4Image(line), record);
  }
  drawing.header.version = "80000004";
  drawing.write(directory, "alt");
}

void BM_ConvertOnOpen(benchmark::State& state) {
  const std::string& directory = folder();
  modul_init_mode = 3;
  talvosys.VirtuellerLinienSpeicher = kDefaultLineMemory;
  const int lines = static_cast<int>(state.range(0));
  double converting = 0.0;
  double writing = 0.0;
  long allocations = 0;
  talvo_bench::Meter convert, write;
  for (auto _ : state) {
    state.PauseTiming();
    writeOldDrawing(directory, lines);
    state.ResumeTiming();

    const long newBefore = talvo_bench::newCalls.load();
    bool opened = false;
    converting += convert.time([&] {
      opened = opencadfile(nullptr, directory.c_str(), "alt");
      if (opened) closecadfile();
    });
    if (!opened) {
      state.SkipWithError("opencadfile failed");
      break;
    }
    allocations += talvo_bench::newCalls.load() - newBefore;

    // The plain write of the same lines into a new drawing.
    writing += write.time([&] {
      opened = opencadfile(nullptr, directory.c_str(), "neu");
      if (!opened) return;
      cadfile2z();
      for (int i = 0; i < lines; ++i) {
        const float x = static_cast<float>(i) * 0.01f;
        benchmark::DoNotOptimize(
            functionaddnewline_lng(x, 0.0f, 0.0f, x, 1.0f, 0.0f, 1, "black", "", 1, 1, 1, ""));
      }
      closecadfile();
    });
    if (!opened) {
      state.SkipWithError("opencadfile failed");
      break;
    }

    state.PauseTiming();
    killcadfile(directory.c_str(), "alt");
    killcadfile(directory.c_str(), "neu");
    state.ResumeTiming();
  }
  const double entries = static_cast<double>(state.iterations()) * lines;
  state.counters["ns_per_entry_converted"] = converting * 1e9 / entries;
  state.counters["ns_per_entry_plain_write"] = writing * 1e9 / entries;
  state.counters["ratio_to_plain_write"] = writing > 0 ? converting / writing : 0.0;
  convert.report(state, "entry_", entries);
  write.report(state, "baseline_entry_", entries);
#ifdef TALVO_COUNT_NEW
  state.counters["allocations_per_entry"] = static_cast<double>(allocations) / entries;
#endif
  state.SetItemsProcessed(state.iterations() * lines);
}
BENCHMARK(BM_ConvertOnOpen)->Arg(25000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
