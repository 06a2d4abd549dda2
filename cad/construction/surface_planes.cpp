// Small functions on surfaces and on the work range that other parts share:
// the plane and plan box of a display-list surface, the plane of the
// work-range contour, a wireframe box appended to the work range, and the
// searches and tests that walk the index or the work range.
#include "command_handlers.h"
#include "construction_commands.h"
#include "selection.h"
#include "display_list.h"
#include "drawing_files.h"
#include "drawing_records.h"
#include "element_paths.h"
#include "geometry.h"
#include "hidden_records.h"
#include "view_geometry.h"
#include "work_ranges.h"

#include "qm_dim.h"
#include "qm_display_records.h"
#include "qm_fields.h"
#include "qm_kernel_arrays.h"
#include "qm_numbers.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_trace.h"
#include "qm_work_records.h"
#include "record_io.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <sys/stat.h>

namespace surface_planes {
namespace {

// Collects small helpers around three shared states: cadindex, filled by reading an index record,
// the point and line ranges in talvosys that hold a contour, and the global plane. Searches walk
// the index and leave their hit in cadindex, while the contour functions take whatever range the
// last reader left behind. The plane of a work contour must therefore be computed after the
// contour is read and used before another one overwrites it. Nested drawings are handled by saving
// the current drawing, opening the other, and restoring afterwards.
bool layerDisplayed(std::uint8_t layer) { return zeichnung.layerVisible[layer] != 0; }

// The highest readable record below the next free one with that kind and
// application type on a displayed layer; 0 when none.
long lastEntityOf(short geometryKind, short applicationType) {
  // Walking downwards lets the first match be the newest record, so the search can stop there;
  // cadindex then still holds that record.
  for (long n = functiongetmaxrecords_lng(); n >= 1; --n) {
    if (functionreadindex_short(&n) == 0) continue;
    if (cadindex.geometryKind == geometryKind && cadindex.applicationType == applicationType &&
        layerDisplayed(cadindex.layer))
      return n;
  }
  return 0;
}

}  // namespace
}  // namespace surface_planes

void qmCAD_CalcPicsurfBoundingBox(DisplaySurfaceRecord* surface) {
  // The limits start reversed so that the first edge replaces both. A surface without edges keeps
  // the reversed box, with minimum 10000 and maximum -10000.
  surface->boxMinX = surface->boxMinY = 10000.0f;
  surface->boxMaxX = surface->boxMaxY = -10000.0f;
  for (std::uint32_t i = 0; i < surface->edgeCount; ++i) {
    const DisplaySurfaceEdge& edge = surface->edges[i];
    surface->boxMinX = std::min(surface->boxMinX, edge.x);
    surface->boxMinY = std::min(surface->boxMinY, edge.y);
    surface->boxMaxX = std::max(surface->boxMaxX, edge.x);
    surface->boxMaxY = std::max(surface->boxMaxY, edge.y);
  }
}

// Sums the edge pairs into a normal whose length is twice the enclosed area, then scales it to 1.
// For the square (0,0), (1,0), (1,1), (0,1), (0,0) at height 0, c sums to -2 and becomes -1, so a
// counterclockwise contour seen from above gets a downward normal.
void qmCAD_CalcPicsurfPlaneParameter(DisplaySurfaceRecord* surface) {
  const std::uint32_t n = surface->edgeCount;
  double a = 0, b = 0, c = 0;
  // Written as i + 1 < n because n is unsigned and n - 1 would wrap for an empty surface. No pair
  // joins the last edge to the first, so the contour has to repeat its first point at the end.
  for (std::uint32_t i = 0; i + 1 < n; ++i) {
    const DisplaySurfaceEdge& p = surface->edges[i];
    const DisplaySurfaceEdge& q = surface->edges[i + 1];
    a += (static_cast<double>(p.y) + q.y) * (static_cast<double>(p.z) - q.z);
    b += (static_cast<double>(p.z) + q.z) * (static_cast<double>(p.x) - q.x);
    c += (static_cast<double>(p.x) + q.x) * (static_cast<double>(p.y) - q.y);
  }
  const double length = std::sqrt(a * a + b * b + c * c);
  // A contour without area leaves the four stored parameters as they were. Past this test there
  // are at least two edges, so edges[0] exists.
  if (length == 0) return;
  surface->a = a / length;
  surface->b = b / length;
  surface->c = c / length;
  const DisplaySurfaceEdge& first = surface->edges[0];
  // Chosen so that a*x + b*y + c*z + d is 0 at the first edge point.
  surface->d = -(surface->a * first.x + surface->b * first.y + surface->c * first.z);
}

// Same summation over the current line range, but with the opposite sign: the counterclockwise
// unit square gives c = +1 here. Only a, b and c of the global plane are written; d keeps its old
// value. A contour without area stores zeros and returns 0, so callers test the result before
// dividing by a component.
short qmCad_Calculateplaneparameter() {
  double a = 0, b = 0, c = 0;
  for (int i = talvosys.lineRangeStart; i <= talvosys.lineRangeEnd; ++i) {
    const WorkLine& line = workLine(i);
    const ModelPoint& s = workPoint(line.startPoint);
    const ModelPoint& e = workPoint(line.endPoint);
    a += (static_cast<double>(e.z) - s.z) * (static_cast<double>(e.y) + s.y);
    b += (static_cast<double>(e.x) - s.x) * (static_cast<double>(e.z) + s.z);
    c += (static_cast<double>(e.y) - s.y) * (static_cast<double>(e.x) + s.x);
  }
  const double length = std::sqrt(a * a + b * b + c * c);
  if (length != 0) a /= length, b /= length, c /= length;
  plane.a = a;
  plane.b = b;
  plane.c = c;
  return length != 0 ? 1 : 0;
}

