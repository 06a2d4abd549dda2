// Triangulation of solid sets: sets written straight to disk with the
// surfaces, openings and degenerate planes each case needs, read back and
// measured; the export's triangulated set made from drawings.
#include "drawing_test.h"
#include "solid_volume.h"
#include "talvo_test.h"
#include "work_shapes.h"

#include "derived_views.h"
#include "drawing_records.h"
#include "drawing_files.h"
#include "entity_writers.h"
#include "hidden_records.h"
#include "solid_files.h"
#include "solid_triangulation.h"
#include "solid_writers.h"

#include "qm_answers.h"
#include "qm_kernel_arrays.h"
#include "qm_system.h"
#include "qm_vdisk.h"
#include "qm_window_records.h"

#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <utility>
#include <vector>

// A namespace of its own: the tests may be built in unity batches.
namespace solid_triangulation_test {

using P = std::array<float, 3>;
using Loop = std::vector<P>;

// One plane of a source set: its outline and openings, each closed back to
// its first corner (the last one only unless `open`), its texture text.
struct SourceFace {
  // The text and the flag have defaults, so a test can pass bare loops in braces for a closed face
  // without texture.
  SourceFace(std::vector<Loop> l, std::string t = "", bool o = false)
      : loops(std::move(l)), texture(std::move(t)), open(o) {}
  // The first loop is the outline and those after it are openings. Each must have at least two
  // corners, because an open loop yields one edge fewer than it has corners and writeSourceSet
  // needs at least one edge per face.
  std::vector<Loop> loops;
  std::string texture;
  // Drops the closing edge of the last loop only: three corners then give two edges. With openings
  // present the outline stays closed and the last opening is the broken one.
  bool open = false;
};

// A plane of the target set as read back, with its edges in chain order. Degenerate planes come
// back in it too, so edges may hold fewer than three and must be counted before indexing.
struct Triangle {
  PlaneRecord plane{};
  std::vector<EdgeRecord> edges;
  std::string texture;
};

// The header is kept beside the planes so that its count can be compared with what was found
// before the end mark. The raw edge bytes stay available for slots that no chain reaches.
struct TargetSet {
  PlaneFileHeader header{};
  std::vector<Triangle> planes;
  std::vector<std::uint8_t> edgeBytes;
};

// A file that cannot be opened gives an empty vector, not an error.
std::vector<std::uint8_t> bytesOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Writes the solid set <directory>/<name> with the faces as planes 1, 2, …
// and their edges from slot 1 on, each texture after its plane's edges.
void writeSourceSet(const std::string& directory, const std::string& name,
                    const std::vector<SourceFace>& faces) {
  // Room for the header is reserved at the front and filled last, when the number of planes is
  // known.
  std::vector<std::uint8_t> planes(kPlaneFileHeaderSize), edges;
  const auto appendEdge = [&](const EdgeRecord& e) {
    const std::size_t at = edges.size();
    edges.resize(at + kEdgeRecordSize);
    // The span is built anew after each resize, since growing the vector can move its buffer.
    encodeRecord(e, std::span<std::uint8_t>(edges).subspan(at, kEdgeRecordSize));
  };
  const auto appendPlane = [&](const PlaneRecord& p) {
    const std::size_t at = planes.size();
    planes.resize(at + kPlaneRecordSize);
    encodeRecord(p, std::span<std::uint8_t>(planes).subspan(at, kPlaneRecordSize));
  };
  std::int32_t count = 0;
  for (const SourceFace& face : faces) {
    PlaneRecord p{};
    p.pen = 7;
    p.layer = 1;
    std::strcpy(p.lineColorName, "black");
    // Numbers the source faces from 1, which lets a test tell from a triangle which face it came
    // from.
    p.solidId = static_cast<std::uint32_t>(count + 1);
    // Slots count from 1 and include those taken by textures. After a first face of 4 edges and a
    // texture of 8 slots, the next face starts at 4 + 8 + 1 = 13.
    p.firstEdge = static_cast<std::int32_t>(edges.size() / kEdgeRecordSize) + 1;
    int total = 0;
    for (std::size_t l = 0; l < face.loops.size(); ++l) {
      const Loop& loop = face.loops[l];
      // An opening that precedes the last loop, and an outline that has openings, are closed even
      // for an open face.
      const bool closed = !face.open || l + 1 < face.loops.size();
      const std::size_t n = closed ? loop.size() : loop.size() - 1;
      for (std::size_t i = 0; i < n; ++i) {
        const P& a = loop[i];
        // The modulo leads the last corner back to the first. An open loop stops one step earlier
        // and does not reach the wrap.
        const P& b = loop[(i + 1) % loop.size()];
        EdgeRecord e{};
        std::strcpy(e.lineColorName, "black");
        e.pen = 1, e.lineType = 1, e.width = 1;
        e.x1 = a[0], e.y1 = a[1], e.z1 = a[2], e.x2 = b[0], e.y2 = b[1], e.z2 = b[2];
        ++total;
        // Opening edges are counted here and in the total as well: a square with a square hole has
        // holeEdgeCount 4 and edgeCount 8.
        if (l > 0) ++p.holeEdgeCount;
        // The total is already raised, so this is the following slot: the first edge of a face
        // starting at slot 1 points to 2. The last edge of the face also gets such a link, which
        // is cut after the loops.
        e.nextEdge = p.firstEdge + total;
        appendEdge(e);
      }
    }
    // The last edge ends the chain.
    EdgeRecord last{};
    const std::size_t lastAt = edges.size() - kEdgeRecordSize;
    // The edge is already encoded, so it is decoded, changed and encoded again. With its link left
    // in place the chain would run on into the texture slots or the next face's edges.
    decodeRecord(std::span<const std::uint8_t>(edges).subspan(lastAt, kEdgeRecordSize), last);
    last.nextEdge = 0;
    encodeRecord(last, std::span<std::uint8_t>(edges).subspan(lastAt, kEdgeRecordSize));
    p.edgeCount = static_cast<std::int16_t>(total);
    if (!face.texture.empty()) {
      // A byte position counted from 1, unlike firstEdge, which counts slots. A lone square with
      // 72-byte edges gets 4 * 72 + 1 = 289; zero means no texture.
      p.textureReference = static_cast<std::int32_t>(edges.size()) + 1;
      const std::size_t at = edges.size();
      // The new slots are filled with zeros, which ends the text as long as it is shorter than the
      // reserved space. A longer text would be copied past the end of the buffer.
      edges.resize(at + kTextureEdgeSlots * kEdgeRecordSize);
      std::memcpy(edges.data() + at, face.texture.data(), face.texture.size());
    }
    appendPlane(p);
    ++count;
  }
  PlaneRecord end{};
  end.flags = PLANE_END_MARK;
  appendPlane(end);
  PlaneFileHeader header{};
  // The source header counts the end mark too: two faces give 3, and an empty list gives 1.
  header.planeCount = count + 1;
  encodeRecord(header, std::span<std::uint8_t>(planes).first(kPlaneFileHeaderSize));
  const std::string base = directory + "/" + name;
  // The stream is a temporary, so the file is flushed and closed at the end of the statement,
  // before the triangulation opens it.
  std::ofstream(base + ".sol_planes", std::ios::binary)
      .write(reinterpret_cast<const char*>(planes.data()), static_cast<long>(planes.size()));
  std::ofstream(base + ".sol_edges", std::ios::binary)
      .write(reinterpret_cast<const char*>(edges.data()), static_cast<long>(edges.size()));
  std::ofstream(base + ".sol_object", std::ios::binary);
}

// The set <directory>/<name> as on disk: header, planes up to the end mark
// with their edge chains and texture texts.
TargetSet readTargetSet(const std::string& directory, const std::string& name) {
  // Must come before the reads below, which use plain file streams.
  vdisk_fflushall();
  const std::string base = directory + "/" + name;
  const auto planes = bytesOf(base + ".sol_planes");
  TargetSet set;
  set.edgeBytes = bytesOf(base + ".sol_edges");
  const std::span<const std::uint8_t> edges(set.edgeBytes);
  EXPECT_TRUE(decodeRecord(planes, set.header));
  // A cut-off record at the end is ignored. Leaving the loop without having met the end mark is
  // reported as a failure, and the planes gathered so far are still returned.
  for (std::size_t at = kPlaneFileHeaderSize; at + kPlaneRecordSize <= planes.size();
       at += kPlaneRecordSize) {
    Triangle t;
    decodeRecord(std::span<const std::uint8_t>(planes).subspan(at, kPlaneRecordSize), t.plane);
    if (t.plane.flags == PLANE_END_MARK) return set;
    // The chain ends at a link of zero or below, or at a slot beyond the file. The limit of 100
    // edges keeps a chain that loops back on itself from running forever.
    for (std::int32_t e = t.plane.firstEdge; e > 0 && t.edges.size() < 100;) {
      // Slot 1 is at byte 0, so slot 2 of 72-byte records starts at byte 72.
      const std::size_t offset = static_cast<std::size_t>(e - 1) * kEdgeRecordSize;
      if (offset + kEdgeRecordSize > edges.size()) break;
      EdgeRecord k{};
      decodeRecord(edges.subspan(offset, kEdgeRecordSize), k);
      t.edges.push_back(k);
      e = k.nextEdge;
    }
    // The whole text record has to lie within the file before any of it is read; otherwise the
    // texture stays empty and the comparison in the test shows it.
    if (t.plane.textureReference > 0 &&
        t.plane.textureReference - 1 + kTextureRecordSize <= edges.size()) {
      const char* text = reinterpret_cast<const char*>(edges.data()) + t.plane.textureReference - 1;
      // The length is bounded, so a text without a final zero does not read beyond its record.
      t.texture.assign(text, strnlen(text, kTextureRecordSize));
    }
    set.planes.push_back(t);
  }
  ADD_FAILURE() << "no end mark in " << base;
  return set;
}

// Half the length of the cross product of the two vectors from the first corner, which works for a
// plane in any position. The corners (0,0), (1,0), (0,1) give a product of length 1 and an area of
// 0.5. It reads the first two edges, so the caller must have checked that they exist.
double area(const Triangle& t) {
  const EdgeRecord& a = t.edges[0];
  const double u[3] = {a.x2 - a.x1, a.y2 - a.y1, a.z2 - a.z1};
  const EdgeRecord& b = t.edges[1];
  const double v[3] = {b.x2 - a.x1, b.y2 - a.y1, b.z2 - a.z1};
  const double c[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2],
                       u[0] * v[1] - u[1] * v[0]};
  return std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]) / 2;
}

