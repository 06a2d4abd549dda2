// An automatic backup of a 5 MB and a 50 MB drawing (index and data file
// exported up to their logical lengths) beside a plain copy of the same two
// files with read/write in 64 KiB blocks, in the same iteration. The counter
// "peak_kb" is the growth of the resident set's peak during one backup; it
// must not depend on the drawing's size.
#include "command_handlers.h"
#include "drawing_management.h"

#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_vdisk.h"

#include "bench_ratio.h"
#include "bench_scratch.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::size_t kBlock = 64 * 1024;

// Index (a tenth) and data files of `megabytes` together, opened as the
// kernel opens the current drawing.
struct Drawing {
  std::string index, data;
  Drawing(const std::string& folder, long megabytes) {
    index = folder + "/plan" + std::to_string(megabytes) + ".iii";
    data = folder + "/plan" + std::to_string(megabytes) + ".ddd";
    const long total = megabytes * 1024 * 1024;
    fill(index, total / 10);
    fill(data, total - total / 10);
  }
  static void fill(const std::string& path, long length) {
    std::vector<char> block(kBlock);
    for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>(i * 7);
    std::FILE* out = std::fopen(path.c_str(), "wb");
    for (long left = length; left > 0; left -= static_cast<long>(kBlock))
      std::fwrite(block.data(), 1, std::min<long>(left, kBlock), out);
    std::fclose(out);
  }
  void open() const {
    talvosys.indexHandle = vdisk_fopen(index.c_str(), "r+b", 23 * 200000);
    talvosys.dataHandle = vdisk_fopen(data.c_str(), "r+b", 256 * 200000);
    talvosys.indexLength = static_cast<std::int32_t>(vdisk_lof(talvosys.indexHandle));
    talvosys.dataLength = static_cast<std::int32_t>(vdisk_lof(talvosys.dataHandle));
    // At a command start the target is the current drawing.
    talvosys.targetIndexHandle = talvosys.indexHandle;
    talvosys.targetDataHandle = talvosys.dataHandle;
    talvosys.targetIndexLength = talvosys.indexLength;
    talvosys.targetDataLength = talvosys.dataLength;
  }
  static void close() {
    vdisk_fclose(talvosys.indexHandle);
    vdisk_fclose(talvosys.dataHandle);
    talvosys.indexHandle = talvosys.dataHandle = nullptr;
    talvosys.targetIndexHandle = talvosys.targetDataHandle = nullptr;
  }
};

void plainCopy(const std::string& source, const std::string& target) {
  const int in = ::open(source.c_str(), O_RDONLY);
  const int out = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<char> buffer(kBlock);
  for (ssize_t got; (got = ::read(in, buffer.data(), buffer.size())) > 0;)
    if (::write(out, buffer.data(), static_cast<std::size_t>(got)) != got) break;
  ::fsync(out);
  ::close(in);
  ::close(out);
}

// The resident set's peak in KiB; resetPeak starts it anew from the
// current resident set.
long peakKiB() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  return 0;
}
void resetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

void BM_Backup(benchmark::State& state) {
  const std::string& folder = talvo_bench::scratchFolder("backup");
  std::snprintf(talvosys.directory[SYSDIR_TMP], sizeof talvosys.directory[0], "%s", folder.c_str());
  const Drawing drawing(folder, state.range(0));
  drawing.open();
  zeichnung.Flag_AutoBackup = 1;
  talvo_bench::PairedTimer timer;
  long peakGrowth = 0;
  for (auto _ : state) {
    doautobackup(nullptr, 1);  // backup 0 again each time
    resetPeak();
    const long before = peakKiB();
    timer.timeSubject(state, [] { doautobackup(nullptr, 0); });
    peakGrowth = std::max(peakGrowth, peakKiB() - before);
    timer.timeBaseline([&] {
      plainCopy(drawing.index, folder + "/plain.iii");
      plainCopy(drawing.data, folder + "/plain.ddd");
    });
  }
  Drawing::close();
  timer.report(state);
  state.counters["peak_kb"] = static_cast<double>(peakGrowth);
  state.SetBytesProcessed(state.iterations() * state.range(0) * 1024 * 1024);
}
BENCHMARK(BM_Backup)->Arg(5)->Arg(50)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
