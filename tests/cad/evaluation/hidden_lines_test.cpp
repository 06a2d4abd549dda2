// The hidden-line run on drawings written by the entity writers: a cube in
// plan, a box partly under another one, an edge piercing a face; the
// crossing and cut helpers of the visibility test on their own.
#include "drawing_test.h"
#include "talvo_test.h"
#include "work_shapes.h"

#include "drawing_files.h"
#include "drawing_records.h"
#include "entity_readers.h"
#include "entity_writers.h"
#include "hidden_lines.h"
#include "solid_files.h"
#include "solid_passes.h"
#include "solid_writers.h"
#include "view_geometry.h"

#include "qm_kernel_arrays.h"
#include "qm_system.h"
#include "qm_window_records.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

// A namespace of its own: the tests may be built in unity batches.
namespace hidden_lines_test {


// One line of a result drawing, its ends to 0.0001 and in ascending order.
std::string lineText(float x1, float y1, float z1, float x2, float y2, float z2) {
  const auto r = [](float v) { return std::round(v * 10000.0f) / 10000.0f + 0.0f; };
  char a[64], b[64];
  std::snprintf(a, sizeof a, "(%.4f %.4f %.4f)", r(x1), r(y1), r(z1));
  std::snprintf(b, sizeof b, "(%.4f %.4f %.4f)", r(x2), r(y2), r(z2));
  return std::string(a) < std::string(b) ? std::string(a) + "-" + b : std::string(b) + "-" + a;
}

class HiddenLines : public talvo_test::WindowDrawingTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(WindowDrawingTest::SetUp());
    open();
    talvo_test::openDisplayFiles(dir_, "plan");
    talvosys.VirtuellerLinienSpeicher = 64;
    talvosys.HiddenLine_Optimize = 0;
    talvosys.cutMode = 0;
    for (auto& shown : zeichnung.layerVisible) shown = 1;
    solidDir_ = dir_ + "/eval";
    std::filesystem::create_directories(solidDir_);
  }

  static void box(float x0, float y0, float z0, float x1, float y1, float z1) {
    const auto rectangle = [&](float z) {
      return talvo_test::writeOutline({{x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z}},
                                      APPLICATION_NORMAL_SURFACE);
    };
    long bottom = rectangle(z0), top = rectangle(z1), solid = 0;
    addnewsolid(&bottom, &top, "p", APPLICATION_NORMAL, "", &solid);
  }

  // Pass 1 and the hidden-line run in the current view into <dir_>/hl;
  // the run's result.
  short run(short view = 0) {
    short on = -1, reserved = 0, all = -1, side = kUncutSide;
    double a = kUncutPlane[0], b = kUncutPlane[1], c = kUncutPlane[2], d = kUncutPlane[3];
    EXPECT_EQ(functionerzeugesolidfile_short(nullptr, solidDir_.c_str(), "sol", &on, &on, &on,
                                             &reserved, &all, &side, &a, &b, &c, &d),
              -1)
        << traced();
    short result = 0;
    hiddenlines(nullptr, solidDir_.c_str(), "sol", dir_.c_str(), "hl", view, &result, 0);
    return result;
  }

  // The lines of the result drawing <dir_>/hl, sorted; every one checked
  // for the look of a result line.
  std::vector<std::string> resultLines() {
    open("hl");
    std::vector<std::string> lines;
    for (long n = 1; n <= functiongetmaxrecords_lng(); ++n) {
      if (functionreadindex_short(&n) != -1) continue;
      EXPECT_EQ(cadindex.geometryKind, 1) << n;
      EXPECT_EQ(cadindex.applicationType, APPLICATION_NORMAL) << n;
      EXPECT_EQ(cadindex.layer, 1) << n;
      if (functionreadlinie_short() != -1) continue;
      const ModelPoint p = koor[talvosys.pointRangeStart];
      const ModelPoint q = koor[talvosys.pointRangeStart + 1];
      EXPECT_EQ(linep[talvosys.lineRangeStart].lineType, 1) << n;
      lines.push_back(lineText(p.x, p.y, p.z, q.x, q.y, q.z));
    }
    std::sort(lines.begin(), lines.end());
    return lines;
  }

  static std::vector<std::string> sorted(std::vector<std::string> lines) {
    std::sort(lines.begin(), lines.end());
    return lines;
  }

  std::string solidDir_;
};

