// The entity readers as a redraw uses them: 100,000 entities (lines, arcs
// and squares with a square hole) read in a sequential walk, the work range
// reset per entity, timed in tenths, beside the same work done directly in
// the same iteration: each index record and entity read with stdio, decoded
// with the same codecs and put into the work lists as points and lines (an
// arc stepped into its chords with the same matrix). The raw read of the
// same bytes without decoding is timed too (counter raw_read_ratio). The
// cost per entity must stay flat (slowest tenth against the median one),
// with no C++ allocation per read and each block read once per walk; each
// walk starts on a freshly opened drawing.
#include "drawing_files.h"
#include "drawing_records.h"
#include "entity_readers.h"
#include "entity_writers.h"
#include "qm_kernel_arrays.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_trace.h"
#include "qm_window_records.h"

#include "bench_counters.h"
#include "work_shapes.h"

#include "bench_frame.h"
#include "bench_ratio.h"
#include "bench_scratch.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kEntities = 100000;
constexpr int kTenth = kEntities / 10;
constexpr std::int32_t kDefaultLineMemory = 200000;

void resetRange() {
  talvosys.pointRangeStart = talvosys.pointRangeEnd = 0;
  talvosys.lineRangeStart = talvosys.lineRangeEnd = 0;
}

// A drawing of kEntities entities in turn: line, arc, holed square.
std::string prepareDrawing() {
  static const std::string folder = [] {
    const char* pattern = talvo_bench::scratchFolder("read").c_str();
    ctrace_init("Talvo read benchmark", pattern, "read_bench", 0);
    modul_init_mode = 3;
    talvosys.VirtuellerLinienSpeicher = kDefaultLineMemory;
    zeichnung.Circle_Steps = 36;
    zeichnung.Layer = 1;
    if (!opencadfile(nullptr, pattern, "lesen")) std::abort();
    cadfile2z();
    for (int i = 0; i < kEntities; ++i) {
      const float x = static_cast<float>(i) * 0.01f;
      switch (i % 3) {
        case 0:
          functionaddnewline_lng(x, 0, 0, x, 1, 0, 1, "black", "", 1, 1, 1, "");
          break;
        case 1:
          addnewarc(x, 0, 0, 1, 95, 0, 0, 1, 1, 0, 0, 1, 1, "black", "", 1, 1, 1, "");
          break;
        default:
          talvo_test::writeSquares({{x, 0, 4}, {x + 1, 1, 2}});
      }
    }
    closecadfile();
    if (!opencadfile(nullptr, pattern, "lesen")) std::abort();
    return std::string(pattern);
  }();
  return folder;
}

bool readEntity(long n) {
  resetRange();
  if (functionreadindex_short(&n) != -1) return false;
  short hasArcs = 0;
  switch (cadindex.geometryKind) {
    case GEOMETRY_LINE:
      return functionreadlinie_short() == -1;
    case GEOMETRY_ARC:
      return readarc() == -1 && buildarc() == -1;
    case GEOMETRY_SURFACE:
      return functionreadsurf_short(nullptr, -1, &hasArcs, nullptr) == -1;
    default:
      return false;
  }
}

// The same bytes read raw with the C library: per entity its index record
// and its share of the data.
void rawRead(const std::string& base) {
  FILE* index = std::fopen((base + ".iii").c_str(), "rb");
  FILE* data = std::fopen((base + ".ddd").c_str(), "rb");
  if (index == nullptr || data == nullptr) std::abort();
  std::fseek(data, 0, SEEK_END);
  const long share = std::ftell(data) / kEntities;
  std::rewind(data);
  std::vector<char> buffer(static_cast<std::size_t>(share) + 64);
  std::fseek(index, 55, SEEK_SET);
  for (int i = 0; i < kEntities; ++i) {
    char record[23];
    benchmark::DoNotOptimize(std::fread(record, sizeof record, 1, index));
    benchmark::DoNotOptimize(std::fread(buffer.data(), 1, static_cast<std::size_t>(share), data));
  }
  std::fclose(index);
  std::fclose(data);
}

