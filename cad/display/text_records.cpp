// Text records of the display list: a text's or dimension's attribute
// items unpacked into pictext (holetext, all four generations of the
// "tb" items) and pictext packed back into attribute items.
#include "display_list.h"
#include "drawing_font.h"
#include "drawing_records.h"
#include "entity_writers.h"
#include "view_geometry.h"

#include "qm_attrib.h"
#include "qm_colour_functions.h"
#include "qm_display_records.h"
#include "qm_error.h"
#include "qm_fields.h"
#include "qm_numbers.h"
#include "qm_parameters.h"
#include "qm_strings.h"
#include "qm_system.h"
#include "qm_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Used both for the allocation and for the writer's limit, which must agree. One byte is kept for
// the terminator, so 65534 characters fit.
constexpr long kTextAttributeBufferSize = 65535;

// Appends to a buffer of fixed size, cut (and always NUL-terminated) like
// snprintf; numbers after the first are set off by a blank.
class TextAttributeWriter {
 public:
  // The end pointer marks the last byte, which stays reserved for the terminator, so the size must
  // be at least 1.
  TextAttributeWriter(char* buffer, long size) : at_(buffer), end_(buffer + size - 1) {
    *at_ = '\0';
  }

  // A buffer of 8 bytes takes 7 characters. Once it is full the room is 0 and further calls add
  // nothing.
  void text(std::string_view part) {
    const std::size_t room = static_cast<std::size_t>(end_ - at_);
    const std::size_t count = std::min(part.size(), room);
    std::memcpy(at_, part.data(), count);
    at_ += count;
    *at_ = '\0';
  }
  // The field's text with separators and control characters escaped.
  void field(const char* key, const char* value, std::size_t size) {
    // The key is written unescaped because it brings its own ";" and "=". The value is measured
    // with a bound, so a fixed field filled to its last byte needs no terminator.
    text(key);
    text(convert2ascii(std::string(value, strnlen(value, size)).c_str()));
  }
  // "%g" of the value promoted to double.
  void number(float value) {
    char digits[32];
    // Six significant digits, with a decimal point in every locale: 0.0025 stays "0.0025", 1234567
    // becomes "1.23457e+06".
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
  // The count is not reset, so one writer serves one list of numbers; the first number follows its
  // key without a blank.
  void separate() {
    if (numbers_++ > 0) text(" ");
  }

  char* at_;
  char* end_;
  int numbers_ = 0;
};

// The blank-separated numbers of a "tb" item; numbers beyond the text read
// as 0 (counted from 1).
class TextNumbers {
 public:
  // Runs of blanks count as one separator, so two blanks in a row do not produce an empty number
  // and shift the positions. Other white space does not separate.
  explicit TextNumbers(const char* value) {
    const char* at = value;
    while (*at != '\0') {
      while (*at == ' ') ++at;
      if (*at == '\0') break;
      const char* end = at;
      while (*end != '\0' && *end != ' ') ++end;
      words_.emplace_back(at, end);
      at = end;
    }
  }
  // The test for n >= 1 comes first because n - 1 would wrap around for 0.
  float real(std::size_t n) const {
    return n >= 1 && n <= words_.size() ? std::strtof(words_[n - 1].c_str(), nullptr) : 0.0f;
  }
  // Reads up to the first character that is not a digit, so "12.7" gives 12.
  std::int16_t integer(std::size_t n) const {
    return n >= 1 && n <= words_.size()
               ? static_cast<std::int16_t>(std::strtol(words_[n - 1].c_str(), nullptr, 10))
               : 0;
  }
  // Takes three numbers in a row: n = 9 reads 9, 10 and 11.
  void point(std::size_t n, float* out) const {
    for (std::size_t i = 0; i < 3; ++i) out[i] = real(n + i);
  }

 private:
  std::vector<std::string> words_;
};

// Translates old alignment codes to those with bit 0x80. New codes pass through, so a second call
// changes nothing: 10 becomes 136 and 136 stays. Old codes not listed, 0 among them, become 128.
std::int16_t newAlignment(std::int16_t old) {
  if ((old & 0x80) != 0) return old;
  switch (old) {
    case 1: return 129;
    case 2: return 130;
    case 10: return 136;
    case 11: return 137;
    case 12: return 138;
    case 21: return 133;
    default: return 128;
  }
}

// Gives callers a reference in every case, so they need no null test of their own.
const TextParameters& textSettings() {
  static const TextParameters none{};
  return zeichnung.textParameters != nullptr ? *zeichnung.textParameters : none;
}

void textRecordError(const char* message) {
  qm_Error(5, message, "tlv4disp-funcs", "holetext", __LINE__);
}

// Item `key` of the attribute text, or `fallback` when it is missing.
std::string itemOr(const std::string& attribute, const char* key, const char* fallback,
                   std::size_t fallbackSize) {
  char value[QM_ATTRIBUTE_SIZE];
  // A nonzero result means the item was found. The fallback is a fixed field and is read no
  // further than its size.
  if (qmCAD_GetAtrib1V(attribute.c_str(), key, value) != 0) return value;
  return std::string(fallback, strnlen(fallback, fallbackSize));
}

}  // namespace

