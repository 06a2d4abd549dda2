// Editing of the current attribute text: items "<key><values>;" set,
// replaced and erased in `attribut`, whose length lives in `cadindex`, and
// the hatch items of a surface. Keys are found by the readers' search
// (start of the text or right after ";", blanks in front of the key passed
// over) without regard to case. A change that would put ";" or "=" into a
// value or push the text past its field is refused with a notice; the text
// then stays as it was.
#include "geometry.h"

#include "drawing_records.h"
#include "qm_attrib.h"
#include "qm_fields.h"
#include "qm_messages.h"
#include "qm_parameters.h"
#include "qm_strings.h"
#include "qm_trace.h"
#include "qm_translate.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <string_view>

namespace {

constexpr char kDefectiveItem[] = "Das Attribut %s ist defekt.";
constexpr char kAttributeFull[] =
    "[Das Attribut ist voll (%d Zeichen)]: Der Eintrag %s kann nicht mehr angenommen werden.";
constexpr char kSeparatorInValue[] = "Der Wert %s für %s darf weder \";\" noch \"=\" enthalten.";

constexpr long kSurfaceTextSize = 65535;
constexpr std::size_t kNoPlace = std::string_view::npos;

// The text that counts: the first cadindex.attributeLength bytes, never
// past the field or a NUL.
std::string_view currentText() {
  const std::int32_t length = std::clamp(cadindex.attributeLength, 0, kMaxAttributeLength);
  return qm_field::within(attribut, static_cast<std::size_t>(length));
}

std::string_view withoutTrailingBlanks(std::string_view text) {
  const std::size_t last = text.find_last_not_of(' ');
  return text.substr(0, last == kNoPlace ? 0 : last + 1);
}

std::string_view withoutLeadingBlanks(const char* text) {
  const std::string_view value = qm_field::orEmpty(text);
  const std::size_t first = value.find_first_not_of(' ');
  return first == kNoPlace ? std::string_view() : value.substr(first);
}

// Shown in the status line and traced as a warning.
void noticeRefusal(const char* text) {
  qm_Info(1, "", text);
  ctrace(1, text);
}

// The values without leading blanks, joined by single blanks; false (after
// the notice) when one of them holds ";" or "=".
bool joinValues(const char* key, std::initializer_list<const char*> values, std::string& out) {
  out.clear();
  bool first = true;
  for (const char* raw : values) {
    const std::string_view value = withoutLeadingBlanks(raw);
    if (value.find_first_of(";=") != kNoPlace) {
      noticeRefusal(_gtprintf(kSeparatorInValue, std::string(value).c_str(), key));
      return false;
    }
    if (!first) out += ' ';
    out += value;
    first = false;
  }
  return true;
}

// Stores the text and its length; refused (false, after the notice) when
// it would pass the field.
bool storeText(const std::string& text, const char* key) {
  if (text.size() > static_cast<std::size_t>(kMaxAttributeLength)) {
    noticeRefusal(_gtprintf(kAttributeFull, static_cast<int>(kAttributeTextSize), key));
    return false;
  }
  qm_field::fillTerminated(attribut, text);
  cadindex.attributeLength = static_cast<std::int32_t>(text.size());
  return true;
}

// Where the key's item starts and its closing ";" (kNoPlace when missing).
struct ItemPlace {
  std::size_t key = kNoPlace;
  std::size_t end = kNoPlace;
};

ItemPlace findItem(std::string_view text, const char* key) {
  ItemPlace place;
  place.key = qm_FindAttributeItem(text, key, true);
  if (place.key != kNoPlace) place.end = text.find(';', place.key + 1);
  return place;
}

bool usableKey(const char* key) { return key != nullptr && *key != '\0'; }

// The item rewritten with the joined values; the text from its ";" on stays.
short replaceFound(std::string_view text, const ItemPlace& place, const char* key,
                   const std::string& values) {
  std::string changed(withoutTrailingBlanks(text.substr(0, place.key)));
  changed += key;
  changed += values;
  changed += text.substr(place.end);
  return storeText(changed, key) ? -1 : 0;
}

short replaceItem(const char* key, std::initializer_list<const char*> values) {
  if (!usableKey(key)) return 0;
  const std::string_view text = currentText();
  const ItemPlace place = findItem(text, key);
  if (place.key == kNoPlace || place.end == kNoPlace) return 0;
  std::string joined;
  if (!joinValues(key, values, joined)) return 0;
  return replaceFound(text, place, key, joined);
}

short setItem(const char* key, std::initializer_list<const char*> values) {
  if (!usableKey(key)) return 0;
  std::string joined;
  if (!joinValues(key, values, joined)) return 0;
  const std::string_view text = currentText();
  const ItemPlace place = findItem(text, key);
  if (place.key != kNoPlace && place.end != kNoPlace) return replaceFound(text, place, key, joined);
  if (place.key != kNoPlace) {
    ctrace(1, _gtprintf(kDefectiveItem, b_ucase_str(std::string(text).c_str())));
    return 0;
  }
  std::string changed(withoutTrailingBlanks(text));
  changed += key;
  changed += joined;
  changed += ';';
  return storeText(changed, key) ? -1 : 0;
}

// The symbol directory or name of a symbol hatch; empty for other hatch
// modes and for a text that would break the attribute text.
std::string symbolText(const HatchParameters& hatch, const char* field, std::size_t size) {
  if (hatch.Hatch_AutoMode != 2 && hatch.Hatch_AutoMode != 3) return {};
  std::string text = qm_field::text(field, size);
  if (text.find_first_of(";=") != std::string::npos) return {};
  return text;
}

const HatchParameters& hatchSettings() {
  static const HatchParameters kNone{};
  return zeichnung.hatchParameters != nullptr ? *zeichnung.hatchParameters : kNone;
}

}  // namespace