TEST_F(HiddenLines, ACubeInPlanIsItsTopSquareFittedIntoTheWindow) {
  box(0, 0, 0, 1, 1, 1);
  _ViewModel(kViewPlan, 0);
  fenster[1].zoomDepth = 2;
  ASSERT_EQ(run(), -1) << traced();
  const WindowRecord& window = fenster[1];
  EXPECT_FLOAT_EQ(window.scale, 570.0f);
  EXPECT_EQ(window.zoomDepth, 0);
  for (const auto& entry : std::filesystem::directory_iterator(dir_))
    EXPECT_EQ(entry.path().filename().string().find("temp_transkanten"), std::string::npos)
        << entry.path();
  EXPECT_EQ(resultLines(), sorted({lineText(0, 0, 0, 1, 0, 0), lineText(1, 0, 0, 1, 1, 0),
                                   lineText(1, 1, 0, 0, 1, 0), lineText(0, 1, 0, 0, 0, 0)}))
      << traced();
}

// A box above the corner of a lower one hides the part of the lower top
// square's outline that lies under its own outline.
TEST_F(HiddenLines, AHigherBoxHidesTheLowerOutlineUnderIt) {
  box(0, 0, 0, 2, 2, 1);
  box(1, -1, 2, 3, 1, 3);
  _ViewModel(kViewPlan, 0);
  ASSERT_EQ(run(), -1) << traced();
  EXPECT_EQ(resultLines(),
            sorted({lineText(1, -1, 0, 3, -1, 0), lineText(3, -1, 0, 3, 1, 0),
                    lineText(3, 1, 0, 1, 1, 0), lineText(1, 1, 0, 1, -1, 0),
                    lineText(0, 0, 0, 1, 0, 0), lineText(2, 1, 0, 2, 2, 0),
                    lineText(2, 2, 0, 0, 2, 0), lineText(0, 2, 0, 0, 0, 0)}))
      << traced();
}

// Two higher boxes over a long low one: each long edge of the low top
// square is cut by the first into two pieces, and the second cuts the
// later piece again, so that three pieces are left.
TEST_F(HiddenLines, AnEdgeCutTwiceKeepsItsThreeVisiblePieces) {
  box(0, 0, 0, 6, 1, 1);
  box(1, -1, 2, 2, 2, 3);
  box(4, -1, 2, 5, 2, 3);
  _ViewModel(kViewPlan, 0);
  ASSERT_EQ(run(), -1) << traced();
  std::vector<std::string> expected;
  for (const float x : {1.0f, 4.0f})
    for (const auto& line : {lineText(x, -1, 0, x + 1, -1, 0), lineText(x + 1, -1, 0, x + 1, 2, 0),
                             lineText(x + 1, 2, 0, x, 2, 0), lineText(x, 2, 0, x, -1, 0)})
      expected.push_back(line);
  for (const auto& line :
       {lineText(0, 0, 0, 1, 0, 0), lineText(2, 0, 0, 4, 0, 0), lineText(5, 0, 0, 6, 0, 0),
        lineText(6, 0, 0, 6, 1, 0), lineText(6, 1, 0, 5, 1, 0), lineText(4, 1, 0, 2, 1, 0),
        lineText(1, 1, 0, 0, 1, 0), lineText(0, 1, 0, 0, 0, 0)})
    expected.push_back(line);
  EXPECT_EQ(resultLines(), sorted(expected)) << traced();
}