// The order of the numbers is the format itself, since holetext reads them by position: 1 height,
// 2 placement, 3 to 8 the text positions, 9 to 14 the reference points, 15 to 18 area mode,
// offset, alignment and scale, 19 to 27 the rest. A change here needs the same change there.
char* CreateDimTextAttributString(const TextRecord* record) {
  char* buffer = qm_TempMemory("CreateDimTextAttributString", kTextAttributeBufferSize);
  if (record == nullptr) return buffer;
  const TextRecord& r = *record;
  const float* g = r.generation4Values;
  TextAttributeWriter out(buffer, kTextAttributeBufferSize);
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
  // These are numbers 19 to 27; line distance is 21 and the six generation 4 values follow from
  // 22.
  for (const float value : {r.dimensionValue, r.generation3Value, r.lineDistance, g[0], g[1],
                            g[2], g[3], g[4], g[5]})
    out.number(value);
  // Each key begins with the ";" that ends the item before it; the last item is closed separately.
  // Both texts are written even when empty, because holetext demands both items.
  out.field(";t1=", r.text1, sizeof r.text1);
  out.field(";t2=", r.text2, sizeof r.text2);
  out.field(";fnt=", r.fontName, sizeof r.fontName);
  out.field(";fc=", r.textColorName, sizeof r.textColorName);
  out.field(";fo=", r.outlineColorName, sizeof r.outlineColorName);
  out.field(";fa=", r.areaColorName, sizeof r.areaColorName);
  out.text(";");
  return buffer;
}

