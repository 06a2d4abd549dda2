// The DXF import on generated files of 10^4, 10^5 and 10^6 entities (LINE,
// ARC and POINT on 200 layers, 1,000 blocks): the group reader alone, pass
// 1, and the whole import, each beside a plain getline read of the same file
// in the same iteration. The reader should stay within twice the getline
// read; the time per entity at 10^6 within 1.5 times that at 10^4 (the
// counter "s_per_entity"), and the heap an iteration adds at its peak
// ("peak_heap_mb") flat.
#include "bench_ratio.h"
#include "bench_scratch.h"
#include "dxf_import_run.h"
#include "dxf_writer.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <string>
#include <thread>

namespace {

constexpr int kLayers = 200;
constexpr int kBlocks = 1000;

// The file of `entities` entities, written once per size; its folder and name.
const std::string& generatedFile(long entities) {
  static std::map<long, std::string> files;
  auto found = files.find(entities);
  if (found != files.end()) return found->second;
  using talvo_test::DxfWriter;
  DxfWriter w;
  w.beginSection("TABLES");
  w.beginTable("LAYER");
  for (int i = 0; i < kLayers; ++i)
    w.item("LAYER", {{2, "L" + std::to_string(i)}, {70, "0"}, {62, std::to_string(i % 8)}});
  w.endTable();
  w.endSection();
  w.beginSection("BLOCKS");
  for (int i = 0; i < kBlocks; ++i) {
    w.item("BLOCK", {{8, "0"}, {2, "B" + std::to_string(i)}, {70, "0"}, {10, "0"}, {20, "0"}});
    w.item("LINE", {{8, "0"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "0"}});
    w.item("ENDBLK", {{8, "0"}});
  }
  w.endSection();
  w.beginSection("ENTITIES");
  for (long i = 0; i < entities; ++i) {
    const std::string layer = "L" + std::to_string(i % kLayers);
    const std::string x = std::to_string(i % 1000), y = std::to_string(i / 1000 % 1000);
    switch (i % 3) {
      case 0: w.item("LINE", {{8, layer}, {10, x}, {20, y}, {11, x + ".5"}, {21, y}}); break;
      case 1: w.item("ARC", {{8, layer}, {10, x}, {20, y}, {40, "0.4"}, {50, "10"}, {51, "200"}}); break;
      default: w.item("POINT", {{8, layer}, {10, x}, {20, y}}); break;
    }
  }
  w.endSection();
  w.end();
  const std::string name = "plan" + std::to_string(entities) + ".dxf";
  const std::string& folder = talvo_bench::scratchFolder("dxf");
  w.write(folder + "/" + name);
  return files.emplace(entities, name).first->second;
}

std::string pathOf(const std::string& name) { return talvo_bench::scratchFolder("dxf") + "/" + name; }

// The heap in use in kB: what is allocated now, whether the allocator
// keeps freed memory resident or not.
long heapInUseKb() {
  const struct mallinfo2 info = mallinfo2();
  return static_cast<long>((info.uordblks + info.hblkhd) / 1024);
}

// The peak of the heap in use above its size at the start, in kB, over the
// runs of `run`: the memory the import needs, not what the process held
// before (the generated file among it). A thread looks every millisecond
// while `run` runs.
class PeakGrowth {
 public:
  template <typename Run>
  void measure(Run run) {
    const long before = heapInUseKb();
    std::atomic<bool> running{true};
    std::atomic<long> peak{before};
    std::thread sampler([&] {
      while (running.load()) {
        const long now = heapInUseKb();
        if (now > peak.load()) peak.store(now);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    });
    run();
    running.store(false);
    sampler.join();
    if (before >= 0) most_ = std::max(most_, peak.load() - before);
  }
  double megabytes() const { return static_cast<double>(most_) / 1024.0; }

 private:
  long most_ = 0;
};

void report(benchmark::State& state, const talvo_bench::PairedTimer& timer,
            const PeakGrowth& growth) {
  timer.report(state);
  state.counters["peak_heap_mb"] = growth.megabytes();
  state.counters["s_per_entity"] = benchmark::Counter(
      static_cast<double>(state.range(0)), benchmark::Counter::kIsIterationInvariantRate |
                                               benchmark::Counter::kInvert);
}

bool ready() {
  return talvo_test::startHeadlessKernel(talvo_bench::scratchFolder("dxf"));
}

void BM_DxfReadGroups(benchmark::State& state) {
  if (!ready()) return state.SkipWithError("no kernel arrays");
  const std::string path = pathOf(generatedFile(state.range(0)));
  talvo_bench::PairedTimer timer;
  PeakGrowth growth;
  for (auto _ : state) {
    growth.measure([&] {
      timer.run(
          state,
          [&] {
            qmDXF_OpenReader(path.c_str());
            long groups = 0;
            while (qmDXF_readGroup(nullptr)) ++groups;
            qmDXF_CloseReader();
            benchmark::DoNotOptimize(groups);
          },
          [&] { talvo_bench::readLinesPlainly(path); });
    });
  }
  report(state, timer, growth);
}

void BM_DxfPass1(benchmark::State& state) {
  if (!ready()) return state.SkipWithError("no kernel arrays");
  const std::string& folder = talvo_bench::scratchFolder("dxf");
  const std::string name = generatedFile(state.range(0));
  if (!talvo_test::openImportTarget(folder, "pass1")) return state.SkipWithError("no drawing");
  talvo_bench::PairedTimer timer;
  PeakGrowth growth;
  for (auto _ : state) {
    growth.measure([&] {
      timer.run(
          state,
          [&] {
            block = new DxfBlockEntry[kDxfMaxBlocks + 1];
            qmDXF_SetImportFile(folder.c_str(), name.c_str());
            modul_ImportMode = 0;
            dodxfimport(nullptr);
            delete[] block;
            block = nullptr;
          },
          [&] { talvo_bench::readLinesPlainly(pathOf(name)); });
    });
  }
  report(state, timer, growth);
}

void BM_DxfImport(benchmark::State& state) {
  if (!ready()) return state.SkipWithError("no kernel arrays");
  const std::string& folder = talvo_bench::scratchFolder("dxf");
  const std::string name = generatedFile(state.range(0));
  talvo_bench::PairedTimer timer;
  PeakGrowth growth;
  int run = 0;
  for (auto _ : state) {
    if (!talvo_test::openImportTarget(folder, "import" + std::to_string(run++)))
      return state.SkipWithError("no drawing");
    growth.measure([&] {
      timer.run(
          state, [&] { talvo_test::runDxfImport(folder, name, 0.001f); },
          [&] { talvo_bench::readLinesPlainly(pathOf(name)); });
    });
  }
  report(state, timer, growth);
}

BENCHMARK(BM_DxfReadGroups)->Arg(10000)->Arg(100000)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DxfPass1)->Arg(10000)->Arg(100000)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DxfImport)->Arg(10000)->Arg(100000)->Arg(1000000)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
