// The step protocol every command handler shares (prompt of the current
// step, the point taken, start and end of the steps), and the registry of
// the commands' parameter dialogs, shared by the command dispatch and the
// Tab key; built dialogs keep their shells for the run.
#include "talvo_commands.h"

#include "command_dispatch.h"
#include "command_handlers.h"
#include "view_geometry.h"

#include "qm_frame.h"
#include "qm_messages.h"
#include "qm_system.h"

ParameterDialogSlot dialflag[kParameterDialogSlots] = {};

void showStepPrompt(Widget widget, short command) {
  qm_Info(4, "", functiongetpointtext_str(widget, global_times, command));
}

void takeCurrentPoint(float x, float y, float z) {
  talvosys.currentPoint[0] = x;
  talvosys.currentPoint[1] = y;
  talvosys.currentPoint[2] = z;
}

void takeStepPoint(float* slot, float x, float y, float z) {
  slot[0] = talvosys.currentPoint[0] = x;
  slot[1] = talvosys.currentPoint[1] = y;
  slot[2] = talvosys.currentPoint[2] = z;
}

short promptFirstStep(Widget widget, short command) {
  global_times = 1;
  showStepPrompt(widget, command);
  return -1;
}

short startSteps(Widget widget, short command) {
  talvosys.rubberBandOn = 0;
  return promptFirstStep(widget, command);
}

void startNextRound(Widget widget, short command, bool singleEntry) {
  if (singleEntry) {
    selectreset();
    global_times = 1;
  } else {
    global_times = 2;
  }
  talvosys.rubberBandOn = 0;
  showStepPrompt(widget, command);
}

void endSteps() {
  qm_Info(0, "", "");
  talvosys.rubberBandOn = 0;
}

void endStepsPoppingForm() {
  talvosys.rubberBandOn = 0;
  pushpopxorform(1);
  qm_Info(0, "", "");
}
