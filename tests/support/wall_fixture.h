// A wall as the wall commands leave it in a drawing: its axis (application
// type 2) naming its two side lines (application type 3) in ">we=", which
// the display shows as one outline surface of the axis.
#pragma once

#include "drawing_files.h"
#include "drawing_fixture.h"
#include "drawing_records.h"
#include "entity_writers.h"

#include "qm_parameters.h"

#include <cmath>
#include <cstring>
#include <string>

namespace talvo_test {

// A unit opening written by the entity writers into <folder>/<name>: the
// outline of its hole in the local frame, two lines at y = -0.5 and 0.5.
inline void writeUnitOpening(const std::string& folder, const char* name) {
  killzieldatei(folder.c_str(), name);
  openzieldatei(nullptr, folder.c_str(), name);
  cadindex = IndexRecord{};
  cadindex.applicationType = APPLICATION_NORMAL;
  for (const float y : {-0.5F, 0.5F})
    functionaddnewline_lng(0, y, 0, 1, y, 0, 1, "black", "opaque", 1, 1, 1, "");
  closezieldatei();
  cadfile2z();
}

// Appends axis, side 1 (from the end back, on the left) and side 2 (from
// the start, on the right), each `half` from the axis; the axis's record.
inline long addWall(FixtureDrawing& drawing, float x1, float y1, float x2, float y2, float half) {
  const float length = std::hypot(x2 - x1, y2 - y1);
  const float nx = -(y2 - y1) / length * half, ny = (x2 - x1) / length * half;
  const long axis = drawing.recordCount() + 1;
  drawing.addLine(lineFrom(x1, y1, x2, y2), APPLICATION_WALL,
                  ">we=" + std::to_string(axis + 4) + " " + std::to_string(axis + 5) + ";");
  drawing.addLine(lineFrom(x2 + nx, y2 + ny, x1 + nx, y1 + ny), APPLICATION_WALL_LINE);
  drawing.addLine(lineFrom(x1 - nx, y1 - ny, x2 - nx, y2 - ny), APPLICATION_WALL_LINE);
  return axis;
}

// "plan" of the result tests: a wall 4 long with its width and height
// (">we=" naming its side lines) and a free line 5 above it.
inline FixtureDrawing wallAndAFreeLine() {
  FixtureDrawing drawing;
  drawing.addLine(lineOf({0, 0, 0}, {4, 0, 0}), APPLICATION_WALL,
                  "ww=-0.12 0.12;wz=2.75 2.75;>we=5 6;!W=0;");
  drawing.addLine(lineOf({4, 0.12F, 0}, {0, 0.12F, 0}), APPLICATION_WALL_LINE);
  drawing.addLine(lineOf({0, -0.12F, 0}, {4, -0.12F, 0}), APPLICATION_WALL_LINE);
  drawing.addLine(lineOf({0, 5, 0}, {4, 5, 0}), APPLICATION_NORMAL);
  return drawing;
}

// Four walls round the axis rectangle, counter-clockwise from the bottom
// one: bottom, right, top, left; the bottom wall's axis record (the others
// follow three records apart).
inline long addRoom(FixtureDrawing& drawing, float minX, float minY, float maxX, float maxY,
                    float half) {
  const long bottom = addWall(drawing, minX, minY, maxX, minY, half);
  addWall(drawing, maxX, minY, maxX, maxY, half);
  addWall(drawing, maxX, maxY, minX, maxY, half);
  addWall(drawing, minX, maxY, minX, minY, half);
  return bottom;
}

// The wall settings of the plans the wall command draws in the tests: walls
// 0.24 thick and 2.75 high on their middle line, remnants below 0.25 erased.
inline void useTestWallSettings() {
  zeichnung.Wall_Width = 0.24f;
  zeichnung.Wall_Height = 2.75f;
  zeichnung.Wall_RestLimit = 0.25f;
  std::memcpy(zeichnung.Wall_Alignment, "MI", 2);
}

}  // namespace talvo_test
