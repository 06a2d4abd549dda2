// The ENTITIES section of the DXF import: each entity name goes to its
// reader. Points, lines and arcs widen the import limits in pass 1 and are
// written into the open drawing in pass 2, with the attributes every entity
// reader shares (colour, line type, layer, and the layer rule).
#include "dxf_import.h"

#include "drawing_management.h"
#include "drawing_records.h"
#include "entity_writers.h"
#include "geometry.h"
#include "qm_numbers.h"
#include "qm_parameters.h"
#include "qm_services.h"
#include "qm_translate.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr const char* kDxfPassedOver[] = {"ATTDEF", "VIEWPORT", "OLE2FRAME", "ELLIPSE", nullptr};
constexpr double kDxfDegree = 0.017453292520882225;
constexpr double kDxfThirdPointOffset = 0.7853981634397001;  // degrees, as the arc reader has it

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
    {"3DFACE", __do3dface},   {"SOLID", __dosolid},
};

// Colour, line type and layer of an entity, as its groups 62, 6 and 8 set
// them.
struct DxfLook {
  int color = 1;
  short lineType = 1;
  short width = 1;
  short layer = 1;

  // True when the group was one of the three.
  bool take(int code) {
    switch (code) {
      case 62: color = dxfpara.integer & 0xFF; return true;
      case 6: lineType = qmDXF_GetLTypeNumber(dxfpara.text); return true;
      case 8:
        layer = in.inside != 0 ? in.layer : qmDXF_LayerOfName(dxfpara.text);
        if (zeichnung.DXF_IMPORT_LAYERFLAG != 0) {
          color = qmCAD_LayerStift(layer);
          lineType = qmCAD_LayerLinetype(layer);
        }
        return true;
      default: return false;
    }
  }

  std::uint32_t packed() const {
    return static_cast<std::uint32_t>(color & 0xFF) | (static_cast<std::uint32_t>(lineType & 0xFF) << 8) |
           (static_cast<std::uint32_t>(width & 0xFF) << 16) |
           (static_cast<std::uint32_t>(layer & 0xFF) << 24);
  }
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

void writeDxfLine(float x1, float y1, float z1, float x2, float y2, float z2, const DxfLook& look,
               short width, const char* entity) {
  cadindex.applicationType = APPLICATION_NORMAL;
  const char* color = ConvertColorNumber2ColorName(look.color);
  functionaddnewline_lng(x1, y1, z1, x2, y2, z2, std::max<short>(look.layer, 1), color, color,
                         ConvertDXFStift2TALVOStift(look.color), look.lineType,
                         std::max<short>(width, 1), qmDXF_genAttribDescription(entity));
}

}  // namespace

bool _doEntities(Widget widget, const char* word) {
  for (const DxfEntityKind& kind : kDxfEntities) {
    if (std::strcmp(kind.name, word) == 0) {
      kind.reader(widget, word);
      return true;
    }
  }
  qmDXF_isNotResolved(widget, "_doEntities", word, kDxfPassedOver);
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
          default: break;
        }
      }))
    return;
  // The swept angle in (0, 360], as adding 360 until it is above 0 gives it;
  // an angle that is no number leaves the arc out.
  float sweep = std::fmod(end - start, 360.0f);
  if (!std::isfinite(sweep)) return;
  if (!(sweep > 0)) sweep += 360;
  const DxfPoint p1 = dxfPlaced(dxfOnCircle(m, radius, start + 90.0));
  const DxfPoint p2 = dxfPlaced(dxfOnCircle(m, radius, start + kDxfThirdPointOffset + 90.0));
  const DxfPoint c = dxfPlaced(m);

  double nx, ny, nz, d;
  functionplaneparameterdbl_short(&nx, &ny, &nz, &d, &c.x, &c.y, &c.z, &p1.x, &p1.y, &p1.z,
                                  &p2.x, &p2.y, &p2.z);
  double ux, uy, uz, length;
  qm_calcVektor(&c.x, &c.y, &c.z, &p1.x, &p1.y, &p1.z, &ux, &uy, &uz, &length);
  if (length < 0.00001) return;
  if (modul_ImportMode == 0) {
    qmDXF_SetBorderValues(c.x, c.y, c.z);
    return;
  }
  zeichnung.Circle_Steps = functioncalckreisaufloesung(static_cast<float>(length));
  cadindex.applicationType = APPLICATION_NORMAL;
  const char* attribute =
      _gtprintf("P:%g %g %g SA:%g EA%g A:%g Ra:%g ABC:%g %g %g Vec:%g %g %g;", c.x, c.y, c.z,
                start + 90.0, end + 90.0, static_cast<double>(sweep), length, nx, ny, nz, ux, uy, uz);
  const char* color = ConvertColorNumber2ColorName(look.color);
  addnewarc(static_cast<float>(c.x), static_cast<float>(c.y), static_cast<float>(c.z),
            static_cast<float>(length), sweep, nx, ny, nz, static_cast<float>(ux),
            static_cast<float>(uy), static_cast<float>(uz), APPLICATION_NORMAL, look.layer, color,
            "opaque", ConvertDXFStift2TALVOStift(look.color), look.lineType, 1, attribute);
}

void __dohatch(Widget, const char*) {}
