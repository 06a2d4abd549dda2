// The cut box: the polygon of the current plane clipped to the axis-
// parallel rectangle `boxparameter` in the picture plane and written as one
// closed chain, with invisible border pieces where the rectangle's sides
// run inside the polygon, or the whole rectangle when it lies inside. Mode
// 0 reads the polygon from the solid edges file and writes the cut set;
// mode 1 finds it in kantearray row 1 and writes row 4 (the plot).
#include "solid_passes.h"

#include "box_clipping.h"
#include "geometry.h"
#include "solid_files.h"

#include "qm_kernel_arrays.h"
#include "qm_messages.h"
#include "qm_numbers.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

std::int16_t modul_newkantencount = 0;

namespace cut_box {
namespace {

constexpr const char* kTooManyBoxEdges = "Die Anzahl der Flächenkanten ist zu groß.";
constexpr int kMaxSideShifts = 128;
constexpr float kSideShift = 0.00005f;

// The first polygon edge's attributes, for the border pieces of mode 1.
struct FirstEdge {
  std::uint8_t flags = 0;
  char lineColorName[20] = {};
  char fillColorName[20] = {};
  std::uint8_t pen = 0, lineType = 0, width = 0;
};
FirstEdge firstEdge;

// What one clipping run has written, to close its chain.
struct Output {
  short mode = 0;
  bool overflow = false;  // mode 1: row 4 is full
  bool any = false;
  EdgeRecord last{};      // the record written last (mode 0)
};
Output output;

float depthOnPlane(float x, float y) {
  if (plane.c == 0.0) return 0.0f;
  return static_cast<float>(-(plane.a * x + plane.b * y + plane.d) / plane.c);
}

// Appends `edge` to the cut set with link count + 2, or to row 4.
void put(const EdgeRecord& edge) {
  if (output.mode == 0) {
    kante = edge;
    kante.nextEdge = hidden.cutEdgeCount + 2;
    writecutkante();
    output.last = kante;
    output.any = true;
    return;
  }
  if (modul_newkantencount >= kantearray_ad.upper[2]) {
    output.overflow = true;
    return;
  }
  ++modul_newkantencount;
  workEdge(4, modul_newkantencount) = edge;
  output.any = true;
}

// Rewrites the record written last with link 0.
void closeChain() {
  if (!output.any) return;
  if (output.mode == 0) {
    --hidden.cutEdgeCount;
    kante = output.last;
    kante.nextEdge = 0;
    writecutkante();
    return;
  }
  workEdge(4, modul_newkantencount).nextEdge = 0;
}

EdgeRecord border(float x1, float y1, float x2, float y2) {
  EdgeRecord e{};
  e.flags = EDGE_INVISIBLE;
  std::strcpy(e.lineColorName, "opaque");
  std::strcpy(e.fillColorName, "opaque");
  if (output.mode == 0) {
    e.pen = 0, e.lineType = 1, e.width = 1;
  } else {
    e.pen = firstEdge.pen, e.lineType = firstEdge.lineType, e.width = firstEdge.width;
  }
  e.x1 = x1, e.y1 = y1, e.z1 = depthOnPlane(x1, y1);
  e.x2 = x2, e.y2 = y2, e.z2 = depthOnPlane(x2, y2);
  return e;
}

// The polygon of edge chain `plane.firstEdge` into row 1; the count.
short readPolygon() {
  const short capacity = static_cast<short>(kantearray_ad.upper[2]);
  short count = 0;
  for (std::int32_t e = plane.firstEdge; e > 0; e = kante.nextEdge) {
    if (count >= capacity) {
      qm_Info(4, "", kTooManyBoxEdges);
      break;
    }
    readsolkante(e);
    workEdge(1, ++count) = kante;
  }
  return count;
}

}  // namespace
}  // namespace cut_box

using namespace cut_box;

void writecutvisible(const short* row, const short* column, const short* last) {
  const EdgeRecord& from = workEdge(*row, *column);
  kante.flags = from.flags;
  std::memcpy(kante.lineColorName, from.lineColorName, sizeof kante.lineColorName);
  std::memcpy(kante.fillColorName, from.fillColorName, sizeof kante.fillColorName);
  kante.pen = from.pen;
  kante.lineType = from.lineType;
  kante.width = from.width;
  kante.nextEdge = *last != 0 ? 0 : hidden.cutEdgeCount + 2;
  writecutkante();
}

