// Pass 2 of the 3D evaluation: the temporary solid set becomes the solid
// set. Without void faces each plane keeps its position; with them the
// planes are sorted by their keys, and within each group of one geometric
// plane the void faces are cut out of the solid faces of the opposite
// orientation (as holes, or by reshaping the outline). Also the point in
// polygon tests of this pass and of the cut box, and the texture sort.
#include "solid_passes.h"

#include "geometry.h"
#include "solid_files.h"

#include "qm_error.h"
#include "qm_files.h"
#include "qm_messages.h"
#include "qm_system.h"
#include "qm_vdisk.h"
#include "record_in_place.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <numeric>
#include <span>
#include <string_view>
#include <vector>

namespace pass_two {
namespace {

constexpr const char* kPassSource = "tlv4hidd";
constexpr const char* kTooManyPlaneEdges = "Eine Fläche hat zu viele Kanten.";
// The shifts of a test point or box side off a vertex stop after this many.
constexpr int kMaxShifts = 128;

std::int64_t planeAt(std::int32_t n) {
  return static_cast<std::int64_t>(kPlaneFileHeaderSize) +
         (static_cast<std::int64_t>(n) - 1) * static_cast<std::int64_t>(kPlaneRecordSize);
}
std::int64_t edgeAt(std::int32_t n) {
  return (static_cast<std::int64_t>(n) - 1) * static_cast<std::int64_t>(kEdgeRecordSize);
}

short columns() { return static_cast<short>(kantearray_ad.upper[2]); }

void tooManyEdges() { qm_Info(0, "", kTooManyPlaneEdges); }

bool near(float a, float b, float tolerance) { return std::fabs(a - b) < tolerance; }

// The temporary edge chain of the current plane into the rows, columns 1
// upwards; false (nothing more read) when it is longer than a row.
bool tempChainIntoRows(std::initializer_list<short> rows, short& count) {
  count = 0;
  std::int32_t edge = plane.firstEdge;
  while (edge > 0) {
    if (count >= columns()) return false;
    functionreadkante_short(&edge);
    ++count;
    for (short row : rows) workEdge(row, count) = kante;
    edge = kante.nextEdge;
  }
  return true;
}

// Writes the current plane's whole temporary chain to the solid edges
// file behind the current slot, linked in order, skipping deleted edges;
// the number written.
short copyChainToSolid() {
  std::int32_t edge = plane.firstEdge;
  short written = 0;
  bool pending = false;
  EdgeRecord held{};
  const auto put = [](EdgeRecord record, bool last) {
    record.nextEdge = last ? 0 : hidden.solidEdgeSlots + 2;
    const record_io::Stop stop{kPassSource, "writekantesolid", __LINE__};
    record_io::seekUnlessNegative(hidden.solidEdges, edgeAt(hidden.solidEdgeSlots + 1), stop);
    record_io::write<kEdgeRecordSize>(hidden.solidEdges, record, stop);
    ++hidden.solidEdgeSlots;
  };
  for (int guard = 0; edge > 0 && guard < INT16_MAX; ++guard) {
    functionreadkante_short(&edge);
    edge = kante.nextEdge;
    if ((kante.flags & EDGE_DELETED) != 0) continue;
    if (pending) put(held, false);
    held = kante;
    pending = true;
    ++written;
  }
  if (pending) put(held, true);
  return written;
}

// The group's planes not marked deleted, each with its texture and edges,
// to the solid set with origin `group`.
void copyGroup(std::int32_t first, std::int32_t last, std::int16_t group) {
  for (std::int32_t n = first; n <= last; ++n) {
    if (functionreadplane_short(n) == 0) continue;
    holeundschreibetexturneu();
    const std::int32_t firstSlot = hidden.solidEdgeSlots + 1;
    const PlaneRecord copy = plane;
    const short written = copyChainToSolid();
    plane = copy;
    plane.firstEdge = firstSlot;
    plane.edgeCount = written;
    plane.holeEdgeCount = 0;
    writeplanesolid(group);
  }
}

bool isOuter(const PlaneRecord& p, short side) {
  return (p.flags & (PLANE_VOID | PLANE_DELETED | PLANE_FREE_LINES | PLANE_SINGLE_SIDED)) == 0 &&
         p.reversed == side;
}
bool isVoid(const PlaneRecord& p, short side) {
  return (p.flags & PLANE_VOID) != 0 && (p.flags & PLANE_DELETED) == 0 && p.reversed == side;
}

// The void's box (bytes 52-75) inside the outer one widened by 0.001 in
// the two coordinates the inside test projects on (3: x y, 2: x z, 1: y z):
// otherwise one of its corners lies outside the outer polygon.
bool boxWithin(const PlaneRecord& inner, const PlaneRecord& outer, short axis) {
  constexpr float w = 0.001f;
  const bool x = inner.minX >= outer.minX - w && inner.maxX <= outer.maxX + w;
  const bool y = inner.minY >= outer.minY - w && inner.maxY <= outer.maxY + w;
  const bool z = inner.minZ >= outer.minZ - w && inner.maxZ <= outer.maxZ + w;
  return axis == 3 ? x && y : axis == 2 ? x && z : y && z;
}

// The projection axis of the inside test for plane p: 3 drops z, 2 drops
// y, 1 drops x, after the largest component of the normal.
short projectionAxis(const PlaneRecord& p) {
  const double a = std::fabs(p.a), b = std::fabs(p.b), c = std::fabs(p.c);
  return c >= a && c >= b ? 3 : b >= a ? 2 : 1;
}

// The positions of a row's edges to write and their links: each to the
// next slot, the last 0.
void writeLinked(const std::vector<std::pair<short, short>>& cells) {
  for (std::size_t i = 0; i < cells.size(); ++i) {
    EdgeRecord& e = workEdge(cells[i].first, cells[i].second);
    e.nextEdge = i + 1 < cells.size() ? hidden.solidEdgeSlots + 2 : 0;
    writekantesolid(cells[i].first, cells[i].second);
  }
}

bool deleted(short row, short column) { return (workEdge(row, column).flags & EDGE_DELETED) != 0; }

bool joins(const EdgeRecord& from, const EdgeRecord& to) {
  return near(from.x2, to.x1, 0.001f) && near(from.y2, to.y1, 0.001f) &&
         near(from.z2, to.z1, 0.001f);
}

// Writes the outline of row 3, once all holes are used up, as one or more
// closed polygons, each a plane of its own.
void writePolygons(short row3Count, std::int16_t group) {
  std::int32_t polygonStart = hidden.savedEdgeSlots;
  short polygonEdges = 0;
  const auto closePolygon = [&] {
    if (polygonEdges > 0) {
      plane.firstEdge = polygonStart + 1;
      plane.edgeCount = polygonEdges;
      plane.holeEdgeCount = 0;
      writeplanesolid(group);
    }
    polygonStart = hidden.solidEdgeSlots;
    polygonEdges = 0;
  };
  for (short l = 2; l <= row3Count; ++l) {
    const short p = static_cast<short>(l - 1);
    if (deleted(3, p)) continue;
    short q = l;
    while (q <= row3Count && deleted(3, q)) ++q;
    EdgeRecord& e = workEdge(3, p);
    const bool linked = q <= row3Count && joins(e, workEdge(3, q));
    e.nextEdge = linked ? hidden.solidEdgeSlots + 2 : 0;
    writekantesolid(3, p);
    ++polygonEdges;
    if (!linked) closePolygon();
  }
  if (row3Count >= 1 && !deleted(3, row3Count)) {
    workEdge(3, row3Count).nextEdge = 0;
    writekantesolid(3, row3Count);
    ++polygonEdges;
  }
  closePolygon();
}

// Steps 4 a, b and c, or 5: writes the changed outer plane k (the current
// plane) with its outline and holes. False after an overflow.
bool writeEqualised(bool merge, short row3Count, short row4Count, std::int16_t group) {
  const short capacity = columns();
  short holesLeft = 0;
  if (merge) {
    plane.flags |= PLANE_EQUALISED;
    for (short c = 1; c <= row4Count; ++c) {
      EdgeRecord& e = workEdge(4, c);
      if ((e.flags & EDGE_DELETED) != 0) continue;
      if ((e.flags & EDGE_VOID_OUTLINE) == 0) {
        ++holesLeft;
        continue;
      }
      if (row3Count >= capacity) {
        tooManyEdges();
        return false;
      }
      ++row3Count;
      const std::int32_t link = workEdge(3, row3Count).nextEdge;
      workEdge(3, row3Count) = e;
      workEdge(3, row3Count).nextEdge = link;
      e.flags |= EDGE_DELETED;
    }
    for (short l = 2; l <= row3Count; ++l) {
      if (deleted(3, static_cast<short>(l - 1))) continue;
      const EdgeRecord& previous = workEdge(3, static_cast<short>(l - 1));
      for (short q = l; q <= row3Count; ++q) {
        if (deleted(3, q) || !joins(previous, workEdge(3, q))) continue;
        std::swap(workEdge(3, q), workEdge(3, l));
        break;
      }
    }
    if (holesLeft == 0) {
      writePolygons(row3Count, group);
      return true;
    }
  }
  // One list for every plane: no allocation per plane.
  static std::vector<std::pair<short, short>> cells;
  cells.clear();
  for (short c = 1; c <= row3Count; ++c)
    if (!deleted(3, c)) cells.emplace_back(3, c);
  short holes = 0;
  for (short c = 1; c <= row4Count; ++c)
    if (!deleted(4, c)) cells.emplace_back(4, c), ++holes;
  writeLinked(cells);
  plane.firstEdge = hidden.savedEdgeSlots + 1;
  plane.edgeCount = static_cast<std::int16_t>(cells.size());
  plane.holeEdgeCount = holes;
  bool fits = true;
  if (static_cast<long>(cells.size()) >= capacity) {
    tooManyEdges();
    plane.edgeCount = 0;
    fits = false;
  }
  writeplanesolid(group);
  return fits;
}

using EdgeChoice = void (*)(const short*, const short*, const short*, float*, float*, float*,
                            float*);

// True when (u, v) lies on the outline within tolerance `t`: at a vertex
// or on an edge.
bool onOutline(float u, float v, short count, short axis, short row, float t, EdgeChoice choice) {
  for (short i = 1; i <= count; ++i) {
    float ua = 0, va = 0, ub = 0, vb = 0;
    choice(&axis, &row, &i, &ua, &va, &ub, &vb);
    if (near(ua, ub, 0.00001f) && near(va, vb, 0.00001f)) continue;
    if ((near(u, ua, t) && near(v, va, t)) || (near(u, ub, t) && near(v, vb, t))) return true;
    const float off = std::fabs(va - vb) >= std::fabs(ua - ub)
                          ? ua + (ub - ua) * (v - va) / (vb - va) - u
                          : va + (vb - va) * (u - ua) / (ub - ua) - v;
    const bool betweenU = (u > std::min(ua, ub) && u < std::max(ua, ub));
    const bool betweenV = (v > std::min(va, vb) && v < std::max(va, vb));
    if (std::fabs(off) < t && (betweenU || betweenV)) return true;
  }
  return false;
}

// The crossings of the ray from (u, v) towards +u with the outline; a ray
// through a vertex is moved a little and cast again (a bounded number of
// times).
int rayCrossings(float u, float v, short count, short axis, short row, float t,
                 EdgeChoice choice) {
  for (int shifts = 0;;) {
    int crossings = 0;
    bool again = false;
    for (short i = 1; i <= count && !again; ++i) {
      float ua = 0, va = 0, ub = 0, vb = 0;
      choice(&axis, &row, &i, &ua, &va, &ub, &vb);
      float xc = 0;
      if (functionschnitthorizontal_short(&u, &v, &ua, &va, &ub, &vb, &xc) == 0) continue;
      const bool atEnd = (near(xc, ua, t) && near(v, va, t)) || (near(xc, ub, t) && near(v, vb, t));
      if (atEnd && shifts < kMaxShifts) {
        v += 0.00005f;
        ++shifts;
        again = true;
        continue;
      }
      const bool strictly = std::fabs(va - vb) >= std::fabs(ua - ub)
                                ? v > std::min(va, vb) && v < std::max(va, vb)
                                : xc > std::min(ua, ub) && xc < std::max(ua, ub);
      if (xc > u && strictly) ++crossings;
    }
    if (!again) return crossings;
  }
}

// Ray test of seeifinside and seeifinside2 with vertex tolerance `t`.
void pointInPolygon(float u, float v, short count, short* inside, short* notOnOutline, short axis,
                    short row, float t, EdgeChoice choice) {
  if (onOutline(u, v, count, axis, row, t, choice)) {
    *notOnOutline = 0;
    return;
  }
  if (rayCrossings(u, v, count, axis, row, t, choice) % 2 == 0) *inside = 0;
}

void projected(short axis, short row, short column, float* ua, float* va, float* ub, float* vb) {
  const EdgeRecord& e = workEdge(row, column);
  switch (axis) {
    case 1: *ua = e.y1, *va = e.z1, *ub = e.y2, *vb = e.z2; break;
    case 2: *ua = e.x1, *va = e.z1, *ub = e.x2, *vb = e.z2; break;
    case 3: *ua = e.x1, *va = e.y1, *ub = e.x2, *vb = e.y2; break;
    default: break;
  }
}

// An in-memory buffer the sorts load.
std::vector<std::uint8_t> loadBytes(std::FILE* file, long position, long size,
                                    const char* function) {
  std::vector<std::uint8_t> bytes;
  if (size <= 0) return bytes;
  bytes.resize(static_cast<std::size_t>(size));
  const record_io::Stop stop{kPassSource, function, __LINE__};
  record_io::seekUnlessNegative(file, position, stop);
  record_io::readBytes(file, bytes.data(), size, stop);
  return bytes;
}

// Writes the records of `bytes` in the order of `order` back from byte 36:
// through writeplane2 for the temporary planes (whose last plane written is
// remembered), else as they stand.
void writeBackPlanes(std::FILE* planes, const std::vector<std::uint8_t>& bytes,
                     const std::vector<std::int32_t>& order, const char* function) {
  const record_io::Stop stop{kPassSource, function, __LINE__};
  for (std::size_t i = 0; i < order.size(); ++i) {
    const std::uint8_t* record = bytes.data() + static_cast<std::size_t>(order[i]) * kPlaneRecordSize;
    const bool inPlace = order[i] == static_cast<std::int32_t>(i);
    if (planes == hidden.tempPlanes) {
      decodeRecord(std::span<const std::uint8_t>(record, kPlaneRecordSize), plane);
      writeplane2(static_cast<std::int32_t>(i + 1));
      continue;
    }
    if (inPlace) continue;  // the file holds these bytes there already
    record_io::seekUnlessNegative(planes, planeAt(static_cast<std::int32_t>(i + 1)), stop);
    record_io::writeBytes(planes, record, kPlaneRecordSize, stop);
  }
}

// The loaded texture area of quicksorttextures.
const std::vector<std::uint8_t>* textureArea = nullptr;

std::string_view textureText(const PlaneRecord& p) {
  if (textureArea == nullptr || p.textureReference <= 0) return {};
  const std::size_t at = static_cast<std::size_t>(p.textureReference - 1);
  if (at >= textureArea->size()) return {};
  const char* text = reinterpret_cast<const char*>(textureArea->data() + at);
  return std::string_view(text, strnlen(text, std::min(kTextureRecordSize, textureArea->size() - at)));
}

}  // namespace
}  // namespace pass_two

