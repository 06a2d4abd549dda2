// The solid engine of the Boolean command: the two operands of the
// temporary solid set "$BOOL" become closed triangle meshes, CGAL's
// corefinement combines them exactly, and the result's triangles are joined
// again into plane faces written as one complex solid. The only file of the
// kernel that includes CGAL.
#include "boolean_operations.h"

#include "command_numbers.h"
#include "display_list.h"
#include "drawing_files.h"
#include "drawing_records.h"
#include "entity_readers.h"
#include "solid_files.h"
#include "solid_writers.h"
#include "surface_writers.h"

#include "qm_attrib.h"
#include "qm_dim.h"
#include "qm_fields.h"
#include "qm_kernel_arrays.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_trace.h"
#include "qm_work_records.h"
#include "record_io.h"

#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_exact_constructions_kernel.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polygon_mesh_processing/connected_components.h>
#include <CGAL/Polygon_mesh_processing/corefinement.h>
#include <CGAL/Polygon_mesh_processing/orientation.h>
#include <CGAL/Polygon_mesh_processing/self_intersections.h>
#include <CGAL/Surface_mesh.h>
#include <CGAL/Triangulation_face_base_with_info_2.h>
#include <CGAL/Triangulation_vertex_base_with_info_2.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <list>
#include <numeric>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

namespace PMP = CGAL::Polygon_mesh_processing;
using Exact = CGAL::Exact_predicates_exact_constructions_kernel;
using Mesh = CGAL::Surface_mesh<Exact::Point_3>;
using FaceIndex = Mesh::Face_index;
using HalfedgeIndex = Mesh::Halfedge_index;
using VertexIndex = Mesh::Vertex_index;

constexpr double kSamePoint = 0.00001;    // construction tolerance per coordinate
constexpr double kCoplanar = 0.0005;      // planes taken as one
constexpr double kMinimalVolume = 1e-9;   // m³
constexpr int kMaximalFaces = 32767;
constexpr int kMaximalFacePoints = 32000;
constexpr std::uint8_t kJumpLineType = 255;

using Vec = std::array<double, 3>;

