// The cut box on planes in the picture plane at z 0.5: polygons clipped
// with invisible border pieces, a box inside a polygon, a polygon inside
// the box, a free-line carrier, planes passed over, and row 4 of the plot
// (mode 1) with a piece that does not fit it. Mode 0 writes a real cut set
// beside the solid set the polygon comes from.
#include "talvo_test.h"
#include "work_lists.h"

#include "box_clipping.h"
#include "solid_files.h"
#include "solid_passes.h"

#include "qm_kernel_arrays.h"
#include "qm_system.h"
#include "qm_window_layout.h"

#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

// A namespace of its own: the tests may be built in unity batches.
namespace cut_box_test {

struct Piece {
  std::array<float, 4> xy;  // x1, y1, x2, y2
  std::uint8_t flags, pen, lineType, width;
  std::string color;
  std::int32_t next;
  bool operator==(const Piece&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Piece& p) {
  return out << "(" << p.xy[0] << "," << p.xy[1] << ")-(" << p.xy[2] << "," << p.xy[3] << ") f"
             << int(p.flags) << " p" << int(p.pen) << " t" << int(p.lineType) << " w"
             << int(p.width) << " " << p.color << " ->" << p.next;
}

Piece pieceOf(const EdgeRecord& e) {
  return {{e.x1, e.y1, e.x2, e.y2}, e.flags, e.pen, e.lineType, e.width, e.lineColorName, e.nextEdge};
}

using Corners = std::vector<std::array<float, 2>>;

class CutBox : public talvo_test::WorkLists {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(WorkLists::SetUp());
    talvosys.VirtuellerLinienSpeicher = 3;
    set_ = std::make_unique<PrivateSolidSet>("t", "box");
    ASSERT_TRUE(set_->isOpen());
    opensolidfile(set_->folder().c_str(), "s");
    openparsefiles(set_->folder().c_str(), "c");
    hidden.solidEdgeSlots = hidden.cutEdgeCount = hidden.cutPlaneCount = 0;
  }
  void TearDown() override {
    closesolidfile();
    closeparsefiles();
    killsolidfile(set_->folder().c_str(), "s");
    killparsefiles(set_->folder().c_str(), "c");
    set_.reset();
    WorkLists::TearDown();
  }

  // The cut box with each side's fixed coordinate preset, as the tiling
  // prepares it.
  static void useBox(float minX, float minY, float maxX, float maxY) {
    getclip2boxparameters();
    boxparameter = {minX, minY, maxX, maxY};
    TruncBox = {};
    TruncBox.pair[1].y = minY;
    TruncBox.pair[2].x = minX;
    TruncBox.pair[3].y = maxY;
    TruncBox.pair[4].x = maxX;
  }

  // The closed polygon at z 0.5 into row 1 (pen 3, type 2, width 4, flags
  // `edgeFlags`) and `plane` as the plane z = 0.5 with its picture box.
  static short polygon(const Corners& corners, std::uint8_t planeFlags = 0,
                       std::uint8_t edgeFlags = 0, bool closed = true) {
    const auto count = static_cast<short>(closed ? corners.size() : corners.size() - 1);
    plane = PlaneRecord{};
    plane.a = 0, plane.b = 0, plane.c = 1, plane.d = -0.5;
    plane.flags = planeFlags;
    plane.pictureMinX = plane.pictureMinY = 10000;
    plane.pictureMaxX = plane.pictureMaxY = -10000;
    for (short i = 1; i <= count; ++i) {
      const auto& a = corners[static_cast<std::size_t>(i - 1)];
      const auto& b = corners[static_cast<std::size_t>(i % static_cast<short>(corners.size()))];
      EdgeRecord e{};
      e.flags = edgeFlags;
      std::strcpy(e.lineColorName, "red");
      e.pen = 3, e.lineType = 2, e.width = 4;
      e.x1 = a[0], e.y1 = a[1], e.z1 = 0.5f, e.x2 = b[0], e.y2 = b[1], e.z2 = 0.5f;
      e.nextEdge = i < count ? i + 1 : 0;
      workEdge(1, i) = e;
      plane.pictureMinX = std::min({plane.pictureMinX, a[0], b[0]});
      plane.pictureMaxX = std::max({plane.pictureMaxX, a[0], b[0]});
      plane.pictureMinY = std::min({plane.pictureMinY, a[1], b[1]});
      plane.pictureMaxY = std::max({plane.pictureMaxY, a[1], b[1]});
    }
    return count;
  }

