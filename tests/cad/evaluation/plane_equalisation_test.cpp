// Pass 2 on temporary sets written plane by plane with setkanten and
// writeplane, in a private folder with page buffers of three records so
// that records and chains cross page ends: planes copied to their places,
// void faces cut out of coplanar faces as holes or by reshaping the
// outline, the groups of one plane, overflows of the work array, the point
// in polygon tests and the texture sort.
#include "drawing_fixture.h"
#include "solid_volume.h"
#include "talvo_test.h"
#include "work_lists.h"

#include "solid_files.h"
#include "solid_passes.h"

#include "qm_kernel_arrays.h"
#include "qm_system.h"
#include "qm_vdisk.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// A namespace of its own: the tests may be built in unity batches.
namespace plane_equalisation_test {

using Corner = std::array<float, 3>;
using Corners = std::vector<Corner>;

class PlaneEqualisation : public talvo_test::WorkLists {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(WorkLists::SetUp());
    talvosys.VirtuellerLinienSpeicher = 3;
    ASSERT_NO_FATAL_FAILURE(fresh());
  }
  void TearDown() override {
    drop();
    WorkLists::TearDown();
  }

  // A new empty temporary set in a new folder, no void faces seen.
  void fresh() {
    drop();
    set_ = std::make_unique<PrivateSolidSet>("t", "eq");
    ASSERT_TRUE(set_->isOpen());
    talvosys.voidFaces = 0;
  }
  void drop() {
    closesolidfile();
    if (set_) killsolidfile(set_->folder().c_str(), "s");
    set_.reset();
  }

  // One plane through the corners in turn (closed), written directly:
  // black lines of type 1, its box filled, sign "p" or "n", texture `texture`.
  static void polygon(const Corners& corners, const char* sign = "p", const char* texture = "") {
    const auto count = static_cast<short>(corners.size());
    plane = PlaneRecord{};
    plane.minX = plane.minY = plane.minZ = 10000.0f;
    plane.maxX = plane.maxY = plane.maxZ = -10000.0f;
    for (short i = 1; i <= count; ++i) {
      const Corner& c = corners[static_cast<std::size_t>(i - 1)];
      workPoint(i) = ModelPoint{c[0], c[1], c[2]};
      WorkLine line{};
      line.startPoint = i;
      line.endPoint = static_cast<std::int16_t>(i < count ? i + 1 : 1);
      std::strcpy(line.color, "black");
      line.pen = line.width = line.lineType = 1;
      workLine(i) = line;
      plane.minX = std::min(plane.minX, c[0]), plane.maxX = std::max(plane.maxX, c[0]);
      plane.minY = std::min(plane.minY, c[1]), plane.maxY = std::max(plane.maxY, c[1]);
      plane.minZ = std::min(plane.minZ, c[2]), plane.maxZ = std::max(plane.maxZ, c[2]);
    }
    plane.edgeCount = count;
    std::snprintf(textur, sizeof textur, "%s", texture);
    talvosys.planeFirstEdge = hidden.tempEdgeSlots;
    for (short i = 1; i <= count; ++i) {
      kante = EdgeRecord{};
      setkanten(i, workLine(i).endPoint, i, i == count ? 1 : 0);
    }
    writeplane(1, sign);
  }

  static Corners square(float x0, float y0, float side, float z = 0, bool clockwise = false) {
    Corners c{{x0, y0, z}, {x0 + side, y0, z}, {x0 + side, y0 + side, z}, {x0, y0 + side, z}};
    if (clockwise) std::reverse(c.begin() + 1, c.end());
    return c;
  }

  // Ends the temporary set and runs pass 2 into the solid set "s" with a
  // work array of `columns`; the result.
  short pass2(int columns = EdgeWorkArray::kColumns) {
    schreibetempplaneabschluss();
    schreibetempsolidabschluss();
    opensolidfile(set_->folder().c_str(), "s");
    hidden.solidCount = hidden.solidPlaneCount = hidden.solidEdgeSlots = 0;
    const EdgeWorkArray work(columns);
    short result = -1;
    planetest(nullptr, &result);
    vdisk_fflushall();
    return result;
  }

