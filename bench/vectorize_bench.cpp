// The vectorizer's PNM reader on a 6,000 x 4,000 image (P4 and P6) into a
// new bitmap against reading the same file into new memory with fread, as
// a reader that keeps the file's bytes would; the flattening of traced
// outlines and the DXF writer, which allocate nothing per segment.
#include "bench_counters.h"
#include "bench_ratio.h"
#include "bench_scratch.h"

#include "raster_trace.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kImageWidth = 6000;
constexpr int kImageHeight = 4000;

// Ink in rings around a few centres: curves, corners and holes to trace.
bool ringInk(int x, int y) {
  const double dx = (x % 1500) - 750.0;
  const double dy = (y % 1000) - 500.0;
  return static_cast<int>(std::hypot(dx, dy)) / 60 % 2 == 0;
}

// Writes the image once per kind; its path.
const std::string& imageFile(char kind) {
  static std::string paths[2];
  std::string& path = paths[kind == '4' ? 0 : 1];
  if (!path.empty()) return path;
  path = talvo_bench::scratchFolder("vectorize") + "/plan" + kind + ".pnm";
  std::FILE* file = std::fopen(path.c_str(), "wb");
  std::fprintf(file, "P%c\n%d %d\n%s", kind, kImageWidth, kImageHeight, kind == '4' ? "" : "255\n");
  std::vector<unsigned char> row;
  for (int y = 0; y < kImageHeight; ++y) {
    row.assign(kind == '4' ? (kImageWidth + 7) / 8 : 3 * kImageWidth, 0);
    for (int x = 0; x < kImageWidth; ++x) {
      const bool ink = ringInk(x, y);
      if (kind == '4') {
        if (ink) row[x / 8] = static_cast<unsigned char>(row[x / 8] | (0x80 >> (x % 8)));
      } else {
        row[3 * x] = row[3 * x + 1] = row[3 * x + 2] = ink ? 0 : 255;
      }
    }
    std::fwrite(row.data(), 1, row.size(), file);
  }
  std::fclose(file);
  return path;
}

void readIntoBitmap(benchmark::State& state, char kind) {
  const std::string& path = imageFile(kind);
  talvo_bench::PairedTimer timer;
  for (auto _ : state) {
    raster_trace::Bitmap bitmap;
    timer.run(
        state,
        [&] {
          std::string why;
          if (!raster_trace::readPnm(path.c_str(), bitmap, &why)) state.SkipWithError(why.c_str());
          benchmark::DoNotOptimize(bitmap.words.data());
        },
        [&] {
          std::FILE* file = std::fopen(path.c_str(), "rb");
          std::fseek(file, 0, SEEK_END);
          std::vector<unsigned char> plain(static_cast<std::size_t>(std::ftell(file)));
          std::rewind(file);
          benchmark::DoNotOptimize(std::fread(plain.data(), 1, plain.size(), file));
          std::fclose(file);
        });
  }
  timer.report(state);
}

void BM_VectorizeReadP4(benchmark::State& state) { readIntoBitmap(state, '4'); }
void BM_VectorizeReadP6(benchmark::State& state) { readIntoBitmap(state, '6'); }
BENCHMARK(BM_VectorizeReadP4)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VectorizeReadP6)->UseManualTime()->Unit(benchmark::kMillisecond);

// Counts the segments on their way to the writer.
class CountingWriter : public raster_trace::SegmentSink {
 public:
  explicit CountingWriter(raster_trace::DxfLineWriter& writer) : writer_(writer) {}
  void segment(double x1, double y1, double x2, double y2) override {
    ++segments;
    writer_.segment(x1, y1, x2, y2);
  }
  long segments = 0;

 private:
  raster_trace::DxfLineWriter& writer_;
};

// Flattening and writing the traced rings (traced once, outside the
// timing) against writing the same number of fixed lines with fprintf.
void BM_VectorizeFlattenAndWrite(benchmark::State& state) {
  raster_trace::Bitmap bitmap;
  std::string why;
  if (!raster_trace::readPnm(imageFile('4').c_str(), bitmap, &why)) {
    state.SkipWithError(why.c_str());
    return;
  }
  potrace_param_t* param = potrace_param_default();
  param->turdsize = 2;
  potrace_state_t* traced = potrace_trace(param, &bitmap.map);
  potrace_param_free(param);
  std::FILE* sink = std::fopen("/dev/null", "w");
  talvo_bench::PairedTimer timer;
  long allocations = 0;
  long segments = 0;
  for (auto _ : state) {
    timer.run(
        state,
        [&] {
          const long before = talvo_bench::newCalls.load();
          raster_trace::DxfLineWriter writer(sink, kImageWidth, kImageHeight);
          CountingWriter counting(writer);
          raster_trace::flatten(traced->plist, counting);
          writer.close();
          allocations += talvo_bench::newCalls.load() - before;
          segments = counting.segments;
        },
        [&] {
          for (long i = 0; i < segments; ++i)
            std::fprintf(sink, "  0\nLINE\n  8\n0\n 10\n%.6f\n 20\n%.6f\n 30\n0.0\n 11\n%.6f\n 21\n%.6f\n 31\n0.0\n",
                         1.0 * i, 2.0, 3.0, 4.0);
          std::fflush(sink);
        });
  }
  timer.report(state);
  talvo_bench::reportAllocations(state, allocations);
  state.counters["segments"] = static_cast<double>(segments);
  potrace_state_free(traced);
  std::fclose(sink);
}
BENCHMARK(BM_VectorizeFlattenAndWrite)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