  // Mode 0: the polygon written as the solid set's chain from edge 1, then
  // clipped as tile 7; the cut plane's chain, empty when none was written.
  static std::vector<Piece> clip(const Corners& corners, std::uint8_t planeFlags = 0,
                                 std::uint8_t edgeFlags = 0, bool closed = true) {
    const short count = polygon(corners, planeFlags, edgeFlags, closed);
    const std::int32_t firstSlot = hidden.solidEdgeSlots + 1;
    for (short i = 1; i <= count; ++i) {
      workEdge(1, i).nextEdge = i < count ? firstSlot + i : 0;
      writekantesolid(1, i);
    }
    plane.firstEdge = firstSlot;
    const std::int32_t planesBefore = hidden.cutPlaneCount;
    EXPECT_EQ(generatecutboxsurface(nullptr, 0, 7), 1);
    std::vector<Piece> pieces;
    if (hidden.cutPlaneCount == planesBefore) return pieces;
    readcutplane(&hidden.cutPlaneCount);
    EXPECT_EQ(plane.tile, 7);
    for (std::int32_t e = plane.firstEdge; e > 0 && pieces.size() < 50; e = kante.nextEdge) {
      readcutkante(&e);
      EXPECT_EQ(kante.z1, 0.5f);
      EXPECT_EQ(kante.z2, 0.5f);
      pieces.push_back(pieceOf(kante));
    }
    EXPECT_EQ(static_cast<std::int32_t>(pieces.size()) + plane.firstEdge - 1, hidden.cutEdgeCount)
        << "one chain, no record left over";
    return pieces;
  }