short functionsetattribut_short(const char* key, const char* value) {
  return setItem(key, {value});
}

short functionsetattribut3_short(const char* key, const char* value1, const char* value2,
                                 const char* value3) {
  return setItem(key, {value1, value2, value3});
}

short functionaktualisierungattribut1_short(const char* key, const char* value) {
  return replaceItem(key, {value});
}

short functionaktualisierungattribut2_short(const char* key, const char* value1,
                                            const char* value2) {
  return replaceItem(key, {value1, value2});
}

short functionaktualisierungattribut3_short(const char* key, const char* value1, const char* value2,
                                            const char* value3) {
  return replaceItem(key, {value1, value2, value3});
}

short functioneraseattribut_short(const char* key) {
  if (!usableKey(key)) return 0;
  const std::string_view text = currentText();
  const ItemPlace place = findItem(text, key);
  if (place.key == kNoPlace || place.end == kNoPlace) return 0;
  std::string changed(withoutTrailingBlanks(text.substr(0, place.key)));
  changed += text.substr(place.end + 1);
  return storeText(changed, key) ? -1 : 0;
}

void parseattribut(const char* text, float* first, float* second) {
  const std::string value = qm_field::trimmedBlanks(text);
  const std::size_t blank = value.find(' ');
  if (blank == kNoPlace) return;
  *first = static_cast<float>(std::strtod(value.substr(0, blank).c_str(), nullptr));
  *second = static_cast<float>(std::strtod(value.c_str() + blank + 1, nullptr));
}

char* GenAdditionalSurfAtribs(Widget) {
  const HatchParameters& hatch = hatchSettings();
  char* text = qm_TempMemory("GenAdditionalSurfAtribs", kSurfaceTextSize);
  std::snprintf(text, kSurfaceTextSize,
                "nclw=%s;hm=%d;hom=%d;ho=%g;hd=%g;ha=%g;hg=%d;ht=%d;hc=%d;hw=%d;hh=%s;sf=%g;"
                "sp=%s;sn=%s;",
                zeichnung.surfaceAttributeFlag != 0 ? "1" : "0", hatch.Hatch_AutoMode,
                hatch.Hatch_Offset, hatch.offsetFactor, hatch.Hatch_Size, hatch.Hatch_Angle,
                static_cast<std::int8_t>(hatch.alignment), hatch.Hatch_Linetype, hatch.Hatch_Pen,
                hatch.Hatch_Width,
                qm_field::text(hatch.Hatch_OutlineColor).c_str(),
                hatch.Symbolhatch_Factor,
                symbolText(hatch, hatch.libraryDir, sizeof hatch.libraryDir).c_str(),
                symbolText(hatch, hatch.symbolName, sizeof hatch.symbolName).c_str());
  return text;
}

short ChangeAdditionalSurfAtribs(Widget) {
  const HatchParameters& hatch = hatchSettings();
  const auto number = [](double value) { return std::string(_gtprintf(" %.8g", value)); };
  const std::string colour = qm_field::text(hatch.Hatch_OutlineColor);
  const std::string path = symbolText(hatch, hatch.libraryDir, sizeof hatch.libraryDir);
  const std::string name = symbolText(hatch, hatch.symbolName, sizeof hatch.symbolName);
  const struct {
    const char* key;
    std::string value;
  } items[] = {
      {"hm=", number(hatch.Hatch_AutoMode)},
      {"hom=", number(hatch.Hatch_Offset)},
      {"ho=", number(hatch.offsetFactor)},
      {"hd=", number(hatch.Hatch_Size)},
      {"ha=", number(hatch.Hatch_Angle)},
      {"hg=", number(static_cast<std::int8_t>(hatch.alignment))},
      {"ht=", number(hatch.Hatch_Linetype)},
      {"hc=", number(hatch.Hatch_Pen)},
      {"hw=", number(hatch.Hatch_Width)},
      {"hh=", colour},
      {"sf=", number(hatch.Symbolhatch_Factor)},
      {"sp=", path},
      {"sn=", name},
  };
  short result = 0;
  for (const auto& item : items) result = functionsetattribut_short(item.key, item.value.c_str());
  return result;
}
