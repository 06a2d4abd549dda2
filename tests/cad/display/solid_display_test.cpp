// Tests of the simple-solid converter: caps and side faces of a box in the
// orientation its sign asks for, a face B in face A's plane, a degenerate
// face A, and invisible edges carried to the matching side face.
#include "drawing_test.h"
#include "talvo_test.h"

#include "display_list.h"
#include "drawing_records.h"
#include "drawing_services.h"
#include "entity_readers.h"
#include "qm_dim.h"
#include "qm_display_records.h"
#include "qm_kernel_arrays.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "solid_writers.h"
#include "surface_writers.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Corner = std::array<float, 3>;
using Face = std::vector<Corner>;

// Each test stores two faces as surfaces, joins them into a solid, converts that entry with
// displaysolid and reads the display entries back. All of it runs through global work arrays and
// records, so the steps must keep this order.
class SolidDisplay : public talvo_test::KernelArraysDrawingTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(KernelArraysDrawingTest::SetUp());
    talvosys.nestingLevel = 0;
    talvosys.matrixLevel = 0;
    layersetall(1);
    open();
  }

  // A closed polygon through `corners` as a surface; edge 1 may be drawn
  // invisible.
  static long addFace(const Face& corners, bool firstEdgeOpaque = false) {
    // Point i and edge i share a number counted from 1, and the last edge returns to point 1: four
    // corners give 1-2, 2-3, 3-4 and 4-1. The ranges set below tell the writer which part of the
    // arrays to store.
    const int count = static_cast<int>(corners.size());
    for (int i = 0; i < count; ++i) {
      workPoint(i + 1) = ModelPoint{corners[i][0], corners[i][1], corners[i][2]};
      WorkLine line{};
      line.startPoint = static_cast<std::int16_t>(i + 1);
      line.endPoint = static_cast<std::int16_t>(i + 1 < count ? i + 2 : 1);
      // "opaque" is the colour name of an edge that is not drawn.
      std::strcpy(line.color, i == 0 && firstEdgeOpaque ? "opaque" : "black");
      std::strcpy(line.secondColor, "grey");
      line.opacity = 100;
      line.pen = line.width = line.lineType = 1;
      workLine(i + 1) = line;
    }
    talvosys.pointRangeStart = 1;
    talvosys.pointRangeEnd = static_cast<std::int16_t>(count);
    talvosys.lineRangeStart = 1;
    talvosys.lineRangeEnd = static_cast<std::int16_t>(count);
    return functionaddnewsurf_lng(APPLICATION_NORMAL, 1, 255, nullptr, &linep_ad, linep, &koor_ad,
                                  koor);
  }

  static long addSolid(const Face& a, const Face& b, const char* sign,
                       bool firstEdgeOpaque = false) {
    long surface1 = addFace(a, firstEdgeOpaque), surface2 = addFace(b), solid = 0;
    addnewsolid(&surface1, &surface2, sign, APPLICATION_NORMAL, "", &solid);
    return solid;
  }

  // Converts entry `solid` as the display list would.
  void convert(long solid) {
    openDisplayList();
    // Clearing the counters makes the entries of this conversion number from 1.
    talvosys.displayEntryCount = 0;
    talvosys.surfaceEdgeLength = 0;
    displaylist = DisplayListCounters{};
    long n = solid;
    ASSERT_EQ(functionreadindex_short(&n), -1);
    const std::int32_t record = static_cast<std::int32_t>(solid);
    const std::uint8_t flags = cadindex.flags, type = cadindex.applicationType;
    displaysolid(nullptr, &record, &flags, &type);
  }

  // The edge points of display entry n, which must be a surface.
  static Face surfaceOf(std::int32_t n) {
    // Leaves picindex and picsurf on entry n; tests read the sign, model index and fill colour
    // from them right after the call.
    EXPECT_EQ(getpicindex(n), -1);
    EXPECT_EQ(picindex.displayKind, DISPLAY_KIND_SURFACE);
    getpicsurf(&picindex.record);
    Face points;
    for (std::uint32_t i = 0; i < picsurf.edgeCount; ++i) {
      const DisplaySurfaceEdge& e = picsurf.edges[dim1(&picsurf.edges_ad, static_cast<int>(i))];
      points.push_back({e.x, e.y, e.z});
    }
    return points;
  }

  static std::vector<std::string> edgeColorsOf(std::int32_t n) {
    // Called only to load picsurf.
    surfaceOf(n);
    std::vector<std::string> colors;
    for (std::uint32_t i = 0; i < picsurf.edgeCount; ++i)
      colors.emplace_back(picsurf.edges[dim1(&picsurf.edges_ad, static_cast<int>(i))].colorName);
    return colors;
  }
};

