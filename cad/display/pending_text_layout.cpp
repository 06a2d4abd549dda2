// Stand-ins for the text layout and the text attribute builder of the
// display pipeline until they are built: a text box of one size per
// character, and the attribute text printed from the text record.
#include "entity_writers.h"

#include "qm_display_records.h"
#include "qm_fields.h"
#include "qm_kernel_arrays.h"
#include "qm_strings.h"
#include "qm_trace.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr long kAttributeBufferSize = 65535;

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

char* CreateDimTextAttributString(const TextRecord* record) {
  static bool traced = false;
  traceOnce(traced, "CreateDimTextAttributString: Textattribute als Platzhalter");
  char* buffer = qm_TempMemory("CreateDimTextAttributString", kAttributeBufferSize);
  if (record == nullptr) return buffer;
  const TextRecord& r = *record;
  const float* g = r.generation4Values;
  std::snprintf(buffer, kAttributeBufferSize,
                "tb4=%g %d %g %g %g %g %g %g %g %g %g %g %g %g %d %g %d %d %g %g %g %g %g %g %g "
                "%g %g;t1=%s;t2=%s;fnt=%s;fc=%s;fo=%s;fa=%s;",
                r.height, r.placementFlag, r.text1Position[0], r.text1Position[1],
                r.text1Position[2], r.text2Position[0], r.text2Position[1], r.text2Position[2],
                r.reference1[0], r.reference1[1], r.reference1[2], r.reference2[0],
                r.reference2[1], r.reference2[2], r.areaMode, r.areaOffset, r.alignment,
                r.scaleFactor, r.dimensionValue, r.generation3Value, r.lineDistance, g[0], g[1],
                g[2], g[3], g[4], g[5], qm_field::text(r.text1).c_str(),
                qm_field::text(r.text2).c_str(),
                qm_field::text(r.fontName).c_str(),
                qm_field::text(r.textColorName).c_str(),
                qm_field::text(r.outlineColorName).c_str(),
                qm_field::text(r.areaColorName).c_str());
  return buffer;
}
