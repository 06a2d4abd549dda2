// Benchmark of the CAD plot's path into the spool: 200,000 lines with one
// pen through qmRp_DrawLine into a page-buffered spool, beside a plain
// baseline in the same iteration that writes the same two lines per
// segment with fprintf into a file of the same folder. Reported: the ratio,
// the bytes beyond the baseline's (0: no pen line after the first segment),
// heap allocations per iteration and spool bytes per segment.
#include "qm_fields.h"
#include "qm_files.h"
#include "qm_report.h"
#include "qm_services.h"
#include "qm_system.h"
#include "qm_view.h"

#include "bench_counters.h"
#include "bench_ratio.h"
#include "bench_scratch.h"
#include "bench_spool.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {

constexpr int kSegments = 200000;
constexpr std::int32_t kSolid = -1;

float segmentX(int i) { return static_cast<float>(i % 700) * 0.01f; }
float segmentY(int i) { return static_cast<float>(i % 1000) * 0.01f; }

void drawSegments(ViewRecord* view) {
  for (int i = 0; i < kSegments; ++i)
    qmRp_DrawLine(view, segmentX(i), segmentY(i), segmentX(i + 1), segmentY(i + 1), "black",
                  kSolid, 10.0f, 0.13f, 2);
}

// The same two lines per segment, computed as the engine does.
void printSegments(std::FILE* file, const ReportState& r) {
  for (int i = 0; i < kSegments; ++i) {
    const float x1 = segmentX(i), y1 = segmentY(i), x2 = segmentX(i + 1), y2 = segmentY(i + 1);
    std::fprintf(file, "%%HPGL2>PUPA %ld,%ld;PD %ld,%ld;\nn %ld %ld M %ld %ld L S\n",
                 static_cast<long>(x1 * kReportMillimetresPerInch / r.hpglStepX),
                 static_cast<long>(y1 * kReportMillimetresPerInch / r.hpglStepY),
                 static_cast<long>(x2 * kReportMillimetresPerInch / r.hpglStepX),
                 static_cast<long>(y2 * kReportMillimetresPerInch / r.hpglStepY),
                 static_cast<long>((static_cast<double>(x1) + r.marginLeft) * 1000),
                 static_cast<long>((static_cast<double>(y1) + r.marginBottom) * 1000),
                 static_cast<long>((static_cast<double>(x2) + r.marginLeft) * 1000),
                 static_cast<long>((static_cast<double>(y2) + r.marginBottom) * 1000));
  }
}

void BM_DrawLine_OnePen(benchmark::State& state) {
  const std::string folder = talvo_bench::scratchFolder("report-pen");
  if (talvosys.VirtuellerSpeicher_Klein <= 0) talvosys.VirtuellerSpeicher_Klein = 32000;
  ViewRecord* view = nullptr;
  if (!qm_AllocCBMemory(&view, nullptr, "report_pen_bench")) {
    state.SkipWithError("no view record");
    return;
  }
  ReportState& r = view->report;
  r.hpglStepX = r.hpglStepY = 0.025f;
  r.marginLeft = 0.2f;
  r.marginBottom = 0.2f;
  r.colourDensity = 100;
  const std::string spoolPath = folder + "/PrintSpooler_bench";
  const std::string plainPath = folder + "/plain_bench";
  talvo_bench::PairedTimer timer;
  long allocations = 0;
  long penBytes = 0, segmentBytes = 0;
  for (auto _ : state) {
    std::FILE* plain = talvo_bench::openSpoolAndPlain(state, view, spoolPath, plainPath);
    if (plain == nullptr) break;
    qmRp_ForgetPen();
    // The first segment sets the pen; it is not timed.
    qmRp_DrawLine(view, 0, 0, 0.01f, 0.01f, "black", kSolid, 10.0f, 0.13f, 2);
    std::fflush(r.spool);
    penBytes = std::ftell(r.spool);
    const long before = talvo_bench::newCalls.load();
    timer.timeSubject(state, [&] {
      drawSegments(view);
      std::fflush(r.spool);
    });
    allocations += talvo_bench::newCalls.load() - before;
    timer.timeBaseline([&] {
      printSegments(plain, r);
      std::fflush(plain);
    });
    segmentBytes = std::ftell(r.spool) - penBytes;
    const long plainBytes = std::ftell(plain);
    closefile(&r.spool);
    std::fclose(plain);
    // 0 when the spool got exactly the baseline's lines: no pen line after
    // the first segment.
    state.counters["bytes_beyond_baseline"] = static_cast<double>(segmentBytes - plainBytes);
  }
  timer.report(state);
  talvo_bench::reportAllocations(state, allocations);
  state.counters["spool_bytes_per_segment"] =
      static_cast<double>(segmentBytes) / static_cast<double>(kSegments);
  state.SetItemsProcessed(state.iterations() * kSegments);
  qm_FreeCBMemory(&view);
}
BENCHMARK(BM_DrawLine_OnePen)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
