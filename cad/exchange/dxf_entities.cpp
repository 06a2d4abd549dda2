// The ENTITIES section of the DXF import: each entity name goes to its
// reader. Points, lines, arcs, texts and dimensions widen the import limits
// in pass 1 and are written into the open drawing in pass 2, with the attributes every entity
// reader shares (colour, line type, layer, and the layer rule).
#include "dxf_import.h"

#include "dimensions.h"
#include "drawing_management.h"
#include "drawing_records.h"
#include "entity_writers.h"
#include "geometry.h"
#include "qm_display_records.h"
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
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// Names without a reader go to qmDXF_isNotResolved together with this list; the null pointer marks
// its end, so a new name belongs before it.
constexpr const char* kDxfPassedOver[] = {"ATTDEF", "VIEWPORT", "OLE2FRAME", "ELLIPSE", nullptr};
// Radians per degree. It differs from pi/180 from about the eleventh significant digit on, so
// another constant would shift computed points in their last places.
constexpr double kDxfDegree = 0.017453292520882225;
constexpr double kDxfThirdPointOffset = 0.7853981634397001;  // degrees, as the arc reader has it

using DxfEntityReader = void (*)(Widget, const char*);

struct DxfEntityKind {
  const char* name;
  DxfEntityReader reader;
};

// Searched from the top with strcmp, so names must match exactly, case included. Readers shared by
// several names, such as __dotext, get the entity name as an argument and tell the kinds apart by
// it.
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
  // These defaults stay for groups the entity does not carry. take() never sets the width, so it
  // remains 1 unless a caller changes it.
  int color = 1;
  short lineType = 1;
  short width = 1;
  short layer = 1;

  // True when the group was one of the three.
  bool take(int code) {
    switch (code) {
      // Just the low byte is kept, as packed() has eight bits for each value: 7 stays 7, 256
      // becomes 0.
      case 62: color = dxfpara.integer & 0xFF; return true;
      case 6: lineType = qmDXF_GetLTypeNumber(dxfpara.text); return true;
      case 8:
        // Inside a block insert the entity's own layer name is not looked up; it takes the layer
        // of the insert held in the global record that __doinsert fills.
        layer = in.inside != 0 ? in.layer : qmDXF_LayerOfName(dxfpara.text);
        // With the layer rule on, the layer decides colour and line type at the moment group 8 is
        // read. A group 62 or 6 read earlier is overwritten, one that comes later still wins.
        if (zeichnung.DXF_IMPORT_LAYERFLAG != 0) {
          color = qmCAD_LayerStift(layer);
          lineType = qmCAD_LayerLinetype(layer);
        }
        return true;
      default: return false;
    }
  }

  // Bits 0-7 hold the colour, 8-15 the line type, 16-23 the width and 24-31 the layer. Colour 7,
  // line type 2, width 1 and layer 3 give 0x03010207. _executeline unpacks the same layout, so
  // both must change together.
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
      // The group 0 just read already names the next entity. Without stepping back, that name
      // would be lost to whoever reads on from here.
      qmDXF_posFileBeforeReadGroup();
      return true;
    }
    // The callback receives only the code; it takes the value from the global dxfpara, which holds
    // it until the next group is read.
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
  // Units are converted before the block placement because __doinsert builds its matrices from
  // insert points that have already been converted.
  qmDXF_AdjustUnits(p.x, p.y, p.z);
  qmDXF_Transform(p.x, p.y, p.z);
  // In float precision before the shift, as pass 1 measured the points.
  p = {static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)};
  qmDXF_AdjustOrigin(p.x, p.y, p.z);
  return p;
}

// For points that are already in drawing units. Sending them through dxfDrawingPoint instead would
// convert the units a second time.
DxfPoint dxfPlaced(DxfPoint p) {
  qmDXF_Transform(p.x, p.y, p.z);
  qmDXF_AdjustOrigin(p.x, p.y, p.z);
  return p;
}

// The point on the circle about `m` at `degrees` (counted from -y, as the
// arc reader measures).
DxfPoint dxfOnCircle(const DxfPoint& m, double radius, double degrees) {
  // 0 degrees gives the point below the centre, 90 the one at +x and 180 the one above it. DXF
  // counts from +x, which is why __doarc adds 90 to its angles.
  const double a = degrees * kDxfDegree;
  return {m.x + radius * std::sin(a), m.y - radius * std::cos(a), m.z};
}