void makeaplane(Widget widget, const std::int32_t* record) {
  long n = *record;
  if (functionreadindex_short(&n) == 0) return;
  // Only the type and the attribute reference change in cadindex, which the read has just filled;
  // the geometry kind stays. The record is written back before the model and the display are
  // refreshed from it.
  cadindex.applicationType = APPLICATION_NORMAL_SURFACE;
  cadindex.attributeOffset = 0;
  cadindex.attributeLength = 0;
  writeindex(&n);
  PutEntity2Model(widget, record);
  showentity(*record, 2);
}

std::int32_t functionsearchlastentity_lng(const short* geometryKind, const short* applicationType) {
  return static_cast<std::int32_t>(surface_planes::lastEntityOf(*geometryKind, *applicationType));
}

void searchentitybygeomappl(const short* geometryKind, const short* applicationType,
                            std::int32_t* result, short* found) {
  *result = static_cast<std::int32_t>(surface_planes::lastEntityOf(*geometryKind, *applicationType));
  *found = *result != 0 ? -1 : 0;
}

float gettiefe_sng(float dx, float dy, float px, float py, float x1, float y1, float z1, float,
                   float, float z2) {
  const float rise = z2 - z1;
  // A level line needs no interpolation, and this exit comes before the divisions.
  if (functionequalzero_short(&rise) != 0) return z1;
  // Interpolates along x, or along y when the line has no extent in x. With x1 = 0, dx = 4, z1 =
  // 2, z2 = 6 and px = 1 the result is 2 + 1 * 4 / 4 = 3. A rising line needs dx or dy different
  // from 0.
  if (dx != 0) return z1 + (px - x1) * rise / dx;
  return z1 + (py - y1) * rise / dy;
}

short _getlinepsfromarea(Widget widget, float x, float y, float z) {
  // Start 1 with end 0 is the empty range, so the area search does not add to an earlier contour.
  talvosys.pointRangeStart = talvosys.lineRangeStart = 1;
  talvosys.pointRangeEnd = talvosys.lineRangeEnd = 0;
  if (qmCAD_getAreaSurface(widget, x, y, z) == 0) return 0;
  optimizesurflines();
  correctsurface("p");
  return 1;
}

short functionsymbolinside_short(float x1, float x2, float y1, float y2) {
  const std::array<std::array<float, 2>, 4> corners{{{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}}};
  int inside = 0;
  for (auto corner : corners)
    if (functionpointinpolygon_short(&corner[0], &corner[1]) != 0) ++inside;
  // Returns -1 when all four corners lie in the polygon, 27 when none does and 0 for a mixture.
  // Only corners are tested, not the sides.
  if (inside == 4) return -1;
  return inside == 0 ? 27 : 0;
}

void zeigelineps() {
  for (int i = talvosys.lineRangeStart; i <= talvosys.lineRangeEnd; ++i) {
    const WorkLine& line = workLine(i);
    const ModelPoint& s = workPoint(line.startPoint);
    const ModelPoint& e = workPoint(line.endPoint);
    std::printf("%d  P1:%2.2f %2.2f %2.2f -> P2:%2.2f %2.2f %2.2f\n", i, s.x, s.y, s.z, e.x, e.y,
                e.z);
  }
}

void collectselektionsverschachtel(Widget widget, const char* directory, const char* name,
                                   const std::int32_t* record) {
  // Levels 1 to 8 are accepted. The check comes before anything is saved, so a refused call has
  // nothing to restore.
  const short level = static_cast<short>(talvosys.nestingLevel + 1);
  if (level > 8) {
    ctrace(1, "collectselektionsverschachtel: Rekursionsgrenze erreicht");
    return;
  }
  const ElementPath path = resolveElementPath(directory, name, false);
  const std::int16_t savedMatrixLevel = talvosys.matrixLevel;
  const IndexHeader savedHeader = ih;
  talvosys.nestingLevel = level;
  talvosys.matrixLevel = level;
  matrixincrement();
  DrawingStackEntry& entry = stapelbuffer[dim1(&stapelbuffer_ad, level)];
  // Must happen before opencadfile replaces the current drawing. The restore below runs whether or
  // not the other drawing could be opened.
  saveCurrentDrawing(entry);
  entry.recordNumber = *record;
  struct stat info {};
  const bool placeholder = (element.flags & ELEMENT_PLACEHOLDER) != 0;
  if (path.answer == ElementPathAnswer::Resolved && placeholder &&
      stat(path.indexPath.c_str(), &info) == 0 &&
      opencadfile(widget, path.directory.c_str(), path.name.c_str())) {
    IndexHeader header{};
    // The nested drawing is represented by the box from its index header alone; its entities are
    // not read.
    if (record_io::readAt<kIndexHeaderSize>(talvosys.indexHandle, 0, header)) {
      const short one = 1;
      generatesolidbox4piclines(&header.minimum[0], &header.minimum[1], &header.minimum[2],
                                &header.maximum[0], &header.maximum[1], &header.maximum[2], &one,
                                &one, &one);
    }
    closecadfile();
  }
  restoreCurrentDrawing(entry);
  ih = savedHeader;
  cadfile2z();
  talvosys.nestingLevel = static_cast<std::int16_t>(level - 1);
  talvosys.matrixLevel = savedMatrixLevel;
}
