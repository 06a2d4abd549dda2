// Benchmark of the bitmap texture cache: rounds of 10^4 look-ups of one
// texture definition after the first must list no folder (opendir counted
// by an interposer) and allocate nothing (operator new counted); beside it,
// two definitions of one name in turn, which are parsed but not searched.
#include "qm_graphics_records.h"
#include "qm_textures.h"

#include "bench_counters.h"
#include "bench_ratio.h"

#include "bench_scratch.h"

#include <benchmark/benchmark.h>

#include <png.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

using talvo_bench::foldersOpened;
using talvo_bench::newCalls;

namespace {

// A texture library "<QM_QUM>/textur/bitmaps/{a,b}" in a fresh temporary
// folder with one 2×1 PNG; QM_QUM points at it. No OpenGL: records are
// made and found, nothing is loaded.
bool prepareLibrary() {
  static const bool ready = [] {
    const std::string qum = talvo_bench::scratchFolder("texture");
    const std::string library = qum + "/textur/bitmaps";
    std::filesystem::create_directories(library + "/a");
    std::filesystem::create_directories(library + "/b");
    const std::uint8_t pixels[] = {255, 0, 0, 0, 0, 255};
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = 2;
    image.height = 1;
    image.format = PNG_FORMAT_RGB;
    const std::string file = library + "/b/Ziegel.png";
    if (png_image_write_to_file(&image, file.c_str(), 0, pixels, 0, nullptr) == 0) return false;
    setenv("QM_QUM", qum.c_str(), 1);
    qmDriver.glxInUse = 0;
    return true;
  }();
  return ready;
}

const char kDefinition[] = "Ziegel,,0,1,1,1,1,0,0,0,0,0,1,0,0,0,1,0";
const char kOtherDefinition[] = "Ziegel,,1,2,2,2,2,0,0,0,0,0,1,0,0,0,1,0.5";

constexpr int kLookUps = 10000;

// Each iteration makes 10^4 look-ups; the counters are per 10^4, taken
// around the look-ups alone.
template <typename Body>
void measureLookUps(benchmark::State& state, Body body) {
  if (!prepareLibrary()) {
    state.SkipWithError("no texture library");
    return;
  }
  if (glx_GetBitmapTextur(nullptr, kDefinition) == nullptr) {
    state.SkipWithError("no texture record");
    return;
  }
  long listed = 0;
  long allocated = 0;
  const talvo_bench::LoopUsage usage;
  for (auto _ : state) {
    const long listedBefore = foldersOpened.load();
#ifdef TALVO_COUNT_NEW
    const long newBefore = newCalls.load();
#endif
    for (int turn = 0; turn < kLookUps; ++turn) benchmark::DoNotOptimize(body(turn));
    listed += foldersOpened.load() - listedBefore;
#ifdef TALVO_COUNT_NEW
    allocated += newCalls.load() - newBefore;
#endif
  }
  const auto perRound = [&state](long count) {
    return static_cast<double>(count) / static_cast<double>(state.iterations());
  };
  usage.report(state);
  state.counters["folders listed"] = perRound(listed);
#ifdef TALVO_COUNT_NEW
  state.counters["allocations"] = perRound(allocated);
#else
  static_cast<void>(allocated);
  state.SetLabel("allocations not counted in a sanitizer build");
#endif
  state.SetItemsProcessed(state.iterations() * kLookUps);
}

void BM_TextureSameDefinition(benchmark::State& state) {
  measureLookUps(state, [](int) { return glx_GetBitmapTextur(nullptr, kDefinition); });
}
BENCHMARK(BM_TextureSameDefinition);

void BM_TextureTwoDefinitionsOfOneName(benchmark::State& state) {
  measureLookUps(state, [](int turn) {
    return glx_GetBitmapTextur(nullptr, turn % 2 == 0 ? kOtherDefinition : kDefinition);
  });
}
BENCHMARK(BM_TextureTwoDefinitionsOfOneName);

}  // namespace
