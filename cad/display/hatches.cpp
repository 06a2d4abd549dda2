// Hatches of display surfaces: computed whenever a surface is drawn, in the
// surface's own plane. The surface is taken into a 2D hatch frame (hatch
// lines are lines of constant y there), a line source or a symbol layout is
// generated over its box, cut to its outline (a scan-line clipper for line
// hatches, a general segment clipper otherwise) and taken back into model
// space. Also the separately allocated surface records and their copies.
// Work records are allocated on first use and reused for every surface.
#include "surface_display.h"

#include "display_list.h"
#include "drag_lines.h"
#include "drawing_records.h"
#include "drawing_services.h"
#include "geometry.h"
#include "view_geometry.h"
#include "view_matrix_access.h"

#include "qm_colour_functions.h"
#include "qm_dim.h"
#include "qm_display_records.h"
#include "qm_error.h"
#include "qm_fields.h"
#include "qm_kernel_arrays.h"
#include "qm_parameters.h"
#include "qm_services.h"
#include "qm_system.h"
#include "qm_trace.h"
#include "qm_translate.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace {
namespace hatching {

constexpr const char* kHatchSource = "tlv4disp-out-hatch";
constexpr int kEdgeSlots = 65001;        // edges 0..65000 of a separate record
constexpr int kClipListCapacity = 65001;  // points of a crossing or clipping list
constexpr int kSymbolLines = 65536;       // drag lines 0..65535, more than dispcdm fills
constexpr float kTouch = 0.00001f;        // equal coordinates
constexpr float kRaise = 0.00005f;        // a vertex on a hatch line is raised by this

// Work records of the hatch code, each allocated on first use.
struct WorkRecords {
  DisplaySurfaceRecord* spare = nullptr;  // qmCAD_PushPopPicsurf
  DisplaySurfaceRecord* work = nullptr;   // the surface in hatch coordinates
  DisplaySurfaceRecord* lineSource = nullptr;
  DisplaySurfaceRecord* lineOutput = nullptr;
  DisplaySurfaceRecord* symbolSource = nullptr;
  DisplaySurfaceRecord* clipOutput = nullptr;
  DisplaySurfaceRecord* result = nullptr;
  DragLine* symbolLines = nullptr;
};

WorkRecords records;

DisplaySurfaceRecord* record(DisplaySurfaceRecord*& slot) {
  if (slot == nullptr) slot = qmCAD_CreatePicsurfStruct();
  return slot;
}

std::uint32_t capacityOf(const DisplaySurfaceRecord& r) {
  return static_cast<std::uint32_t>(r.edges_ad.upper[1] - r.edges_ad.lower[1] + 1);
}

DisplaySurfaceEdge& edgeAt(const DisplaySurfaceRecord& r, std::uint32_t i) {
  return r.edges[dim1(&r.edges_ad, static_cast<int>(i))];
}

// Header and parameter block of `from` into `to`, which keeps its own
// parameter block, edge descriptor and edge array.
void copyHeader(DisplaySurfaceRecord& to, const DisplaySurfaceRecord& from) {
  HatchParameters* parameters = to.parameters;
  const ArrayDescriptor descriptor = to.edges_ad;
  DisplaySurfaceEdge* edges = to.edges;
  to = from;
  to.parameters = parameters, to.edges_ad = descriptor, to.edges = edges;
  if (parameters != nullptr && from.parameters != nullptr && parameters != from.parameters)
    *parameters = *from.parameters;
}

// Header, parameter block and the edges 0..edgeCount (one more than the
// count, as far as both arrays reach).
void copyRecord(DisplaySurfaceRecord& to, const DisplaySurfaceRecord& from) {
  copyHeader(to, from);
  if (to.edges == nullptr || from.edges == nullptr) return;  // a record without an edge array
  const std::uint32_t n = std::min({from.edgeCount + 1, capacityOf(from), capacityOf(to)});
  if (n > 0 && to.edges != from.edges)
    std::memmove(&edgeAt(to, 0), &edgeAt(from, 0), n * sizeof(DisplaySurfaceEdge));
}

// An empty hatch record over the header of `from`: no fill, fill code 100.
void startHatchRecord(DisplaySurfaceRecord& to, const DisplaySurfaceRecord& from) {
  copyHeader(to, from);
  qm_field::fillTerminated(to.fillColorName, "opaque");
  to.opacity = 100;
  to.edgeCount = 0;
}

// Colour, pen, width and line type of hatch points.
struct HatchStyle {
  char colorName[20];
  std::uint32_t colorPixel;
  std::uint8_t pen, width, lineType;
};

HatchStyle styleOf(const HatchParameters& p) {
  HatchStyle style{};
  const std::string name = qm_field::trimmedBlanks(qm_field::text(p.Hatch_OutlineColor));
  qm_field::fillTerminated(style.colorName, name);
  style.colorPixel = fn_getcolor(name.c_str());
  style.pen = p.Hatch_Pen, style.width = p.Hatch_Width, style.lineType = p.Hatch_Linetype;
  return style;
}

struct Point2 {
  float x, y;
};

// Appends a point; false (nothing appended) when the record is full.
bool append(DisplaySurfaceRecord& r, float x, float y, std::uint8_t notDrawn,
            const HatchStyle& style) {
  if (r.edgeCount >= kHatchPointCapacity) return false;
  DisplaySurfaceEdge& e = edgeAt(r, r.edgeCount++);
  std::memcpy(e.colorName, style.colorName, sizeof e.colorName);
  e.colorPixel = style.colorPixel;
  e.pen = style.pen, e.width = style.width, e.lineType = style.lineType, e.spare = 0;
  e.x = x, e.y = y, e.z = 0;
  e.notDrawn = notDrawn;
  return true;
}

bool appendUnchanged(DisplaySurfaceRecord& r, const DisplaySurfaceEdge& point) {
  if (r.edgeCount >= kHatchPointCapacity) return false;
  edgeAt(r, r.edgeCount++) = point;
  return true;
}

// The 2D box of the record's points.
void boxOf(DisplaySurfaceRecord& r) {
  float minX = 0, minY = 0, maxX = 0, maxY = 0;
  for (std::uint32_t i = 0; i < r.edgeCount; ++i) {
    const DisplaySurfaceEdge& e = edgeAt(r, i);
    if (i == 0 || e.x < minX) minX = e.x;
    if (i == 0 || e.y < minY) minY = e.y;
    if (i == 0 || e.x > maxX) maxX = e.x;
    if (i == 0 || e.y > maxY) maxY = e.y;
  }
  r.boxMinX = minX, r.boxMinY = minY, r.boxMaxX = maxX, r.boxMaxY = maxY;
}

// The hatch frame takes matrix levels 1 to 3 of the current window; they
// are saved before and put back after (no copy of the whole stack is made
// for every hatched surface).
class HatchLevelsScope {
 public:
  HatchLevelsScope() : window_(zeichnung.currentWindow), level_(talvosys.matrixLevel) {
    for (int l = 0; l < 3; ++l) copyLevel(l + 1, saved_[l], true);
  }
  ~HatchLevelsScope() {
    for (int l = 0; l < 3; ++l) copyLevel(l + 1, saved_[l], false);
    talvosys.matrixLevel = level_;
  }
  HatchLevelsScope(const HatchLevelsScope&) = delete;
  HatchLevelsScope& operator=(const HatchLevelsScope&) = delete;
  std::int16_t level() const { return level_; }

