// Stand-ins for the display-list pipeline until it is built: nothing is
// drawn, no pick file is open and no model line reaches the screen.
#include "command_handlers.h"
#include "surface_writers.h"
#include "view_geometry.h"

#include "qm_trace.h"
#include "qm_window_layout.h"
#include "drawing_services.h"
#include "qm_system.h"

void closemousefile() { ctrace(1, "closemousefile: Pickdateien noch nicht verfügbar"); }

void qmCAD_ShowDisplayList(Widget, short) {
  ctrace(1, "qmCAD_ShowDisplayList: Anzeigeliste noch nicht verfügbar");
}

void qmCAD_RemoveFromDisplayList(Widget, long) {
  ctrace(1, "qmCAD_RemoveFromDisplayList: Anzeigeliste noch nicht verfügbar");
}

void SyncModellLines() {
  static bool traced = false;
  if (!traced) ctrace(1, "SyncModellLines: Anzeigeliste noch nicht verfügbar");
  traced = true;
}

short getpicindexheader() {
  // The header stays as it is in memory.
  ctrace(1, "getpicindexheader: Anzeigeliste noch nicht verfügbar");
  return 1;
}

short qmCAD_SyncEntry2Model(Widget, short mode) {
  static bool traced = false;
  if (!traced) ctrace(1, "qmCAD_SyncEntry2Model: Anzeigeliste noch nicht verfügbar");
  traced = true;
  return mode == 0 || mode == 1 || mode == 3 || mode == 5 ? -1 : 0;
}

void qmCAD_SyncDisplayList(long, short) {
  static bool traced = false;
  if (!traced) ctrace(1, "qmCAD_SyncDisplayList: Anzeigeliste noch nicht verfügbar");
  traced = true;
}

// Counts the entries it would append, so that commands that take their
// own temporary entries back keep their bookkeeping; nothing is drawn.
void writepiclines(Widget, const char*, short) {
  static bool traced = false;
  if (!traced) ctrace(1, "writepiclines: Anzeigeliste noch nicht verfügbar");
  traced = true;
  if (talvosys.lineRangeEnd >= talvosys.lineRangeStart && talvosys.lineRangeStart > 0)
    talvosys.displayEntryCount += talvosys.lineRangeEnd - talvosys.lineRangeStart + 1;
}

void qmCAD_DisplayDrawing(Widget, short) {
  ctrace(1, "qmCAD_DisplayDrawing: Anzeigeliste noch nicht verfügbar");
}
