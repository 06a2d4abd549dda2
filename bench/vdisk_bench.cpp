// The page-buffered file layer beside plain C library streams: 23-byte
// records appended, read in order and at random (a seek from the start before
// each), with 1 or 200 other buffered files open.
#include "qm_trace.h"
#include "qm_vdisk.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr long kRecordSize = 23;

// TALVO_VDISK_RECORDS=1000000 for the full run.
long recordCount() {
  static const long count = [] {
    const char* text = std::getenv("TALVO_VDISK_RECORDS");
    const long value = text != nullptr ? std::atol(text) : 0;
    return value > 0 ? value : 100000L;
  }();
  return count;
}

// A private folder for the benchmark files and the trace log, removed at
// the end.
class Scratch {
 public:
  Scratch() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = base != nullptr && *base != '\0' ? base : "/tmp";
    pattern += "/talvo-vdisk-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (mkdtemp(name.data()) == nullptr) {
      std::perror("mkdtemp");
      std::abort();
    }
    directory_ = name.data();
    ctrace_init("Talvo vdisk benchmark", directory_.c_str(), "vdisk_bench", 0);
  }
  ~Scratch() {
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
  }
  std::string path(const std::string& name) const { return directory_ + "/" + name; }

 private:
  std::string directory_;
};

Scratch& scratch() {
  static Scratch folder;
  return folder;
}

// Buffered files that stay open, each holding a dirty page.
class OtherFiles {
 public:
  explicit OtherFiles(long count) {
    for (long i = 0; i < count; ++i) {
      FILE* f = vdisk_fopen(scratch().path("other" + std::to_string(i)).c_str(), "w+b", 32000);
      if (f == nullptr) std::abort();
      vdisk_fwrite("x", 1, 1, f);
      files_.push_back(f);
    }
  }
  ~OtherFiles() {
    for (FILE* f : files_) vdisk_fclose(f);
  }

 private:
  std::vector<FILE*> files_;
};

void fillRecord(char* record, long index) {
  std::memset(record, static_cast<int>('a' + index % 26), kRecordSize);
  std::memcpy(record, &index, sizeof index);
}

// The same calls on both layers.
struct Vdisk {
  static FILE* open(const std::string& path, const char* mode, int pageLength) {
    return vdisk_fopen(path.c_str(), mode, pageLength);
  }
  static void seek(FILE* f, long position) { vdisk_fseek(f, position, 0); }
  static void write(FILE* f, const char* record) { vdisk_fwrite(record, kRecordSize, 1, f); }
  static void read(FILE* f, char* record) { vdisk_fread(record, kRecordSize, 1, f); }
  static void close(FILE* f) { vdisk_fclose(f); }
};

struct Stdio {
  static FILE* open(const std::string& path, const char* mode, int) {
    return std::fopen(path.c_str(), mode);
  }
  static void seek(FILE* f, long position) { std::fseek(f, position, SEEK_SET); }
  static void write(FILE* f, const char* record) { std::fwrite(record, kRecordSize, 1, f); }
  static void read(FILE* f, char* record) {
    if (std::fread(record, kRecordSize, 1, f) != 1) std::abort();
  }
  static void close(FILE* f) { std::fclose(f); }
};

// Arguments: other open buffered files, page length (vdisk only).
int pageLengthOf(const benchmark::State& state) {
  return state.range(1) > 0 ? static_cast<int>(state.range(1)) : 32000;
}

template <typename Api>
void BM_Append(benchmark::State& state) {
  const OtherFiles others(state.range(0));
  const std::string path = scratch().path("append.dat");
  const long count = recordCount();
  char record[kRecordSize];
  for (auto _ : state) {
    FILE* f = Api::open(path, "w+b", pageLengthOf(state));
    for (long i = 0; i < count; ++i) {
      fillRecord(record, i);
      Api::seek(f, i * kRecordSize);
      Api::write(f, record);
    }
    Api::close(f);
  }
  state.SetItemsProcessed(state.iterations() * count);
}

// A file of `count` records written through the C library.
std::string recordFile(long count) {
  const std::string path = scratch().path("records.dat");
  FILE* f = std::fopen(path.c_str(), "wb");
  char record[kRecordSize];
  for (long i = 0; i < count; ++i) {
    fillRecord(record, i);
    std::fwrite(record, kRecordSize, 1, f);
  }
  std::fclose(f);
  return path;
}

template <typename Api>
void readRecords(benchmark::State& state, const std::vector<long>& order) {
  const OtherFiles others(state.range(0));
  const std::string path = recordFile(static_cast<long>(order.size()));
  FILE* f = Api::open(path, "r+b", pageLengthOf(state));
  char record[kRecordSize];
  for (auto _ : state) {
    for (const long index : order) {
      Api::seek(f, index * kRecordSize);
      Api::read(f, record);
      benchmark::DoNotOptimize(record);
    }
  }
  Api::close(f);
  state.SetItemsProcessed(state.iterations() * static_cast<long>(order.size()));
}

template <typename Api>
void BM_ReadInOrder(benchmark::State& state) {
  std::vector<long> order(static_cast<std::size_t>(recordCount()));
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<long>(i);
  readRecords<Api>(state, order);
}

template <typename Api>
void BM_ReadAtRandom(benchmark::State& state) {
  std::vector<long> order(static_cast<std::size_t>(recordCount()));
  std::mt19937 random(1234);
  for (long& index : order) index = static_cast<long>(random() % order.size());
  readRecords<Api>(state, order);
}

void vdiskArguments(benchmark::internal::Benchmark* bench) {
  bench->ArgNames({"others", "page"});
  for (const long others : {1L, 200L}) {
    for (const long page : {32000L, 128000L}) bench->Args({others, page});
  }
}

void stdioArguments(benchmark::internal::Benchmark* bench) {
  bench->ArgNames({"others", "page"});
  for (const long others : {1L, 200L}) bench->Args({others, 0});
}

}  // namespace

BENCHMARK_TEMPLATE(BM_Append, Vdisk)->Apply(vdiskArguments);
BENCHMARK_TEMPLATE(BM_Append, Stdio)->Apply(stdioArguments);
BENCHMARK_TEMPLATE(BM_ReadInOrder, Vdisk)->Apply(vdiskArguments);
BENCHMARK_TEMPLATE(BM_ReadInOrder, Stdio)->Apply(stdioArguments);
BENCHMARK_TEMPLATE(BM_ReadAtRandom, Vdisk)->Apply(vdiskArguments);
BENCHMARK_TEMPLATE(BM_ReadAtRandom, Stdio)->Apply(stdioArguments);