Vec operator-(const Vec& a, const Vec& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Vec operator+(const Vec& a, const Vec& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
Vec operator*(double s, const Vec& a) { return {s * a[0], s * a[1], s * a[2]}; }
double dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Vec cross(const Vec& a, const Vec& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double norm(const Vec& a) { return std::sqrt(dot(a, a)); }

// What an edge or a face carries into the result.
struct EdgeLook {
  char color[20]{};
  std::uint8_t pen = 1, lineType = 1, width = 1;
};

struct InputEdge {
  Vec from, to;
  EdgeLook look;
};

// One plane of an operand with its contour loops (vertex numbers of the
// operand), its own edges for the attributes, and its look.
struct InputPlane {
  int operand = 0;
  std::vector<std::vector<int>> loops;
  std::vector<InputEdge> edges;
  char lineColor[20]{};
  char fillColor[20]{};
  std::uint8_t pen = 1;
  std::string texture;
  Vec normal{};  // unit, by Newell's sums of the loops
  double d = 0;
};

// Points of one operand, equal within kSamePoint joined into one vertex.
class VertexSet {
 public:
  int add(const Vec& p) {
    const auto exact = exact_.find(p);
    if (exact != exact_.end()) return exact->second;
    const int v = near(p);
    exact_.emplace(p, v);
    return v;
  }
  static bool same(const Vec& a, const Vec& b) {
    return std::abs(a[0] - b[0]) <= kSamePoint && std::abs(a[1] - b[1]) <= kSamePoint &&
           std::abs(a[2] - b[2]) <= kSamePoint;
  }
  std::vector<Vec> points;

  using Cell = std::array<long long, 3>;
  struct CellHash {
    std::size_t operator()(const Cell& c) const {
      return static_cast<std::size_t>(c[0] * 73856093LL ^ c[1] * 19349663LL ^ c[2] * 83492791LL);
    }
  };
  static Cell cellOf(const Vec& p, double size) {
    return {static_cast<long long>(std::floor(p[0] / size)),
            static_cast<long long>(std::floor(p[1] / size)),
            static_cast<long long>(std::floor(p[2] / size))};
  }

 private:
  struct VecHash {
    std::size_t operator()(const Vec& p) const {
      std::hash<double> h;
      return h(p[0]) ^ (h(p[1]) * 31) ^ (h(p[2]) * 1009);
    }
  };
  // The vertex of a point not seen before: an earlier one within the
  // tolerance, else a new one.
  int near(const Vec& p) {
    const Cell c = cellOf(p, kSamePoint);
    for (int dx = -1; dx <= 1; ++dx)
      for (int dy = -1; dy <= 1; ++dy)
        for (int dz = -1; dz <= 1; ++dz) {
          const auto it = cells_.find(Cell{c[0] + dx, c[1] + dy, c[2] + dz});
          if (it == cells_.end()) continue;
          for (int v : it->second)
            if (same(points[static_cast<std::size_t>(v)], p)) return v;
        }
    points.push_back(p);
    const int v = static_cast<int>(points.size()) - 1;
    cells_[c].push_back(v);
    return v;
  }
  std::unordered_map<Cell, std::vector<int>, CellHash> cells_;
  std::unordered_map<Vec, int, VecHash> exact_;
};

struct Operand {
  VertexSet vertices;
  std::vector<int> planes;  // numbers in the list of all planes
  bool isVoid = false;
  std::uint32_t record = 0;
  std::uint8_t layer = 0;
};

EdgeLook lookOf(const EdgeRecord& e) {
  EdgeLook look;
  std::memcpy(look.color, e.lineColorName, sizeof look.color);
  look.pen = e.pen;
  look.lineType = e.lineType;
  look.width = e.width;
  return look;
}

std::string textureOf(std::int32_t reference) {
  if (reference <= 0) return {};
  char text[kTextureRecordSize]{};
  std::array<std::uint8_t, kTextureRecordSize> bytes{};
  if (!record_io::readBytesAt(hidden.tempEdges, reference - 1, bytes.data(), kTextureRecordSize) ||
      !decodeRecord(bytes, text))
    return {};
  text[kTextureRecordSize - 1] = '\0';
  return qm_field::trimmedBlanks(text);
}

// Reads plane `n` of the set with its edge chain into `planes`; false for
// an open loop.
bool readPlane(const PlaneRecord& record, Operand& op, int operand, std::vector<InputPlane>& planes) {
  InputPlane p;
  p.operand = operand;
  std::memcpy(p.lineColor, record.lineColorName, sizeof p.lineColor);
  std::memcpy(p.fillColor, record.fillColorName, sizeof p.fillColor);
  p.pen = record.pen;
  p.texture = textureOf(record.textureReference);
  if ((record.flags & PLANE_VOID) != 0) op.isVoid = true;
  std::int32_t edge = record.firstEdge;
  int previousEnd = -1, loopStart = -1;
  for (int steps = 0; edge > 0 && edge <= hidden.tempEdgeSlots && steps <= hidden.tempEdgeSlots;
       ++steps) {
    functionreadkante_short(&edge);
    const EdgeRecord e = kante;
    edge = e.nextEdge;
    // A jump between contour parts of a surface face ends a loop.
    if (e.lineType == kJumpLineType) {
      if (previousEnd != loopStart) return false;
      previousEnd = loopStart = -1;
      continue;
    }
    const Vec from{e.x1, e.y1, e.z1}, to{e.x2, e.y2, e.z2};
    p.edges.push_back({from, to, lookOf(e)});
    const int a = op.vertices.add(from), b = op.vertices.add(to);
    if (a == b) continue;
    if (a != previousEnd) {
      if (previousEnd != -1 && previousEnd != loopStart) return false;
      p.loops.emplace_back();
      loopStart = a;
    }
    p.loops.back().push_back(a);
    previousEnd = b;
  }
  if (previousEnd != loopStart) return false;
  std::erase_if(p.loops, [](const std::vector<int>& loop) { return loop.size() < 3; });
  if (p.loops.empty()) return true;  // nothing of a face: left out
  Vec sums{};
  for (const auto& loop : p.loops)
    for (std::size_t i = 0; i < loop.size(); ++i) {
      const Vec& u = op.vertices.points[static_cast<std::size_t>(loop[i])];
      const Vec& w = op.vertices.points[static_cast<std::size_t>(loop[(i + 1) % loop.size()])];
      sums = sums + Vec{(u[1] - w[1]) * (u[2] + w[2]), (u[2] - w[2]) * (u[0] + w[0]),
                        (u[0] - w[0]) * (u[1] + w[1])};
    }
  const double length = norm(sums);
  if (length == 0.0) return false;
  p.normal = (1.0 / length) * sums;
  p.d = -dot(p.normal, op.vertices.points[static_cast<std::size_t>(p.loops[0][0])]);
  op.planes.push_back(static_cast<int>(planes.size()));
  planes.push_back(std::move(p));
  return true;
}

// Both operands of the set; false when a plane cannot be read as a face or
// an operand has none.
bool readOperands(std::array<Operand, 2>& ops, std::vector<InputPlane>& planes) {
  for (std::int32_t s = 1; s <= hidden.tempSolidCount; ++s) {
    functionreadsolid4planes_short(&s);
    const SolidRecord record = solid;
    if (record.operand != 1 && record.operand != 2) continue;
    Operand& op = ops[record.operand - 1];
    std::int32_t n = record.firstPlane;
    for (int steps = 0; n > 0 && n <= hidden.tempPlaneCount && steps < hidden.tempPlaneCount;
         ++steps) {
      functionreadplane_short(n);
      const PlaneRecord p = plane;
      if (p.flags == PLANE_END_MARK) break;
      n = p.nextPlane;
      if ((p.flags & (PLANE_FREE_LINES | PLANE_DELETED)) != 0) continue;
      if (op.record == 0) {
        op.record = p.solidId;
        op.layer = p.layer;
      }
      if (!readPlane(p, op, record.operand, planes)) return false;
    }
  }
  return !ops[0].planes.empty() && !ops[1].planes.empty();
}

// 1 inside, 0 on the border, -1 outside the loop (even-odd, in the
// projection along `axis`).
int whereIn(const std::vector<int>& loop, const std::vector<Vec>& points, int axis, const Vec& q) {
  const int ux = axis == 0 ? 1 : 0, uy = axis == 2 ? 1 : 2;
  bool inside = false;
  for (std::size_t i = 0, j = loop.size() - 1; i < loop.size(); j = i++) {
    const Vec& a = points[static_cast<std::size_t>(loop[i])];
    const Vec& b = points[static_cast<std::size_t>(loop[j])];
    const double cr = (b[ux] - a[ux]) * (q[uy] - a[uy]) - (b[uy] - a[uy]) * (q[ux] - a[ux]);
    const double len = std::abs(b[ux] - a[ux]) + std::abs(b[uy] - a[uy]);
    if (std::abs(cr) <= kSamePoint * len && q[ux] >= std::min(a[ux], b[ux]) - kSamePoint &&
        q[ux] <= std::max(a[ux], b[ux]) + kSamePoint && q[uy] >= std::min(a[uy], b[uy]) - kSamePoint &&
        q[uy] <= std::max(a[uy], b[uy]) + kSamePoint)
      return 0;
    if ((a[uy] > q[uy]) != (b[uy] > q[uy]) &&
        q[ux] < (b[ux] - a[ux]) * (q[uy] - a[uy]) / (b[uy] - a[uy]) + a[ux])
      inside = !inside;
  }
  return inside ? 1 : -1;
}

// The coordinate axis the plane's normal leans to most: the plane is seen
// in the projection along it.
int dominantAxis(const Vec& normal) {
  int axis = 0;
  for (int k = 1; k < 3; ++k)
    if (std::abs(normal[k]) > std::abs(normal[axis])) axis = k;
  return axis;
}

// A plane of an operand in the hole search: its outline's box in the
// projection along its axis.
struct HoleEntry {
  int plane;
  int axis;
  std::array<double, 4> box;  // in the projection: min u, min v, max u, max v
  double area;
};

// The entry of plane `pi` and the key of its coplanar group.
HoleEntry holeEntryOf(int pi, const InputPlane& p, const std::vector<Vec>& points,
                      std::uint64_t& key) {
  const int axis = dominantAxis(p.normal);
  const double s = p.normal[axis] > 0 ? 1.0 : -1.0;
  key = static_cast<std::uint64_t>(axis);
  for (double c : {s * p.normal[0], s * p.normal[1], s * p.normal[2], s * p.d})
    key = key * 1000003ULL + static_cast<std::uint64_t>(std::llround(c / (2 * kCoplanar)));
  const int ux = axis == 0 ? 1 : 0, uy = axis == 2 ? 1 : 2;
  HoleEntry e{pi, axis, {1e300, 1e300, -1e300, -1e300}, 0};
  for (int v : p.loops[0]) {
    const Vec& q = points[static_cast<std::size_t>(v)];
    e.box = {std::min(e.box[0], q[ux]), std::min(e.box[1], q[uy]), std::max(e.box[2], q[ux]),
             std::max(e.box[3], q[uy])};
  }
  e.area = (e.box[2] - e.box[0]) * (e.box[3] - e.box[1]);
  return e;
}

// The hole's box lies within the outer entry's box.
bool boxWithin(const std::array<double, 4>& b, const HoleEntry& outer) {
  return !(b[0] < outer.box[0] - kSamePoint || b[1] < outer.box[1] - kSamePoint ||
           b[2] > outer.box[2] + kSamePoint || b[3] > outer.box[3] + kSamePoint);
}

// The hole loop lies inside the face's outline and not only on its border.
bool loopInside(const std::vector<int>& hole, const InputPlane& face, int axis,
                const std::vector<Vec>& points) {
  bool inside = true, strictly = false;
  for (int v : hole) {
    const int where = whereIn(face.loops[0], points, axis, points[static_cast<std::size_t>(v)]);
    if (where < 0) inside = false;
    if (where > 0) strictly = true;
  }
  return inside && strictly;
}

// Joins each one-loop plane of a coplanar group to the smallest clearly
// larger plane of the group around it; the planes joined go to `absorbed`.
void attachHolesOfGroup(std::vector<HoleEntry>& group, std::vector<InputPlane>& planes,
                        const std::vector<Vec>& points, std::unordered_set<int>& absorbed) {
  std::sort(group.begin(), group.end(),
            [](const HoleEntry& a, const HoleEntry& b) { return a.area < b.area; });
  for (std::size_t i = 0; i < group.size(); ++i) {
    InputPlane& hole = planes[static_cast<std::size_t>(group[i].plane)];
    if (hole.loops.size() != 1) continue;
    // A face around a hole has the clearly larger box (not a neighbour
    // of the same size with rounded corners).
    const auto larger =
        std::upper_bound(group.begin() + static_cast<std::ptrdiff_t>(i), group.end(),
                         group[i].area * 1.001,
                         [](double area, const HoleEntry& e) { return area < e.area; });
    for (auto j = larger; j != group.end(); ++j) {
      const HoleEntry& outer = *j;
      if (absorbed.count(outer.plane) != 0 || !boxWithin(group[i].box, outer)) continue;
      InputPlane& face = planes[static_cast<std::size_t>(outer.plane)];
      if (!loopInside(hole.loops[0], face, outer.axis, points)) continue;
      face.loops.push_back(hole.loops[0]);
      face.edges.insert(face.edges.end(), hole.edges.begin(), hole.edges.end());
      absorbed.insert(group[i].plane);
      break;
    }
  }
}

// The cut writes the holes of a face as planes of their own: a one-loop
// plane lying inside the outline of a coplanar plane of the same operand
// becomes a hole of the smallest such plane.
void attachHoles(Operand& op, std::vector<InputPlane>& planes) {
  const auto& points = op.vertices.points;
  std::unordered_map<std::uint64_t, std::vector<HoleEntry>> groups;
  for (int pi : op.planes) {
    std::uint64_t key = 0;
    const HoleEntry e = holeEntryOf(pi, planes[static_cast<std::size_t>(pi)], points, key);
    groups[key].push_back(e);
  }
  std::unordered_set<int> absorbed;
  for (auto& [key, group] : groups)
    if (group.size() >= 2) attachHolesOfGroup(group, planes, points, absorbed);
  std::erase_if(op.planes, [&](int pi) { return absorbed.count(pi) != 0; });
}

// Calls visit(a, b) for each edge a-b of the operand's loops, in order.
template <typename Visit>
void forEachLoopEdge(const Operand& op, const std::vector<InputPlane>& planes, Visit visit) {
  for (int pi : op.planes)
    for (const auto& loop : planes[static_cast<std::size_t>(pi)].loops)
      for (std::size_t i = 0; i < loop.size(); ++i) visit(loop[i], loop[(i + 1) % loop.size()]);
}

// The vertices of an operand in cubic cells of one size: finds the vertices
// that lie on an edge without testing them all.
class VertexGrid {
 public:
  VertexGrid(const std::vector<Vec>& points, double cell) : points_(points), cell_(cell) {
    for (std::size_t v = 0; v < points.size(); ++v)
      cells_[VertexSet::cellOf(points[v], cell)].push_back(static_cast<int>(v));
  }

  // Appends the vertices lying strictly inside the edge a-b to `out`, in
  // order from a.
  void appendInside(int a, int b, std::vector<int>& out) {
    const Vec& u = points_[static_cast<std::size_t>(a)];
    const Vec d = points_[static_cast<std::size_t>(b)] - u;
    const double length = norm(d);
    gatherAlong(u, d, length);
    inside_.clear();
    for (int v : candidates_) {
      if (v == a || v == b) continue;
      const Vec& p = points_[static_cast<std::size_t>(v)];
      const double t = dot(p - u, d) / (length * length);
      if (t <= 0 || t >= 1) continue;
      if (VertexSet::same(u + t * d, p)) inside_.emplace_back(t, v);
    }
    std::sort(inside_.begin(), inside_.end());
    for (const auto& [t, v] : inside_) out.push_back(v);
  }

 private:
  // The vertices of the cells along u + t d (0 <= t <= 1) and of their
  // neighbours, each once, ascending.
  void gatherAlong(const Vec& u, const Vec& d, double length) {
    const int steps = static_cast<int>(std::ceil(length / cell_)) + 1;
    candidates_.clear();
    for (int k = 0; k <= steps; ++k)
      gatherAround(VertexSet::cellOf(u + (static_cast<double>(k) / steps) * d, cell_));
    std::sort(candidates_.begin(), candidates_.end());
    candidates_.erase(std::unique(candidates_.begin(), candidates_.end()), candidates_.end());
  }

  void gatherAround(const VertexSet::Cell& c) {
    for (int dx = -1; dx <= 1; ++dx)
      for (int dy = -1; dy <= 1; ++dy)
        for (int dz = -1; dz <= 1; ++dz) {
          const auto it = cells_.find(VertexSet::Cell{c[0] + dx, c[1] + dy, c[2] + dz});
          if (it != cells_.end())
            candidates_.insert(candidates_.end(), it->second.begin(), it->second.end());
        }
  }

  const std::vector<Vec>& points_;
  double cell_;
  std::unordered_map<VertexSet::Cell, std::vector<int>, VertexSet::CellHash> cells_;
  std::vector<int> candidates_;
  std::vector<std::pair<double, int>> inside_;
};

// Splits every loop edge of the operand at the operand's vertices that lie
// on it (T-junctions).
void splitAtVertices(Operand& op, std::vector<InputPlane>& planes) {
  // An edge met by its reverse in another face has no vertex on it.
  const auto key = [](int a, int b) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(a)) << 32) |
           static_cast<std::uint32_t>(b);
  };
  std::unordered_set<std::uint64_t> directed;
  forEachLoopEdge(op, planes, [&](int a, int b) { directed.insert(key(a, b)); });
  const auto twinned = [&](int a, int b) { return directed.count(key(b, a)) != 0; };
  bool any = false;
  forEachLoopEdge(op, planes, [&](int a, int b) {
    if (!twinned(a, b)) any = true;
  });
  if (!any) return;

  // Cells of the mean edge length.
  const auto& points = op.vertices.points;
  double total = 0;
  int count = 0;
  forEachLoopEdge(op, planes, [&](int a, int b) {
    total += norm(points[static_cast<std::size_t>(b)] - points[static_cast<std::size_t>(a)]);
    ++count;
  });
  VertexGrid grid(points, std::max(total / std::max(count, 1), 1e-3));

  for (int pi : op.planes)
    for (auto& loop : planes[static_cast<std::size_t>(pi)].loops) {
      std::vector<int> split;
      for (std::size_t i = 0; i < loop.size(); ++i) {
        const int a = loop[i], b = loop[(i + 1) % loop.size()];
        split.push_back(a);
        if (!twinned(a, b)) grid.appendInside(a, b, split);
      }
      loop = std::move(split);
    }
}