bool near(float a, float b) { return std::fabs(a - b) < 0.0001f; }
bool samePoint(float x1, float y1, float z1, float x2, float y2, float z2) {
  return near(x1, x2) && near(y1, y2) && near(z1, z2);
}

// Every plane a triangle: three chained edges, the third of line type 2
// from the end of the second to the start of the first; the total area.
double checkedTriangles(const TargetSet& set) {
  double total = 0;
  for (std::size_t n = 0; n < set.planes.size(); ++n) {
    const Triangle& t = set.planes[n];
    EXPECT_EQ(t.plane.edgeCount, 3) << "plane " << n + 1;
    EXPECT_EQ(t.plane.holeEdgeCount, 0) << "plane " << n + 1;
    // A wrong edge count is reported and the plane skipped, because the checks below index three
    // edges. Its area is then missing from the total.
    if (t.edges.size() != 3) {
      ADD_FAILURE() << "plane " << n + 1 << " has " << t.edges.size() << " edges";
      continue;
    }
    const EdgeRecord &a = t.edges[0], &b = t.edges[1], &c = t.edges[2];
    EXPECT_EQ(c.lineType, 2) << "plane " << n + 1;
    EXPECT_TRUE(samePoint(a.x2, a.y2, a.z2, b.x1, b.y1, b.z1)) << "plane " << n + 1;
    EXPECT_TRUE(samePoint(c.x1, c.y1, c.z1, b.x2, b.y2, b.z2)) << "plane " << n + 1;
    EXPECT_TRUE(samePoint(c.x2, c.y2, c.z2, a.x1, a.y1, a.z1)) << "plane " << n + 1;
    for (const EdgeRecord& e : t.edges) EXPECT_EQ(e.width & 0x80, 0) << "plane " << n + 1;
    total += area(t);
  }
  return total;
}

