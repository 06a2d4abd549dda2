// Benchmark of the launcher's pipeline: qm_ReduceXpmColorsAndDepth on a
// 1,000 x 800 XPM of 4,096 colours (xpmtoppm | ppmquant 255 | ppmtoxpm),
// beside the same three stages joined by a plain "sh -c" pipe. Both hand
// every stage's output straight to the next one; the ratio shows what the
// argument vectors and kept statuses cost over the shell.
#include "bench_ratio.h"
#include "bench_scratch.h"
#include "qm_images.h"
#include "qm_process.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

namespace {

constexpr int kWidth = 1000;
constexpr int kHeight = 800;

// The source picture, made once; empty when netpbm is missing.
const std::string& sourcePicture() {
  static const std::string path = [] {
    const std::string& folder = talvo_bench::scratchFolder("pipeline");
    const std::string ppm = folder + "/quelle.ppm";
    {
      std::ofstream out(ppm, std::ios::binary);
      out << "P6\n" << kWidth << ' ' << kHeight << "\n255\n";
      for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
          const int shade = (x * 64 / kWidth) * 64 + y * 64 / kHeight;
          const char pixel[3] = {static_cast<char>((shade & 0xF) << 4),
                                 static_cast<char>(((shade >> 4) & 0xF) << 4),
                                 static_cast<char>(((shade >> 8) & 0xF) << 4)};
          out.write(pixel, 3);
        }
    }
    const std::string xpm = folder + "/quelle.xpm";
    const QmPipelineResult made =
        qm_LaunchPipeline({{"ppmtoxpm", "-hexonly"}}, xpm.c_str(), ppm.c_str());
    return made.firstFailure() == 0 ? xpm : std::string();
  }();
  return path;
}

void BM_ReduceXpmColours(benchmark::State& state) {
  const std::string& source = sourcePicture();
  if (source.empty()) {
    state.SkipWithError("netpbm missing");
    return;
  }
  const std::string& folder = talvo_bench::scratchFolder("pipeline");
  const std::string viaLauncher = folder + "/launcher.xpm";
  const std::string viaShell = folder + "/shell.xpm";
  const std::string command = "xpmtoppm < '" + source +
                              "' | ppmquant 255 | ppmtoxpm -hexonly > '" + viaShell + "'";
  talvo_bench::PairedTimer timer;
  for (auto _ : state) {
    timer.run(
        state,
        [&] {
          benchmark::DoNotOptimize(
              qm_ReduceXpmColorsAndDepth(source.c_str(), viaLauncher.c_str(), 255, 0));
        },
        [&] { benchmark::DoNotOptimize(qm_LaunchProgram({"sh", "-c", command}, nullptr, false)); });
  }
  timer.report(state);
}
BENCHMARK(BM_ReduceXpmColours)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
