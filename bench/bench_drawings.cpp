// Drawings of the benchmarks, opened as the program opens them.
#include "bench_drawings.h"

#include "bench_frame.h"
#include "bench_scratch.h"

#include "display_list.h"
#include "drawing_files.h"
#include "drawing_services.h"
#include "view_geometry.h"

#include "qm_kernel_arrays.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_trace.h"
#include "qm_window_layout.h"

#include <cstdio>
#include <cstdlib>

namespace talvo_bench {

namespace {

// Sets up the kernel's global state for benchmarks and opens drawings on it. planViewKernel
// prepares the kernel without starting a frame, while startListFrame goes through
// startDrawingFrame and returns false if that fails. openWorkDrawing opens a drawing without
// display-list files; openPlanDrawing writes a fixture, opens it with them and displays it.
// Settings live in talvosys, zeichnung and fenster, so a later set-up overwrites an earlier one.
void useTemporaryFolder(const std::string& folder) {
  std::snprintf(talvosys.directory[SYSDIR_TMP], sizeof talvosys.directory[SYSDIR_TMP], "%s",
                folder.c_str());
}

}  // namespace

const std::string& planViewKernel(const char* stem, const char* traceTitle, const char* traceName) {
  const std::string& folder = scratchFolder(stem);
  ctrace_init(traceTitle, folder.c_str(), traceName, 0);
  modul_init_mode = 0;
  if (program_malloc(nullptr) != 0) std::abort();
  useTemporaryFolder(folder);
  talvosys.VirtuellerLinienSpeicher = 200000;
  talvosys.drawingWidth = 800;
  talvosys.drawingHeight = 600;
  talvosys.pickRecordSwitch = 1;
  layersetall(1);
  getclip2boxparameters();
  short layout = 1;
  setzediefenstergroessen(&layout, 0);
  zeichnung.currentWindow = 1;
  fenster[1].viewNumber = kViewPlan;
  objektmatrix(0, 0, 0);
  return folder;
}

// The name and folder of the current drawing are recorded only after a successful open; on failure
// both keep their former values.
bool openWorkDrawing(const std::string& folder, const std::string& name) {
  if (!opencadfile(nullptr, folder.c_str(), name.c_str())) return false;
  cadfile2z();
  std::snprintf(talvosys.drawingName, sizeof talvosys.drawingName, "%s", name.c_str());
  std::snprintf(talvosys.drawingDir, sizeof talvosys.drawingDir, "%s", folder.c_str());
  return true;
}

bool startListFrame(char* programName, const char* stem) {
  if (!startDrawingFrame(programName)) return false;
  useTemporaryFolder(scratchFolder(stem));
  talvosys.VirtuellerLinienSpeicher = 1000;
  talvosys.LINES_PER_EVENT = 30000;
  talvosys.pickRecordSwitch = 1;
  zeichnung.OPENGL_Line_Opaque = 1.0f;
  zeichnung.helpLinesShown = 1;
  xltype[1].mask32 = -1;
  layersetall(1);
  return true;
}

// Both coordinates come from i alone, so each run gets the same drawing. For i = 30 the start is
// (11.0, 59.0), from 1110 % 1000 and 1590 % 1000, and the end is (14.0, 58.0), since 30 % 7 - 3 is
// -1. Starts repeat after 1000 lines, whole lines after 7000.
talvo_test::FixtureDrawing scatteredLines(int count) {
  talvo_test::FixtureDrawing drawing;
  for (int i = 0; i < count; ++i) {
    talvo_test::FixtureLine line;
    const float x = static_cast<float>((i * 37) % 1000) / 10.0f;
    const float y = static_cast<float>((i * 53) % 1000) / 10.0f;
    line.start[0] = x, line.start[1] = y;
    line.end[0] = x + 3.0f, line.end[1] = y + static_cast<float>(i % 7) - 3.0f;
    drawing.addLine(line);
  }
  return drawing;
}

void openPlanDrawing(const talvo_test::FixtureDrawing& drawing, const char* stem,
                     const std::string& name, short layout) {
  // The previous drawing's files are closed first, which lets a benchmark call this again with
  // another drawing.
  closescreenfile();
  closecadfile();
  const std::string& folder = scratchFolder(stem);
  drawing.write(folder, name);
  opencadfile(nullptr, folder.c_str(), name.c_str());
  cadfile2z();
  std::snprintf(talvosys.drawingName, sizeof talvosys.drawingName, "%s", name.c_str());
  setzediefenstergroessen(&layout, 0);
  openscreenfile(name.c_str());
  // Windows count from 1. The calls in the loop name no window, so each one is made current before
  // them, and window 1 is put back before the display.
  for (short w = 1; w <= zeichnung.windowCount; ++w) {
    zeichnung.currentWindow = w;
    objektmatrix(0, 0, 0);
    _ViewModel(kViewPlan, 0);
  }
  zeichnung.currentWindow = 1;
  qmCAD_DisplayDrawing(nullptr, 1);
}

}  // namespace talvo_bench