// Finds the generation, reads the texts, takes the numbers by position, applies the nesting
// transform and fills in fonts and colours. Returns 1, or 0 after an error message when the
// numbers or a text item are missing; both texts in pictext are then empty.
short holetext(Widget) {
  TextRecord& r = pictext;
  r.text1[0] = '\0', r.text1Length = 0;
  r.text2[0] = '\0', r.text2Length = 0;
  // The shorter of the buffer's text and the recorded length counts: 40 characters with a length
  // of 25 give 25. A negative length is taken as 0.
  const std::size_t length = std::min<std::size_t>(
      strnlen(attribut, sizeof attribut),
      static_cast<std::size_t>(std::max<std::int32_t>(cadindex.attributeLength, 0)));
  const std::string attribute(attribut, length);

  static const char* const kGenerationKeys[] = {"tb=", "tb2=", "tb3=", "tb4="};
  char numbers[QM_ATTRIBUTE_SIZE];
  int generation = 0;
  // The oldest key is tried first and the search stops at the first hit, so numbers holds the
  // value of the generation found.
  for (int g = 0; g < 4 && generation == 0; ++g)
    if (qmCAD_GetAtrib1V(attribute.c_str(), kGenerationKeys[g], numbers) != 0) generation = g + 1;
  if (generation == 0) {
    textRecordError("Es ist keine Textinformation vorhanden.");
    return 0;
  }

  char text1[QM_ATTRIBUTE_SIZE], text2[QM_ATTRIBUTE_SIZE];
  // Generations 1 and 2 have only the item "t=", so the second text must already be empty.
  text2[0] = '\0';
  const bool found = generation <= 2
                         ? qmCAD_GetAtrib1V(attribute.c_str(), "t=", text1) != 0
                         : qmCAD_GetAtrib1V(attribute.c_str(), "t1=", text1) != 0 &&
                               qmCAD_GetAtrib1V(attribute.c_str(), "t2=", text2) != 0;
  if (!found) {
    textRecordError("Es ist kein Text vorhanden.");
    textRecordError("Es ist keine Textinformation vorhanden.");
    return 0;
  }
  std::string first = text1;
  // Only texts of generation 1 are converted; later ones are taken as they are.
  if (generation == 1) qm_ConvertForeignBytes2Utf8(first);
  r.text1Length = static_cast<std::int16_t>(qm_field::copyTerminated(r.text1, first));
  r.text2Length = static_cast<std::int16_t>(qm_field::copyTerminated(r.text2, text2));

  const TextNumbers n(numbers);
  const TextParameters& settings = textSettings();
  switch (generation) {
    case 1:
      // This generation stores no height, so a fixed one is used. Only numbers 2, 4, 5 and 7 are
      // read; reference points become zero and the area comes from the settings.
      r.height = 0.0025f;
      r.placementFlag = n.integer(2);
      r.text1Position[0] = n.real(4), r.text1Position[1] = n.real(5), r.text1Position[2] = 0;
      std::fill(std::begin(r.reference1), std::end(r.reference1), 0.0f);
      std::fill(std::begin(r.reference2), std::end(r.reference2), 0.0f);
      r.alignment = n.integer(7);
      r.areaMode = settings.Text_Area_Mode;
      r.areaOffset = settings.Text_Area_Offset;
      r.scaleFactor = static_cast<std::int16_t>(settings.Display_ReferenceScale);
      r.lineDistance = 2.0f;
      break;
    case 2:
      r.height = n.real(1);
      r.placementFlag = n.integer(2);
      // Number 3 is passed over: the position starts at 4, unlike generations 3 and 4, where it
      // starts at 3.
      n.point(4, r.text1Position);
      n.point(7, r.reference1);
      n.point(10, r.reference2);
      // An area mode counts only with bit 0x80 set: 132 is kept, while 4 is replaced by the
      // setting.
      r.areaMode = (n.integer(13) & 0x80) != 0 ? n.integer(13) : settings.Text_Area_Mode;
      r.areaOffset = settings.Text_Area_Offset;
      r.alignment = n.integer(14);
      r.scaleFactor = n.integer(15);
      r.lineDistance = 2.0f;
      break;
    default:
      // Generations 3 and 4 share the first 20 numbers.
      r.height = n.real(1);
      r.placementFlag = n.integer(2);
      // The positions from here on mirror the order in which CreateDimTextAttributString writes
      // them.
      n.point(3, r.text1Position);
      n.point(6, r.text2Position);
      n.point(9, r.reference1);
      n.point(12, r.reference2);
      r.areaMode = n.integer(15);
      r.areaOffset = n.real(16);
      r.alignment = n.integer(17);
      r.scaleFactor = n.integer(18);
      r.dimensionValue = n.real(19);
      r.generation3Value = n.real(20);
      // Number 21 is read only for generation 4; generation 3 gets the same fixed distance as the
      // older ones.
      r.lineDistance = generation == 3 ? 2.0f : n.real(21);
      if (generation == 4)
        for (std::size_t i = 0; i < 6; ++i) r.generation4Values[i] = n.real(22 + i);
      break;
  }
  r.kind = static_cast<std::int16_t>(generation);
  // Runs for every generation, which does no harm to codes that are already new.
  r.alignment = newAlignment(r.alignment);

  // Comes after the switch, so the fixed height of generation 1 is transformed like a stored one.
  // The text position goes through another function than the reference points.
  if (talvosys.nestingLevel > 0) {
    transform_ohne_verschiebung(&r.text1Position[0], &r.text1Position[1], &r.text1Position[2]);
    transform(&r.reference1[0], &r.reference1[1], &r.reference1[2]);
    transform(&r.reference2[0], &r.reference2[1], &r.reference2[2]);
    transformSize(&r.height);
  }
  const bool dimension = cadindex.applicationType == APPLICATION_DIMENSION;
  // The old generations keep the measured value in the item "dv=". The values are zeroed first
  // because pictext is shared and would otherwise still hold those of the previous text.
  if (generation <= 2) {
    r.dimensionValue = 0, r.generation3Value = 0;
    char value[QM_ATTRIBUTE_SIZE];
    if (dimension && qmCAD_GetAtrib1V(attribute.c_str(), "dv=", value) != 0)
      r.dimensionValue = std::strtof(value, nullptr);
  }
  // Missing items take the dimension settings for dimensions, the text
  // settings for every other kind.
  const auto& z = zeichnung;
  qm_field::copyTerminated(
      r.fontName, dimension
                      ? itemOr(attribute, "fnt=", z.Dimension_Font, sizeof z.Dimension_Font)
                      : itemOr(attribute, "fnt=", settings.Text_Font, sizeof settings.Text_Font));
  qm_field::copyTerminated(r.textColorName,
                           dimension ? itemOr(attribute, "fc=", z.Dimension_FillColor, 20)
                                     : itemOr(attribute, "fc=", settings.Text_FillColor, 20));
  qm_field::copyTerminated(r.outlineColorName,
                           dimension ? itemOr(attribute, "fo=", z.Dimension_OutlineColor, 20)
                                     : itemOr(attribute, "fo=", settings.Text_OutlineColor, 20));
  qm_field::copyTerminated(r.areaColorName,
                           dimension ? itemOr(attribute, "fa=", z.Dimension_AreaColor, 20)
                                     : itemOr(attribute, "fa=", settings.Text_AreaColor, 20));
  // Looked up last, when the fallback names are in place. Drawing uses these pixels as well as the
  // names, so whoever changes a name later must renew its pixel, as drawTextArea does.
  r.textColorPixel = fn_getcolor(r.textColorName);
  r.outlineColorPixel = fn_getcolor(r.outlineColorName);
  r.areaColorPixel = fn_getcolor(r.areaColorName);
  return 1;
}

