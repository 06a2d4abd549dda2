// The conversions the DXF entity readers share: DXF units to metres, the
// placement of an inserted block, the shift to the origin and the growth of
// the import limits, DXF colours to pens and colour names, line-type names
// to indexes, the attribute text that names an entity's source line, and
// the two help marks.
#include "dxf_import.h"

#include "drawing_records.h"
#include "entity_writers.h"
#include "drawing_management.h"
#include "qm_colors.h"
#include "qm_encodings.h"
#include "qm_kernel_arrays.h"
#include "qm_linetypes.h"
#include "qm_parameters.h"
#include "qm_strings.h"
#include "qm_system.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cctype>
#include <cstring>
#include <strings.h>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "view_geometry.h"

// The row number is the DXF colour number, so rows cannot be inserted or moved. The conversions
// below read rows 8 to 255 alone; colours 0 to 7 take their pen and name from the drawing's own
// dxfPen list.
const std::int16_t DXF_Color[256][3] = {
    {0, 0, 0}, {255, 0, 0}, {255, 255, 0}, {0, 255, 0}, {0, 255, 255}, {0, 0, 255}, {255, 0, 255}, {255, 255, 255},
    {255, 255, 255}, {255, 255, 255}, {255, 9, 0}, {255, 128, 128}, {166, 0, 0}, {166, 83, 83}, {128, 0, 0}, {128, 64, 64},
    {77, 0, 0}, {77, 38, 38}, {38, 0, 0}, {38, 19, 19}, {255, 64, 0}, {255, 160, 128}, {166, 42, 0}, {166, 104, 83},
    {128, 32, 0}, {128, 80, 64}, {77, 19, 0}, {77, 48, 38}, {38, 10, 0}, {38, 24, 19}, {255, 128, 0}, {255, 192, 0},
    {166, 83, 0}, {166, 125, 83}, {128, 64, 0}, {128, 96, 64}, {77, 38, 0}, {77, 58, 38}, {38, 19, 0}, {38, 29, 19},
    {255, 192, 0}, {255, 224, 128}, {166, 125, 0}, {166, 146, 83}, {128, 96, 0}, {128, 112, 64}, {77, 58, 0}, {77, 67, 38},
    {38, 29, 0}, {38, 34, 19}, {255, 255, 0}, {255, 255, 128}, {166, 166, 0}, {166, 166, 83}, {128, 128, 0}, {128, 128, 64},
    {77, 77, 0}, {77, 77, 38}, {38, 38, 0}, {38, 38, 19}, {192, 255, 0}, {224, 255, 128}, {125, 166, 0}, {146, 166, 83},
    {96, 128, 0}, {112, 128, 64}, {58, 77, 0}, {67, 77, 38}, {29, 38, 0}, {34, 38, 19}, {128, 255, 0}, {192, 255, 128},
    {83, 166, 0}, {125, 166, 83}, {64, 128, 0}, {96, 128, 64}, {38, 77, 0}, {58, 77, 38}, {19, 38, 0}, {29, 38, 19},
    {64, 255, 0}, {160, 255, 128}, {42, 160, 0}, {104, 160, 80}, {32, 128, 0}, {80, 128, 64}, {19, 77, 0}, {48, 77, 38},
    {10, 38, 0}, {24, 38, 19}, {0, 255, 0}, {128, 255, 128}, {0, 166, 0}, {83, 166, 83}, {0, 128, 0}, {64, 128, 64},
    {0, 77, 0}, {38, 77, 38}, {0, 38, 0}, {19, 38, 19}, {0, 255, 64}, {128, 255, 160}, {0, 166, 42}, {83, 166, 118},
    {0, 128, 32}, {64, 128, 80}, {0, 77, 19}, {38, 77, 48}, {0, 38, 10}, {19, 38, 24}, {0, 255, 128}, {128, 255, 192},
    {0, 166, 83}, {83, 166, 125}, {0, 128, 64}, {64, 128, 96}, {0, 77, 38}, {38, 77, 58}, {0, 38, 19}, {19, 38, 29},
    {0, 255, 192}, {128, 255, 224}, {0, 166, 125}, {83, 166, 146}, {0, 128, 96}, {64, 128, 112}, {0, 77, 58}, {38, 77, 67},
    {0, 38, 29}, {19, 38, 34}, {0, 255, 255}, {128, 255, 255}, {0, 166, 166}, {83, 166, 166}, {0, 128, 128}, {64, 128, 128},
    {0, 77, 77}, {38, 77, 77}, {0, 38, 38}, {19, 38, 38}, {0, 192, 255}, {128, 224, 255}, {0, 125, 166}, {83, 146, 166},
    {0, 96, 128}, {64, 112, 128}, {0, 58, 77}, {38, 67, 77}, {0, 29, 38}, {19, 34, 38}, {0, 128, 255}, {128, 192, 255},
    {0, 83, 166}, {83, 125, 166}, {0, 64, 128}, {64, 96, 128}, {0, 38, 77}, {38, 58, 77}, {0, 19, 38}, {19, 29, 38},
    {0, 64, 255}, {128, 160, 255}, {0, 42, 166}, {83, 104, 166}, {0, 32, 128}, {64, 80, 128}, {0, 19, 77}, {38, 48, 77},
    {0, 10, 38}, {19, 24, 38}, {0, 0, 255}, {128, 128, 255}, {0, 0, 166}, {83, 83, 166}, {0, 0, 128}, {64, 64, 128},
    {0, 0, 77}, {38, 38, 77}, {0, 0, 38}, {19, 19, 38}, {64, 0, 255}, {160, 128, 255}, {42, 0, 166}, {104, 83, 166},
    {32, 0, 128}, {80, 64, 128}, {19, 0, 77}, {48, 38, 77}, {10, 0, 38}, {24, 19, 38}, {128, 0, 255}, {192, 128, 255},
    {83, 0, 166}, {125, 83, 166}, {64, 0, 128}, {96, 64, 128}, {38, 0, 77}, {58, 38, 77}, {19, 0, 38}, {29, 19, 38},
    {192, 0, 255}, {224, 128, 255}, {125, 0, 166}, {146, 83, 166}, {96, 0, 128}, {112, 64, 128}, {58, 0, 77}, {67, 38, 77},
    {29, 0, 38}, {34, 19, 38}, {255, 0, 255}, {255, 128, 255}, {166, 0, 166}, {166, 83, 166}, {128, 0, 128}, {128, 64, 128},
    {77, 0, 77}, {77, 38, 77}, {38, 0, 38}, {38, 19, 38}, {255, 0, 192}, {255, 128, 224}, {166, 0, 125}, {166, 83, 146},
    {128, 0, 96}, {128, 64, 112}, {77, 0, 58}, {77, 38, 67}, {38, 0, 29}, {38, 19, 34}, {255, 0, 128}, {255, 128, 192},
    {166, 0, 83}, {166, 83, 125}, {128, 0, 64}, {128, 64, 96}, {77, 0, 38}, {77, 38, 58}, {38, 0, 19}, {38, 19, 29},
    {255, 0, 64}, {255, 128, 160}, {166, 0, 42}, {166, 83, 104}, {128, 0, 32}, {128, 64, 80}, {77, 0, 19}, {77, 38, 48},
    {38, 0, 10}, {38, 19, 24}, {84, 84, 84}, {119, 119, 119}, {153, 153, 153}, {187, 187, 187}, {222, 222, 222}, {255, 255, 255},
};