// The work lists filled directly: a point behind the last one, a line
// between the last two points with the look given.
class DirectLists {
 public:
  void restart() { points_ = lines_ = 0; }
  void point(float x, float y, float z) { workPoint(++points_) = {x, y, z}; }
  void lineToLast(const char* color, const char* fill, std::uint8_t pen, std::uint8_t width,
                  std::uint8_t lineType, std::int8_t chord) {
    WorkLine& line = workLine(++lines_);
    line.startPoint = static_cast<std::int16_t>(points_ - 1);
    line.endPoint = static_cast<std::int16_t>(points_);
    std::memcpy(line.color, color, kColorNameSize);
    std::memcpy(line.secondColor, fill, kColorNameSize);
    line.pen = pen;
    line.width = width;
    line.lineType = lineType;
    line.chordMarker = chord;
  }

 private:
  int points_ = 0;
  int lines_ = 0;
};

// An arc's chords: the points at 0, s, 2s, ... of the sweep and its end,
// placed by the matrix; the cosines and sines of the steps computed once
// for the step the arcs share.
void directArc(DirectLists& lists, const ArcRecord& arc, const PlacementMatrix& placement) {
  static float tableStep = 0;
  static std::vector<float> cosines, sines;
  const float* m = placement.values;
  const auto place = [&](float cosine, float sine) {
    const double px = arc.radius * cosine, py = arc.radius * sine;
    lists.point(static_cast<float>(px * m[0] + py * m[4] + m[12]),
                static_cast<float>(px * m[1] + py * m[5] + m[13]),
                static_cast<float>(px * m[2] + py * m[6] + m[14]));
  };
  const float end = static_cast<float>(arc.sweep * 0.017453292519943295);
  const float step = static_cast<float>(6.283185307179586 / arc.segments);
  if (step != tableStep) {
    tableStep = step;
    cosines.clear();
    sines.clear();
  }
  const auto at = [&](std::size_t k, float theta) {
    while (cosines.size() <= k) {
      cosines.push_back(std::cos(theta));
      sines.push_back(std::sin(theta));
    }
    place(cosines[k], sines[k]);
  };
  at(0, 0);
  float theta = 0;
  std::size_t k = 0;
  while (theta + step <= end) {
    theta += step;
    at(++k, theta);
    lists.lineToLast(arc.color, arc.secondColor, arc.pen, arc.width, arc.lineType, -1);
  }
  if (theta < end) {
    place(std::cos(end), std::sin(end));
    lists.lineToLast(arc.color, arc.secondColor, arc.pen, arc.width, arc.lineType, -1);
  }
}

