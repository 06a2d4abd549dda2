// Display converters of simple solids: the two faces of a solid become its
// caps and one four-sided side face per edge, all facing outward for a
// positive solid and inward for a negative one.
#include "display_list.h"
#include "drawing_records.h"
#include "element_paths.h"
#include "entity_readers.h"
#include "work_ranges.h"

#include "qm_attrib.h"
#include "qm_trace.h"

#include "qm_dim.h"
#include "qm_kernel_arrays.h"
#include "qm_system.h"
#include "qm_work_records.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// One edge of a cap: its end points and the attributes the faces take.
struct SolidEdge {
  ModelPoint start, end;
  char color[20];
  char secondColor[20];
  std::uint8_t lineType, pen, width;
};

// Work lines number their points within the whole work area, so the range start is subtracted:
// with the range starting at 5, point 7 is points[2]. The attributes come from the live work line,
// so every edge must be fetched before setSolidWorkLine starts to overwrite them.
SolidEdge solidEdge(const std::vector<ModelPoint>& points, int line, bool reversed) {
  const WorkLine& w = workLine(line);
  const int first = talvosys.pointRangeStart;
  SolidEdge edge{};
  edge.start = points.at(static_cast<std::size_t>(w.startPoint - first));
  edge.end = points.at(static_cast<std::size_t>(w.endPoint - first));
  if (reversed) std::swap(edge.start, edge.end);
  std::memcpy(edge.color, w.color, sizeof edge.color);
  std::memcpy(edge.secondColor, w.secondColor, sizeof edge.secondColor);
  edge.lineType = w.lineType, edge.pen = w.pen, edge.width = w.width;
  return edge;
}

// Work line `line` from the next two points, with the attributes of
// `style`; the opacity byte of the work line is kept.
void setSolidWorkLine(int line, const ModelPoint& from, const ModelPoint& to,
                      const SolidEdge& style) {
  workPoint(2 * line - 1) = from;
  workPoint(2 * line) = to;
  WorkLine& w = workLine(line);
  w.startPoint = static_cast<std::int16_t>(2 * line - 1);
  w.endPoint = static_cast<std::int16_t>(2 * line);
  std::memcpy(w.color, style.color, sizeof w.color);
  std::memcpy(w.secondColor, style.secondColor, sizeof w.secondColor);
  w.lineType = style.lineType, w.pen = style.pen, w.width = style.width;
}

void writeSolidFace(Widget widget, int lines, std::int32_t enterRecord, const char* sign,
                    std::uint8_t flags, std::uint8_t applicationType) {
  talvosys.pointRangeStart = 1;
  talvosys.pointRangeEnd = static_cast<std::int16_t>(2 * lines);
  talvosys.lineRangeStart = 1;
  talvosys.lineRangeEnd = static_cast<std::int16_t>(lines);
  cadindex.geometryKind = GEOMETRY_SOLID;
  cadindex.applicationType = applicationType;
  cadindex.flags = flags;
  writepicsurfs(widget, enterRecord, sign);
}

}  // namespace