void writeDxfLine(float x1, float y1, float z1, float x2, float y2, float z2, const DxfLook& look,
               short width, const char* entity) {
  cadindex.applicationType = APPLICATION_NORMAL;
  const char* color = ConvertColorNumber2ColorName(look.color);
  // Layer and width are raised to at least 1 here, so callers may pass 0 for either.
  functionaddnewline_lng(x1, y1, z1, x2, y2, z2, std::max<short>(look.layer, 1), color, color,
                         ConvertDXFStift2TALVOStift(look.color), look.lineType,
                         std::max<short>(width, 1), qmDXF_genAttribDescription(entity));
}

}  // namespace

// Every path returns true, also for names that have no reader and for entities skipped because of
// the bound.
bool _doEntities(Widget widget, const char* word) {
  // Level 0 means the drawing itself, so only entities that come from inserted blocks are counted.
  // A block inserted a thousand times counts its entities a thousand times.
  if (talvosys.matrixLevel != 0 && !qmDXF_CountInsertEntity()) {
    // Past the bound of placed entities: the rest of the block is skipped.
    const char* const skipped[] = {word, nullptr};
    qmDXF_isNotResolved(widget, "_doEntities", word, skipped);
    return true;
  }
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
  // The ends arrive already placed and shifted, and this function serves both passes. A line
  // without length is dropped before the pass is looked at, so it neither widens the limits nor
  // gets written.
  qmCAD_Get3DVector(x1, y1, z1, x2, y2, z2, &ux, &uy, &uz, &length);
  if (functionequalzero_short(&length) != 0) return;
  if (modul_ImportMode == 0) {
    qmDXF_SetBorderValues(x1, y1, z1);
    qmDXF_SetBorderValues(x2, y2, z2);
    return;
  }
  DxfLook look;
  // The reverse of DxfLook::packed(); the width in bits 16-23 goes to the writer as its own
  // argument.
  look.color = static_cast<int>(attributes & 0xFF);
  look.lineType = static_cast<short>((attributes >> 8) & 0xFF);
  look.layer = static_cast<short>((attributes >> 24) & 0xFF);
  writeDxfLine(x1, y1, z1, x2, y2, z2, look, static_cast<short>((attributes >> 16) & 0xFF), entity);
}

