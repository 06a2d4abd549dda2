// The fixtures of the tests that run in the CAD frame under Xvfb (start
// mode 0) in this process.
#pragma once

#include "command_dispatch.h"
#include "drawing_files.h"
#include "drawing_fixture.h"
#include "drawing_services.h"
#include "drawing_test.h"
#include "talvo_test.h"
#include "talvo_test_toolkit.h"
#include "text_settings.h"

#include "qm_frame.h"
#include "qm_main_window.h"
#include "qm_parameters.h"
#include "qm_system.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>

namespace talvo_test {

// The CAD frame (start mode 0) on the test display with its drawing area
// `area_` and a drawing folder `dir_` of the test's own below the working
// folder; TearDown closes the display-list files and the drawing.
class CadFrameTest : public ::testing::Test {
 protected:
  // Starts the frame under the program name `name` (on Xlib with `xlib`)
  // and makes the folder <working folder>/<folder>; a failure is fatal.
  void startFrame(const std::string& name, const std::string& folder, bool xlib = false) {
    TALVO_REQUIRE_DISPLAY(dpy);
    (void)dpy;
    ASSERT_TRUE(startCadFrame(name.c_str(), xlib));
    area_ = qmWidget_DrawingArea;
    ASSERT_NE(area_, nullptr);
    dir_ = workDir() + "/" + folder;
    std::filesystem::create_directories(dir_);
  }
  // startFrame, then the substitute drawing font and an empty plan open in
  // window one as the drawing in work: every layer shown, no command running.
  void startOnEmptyPlan(const std::string& name) {
    ASSERT_NO_FATAL_FAILURE(startFrame(name, name));
    TALVO_REQUIRE(installSubstituteFont(qmDir("QM_USE")),
                  "fonts-liberation (Liberation Sans Narrow)");
    openPlanInWindowOne(area_, dir_, FixtureDrawing{});
    std::snprintf(talvosys.drawingDir, sizeof talvosys.drawingDir, "%s", dir_.c_str());
    cadfile2z();
    for (auto& shown : zeichnung.layerVisible) shown = 1;
    global_KommandoModus = 0;
  }
  void TearDown() override {
    closescreenfile();
    closecadfile();
  }

  Widget area_ = nullptr;
  std::string dir_;
};

// The fixture of the command tests that run in the CAD frame: a new
// drawing "plan" with its display list in the folder, no dialogs, and the
// prompt as the status line shows it.
class FrameDrawingTest : public CadFrameTest {
 protected:
  // `folder`: the frame's name and the drawing's folder below the work folder.
  explicit FrameDrawingTest(std::string folder) : folder_(std::move(folder)) {}

  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(startFrame(folder_, folder_));
    Modul_DialogFlag = 0;
    ASSERT_TRUE(opencadfile(area_, dir_.c_str(), "plan"));
    cadfile2z();
    openDisplayFiles(dir_, "plan");
  }

  // The status line's prompt once the frame has settled.
  std::string prompt() {
    settle(area_);
    return labelText(sh_textanzeigefeld2);
  }

  PointerLock pointerLock_;

 private:
  std::string folder_;
};

}  // namespace talvo_test
