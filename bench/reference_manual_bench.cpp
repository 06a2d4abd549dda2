// The reference manual of the whole CAD menu bar printed into a file
// spool: cover, counting pass, contents, output pass, list of pictures and
// index (qm_PrintDocReference), against a baseline in the same iteration
// that prints the body once into a document of its own (the printing pass
// alone). The ratio shows what the counting pass and the lists cost; the
// spool size and the calls that recorded an entry in the counting pass
// (with those past the table's 1,024 entries, which are dropped) are
// reported.
#include "bench_database.h"
#include "bench_frame.h"
#include "bench_ratio.h"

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

// The printer definitions with a file copy in place of the preview; the
// copy's chooser is not answered, so the spool stays where it was written.
bool installFilePrinter(const std::string& folder) {
  namespace fs = std::filesystem;
  std::error_code failed;
  fs::create_directories(folder + "/printer", failed);
  fs::copy(std::string(TALVO_SOURCE_DIR) + "/share/printer", folder + "/printer",
           fs::copy_options::recursive | fs::copy_options::overwrite_existing, failed);
  if (failed) return false;
  std::ofstream(folder + "/printer/prev_eps.prd")
      << "Benchmark\n\\START\nVersion=0.84/R10\nName=Datei\nKonvertierung=0\nOptionen=\n"
         "Ausgabe=2\nSchritt X=0.025\nSchritt Y=0.025\nRand links=10\nRand rechts=10\n"
         "Rand oben=10\nRand unten=10\nReserviert=frei\nDrehen=0\nFuellung=0\n";
  qm_field::fillTerminated(talvosys.directory[SYSDIR_QUM], folder);
  fs::create_directories(folder + "/tmp", failed);
  qm_field::fillTerminated(talvosys.directory[SYSDIR_TMP], folder + "/tmp");
  talvosys.Print_Fontsize = 9;
  talvosys.VirtuellerSpeicher_Klein = 32000;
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

// The body printed once with page numbers: the printing pass alone.
void printingPassAlone(const MenuDescription* menu) {
  qmDoc_document.doc_outp = 2;
  if (!qmDoc_InitDocumentPage(nullptr, "Talvo_reference_plain", "Talvo", "Referenz", "")) return;
  docs_EnablePageNumbers(nullptr, 1);
  docs_ResetPageNumber(nullptr);
  _doc_BuildRefDoc(nullptr, menu);
  qmDoc_FinishDocumentPage(nullptr);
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
  long manualBytes = 0, passBytes = 0;
  long recorded = 0;
  for (auto _ : state) {
    useFileDefinition();
    recordingCalls = 0;
    qmDoc_SetCallRecorder(countRecording);
    timer.timeSubject(state, [] { qm_PrintDocReference(nullptr, bar, nullptr); });
    qmDoc_SetCallRecorder(nullptr);
    manualBytes = spoolSize();
    recorded = recordingCalls;
    useFileDefinition();
    timer.timeBaseline([] { printingPassAlone(bar); });
    passBytes = spoolSize();
  }
  if (manualBytes <= 0 || passBytes <= 0) state.SkipWithError("a spool stayed empty");
  timer.report(state);
  state.counters["spool_kb"] = static_cast<double>(manualBytes) / 1024.0;
  state.counters["pass_spool_kb"] = static_cast<double>(passBytes) / 1024.0;
  // Past 1,024 the table drops entries (they land in its last slot).
  state.counters["recording_calls"] = static_cast<double>(recorded);
  state.counters["dropped"] =
      static_cast<double>(recorded > kDocIndexLast ? recorded - kDocIndexLast : 0);
  state.counters["menu_entries"] = bar->entryCount;
}
BENCHMARK(BM_ReferenceManualOfTheCadBar)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace reference_manual_bench
