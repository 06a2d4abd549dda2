// Room on a disk without fallocate: 10^6 lines appended to a new drawing
// and closed, in a process that meets every file system as one without
// fallocate (the room is zeros written past the drawing's bytes in its
// own files), beside the same drawing in a process where fallocate works
// (the baseline), each half in a fresh process of its own in every
// iteration. The goal: within 1.5 times the baseline. Both write to the
// scratch folder; the counters give the files' sizes after the close, so
// that a run that lost lines shows.
#include "drawing_files.h"
#include "entity_writers.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_trace.h"

#include "bench_ratio.h"
#include "bench_scratch.h"
#include "no_fallocate.h"

#include <benchmark/benchmark.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>

namespace {

constexpr int kLines = 1000000;
constexpr std::int32_t kDefaultLineMemory = 200000;

const std::string& folder() {
  static const std::string& path = []() -> const std::string& {
    const std::string& made = talvo_bench::scratchFolder("room");
    ctrace_init("Talvo room benchmark", made.c_str(), "room_bench", 0);
    return made;
  }();
  return path;
}

// What a child measured: its wall time and usage, and the drawing's sizes.
struct Figures {
  double wall = 0.0;
  talvo_bench::Usage usage;
  long indexBytes = -1;
  long dataBytes = -1;
};

// Writes the drawing `name` in a child forked now, fallocate refused there
// unless `fallocate`; false when the child failed or did not report.
bool writeInAChild(const std::string& name, bool fallocate, Figures& figures) {
  int ends[2];
  if (::pipe(ends) != 0) return false;
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(ends[0]);
    std::string why;
    if (!fallocate && !talvo_test::refuseFallocate(&why)) ::_exit(2);
    Figures got;
    talvo_bench::Meter meter;
    bool written = true;
    meter.time([&] {
      written = opencadfile(nullptr, folder().c_str(), name.c_str());
      if (!written) return;
      cadfile2z();
      for (int i = 0; i < kLines; ++i) {
        const float x = static_cast<float>(i) * 0.01f;
        if (functionaddnewline_lng(x, 0.0f, 0.0f, x, 1.0f, 0.0f, 1, "black", "", 1, 1, 1, "") ==
            0)
          written = false;
      }
      closecadfile();
    });
    got.wall = meter.wall();
    got.usage = meter.usage();
    struct stat info {};
    if (::stat((folder() + "/" + name + ".iii").c_str(), &info) == 0) got.indexBytes = info.st_size;
    if (::stat((folder() + "/" + name + ".ddd").c_str(), &info) == 0) got.dataBytes = info.st_size;
    const bool sent = ::write(ends[1], &got, sizeof got) == static_cast<ssize_t>(sizeof got);
    // No exit handler of this process may run twice.
    ::_exit(written && sent ? 0 : 1);
  }
  ::close(ends[1]);
  std::size_t taken = 0;
  while (child > 0 && taken < sizeof figures) {
    const ssize_t done =
        ::read(ends[0], reinterpret_cast<char*>(&figures) + taken, sizeof figures - taken);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) break;
    taken += static_cast<std::size_t>(done);
  }
  ::close(ends[0]);
  int status = 0;
  return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0 && taken == sizeof figures;
}

void BM_MillionLinesWithoutFallocate(benchmark::State& state) {
  modul_init_mode = 3;
  talvosys.VirtuellerLinienSpeicher = kDefaultLineMemory;
  zeichnung.Layer = 1;
  const long indexBytes = 55 + 23L * kLines;
  talvo_bench::PairedTimer timer;
  int run = 0;
  for (auto _ : state) {
    const std::string name = "zeilen" + std::to_string(run++);
    Figures without, with;
    if (!writeInAChild(name + "-ohne", false, without) ||
        !writeInAChild(name + "-mit", true, with)) {
      state.SkipWithError("a writing child failed");
      break;
    }
    if (without.indexBytes != indexBytes || with.indexBytes != indexBytes ||
        without.dataBytes != with.dataBytes) {
      state.SkipWithError("the drawings differ from 10^6 lines after the close");
      break;
    }
    timer.addPair(state, without.wall, without.usage, with.wall, with.usage);
    state.counters["data_bytes"] = static_cast<double>(without.dataBytes);
    killcadfile(folder().c_str(), (name + "-ohne").c_str());
    killcadfile(folder().c_str(), (name + "-mit").c_str());
  }
  timer.report(state);
  state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_MillionLinesWithoutFallocate)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