// Point (u, v) inside the loops (outline and openings) by crossings, with
// the coordinates `first` and `second` of each corner.
bool inside(const std::vector<Loop>& loops, int first, int second, double u, double v) {
  // Each crossing to the right of the point flips the answer, across all loops, so an opening
  // cancels the outline. For (1, 1) in kSquare2 with kHole1 the ray crosses the sides at 1.5 and
  // 2, two flips, and the point is outside. An edge parallel to the ray fails the first
  // comparison, so the division by vj - vi does not meet zero.
  bool in = false;
  for (const Loop& loop : loops)
    for (std::size_t i = 0, j = loop.size() - 1; i < loop.size(); j = i++) {
      const double ui = loop[i][first], vi = loop[i][second];
      const double uj = loop[j][first], vj = loop[j][second];
      if ((vi > v) != (vj > v) && u < (uj - ui) * (v - vi) / (vj - vi) + ui) in = !in;
    }
  return in;
}

// Writes source sets into a folder of its own, triangulates them there and reads the result back
// from disk, so the tests check the files and not the state in memory.
class Triangulation : public talvo_test::WindowDrawingTest {
 protected:
  void SetUp() override {
    // A fatal failure in the base only leaves the base's own SetUp; this wrapper stops here too,
    // before a drawing is opened on a half-made fixture.
    ASSERT_NO_FATAL_FAILURE(WindowDrawingTest::SetUp());
    open();
    talvosys.VirtuellerLinienSpeicher = 4;
    sets_ = dir_ + "/sets";
    std::filesystem::create_directories(sets_);
  }