// Triangles of one plane face with its holes, as vertex numbers; false when
// its loops cross.
using Triangle = std::array<std::size_t, 3>;

struct VertexInfo {
  int vertex = -1;  // vertex number of the operand
};
struct FaceInfo {
  int nesting = -1;
  bool inDomain() const { return nesting % 2 == 1; }
};
using Inexact = CGAL::Exact_predicates_inexact_constructions_kernel;
using Cdt = CGAL::Constrained_Delaunay_triangulation_2<
    Inexact,
    CGAL::Triangulation_data_structure_2<
        CGAL::Triangulation_vertex_base_with_info_2<VertexInfo, Inexact>,
        CGAL::Constrained_triangulation_face_base_2<
            Inexact, CGAL::Triangulation_face_base_with_info_2<FaceInfo, Inexact>>>,
    CGAL::No_constraint_intersection_requiring_constructions_tag>;

void markNesting(Cdt& cdt, Cdt::Face_handle start, int level, std::list<Cdt::Edge>& border) {
  if (start->info().nesting != -1) return;
  std::list<Cdt::Face_handle> queue{start};
  while (!queue.empty()) {
    const Cdt::Face_handle f = queue.front();
    queue.pop_front();
    if (f->info().nesting != -1) continue;
    f->info().nesting = level;
    for (int i = 0; i < 3; ++i) {
      const Cdt::Edge e(f, i);
      const Cdt::Face_handle n = f->neighbor(i);
      if (n->info().nesting != -1) continue;
      if (cdt.is_constrained(e))
        border.push_back(e);
      else
        queue.push_back(n);
    }
  }
}

