// The shared set-up of the kernel's drawing tests.
#include "drawing_test.h"

#include "drawing_fixture.h"

#include "talvo_test.h"

#include "display_list.h"
#include "drawing_files.h"
#include "drawing_services.h"
#include "drawing_records.h"
#include "view_geometry.h"
#include "qm_kernel_arrays.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_trace.h"
#include "qm_window_layout.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace talvo_test {

// The kernel keeps its state in globals that outlive a test, so they are set anew for each one.
// `detailView_` and `layer_` must have their values before this runs.
void DrawingTest::SetUp() {
  modul_init_mode = 3;
  talvosys.VirtuellerLinienSpeicher = 4;
  zeichnung.Use_Detail_ViewMode = detailView_;
  zeichnung.Detail_ViewMode = 0;
  zeichnung.Layer = layer_;
  zeichnung.Circle_Steps = 36;
  zeichnung.drawingModified = 0;
  cadindex = IndexRecord{};
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string name = std::string(test->test_suite_name()) + "." + test->name();
  // A folder of the test's own: drawings of earlier tests of the process stay apart.
  dir_ = workDir() + "/" + name;
  // A parameterised test has slashes in its name: "A/B.C/0" becomes "A_B.C_0", one folder instead
  // of three. The part up to workDir() keeps its slashes.
  std::replace(dir_.begin() + static_cast<std::ptrdiff_t>(workDir().size()) + 1, dir_.end(), '/',
               '_');
  std::filesystem::create_directories(dir_);
  ctrace(0, name.c_str());
  // Taken after the test's name is traced, so traced() returns neither that line nor those of
  // earlier tests.
  mark_ = traceMark();
}

void DrawingTest::TearDown() {
  closescreenfile();
  closezieldatei();
  closecadfile();
}

void DrawingTest::open(const std::string& name) {
  // A failed assertion leaves only this helper, not the test that called it.
  ASSERT_TRUE(opencadfile(nullptr, dir_.c_str(), name.c_str()));
  cadfile2z();
}

void DrawingTest::openDisplayList(const std::string& name) { openDisplayFiles(dir_, name); }

void usePickingSettings() {
  talvosys.pickRecordSwitch = 1;
  talvosys.screenWidth = 1280;
  zeichnung.Cursor_Focus = 0.015f;
  zeichnung.LineLength_DisplayLimit = 0;
  zeichnung.OPENGL_Line_Opaque = 1.0f;
  zeichnung.Flag_Grid = 0;
}

void openPlanInWindowOne(Widget area, const std::string& directory,
                         const FixtureDrawing& drawing) {
  // The folder and the drawing's name go into the globals before the files are opened, and the
  // drawing is written before opencadfile looks for it.
  std::snprintf(talvosys.directory[SYSDIR_TMP], sizeof talvosys.directory[SYSDIR_TMP], "%s",
                directory.c_str());
  std::snprintf(talvosys.drawingName, sizeof talvosys.drawingName, "%s", "plan");
  layersetall(1);
  drawing.write(directory, "plan");
  ASSERT_TRUE(opencadfile(area, directory.c_str(), "plan"));
  cadfile2z();
  short layout = 1;
  setzediefenstergroessen(&layout, 0);
  openscreenfile("plan");
  zeichnung.currentWindow = 1;
  _ViewModel(kViewPlan, 0);
}

void openDisplayFiles(const std::string& directory, const std::string& name) {
  std::snprintf(talvosys.directory[SYSDIR_TMP], sizeof talvosys.directory[SYSDIR_TMP], "%s",
                directory.c_str());
  std::snprintf(talvosys.drawingName, sizeof talvosys.drawingName, "%s", name.c_str());
  openscreenfile(name.c_str());
}

void KernelArraysDrawingTest::SetUp() {
  // Leaves SetUp when the allocation fails, so the drawing set-up does not run without the arrays.
  ASSERT_NO_FATAL_FAILURE(allocateKernelArrays());
  DrawingTest::SetUp();
}

void KernelArraysDrawingTest::TearDown() {
  // The files are closed first, while the arrays still exist.
  DrawingTest::TearDown();
  program_malloc_reset(nullptr);
}

void WindowDrawingTest::SetUp() {
  // Comes first because the inherited SetUp already writes to the trace.
  ctrace_init("Talvo Test", workDir().c_str(), "talvo", 0);
  KernelArraysDrawingTest::SetUp();
  // A fatal failure in the inherited SetUp returns only from there, so it has to be asked for
  // here.
  if (HasFatalFailure()) return;
  getclip2boxparameters();
  talvosys.drawingWidth = 800;
  talvosys.drawingHeight = 600;
  short layout = 1;
  setzediefenstergroessen(&layout, 0);
  zeichnung.currentWindow = 1;
}

void allocateKernelArrays() {
  // DrawingTest::SetUp gives this mode another value, so it must run after the allocation.
  modul_init_mode = 0;
  ASSERT_EQ(program_malloc(nullptr), 0);
}

void KernelArraysTest::SetUp() { allocateKernelArrays(); }

void KernelArraysTest::TearDown() { program_malloc_reset(nullptr); }

std::string DrawingTest::traced() const { return traceSince(mark_); }

}  // namespace talvo_test
