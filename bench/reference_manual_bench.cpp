// The reference manual of the whole CAD menu bar printed into a file
// spool (qm_PrintDocReference: cover, counting pass, contents, output pass,
// list of pictures, index), its spool size, time and the calls that
// recorded an entry in the counting pass (those past the table's 1,024
// entries are dropped). Timed in pairs in the same iteration, on one
// document: both passes over the body (counting into the scratch file,
// then printing) against the printing pass alone; the ratio shows what the
// counting pass costs.
#include "bench_database.h"
#include "bench_frame.h"
#include "bench_ratio.h"
#include "bench_spool.h"

#include "qm_docviews.h"
#include "qm_documents.h"
#include "qm_fields.h"
#include "qm_files.h"
#include "qm_frame.h"
#include "qm_menu.h"
#include "qm_services.h"
#include "qm_system.h"
#include "qm_view.h"
#include "talvo_program.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

namespace reference_manual_bench {

// Calls that record an entry while the counting pass runs.
long recordingCalls = 0;
void countRecording(const char* operation, int count, const char* const* arguments) {
  if (qmDoc_document.indexing == 0) return;
  const std::string name = operation;
  if (name == "qmDoc_Header" || name == "qmDoc_SetIndex" || name == "qmDoc_SetLabel" ||
      name == "qmDoc_SetReferenz" ||
      (name == "qmDoc_DisplayImage" && count > 0 && arguments[0][0] != '\0'))
    ++recordingCalls;
}

// The file printer, and a temporary folder of the benchmark's own.
bool installFilePrinter(const std::string& folder) {
  if (!talvo_bench::installFilePrinter(folder)) return false;
  std::error_code failed;
  std::filesystem::create_directories(folder + "/tmp", failed);
  qm_field::fillTerminated(talvosys.directory[SYSDIR_TMP], folder + "/tmp");
  return !failed;
}

// The document report starts on the file definition (requested mode 3).
void useFileDefinition() {
  if (qmDoc_document.report == nullptr)
    qm_AllocCBMemory(&qmDoc_document.report, nullptr, "qmDoc_InitDocumentPage");
  if (qmDoc_document.report != nullptr) qmDoc_document.report->report.outputMode = 3;
}

long spoolSize() {
  return qmDoc_document.report != nullptr
             ? getfilesize(qmDoc_document.report->report.spoolName)
             : 0;
}

// One pass of the run over the body, as qmDoc_PrintDocumentation makes it:
// counting (output into the scratch file, entries recorded) or printing.
void bodyPass(const MenuDescription* menu, bool counting) {
  docs_EnableOutput(nullptr, counting ? 0 : 1);
  if (counting) qmDoc_document.doc_idxCount = 0;
  docs_ClearChapter(nullptr);
  docs_EnablePageNumbers(nullptr, 1);
  docs_ResetPageNumber(nullptr);
  _doc_BuildRefDoc(nullptr, menu);
  qmDoc_NewPage();
  docs_Pagecheck(nullptr);
}

void BM_ReferenceManualOfTheCadBar(benchmark::State& state) {
  static char name[] = "referencemanualbench";
  if (!talvo_bench::startFrame(name, 1) || qmWidget_TopLevel == nullptr) {
    state.SkipWithError("no frame");
    return;
  }
  talvosys.ICON_SIZE = 16;
  // Built once, as the program does: a rebuild appends the help records
  // to the description again.
  static MenuDescription* bar = qmPm_CreatePulldown(talvo_bench::newMainForm());
  static ScratchDatabase database("reference_manual");
  if (database.error.empty()) database.readMetadata();
  if (!database.error.empty()) {
    state.SkipWithError(database.error.c_str());
    return;
  }
  if (bar == nullptr || !installFilePrinter(database.folder)) {
    state.SkipWithError("no menu bar or no printer definitions");
    return;
  }
  talvo_bench::PairedTimer timer;
  long manualBytes = 0, recorded = 0;
  double manualSeconds = 0.0;
  for (auto _ : state) {
    // The whole manual, for its spool and its recording calls.
    useFileDefinition();
    recordingCalls = 0;
    qmDoc_SetCallRecorder(countRecording);
    const auto start = std::chrono::steady_clock::now();
    qm_PrintDocReference(nullptr, bar, nullptr);
    manualSeconds +=
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    qmDoc_SetCallRecorder(nullptr);
    manualBytes = spoolSize();
    recorded = recordingCalls;
    // Both passes against the printing pass alone, on one document.
    useFileDefinition();
    qmDoc_document.doc_outp = 2;
    if (!qmDoc_InitDocumentPage(nullptr, "Talvo_reference_passes", "Talvo", "Referenz", "")) {
      state.SkipWithError("the document did not open");
      break;
    }
    timer.timeSubject(state, [] {
      bodyPass(bar, true);
      bodyPass(bar, false);
    });
    timer.timeBaseline([] { bodyPass(bar, false); });
    qmDoc_FinishDocumentPage(nullptr);
  }
  if (manualBytes <= 0) state.SkipWithError("the manual's spool stayed empty");
  timer.report(state);
  state.counters["spool_kb"] = static_cast<double>(manualBytes) / 1024.0;
  const double runs = state.iterations() > 0 ? static_cast<double>(state.iterations()) : 1.0;
  state.counters["manual_ms"] = manualSeconds * 1e3 / runs;
  // Past 1,024 the table drops entries (they land in its last slot).
  state.counters["recording_calls"] = static_cast<double>(recorded);
  state.counters["dropped"] =
      static_cast<double>(recorded > kDocIndexLast ? recorded - kDocIndexLast : 0);
  state.counters["menu_entries"] = bar->entryCount;
}
BENCHMARK(BM_ReferenceManualOfTheCadBar)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace reference_manual_bench
