// A drawing's files written and read through the line writer and reader
// (10^5 and 10^6 lines, the default line memory of 200,000), beside the same
// work done directly in the same iteration: the same records encoded with
// the same codecs and written with stdio, then read back with stdio and
// decoded into the work lists. The first iteration checks that both ways
// leave the same bytes in both files. The write is measured also as the
// first one of a fresh process, which pays for its page buffers' memory.
#include "drawing_files.h"
#include "drawing_records.h"
#include "entity_readers.h"
#include "entity_writers.h"
#include "qm_kernel_arrays.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_trace.h"

#include "bench_frame.h"
#include "bench_ratio.h"
#include "bench_scratch.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace {

constexpr std::int32_t kLineMemory = 200000;
constexpr char kColor[] = "black";
constexpr char kFill[] = "opaque";

const std::string& folder() {
  static const std::string path = [] {
    const std::string& made = talvo_bench::scratchFolder("drawing-file");
    ctrace_init("Talvo drawing file benchmark", made.c_str(), "drawing_file_bench", 0);
    modul_init_mode = 3;
    talvosys.VirtuellerLinienSpeicher = kLineMemory;
    talvo_bench::installWorkLists();
    return made;
  }();
  return path;
}

// The end points of line i: short lines over a 100 m square.
std::array<float, 6> lineAt(long i) {
  const auto x = static_cast<float>(i % 1000) / 10.0f, y = static_cast<float>(i / 1000 % 1000) / 10.0f;
  return {x, y, 0.0f, x + 0.5f, y + 0.25f, 0.0f};
}

void resetRange() {
  talvosys.pointRangeStart = talvosys.pointRangeEnd = 0;
  talvosys.lineRangeStart = talvosys.lineRangeEnd = 0;
}

// The kernel: a new drawing, `count` lines through the line writer, closed.
void writeThroughKernel(const std::string& name, long count) {
  killcadfile(folder().c_str(), name.c_str());
  if (!opencadfile(nullptr, folder().c_str(), name.c_str())) std::abort();
  cadfile2z();
  cadindex.applicationType = APPLICATION_NORMAL;
  for (long i = 0; i < count; ++i) {
    const auto p = lineAt(i);
    functionaddnewline_lng(p[0], p[1], p[2], p[3], p[4], p[5], 1, kColor, kFill, 1, 1, 1, "");
  }
  closecadfile();
}

std::FILE* openOrAbort(const std::string& path, const char* mode) {
  std::FILE* file = std::fopen(path.c_str(), mode);
  if (file == nullptr) std::abort();
  return file;
}

// Directly: the same records encoded and written in order with stdio, the
// header last.
void writeDirectly(const std::string& name, long count) {
  const std::string base = folder() + "/" + name;
  std::FILE* index = openOrAbort(base + ".iii", "wb");
  std::FILE* data = openOrAbort(base + ".ddd", "wb");
  std::array<std::uint8_t, kIndexHeaderSize> header{};
  std::fwrite(header.data(), header.size(), 1, index);
  LineHeader look{};
  std::memcpy(look.color, kColor, sizeof kColor);
  std::memcpy(look.secondColor, kFill, sizeof kFill);
  look.lineType = look.pen = look.width = 1;
  IndexRecord entry{};
  entry.dataLength = kLineGeometrySize;
  entry.depth = 255;
  entry.layer = 1;
  entry.applicationType = APPLICATION_NORMAL;
  entry.geometryKind = GEOMETRY_LINE;
  std::array<std::uint8_t, 1 + kLineGeometrySize> bytes{};
  std::array<std::uint8_t, kIndexRecordSize> record{};
  const std::span<std::uint8_t> geometry = std::span(bytes).subspan(1);
  std::int32_t dataLength = 0;
  for (long i = 0; i < count; ++i) {
    const auto p = lineAt(i);
    encodeRecord(look, geometry);
    encodeRecord(LinePoint{p[0], p[1], p[2]}, geometry.subspan(kLineHeaderSize));
    encodeRecord(LinePoint{p[3], p[4], p[5]}, geometry.subspan(kLineHeaderSize + kLinePointSize));
    std::fwrite(bytes.data(), bytes.size(), 1, data);
    entry.dataOffset = dataLength + 1;
    dataLength += static_cast<std::int32_t>(bytes.size());
    encodeRecord(entry, record);
    std::fwrite(record.data(), record.size(), 1, index);
  }
  IndexHeader head{};
  std::memcpy(head.version, kIndexVersion, kIndexVersionSize);
  head.indexLength = static_cast<std::int32_t>(kIndexHeaderSize + kIndexRecordSize * count);
  head.dataLength = dataLength;
  encodeRecord(head, header);
  std::fseek(index, 0, SEEK_SET);
  std::fwrite(header.data(), header.size(), 1, index);
  std::fclose(index);
  std::fclose(data);
}