using namespace pass_two;

// --- Sorting ---------------------------------------------------------------------

int functiongetebenensortdata4qsort_int(const PlaneRecord* first, const PlaneRecord* second) {
  for (int k = 0; k < 4; ++k)
    if (first->keys[k] != second->keys[k]) return first->keys[k] < second->keys[k] ? -1 : 1;
  return 0;
}

int functiongetherkunftsortdata4qsort_int(const PlaneRecord* first, const PlaneRecord* second) {
  if (first->solidId == second->solidId) return 0;
  return first->solidId < second->solidId ? -1 : 1;
}

int functiongettextursortdata4qsort_int(const PlaneRecord* first, const PlaneRecord* second) {
  const int order = textureText(*first).compare(textureText(*second));
  return order < 0 ? -1 : order > 0 ? 1 : 0;
}

namespace pass_two {
namespace {

// Loads `count` planes, orders them stably by `compare` and writes them
// back.
void sortPlanes(std::FILE* planes, std::int32_t count, const char* function,
                int (*compare)(const PlaneRecord*, const PlaneRecord*)) {
  const std::vector<std::uint8_t> bytes =
      loadBytes(planes, static_cast<long>(kPlaneFileHeaderSize),
                static_cast<long>(count) * static_cast<long>(kPlaneRecordSize), function);
  std::vector<PlaneRecord> records(static_cast<std::size_t>(count));
  for (std::int32_t i = 0; i < count; ++i)
    decodeRecord(std::span<const std::uint8_t>(bytes.data() + static_cast<std::size_t>(i) * kPlaneRecordSize,
                                               kPlaneRecordSize),
                 records[static_cast<std::size_t>(i)]);
  std::vector<std::int32_t> order(static_cast<std::size_t>(count));
  std::iota(order.begin(), order.end(), 0);
  if (compare != nullptr)
    std::stable_sort(order.begin(), order.end(), [&](std::int32_t a, std::int32_t b) {
      return compare(&records[static_cast<std::size_t>(a)], &records[static_cast<std::size_t>(b)]) < 0;
    });
  writeBackPlanes(planes, bytes, order, function);
}

}  // namespace
}  // namespace pass_two

