// Stand-ins for the display-list pipeline until it is built: nothing is
// drawn, no pick file is open and no model line reaches the screen.
#include "command_handlers.h"
#include "surface_writers.h"
#include "view_geometry.h"

#include "qm_trace.h"
#include "qm_window_layout.h"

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