namespace {

// True when the two names are one as the import stores line-type names:
// without the blanks around them, in capitals (the German rule, so "Fußweg"
// is "FUSSWEG"); plain ASCII names are compared without a copy.
bool sameStoredLineTypeName(std::string_view a, std::string_view b) {
  const auto trimmed = [](std::string_view s) {
    const std::size_t from = s.find_first_not_of(' ');
    if (from == std::string_view::npos) return std::string_view();
    return s.substr(from, s.find_last_not_of(' ') - from + 1);
  };
  a = trimmed(a);
  b = trimmed(b);
  const auto ascii = [](std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  };
  // Sizes are not compared first on this path because capitals can change the length: "ß" becomes
  // "SS".
  if (!ascii(a) || !ascii(b)) return qm_GermanUppercase(a) == qm_GermanUppercase(b);
  const auto capital = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return capital(x) == capital(y); });
}

constexpr int kDxfAttributeScratch = 65535;
// This differs from the -2 of an entry not yet looked up, so a search that found nothing is
// remembered too and not repeated.
constexpr int kNoNamedColor = -1;
constexpr int kFirstRealColor = 2;

// The last colour number converted with its name, the last pen.
struct DxfColorMemory {
  int number = -1;
  char name[64] = "black";
  short pen = 1;
  // Nearest named colour of each DXF colour 8 to 255; -2 not yet looked up.
  short nearest[256];
  DxfColorMemory() { std::fill(std::begin(nearest), std::end(nearest), -2); }
};
DxfColorMemory dxfColors;

