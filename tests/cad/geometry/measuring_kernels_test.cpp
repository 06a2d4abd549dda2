// The measuring kernels: area vectors and perimeters of outlines, simple
// solids loaded with or without side lines, the largest distance, and
// complex solids written into a drawing (a cube of six faces, a looping
// face chain, an erased first face, marked and unmarked wall faces).
#include "../exchange/exchange_drawing.h"
#include "talvo_test.h"
#include "work_lists.h"
#include "work_shapes.h"

#include "drawing_files.h"
#include "drawing_records.h"
#include "entity_readers.h"
#include "entity_information.h"
#include "measuring.h"
#include "qm_dim.h"
#include "qm_kernel_arrays.h"
#include "qm_system.h"
#include "qm_work_records.h"
#include "solid_writers.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

class MeasuringKernels : public talvo_test::WorkLists {};

TEST_F(MeasuringKernels, AreaVectorAndPerimeterOfOutlines) {
  struct Case {
    const char* what;
    std::vector<std::pair<float, float>> corners;
    double nx, ny, nz;
    float perimeter;
  };
  // The vector's length is the area and its direction follows the right-hand rule, so clockwise
  // outlines point down. The shifted rectangle checks that the distance from the origin cancels
  // out: 4 * 3 = 12, perimeter 14. The L is a square of 4 less a corner of 1.
  const Case cases[] = {
      {"unit square counter-clockwise", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 0, 0, 1, 4},
      {"unit square clockwise", {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, 0, 0, -1, 4},
      {"4 x 3 away from the origin", {{5, 2}, {9, 2}, {9, 5}, {5, 5}}, 0, 0, 12, 14},
      {"L of six corners", {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}, 0, 0, 3, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    outline(c.corners);
    double nx = 9, ny = 9, nz = 9;
    float perimeter = 9;
    const double area =
        functionberechneflaechenvektor_dbl(1, talvosys.lineRangeEnd, &nx, &ny, &nz, &perimeter);
    EXPECT_NEAR(nx, c.nx, 1e-9);
    EXPECT_NEAR(ny, c.ny, 1e-9);
    EXPECT_NEAR(nz, c.nz, 1e-9);
    EXPECT_NEAR(area, std::fabs(c.nz), 1e-9);
    EXPECT_FLOAT_EQ(perimeter, c.perimeter);
    float a = 0, p = 0;
    // This form takes no line range and so relies on the one outline() left in talvosys. It
    // returns the address of its first argument and gives the area without a sign.
    EXPECT_EQ(berechneflaeche(&a, &p), &a);
    EXPECT_FLOAT_EQ(a, static_cast<float>(std::fabs(c.nz)));
    EXPECT_FLOAT_EQ(p, c.perimeter);
  }
}

TEST_F(MeasuringKernels, LineLengthInThreeDimensions) {
  workPoint(1) = ModelPoint{1, 2, 3};
  workPoint(2) = ModelPoint{2, 4, 5};
  WorkLine line{};
  line.startPoint = 1;
  line.endPoint = 2;
  workLine(1) = line;
  const std::int16_t n = 1;
  // The differences 1, 2 and 2 give sqrt(1 + 4 + 4) = 3, so leaving out any axis would show.
  EXPECT_FLOAT_EQ(functionberechnelaenge_sng(&n), 3.0f);
}

// A box [0, sx] x [0, sy] x [0, sz] loaded as a simple solid: the bottom
// square (closed, five points) counter-clockwise seen from above, then the
// top one; `sideLines` adds the lines joining them, as a read with side
// lines loads them behind the caps. The points start at point `first`.
void loadBox(float sx, float sy, float sz, bool sideLines, int first = 1) {
  // The fifth point repeats the first, so a cap closes by position and its four lines just join
  // successive points.
  const std::pair<float, float> square[5] = {{0, 0}, {sx, 0}, {sx, sy}, {0, sy}, {0, 0}};
  int line = 0;
  for (int cap = 0; cap < 2; ++cap) {
    for (int i = 0; i < 5; ++i)
      workPoint(first + cap * 5 + i) = ModelPoint{square[i].first, square[i].second, cap * sz};
    for (int i = 0; i < 4; ++i) {
      WorkLine l{};
      l.startPoint = static_cast<std::int16_t>(first + cap * 5 + i);
      l.endPoint = static_cast<std::int16_t>(first + cap * 5 + i + 1);
      workLine(++line) = l;
    }
  }
  for (int i = 0; sideLines && i < 5; ++i) {
    WorkLine l{};
    l.startPoint = static_cast<std::int16_t>(first + i);
    l.endPoint = static_cast<std::int16_t>(first + i + 5);
    workLine(++line) = l;
  }
  // Ten points are loaded in either case. The line range ends at 8 without side lines and at 13
  // with them, which is how the two kinds of load differ for the kernel.
  talvosys.pointRangeStart = static_cast<std::int16_t>(first);
  talvosys.pointRangeEnd = static_cast<std::int16_t>(first + 9);
  talvosys.lineRangeStart = 1;
  talvosys.lineRangeEnd = static_cast<std::int16_t>(line);
}

TEST_F(MeasuringKernels, SimpleSolidValues) {
  struct Case {
    const char* what;
    float sx, sy, sz;
    bool sideLines;
    float volume, surface, extent, bottom, side;
  };
  // For the 2 x 3 x 4 box the surface is 2 * (6 + 8 + 12) = 52 and the extent is the diagonal,
  // sqrt(4 + 9 + 16) = 5.385. The side value is the area of one face, 3 * 4 = 12, and not the 40
  // of all four together.
  const Case cases[] = {
      {"unit cube", 1, 1, 1, false, 1, 6, 1.7320508f, 1, 1},
      {"unit cube with side lines", 1, 1, 1, true, 1, 6, 1.7320508f, 1, 1},
      {"2 x 3 x 4 box", 2, 3, 4, false, 24, 52, 5.3851648f, 6, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    loadBox(c.sx, c.sy, c.sz, c.sideLines);
    float volume = -1, surface = -1, extent = -1, bottom = -1, top = -1, side = -1;
    EXPECT_EQ(functionberechnesolid_short(&volume, &surface, &extent, &bottom, &top, &side), -1);
    EXPECT_NEAR(volume, c.volume, 1e-4);
    EXPECT_NEAR(surface, c.surface, 1e-4);
    EXPECT_NEAR(extent, c.extent, 1e-5);
    EXPECT_NEAR(bottom, c.bottom, 1e-5);
    EXPECT_NEAR(top, c.bottom, 1e-5);
    EXPECT_NEAR(side, c.side, 1e-5);
    // The bottom's points are back in their order.
    EXPECT_EQ(workPoint(2).x, c.sx);
    EXPECT_EQ(workPoint(2).y, 0);
  }
}

// A solid whose points end at the end of the point list: no side face is
// built behind them, the caps are still measured.
TEST_F(MeasuringKernels, ASolidFillingThePointListLeavesOutTheSideFaces) {
  const int last = koor_ad.upper[1];
  // Ten points starting at last - 9 end exactly at the upper bound of koor.
  loadBox(1, 1, 1, false, last - 9);
  // The mark is set before the call, so that the search below finds only messages written by this
  // measurement.
  const std::size_t mark = talvo_test::traceMark();
  float volume = -1, surface = -1, extent = -1, bottom = -1, top = -1, side = -1;
  EXPECT_EQ(functionberechnesolid_short(&volume, &surface, &extent, &bottom, &top, &side), -1);
  // Each face adds a third of its area times its distance from the origin's level: the top gives 1
  // * 1 / 3, the bottom at z = 0 gives nothing. The call still reports -1, so the result alone
  // does not tell a caller that the sides are missing.
  EXPECT_NEAR(volume, 1.0f / 3, 1e-5) << "the top's share only";
  EXPECT_NEAR(surface, 2, 1e-5);
  EXPECT_EQ(side, 0);
  EXPECT_NEAR(extent, 1.7320508f, 1e-5);
  EXPECT_NE(talvo_test::traceSince(mark).find("Seitenflächen"), std::string::npos);
}

TEST_F(MeasuringKernels, LargestDistance) {
  const ModelPoint points[] = {{0, 0, 0}, {3, 4, 0}, {1, 1, 1}, {3, 4, 12}};
  ArrayDescriptor descriptor{1, static_cast<int>(sizeof(ModelPoint)), {0, 1}, {0, 4}, "points"};
  // The descriptor covers all four points in each row, so only the count limits the search. Fewer
  // than two points give 0; the third point leaves the distance at 5, and the fourth raises it to
  // sqrt(9 + 16 + 144) = 13.
  const std::pair<int, float> cases[] = {{0, 0}, {1, 0}, {2, 5}, {3, 5}, {4, 13}};
  for (const auto& [count, distance] : cases) {
    SCOPED_TRACE(count);
    EXPECT_FLOAT_EQ(functionberechnemaxdistance_sng(&descriptor, points, count), distance);
  }
}

// Complex solids written into a drawing through the writers.
class ComplexSolidMeasuring : public talvo_test::ExchangeDrawing {
 protected:
  // The unit cube, faces outward; `markers` are the faces' attribute texts.
  static std::vector<std::int32_t> addCubeFaces(const std::vector<const char*>& markers = {}) {
    // The records come back in the order of unitCubeFaces(), and the tests pick faces by that
    // index. Faces beyond the end of `markers` get an empty attribute text.
    const auto& faces = talvo_test::unitCubeFaces();
    std::vector<std::int32_t> records;
    for (std::size_t i = 0; i < faces.size(); ++i)
      records.push_back(static_cast<std::int32_t>(
          addFace(faces[i], i < markers.size() ? markers[i] : "")));
    return records;
  }

  static std::int32_t addComplexSolid(const std::vector<std::int32_t>& faces, const char* sign) {
    ArrayDescriptor descriptor{
        1, sizeof(std::int32_t), {0, 1}, {0, static_cast<int>(faces.size())}, "faces"};
    return functionaddnewksolid_lng(nullptr, &descriptor, faces.data(),
                                    static_cast<short>(faces.size()), sign, 1, "");
  }

  // The presets are values that the tests do not expect back, so an output that komplexvolumen
  // leaves alone can be told from a measured one.
  struct Values {
    short readResult = 7;
    char sign[3] = "x";
    float volume = -1, surface = -1, extent = -1;
  };
  static Values measure(std::int32_t solid, Widget widget = nullptr) {
    long n = solid;
    Values v;
    // komplexvolumen is given no record number, so the solid has to be made the current record
    // first.
    EXPECT_NE(functionreadindex_short(&n), 0);
    komplexvolumen(widget, &v.readResult, v.sign, &v.volume, &v.surface, &v.extent);
    return v;
  }
};

TEST_F(ComplexSolidMeasuring, CubeLoopingChainAndErasedFirstFace) {
  const std::vector<std::int32_t> faces = addCubeFaces();
  const std::int32_t solid = addComplexSolid(faces, "n");
  ASSERT_GT(solid, 0);

  Values v = measure(solid);
  EXPECT_EQ(v.readResult, -1);
  EXPECT_STREQ(v.sign, "n");
  EXPECT_NEAR(v.volume, 1, 1e-5);
  EXPECT_NEAR(v.surface, 6, 1e-5);
  EXPECT_NEAR(v.extent, 1.7320508f, 1e-5);

  // The last face chains back to the first: the walk ends after the stored
  // six faces, the cube measured once.
  long last = faces.back();
  // The text names the face before the last, the first face and the solid, each as its record
  // number plus 3. With faces 1 to 6 and solid 7 it would read ">>s=8 4 10;".
  const std::string loop = ">>s=" + std::to_string(faces[4] + 3) + " " +
                           std::to_string(faces[0] + 3) + " " + std::to_string(solid + 3) + ";";
  ASSERT_EQ(addnewattribut(nullptr, &last, loop.c_str()), -1);
  v = measure(solid);
  EXPECT_NEAR(v.volume, 1, 1e-5);
  EXPECT_NEAR(v.surface, 6, 1e-5);

  long first = faces.front();
  // With the start of the chain gone, nothing is measured: the outputs are 0, neither their
  // presets nor a sum over the five faces that remain.
  eraseindex(&first);
  v = measure(solid);
  EXPECT_EQ(v.volume, 0);
  EXPECT_EQ(v.surface, 0);
  EXPECT_EQ(v.extent, 0);
}

TEST_F(ComplexSolidMeasuring, WallFacesFoundByTheirMarkers) {
  // Face 0 is the floor, face 2 the inner and face 4 the outer wall face. The outer one has
  // another attribute in front of its marker, so the marker must be found anywhere in the text.
  const std::vector<std::int32_t> marked =
      addCubeFaces({"b_area=1;", "", "s_area=5;", "", "x=1;s_area=2;", ""});
  const std::int32_t markedSolid = addComplexSolid(marked, "p");
  const std::int32_t plainSolid = addComplexSolid(addCubeFaces(), "p");
  ASSERT_GT(markedSolid, 0);
  ASSERT_GT(plainSolid, 0);

  struct Case {
    const char* what;
    std::int32_t solid;
    short result;
    std::int32_t inner, outer, floor;
  };
  const Case cases[] = {
      {"marked", markedSolid, -1, marked[2], marked[4], marked[0]},
      {"no markers: outputs untouched", plainSolid, 0, -7, -8, -9},
      {"no such record", 9999, 0, -7, -8, -9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // An unmarked face is made the current record and `attribut` gets a text of the caller's. The
    // search has to look at other records, and both must be unchanged afterwards, whether it
    // succeeds or not.
    long current = marked[1];
    ASSERT_NE(functionreadindex_short(&current), 0);
    std::strcpy(attribut, "caller=1;");
    const IndexRecord before = cadindex;
    std::int32_t inner = -7, outer = -8, floor = -9;
    EXPECT_EQ(functiongetkomplexiabflaechen_short(&c.solid, &inner, &outer, &floor), c.result);
    EXPECT_EQ(inner, c.inner);
    EXPECT_EQ(outer, c.outer);
    EXPECT_EQ(floor, c.floor);
    EXPECT_STREQ(attribut, "caller=1;");
    EXPECT_EQ(std::memcmp(&cadindex, &before, sizeof before), 0);
  }
}

}  // namespace
