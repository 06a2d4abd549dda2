// The ENTITIES section of the DXF import: each entity name goes to its
// reader. Points, lines, arcs, texts and dimensions widen the import limits
// in pass 1 and are written into the open drawing in pass 2, with the attributes every entity
// reader shares (colour, line type, layer, and the layer rule).
#include "dxf_import.h"

#include "construction_commands.h"
#include "dimensions.h"
#include "drawing_management.h"
#include "drawing_records.h"
#include "entity_writers.h"
#include "geometry.h"
#include "surface_writers.h"
#include "qm_display_records.h"
#include "qm_error.h"
#include "qm_kernel_arrays.h"
#include "qm_work_records.h"
#include "qm_fields.h"
#include "qm_files.h"
#include "qm_numbers.h"
#include "qm_parameters.h"
#include "qm_services.h"
#include "qm_system.h"
#include "qm_trace.h"
#include "qm_translate.h"
#include "qm_window_records.h"
#include "view_geometry.h"

#include <algorithm>
#include <cassert>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <strings.h>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

constexpr const char* kDxfPassedOver[] = {"ATTDEF", "VIEWPORT", "OLE2FRAME", nullptr};
constexpr char kDxfNotTakenHeading[] = "Nicht übernommene DXF-Einträge:";
constexpr char kDxfNotTakenLine[] = "%s: %ld";
constexpr double kDxfDegree = 0.017453292520882225;

using DxfEntityReader = void (*)(Widget, const char*);

struct DxfEntityKind {
  const char* name;
  DxfEntityReader reader;
};

constexpr DxfEntityKind kDxfEntities[] = {
    {"INSERT", __doinsert},   {"LINE", __doline},         {"3DLINE", __doline},
    {"ARC", __doarc},         {"CIRCLE", __doarc},        {"TEXT", __dotext},
    {"MTEXT", __domtext},     {"ATTRIB", __dotext},       {"DIMENSION", __dotext},
    {"POLYLINE", __dopolyline}, {"LWPOLYLINE", __dolwpolyline}, {"HATCH", __dohatch},
    {"VERTEX", __dovertex},   {"SEQEND", __doseqend},     {"POINT", __dopoint},
    {"3DFACE", __do3dface},   {"SOLID", __dosolid},       {"ELLIPSE", __doellipse},
};

// Entities of pass 2 that were not taken, by name, in the order first met.
std::vector<std::pair<std::string, long>> notTaken;

// Colour, line type and layer of an entity, as its groups 62, 6 and 8 set
// them. Colour 256 and the line type BYLAYER (in any case) leave the look
// to the layer, as no group 62 or 6 does; BYBLOCK takes the inserting
// block's line type.
struct DxfLook {
  int color = 1;
  short lineType = 1;
  short width = 1;
  short layer = 1;
  // Under the layer rule, group 8 gives the layer's colour and line type;
  // a VERTEX's names its layer only, its look being its POLYLINE's.
  bool layerGivesLook = true;

  // A look whose colour, line type and layer are `color`, `lineType` and
  // `layer` until the entity's groups say otherwise.
  static DxfLook startingWith(int color, short lineType, short layer) {
    DxfLook look;
    look.color = look.unsetColor_ = color;
    look.lineType = look.unsetLineType_ = lineType;
    look.layer = layer;
    return look;
  }

  // True when the group was one of the three.
  bool take(int code) {
    switch (code) {
      case 62:
        color = dxfpara.integer == kDxfColorByLayer ? byLayerColor() : dxfpara.integer & 0xFF;
        return true;
      case 6: lineType = lineTypeNamed(dxfpara.text); return true;
      case 8:
        layer = in.inside != 0 ? in.layer : qmDXF_LayerOfName(dxfpara.text);
        if (layerRule()) {
          color = qmCAD_LayerStift(layer);
          lineType = qmCAD_LayerLinetype(layer);
        }
        return true;
      default: return false;
    }
  }

  // The entity's layer in the drawing, which has no layer 0: a layer name
  // the drawing does not know (0) draws on layer 1.
  short drawingLayer() const { return std::max<short>(layer, 1); }

  std::uint32_t packed() const {
    return static_cast<std::uint32_t>(color & 0xFF) | (static_cast<std::uint32_t>(lineType & 0xFF) << 8) |
           (static_cast<std::uint32_t>(width & 0xFF) << 16) |
           (static_cast<std::uint32_t>(layer & 0xFF) << 24);
  }

 private:
  static constexpr int kDxfColorByLayer = 256;

  bool layerRule() const { return layerGivesLook && zeichnung.DXF_IMPORT_LAYERFLAG != 0; }
  int byLayerColor() const { return layerRule() ? qmCAD_LayerStift(layer) : unsetColor_; }

  short lineTypeNamed(const char* name) const {
    if (strcasecmp(name, "BYLAYER") == 0)
      return layerRule() ? qmCAD_LayerLinetype(layer) : unsetLineType_;
    if (strcasecmp(name, "BYBLOCK") == 0) return in.inside != 0 ? in.lineType : unsetLineType_;
    return qmDXF_GetLTypeNumber(name);
  }

  int unsetColor_ = 1;
  short unsetLineType_ = 1;
};

// Reads the entity's groups up to the next group 0 and steps back before
// it; false when the file ended inside the entity.
template <typename Take>
bool readDxfEntity(Widget widget, Take take) {
  while (qmDXF_readGroup(widget)) {
    if (dxfpara.code == 0) {
      qmDXF_posFileBeforeReadGroup();
      return true;
    }
    take(dxfpara.code);
  }
  return false;
}

struct DxfPoint {
  double x = 0, y = 0, z = 0;
};

// A DXF point as a drawing point: metres, block placement, origin shift.
DxfPoint dxfDrawingPoint() {
  DxfPoint p{dxfpara.x, dxfpara.y, dxfpara.z};
  qmDXF_AdjustUnits(p.x, p.y, p.z);
  qmDXF_Transform(p.x, p.y, p.z);
  // In float precision before the shift, as pass 1 measured the points.
  p = {static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)};
  qmDXF_AdjustOrigin(p.x, p.y, p.z);
  return p;
}

DxfPoint dxfPlaced(DxfPoint p) {
  qmDXF_Transform(p.x, p.y, p.z);
  qmDXF_AdjustOrigin(p.x, p.y, p.z);
  return p;
}

// The point on the circle about `m` at `degrees` (counted from -y, as the
// arc reader measures).
DxfPoint dxfOnCircle(const DxfPoint& m, double radius, double degrees) {
  const double a = degrees * kDxfDegree;
  return {m.x + radius * std::sin(a), m.y - radius * std::cos(a), m.z};
}

// The arbitrary axes of an entity's extrusion direction: object
// coordinates to world coordinates. The direction (0, 0, 1), and one
// without length, leave every point as it is.
class DxfObjectFrame {
 public:
  explicit DxfObjectFrame(const DxfVector& extrusion)
      : normal_(VecNormalize(extrusion.x, extrusion.y, extrusion.z)),
        plain_((normal_.x == 0 && normal_.y == 0) && normal_.z >= 0) {}

  DxfPoint world(const DxfPoint& p) const {
    if (plain_) return p;
    const DxfVector w = OcsToWcs(p.x, p.y, p.z, normal_.x, normal_.y, normal_.z);
    return {w.x, w.y, w.z};
  }

 private:
  DxfVector normal_;
  bool plain_;
};

void writeDxfLine(float x1, float y1, float z1, float x2, float y2, float z2, const DxfLook& look,
               short width, const char* entity) {
  cadindex.applicationType = APPLICATION_NORMAL;
  const char* color = ConvertColorNumber2ColorName(look.color);
  functionaddnewline_lng(x1, y1, z1, x2, y2, z2, look.drawingLayer(), color, color,
                         ConvertDXFStift2TALVOStift(look.color), look.lineType,
                         std::max<short>(width, 1), qmDXF_genAttribDescription(entity));
}

// Placements (inserts, extruded solids) use the current window's matrix
// stack; without a window (a run without display) that of window 1, for
// as long as the scope lasts.
class PlacementWindow {
 public:
  PlacementWindow() : saved_(zeichnung.currentWindow) {
    if (saved_ < ViewMatrix_ad.lower[1] || saved_ > ViewMatrix_ad.upper[1])
      zeichnung.currentWindow = static_cast<std::int16_t>(ViewMatrix_ad.lower[1]);
  }
  ~PlacementWindow() { zeichnung.currentWindow = saved_; }
  PlacementWindow(const PlacementWindow&) = delete;
  PlacementWindow& operator=(const PlacementWindow&) = delete;

 private:
  decltype(zeichnung.currentWindow) saved_;
};

}  // namespace

void qmDXF_NotTaken(const char* entity) {
  if (modul_ImportMode != 1) return;
  for (auto& [name, count] : notTaken) {
    if (name == entity) {
      ++count;
      return;
    }
  }
  notTaken.emplace_back(entity, 1);
}

