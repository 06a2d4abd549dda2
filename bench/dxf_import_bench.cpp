// The DXF import on generated files of 10^4, 10^5 and 10^6 entities (LINE,
// ARC and POINT on 200 layers, 1,000 blocks): the group reader alone, pass
// 1, and the whole import, each beside a plain getline read of the same file
// in the same iteration. The reader should stay within twice the getline
// read; the time per entity at 10^6 within 1.5 times that at 10^4 (the
// counter "s_per_entity"), and the peak memory ("peak_rss_mb") flat.
#include "bench_ratio.h"
#include "bench_scratch.h"
#include "dxf_import_run.h"
#include "dxf_writer.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <map>
#include <string>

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

void report(benchmark::State& state, const talvo_bench::PairedTimer& timer) {
  timer.report(state);
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_rss_mb"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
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
  for (auto _ : state) {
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
  }
  report(state, timer);
}

void BM_DxfPass1(benchmark::State& state) {
  if (!ready()) return state.SkipWithError("no kernel arrays");
  const std::string& folder = talvo_bench::scratchFolder("dxf");
  const std::string name = generatedFile(state.range(0));
  if (!talvo_test::openImportTarget(folder, "pass1")) return state.SkipWithError("no drawing");
  talvo_bench::PairedTimer timer;
  for (auto _ : state) {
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
  }
  report(state, timer);
}

void BM_DxfImport(benchmark::State& state) {
  if (!ready()) return state.SkipWithError("no kernel arrays");
  const std::string& folder = talvo_bench::scratchFolder("dxf");
  const std::string name = generatedFile(state.range(0));
  talvo_bench::PairedTimer timer;
  int run = 0;
  for (auto _ : state) {
    if (!talvo_test::openImportTarget(folder, "import" + std::to_string(run++)))
      return state.SkipWithError("no drawing");
    timer.run(
        state, [&] { talvo_test::runDxfImport(folder, name, 0.001f); },
        [&] { talvo_bench::readLinesPlainly(pathOf(name)); });
  }
  report(state, timer);
}

BENCHMARK(BM_DxfReadGroups)->Arg(10000)->Arg(100000)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DxfPass1)->Arg(10000)->Arg(100000)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DxfImport)->Arg(10000)->Arg(100000)->Arg(1000000)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