short quicksortplanes(Widget, std::FILE* planes, std::int32_t count, short mode) {
  if (count <= 0) return -1;
  qm_Info(1, "", mode == 2 ? "Sortierung der Flächen nach Objekt." : "Sortierung der Flächen nach Ebenen.");
  const auto compare = mode == 0   ? functiongetebenensortdata4qsort_int
                       : mode == 2 ? functiongetherkunftsortdata4qsort_int
                                   : nullptr;
  sortPlanes(planes, count, "quicksortplanes", compare);
  qm_Info(0, "", "");
  return -1;
}

short quicksorttextures(Widget, std::FILE* planes, std::FILE* edges, std::int32_t count,
                        std::int32_t length) {
  if (count <= 0) return -1;
  const std::vector<std::uint8_t> area = loadBytes(edges, 0, length, "quicksorttextures");
  qm_Info(1, "", "Dieses Programm sortiert die Flächen nach Textur.");
  textureArea = &area;
  sortPlanes(planes, count, "quicksorttextures", functiongettextursortdata4qsort_int);
  textureArea = nullptr;
  qm_Info(0, "", "");
  return -1;
}

void sortsolidtextures(const char* directory, const char* name) {
  opensolidfile(directory, name);
  const long records = (vdisk_lof(hidden.solidPlanes) - static_cast<long>(kPlaneFileHeaderSize)) /
                       static_cast<long>(kPlaneRecordSize);
  std::int32_t count = 0;
  std::int32_t length = 0;
  for (std::int32_t n = 1; n <= records; ++n) {
    readplanesolid(&n);
    if (plane.flags == PLANE_END_MARK) break;
    ++count;
    if (plane.textureReference > 0)
      length = std::max(length, plane.textureReference + static_cast<std::int32_t>(kTextureRecordSize) - 1);
  }
  length = static_cast<std::int32_t>(std::min<long>(length, vdisk_lof(hidden.solidEdges)));
  // Without a texture every plane compares equal: the order stays.
  if (length > 0) quicksorttextures(nullptr, hidden.solidPlanes, hidden.solidEdges, count, length);
  closesolidfile();
}

