// Start and end of the drawing work. The start prepares the command and
// display state, opens the unnamed new drawing and, after a run that ended
// without saving, requests the restore command; the end draws a closing
// curtain of black lines over the drawing area, then closes the drawing's
// files and removes the work files.
#include "command_dispatch.h"
#include "command_handlers.h"
#include "command_numbers.h"
#include "display_list.h"
#include "drawing_files.h"
#include "drawing_management.h"

#include "qm_colour_functions.h"
#include "qm_display_records.h"
#include "qm_drawing.h"
#include "qm_frame.h"
#include "qm_kernel_arrays.h"
#include "qm_messages.h"
#include "qm_startup.h"
#include "qm_system.h"
#include "qm_trace.h"
#include "qm_window_layout.h"

#include <algorithm>
#include <utility>
#include <vector>

Widget sh_layertool = nullptr;

namespace {

struct DrawingWorkSteps {
  std::vector<DrawingWorkStep> starts, ends;
};
DrawingWorkSteps& drawingWorkSteps() {
  static DrawingWorkSteps added;
  return added;
}

void runDrawingWorkStarts() {
  for (DrawingWorkStep start : drawingWorkSteps().starts) start();
}
void runDrawingWorkEnds() {
  for (DrawingWorkStep end : drawingWorkSteps().ends) end();
}

constexpr std::int32_t kCurtainStep = 3;
constexpr int kClearedRecentSlots = 9;
// Registry entries of the parameter dialogs that the start empties.
constexpr std::pair<int, int> kEmptiedDialogSlots[] = {{1, 1}, {18, 24}, {26, 32}};

void emptyParameterDialogSlots() {
  for (const auto& [first, last] : kEmptiedDialogSlots)
    for (int slot = first; slot <= last; ++slot) dialflag[slot] = ParameterDialogSlot{nullptr, 0};
}

// The recent-command list lives as long as the program: cleared once.
void clearRecentCommandsOnce() {
  static bool cleared = false;
  if (cleared) return;
  cleared = true;
  CommandDispatchState& state = commandDispatchState();
  state.recentIndex = 0;
  std::fill_n(state.recent, kClearedRecentSlots, short{0});
}

// A vertical black line every third pixel across the drawing area; each
// line is set anew because drawing clips the segment in place.
void drawClosingCurtain(Widget widget) {
  if (widget == nullptr || toclip == nullptr || talvosys.drawingWidth <= 0) return;
  const std::uint32_t black = fn_getcolor("Black");
  for (std::int32_t x = 0; x <= talvosys.drawingWidth; x += kCurtainStep) {
    ScreenSegment& segment = *toclip;
    segment = ScreenSegment{};
    segment.color = black;
    segment.lineType = 1;
    segment.width = 1;
    segment.pen = 1;
    segment.x1 = segment.x2 = x;
    segment.y2 = talvosys.drawingHeight;
    qmCAD_DrawLine2D(widget, 0, 2, 0);
  }
  qmGL_FlushAndShowDrawingPlane(false);
}

}  // namespace

bool addDrawingWorkSteps(DrawingWorkStep start, DrawingWorkStep end) {
  drawingWorkSteps().starts.push_back(start);
  drawingWorkSteps().ends.push_back(end);
  return true;
}

void InitialCADSequence(Widget topLevel) {
  ctrace(0, "load_*_ini OK => load_layer_ini...");
  functionloadlayerini_short(topLevel, "");
  runDrawingWorkStarts();
  emptyParameterDialogSlots();
  ctrace(0, "GetScreenParameter:OK");
  getclip2boxparameters();

  talvosys.cursorForm = 1;
  talvosys.cursorScreenX = static_cast<std::int16_t>(talvosys.drawingWidth >> 1);
  talvosys.cursorScreenY = static_cast<std::int16_t>(talvosys.drawingHeight >> 1);
  global_disableCursorCatch = 0;
  sh_layertool = nullptr;

  tidyDrawingFolders();
  ctrace(0, "FileNew:..");
  filenew(qmWidget_TopLevel);
  ctrace(0, "FileNew:OK");

  ctrace(0, "CheckFormerInterupt:..");
  if (proofcheckfile() != 0) {
    // The first event starts the restore question.
    global_KommandoModus = cmd::RestoreJob;
    ctrace(1, "CheckFormerInterupt: detect former interrupt");
  } else {
    ctrace(0, "CheckFormerInterupt:OK");
  }
  clearRecentCommandsOnce();

  qmCAD_DisplayDrawing(qmWidget_DrawingArea, 1);
  qm_Info(0, "", "");
}

void FinishCADSequence(Widget widget) {
  runDrawingWorkEnds();
  drawClosingCurtain(widget);
  CloseTalvoFileSystem(widget);
  ctrace(0, "FinishCADSequence: Zeichnungsdateien geschlossen");
}