// The first half of the work lines is one face of the solid, the second half the other. Both are
// turned into edge lists with the right direction, written as caps, and then joined edge by edge
// into side faces. A record that cannot be read returns true with nothing written; false means a
// first face without edges or without area.
bool displaysurfacesfromsimplesolid(Widget widget, std::int32_t solidRecord,
                                    std::int32_t enterRecord, char* sign,
                                    const std::uint8_t* flags,
                                    const std::uint8_t* applicationType) {
  long n = solidRecord;
  if (functionreadindex_short(&n) == 0) return true;
  resetkoorzaehler();
  if (functionreadsimplesolid_short(widget, sign, 1) == 0) return true;
  const int lines = talvosys.lineRangeEnd - talvosys.lineRangeStart + 1;
  const int h = lines / 2;
  const int firstLine = talvosys.lineRangeStart;
  // A copy is needed because the faces are later built in the same work points, from number 1 up.
  std::vector<ModelPoint> points;
  for (int i = talvosys.pointRangeStart; i <= talvosys.pointRangeEnd; ++i)
    points.push_back(workPoint(i));
  const auto edgeOf = [&](int j, bool reversed) {
    return solidEdge(points, firstLine + j - 1, reversed);
  };

  // The negative of the right-hand Newell normal of face A.
  float nx = 0, ny = 0, nz = 0;
  for (int j = 1; j <= h; ++j) {
    const SolidEdge e = edgeOf(j, false);
    const ModelPoint& a = e.start;
    const ModelPoint& b = e.end;
    // Summing over all edges also works for concave faces and for collinear neighbours. A unit
    // square running counter-clockwise in the xy plane sums to nz = -2, hence the normal (0, 0,
    // -1).
    nx += (a.y + b.y) * (a.z - b.z);
    ny += (a.z + b.z) * (a.x - b.x);
    nz += (a.x + b.x) * (a.y - b.y);
  }
  const float length = std::sqrt(nx * nx + ny * ny + nz * nz);
  if (h == 0 || length == 0.0f) return false;
  nx /= length, ny /= length, nz /= length;
  const ModelPoint& p1 = points.front();
  const float d = -(nx * p1.x + ny * p1.y + nz * p1.z);
  const ModelPoint q = edgeOf(h + 1, false).start;
  // Signed distance of the other face from the plane of the first. For that square at z = 0 and
  // its partner at z = 3, v is -3, so a positive solid takes orderR and its lower cap is turned to
  // face down.
  const float v = nx * q.x + ny * q.y + nz * q.z + d;
  const bool negative = sign != nullptr && sign[0] == 'n';
  const bool orderR = negative ? v > 0 : v < 0;

  std::vector<SolidEdge> cap1, cap2;
  for (int i = 1; i <= h; ++i) {
    if (orderR) {
      // Reversing a face means walking its edges backwards and swapping each one's ends, or the
      // outline would not stay connected. For h = 4, cap1 takes edges 4, 3, 2, 1 reversed and cap2
      // takes 5 to 8 as they are; the other branch takes 1 to 4 as they are and 8 to 5 reversed.
      cap1.push_back(edgeOf(h + 1 - i, true));
      cap2.push_back(edgeOf(h + i, false));
    } else {
      cap1.push_back(edgeOf(i, false));
      cap2.push_back(edgeOf(2 * h + 1 - i, true));
    }
  }
  // Read before the first face is written, since writeSolidFace overwrites both cadindex fields.
  const std::uint8_t flagsToEnter = flags != nullptr ? *flags : cadindex.flags;
  const std::uint8_t typeToEnter =
      applicationType != nullptr ? *applicationType : cadindex.applicationType;
  for (const std::vector<SolidEdge>* cap : {&cap1, &cap2}) {
    for (int i = 1; i <= h; ++i) {
      const SolidEdge& e = (*cap)[static_cast<std::size_t>(i - 1)];
      setSolidWorkLine(i, e.start, e.end, e);
    }
    writeSolidFace(widget, h, enterRecord, sign, flagsToEnter, typeToEnter);
  }
  for (int k = 1; k <= h; ++k) {
    const SolidEdge& a = cap1[static_cast<std::size_t>(k - 1)];
    // The caps run in opposite directions, so matching edges sit at mirrored places: for h = 4 and
    // k = 1 under orderR, edge 4 meets edge 8.
    const SolidEdge& b = cap2[static_cast<std::size_t>(h - k)];
    // Because b runs against a, b.end lies across from a.start. The loop closes along a from end
    // to start, opposite to the cap, which keeps the side face turned the same way as the caps.
    // All four lines take the attributes of a.
    setSolidWorkLine(1, a.start, b.end, a);
    setSolidWorkLine(2, b.end, b.start, a);
    setSolidWorkLine(3, b.start, a.end, a);
    setSolidWorkLine(4, a.end, a.start, a);
    writeSolidFace(widget, 4, enterRecord, sign, flagsToEnter, typeToEnter);
  }
  return true;
}