  // Each call overwrites the source set under the same name, so several cases can follow one
  // another in a test. Besides the result it checks that the run has put the shared matrix level
  // and plane pointer back.
  TargetSet triangulated(const std::vector<SourceFace>& faces) {
    writeSourceSet(sets_, "src", faces);
    // EXPECT and not ASSERT, since ASSERT can be used only in functions that return void.
    EXPECT_TRUE(triangulatesolidfile(nullptr, sets_.c_str(), "src", sets_.c_str(), "src_tria"));
    EXPECT_EQ(talvosys.matrixLevel, 0);
    EXPECT_EQ(hidden.solidPlanes, nullptr);
    return readTargetSet(sets_, "src_tria");
  }

  std::string sets_;
};

// The square runs anticlockwise in x and y and the hole clockwise. Their areas are 4 and 1, which
// leaves 3 for the triangles.
const Loop kSquare2 = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}};
const Loop kHole1 = {{0.5f, 0.5f, 0}, {0.5f, 1.5f, 0}, {1.5f, 1.5f, 0}, {1.5f, 0.5f, 0}};

// The area sum alone would not notice a triangle lying in a notch or an opening while another part
// is uncovered, so the centre of each triangle is also tested against the source loops.
TEST_F(Triangulation, SurfacesBecomeTrianglesCoveringThemExactly) {
  struct Case {
    const char* name;
    std::vector<Loop> loops;
    int first, second;  // the coordinates the face spans
    double area;
    int triangles;      // -1: not fixed
  };
  // A contour of n corners without openings gives n - 2 triangles: 4 for the hexagon and 6 for the
  // eight-cornered comb. The opening that touches the outline shares a corner with it, so the 4 +
  // 3 edges act as one contour of seven and give 5. For detached openings the number is left open.
  const std::vector<Case> cases = {
      {"triangle", {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}}, 0, 1, 0.5, 1},
      {"convex quadrilateral", {{{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}}}, 0, 1, 2, 2},
      {"quadrilateral concave at corner 4", {{{0, 0, 0}, {2, 1, 0}, {0, 2, 0}, {1, 1, 0}}}, 0, 1,
       1, 2},
      {"quadrilateral concave at corner 2", {{{0, 0, 0}, {1, 0.5f, 0}, {2, 0, 0}, {1, 2, 0}}}, 0, 1,
       1.5, 2},
      {"quadrilateral concave at corner 3", {{{0, 0, 0}, {2, 0, 0}, {1, 0.5f, 0}, {1, 2, 0}}}, 0, 1,
       1.25, 2},
      {"L-shaped hexagon",
       {{{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}}}, 0, 1, 3, 4},
      // The straight corner is kept: a face beside it (a wall's end at its
      // axis point) meets the triangles there.
      {"pentagon with a straight corner", {{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}}},
       0, 1, 4, 3},
      {"clockwise comb",
       {{{0, 0, 0}, {0, 3, 0}, {1, 3, 0}, {1, 1, 0}, {2, 1, 0}, {2, 3, 0}, {3, 3, 0}, {3, 0, 0}}},
       0, 1, 7, 6},
      {"square with a square hole", {kSquare2, kHole1}, 0, 1, 3, -1},
      {"upright square with a hole",
       {{{0, 1, 0}, {2, 1, 0}, {2, 1, 2}, {0, 1, 2}},
        {{0.5f, 1, 0.5f}, {0.5f, 1, 1.5f}, {1.5f, 1, 1.5f}, {1.5f, 1, 0.5f}}},
       0, 2, 3, -1},
      {"square with two holes",
       {{{0, 0, 0}, {4, 0, 0}, {4, 2, 0}, {0, 2, 0}},
        {{0.5f, 0.5f, 0}, {0.5f, 1.5f, 0}, {1.5f, 1.5f, 0}, {1.5f, 0.5f, 0}},
        {{2.5f, 0.5f, 0}, {2.5f, 1.5f, 0}, {3.5f, 1.5f, 0}, {3.5f, 0.5f, 0}}},
       0, 1, 6, -1},
      {"hole touching a corner of the outline",
       {kSquare2, {{2, 2, 0}, {1.5f, 1, 0}, {1, 1.5f, 0}}}, 0, 1, 4 - 0.375, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TargetSet set = triangulated({{c.loops}});
    EXPECT_NEAR(checkedTriangles(set), c.area, 1e-6);
    if (c.triangles >= 0) {
      EXPECT_EQ(static_cast<int>(set.planes.size()), c.triangles);
    }
    // Unlike the source header, the target's count leaves out the end mark.
    EXPECT_EQ(set.header.planeCount, static_cast<std::int32_t>(set.planes.size()));
    for (const Triangle& t : set.planes) {
      // The centre of a triangle with almost no area lies on its own edge, where the crossing test
      // may answer either way. Such a triangle still counts in the number of triangles above.
      if (t.edges.size() != 3 || area(t) < 1e-9) continue;
      // Each pointer is used as an array of three, which relies on x1, y1 and z1 being neighbours
      // in EdgeRecord. Index 2 then reads z, as the upright square needs.
      const float* corner[3] = {&t.edges[0].x1, &t.edges[1].x1, &t.edges[2].x1};
      double u = 0, v = 0;
      for (const float* p : corner) u += p[c.first] / 3, v += p[c.second] / 3;
      EXPECT_TRUE(inside(c.loops, c.first, c.second, u, v)) << "centre " << u << " " << v;
    }
  }
}

