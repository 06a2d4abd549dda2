// Commands 69 (cut, keep one side) and 70 (cut through): the entry or the
// selection, three plane points and for 69 a direction point; then every
// selected entry is replaced by its pieces in one undo step.
#include <cmath>
#include <cstdint>

#include "command_handlers.h"
#include "command_numbers.h"
#include "construction_commands.h"
#include "cursor_geometry.h"
#include "cut_tables.h"
#include "display_list.h"
#include "drawing_files.h"
#include "drawing_records.h"
#include "geometry.h"
#include "picking.h"
#include "selection.h"
#include "talvo_commands.h"
#include "view_geometry.h"
#include "qm_frame.h"
#include "qm_messages.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_widgets.h"

namespace {

// State of new_cutentity between its calls.
struct CutCommand {
  // Step the command returns to when the three points give no plane: 1 when an entry must be
  // picked first, 2 when a selection was there at the start.
  short startStep = 1;
  // Nonzero when the command had to pick its own entry. It then also clears that selection, after
  // the cut and at the end; a selection the user brought along stays.
  std::uint16_t answer = 0;
  float p1[3] = {}, p2[3] = {}, p3[3] = {}, q[3] = {};
  // Plane a*x + b*y + c*z + d = 0, filled by the third point and read again when the direction
  // point of command 69 arrives in a later call.
  double a = 0, b = 0, c = 0, d = 0;
};
CutCommand cutState;

// Switches the rubber band off before showing the prompt. Steps that draw a line from the last
// point therefore call showStepPrompt directly.
void showCutPrompt(Widget widget, short command) {
  talvosys.rubberBandOn = 0;
  showStepPrompt(widget, command);
}

// Cuts every selected entry on a visible layer with the stored plane. The side is a local copy, so
// the sign changes made in komplexsoliddo end with this call.
void runCut(Widget widget, short command, short side) {
  talvosys.cutMode = kCutModeCommand;
  qmCAD_SyncEntry2Model(widget, kSyncMark);
  {
    const WaitingCursorScope waiting(widget);
    // The count is taken before the first cut, so pieces that are added behind it are not cut
    // again by the same loop.
    const long records = functiongetmaxrecords_lng();
    // 0 keeps just the given side, -1 makes komplexsoliddo cut each entry a second time for the
    // other side.
    const short bothSides = command == cmd::CutRemove ? 0 : -1;
    const short on = -1, off = 0;
    for (long n = 1; n <= records; ++n) {
      if (functionreadindex_short(&n) == 0 || zeichnung.layerVisible[cadindex.layer] == 0 ||
          IsGrouped(cadindex.flags) == 0)
        continue;
      const auto record = static_cast<std::int32_t>(n);
      komplexsoliddo(widget, &record, bothSides, &side, &cutState.a, &cutState.b, &cutState.c,
                     &cutState.d, &on, &on, &on, &off);
    }
  }
  qmCAD_SyncEntry2Model(widget, kSyncDraw);
  global_KommandoModus = 0;
  if (cutState.answer != 0) selectreset();
  showCutPrompt(widget, command);
}

// Takes one clicked point for the current step in global_times. A failed pick returns without
// changing the step, so the user can simply click again.
void cutStep(Widget widget, short command, float x, float y, float z) {
  switch (global_times) {
    case 1: {
      std::int32_t record = 0;
      if (remoteindicateentity_short(widget, &record, x, y, z, "", "", -1) == 0) return;
      // The old selection is dropped first, so a repeated pick replaces the earlier entry instead
      // of adding to it.
      qmCAD_InitSelection(widget);
      qmCAD_SelectEntity(widget, record, 1, 1);
      global_times = 2;
      showCutPrompt(widget, command);
      return;
    }
    case 2:
      takeStepPoint(cutState.p1, x, y, z);
      global_times = 3;
      talvosys.rubberBandOn = 1;
      showStepPrompt(widget, command);
      return;
    case 3:
      takeStepPoint(cutState.p2, x, y, z);
      global_times = 4;
      showStepPrompt(widget, command);
      return;
    case 4: {
      takeStepPoint(cutState.p3, x, y, z);
      const float* p1 = cutState.p1;
      const float* p2 = cutState.p2;
      const float* p3 = cutState.p3;
      // Three points on one line, such as (0,0,0), (1,0,0) and (2,0,0), define no plane; the
      // points are then asked for again from the start step.
      if (functionplaneparameter_short(&cutState.a, &cutState.b, &cutState.c, &cutState.d, &p1[0],
                                       &p1[1], &p1[2], &p2[0], &p2[1], &p2[2], &p3[0], &p3[1],
                                       &p3[2]) == 0) {
        qm_InfoWait(4, "", "Die Ebene ist nicht definiert.");
        global_times = cutState.startStep;
        showCutPrompt(widget, command);
        return;
      }
      if (command == cmd::CutRemove) {
        global_times = 5;
        showCutPrompt(widget, command);
        return;
      }
      // Cutting through keeps both halves, so the starting side does not matter.
      runCut(widget, command, 1);
      return;
    }
    default: {
      takeStepPoint(cutState.q, x, y, z);
      // The sign tells the side of the plane. With a = b = 0, c = 1, d = -5, a point at z = 8
      // gives 3 and side 1, one at z = 2 gives -3 and side -1.
      const auto s = static_cast<float>(cutState.a * x + cutState.b * y + cutState.c * z + cutState.d);
      if (std::fabs(s) < 0.00001F) {
        qm_InfoWait(4, "", "Der Richtungspunkt darf nicht in der Schnittebene liegen.");
        // Back to the third point: p1 and p2 stay valid, and a new p3 gives a new plane.
        global_times = 4;
        showCutPrompt(widget, command);
        return;
      }
      runCut(widget, command, s > 0 ? 1 : -1);
    }
  }
}

}  // namespace

// Start returns -1 when the command runs and 0 when manipgrouporentry gives up; the other phases
// return 0.
short new_cutentity(Widget widget, short command, short phase, float x, float y, float z,
                    short pointFlag) {
  if (phase == kPhaseStart) {
    short answer = 0;
    if (manipgrouporentry(widget, &answer) == 0) return 0;
    cutState.answer = static_cast<std::uint16_t>(answer);
    if (answer != 0) {
      selectreset();
      global_times = 1;
    } else {
      global_times = 2;
    }
    cutState.startStep = global_times;
    showCutPrompt(widget, command);
    return -1;
  }
  if (phase == kPhaseStep) {
    const short before = global_times;
    // The range check matters because cutStep treats every step outside 1 to 4 as the direction
    // point.
    if (pointFlag != kPointMotion && global_times >= 1 && global_times <= 5)
      cutStep(widget, command, x, y, z);
    // True just after the second point was taken, not when step 5 falls back to 4. The proposal
    // replaces x, y and z, which the call below then uses.
    if (before == 3 && global_times == 4) {
      // The third point proposed from the view direction.
      GetThirdPlanePositionPoint(1, cutState.p1[0], cutState.p1[1], cutState.p1[2], cutState.p2[0],
                                 cutState.p2[1], cutState.p2[2], &x, &y, &z);
    }
    calcnewxormatrix(global_times, x, y, z, 1.0F, 1.0F, 1.0F, "");
    return 0;
  }
  if (phase == kPhaseEnd) {
    if (cutState.answer != 0) selectreset();
    endSteps();
  }
  return 0;
}