void qmDXF_LogNotTaken(Widget widget) {
  if (modul_ImportMode == 1 && !notTaken.empty()) {
    qm_LogInformationSystem(widget, qm_LangTrans(kDxfNotTakenHeading), 3, 0);
    for (const auto& [name, count] : notTaken) {
      const char* line = _gtprintf(kDxfNotTakenLine, name.c_str(), count);
      ctrace(1, line);
      qm_LogInformationSystem(widget, line, 3, 0);
    }
  }
  notTaken.clear();
}

bool _doEntities(Widget widget, const char* word) {
  if (!qmDXF_KeepGoing()) {
    qmDXF_SeekReader(qmDXF_ReaderLength());
    return false;
  }
  if (!qmDXF_CountEntity()) {
    // Past the bound of placed entities: the rest of the block is skipped.
    const char* const skipped[] = {word, nullptr};
    qmDXF_isNotResolved(widget, "_doEntities", word, skipped);
    qmDXF_NotTaken(word);
    return true;
  }
  for (const DxfEntityKind& kind : kDxfEntities) {
    if (std::strcmp(kind.name, word) == 0) {
      kind.reader(widget, word);
      return true;
    }
  }
  qmDXF_isNotResolved(widget, "_doEntities", word, kDxfPassedOver);
  qmDXF_NotTaken(word);
  return true;
}

void _executeline(float x1, float y1, float z1, float x2, float y2, float z2,
                  std::uint32_t attributes, const char* entity) {
  float ux, uy, uz, length;
  qmCAD_Get3DVector(x1, y1, z1, x2, y2, z2, &ux, &uy, &uz, &length);
  if (functionequalzero_short(&length) != 0) return;
  if (modul_ImportMode == 0) {
    qmDXF_SetBorderValues(x1, y1, z1);
    qmDXF_SetBorderValues(x2, y2, z2);
    return;
  }
  DxfLook look;
  look.color = static_cast<int>(attributes & 0xFF);
  look.lineType = static_cast<short>((attributes >> 8) & 0xFF);
  look.layer = static_cast<short>((attributes >> 24) & 0xFF);
  writeDxfLine(x1, y1, z1, x2, y2, z2, look, static_cast<short>((attributes >> 16) & 0xFF), entity);
}

void __doline(Widget widget, const char* entity) {
  DxfLook look;
  float p[2][3] = {};
  if (!readDxfEntity(widget, [&](int code) {
        if (look.take(code) || (code != 10 && code != 11)) return;
        const DxfPoint q = dxfDrawingPoint();
        float* to = p[code - 10];
        to[0] = static_cast<float>(q.x);
        to[1] = static_cast<float>(q.y);
        to[2] = static_cast<float>(q.z);
      }))
    return;
  _executeline(p[0][0], p[0][1], p[0][2], p[1][0], p[1][1], p[1][2], look.packed(), entity);
}

void __dopoint(Widget widget, const char* entity) {
  DxfLook look;
  DxfPoint p;
  double size = 0.1;
  if (!readDxfEntity(widget, [&](int code) {
        if (look.take(code)) return;
        if (code == 10) p = dxfDrawingPoint();
        if (code == 39) size = dxfpara.real;
      }))
    return;
  if (modul_ImportMode == 0) {
    qmDXF_SetBorderValues(p.x, p.y, p.z);
    return;
  }
  const auto x = static_cast<float>(p.x), y = static_cast<float>(p.y), z = static_cast<float>(p.z);
  const auto h = static_cast<float>(size / 2);
  const float corners[5][2] = {{x - h, y - h}, {x + h, y - h}, {x + h, y + h}, {x - h, y + h},
                               {x - h, y - h}};
  for (int i = 0; i < 4; ++i)
    writeDxfLine(corners[i][0], corners[i][1], z, corners[i + 1][0], corners[i + 1][1], z, look, 1,
              entity);
}

void __doarc(Widget widget, const char*) {
  DxfLook look;
  DxfPoint m{1, 1, 1};
  double radius = 1;
  float start = 0, end = 360;
  DxfVector extrusion{0, 0, 1};
  if (!readDxfEntity(widget, [&](int code) {
        if (look.take(code)) return;
        switch (code) {
          case 10:
            m = {dxfpara.x, dxfpara.y, dxfpara.z};
            qmDXF_AdjustUnits(m.x, m.y, m.z);
            break;
          case 40: radius = qmDXF_AdjustUnit(dxfpara.real); break;
          case 50: start = static_cast<float>(dxfpara.real); break;
          case 51: end = static_cast<float>(dxfpara.real); break;
          case 210: extrusion.x = dxfpara.real; break;
          case 220: extrusion.y = dxfpara.real; break;
          case 230: extrusion.z = dxfpara.real; break;
          default: break;
        }
      }))
    return;
  // The swept angle in (0, 360], as adding 360 until it is above 0 gives it;
  // an angle that is no number leaves the arc out.
  float sweep = std::fmod(end - start, 360.0f);
  if (!std::isfinite(sweep)) return;
  if (!(sweep > 0)) sweep += 360;
  // Centre, start point and the point a quarter turn on, in the entity's
  // object coordinates, then placed: the arc's plane and turning sense
  // follow from them, also through an extrusion or a mirrored insert.
  const DxfObjectFrame frame(extrusion);
  const double from = std::fmod(static_cast<double>(start), 360.0);  // a far angle keeps its digits
  const DxfPoint c = dxfPlaced(frame.world(m));
  const DxfPoint p1 = dxfPlaced(frame.world(dxfOnCircle(m, radius, from + 90.0)));
  const DxfPoint p2 = dxfPlaced(frame.world(dxfOnCircle(m, radius, from + 180.0)));
  const DxfVector u{p1.x - c.x, p1.y - c.y, p1.z - c.z};
  const DxfVector v{p2.x - c.x, p2.y - c.y, p2.z - c.z};
  const double length = std::sqrt(u.x * u.x + u.y * u.y + u.z * u.z);
  if (!(length >= 0.00001)) return;
  const DxfVector turn = VecCross(u, v);
  const double turnLength = std::sqrt(turn.x * turn.x + turn.y * turn.y + turn.z * turn.z);
  if (!(turnLength > 0)) return;
  // The arc record turns about the negated normal.
  const double nx = -turn.x / turnLength, ny = -turn.y / turnLength, nz = -turn.z / turnLength;
  const double ux = u.x / length, uy = u.y / length, uz = u.z / length;
  if (modul_ImportMode == 0) {
    qmDXF_SetBorderValues(c.x, c.y, c.z);
    return;
  }
  zeichnung.Circle_Steps = qmDXF_ArcSegments(length);
  cadindex.applicationType = APPLICATION_NORMAL;
  const char* attribute =
      _gtprintf("P:%g %g %g SA:%g EA%g A:%g Ra:%g ABC:%g %g %g Vec:%g %g %g;", c.x, c.y, c.z,
                start + 90.0, end + 90.0, static_cast<double>(sweep), length, nx, ny, nz, ux, uy, uz);
  const char* color = ConvertColorNumber2ColorName(look.color);
  addnewarc(static_cast<float>(c.x), static_cast<float>(c.y), static_cast<float>(c.z),
            static_cast<float>(length), sweep, nx, ny, nz, static_cast<float>(ux),
            static_cast<float>(uy), static_cast<float>(uz), APPLICATION_NORMAL,
            look.drawingLayer(), color, "opaque", ConvertDXFStift2TALVOStift(look.color),
            look.lineType, 1, attribute);
}

short qmDXF_ArcSegments(double radius) {
  constexpr double kPi = 3.14159265358979323846;
  constexpr double kLargestGap = 0.001;  // metres between a chord and its arc
  constexpr short kFewest = 72, kMost = 360;
  if (!(radius > kLargestGap)) return kFewest;
  const double perChord = 2 * std::acos(1 - kLargestGap / radius);
  const double needed = std::ceil(2 * kPi / perChord);
  return static_cast<short>(std::clamp<double>(needed, kFewest, kMost));
}

void __dohatch(Widget widget, const char* entity) {
  readDxfEntity(widget, [](int) {});
  qmDXF_NotTaken(entity);
}

// --- Texts and dimensions ---------------------------------------------------------------

