// Wall contour classification: the side lines of the walls in the display
// list sorted into outer walls, hit first by scan lines from one of four
// sides, and inner walls, filed by orientation and position against the
// centre of the drawing.
#include "wall_finders.h"

#include "display_list.h"
#include "drawing_records.h"
#include "drawing_services.h"
#include "geometry.h"
#include "object_parts.h"

#include "qm_dim.h"
#include "qm_display_records.h"
#include "qm_services.h"
#include "qm_trace.h"
#include "qm_widgets.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace wall_contour_detail {
namespace {

constexpr float kFar = 10000.0f;
constexpr float kShortest = 0.00001f;
// How much more one component of a unit direction must be than the other:
// a segment at 45 degrees (a mitred wall end), whose components differ only
// by rounding, is neither more horizontal nor more vertical.
constexpr float kSkewTolerance = 0.0001f;

// One contour segment with its model record number.
struct WallSegment {
  std::int32_t record;
  float x1, y1, z1, x2, y2, z2;
};

// Lowest and highest hit of one scan line and its position.
struct ScanHit {
  std::int32_t record;
  float at;
  WallContourEntry entry;
};
struct WallScanState {
  ScanHit lowest, highest;
  float position;
};

WallContourEntry entryOf(const WallSegment& s) {
  WallContourEntry e{s.record, s.x1, s.y1, s.z1, s.x2, s.y2, s.z2, 0, 0, 0, 0};
  qmCAD_Get3DVector(s.x1, s.y1, s.z1, s.x2, s.y2, s.z2, &e.ux, &e.uy, &e.uz, &e.length);
  return e;
}

// The wall contour segments of the display list in its order: lines and
// line-like entries give one, surfaces one per edge, closed back to the
// first point.
std::vector<WallSegment> wallSegments() {
  std::vector<WallSegment> segments;
  short iterator = 1;
  std::int32_t position = 0, end = 0;
  while (functiongetnextvalidpicindex_short(&iterator, &position, &end) != 0) {
    if (picindex.applicationType != APPLICATION_WALL_LINE) continue;
    const std::int32_t record = picindex.modelIndex;
    if (object_parts::lineLikeEntry(picindex.displayKind)) {
      getpicline(&picindex.record);
      segments.push_back({record, picline.x1, picline.y1, picline.z1, picline.x2, picline.y2,
                          picline.z2});
    } else if (picindex.displayKind == DISPLAY_KIND_SURFACE) {
      getpicsurf(&picindex.record);
      const std::uint32_t count = picsurf.edgeCount;
      for (std::uint32_t i = 0; i < count; ++i) {
        const DisplaySurfaceEdge& a = picsurf.edges[dim1(&picsurf.edges_ad, static_cast<int>(i))];
        const DisplaySurfaceEdge& b =
            picsurf.edges[dim1(&picsurf.edges_ad, static_cast<int>(i + 1 < count ? i + 1 : 0))];
        segments.push_back({record, a.x, a.y, a.z, b.x, b.y, b.z});
      }
    }
  }
  return segments;
}

WallContourEntry& at(ArrayDescriptor* ad, WallContourEntry* table, int row, int side) {
  return table[dim2(ad, row, side)];
}

void clearTable(ArrayDescriptor* ad, WallContourEntry* table) {
  for (int side = 0; side < kWallTableClasses; ++side)
    for (int row = 0; row < kWallTableRows; ++row) at(ad, table, row, side).record = 0;
}

bool standsIn(ArrayDescriptor* ad, WallContourEntry* table, int count, int side,
              std::int32_t record) {
  for (int row = 0; row < count; ++row)
    if (at(ad, table, row, side).record == record) return true;
  return false;
}

// The entry of `record` in class `side`, or none.
WallContourEntry* filedEntry(ArrayDescriptor* ad, WallContourEntry* table, int count, int side,
                             std::int32_t record) {
  for (int row = 0; row < count; ++row)
    if (at(ad, table, row, side).record == record) return &at(ad, table, row, side);
  return nullptr;
}

// How far a segment reaches along the side of its class (x for the bottom
// and top classes, y for the left and right ones).
float extentAlongSide(const WallContourEntry& e, int side) {
  return std::fabs(side < 2 ? e.ux : e.uy) * e.length;
}

// Appends `entry` to class `side` unless the class is full; a full class
// is traced once per call.
void append(ArrayDescriptor* ad, WallContourEntry* table, std::int16_t& count,
            std::int16_t& total, int side, const WallContourEntry& entry, bool& fullTraced) {
  if (count >= kWallTableRows) {
    if (!fullTraced) ctrace(1, "Wandkontur: mehr als 1024 Wände in einer Seitenklasse");
    fullTraced = true;
    return;
  }
  at(ad, table, count, side) = entry;
  ++count;
  ++total;
}

// The segments each scan line can hit, in display-list order: a segment
// is listed for the scan lines within its extent across them, widened far
// beyond the tolerance of the hit test.
class ScanLineLists {
 public:
  ScanLineLists(const std::vector<WallSegment>& segments, const std::vector<float>& positions,
                int direction) {
    const std::size_t lines = positions.size();
    start_.assign(lines + 1, 0);
    first_.resize(segments.size());
    last_.resize(segments.size());
    for (std::size_t i = 0; i < segments.size(); ++i) {
      const WallSegment& s = segments[i];
      const float a = direction == 1 ? s.y1 : s.x1, b = direction == 1 ? s.y2 : s.x2;
      const float low = std::min(a, b), high = std::max(a, b);
      const float margin = 0.01f + 0.0001f * std::max(std::fabs(low), std::fabs(high));
      first_[i] = std::lower_bound(positions.begin(), positions.end(), low - margin) -
                  positions.begin();
      last_[i] = std::upper_bound(positions.begin(), positions.end(), high + margin) -
                 positions.begin();
      // A segment with a coordinate that is not a number is tried on every line.
      if (!(low == low) || !(high == high)) first_[i] = 0, last_[i] = static_cast<long>(lines);
      for (long k = first_[i]; k < last_[i]; ++k) ++start_[static_cast<std::size_t>(k) + 1];
    }
    for (std::size_t k = 0; k < lines; ++k) start_[k + 1] += start_[k];
    items_.resize(start_[lines]);
    std::vector<std::size_t> fill(start_.begin(), start_.end() - 1);
    for (std::size_t i = 0; i < segments.size(); ++i)
      for (long k = first_[i]; k < last_[i]; ++k)
        items_[fill[static_cast<std::size_t>(k)]++] = static_cast<std::uint32_t>(i);
  }
  const std::uint32_t* begin(std::size_t line) const { return items_.data() + start_[line]; }
  const std::uint32_t* end(std::size_t line) const { return items_.data() + start_[line + 1]; }

