// The calling protocol of the drawing-command handlers (new_...): phases
// and point flags (command_phases.h), handler signatures, the step protocol
// every handler shares, and the registry of the commands' parameter dialogs.
#pragma once

#include "command_phases.h"
#include "qm_widget_handle.h"

// The command numbers the dispatch tables cover.
inline constexpr short kFirstDispatchedCommand = 10;
inline constexpr short kLastDispatchedCommand = 453;

// A handler: widget = the drawing area, x, y, z in model coordinates.
using CommandHandler = short (*)(Widget widget, short command, short phase, float x,
                                 float y, float z, short pointFlag);
// new_collectline: the phase before the command; the dispatch tests the
// result as a byte.
using CollectLineHandler = short (*)(Widget widget, short phase, short command, float x,
                                     float y, float z, short pointFlag);
// new_drawwall.
using DrawWallHandler = short (*)(Widget widget, short phase, float x, float y, float z,
                                  short command, short pointFlag);

inline constexpr int kParameterDialogSlots = 36;

// A parameter dialog opened for a command: its shell and whether the
// running command uses it.
struct ParameterDialogSlot {
  Widget shell;
  unsigned char open;
};

extern ParameterDialogSlot dialflag[kParameterDialogSlots];

// --- The step protocol ------------------------------------------------------
// A running command counts its steps in global_times from 1; the prompt of
// the current step stands in the status line while the command waits for
// the step's point.

// The prompt of the current step in the status line.
void showStepPrompt(Widget widget, short command);

// The point becomes the current point.
void takeCurrentPoint(float x, float y, float z);

// The point becomes the current point and is kept in `slot` (three floats).
void takeStepPoint(float* slot, float x, float y, float z);

// Sets the command to its first step and shows that step's prompt;
// returns -1.
short promptFirstStep(Widget widget, short command);

// No rubber band, step 1 and its prompt; -1: the start of a command
// without a rubber band of its own, and its way back to step 1.
short startSteps(Widget widget, short command);

// The next round of a command on a single entry or the group: step 1 with
// the selection cleared for a single entry, else step 2 (the group's first
// point); no rubber band; the step's prompt.
void startNextRound(Widget widget, short command, bool singleEntry);

// kPhaseEnd: the status line cleared, no rubber band.
void endSteps();

// kPhaseEnd of a command that pushed the rubber-band form at its start: no
// rubber band, the form popped, the status line cleared.
void endStepsPoppingForm();

// The phases of a handler that waits for points: kPhaseStart returns
// start(); in kPhaseStep a given point goes to step() (pointer motion does
// nothing); kPhaseEnd runs end(). Every other phase, and a step, gives 0.
template <typename Start, typename Step, typename End = void (*)()>
short pointSteps(short phase, short pointFlag, Start&& start, Step&& step,
                 End&& end = endSteps) {
  switch (phase) {
    case kPhaseStart:
      return start();
    case kPhaseStep:
      if (pointFlag != kPointMotion) step();
      return 0;
    case kPhaseEnd:
      end();
      return 0;
    default:
      return 0;
  }
}

// pointSteps whose step picks at the point and then shows the prompt of
// the step the pick left.
template <typename Start, typename Pick, typename End = void (*)()>
short pickingSteps(Widget widget, short command, short phase, short pointFlag, Start&& start,
                   Pick&& pick, End&& end = endSteps) {
  return pointSteps(
      phase, pointFlag, start,
      [&] {
        pick();
        showStepPrompt(widget, command);
      },
      end);
}

// pickingSteps of a command that starts with startSteps and ends with
// endSteps.
template <typename Pick>
short pickingSteps(Widget widget, short command, short phase, short pointFlag, Pick&& pick) {
  return pickingSteps(
      widget, command, phase, pointFlag, [&] { return startSteps(widget, command); }, pick);
}