// The fan of a single strictly convex loop; false (nothing added) when the
// loop is not strictly convex.
template <typename Flat>
bool convexFan(const std::vector<int>& loop, Flat flat, std::vector<Triangle>& out) {
  const std::size_t n = loop.size();
  int sign = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const auto a = flat(loop[i]), b = flat(loop[(i + 1) % n]), c = flat(loop[(i + 2) % n]);
    const double turn = (b[0] - a[0]) * (c[1] - b[1]) - (b[1] - a[1]) * (c[0] - b[0]);
    const double scale = std::abs(b[0] - a[0]) + std::abs(b[1] - a[1]) + std::abs(c[0] - b[0]) +
                         std::abs(c[1] - b[1]);
    if (std::abs(turn) <= 1e-9 * scale * scale) return false;
    const int s = turn > 0 ? 1 : -1;
    if (sign != 0 && s != sign) return false;
    sign = s;
  }
  for (std::size_t i = 1; i + 1 < n; ++i)
    out.push_back({static_cast<std::size_t>(loop[0]), static_cast<std::size_t>(loop[i]),
                   static_cast<std::size_t>(loop[i + 1])});
  return true;
}

bool triangulate(const InputPlane& p, const std::vector<Vec>& points, std::vector<Triangle>& out) {
  const int axis = dominantAxis(p.normal);
  const int ux = axis == 0 ? 1 : 0, uy = axis == 2 ? 1 : 2;
  const auto flat = [&](int v) {
    const Vec& q = points[static_cast<std::size_t>(v)];
    return std::array<double, 2>{q[ux], q[uy]};
  };
  if (p.loops.size() == 1 && convexFan(p.loops[0], flat, out)) return true;
  Cdt cdt;
  for (const auto& loop : p.loops) {
    std::vector<Cdt::Vertex_handle> handles;
    for (int v : loop) {
      const auto q = flat(v);
      const Cdt::Vertex_handle h = cdt.insert(Inexact::Point_2(q[0], q[1]));
      if (h->info().vertex != -1 && h->info().vertex != v) return false;  // two points on one
      h->info().vertex = v;
      handles.push_back(h);
    }
    for (std::size_t i = 0; i < handles.size(); ++i)
      cdt.insert_constraint(handles[i], handles[(i + 1) % handles.size()]);
  }
  std::list<Cdt::Edge> border;
  markNesting(cdt, cdt.infinite_face(), 0, border);
  while (!border.empty()) {
    const Cdt::Edge e = border.front();
    border.pop_front();
    const Cdt::Face_handle n = e.first->neighbor(e.second);
    if (n->info().nesting == -1) markNesting(cdt, n, e.first->info().nesting + 1, border);
  }
  for (auto f = cdt.finite_faces_begin(); f != cdt.finite_faces_end(); ++f) {
    if (!f->info().inDomain()) continue;
    Triangle t{};
    for (int i = 0; i < 3; ++i) {
      if (f->vertex(i)->info().vertex < 0) return false;  // a crossing made a point
      t[static_cast<std::size_t>(i)] = static_cast<std::size_t>(f->vertex(i)->info().vertex);
    }
    out.push_back(t);
  }
  return true;
}

