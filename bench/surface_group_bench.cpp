// Group runs over 5 * 10^4 selected squares of a drawing with its display
// list: shrinking (260, one copy each, originals kept), surfaces to lines
// (252) and the chord-count update (336) through the handler's group run,
// which ends in a display rebuild, beside the same work done directly in
// the same iteration: a plain loop that reads each square and writes it back
// unchanged (functionreadsurf_short, functionaddnewsurf_lng; for 252 its
// edges as lines with functionaddnewline_lng, the square erased), then the
// display list the run left (its entries, lines, surface slots and edge
// points, the same bytes) written with stdio in records and read back and
// decoded with the same codecs. The ratio to the plain loop alone is the
// counter model_only_ratio. Both drawings have their display list built
// before the timing, as an opened drawing has. Counters: the ratios, the
// C++ allocations of a run, the display-list megabytes, and the time of one
// more display rebuild of the drawing the run left, timed apart.
#include "bench_counters.h"
#include "bench_drawings.h"
#include "bench_frame.h"
#include "bench_ratio.h"
#include "bench_scratch.h"
#include "work_shapes.h"

#include "command_handlers.h"
#include "construction_commands.h"
#include "display_list.h"
#include "drawing_files.h"
#include "drawing_records.h"
#include "entity_readers.h"
#include "entity_writers.h"
#include "surface_writers.h"
#include "work_ranges.h"
#include "qm_answers.h"
#include "qm_frame.h"
#include "qm_kernel_arrays.h"
#include "qm_display_records.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_vdisk.h"
#include "qm_window_layout.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace surface_group_bench {

constexpr int kSquares = 50000;

// The drawings and their display lists (which go to the temporary folder).
const std::string& folder() {
  static const std::string& path = talvo_bench::kernelWorkFolder("surface-group");
  return path;
}

bool arraysReady() { return !folder().empty(); }


// A new drawing of selected squares with its display list built, current
// and target; false when it cannot be opened.
bool squaresDrawing(const std::string& name) {
  if (!talvo_bench::openBenchDrawing(folder(), name)) return false;
  talvosys.displayEntryCount = 0;
  for (int i = 0; i < kSquares; ++i) {
    const float x = static_cast<float>(i % 250) * 5.0f, y = static_cast<float>(i / 250) * 5.0f;
    if (talvo_test::writeSquares({{x, y, 4}}, APPLICATION_NORMAL_SURFACE) == 0) return false;
    long n = i + 1;
    functionreadindex_short(&n);
    cadindex.flags |= INDEX_SELECTED;
    writeindex(&n);
  }
  // On screen, as an opened drawing is.
  qmCAD_DisplayDrawing(nullptr, 0);
  return true;
}

// Reads every square and writes it back unchanged.
void plainLoop() {
  for (long n = 1; n <= kSquares; ++n) {
    long m = n;
    resetlinep();
    if (functionreadindex_short(&m) == 0 || functionreadsurf_short(nullptr, 1, nullptr, nullptr) == 0)
      continue;
    functionaddnewsurf_lng(APPLICATION_NORMAL_SURFACE, 0, 255, "", &linep_ad, linep, &koor_ad, koor);
  }
}

// A display-list file of the drawing the run left, as its bytes, with the
// size of its records.
struct DisplayFile {
  const char* extension;
  std::size_t recordSize;
  std::size_t headerSize;
  std::string bytes;
};

std::array<DisplayFile, 4> displayFiles() {
  return {{{"sin", kDisplayIndexRecordSize, 64, {}},
           {"sli", kDisplayLineRecordSize, kDisplayLineRecordSize, {}},
           {"ssu", kDisplaySurfaceSlotSize, kDisplaySurfaceSlotSize, {}},
           {"ssh", kDisplaySurfaceEdgeSize, 0, {}}}};
}

// The display files of the current drawing as far as its display list
// uses them (a rebuild leaves the bytes of an earlier, longer list behind).
std::array<DisplayFile, 4> captureDisplayList() {
  vdisk_fflushall();
  std::array<DisplayFile, 4> files = displayFiles();
  const std::size_t used[4] = {
      64 + kDisplayIndexRecordSize * static_cast<std::size_t>(talvosys.displayEntryCount),
      kDisplayLineRecordSize * (static_cast<std::size_t>(displaylist.lineCount) + 1),
      kDisplaySurfaceSlotSize * (static_cast<std::size_t>(displaylist.surfaceCount) + 1),
      static_cast<std::size_t>(talvosys.surfaceEdgeLength)};
  for (std::size_t i = 0; i < files.size(); ++i) {
    DisplayFile& file = files[i];
    std::ifstream in(folder() + "/" + talvosys.drawingName + "." + file.extension, std::ios::binary);
    file.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    file.bytes.resize(std::min(file.bytes.size(), used[i]));
  }
  return files;
}

// Decodes one record of `file` with its codec; a surface slot's parameter
// block only when it differs from the slot's before, as the block mostly
// stays the same from one surface to the next.
void decodeDisplayRecord(const DisplayFile& file, const std::uint8_t* bytes) {
  static HatchParameters parameters;
  static std::vector<std::uint8_t> lastBlock;
  const std::span<const std::uint8_t> image(bytes, file.recordSize);
  if (file.recordSize == kDisplaySurfaceSlotSize) {
    DisplaySurfaceRecord slot{};
    slot.parameters = &parameters;
    const std::span<const std::uint8_t> block = image.subspan(kDisplaySurfaceRecordSize);
    if (lastBlock.size() == block.size() && std::equal(block.begin(), block.end(), lastBlock.begin())) {
      benchmark::DoNotOptimize(decodeRecord(image.first(kDisplaySurfaceRecordSize), slot));
    } else {
      lastBlock.assign(block.begin(), block.end());
      benchmark::DoNotOptimize(decodeDisplaySurfaceSlot(image, slot));
    }
  } else if (file.recordSize == kDisplaySurfaceEdgeSize) {
    DisplaySurfaceEdge edge;
    benchmark::DoNotOptimize(decodeRecord(image, edge));
  } else if (file.recordSize == kDisplayLineRecordSize) {
    DisplayLineRecord line;
    benchmark::DoNotOptimize(decodeRecord(image, line));
  } else {
    DisplayIndexRecord entry;
    benchmark::DoNotOptimize(decodeRecord(image, entry));
  }
}

