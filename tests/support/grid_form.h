// The fixture of the grid tests: a frame top level on the test display
// with a managed form `form_` for the grids, and the view `view_` their
// fields belong to, freed in TearDown.
#pragma once

#include "talvo_test.h"  // before the X headers (their macros clash with gtest)
#include "talvo_test_toolkit.h"

#include "qm_frame.h"
#include "qm_view.h"

#include <Xm/Form.h>
#include <Xm/Xm.h>

namespace talvo_test {

class GridFormTest : public ::testing::Test {
 protected:
  void TearDown() override {
    if (view_ != nullptr) qm_FreeCBMemory(&view_);
  }

  // A top level of width x height with a form "form" on it, its size taken
  // from what it holds, settled; a failure is fatal.
  void openForm(Dimension width, Dimension height) {
    TALVO_REQUIRE_DISPLAY(dpy);
    (void)dpy;
    top_ = openFrameTopLevel("talvo", width, height);
    form_ = XtVaCreateManagedWidget("form", xmFormWidgetClass, top_, nullptr);
    settle(top_);
  }
  // The top level of openMainFormTopLevel with the frame's main form of
  // its size, viewable; a failure is fatal.
  void openMainForm(Dimension width, Dimension height) {
    TALVO_REQUIRE_DISPLAY(dpy);
    (void)dpy;
    top_ = openMainFormTopLevel("talvo", width, height);
    ASSERT_NE(top_, nullptr);
    form_ = qmWidget_MainForm;
  }

  Widget top_ = nullptr;
  Widget form_ = nullptr;
  ViewRecord* view_ = nullptr;
};

}  // namespace talvo_test