// --- Pass 2 -----------------------------------------------------------------------

short docopy1tempplane2solid(std::int32_t n) {
  functionreadplane_short(n);
  plane.origin = static_cast<std::int16_t>(n);
  const record_io::Stop stop{kPassSource, "docopy1tempplane2solid", __LINE__};
  const auto writePlane = [&] {
    record_io::seekUnlessNegative(hidden.solidPlanes, planeAt(n), stop);
    record_io::write<kPlaneRecordSize>(hidden.solidPlanes, plane, stop);
  };
  writePlane();
  if (plane.textureReference > 0) {
    std::array<std::uint8_t, kTextureRecordSize> buffer;
    const std::uint8_t* bytes =
        record_io::bytesAt(hidden.tempEdges, plane.textureReference - 1, buffer, stop);
    record_io::seekUnlessNegative(hidden.solidEdges, plane.textureReference - 1, stop);
    record_io::writeBytes(hidden.solidEdges, bytes, kTextureRecordSize, stop);
  }
  if (plane.firstEdge <= 0) {
    plane.flags = PLANE_END_MARK;
    writePlane();
    return 0;
  }
  const PlaneRecord copied = plane;
  std::int32_t edge = copied.firstEdge;
  // Each edge's bytes go over as the temporary file holds them.
  for (int guard = 0; edge > 0 && guard < INT16_MAX; ++guard) {
    std::array<std::uint8_t, kEdgeRecordSize> buffer;
    const std::uint8_t* bytes = record_io::bytesAt(hidden.tempEdges, edgeAt(edge), buffer, stop);
    decodeRecord(std::span<const std::uint8_t>(bytes, kEdgeRecordSize), kante);
    record_io::seekUnlessNegative(hidden.solidEdges, edgeAt(edge), stop);
    record_io::writeBytes(hidden.solidEdges, bytes, kEdgeRecordSize, stop);
    edge = kante.nextEdge;
  }
  plane = copied;
  return -1;
}