// Layer numbers of the names looked up since the layer table last changed.
std::unordered_map<std::string, std::int16_t> dxfLayerNumbers;

bool conversionInBlock() { return talvosys.matrixLevel != 0; }

// A factor of 0 counts as unset; multiplying by it would put every point at the origin.
double importFactor() { return zeichnung.dxfImportFactor != 0 ? zeichnung.dxfImportFactor : 1.0; }

// The real named colour with the smallest mean difference below 512, the
// first on ties; kNoNamedColor when the table is empty.
short dxfNearestNamedColor(int number) {
  if (dxfColors.nearest[number] != -2) return dxfColors.nearest[number];
  const std::int16_t* rgb = DXF_Color[number];
  // 512 lies above 255, the largest mean difference of two colours with parts from 0 to 255, so
  // the first entry tested is taken and later ones must beat it. For (166, 0, 0) against (128, 0,
  // 0) the difference is 38 / 3, about 12.7.
  double best = 512;
  short found = kNoNamedColor;
  // "opaque" and "background" are no real colours: an entity of either
  // would never be drawn.
  for (int i = kFirstRealColor; i < kNamedColorCount && TalvoColor[i].name != nullptr; ++i) {
    const double value = (std::abs(rgb[0] - TalvoColor[i].red) +
                          std::abs(rgb[1] - TalvoColor[i].green) +
                          std::abs(rgb[2] - TalvoColor[i].blue)) / 3.0;
    if (value < best) {
      best = value;
      found = static_cast<short>(i);
    }
  }
  dxfColors.nearest[number] = found;
  return found;
}

// Block names enter attribute texts: item separators and control
// characters become "_".
void sanitiseBlockName(char* name) {
  // The cast spares bytes from 128 up, such as those of umlauts: as signed chars they would be
  // negative and pass for control characters. Each replacement is one for one, so the length
  // stays.
  for (char* c = name; *c != '\0'; ++c)
    if (*c == ';' || *c == '=' || static_cast<unsigned char>(*c) < 32 || *c == 127) *c = '_';
}

void writeDxfHelpLine(float x1, float y1, float z1, float x2, float y2, float z2, int color,
                   short width, const char* attribute) {
  const char* name = ConvertColorNumber2ColorName(color);
  const short pen = ConvertDXFStift2TALVOStift(color);
  cadindex.applicationType = APPLICATION_NORMAL;
  functionaddnewline_lng(x1, y1, z1, x2, y2, z2, 1, name, name, pen, 1, width, attribute);
}

}  // namespace

double qmDXF_AdjustUnit(double value) { return value * importFactor(); }

void qmDXF_AdjustUnits(double& x, double& y, double& z) {
  x = qmDXF_AdjustUnit(x);
  y = qmDXF_AdjustUnit(y);
  z = qmDXF_AdjustUnit(z);
}

// The import works in two passes: mode 0 gathers the limits, and mode 1 subtracts the smallest
// values found. With a smallest x of 5000, a point at 5012.5 moves to 12.5.
void qmDXF_AdjustOrigin(double& x, double& y, double& z) {
  if (modul_ImportMode != 1) return;
  x -= dxfpara.limits[0];
  y -= dxfpara.limits[1];
  z -= dxfpara.limits[2];
}

