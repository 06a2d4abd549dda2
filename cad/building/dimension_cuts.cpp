// Cut points along a reference line: where the probe lines of the current
// work range cross the visible lines and surface edges of the display list,
// projected onto the reference line, sorted along it and merged. The
// automatic dimension chains dimension the gaps between these points.
#include "dimensions.h"

#include "display_entries.h"
#include "display_list.h"
#include "drawing_records.h"
#include "geometry.h"

#include "qm_dim.h"
#include "qm_display_records.h"
#include "qm_error.h"
#include "qm_errortexts.h"
#include "qm_fonts.h"
#include "qm_frame.h"
#include "qm_kernel_arrays.h"
#include "qm_numbers.h"
#include "qm_services.h"
#include "qm_system.h"
#include "qm_translate.h"
#include "qm_windows.h"
#include "qm_work_records.h"

#include <Xm/Xm.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <string>
#include <vector>

namespace {

constexpr int kMaximalCuts = 9999;
constexpr float kMinimalLength = 0.00001f;
// A cut lies on both segments within 0.00001; boxes wider by far more
// cannot reject one.
constexpr float kBoxMargin = 0.001f;

constexpr const char* kTooManyEdgesText[] = {
    "Für eine automatische Bemaßung sind zu viele Einträge oder Kanten vorhanden.",
    "Bemaßen Sie weniger Einträge.",
    "Es kann sein, dass die automatisch zeichneten Maßketten nicht vollständig sind.",
};

// One candidate segment with what the cut test needs of it, gathered once
// per call in display-list order.
struct Candidate {
  float x1, y1, x2, y2;
  float minX, minY, maxX, maxY;  // box widened by kBoxMargin
  bool usable;      // at least 0.00001 long
  bool alongAxis;   // runs along x or y (0.001)
  std::int32_t entry;  // display entry, so that a full buffer skips a surface's other edges
};

bool drawnColor(const char* name, std::size_t size) {
  const std::string color(name, strnlen(name, size));
  return color != "opaque" && color != "background";
}

bool isCandidateEntry(const DisplayIndexRecord& entry, short flag) {
  if (flag == 0 && (entry.flags & INDEX_SELECTED) == 0) return false;
  if (entry.cutMarker != 0) return false;
  const std::uint8_t type = entry.applicationType;
  return type == APPLICATION_NORMAL || type == APPLICATION_WALL_LINE ||
         type == APPLICATION_NORMAL_SURFACE;
}

void addCandidate(std::vector<Candidate>& out, float x1, float y1, float z1, float x2, float y2,
                  float z2, std::int32_t entry) {
  float ux = 0, uy = 0, uz = 0, length = 0;
  qmCAD_Get3DVector(x1, y1, z1, x2, y2, z2, &ux, &uy, &uz, &length);
  const bool usable = length >= kMinimalLength;
  const bool alongAxis = usable && (functionequalgrob_short(std::fabs(ux), 1) != 0 ||
                                    functionequalgrob_short(std::fabs(uy), 1) != 0);
  out.push_back({x1, y1, x2, y2, std::min(x1, x2) - kBoxMargin, std::min(y1, y2) - kBoxMargin,
                 std::max(x1, x2) + kBoxMargin, std::max(y1, y2) + kBoxMargin, usable, alongAxis,
                 entry});
}

// The candidate segments of the display list in its order.
std::vector<Candidate> gatherCandidates(short flag) {
  std::vector<Candidate> found;
  found.reserve(static_cast<std::size_t>(std::max(talvosys.displayEntryCount, 0)));
  const DisplayEntryVisitor gather{
      [&found](const DisplayEntry& entry, const DisplayLineRecord& line) {
        if (drawnColor(line.colorName, sizeof line.colorName))
          addCandidate(found, line.x1, line.y1, line.z1, line.x2, line.y2, line.z2, entry.number);
      },
      [&found](const DisplayEntry& entry, const DisplaySurfaceRecord& surface) {
        forEachSurfaceSide(surface, [&](const DisplaySurfaceEdge& a, const DisplaySurfaceEdge& b,
                                        std::int32_t) {
          if (drawnColor(a.colorName, sizeof a.colorName))
            addCandidate(found, a.x, a.y, a.z, b.x, b.y, b.z, entry.number);
        });
      }};
  walkDisplayList({}, [&](const DisplayEntry& entry) {
    if (isCandidateEntry(entry.index, flag)) visitDisplayEntry(entry, gather);
  });
  return found;
}

// The candidates bucketed by cells along one axis (x or y): a candidate is
// listed, in gathered order, in every cell its box reaches. A probe within
// one cell of an axis can only cross the candidates of that cell.
class CandidateCells {
 public:
  CandidateCells(const std::vector<Candidate>& candidates, bool byY) : byY_(byY) {
    const std::size_t n = candidates.size();
    if (n == 0) return;
    float low = low_(candidates[0]), high = high_(candidates[0]);
    for (const Candidate& c : candidates) low = std::min(low, low_(c)), high = std::max(high, high_(c));
    if (!(high > low) || !std::isfinite(high - low)) return;
    // Long candidates (chains, far lines) reach many cells: give up the
    // cells when the lists would hold many times the candidates.
    for (int cells = static_cast<int>(std::min<std::size_t>(n / 4 + 1, 4096)); cells >= 1;
         cells /= 4) {
      origin_ = low, size_ = (high - low) / static_cast<float>(cells), cells_ = cells;
      std::size_t total = 0;
      for (const Candidate& c : candidates)
        total += static_cast<std::size_t>(lastCell(c) - firstCell(c) + 1);
      if (total <= 8 * n + 64) break;
      if (cells == 1) return;
    }
    start_.assign(static_cast<std::size_t>(cells_) + 1, 0);
    for (const Candidate& c : candidates)
      for (int k = firstCell(c); k <= lastCell(c); ++k) ++start_[static_cast<std::size_t>(k) + 1];
    for (int k = 0; k < cells_; ++k) start_[k + 1] += start_[k];
    items_.resize(start_.back());
    std::vector<std::uint32_t> fill(start_.begin(), start_.end() - 1);
    for (std::size_t i = 0; i < n; ++i)
      for (int k = firstCell(candidates[i]); k <= lastCell(candidates[i]); ++k)
        items_[fill[static_cast<std::size_t>(k)]++] = static_cast<std::uint32_t>(i);
    ready_ = true;
  }
  // The cell holding every candidate whose box reaches [a, b], -1 when the
  // range spans more than one cell.
  int cellFor(float a, float b) const {
    if (!ready_ || !(a == a) || !(b == b)) return -1;
    const int k = cellOf(std::min(a, b));
    return k == cellOf(std::max(a, b)) ? k : -1;
  }
  const std::uint32_t* begin(int cell) const { return items_.data() + start_[cell]; }
  const std::uint32_t* end(int cell) const { return items_.data() + start_[cell + 1]; }