// The display list done directly: each file's records written with stdio
// (through a buffer of 1 MB), then read back and decoded.
void displayListDirectly(const std::array<DisplayFile, 4>& files) {
  static std::vector<char> streamBuffer(1 << 20);
  for (const DisplayFile& file : files) {
    const std::string path = folder() + "/direct." + file.extension;
    std::FILE* out = std::fopen(path.c_str(), "w+b");
    if (out == nullptr) std::abort();
    std::setvbuf(out, streamBuffer.data(), _IOFBF, streamBuffer.size());
    const std::size_t records =
        file.bytes.size() > file.headerSize ? (file.bytes.size() - file.headerSize) / file.recordSize : 0;
    std::fwrite(file.bytes.data(), 1, std::min(file.headerSize, file.bytes.size()), out);
    for (std::size_t i = 0; i < records; ++i)
      std::fwrite(file.bytes.data() + file.headerSize + i * file.recordSize, file.recordSize, 1, out);
    std::fflush(out);
    std::fseek(out, static_cast<long>(file.headerSize), SEEK_SET);
    std::vector<std::uint8_t> record(file.recordSize);
    for (std::size_t i = 0; i < records; ++i) {
      if (std::fread(record.data(), file.recordSize, 1, out) != 1) std::abort();
      decodeDisplayRecord(file, record.data());
    }
    std::fclose(out);
    std::remove(path.c_str());
  }
}

// Reads every square and writes its edges as lines, the square erased, as
// command 252 turns surfaces into lines.
void plainLinesLoop() {
  for (long n = 1; n <= kSquares; ++n) {
    long m = n;
    resetlinep();
    if (functionreadindex_short(&m) == 0 || functionreadsurf_short(nullptr, 1, nullptr, nullptr) == 0)
      continue;
    for (int i = talvosys.lineRangeStart; i <= talvosys.lineRangeEnd; ++i) {
      const WorkLine& line = workLine(i);
      const ModelPoint a = workPoint(line.startPoint), b = workPoint(line.endPoint);
      const std::string color(line.color, strnlen(line.color, sizeof line.color));
      const std::string fill(line.secondColor, strnlen(line.secondColor, sizeof line.secondColor));
      cadindex.applicationType = APPLICATION_NORMAL;
      functionaddnewline_lng(a.x, a.y, a.z, b.x, b.y, b.z, 1, color.c_str(), fill.c_str(), line.pen,
                             line.lineType, line.width, "");
    }
    m = n;
    eraseindex(&m);
  }
}

template <typename Work>
double elapsed(Work&& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Argument: the command (260, 252 or 336).
void BM_SurfaceGroupRun(benchmark::State& state) {
  if (!arraysReady()) {
    state.SkipWithError("no work arrays");
    return;
  }
  const short command = static_cast<short>(state.range(0));
  zeichnung.manipCopies = 1;
  zeichnung.manipDistance = 1;
  zeichnung.manipRiseMode = 0;
  talvo_bench::PairedTimer timer;
  long allocations = 0;
  double rebuildSeconds = 0;
  double modelSeconds = 0;
  double subjectSeconds = 0;
  double displayBytes = 0;
  std::array<DisplayFile, 4> leftOver = displayFiles();
  const auto groupRun = [&] {
    subjectSeconds += elapsed([&] {
      const long before = talvo_bench::newCalls.load();
      qm_ClearAnswers();
      qm_QueueAnswer(-1);  // keep the originals
      qm_QueueAnswer(0);   // the group
      global_KommandoModus = command;
      new_selectentityorgroup(nullptr, command, 1, 0, 0, 0, 0);
      new_selectentityorgroup(nullptr, command, 5, 0, 0, 0, 0);
      allocations += talvo_bench::newCalls.load() - before;
    });
  };
  const auto afterRun = [&] {
    leftOver = captureDisplayList();
    for (const DisplayFile& file : leftOver) displayBytes += static_cast<double>(file.bytes.size());
    rebuildSeconds += elapsed([] { qmCAD_DisplayDrawing(nullptr, 0); });
  };
  const auto direct = [&] {
    modelSeconds += elapsed(command == 252 ? plainLinesLoop : plainLoop);
    displayListDirectly(leftOver);
  };
  talvo_bench::timeOnNewDrawings(state, timer, folder(), squaresDrawing, groupRun, afterRun,
                                 direct);
  global_KommandoModus = 0;
  timer.report(state);
  talvo_bench::reportAllocations(state, allocations);
  const double runs = state.iterations() > 0 ? static_cast<double>(state.iterations()) : 1.0;
  state.counters["rebuild_ms"] = rebuildSeconds * 1e3 / runs;
  state.counters["model_only_ratio"] = modelSeconds > 0 ? subjectSeconds / modelSeconds : 0.0;
  state.counters["display_list_mb"] = displayBytes / runs / 1e6;
}

BENCHMARK(BM_SurfaceGroupRun)
    ->Arg(260)
    ->Arg(252)
    ->Arg(336)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace surface_group_bench