namespace cut_box {
namespace {

// The corner of a polygon edge, with x and y exchanged for a side along y.
std::array<float, 2> edgeCorner(const EdgeRecord& e, bool end, short swapped) {
  const float x = end ? e.x2 : e.x1, y = end ? e.y2 : e.y1;
  return swapped != 0 ? std::array<float, 2>{y, x} : std::array<float, 2>{x, y};
}

bool withinBoxTolerance(float a, float b) { return std::fabs(a - b) < 0.00001f; }

// The crossings of the polygon with the side line at height t from s1 to
// s2, strictly inside each edge, into `crossings`; the count. A side that
// meets a corner is moved a little and tried again (a bounded number of
// times).
short sideCrossings(short swapped, float s1, float t, float s2,
                    const ArrayDescriptor* crossings_ad, ModelPoint* crossings, short count) {
  float moved = t;
  for (int shifts = 0;; ++shifts) {
    short found = 0;
    bool again = false;
    for (short i = 1; i <= count && !again; ++i) {
      const EdgeRecord& edge = workEdge(1, i);
      const auto p = edgeCorner(edge, false, swapped), q = edgeCorner(edge, true, swapped);
      float s = 0, u = 0;
      if (functionschnittpunkt_short(&s1, &moved, &s2, &moved, &p[0], &p[1], &q[0], &q[1], &s, &u) == 0)
        continue;
      const bool atCorner = (withinBoxTolerance(s, p[0]) && withinBoxTolerance(u, p[1])) ||
                            (withinBoxTolerance(s, q[0]) && withinBoxTolerance(u, q[1]));
      if (atCorner && shifts < kMaxSideShifts) {
        moved += kSideShift;
        again = true;
        continue;
      }
      const bool steep = std::fabs(p[1] - q[1]) >= std::fabs(p[0] - q[0]);
      const bool strictly = steep ? moved > std::min(p[1], q[1]) && moved < std::max(p[1], q[1])
                                  : s > std::min(p[0], q[0]) && s < std::max(p[0], q[0]);
      if (!strictly) continue;
      ++found;
      crossings[dim1(crossings_ad, found)] = ModelPoint{s, 0, 0};
    }
    if (!again) return found;
  }
}

}  // namespace
}  // namespace cut_box

short randstuecke(short mode, short swapped, const float* s1, const float* t1, const float* s2,
                  const float* t2, const ArrayDescriptor* crossings_ad, ModelPoint* crossings,
                  const short* count) {
  output.mode = mode;
  const float t = *t1;
  static_cast<void>(t2);
  short found = sideCrossings(swapped, *s1, t, *s2, crossings_ad, crossings, *count);
  short k = 0, m = 0;
  for (short i = 1; i <= found; ++i) {
    const float s = crossings[dim1(crossings_ad, i)].x;
    k = static_cast<short>(k + (s > *s1 ? 1 : 0));
    m = static_cast<short>(m + (s > *s2 ? 1 : 0));
  }
  if (found == 0 || k == 0 || (k % 2 == 0 && k == m)) return 1;
  static std::array<short, 501> order;
  const short start = 1;
  sh_initint(order.data(), &start, &found);
  isortt(crossings, order.data(), &found);
  // Inside between crossing pairs (even-odd); each inside stretch within
  // [s1, s2] is a piece on the unmoved side.
  for (short i = 0; i + 1 < found; i = static_cast<short>(i + 2)) {
    const float lo = std::max(crossings[order[static_cast<std::size_t>(i)]].x, *s1);
    const float hi = std::min(crossings[order[static_cast<std::size_t>(i + 1)]].x, *s2);
    if (!(lo < hi)) continue;
    put(swapped != 0 ? border(t, lo, t, hi) : border(lo, t, hi, t));
  }
  return 1;
}

void randkanten(short mode, const short* count, short* ok) {
  const TileBox& b = boxparameter;
  struct Side {
    short swapped;
    float s1, t, s2;
  };
  const Side sides[4] = {{0, b.minX, b.maxY, b.maxX},
                         {0, b.minX, b.minY, b.maxX},
                         {-1, b.minY, b.maxX, b.maxY},
                         {-1, b.minY, b.minX, b.maxY}};
  for (const Side& side : sides)
    randstuecke(mode, side.swapped, &side.s1, &side.t, &side.s2, &side.t, &newboxcut_ad, newboxcut,
                count);
  if (mode == 0) closeChain();
  *ok = -1;
}

void addwholebox(short mode) {
  output.mode = mode;
  const TileBox& b = boxparameter;
  const std::array<std::array<float, 4>, 4> sides = {{{b.minX, b.maxY, b.maxX, b.maxY},
                                                      {b.minX, b.minY, b.maxX, b.minY},
                                                      {b.minX, b.minY, b.minX, b.maxY},
                                                      {b.maxX, b.minY, b.maxX, b.maxY}}};
  for (const auto& s : sides) {
    EdgeRecord e = border(s[0], s[1], s[2], s[3]);
    e.pen = e.lineType = e.width = 0;
    put(e);
  }
  closeChain();
}