 private:
  float low_(const Candidate& c) const { return byY_ ? c.minY : c.minX; }
  float high_(const Candidate& c) const { return byY_ ? c.maxY : c.maxX; }
  // A box with a coordinate that is not a number is in every cell.
  bool unordered(const Candidate& c) const { return !(low_(c) <= high_(c)); }
  int firstCell(const Candidate& c) const { return unordered(c) ? 0 : cellOf(low_(c)); }
  int lastCell(const Candidate& c) const { return unordered(c) ? cells_ - 1 : cellOf(high_(c)); }
  // Monotonic in v.
  int cellOf(float v) const {
    const float k = std::floor((v - origin_) / size_);
    if (!(k > 0)) return 0;
    return k >= static_cast<float>(cells_ - 1) ? cells_ - 1 : static_cast<int>(k);
  }
  bool byY_;
  bool ready_ = false;
  float origin_ = 0, size_ = 1;
  int cells_ = 1;
  std::vector<std::uint32_t> start_, items_;
};

// Where the probe p1-p2 crosses the candidate, into (x, y); false for none.
bool crossing(const float* p1, const float* p2, const Candidate& c, float* x, float* y) {
  if (std::max(p1[0], p2[0]) < c.minX || std::min(p1[0], p2[0]) > c.maxX ||
      std::max(p1[1], p2[1]) < c.minY || std::min(p1[1], p2[1]) > c.maxY)
    return false;
  if (functionschnittpunkt_short(&p1[0], &p1[1], &p2[0], &p2[1], &c.x1, &c.y1, &c.x2, &c.y2, x,
                                 y) == 0)
    return false;
  if (functionpointonline_short(x, y, &c.x1, &c.y1, &c.x2, &c.y2) == 0) return false;
  if (functionpointonline_short(x, y, &p1[0], &p1[1], &p2[0], &p2[1]) == 0) return false;
  if (c.alongAxis) return true;
  if (!c.usable) return false;
  const auto at = [&](float px, float py) {
    return functionequal_short(x, &px) != 0 && functionequal_short(y, &py) != 0;
  };
  return at(c.x1, c.y1) || at(c.x2, c.y2);
}

}  // namespace

void _zuvielekanten() {
  std::string text;
  for (const char* line : kTooManyEdgesText) {
    if (!text.empty()) text += '\n';
    text += qm_LangTrans(line);
  }
  XmString compound = nullptr;
  qm_XmString(&compound, text.c_str(), qm_GetNormalFont());
  qmVw_DisplayXmStringInformation(qmWidget_TopLevel, qm_LangTrans("Info"),
                                  qm_LangTrans("Zu viele Kanten"), compound, 4, 1);
  if (compound != nullptr) XmStringFree(compound);
}