// Turns the triangles of a soup so that neighbours agree; false when an
// edge has more than two triangles or no consistent orientation exists.
bool orientSoup(std::vector<Triangle>& triangles) {
  const auto key = [](std::size_t a, std::size_t b) {
    return (static_cast<std::uint64_t>(std::min(a, b)) << 32) | std::max(a, b);
  };
  std::unordered_map<std::uint64_t, std::array<std::int64_t, 2>> sides;
  sides.reserve(triangles.size() * 2);
  for (std::size_t t = 0; t < triangles.size(); ++t)
    for (int k = 0; k < 3; ++k) {
      const Triangle& tri = triangles[t];
      auto [it, fresh] = sides.try_emplace(key(tri[static_cast<std::size_t>(k)], tri[static_cast<std::size_t>((k + 1) % 3)]),
                                           std::array<std::int64_t, 2>{-1, -1});
      auto& pair = it->second;
      if (pair[0] == -1) pair[0] = static_cast<std::int64_t>(t);
      else if (pair[1] == -1) pair[1] = static_cast<std::int64_t>(t);
      else return false;
    }
  // Runs a-b in the triangle's own order?
  const auto runs = [](const Triangle& tri, std::size_t a, std::size_t b) {
    return (tri[0] == a && tri[1] == b) || (tri[1] == a && tri[2] == b) || (tri[2] == a && tri[0] == b);
  };
  std::vector<signed char> flip(triangles.size(), -1);
  std::vector<std::size_t> queue;
  for (std::size_t start = 0; start < triangles.size(); ++start) {
    if (flip[start] != -1) continue;
    flip[start] = 0;
    queue.assign(1, start);
    while (!queue.empty()) {
      const std::size_t t = queue.back();
      queue.pop_back();
      const Triangle& tri = triangles[t];
      for (int k = 0; k < 3; ++k) {
        const std::size_t a = tri[static_cast<std::size_t>(k)], b = tri[static_cast<std::size_t>((k + 1) % 3)];
        const auto& pair = sides.find(key(a, b))->second;
        const std::int64_t other = pair[0] == static_cast<std::int64_t>(t) ? pair[1] : pair[0];
        if (other < 0) continue;
        const auto u = static_cast<std::size_t>(other);
        const signed char wanted = static_cast<signed char>(flip[t] ^ (runs(triangles[u], a, b) ? 1 : 0));
        if (flip[u] == -1) {
          flip[u] = wanted;
          queue.push_back(u);
        } else if (flip[u] != wanted) {
          return false;
        }
      }
    }
  }
  for (std::size_t t = 0; t < triangles.size(); ++t)
    if (flip[t] == 1) std::swap(triangles[t][1], triangles[t][2]);
  return true;
}

// The closed, self-intersection-free mesh of one operand, bounding its
// volume outward, each face with its input plane in "f:plane".
std::optional<Mesh> meshOf(const Operand& op, const std::vector<InputPlane>& planes) {
  std::vector<Triangle> triangles;
  std::vector<int> planeOf;
  for (int pi : op.planes) {
    const std::size_t before = triangles.size();
    if (!triangulate(planes[static_cast<std::size_t>(pi)], op.vertices.points, triangles))
      return std::nullopt;
    planeOf.resize(triangles.size(), pi);
    if (triangles.size() == before) return std::nullopt;
  }
  std::vector<Exact::Point_3> points;
  points.reserve(op.vertices.points.size());
  for (const Vec& p : op.vertices.points) points.emplace_back(p[0], p[1], p[2]);
  if (!orientSoup(triangles)) return std::nullopt;
  Mesh mesh;
  for (const auto& p : points) mesh.add_vertex(p);
  auto planeMap = mesh.add_property_map<FaceIndex, int>("f:plane", -1).first;
  for (std::size_t i = 0; i < triangles.size(); ++i) {
    const Triangle& t = triangles[i];
    const FaceIndex f = mesh.add_face(VertexIndex(static_cast<Mesh::size_type>(t[0])),
                                      VertexIndex(static_cast<Mesh::size_type>(t[1])),
                                      VertexIndex(static_cast<Mesh::size_type>(t[2])));
    if (f == Mesh::null_face()) return std::nullopt;
    planeMap[f] = planeOf[i];
  }
  if (!CGAL::is_closed(mesh) || PMP::does_self_intersect(mesh)) return std::nullopt;
  // Voids come reversed in the files. One closed shell free of
  // self-intersections bounds its volume once turned outward; nested shells
  // are oriented and checked by CGAL.
  if (PMP::connected_components(mesh, mesh.add_property_map<FaceIndex, std::size_t>("f:cc").first) == 1) {
    if (!PMP::is_outward_oriented(mesh)) PMP::reverse_face_orientations(mesh);
    return mesh;
  }
  PMP::orient_to_bound_a_volume(mesh);
  if (!PMP::does_bound_a_volume(mesh)) return std::nullopt;
  return mesh;
}

// Carries each face's input plane through the corefinement and into the
// result meshes.
class PlaneVisitor : public PMP::Corefinement::Default_visitor<Mesh> {
 public:
  void before_subface_creations(FaceIndex f, Mesh& m) { current_ = of(m)[f]; }
  void after_subface_created(FaceIndex f, Mesh& m) { of(m)[f] = current_; }
  void after_face_copy(FaceIndex f, const Mesh& from, FaceIndex g, Mesh& to) { of(to)[g] = of(from)[f]; }

