// Boolean operations on two coplanar surfaces: both outlines of the line work
// range are projected into the second surface's plane, combined there by
// Clipper on integer coordinates of 0.00001 m, and every resulting outer
// polygon with its holes is written back as one surface. The only file that
// includes Clipper.
#include "boolean_operations.h"

#include "command_numbers.h"
#include "construction_commands.h"
#include "display_list.h"
#include "drawing_files.h"
#include "drawing_records.h"
#include "surface_writers.h"
#include "work_ranges.h"
#include "qm_kernel_arrays.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_trace.h"
#include "qm_work_records.h"

#include <polyclipping/clipper.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Helpers live in a named namespace of their own: the kernel may be built
// in unity batches beside files with helpers of the same names.
namespace {
namespace surface_boolean {

constexpr double kSamePoint = 0.00001;  // construction tolerance
constexpr double kInPlane = 0.0005;     // coplanarity of the cut tables
constexpr double kUnit = 0.00001;       // one integer step of the plane frame
constexpr std::uint8_t kJumpLineType = 255;
constexpr short kApplicationSurface = 10;
constexpr std::uint8_t kFlagsDropped = 0x80 | 0x40;

using Vec = std::array<double, 3>;

Vec operator-(const Vec& a, const Vec& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Vec operator+(const Vec& a, const Vec& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
Vec operator*(const Vec& a, double s) { return {a[0] * s, a[1] * s, a[2] * s}; }
double dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Vec cross(const Vec& a, const Vec& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double length(const Vec& a) { return std::sqrt(dot(a, a)); }

// One edge of an operand with the look of its work line.
struct SourceEdge {
  Vec from, to;
  WorkLine look;
};
using Contour = std::vector<SourceEdge>;

Vec pointOf(short n) {
  const ModelPoint& p = workPoint(n);
  return {p.x, p.y, p.z};
}

bool samePoint(const Vec& a, const Vec& b) {
  return std::fabs(a[0] - b[0]) < kSamePoint && std::fabs(a[1] - b[1]) < kSamePoint &&
         std::fabs(a[2] - b[2]) < kSamePoint;
}

// The lines first..last as closed contours, split at jump lines and where a
// line does not start at the end of the line before it.
std::vector<Contour> contoursOf(long first, long last) {
  // The size of each contour first, so that none grows by copying.
  std::vector<std::size_t> sizes;
  bool open = false;
  short end = 0;
  for (long i = first; i <= last; ++i) {
    const WorkLine& line = workLine(static_cast<int>(i));
    if (line.lineType == kJumpLineType) {
      open = false;
      continue;
    }
    if (!open || !samePoint(pointOf(end), pointOf(line.startPoint))) sizes.push_back(0);
    ++sizes.back();
    end = line.endPoint;
    open = true;
  }
  // Then the lines but the jump lines, in order, into contours of those sizes.
  std::vector<Contour> contours(sizes.size());
  std::size_t k = 0;
  for (long i = first; i <= last && k < sizes.size(); ++i) {
    const WorkLine& line = workLine(static_cast<int>(i));
    if (line.lineType == kJumpLineType) continue;
    Contour& contour = contours[k];
    if (contour.empty()) contour.reserve(sizes[k]);
    contour.push_back({pointOf(line.startPoint), pointOf(line.endPoint), line});
    if (contour.size() == sizes[k]) ++k;
  }
  return contours;
}

// Newell's sums over every contour: the normal times twice the area.
Vec newellSums(const std::vector<Contour>& contours) {
  Vec n{0, 0, 0};
  for (const Contour& contour : contours) {
    for (std::size_t i = 0; i < contour.size(); ++i) {
      const Vec& p = contour[i].from;
      const Vec& q = contour[(i + 1) % contour.size()].from;
      n[0] += (p[1] - q[1]) * (p[2] + q[2]);
      n[1] += (p[2] - q[2]) * (p[0] + q[0]);
      n[2] += (p[0] - q[0]) * (p[1] + q[1]);
    }
  }
  return n;
}

// The plane frame of the second surface: origin, unit axes u and v and the
// unit normal n = u x v.
struct PlaneFrame {
  Vec origin, u, v, n;

  ClipperLib::IntPoint project(const Vec& p) const {
    const Vec d = p - origin;
    return {static_cast<ClipperLib::cInt>(std::llround(dot(d, u) / kUnit)),
            static_cast<ClipperLib::cInt>(std::llround(dot(d, v) / kUnit))};
  }
  Vec model(const ClipperLib::IntPoint& p) const {
    return origin + u * (static_cast<double>(p.X) * kUnit) +
           v * (static_cast<double>(p.Y) * kUnit);
  }
};

std::size_t distinctPoints(const std::vector<Contour>& contours, std::size_t enough) {
  std::vector<Vec> seen;
  for (const Contour& contour : contours)
    for (const SourceEdge& edge : contour) {
      bool known = false;
      for (const Vec& p : seen) known = known || samePoint(p, edge.from);
      if (!known) seen.push_back(edge.from);
      if (seen.size() >= enough) return seen.size();
    }
  return seen.size();
}

// B's frame, when both operands lie in its plane and each has an area.
std::optional<PlaneFrame> commonPlane(const std::vector<Contour>& a,
                                      const std::vector<Contour>& b) {
  if (distinctPoints(a, 3) < 3 || distinctPoints(b, 3) < 3) return std::nullopt;
  const Vec sums = newellSums(b);
  const double twiceArea = length(sums);
  if (twiceArea < kSamePoint * kSamePoint) return std::nullopt;
  PlaneFrame frame;
  frame.n = sums * (1.0 / twiceArea);
  frame.origin = b.front().front().from;
  for (const auto* operand : {&a, &b})
    for (const Contour& contour : *operand)
      for (const SourceEdge& edge : contour)
        if (std::fabs(dot(edge.from - frame.origin, frame.n)) > kInPlane ||
            std::fabs(dot(edge.to - frame.origin, frame.n)) > kInPlane)
          return std::nullopt;
  if (std::fabs(dot(newellSums(a), frame.n)) < kSamePoint * kSamePoint) return std::nullopt;
  // u along B's first edge that is not perpendicular to the plane.
  for (const Contour& contour : b)
    for (const SourceEdge& edge : contour) {
      const Vec d = edge.to - edge.from;
      const Vec inPlane = d - frame.n * dot(d, frame.n);
      const double l = length(inPlane);
      if (l < kSamePoint) continue;
      frame.u = inPlane * (1.0 / l);
      frame.v = cross(frame.n, frame.u);
      return frame;
    }
  return std::nullopt;
}

ClipperLib::Paths pathsOf(const std::vector<Contour>& contours, const PlaneFrame& frame) {
  ClipperLib::Paths paths;
  for (const Contour& contour : contours) {
    ClipperLib::Path path;
    for (const SourceEdge& edge : contour) {
      const ClipperLib::IntPoint p = frame.project(edge.from);
      if (path.empty() || !(path.back() == p)) path.push_back(p);
    }
    if (path.size() > 1 && path.front() == path.back()) path.pop_back();
    if (path.size() >= 3) paths.push_back(std::move(path));
  }
  return paths;
}

// Operands of each code: subject, clip, clip type. B - A for 446 to 448.
struct Operation {
  bool secondIsSubject;
  ClipperLib::ClipType type;
};
std::optional<Operation> operationOf(short code) {
  switch (code) {
    case cmd::BoolSurfacesCommon: return Operation{false, ClipperLib::ctIntersection};
    case cmd::BoolSurfacesCut: return Operation{false, ClipperLib::ctXor};
    case cmd::BoolSurfacesMerge: return Operation{false, ClipperLib::ctUnion};
    case cmd::BoolSurfacesSub:
    case cmd::BoolSurfacesSubDelete:
    case cmd::BoolSurfacesNeg: return Operation{true, ClipperLib::ctDifference};
    default: return std::nullopt;
  }
}

// One result surface: its outer polygon first (anticlockwise about the
// normal), then its holes (clockwise).
using ResultSurface = std::vector<ClipperLib::Path>;

void collectSurfaces(const ClipperLib::PolyNode& outer, std::vector<ResultSurface>& surfaces) {
  ResultSurface surface{outer.Contour};
  if (!ClipperLib::Orientation(surface.front())) ClipperLib::ReversePath(surface.front());
  for (const ClipperLib::PolyNode* hole : outer.Childs) {
    ClipperLib::Path path = hole->Contour;
    if (ClipperLib::Orientation(path)) ClipperLib::ReversePath(path);
    surface.push_back(std::move(path));
    for (const ClipperLib::PolyNode* island : hole->Childs) collectSurfaces(*island, surfaces);
  }
  surfaces.push_back(std::move(surface));
}

// The source edges in plane coordinates (metres), B's before A's, in a
// uniform grid of about one edge per cell, for the look of result edges.
class EdgeLooks {
 public:
  EdgeLooks(const PlaneFrame& frame, const std::vector<Contour>& b,
            const std::vector<Contour>& a)
      : fallback_(b.front().front().look) {
    std::size_t count = 0;
    for (const auto* operand : {&b, &a})
      for (const Contour& contour : *operand) count += contour.size();
    edges_.reserve(count);
    for (const auto* operand : {&b, &a})
      for (const Contour& contour : *operand)
        for (const SourceEdge& edge : contour) {
          const Vec p = edge.from - frame.origin, q = edge.to - frame.origin;
          edges_.emplace_back(dot(p, frame.u), dot(p, frame.v), dot(q, frame.u), dot(q, frame.v),
                              &edge.look);
        }
    lo_ = {edges_.front().u1, edges_.front().v1};
    std::array<double, 2> hi = lo_;
    for (const Flat& e : edges_)
      for (const auto& [u, v] : {std::pair{e.u1, e.v1}, std::pair{e.u2, e.v2}}) {
        lo_ = {std::min(lo_[0], u), std::min(lo_[1], v)};
        hi = {std::max(hi[0], u), std::max(hi[1], v)};
      }
    side_ = std::max(1, static_cast<int>(std::sqrt(static_cast<double>(edges_.size()))));
    cell_ = std::max({(hi[0] - lo_[0]) / side_, (hi[1] - lo_[1]) / side_, kInPlane});
    // The cells' edge lists in one array (counted, then filled in edge
    // order, so each cell lists its edges in source order).
    std::vector<std::array<int, 4>> spans;  // columns and rows of each edge's box
    spans.reserve(edges_.size());
    for (const Flat& e : edges_)
      spans.push_back({column(std::min(e.u1, e.u2) - kInPlane),
                       column(std::max(e.u1, e.u2) + kInPlane),
                       row(std::min(e.v1, e.v2) - kInPlane), row(std::max(e.v1, e.v2) + kInPlane)});
    const std::size_t cells = static_cast<std::size_t>(side_) * static_cast<std::size_t>(side_);
    cellStart_.assign(cells + 1, 0);
    forCellsOf(spans, [&](std::size_t, std::size_t cell) { ++cellStart_[cell + 1]; });
    for (std::size_t c = 0; c < cells; ++c) cellStart_[c + 1] += cellStart_[c];
    cellEdges_.resize(cellStart_[cells]);
    std::vector<std::size_t> filled(cellStart_.begin(), cellStart_.end() - 1);
    forCellsOf(spans, [&](std::size_t i, std::size_t cell) { cellEdges_[filled[cell]++] = i; });
  }

  // The look of the first source edge that the plane segment p-q lies on,
  // else that of B's first line.
  const WorkLine& lookOf(const ClipperLib::IntPoint& p, const ClipperLib::IntPoint& q) const {
    const double u1 = static_cast<double>(p.X) * kUnit, v1 = static_cast<double>(p.Y) * kUnit;
    const double u2 = static_cast<double>(q.X) * kUnit, v2 = static_cast<double>(q.Y) * kUnit;
    const std::size_t cell = index(column((u1 + u2) / 2), row((v1 + v2) / 2));
    for (std::size_t k = cellStart_[cell]; k < cellStart_[cell + 1]; ++k) {
      const Flat& e = edges_[cellEdges_[k]];
      if (e.holds(u1, v1) && e.holds(u2, v2)) return *e.look;
    }
    return fallback_;
  }

 private:
  struct Flat {
    // A point the edge holds lies within sqrt(2) * kInPlane of it: one
    // farther out than 2 * kInPlane along u or v is refused before the
    // exact test.
    static constexpr double kNearMargin = 2 * kInPlane;

    Flat(double fromU, double fromV, double toU, double toV, const WorkLine* edgeLook)
        : u1(fromU), v1(fromV), u2(toU), v2(toV), du(u2 - u1), dv(v2 - v1),
          l(std::hypot(du, dv)), look(edgeLook),
          nearU{std::min(u1, u2) - kNearMargin, std::max(u1, u2) + kNearMargin},
          nearV{std::min(v1, v2) - kNearMargin, std::max(v1, v2) + kNearMargin} {}
    double u1, v1, u2, v2;
    double du, dv, l;
    const WorkLine* look;
    std::array<double, 2> nearU, nearV;
    bool near(double u, double v) const {
      return u >= nearU[0] && u <= nearU[1] && v >= nearV[0] && v <= nearV[1];
    }
    bool holds(double u, double v) const {
      if (l < kSamePoint || !near(u, v)) return false;
      const double along = ((u - u1) * du + (v - v1) * dv) / l;
      const double across = ((u - u1) * dv - (v - v1) * du) / l;
      return along >= -kInPlane && along <= l + kInPlane && std::fabs(across) <= kInPlane;
    }
  };
  int column(double u) const {
    return std::clamp(static_cast<int>((u - lo_[0]) / cell_), 0, side_ - 1);
  }
  int row(double v) const { return std::clamp(static_cast<int>((v - lo_[1]) / cell_), 0, side_ - 1); }
  std::size_t index(int c, int r) const {
    return static_cast<std::size_t>(r) * static_cast<std::size_t>(side_) +
           static_cast<std::size_t>(c);
  }

  // Calls `each(i, cell)` for every cell of edge i's span.
  template <typename Each>
  void forCellsOf(const std::vector<std::array<int, 4>>& spans, Each&& each) const {
    for (std::size_t i = 0; i < spans.size(); ++i) {
      const auto [u1, u2, v1, v2] = spans[i];
      for (int r = v1; r <= v2; ++r)
        for (int c = u1; c <= u2; ++c) each(i, index(c, r));
    }
  }

  const WorkLine& fallback_;
  std::vector<Flat> edges_;
  std::array<double, 2> lo_{};
  int side_ = 1;
  double cell_ = 1;
  std::vector<std::size_t> cellStart_;  // cell c lists cellEdges_[cellStart_[c] ..]
  std::vector<std::size_t> cellEdges_;
};

// Whether the surface fits the work arrays and a surface record (a start or
// jump vertex per polygon besides its corners).
bool fitsWorkArrays(const ResultSurface& surface) {
  std::size_t needed = 0;
  for (const ClipperLib::Path& path : surface) needed += path.size() + 1;
  return needed < static_cast<std::size_t>(MaximalPoints4Surface);
}

// The result surface as work points and lines 1 onwards.
void loadSurface(const ResultSurface& surface, const PlaneFrame& frame, const EdgeLooks& looks) {
  resetlinep();
  short point = 0;
  short line = 0;
  for (const ClipperLib::Path& path : surface) {
    const short first = static_cast<short>(point + 1);
    for (std::size_t i = 0; i < path.size(); ++i) {
      const Vec p = frame.model(path[i]);
      workPoint(++point) = {static_cast<float>(p[0]), static_cast<float>(p[1]),
                                       static_cast<float>(p[2])};
    }
    for (std::size_t i = 0; i < path.size(); ++i) {
      WorkLine& l = workLine(++line);
      l = looks.lookOf(path[i], path[(i + 1) % path.size()]);
      l.startPoint = static_cast<short>(first + i);
      l.endPoint = static_cast<short>(i + 1 < path.size() ? first + i + 1 : first);
      l.chordMarker = 0;
    }
  }
  talvosys.pointRangeStart = talvosys.lineRangeStart = 1;
  talvosys.pointRangeEnd = point;
  talvosys.lineRangeEnd = line;
}

short combine(Widget widget, long line1, long line2, short code) {
  const std::optional<Operation> operation = operationOf(code);
  if (!operation || line1 < 1 || line2 <= line1 || talvosys.lineRangeEnd < line2) return 0;
  // The reader of the second surface left its index record current.
  const IndexRecord second = cadindex;
  readattribut();
  const std::string attribute = attribut;

  const std::vector<Contour> a = contoursOf(line1, line2 - 1);
  const std::vector<Contour> b = contoursOf(line2, talvosys.lineRangeEnd);
  if (a.empty() || b.empty()) return 0;
  const std::optional<PlaneFrame> frame = commonPlane(a, b);
  if (!frame) return 0;

  ClipperLib::PolyTree tree;
  try {
    ClipperLib::Clipper clipper;
    const ClipperLib::Paths pathsA = pathsOf(a, *frame);
    const ClipperLib::Paths pathsB = pathsOf(b, *frame);
    clipper.AddPaths(operation->secondIsSubject ? pathsB : pathsA, ClipperLib::ptSubject, true);
    clipper.AddPaths(operation->secondIsSubject ? pathsA : pathsB, ClipperLib::ptClip, true);
    if (!clipper.Execute(operation->type, tree, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd))
      return 0;
  } catch (const ClipperLib::clipperException& e) {
    ctrace(1, e.what());
    return 0;
  }
  std::vector<ResultSurface> surfaces;
  for (const ClipperLib::PolyNode* outer : tree.Childs) collectSurfaces(*outer, surfaces);
  if (surfaces.empty()) return 0;
  for (const ResultSurface& surface : surfaces)
    if (!fitsWorkArrays(surface)) return 0;

  const std::uint8_t layer = zeichnung.Layer;
  zeichnung.Layer = second.layer;
  const short flags = static_cast<short>(second.flags & ~kFlagsDropped);
  const EdgeLooks looks(*frame, b, a);
  qmCAD_SyncEntry2Model(widget, kSyncMark);
  for (const ResultSurface& surface : surfaces) {
    loadSurface(surface, *frame, looks);
    functionaddnewsurf_lng(kApplicationSurface, flags, 255, attribute.c_str(), &linep_ad, linep,
                           &koor_ad, koor);
  }
  qmCAD_SyncEntry2Model(widget, kSyncDraw);
  zeichnung.Layer = layer;
  resetlinep();
  return -1;
}

}  // namespace surface_boolean
}  // namespace

short functionboolsurfaces_short(Widget widget, long line1, long line2, short code) {
  return surface_boolean::combine(widget, line1, line2, code);
}
