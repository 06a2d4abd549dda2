// The wall model: parsing the axis text, reading axis and side lines, the
// alignment code and the text of a wall.
#include "wall_model.h"

#include "construction_commands.h"
#include "display_list.h"
#include "drawing_files.h"
#include "drawing_records.h"
#include "entity_readers.h"
#include "geometry.h"
#include "record_io.h"
#include "surface_writers.h"
#include "work_ranges.h"

#include "qm_attrib.h"
#include "qm_kernel_arrays.h"
#include "qm_parameters.h"
#include "qm_system.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

void initlineps() { resetlinep(); }

namespace wall_model {

// An item counts when it is read completely, otherwise its fields keep their defaults. References
// lose the bias of 3, so a stored 124 becomes record 121 and a stored 0 becomes -3; users must
// test for > 0, not for 0.
WallText parseWallText(const char* text) {
  using K = WallAttributeKeys;
  WallText t;
  char a[kAttributeTextSize], b[kAttributeTextSize];
  if (qmCAD_GetAtrib2V(text, K::widths, a, b) == 1) t.w1 = std::strtof(a, nullptr), t.w2 = std::strtof(b, nullptr);
  if (qmCAD_GetAtrib2V(text, K::heights, a, b) == 1) t.h1 = std::strtof(a, nullptr), t.h2 = std::strtof(b, nullptr);
  if (qmCAD_GetAtrib2V(text, K::sideLines, a, b) == 1) {
    t.side1 = std::strtol(a, nullptr, 10) - kEntityReferenceBias;
    t.side2 = std::strtol(b, nullptr, 10) - kEntityReferenceBias;
  }
  if (qmCAD_GetAtrib1V(text, K::kind, a) == 1) t.kind = static_cast<int>(std::strtol(a, nullptr, 10));
  if (qmCAD_GetAtrib2V(text, K::surfaces, a, b) == 1) {
    t.surfaces = true;
    t.bottom = std::strtol(a, nullptr, 10) - kEntityReferenceBias;
    t.top = std::strtol(b, nullptr, 10) - kEntityReferenceBias;
  }
  if (qmCAD_GetAtrib1V(text, K::solid, a) == 1) {
    t.threeD = true;
    t.solid = std::strtol(a, nullptr, 10) - kEntityReferenceBias;
  }
  return t;
}

// On success cadindex stays on record n, which lets callers go straight on to readattribut. The
// application type is not checked here.
bool readWallLine(long n, ModelPoint& start, ModelPoint& end) {
  if (n <= 0 || functionreadindex_short(&n) == 0 || cadindex.geometryKind != GEOMETRY_LINE)
    return false;
  // The lists must be empty, or the line's ends would not be points 1 and 2.
  initlineps();
  if (functionreadlinie_short() == 0) return false;
  start = workPoint(1);
  end = workPoint(2);
  return true;
}

bool readLineAt(long n, LineHeader& header, ModelPoint& start, ModelPoint& end) {
  if (n <= 0 || functionreadindex_short(&n) == 0 || cadindex.geometryKind != GEOMETRY_LINE)
    return false;
  const record_io::Stop stop{kSource, "readLineAt", __LINE__};
  LinePoint a{}, b{};
  // The header is read at the data offset and the two points follow it in the file, so these three
  // reads must keep their order. The work lists are not touched, unlike in readWallLine.
  record_io::readAt<kLineHeaderSize>(talvosys.dataHandle, cadindex.dataOffset, header, stop);
  record_io::read<kLinePointSize>(talvosys.dataHandle, a, stop);
  record_io::read<kLinePointSize>(talvosys.dataHandle, b, stop);
  start = {a.x, a.y, a.z};
  end = {b.x, b.y, b.z};
  return true;
}

// The side line references are written as given, so the caller must have added the bias already.
std::string wallText(float w1, float w2, float h1, float h2, long side1Stored, long side2Stored,
                     int kind) {
  char head[256];
  std::snprintf(head, sizeof head, WallAttributeKeys::format, static_cast<double>(w1),
                static_cast<double>(w2), static_cast<double>(h1), static_cast<double>(h2),
                side1Stored, side2Stored, kind);
  std::string text = head;
  if (const char* items = GenAdditionalSurfAtribs(nullptr)) text += items;
  return text;
}

std::string alignmentCode() {
  // The field may lack a terminator, so it is taken at full size and then cut at the first zero
  // byte. " ab " becomes "AB", "abc" becomes "".
  std::string code(zeichnung.Wall_Alignment, sizeof zeichnung.Wall_Alignment);
  code = code.substr(0, code.find('\0'));
  while (!code.empty() && code.back() == ' ') code.pop_back();
  while (!code.empty() && code.front() == ' ') code.erase(code.begin());
  for (char& c : code) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return code.size() == 2 ? code : std::string();
}

// For (0,0) to (0,2) the normal is (1,0). On false nx and ny are left unwritten, so callers preset
// them.
bool rightNormal(const ModelPoint& a, const ModelPoint& b, float& nx, float& ny) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double length = std::hypot(dx, dy);
  if (length < 0.00001) return false;
  nx = static_cast<float>(dy / length);
  ny = static_cast<float>(-dx / length);
  return true;
}

void sideLines(const ModelPoint& a, const ModelPoint& b, float w1, float w2, AxialMarkerEntry& e) {
  float nx = 0, ny = 0;
  rightNormal(a, b, nx, ny);
  e.axisStart = a;
  e.axisEnd = b;
  e.side1First = {b.x + w1 * nx, b.y + w1 * ny, b.z};
  e.side1Second = {a.x + w1 * nx, a.y + w1 * ny, a.z};
  e.side2First = {a.x + w2 * nx, a.y + w2 * ny, a.z};
  e.side2Second = {b.x + w2 * nx, b.y + w2 * ny, b.z};
}

double distance3(const ModelPoint& a, const ModelPoint& b) {
  return std::sqrt(double(a.x - b.x) * (a.x - b.x) + double(a.y - b.y) * (a.y - b.y) +
                   double(a.z - b.z) * (a.z - b.z));
}

void hideAxis(Widget widget, long axis) { qmCAD_RemoveFromDisplayList(widget, axis); }

void showAxis(Widget widget, long axis) {
  // PutEntity2Model takes the address of a 32-bit record number, so the long is narrowed into a
  // local first.
  const std::int32_t record = static_cast<std::int32_t>(axis);
  PutEntity2Model(widget, &record);
  showentity(record, 2);
}

}  // namespace wall_model
