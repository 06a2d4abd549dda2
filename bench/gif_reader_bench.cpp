// Benchmark of the GIF reader: gif2array on a 2,000 x 2,000 GIF of 256
// colours made by pamtogif, plain and interlaced, against the plain
// baseline in the same iteration: reading the same file byte by byte and
// writing one palette colour into every cell of the array. Decoding visits
// every pixel; the ratio should stay within 8. Allocations are counted per
// image (operator new): none per pixel or code.
#include "qm_gif.h"

#include "qm_process.h"

#include "bench_counters.h"
#include "bench_ratio.h"
#include "bench_scratch.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

using talvo_bench::newCalls;

namespace {

constexpr int kSide = 2000;

// The GIF of the benchmark, made once; "" when pamtogif failed.
std::string gifFile(bool interlaced) {
  static const std::string folder = talvo_bench::scratchFolder("gif");
  const std::string ppm = folder + "/bild.ppm";
  const std::string gif = folder + (interlaced ? "/bild-i.gif" : "/bild.gif");
  if (std::ifstream(gif).good()) return gif;
  if (!std::ifstream(ppm).good()) {
    std::ofstream out(ppm, std::ios::binary);
    out << "P6\n" << kSide << " " << kSide << "\n255\n";
    std::string row(static_cast<std::size_t>(kSide) * 3, '\0');
    for (int y = 0; y < kSide; ++y) {
      for (int x = 0; x < kSide; ++x) {
        row[3 * x] = static_cast<char>((x / 7 % 16) * 16);
        row[3 * x + 1] = static_cast<char>((y / 5 % 16) * 16);
        row[3 * x + 2] = 0;
      }
      out << row;
    }
  }
  std::vector<std::string> stage = {"pamtogif"};
  if (interlaced) stage.emplace_back("-interlace");
  if (qm_LaunchPipeline({stage}, gif.c_str(), ppm.c_str()).firstFailure() != 0) return {};
  return gif;
}

// The baseline: the file read byte by byte, one colour into every cell.
void readAndFill(const std::string& path, std::vector<float>& pixels) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return;
  long sum = 0;
  for (int c = getc_unlocked(file); c != EOF; c = getc_unlocked(file)) sum += c;
  std::fclose(file);
  const float colour = static_cast<float>(sum & 0xFF) / 255.0F;
  for (std::size_t i = 0; i < pixels.size(); i += 4) {
    pixels[i] = colour;
    pixels[i + 1] = colour;
    pixels[i + 2] = colour;
    pixels[i + 3] = 1.0F;
  }
  benchmark::DoNotOptimize(pixels.data());
}

void decode(benchmark::State& state, bool interlaced) {
  const std::string path = gifFile(interlaced);
  if (path.empty()) {
    state.SkipWithError("pamtogif made no GIF");
    return;
  }
  std::vector<float> pixels(static_cast<std::size_t>(kSide) * kSide * 4);
  talvo_bench::PairedTimer timer;
  long allocated = 0;
  for (auto _ : state) {
    int result = -1;
    timer.timeSubject(state, [&] {
#ifdef TALVO_COUNT_NEW
      const long before = newCalls.load();
#endif
      result = gif2array(path.c_str(), kSide, kSide, pixels.data());
#ifdef TALVO_COUNT_NEW
      allocated += newCalls.load() - before;
#endif
    });
    if (result != 0) {
      state.SkipWithError("gif2array failed");
      return;
    }
    benchmark::DoNotOptimize(pixels.data());
    timer.timeBaseline([&] { readAndFill(path, pixels); });
  }
  timer.report(state);
  talvo_bench::reportAllocations(state, allocated);
  state.SetItemsProcessed(state.iterations() * static_cast<long>(kSide) * kSide);
}

void BM_GifPlain(benchmark::State& state) { decode(state, false); }
BENCHMARK(BM_GifPlain)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_GifInterlaced(benchmark::State& state) { decode(state, true); }
BENCHMARK(BM_GifInterlaced)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
