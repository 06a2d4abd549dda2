// Stand-in for the release of the loaded TrueType fonts until the font
// reader is built; no font is ever loaded before then.
#include "qm_graphics_records.h"
#include "qm_trace.h"

void _qm_FreeFontInfo() {
  ctrace(1, "_qm_FreeFontInfo: TrueType-Schriften noch nicht verfügbar");
}
