// The DXF import run headless on a file, for the fuzz target, its replay
// test and the benchmarks: the kernel in start mode 3 with its arrays, a
// drawing of its own with its display-list files, and both passes as the
// dialog's "Import" button runs them, and the line entities it wrote. Free
// of the test framework.
#pragma once

#include "display_list.h"
#include "drawing_records.h"
#include "drawing_files.h"
#include "drawing_services.h"
#include "dxf_import.h"
#include "entity_readers.h"
#include "qm_answers.h"
#include "qm_kernel_arrays.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_trace.h"
#include "qm_vdisk.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace talvo_test {

// Allocates the kernel's arrays once and starts the trace in `folder`;
// false when the arrays cannot be had.
inline bool startHeadlessKernel(const std::string& folder) {
  static bool started = false;
  if (started) return true;
  modul_init_mode = 0;
  if (program_malloc(nullptr) != 0) return false;
  modul_init_mode = 3;
  ctrace_init("Talvo DXF", folder.c_str(), "talvo", 0);
  setProgrammName("talvo");
  talvosys.VirtuellerLinienSpeicher = 200000;
  talvosys.VirtuellerSpeicher_Klein = 32000;
  started = true;
  return true;
}

// Closes the current drawing and opens (creating) `folder`/`name` as the
// import's target, with its display-list files; false when it cannot.
inline bool openImportTarget(const std::string& folder, const std::string& name) {
  closescreenfile();
  closecadfile();
  if (!opencadfile(nullptr, folder.c_str(), name.c_str())) return false;
  cadfile2z();
  std::snprintf(talvosys.directory[SYSDIR_TMP], sizeof talvosys.directory[SYSDIR_TMP], "%s",
                folder.c_str());
  std::snprintf(talvosys.drawingName, sizeof talvosys.drawingName, "%s", name.c_str());
  openscreenfile(name.c_str());
  return true;
}

// Both passes on `folder`/`file` with the import factor; the question
// before many entities is answered "Ja".
inline void runDxfImport(const std::string& folder, const std::string& file, float factor) {
  zeichnung.dxfImportFactor = factor;
  qmDXF_SetImportFile(folder.c_str(), file.c_str());
  qm_ClearAnswers();
  qm_QueueAnswer(-1);
  DXF_StarteImport_CB(nullptr, nullptr, nullptr);
  qm_ClearAnswers();
}

// The current drawing's records and the lines the import made of LINE
// entities (their attribute names the entity), with their extent.
struct ImportedLines {
  long records = 0;
  int lines = 0;
  int unreadable = 0;
  float minimum[2] = {1e9f, 1e9f};
  float maximum[2] = {-1e9f, -1e9f};
};

inline ImportedLines importedLines() {
  ImportedLines found;
  vdisk_fflushall();
  found.records = (talvosys.indexLength - 32) / 23 - 1;
  for (long n = 1; n <= found.records; ++n) {
    long record = n;
    if (functionreadindex_short(&record) != -1 || cadindex.geometryKind != GEOMETRY_LINE) continue;
    readattribut();
    if (std::strstr(attribut, "->LINE;") == nullptr) continue;  // e.g. a point's square
    if (functionreadlinie_short() != -1) {
      ++found.unreadable;
      continue;
    }
    ++found.lines;
    for (int p = talvosys.pointRangeStart; p <= talvosys.pointRangeEnd; ++p) {
      found.minimum[0] = std::min(found.minimum[0], koor[p].x);
      found.minimum[1] = std::min(found.minimum[1], koor[p].y);
      found.maximum[0] = std::max(found.maximum[0], koor[p].x);
      found.maximum[1] = std::max(found.maximum[1], koor[p].y);
    }
  }
  return found;
}

}  // namespace talvo_test