 private:
  std::vector<std::size_t> start_;
  std::vector<long> first_, last_;
  std::vector<std::uint32_t> items_;
};

void _scanwallhit(const WallSegment& s, WallContour* contour, WallScanState* scan,
                  int direction) {
  const float far = kFar, near = -kFar;
  float x = 0, y = 0;
  const float p = scan->position;
  const short crossed =
      direction == 1
          ? functionschnittpunkt_short(&near, &p, &far, &p, &s.x1, &s.y1, &s.x2, &s.y2, &x, &y)
          : functionschnittpunkt_short(&p, &near, &p, &far, &s.x1, &s.y1, &s.x2, &s.y2, &x, &y);
  if (crossed == 0) return;
  if (functionpointonline_short(&x, &y, &s.x1, &s.y1, &s.x2, &s.y2) == 0) return;
  const float v = direction == 1 ? x : y;
  if (scan->lowest.at > v) scan->lowest = {s.record, v, entryOf(s)};
  if (scan->highest.at < v) scan->highest = {s.record, v, entryOf(s)};
  float& low = direction == 1 ? contour->minX : contour->minY;
  float& high = direction == 1 ? contour->maxX : contour->maxY;
  if (v < low) low = v;
  if (v > high) high = v;
}

void _storescanhits(WallContour* contour, ArrayDescriptor* ad, WallContourEntry* outer,
                    const WallScanState* scan, int direction, bool& fullTraced) {
  const ScanHit* hits[2] = {&scan->lowest, &scan->highest};
  for (int h = 0; h < 2; ++h) {
    const ScanHit& hit = *hits[h];
    if (hit.record == 0) continue;
    const int side = (direction == 1 ? 2 : 0) + h;
    std::int16_t& count = contour->outerCount[side];
    if (WallContourEntry* filed = filedEntry(ad, outer, count, side, hit.record)) {
      // A wall first hit at a corner (its mitred end) is kept with its
      // face along the side, which later scan lines hit.
      if (extentAlongSide(hit.entry, side) > extentAlongSide(*filed, side)) *filed = hit.entry;
      continue;
    }
    append(ad, outer, count, contour->outerTotal, side, hit.entry, fullTraced);
  }
}

// Per side class the records a wall table holds, for the records of the
// segments (0 .. `highest`, up to 2^24); others are looked up in the table.
class FiledRecords {
 public:
  explicit FiledRecords(std::int32_t highest)
      : size_(highest >= 0 && highest < (1 << 24) ? static_cast<std::size_t>(highest) + 1 : 0),
        filed_(size_ * kWallTableClasses, 0) {}
  void fill(ArrayDescriptor* ad, WallContourEntry* table, int count, int side) {
    for (int row = 0; row < count; ++row) mark(side, at(ad, table, row, side).record);
  }
  void mark(int side, std::int32_t record) {
    if (covers(record)) filed_[index(side, record)] = 1;
  }
  bool holds(ArrayDescriptor* ad, WallContourEntry* table, int count, int side,
             std::int32_t record) const {
    if (!covers(record)) return standsIn(ad, table, count, side, record);
    return filed_[index(side, record)] != 0;
  }

