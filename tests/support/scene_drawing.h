// The fixture of the tests that make scenes of a drawing written by the
// entity writers: the drawing on layer 4 with every layer shown, window 1
// current, the temporary and system folders of a scene with the shipped
// renderer includes, a colour shell on the test display, the texture table
// and a reset scene record; boxes as simple solids, the drawing's extent
// widened to them as a save stores it.
#pragma once

#include "drawing_test.h"
#include "scene_folders.h"
#include "talvo_test.h"
#include "talvo_test_toolkit.h"
#include "work_shapes.h"

#include "drawing_files.h"
#include "drawing_records.h"
#include "render_scene.h"
#include "render_textures.h"
#include "solid_writers.h"

#include "qm_frame.h"
#include "qm_parameters.h"
#include "qm_system.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

namespace talvo_test {

class SceneDrawingTest : public KernelArraysDrawingTest {
 protected:
  static constexpr std::uint8_t kLayer = 4;

  SceneDrawingTest() : KernelArraysDrawingTest(0, kLayer) {}
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(KernelArraysDrawingTest::SetUp());
    TALVO_REQUIRE_DISPLAY(dpy);
    shell_ = openColourShell(dpy);
    open();
    zeichnung.currentWindow = 1;  // the triangulation's plane frames use its matrices
    talvosys.VirtuellerLinienSpeicher = 64;
    for (auto& shown : zeichnung.layerVisible) shown = 1;
    tmp_ = dir_ + "/tmp";
    qum_ = dir_ + "/qum";
    out_ = dir_ + "/out";
    std::filesystem::create_directories(out_);
    useSceneFolders(tmp_, qum_, {"talvotxt.inc", "talvo_materialien.inc"});
    std::snprintf(talvosys.drawingName, sizeof talvosys.drawingName, "%s", "plan");
    _qmCad_GetTextureParameter();
    __qmCad_SetParms2Default();
  }
  void TearDown() override {
    _qmCad_CloseTextureParameter();
    __qmCad_SetParms2Default();
    KernelArraysDrawingTest::TearDown();
    qmWidget_TopLevel = nullptr;
    if (shell_ != nullptr) XtDestroyWidget(shell_);
  }

  // The box as a simple solid with the attribute text.
  void box(float x0, float y0, float z0, float x1, float y1, float z1,
           const std::string& attribute = "") {
    const auto rectangle = [&](float z) {
      return writeOutline({{x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z}},
                          APPLICATION_NORMAL_SURFACE, true, "");
    };
    long bottom = rectangle(z0), top = rectangle(z1), solid = 0;
    addnewsolid(&bottom, &top, "p", APPLICATION_NORMAL, attribute.c_str(), &solid);
    widen({x0, y0, z0});
    widen({x1, y1, z1});
  }
  void widen(const std::array<float, 3>& p) {
    for (int axis = 0; axis < 3; ++axis) {
      if (first_ || p[axis] < ih.minimum[axis]) ih.minimum[axis] = p[axis];
      if (first_ || p[axis] > ih.maximum[axis]) ih.maximum[axis] = p[axis];
    }
    first_ = false;
    putindexheader();
  }

  std::string tmp_, qum_, out_;
  Widget shell_ = nullptr;
  bool first_ = true;
};

}  // namespace talvo_test
