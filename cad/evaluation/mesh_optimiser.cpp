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
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace {

using Vec = std::array<float, 3>;

// Start value of the minimum and maximum searches and of a split's cost: an empty box has min
// above max, so the first real coordinate replaces both.
constexpr float kUnbounded = 1e37F;
// Modifier texts are cut to one character less than this, 255.
constexpr std::size_t kModifierSize = 256;

// Corners and material are numbers into vtable and ptable, not values. The extents are stored so
// that sorting and splitting need not go back to the vertices.
struct OptTriangle {
  int vert[3];
  int material;
  std::string modifier;
  // Per axis the smallest, largest and mean corner coordinate, as
  // min_vertex, max_vertex and avg_vertex give them.
  float lo[3], hi[3], mid[3];
};

// A triangle's extent along one axis.
struct Span {
  float lo, hi;
};

// The three lists hold the same triangles in different orders, and spans[k][i] belongs to
// index[k][i], so both must be moved together. The spans are filled by sort_indexes; min, max,
// area and count hold good after update_limits.
struct OptGroup {
  std::vector<int> index[3];  // triangles ordered along x, y and z
  std::vector<Span> spans[3];  // by list position: the extent along that list's axis
  Vec min{kUnbounded, kUnbounded, kUnbounded};
  Vec max{-kUnbounded, -kUnbounded, -kUnbounded};
  float area = 0;
  int count = 0;
  bool noSplit = false;
};

// The state of one material group: opt_add_tri2 fills it, opt_write_dkb splits it, write_dkb
// writes and empties it.
struct Optimiser {
  std::vector<Vec> vtable;
  // The vertices taken since the last clearing, by value, and the number
  // of each in vtable.
  key_groups::KeyGroups<2> vert_hash;
  // Runs parallel to the groups of vert_hash. The two numberings differ once the hash is cleared
  // while vtable stays: with 100 vertices kept, the next new one is group 0 but vertex 100.
  std::vector<int> vert_hash_index;
  std::vector<std::string> ptable;
  std::vector<OptTriangle> triangles;
  std::vector<std::uint8_t> marks;  // by triangle, while a group is split
  // A list, because split_group adds groups at the front while optimize_bounds holds an iterator
  // and a reference into it. One empty group is there from the start to receive triangles.
  std::list<OptGroup> glist{OptGroup{}};
  // The triangles at each vertex, ascending: those of vertex v from
  // tri_start[v] to tri_start[v + 1] in tri_members.
  std::vector<int> tri_start;
  std::vector<int> tri_members;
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

// A zero vector stays zero instead of being divided by its length.
Vec unit(const Vec& a) {
  const float length = vect_mag(a);
  return length == 0 ? Vec{0, 0, 0} : vect_scale(a, 1 / length);
}

// Degrees between two vectors; 0 when either is zero.
float vect_angle(const Vec& a, const Vec& b) {
  const float ma = vect_mag(a), mb = vect_mag(b);
  if (ma == 0 || mb == 0) return 0;
  // Rounding can push the quotient just past 1 or -1, where acos would give NaN.
  const float cosine = std::clamp(dot_prod(a, b) / (ma * mb), -1.0F, 1.0F);
  return std::acos(cosine) * 180.0F / 3.14159265358979F;
}

// The cross product's length is twice the area, so it vanishes when corners coincide or lie on a
// line, as (0,0,0), (1,1,1), (2,2,2) do. The test is for exactly zero; a very thin triangle with a
// computed area above it passes.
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
  // Counted before find(), which makes a group for an unknown key: a result below this number
  // means the vertex was already there.
  const std::uint32_t known = static_cast<std::uint32_t>(opt.vert_hash.groups());
  const std::uint32_t group =
      opt.vert_hash.find({key_groups::floatKey(v[0], v[1]), key_groups::floatKey(v[2], 0)});
  if (group < known) return opt.vert_hash_index[group];
  opt.vtable.push_back(v);
  // Must be pushed with each new group, so that the entry lands at that group's number.
  opt.vert_hash_index.push_back(static_cast<int>(opt.vtable.size()) - 1);
  return opt.vert_hash_index.back();
}

// Both parts go together, or new group numbers would meet old entries. vtable keeps its vertices,
// which later lookups no longer find.
void clear_vert_hash() {
  opt.vert_hash.clear();
  opt.vert_hash_index.clear();
}

// A linear search; names are only appended until the reset, so the numbers stored in triangles
// stay valid.
int pal_lookup(const std::string& name) {
  const auto found = std::find(opt.ptable.begin(), opt.ptable.end(), name);
  if (found != opt.ptable.end()) return static_cast<int>(found - opt.ptable.begin());
  opt.ptable.push_back(name);
  return static_cast<int>(opt.ptable.size()) - 1;
}

void update_limits(OptGroup& g) {
  g.min = {kUnbounded, kUnbounded, kUnbounded};
  g.max = {-kUnbounded, -kUnbounded, -kUnbounded};
  // Any one list covers all triangles of the group, so the extent along an axis can be read from
  // that axis's own spans.
  for (int axis = 0; axis < 3; ++axis)
    for (const Span& span : g.spans[axis]) {
      g.min[axis] = std::min(g.min[axis], span.lo);
      g.max[axis] = std::max(g.max[axis], span.hi);
    }
  g.count = static_cast<int>(g.index[0].size());
  // An empty group still has its inverted start box, whose area would overflow; it counts as 0.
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
    // Rebuilt after the swap so that the spans follow the new order.
    std::vector<Span>& spans = g.spans[axis];
    spans.resize(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
      const OptTriangle& t = opt.triangles[list[i]];
      spans[i] = {t.lo[axis], t.hi[axis]};
    }
  }
}