void copytempsolid2solid() {
  qm_Info(0, "", "Flächenübertragung");
  for (std::int32_t n = 1; docopy1tempplane2solid(n) != 0; ++n) {
  }
  qm_Info(0, "", "");
}

void viewchoice(const short* axis, const short* row, const short* column, float* ua, float* va,
                float* ub, float* vb) {
  projected(*axis, *row, *column, ua, va, ub, vb);
}

void selectviewchoice(const short* axis, const short* row, const short* column, float* ua,
                      float* va, float* ub, float* vb) {
  projected(*axis, *row, *column, ua, va, ub, vb);
}

void seeifinside(const float* x, const float* y, const short* count, short* inside,
                 short* notOnOutline, const short* axis, const short* row) {
  pointInPolygon(*x, *y, *count, inside, notOnOutline, *axis, *row, 0.001f, viewchoice);
}

void seeifinside2(const float* x, const float* y, const short* count, short* inside,
                  short* notOnOutline, const short* axis, const short* row) {
  pointInPolygon(*x, *y, *count, inside, notOnOutline, *axis, *row, 0.00001f, selectviewchoice);
}

void seeifboxinside(const short* count, short* inside) {
  *inside = -1;
  const short axis = 3, row = 1;
  const float corners[4][2] = {{boxparameter.minX, boxparameter.minY},
                               {boxparameter.minX, boxparameter.maxY},
                               {boxparameter.maxX, boxparameter.minY},
                               {boxparameter.maxX, boxparameter.maxY}};
  for (const auto& corner : corners) {
    short notOnOutline = -1;
    seeifinside2(&corner[0], &corner[1], count, inside, &notOnOutline, &axis, &row);
    if (*inside == 0) return;
  }
}