 private:
  void copyLevel(int level, double (&values)[16], bool save) const {
    const view_matrix::Level m = view_matrix::level(window_, level);
    for (int row = 1; row <= 4; ++row)
      for (int column = 1; column <= 4; ++column) {
        double& entry = m.at(row, column);
        double& copy = values[(row - 1) * 4 + column - 1];
        if (save) copy = entry;
        else entry = copy;
      }
  }
  short window_;
  std::int16_t level_;
  double saved_[3][16] = {};
};

// --- Line hatches ---------------------------------------------------------------

std::vector<float> crossings;  // x of the outline's crossings with one line
std::vector<std::uint8_t> pieceFlags;  // not-drawn flags of one clipped segment's points

// The scan-line clipping of the line source against the outline of w.
DisplaySurfaceRecord* hatchItLine(const DisplaySurfaceRecord& source, DisplaySurfaceRecord& w) {
  DisplaySurfaceRecord& out = *record(records.lineOutput);
  startHatchRecord(out, w);
  const HatchStyle style = styleOf(*w.parameters);
  const std::uint32_t n = w.edgeCount;
  crossings.reserve(kClipListCapacity);
  for (std::uint32_t i = 0; i < source.edgeCount; ++i) {
    const DisplaySurfaceEdge& point = edgeAt(source, i);
    if (point.notDrawn == 1) {
      appendUnchanged(out, point);
      continue;
    }
    const float y = point.y;
    crossings.clear();
    for (std::uint32_t j = 0; j < n; ++j) {
      DisplaySurfaceEdge& a = edgeAt(w, j);
      DisplaySurfaceEdge& b = edgeAt(w, j + 1 < n ? j + 1 : 0);
      if (std::fabs(a.y - y) < kTouch) a.y += kRaise;
      if (std::fabs(b.y - y) < kTouch) b.y += kRaise;
      if ((a.y < y && b.y > y) || (a.y > y && b.y < y)) {
        float x = 0;
        if (functionschnitthorizontal_short(&point.x, &y, &a.x, &a.y, &b.x, &b.y, &x) != 0 &&
            crossings.size() < static_cast<std::size_t>(kClipListCapacity))
          crossings.push_back(x);
      }
    }
    std::sort(crossings.begin(), crossings.end());
    for (std::size_t k = 0; k < crossings.size(); ++k)
      append(out, crossings[k], y, k % 2 == 0 ? 0 : 1, style);
  }
  return &out;
}

// --- Symbol hatches -----------------------------------------------------------------

DragLine* symbolArray() {
  if (records.symbolLines == nullptr) {
    records.symbolLines = new (std::nothrow) DragLine[kSymbolLines]{};
    if (records.symbolLines == nullptr)
      servus_err(QM_ERR_MEMORY, "", kHatchSource, "_CreateSymbolHatchSource", __LINE__);
  }
  return records.symbolLines;
}

// The symbol drawing laid out in cells over the box of w.
DisplaySurfaceRecord* createSymbolHatchSource(Widget widget, const DisplaySurfaceRecord& w) {
  DragLine* lines = symbolArray();
  const std::int16_t savedCount = talvosys.dragLineCount;
  DisplaySurfaceRecord& out = *record(records.symbolSource);
  startHatchRecord(out, w);
  const HatchParameters& p = *w.parameters;
  const HatchStyle style = styleOf(p);
  // dispcdm reads symbol drawings only from the drawing folders and the
  // hatch library, by a plain name, and never changes them.
  const std::string directory = qm_field::text(p.libraryDir);
  const std::string name = qm_field::text(p.symbolName);
  {
    // The entry being drawn stays the current display entry.
    const DisplayIndexRecord entry = picindex;
    dispcdm(widget, directory.c_str(), name.c_str(), lines);
    picindex = entry;
  }
  const int count = std::min<int>(talvosys.dragLineCount, kSymbolLines - 1);
  const float s = p.Symbolhatch_Factor;
  const float minX = dragelement.minimum[0] * s, minY = dragelement.minimum[1] * s;
  const float width = (dragelement.maximum[0] - dragelement.minimum[0]) * s;
  const float height = (dragelement.maximum[1] - dragelement.minimum[1]) * s;
  // An empty or inverted extent would never advance the layout.
  if (count > 0 && width > 0 && height > 0) {
    bool room = true;
    float y = w.boxMinY - minY;
    do {
      float x = w.boxMinX - minX;
      do {
        for (int l = 1; l <= count && room; ++l) {
          const DragLine& line = lines[l];
          room = out.edgeCount + 2 <= kHatchPointCapacity;
          if (!room) break;
          append(out, x + s * line.x1, y + s * line.y1, 0, style);
          append(out, x + s * line.x2, y + s * line.y2, 1, style);
        }
        x += width;
      } while (room && x < w.boxMaxX);
      y += height;
    } while (room && y < w.boxMaxY);
  }
  talvosys.dragLineCount = savedCount;
  return &out;
}

// --- General clipping ---------------------------------------------------------------

bool onSegment(double px, double py, const DisplaySurfaceEdge& a, const DisplaySurfaceEdge& b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double length = std::hypot(dx, dy);
  if (length < kTouch) return false;
  const double distance = std::fabs((px - a.x) * dy - (py - a.y) * dx) / length;
  const double along = ((px - a.x) * dx + (py - a.y) * dy) / length;
  return distance < kTouch && along > -kTouch && along < length + kTouch;
}

// Whether `start` lies inside the outline of w, tested from a point moved
// slightly towards `end` when the start lies on the outline. The test point
// stays in double precision: a raise of 0.00005 is kept at any distance.
bool startInside(const DisplaySurfaceRecord& w, const Point2& start, const Point2& end) {
  const std::uint32_t n = w.edgeCount;
  if (n == 0) return false;
  double tx = start.x, ty = start.y;
  for (std::uint32_t j = 0; j < n; ++j) {
    if (!onSegment(tx, ty, edgeAt(w, j), edgeAt(w, j + 1 < n ? j + 1 : 0))) continue;
    const double dx = end.x - start.x, dy = end.y - start.y, length = std::hypot(dx, dy);
    if (length > 0) tx += 0.0005 * dx / length, ty += 0.0005 * dy / length;
    break;
  }
  // Each raise moves the ray off a vertex; a few thousand can never be needed.
  for (int attempt = 0; attempt < 4096; ++attempt) {
    int count = 0;
    bool raised = false;
    for (std::uint32_t j = 0; j < n && !raised; ++j) {
      const DisplaySurfaceEdge& a = edgeAt(w, j);
      const DisplaySurfaceEdge& b = edgeAt(w, j + 1 < n ? j + 1 : 0);
      if (onSegment(tx, ty, a, b) || a.y == b.y) continue;
      if ((a.y - ty) * (b.y - ty) > 0) continue;
      const double x = a.x + (ty - a.y) * (b.x - a.x) / (b.y - a.y);
      if (x <= tx) continue;
      const bool atVertex = (std::fabs(x - a.x) < kTouch && std::fabs(ty - a.y) < kTouch) ||
                            (std::fabs(x - b.x) < kTouch && std::fabs(ty - b.y) < kTouch);
      if (atVertex) {
        ty += kRaise;
        raised = true;
      } else {
        ++count;
      }
    }
    if (!raised) return count % 2 == 1;
  }
  return false;
}

}  // namespace hatching
}  // namespace

