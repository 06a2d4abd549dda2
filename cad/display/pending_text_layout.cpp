// Stand-ins for the text layout and the text attribute builder of the
// display pipeline until they are built: a text box of one size per
// character, and the attribute text printed from the text record.
#include "display_list.h"
#include "entity_writers.h"

#include "../model/entity_append.h"

#include "qm_display_records.h"
#include "qm_kernel_arrays.h"
#include "qm_strings.h"
#include "qm_trace.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string>
#include <string_view>

namespace {

constexpr long kAttributeBufferSize = 65535;

// Appends to a buffer of fixed size, cut (and always NUL-terminated) like
// snprintf; numbers after the first are set off by a blank.
class AttributeWriter {
 public:
  AttributeWriter(char* buffer, long size) : at_(buffer), end_(buffer + size - 1) { *at_ = '\0'; }

  void text(std::string_view part) {
    const std::size_t room = static_cast<std::size_t>(end_ - at_);
    const std::size_t count = std::min(part.size(), room);
    std::memcpy(at_, part.data(), count);
    at_ += count;
    *at_ = '\0';
  }
  void field(const char* key, const char* value, std::size_t size) {
    text(key);
    text(std::string_view(value, strnlen(value, size)));
  }
  // "%g" of the value promoted to double.
  void number(float value) {
    char digits[32];
    const auto done = std::to_chars(digits, digits + sizeof digits, static_cast<double>(value),
                                    std::chars_format::general, 6);
    separate();
    text(std::string_view(digits, static_cast<std::size_t>(done.ptr - digits)));
  }
  void integer(long value) {
    char digits[24];
    const auto done = std::to_chars(digits, digits + sizeof digits, value);
    separate();
    text(std::string_view(digits, static_cast<std::size_t>(done.ptr - digits)));
  }

 private:
  void separate() {
    if (numbers_++ > 0) text(" ");
  }

  char* at_;
  char* end_;
  int numbers_ = 0;
};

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
  // The numbers as printf's "%g" and "%d" give them, without its cost.
  AttributeWriter out(buffer, kAttributeBufferSize);
  out.text("tb4=");
  out.number(r.height);
  out.integer(r.placementFlag);
  for (const float value : {r.text1Position[0], r.text1Position[1], r.text1Position[2],
                            r.text2Position[0], r.text2Position[1], r.text2Position[2],
                            r.reference1[0], r.reference1[1], r.reference1[2], r.reference2[0],
                            r.reference2[1], r.reference2[2]})
    out.number(value);
  out.integer(r.areaMode);
  out.number(r.areaOffset);
  out.integer(r.alignment);
  out.integer(r.scaleFactor);
  for (const float value : {r.dimensionValue, r.generation3Value, r.lineDistance, g[0], g[1],
                            g[2], g[3], g[4], g[5]})
    out.number(value);
  out.field(";t1=", r.text1, sizeof r.text1);
  out.field(";t2=", r.text2, sizeof r.text2);
  out.field(";fnt=", r.fontName, sizeof r.fontName);
  out.field(";fc=", r.textColorName, sizeof r.textColorName);
  out.field(";fo=", r.outlineColorName, sizeof r.outlineColorName);
  out.field(";fa=", r.areaColorName, sizeof r.areaColorName);
  out.text(";");
  return buffer;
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