// Looks at which diagonal was chosen, which the area sum alone does not tell.
TEST_F(Triangulation, QuadrilateralsAreSplitOnTheDiagonalInsideThem) {
  struct Case {
    const char* name;
    Loop corners;
    int from, to;  // corners (from 1) the closing edge of the first triangle joins
  };
  // A convex shape is cut from corner 3 to 1. With corner 4 at (1, 1) between (0, 0) and (0, 2),
  // the line from 1 to 3 runs outside the shape, so the cut has to go from 4 to 2. The third case
  // is the same outline in x and z, with y constant.
  for (const Case& c : {Case{"convex", {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}}, 3, 1},
                        Case{"concave at 4", {{0, 0, 0}, {2, 1, 0}, {0, 2, 0}, {1, 1, 0}}, 4, 2},
                        Case{"upright, concave at 4",
                             {{0, 5, 0}, {2, 5, 1}, {0, 5, 2}, {1, 5, 1}}, 4, 2}}) {
    SCOPED_TRACE(c.name);
    const TargetSet set = triangulated({{{c.corners}}});
    ASSERT_EQ(set.planes.size(), 2u);
    ASSERT_EQ(set.planes[0].edges.size(), 3u);
    const EdgeRecord& closing = set.planes[0].edges[2];
    const P& from = c.corners[static_cast<std::size_t>(c.from - 1)];
    const P& to = c.corners[static_cast<std::size_t>(c.to - 1)];
    EXPECT_TRUE(samePoint(closing.x1, closing.y1, closing.z1, from[0], from[1], from[2]));
    EXPECT_TRUE(samePoint(closing.x2, closing.y2, closing.z2, to[0], to[1], to[2]));
  }
}