namespace {

// Read into one record reused for every text: its long text is neither
// copied nor cleared whole.
DxfTextRecord dxfText;

void resetDxfText(DxfTextRecord& r) {
  std::memset(r.points, 0, sizeof r.points);
  r.height = 0.25;
  r.rotation = r.oblique = 0;
  r.flags = r.attachment = 0;
  r.name[0] = '\0';
  r.text[0] = '\0';
  r.length = 0;
  qm_field::copyTerminated(r.style, sizeof r.style, "arialn");
  r.horizontal = r.vertical = 0;
  r.layer = static_cast<std::uint8_t>(zeichnung.Layer);
  r.color = 2;
  r.lineType = 1;
  r.lengths[0] = r.lengths[1] = r.lengths[2] = 0;
}

// Appends what fits of `part` to the record's text.
void appendDxfText(DxfTextRecord& r, const char* part) {
  const long room = kDxfTextSize - r.length;
  const long n = std::min<long>(room, static_cast<long>(std::strlen(part)));
  if (n <= 0) return;
  std::memcpy(r.text + r.length, part, static_cast<std::size_t>(n));
  r.length += n;
  r.text[r.length] = '\0';
}

bool isMtextGroup(int code) {
  return code == 1 || code == 2 || code == 3 || code == 7 || code == 10 || code == 11 ||
         (code >= 40 && code <= 43) || code == 50 || code == 51 || code == 70 || code == 71;
}

// Reads one text entity's groups; false when the file ended inside it.
bool readDxfText(Widget widget, DxfTextRecord& r, bool mtext, bool dimension) {
  DxfLook look = DxfLook::startingWith(2, 1, static_cast<short>(zeichnung.Layer));
  const bool read = readDxfEntity(widget, [&](int code) {
    if (look.take(code) || (mtext && !isMtextGroup(code))) return;
    switch (code) {
      case 1: appendDxfText(r, qmDXF_ConvertSonderzeichen(dxfpara.text)); break;
      case 2: qm_field::copyTerminated(r.name, 33, dxfpara.text); break;
      case 3:
        if (dimension || r.length > kDxfTextSize - 2) break;
        appendDxfText(r, "\\010");
        appendDxfText(r, qmDXF_ConvertSonderzeichen(dxfpara.text));
        break;
      case 7: qm_field::copyTerminated(r.style, sizeof r.style, dxfpara.text); break;
      case 10: case 11: case 12: case 13: case 14: {
        double* p = r.points[code - 10];
        p[0] = dxfpara.x, p[1] = dxfpara.y, p[2] = dxfpara.z;
        qmDXF_AdjustUnits(p[0], p[1], p[2]);
        break;
      }
      case 40: r.height = qmDXF_AdjustUnit(dxfpara.real); break;  // placed with the text
      case 41: case 42: case 43:
        r.lengths[code - 41] = qmDXF_ScaleSingle(qmDXF_AdjustUnit(dxfpara.real));
        break;
      case 50: r.rotation = dxfpara.real; break;
      case 51: r.oblique = dxfpara.real; break;
      case 70: r.flags = dxfpara.integer; break;
      case 71:
        r.attachment = dxfpara.integer;
        if (mtext && r.attachment >= 1 && r.attachment <= 9) {
          r.vertical = static_cast<std::int16_t>(3 - (r.attachment - 1) / 3);
          r.horizontal = static_cast<std::int16_t>((r.attachment - 1) % 3);
        }
        break;
      case 72: r.horizontal = dxfpara.integer; break;
      case 73: r.vertical = dxfpara.integer; break;
      default: break;
    }
  });
  r.layer = static_cast<std::uint8_t>(look.layer);
  r.color = static_cast<std::uint8_t>(look.color);
  r.lineType = static_cast<std::uint8_t>(look.lineType);
  return read;
}

// The font of a style when "<QM_USE>/fnt/<style>.ttf" exists; a name that
// could lead out of the font folder is not looked up.
std::string dxfFontOf(const char* style, const char* fallback) {
  const std::string name = qm_field::trimmedBlanks(style);
  if (name.empty() || name.find('/') != std::string::npos || name.find("..") != std::string::npos)
    return fallback;
  const std::string path =
      qm_field::trimmedBlanks(talvosys.directory[SYSDIR_USE]) + "/fnt/" + name + ".ttf";
  return exist_short(path.c_str()) != 0 ? name : fallback;
}

void setDxfField(char* field, std::size_t size, const std::string& text) {
  qm_field::copyTerminated(field, size, text.c_str());
}

// Removes the formatting groups "{\...;" and their closing "}" in place.
void removeDxfFormatting(DxfTextRecord& r) {
  std::string text(r.text, static_cast<std::size_t>(r.length));
  for (;;) {
    const std::size_t open = text.find("{\\");
    if (open == std::string::npos) break;
    const std::size_t end = text.find(';', open + 3);
    if (end == std::string::npos) break;
    text.erase(open, end - open + 1);
    const std::size_t close = text.find('}', open);
    if (close != std::string::npos) text.erase(close, 1);
  }
  r.length = static_cast<long>(text.size());
  std::memcpy(r.text, text.c_str(), text.size() + 1);
}

// The alignment of groups 73 and 72; a mirrored text is aligned at its
// other end.
std::int16_t dxfAlignment(int vertical, int horizontal, bool mirrored) {
  const bool known = vertical >= 0 && vertical <= 3;
  const int row = known && vertical > 1 ? vertical - 1 : 0;
  int column = known && (horizontal == 1 || horizontal == 2) ? horizontal : 0;
  if (mirrored) column = 2 - column;
  return static_cast<std::int16_t>(128 + 4 * row + column);
}

DxfPoint dxfPlacedPoint(const double* p) { return dxfPlaced({p[0], p[1], p[2]}); }

// A text's frame as the inserts place it: its anchor (group 10), the end
// of its base line `run` long, and its height, the length of its placed up
// direction. An insert that mirrors turns the frame over: the text then
// runs the other way from its anchor, so that, aligned at its other end,
// it fills the box the block gives it and stays readable.
struct DxfTextFrame {
  DxfPoint anchor, end;
  double height = 0;
  bool mirrored = false;

  // A point the text runs towards from its anchor.
  DxfPoint towards() const {
    if (!mirrored) return end;
    return {2 * anchor.x - end.x, 2 * anchor.y - end.y, 2 * anchor.z - end.z};
  }
};

DxfTextFrame placedTextFrame(const DxfTextRecord& r, double run) {
  const double a = r.rotation * kDxfDegree;
  const double* b = r.points[0];
  DxfTextFrame f;
  f.anchor = dxfPlacedPoint(b);
  f.end = dxfPlaced({b[0] + run * std::cos(a), b[1] + run * std::sin(a), b[2]});
  f.height = r.height;
  if (talvosys.matrixLevel == 0) return f;
  const DxfPoint up = dxfPlaced({b[0] - r.height * std::sin(a), b[1] + r.height * std::cos(a), b[2]});
  const DxfVector u{up.x - f.anchor.x, up.y - f.anchor.y, up.z - f.anchor.z};
  const DxfVector v{f.end.x - f.anchor.x, f.end.y - f.anchor.y, f.end.z - f.anchor.z};
  f.height = std::sqrt(u.x * u.x + u.y * u.y + u.z * u.z);
  f.mirrored = v.x * u.y - v.y * u.x < 0;
  return f;
}

// Cuts the record's text to at most n bytes, neither inside an escape
// "\ddd" nor inside a UTF-8 character.
void cutDxfText(DxfTextRecord& r, long n) {
  if (r.length <= n) return;
  n = std::max(n, 0L);
  for (long back = 1; back <= 3 && n - back >= 0; ++back) {
    if (r.text[n - back] != '\\') continue;
    bool digits = true;
    for (long k = n - back + 1; k < n; ++k)
      digits = digits && std::isdigit(static_cast<unsigned char>(r.text[k])) != 0;
    if (digits) n -= back;
    break;
  }
  while (n > 0 && (static_cast<unsigned char>(r.text[n]) & 0xC0) == 0x80) --n;
  r.length = n;
  r.text[n] = '\0';
}

// The longest text the text writer takes from here: its attribute text,
// the text record's items with the text, must fit the entity's attribute
// field. The end point is not known yet; room is kept for its digits.
long dxfTextRoom(const TextParameters& settings, const DxfPoint& start) {
  TextRecord probe{};
  probe.height = settings.Text_Size;
  probe.areaMode = settings.Text_Area_Mode;
  probe.areaOffset = settings.Text_Area_Offset;
  probe.alignment = settings.Text_Alignment;
  probe.scaleFactor = static_cast<std::int16_t>(std::trunc(settings.Text_ReferenceScale));
  probe.lineDistance = settings.Text_LineDistance;
  const float p[3] = {static_cast<float>(start.x), static_cast<float>(start.y),
                      static_cast<float>(start.z)};
  std::copy(p, p + 3, probe.reference1);
  std::copy(p, p + 3, probe.reference2);
  qm_field::copyTerminated(probe.fontName, sizeof probe.fontName,
                           qm_field::text(settings.Text_Font, sizeof settings.Text_Font));
  std::memcpy(probe.textColorName, settings.Text_FillColor, sizeof probe.textColorName);
  std::memcpy(probe.outlineColorName, settings.Text_OutlineColor, sizeof probe.outlineColorName);
  std::memcpy(probe.areaColorName, settings.Text_AreaColor, sizeof probe.areaColorName);
  constexpr long kEndPointDigits = 40;
  const long overhead = static_cast<long>(std::strlen(CreateDimTextAttributString(&probe)));
  return static_cast<long>(kAttributeTextSize) - 1 - overhead - kEndPointDigits;
}

}  // namespace

