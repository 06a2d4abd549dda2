// The mesh optimiser of the scene generation: collects the triangles of
// one material group, merges equal vertices through a hash, orders the
// triangles by a greedy split of their bounding boxes that lowers a
// surface-area cost, smooths vertex normals within an angle and hands the
// group to the writer family of the scene language.
#include "scene_writers.h"

#include "key_groups.h"

#include "qm_error.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <list>
#include <string>
#include <utility>
#include <vector>

namespace {

using Vec = std::array<float, 3>;

constexpr float kUnbounded = 1e37F;
constexpr std::size_t kModifierSize = 256;

struct OptTriangle {
  int vert[3];
  int material;
  std::string modifier;
  std::uint8_t mark;
  // Per axis the smallest, largest and mean corner coordinate, as
  // min_vertex, max_vertex and avg_vertex give them.
  float lo[3], hi[3], mid[3];
};

struct OptGroup {
  std::vector<int> index[3];  // triangles ordered along x, y and z
  Vec min{kUnbounded, kUnbounded, kUnbounded};
  Vec max{-kUnbounded, -kUnbounded, -kUnbounded};
  float area = 0;
  int count = 0;
  bool noSplit = false;
};

struct Optimiser {
  std::vector<Vec> vtable;
  // The vertices taken since the last clearing, by value, and the number
  // of each in vtable.
  key_groups::KeyGroups<2> vert_hash;
  std::vector<int> vert_hash_index;
  std::vector<std::string> ptable;
  std::vector<OptTriangle> triangles;
  std::list<OptGroup> glist{OptGroup{}};
  std::vector<std::vector<int>> tri_index;
  std::vector<Vec> tri_normals;  // by triangle, while a group is written
  int tot_tri = 0;
  int tot_grp = 1;
  float tot_area = 0;
  Vec global_min{kUnbounded, kUnbounded, kUnbounded};
  Vec global_max{-kUnbounded, -kUnbounded, -kUnbounded};
  float orig_tpr = 0;
  float final_tpr = 0;
  float smooth_angle = 0;
  std::uint8_t quiet = 1, display = 0, bound_type = 0;
};

Optimiser opt;

Vec vect_subtr(const Vec& a, const Vec& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Vec vect_add(const Vec& a, const Vec& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
float dot_prod(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
float vect_mag(const Vec& a) { return std::sqrt(dot_prod(a, a)); }
Vec cross_prod(const Vec& a, const Vec& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
Vec vect_scale(const Vec& a, float k) { return {a[0] * k, a[1] * k, a[2] * k}; }

Vec unit(const Vec& a) {
  const float length = vect_mag(a);
  return length == 0 ? Vec{0, 0, 0} : vect_scale(a, 1 / length);
}

// Degrees between two vectors; 0 when either is zero.
float vect_angle(const Vec& a, const Vec& b) {
  const float ma = vect_mag(a), mb = vect_mag(b);
  if (ma == 0 || mb == 0) return 0;
  const float cosine = std::clamp(dot_prod(a, b) / (ma * mb), -1.0F, 1.0F);
  return std::acos(cosine) * 180.0F / 3.14159265358979F;
}

bool degen_tri(const Vec& a, const Vec& b, const Vec& c) {
  return vect_mag(cross_prod(vect_subtr(a, b), vect_subtr(a, c))) == 0;
}

float surf_area(float a, float b, float c) { return 2 * ((a + c) * b + a * c); }

const Vec& corner(const OptTriangle& t, int i) { return opt.vtable[t.vert[i]]; }

float min_vertex(const OptTriangle& t, int axis) {
  return std::min({corner(t, 0)[axis], corner(t, 1)[axis], corner(t, 2)[axis], kUnbounded});
}
float max_vertex(const OptTriangle& t, int axis) {
  return std::max({corner(t, 0)[axis], corner(t, 1)[axis], corner(t, 2)[axis], -kUnbounded});
}
float avg_vertex(const OptTriangle& t, int axis) {
  return (corner(t, 0)[axis] + corner(t, 1)[axis] + corner(t, 2)[axis]) / 3;
}

// The vertex equal to v among those taken since the hash was cleared, else
// v appended.
int vert_lookup(const Vec& v) {
  const std::uint32_t known = static_cast<std::uint32_t>(opt.vert_hash.groups());
  const std::uint32_t group =
      opt.vert_hash.find({key_groups::floatKey(v[0], v[1]), key_groups::floatKey(v[2], 0)});
  if (group < known) return opt.vert_hash_index[group];
  opt.vtable.push_back(v);
  opt.vert_hash_index.push_back(static_cast<int>(opt.vtable.size()) - 1);
  return opt.vert_hash_index.back();
}

void clear_vert_hash() {
  opt.vert_hash.clear();
  opt.vert_hash_index.clear();
}

int pal_lookup(const std::string& name) {
  const auto found = std::find(opt.ptable.begin(), opt.ptable.end(), name);
  if (found != opt.ptable.end()) return static_cast<int>(found - opt.ptable.begin());
  opt.ptable.push_back(name);
  return static_cast<int>(opt.ptable.size()) - 1;
}

void update_limits(OptGroup& g) {
  g.min = {kUnbounded, kUnbounded, kUnbounded};
  g.max = {-kUnbounded, -kUnbounded, -kUnbounded};
  for (const int t : g.index[0])
    for (int axis = 0; axis < 3; ++axis) {
      g.min[axis] = std::min(g.min[axis], opt.triangles[t].lo[axis]);
      g.max[axis] = std::max(g.max[axis], opt.triangles[t].hi[axis]);
    }
  g.count = static_cast<int>(g.index[0].size());
  g.area = g.count == 0 ? 0
                        : surf_area(g.max[0] - g.min[0], g.max[1] - g.min[1], g.max[2] - g.min[2]);
}

// Each list in ascending order of the triangles' mean along its axis,
// equal means in the order they had.
void sort_indexes(OptGroup& g) {
  std::vector<std::pair<float, std::uint32_t>> keyed;
  std::vector<int> sorted;
  for (int axis = 0; axis < 3; ++axis) {
    std::vector<int>& list = g.index[axis];
    keyed.resize(list.size());
    for (std::size_t i = 0; i < list.size(); ++i)
      keyed[i] = {opt.triangles[list[i]].mid[axis], static_cast<std::uint32_t>(i)};
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
      return a.first < b.first || (!(b.first < a.first) && a.second < b.second);
    });
    sorted.resize(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) sorted[i] = list[keyed[i].second];
    list.swap(sorted);
  }
}

struct Split {
  float cost = kUnbounded;
  std::size_t firstRight = 0;
};

// The best split of group g along `axis` under the current cost.
Split split_search(const OptGroup& g, int axis, float cost) {
  const std::vector<int>& list = g.index[axis];
  const std::size_t n = list.size();
  if (n < 2) return {};
  const int a1 = (axis + 1) % 3, a2 = (axis + 2) % 3;
  const float w = g.max[a1] - g.min[a1], h = g.max[a2] - g.min[a2];
  const auto area = [&](float length) { return 2 * (w * h + (w + h) * length); };
  const float base = cost - static_cast<float>(n) * g.area / opt.tot_area;
  const auto costOf = [&](std::size_t e, float left, float right) {
    return base + static_cast<float>(e) * area(left) / opt.tot_area +
           static_cast<float>(n - e) * area(right) / opt.tot_area + 1;
  };
  Split best;
  for (std::size_t e = 1; e < n; ++e) {
    const float left = opt.triangles[list[e - 1]].hi[axis] - g.min[axis];
    const float right = g.max[axis] - opt.triangles[list[e]].lo[axis];
    const float c = costOf(e, left, right);
    if (c < best.cost) best = {c, e};
  }
  float leftMax = -kUnbounded, rightMin = kUnbounded;
  for (std::size_t i = 0; i < n; ++i) {
    if (i < best.firstRight) leftMax = std::max(leftMax, opt.triangles[list[i]].hi[axis]);
    else rightMin = std::min(rightMin, opt.triangles[list[i]].lo[axis]);
  }
  best.cost = costOf(best.firstRight, leftMax - g.min[axis], g.max[axis] - rightMin);
  return best;
}

// Moves the triangles of g's list `axis` from `firstRight` on into a new
// group in front of glist; the new cost.
float split_group(OptGroup& g, int axis, std::size_t firstRight, float cost) {
  for (std::size_t i = 0; i < g.index[axis].size(); ++i)
    opt.triangles[g.index[axis][i]].mark = i >= firstRight ? 1 : 0;
  OptGroup right;
  const int oldCount = g.count;
  const float oldArea = g.area;
  for (int k = 0; k < 3; ++k) {
    std::vector<int> kept;
    for (const int t : g.index[k]) (opt.triangles[t].mark != 0 ? right.index[k] : kept).push_back(t);
    g.index[k] = std::move(kept);
  }
  for (const int t : right.index[0]) opt.triangles[t].mark = 0;
  update_limits(g);
  update_limits(right);
  cost = cost - static_cast<float>(oldCount) * oldArea / opt.tot_area +
         static_cast<float>(g.count) * g.area / opt.tot_area +
         static_cast<float>(right.count) * right.area / opt.tot_area + 1;
  opt.glist.push_front(std::move(right));
  ++opt.tot_grp;
  return cost;
}

void optimize_bounds() {
  const Vec extent = vect_subtr(opt.global_max, opt.global_min);
  opt.tot_area = surf_area(extent[0], extent[1], extent[2]);
  float cost = static_cast<float>(opt.tot_tri) + 1;
  opt.orig_tpr = cost;
  if (opt.tot_area > 0) {
    bool splitAny = true;
    while (splitAny) {
      splitAny = false;
      for (auto g = opt.glist.begin(); g != opt.glist.end(); ++g) {
        if (g->noSplit) continue;
        int bestAxis = -1;
        Split best;
        for (int axis = 0; axis < 3; ++axis) {
          const Split s = split_search(*g, axis, cost);
          if (s.cost < cost && s.cost < best.cost) {
            best = s;
            bestAxis = axis;
          }
        }
        if (bestAxis < 0) {
          g->noSplit = true;
          continue;
        }
        cost = split_group(*g, bestAxis, best.firstRight, cost);
        splitAny = true;
      }
    }
  }
  opt.final_tpr = cost;
}

void build_tri_index() {
  opt.tri_index.assign(opt.vtable.size(), {});
  for (std::size_t t = 0; t < opt.triangles.size(); ++t)
    for (const int v : opt.triangles[t].vert) opt.tri_index[v].push_back(static_cast<int>(t));
}

void dump_tri_index() { opt.tri_index.clear(); }

Vec tri_normal(const OptTriangle& t) {
  return unit(cross_prod(vect_subtr(corner(t, 2), corner(t, 0)),
                         vect_subtr(corner(t, 1), corner(t, 0))));
}

void build_tri_normals() {
  opt.tri_normals.resize(opt.triangles.size());
  for (std::size_t t = 0; t < opt.triangles.size(); ++t)
    opt.tri_normals[t] = tri_normal(opt.triangles[t]);
}

// The normal at vertex v of triangle t: the normals of the triangles at v
// within the smoothing angle of t's, summed and made unit.
Vec vert_normal(int t, int v) {
  const Vec& own = opt.tri_normals[static_cast<std::size_t>(t)];
  Vec sum{0, 0, 0};
  for (const int other : opt.tri_index[v]) {
    const Vec& n = opt.tri_normals[static_cast<std::size_t>(other)];
    if (vect_angle(own, n) < opt.smooth_angle) sum = vect_add(sum, n);
  }
  return unit(sum);
}

void reset_collection() {
  opt.triangles.clear();
  opt.glist.assign(1, OptGroup{});
  dump_tri_index();
  opt.tot_tri = 0;
  opt.ptable.clear();
  opt.vtable.clear();
  clear_vert_hash();
  opt.tri_normals.clear();
  opt.tot_area = 0;
  opt.tot_grp = 1;
  opt.global_min = {kUnbounded, kUnbounded, kUnbounded};
  opt.global_max = {-kUnbounded, -kUnbounded, -kUnbounded};
}

}  // namespace

void opt_init(int vertexCapacity, float smoothingAngle) {
  opt = Optimiser{};
  opt.quiet = 1;
  opt.smooth_angle = smoothingAngle;
  opt.vtable.reserve(static_cast<std::size_t>(std::max(vertexCapacity, 0)));
  opt.ptable.reserve(32);
}

int opt_add_tri2(float x1, float y1, float z1, float x2, float y2, float z2, float x3, float y3,
                 float z3, const char* modifier, const char* material) {
  const Vec a{x1, y1, z1}, b{x2, y2, z2}, c{x3, y3, z3};
  if (degen_tri(a, b, c)) return -1;
  OptTriangle t{};
  t.vert[0] = vert_lookup(a);
  t.vert[1] = vert_lookup(b);
  t.vert[2] = vert_lookup(c);
  for (int axis = 0; axis < 3; ++axis) {
    t.lo[axis] = min_vertex(t, axis);
    t.hi[axis] = max_vertex(t, axis);
    t.mid[axis] = avg_vertex(t, axis);
  }
  t.modifier = std::string(modifier != nullptr ? modifier : "").substr(0, kModifierSize - 1);
  t.material = pal_lookup(material != nullptr ? material : "");
  opt.triangles.push_back(std::move(t));
  const int n = static_cast<int>(opt.triangles.size()) - 1;
  for (auto& list : opt.glist.front().index) list.push_back(n);
  for (const Vec* p : {&a, &b, &c})
    for (int axis = 0; axis < 3; ++axis) {
      opt.global_min[axis] = std::min(opt.global_min[axis], (*p)[axis]);
      opt.global_max[axis] = std::max(opt.global_max[axis], (*p)[axis]);
    }
  ++opt.tot_tri;
  return 0;
}

void opt_write_dkb() {
  build_tri_index();
  clear_vert_hash();
  OptGroup& first = opt.glist.front();
  sort_indexes(first);
  update_limits(first);
  optimize_bounds();
}

void write_dkb(std::FILE* out, short mode) {
  const SceneWriterFamily* family = sceneWriterFamily(mode);
  if (family == nullptr || opt.triangles.empty()) return;
  if (opt.tri_index.size() != opt.vtable.size()) build_tri_index();
  build_tri_normals();
  const OptGroup& head = opt.glist.front();
  const int firstTriangle = head.index[0].empty() ? 0 : head.index[0].front();
  const char* material = opt.ptable[opt.triangles[firstTriangle].material].c_str();
  const bool indexed = mode != SCENE_RENDERER;
  family->beginUnion(out, sceneGroupNumber, material);
  if (indexed) {
    family->beginSetPoint(out);
    for (std::size_t v = 0; v < opt.vtable.size(); ++v) {
      const int user = opt.tri_index[v].empty() ? -1 : opt.tri_index[v].front();
      const Vec normal = user < 0 ? Vec{0, 0, 0} : vert_normal(user, static_cast<int>(v));
      family->setPoint(out, opt.vtable[v].data(), normal.data(), sceneGroupNumber,
                       static_cast<int>(v));
    }
    family->endSetPoint(out);
    if (family->beginSetObject != nullptr) family->beginSetObject(out, material, "");
  }
  const bool smooth = opt.smooth_angle > 0;
  for (const OptGroup& g : opt.glist) {
    for (const int n : g.index[0]) {
      const OptTriangle& t = opt.triangles[n];
      const char* name = opt.ptable[t.material].c_str();
      if (indexed) {
        family->indexedTriangle(out, sceneGroupNumber, t.vert[0], t.vert[1], t.vert[2], name,
                                t.modifier.c_str());
      } else if (smooth) {
        const Vec n0 = vert_normal(n, t.vert[0]), n1 = vert_normal(n, t.vert[1]),
                  n2 = vert_normal(n, t.vert[2]);
        family->smoothTriangle(out, corner(t, 0).data(), n0.data(), corner(t, 1).data(),
                               n1.data(), corner(t, 2).data(), n2.data(), name,
                               t.modifier.c_str());
      } else {
        family->triangle(out, corner(t, 0).data(), corner(t, 1).data(), corner(t, 2).data(), name,
                         t.modifier.c_str());
      }
    }
  }
  if (family->endSetObject != nullptr) family->endSetObject(out);
  family->endUnion(out);
  reset_collection();
  ++sceneGroupNumber;
}

void opt_free_memory() { opt = Optimiser{}; }

int opt_triangle_count() { return opt.tot_tri; }
int opt_group_count() { return opt.tot_grp; }
int opt_vertex_count() { return static_cast<int>(opt.vtable.size()); }
float opt_original_cost() { return opt.orig_tpr; }
float opt_final_cost() { return opt.final_tpr; }