// Both faces run counterclockwise seen from above, and corner i of the top stands over corner i of
// the bottom.
const Face kBottom = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
const Face kTop = {{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};

TEST_F(SolidDisplay, BoxFacesPointOutwardForPositiveAndInwardForNegative) {
  struct Case {
    const char* sign;
    Face bottom, top, firstSide;
    std::uint8_t entrySign;
  };
  // The stored bottom's normal points up. For "p" it must be turned to face down and out of the
  // box, while the top stays as stored; for "n" the bottom stays and the top is turned.
  const Case cases[] = {
      {"p",
       {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}},
       {{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}},
       {{0, 0, 0}, {0, 0, 1}, {0, 1, 1}, {0, 1, 0}},
       1},
      {"n", kBottom, {{0, 0, 1}, {0, 1, 1}, {1, 1, 1}, {1, 0, 1}},
       {{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}},
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sign);
    // Starts each sign on a fresh drawing, as a test of its own would.
    TearDown();
    SetUp();
    const long solid = addSolid(kBottom, kTop, c.sign);
    ASSERT_GT(solid, 0);
    convert(solid);
    ASSERT_EQ(talvosys.displayEntryCount, 6);
    EXPECT_EQ(surfaceOf(1), c.bottom);
    EXPECT_EQ(surfaceOf(2), c.top);
    EXPECT_EQ(surfaceOf(3), c.firstSide);
    for (std::int32_t n = 1; n <= 6; ++n) {
      SCOPED_TRACE(n);
      EXPECT_EQ(surfaceOf(n).size(), 4u);
      EXPECT_EQ(picindex.geometryKind, GEOMETRY_SOLID);
      EXPECT_EQ(picindex.modelIndex, solid);
      EXPECT_EQ(picindex.sign, c.entrySign);
      EXPECT_EQ(std::string(picsurf.fillColorName), "grey");
    }
    // Outward: the normal of the top cap of a positive box points up.
    getpicindex(2);
    // The loop above left entry 6 loaded, so entry 2 is read again; c is the z part of its unit
    // normal.
    getpicsurf(&picindex.record);
    EXPECT_FLOAT_EQ(static_cast<float>(picsurf.c), c.entrySign == 1 ? 1.0f : -1.0f);
  }
}

TEST_F(SolidDisplay, FaceBInThePlaneOfFaceAKeepsFaceAsStoredForBothSigns) {
  const Face beside = {{0.5f, 0.5f, 0}, {1.5f, 0.5f, 0}, {1.5f, 1.5f, 0}, {0.5f, 1.5f, 0}};
  for (const char* sign : {"p", "n"}) {
    SCOPED_TRACE(sign);
    TearDown();
    SetUp();
    // Both faces lie in z = 0, so there is no direction from A to B to turn the cap by, and face A
    // has to come out unchanged whichever sign is given.
    convert(addSolid(kBottom, beside, sign));
    ASSERT_EQ(talvosys.displayEntryCount, 6);
    EXPECT_EQ(surfaceOf(1), kBottom);
  }
}

TEST_F(SolidDisplay, CollinearFaceAIsReportedAndNothingIsWritten) {
  const Face line = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}};
  const Face top = {{0, 0, 1}, {1, 0, 1}, {2, 0, 1}, {3, 0, 1}};
  // Four points on one line span no plane and so give no normal. Storing the solid still succeeds;
  // the conversion is what rejects it and traces the message.
  const long solid = addSolid(line, top, "p");
  ASSERT_GT(solid, 0);
  convert(solid);
  EXPECT_EQ(talvosys.displayEntryCount, 0);
  EXPECT_NE(traced().find("Defekter Körper"), std::string::npos);
}

TEST_F(SolidDisplay, InvisibleEdgeOfFaceAHidesItsWholeSideFace) {
  convert(addSolid(kBottom, kTop, "p", true));
  ASSERT_EQ(talvosys.displayEntryCount, 6);
  // Order R pairs edge 1 of face A with the last side face.
  EXPECT_EQ(edgeColorsOf(6), std::vector<std::string>(4, "opaque"));
  // With "p" the bottom is walked backwards from corner 1, so the side at edge 4-1 becomes entry 3
  // and the one at edge 1-2 becomes entry 6.
  EXPECT_EQ(edgeColorsOf(3), std::vector<std::string>(4, "black"));
}

}  // namespace
