// Wall solids: the outline surfaces and the simple solid of a wall, written
// once (wall3d, command 404 for all walls) and rewritten in place after the
// outline changed (wallmake3d). The openings of a wall made 3D are shown
// again after its new faces.
#include "walls.h"

#include "wall_model.h"

#include "building_commands.h"
#include "display_list.h"
#include "drawing_files.h"
#include "drawing_records.h"
#include "record_io.h"
#include "solid_writers.h"
#include "surface_writers.h"

#include "qm_attrib.h"
#include "qm_error.h"
#include "qm_kernel_arrays.h"
#include "qm_parameters.h"
#include "qm_system.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace wall_solids {
namespace {

// The seven outline points: axis start, side line 2, axis end, side line 1,
// axis start again (subscripts 1 to 7; 0 unused).
struct Outline {
  ModelPoint p[8]{};
  LineHeader axis{}, side2{};
  float h1 = 0, h2 = 0;
};

// Reads axis and side lines of the wall text; false when one is no line.
bool readOutline(long axis, const wall_model::WallText& text, Outline& o) {
  LineHeader side1{};
  if (!wall_model::readLineAt(axis, o.axis, o.p[1], o.p[4]) ||
      !wall_model::readLineAt(text.side2, o.side2, o.p[2], o.p[3]) ||
      !wall_model::readLineAt(text.side1, side1, o.p[5], o.p[6]))
    return false;
  o.p[7] = o.p[1];
  o.h1 = text.h1;
  o.h2 = text.h2;
  return true;
}

// Height added to outline point k of the top surface.
float raise(const Outline& o, int k) { return k >= 3 && k <= 5 ? o.h2 : o.h1; }

// Writes one outline surface from the work lists, raised for the top.
long writeSurface(const Outline& o, bool top, std::uint8_t flags) {
  initlineps();
  for (int k = 1; k <= 7; ++k) {
    ModelPoint p = o.p[k];
    if (top) p.z += raise(o, k);
    workPoint(k) = p;
  }
  for (int j = 1; j <= 6; ++j) {
    WorkLine& line = workLine(j);
    line = WorkLine{};
    line.startPoint = static_cast<std::int16_t>(j);
    line.endPoint = static_cast<std::int16_t>(j + 1);
    std::memcpy(line.color, o.axis.color, sizeof line.color);
    std::memcpy(line.secondColor, o.axis.secondColor, sizeof line.secondColor);
    line.opacity = o.axis.opacity;
    line.pen = o.axis.pen;
    line.width = o.axis.width;
    line.lineType = j == 2 || j == 5 ? zeichnung.LineType : 0;
    line.layer = zeichnung.Layer;
  }
  talvosys.pointRangeStart = 1;
  talvosys.pointRangeEnd = 7;
  talvosys.lineRangeStart = 1;
  talvosys.lineRangeEnd = 6;
  return functionaddnewsurf_lng(APPLICATION_WALL_LINE, flags, 255, "", &linep_ad, linep, &koor_ad,
                                koor);
}

// Rewrites the seven vertices of one outline surface; false when the
// surface does not read as valid.
bool rewriteSurface(long surface, const Outline& o, bool top) {
  if (surface <= 0 || functionreadindex_short(&surface) == 0) return false;
  const record_io::Stop stop{wall_model::kSource, "wallmake3d", __LINE__};
  for (int k = 1; k <= 7; ++k) {
    const long position = cadindex.dataOffset + static_cast<long>(kSurfaceHeaderSize) +
                          static_cast<long>(kSurfaceVertexSize) * (k - 1);
    SurfaceVertex vertex{};
    record_io::readAt<kSurfaceVertexSize>(talvosys.dataHandle, position, vertex, stop);
    vertex.lineType = k == 3 || k == 6 ? o.side2.lineType : 0;
    vertex.pen = o.side2.pen;
    vertex.width = o.side2.width;
    vertex.x = o.p[k].x;
    vertex.y = o.p[k].y;
    vertex.z = o.p[k].z + (top ? raise(o, k) : 0.0F);
    record_io::writeAt<kSurfaceVertexSize>(talvosys.dataHandle, position, vertex, stop);
    syncdhandle();
  }
  return true;
}

// Shows again the openings placed in the walls `axes`: their entries follow
// the walls' new faces, so that their panes and reveals are drawn over the
// solids, as a full redraw draws them.
void showOpeningsOf(Widget widget, const std::vector<long>& axes) {
  if (axes.empty()) return;
  const long last = functiongetmaxrecords_lng();
  for (long r = 1; r <= last; ++r) {
    long n = r;
    if (functionreadindex_short(&n) == 0 || cadindex.geometryKind != GEOMETRY_ELEMENT ||
        cadindex.attributeLength <= 0)
      continue;
    readattribut();
    AttributeText wall{};
    if (qmCAD_GetAtrib1V(attribut, "wl=", wall) == 0 ||
        std::find(axes.begin(), axes.end(), std::atol(wall)) == axes.end())
      continue;
    wall_model::hideAxis(widget, r);
    wall_model::showAxis(widget, r);
  }
}

// Writes the outline surfaces and the solid of wall `record` and shows it
// anew; false when it is 3D already or cannot be made so (reported).
bool makeWall3D(Widget widget, long record) {
  long axis = record;
  if (functionreadindex_short(&axis) == 0) return false;
  readattribut();
  const std::string text = attribut;
  const wall_model::WallText items = wall_model::parseWallText(text.c_str());
  if (items.threeD) return false;
  const std::uint8_t flags = cadindex.flags;
  Outline outline;
  if (!readOutline(axis, items, outline)) {
    qm_Error(5, "Dieser Eintrag ist defekt.", wall_model::kSource, "wall3d", __LINE__);
    return false;
  }
  // The new records follow at the end: bottom, top, solid.
  const long next = functiongetnextfreezindexrecord_lng();
  char added[96];
  std::snprintf(added, sizeof added, ">ws=%ld %ld;>wso=%ld;", next + kEntityReferenceBias,
                next + 1 + kEntityReferenceBias, next + 2 + kEntityReferenceBias);
  if (text.size() + std::strlen(added) > static_cast<std::size_t>(kMaxAttributeLength)) {
    qm_Error(5, "", wall_model::kSource, "wall3d", __LINE__);
    return false;
  }

  const DrawingParameters saved = zeichnung;
  wall_model::hideAxis(widget, axis);
  long bottom = writeSurface(outline, false, flags);
  long top = writeSurface(outline, true, flags);
  long solid = 0;
  addnewsolid(&bottom, &top, "p", APPLICATION_WALL_LINE, "", &solid);

  long n = axis;
  functionreadindex_short(&n);
  readattribut();
  char items3d[96];
  std::snprintf(items3d, sizeof items3d, ">ws=%ld %ld;>wso=%ld;", bottom + kEntityReferenceBias,
                top + kEntityReferenceBias, solid + kEntityReferenceBias);
  const std::string full = std::string(attribut) + items3d;
  if (bottom == 0 || top == 0 || solid == 0 || addnewattribut(nullptr, &n, full.c_str()) == 0)
    qm_Error(5, "", wall_model::kSource, "wall3d", __LINE__);
  wall_model::showAxis(widget, axis);
  zeichnung = saved;
  return true;
}

}  // namespace
}  // namespace wall_solids