float functiontiefe_sng(const float* dx, const float* dy, const float* x, const float* y,
                        const short* row, const short* column) {
  const EdgeRecord& e = workEdge(*row, *column);
  if (std::fabs(e.z2 - e.z1) < 0.00001f) return e.z1;
  if (std::fabs(*dx) >= 0.00001f) return e.z1 + (*x - e.x1) * (e.z2 - e.z1) / *dx;
  return e.z1 + (*y - e.y1) * (e.z2 - e.z1) / *dy;
}

void insidetest(const short* m, const short* n, short* allInside, short* noneOnOutline) {
  *allInside = -1;
  *noneOnOutline = -1;
  const short axis = projectionAxis(plane);
  const short outerRow = 1, voidRow = 2;
  for (short i = 1; i <= *m && *allInside == -1; ++i) {
    float u = 0, v = 0, ub = 0, vb = 0;
    viewchoice(&axis, &voidRow, &i, &u, &v, &ub, &vb);
    seeifinside(&u, &v, n, allInside, noneOnOutline, &axis, &outerRow);
  }
}

namespace pass_two {
namespace {

struct Vector3 {
  double x, y, z;
};
Vector3 startOf(const EdgeRecord& e) { return {e.x1, e.y1, e.z1}; }
Vector3 endOf(const EdgeRecord& e) { return {e.x2, e.y2, e.z2}; }
Vector3 minus(const Vector3& p, const Vector3& q) { return {p.x - q.x, p.y - q.y, p.z - q.z}; }
double length(const Vector3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }
Vector3 unit(const Vector3& v) {
  const double l = length(v);
  return l == 0.0 ? Vector3{0, 0, 0} : Vector3{v.x / l, v.y / l, v.z / l};
}
bool same(const Vector3& p, const Vector3& q, double t) {
  return std::fabs(p.x - q.x) < t && std::fabs(p.y - q.y) < t && std::fabs(p.z - q.z) < t;
}

// Appends `e` to `row` at *count + 1, keeping the slot's link; false
// (with the notice) when the row is full.
bool appendKeepingLink(short row, short* count, const EdgeRecord& e, std::uint8_t flag) {
  if (*count >= columns()) {
    tooManyEdges();
    return false;
  }
  ++*count;
  EdgeRecord& slot = workEdge(row, *count);
  const std::int32_t link = slot.nextEdge;
  slot = e;
  slot.nextEdge = link;
  slot.flags |= flag;
  return true;
}

// Edge of `outline`'s attributes from p to q.
EdgeRecord piece(const EdgeRecord& outline, const Vector3& p, const Vector3& q) {
  EdgeRecord e = outline;
  e.x1 = static_cast<float>(p.x), e.y1 = static_cast<float>(p.y), e.z1 = static_cast<float>(p.z);
  e.x2 = static_cast<float>(q.x), e.y2 = static_cast<float>(q.y), e.z2 = static_cast<float>(q.z);
  return e;
}

}  // namespace
}  // namespace pass_two

