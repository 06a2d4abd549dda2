// The entity readers as a redraw uses them: 100,000 entities (lines, arcs
// and squares with a square hole) read in a sequential walk, the work range
// reset per entity, timed in tenths, beside a raw read of the same bytes in
// the same iteration. The cost per entity must stay flat (slowest tenth
// against the median one), with no C++ allocation per read and each block
// read once per walk; each walk starts on a freshly opened drawing.
#include "drawing_files.h"
#include "drawing_records.h"
#include "entity_readers.h"
#include "entity_writers.h"
#include "qm_kernel_arrays.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_trace.h"

#include "bench_counters.h"
#include "work_shapes.h"

#include "bench_frame.h"
#include "bench_ratio.h"
#include "bench_scratch.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kEntities = 100000;
constexpr int kTenth = kEntities / 10;
constexpr std::int32_t kDefaultLineMemory = 200000;

void resetRange() {
  talvosys.pointRangeStart = talvosys.pointRangeEnd = 0;
  talvosys.lineRangeStart = talvosys.lineRangeEnd = 0;
}

// A drawing of kEntities entities in turn: line, arc, holed square.
std::string prepareDrawing() {
  static const std::string folder = [] {
    const char* pattern = talvo_bench::scratchFolder("read").c_str();
    ctrace_init("Talvo read benchmark", pattern, "read_bench", 0);
    modul_init_mode = 3;
    talvosys.VirtuellerLinienSpeicher = kDefaultLineMemory;
    zeichnung.Circle_Steps = 36;
    zeichnung.Layer = 1;
    if (!opencadfile(nullptr, pattern, "lesen")) std::abort();
    cadfile2z();
    for (int i = 0; i < kEntities; ++i) {
      const float x = static_cast<float>(i) * 0.01f;
      switch (i % 3) {
        case 0:
          functionaddnewline_lng(x, 0, 0, x, 1, 0, 1, "black", "", 1, 1, 1, "");
          break;
        case 1:
          addnewarc(x, 0, 0, 1, 95, 0, 0, 1, 1, 0, 0, 1, 1, "black", "", 1, 1, 1, "");
          break;
        default:
          talvo_test::writeSquares({{x, 0, 4}, {x + 1, 1, 2}});
      }
    }
    closecadfile();
    if (!opencadfile(nullptr, pattern, "lesen")) std::abort();
    return std::string(pattern);
  }();
  return folder;
}

bool readEntity(long n) {
  resetRange();
  if (functionreadindex_short(&n) != -1) return false;
  short hasArcs = 0;
  switch (cadindex.geometryKind) {
    case GEOMETRY_LINE:
      return functionreadlinie_short() == -1;
    case GEOMETRY_ARC:
      return readarc() == -1 && buildarc() == -1;
    case GEOMETRY_SURFACE:
      return functionreadsurf_short(nullptr, -1, &hasArcs, nullptr) == -1;
    default:
      return false;
  }
}

// The same bytes read raw with the C library: per entity its index record
// and its share of the data.
void rawRead(const std::string& base) {
  FILE* index = std::fopen((base + ".iii").c_str(), "rb");
  FILE* data = std::fopen((base + ".ddd").c_str(), "rb");
  if (index == nullptr || data == nullptr) std::abort();
  std::fseek(data, 0, SEEK_END);
  const long share = std::ftell(data) / kEntities;
  std::rewind(data);
  std::vector<char> buffer(static_cast<std::size_t>(share) + 64);
  std::fseek(index, 55, SEEK_SET);
  for (int i = 0; i < kEntities; ++i) {
    char record[23];
    benchmark::DoNotOptimize(std::fread(record, sizeof record, 1, index));
    benchmark::DoNotOptimize(std::fread(buffer.data(), 1, static_cast<std::size_t>(share), data));
  }
  std::fclose(index);
  std::fclose(data);
}

void BM_ReadEntities(benchmark::State& state) {
  talvo_bench::installWorkLists();
  const std::string folder = prepareDrawing();
  std::array<double, 10> tenths{};
  long allocations = 0;
  long reads = 0;
  long failed = 0;
  int runs = 0;
  talvo_bench::PairedTimer timer;
  for (auto _ : state) {
    // Each walk starts on a freshly opened drawing, as the first redraw after
    // an open does: no page held yet.
    closecadfile();
    if (!opencadfile(nullptr, folder.c_str(), "lesen")) std::abort();
    const long newBefore = talvo_bench::newCalls.load();
    const long readsBefore = talvo_bench::pagesRead.load();
    timer.timeSubject(state, [&] {
      for (int tenth = 0; tenth < 10; ++tenth) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 1; i <= kTenth; ++i)
          if (!readEntity(static_cast<long>(tenth) * kTenth + i)) ++failed;
        const std::chrono::duration<double, std::nano> spent =
            std::chrono::steady_clock::now() - start;
        tenths[static_cast<std::size_t>(tenth)] += spent.count() / kTenth;
      }
    });
    allocations += talvo_bench::newCalls.load() - newBefore;
    reads += talvo_bench::pagesRead.load() - readsBefore;
    timer.timeBaseline([&] { rawRead(folder + "/lesen"); });
    ++runs;
  }
  if (failed > 0) state.SkipWithError("an entity did not read back");
  timer.report(state);
  const double count = runs > 0 ? runs : 1;
  std::array<double, 10> sorted = tenths;
  std::sort(sorted.begin(), sorted.end());
  const double median = (sorted[4] + sorted[5]) / 2;
  state.counters["slowest_to_median_tenth"] = median > 0 ? sorted[9] / median : 0.0;
#ifdef TALVO_COUNT_NEW
  state.counters["allocations_per_read"] = allocations / (count * kEntities);
#endif
  state.counters["page_reads_per_walk"] = reads / count;
  state.SetItemsProcessed(state.iterations() * kEntities);
}
BENCHMARK(BM_ReadEntities)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