// Grids of k x k boxes 1 m wide at 2 m spacing (96 and 1,014 faces) in
// plan, front and axonometric view: the tiles fed by the sweep, with each
// edge offered the pieces its tile's grid files near it, give the same
// result drawing, byte for byte, as tiles offered every plane and edges
// offered every piece.
TEST_F(HiddenLines, TheSweptTilesWriteTheSameDrawingAsThePlainScans) {
  for (const int k : {4, 13}) {
    for (int i = 0; i < k; ++i)
      for (int j = 0; j < k; ++j)
        box(2.0f * i, 2.0f * j, 0, 2.0f * i + 1, 2.0f * j + 1, 1);
    short on = -1, reserved = 0, all = -1, side = kUncutSide;
    double a = kUncutPlane[0], b = kUncutPlane[1], c = kUncutPlane[2], d = kUncutPlane[3];
    ASSERT_EQ(functionerzeugesolidfile_short(nullptr, solidDir_.c_str(), "sol", &on, &on, &on,
                                             &reserved, &all, &side, &a, &b, &c, &d),
              -1)
        << traced();
    for (const short view : {kViewPlan, kViewFront, kViewAxonometric}) {
      SCOPED_TRACE(testing::Message() << "k " << k << ", view " << view);
      _ViewModel(view, 0);
      for (const bool plain : {true, false}) {
        hiddenLinesPlainScans = plain;
        short result = 0;
        hiddenlines(nullptr, solidDir_.c_str(), "sol", dir_.c_str(), plain ? "plain" : "swept",
                    0, &result, 0);
        EXPECT_EQ(result, -1);
      }
      hiddenLinesPlainScans = false;
      for (const char* extension : {".iii", ".ddd"}) {
        const std::string plain = talvo_test::readFile(dir_ + "/plain" + extension);
        EXPECT_GT(plain.size(), 1000U) << extension;
        EXPECT_TRUE(plain == talvo_test::readFile(dir_ + "/swept" + extension)) << extension;
      }
    }
    // The next grid in a drawing of its own.
    open("grid" + std::to_string(k));
    talvo_test::openDisplayFiles(dir_, "grid" + std::to_string(k));
  }
}

std::uint64_t fnv1a(const std::string& bytes) {
  std::uint64_t hash = 14695981039346656037ull;
  for (const unsigned char c : bytes) hash = (hash ^ c) * 1099511628211ull;
  return hash;
}

// A 6 x 5 grid of boxes of uneven heights and widths, some of them shifted
// so that they stand partly behind one another in the front view, and a
// box hanging over three others: in plan, front and axonometric view the
// result drawing's files hold the bytes the run wrote when this model was
// first made (a hash and a length per file).
TEST_F(HiddenLines, ResultDrawingsKeepTheirBytes) {
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 5; ++j) {
      const float x = 2.0f * i + 0.25f * static_cast<float>(j % 3), y = 1.75f * j;
      box(x, y, 0, x + 1 + 0.125f * static_cast<float>(j), y + 1,
          0.5f + 0.375f * static_cast<float>((i * 3 + j) % 5));
    }
  box(1.5f, 0.5f, 2.5f, 6.25f, 2.25f, 2.75f);
  short on = -1, reserved = 0, all = -1, side = kUncutSide;
  double a = kUncutPlane[0], b = kUncutPlane[1], c = kUncutPlane[2], d = kUncutPlane[3];
  ASSERT_EQ(functionerzeugesolidfile_short(nullptr, solidDir_.c_str(), "sol", &on, &on, &on,
                                           &reserved, &all, &side, &a, &b, &c, &d),
            -1)
      << traced();
  struct Expected {
    short view;
    const char* extension;
    std::size_t size;
    std::uint64_t hash;
  };
  const Expected expected[] = {
      {kViewPlan, ".iii", 2815, 0x4c652832f18b7cdeull},
      {kViewPlan, ".ddd", 8640, 0x556920674a277311ull},
      {kViewFront, ".iii", 2562, 0x114603ad919ed34dull},
      {kViewFront, ".ddd", 7848, 0xc1b3d72ab7e481f9ull},
      {kViewAxonometric, ".iii", 7691, 0x02bc20739c3fd98dull},
      {kViewAxonometric, ".ddd", 23904, 0x4e89fefb02f99513ull},
  };
  for (const Expected& e : expected) {
    SCOPED_TRACE(testing::Message() << "view " << e.view << " " << e.extension);
    _ViewModel(e.view, 0);
    short result = 0;
    hiddenlines(nullptr, solidDir_.c_str(), "sol", dir_.c_str(), "hl", 0, &result, 0);
    ASSERT_EQ(result, -1) << traced();
    const std::string bytes = talvo_test::readFile(dir_ + "/hl" + e.extension);
    char hash[24], wanted[24];
    std::snprintf(hash, sizeof hash, "%016" PRIx64, fnv1a(bytes));
    std::snprintf(wanted, sizeof wanted, "%016" PRIx64, e.hash);
    EXPECT_EQ(bytes.size(), e.size) << hash;
    EXPECT_STREQ(hash, wanted);
  }
}

