// The frame start shared by the benchmarks that draw or take events.
#include "bench_frame.h"

#include "bench_scratch.h"
#include "display_list.h"
#include "drawing_files.h"
#include "qm_answers.h"
#include "qm_parameters.h"
#include "qm_display_records.h"
#include "qm_frame.h"
#include "qm_graphics_records.h"
#include "qm_kernel_arrays.h"
#include "qm_services.h"
#include "qm_system.h"
#include "qm_window_layout.h"

#include <X11/Xlib.h>
#include <Xm/Form.h>
#include <Xm/Xm.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace talvo_bench {

// Opens the one program frame of the process and provides the arrays, folders and drawings that
// benchmarks need with or without it. startDrawingFrame builds on startFrame and adds the checks
// for a window and GLX; newMainForm and drainFrameEvents use the frame's top-level widget and so
// need a started frame. kernelWorkFolder, openBenchDrawing and the two install functions only
// touch kernel globals. Arrays installed here are static, so the global pointers stay valid after
// the call.
bool startFrame(char* programName, int startMode) {
  // One frame per process: a later caller shares the open one.
  static bool started = false;
  static bool result = false;
  if (started) return result;
  // Set before the attempt, so a failed start is remembered and not tried again.
  started = true;
  setenv("HOME", scratchFolder("frame-home").c_str(), 1);
  unsetenv("QM_XLIB");
  qm_EnableRootLogin();
  char* argv[] = {programName, nullptr};
  // A start in mode 0 on a server that keeps backing store (Xvfb does)
  // shows a hint that waits for the user: the answer queue closes it, as in
  // the tests; an answer left unused is dropped.
  if (startMode == 0) qm_QueueAnswer(-1);
  result = qmVw_InitToplevelForm(1, argv, programName, nullptr, startMode);
  qm_ClearAnswers();
  return result;
}

const std::string& kernelWorkFolder(const char* stem) {
  // The initializer runs once per process, so later calls with another stem change the folder but
  // keep the arrays. Mode 0 applies only during program_malloc; mode 3 is set afterwards even if
  // that failed.
  static const bool arrays = [] {
    modul_init_mode = 0;
    const bool made = program_malloc(nullptr) == 0;
    modul_init_mode = 3;
    return made;
  }();
  // Static because the function returns a reference, which must outlive the call.
  static const std::string none;
  if (!arrays) return none;
  const std::string& folder = scratchFolder(stem);
  std::snprintf(talvosys.directory[SYSDIR_TMP], sizeof talvosys.directory[SYSDIR_TMP], "%s",
                folder.c_str());
  talvosys.VirtuellerLinienSpeicher = 200000;
  short layout = 1;
  setzediefenstergroessen(&layout, 0);
  return folder;
}

bool openBenchDrawing(const std::string& folder, const std::string& name) {
  if (!opencadfile(nullptr, folder.c_str(), name.c_str())) return false;
  cadfile2z();
  std::snprintf(talvosys.drawingName, sizeof talvosys.drawingName, "%s", name.c_str());
  std::snprintf(talvosys.drawingDir, sizeof talvosys.drawingDir, "%s", folder.c_str());
  openscreenfile(name.c_str());
  layersetall(1);
  zeichnung.Layer = 1;
  return true;
}

void installWorkLists() {
  constexpr int kEntries = kWorkListEntries;
  // Entries run from 0 to kEntries inclusive, hence one element more: 401 for 400.
  static std::vector<ModelPoint> points(kEntries + 1);
  static std::vector<WorkLine> lines(kEntries + 1);
  static std::vector<double> matrix(16);
  koor = points.data();
  koor_ad = {1, sizeof(ModelPoint), {0, 0}, {0, kEntries}, "koor"};
  linep = lines.data();
  linep_ad = {1, sizeof(WorkLine), {0, 0}, {0, kEntries}, "linep"};
  mx = matrix.data();
  // The descriptor holds the number of dimensions, the element size, the lower and upper bounds
  // and the name. Slot 0 of the bounds is not a dimension: here 1..4 by 1..4 gives the 16 doubles
  // of matrix. Storage and bounds must be changed together.
  mx_ad = {2, sizeof(double), {0, 1, 1}, {0, 4, 4}, "mx"};
}

void installDrawingArrays() {
  constexpr int kPoints = 2000;
  static std::vector<ModelPoint> points(kPoints + 1);
  static std::vector<WorkLine> lines(kPoints + 1);
  // Sized from the bounds given below: three dimensions of 1..4 and one of 0..8 make 4 * 4 * 4 * 9
  // = 576 doubles.
  static std::vector<double> view(4 * 4 * 4 * 9);
  static std::vector<double> work(16);
  static std::vector<WindowRecord> zoom(16);
  static ScreenSegment segment{};
  static std::vector<DisplaySurfaceEdge> edges(kPoints + 1);
  // koor alone decides for both work lists, so lists from installWorkLists are kept.
  if (koor == nullptr) {
    koor = points.data();
    koor_ad = {1, sizeof(ModelPoint), {0, 0}, {0, kPoints}, "koor"};
    linep = lines.data();
    linep_ad = {1, sizeof(WorkLine), {0, 0}, {0, kPoints}, "linep"};
  }
  if (picsurf.edges == nullptr) {  // the outlines of walls and surfaces
    picsurf.edges = edges.data();
    picsurf.edges_ad = {1, sizeof(DisplaySurfaceEdge), {0, 0}, {0, kPoints}, "picsurf.edges"};
  }
  // ViewMatrix decides for the whole group: when it is null, mx and zoombuffer are replaced too,
  // even if they already point somewhere.
  if (ViewMatrix == nullptr) {
    ViewMatrix = view.data();
    ViewMatrix_ad = {4, sizeof(double), {0, 1, 1, 1, 0}, {0, 4, 4, 4, 8}, "ViewMatrix"};
    mx = work.data();
    mx_ad = {2, sizeof(double), {0, 1, 1}, {0, 4, 4}, "mx"};
    zoombuffer = zoom.data();
    zoombuffer_ad = {2, sizeof(WindowRecord), {0, 1, 0}, {0, 4, 3}, "zoombuffer"};
  }
  if (toclip == nullptr) toclip = &segment;
}

bool startDrawingFrame(char* programName) {
  // The order matters: the window and GLX state are looked at only after the frame has started.
  if (!startFrame(programName, 1) || cadmain_window == 0 || qmDriver.glxInUse == 0) return false;
  installDrawingArrays();
  // Waits until the server has handled the requests sent so far, before the sizes are read.
  XSync(cadmain_display, False);
  _GetActualSizes();
  getclip2boxparameters();
  return true;
}

Widget newMainForm() {
  return XtVaCreateManagedWidget("mainform", xmFormWidgetClass, qmWidget_TopLevel, XmNwidth, 900,
                                 XmNheight, 400, nullptr);
}

void drainFrameEvents() {
  // False keeps the events that arrive in the queue; True would discard the very ones the loop is
  // to dispatch.
  XSync(XtDisplay(qmWidget_TopLevel), False);
  XtAppContext context = XtWidgetToApplicationContext(qmWidget_TopLevel);
  while (XtAppPending(context) != 0) XtAppProcessEvent(context, XtIMAll);
}

}  // namespace talvo_bench
