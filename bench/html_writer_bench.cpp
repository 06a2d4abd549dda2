// The HTML writer on the paths that report pages and the manual take for
// every text: a 10,000-row table through qmHtm_TRow2Col and 1 MB of text
// through qmHtm_Print, each beside its plain baseline in the same iteration
// (the same texts through qmRpt_ConvertUTF8_2_HTML and fputs). Reports the
// ratio (goal: at most 1.5) and the C++ allocations per row of the table
// (goal: none).
#include "qm_html.h"
#include "qm_text.h"
#include "qm_trace.h"

#include "bench_counters.h"
#include "bench_ratio.h"
#include "bench_scratch.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kRows = 10000;
constexpr std::size_t kTextBytes = 1 << 20;
// Pieces of the baseline's text: one conversion block holds the converted
// piece.
constexpr std::size_t kBaselinePiece = 16384;

// The page file in the benchmark's private folder, set as the channel.
FILE* pageFile() {
  static FILE* file = [] {
    const std::string& folder = talvo_bench::scratchFolder("html");
    ctrace_init("Talvo HTML benchmark", folder.c_str(), "html_writer_bench", 0);
    FILE* made = std::fopen((folder + "/page.html").c_str(), "w");
    if (made == nullptr) std::abort();
    return made;
  }();
  return file;
}

std::vector<std::string> cellTexts(const char* stem) {
  std::vector<std::string> texts;
  for (int row = 0; row < kRows; ++row) texts.push_back(stem + std::to_string(row));
  return texts;
}

// About 1 MB of manual text with umlauts, tabs and line feeds.
std::string manualText() {
  const std::string sentence = "Die Größe der Wände wird über die Maße\tder Öffnungen geprüft.\n";
  std::string text;
  while (text.size() < kTextBytes) text += sentence;
  return text;
}

void BM_TableRows(benchmark::State& state) {
  FILE* file = pageFile();
  html_sethandle(file);
  const std::vector<std::string> terms = cellTexts("Fläche ");
  const std::vector<std::string> values = cellTexts("Größe in m² ");
  talvo_bench::PairedTimer timer;
  long allocations = 0;
  for (auto _ : state) {
    std::rewind(file);
    const long before = talvo_bench::newCalls.load();
    timer.timeSubject(state, [&] {
      for (int row = 0; row < kRows; ++row)
        qmHtm_TRow2Col(0, terms[row].c_str(), 1, values[row].c_str());
    });
    allocations += talvo_bench::newCalls.load() - before;
    std::rewind(file);
    timer.timeBaseline([&] {
      for (int row = 0; row < kRows; ++row) {
        std::fputs(qmRpt_ConvertUTF8_2_HTML(terms[row].c_str()), file);
        std::fputs(qmRpt_ConvertUTF8_2_HTML(values[row].c_str()), file);
      }
    });
  }
  timer.report(state);
  talvo_bench::reportAllocations(state, allocations);
  html_sethandle(stdout);
}
BENCHMARK(BM_TableRows)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_PrintText(benchmark::State& state) {
  FILE* file = pageFile();
  html_sethandle(file);
  const std::string text = manualText();
  std::vector<std::string> pieces;
  for (std::size_t at = 0; at < text.size(); at += kBaselinePiece)
    pieces.push_back(text.substr(at, kBaselinePiece));
  talvo_bench::PairedTimer timer;
  for (auto _ : state) {
    std::rewind(file);
    timer.timeSubject(state, [&] { qmHtm_Print(text.c_str()); });
    std::rewind(file);
    timer.timeBaseline([&] {
      for (const std::string& piece : pieces)
        std::fputs(qmRpt_ConvertUTF8_2_HTML(piece.c_str()), file);
    });
  }
  timer.report(state);
  html_sethandle(stdout);
}
BENCHMARK(BM_PrintText)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
