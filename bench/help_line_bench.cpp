// Benchmark of the help-line deletion (helplinedelete, command 161), which
// walks every display entry of the drawing: the 10^5 lines of the pick
// field, every second one a help line on a visible layer. The baseline in the same iteration walks the
// index records with the entity reader (functionreadindex_short) and erases
// the same help lines (eraseindex). Between the timed halves the records
// and display entries are written back as they were. The counter "ratio" is
// the deletion's time over the baseline's (goal: at most 2), "allocations"
// the operator new calls per deletion (goal: none per record).
#include "bench_counters.h"
#include "bench_ratio.h"
#include "bench_pick_field.h"

#include "command_handlers.h"
#include "construction_commands.h"
#include "display_list.h"
#include "drawing_files.h"
#include "drawing_records.h"
#include "help_line_services.h"
#include "view_geometry.h"

#include "qm_answers.h"
#include "qm_display_records.h"
#include "qm_kernel_arrays.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_window_layout.h"
#include "qm_window_records.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kRecords = 100000;

// The drawing as written and drawn: its index records and display entries.
struct Snapshot {
  std::vector<IndexRecord> records;  // entry 0 unused
  std::vector<DisplayIndexRecord> entries;
};

// The pick field of the search benchmarks with every second line made a
// help line (index record and display entry); false when it could not be
// made.
bool helpLineDrawing(Snapshot& snapshot) {
  if (talvo_bench::pickFieldDrawing().empty()) return false;
  const long count = functiongetmaxrecords_lng();
  snapshot.records.assign(static_cast<std::size_t>(count) + 1, IndexRecord{});
  for (long n = 1; n <= count; ++n) {
    long k = n;
    if (functionreadindex_short(&k) == 0) return false;
    if (n % 2 == 0) {
      cadindex.applicationType = APPLICATION_HELP_LINE;
      writeindex(&k);
    }
    snapshot.records[static_cast<std::size_t>(n)] = cadindex;
  }
  snapshot.entries.assign(static_cast<std::size_t>(talvosys.displayEntryCount) + 1,
                          DisplayIndexRecord{});
  for (std::int32_t e = 1; e <= talvosys.displayEntryCount; ++e) {
    getpicindex(e);
    if (picindex.modelIndex % 2 == 0) {
      picindex.applicationType = APPLICATION_HELP_LINE;
      putpicindex(e);
    }
    snapshot.entries[static_cast<std::size_t>(e)] = picindex;
  }
  return count >= kRecords;
}

void restore(const Snapshot& snapshot) {
  for (std::size_t n = 1; n < snapshot.records.size(); ++n) {
    cadindex = snapshot.records[n];
    long k = static_cast<long>(n);
    writeindex(&k);
  }
  for (std::size_t e = 1; e < snapshot.entries.size(); ++e) {
    picindex = snapshot.entries[e];
    putpicindex(static_cast<std::int32_t>(e));
  }
}

// The plain walk: each index record read, the help lines erased.
long readAndErase() {
  long erased = 0;
  const long count = functiongetmaxrecords_lng();
  for (long n = 1; n <= count; ++n) {
    long k = n;
    if (functionreadindex_short(&k) == 0 || cadindex.applicationType != APPLICATION_HELP_LINE)
      continue;
    eraseindex(&k);
    ++erased;
  }
  return erased;
}

void BM_HelpLineDelete(benchmark::State& state) {
  static Snapshot snapshot;
  static const bool made = helpLineDrawing(snapshot);
  if (!made) {
    state.SkipWithError("the drawing could not be made");
    return;
  }
  talvo_bench::PairedTimer timer;
  long allocations = 0;
  for (auto _ : state) {
    restore(snapshot);
    qm_QueueAnswer(-1);
    timer.timeSubject(state, [&] {
      const long before = talvo_bench::newCalls.load();
      benchmark::DoNotOptimize(helplinedelete(nullptr));
      allocations += talvo_bench::newCalls.load() - before;
    });
    restore(snapshot);
    timer.timeBaseline([&] { benchmark::DoNotOptimize(readAndErase()); });
  }
  timer.report(state);
  talvo_bench::reportAllocations(state, allocations);
  state.counters["records"] = kRecords;
}
BENCHMARK(BM_HelpLineDelete)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