void __dotext(Widget widget, const char* entity) {
  resetDxfText(dxfText);
  const bool dimension = std::strcmp(entity, "DIMENSION") == 0;
  if (!readDxfText(widget, dxfText, false, dimension)) return;
  if (std::strcmp(entity, "ATTRIB") == 0) {
    qmDXF_NotTaken(entity);
    return;
  }
  if (dimension)
    _executedimension(widget, dxfText);
  else
    _executetext(widget, dxfText);
}

void __domtext(Widget widget, const char*) {
  resetDxfText(dxfText);
  if (readDxfText(widget, dxfText, true, false)) _executetext(widget, dxfText);
}

void _executetext(Widget, DxfTextRecord& r) {
  if (r.length == 0) return;
  removeDxfFormatting(r);
  cutDxfText(r, 1278);
  const DrawingParameters saved = zeichnung;
  TextParameters& text = *zeichnung.textParameters;
  text.Text_ReferenceScale = 100;
  // The base line's length estimated in the block, then placed.
  const double w = static_cast<double>(r.length) * static_cast<float>(r.height / 100 * 0.95) * 5;
  const DxfTextFrame frame = placedTextFrame(r, w);
  text.Text_Size = static_cast<float>(frame.height / 100 * 0.95);
  const DxfPoint& p1 = frame.anchor;
  if (modul_ImportMode == 0) {
    qmDXF_SetBorderValues(p1.x, p1.y, p1.z);
    qmDXF_SetBorderValues(frame.end.x, frame.end.y, frame.end.z);
    zeichnung = saved;
    return;
  }
  const DxfPoint p2 = frame.towards();
  const char* color = ConvertColorNumber2ColorName(r.color);
  zeichnung.Line_Pen = static_cast<std::uint8_t>(ConvertDXFStift2TALVOStift(r.color));
  setDxfField(zeichnung.OutlineColor, sizeof zeichnung.OutlineColor, color);
  setDxfField(text.Text_OutlineColor, sizeof text.Text_OutlineColor, color);
  setDxfField(text.Text_FillColor, sizeof text.Text_FillColor, color);
  setDxfField(text.Text_AreaColor, sizeof text.Text_AreaColor, "white");
  text.Text_Alignment = dxfAlignment(r.vertical, r.horizontal, frame.mirrored);
  text.Text_Area_Mode = 132;
  setDxfField(text.Text_Font, sizeof text.Text_Font, dxfFontOf(r.style, "arialn"));
  zeichnung.Layer = std::max<std::int16_t>(r.layer, 1);
  // The writer takes ";" and "=" only as escapes, three bytes longer each.
  long room = dxfTextRoom(text, p1);
  for (long i = 0; i < r.length && i < room; ++i)
    if (r.text[i] == ';' || r.text[i] == '=') room -= 3;
  cutDxfText(r, room);
  std::string value;
  value.reserve(static_cast<std::size_t>(r.length));
  for (long i = 0; i < r.length; ++i) {
    const char c = r.text[i];
    if (c == ';')
      value += "\\059";
    else if (c == '=')
      value += "\\061";
    else
      value += c;
  }
  std::int32_t record = 0;
  addnewtext(value.c_str(), static_cast<float>(p1.x), static_cast<float>(p1.y),
             static_cast<float>(p1.z), static_cast<float>(p2.x), static_cast<float>(p2.y),
             static_cast<float>(p2.z), &record);
  zeichnung = saved;
}

void _executedimension(Widget widget, DxfTextRecord& r) {
  DxfPoint p[5];
  for (int i = 0; i < 5; ++i) p[i] = dxfPlacedPoint(r.points[i]);
  if (modul_ImportMode == 0) {
    for (int i : {0, 1, 3, 4}) qmDXF_SetBorderValues(p[i].x, p[i].y, p[i].z);
    return;
  }
  const DrawingParameters saved = zeichnung;
  zeichnung.textParameters->Text_ReferenceScale = 100;
  zeichnung.textParameters->Text_Area_Mode = 132;
  zeichnung.Dimension_Size = static_cast<float>(placedTextFrame(r, 0).height / 100 * 0.5);
  const char* color = ConvertColorNumber2ColorName(r.color);
  zeichnung.Line_Pen = static_cast<std::uint8_t>(ConvertDXFStift2TALVOStift(r.color));
  for (char* field : {zeichnung.OutlineColor, zeichnung.Dimension_OutlineColor,
                      zeichnung.Dimension_FillColor, zeichnung.Dimension_Line_OutlineColor})
    setDxfField(field, sizeof zeichnung.OutlineColor, color);
  setDxfField(zeichnung.Dimension_AreaColor, sizeof zeichnung.Dimension_AreaColor, "white");
  zeichnung.Layer = std::max<std::int16_t>(r.layer, 1);
  setDxfField(zeichnung.Dimension_Font, sizeof zeichnung.Dimension_Font,
              dxfFontOf(r.style, "cour"));
  zeichnung.Dimension_Alignment = 145;

  // A measured text, "{<>\X" with the lower text after it, a text of the
  // measure alone (the writer labels it), or a number.
  const std::string text(r.text, static_cast<std::size_t>(r.length));
  std::string upper, lower;
  if (text.find("{<>\\X") != std::string::npos) {
    const double dx = p[4].x - p[3].x, dy = p[4].y - p[3].y, dz = p[4].z - p[3].z;
    upper = functiongetdimtext_str(static_cast<float>(std::sqrt(dx * dx + dy * dy + dz * dz)));
    const std::string rest = text.size() > 6 ? text.substr(5, text.size() - 6) : "";
    lower = functiongetdimtext_str(static_cast<float>(std::strtod(rest.c_str(), nullptr)));
  } else if (!(text.empty() || text == "<>" || text == "\xB1<>" || text == "\xC2\xB1<>" ||
               text == "+<>" || text == "-<>")) {
    upper = functiongetdimtext_str(static_cast<float>(std::strtod(text.c_str(), nullptr)));
  }
  upper.resize(std::min<std::size_t>(upper.size(), 255));
  lower.resize(std::min<std::size_t>(lower.size(), 255));
  const double a = r.rotation * kDxfDegree;
  const auto f = [](double v) { return static_cast<float>(v); };
  do2ppdimline(widget, f(p[0].x), f(p[0].y), f(p[0].z), f(p[0].x - std::cos(a)),
               f(p[0].y - std::sin(a)), f(p[0].z), f(p[0].x + std::cos(a)),
               f(p[0].y + std::sin(a)), f(p[0].z), f(p[3].x), f(p[3].y), f(p[3].z), f(p[4].x),
               f(p[4].y), f(p[4].z), upper.c_str(), lower.c_str());
  zeichnung = saved;
}

// --- Block inserts ------------------------------------------------------------------------

namespace {

constexpr long kDxfInsertEntityLimit = 20000000;
constexpr int kDxfDeepestInsertLevel = 6;  // the three levels of an insert must fit 0 to 8

// The bound of placed entities: at least this many, else this many for
// each byte of the file, never more than half the free disk holds.
constexpr long kDxfFewestPlaced = 100000;
constexpr double kDxfPlacedPerFileByte = 2;
constexpr double kDxfBytesPerEntity = 256;  // index, data, attribute and display list

long insertEntityLimit = kDxfInsertEntityLimit;
long activeInsertLimit = kDxfInsertEntityLimit;  // of this import
long insertEntities = 0;
long passEntities = 0;
bool insertLimitReported = false;
// The blocks being inserted, outermost first.
std::vector<long> blocksBeingInserted;

// The first registered block of each name in this pass: the blocks
// registered since the last look are added, and the whole is forgotten when
// a pass starts its table again (qmDXF_ForgetBlockNames).
struct DxfBlockNames {
  long indexed = 0;
  std::unordered_map<std::string, long> first;

  void forget() {
    indexed = 0;
    first.clear();
  }

  long find(const std::string& name) {
    assert(indexed <= modul_maxblock);
    for (; indexed < modul_maxblock; ++indexed)
      first.emplace(qm_field::text(block[indexed].name, sizeof block[indexed].name), indexed);
    const auto found = first.find(name);
    return found == first.end() ? -1 : found->second;
  }
};
DxfBlockNames dxfBlockNames;

void resetInsert(DxfInsertRecord& r) {
  r = DxfInsertRecord{};
  r.scale[0] = r.scale[1] = r.scale[2] = 1;
  r.extrusion[2] = 1;
  r.color = 1;
  r.lineType = 1;
  r.layer = 1;
}

void logInsert(Widget widget, const char* line) {
  if (modul_ImportMode != 1) return;
  ctrace(1, line);
  qm_LogInformationSystem(widget, line, 3, 1);
}

PlacementParameters placement(const float (&rows)[3][3], float dx, float dy, float dz) {
  PlacementParameters p{};
  // Points are row vectors: a point p becomes p x rows + translation.
  for (int i = 0; i < 3; ++i) {
    p.t1[i] = rows[0][i];
    p.t2[i] = rows[1][i];
    p.t3[i] = rows[2][i];
  }
  p.translation[0] = dx, p.translation[1] = dy, p.translation[2] = dz;
  return p;
}

void raiseInsertLevel(const PlacementParameters& p) {
  ++talvosys.matrixLevel;
  generatemx_neu(talvosys.matrixLevel, &p);
}

}  // namespace