// --- Surface records ---------------------------------------------------------------

DisplaySurfaceRecord* qmCAD_CreatePicsurfStruct() {
  using namespace hatching;
  auto* surface = new (std::nothrow) DisplaySurfaceRecord{};
  auto* parameters = new (std::nothrow) HatchParameters{};
  auto* edges = new (std::nothrow) DisplaySurfaceEdge[kEdgeSlots]{};
  if (surface == nullptr || parameters == nullptr || edges == nullptr)
    servus_err(QM_ERR_MEMORY, "", kHatchSource, "qmCAD_CreatePicsurfStruct", __LINE__);
  surface->edges_ad = ArrayDescriptor{1, static_cast<int>(sizeof(DisplaySurfaceEdge)), {0, 0},
                                      {0, kEdgeSlots - 1}, "picsurf.edges"};
  surface->edges = edges;
  surface->parameters = parameters;
  return surface;
}

void qmCAD_FreePicsurfStruct(DisplaySurfaceRecord* surface) {
  if (surface == nullptr) return;
  delete[] surface->edges;
  delete surface->parameters;
  delete surface;
}

DisplaySurfaceRecord* qmCAD_CopyPicsurfStruct(const DisplaySurfaceRecord* surface) {
  DisplaySurfaceRecord* copy = qmCAD_CreatePicsurfStruct();
  hatching::copyRecord(*copy, *surface);
  return copy;
}

