// The drawing optimiser on drawings of 10^4 and 10^5 plain lines, a tenth
// of them on one carrier (touching and overlapping, mixed widths), the rest
// on carriers of their own; beside a plain pass over the same drawing in the
// same iteration: every line read raw and its sort key sorted in memory.
#include "command_handlers.h"
#include "drawing_optimiser.h"
#include "drawing_files.h"
#include "drawing_records.h"
#include "entity_writers.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_trace.h"

#include "bench_ratio.h"
#include "bench_scratch.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

const std::string& folder() {
  static const std::string path = [] {
    const std::string made = talvo_bench::scratchFolder("optimiser");
    ctrace_init("Talvo optimiser benchmark", made.c_str(), "optimiser_bench", 0);
    modul_init_mode = 3;
    talvosys.VirtuellerLinienSpeicher = 200000;
    zeichnung.Layer = 1;
    return made;
  }();
  return path;
}

// The pristine drawing "lines<count>"; written once.
std::string pristine(long count) {
  const std::string name = "lines" + std::to_string(count);
  if (std::filesystem::exists(folder() + "/" + name + ".iii")) return name;
  if (!opencadfile(nullptr, folder().c_str(), name.c_str())) std::abort();
  cadfile2z();
  for (long i = 0; i < count; ++i) {
    const auto f = static_cast<float>(i);
    cadindex.applicationType = APPLICATION_NORMAL;  // the writer takes it from here
    if (i % 10 == 0) {
      // One carrier: pieces of 1.5 every 1.0, widths 1 and 2 in turn.
      const float x = f * 0.1F;
      functionaddnewline_lng(x, 0, 0, x + 1.5F, 0, 0, 1, "black", "", 1, 1,
                             static_cast<short>(1 + (i / 10) % 2), "");
    } else {
      functionaddnewline_lng(0, f * 0.01F + 1, 0, 2, f * 0.01F + 1.5F, 0, 1, "black", "", 1, 1, 1,
                             "");
    }
  }
  closecadfile();
  return name;
}

void copyDrawing(const std::string& from, const std::string& to) {
  for (const char* extension : {".iii", ".ddd"})
    std::filesystem::copy_file(folder() + "/" + from + extension, folder() + "/" + to + extension,
                               std::filesystem::copy_options::overwrite_existing);
}

struct Key {
  std::int32_t direction, carrier;
  float start;
  long record;
};

// Reads every line raw and sorts its key.
void plainPass(const std::string& name) {
  std::FILE* index = std::fopen((folder() + "/" + name + ".iii").c_str(), "rb");
  std::FILE* data = std::fopen((folder() + "/" + name + ".ddd").c_str(), "rb");
  if (index == nullptr || data == nullptr) std::abort();
  std::vector<Key> keys;
  std::fseek(index, 55, SEEK_SET);
  std::array<unsigned char, 23> record{};
  for (long n = 1; std::fread(record.data(), record.size(), 1, index) == 1; ++n) {
    std::int32_t offset = 0;
    std::memcpy(&offset, record.data(), 4);
    std::array<unsigned char, 71> line{};
    if (offset <= 0 || std::fseek(data, offset, SEEK_SET) != 0 ||
        std::fread(line.data(), line.size(), 1, data) != 1)
      continue;
    float p[6];
    std::memcpy(p, line.data() + 47, sizeof p);
    keys.push_back({static_cast<std::int32_t>(1000 * (p[3] - p[0])),
                    static_cast<std::int32_t>(1000 * p[1]), p[0], n});
  }
  std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
    return a.direction != b.direction ? a.direction < b.direction
           : a.carrier != b.carrier   ? a.carrier < b.carrier
                                      : a.start < b.start;
  });
  benchmark::DoNotOptimize(keys.data());
  std::fclose(index);
  std::fclose(data);
}

void BM_OptimiseDrawing(benchmark::State& state) {
  const std::string source = pristine(state.range(0));
  talvo_bench::PairedTimer timer;
  for (auto _ : state) {
    copyDrawing(source, "work");
    timer.run(
        state, [] { optimierezeichnung(nullptr, folder().c_str(), "work"); },
        [] { plainPass("work"); });
  }
  timer.report(state);
  state.counters["lines"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_OptimiseDrawing)->Arg(10000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
