// The fixture of the command tests that run in the CAD frame under Xvfb
// (start mode 0): a new drawing "plan" with its display list in a work
// folder of the test's own, and the prompt as the status line shows it.
#pragma once

#include "command_dispatch.h"
#include "drawing_files.h"
#include "drawing_services.h"
#include "drawing_test.h"
#include "talvo_test.h"
#include "talvo_test_toolkit.h"

#include "qm_frame.h"
#include "qm_main_window.h"
#include "qm_system.h"

#include <filesystem>
#include <string>
#include <utility>

namespace talvo_test {

class FrameDrawingTest : public ::testing::Test {
 protected:
  // `folder`: the frame's name and the drawing's folder below the work folder.
  explicit FrameDrawingTest(std::string folder) : folder_(std::move(folder)) {}

  void SetUp() override {
    TALVO_REQUIRE_DISPLAY(dpy);
    (void)dpy;
    ASSERT_TRUE(startCadFrame(folder_.c_str()));
    area_ = qmWidget_DrawingArea;
    ASSERT_NE(area_, nullptr);
    Modul_DialogFlag = 0;
    dir_ = workDir() + "/" + folder_;
    std::filesystem::create_directories(dir_);
    ASSERT_TRUE(opencadfile(area_, dir_.c_str(), "plan"));
    cadfile2z();
    openDisplayFiles(dir_, "plan");
  }
  void TearDown() override {
    closescreenfile();
    closecadfile();
  }

  // The status line's prompt once the frame has settled.
  std::string prompt() {
    settle(area_);
    return labelText(sh_textanzeigefeld2);
  }

  PointerLock pointerLock_;
  Widget area_ = nullptr;
  std::string dir_;

 private:
  std::string folder_;
};

}  // namespace talvo_test