 private:
  static Mesh::Property_map<FaceIndex, int> of(const Mesh& m) {
    auto map = m.property_map<FaceIndex, int>("f:plane");
    if (map.second) return map.first;
    return const_cast<Mesh&>(m).add_property_map<FaceIndex, int>("f:plane", -1).first;
  }
  int current_ = -1;
};

// The result of code on A and B (B − A for subtraction); nullopt on failure.
std::optional<Mesh> combine(Mesh& a, Mesh& b, short code) {
  PlaneVisitor visitor;
  const auto withPlanes = PMP::parameters::visitor(visitor);
  Mesh out;
  out.add_property_map<FaceIndex, int>("f:plane", -1);
  bool ok = false;
  switch (code) {
    case cmd::BoolCommon:
      ok = PMP::corefine_and_compute_intersection(a, b, out, withPlanes);
      break;
    case cmd::BoolMerge:
      ok = PMP::corefine_and_compute_union(a, b, out, withPlanes);
      break;
    case cmd::BoolCut: {
      Mesh aOnly, bOnly;
      aOnly.add_property_map<FaceIndex, int>("f:plane", -1);
      bOnly.add_property_map<FaceIndex, int>("f:plane", -1);
      if (!PMP::corefine_and_compute_difference(a, b, aOnly, withPlanes) ||
          !PMP::corefine_and_compute_difference(b, a, bOnly, withPlanes))
        return std::nullopt;
      if (aOnly.is_empty()) return bOnly;
      if (bOnly.is_empty()) return aOnly;
      ok = PMP::corefine_and_compute_union(aOnly, bOnly, out, withPlanes);
      break;
    }
    default:
      ok = PMP::corefine_and_compute_difference(b, a, out, withPlanes);
      break;
  }
  if (!ok) return std::nullopt;
  return out;
}

// A face of the result: its outer contour first, then holes (vertices of the
// result mesh), its input plane and, per contour edge, the look.
struct ResultFace {
  int plane = -1;
  std::vector<std::vector<VertexIndex>> loops;
  std::vector<std::vector<EdgeLook>> looks;
};

Vec pointOf(const Mesh& m, VertexIndex v) {
  const auto& p = m.point(v);
  return {CGAL::to_double(p.x()), CGAL::to_double(p.y()), CGAL::to_double(p.z())};
}

// The enclosed volume, from the points rounded to doubles.
double volumeOf(const Mesh& m) {
  double sum = 0;
  for (FaceIndex f : m.faces()) {
    const HalfedgeIndex h = m.halfedge(f);
    sum += dot(pointOf(m, m.source(h)), cross(pointOf(m, m.target(h)), pointOf(m, m.target(m.next(h)))));
  }
  return sum / 6.0;
}

int findRoot(std::vector<int>& parent, int x) {
  while (parent[static_cast<std::size_t>(x)] != x) {
    parent[static_cast<std::size_t>(x)] = parent[static_cast<std::size_t>(parent[static_cast<std::size_t>(x)])];
    x = parent[static_cast<std::size_t>(x)];
  }
  return x;
}

// Distance-free test: the segment a-b lies on the input edge.
bool liesOn(const Vec& a, const Vec& b, const InputEdge& e) {
  const Vec d = e.to - e.from;
  const double length2 = dot(d, d);
  if (length2 == 0) return false;
  for (const Vec* p : {&a, &b}) {
    const double t = dot(*p - e.from, d) / length2;
    if (t < -1e-9 || t > 1 + 1e-9) return false;
    if (norm(e.from + t * d - *p) > 2 * kSamePoint) return false;
  }
  return true;
}

// Each result face's normal (unnormalised) and input plane.
void faceNormalsAndPlanes(const Mesh& m, const std::vector<InputPlane>& planes,
                          std::vector<Vec>& normals, std::vector<int>& planeOf) {
  const auto planeMap = m.property_map<FaceIndex, int>("f:plane").first;
  for (FaceIndex f : m.faces()) {
    const HalfedgeIndex h = m.halfedge(f);
    const Vec p0 = pointOf(m, m.source(h)), p1 = pointOf(m, m.target(h)),
              p2 = pointOf(m, m.target(m.next(h)));
    normals[f] = cross(p1 - p0, p2 - p0);
    int p = planeMap[f];
    if (p < 0 || p >= static_cast<int>(planes.size())) p = 0;
    planeOf[f] = p;
  }
}

// The group of each result face: neighbours join when they come from one
// input plane or their input planes coincide along their normals.
std::vector<int> coplanarGroups(const Mesh& m, const std::vector<InputPlane>& planes,
                                const std::vector<Vec>& normals, const std::vector<int>& planeOf) {
  // Oriented plane coefficients of an input plane along a face normal.
  const auto oriented = [&](int p, const Vec& n) {
    const InputPlane& ip = planes[static_cast<std::size_t>(p)];
    const double s = dot(ip.normal, n) >= 0 ? 1.0 : -1.0;
    return std::array<double, 4>{s * ip.normal[0], s * ip.normal[1], s * ip.normal[2], s * ip.d};
  };
  const std::size_t count = m.number_of_faces();
  std::vector<int> parent(count);
  std::iota(parent.begin(), parent.end(), 0);
  for (auto e : m.edges()) {
    const HalfedgeIndex h = m.halfedge(e);
    const FaceIndex f = m.face(h), g = m.face(m.opposite(h));
    if (f == Mesh::null_face() || g == Mesh::null_face()) continue;
    bool join = planeOf[f] == planeOf[g];
    if (!join && dot(normals[f], normals[g]) > 0) {
      const auto a = oriented(planeOf[f], normals[f]), b = oriented(planeOf[g], normals[g]);
      join = std::abs(a[0] - b[0]) <= kCoplanar && std::abs(a[1] - b[1]) <= kCoplanar &&
             std::abs(a[2] - b[2]) <= kCoplanar && std::abs(a[3] - b[3]) <= kCoplanar;
    }
    if (join) parent[static_cast<std::size_t>(findRoot(parent, static_cast<int>(f.idx())))] =
        findRoot(parent, static_cast<int>(g.idx()));
  }
  std::vector<int> group(count);
  for (std::size_t f = 0; f < count; ++f) group[f] = findRoot(parent, static_cast<int>(f));
  return group;
}