bool readsimplesolidentry(Widget widget, std::int32_t solidRecord, char* sign) {
  long n = solidRecord;
  if (solidRecord <= 0 || functionreadindex_short(&n) == 0) return false;
  resetkoorzaehler();
  return functionreadsimplesolid_short(widget, sign, 1) != 0;
}

void displaysolid(Widget widget, const std::int32_t* record, const std::uint8_t* flags,
                  const std::uint8_t* applicationType) {
  // Wall solids are shown through their wall axis.
  if (*applicationType == APPLICATION_WALL_LINE) return;
  char sign[2] = "p";
  // The entry is checked first because displaysurfacesfromsimplesolid reports an unreadable record
  // as done. Failure of either call leads to the repair.
  if (!readsimplesolidentry(widget, *record, sign) ||
      !displaysurfacesfromsimplesolid(widget, *record, *record, sign, flags, applicationType))
    doautorepair("Defekter Körper", *record);
}

short functiondisplaykomplexsolid_short(Widget widget, std::uint8_t applicationType,
                                        std::uint8_t flags, std::int32_t enterRecord) {
  // Reading the faces replaces cadindex, so the layer of the solid is kept here and put back for
  // each face.
  const std::uint8_t layer = cadindex.layer;
  if (functionreadkomplexsolid_short() == 0) return 0;
  const ComplexSolid solid = ksolid;
  const char sign[2] = {solid.sign == 'n' ? 'n' : 'p', '\0'};
  // Face pointers are stored three above the index record: 10 means record 7, and 3 or less means
  // no face.
  if (solid.firstFace - 3 <= 0) {
    ctrace(1, "Der Komplexkörper hat keinen Flächenzeiger.");
    return 0;
  }
  short result = -1;
  walkFaceChain(solid.firstFace - 3, solid.faceCount, [&](std::int32_t face, std::int32_t& next) {
    resetkoorzaehler();
    long n = face;
    if (functionreadindex_short(&n) == 0) return false;
    const std::uint8_t type = cadindex.applicationType;
    if (type != APPLICATION_NORMAL && type != APPLICATION_WALL_LINE && type != 22) {
      // An old face type sets the result to 0, which makes displaykomplexsolid call for a repair.
      ctrace(1, "Der Komplexkörper hat Flächen in einem alten Format.");
      result = 0;
      return false;
    }
    short hasArcs = 0;
    if (functionreadsurf_short(widget, 1, &hasArcs, nullptr) == 0) return false;
    readzattribut();
    // Taken as a copy before the face is written, with the length bounded in case the buffer has
    // no terminator.
    const std::string attribute(attribut, strnlen(attribut, sizeof attribut));
    cadindex.geometryKind = GEOMETRY_COMPLEX_SOLID;
    cadindex.applicationType = applicationType;
    cadindex.flags = flags;
    cadindex.layer = layer;
    writepicsurfs(widget, enterRecord, sign);
    char previous[QM_ATTRIBUTE_SIZE], rest[QM_ATTRIBUTE_SIZE];
    // The successor stands in the face's own attribute text, again three too high: `>>s=15` leads
    // to record 12. Without the tag there is no next face to name.
    if (qmCAD_GetAtrib2V(attribute.c_str(), ">>s=", previous, rest) == 0) return false;
    next = static_cast<std::int32_t>(std::strtol(rest, nullptr, 10)) - 3;
    return true;
  });
  return result;
}

void displaykomplexsolid(Widget widget, const std::int32_t* record, const std::uint8_t* flags,
                         const std::uint8_t* applicationType) {
  if (*applicationType == APPLICATION_WALL_LINE) return;
  if (functiondisplaykomplexsolid_short(widget, *applicationType, *flags, *record) == 0)
    doautorepair("Defekter Komplexkörper", *record);
}
