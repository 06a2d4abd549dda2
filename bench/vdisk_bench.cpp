// The page-buffered file layer beside plain C library streams, measured in
// the same iteration: 23-byte records written and read in order (baseline:
// a plain streaming loop) and at random (baseline: fseek before each record),
// with the kernel's page lengths and 1 or 200 other buffered files open. The
// layer always seeks from the start before a record, as the kernel does.
// The counter "layer_faults" tells the page faults of the layer's passes.
// Records rewritten in place in one step of the journal (a command's
// phase) beside the same baseline; the counter "outside_step_ratio" is the
// same pass outside a step, timed in the same iteration.
#include "qm_trace.h"
#include "qm_vdisk.h"

#include "bench_ratio.h"
#include "bench_scratch.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <sys/resource.h>

namespace {

constexpr long kRecordSize = 23;
// The drawing's page lengths at the default line memory of 200,000.
constexpr long kIndexPage = kRecordSize * 200000;
constexpr long kDataPage = 256L * 200000;

long positiveFromEnvironment(const char* name, long fallback) {
  const char* text = std::getenv(name);
  const long value = text != nullptr ? std::atol(text) : 0;
  return value > 0 ? value : fallback;
}

// Records in the file; TALVO_VDISK_RECORDS sets another count.
long recordCount() {
  static const long count = positiveFromEnvironment("TALVO_VDISK_RECORDS", 1000000L);
  return count;
}

// Records visited at random (the file keeps its size); TALVO_VDISK_VISITS
// shortens a run on a slow layer.
long randomVisits() {
  static const long count = positiveFromEnvironment("TALVO_VDISK_VISITS", recordCount());
  return count;
}

std::string scratchPath(const std::string& name) {
  static const std::string& folder = [] () -> const std::string& {
    const std::string& path = talvo_bench::scratchFolder("vdisk");
    ctrace_init("Talvo vdisk benchmark", path.c_str(), "vdisk_bench", 0);
    return path;
  }();
  return folder + "/" + name;
}

long minorFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

// Buffered files that stay open, each holding a dirty page.
class OtherFiles {
 public:
  explicit OtherFiles(long count) {
    for (long i = 0; i < count; ++i) {
      FILE* f = vdisk_fopen(scratchPath("other" + std::to_string(i)).c_str(), "w+b", 32000);
      if (f == nullptr) std::abort();
      vdisk_fwrite("x", 1, 1, f);
      files_.push_back(f);
    }
  }
  ~OtherFiles() {
    for (FILE* f : files_) vdisk_fclose(f);
  }
  OtherFiles(const OtherFiles&) = delete;
  OtherFiles& operator=(const OtherFiles&) = delete;

 private:
  std::vector<FILE*> files_;
};

void fillRecord(char* record, long index) {
  std::memset(record, static_cast<int>('a' + index % 26), kRecordSize);
  std::memcpy(record, &index, sizeof index);
}

// A file of `count` records written through the C library.
void writeRecordFile(const std::string& path, long count) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) std::abort();
  char record[kRecordSize];
  for (long i = 0; i < count; ++i) {
    fillRecord(record, i);
    std::fwrite(record, kRecordSize, 1, f);
  }
  std::fclose(f);
}

std::vector<long> recordOrder(bool random) {
  std::vector<long> order(static_cast<std::size_t>(random ? randomVisits() : recordCount()));
  std::mt19937 generator(1234);
  const auto records = static_cast<unsigned long>(recordCount());
  for (std::size_t i = 0; i < order.size(); ++i)
    order[i] = random ? static_cast<long>(generator() % records) : static_cast<long>(i);
  return order;
}

// The layer: open, a seek from the start and one record per index, close;
// with `inStep` the writes are one step of the journal, kept at its end.
template <bool Write>
void layerPass(const std::string& path, const char* mode, long pageLength,
               const std::vector<long>& order, bool inStep = false) {
  FILE* f = vdisk_fopen(path.c_str(), mode, static_cast<int>(pageLength));
  if (f == nullptr) std::abort();
  if (inStep) vdisk_journal_begin();
  char record[kRecordSize];
  for (const long index : order) {
    vdisk_fseek(f, index * kRecordSize, SEEK_SET);
    if constexpr (Write) {
      fillRecord(record, index);
      vdisk_fwrite(record, kRecordSize, 1, f);
    } else {
      vdisk_fread(record, kRecordSize, 1, f);
      benchmark::DoNotOptimize(record);
    }
  }
  if (inStep) vdisk_journal_end(false);
  vdisk_fclose(f);
}

