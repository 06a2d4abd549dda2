// Benchmark of LayerDialog_Refresh, which runs at the end of every command:
// the walk over the index file of drawings of 10^5 and 10^6 entries (index
// records only, no data behind them), beside a baseline in the same
// iteration that reads the same index file sequentially through the page
// layer (vdisk_fread) and touches each record once. The counter
// "page_ratio" compares the pages both read; the data file is not even open,
// so the refresh reads nothing but the index.
#include "bench_counters.h"
#include "bench_ratio.h"
#include "bench_scratch.h"
#include "drawing_fixture.h"

#include "command_handlers.h"
#include "drawing_records.h"
#include "drawing_management.h"
#include "layer_dialogs.h"
#include "layer_records.h"

#include "qm_system.h"
#include "qm_vdisk.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <string>

namespace {

// A drawing of `count` index records on layers 1..200 (every 50th hidden
// by the group bit), its index file opened as the current one; the data
// file is not opened at all.
void openIndex(long count) {
  const std::string dir = talvo_bench::scratchFolder("layers");
  const std::string name = "ebenen" + std::to_string(count);
  talvo_test::FixtureDrawing drawing;
  for (long i = 0; i < count; ++i) {
    talvo_test::FixtureIndexRecord record;
    record.dataOffset = static_cast<std::int32_t>(1 + 71 * i);
    record.dataLength = 71;
    record.layer = static_cast<std::uint8_t>(1 + i % 200);
    record.flags = i % 50 == 0 ? 0x40 : 0;
    drawing.addRecord(record);
  }
  drawing.write(dir, name);
  const std::string index = dir + "/" + name + ".iii";
  talvosys.indexHandle = vdisk_fopen(index.c_str(), "r+b", 23 * 200000);
  talvosys.indexLength = static_cast<std::int32_t>(vdisk_lof(talvosys.indexHandle));
  talvosys.dataHandle = nullptr;
}

void closeIndex() {
  vdisk_fclose(talvosys.indexHandle);
  talvosys.indexHandle = nullptr;
}

// The plain sequential read of the index file the refresh walks.
long plainRead() {
  static std::array<std::uint8_t, 4096 * kIndexRecordSize> block;
  std::FILE* index = talvosys.indexHandle;
  long position = static_cast<long>(kIndexHeaderSize);
  long sum = 0;
  vdisk_fseek(index, position, SEEK_SET);
  while (position + static_cast<long>(kIndexRecordSize) <= talvosys.indexLength) {
    const long wanted = std::min<long>(4096, (talvosys.indexLength - position) /
                                                 static_cast<long>(kIndexRecordSize));
    const long got = vdisk_fread(block.data(), kIndexRecordSize, wanted, index);
    for (long i = 0; i < got; ++i) sum += block[static_cast<std::size_t>(i) * kIndexRecordSize + 17];
    if (got < wanted) break;
    position += got * static_cast<long>(kIndexRecordSize);
  }
  return sum;
}

void BM_LayerDialogRefresh(benchmark::State& state) {
  mallocLayerStruct();
  openIndex(state.range(0));
  talvo_bench::PairedTimer timer;
  long subjectPages = 0, baselinePages = 0;
  for (auto _ : state) {
    timer.timeSubject(state, [&] {
      const long before = talvo_bench::pagesRead.load();
      LayerDialog_Refresh(nullptr, nullptr, 0);
      subjectPages += talvo_bench::pagesRead.load() - before;
    });
    timer.timeBaseline([&] {
      const long before = talvo_bench::pagesRead.load();
      benchmark::DoNotOptimize(plainRead());
      baselinePages += talvo_bench::pagesRead.load() - before;
    });
  }
  timer.report(state);
  state.counters["page_ratio"] =
      baselinePages > 0 ? static_cast<double>(subjectPages) / static_cast<double>(baselinePages)
                        : 0.0;
  state.counters["used_layers"] = qmCAD_LayerMaxused();
  state.SetItemsProcessed(state.iterations() * state.range(0));
  closeIndex();
}
BENCHMARK(BM_LayerDialogRefresh)->Arg(100000)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
