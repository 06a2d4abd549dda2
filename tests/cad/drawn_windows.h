// Test support for picks on a drawn drawing: the readers of the drawing's
// records after flushing, and window 1 to 4 in plan at 20 pixels to the
// metre with the origin in their centres, pick radius 19 pixels.
#pragma once

#include "drawing_fixture.h"
#include "talvo_test.h"

#include "view_geometry.h"
#include "display_list.h"
#include "qm_kernel_arrays.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_vdisk.h"
#include "qm_window_records.h"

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

}  // namespace talvo_test