  // The solid set's planes up to the end mark (not included).
  static std::vector<PlaneRecord> solidPlanes() {
    std::vector<PlaneRecord> planes;
    const long records = (vdisk_lof(hidden.solidPlanes) - 36) / 236;
    for (std::int32_t n = 1; n <= records; ++n) {
      readplanesolid(&n);
      if (plane.flags == PLANE_END_MARK) break;
      planes.push_back(plane);
    }
    return planes;
  }
  static std::vector<EdgeRecord> chainOf(const PlaneRecord& p) {
    std::vector<EdgeRecord> edges;
    for (std::int32_t e = p.firstEdge; e > 0 && edges.size() < 600; e = kante.nextEdge) {
      readsolkante(e);
      edges.push_back(kante);
    }
    return edges;
  }
  // Signed area in x, y of a plane's whole chain (holes count negative
  // when they run against the outline).
  static double area(const PlaneRecord& p) {
    double twice = 0;
    for (const EdgeRecord& e : chainOf(p)) twice += double(e.x1) * e.y2 - double(e.x2) * e.y1;
    return twice / 2;
  }
  // Every chain of a plane without holes closes on itself.
  static bool closedRing(const PlaneRecord& p) {
    const auto edges = chainOf(p);
    for (std::size_t i = 0; i < edges.size(); ++i) {
      const EdgeRecord& a = edges[i];
      const EdgeRecord& b = edges[(i + 1) % edges.size()];
      if (std::fabs(a.x2 - b.x1) > 1e-5 || std::fabs(a.y2 - b.y1) > 1e-5) return false;
    }
    return !edges.empty();
  }
  std::string dump() const { return talvo_test::dumpWorkFiles(set_->folder(), "s", "sol"); }

  std::unique_ptr<PrivateSolidSet> set_;
};