void qmDXF_ForgetBlockNames() { dxfBlockNames.forget(); }

void qmDXF_ResetInserts() {
  insertEntities = 0;
  passEntities = 0;
  insertLimitReported = false;
  blocksBeingInserted.clear();
}

void qmDXF_SetInsertEntityLimit(long limit) { insertEntityLimit = activeInsertLimit = limit; }
long qmDXF_InsertEntityLimit() { return activeInsertLimit; }

void qmDXF_BoundInserts(long fileBytes, double freeBytes) {
  activeInsertLimit = std::min(insertEntityLimit, qmDXF_ExpansionBound(fileBytes, freeBytes));
}

bool qmDXF_CountInsertEntity() { return ++insertEntities <= activeInsertLimit; }

bool qmDXF_CountEntity() {
  ++passEntities;
  return talvosys.matrixLevel == 0 || qmDXF_CountInsertEntity();
}

long qmDXF_EntityCount() { return passEntities; }
bool qmDXF_InsertBoundPassed() { return insertEntities > activeInsertLimit; }

long qmDXF_ExpansionBound(long fileBytes, double freeBytes) {
  const double byFile = std::max(static_cast<double>(kDxfFewestPlaced),
                                 static_cast<double>(fileBytes) * kDxfPlacedPerFileByte);
  const double byDisk = freeBytes / 2 / kDxfBytesPerEntity;
  return static_cast<long>(std::max(0.0, std::min({byFile, byDisk,
                                                   static_cast<double>(kDxfInsertEntityLimit)})));
}

