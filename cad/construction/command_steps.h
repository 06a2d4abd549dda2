// Internal to the construction commands: the step protocol every handler
// shares (prompt of the current step, a point taken, start and end of a
// command without a rubber band of its own).
#pragma once

#include "command_dispatch.h"

#include "qm_frame.h"
#include "qm_messages.h"
#include "qm_system.h"

// The prompt of the current step in the status line.
inline void showStepPrompt(Widget widget, short command) {
  qm_Info(4, "", functiongetpointtext_str(widget, global_times, command));
}

// The point becomes the current point.
inline void takeCurrentPoint(float x, float y, float z) {
  talvosys.currentPoint[0] = x;
  talvosys.currentPoint[1] = y;
  talvosys.currentPoint[2] = z;
}

// The point becomes the current point and is kept in `slot` (three floats).
inline void takeStepPoint(float* slot, float x, float y, float z) {
  slot[0] = talvosys.currentPoint[0] = x;
  slot[1] = talvosys.currentPoint[1] = y;
  slot[2] = talvosys.currentPoint[2] = z;
}

// Phase 1: no rubber band, step 1 and its prompt; -1.
inline short startSteps(Widget widget, short command) {
  talvosys.rubberBandOn = 0;
  global_times = 1;
  showStepPrompt(widget, command);
  return -1;
}

// Phase 5: the status line cleared, no rubber band.
inline void endSteps() {
  qm_Info(0, "", "");
  talvosys.rubberBandOn = 0;
}
