// The construction fixture for tests that drive commands through the
// dispatch's phase functions; `Point` is the test's point type (x, y, z).
#pragma once

#include "command_steps.h"
#include "construction_drawing.h"

#include "drawing_files.h"

#include <vector>

namespace talvo_test {

template <typename Point>
class PhaseDrawingTest : public ConstructionDrawing {
 protected:
  static void start(short command) { startCommand(command); }
  static void point(short command, const Point& p) { givePoint(command, p); }
  static void end(short command) { endCommand(command); }
  static void draw(short command, const std::vector<Point>& points) {
    runCommand(command, points);
  }
  static long records() { return functiongetmaxrecords_lng(); }
};

}  // namespace talvo_test
