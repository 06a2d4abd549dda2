// The DXF writer frame: file front and trailer, the conversions of names,
// pens and texts, and the LINE and TEXT writers.
#include "dxf_export.h"
#include "dxf_groups.h"
#include "dxf_import.h"

#include "dimensions.h"
#include "display_entries.h"
#include "drawing_services.h"
#include "layer_records.h"
#include "qm_dates.h"
#include "qm_dim.h"
#include "qm_display_records.h"
#include "qm_error.h"
#include "qm_fields.h"
#include "qm_kernel_arrays.h"
#include "qm_linetypes.h"
#include "qm_parameters.h"
#include "qm_strings.h"
#include "qm_system.h"
#include "qm_text.h"
#include "qm_trace.h"
#include "qm_translate.h"

#include <cctype>
#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

double qmDXF_TextAngle = 0;

namespace {

// The last colour ConvertTALVOStift2DXFStift gave, for a pen no slot holds.
short lastDxfColour = 1;
// The rounding step is traced once per program run.
bool roundingToBeTraced = true;

using dxf_groups::GroupBuffer;

// Fixed groups, (code, value) in turn.
void dxfGroups(GroupBuffer& out, std::initializer_list<std::pair<const char*, const char*>> groups) {
  for (const auto& [code, value] : groups) out.text(code, value);
}

// A converted name rememberedName with the table text it came from, so that a
// name is converted once while its table entry stays the same.
struct ConvertedName {
  std::string source;
  std::string converted;
  bool valid = false;
};

ConvertedName lineTypeNames[128];
ConvertedName layerNames[kLayerSlots];

const char* rememberedName(ConvertedName& slot, std::string_view source,
                           char* (*convert)(const char*)) {
  if (!slot.valid || slot.source != source) {
    slot.source = source;
    slot.converted = convert(qmRpt_ConvertUTF8_2_ISO885915(slot.source.c_str()));
    slot.valid = true;
  }
  return slot.converted.c_str();
}

// A fixed-size name field up to its first NUL.
std::string_view fieldText(const char* field, std::size_t size) {
  return {field, strnlen(field, size)};
}

// True when the LTYPE table holds line type n: a line type of the table
// with a width.
bool inLineTypeTable(int n) {
  return n >= xltype_ad.lower[1] && n <= xltype_ad.upper[1] &&
         xltype[dim1(&xltype_ad, n)].width > 0;
}

// A line type is named by its name, which entities and the LTYPE table
// share: a built-in one's display name is a copy of it, an imported one's is
// the file's description (empty or a dash picture after one more trip), which
// would name different line types alike.
const char* lineTypeDxfName(short lineType) {
  const LineType& type = xltype[dim1(&xltype_ad, lineType)];
  return rememberedName(lineTypeNames[static_cast<unsigned>(lineType) % 128],
                        fieldText(type.name, sizeof type.name), _converttalvoltypenamen2dxf_str);
}

const char* layerDxfName(short layer) {
  const auto n = static_cast<std::uint8_t>(layer);
  const std::string_view name =
      layertable[n] != nullptr ? fieldText(layertable[n]->name, kLayerNameSize) : std::string_view();
  return rememberedName(layerNames[n], name, _converttalvolayernamen2dxf_str);
}

void writeDxfComments(GroupBuffer& out) {
  const std::string row(71, '#');
  out.text("999", row);
  out.text("999",
           " DATEINAME:" + qm_field::text(talvosys.drawingName, sizeof talvosys.drawingName));
  out.text("999", " FAKTOR/EINHEIT: 1.0000000 / [m]");
  out.text("999", " MASZSTAB      : 1:100");
  out.text("999", std::string(" DATUM         : ") + qm_GetDate());
  out.text("999", std::string(" ZEIT          : ") + qm_GetTime(3));
  out.text("999", row);
}

void writeDxfHeader(GroupBuffer& out, double xmin, double ymin, double zmin, double xmax,
                    double ymax, double zmax) {
  dxfGroups(out, {{"0", "SECTION"}, {"2", "HEADER"}, {"9", "$ACADVER"}, {"1", "AC1009"},
                  {"9", "$DWGCODEPAGE"}, {"3", "ANSI_1252"}, {"9", "$UNITMODE"}, {"70", "0"}, {"9", "$INSBASE"}, {"10", "0"}, {"20", "0"},
                  {"30", "0"}});
  const auto point = [&](const char* name, double x, double y, const double* z) {
    out.text("9", name);
    out.real("10", x);
    out.real("20", y);
    if (z != nullptr) out.real("30", *z);
  };
  point("$EXTMIN", xmin, ymin, &zmin);
  point("$EXTMAX", xmax, ymax, &zmax);
  point("$LIMMIN", xmin, ymin, nullptr);
  point("$LIMMAX", xmax, ymax, nullptr);
  dxfGroups(out, {{"9", "$LUNITS"}, {"70", "2"}, {"9", "$LTSCALE"}, {"40", "1"}, {"0", "ENDSEC"}});
}

// The dashes (positive) and gaps (negative) of the 32 steps of mask 32,
// first step in bit 31, in steps; none for a mask without a dash.
std::vector<int> runsOf32Steps(std::uint32_t mask) {
  std::vector<int> runs;
  if (mask == 0) return runs;
  for (int k = 0; k < 32; ++k) {
    const bool dash = ((mask >> (31 - k)) & 1u) != 0;
    if (!runs.empty() && (runs.back() > 0) == dash)
      runs.back() += dash ? 1 : -1;
    else
      runs.push_back(dash ? 1 : -1);
  }
  return runs;
}

void writeDxfLineTypes(GroupBuffer& out) {
  const int upper = xltype_ad.upper[1];
  dxfGroups(out, {{"0", "TABLE"}, {"2", "LTYPE"}});
  out.whole("70", upper + 1);
  for (int n = 0; n <= upper; ++n) {
    if (!inLineTypeTable(n)) continue;
    const LineType& type = xltype[dim1(&xltype_ad, n)];
    out.text(" 0", "LTYPE");
    out.text("2", qmDXF_LineTypeName(static_cast<short>(n)));
    out.text("70", "0");
    out.text("3", qm_field::text(type.pattern16, sizeof type.pattern16));
    out.text("72", "65");
    if (n == 1) {
      out.text("73", "0");
      out.text("40", "0");
      continue;
    }
    if (n > kDxfFirstLineType) {
      // A line type an import brought: its 32 steps over the same length,
      // so that the import takes back each of them, a dot on a step the 16
      // steps leave out included.
      const std::vector<int> runs = runsOf32Steps(static_cast<std::uint32_t>(type.mask32));
      out.whole("73", static_cast<long>(runs.size()));
      out.real("40", 1.6);
      for (const int run : runs) out.real("49", run * 0.05);
      continue;
    }
    ArrayDescriptor elements_ad{1, sizeof(std::int16_t), {0, 0}, {0, 256}, "ltypeinfos"};
    auto* elements = static_cast<std::int16_t*>(std::calloc(257, sizeof(std::int16_t)));
    if (elements == nullptr)
      servus_err(QM_ERR_MEMORY, "", "tlv42dxf-exp-frames", "schreibedxfvorspann", 145);
    std::int16_t count = 0;
    _getltypeinfos(static_cast<short>(n), &elements_ad, elements, &count);
    out.whole("73", count);
    out.real("40", 1.6);
    for (int i = 1; i <= count; ++i)
      out.real("49", elements[dim1(&elements_ad, i)] * 0.1);
    std::free(elements);
  }
  out.text("0", "ENDTAB");
}

void writeDxfStyles(GroupBuffer& out) {
  long count = 0;
  for (int n = 0; n < 1024; ++n)
    if (FTool[n] != nullptr && FTool[n]->name[0] != '\0') ++count;
  dxfGroups(out, {{"0", "TABLE"}, {"2", "STYLE"}});
  out.whole("70", count);
  for (int n = 0; n < 1024; ++n) {
    const FontEntry* font = FTool[n];
    if (font == nullptr || font->name[0] == '\0') continue;
    out.text(" 0", "STYLE");
    out.text("2", qm_field::text(font->name, sizeof font->name));
    dxfGroups(out, {{" 70", "64"}, {" 40", "0.0"}, {" 41", "1.0"}, {" 50", "0.0"}, {" 71", "0"},
                    {" 42", "5.0"}});
    out.text(" 3", qm_field::text(font->style, sizeof font->style));
  }
  out.text("0", "ENDTAB");
}

bool dxfLayerUsed(int n) { return layertable[n] != nullptr && layertable[n]->used != 0; }

void writeDxfLayer(GroupBuffer& out, const char* name) {
  dxfGroups(out, {{"0", "LAYER"}, {"2", name}, {"70", "0"}, {"62", "7"},
                  {"6", qmDXF_LineTypeName(1)}});
}

void writeDxfLayers(GroupBuffer& out) {
  long used = 0;
  for (int n = 0; n <= 255; ++n)
    if (dxfLayerUsed(n)) ++used;
  dxfGroups(out, {{"0", "TABLE"}, {"2", "LAYER"}});
  out.whole("70", used);
  writeDxfLayer(out, "Neu");
  for (int n = 0; n <= 255; ++n)
    if (dxfLayerUsed(n)) writeDxfLayer(out, qmDXF_LayerName(static_cast<short>(n)));
  out.text("0", "ENDTAB");
  out.text("0", "ENDSEC");
}

// ä ö ü Ä Ö Ü ß in ISO-8859-15 and their spelled-out forms.
const char* spelledOut(unsigned char c) {
  switch (c) {
    case 0xE4: return "ae";
    case 0xF6: return "oe";
    case 0xFC: return "ue";
    case 0xC4: return "Ae";
    case 0xD6: return "Oe";
    case 0xDC: return "Ue";
    case 0xDF: return "ss";
    default: return nullptr;
  }
}

bool isAsciiLetterOrDigit(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

// --- Frame -----------------------------------------------------------------------------

void schreibedxfvorspann(Widget, std::FILE* file, double xmin, double ymin, double zmin,
                         double xmax, double ymax, double zmax) {
  GroupBuffer out(file);
  writeDxfComments(out);
  writeDxfHeader(out, xmin, ymin, zmin, xmax, ymax, zmax);
  dxfGroups(out, {{"0", "SECTION"}, {"2", "TABLES"}});
  writeDxfLineTypes(out);
  writeDxfStyles(out);
  writeDxfLayers(out);
  dxfGroups(out, {{"0", "SECTION"}, {"2", "BLOCKS"}, {"0", "ENDSEC"}, {"0", "SECTION"},
                  {"2", "ENTITIES"}});
}

void schreibedxfabspann(std::FILE* file) {
  GroupBuffer out(file);
  dxfGroups(out, {{"0", "ENDSEC"}, {"0", "EOF"}});
}

// --- Conversions ---------------------------------------------------------------------

void _getltypeinfos(short lineType, const ArrayDescriptor* elements_ad, std::int16_t* elements,
                    std::int16_t* count) {
  const std::uint32_t mask =
      static_cast<std::uint32_t>(xltype[dim1(&xltype_ad, lineType)].mask16Low) & 0xFFFF;
  *count = 0;
  const auto append = [&](int element) {
    ++*count;
    elements[dim1(elements_ad, *count)] = static_cast<std::int16_t>(element);
  };
  int start = 0;
  bool on = false;
  for (int i = 0; i < 16; ++i) {
    if ((mask & (1u << i)) != 0) {
      if (on) continue;
      if (i >= 1) append(start - i);
      start = i;
      on = true;
    } else if (on) {
      if (i >= 1) append(i - start);
      start = i;
      on = false;
    }
  }
  if (mask != 0) append(on ? 16 - start : start - 16);
}

short ConvertTALVOStift2DXFStift(short pen) {
  short colour = -1;
  for (short slot = 7; slot >= 1 && colour < 0; --slot)
    if (zeichnung.dxfPen[slot].number == pen) colour = slot;
  if (colour < 0 && zeichnung.dxfPen[0].number == pen) colour = 0;
  if (colour >= 0) lastDxfColour = colour;
  return lastDxfColour;
}

char* _converttalvoltypenamen2dxf_str(const char* name) {
  if (qm_field::trimmedBlanks(name).empty())
    return qm_StrAlloc("_converttalvoltypenamen2dxf_str", "LEERLTYPE");
  std::string result;
  for (const char* p = name; *p != '\0'; ++p) {
    const auto c = static_cast<unsigned char>(*p);
    if (isAsciiLetterOrDigit(c))
      result += static_cast<char>(c);
    else if (const char* spelled = spelledOut(c))
      result += spelled;
    else
      result += '_';
  }
  return qm_StrAlloc("_converttalvoltypenamen2dxf_str", result.c_str());
}

char* _converttalvolayernamen2dxf_str(const char* name) {
  const std::string trimmed = qm_field::trimmedBlanks(name);
  if (trimmed.empty()) return qm_StrAlloc("_converttalvolayernamen2dxf_str", "LEERLAYER");
  return qmRpt_ConvertISO885915_2_USASCII(trimmed.c_str());
}

char* _converttalvotext2dxftext_str(const char* text) {
  std::string result(text);
  for (char& c : result)
    if (c == '.') c = ',';
  for (std::size_t i = 0; i < result.size(); ++i) {
    const auto c = static_cast<unsigned char>(result[i]);
    if (c < 201 || c > 209) continue;
    const char digit = static_cast<char>(c - 152);
    if (result.find(',') != std::string::npos) {
      result[i] = digit;
    } else {
      result[i] = digit;
      result.insert(i, 1, ',');
      ++i;
    }
  }
  return qm_StrAlloc("_converttalvotext2dxftext_str", result.c_str());
}

char* qmDXF_LineTypeName(short lineType) {
  return qm_StrAlloc("qmDXF_LineTypeName", lineTypeDxfName(lineType));
}

char* qmDXF_LayerName(short layer) {
  return qm_StrAlloc("qmDXF_LayerName", layerDxfName(layer));
}

// --- Entities -------------------------------------------------------------------------

namespace {

bool sameColourName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// The DXF colour number of the last colour no pen slot holds.
struct ColourNumber {
  std::string name;
  short number = -1;
};
ColourNumber lastOwnColour;

// Group 62 of an entity of `pen` in `colour`. A line drawn in the program
// has its pen's colour or another slot's (black lines of any pen): the
// pen's slot, as ever; so too where the pen's slot names no colour to
// compare with. A colour no slot holds came from an import (or was chosen
// so): the number the import names so, that it comes back.
short dxfColourOf(short pen, std::string_view colour) {
  const short slot = ConvertTALVOStift2DXFStift(pen);
  const std::string name = qm_field::trimmedBlanks(colour);
  if (name.empty() || qm_field::trimmedBlanks(qm_field::text(zeichnung.dxfPen[slot].color)).empty())
    return slot;
  for (const DxfPenSlot& held : zeichnung.dxfPen) {
    if (sameColourName(qm_field::trimmedBlanks(qm_field::text(held.color)), name)) return slot;
  }
  if (!sameColourName(lastOwnColour.name, name))
    lastOwnColour = {name, qmDXF_ColorNumberOfName(name)};
  return lastOwnColour.number >= 0 ? lastOwnColour.number : slot;
}

}  // namespace

void dxf_groups::entityGroups(GroupBuffer& out, short pen, short lineType, short layer,
                              std::string_view colour) {
  // The layer first, as other writers put it: a reader whose layer gives
  // the look at group 8 then keeps the entity's own line type and colour.
  // A line type the table leaves out is named by the entity's layer: a
  // name the file does not define would make it unreadable for others.
  out.text("8", layerDxfName(layer));
  out.text("6", inLineTypeTable(lineType) ? lineTypeDxfName(lineType) : "BYLAYER");
  out.whole("62", dxfColourOf(pen, colour));
}

void schreibedxfgruppen(std::FILE* file, short pen, short lineType, short layer) {
  dxf_groups::GroupBuffer out(file);
  dxf_groups::entityGroups(out, pen, lineType, layer);
}

namespace {

// The font group's value for a text record's font field: trimmed and in
// capitals, converted again only when the field changes.
struct TextFont {
  char field[sizeof TextRecord::fontName] = {};
  std::string value;
  bool valid = false;
};
TextFont textFont;

const std::string& textFontValue(const TextRecord& record) {
  if (!textFont.valid ||
      std::memcmp(textFont.field, record.fontName, sizeof textFont.field) != 0) {
    std::memcpy(textFont.field, record.fontName, sizeof textFont.field);
    textFont.value =
        qm_field::trimmedBlanks(qm_field::text(record.fontName, sizeof record.fontName));
    for (char& c : textFont.value)
      c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    textFont.valid = true;
  }
  return textFont.value;
}

}  // namespace

void schreibedxftext(std::FILE* file, const char* line, double x, double y, double z) {
  TextRecord& textRecord = currentTextRecord();
  dxf_groups::GroupBuffer out(file);
  out.text("0", "TEXT");
  dxf_groups::entityGroups(out, 2, 1, currentDisplayEntry().index.layer);
  out.real("10", x);
  out.real("20", y);
  out.real("30", z);
  out.real("40", static_cast<double>(textRecord.height) * textRecord.scaleFactor);
  out.text("41", "0.7");
  const std::string& font = textFontValue(textRecord);
  if (!font.empty()) out.text("7", font);
  out.text("1", textRecord.placementFlag != 0 ? _converttalvotext2dxftext_str(line) : line);
  out.real("50", qmDXF_TextAngle);
  out.text("51", "0");
}

void schreibedxflinie(std::FILE* file, short pen, short lineType, float x1, float y1, float z1,
                      float x2, float y2, float z2, short layer, std::string_view colour) {
  const float step = zeichnung.Dimension_Fineness;
  if (step != 0) {
    if (roundingToBeTraced) {
      ctrace(0, _gtprintf("DXF Ausgabe wird auf Bemaßungsgenauigkeit %f gerundet", step));
      roundingToBeTraced = false;
    }
    for (float* v : {&x1, &y1, &z1, &x2, &y2, &z2}) *v = round4massstufe(*v);
  }
  const double dx = x2 - x1, dy = y2 - y1, dz = z2 - z1;
  if (std::sqrt(dx * dx + dy * dy + dz * dz) < 0.00001) return;
  dxf_groups::GroupBuffer out(file);
  out.text("0", "LINE");
  dxf_groups::entityGroups(out, pen, lineType, layer, colour);
  out.real("10", x1);
  out.real("20", y1);
  out.real("30", z1);
  out.real("11", x2);
  out.real("21", y2);
  out.real("31", z2);
}