namespace {

// The crossings of the work lines with the candidates, each put on the
// dimension line through (ox, oy) along (dx, dy); at most kMaximalCuts, the
// notice shown once when more would come.
class CutCollector {
 public:
  CutCollector(const std::vector<Candidate>& candidates, double ox, double oy, double dx,
               double dy)
      : candidates_(candidates), ox_(ox), oy_(oy), dx_(dx), dy_(dy) {
    cuts_.reserve(kMaximalCuts);
  }
  // Probes every work line against the candidates its row or column
  // cell holds (every candidate when it has none).
  void probeWorkLines() {
    const CandidateCells rows(candidates_, true), columns(candidates_, false);
    for (int l = talvosys.lineRangeStart; l <= talvosys.lineRangeEnd; ++l) {
      // Once the buffer is full and the notice shown, no probe changes anything.
      if (!noticeOn_) break;
      const WorkLine& probe = workLine(l);
      const ModelPoint& s = workPoint(probe.startPoint);
      const ModelPoint& e = workPoint(probe.endPoint);
      const float p1[2] = {s.x, s.y}, p2[2] = {e.x, e.y};
      skippedEntry_ = 0;
      const int rowCell = rows.cellFor(p1[1], p2[1]);
      const int columnCell = rowCell < 0 ? columns.cellFor(p1[0], p2[0]) : -1;
      if (rowCell >= 0) {
        for (const std::uint32_t* i = rows.begin(rowCell); i != rows.end(rowCell); ++i)
          probeAgainst(p1, p2, candidates_[*i]);
      } else if (columnCell >= 0) {
        for (const std::uint32_t* i = columns.begin(columnCell); i != columns.end(columnCell); ++i)
          probeAgainst(p1, p2, candidates_[*i]);
      } else {
        for (const Candidate& c : candidates_) probeAgainst(p1, p2, c);
      }
    }
  }
  std::vector<ModelPoint>& cuts() { return cuts_; }

 private:
  void probeAgainst(const float* p1, const float* p2, const Candidate& c) {
    if (skippedEntry_ != 0 && c.entry == skippedEntry_) return;
    float cx = 0, cy = 0;
    if (!crossing(p1, p2, c, &cx, &cy)) return;
    if (static_cast<int>(cuts_.size()) < kMaximalCuts) {
      const double t = dx_ * cx + dy_ * cy - (dx_ * ox_ + dy_ * oy_);
      cuts_.push_back({static_cast<float>(ox_ + t * dx_), static_cast<float>(oy_ + t * dy_), 0});
      return;
    }
    if (noticeOn_) {
      _zuvielekanten();
      noticeOn_ = false;
    }
    skippedEntry_ = c.entry;
  }

  const std::vector<Candidate>& candidates_;
  double ox_, oy_, dx_, dy_;
  std::vector<ModelPoint> cuts_;
  bool noticeOn_ = true;
  std::int32_t skippedEntry_ = 0;
};

// The cuts along the line's main axis (y where it is steeper), without the
// near-equal ones, into the result list as long as it has room, in the
// line's direction; the count.
short putSortedCuts(std::vector<ModelPoint>& cuts, double dx, double dy,
                    ArrayDescriptor* resultDescriptor, ModelPoint* result) {
  const bool swap = std::fabs(dy) > std::fabs(dx);
  const bool reverse = swap && (dy < 0 || dx < 0);
  if (swap)
    for (ModelPoint& p : cuts) std::swap(p.x, p.y);
  std::vector<int> order(cuts.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    return cuts[a].x != cuts[b].x ? cuts[a].x < cuts[b].x : cuts[a].y < cuts[b].y;
  });
  short taken = 0;
  const ModelPoint* last = nullptr;
  for (const int i : order) {
    const ModelPoint& p = cuts[i];
    if (last != nullptr && functionequalgrob_short(p.x, last->x) != 0 &&
        functionequalgrob_short(p.y, last->y) != 0)
      continue;
    if (taken + 1 > resultDescriptor->upper[1]) break;  // the result list is full
    ModelPoint& out = result[dim1(resultDescriptor, taken + 1)];
    out.x = swap ? p.y : p.x;
    out.y = swap ? p.x : p.y;
    ++taken;
    last = &p;
  }
  if (reverse)
    for (int j = 1; j <= taken / 2; ++j)
      std::swap(result[dim1(resultDescriptor, j)], result[dim1(resultDescriptor, taken - j + 1)]);
  return taken;
}

}  // namespace

void _findallcuts(ArrayDescriptor* resultDescriptor, ModelPoint* result, const float* x,
                  const float* y, const float* vx, const float* vy, short* count,
                  const short* flag) {
  *count = 0;
  const std::vector<Candidate> candidates = gatherCandidates(*flag);
  CutCollector collector(candidates, *x, *y, *vx, *vy);
  collector.probeWorkLines();
  *count = putSortedCuts(collector.cuts(), *vx, *vy, resultDescriptor, result);
}
