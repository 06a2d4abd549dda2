// The fixture of the drawing-management tests: every work array (start
// mode 0, then the drawing fixture's mode 3), the defaults of "system.ini",
// the private work folder ~/.Talvo/tmp, the layer defaults below the test's
// folder and a project folder of its own.
#pragma once

#include "drawing_fixture.h"
#include "drawing_test.h"
#include "talvo_test.h"

#include "qm_kernel_arrays.h"
#include "qm_parameters.h"
#include "qm_settings.h"
#include "qm_system.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/stat.h>

namespace talvo_test {

class DrawingWorkTest : public KernelArraysDrawingTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(KernelArraysDrawingTest::SetUp());
    functionloadtalvoini_short();  // page lengths and defaults
    tmp_ = homeDir() + "/.Talvo/tmp";
    std::filesystem::create_directories(tmp_);
    setDirectory(SYSDIR_TMP, tmp_);
    setDirectory(SYSDIR_SHARE, dir_ + "/share");
    project_ = dir_ + "/pro";
    std::filesystem::create_directories(project_);
    ::chmod(project_.c_str(), 0750);
    setProject();
  }
  // The project folder of zeichnung (system.ini's defaults replace it).
  void setProject() {
    std::snprintf(zeichnung.workDirectory[WORKDIR_PROJECTS], sizeof zeichnung.workDirectory[0],
                  "%s", project_.c_str());
  }
  // A drawing with one line entity on disk at <directory>/<name>.
  static void writeDrawingWithALine(const std::string& directory, const std::string& name) {
    FixtureDrawing drawing;
    FixtureLine line;
    line.end[0] = 2;
    drawing.addLine(line);
    drawing.write(directory, name);
  }
  static void setDirectory(int slot, const std::string& path) {
    std::snprintf(talvosys.directory[slot], sizeof talvosys.directory[0], "%s", path.c_str());
  }

  std::string tmp_, project_;
};

}  // namespace talvo_test