short equalizekanten(const short* notOnOutline, const short* m, const short*, short* row3Count,
                     short* row4Count) {
  if (*notOnOutline != 0) {
    for (short i = 1; i <= *m; ++i)
      if (!appendKeepingLink(4, row4Count, workEdge(2, i), EDGE_HOLE)) return 0;
    return -1;
  }
  for (short j = 1; j <= *row3Count; ++j) {
    if (deleted(3, j)) continue;
    const EdgeRecord outline = workEdge(3, j);
    const Vector3 a = startOf(outline), b = endOf(outline);
    const Vector3 u = unit(minus(b, a));
    const double l = length(minus(b, a));
    for (short i = 1; i <= *m; ++i) {
      if (deleted(2, i)) continue;
      const EdgeRecord& side = workEdge(2, i);
      const Vector3 c = startOf(side), d = endOf(side);
      const Vector3 w = unit(minus(d, c));
      const double sideLength = length(minus(d, c));
      if (!same(u, Vector3{-w.x, -w.y, -w.z}, 0.001)) continue;
      const double ac = length(minus(c, a));
      if (ac == 0.0 || !same(unit(minus(c, a)), u, 0.001) || l < ac - 0.00001) continue;
      if (std::fabs(sideLength - ac) >= 0.001 &&
          !appendKeepingLink(3, row3Count, piece(outline, a, d), 0))
        return 0;
      if (std::fabs(sideLength - length(minus(d, b))) >= 0.001 &&
          !appendKeepingLink(3, row3Count, piece(outline, c, b), 0))
        return 0;
      workEdge(3, j).flags |= EDGE_DELETED;
      workEdge(2, i).flags |= EDGE_DELETED;
      break;
    }
  }
  for (short i = 1; i <= *m; ++i)
    if (!deleted(2, i) && !appendKeepingLink(4, row4Count, workEdge(2, i), EDGE_VOID_OUTLINE))
      return 0;
  return -1;
}

namespace pass_two {
namespace {

// The planes of a group, read once and kept in step with the file (the
// pairs are chosen in memory), and its void faces by the least x (y when
// the faces are projected on y and z).
class GroupPlanes {
 public:
  void read(std::int32_t first, std::int32_t last, short voidSide) {
    first_ = first;
    members_.clear();
    for (std::int32_t n = first; n <= last; ++n) {
      functionreadplane_short(n);
      members_.push_back(plane);
    }
    voids_.clear();
    axis_ = projectionAxis(members_.front());
    oneAxis_ = true;
    for (std::int32_t n = first; n <= last; ++n) {
      oneAxis_ = oneAxis_ && projectionAxis(member(n)) == axis_;
      if (isVoid(member(n), voidSide)) voids_.push_back(n);
    }
    std::stable_sort(voids_.begin(), voids_.end(),
                     [&](std::int32_t a, std::int32_t b) { return least(a) < least(b); });
  }
  PlaneRecord& member(std::int32_t n) { return members_[static_cast<std::size_t>(n - first_)]; }
  // The void faces whose x range can lie in the outer face's own, in file
  // order.
  const std::vector<std::int32_t>& candidatesFor(const PlaneRecord& outer) {
    candidates_.clear();
    const float from = (axis_ == 1 ? outer.minY : outer.minX) - 0.001f;
    const float to = (axis_ == 1 ? outer.maxY : outer.maxX) + 0.001f;
    auto it = oneAxis_ ? std::lower_bound(voids_.begin(), voids_.end(), from,
                                          [&](std::int32_t n, float v) { return least(n) < v; })
                       : voids_.begin();
    for (; it != voids_.end() && (!oneAxis_ || least(*it) <= to); ++it) candidates_.push_back(*it);
    std::sort(candidates_.begin(), candidates_.end());
    return candidates_;
  }

 private:
  float least(std::int32_t n) { return axis_ == 1 ? member(n).minY : member(n).minX; }

  std::vector<PlaneRecord> members_;
  std::vector<std::int32_t> voids_, candidates_;
  std::int32_t first_ = 0;
  short axis_ = 0;
  bool oneAxis_ = true;
};

// What merging the voids into one outer face gave: the counts of rows 3
// and 4, whether a void touched the outline, whether any was merged.
struct OuterMerge {
  short row3Count = 0, row4Count = 0;
  bool merge = false, changed = false;
};

// Merges every void face within outer face k (its outline in rows 3 and
// 4, n edges) and marks each merged void deleted; false when a merge
// failed.
bool mergeVoidsInto(GroupPlanes& group, std::int32_t k, const PlaneRecord& outer, short voidSide,
                    short n, OuterMerge& result) {
  for (const std::int32_t i : group.candidatesFor(outer)) {
    if (i == k) continue;
    const PlaneRecord& candidate = group.member(i);
    if (!isVoid(candidate, voidSide) || !boxWithin(candidate, outer, projectionAxis(candidate)))
      continue;
    plane = candidate;
    short m = 0;
    if (!tempChainIntoRows({2}, m)) {
      tooManyEdges();
      continue;
    }
    short allInside = -1, noneOnOutline = -1;
    insidetest(&m, &n, &allInside, &noneOnOutline);
    if (allInside == 0) continue;
    if (noneOnOutline == 0) result.merge = true;
    if (equalizekanten(&noneOnOutline, &m, &n, &result.row3Count, &result.row4Count) == 0)
      return false;
    plane.flags |= PLANE_DELETED;
    writeplane2(i);
    group.member(i) = plane;
    result.changed = true;
  }
  return true;
}

}  // namespace
}  // namespace pass_two

