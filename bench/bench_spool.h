// The files of a report benchmark's iteration: the view's spool, opened
// page-buffered as a report opens it, and the plain baseline's file.
#pragma once

#include "qm_fields.h"
#include "qm_files.h"
#include "qm_services.h"
#include "qm_system.h"
#include "qm_view.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace talvo_bench {

// The shipped printer definitions in `folder`/printer (the folder becomes
// QM_QUM), the preview's definition copying the report into a file; the
// copy's chooser is not answered, so the spool stays where it was written.
inline bool installFilePrinter(const std::string& folder) {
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
  talvosys.Print_Fontsize = 9;
  talvosys.VirtuellerSpeicher_Klein = 32000;
  return true;
}

// Opens both; null (after SkipWithError) when either cannot be opened.
inline std::FILE* openSpoolAndPlain(benchmark::State& state, ViewRecord* view,
                                    const std::string& spoolPath, const std::string& plainPath) {
  qm_field::fillTerminated(view->report.spoolName, spoolPath);
  view->report.spool = openoutput(view->report.spoolName, talvosys.VirtuellerSpeicher_Klein);
  std::FILE* plain = std::fopen(plainPath.c_str(), "w");
  if (view->report.spool != nullptr && plain != nullptr) return plain;
  state.SkipWithError("cannot open the spool or the plain file");
  if (plain != nullptr) std::fclose(plain);
  closefile(&view->report.spool);
  return nullptr;
}

}  // namespace talvo_bench