// Elements 0 to 2 hold the smallest x, y and z, 3 to 5 the largest. The values already there take
// part in the comparison, so they must be set to suitable extremes before the first point. Outside
// mode 0 nothing changes here, which keeps the origin fixed while points are shifted.
void qmDXF_SetBorderValues(double x, double y, double z) {
  if (modul_ImportMode != 0) return;
  const double p[3] = {x, y, z};
  for (int i = 0; i < 3; ++i) {
    dxfpara.limits[i] = std::min(dxfpara.limits[i], p[i]);
    dxfpara.limits[i + 3] = std::max(dxfpara.limits[i + 3], p[i]);
  }
}

void qmDXF_Transform(double& x, double& y, double& z) {
  if (conversionInBlock()) transformdbl(&x, &y, &z);
}

// The length goes through the block's scaling as the x part of a vector whose y and z are 0, and
// only the x part comes back.
double qmDXF_ScaleSingle(double length) {
  if (!conversionInBlock()) return length;
  double y = 0, z = 0;
  scaleformdbl(&length, &y, &z);
  return length;
}

void qmDXF_Scale(double& x, double& y, double& z) {
  if (conversionInBlock()) scaleformdbl(&x, &y, &z);
}

// The angle grows by the rotations of the stacked blocks, entry i counting only if entry i - 1 has
// its flag set. With block[0] flagged, block[1] not, and rotations 30 and 45 in entries 1 and 2,
// an angle of 10 becomes 40. The sum is not brought back below 360.
float qmDXF_TranformAngle(float angle) {
  if (block == nullptr) return angle;
  const long last = std::min<long>(modul_blockstapel, modul_maxblock - 1);
  for (long i = 1; i <= last; ++i)
    if (block[i - 1].rotationFlag != 0) angle += block[i].rotation;
  return angle;
}

short ConvertDXFStift2TALVOStift(int color) {
  // Any other colour number gets the pen of the last colour from 0 to 7, or pen 1 when there was
  // none: after colour 3, colour 40 is given colour 3's pen. The result thus depends on the order
  // of the calls.
  if (color >= 0 && color <= 7) dxfColors.pen = zeichnung.dxfPen[color].number;
  return dxfColors.pen;
}

char* ConvertColorNumber2ColorName(int color) {
  // The name is worked out only when the number changes. Numbers outside 0 to 255, and those
  // without a near named colour, keep the previous name, at first "black".
  if (color != dxfColors.number) {
    if (color >= 0 && color <= 7) {
      std::snprintf(dxfColors.name, sizeof dxfColors.name, "%.63s", zeichnung.dxfPen[color].color);
    } else if (color >= 8 && color <= 255) {
      const short found = dxfNearestNamedColor(color);
      if (found != kNoNamedColor)
        std::snprintf(dxfColors.name, sizeof dxfColors.name, "%s", TalvoColor[found].name);
    }
    dxfColors.number = color;
  }
  return qm_StrAlloc("ConvertColorNumber2ColorName", dxfColors.name);
}

// Needed when the drawing's pens or the named colours change: otherwise a repeated number would
// keep its old name, and colours 8 to 255 their old match. The pen goes back to 1 and the name to
// "black".
void qmDXF_ResetColorMemory() { dxfColors = DxfColorMemory{}; }

short qmDXF_ColorNumberOfName(std::string_view name) {
  // Of the numbers the import names so, the one nearest the named colour,
  // so that other readers show it as near as they can.
  short best = -1;
  int bestDistance = 0;
  // Numbers 0 to 7 are left out because their names come from the drawing's pens. The distance
  // below is a plain sum, as only the order matters, and on ties the lowest number stays. A name
  // that no number maps to gives -1.
  for (int number = 8; number <= 255; ++number) {
    const short found = dxfNearestNamedColor(number);
    if (found == kNoNamedColor) continue;
    const std::string_view named = TalvoColor[found].name;
    if (named.size() != name.size() ||
        strncasecmp(named.data(), name.data(), name.size()) != 0)
      continue;
    const std::int16_t* rgb = DXF_Color[number];
    const int distance = std::abs(rgb[0] - TalvoColor[found].red) +
                         std::abs(rgb[1] - TalvoColor[found].green) +
                         std::abs(rgb[2] - TalvoColor[found].blue);
    if (best < 0 || distance < bestDistance) {
      best = static_cast<short>(number);
      bestDistance = distance;
    }
  }
  return best;
}