  std::unique_ptr<PrivateSolidSet> set_;
};

const Corners kSquare{{0, 0}, {2, 0}, {2, 2}, {0, 2}};

TEST_F(CutBox, PolygonsAreClippedAndClosedByInvisibleBorderPieces) {
  const EdgeWorkArray work;
  struct Case {
    const char* what;
    std::array<float, 4> box;
    Corners polygon;
    std::vector<Piece> pieces;
  };
  const Case cases[] = {
      {"the box over a corner of the square",
       {1, 1, 3, 3},
       kSquare,
       {{{2, 1, 2, 2}, 0, 3, 2, 4, "red", 2},
        {{2, 2, 1, 2}, 0, 3, 2, 4, "red", 3},
        {{1, 1, 2, 1}, 0x80, 0, 1, 1, "opaque", 4},
        {{1, 1, 1, 2}, 0x80, 0, 1, 1, "opaque", 0}}},
      {"the box inside a 10 m square",
       {2, 2, 3, 3},
       {{0, 0}, {10, 0}, {10, 10}, {0, 10}},
       {{{2, 3, 3, 3}, 0x80, 0, 0, 0, "opaque", 2},
        {{2, 2, 3, 2}, 0x80, 0, 0, 0, "opaque", 3},
        {{2, 2, 2, 3}, 0x80, 0, 0, 0, "opaque", 4},
        {{3, 2, 3, 3}, 0x80, 0, 0, 0, "opaque", 0}}},
      {"the square inside the box",
       {-1, -1, 3, 3},
       kSquare,
       {{{0, 0, 2, 0}, 0, 3, 2, 4, "red", 2},
        {{2, 0, 2, 2}, 0, 3, 2, 4, "red", 3},
        {{2, 2, 0, 2}, 0, 3, 2, 4, "red", 4},
        {{0, 2, 0, 0}, 0, 3, 2, 4, "red", 0}}},
      {"a strip across the square",
       {0.5f, -1, 1.5f, 3},
       kSquare,
       {{{0.5f, 0, 1.5f, 0}, 0, 3, 2, 4, "red", 2},
        {{1.5f, 2, 0.5f, 2}, 0, 3, 2, 4, "red", 3},
        {{1.5f, 0, 1.5f, 2}, 0x80, 0, 1, 1, "opaque", 4},
        {{0.5f, 0, 0.5f, 2}, 0x80, 0, 1, 1, "opaque", 0}}},
      {"the top side through two vertices: moved to count, pieces on the unmoved side",
       {1, 0.5f, 3, 2},
       {{2, 0}, {4, 2}, {2, 4}, {0, 2}},
       {{{2.5f, 0.5f, 3, 1}, 0, 3, 2, 4, "red", 2},
        {{1, 1, 1.5f, 0.5f}, 0, 3, 2, 4, "red", 3},
        {{1, 2, 3, 2}, 0x80, 0, 1, 1, "opaque", 4},
        {{1.5f, 0.5f, 2.5f, 0.5f}, 0x80, 0, 1, 1, "opaque", 5},
        {{3, 1, 3, 2}, 0x80, 0, 1, 1, "opaque", 6},
        {{1, 1, 1, 2}, 0x80, 0, 1, 1, "opaque", 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    useBox(c.box[0], c.box[1], c.box[2], c.box[3]);
    std::vector<Piece> pieces = clip(c.polygon);
    for (Piece& p : pieces) {
      if (p.next != 0) p.next -= hidden.cutEdgeCount - static_cast<std::int32_t>(pieces.size());
    }
    EXPECT_EQ(pieces, c.pieces);
  }
}

TEST_F(CutBox, PlanesThatGiveNothingInTheBoxWriteNoPlane) {
  const EdgeWorkArray work;
  useBox(5, 5, 6, 6);
  EXPECT_TRUE(clip(kSquare).empty()) << "outside";
  useBox(1, 1, 3, 3);
  EXPECT_TRUE(clip(kSquare, PLANE_NOT_SHOWN).empty()) << "not shown";
  useBox(1.2f, 1.2f, 1.8f, 1.8f);
  EXPECT_TRUE(clip({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}).empty()) << "in the notch";
  EXPECT_EQ(hidden.cutPlaneCount, 0);
  EXPECT_EQ(hidden.cutEdgeCount, 0);
}

// A free line's carrier crossing the box ends its chain on its one piece,
// which it does not repeat.
TEST_F(CutBox, AFreeLineIsClippedWithoutBorderOrRepeat) {
  const EdgeWorkArray work;
  useBox(1, 1, 3, 3);
  const auto pieces = clip({{0, 2}, {2, 2}}, PLANE_FREE_LINES, EDGE_FREE_LINE, false);
  ASSERT_EQ(pieces.size(), 1U);
  EXPECT_EQ(pieces[0], (Piece{{1, 2, 2, 2}, EDGE_FREE_LINE, 3, 2, 4, "red", 0}));
  EXPECT_EQ(hidden.cutEdgeCount, 1);
}

// Mode 1 writes row 4 from column 1 with the first edge's pen, type and
// width on its border pieces, or refuses a piece longer than the row.
TEST_F(CutBox, ThePlotsRowFourHoldsThePieceOrNothing) {
  const Corners triangle{{0, 0}, {4, 0}, {0, 4}};
  for (const int columns : {4, 3}) {
    SCOPED_TRACE(columns);
    const EdgeWorkArray work(columns);
    useBox(1, -1, 2, 1);
    modul_newkantencount = polygon(triangle);
    for (int c = 1; c <= columns; ++c) workEdge(4, c) = EdgeRecord{};
    testing::internal::CaptureStdout();
    const short result = generatecutboxsurface(nullptr, 1, 1);
    const std::string shown = testing::internal::GetCapturedStdout();
    if (columns == 3) {
      EXPECT_EQ(result, 0);
      EXPECT_NE(shown.find("Die Anzahl der Flächenkanten ist zu groß."), std::string::npos);
      EXPECT_EQ(modul_newkantencount, 3) << "nothing past the row";
      continue;
    }
    EXPECT_EQ(result, 1);
    ASSERT_EQ(modul_newkantencount, 4);
    std::vector<Piece> pieces;
    for (int c = 1; c <= 4; ++c) pieces.push_back(pieceOf(workEdge(4, c)));
    EXPECT_EQ(pieces[0].xy, (std::array<float, 4>{1, 0, 2, 0}));
    for (int c = 1; c < 4; ++c) {
      EXPECT_EQ(pieces[static_cast<std::size_t>(c)].flags, EDGE_INVISIBLE) << c;
      EXPECT_EQ(pieces[static_cast<std::size_t>(c)].pen, 3) << c;
      EXPECT_EQ(pieces[static_cast<std::size_t>(c)].lineType, 2) << c;
      EXPECT_EQ(pieces[static_cast<std::size_t>(c)].width, 4) << c;
    }
    EXPECT_EQ(pieces[3].next, 0);
  }
}

}  // namespace cut_box_test