// The kernel: every line read through the index and line readers.
long readThroughKernel(const std::string& name, long count) {
  if (!opencadfile(nullptr, folder().c_str(), name.c_str())) std::abort();
  long read = 0;
  for (long n = 1; n <= count; ++n) {
    long record = n;
    resetRange();
    if (functionreadindex_short(&record) == -1 && functionreadlinie_short() == -1) ++read;
  }
  closecadfile();
  return read;
}

// Directly: each index record read and decoded with stdio, its line read at
// its offset (in order: without a seek) and decoded, the points and the line
// put into the work lists.
long readDirectly(const std::string& name, long count) {
  const std::string base = folder() + "/" + name;
  std::FILE* index = openOrAbort(base + ".iii", "rb");
  std::FILE* data = openOrAbort(base + ".ddd", "rb");
  std::fseek(index, static_cast<long>(kIndexHeaderSize), SEEK_SET);
  std::array<std::uint8_t, kIndexRecordSize> record{};
  // A gap byte and the geometry: lines follow each other behind their gaps.
  std::array<std::uint8_t, 1 + kLineGeometrySize> bytes{};
  const std::span<const std::uint8_t> geometry = std::span(bytes).subspan(1);
  long position = 0;
  long read = 0;
  for (long n = 1; n <= count; ++n) {
    IndexRecord entry;
    if (std::fread(record.data(), record.size(), 1, index) != 1 || !decodeRecord(record, entry))
      break;
    if (entry.dataOffset != position + 1) std::fseek(data, entry.dataOffset - 1, SEEK_SET);
    position = entry.dataOffset + static_cast<long>(kLineGeometrySize);
    LineHeader look;
    LinePoint from, to;
    if (std::fread(bytes.data(), bytes.size(), 1, data) != 1 || !decodeRecord(geometry, look) ||
        !decodeRecord(geometry.subspan(kLineHeaderSize), from) ||
        !decodeRecord(geometry.subspan(kLineHeaderSize + kLinePointSize), to))
      break;
    workPoint(1) = {from.x, from.y, from.z};
    workPoint(2) = {to.x, to.y, to.z};
    WorkLine& line = workLine(1);
    line.startPoint = 1;
    line.endPoint = 2;
    std::memcpy(line.color, look.color, kColorNameSize);
    std::memcpy(line.secondColor, look.secondColor, kColorNameSize);
    line.pen = look.pen;
    line.width = look.width;
    line.lineType = look.lineType;
    ++read;
  }
  std::fclose(index);
  std::fclose(data);
  return read;
}

std::string contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool sameFiles(const std::string& first, const std::string& second) {
  for (const char* extension : {".iii", ".ddd"}) {
    const std::string a = contents(folder() + "/" + first + extension);
    if (a.empty() || a != contents(folder() + "/" + second + extension)) return false;
  }
  return true;
}

// `count` lines written both ways, in this process or, with `inChild`, in
// a child forked from it for each iteration.
void timeWrites(benchmark::State& state, long count, bool inChild) {
  talvo_bench::PairedTimer timer;
  const auto kernel = [&] { writeThroughKernel("kernel", count); };
  const auto plain = [&] { writeDirectly("plain", count); };
  bool checked = false;
  for (auto _ : state) {
    if (!inChild) {
      timer.run(state, kernel, plain);
    } else if (!timer.runInChild(state, kernel, plain)) {
      state.SkipWithError("the writing child process failed");
      break;
    }
    if (!checked && !sameFiles("kernel", "plain")) {
      state.SkipWithError("the line writer and the direct writes differ");
      break;
    }
    checked = true;
  }
  timer.report(state);
  state.SetItemsProcessed(state.iterations() * count);
}

// Argument: the number of lines.
void BM_DrawingWriteLines(benchmark::State& state) { timeWrites(state, state.range(0), false); }
BENCHMARK(BM_DrawingWriteLines)->Arg(100000)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond);

// The first write of a process: each iteration writes in a child forked
// from this process, which writes no drawing itself, so that the page
// buffers and the heap are as fresh as in a program just started (as
// scripts/bench runs it, the family in a process of its own).
void BM_DrawingWriteLinesFirstInProcess(benchmark::State& state) {
  folder();
  timeWrites(state, state.range(0), true);
}
BENCHMARK(BM_DrawingWriteLinesFirstInProcess)->Arg(100000)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_DrawingReadLines(benchmark::State& state) {
  const long count = state.range(0);
  writeThroughKernel("kernel", count);
  writeDirectly("plain", count);
  if (!sameFiles("kernel", "plain")) {
    state.SkipWithError("the line writer and the direct writes differ");
    return;
  }
  talvo_bench::PairedTimer timer;
  long wrong = 0;
  for (auto _ : state) {
    timer.run(state, [&] { wrong += readThroughKernel("kernel", count) != count; },
              [&] { wrong += readDirectly("plain", count) != count; });
  }
  if (wrong > 0) state.SkipWithError("a line did not read back");
  timer.report(state);
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_DrawingReadLines)->Arg(100000)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
