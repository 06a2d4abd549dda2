// Benchmarks of the entity rewriting, no X needed. Copies: command 56's
// copy loop with 100 copies of 10 selected lines in a drawing of 10^5
// records, beside a plain loop that reads the 10^5 index records once and
// appends the same 1,000 lines with the line writer (goal: within 2 times;
// a walk of the drawing per copy would cost about 100 times). Moves: the
// move of 5 * 10^4 selected lines (preview and rewrite, no question) beside
// the same work done directly: a loop that reads and writes back the same
// line records, then the lines' display records read with stdio, decoded,
// moved, encoded and written back, with a pick record written for each
// (the ratio to the first loop alone is the counter model_only_ratio); the
// allocations are counted (goal: none per entry).
#include "bench_counters.h"
#include "command_dispatch.h"
#include "command_numbers.h"
#include "command_phases.h"
#include "bench_drawings.h"
#include "bench_ratio.h"
#include "bench_scratch.h"
#include "drawing_fixture.h"

#include "display_list.h"
#include "drawing_files.h"
#include "drawing_records.h"
#include "drawing_services.h"
#include "entity_writers.h"
#include "manipulation.h"
#include "view_geometry.h"

#include "qm_answers.h"
#include "qm_display_records.h"
#include "qm_frame.h"
#include "qm_kernel_arrays.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_trace.h"
#include "qm_vdisk.h"
#include "qm_window_layout.h"
#include "qm_window_records.h"

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kRecords = 100000;
constexpr int kSelected = 10;
constexpr int kCopies = 100;
constexpr int kMoved = 50000;
constexpr int kStepMoved = 10000;

talvo_test::FixtureLine lineAt(int i) {
  const float x = static_cast<float>(i % 300), y = static_cast<float>(i / 300);
  return talvo_test::lineOf({x, y, 0}, {x + 0.5f, y, 0});
}

// A drawing of `count` selected lines.
void writeSelectedLines(const std::string& folder, const char* name, int count) {
  talvo_test::FixtureDrawing drawing;
  for (int i = 0; i < count; ++i) {
    talvo_test::FixtureIndexRecord record;
    record.flags = INDEX_SELECTED;
    drawing.add(talvo_test::lineImage(lineAt(i)), record);
  }
  drawing.write(folder, name);
}

// The kernel's arrays of start mode 0 and one window in plan view.
const std::string& kernelReady() {
  static const std::string folder = [] {
    const std::string& made = talvo_bench::planViewKernel(
        "manipulation", "Talvo manipulation benchmark", "manipulation_bench");
    for (auto& visible : zeichnung.layerVisible) visible = 1;
    zeichnung.Use_QueryManip = 0;
    // One drawing with 10 selected lines spread over it, and ones of 5 * 10^4
    // and 10^4 selected lines.
    talvo_test::FixtureDrawing copies;
    for (int i = 0; i < kRecords; ++i) {
      talvo_test::FixtureLine line = lineAt(i);
      talvo_test::FixtureIndexRecord record;
      if (i % (kRecords / kSelected) == 0) record.flags = INDEX_SELECTED;
      copies.add(talvo_test::lineImage(line), record);
    }
    copies.write(made, "kopien");
    writeSelectedLines(made, "verschieben", kMoved);
    writeSelectedLines(made, "schritt", kStepMoved);
    return made;
  }();
  return folder;
}

using talvo_bench::openWorkDrawing;

void shiftLevel1(float dx, float dy, float dz) {
  PlacementParameters shift{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {dx, dy, dz}};
  generatemx_neu(1, &shift);
}

