// The fixture of the kernel's drawing tests: the set-up every test that
// writes or reads a drawing on disk shares.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

typedef struct _WidgetRec* Widget;

namespace talvo_test {

class FixtureDrawing;

// Start mode 3 (qm_Error reports go to the trace), pages of four records so
// that reads, appends and clips cross page borders, new entities in detail
// view `detailView` on layer `layer` with every detail shown, circles in 36
// steps, an unmodified drawing, an empty current index record, a drawing
// folder of the test's own in the working folder, and the trace started
// (children append to it) and marked. TearDown closes the display-list
// files, the target and the drawing.
class DrawingTest : public ::testing::Test {
 protected:
  explicit DrawingTest(std::uint8_t detailView = 0, std::uint8_t layer = 1)
      : detailView_(detailView), layer_(layer) {}

  void SetUp() override;
  void TearDown() override;

  // Opens (creating) <dir_>/<name> and makes it the target as well.
  void open(const std::string& name = "plan");
  // Opens the display-list and mouse files of the drawing opened by open().
  void openDisplayList(const std::string& name = "plan");
  // What the trace log gained since SetUp.
  std::string traced() const;

  std::string dir_;

 private:
  std::uint8_t detailView_;
  std::uint8_t layer_;
  std::size_t mark_ = 0;
};

// Allocates the kernel's arrays as start mode 0 does and leaves the start
// mode at 0; a failure is fatal (ASSERT_NO_FATAL_FAILURE passes it on).
// program_malloc_reset releases them.
void allocateKernelArrays();

// A DrawingTest with the kernel's arrays of start mode 0 (window records,
// matrices, the segment being drawn), allocated before the drawing
// fixture's set-up; TearDown releases them after its own.
class KernelArraysDrawingTest : public DrawingTest {
 protected:
  using DrawingTest::DrawingTest;

  void SetUp() override;
  void TearDown() override;
};

// A KernelArraysDrawingTest with the trace in the working folder and the
// windows of layout 1 on an 800 x 600 drawing area, window 1 current.
class WindowDrawingTest : public KernelArraysDrawingTest {
 protected:
  void SetUp() override;
};

// The kernel's arrays of start mode 0 for a test without a drawing: the
// start mode stays 0; TearDown releases them.
class KernelArraysTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
};

// The settings of the picking tests: pick records written, a 1280-pixel
// screen with the catch focus 0.015 (catch width 19), every line drawn
// opaque, no grid.
void usePickingSettings();

// Writes `drawing` as <directory>/plan and opens it on the drawing area
// `area` with its display-list and mouse files, all layers shown, in layout
// 1 with window 1 in the plan view; the caller draws it.
void openPlanInWindowOne(Widget area, const std::string& directory,
                         const FixtureDrawing& drawing);

// Opens the display-list and mouse files of drawing `name` in `directory`,
// made the work folder, and makes `name` the drawing's name.
void openDisplayFiles(const std::string& directory, const std::string& name);

}  // namespace talvo_test