void __doline(Widget widget, const char* entity) {
  DxfLook look;
  // An end whose group is missing from the entity stays at 0, 0, 0, without placement or origin
  // shift.
  float p[2][3] = {};
  if (!readDxfEntity(widget, [&](int code) {
        if (look.take(code) || (code != 10 && code != 11)) return;
        const DxfPoint q = dxfDrawingPoint();
        // Group 10 fills p[0], the start, and group 11 fills p[1], the end; the check above lets
        // no other code reach this index.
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
  // Side length of the square that stands for the point, used when no group 39 gives another.
  double size = 0.1;
  if (!readDxfEntity(widget, [&](int code) {
        if (look.take(code)) return;
        if (code == 10) p = dxfDrawingPoint();
        if (code == 39) size = dxfpara.real;
      }))
    return;
  // Only the point itself widens the limits; the square around it is not measured.
  if (modul_ImportMode == 0) {
    qmDXF_SetBorderValues(p.x, p.y, p.z);
    return;
  }
  const auto x = static_cast<float>(p.x), y = static_cast<float>(p.y), z = static_cast<float>(p.z);
  const auto h = static_cast<float>(size / 2);
  // The first corner is repeated at the end so that four lines close the square. A point at 2, 3
  // with size 0.1 gives corners from 1.95, 2.95 to 2.05, 3.05, all at the height of the point.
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
  // A CIRCLE carries no groups 50 and 51, so these values make it a full turn.
  float start = 0, end = 360;
  if (!readDxfEntity(widget, [&](int code) {
        if (look.take(code)) return;
        switch (code) {
          case 10:
            // The centre is converted to drawing units but not yet placed. The points on the
            // circle are worked out around it in the block's own coordinates, and each is placed
            // afterwards, so that scale and rotation of an insert act on them too.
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
  // From 350 to 10 degrees the remainder is -340, which becomes 20. A full circle leaves remainder
  // 0, which becomes 360.
  if (!(sweep > 0)) sweep += 360;
  const DxfPoint p1 = dxfPlaced(dxfOnCircle(m, radius, start + 90.0));
  // A second point a little further along the circle. Together with the centre and the start point
  // it spans the plane of the arc, also after a placement that tilts or mirrors it.
  const DxfPoint p2 = dxfPlaced(dxfOnCircle(m, radius, start + kDxfThirdPointOffset + 90.0));
  const DxfPoint c = dxfPlaced(m);

  double nx, ny, nz, d;
  functionplaneparameterdbl_short(&nx, &ny, &nz, &d, &c.x, &c.y, &c.z, &p1.x, &p1.y, &p1.z,
                                  &p2.x, &p2.y, &p2.z);
  double ux, uy, uz, length;
  // The radius is measured again after the placement, as the distance from centre to start point.
  // A radius of 1.5 in a block inserted at scale 2 arrives here as 3.
  qm_calcVektor(&c.x, &c.y, &c.z, &p1.x, &p1.y, &p1.z, &ux, &uy, &uz, &length);
  // An arc of practically no radius has no usable direction or plane, so it is left out in both
  // passes.
  if (length < 0.00001) return;
  if (modul_ImportMode == 0) {
    // Pass 1 measures just the centre; the radius does not enter the limits.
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

// Reads none of the entity's groups. Its place in the table still keeps HATCH from going to
// qmDXF_isNotResolved.
void __dohatch(Widget, const char*) {}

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
  // Emptying the long text takes just the terminator and a length of 0; appendDxfText relies on
  // both being set together.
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
  // The length may reach kDxfTextSize, and the terminator then sits at index kDxfTextSize, so the
  // text field must hold one byte more than that. What does not fit is cut off silently.
  const long room = kDxfTextSize - r.length;
  const long n = std::min<long>(room, static_cast<long>(std::strlen(part)));
  if (n <= 0) return;
  std::memcpy(r.text + r.length, part, static_cast<std::size_t>(n));
  r.length += n;
  r.text[r.length] = '\0';
}

bool isMtextGroup(int code) {
  // For MTEXT, groups such as 72 and 73 have other meanings than in TEXT. Letting them through
  // would overwrite the alignment derived from group 71.
  return code == 1 || code == 2 || code == 3 || code == 7 || code == 10 || code == 11 ||
         (code >= 40 && code <= 43) || code == 50 || code == 51 || code == 70 || code == 71;
}

// Reads one text entity's groups; false when the file ended inside it.
bool readDxfText(Widget widget, DxfTextRecord& r, bool mtext, bool dimension) {
  DxfLook look;
  // The same starting values as resetDxfText sets: these are the ones that count, since the
  // record's layer, colour and line type are overwritten from here after reading.
  look.color = 2;
  look.layer = static_cast<short>(zeichnung.Layer);
  const bool read = readDxfEntity(widget, [&](int code) {
    if (look.take(code) || (mtext && !isMtextGroup(code))) return;
    switch (code) {
      // Text is appended, not replaced, because a long MTEXT arrives as several groups 3 followed
      // by a final group 1.
      case 1: appendDxfText(r, qmDXF_ConvertSonderzeichen(dxfpara.text)); break;
      case 2: qm_field::copyTerminated(r.name, 33, dxfpara.text); break;
      case 3:
        // In a DIMENSION, group 3 names the dimension style, so it must not end up in the text.
        if (dimension || r.length > kDxfTextSize - 2) break;
        // These are four characters, a backslash and the decimal code 010 of a line feed, the same
        // escape form that _executetext uses for ";" and "=".
        appendDxfText(r, "\\010");
        appendDxfText(r, qmDXF_ConvertSonderzeichen(dxfpara.text));
        break;
      case 7: qm_field::copyTerminated(r.style, sizeof r.style, dxfpara.text); break;
      case 10: case 11: case 12: case 13: case 14: {
        double* p = r.points[code - 10];
        p[0] = dxfpara.x, p[1] = dxfpara.y, p[2] = dxfpara.z;
        // Points are only converted to drawing units here. The block placement follows in
        // _executetext and _executedimension, which need the unplaced values to work out further
        // points.
        qmDXF_AdjustUnits(p[0], p[1], p[2]);
        break;
      }
      case 40: r.height = qmDXF_ScaleSingle(qmDXF_AdjustUnit(dxfpara.real)); break;
      case 41: case 42: case 43:
        r.lengths[code - 41] = qmDXF_ScaleSingle(qmDXF_AdjustUnit(dxfpara.real));
        break;
      case 50: r.rotation = dxfpara.real; break;
      case 51: r.oblique = dxfpara.real; break;
      case 70: r.flags = dxfpara.integer; break;
      case 71:
        r.attachment = dxfpara.integer;
        // The attachment counts row by row from the top left. 5 gives vertical 3 - 4/3 = 2 and
        // horizontal 4 % 3 = 1, the middle centre; 7 gives 1 and 0, the bottom left. Other values
        // leave both at 0.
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
  // The fallback is returned without checking that a font file exists for it.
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
    // The search starts behind the "{\" and one format letter. "{\fArial;Text}" loses "{\fArial;"
    // and then the first "}" after that place, leaving "Text". Each round removes an opener, so
    // the loop ends; an opener without ";" stops it and leaves the rest as it is.
    const std::size_t end = text.find(';', open + 3);
    if (end == std::string::npos) break;
    text.erase(open, end - open + 1);
    const std::size_t close = text.find('}', open);
    if (close != std::string::npos) text.erase(close, 1);
  }
  r.length = static_cast<long>(text.size());
  // The text can only have become shorter, so it fits back into the record with its terminator.
  std::memcpy(r.text, text.c_str(), text.size() + 1);
}

std::int16_t dxfAlignment(int vertical, int horizontal) {
  if (vertical < 0 || vertical > 3) return 128;
  // Vertical 0 and 1, baseline and bottom, share row 0; 2 is row 1 and 3 is row 2. Vertical 2 with
  // horizontal 1 gives 128 + 4 + 1 = 133, vertical 3 with horizontal 2 gives 138. Horizontal
  // values other than 1 and 2 count as left.
  const int row = vertical <= 1 ? 0 : vertical - 1;
  const int column = horizontal == 1 || horizontal == 2 ? horizontal : 0;
  return static_cast<std::int16_t>(128 + 4 * row + column);
}

DxfPoint dxfPlacedPoint(const double* p) { return dxfPlaced({p[0], p[1], p[2]}); }

// Cuts the record's text to at most n bytes, neither inside an escape
// "\ddd" nor inside a UTF-8 character.
void cutDxfText(DxfTextRecord& r, long n) {
  if (r.length <= n) return;
  // The room worked out by dxfTextRoom can be negative when the attributes alone fill the field;
  // the text then becomes empty.
  n = std::max(n, 0L);
  // Looks for a backslash up to three bytes before the cut with nothing but digits after it.
  // Cutting "ab\059c" at 5 would leave "ab\05", so the cut moves to the backslash and "ab"
  // remains; at 6 the escape is complete and stays.
  for (long back = 1; back <= 3 && n - back >= 0; ++back) {
    if (r.text[n - back] != '\\') continue;
    bool digits = true;
    for (long k = n - back + 1; k < n; ++k)
      digits = digits && std::isdigit(static_cast<unsigned char>(r.text[k])) != 0;
    if (digits) n -= back;
    break;
  }
  while (n > 0 && (static_cast<unsigned char>(r.text[n]) & 0xC0) == 0x80) --n;
  // The step before this moved n back over UTF-8 continuation bytes, so the first byte dropped
  // starts a character and no half character is left at the end.
  r.length = n;
  r.text[n] = '\0';
}

// The longest text the text writer takes from here: its attribute text,
// the text record's items with the text, must fit the entity's attribute
// field. The end point is not known yet; room is kept for its digits.
long dxfTextRoom(const TextParameters& settings, const DxfPoint& start) {
  // A text record without text, filled from the current settings. The length of the attribute
  // string made from it is the part of the field that the text cannot have.
  TextRecord probe{};
  probe.height = settings.Text_Size;
  probe.areaMode = settings.Text_Area_Mode;
  probe.areaOffset = settings.Text_Area_Offset;
  probe.alignment = settings.Text_Alignment;
  probe.scaleFactor = static_cast<std::int16_t>(std::trunc(settings.Text_ReferenceScale));
  probe.lineDistance = settings.Text_LineDistance;
  const float p[3] = {static_cast<float>(start.x), static_cast<float>(start.y),
                      static_cast<float>(start.z)};
  // The start point stands in for both reference points.
  std::copy(p, p + 3, probe.reference1);
  std::copy(p, p + 3, probe.reference2);
  qm_field::copyTerminated(probe.fontName, sizeof probe.fontName,
                           qm_field::text(settings.Text_Font, sizeof settings.Text_Font));
  // Copies as many bytes as the probe's fields have, so the colour fields of the settings must be
  // at least that large.
  std::memcpy(probe.textColorName, settings.Text_FillColor, sizeof probe.textColorName);
  std::memcpy(probe.outlineColorName, settings.Text_OutlineColor, sizeof probe.outlineColorName);
  std::memcpy(probe.areaColorName, settings.Text_AreaColor, sizeof probe.areaColorName);
  constexpr long kEndPointDigits = 40;
  const long overhead = static_cast<long>(std::strlen(CreateDimTextAttributString(&probe)));
  // One byte is kept for the terminator. The result may be negative, which cutDxfText accepts.
  return static_cast<long>(kAttributeTextSize) - 1 - overhead - kEndPointDigits;
}

}  // namespace

void __dotext(Widget widget, const char* entity) {
  resetDxfText(dxfText);
  const bool dimension = std::strcmp(entity, "DIMENSION") == 0;
  if (!readDxfText(widget, dxfText, false, dimension)) return;
  // The attribute's groups have been read by now, so reading goes on at the next entity, but
  // nothing is measured or written for it.
  if (std::strcmp(entity, "ATTRIB") == 0) return;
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
  // Both ways out after this copy write it back, because the settings below are changed only for
  // this one text. A new early return has to do the same.
  const DrawingParameters saved = zeichnung;
  TextParameters& text = *zeichnung.textParameters;
  text.Text_ReferenceScale = 100;
  // The height is divided by 100 to match the reference scale set above: a height of 0.25 becomes
  // 0.002375.
  text.Text_Size = static_cast<float>(r.height / 100 * 0.95);
  const double w = static_cast<double>(r.length) * text.Text_Size * 5;
  const double a = r.rotation * kDxfDegree;
  const DxfPoint p1 = dxfPlacedPoint(r.points[0]);
  // The second point lies an estimated text width from the first along the rotation: 10 bytes at
  // size 0.002375 give 0.11875. It is worked out before the placement so that an insert's rotation
  // turns it as well, and before the final shortening, so both passes get the same points.
  const DxfPoint p2 = dxfPlaced(
      {r.points[0][0] + w * std::cos(a), r.points[0][1] + w * std::sin(a), r.points[0][2]});
  if (modul_ImportMode == 0) {
    qmDXF_SetBorderValues(p1.x, p1.y, p1.z);
    qmDXF_SetBorderValues(p2.x, p2.y, p2.z);
    zeichnung = saved;
    return;
  }
  const char* color = ConvertColorNumber2ColorName(r.color);
  zeichnung.Line_Pen = static_cast<std::uint8_t>(ConvertDXFStift2TALVOStift(r.color));
  setDxfField(zeichnung.OutlineColor, sizeof zeichnung.OutlineColor, color);
  setDxfField(text.Text_OutlineColor, sizeof text.Text_OutlineColor, color);
  setDxfField(text.Text_FillColor, sizeof text.Text_FillColor, color);
  setDxfField(text.Text_AreaColor, sizeof text.Text_AreaColor, "white");
  text.Text_Alignment = dxfAlignment(r.vertical, r.horizontal);
  text.Text_Area_Mode = 132;
  setDxfField(text.Text_Font, sizeof text.Text_Font, dxfFontOf(r.style, "arialn"));
  zeichnung.Layer = std::max<std::int16_t>(r.layer, 1);
  // The writer takes ";" and "=" only as escapes, three bytes longer each.
  long room = dxfTextRoom(text, p1);
  // Each ";" or "=" grows from one byte to four. With room 10, "a=b;cdefgh" loses 3 for "=" and 3
  // for ";", leaving 4; "a=b;" then expands to exactly 10 bytes.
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
  // The call passes only text and points, so colour, font, alignment and layer must be in the
  // drawing settings before it and may be put back only after it.
  addnewtext(value.c_str(), static_cast<float>(p1.x), static_cast<float>(p1.y),
             static_cast<float>(p1.z), static_cast<float>(p2.x), static_cast<float>(p2.y),
             static_cast<float>(p2.z), &record);
  zeichnung = saved;
}

void _executedimension(Widget widget, DxfTextRecord& r) {
  DxfPoint p[5];
  for (int i = 0; i < 5; ++i) p[i] = dxfPlacedPoint(r.points[i]);
  if (modul_ImportMode == 0) {
    // Point 2, from group 12, is neither measured here nor used for the dimension line below.
    for (int i : {0, 1, 3, 4}) qmDXF_SetBorderValues(p[i].x, p[i].y, p[i].z);
    return;
  }
  const DrawingParameters saved = zeichnung;
  zeichnung.textParameters->Text_ReferenceScale = 100;
  zeichnung.textParameters->Text_Area_Mode = 132;
  zeichnung.Dimension_Size = static_cast<float>(r.height / 100 * 0.5);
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
    // The measured value is the distance between the placed points of groups 13 and 14, so the
    // scale of an insert is part of it.
    const double dx = p[4].x - p[3].x, dy = p[4].y - p[3].y, dz = p[4].z - p[3].z;
    upper = functiongetdimtext_str(static_cast<float>(std::sqrt(dx * dx + dy * dy + dz * dz)));
    // In a text that begins with the marker, its five characters and the closing brace are
    // dropped: "{<>\X2.5}" has nine characters, and three from index 5 on give "2.5".
    const std::string rest = text.size() > 6 ? text.substr(5, text.size() - 6) : "";
    lower = functiongetdimtext_str(static_cast<float>(std::strtod(rest.c_str(), nullptr)));
  } else if (!(text.empty() || text == "<>" || text == "\xB1<>" || text == "\xC2\xB1<>" ||
               text == "+<>" || text == "-<>")) {
    // The texts ruled out above leave both labels empty. The plus-minus sign is matched there both
    // as the single byte B1 and as UTF-8. strtod takes the leading number, so "2.50 m" gives 2.5.
    upper = functiongetdimtext_str(static_cast<float>(std::strtod(text.c_str(), nullptr)));
  }
  upper.resize(std::min<std::size_t>(upper.size(), 255));
  lower.resize(std::min<std::size_t>(lower.size(), 255));
  const double a = r.rotation * kDxfDegree;
  const auto f = [](double v) { return static_cast<float>(v); };
  // The dimension line is given by a point and two more, one unit to either side along the
  // rotation. At rotation 0 and point 5, 2 these are 4, 2 and 6, 2.
  do2ppdimline(widget, f(p[0].x), f(p[0].y), f(p[0].z), f(p[0].x - std::cos(a)),
               f(p[0].y - std::sin(a)), f(p[0].z), f(p[0].x + std::cos(a)),
               f(p[0].y + std::sin(a)), f(p[0].z), f(p[3].x), f(p[3].y), f(p[3].z), f(p[4].x),
               f(p[4].y), f(p[4].z), upper.c_str(), lower.c_str());
  zeichnung = saved;
}

// --- Block inserts ------------------------------------------------------------------------

namespace {

constexpr long kDxfInsertEntityLimit = 20000000;
// An insert in the drawing goes from level 0 to 3 and one inside its block from 3 to 6; the next
// one down is refused.
constexpr int kDxfDeepestInsertLevel = 6;  // the three levels of an insert must fit 0 to 8

long insertEntityLimit = kDxfInsertEntityLimit;
long insertEntities = 0;
bool insertLimitReported = false;
// The blocks being inserted, outermost first.
std::vector<long> blocksBeingInserted;

// The first registered block of each name, kept in step with the table.
struct DxfBlockNames {
  const DxfBlockEntry* table = nullptr;
  long indexed = 0;
  std::unordered_map<std::string, long> first;

  long find(const std::string& name) {
    // A new table address or a smaller block count makes the index start again; otherwise only
    // entries added since the last call are read. Names already indexed must therefore not be
    // changed in place.
    if (table != block || indexed > modul_maxblock) {
      first.clear();
      table = block;
      indexed = 0;
    }
    // emplace leaves an existing key alone, so of several blocks with one name the first keeps its
    // place.
    for (; indexed < modul_maxblock; ++indexed)
      first.emplace(qm_field::text(block[indexed].name, sizeof block[indexed].name), indexed);
    const auto found = first.find(name);
    return found == first.end() ? -1 : found->second;
  }
};
DxfBlockNames dxfBlockNames;

void resetInsert(DxfInsertRecord& r) {
  r = DxfInsertRecord{};
  // A group that is missing must leave the block unscaled and its extrusion along z; zeros would
  // flatten it to a point.
  r.scale[0] = r.scale[1] = r.scale[2] = 1;
  r.extrusion[2] = 1;
  r.color = 1;
  r.lineType = 1;
  r.layer = 1;
}

void logInsert(Widget widget, const char* line) {
  // The same inserts are met in both passes; logging in pass 2 alone reports each of them once.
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

void qmDXF_ResetInserts() {
  // Clears the count, the report flag and the list of open blocks. The limit keeps the value last
  // set.
  insertEntities = 0;
  insertLimitReported = false;
  blocksBeingInserted.clear();
}

void qmDXF_SetInsertEntityLimit(long limit) { insertEntityLimit = limit; }

// The count goes on past the limit, which is how __doinsert later sees that it was exceeded. With
// a limit of 3, the calls return true three times and false from the fourth on.
bool qmDXF_CountInsertEntity() { return ++insertEntities <= insertEntityLimit; }

void __doinsert(Widget widget, const char*) {
  // The block's entities are read by a nested run of the main loop, which can come back here for
  // an inner insert. The state of the enclosing insert is therefore kept on the stack and put back
  // at the end.
  const DxfInsertRecord enclosing = in;
  const std::int16_t enclosingBlock = modul_blockstapel;
  // Groups go into a local record because look.take() still needs the enclosing insert's layer in
  // the global one while they are read.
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
  // All groups have been consumed here, so this and the later early returns leave the reader in
  // front of the next entity.
  if (!read || block == nullptr) return;
  r.layer = static_cast<std::uint8_t>(look.layer);
  r.color = static_cast<std::uint8_t>(look.color);
  r.lineType = static_cast<std::uint8_t>(look.lineType);

  const long index = dxfBlockNames.find(r.name);
  if (index < 0) return;
  // A block that contains itself, directly or through others, would be inserted without end. The
  // list catches that, and the level check bounds the nesting of different blocks.
  if (std::find(blocksBeingInserted.begin(), blocksBeingInserted.end(), index) !=
          blocksBeingInserted.end() ||
      talvosys.matrixLevel >= kDxfDeepestInsertLevel) {
    logInsert(widget, _gtprintf("DXF-Import[INSERT]: Der Block %s ist zu tief verschachtelt oder "
                                "fügt sich selbst ein; wird ignoriert",
                                r.name));
    return;
  }
  if (insertEntities > insertEntityLimit) {
    if (!insertLimitReported)
      logInsert(widget, _gtprintf("DXF-Import[INSERT]: Zu viele Einträge[%ld]; weitere Blöcke "
                                  "werden ignoriert",
                                  insertEntities));
    // Set in pass 2 only: logInsert is silent in pass 1, and setting the flag there would use up
    // the single report.
    insertLimitReported = insertLimitReported || modul_ImportMode == 1;
    return;
  }

  const DxfBlockEntry& entry = block[index];
  // Taken after the insert's own groups, so reading resumes at the entity that follows it.
  const long back = qmDXF_ReaderPosition();
  const std::int16_t level = talvosys.matrixLevel;
  // The outermost insert first gives level 0 a matrix that changes nothing, as the base beneath
  // the levels raised for the block.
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
      // Placed before the levels are raised, as the insert point is given in the coordinates of
      // the enclosing block or drawing.
      const DxfPoint at = dxfPlaced({r.point[0], r.point[1], r.point[2]});
      qmDXF_HelpCross(static_cast<float>(at.x), static_cast<float>(at.y),
                      static_cast<float>(at.z), 1, text);
    }
  }
  in = r;
  // From here on DxfLook::take gives the block's entities this insert's layer. The flag has to
  // follow the copy, which brings the reset value 0.
  in.inside = 1;
  modul_blockstapel = static_cast<std::int16_t>(index);
  blocksBeingInserted.push_back(index);
  const float a = static_cast<float>(r.rotation * kDxfDegree);
  const float identity[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  // With row vectors a positive angle turns counterclockwise: at 90 degrees the point 1, 0 becomes
  // 0, 1.
  const float turn[3][3] = {{std::cos(a), std::sin(a), 0}, {-std::sin(a), std::cos(a), 0},
                            {0, 0, 1}};
  const float scale[3][3] = {{r.scale[0], 0, 0}, {0, r.scale[1], 0}, {0, 0, r.scale[2]}};
  // Three levels are raised in the order move, turn, scale, so that a block point is scaled first,
  // then turned and moved last.
  raiseInsertLevel(placement(identity, static_cast<float>(r.point[0]),
                             static_cast<float>(r.point[1]), static_cast<float>(r.point[2])));
  raiseInsertLevel(placement(turn, 0, 0, 0));
  // Taking off the scaled base point equals scaling the distance from it, so the base lands on the
  // insert point. With base 2 and scale 3, a block x of 5 gives 15 - 6 = 9.
  raiseInsertLevel(placement(scale, static_cast<float>(-entry.base[0] * r.scale[0]),
                             static_cast<float>(-entry.base[1] * r.scale[1]),
                             static_cast<float>(-entry.base[2] * r.scale[2])));
  qmDXF_SeekReader(entry.position);
  qmDXF_MainReadLoop(widget, talvosys.matrixLevel);
  // Set back to the remembered level instead of counting down by three, so it is right whatever
  // level the nested loop ended on.
  talvosys.matrixLevel = level;
  blocksBeingInserted.pop_back();
  modul_blockstapel = enclosingBlock;
  qmDXF_SeekReader(back);
  in = enclosing;
}

// --- Object coordinates -------------------------------------------------------------------

DxfVector VecNormalize(double x, double y, double z) {
  const double length = std::sqrt(x * x + y * y + z * z);
  // A vector too short to have a direction gives the zero vector instead of a division by nearly
  // zero.
  if (length < 0.00001) return {0, 0, 0};
  return {x / length, y / length, z / length};
}

DxfVector VecCross(const DxfVector& a, const DxfVector& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

DxfVector OcsToWcs(double x, double y, double z, double nx, double ny, double nz) {
  constexpr double kLimit = 1.0 / 64;
  const DxfVector n{nx, ny, nz};
  // DXF's arbitrary axis rule: a normal close to z would make the cross product with z almost
  // vanish, so y is used instead. The normal is expected to have length 1, since the z part below
  // uses it as given.
  const DxfVector ax = std::fabs(nx) < kLimit && std::fabs(ny) < kLimit
                           ? VecCross({0, 1, 0}, n)
                           : VecCross({0, 0, 1}, n);
  const DxfVector u = VecNormalize(ax.x, ax.y, ax.z);
  const DxfVector c = VecCross(n, u);
  const DxfVector v = VecNormalize(c.x, c.y, c.z);
  // For the normal 0, 0, 1 the point comes back unchanged. For 1, 0, 0 the axes are u = 0, 1, 0
  // and v = 0, 0, 1, so 1, 2, 3 becomes 3, 1, 2.
  return {x * u.x + y * v.x + z * nx, x * u.y + y * v.y + z * ny, x * u.z + y * v.z + z * nz};
}

// Prints sample conversions to standard output: 1, 2, 3 for the z normal, 3, 1, 2 for the x
// normal, and 0.6, 0.8, 0 for the normalized 3, 4, 0. It returns 1 in every case.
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
