// The solid Boolean engine (union, 47) on two overlapping boxes of about
// 10^4 faces each, read from the temporary solid set, triangulated, merged
// and written back as a complex solid, beside CGAL alone on the same meshes
// in memory (its checks and the union) in the same iteration.
#include "boolean_operations.h"
#include "drawing_records.h"
#include "solid_files.h"

#include "bench_ratio.h"
#include "solid_volume.h"

#include <CGAL/Exact_predicates_exact_constructions_kernel.h>
#include <CGAL/Polygon_mesh_processing/corefinement.h>
#include <CGAL/Polygon_mesh_processing/orientation.h>
#include <CGAL/Polygon_mesh_processing/self_intersections.h>
#include <CGAL/Surface_mesh.h>

// After CGAL: X's headers define macros (Complex) that Boost's use as names.
#include "bench_frame.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

namespace PMP = CGAL::Polygon_mesh_processing;
using Exact = CGAL::Exact_predicates_exact_constructions_kernel;
using Mesh = CGAL::Surface_mesh<Exact::Point_3>;
using talvo_test::Point3;
using talvo_test::Polyhedron;

constexpr int kCells = 41;  // 6 x 41² = 10,086 faces per box

// The box [lo, lo + 1] with every side cut into kCells x kCells squares,
// outward oriented.
Polyhedron gridBox(const Point3& lo) {
  Polyhedron faces;
  const double h = 1.0 / kCells;
  for (int axis = 0; axis < 3; ++axis)
    for (int side = 0; side < 2; ++side) {
      const int u = (axis + 1) % 3, v = (axis + 2) % 3;
      for (int i = 0; i < kCells; ++i)
        for (int j = 0; j < kCells; ++j) {
          std::vector<Point3> ring;
          for (const auto& [di, dj] : {std::pair{0, 0}, {1, 0}, {1, 1}, {0, 1}}) {
            Point3 p = lo;
            p[axis] += side;
            p[u] += (i + di) * h;
            p[v] += (j + dj) * h;
            ring.push_back(p);
          }
          if (side == 0) std::reverse(ring.begin(), ring.end());
          faces.push_back({ring});
        }
    }
  return faces;
}

Mesh meshOf(const Polyhedron& solid) {
  Mesh mesh;
  std::map<Point3, Mesh::Vertex_index> vertices;
  const auto vertex = [&](const Point3& p) {
    const auto [it, fresh] = vertices.emplace(p, Mesh::Vertex_index());
    if (fresh) it->second = mesh.add_vertex(Exact::Point_3(p[0], p[1], p[2]));
    return it->second;
  };
  for (const auto& face : solid) {
    const auto& r = face[0];
    mesh.add_face(vertex(r[0]), vertex(r[1]), vertex(r[2]));
    mesh.add_face(vertex(r[0]), vertex(r[2]), vertex(r[3]));
  }
  return mesh;
}

const Polyhedron& boxA() {
  static const Polyhedron box = gridBox({0, 0, 0});
  return box;
}
const Polyhedron& boxB() {
  static const Polyhedron box = gridBox({0.3, 0.2, 0.1});
  return box;
}

// The drawing the results go to and the set with both boxes, open.
BooleanSolidSet& workSet() {
  static BooleanSolidSet* set = [] {
    const std::string& folder = talvo_bench::kernelWorkFolder("boolean");
    if (folder.empty() || !talvo_bench::openBenchDrawing(folder, "results")) std::abort();
    auto* s = new BooleanSolidSet;
    if (!s->isOpen()) std::abort();
    cadindex.layer = 1;
    talvo_test::writeTempSolid(boxA(), 1);
    talvo_test::writeTempSolid(boxB(), 2);
    s->finish();
    return s;
  }();
  return *set;
}

void BM_BooleanUnionOfGridBoxes(benchmark::State& state) {
  workSet();
  const Mesh a = meshOf(boxA()), b = meshOf(boxB());
  talvo_bench::PairedTimer timer;
  for (auto _ : state) {
    timer.timeSubject(state, [] {
      if (functionboolsolids_lng(nullptr, 47) == 0) std::abort();
    });
    Mesh ma = a, mb = b, out;
    timer.timeBaseline([&] {
      if (PMP::does_self_intersect(ma) || PMP::does_self_intersect(mb) ||
          !PMP::does_bound_a_volume(ma) || !PMP::does_bound_a_volume(mb) ||
          !PMP::corefine_and_compute_union(ma, mb, out))
        std::abort();
    });
  }
  timer.report(state);
}
BENCHMARK(BM_BooleanUnionOfGridBoxes)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