// The target's edge slots: slot 1 never written, the first triangle's
// first edge in slot 2, each texture copy taking eight slots after its
// triangle's edges.
TEST_F(Triangulation, EdgeSlotsStartAtTwoAndEveryTriangleCarriesItsTexture) {
  // A textured square gives two triangles and a plain triangle gives one, so the set shows both a
  // repeated texture and a plane without any.
  const TargetSet set = triangulated(
      {{{{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}}, "ziegel,/tex,0,1"},
       {{{{0, 0, 1}, {1, 0, 1}, {0, 1, 1}}}}});
  ASSERT_EQ(set.planes.size(), 3u) << talvo_test::dumpWorkFiles(sets_, "src_tria", "sol")
                                   << talvo_test::dumpWorkFiles(sets_, "src", "sol");
  ASSERT_GE(set.edgeBytes.size(), kEdgeRecordSize);
  for (std::size_t i = 0; i < kEdgeRecordSize; ++i) EXPECT_EQ(set.edgeBytes[i], 0) << i;
  const std::int32_t textured = 3 + kTextureEdgeSlots;
  // A textured triangle takes 3 edges + 8 texture slots = 11, so the triangles start at slots 2,
  // 13 and 24.
  const std::int32_t firsts[3] = {2, 2 + textured, 2 + 2 * textured};
  for (int n = 0; n < 3; ++n) {
    SCOPED_TRACE(n + 1);
    EXPECT_EQ(set.planes[static_cast<std::size_t>(n)].plane.firstEdge, firsts[n]);
    EXPECT_EQ(set.planes[static_cast<std::size_t>(n)].texture, n < 2 ? "ziegel,/tex,0,1" : "");
  }
  // The edges fill slots 2 to 4 and the text starts at slot 5, which is byte 4 * 72 = 288, or 289
  // counted from 1.
  EXPECT_EQ(set.planes[0].plane.textureReference, (2 + 3 - 1) * 72 + 1);
  EXPECT_EQ(set.planes[2].plane.textureReference, 0);
  EXPECT_NEAR(checkedTriangles(set), 1.5, 1e-6);
}

