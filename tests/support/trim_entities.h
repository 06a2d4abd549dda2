// Test support for the trim and fillet tests: the entities they work on,
// each written in an undo frame of its own to the target drawing.
#pragma once

#include "construction_commands.h"
#include "display_list.h"
#include "drawing_records.h"
#include "entity_writers.h"

#include <cstdint>

namespace talvo_test {

// A line entity on `layer` with a look of its own (red, fill blue, pen 3,
// line type 2, width 2) and the attribute text "te=kante;".
inline long trimLine(float x1, float y1, float z1, float x2, float y2, float z2,
                     short layer = 1) {
  qmCAD_SyncEntry2Model(nullptr, kSyncMark);
  cadindex.applicationType = APPLICATION_NORMAL;
  const long n = functionaddnewline_lng(x1, y1, z1, x2, y2, z2, layer, "red", "blue", 3, 2, 2,
                                        "te=kante;");
  qmCAD_SyncEntry2Model(nullptr, kSyncDraw);
  return n;
}

// The square (0,0,0), (4,0,0), (4,4,0), (0,4,0) as a surface.
inline long trimSquare() {
  const float c[4][3] = {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}};
  qmCAD_SyncEntry2Model(nullptr, kSyncMark);
  const long n = _doPolyQuad(nullptr, 255, c[0], c[1], c[2], c[3], "");
  qmCAD_SyncEntry2Model(nullptr, kSyncDraw);
  return n;
}

}  // namespace talvo_test