// The input plane whose look each group takes; B's where A's and B's merge.
std::unordered_map<int, int> planeOfGroups(const std::vector<int>& group,
                                           const std::vector<int>& planeOf,
                                           const std::vector<InputPlane>& planes) {
  std::unordered_map<int, int> planeOfGroup;
  for (std::size_t f = 0; f < group.size(); ++f) {
    const auto [it, fresh] = planeOfGroup.emplace(group[f], planeOf[f]);
    if (!fresh && planes[static_cast<std::size_t>(planeOf[f])].operand >
                      planes[static_cast<std::size_t>(it->second)].operand)
      it->second = planeOf[f];
  }
  return planeOfGroup;
}

// The look of the input plane's edge the segment a-b lies on; the plane's
// first edge's where none does.
EdgeLook lookAlong(const InputPlane& ip, const Vec& a, const Vec& b) {
  for (const InputEdge& e : ip.edges)
    if (liesOn(a, b, e)) return e.look;
  return ip.edges.empty() ? EdgeLook{} : ip.edges.front().look;
}

// The contours of the face groups of a result mesh: rings of border
// halfedges and the vertices kept on them.
class GroupBorders {
 public:
  GroupBorders(const Mesh& m, const std::vector<int>& group) : m_(m), group_(group) {}

  int groupOf(HalfedgeIndex h) const {
    const FaceIndex f = m_.face(h);
    return f == Mesh::null_face() ? -1 : group_[f];
  }
  bool onBorder(HalfedgeIndex h) const {
    return m_.face(h) != Mesh::null_face() && groupOf(h) != groupOf(m_.opposite(h));
  }
  // A vertex stays unless exactly two faces meet there and run straight
  // through it.
  bool dropped(HalfedgeIndex in, HalfedgeIndex out) const {
    const VertexIndex v = m_.target(in);
    if (!CGAL::collinear(m_.point(m_.source(in)), m_.point(v), m_.point(m_.target(out))))
      return false;
    std::array<int, 3> seen{-1, -1, -1};
    int n = 0;
    for (HalfedgeIndex h : CGAL::halfedges_around_target(v, m_)) {
      const int g = groupOf(h);
      if (g < 0 || std::find(seen.begin(), seen.begin() + n, g) != seen.begin() + n) continue;
      if (n == 2) return false;
      seen[static_cast<std::size_t>(n++)] = g;
    }
    return n == 2;
  }
  // The ring of border halfedges from `start` around its group, each marked
  // done; false when it does not close.
  bool ringFrom(HalfedgeIndex start, std::vector<char>& done,
                std::vector<HalfedgeIndex>& ring) const {
    HalfedgeIndex h = start;
    do {
      done[h] = 1;
      ring.push_back(h);
      HalfedgeIndex n = m_.next(h);
      while (!onBorder(n)) n = m_.next(m_.opposite(n));
      h = n;
    } while (h != start && ring.size() <= m_.number_of_halfedges());
    return h == start;
  }
  // The kept vertices of a ring with the look of the edge each begins;
  // false when fewer than three are kept.
  bool contourOf(const std::vector<HalfedgeIndex>& ring, const std::vector<InputPlane>& planes,
                 const std::vector<int>& planeOf, std::vector<VertexIndex>& loop,
                 std::vector<EdgeLook>& looks) const {
    const std::size_t n = ring.size();
    // Start behind a kept vertex so each kept edge begins at a kept vertex.
    std::size_t first = 0;
    while (first < n && dropped(ring[first], ring[(first + 1) % n])) ++first;
    if (first == n) return false;
    for (std::size_t k = 0; k < n; ++k) {
      const HalfedgeIndex out = ring[(first + 1 + k) % n];
      const HalfedgeIndex in = ring[(first + k) % n];
      if (dropped(in, out)) continue;
      loop.push_back(m_.source(out));
      const InputPlane& ip = planes[static_cast<std::size_t>(planeOf[m_.face(out)])];
      looks.push_back(lookAlong(ip, pointOf(m_, m_.source(out)), pointOf(m_, m_.target(out))));
    }
    return loop.size() >= 3;
  }

 private:
  const Mesh& m_;
  const std::vector<int>& group_;
};

// Swaps the face's outer contour (largest area about its plane's normal)
// to the front.
void outerContourFirst(const Mesh& m, const std::vector<InputPlane>& planes, ResultFace& face) {
  std::size_t best = 0;
  double bestArea = -1e300;
  for (std::size_t k = 0; k < face.loops.size(); ++k) {
    Vec sum{};
    const auto& loop = face.loops[k];
    for (std::size_t i = 0; i < loop.size(); ++i)
      sum = sum + cross(pointOf(m, loop[i]), pointOf(m, loop[(i + 1) % loop.size()]));
    const double area = dot(sum, planes[static_cast<std::size_t>(face.plane)].normal);
    const double signedArea = std::abs(area);
    if (signedArea > bestArea) {
      bestArea = signedArea;
      best = k;
    }
  }
  std::swap(face.loops[0], face.loops[best]);
  std::swap(face.looks[0], face.looks[best]);
}

// Faces of the result mesh; false when a contour falls apart.
bool facesOf(const Mesh& m, const std::vector<InputPlane>& planes, std::vector<ResultFace>& faces) {
  const std::size_t count = m.number_of_faces();
  std::vector<Vec> normals(count);
  std::vector<int> planeOf(count);
  faceNormalsAndPlanes(m, planes, normals, planeOf);
  const std::vector<int> group = coplanarGroups(m, planes, normals, planeOf);
  std::unordered_map<int, int> planeOfGroup = planeOfGroups(group, planeOf, planes);
  const GroupBorders borders(m, group);

  std::unordered_map<int, std::size_t> faceOfGroup;
  std::vector<char> done(m.number_of_halfedges(), 0);
  for (HalfedgeIndex start : m.halfedges()) {
    if (done[start] != 0 || !borders.onBorder(start)) continue;
    std::vector<HalfedgeIndex> ring;
    if (!borders.ringFrom(start, done, ring)) return false;
    const int g = borders.groupOf(start);
    const auto [it, fresh] = faceOfGroup.emplace(g, faces.size());
    if (fresh) faces.push_back(ResultFace{planeOfGroup[g], {}, {}});
    ResultFace& face = faces[it->second];
    std::vector<VertexIndex> loop;
    std::vector<EdgeLook> looks;
    if (!borders.contourOf(ring, planes, planeOf, loop, looks)) return false;
    face.loops.push_back(std::move(loop));
    face.looks.push_back(std::move(looks));
  }
  for (ResultFace& face : faces) outerContourFirst(m, planes, face);
  return true;
}

