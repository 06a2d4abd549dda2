// Stand-in for the font choice until the render table is built: the tags
// are the final ones, so compound strings made now keep their fonts.
#include "qm_fonts.h"
#include "qm_trace.h"

namespace {

char normalFontTag[] = "FontNormal";
char boldFontTag[] = "FontBold";

void traceFontStandInOnce() {
  static bool traced = false;
  if (traced) return;
  traced = true;
  ctrace(1, "qm_GetNormalFont/qm_GetBoldFont: Schriftauswahl noch nicht verfügbar");
}

}  // namespace

char* qm_GetNormalFont() {
  traceFontStandInOnce();
  return normalFontTag;
}

char* qm_GetBoldFont() {
  traceFontStandInOnce();
  return boldFontTag;
}
