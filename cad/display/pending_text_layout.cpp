// Stand-ins for the text layout of the display pipeline until it is built:
// a text box of one size per character; nothing drawn.
#include "display_list.h"
#include "entity_writers.h"

#include "../model/entity_append.h"

#include "qm_display_records.h"
#include "qm_kernel_arrays.h"
#include "qm_strings.h"
#include "qm_trace.h"

#include <cstring>
#include <string>

namespace {

// Runs once per text written: each stand-in says so at its first call only.
void traceOnce(bool& traced, const char* text) {
  if (traced) return;
  traced = true;
  ctrace(1, text);
}

}  // namespace

void text2dtext(char* text, float x, float y, float, float, float glyphScale) {
  static bool traced = false;
  traceOnce(traced, "text2dtext: Textlayout noch nicht verfügbar; Breite je Zeichen eine Größe");
  const float characters = text != nullptr ? static_cast<float>(std::strlen(text)) : 0.0f;
  dtext.originX = x;
  dtext.originY = y;
  dtext.minX = x;
  dtext.maxX = x + characters * glyphScale;
  dtext.minY = y;
  dtext.maxY = y + glyphScale;
}

// Texts on screen: nothing is drawn until the text output is built.
std::uint8_t CalculateTextPosition(char*, float, float, float, float*, float*, float*, float*,
                                   float*, float*) {
  static bool traced = false;
  traceOnce(traced, "CalculateTextPosition: Texte auf dem Bildschirm noch nicht verfügbar");
  return 0;
}

void qmCAD_DrawText(Widget, float, float, char*, float, float, float, short, ArrayDescriptor*,
                    std::int32_t*, short) {
  static bool traced = false;
  traceOnce(traced, "qmCAD_DrawText: Texte auf dem Bildschirm noch nicht verfügbar");
}