 private:
  bool covers(std::int32_t record) const {
    return record >= 0 && static_cast<std::size_t>(record) < size_;
  }
  std::size_t index(int side, std::int32_t record) const {
    return static_cast<std::size_t>(side) * size_ + static_cast<std::size_t>(record);
  }
  std::size_t size_;
  std::vector<std::uint8_t> filed_;
};

void _collectinnerwall(const WallSegment& s, WallContour* contour, ArrayDescriptor* outer_ad,
                       WallContourEntry* outer, ArrayDescriptor* inner_ad,
                       WallContourEntry* inner, int side, bool& fullTraced,
                       const FiledRecords& outerFiled, FiledRecords& innerFiled) {
  const float midX = (s.x1 + s.x2) * 0.5f, midY = (s.y1 + s.y2) * 0.5f;
  const bool position = side == 0   ? contour->centreY > midY
                        : side == 1 ? contour->centreY < midY
                        : side == 2 ? contour->centreX > midX
                                    : contour->centreX < midX;
  if (!position) return;
  WallContourEntry e = entryOf(s);
  if (e.length < kShortest) return;
  const bool across = side < 2 ? std::fabs(e.uy) + kSkewTolerance < std::fabs(e.ux)
                               : std::fabs(e.ux) + kSkewTolerance < std::fabs(e.uy);
  if (!across) return;
  if (outerFiled.holds(outer_ad, outer, contour->outerCount[side], side, s.record)) return;
  std::int16_t& count = contour->innerCount[side];
  if (innerFiled.holds(inner_ad, inner, count, side, s.record)) return;
  const bool keep = side < 2 ? s.x1 < s.x2 : s.y1 < s.y2;
  if (!keep) {
    e.x1 = s.x2, e.y1 = s.y2, e.z1 = s.z2;
    e.x2 = s.x1, e.y2 = s.y1, e.z2 = s.z1;
  }
  const std::int16_t before = count;
  append(inner_ad, inner, count, contour->innerTotal, side, e, fullTraced);
  if (count != before) innerFiled.mark(side, s.record);
}

}  // namespace
}  // namespace wall_contour_detail

std::uint8_t findouterwalls(Widget widget, WallContour* contour, ArrayDescriptor* outer_ad,
                            WallContourEntry* outer, float step) {
  using namespace wall_contour_detail;
  clearTable(outer_ad, outer);
  const WaitingCursorScope waiting(widget);
  float lo[3] = {}, hi[3] = {};
  holepiclinemargins(&lo[0], &lo[1], &lo[2], &hi[0], &hi[1], &hi[2], 0);
  contour->minX = contour->minY = kFar;
  contour->maxX = contour->maxY = -kFar;
  contour->centreX = (lo[0] + hi[0]) * 0.5f;
  contour->centreY = (lo[1] + hi[1]) * 0.5f;
  contour->outerTotal = 0;
  for (std::int16_t& count : contour->outerCount) count = 0;
  const std::vector<WallSegment> segments = wallSegments();
  bool fullTraced = false;
  for (int direction = 1; direction >= 0; --direction) {
    const int axis = direction == 1 ? 1 : 0;
    if (!(step > 0)) break;
    std::vector<float> positions;
    for (float p = lo[axis] - 1; p < hi[axis] + 1; p += step) positions.push_back(p);
    const ScanLineLists lists(segments, positions, direction);
    for (std::size_t k = 0; k < positions.size(); ++k) {
      WallScanState scan{{0, kFar, {}}, {0, -kFar, {}}, positions[k]};
      for (const std::uint32_t* i = lists.begin(k); i != lists.end(k); ++i)
        _scanwallhit(segments[*i], contour, &scan, direction);
      _storescanhits(contour, outer_ad, outer, &scan, direction, fullTraced);
    }
  }
  return contour->outerTotal > 0 ? 1 : 0;
}

std::uint8_t findinnerwalls(Widget widget, WallContour* contour, ArrayDescriptor* outer_ad,
                            WallContourEntry* outer, ArrayDescriptor* inner_ad,
                            WallContourEntry* inner) {
  using namespace wall_contour_detail;
  clearTable(inner_ad, inner);
  const WaitingCursorScope waiting(widget);
  contour->innerTotal = 0;
  for (std::int16_t& count : contour->innerCount) count = 0;
  const std::vector<WallSegment> segments = wallSegments();
  bool fullTraced = false;
  std::int32_t highest = 0;
  for (const WallSegment& s : segments) highest = std::max(highest, s.record);
  FiledRecords outerFiled(highest), innerFiled(highest);
  for (int side = 0; side < kWallTableClasses; ++side)
    outerFiled.fill(outer_ad, outer, contour->outerCount[side], side);
  for (int side = 0; side < kWallTableClasses; ++side)
    for (const WallSegment& s : segments)
      _collectinnerwall(s, contour, outer_ad, outer, inner_ad, inner, side, fullTraced,
                        outerFiled, innerFiled);
  return contour->innerTotal > 0 ? 1 : 0;
}