// Names that differ only in ASCII capitals share one entry, so "Wall" and "WALL" both give the
// number of whichever was asked first. The numbers are kept until qmDXF_ForgetLayerNames, which
// has to be called when the layer table changes, or old numbers would come back.
std::int16_t qmDXF_LayerOfName(const char* name) {
  std::string key(name);
  for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const auto known = dxfLayerNumbers.find(key);
  if (known != dxfLayerNumbers.end()) return known->second;
  const std::int16_t number = qmDXF_GetLayerNumber(name);
  dxfLayerNumbers.emplace(std::move(key), number);
  return number;
}

void qmDXF_ForgetLayerNames() { dxfLayerNumbers.clear(); }

// Entries with a width of 0 or less are passed over. A caller can go on behind a hit by passing
// its index + 1 as first; -1 means no further match.
short qmDXF_FindLineType(const char* name, int first) {
  if (xltype == nullptr) return -1;
  const int last = std::min<int>(modul_MaxLType, xltype_ad.upper[1]);
  for (int i = std::max<int>(first, xltype_ad.lower[1]); i <= last; ++i) {
    const LineType& type = xltype[i];
    if (type.width > 0 &&
        sameStoredLineTypeName({type.name, strnlen(type.name, sizeof type.name)}, name))
      return static_cast<short>(i);
  }
  return -1;
}

// The whole table is searched for an exact match before the looser one, so it wins over an earlier
// entry: with "DASHED" at 3 and "Dashed" at 5, "Dashed" gives 5 and "dashed" 3. An unknown name or
// a missing table gives 1, so the caller gets an index in each case.
short qmDXF_GetLTypeNumber(const char* name) {
  if (xltype == nullptr) return 1;
  const int last = std::min<int>(modul_MaxLType, xltype_ad.upper[1]);
  for (int i = 1; i <= last; ++i) {
    const LineType& type = xltype[i];
    if (type.width > 0 && std::strncmp(type.name, name, sizeof type.name) == 0)
      return static_cast<short>(i);
  }
  const short stored = qmDXF_FindLineType(name, 1);
  return stored > 0 ? stored : 1;
}

char* qmDXF_genAttribDescription(const char* entity) {
  char* text = qm_TempMemory("qmDXF_genAttribDescription", kDxfAttributeScratch);
  int used = std::snprintf(text, kDxfAttributeScratch, "src=%ld->%s->%s", ActualLine, "", entity);
  if (conversionInBlock()) {
    char name[33];
    std::snprintf(name, sizeof name, "%.32s", in.name);
    sanitiseBlockName(name);
    used += std::snprintf(text + used, kDxfAttributeScratch - used, "(%s S%d)", name,
                          talvosys.matrixLevel);
  }
  std::snprintf(text + used, kDxfAttributeScratch - used, ";");
  return text;
}

// Two lines, each 0.2 long, cross at the point, one along x and one along y, both at height z. A
// width below 1 is raised to 1.
void qmDXF_HelpCross(float x, float y, float z, short width, const char* attribute) {
  const short w = std::max<short>(width, 1);
  writeDxfHelpLine(x + 0.1f, y, z, x - 0.1f, y, z, 1, w, attribute);
  writeDxfHelpLine(x, y + 0.1f, z, x, y - 0.1f, z, 1, w, attribute);
}

// The unnamed width parameter has no effect: the line is drawn with width 1. The cross at the
// start has width 3 and the one at the end width 1, so the direction can be seen.
void qmDXF_HelpLine(float x1, float y1, float z1, float x2, float y2, float z2, short,
                    const char* attribute) {
  writeDxfHelpLine(x1, y1, z1, x2, y2, z2, 2, 1, attribute);
  qmDXF_HelpCross(x1, y1, z1, 3, attribute);
  qmDXF_HelpCross(x2, y2, z2, 1, attribute);
}