void qmCAD_PushPopPicsurf(DisplaySurfaceRecord* surface, short mode) {
  using namespace hatching;
  DisplaySurfaceRecord& spare = *record(records.spare);
  if (mode == 0) copyRecord(spare, *surface);
  else copyRecord(*surface, spare);
}

// --- Hatches -----------------------------------------------------------------------

short qmCAD_Get3DHatchMatrix(Widget, float angle, double normalX, double normalY,
                             double normalZ, double, float ax, float ay, float az, float bx,
                             float by, float bz, float, float, float) {
  float ux = 1, uy = 0, uz = 0, length = 0;
  qmCAD_Get3DVector(ax, ay, az, bx, by, bz, &ux, &uy, &uz, &length);
  const auto nx = static_cast<float>(normalX), ny = static_cast<float>(normalY),
             nz = static_cast<float>(normalZ);
  const float wx = uy * nz - uz * ny, wy = uz * nx - ux * nz, wz = ux * ny - uy * nx;
  const float c = std::cos(angle), s = std::sin(angle);
  const float zero = 0, one = 1;
  const float r1x = -c, r1y = s, r2x = -s, r2y = -c;
  generatemx(1, &r1x, &r1y, &zero, &r2x, &r2y, &zero, &zero, &zero, &one, &zero, &zero, &zero);
  const float mnx = -nx, mny = -ny, mnz = -nz;
  generatemx(2, &ux, &wx, &mnx, &uy, &wy, &mny, &uz, &wz, &mnz, &zero, &zero, &zero);
  const float tx = -ax, ty = -ay, tz = -az;
  generatemx(3, &one, &zero, &zero, &zero, &one, &zero, &zero, &zero, &one, &tx, &ty, &tz);
  return 3;
}

