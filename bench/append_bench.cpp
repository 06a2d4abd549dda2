// The append path every entity takes: 100,000 entities appended to a new
// drawing at the default line memory, beside writing the same bytes with
// the C library in the same iteration (one write per index record and per
// entity's share of the data). Two drawings: lines only, and one entity in
// four a text. The tenths of the lines run are timed: the slowest tenth
// against the median tenth shows whether the cost per append stays flat,
// with no C++ allocation and no page read back per append.
#include "drawing_files.h"
#include "entity_writers.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_trace.h"

#include "bench_counters.h"
#include "bench_ratio.h"
#include "bench_scratch.h"
#include "text_settings.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace {

constexpr int kEntities = 100000;
constexpr int kTenth = kEntities / 10;
constexpr std::int32_t kDefaultLineMemory = 200000;
constexpr long kIndexHeader = 55;
constexpr long kIndexRecord = 23;

const std::string& folder() {
  static const std::string& path = [] () -> const std::string& {
    const std::string& made = talvo_bench::scratchFolder("append");
    ctrace_init("Talvo append benchmark", made.c_str(), "append_bench", 0);
    return made;
  }();
  return path;
}

std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The same bytes with the C library: the header, then per entity one index
// record and the entity's share of the data.
void stdioDrawing(const std::string& index, const std::string& data, long entities) {
  FILE* indexFile = std::fopen((folder() + "/stdio.iii").c_str(), "w+b");
  FILE* dataFile = std::fopen((folder() + "/stdio.ddd").c_str(), "w+b");
  if (indexFile == nullptr || dataFile == nullptr) std::abort();
  std::fwrite(index.data(), kIndexHeader, 1, indexFile);
  const std::size_t share = data.size() / static_cast<std::size_t>(entities);
  for (long i = 0; i < entities; ++i) {
    std::fwrite(index.data() + kIndexHeader + i * kIndexRecord, kIndexRecord, 1, indexFile);
    const std::size_t from = static_cast<std::size_t>(i) * share;
    const std::size_t to = i + 1 == entities ? data.size() : from + share;
    std::fwrite(data.data() + from, 1, to - from, dataFile);
  }
  std::fclose(indexFile);
  std::fclose(dataFile);
}

// The text settings and the font for the drawing with texts; false without
// the font.
bool prepareTexts() {
  static TextParameters text{};
  static const bool ready = [] {
    const std::string use = folder() + "/use";
    if (!talvo_test::installSubstituteFont(use)) return false;
    setenv("QM_USE", use.c_str(), 1);
    talvo_test::fillTextSettings(text);
    return true;
  }();
  zeichnung.textParameters = &text;
  return ready;
}

// Argument: 1 when every fourth entity is a text.
void BM_AppendEntities(benchmark::State& state) {
  const bool texts = state.range(0) != 0;
  modul_init_mode = 3;
  talvosys.VirtuellerLinienSpeicher = kDefaultLineMemory;
  zeichnung.Layer = 1;
  if (texts && !prepareTexts()) {
    state.SkipWithError("Liberation Sans Narrow missing (fonts-liberation)");
    return;
  }
  std::array<double, 10> tenths{};
  long allocations = 0;
  long reads = 0;
  int run = 0;
  talvo_bench::PairedTimer timer;
  for (auto _ : state) {
    const std::string name = "zeichnung" + std::to_string(run++);
    const std::string base = folder() + "/" + name;
    long failed = 0;
    auto drawing = [&] {
      if (!opencadfile(nullptr, folder().c_str(), name.c_str())) std::abort();
      cadfile2z();
      const long newBefore = talvo_bench::newCalls.load();
      const long readsBefore = talvo_bench::pagesRead.load();
      for (int tenth = 0; tenth < 10; ++tenth) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kTenth; ++i) {
          const float x = static_cast<float>(tenth * kTenth + i) * 0.01f;
          if (texts && i % 4 == 3) {
            std::int32_t record = 0;
            if (addnewtext("Wand", x, 0.0f, 0.0f, x + 1.0f, 0.0f, 0.0f, &record) == 0) ++failed;
          } else {
            benchmark::DoNotOptimize(functionaddnewline_lng(x, 0.0f, 0.0f, x, 1.0f, 0.0f, 1,
                                                            "black", "", 1, 1, 1, ""));
          }
        }
        const std::chrono::duration<double, std::nano> spent =
            std::chrono::steady_clock::now() - start;
        tenths[static_cast<std::size_t>(tenth)] += spent.count() / kTenth;
      }
      allocations += talvo_bench::newCalls.load() - newBefore;
      reads += talvo_bench::pagesRead.load() - readsBefore;
      closecadfile();
    };
    timer.timeSubject(state, drawing);
    const std::string index = readAll(base + ".iii");
    const std::string data = readAll(base + ".ddd");
    if (index.size() < static_cast<std::size_t>(kIndexHeader + kEntities * kIndexRecord)) {
      state.SkipWithError("the drawing lacks index records");
      break;
    }
    timer.timeBaseline([&] { stdioDrawing(index, data, kEntities); });
    if (failed != 0) state.SkipWithError("a text was not written");
    killcadfile(folder().c_str(), name.c_str());
  }
  timer.report(state);
  std::array<double, 10> sorted = tenths;
  std::sort(sorted.begin(), sorted.end());
  const double median = (sorted[4] + sorted[5]) / 2;
  state.counters["slowest_to_median_tenth"] = median > 0 ? sorted[9] / median : 0.0;
  const double runs = run > 0 ? run : 1;
#ifdef TALVO_COUNT_NEW
  state.counters["allocations_per_append"] = allocations / (runs * kEntities);
#endif
  state.counters["page_reads_per_append"] = reads / (runs * kEntities);
  state.SetItemsProcessed(state.iterations() * kEntities);
  zeichnung.textParameters = nullptr;
}
BENCHMARK(BM_AppendEntities)
    ->ArgNames({"texts"})
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
