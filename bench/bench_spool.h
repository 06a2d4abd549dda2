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
#include <string>

namespace talvo_bench {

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
