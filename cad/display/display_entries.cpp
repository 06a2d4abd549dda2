// The current records of the display list, for the callers above it.
#include "display_entries.h"
#include "drawing_services.h"

#include "qm_display_records.h"

// Gives callers the shared current line, surface and text records by reference, and saves current
// records around work that overwrites them: mode 0 copies index and line out, any other mode
// copies them back.
DisplayLineRecord& currentLineRecord() { return picline; }
DisplaySurfaceRecord& currentSurfaceRecord() { return picsurf; }
TextRecord& currentTextRecord() { return pictext; }

HeldSurfaceRecord::HeldSurfaceRecord() { qmCAD_PushPopPicsurf(&picsurf, 0); }
HeldSurfaceRecord::~HeldSurfaceRecord() { qmCAD_PushPopPicsurf(&picsurf, 1); }

void pushPopCurrentDisplayEntry(DisplayIndexRecord* index, DisplayLineRecord* line, short mode) {
  qmCAD_PushPopPicsurf(&picsurf, mode);
  if (mode == 0) {
    *index = picindex;
    *line = picline;
  } else {
    picindex = *index;
    picline = *line;
  }
}
