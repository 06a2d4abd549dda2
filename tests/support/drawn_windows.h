// Test support for picks on a drawn drawing: the readers of the drawing's
// records after flushing, and window 1 to 4 in plan at 20 pixels to the
// metre with the origin in their centres, pick radius 19 pixels.
#pragma once

#include "drawing_fixture.h"
#include "drawing_test.h"
#include "talvo_test.h"

#include "command_dispatch.h"
#include "qm_answers.h"
#include "qm_frame.h"

#include "view_geometry.h"
#include "display_list.h"
#include "qm_kernel_arrays.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_vdisk.h"
#include "qm_window_records.h"

#include <cstdio>
#include <string>

namespace talvo_test {

inline Bytes drawingData(const std::string& dir, const std::string& name = "plan") {
  vdisk_fflushall();
  return readBytes(dir + "/" + name + ".ddd");
}
inline FixtureIndexRecord drawingRecord(const std::string& dir, long n,
                                        const std::string& name = "plan") {
  vdisk_fflushall();
  return parseIndexRecord(readBytes(dir + "/" + name + ".iii"), n);
}
inline FixtureLine drawingLine(const std::string& dir, long n) {
  return parseLine(drawingData(dir), static_cast<std::size_t>(drawingRecord(dir, n).dataOffset));
}
inline FixtureArc drawingArc(const std::string& dir, long n) {
  return parseArc(drawingData(dir), static_cast<std::size_t>(drawingRecord(dir, n).dataOffset));
}

// The pick settings and the four windows in plan; window 1 current.
inline void planWindowsForPicking() {
  talvosys.pickRecordSwitch = 1;
  talvosys.LINES_PER_EVENT = 10000;
  talvosys.singleWindow = 0;
  talvosys.matrixLevel = 0;
  talvosys.nestingLevel = 0;
  talvosys.screenWidth = 1280;
  zeichnung.Cursor_Focus = 0.015f;
  zeichnung.helpLinesShown = 1;
  zeichnung.helpLinesOnly = 0;
  zeichnung.hiddenLayersPassive = 0;
  zeichnung.LineLength_DisplayLimit = 0;
  zeichnung.OPENGL_Line_Opaque = 1;
  layersetall(1);
  for (short w = 1; w <= 4; ++w) {
    zeichnung.currentWindow = w;
    fenster[w].viewNumber = kViewPlan;
    fenster[w].perspective = 0;
    objektmatrix(0, 0, 0);
    fenster[w].scale = 20;
    fenster[w].offsetX = fenster[w].centerX;
    fenster[w].offsetY = fenster[w].centerY;
  }
  zeichnung.currentWindow = 1;
}

// The pick pixel of window 1 at the model position (x, y).
inline void pickAtModel(float x, float y) {
  const WindowRecord& w = fenster[1];
  talvosys.pickScreenX = static_cast<std::int16_t>(w.offsetX + x * w.scale);
  talvosys.pickScreenY = static_cast<std::int16_t>(w.offsetY + y * w.scale);
}

// Commands driven through the dispatch's phase functions on a new drawing
// with its display list in window 1 of planWindowsForPicking: black
// outlines, pen, width and line type 1 on layer 1, circles in 36 steps, no
// automatic solids, no dialogs, Shift held (no "Richtig?"), the answer
// queue emptied around each test.
class PickedCommandTest : public WindowDrawingTest {
 protected:
  void SetUp() override {
    WindowDrawingTest::SetUp();
    planWindowsForPicking();
    std::snprintf(zeichnung.OutlineColor, sizeof zeichnung.OutlineColor, "%s", "black");
    std::snprintf(zeichnung.Surface_FillColor, sizeof zeichnung.Surface_FillColor, "%s",
                  "grey90");
    zeichnung.Line_Pen = zeichnung.Line_Width = zeichnung.LineType = 1;
    zeichnung.Layer = 1;
    zeichnung.Solid_AutoMode = 0;
    zeichnung.Circle_Steps = 36;
    talvosys.Use_QueryBox = 1;
    Modul_DialogFlag = 0;
    global_KommandoModus = 0;
    open();
    openDisplayList();
    qm_ClearAnswers();
    qm_ForceShiftState(1);
  }
  void TearDown() override {
    qm_ForceShiftState(-1);
    global_KommandoModus = 0;
    WindowDrawingTest::TearDown();
  }

  static void start(short command) {
    global_KommandoModus = command;
    initmaincommand(nullptr, command, 0, 0, 0, 0);
  }
  // A point at the model position, picked at its pixel.
  static void point(short command, float x, float y, float z) {
    pickAtModel(x, y);
    domaincommand(nullptr, command, x, y, z, kPointGiven);
  }
  static void end(short command) { releasemaincommand(nullptr, command, 0, 0, 0, 0); }
};

}  // namespace talvo_test
