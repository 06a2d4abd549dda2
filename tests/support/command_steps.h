// Driving a command through the dispatch's phase functions in a test, as
// the drawing area does: the start, a point given per step, the end. The
// widget is null (no frame needed).
#pragma once

#include "talvo_test.h"  // before the X headers (their macros clash with gtest)
#include "command_dispatch.h"

#include "qm_frame.h"

#include <vector>

namespace talvo_test {

inline void startCommand(short command) {
  global_KommandoModus = command;
  initmaincommand(nullptr, command, 0, 0, 0, 0);
}

template <typename Point>
void givePoint(short command, const Point& p) {
  domaincommand(nullptr, command, p.x, p.y, p.z, kPointGiven);
}

inline void endCommand(short command) { releasemaincommand(nullptr, command, 0, 0, 0, 0); }

// The whole command: start, every point, end.
template <typename Point>
void runCommand(short command, const std::vector<Point>& points) {
  startCommand(command);
  for (const Point& p : points) givePoint(command, p);
  endCommand(command);
}

}  // namespace talvo_test