// The same work done directly: per entity its index record and its bytes
// read with stdio, decoded, and put into the work lists; the number read.
long directRead(const std::string& base) {
  FILE* index = std::fopen((base + ".iii").c_str(), "rb");
  FILE* data = std::fopen((base + ".ddd").c_str(), "rb");
  if (index == nullptr || data == nullptr) std::abort();
  std::fseek(index, static_cast<long>(kIndexHeaderSize), SEEK_SET);
  std::array<std::uint8_t, kIndexRecordSize> record{};
  std::array<std::uint8_t, 4096> bytes{};
  DirectLists lists;
  long position = 0;
  long read = 0;
  for (int i = 0; i < kEntities; ++i) {
    IndexRecord entry;
    if (std::fread(record.data(), record.size(), 1, index) != 1 || !decodeRecord(record, entry))
      break;
    const long size = std::min<long>(entry.dataLength, static_cast<long>(bytes.size()));
    // In order the entities follow each other behind a gap byte.
    if (entry.dataOffset == position + 1)
      std::getc(data);
    else if (entry.dataOffset != position)
      std::fseek(data, entry.dataOffset, SEEK_SET);
    if (std::fread(bytes.data(), static_cast<std::size_t>(size), 1, data) != 1) break;
    position = entry.dataOffset + size;
    const std::span<const std::uint8_t> image(bytes.data(), static_cast<std::size_t>(size));
    lists.restart();
    switch (entry.geometryKind) {
      case GEOMETRY_LINE: {
        LineHeader look;
        LinePoint from, to;
        decodeRecord(image, look);
        decodeRecord(image.subspan(kLineHeaderSize), from);
        decodeRecord(image.subspan(kLineHeaderSize + kLinePointSize), to);
        lists.point(from.x, from.y, from.z);
        lists.point(to.x, to.y, to.z);
        lists.lineToLast(look.color, look.secondColor, look.pen, look.width, look.lineType, 0);
        break;
      }
      case GEOMETRY_ARC: {
        ArcRecord arc;
        PlacementMatrix placement;
        decodeRecord(image, arc);
        decodeRecord(image.subspan(kArcRecordSize), placement);
        directArc(lists, arc, placement);
        break;
      }
      case GEOMETRY_SURFACE: {
        SurfaceHeader header;
        decodeRecord(image, header);
        for (int k = 0; k < header.edgeUnits; ++k) {
          SurfaceVertex vertex;
          decodeRecord(image.subspan(kSurfaceHeaderSize + kSurfaceVertexSize * k), vertex);
          lists.point(vertex.x, vertex.y, vertex.z);
          if (k > 0 && vertex.lineType != kVertexJump)
            lists.lineToLast(vertex.color, header.fillColor, vertex.pen, vertex.width,
                             vertex.lineType, 0);
        }
        break;
      }
      default:
        continue;
    }
    ++read;
  }
  std::fclose(index);
  std::fclose(data);
  return read;
}

template <typename Work>
double secondsOf(Work&& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_ReadEntities(benchmark::State& state) {
  talvo_bench::installWorkLists();
  const std::string folder = prepareDrawing();
  std::array<double, 10> tenths{};
  long allocations = 0;
  long reads = 0;
  long failed = 0;
  long directlyRead = 0;
  double subjectSeconds = 0;
  double rawSeconds = 0;
  int runs = 0;
  talvo_bench::PairedTimer timer;
  for (auto _ : state) {
    // Each walk starts on a freshly opened drawing, as the first redraw after
    // an open does: no page held yet.
    closecadfile();
    if (!opencadfile(nullptr, folder.c_str(), "lesen")) std::abort();
    const long newBefore = talvo_bench::newCalls.load();
    const long readsBefore = talvo_bench::pagesRead.load();
    const auto walk = [&] {
      for (int tenth = 0; tenth < 10; ++tenth) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 1; i <= kTenth; ++i)
          if (!readEntity(static_cast<long>(tenth) * kTenth + i)) ++failed;
        const std::chrono::duration<double, std::nano> spent =
            std::chrono::steady_clock::now() - start;
        tenths[static_cast<std::size_t>(tenth)] += spent.count() / kTenth;
      }
    };
    timer.timeSubject(state, [&] { subjectSeconds += secondsOf(walk); });
    allocations += talvo_bench::newCalls.load() - newBefore;
    reads += talvo_bench::pagesRead.load() - readsBefore;
    timer.timeBaseline([&] { directlyRead += directRead(folder + "/lesen"); });
    rawSeconds += secondsOf([&] { rawRead(folder + "/lesen"); });
    ++runs;
  }
  if (failed > 0 || directlyRead != static_cast<long>(runs) * kEntities)
    state.SkipWithError("an entity did not read back");
  timer.report(state);
  state.counters["raw_read_ratio"] = rawSeconds > 0 ? subjectSeconds / rawSeconds : 0.0;
  const double count = runs > 0 ? runs : 1;
  std::array<double, 10> sorted = tenths;
  std::sort(sorted.begin(), sorted.end());
  const double median = (sorted[4] + sorted[5]) / 2;
  state.counters["slowest_to_median_tenth"] = median > 0 ? sorted[9] / median : 0.0;
#ifdef TALVO_COUNT_NEW
  state.counters["allocations_per_read"] = allocations / (count * kEntities);
#endif
  state.counters["page_reads_per_walk"] = reads / count;
  state.SetItemsProcessed(state.iterations() * kEntities);
}
BENCHMARK(BM_ReadEntities)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