void __doinsert(Widget widget, const char*) {
  const DxfInsertRecord enclosing = in;
  const std::int16_t enclosingBlock = modul_blockstapel;
  DxfInsertRecord r;
  resetInsert(r);
  DxfLook look;
  const bool read = readDxfEntity(widget, [&](int code) {
    if (look.take(code)) return;
    switch (code) {
      case 2: qm_field::copyTerminated(r.name, sizeof r.name, dxfpara.text); break;
      case 3: qm_field::copyTerminated(r.text3, sizeof r.text3, dxfpara.text); break;
      case 10:
        r.point[0] = dxfpara.x, r.point[1] = dxfpara.y, r.point[2] = dxfpara.z;
        qmDXF_AdjustUnits(r.point[0], r.point[1], r.point[2]);
        break;
      case 41: case 42: case 43: r.scale[code - 41] = static_cast<float>(dxfpara.real); break;
      case 50: r.rotation = static_cast<float>(dxfpara.real); break;
      case 210: case 220: case 230:
        r.extrusion[(code - 210) / 10] = static_cast<float>(dxfpara.real);
        break;
      case 44: case 45: r.spacing[code - 44] = static_cast<std::int32_t>(dxfpara.real); break;
      case 70: case 71: r.count[code - 70] = dxfpara.integer; break;
      case 66: r.attributesFollow = dxfpara.integer; break;
      default: break;
    }
  });
  if (!read || block == nullptr) return;
  r.layer = static_cast<std::uint8_t>(look.layer);
  r.color = static_cast<std::uint8_t>(look.color);
  r.lineType = static_cast<std::uint8_t>(look.lineType);

  const long index = dxfBlockNames.find(r.name);
  if (index < 0) return;
  if (std::find(blocksBeingInserted.begin(), blocksBeingInserted.end(), index) !=
          blocksBeingInserted.end() ||
      talvosys.matrixLevel >= kDxfDeepestInsertLevel) {
    logInsert(widget, _gtprintf("DXF-Import[INSERT]: Der Block %s ist zu tief verschachtelt oder "
                                "fügt sich selbst ein; wird ignoriert",
                                r.name));
    return;
  }
  if (insertEntities > activeInsertLimit) {
    if (!insertLimitReported)
      logInsert(widget, _gtprintf("DXF-Import[INSERT]: Zu viele Einträge[%ld]; weitere Blöcke "
                                  "werden ignoriert",
                                  insertEntities));
    insertLimitReported = insertLimitReported || modul_ImportMode == 1;
    return;
  }

  const DxfBlockEntry& entry = block[index];
  const long back = qmDXF_ReaderPosition();
  const std::int16_t level = talvosys.matrixLevel;
  const PlacementWindow window;
  if (level == 0) {
    const float identity[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const PlacementParameters p = placement(identity, 0, 0, 0);
    generatemx_neu(0, &p);
  }
  if (r.extrusion[0] != 0 || r.extrusion[1] != 0 || r.extrusion[2] != 1) {
    const char* text = _gtprintf("[%s] > Pos:%g %g %g ABC: %g %g %g;", r.name, r.point[0],
                                 r.point[1], r.point[2], static_cast<double>(r.extrusion[0]),
                                 static_cast<double>(r.extrusion[1]),
                                 static_cast<double>(r.extrusion[2]));
    std::printf("[%s]\n", text);
    if (modul_ImportMode == 1) {
      const DxfPoint at = dxfPlaced({r.point[0], r.point[1], r.point[2]});
      qmDXF_HelpCross(static_cast<float>(at.x), static_cast<float>(at.y),
                      static_cast<float>(at.z), 1, text);
    }
  }
  in = r;
  in.inside = 1;
  modul_blockstapel = static_cast<std::int16_t>(index);
  blocksBeingInserted.push_back(index);
  const float a = static_cast<float>(r.rotation * kDxfDegree);
  const float identity[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  const float turn[3][3] = {{std::cos(a), std::sin(a), 0}, {-std::sin(a), std::cos(a), 0},
                            {0, 0, 1}};
  const float scale[3][3] = {{r.scale[0], 0, 0}, {0, r.scale[1], 0}, {0, 0, r.scale[2]}};
  raiseInsertLevel(placement(identity, static_cast<float>(r.point[0]),
                             static_cast<float>(r.point[1]), static_cast<float>(r.point[2])));
  raiseInsertLevel(placement(turn, 0, 0, 0));
  raiseInsertLevel(placement(scale, static_cast<float>(-entry.base[0] * r.scale[0]),
                             static_cast<float>(-entry.base[1] * r.scale[1]),
                             static_cast<float>(-entry.base[2] * r.scale[2])));
  qmDXF_SeekReader(entry.position);
  qmDXF_MainReadLoop(widget, talvosys.matrixLevel);
  talvosys.matrixLevel = level;
  blocksBeingInserted.pop_back();
  modul_blockstapel = enclosingBlock;
  qmDXF_SeekReader(back);
  in = enclosing;
}

// --- Object coordinates -------------------------------------------------------------------

DxfVector VecNormalize(double x, double y, double z) {
  const double length = std::sqrt(x * x + y * y + z * z);
  if (length < 0.00001) return {0, 0, 0};
  return {x / length, y / length, z / length};
}

DxfVector VecCross(const DxfVector& a, const DxfVector& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

DxfVector OcsToWcs(double x, double y, double z, double nx, double ny, double nz) {
  constexpr double kLimit = 1.0 / 64;
  const DxfVector n{nx, ny, nz};
  const DxfVector ax = std::fabs(nx) < kLimit && std::fabs(ny) < kLimit
                           ? VecCross({0, 1, 0}, n)
                           : VecCross({0, 0, 1}, n);
  const DxfVector u = VecNormalize(ax.x, ax.y, ax.z);
  const DxfVector c = VecCross(n, u);
  const DxfVector v = VecNormalize(c.x, c.y, c.z);
  return {x * u.x + y * v.x + z * nx, x * u.y + y * v.y + z * ny, x * u.z + y * v.z + z * nz};
}

int XXmain() {
  const DxfVector o{1, 2, 3};
  const DxfVector first = OcsToWcs(o.x, o.y, o.z, 0, 0, 1);
  std::printf("OCS:%g %g %g\n", o.x, o.y, o.z);
  std::printf("WCS: %g %g %g\n", first.x, first.y, first.z);
  const DxfVector second = OcsToWcs(o.x, o.y, o.z, 1, 0, 0);
  std::printf("WCS: %g %g %g\n", second.x, second.y, second.z);
  const DxfVector unit = VecNormalize(3, 4, 0);
  std::printf("WCS: %g %g %g\n", unit.x, unit.y, unit.z);
  return 1;
}

// --- Polylines, faces and solids ----------------------------------------------------------

DxfPolylineHeader dxfPolyline{};

namespace {

// The vertices of the open POLYLINE and the corners of an LWPOLYLINE, each
// from a pool allocated once; a failed allocation ends the import.
struct DxfVertexPool {
  std::unique_ptr<DxfVertex[]> vertices;
  long capacity = 0;

  bool ready(Widget, long size) {
    if (capacity >= size) return true;
    vertices.reset(new (std::nothrow) DxfVertex[static_cast<std::size_t>(size)]);
    capacity = vertices != nullptr ? size : 0;
    if (capacity != 0) return true;
    qm_Error(QM_ERR_MEMORY, "", "tlv42dxf-import", "DxfVertexPool", __LINE__);
    qmDXF_SeekReader(qmDXF_ReaderLength());  // the import ends
    return false;
  }
};
DxfVertexPool polylineVertices;
bool polylineOpen = false;

long pointListSize() { return std::min<long>(koor_ad.upper[1], MaximalPoints4Surface); }

void resetPolylineHeader(DxfPolylineHeader& h) {
  h = DxfPolylineHeader{};
  h.lineType = h.layer = h.color = 1;
}

// Groups 6, 8 and 62 of a header, by the common rules.
bool takeHeaderLook(DxfPolylineHeader& h, DxfLook& look, int code) {
  if (!look.take(code)) return false;
  h.color = static_cast<std::uint8_t>(look.color);
  h.lineType = static_cast<std::uint8_t>(look.lineType);
  h.layer = static_cast<std::uint8_t>(look.layer);
  return true;
}

// The drawing point of the last point group; with `flat` its z is 0.
DxfVertex vertexAt(bool flat = false) {
  DxfVertex v{};
  DxfPoint p{dxfpara.x, dxfpara.y, flat ? 0.0 : dxfpara.z};
  qmDXF_AdjustUnits(p.x, p.y, p.z);
  p = dxfPlaced(p);
  v.x = static_cast<float>(p.x), v.y = static_cast<float>(p.y), v.z = static_cast<float>(p.z);
  return v;
}

// A world point of a vertex read in metres, placed.
void placeVertex(DxfVertex& v) {
  const DxfPoint p = dxfPlaced({v.x, v.y, v.z});
  v.x = static_cast<float>(p.x), v.y = static_cast<float>(p.y), v.z = static_cast<float>(p.z);
}

void setPoint(int n, const DxfVertex& v) {
  workPoint(n) = ModelPoint{static_cast<float>(v.x), static_cast<float>(v.y),
                            static_cast<float>(v.z)};
}

void setLine(int n, int from, int to, const DxfPolylineHeader& h, const DxfVertex& v) {
  WorkLine& line = workLine(n);
  line = WorkLine{};
  line.startPoint = static_cast<std::int16_t>(from);
  line.endPoint = static_cast<std::int16_t>(to);
  __setLinepParams(h, v, line);
}

void useWorkRange(int points, int lines) {
  talvosys.pointRangeStart = talvosys.lineRangeStart = 1;
  talvosys.pointRangeEnd = static_cast<std::int16_t>(points);
  talvosys.lineRangeEnd = static_cast<std::int16_t>(lines);
}

void clearWorkRange() {
  talvosys.pointRangeStart = talvosys.pointRangeEnd = 0;
  talvosys.lineRangeStart = talvosys.lineRangeEnd = 0;
}

// Writes the corners as a closed ring of work lines (line k from corner k
// to k + 1, attributes from `look` k) through __executesurf.
std::int32_t writeRing(const DxfPolylineHeader& h, const DxfVertex* const* corners, int n,
                       const char* name) {
  for (int k = 1; k <= n; ++k) setPoint(k, *corners[k - 1]);
  for (int k = 1; k <= n; ++k) setLine(k, k, k % n + 1, h, *corners[k - 1]);
  useWorkRange(n, n);
  return __executesurf(name);
}

void logRefusal(Widget widget, const char* line) {
  if (modul_ImportMode != 1) return;
  ctrace(1, line);
  qm_LogInformationSystem(widget, line, 3, 1);
}

const char* invalidCorner(long index, long bound) {
  return _gtprintf("DXF-Import[POLYLINE]: Ungültiger Eckpunkt[%ld][max:%ld]; wird ignoriert", index,
                   bound);
}

void writeMesh(Widget widget, DxfVertex* v, long n) {
  std::printf("POLYNET...\n");
  dxfPolyline.filled = 1;
  const long m = dxfPolyline.meshM, cols = dxfPolyline.meshN;
  if (m < 1 || cols < 1 || m * cols > n) {
    logRefusal(widget, invalidCorner(m * cols, n));
    return;
  }
  for (long r = 0; r + 1 < m; ++r) {
    for (long c = 0; c + 1 < cols; ++c) {
      const long i = r * cols + c;
      const DxfVertex* quad[4] = {&v[i], &v[i + 1], &v[i + 1 + cols], &v[i + cols]};
      writeRing(dxfPolyline, quad, 4, "POLYNET-Mode16");
    }
  }
}

void writePolyface(Widget widget, DxfVertex* v, long n) {
  dxfPolyline.filled = 1;
  const long m = dxfPolyline.meshM;
  if (m < 1) {
    logRefusal(widget, invalidCorner(m, n));
    return;
  }
  const long corners = std::min(m, n);
  for (long f = m - 1; f < n; ++f) {
    if ((v[f].flags & 128) == 0 || (v[f].flags & 64) != 0) continue;
    const int count = v[f].index[3] != 0 ? 4 : 3;
    const DxfVertex* face[4] = {};
    bool valid = true;
    for (int k = 0; k < count && valid; ++k) {
      const long index = std::abs(static_cast<long>(v[f].index[k]));
      if (index < 1 || index > corners) {
        logRefusal(widget, invalidCorner(index, corners));
        valid = false;
      } else {
        face[k] = &v[index - 1];
      }
    }
    if (valid) writeRing(dxfPolyline, face, count, "POLYFACE-Mode64");
  }
}

// The corners of an LWPOLYLINE, 3DFACE or SOLID with their entity record.
struct DxfCorners {
  DxfPolylineHeader header;
  DxfVertex* list;
  long count = 0;
  long capacity;
};

// The colour, line type and layer a corner is drawn with: its own where
// given (not 0), else its entity's, which follow the common rules; layer 1
// when neither names one.
DxfVertex drawnLook(const DxfPolylineHeader& h, DxfVertex v) {
  if (v.color == 0) v.color = h.color;
  if (v.lineType == 0) v.lineType = h.lineType;
  if (v.layer == 0) v.layer = h.layer != 0 ? h.layer : 1;
  return v;
}

}  // namespace

short __setLinepParams(const DxfPolylineHeader& h, const DxfVertex& v, WorkLine& line) {
  const DxfVertex look = drawnLook(h, v);
  line.width = 1;
  line.pen = static_cast<std::uint8_t>(ConvertDXFStift2TALVOStift(look.color));
  const char* name = ConvertColorNumber2ColorName(look.color);
  qm_field::copyTerminated(line.color, sizeof line.color, name);
  qm_field::copyTerminated(line.secondColor, sizeof line.secondColor,
                           h.filled != 0 ? name : "opaque");
  line.opacity = 100;
  line.lineType = look.lineType;
  line.layer = look.layer;
  return line.layer;
}

std::int32_t __executesurf(const char* name) {
  if (talvosys.lineRangeEnd < talvosys.lineRangeStart || talvosys.lineRangeEnd < 1) return 0;
  if (modul_ImportMode == 0) {
    for (int k = talvosys.lineRangeStart; k <= talvosys.lineRangeEnd; ++k) {
      for (int n : {workLine(k).startPoint, workLine(k).endPoint}) {
        const ModelPoint& p = workPoint(n);
        qmDXF_SetBorderValues(p.x, p.y, p.z);
      }
    }
    clearWorkRange();
    return 0;
  }
  const DrawingParameters saved = zeichnung;
  zeichnung.Layer = workLine(talvosys.lineRangeStart).layer;
  optimizesurflines();
  correctsurface("p");
  const std::int32_t n = functionaddnewsurf_lng(APPLICATION_NORMAL_SURFACE, 0, 255,
                                                qmDXF_genAttribDescription(name), &linep_ad,
                                                linep, &koor_ad, koor);
  zeichnung = saved;
  clearWorkRange();
  return n;
}

void __executeopensurf(const char* name) {
  if (talvosys.lineRangeEnd < talvosys.lineRangeStart || talvosys.lineRangeEnd < 1) return;
  if (modul_ImportMode == 0) {
    for (int k = talvosys.pointRangeStart; k <= talvosys.pointRangeEnd; ++k) {
      const ModelPoint& p = workPoint(k);
      qmDXF_SetBorderValues(p.x, p.y, p.z);
    }
    clearWorkRange();
    return;
  }
  const DrawingParameters saved = zeichnung;
  zeichnung.Layer = workLine(talvosys.lineRangeStart).layer;
  functionaddnewsurf_lng(APPLICATION_OPEN_SURFACE, 0, 255, qmDXF_genAttribDescription(name),
                         &linep_ad, linep, &koor_ad, koor);
  zeichnung = saved;
  clearWorkRange();
}

namespace {

constexpr double kDxfPi = 3.14159265358979323846;

// The corners with the arcs of their bulges (group 42: the tangent of a
// quarter of the included angle, counter-clockwise when positive) as
// chords, built in the entity's own xy plane (z running along) and then
// placed through `frame` and the block placement, so that a tilted plane
// or a mirroring insert carries the arcs as it carries the corners. A
// closed polygon's closing segment is bent too, its points ending the list
// (the first corner is not repeated).
std::vector<DxfVertex> placedWithBulgeArcs(const DxfVertex* v, long n, bool closed,
                                           const DxfObjectFrame& frame) {
  std::vector<DxfVertex> out;
  out.reserve(static_cast<std::size_t>(n));
  for (long i = 0; i < n; ++i) {
    const DxfVertex& a = v[i];
    out.push_back(a);
    out.back().bulge = 0;
    const bool last = i + 1 == n;
    if (last && !closed) break;
    const double b = a.bulge;
    const DxfVertex& e = v[last ? 0 : i + 1];
    const double dx = e.x - a.x, dy = e.y - a.y;
    const double d = std::hypot(dx, dy);
    if (b == 0 || !std::isfinite(b) || !(d > 0)) continue;
    const double theta = 4 * std::atan(b);
    const double offset = d / 2 * (1 - b * b) / (2 * b);  // centre from the chord's middle, left
    const double cx = (a.x + e.x) / 2 - dy / d * offset, cy = (a.y + e.y) / 2 + dx / d * offset;
    const double r = std::hypot(a.x - cx, a.y - cy);
    const double a0 = std::atan2(a.y - cy, a.x - cx);
    const long steps =
        std::max(1L, static_cast<long>(std::ceil(qmDXF_ArcSegments(r) * std::fabs(theta) / (2 * kDxfPi))));
    for (long k = 1; k < steps; ++k) {
      DxfVertex p = a;
      p.bulge = 0;
      const double t = a0 + theta * static_cast<double>(k) / static_cast<double>(steps);
      p.x = cx + r * std::cos(t);
      p.y = cy + r * std::sin(t);
      p.z = a.z + (e.z - a.z) * static_cast<double>(k) / static_cast<double>(steps);
      out.push_back(p);
    }
  }
  for (DxfVertex& p : out) {
    const DxfPoint placed = dxfPlaced(frame.world({p.x, p.y, p.z}));
    p.x = static_cast<float>(placed.x), p.y = static_cast<float>(placed.y),
    p.z = static_cast<float>(placed.z);
  }
  return out;
}

// Corners that fit the work arrays: a line (drawn as its first corner), an
// open or a closed surface.
void writeDxfCorners(const DxfPolylineHeader& h, const DxfVertex* v, long n, const char* name,
                     bool closed) {
  if (n > 2) {
    for (int k = 1; k <= n; ++k) setPoint(k, v[k - 1]);
    for (int k = 1; k < n; ++k) setLine(k, k, k + 1, h, v[k]);
    if (closed) {
      setLine(static_cast<int>(n), static_cast<int>(n), 1, h, v[n - 1]);
      useWorkRange(static_cast<int>(n), static_cast<int>(n));
      __executesurf(name);
    } else {
      useWorkRange(static_cast<int>(n), static_cast<int>(n - 1));
      __executeopensurf(name);
    }
  } else if (n == 2) {
    const DxfVertex drawn = drawnLook(h, v[0]);
    const std::uint32_t look = static_cast<std::uint32_t>(drawn.color) |
                               (static_cast<std::uint32_t>(drawn.lineType) << 8) | (1u << 16) |
                               (static_cast<std::uint32_t>(drawn.layer) << 24);
    _executeline(static_cast<float>(v[0].x), static_cast<float>(v[0].y),
                 static_cast<float>(v[0].z), static_cast<float>(v[1].x),
                 static_cast<float>(v[1].y), static_cast<float>(v[1].z), look, name);
  }
}

// The polygon of the placed points: a line, an open or a closed surface. One with more corners than a surface holds is written as
// open surfaces of consecutive pieces, each starting at the end of the one
// before (a closed one back to its first corner), and the split is logged.
void writeDxfPolygon(const DxfPolylineHeader& h, std::vector<DxfVertex> all, const char* name,
                     bool closed) {
  const long piece = pointListSize() - 1;
  const long count = static_cast<long>(all.size());
  if (count <= piece || piece < 2) {
    writeDxfCorners(h, all.data(), count, name, closed);
    return;
  }
  if (closed) all.push_back(all.front());
  const long total = static_cast<long>(all.size());
  long pieces = 0;
  for (long from = 0; from + 1 < total; from += piece - 1, ++pieces)
    writeDxfCorners(h, all.data() + from, std::min(piece, total - from), name, false);
  logRefusal(nullptr, _gtprintf("DXF-Import[%s]: %ld Eckpunkte in %ld Teilen übernommen", name,
                                count, pieces));
}

// The corners with their bulges as a line, an open or a closed surface. A
// closed outline of two corners whose second segment runs back along the
// first (opposite bulges, none at all too) encloses nothing: it is the
// open path of its first segment, which is what it draws.
void writeDxfPolyline(const DxfPolylineHeader& h, const DxfVertex* v, long n, const char* name,
                      bool closed, const DxfObjectFrame& frame) {
  if (closed && n == 2 && v[1].bulge == -v[0].bulge) closed = false;
  writeDxfPolygon(h, placedWithBulgeArcs(v, n, closed, frame), name, closed);
}

}  // namespace

void __executepolygon(const char* name, bool closed) {
  dxfPolyline.filled = 0;
  const long n = dxfPolyline.vertexCount;
  if (n < 2 || polylineVertices.vertices == nullptr) return;
  const DxfVertex* v = polylineVertices.vertices.get();
  // A 3D polyline's vertices are world points; a 2D one's lie in its plane.
  const bool world = (dxfPolyline.flags & 8) != 0;
  const DxfObjectFrame frame(world ? DxfVector{0, 0, 1}
                                   : DxfVector{dxfPolyline.extrusion[0], dxfPolyline.extrusion[1],
                                               dxfPolyline.extrusion[2]});
  writeDxfPolyline(dxfPolyline, v, n, name, closed, frame);
}

void _generateBulge(const DxfPolylineHeader&, DxfVertex* v, std::int32_t* count) {
  if (*count < 2) return;
  const DxfVertex& a = v[*count - 2];
  DxfVertex& b = v[*count - 1];
  b.x = (a.x + b.x) / 2 + 1;
  b.y = (a.y + b.y) / 2;
  b.z = (a.z + b.z) / 2;
  for (int i = 0; i < 15 && *count < kDxfMaxVertices; ++i) v[(*count)++] = b;
}

void __dopolyline(Widget widget, const char*) {
  resetPolylineHeader(dxfPolyline);
  DxfLook look;
  readDxfEntity(widget, [&](int code) {
    if (takeHeaderLook(dxfPolyline, look, code)) return;
    switch (code) {
      case 10: {
        const DxfVertex p = vertexAt();
        dxfPolyline.point[0] = p.x, dxfPolyline.point[1] = p.y, dxfPolyline.point[2] = p.z;
        break;
      }
      case 39: dxfPolyline.thickness = qmDXF_AdjustUnit(dxfpara.real); break;
      case 40: case 41: dxfPolyline.width[code - 40] = qmDXF_AdjustUnit(dxfpara.real); break;
      case 70: dxfPolyline.flags = dxfpara.integer; break;
      case 71: dxfPolyline.meshM = dxfpara.integer; break;
      case 72: dxfPolyline.meshN = dxfpara.integer; break;
      case 73: dxfPolyline.smoothM = dxfpara.integer; break;
      case 74: dxfPolyline.smoothN = dxfpara.integer; break;
      case 75: dxfPolyline.smoothType = dxfpara.integer; break;
      case 210: case 220: case 230: dxfPolyline.extrusion[(code - 210) / 10] = dxfpara.real; break;
      default: break;
    }
  });
}

void __dovertex(Widget widget, const char*) {
  polylineOpen = true;
  DxfVertex v{};
  // Its own groups 6 and 62; 0 where it names none (or BYLAYER), so that
  // it is drawn in its POLYLINE's look. Its group 8 names its layer only.
  DxfLook look = DxfLook::startingWith(0, 0, 0);
  look.layerGivesLook = false;
  readDxfEntity(widget, [&](int code) {
    if (look.take(code)) return;
    switch (code) {
      case 10: {
        // Placed at the end of the polyline, with the arcs of the bulges.
        DxfPoint p{dxfpara.x, dxfpara.y, dxfpara.z};
        qmDXF_AdjustUnits(p.x, p.y, p.z);
        v.x = p.x, v.y = p.y, v.z = p.z;
        break;
      }
      case 39: v.thickness = qmDXF_AdjustUnit(dxfpara.real); break;
      case 40: v.startWidth = qmDXF_AdjustUnit(dxfpara.real); break;
      case 41: v.endWidth = qmDXF_AdjustUnit(dxfpara.real); break;
      case 42: v.bulge = dxfpara.real; break;
      case 50: v.tangent = static_cast<std::int16_t>(dxfpara.real); break;
      case 70: v.flags = dxfpara.integer; break;
      case 71: case 72: case 73: case 74: v.index[code - 71] = dxfpara.integer; break;
      default: break;
    }
  });
  v.color = static_cast<std::uint8_t>(look.color);
  v.lineType = static_cast<std::uint8_t>(look.lineType);
  v.layer = static_cast<std::uint8_t>(look.layer);
  if (dxfPolyline.vertexCount >= kDxfMaxVertices) return;
  if (!polylineVertices.ready(widget, kDxfMaxVertices)) return;
  polylineVertices.vertices[dxfPolyline.vertexCount++] = v;
}

void __doseqend(Widget widget, const char*) {
  readDxfEntity(widget, [](int) {});
  if (!polylineOpen) return;
  const long n = dxfPolyline.vertexCount;
  DxfVertex* v = polylineVertices.vertices.get();
  if (n >= pointListSize()) {
    const char* line = _gtprintf("DXF-Import[POLYLINE]: Eine Import-Fläche hat zu viele "
                                 "Eckkanten[%ld][max:%ld]; wird ignoriert",
                                 n, pointListSize());
    logRefusal(widget, line);
  } else if (n >= 2 && v != nullptr) {
    if ((dxfPolyline.flags & 1) != 0) {
      __executepolygon("POLYGON-Mode1", true);
    } else if ((dxfPolyline.flags & (16 | 64)) != 0) {
      for (long i = 0; i < n; ++i) placeVertex(v[i]);  // world points
      if ((dxfPolyline.flags & 16) != 0)
        writeMesh(widget, v, n);
      else
        writePolyface(widget, v, n);
    } else {
      __executepolygon("POLYGON-ModeUnknown", false);
    }
  }
  dxfPolyline.vertexCount = 0;
  polylineOpen = false;
}

void __dolwpolyline(Widget widget, const char* entity) {
  DxfPolylineHeader h;
  resetPolylineHeader(h);
  DxfLook look;
  DxfVector extrusion{0, 0, 1};
  // Object coordinates and bulges as read; each corner's bulge follows it.
  std::vector<DxfVertex> corners;
  if (!readDxfEntity(widget, [&](int code) {
        if (takeHeaderLook(h, look, code)) return;
        switch (code) {
          case 10: {
            DxfVertex c{};
            c.x = dxfpara.x, c.y = dxfpara.y;
            corners.push_back(c);
            break;
          }
          case 42:
            if (!corners.empty()) corners.back().bulge = dxfpara.real;
            break;
          case 70: h.flags = dxfpara.integer; break;
          case 210: extrusion.x = dxfpara.real; break;
          case 220: extrusion.y = dxfpara.real; break;
          case 230: extrusion.z = dxfpara.real; break;
          default: break;
        }
      }))
    return;
  for (DxfVertex& c : corners) qmDXF_AdjustUnits(c.x, c.y, c.z);
  writeDxfPolyline(h, corners.data(), static_cast<long>(corners.size()), entity,
                   (h.flags & 1) != 0, DxfObjectFrame(extrusion));
}

void __doellipse(Widget widget, const char* entity) {
  DxfPolylineHeader h;
  resetPolylineHeader(h);
  DxfLook look;
  DxfPoint centre, major;
  double ratio = 1, from = 0, to = 2 * kDxfPi;
  DxfVector extrusion{0, 0, 1};
  if (!readDxfEntity(widget, [&](int code) {
        if (takeHeaderLook(h, look, code)) return;
        switch (code) {
          case 10: centre = {dxfpara.x, dxfpara.y, dxfpara.z}; break;
          case 11: major = {dxfpara.x, dxfpara.y, dxfpara.z}; break;
          case 40: ratio = dxfpara.real; break;
          case 41: from = dxfpara.real; break;
          case 42: to = dxfpara.real; break;
          case 210: extrusion.x = dxfpara.real; break;
          case 220: extrusion.y = dxfpara.real; break;
          case 230: extrusion.z = dxfpara.real; break;
          default: break;
        }
      }))
    return;
  qmDXF_AdjustUnits(centre.x, centre.y, centre.z);
  qmDXF_AdjustUnits(major.x, major.y, major.z);
  const DxfVector n = VecNormalize(extrusion.x, extrusion.y, extrusion.z);
  const DxfVector cross = VecCross(n, {major.x, major.y, major.z});
  const DxfPoint minor{cross.x * ratio, cross.y * ratio, cross.z * ratio};
  const double radius = std::sqrt(major.x * major.x + major.y * major.y + major.z * major.z);
  double sweep = std::fmod(to - from, 2 * kDxfPi);
  if (!std::isfinite(sweep) || !std::isfinite(ratio) || !(radius > 0) ||
      !(std::fabs(ratio) > 0) || (n.x == 0 && n.y == 0 && n.z == 0)) {
    qmDXF_NotTaken(entity);
    return;
  }
  if (!(sweep > 1e-9)) sweep += 2 * kDxfPi;
  const long steps = std::max(
      2L, static_cast<long>(std::ceil(qmDXF_ArcSegments(radius) * sweep / (2 * kDxfPi))));
  std::vector<DxfVertex> points;
  points.reserve(static_cast<std::size_t>(steps + 1));
  for (long k = 0; k <= steps; ++k) {
    const double t = from + sweep * static_cast<double>(k) / static_cast<double>(steps);
    const double cs = std::cos(t), sn = std::sin(t);
    const DxfPoint p = dxfPlaced({centre.x + major.x * cs + minor.x * sn,
                                  centre.y + major.y * cs + minor.y * sn,
                                  centre.z + major.z * cs + minor.z * sn});
    DxfVertex v{};
    v.x = static_cast<float>(p.x), v.y = static_cast<float>(p.y), v.z = static_cast<float>(p.z);
    points.push_back(v);
  }
  writeDxfPolygon(h, std::move(points), entity, false);
}

void __do3dface(Widget widget, const char* entity) {
  DxfPolylineHeader h;
  resetPolylineHeader(h);
  DxfLook look;
  DxfVertex corners[10];
  int n = 0;
  if (!readDxfEntity(widget, [&](int code) {
        if (takeHeaderLook(h, look, code)) return;
        if (code >= 10 && code <= 19 && n < 10 && n < pointListSize())
          corners[n++] = vertexAt();
        if (code == 70) h.flags = dxfpara.integer;
      }))
    return;
  if (n <= 2) return;
  h.filled = 1;
  for (int k = 0; k < n; ++k) corners[k].layer = h.layer;
  for (int k = 1; k <= n; ++k) setPoint(k, corners[k - 1]);
  for (int k = 1; k <= n; ++k) {
    setLine(k, k, k % n + 1, h, corners[k - 1]);
    if (k <= 4 && (h.flags & (1 << (k - 1))) != 0)
      qm_field::copyTerminated(workLine(k).color, sizeof workLine(k).color, "opaque");
  }
  useWorkRange(n, n);
  __executesurf(entity);
}

void __dosolid(Widget widget, const char* entity) {
  DxfPolylineHeader h;
  resetPolylineHeader(h);
  h.thickness = 1;
  double direction[3] = {0, 0, 1};
  DxfLook look;
  DxfVertex corners[4];
  int n = 0;
  if (!readDxfEntity(widget, [&](int code) {
        if (takeHeaderLook(h, look, code)) return;
        if (code >= 10 && code <= 13 && n < 4) {
          const DxfVertex c = vertexAt();
          if (!(code == 13 && n > 0 && c.x == corners[n - 1].x && c.y == corners[n - 1].y &&
                c.z == corners[n - 1].z))
            corners[n++] = c;
        }
        if (code == 39) h.thickness = qmDXF_AdjustUnit(dxfpara.real);
        if (code == 210 || code == 220 || code == 230) direction[(code - 210) / 10] = dxfpara.real;
      }))
    return;
  h.filled = 1;
  if (modul_ImportMode == 0) {
    for (int k = 0; k < n; ++k) {
      const DxfVertex& c = corners[k];
      qmDXF_SetBorderValues(c.x, c.y, c.z);
      qmDXF_SetBorderValues(c.x + h.thickness * direction[0], c.y + h.thickness * direction[1],
                            c.z + h.thickness * direction[2]);
    }
    return;
  }
  const PlacementWindow window;
  for (int i = 0; i + 2 < n; ++i) {
    const DxfVertex* triangle[3] = {&corners[i], &corners[i + 1], &corners[i + 2]};
    const std::int32_t record = writeRing(h, triangle, 3, entity);
    if (record <= 0) continue;
    const auto t = [&](int axis) { return static_cast<float>(h.thickness * direction[axis]); };
    dothesolidfromplane(widget, record, 0, 0, 0, t(0), t(1), t(2), "p",
                        qmDXF_genAttribDescription(entity));
  }
}