void wall3d(Widget widget, long* record) {
  using namespace wall_solids;
  if (makeWall3D(widget, *record)) showOpeningsOf(widget, {*record});
}

void wallmake3d(Widget widget, long record) {
  using namespace wall_solids;
  long axis = record;
  if (functionreadindex_short(&axis) == 0) return;
  readattribut();
  const wall_model::WallText items = wall_model::parseWallText(attribut);
  if (!items.surfaces) return;
  wall_model::hideAxis(widget, axis);
  Outline outline;
  if (readOutline(axis, items, outline)) {
    if (!rewriteSurface(items.bottom, outline, false) || !rewriteSurface(items.top, outline, true))
      qm_Error(2, "", wall_model::kSource, "wallmake3d", __LINE__);
  }
  wall_model::showAxis(widget, axis);
}

void wallrefresh3d(Widget widget, ArrayDescriptor* ad, AxialMarkerEntry* array, short count) {
  for (int i = 2; i <= count; ++i) {
    long axis = array[dim1(ad, i)].axisRecord;
    if (axis > 0 && functionreadindex_short(&axis) != 0) wallmake3d(widget, axis);
  }
}

void wall3dall(Widget widget) {
  std::vector<long> made;
  const long last = functiongetmaxrecords_lng();
  for (long r = 1; r <= last; ++r) {
    long n = r;
    if (functionreadindex_short(&n) == 0 || cadindex.geometryKind != GEOMETRY_LINE ||
        cadindex.applicationType != APPLICATION_WALL ||
        zeichnung.layerVisible[cadindex.layer] == 0)
      continue;
    if (wall_solids::makeWall3D(widget, n)) made.push_back(n);
  }
  wall_solids::showOpeningsOf(widget, made);
}