// The C library: in order a plain stream, at random a seek before each.
template <bool Write>
void stdioPass(const std::string& path, const char* mode, bool seek,
               const std::vector<long>& order) {
  FILE* f = std::fopen(path.c_str(), mode);
  if (f == nullptr) std::abort();
  char record[kRecordSize];
  for (const long index : order) {
    if (seek) std::fseek(f, index * kRecordSize, SEEK_SET);
    if constexpr (Write) {
      fillRecord(record, index);
      std::fwrite(record, kRecordSize, 1, f);
    } else {
      if (std::fread(record, kRecordSize, 1, f) != 1) std::abort();
      benchmark::DoNotOptimize(record);
    }
  }
  std::fclose(f);
}

// Arguments: other open buffered files, page length, random order (0/1).
// Writes in order make a new file; writes at random change an existing one.
template <bool Write>
void BM_Records(benchmark::State& state) {
  const OtherFiles others(state.range(0));
  const long pageLength = state.range(1);
  const bool random = state.range(2) != 0;
  const std::vector<long> order = recordOrder(random);
  const std::string layerFile = scratchPath("layer.dat");
  const std::string stdioFile = scratchPath("stdio.dat");
  const bool existing = !Write || random;
  if (existing) {
    writeRecordFile(layerFile, recordCount());
    writeRecordFile(stdioFile, recordCount());
  }
  const char* mode = existing ? "r+b" : "w+b";
  talvo_bench::PairedTimer timer;
  long faults = 0;
  for (auto _ : state) {
    timer.run(state,
              [&] {
                const long before = minorFaults();
                layerPass<Write>(layerFile, mode, pageLength, order);
                faults += minorFaults() - before;
              },
              [&] { stdioPass<Write>(stdioFile, mode, random, order); });
  }
  timer.report(state);
  state.counters["layer_faults"] =
      static_cast<double>(faults) / static_cast<double>(std::max<long>(state.iterations(), 1));
  state.SetItemsProcessed(state.iterations() * static_cast<long>(order.size()));
}

void recordArguments(benchmark::internal::Benchmark* bench) {
  bench->ArgNames({"others", "page", "random"});
  for (const long random : {0L, 1L}) {
    for (const long page : {32000L, 128000L, kIndexPage, kDataPage})
      bench->Args({1, page, random});
    bench->Args({200, kIndexPage, random});
  }
  bench->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
}

// Arguments: page length, random order (0/1). The records of an existing
// file rewritten in one step; the same pass outside a step is timed too.
void BM_VdiskRewriteInStep(benchmark::State& state) {
  const long pageLength = state.range(0);
  const bool random = state.range(1) != 0;
  const std::vector<long> order = recordOrder(random);
  const std::string layerFile = scratchPath("step.dat");
  const std::string stdioFile = scratchPath("stdio.dat");
  writeRecordFile(layerFile, recordCount());
  writeRecordFile(stdioFile, recordCount());
  talvo_bench::PairedTimer timer;
  talvo_bench::Meter outside;
  for (auto _ : state) {
    timer.run(state, [&] { layerPass<true>(layerFile, "r+b", pageLength, order, true); },
              [&] { stdioPass<true>(stdioFile, "r+b", random, order); });
    outside.time([&] { layerPass<true>(layerFile, "r+b", pageLength, order); });
  }
  timer.report(state);
  outside.report(state, "outside_step_", talvo_bench::iterationsOf(state));
  state.counters["outside_step_ratio"] =
      outside.wall() > 0 ? timer.subject().wall() / outside.wall() : 0.0;
  state.counters["outside_step_cpu_ratio"] =
      outside.usage().cpu > 0 ? timer.subject().usage().cpu / outside.usage().cpu : 0.0;
  state.SetItemsProcessed(state.iterations() * static_cast<long>(order.size()));
}
BENCHMARK(BM_VdiskRewriteInStep)
    ->ArgNames({"page", "random"})
    ->Args({kIndexPage, 0})
    ->Args({kIndexPage, 1})
    ->Args({kDataPage, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace

BENCHMARK_TEMPLATE(BM_Records, true)->Name("BM_VdiskWrite")->Apply(recordArguments);
BENCHMARK_TEMPLATE(BM_Records, false)->Name("BM_VdiskRead")->Apply(recordArguments);