// Even a set that ends up with no planes must have a header and an end mark, as readTargetSet
// fails without the mark.
TEST_F(Triangulation, DegenerateAndEmptyPlanes) {
  struct Case {
    const char* name;
    std::vector<SourceFace> faces;
    int planes;        // planes written
    int edges;         // edges of each
    const char* trace; // traced at level 1, or ""
  };
  // All but the first are open faces. Three corners leave two edges, and each comes back as a
  // plane of one edge; the single edge of 0.0005 is dropped. Four corners leave three edges that
  // do not close, which counts as an empty surface. In the last case the outline is closed and
  // only the opening lacks an edge, so the other notice applies.
  const std::vector<Case> cases = {
      {"only the end mark", {}, 0, 0, ""},
      {"two edges", {{{{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}}, "", true}}, 2, 1, ""},
      {"an edge of 0.0005", {{{{{0, 0, 0}, {0.0005f, 0, 0}}}, "", true}}, 0, 0, ""},
      {"an unclosed contour",
       {{{{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}}, "", true}},
       0,
       0,
       "Es können 1 leere Flächen nicht dargestellt werden."},
      {"an opening that never closes",
       {{{kSquare2, {{0.5f, 0.5f, 0}, {0.5f, 1.5f, 0}, {1.5f, 1.5f, 0}}}, "", true}},
       0,
       0,
       "1 Flächen mit Öffnungen wurden übergangen."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set anew for each case, so that a notice from an earlier case cannot satisfy the search.
    const std::size_t mark = talvo_test::traceMark();
    const TargetSet set = triangulated(c.faces);
    EXPECT_EQ(set.header.planeCount, c.planes);
    ASSERT_EQ(static_cast<int>(set.planes.size()), c.planes);
    for (const Triangle& t : set.planes) {
      EXPECT_EQ(t.plane.edgeCount, c.edges);
      EXPECT_EQ(static_cast<int>(t.edges.size()), c.edges);
    }
    const std::string trace = talvo_test::traceSince(mark);
    // An empty text means that the trace is not checked, not that nothing may be traced.
    if (*c.trace != '\0') {
      EXPECT_TRUE(talvo_test::contains(trace, c.trace)) << trace;
    }
  }
}

// 65 openings: the surface is left out after the notice; the next
// surface is triangulated.
TEST_F(Triangulation, SixtyFiveOpeningsLeaveTheSurfaceOut) {
  SourceFace crowded{{{{0, 0, 0}, {70, 0, 0}, {70, 2, 0}, {0, 2, 0}}}};
  for (int k = 0; k < 65; ++k) {
    // The openings start one unit apart and are 0.5 wide, so they do not touch. The last one ends
    // at 65.5, inside the outline's 70.
    const float x = 1.0f + static_cast<float>(k);
    crowded.loops.push_back({{x, 0.5f, 0}, {x, 1.5f, 0}, {x + 0.5f, 1.5f, 0}});
  }
  const std::size_t mark = talvo_test::traceMark();
  const TargetSet set = triangulated({crowded, {{{{0, 0, 1}, {1, 0, 1}, {0, 1, 1}}}}});
  const std::string trace = talvo_test::traceSince(mark);
  EXPECT_TRUE(talvo_test::contains(trace, "Es sind zu viele Öffnungen in einer Fläche vorhanden."))
      << trace;
  ASSERT_EQ(set.planes.size(), 1u);
  EXPECT_NEAR(checkedTriangles(set), 0.5, 1e-6);
  // writeSourceSet numbers the faces from 1, so 2 proves that the remaining triangle is from the
  // second face.
  EXPECT_EQ(set.planes[0].plane.solidId, 2u);

  // 64 openings fit.
  crowded.loops.pop_back();
  const TargetSet fits = triangulated({crowded});
  // Each opening is a triangle of 0.5 by 1 with area 0.25, which leaves 140 - 16 = 124. The
  // tolerance is wider than elsewhere because many more triangles add up.
  EXPECT_NEAR(checkedTriangles(fits), 140 - 64 * 0.25, 1e-4);
}

// The exports' triangulated set from a drawing: pass 1 with surfaces and
// solids, then the triangles under the given name.
class ExportTriangles : public Triangulation {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(Triangulation::SetUp());
    talvo_test::openDisplayFiles(dir_, "plan");
    // Entities on a hidden layer take no part in the solid set, so every layer is switched on.
    for (auto& shown : zeichnung.layerVisible) shown = 1;
    // Points the temporary folder at the test's own one, which is also where the failure message
    // below looks for the set `plan`.
    std::snprintf(talvosys.directory[SYSDIR_TMP], sizeof talvosys.directory[SYSDIR_TMP], "%s",
                  sets_.c_str());
  }

  static void box(float x0, float y0, float z0, float x1, float y1, float z1) {
    const auto rectangle = [&](float z) {
      return talvo_test::writeOutline({{x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z}},
                                      APPLICATION_NORMAL_SURFACE);
    };
    // Both rectangles have to be written before the solid, which refers to them by number. Their
    // corners run in the same order, so equal positions lie above each other.
    long bottom = rectangle(z0), top = rectangle(z1), made = 0;
    addnewsolid(&bottom, &top, "p", APPLICATION_NORMAL, "", &made);
  }

  static std::int32_t line() {
    // cadindex is shared with the other writers, so the type is set here and not taken over from
    // whatever was written before.
    cadindex.applicationType = APPLICATION_NORMAL;
    return functionaddnewline_lng(20, 0, 0, 21, 0, 0, 1, "black", "opaque", 1, 1, 1, "");
  }
};