void BM_CopySeries(benchmark::State& state) {
  const std::string& folder = kernelReady();
  openWorkDrawing(folder, "kopien");
  std::int32_t indexMark = talvosys.indexLength, dataMark = talvosys.dataLength;
  talvo_bench::PairedTimer timer;
  long written = 0;
  for (auto _ : state) {
    timer.timeSubject(state, [&] {
      const long last = functiongetnextfreezindexrecord_lng() - 1;
      const std::vector<long> group = selectedmanipulationrecords(last);
      for (int k = 1; k <= kCopies; ++k) {
        shiftLevel1(static_cast<float>(k), 0, 0);
        copymanipulationrecords(nullptr, group, 1, 0);
      }
    });
    written = functiongetmaxrecords_lng() - kRecords;
    clipindexfile(&indexMark);
    clipdatafile(&dataMark);
    timer.timeBaseline([&] {
      std::array<long, kSelected> group{};
      int found = 0;
      for (long n = 1; n <= kRecords; ++n) {
        long record = n;
        if (functionreadindex_short(&record) != 0 && (cadindex.flags & INDEX_SELECTED) != 0 &&
            found < kSelected)
          group[static_cast<std::size_t>(found++)] = n;
      }
      for (int k = 1; k <= kCopies; ++k)
        for (int i = 0; i < found; ++i) {
          const auto line = lineAt(static_cast<int>(group[static_cast<std::size_t>(i)] - 1));
          cadindex.applicationType = 1;
          functionaddnewline_lng(line.start[0] + static_cast<float>(k), line.start[1], 0,
                                 line.end[0] + static_cast<float>(k), line.end[1], 0, 1, "black",
                                 "opaque", 1, 1, 1, "");
        }
    });
    clipindexfile(&indexMark);
    clipdatafile(&dataMark);
  }
  timer.report(state);
  state.counters["copies"] = static_cast<double>(written);
  closecadfile();
  if (written != kSelected * kCopies) state.SkipWithError("wrong number of copies");
}
BENCHMARK(BM_CopySeries)->UseManualTime()->Unit(benchmark::kMillisecond);