short functiondoequalizeplanes_short(short outerSide, short voidSide, const std::int32_t* first,
                                     const std::int32_t* last, const std::int16_t* group) {
  static GroupPlanes planes;
  planes.read(*first, *last, voidSide);
  for (std::int32_t k = *first; k <= *last; ++k) {
    if (!isOuter(planes.member(k), outerSide)) continue;
    const PlaneRecord outer = planes.member(k);
    plane = outer;
    short n = 0;
    if (!tempChainIntoRows({1, 3}, n)) {
      tooManyEdges();  // the plane stays as it is
      continue;
    }
    OuterMerge merged;
    merged.row3Count = n;
    if (!mergeVoidsInto(planes, k, outer, voidSide, n, merged)) return 0;
    if (!merged.changed) continue;
    plane = outer;
    plane.flags |= PLANE_DELETED;
    writeplane2(k);
    planes.member(k) = plane;
    holeundschreibetexturneu();
    hidden.savedEdgeSlots = hidden.solidEdgeSlots;
    if (!writeEqualised(merged.merge, merged.row3Count, merged.row4Count, *group)) return 0;
  }
  return -1;
}

short equalizeplanes(const short* reversedCount, const short* voidCount,
                     const short* reversedVoidCount, const std::int32_t* first,
                     const std::int32_t* last, const std::int16_t* group) {
  const std::int32_t size = *last - *first + 1;
  if (size > 1 && *reversedCount > 0 && *reversedCount < size) {
    if (*reversedVoidCount > 0 && functiondoequalizeplanes_short(0, 1, first, last, group) == 0)
      return 0;
    if (*voidCount > 0 && functiondoequalizeplanes_short(1, 0, first, last, group) == 0) return 0;
  }
  copyGroup(*first, *last, *group);
  return -1;
}

void planetest(Widget, short* result) {
  if (talvosys.voidFaces == 0) {
    copytempsolid2solid();
    return;
  }
  qm_Info(0, "", "Ebenensortierung");
  const std::int32_t count = hidden.tempPlaneCount;
  *result = quicksortplanes(nullptr, hidden.tempPlanes, count - 1, 0);
  if (*result == 0) {
    qm_Info(0, "", "");
    return;
  }
  qm_Info(0, "", "Flächenabgleich");
  hidden.solidCount = hidden.solidPlaneCount = hidden.solidEdgeSlots = 0;
  hidden.savedEdgeSlots = 0;
  std::int16_t group = 1;
  short reversed = 0, voids = 0, reversedVoids = 0;
  std::int32_t groupFirst = 1;
  PlaneRecord previous{};
  qmVw_DisplayProcedure(nullptr, "Lauf 2 von 3", static_cast<std::uint32_t>(count), 0, 1);
  bool complete = true;
  for (std::int32_t n = 1; n <= count - 1 && complete; ++n) {
    qmVw_DisplayProcedure(nullptr, "Lauf 2 von 3", static_cast<std::uint32_t>(count),
                          static_cast<std::uint32_t>(n), 3);
    functionreadplane_short(n);
    const PlaneRecord current = plane;
    const bool newGroup =
        n > 1 && std::any_of(current.keys, current.keys + 4, [&](const std::int32_t& key) {
          const std::size_t k = static_cast<std::size_t>(&key - current.keys);
          return std::abs(key - previous.keys[k]) > 1;
        });
    if (newGroup) {
      const std::int32_t groupLast = n - 1;
      complete = equalizeplanes(&reversed, &voids, &reversedVoids, &groupFirst, &groupLast, &group) != 0;
      ++group;
      reversed = voids = reversedVoids = 0;
      groupFirst = n;
    }
    if ((current.flags & PLANE_FREE_LINES) == 0) {
      if (current.reversed == 1) {
        ++reversed;
        if ((current.flags & PLANE_VOID) != 0) ++reversedVoids;
      } else if ((current.flags & PLANE_VOID) != 0) {
        ++voids;
      }
    }
    previous = current;
  }
  if (complete && count > 1) {
    const std::int32_t groupLast = count - 1;
    complete = equalizeplanes(&reversed, &voids, &reversedVoids, &groupFirst, &groupLast, &group) != 0;
  }
  if (complete) {
    plane = previous;
    plane.nextPlane = 0;
    plane.flags = PLANE_END_MARK;
    writeplanesolid(0);
  } else {
    *result = 0;
  }
  qmVw_DisplayProcedure(nullptr, "", 0, 0, 5);
  qm_Info(0, "", "");
}
