// Recomputing the segment counts by radius over a drawing of 10^5 entities,
// every second one an arc (the rest lines): donewkreisaufloesung on each
// index record read, beside a plain walk in the same iteration that reads
// each index record through the page-buffered layer and rewrites the 4
// bytes of each arc's segment count (36, so that every run of the subject
// finds the counts to change again where its radius asks for fewer).
// Counters: the ratio and the heap allocations per run.
#include "construction_commands.h"
#include "drawing_files.h"
#include "drawing_records.h"
#include "entity_writers.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_trace.h"
#include "qm_vdisk.h"

#include "bench_counters.h"
#include "bench_ratio.h"
#include "bench_scratch.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

namespace {

constexpr long kEntities = 100000;

const std::string& folder() {
  static const std::string& path = []() -> const std::string& {
    const std::string& made = talvo_bench::scratchFolder("chords");
    ctrace_init("Talvo chord count benchmark", made.c_str(), "chord_count_bench", 0);
    return made;
  }();
  return path;
}

// A new drawing of lines and arcs of growing radius, left open.
void makeDrawing() {
  modul_init_mode = 3;
  talvosys.VirtuellerLinienSpeicher = 200000;  // the default line memory
  zeichnung.Layer = 1;
  zeichnung.Circle_Steps = 36;
  if (!opencadfile(nullptr, folder().c_str(), "chords")) std::abort();
  cadfile2z();
  for (long i = 0; i < kEntities; ++i) {
    const float x = static_cast<float>(i) * 0.01f;
    if (i % 2 == 0) {
      cadindex.applicationType = APPLICATION_NORMAL;
      functionaddnewline_lng(x, 0, 0, x, 1, 0, 1, "black", "", 1, 1, 1, "");
    } else {
      addnewarc(x, 0, 0, 0.001f * static_cast<float>(i % 700), 360, 0, 0, -1, 1, 0, 0,
                APPLICATION_NORMAL, 1, "black", "opaque", 1, 1, 1, "");
    }
  }
  vdisk_fflushall();
}

// The plain walk: each index record read and decoded, 4 bytes per arc.
void plainWalk() {
  std::array<std::uint8_t, kIndexRecordSize> bytes;
  IndexRecord record{};
  const std::array<std::uint8_t, 4> count = {0, 0, 0x10, 0x42};  // 36.0f
  for (long n = 1; n <= kEntities; ++n) {
    vdisk_fseek(talvosys.indexHandle, indexRecordPosition(n), SEEK_SET);
    vdisk_fread(bytes.data(), static_cast<long>(bytes.size()), 1, talvosys.indexHandle);
    decodeRecord(std::span<const std::uint8_t>(bytes), record);
    if (record.geometryKind != GEOMETRY_ARC) continue;
    vdisk_fseek(talvosys.dataHandle, record.dataOffset + static_cast<long>(kArcRecordSize) - 4,
                SEEK_SET);
    vdisk_fwrite(count.data(), 4, 1, talvosys.dataHandle);
    syncdhandle();
  }
}

void BM_ChordCountsByRadius(benchmark::State& state) {
  makeDrawing();
  talvo_bench::PairedTimer timer;
  long allocations = 0;
  bool first = true;
  for (auto _ : state) {
    const long before = talvo_bench::newCalls.load();
    timer.run(
        state,
        [] {
          for (long n = 1; n <= kEntities; ++n) {
            long number = n;
            if (functionreadindex_short(&number) != 0)
              benchmark::DoNotOptimize(donewkreisaufloesung(nullptr, &number, -1));
          }
        },
        plainWalk);
    if (!first) allocations += talvo_bench::newCalls.load() - before;
    first = false;
  }
  timer.report(state);
  talvo_bench::reportAllocations(state, allocations);
  state.SetItemsProcessed(state.iterations() * kEntities);
  closecadfile();
  killcadfile(folder().c_str(), "chords");
}
BENCHMARK(BM_ChordCountsByRadius)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