TEST_F(ExportTriangles, SolidsAndSurfacesBecomeTriangles) {
  box(0, 0, 0, 1, 1, 1);
  // A 2 by 1 rectangle with a notch of 2 * 0.5 / 2 = 0.5 in its upper side, so its area is 1.5.
  // With the cube's 6 that makes 7.5; the two rectangles the cube stands on are not counted a
  // second time.
  talvo_test::writeOutline({{10, 0, 0}, {12, 0, 0}, {12, 1, 0}, {11, 0.5f, 0}, {10, 1, 0}},
                           APPLICATION_NORMAL_SURFACE);
  ASSERT_GT(line(), 0);
  ASSERT_TRUE(qmCAD_CreateTriangulateSolidFile(nullptr, sets_.c_str(), "plan_tria")) << traced();
  EXPECT_EQ(talvosys.cutMode, 1);
  const TargetSet set = readTargetSet(sets_, "plan_tria");
  // The cube's six faces and the surface; lines stay out.
  EXPECT_NEAR(checkedTriangles(set), 6 + 1.5, 1e-5)
      << talvo_test::dumpWorkFiles(sets_, "plan_tria", "sol")
      << talvo_test::dumpWorkFiles(sets_, "plan", "sol");
  EXPECT_EQ(set.header.planeCount, static_cast<std::int32_t>(set.planes.size()));
}

TEST_F(ExportTriangles, AnEmptyDrawingOrOneOfLinesGivesNoSet) {
  struct Case {
    const char* name;
    bool line;
  };
  // The order matters: both cases use the same drawing, and the line added for the second stays in
  // it.
  for (const Case& c : {Case{"empty", false}, Case{"lines only", true}}) {
    SCOPED_TRACE(c.name);
    if (c.line) {
      ASSERT_GT(line(), 0);
    }
    // Both cases expect the same notice, so without a fresh mark the second would find the first
    // one's.
    const std::size_t mark = talvo_test::traceMark();
    EXPECT_FALSE(qmCAD_CreateTriangulateSolidFile(nullptr, sets_.c_str(), "plan_tria"));
    const std::string trace = talvo_test::traceSince(mark);
    EXPECT_TRUE(talvo_test::contains(trace, "Die Zeichnung ist leer.")) << trace;
    EXPECT_FALSE(std::filesystem::exists(sets_ + "/plan_tria.sol_planes"));
  }
}

}  // namespace solid_triangulation_test