template <typename Work>
double secondsOf(Work&& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The display lines of the moved lines done directly on a copy of the line
// file: the records read in order, each decoded, moved by dx, encoded and
// given a pick record, then written back in order.
void moveDisplayLinesDirectly(const std::string& lineFile, const std::string& pickFile, float dx,
                              long count) {
  std::FILE* lines = std::fopen(lineFile.c_str(), "r+b");
  std::FILE* picks = std::fopen(pickFile.c_str(), "wb");
  if (lines == nullptr || picks == nullptr) std::abort();
  static std::vector<std::array<std::uint8_t, kDisplayLineRecordSize>> records(kMoved);
  std::array<std::uint8_t, kPickRecordSize> pickBytes{};
  PickRecord pick{};
  std::fseek(lines, static_cast<long>(kDisplayLineRecordSize), SEEK_SET);
  for (long n = 1; n <= count; ++n) {
    auto& bytes = records[static_cast<std::size_t>(n - 1)];
    DisplayLineRecord line;
    if (std::fread(bytes.data(), bytes.size(), 1, lines) != 1 || !decodeRecord(bytes, line))
      std::abort();
    line.x1 += dx;
    line.x2 += dx;
    encodeRecord(line, bytes);
    pick.x1 = static_cast<std::int16_t>(line.x1);
    pick.x2 = static_cast<std::int16_t>(line.x2);
    pick.entry = static_cast<std::int32_t>(n);
    encodeRecord(pick, pickBytes);
    std::fwrite(pickBytes.data(), pickBytes.size(), 1, picks);
  }
  std::fseek(lines, static_cast<long>(kDisplayLineRecordSize), SEEK_SET);
  for (long n = 1; n <= count; ++n)
    std::fwrite(records[static_cast<std::size_t>(n - 1)].data(), kDisplayLineRecordSize, 1, lines);
  std::fclose(lines);
  std::fclose(picks);
}

// The line records 1..count read and written back in place, as a move
// rewrites them.
void rewriteLineRecords(long count) {
  std::array<std::uint8_t, kLineGeometrySize> bytes{};
  for (long n = 1; n <= count; ++n) {
    long record = n;
    if (functionreadindex_short(&record) == 0) continue;
    vdisk_fseek(talvosys.dataHandle, cadindex.dataOffset, 0);
    vdisk_fread(bytes.data(), static_cast<long>(bytes.size()), 1, talvosys.dataHandle);
    vdisk_fseek(talvosys.dataHandle, cadindex.dataOffset, 0);
    vdisk_fwrite(bytes.data(), static_cast<long>(bytes.size()), 1, talvosys.dataHandle);
  }
}

// Opens `name` with its display list shown and copies its display line
// file for the direct loop; the copy's and the pick file's paths.
std::pair<std::string, std::string> openShownDrawing(const std::string& folder, const char* name) {
  openWorkDrawing(folder, name);
  openscreenfile(name);
  qmCAD_DisplayDrawing(nullptr, 1);
  vdisk_fflushall();
  const std::string lineCopy = folder + "/direkt.sli", pickFile = folder + "/direkt.m1";
  std::ifstream in(folder + "/" + name + ".sli", std::ios::binary);
  std::ofstream out(lineCopy, std::ios::binary);
  out << in.rdbuf();
  return {lineCopy, pickFile};
}

void BM_MoveSelection(benchmark::State& state) {
  const auto [lineCopy, pickFile] = openShownDrawing(kernelReady(), "verschieben");
  talvo_bench::PairedTimer timer;
  long allocations = 0;
  double subjectSeconds = 0, modelSeconds = 0;
  float direction = 1;
  for (auto _ : state) {
    shiftLevel1(direction, 0, 0);
    direction = -direction;
    const long before = talvo_bench::newCalls.load();
    timer.timeSubject(state, [&] {
      subjectSeconds += secondsOf([] { domovemanipulation(nullptr, 1, 1, 0); });
    });
    allocations += talvo_bench::newCalls.load() - before;
    timer.timeBaseline([&] {
      modelSeconds += secondsOf([] { rewriteLineRecords(kMoved); });
      moveDisplayLinesDirectly(lineCopy, pickFile, direction, kMoved);
    });
  }
  timer.report(state);
  talvo_bench::reportAllocations(state, allocations);
  state.counters["allocations_per_entry"] =
      static_cast<double>(allocations) / static_cast<double>(state.iterations()) / kMoved;
  state.counters["model_only_ratio"] = modelSeconds > 0 ? subjectSeconds / modelSeconds : 0.0;
  closescreenfile();
  closecadfile();
}
BENCHMARK(BM_MoveSelection)->UseManualTime()->Unit(benchmark::kMillisecond);

// Command 206 on the group from its start to its end, the move by dx in
// the step of its second point; `timedStep` runs that step.
template <typename TimedStep>
void moveCommand(float dx, TimedStep&& timedStep) {
  constexpr short kMove = cmd::ManipMove;
  qm_ClearAnswers();
  qm_QueueAnswer(0);  // "G": the group
  global_KommandoModus = kMove;
  initmaincommand(nullptr, kMove, 0, 0, 0, 0);
  domaincommand(nullptr, kMove, 0, 0, 0, kPointGiven);
  timedStep([dx] { domaincommand(nullptr, kMove, dx, 0, 0, kPointGiven); });
  releasemaincommand(nullptr, kMove, 0, 0, 0, 0);
}

// The direct loop of the step: the line records rewritten, the display
// lines moved in a copy of their file.
void moveDirectly(const std::string& lineCopy, const std::string& pickFile, float dx) {
  rewriteLineRecords(kStepMoved);
  moveDisplayLinesDirectly(lineCopy, pickFile, dx, kStepMoved);
}

void BM_MoveCommandStep(benchmark::State& state) {
  const auto [lineCopy, pickFile] = openShownDrawing(kernelReady(), "schritt");
  talvo_bench::PairedTimer timer;
  talvo_bench::Meter bare;
  long allocations = 0;
  float direction = 1;
  for (auto _ : state) {
    const long before = talvo_bench::newCalls.load();
    moveCommand(direction, [&](auto&& step) { timer.timeSubject(state, step); });
    allocations += talvo_bench::newCalls.load() - before;
    // The same move back, outside any step.
    shiftLevel1(-direction, 0, 0);
    bare.time([] { domovemanipulation(nullptr, 1, 1, 0); });
    timer.timeBaseline([&] { moveDirectly(lineCopy, pickFile, direction); });
  }
  timer.report(state);
  bare.report(state, "bare_", talvo_bench::iterationsOf(state));
  state.counters["bare_move_ratio"] =
      bare.wall() > 0 ? timer.subject().wall() / bare.wall() : 0.0;
  state.counters["bare_move_cpu_ratio"] =
      bare.usage().cpu > 0 ? timer.subject().usage().cpu / bare.usage().cpu : 0.0;
  talvo_bench::reportAllocations(state, allocations);
  state.SetItemsProcessed(state.iterations() * kStepMoved);
  closescreenfile();
  closecadfile();
}
BENCHMARK(BM_MoveCommandStep)->UseManualTime()->Unit(benchmark::kMillisecond);

// The same step as the first one of a process: each iteration runs the
// command and the direct loop in a child forked from a process that has
// moved nothing yet, as a program just started.
void BM_MoveCommandStepFirstInProcess(benchmark::State& state) {
  const auto [lineCopy, pickFile] = openShownDrawing(kernelReady(), "schritt");
  talvo_bench::PairedTimer timer;
  for (auto _ : state) {
    const auto command = [] { moveCommand(1, [](auto&& step) { step(); }); };
    if (!timer.runInChild(state, command, [&] { moveDirectly(lineCopy, pickFile, 1); })) {
      state.SkipWithError("the moving child process failed");
      break;
    }
  }
  timer.report(state);
  state.SetItemsProcessed(state.iterations() * kStepMoved);
  closescreenfile();
  closecadfile();
}
BENCHMARK(BM_MoveCommandStepFirstInProcess)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