// firstRight is the list position of the first triangle that goes to the right part. The default
// cost loses against any real one.
struct Split {
  float cost = kUnbounded;
  std::size_t firstRight = 0;
};

// The best split of group g along `axis` under the current cost.
Split split_search(const OptGroup& g, int axis, float cost) {
  const std::vector<Span>& spans = g.spans[axis];
  const std::size_t n = spans.size();
  if (n < 2) return {};
  const int a1 = (axis + 1) % 3, a2 = (axis + 2) % 3;
  // The extents across the axis are taken from the whole group for both parts. The real boxes can
  // only be narrower, so this never makes a split look better than it is.
  const float w = g.max[a1] - g.min[a1], h = g.max[a2] - g.min[a2];
  const auto area = [&](float length) { return 2 * (w * h + (w + h) * length); };
  // The total cost without this group's share, which is its triangle count times its area relative
  // to the whole box.
  const float base = cost - static_cast<float>(n) * g.area / opt.tot_area;
  // Both parts' shares, plus 1 for the additional group. With 8 triangles filling a unit cube the
  // cost is 9; cut into halves of 4, each with area 4 against 6, it is 1 + 16/6 + 16/6 + 1, about
  // 7.33.
  const auto costOf = [&](std::size_t e, float left, float right) {
    return base + static_cast<float>(e) * area(left) / opt.tot_area +
           static_cast<float>(n - e) * area(right) / opt.tot_area + 1;
  };
  Split best;
  for (std::size_t e = 1; e < n; ++e) {
    // An estimate from the two spans next to the cut, which keeps the search linear. Order by mean
    // does not order the ends: after spans 0 to 9 (corners 0, 0, 9) and 3 to 4 the left part is
    // taken to end at 4, not 9.
    const float left = spans[e - 1].hi - g.min[axis];
    const float right = g.max[axis] - spans[e].lo;
    const float c = costOf(e, left, right);
    if (c < best.cost) best = {c, e};
  }
  // The chosen cut is measured again with the true ends, since the estimate can be too low. The
  // other cuts are not, so the choice itself rests on the estimate.
  float leftMax = -kUnbounded, rightMin = kUnbounded;
  for (std::size_t i = 0; i < best.firstRight; ++i) leftMax = std::max(leftMax, spans[i].hi);
  for (std::size_t i = best.firstRight; i < n; ++i) rightMin = std::min(rightMin, spans[i].lo);
  best.cost = costOf(best.firstRight, leftMax - g.min[axis], g.max[axis] - rightMin);
  return best;
}