// A 2 x 2 m face at z 0 (anticlockwise from above) and one void face: the
// planes pass 2 makes of them.
TEST_F(PlaneEqualisation, VoidFacesAreCutOutOfCoplanarFacesOfTheOtherSide) {
  struct Result {
    short edges, holes;
    bool equalised;  // flag 0x02
    double area;
  };
  struct Case {
    const char* what;
    Corners voidFace;
    std::vector<Result> planes;
  };
  const Case cases[] = {
      {"strictly inside, opposite: a hole", square(0.5f, 0.5f, 1, 0, true), {{8, 4, false, 3}}},
      {"strictly inside, same side: unchanged", square(0.5f, 0.5f, 1, 0, false),
       {{4, 0, false, 4}, {4, 0, false, 1}}},
      {"a corner outside: unchanged", square(1.5f, 1.5f, 1, 0, true),
       {{4, 0, false, 4}, {4, 0, false, -1}}},
      {"on the bottom edge: a notch",
       Corners{{0.5f, 0, 0}, {0.5f, 1, 0}, {1.5f, 1, 0}, {1.5f, 0, 0}}, {{8, 0, true, 3}}},
      {"across the face: two planes",
       Corners{{0.5f, 0, 0}, {0.5f, 2, 0}, {1.5f, 2, 0}, {1.5f, 0, 0}},
       {{4, 0, true, 1}, {4, 0, true, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NO_FATAL_FAILURE(fresh());
    polygon(square(0, 0, 2));
    polygon(c.voidFace, "n");
    EXPECT_EQ(talvosys.voidFaces, -1);
    ASSERT_EQ(pass2(), -1);
    const auto planes = solidPlanes();
    ASSERT_EQ(planes.size(), c.planes.size()) << dump();
    for (std::size_t i = 0; i < planes.size(); ++i) {
      const PlaneRecord& p = planes[i];
      EXPECT_EQ(p.edgeCount, c.planes[i].edges) << i << dump();
      EXPECT_EQ(static_cast<short>(chainOf(p).size()), p.edgeCount) << i;
      EXPECT_EQ(p.holeEdgeCount, c.planes[i].holes) << i;
      EXPECT_EQ((p.flags & PLANE_EQUALISED) != 0, c.planes[i].equalised) << i;
      EXPECT_EQ(p.origin, 1) << i;
      EXPECT_NEAR(area(p), c.planes[i].area, 1e-5) << i << dump();
      if (p.holeEdgeCount == 0) {
        EXPECT_TRUE(closedRing(p)) << i << dump();
      }
    }
  }
}

TEST_F(PlaneEqualisation, AHoleFollowsTheOutlineWithItsEdgesMarked) {
  polygon(square(0, 0, 2));
  polygon(square(0.5f, 0.5f, 1, 0, true), "n");
  ASSERT_EQ(pass2(), -1);
  const auto planes = solidPlanes();
  ASSERT_EQ(planes.size(), 1U) << dump();
  const auto edges = chainOf(planes[0]);
  ASSERT_EQ(edges.size(), 8U);
  for (std::size_t i = 0; i < 8; ++i) {
    EXPECT_EQ(edges[i].flags, i < 4 ? 0 : EDGE_HOLE) << i;
    const bool inner = edges[i].x1 > 0.25f && edges[i].x1 < 1.75f && edges[i].y1 > 0.25f &&
                       edges[i].y1 < 1.75f;
    EXPECT_EQ(inner, i >= 4) << i;
  }
  EXPECT_EQ(edges.back().nextEdge, 0);
  // The end mark follows the plane.
  const std::int32_t two = 2;
  readplanesolid(&two);
  EXPECT_EQ(plane.flags, PLANE_END_MARK);
  EXPECT_EQ(plane.origin, 0);
}

// Keys within 1 of the plane before stay in its group: a void 1 cm off the
// face's plane is still cut out, 2 cm off it is not.
TEST_F(PlaneEqualisation, GroupsHoldPlanesWhoseKeysDifferByOne) {
  for (const auto& [z, planes] : {std::pair{0.01f, 1U}, std::pair{0.02f, 2U}}) {
    SCOPED_TRACE(z);
    ASSERT_NO_FATAL_FAILURE(fresh());
    polygon(square(0, 0, 2));
    polygon(square(0.5f, 0.5f, 1, z, true), "n");
    ASSERT_EQ(pass2(), -1);
    const auto result = solidPlanes();
    EXPECT_EQ(result.size(), planes) << dump();
    for (const PlaneRecord& p : result) EXPECT_EQ(p.origin, planes == 1U ? 1 : &p - &result[0] + 1);
  }
}

// Without void faces the solid set is the temporary set: planes, edges
// and textures at their positions, each plane's origin its record number.
TEST_F(PlaneEqualisation, WithoutVoidFacesEveryRecordKeepsItsPlace) {
  polygon(square(0, 0, 1, 0, true), "p", "Holz");
  polygon(square(0, 0, 1, 1), "p");
  polygon(square(3, 0, 1, 0), "p", "Stein");
  ASSERT_EQ(pass2(), -1);
  const std::string folder = set_->folder();
  const auto temp = talvo_test::readBytes(folder + "/t.tempsol_edges");
  const auto solid = talvo_test::readBytes(folder + "/s.sol_edges");
  EXPECT_EQ(solid, temp);
  const auto tempPlanes = talvo_test::readBytes(folder + "/t.tempsol_planes");
  const auto solidPlanesBytes = talvo_test::readBytes(folder + "/s.sol_planes");
  ASSERT_EQ(solidPlanesBytes.size(), tempPlanes.size());
  for (std::int32_t n = 1; n <= 4; ++n) {
    SCOPED_TRACE(n);
    readplanesolid(&n);
    EXPECT_EQ(plane.origin, n == 4 ? 4 : n);
    const std::size_t at = 36 + static_cast<std::size_t>(n - 1) * 236;
    for (std::size_t b = 0; b < 236; ++b)
      if (b != 112 && b != 113) {
        EXPECT_EQ(solidPlanesBytes[at + b], tempPlanes[at + b]) << b;
      }
  }
  const std::int32_t first = 1;
  readplanesolid(&first);
  EXPECT_STREQ(holetexturfromsolid(), "Holz");
}

// A chain longer than the work array: the outer face stays unequalised; a
// result that fills the row ends pass 2 with 0.
TEST_F(PlaneEqualisation, PlanesBeyondTheWorkArrayAreReportedNotCut) {
  struct Case {
    const char* what;
    int columns;
    short result;
    std::size_t planes;
  };
  const Case cases[] = {
      {"the outer face does not fit", 3, -1, 2},
      {"outline and hole fill the row", 8, 0, 1},
      {"outline and hole fit", 9, -1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NO_FATAL_FAILURE(fresh());
    polygon(square(0, 0, 2));
    polygon(square(0.5f, 0.5f, 1, 0, true), "n");
    testing::internal::CaptureStdout();
    EXPECT_EQ(pass2(c.columns), c.result);
    const std::string shown = testing::internal::GetCapturedStdout();
    EXPECT_EQ(shown.find("Eine Fläche hat zu viele Kanten.") != std::string::npos, c.result == 0 ||
                                                                                     c.columns == 3)
        << shown;
    std::size_t planes = 0;
    for (std::int32_t n = 1; n <= hidden.solidPlaneCount; ++n) {
      readplanesolid(&n);
      if (plane.flags != PLANE_END_MARK) ++planes;
    }
    EXPECT_EQ(planes, c.planes) << dump();
    if (c.result == 0) {
      EXPECT_EQ(plane.edgeCount, 0) << "the full plane is stored without edges";
    }
  }
}

TEST_F(PlaneEqualisation, PointsInAPolygonWithTheirVertexTolerances) {
  const EdgeWorkArray work;
  struct Case {
    const char* what;
    Corners polygon;
    float x, y;
    short inside, notOnOutline;   // seeifinside
    short inside2, notOnOutline2; // seeifinside2
  };
  const Corners diamond{{1, 0, 0}, {2, 1, 0}, {1, 2, 0}, {0, 1, 0}};
  const Case cases[] = {
      {"inside", square(0, 0, 2), 1, 1, -1, -1, -1, -1},
      {"outside", square(0, 0, 2), 3, 1, 0, -1, 0, -1},
      {"on an edge", square(0, 0, 2), 2, 1, -1, 0, -1, 0},
      {"at a corner", square(0, 0, 2), 2, 2, -1, 0, -1, 0},
      {"0.5 mm off an edge", square(0, 0, 2), 2.0005f, 1, -1, 0, 0, -1},
      {"ray through a vertex, inside", diamond, 0.5f, 1, -1, -1, -1, -1},
      {"ray through two vertices, outside", diamond, -0.5f, 1, 0, -1, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const short count = static_cast<short>(c.polygon.size());
    for (short i = 1; i <= count; ++i) {
      const Corner& a = c.polygon[static_cast<std::size_t>(i - 1)];
      const Corner& b = c.polygon[static_cast<std::size_t>(i % count)];
      workEdge(1, i) = EdgeRecord{};
      workEdge(1, i).x1 = a[0], workEdge(1, i).y1 = a[1];
      workEdge(1, i).x2 = b[0], workEdge(1, i).y2 = b[1];
    }
    const short axis = 3, row = 1;
    short inside = -1, notOnOutline = -1;
    seeifinside(&c.x, &c.y, &count, &inside, &notOnOutline, &axis, &row);
    EXPECT_EQ(inside, c.inside);
    EXPECT_EQ(notOnOutline, c.notOnOutline);
    inside = notOnOutline = -1;
    seeifinside2(&c.x, &c.y, &count, &inside, &notOnOutline, &axis, &row);
    EXPECT_EQ(inside, c.inside2);
    EXPECT_EQ(notOnOutline, c.notOnOutline2);
  }
  // The cut box inside the square's row 1, then reaching out of it.
  boxparameter = TileBox{0.5f, 0.5f, 1.5f, 1.5f};
  const short four = 4;
  short inside = 0;
  const Corners outline = square(0, 0, 2);
  for (short i = 1; i <= 4; ++i) {
    const Corner& a = outline[static_cast<std::size_t>(i - 1)];
    const Corner& b = outline[static_cast<std::size_t>(i % 4)];
    workEdge(1, i) = EdgeRecord{};
    workEdge(1, i).x1 = a[0], workEdge(1, i).y1 = a[1];
    workEdge(1, i).x2 = b[0], workEdge(1, i).y2 = b[1];
  }
  seeifboxinside(&four, &inside);
  EXPECT_EQ(inside, -1);
  boxparameter = TileBox{0.5f, 0.5f, 2.5f, 1.5f};
  seeifboxinside(&four, &inside);
  EXPECT_EQ(inside, 0);
}

TEST_F(PlaneEqualisation, TexturesSortAFinishedSetAndEdgesStay) {
  polygon(square(0, 0, 1, 0), "p", "Ziegel");
  polygon(square(2, 0, 1, 0), "p");
  polygon(square(4, 0, 1, 0), "p", "Holz");
  polygon(square(6, 0, 1, 0), "p", "Ziegel");
  ASSERT_EQ(pass2(), -1);
  closesolidfile();
  const std::string folder = set_->folder();
  const auto edgesBefore = talvo_test::readBytes(folder + "/s.sol_edges");
  sortsolidtextures(folder.c_str(), "s");
  opensolidfile(folder.c_str(), "s");
  std::vector<std::string> order;
  std::vector<float> x;
  for (const PlaneRecord& p : solidPlanes()) {
    plane = p;
    order.push_back(holetexturfromsolid());
    x.push_back(chainOf(p).front().x1);
  }
  EXPECT_EQ(order, (std::vector<std::string>{"", "Holz", "Ziegel", "Ziegel"}));
  EXPECT_EQ(x, (std::vector<float>{2, 4, 0, 6})) << "equal texts keep their order";
  EXPECT_EQ(talvo_test::readBytes(folder + "/s.sol_edges"), edgesBefore);
}

// The chain readers stop at the last column of the work array with their
// notice; the rows hold the chain's first edges in order.
TEST_F(PlaneEqualisation, ChainReadersStopAtTheLastColumn) {
  polygon({{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {1, 2, 0}, {0, 1, 0}});
  ASSERT_EQ(pass2(), -1);
  const EdgeWorkArray narrow(3);
  struct Case {
    const char* what;
    std::function<short()> read;
    std::vector<short> rows;
  };
  const Case cases[] = {
      {"solid set", [] { short n = 0; const std::int32_t one = 1; readplanesolid(&one); return readsolkantenarrayx(2, &n); }, {2}},
      {"temporary set", [] { short n = 0; functionreadplane_short(1); return readkantenarrayx(4, &n); }, {4}},
      {"temporary set, rows 1 and 3", [] { short n = 0; functionreadplane_short(1); return readkantenarray1u3(&n); }, {1, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (short row = 1; row <= 4; ++row)
      for (short col = 1; col <= 3; ++col) workEdge(row, col) = EdgeRecord{};
    testing::internal::CaptureStdout();
    EXPECT_EQ(c.read(), 3);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Die Anzahl der Flächenkanten ist zu groß."),
              std::string::npos);
    for (short row : c.rows) {
      EXPECT_EQ(workEdge(row, 1).x1, 0.0f);
      EXPECT_EQ(workEdge(row, 2).x1, 1.0f);
      EXPECT_EQ(workEdge(row, 3).x1, 2.0f);
    }
  }
}

}  // namespace plane_equalisation_test
