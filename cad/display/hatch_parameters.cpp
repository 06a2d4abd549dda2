// The hatch items of an attribute text ("hm=", "ho=", "hd=", ..., "sn=")
// read into a hatch-parameter record: by the display-list writer for every
// surface, and by the take-over of an entity's parameters.
#include "surface_display.h"

#include "qm_attrib.h"
#include "qm_parameters.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {
namespace hatch_items {

using Value = std::array<char, QM_ATTRIBUTE_SIZE>;

// Integers are read with base 10 and kept in the field's width.
template <typename Field>
void readInteger(const char* text, const char* key, Field& field) {
  Value value{};
  if (qmCAD_GetAtrib1V(text, key, value.data()) != 0)
    field = static_cast<Field>(std::strtol(value.data(), nullptr, 10));
}

void readReal(const char* text, const char* key, float& field) {
  Value value{};
  if (qmCAD_GetAtrib1V(text, key, value.data()) != 0)
    field = std::strtof(value.data(), nullptr);
}

// A text field padded with blanks to its whole width (a fixed string).
template <std::size_t N>
void readText(const char* text, const char* key, char (&field)[N]) {
  Value value{};
  if (qmCAD_GetAtrib1V(text, key, value.data()) == 0) return;
  const std::size_t length = std::min(std::strlen(value.data()), N);
  std::memcpy(field, value.data(), length);
  std::memset(field + length, ' ', N - length);
}

}  // namespace hatch_items
}  // namespace

bool qmCAD_GetHatchParameterFromAttribut(Widget, const char* attribute,
                                         HatchParameters** record) {
  using namespace hatch_items;
  if (record == nullptr || *record == nullptr) return false;
  HatchParameters& hatch = **record;
  hatch.Hatch_AutoMode = 0;
  if (attribute == nullptr) return false;
  Value mode{};
  if (qmCAD_GetAtrib1V(attribute, "hm=", mode.data()) == 0) return false;
  hatch.Hatch_AutoMode = static_cast<std::int16_t>(std::strtol(mode.data(), nullptr, 10));
  const int kind = hatch.Hatch_AutoMode;
  if (kind < 1 || kind > 3) return true;
  readInteger(attribute, "hom=", hatch.Hatch_Offset);
  readReal(attribute, "ho=", hatch.offsetFactor);
  readReal(attribute, "hd=", hatch.Hatch_Size);
  readReal(attribute, "ha=", hatch.Hatch_Angle);
  readInteger(attribute, "hg=", hatch.alignment);
  readInteger(attribute, "ht=", hatch.Hatch_Linetype);
  readInteger(attribute, "hc=", hatch.Hatch_Pen);
  readInteger(attribute, "hw=", hatch.Hatch_Width);
  readText(attribute, "hh=", hatch.Hatch_OutlineColor);
  readReal(attribute, "sf=", hatch.Symbolhatch_Factor);
  if (kind == 2 || kind == 3) {
    readText(attribute, "sp=", hatch.libraryDir);
    readText(attribute, "sn=", hatch.symbolName);
  }
  return true;
}