DisplaySurfaceRecord* _CreateLineHatchSource(DisplaySurfaceRecord* surface) {
  using namespace hatching;
  DisplaySurfaceRecord& out = *record(records.lineSource);
  startHatchRecord(out, *surface);
  const HatchParameters& p = *surface->parameters;
  const HatchStyle style = styleOf(p);
  const float left = surface->boxMinX - 0.1f, right = surface->boxMaxX + 0.1f;
  const float firstY = surface->boxMinY + p.offsetFactor;
  for (float y = firstY; y <= surface->boxMaxY; y += p.Hatch_Size) {
    if (out.edgeCount + 2 > kHatchPointCapacity) {
      ctrace(1, _gtprintf("%s %s %d; too much hatchlines(%ld); yborder:%g %g stepsize:%g\n",
                          kHatchSource, "_CreateLineHatchSource", __LINE__,
                          static_cast<long>(out.edgeCount), static_cast<double>(firstY),
                          static_cast<double>(surface->boxMaxY),
                          static_cast<double>(p.Hatch_Size)));
      break;
    }
    append(out, left, y, 0, style);
    append(out, right, y, 1, style);
  }
  return &out;
}

DisplaySurfaceRecord* _HatchIt_SYMB(DisplaySurfaceRecord* source, DisplaySurfaceRecord* surface) {
  using namespace hatching;
  DisplaySurfaceRecord& out = *record(records.clipOutput);
  startHatchRecord(out, *source);
  const HatchStyle style = styleOf(*source->parameters);
  const DisplaySurfaceRecord& w = *surface;
  const std::uint32_t n = w.edgeCount;
  std::vector<Point2> list;
  list.reserve(kClipListCapacity);
  for (std::uint32_t i = 0; i + 1 < source->edgeCount; ++i) {
    const DisplaySurfaceEdge& from = edgeAt(*source, i);
    if (from.notDrawn == 1) {
      appendUnchanged(out, from);
      continue;
    }
    const DisplaySurfaceEdge& to = edgeAt(*source, i + 1);
    const Point2 start{from.x, from.y}, end{to.x, to.y};
    list.assign({start, end});
    for (std::uint32_t j = 0; j < n && list.size() < static_cast<std::size_t>(kClipListCapacity); ++j) {
      const DisplaySurfaceEdge& a = edgeAt(w, j);
      const DisplaySurfaceEdge& b = edgeAt(w, j + 1 < n ? j + 1 : 0);
      float x = 0, y = 0;
      if (functionschnittpunkt_short(&start.x, &start.y, &end.x, &end.y, &a.x, &a.y, &b.x, &b.y,
                                     &x, &y) != 0 &&
          functionpointonline_short(&x, &y, &start.x, &start.y, &end.x, &end.y) != 0 &&
          functionpointonline_short(&x, &y, &a.x, &a.y, &b.x, &b.y) != 0)
        list.push_back({x, y});
    }
    const auto distance = [&](const Point2& p) {
      return std::hypot(static_cast<double>(p.x) - start.x, static_cast<double>(p.y) - start.y);
    };
    std::stable_sort(list.begin(), list.end(),
                     [&](const Point2& l, const Point2& r) { return distance(l) < distance(r); });
    list.erase(std::unique(list.begin(), list.end(),
                           [](const Point2& l, const Point2& r) {
                             return std::fabs(l.x - r.x) < kTouch && std::fabs(l.y - r.y) < kTouch;
                           }),
               list.end());
    if (list.size() < 2) continue;
    // Each piece is drawn when its middle lies inside: a segment that only
    // touches a vertex of the outline is not drawn beyond it.
    pieceFlags.assign(list.size(), 1);
    bool any = false;
    for (std::size_t k = 0; k + 1 < list.size(); ++k) {
      const Point2 middle{(list[k].x + list[k + 1].x) / 2, (list[k].y + list[k + 1].y) / 2};
      if (startInside(w, middle, list[k + 1])) pieceFlags[k] = 0, any = true;
    }
    if (!any) continue;
    for (std::size_t k = 0; k < list.size(); ++k) append(out, list[k].x, list[k].y, pieceFlags[k], style);
  }
  return &out;
}