TEST(HiddenLineHelpers, CrossingOfTwoLines) {
  struct Case {
    float a[4], b[4];
    short found;
    float x, y;
  };
  const Case cases[] = {
      {{0, 0, 2, 0}, {1, -1, 1, 1}, -1, 1, 0},
      {{0, 0, 2, 2}, {0, 2, 2, 0}, -1, 1, 1},
      {{0, 0, 1, 0}, {5, -1, 5, 1}, -1, 5, 0},  // lines, not segments
      {{0, 0, 2, 0}, {0, 1, 2, 1}, 0, 0, 0},    // parallel
      {{0, 0, 0, 0}, {0, 1, 2, 1}, 0, 0, 0},    // a point has no line
  };
  for (const Case& c : cases) {
    float x = 0, y = 0;
    EXPECT_EQ(functionkante2kante_short(c.a, c.b, &x, &y), c.found) << c.a[2];
    if (c.found == 0) continue;
    EXPECT_NEAR(x, c.x, 1e-6);
    EXPECT_NEAR(y, c.y, 1e-6);
  }
}

// An edge along y = 0 against the square [1, 3] x [-1, 1] in the plane
// z = 1: the visible pieces (u from, u to) for edges behind, in front and
// through that plane, starting outside or inside the square.
TEST(HiddenLineHelpers, CutsKeepWhatTheCoveringFaceDoesNotHide) {
  struct Case {
    const char* what;
    float x1, z1, x2, z2;
    std::vector<std::pair<float, float>> visible;
  };
  const Case cases[] = {
      {"behind, across", 0, 0, 4, 0, {{0, 1}, {3, 4}}},
      {"behind, from inside", 2, 0, 4, 0, {{3, 4}}},
      {"rising through it", 0, 0, 4, 2, {{0, 1}, {2, 4}}},
      {"falling through it", 0, 2, 4, 0, {{0, 2}, {3, 4}}},
  };
  const float square[4][4] = {{1, -1, 3, -1}, {3, -1, 3, 1}, {3, 1, 1, 1}, {1, 1, 1, -1}};
  plane = PlaneRecord{};
  plane.c = 1, plane.d = -1;
  const std::int32_t points = MaximalPoints4Surface;
  MaximalPoints4Surface = 32000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestedEdge edge{c.x1, 0, c.z1, c.x2, 0, c.z2, 0, 0, 0, 0};
    const short transposed = 0;
    std::vector<LineCut> cuts;
    short right = 0, rightOfEnd = 0;
    const auto record = [&](float u, float v) {
      cuts.push_back({u, v, static_cast<float>(functionforeground_short(&u, &v, &edge, &transposed))});
      right += u > edge.us ? 1 : 0;
      rightOfEnd += u > edge.ue ? 1 : 0;
    };
    const float line[4] = {edge.us, edge.vs, edge.ue, edge.ve};
    for (const auto& side : square) {
      float u = 0, v = 0;
      if (functionkante2kante_short(line, side, &u, &v) == 0) continue;
      if (v > std::min(side[1], side[3]) && v < std::max(side[1], side[3])) record(u, v);
    }
    record(edge.us, edge.vs);
    record(edge.ue, edge.ve);
    std::vector<EdgePiece> pieces(8);
    pieces[0] = {edge.us, edge.vs, 0, edge.ue, edge.ve, 0};
    short count = 1, cutCount = static_cast<short>(cuts.size()), result = 7;
    _makecuts(&edge, pieces.data(), cuts.data(), &count, &cutCount, &right, &rightOfEnd,
              &transposed, &result);
    EXPECT_EQ(result, -1);
    std::vector<std::pair<float, float>> visible;
    for (short i = 0; i < count; ++i)
      if (pieces[i].u2 - pieces[i].u1 > 0.0001f)
        visible.emplace_back(std::round(pieces[i].u1 * 1000) / 1000,
                             std::round(pieces[i].u2 * 1000) / 1000);
    EXPECT_EQ(visible, c.visible);
  }
  MaximalPoints4Surface = points;
}

}  // namespace hidden_lines_test