// B's attribute text without the items that tie it to its parts.
std::string resultAttribute(std::uint32_t record) {
  long n = static_cast<long>(record);
  if (n <= 0 || functionreadindex_short(&n) == 0 || cadindex.geometryKind == GEOMETRY_LINE)
    return {};
  readattribut();
  std::string text = attribut;
  for (const char* key : {">>s=", ">we=", ">ws=", ">wso="}) {
    for (std::size_t at; (at = qm_FindAttributeKey(text, key)) != std::string::npos;) {
      const std::size_t end = text.find(';', at);
      text.erase(at, end == std::string::npos ? std::string::npos : end - at + 1);
    }
  }
  return text;
}

// Writes the faces as surfaces and the complex solid over them.
std::int32_t writeResult(Widget widget, const Mesh& m, const std::vector<ResultFace>& faces,
                         const std::vector<InputPlane>& planes, const Operand& b) {
  const int capacity = std::min(koor_ad.upper[1], linep_ad.upper[1]);
  for (const ResultFace& face : faces) {
    int points = 0;
    for (const auto& loop : face.loops) points += static_cast<int>(loop.size()) + 1;
    if (points > kMaximalFacePoints || points > capacity) return 0;
  }
  if (faces.empty() || faces.size() > static_cast<std::size_t>(kMaximalFaces)) return 0;
  const std::string attribute = resultAttribute(b.record);
  if (attribute.size() > 1278) return 0;

  const std::uint8_t layer = zeichnung.Layer;
  zeichnung.Layer = b.layer;
  if (widget != nullptr) qmCAD_SyncEntry2Model(widget, kSyncMark);
  std::vector<std::int32_t> records(faces.size() + 1, 0);
  std::size_t written = 0;
  for (const ResultFace& face : faces) {
    const InputPlane& ip = planes[static_cast<std::size_t>(face.plane)];
    short next = 1;
    for (std::size_t k = 0; k < face.loops.size(); ++k) {
      const auto& loop = face.loops[k];
      const auto first = next;
      const auto size = static_cast<short>(loop.size());
      for (short i = 0; i < size; ++i) {
        const Vec p = pointOf(m, loop[static_cast<std::size_t>(i)]);
        workPoint(first + i) =
            ModelPoint{static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2])};
        const EdgeLook& look = face.looks[k][static_cast<std::size_t>(i)];
        WorkLine line{};
        line.startPoint = static_cast<std::int16_t>(first + i);
        line.endPoint = static_cast<std::int16_t>(i + 1 < size ? first + i + 1 : first);
        std::memcpy(line.color, k == 0 && i == 0 ? ip.lineColor : look.color, sizeof line.color);
        std::memcpy(line.secondColor, ip.fillColor, sizeof line.secondColor);
        line.opacity = 100;
        line.pen = k == 0 && i == 0 ? ip.pen : look.pen;
        line.width = look.width;
        line.lineType = look.lineType;
        line.layer = b.layer;
        workLine(first + i) = line;
      }
      next = static_cast<short>(first + size);
    }
    talvosys.pointRangeStart = talvosys.lineRangeStart = 1;
    talvosys.pointRangeEnd = talvosys.lineRangeEnd = static_cast<short>(next - 1);
    const std::string text = ip.texture.empty() ? std::string() : "txt=" + ip.texture + ";";
    const std::int32_t n =
        functionaddnewsurf_lng(3, 0, 255, text.c_str(), &linep_ad, linep, &koor_ad, koor);
    if (n == 0) break;
    records[++written] = n;
  }
  talvosys.pointRangeStart = talvosys.pointRangeEnd = 0;
  talvosys.lineRangeStart = talvosys.lineRangeEnd = 0;
  std::int32_t result = 0;
  if (written == faces.size()) {
    const ArrayDescriptor facesAd{1, sizeof(std::int32_t), {0, 0}, {0, static_cast<int>(written)},
                                  "boolean.faces"};
    result = functionaddnewksolid_lng(nullptr, &facesAd, records.data(), static_cast<short>(written),
                                      b.isVoid ? "n" : "p", 1, attribute.c_str());
  }
  if (widget != nullptr) qmCAD_SyncEntry2Model(widget, kSyncDraw);
  zeichnung.Layer = layer;
  return result;
}

}  // namespace

long functionboolsolids_lng(Widget widget, short code) {
  // Why an operation was refused, for the trace.
  const auto refused = [](const char* why) {
    ctrace(1, (std::string("functionboolsolids_lng: ") + why).c_str());
    return 0L;
  };
  if (hidden.tempObjects == nullptr || hidden.tempPlanes == nullptr || hidden.tempEdges == nullptr)
    return refused("no temporary solid set");
  try {
    std::array<Operand, 2> ops;
    std::vector<InputPlane> planes;
    if (!readOperands(ops, planes)) return refused("operands unreadable");
    for (Operand& op : ops) {
      attachHoles(op, planes);
      splitAtVertices(op, planes);
    }
    std::optional<Mesh> a = meshOf(ops[0], planes);
    if (!a) return refused("first solid not closed");
    std::optional<Mesh> b = meshOf(ops[1], planes);
    if (!b) return refused("second solid not closed");
    std::optional<Mesh> result = combine(*a, *b, code);
    if (!result || result->is_empty()) return refused("no result");
    if (volumeOf(*result) < kMinimalVolume) return refused("no volume");
    std::vector<ResultFace> faces;
    if (!facesOf(*result, planes, faces)) return refused("faces fall apart");
    const std::int32_t record = writeResult(widget, *result, faces, planes, ops[1]);
    return record != 0 ? record : refused("result not written");
  } catch (const std::exception& e) {
    return refused(e.what());
  }
}