// Takes the text direction from the transformed ends of picline, the size from scale factor times
// height, and the position from Calc2DAlignment. A height of 0.0025 at scale 100 gives size 0.25,
// which is divided by the glyph unit, or by 256 if that is 0. On a return of 0 the glyph scale is
// not written.
std::uint8_t CalculateTextPosition(char* text, float x, float y, float z, float* screenX,
                                   float* screenY, float* cosine, float* sine, float* size,
                                   float* glyphScale) {
  // Restored after the alignment call, and also the source of the untransformed points for the
  // swap below.
  const DisplayLineRecord saved = picline;
  // A factor of 0 would give a text of size 0.
  if (pictext.scaleFactor == 0)
    pictext.scaleFactor = static_cast<std::int16_t>(textSettings().Display_ReferenceScale);
  // The font is loaded only when none is open or the name differs from the current one.
  if (FFILE == nullptr ||
      std::strncmp(pictext.fontName, zeichnung.Current_Font, sizeof zeichnung.Current_Font) != 0)
    qm_LoadActualTTFfont(std::string(pictext.fontName, strnlen(pictext.fontName,
                                                               sizeof pictext.fontName))
                             .c_str());
  float p[6] = {picline.x1, picline.y1, picline.z1, picline.x2, picline.y2, picline.z2};
  transform(&p[0], &p[1], &p[2]);
  transform(&p[3], &p[4], &p[5]);
  // Turns the line round when its second point lies left of the first, so the text runs to the
  // right: x values 8 and 3 become 3 and 8. The points are taken from the saved line and
  // transformed again.
  if (zeichnung.Dimension_3D != 0 && p[3] < p[0]) {
    p[0] = saved.x2, p[1] = saved.y2, p[2] = saved.z2;
    p[3] = saved.x1, p[4] = saved.y1, p[5] = saved.z1;
    transform(&p[0], &p[1], &p[2]);
    transform(&p[3], &p[4], &p[5]);
  }
  // Kinds other than text and dimension keep this horizontal direction, which gives cosine 1 and
  // sine 0.
  float dx = 0.1f, dy = 0.0f;
  if (picindex.displayKind == DISPLAY_KIND_TEXT || picindex.displayKind == DISPLAY_KIND_DIMENSION)
    dx = p[3] - p[0], dy = p[4] - p[1];
  const float length = std::sqrt(dx * dx + dy * dy);
  // Two coinciding points have no direction; they get horizontal text instead of a division by
  // zero. With dx 3 and dy 4 the length is 5, cosine 0.6 and sine 0.8.
  if (functionequalzero001_short(&length) != 0) {
    *cosine = 1, *sine = 0;
  } else {
    *cosine = dx / length, *sine = dy / length;
  }
  *size = static_cast<float>(pictext.scaleFactor) * pictext.height;
  Calc2DAlignment(text, x, y, z, p[0], p[1], screenX, screenY, *sine, *cosine, *size);
  picline = saved;
  // A position of 10000 or more in either direction, negative ones included, counts as a defective
  // entry. picline is already restored at this point.
  if (std::fabs(*screenX) >= 10000.0f || std::fabs(*screenY) >= 10000.0f) {
    doautorepair("Defekter Texteintrag", picindex.modelIndex);
    return 0;
  }
  *glyphScale = *size / (cadm.glyphUnit != 0 ? cadm.glyphUnit : 256.0f);
  return 1;
}