// Moves the triangles of g's list `axis` from `firstRight` on into a new
// group in front of glist; the new cost.
float split_group(OptGroup& g, int axis, std::size_t firstRight, float cost) {
  // Marks go by triangle number because the same triangles stand at other positions in the other
  // two lists.
  for (std::size_t i = 0; i < g.index[axis].size(); ++i)
    opt.marks[static_cast<std::size_t>(g.index[axis][i])] = i >= firstRight ? 1 : 0;
  OptGroup right;
  // Saved now, as update_limits(g) overwrites both and the old share must still be taken off the
  // cost.
  const int oldCount = g.count;
  const float oldArea = g.area;
  const std::size_t moved = g.index[axis].size() - firstRight;
  // Each list split in its order: the kept part closed up in place.
  for (int k = 0; k < 3; ++k) {
    std::vector<int>& list = g.index[k];
    std::vector<Span>& spans = g.spans[k];
    right.index[k].reserve(moved);
    right.spans[k].reserve(moved);
    std::size_t kept = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
      if (opt.marks[static_cast<std::size_t>(list[i])] != 0) {
        right.index[k].push_back(list[i]);
        right.spans[k].push_back(spans[i]);
      } else {
        // kept never exceeds i, so closing up overwrites no entry that is still to be read.
        list[kept] = list[i];
        spans[kept++] = spans[i];
      }
    }
    list.resize(kept);
    spans.resize(kept);
  }
  for (const int t : right.index[0]) opt.marks[static_cast<std::size_t>(t)] = 0;
  update_limits(g);
  update_limits(right);
  // The same formula as in split_search, now with the real boxes of both parts.
  cost = cost - static_cast<float>(oldCount) * oldArea / opt.tot_area +
         static_cast<float>(g.count) * g.area / opt.tot_area +
         static_cast<float>(right.count) * right.area / opt.tot_area + 1;
  // In front of the group being visited, so the running pass does not reach it; the next pass
  // does.
  opt.glist.push_front(std::move(right));
  ++opt.tot_grp;
  return cost;
}

void optimize_bounds() {
  const Vec extent = vect_subtr(opt.global_max, opt.global_min);
  opt.tot_area = surf_area(extent[0], extent[1], extent[2]);
  // One group filling the whole box: its area ratio is 1, so its share is the triangle count, plus
  // 1 for the group.
  float cost = static_cast<float>(opt.tot_tri) + 1;
  opt.orig_tpr = cost;
  // The area is a divisor in all the cost terms.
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
          // A split must lower the current total and beat the axes tried before; on a tie the
          // earlier axis stays.
          if (s.cost < cost && s.cost < best.cost) {
            best = s;
            bestAxis = axis;
          }
        }
        if (bestAxis < 0) {
          // Final, because the gain of a split depends on this group alone: the rest of the cost
          // is the same on both sides of the comparison.
          g->noSplit = true;
          continue;
        }
        cost = split_group(*g, bestAxis, best.firstRight, cost);
        // Calls for another pass, in which both halves are tried again; passes end when none
        // splits anything.
        splitAny = true;
      }
    }
  }
  opt.final_tpr = cost;
}

// A counting sort: uses are counted one place up, summed to start positions, then filled in
// triangle order, which leaves each vertex's list ascending. Triangles (0,1,2) and (2,1,3) give
// starts 0, 1, 3, 5, 6, so vertex 2 has places 3 and 4, holding triangles 0 and 1.
void build_tri_index() {
  opt.tri_start.assign(opt.vtable.size() + 1, 0);
  for (const OptTriangle& t : opt.triangles)
    for (const int v : t.vert) ++opt.tri_start[static_cast<std::size_t>(v) + 1];
  for (std::size_t v = 1; v < opt.tri_start.size(); ++v) opt.tri_start[v] += opt.tri_start[v - 1];
  opt.tri_members.resize(3 * opt.triangles.size());
  std::vector<int> next(opt.tri_start.begin(), opt.tri_start.end() - 1);
  for (std::size_t t = 0; t < opt.triangles.size(); ++t)
    for (const int v : opt.triangles[t].vert)
      opt.tri_members[static_cast<std::size_t>(next[static_cast<std::size_t>(v)]++)] =
          static_cast<int>(t);
}

// A dropped index has size 0 and so never matches, not even with an empty vtable.
bool tri_index_built() { return opt.tri_start.size() == opt.vtable.size() + 1; }

// The triangles at vertex v, ascending.
std::span<const int> triangles_at(int v) {
  const auto at = static_cast<std::size_t>(v);
  return {opt.tri_members.data() + opt.tri_start[at], opt.tri_members.data() + opt.tri_start[at + 1]};
}

void dump_tri_index() {
  opt.tri_start.clear();
  opt.tri_members.clear();
}

// The third corner's edge comes first in the product, so (0,0,0), (1,0,0), (0,1,0) gives (0,0,-1):
// seen with the corners counter-clockwise, the normal points away from the viewer.
Vec tri_normal(const OptTriangle& t) {
  return unit(cross_prod(vect_subtr(corner(t, 2), corner(t, 0)),
                         vect_subtr(corner(t, 1), corner(t, 0))));
}

// Computed once for all triangles, as vert_normal reads the same ones at many corners. Must run
// before it.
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
  for (const int other : triangles_at(v)) {
    const Vec& n = opt.tri_normals[static_cast<std::size_t>(other)];
    // The comparison is strict, so with a smoothing angle of 0 nothing is summed and the result is
    // the zero vector. The normals are of unit length, so large triangles weigh no more than small
    // ones.
    if (vect_angle(own, n) < opt.smooth_angle) sum = vect_add(sum, n);
  }
  return unit(sum);
}