DisplaySurfaceRecord* _RetransformHatch(short level, DisplaySurfaceRecord* hatch) {
  using namespace hatching;
  DisplaySurfaceRecord& out = *record(records.result);
  copyRecord(out, *hatch);
  const std::int16_t saved = talvosys.matrixLevel;
  talvosys.matrixLevel = level;
  for (std::uint32_t i = 0; i < out.edgeCount; ++i) {
    DisplaySurfaceEdge& e = edgeAt(out, i);
    retransform(&e.x, &e.y, &e.z);
  }
  talvosys.matrixLevel = saved;
  return &out;
}

DisplaySurfaceRecord* qmCAD_DrawHatch(Widget widget, DisplaySurfaceRecord* surface) {
  using namespace hatching;
  if (surface == nullptr || surface->edgeCount <= 2 || surface->parameters == nullptr) return nullptr;
  const int kind = surface->parameters->Hatch_AutoMode;
  if (kind < 1 || kind > 3) return nullptr;
  const DisplaySurfaceEdge& p0 = edgeAt(*surface, 0);
  const DisplaySurfaceEdge& p1 = edgeAt(*surface, 1);
  const DisplaySurfaceEdge& p2 = edgeAt(*surface, 2);
  float bx = p1.x, by = p1.y, bz = p1.z;
  double nx = surface->a, ny = surface->b, nz = surface->c;
  if (p0.z == p1.z && p1.z == p2.z && surface->parameters->alignment == 0) {
    bx = p0.x + 1, by = p0.y, bz = p0.z;
    nx = 0, ny = 0, nz = 1;
  } else if (std::fabs(p1.x - p0.x) < kTouch && std::fabs(p1.y - p0.y) < kTouch &&
             std::fabs(p1.z - p0.z) < kTouch) {
    return nullptr;  // the first edge gives the frame no direction
  }
  const HatchLevelsScope levels;
  const short level = qmCAD_Get3DHatchMatrix(widget, surface->parameters->Hatch_Angle, nx, ny, nz,
                                             surface->d, p0.x, p0.y, p0.z, bx, by, bz, p2.x,
                                             p2.y, p2.z);
  DisplaySurfaceRecord& w = *record(records.work);
  copyRecord(w, *surface);
  talvosys.matrixLevel = level;
  for (std::uint32_t i = 0; i < w.edgeCount; ++i) {
    DisplaySurfaceEdge& e = edgeAt(w, i);
    transform(&e.x, &e.y, &e.z);
  }
  talvosys.matrixLevel = levels.level();
  boxOf(w);
  DisplaySurfaceRecord* clipped = nullptr;
  if (kind == 1) clipped = hatchItLine(*_CreateLineHatchSource(&w), w);
  else if (kind == 2) clipped = _HatchIt_SYMB(createSymbolHatchSource(widget, w), &w);
  else clipped = _HatchIt_SYMB(_CreateLineHatchSource(&w), &w);
  DisplaySurfaceRecord* result = _RetransformHatch(level, clipped);
  result->parameters->Hatch_AutoMode = 0;
  return result;
}