namespace cut_box {
namespace {

// A result of clipPolygonEdge beside those of dosurfbox: a cut edge of no length.
constexpr short kBoxDegenerate = -100;

// Polygon edge i clipped to the box into `kante`, the depth of a new end
// taken on the plane; dosurfbox's result, or kBoxDegenerate.
short clipPolygonEdge(short i) {
  const EdgeRecord& e = workEdge(1, i);
  kante = e;
  const float dx = e.x2 - e.x1, dy = e.y2 - e.y1;
  float x1 = e.x1, y1 = e.y1, x2 = e.x2, y2 = e.y2;
  short result = kBoxOutside;
  dosurfbox(&x1, &y1, &x2, &y2, &result);
  if (result == kBoxOutside || result == kBoxInside) return result;
  if (withinBoxTolerance(dx, 0) && withinBoxTolerance(dy, 0)) return kBoxDegenerate;
  const short row = 1;
  const auto depth = [&](float x, float y) { return functiontiefe_sng(&dx, &dy, &x, &y, &row, &i); };
  if (result == kBoxFirstKept) {
    kante.x2 = x2, kante.y2 = y2, kante.z2 = depth(x2, y2);
  } else if (result == kBoxSecondKept) {
    // The crossing becomes the start, the kept end stays the end.
    kante.x1 = x2, kante.y1 = y2, kante.z1 = depth(x2, y2);
    kante.x2 = x1, kante.y2 = y1, kante.z2 = e.z2;
  } else {
    // Both crossings, in the edge's own direction.
    if ((x2 - x1) * dx + (y2 - y1) * dy < 0) std::swap(x1, x2), std::swap(y1, y2);
    kante.x1 = x1, kante.y1 = y1, kante.z1 = depth(x1, y1);
    kante.x2 = x2, kante.y2 = y2, kante.z2 = depth(x2, y2);
  }
  return result;
}

}  // namespace
}  // namespace cut_box

short generatecutboxsurface(Widget, short mode, short tile) {
  if ((plane.flags & PLANE_NOT_SHOWN) != 0) return 1;
  const TileBox& box = boxparameter;
  const bool area = (plane.flags & PLANE_FREE_LINES) == 0;
  bool boxInsideBounds = false;
  if (area) {
    if (plane.pictureMinX > box.maxX || plane.pictureMaxX < box.minX ||
        plane.pictureMinY > box.maxY || plane.pictureMaxY < box.minY)
      return 1;
    boxInsideBounds = box.minX >= plane.pictureMinX && box.maxX <= plane.pictureMaxX &&
                      box.minY >= plane.pictureMinY && box.maxY <= plane.pictureMaxY;
  }
  output = Output{};
  output.mode = mode;
  short count = 0;
  if (mode == 0) {
    hidden.cutEdgesBeforePlane = hidden.cutEdgeCount;
    count = readPolygon();
  } else {
    count = modul_newkantencount;
    modul_newkantencount = 0;
  }
  if (count <= 0) return 1;
  const EdgeRecord& first = workEdge(1, 1);
  firstEdge.flags = first.flags;
  std::memcpy(firstEdge.lineColorName, first.lineColorName, sizeof firstEdge.lineColorName);
  std::memcpy(firstEdge.fillColorName, first.fillColorName, sizeof firstEdge.fillColorName);
  firstEdge.pen = first.pen, firstEdge.lineType = first.lineType, firstEdge.width = first.width;

  bool cut = false, lastInside = false;
  for (short i = 1; i <= count; ++i) {
    const short result = clipPolygonEdge(i);
    if (result == kBoxOutside) {
      lastInside = false;
      continue;
    }
    if (result == kBoxInside) {
      lastInside = true;
    } else {
      if (result == kBoxDegenerate) continue;
      cut = true;
    }
    put(kante);
  }
  if (!cut && !lastInside) {
    short inside = 0;
    if (boxInsideBounds && area) seeifboxinside(&count, &inside);
    if (inside == 0) return 1;
    addwholebox(mode);
  } else if (cut && area) {
    short ok = 0;
    randkanten(mode, &count, &ok);
    if (mode == 1) closeChain();
  } else {
    closeChain();
  }
  if (output.overflow) {
    qm_Info(4, "", kTooManyBoxEdges);
    return 0;
  }
  plane.tile = tile;
  if (mode == 0) writecutplane();
  return 1;
}