// Readies the state for the next material group. The smoothing angle and the two costs are kept,
// so the costs can still be read after writing.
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

// Drops whatever was collected. The capacity is only a reservation, not a limit, and a negative
// one counts as 0.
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
  // Refused before anything is stored, so a -1 leaves the collection as it was.
  if (degen_tri(a, b, c)) return -1;
  OptTriangle t{};
  // The vertices must be in vtable first: the extents below are read through corner().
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
  // Only the number is listed here, in order of arrival; order and spans come with sort_indexes.
  for (auto& list : opt.glist.front().index) list.push_back(n);
  for (const Vec* p : {&a, &b, &c})
    for (int axis = 0; axis < 3; ++axis) {
      opt.global_min[axis] = std::min(opt.global_min[axis], (*p)[axis]);
      opt.global_max[axis] = std::max(opt.global_max[axis], (*p)[axis]);
    }
  ++opt.tot_tri;
  return 0;
}

// Writes nothing itself but prepares the order write_dkb uses. The steps depend on each other:
// sort_indexes makes the spans update_limits reads, and optimize_bounds needs the resulting box
// and area, and marks of full size.
void opt_write_dkb() {
  build_tri_index();
  opt.marks.assign(opt.triangles.size(), 0);
  clear_vert_hash();
  OptGroup& first = opt.glist.front();
  sort_indexes(first);
  update_limits(first);
  optimize_bounds();
}

void write_dkb(std::FILE* out, short mode) {
  const SceneWriterFamily* family = sceneWriterFamily(mode);
  // An unknown mode or an empty collection leaves both the collection and the group number
  // unchanged.
  if (family == nullptr || opt.triangles.empty()) return;
  // The index is missing when opt_write_dkb was not run; the triangles then go out as one group in
  // order of arrival.
  if (!tri_index_built()) build_tri_index();
  build_tri_normals();
  const OptGroup& head = opt.glist.front();
  const int firstTriangle = head.index[0].empty() ? 0 : head.index[0].front();
  // The first triangle's material names the whole union, though each triangle also passes its own
  // name.
  const char* material = opt.ptable[opt.triangles[firstTriangle].material].c_str();
  const bool indexed = mode != SCENE_RENDERER;
  family->beginUnion(out, sceneGroupNumber, material);
  if (indexed) {
    family->beginSetPoint(out);
    for (std::size_t v = 0; v < opt.vtable.size(); ++v) {
      const std::span<const int> users = triangles_at(static_cast<int>(v));
      // A shared point has one normal, judged from its lowest-numbered triangle; it is zero if no
      // triangle uses the point or the family wants none.
      const Vec normal = users.empty() || !family->pointNormals
                             ? Vec{0, 0, 0}
                             : vert_normal(users.front(), static_cast<int>(v));
      family->setPoint(out, opt.vtable[v].data(), normal.data(), sceneGroupNumber,
                       static_cast<int>(v));
    }
    family->endSetPoint(out);
    if (family->beginSetObject != nullptr) family->beginSetObject(out, material, "");
  }
  const bool smooth = opt.smooth_angle > 0;
  for (const OptGroup& g : opt.glist) {
    // Any of the three lists would give the same triangles; this one puts them in order along x.
    // No call marks where a group begins, so the split shows only as output order.
    for (const int n : g.index[0]) {
      const OptTriangle& t = opt.triangles[n];
      const char* name = opt.ptable[t.material].c_str();
      if (indexed) {
        family->indexedTriangle(out, sceneGroupNumber, t.vert[0], t.vert[1], t.vert[2], name,
                                t.modifier.c_str());
      } else if (smooth) {
        // Taken per corner, so a vertex on a sharp edge can get a different normal in each
        // triangle.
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
  // The material name points into ptable, which this empties, so it must come after the last
  // writer call.
  reset_collection();
  ++sceneGroupNumber;
}

// Also sets the smoothing angle and the costs back to 0, so opt_init is needed again for
// smoothing.
void opt_free_memory() { opt = Optimiser{}; }

// The three counts describe the current collection and fall back to 0, 1 and 0 once write_dkb has
// written it.
int opt_triangle_count() { return opt.tot_tri; }
int opt_group_count() { return opt.tot_grp; }
int opt_vertex_count() { return static_cast<int>(opt.vtable.size()); }
float opt_original_cost() { return opt.orig_tpr; }
float opt_final_cost() { return opt.final_tpr; }
