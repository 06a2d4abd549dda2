// Tests of the surface writers: the bytes of surfaces built from work lines
// (contours, holes, curve commands, the vertex bound), of circle and segment
// surfaces and arc groups, rectangles, projections and refused attributes,
// checked against the file layout on a real disk.
#include "drawing_fixture.h"
#include "drawing_test.h"
#include "record_codec_test.h"
#include "talvo_test.h"

#include "drawing_files.h"
#include "drawing_records.h"
#include "entity_readers.h"
#include "surface_writers.h"
#include "qm_dim.h"
#include "qm_kernel_arrays.h"
#include "qm_parameters.h"
#include "qm_system.h"

#include <cstdint>
#include <string>
#include <vector>

using talvo_test::Bytes;
using talvo_test::kDetailView;
using talvo_test::kLayer;
using talvo_test::getF32;
using talvo_test::getI16;
using talvo_test::getI32;
using talvo_test::getText;
using talvo_test::getU8;
using talvo_test::readBytes;

namespace {

// Bytes of the surface header: two colour names of 20 bytes, opacity, shininess, ambient and one
// further byte at 40 to 43, the 16-bit vertex count at 44, and the curve mode at 46.
constexpr std::size_t kHeader = 47;
// A vertex takes 20 bytes of colour name, four single bytes and three 32-bit floats: 20 + 4 + 12 =
// 36.
constexpr std::size_t kVertex = 36;

// One vertex record decoded from the data file. Apart from the start and jump vertices, colour,
// line type, pen and width belong to the line that ends at this vertex.
struct Vertex {
  std::string color;
  int lineType, pen, width;
  char tag;
  float x, y, z;
};

// Decodes the vertex at an absolute file offset. For the first surface that is 1 + kHeader +
// kVertex * v, the 1 being the gap byte at the start of the file.
Vertex vertexAt(const Bytes& data, std::size_t offset) {
  return {getText(data, offset, 20), getU8(data, offset + 20), getU8(data, offset + 21),
          getU8(data, offset + 22), static_cast<char>(getU8(data, offset + 23)),
          getF32(data, offset + 24), getF32(data, offset + 28), getF32(data, offset + 32)};
}

// Fixture that points the global work arrays (koor for points, linep for lines) at vectors of its
// own, so that a test picks the array bound. A typical test opens the drawing, fills the work
// range with addSquare, calls a writer, closes the drawing and compares the bytes on disk. The
// globals outlive a test, so TearDown puts the old arrays back and empties the ranges.
class SurfaceWriters : public talvo_test::DrawingTest {
 protected:
  // The index records are expected to carry this detail view and layer.
  SurfaceWriters() : DrawingTest(kDetailView, kLayer) {}

  void SetUp() override {
    DrawingTest::SetUp();
    // Distinct values for the drawing's settings, so that a swapped field shows up in the byte
    // checks: 80, 30 and 20 go to the header, while 3, 4 and 2 are the line type, pen and width of
    // outlines that have no work line.
    zeichnung.OPENGL_Opaque = 80;
    zeichnung.OPENGL_Shininess = 30;
    zeichnung.OPENGL_Ambient = 20;
    zeichnung.LineType = 3;
    zeichnung.Line_Pen = 4;
    zeichnung.Line_Width = 2;
    talvo_test::fill(zeichnung.OutlineColor, "DarkSlateGray");
    talvo_test::fill(zeichnung.Surface_FillColor, "wheat");
    // The header is a global too; clearing it keeps a curve mode from an earlier test out of the
    // checks.
    polygheader = SurfaceHeader{};
    useArrays(64);
  }

  void TearDown() override {
    DrawingTest::TearDown();
    // The vectors die with the fixture, so the globals must stop pointing into them here.
    koor = savedKoor_;
    koor_ad = savedKoorAd_;
    linep = savedLinep_;
    linep_ad = savedLinepAd_;
    // 0 to 0 stands for an empty range; addSquare relies on it to number the next test's points
    // and lines from 1.
    talvosys.pointRangeStart = talvosys.pointRangeEnd = 0;
    talvosys.lineRangeStart = talvosys.lineRangeEnd = 0;
  }

  // Work arrays of entries 0..upper.
  void useArrays(int upper) {
    // One more entry than `upper`, because index 0 exists although the squares are filled in from
    // index 1.
    points_.assign(static_cast<std::size_t>(upper) + 1, ModelPoint{});
    lines_.assign(static_cast<std::size_t>(upper) + 1, WorkLine{});
    for (ArrayDescriptor* d : {&koor_ad, &linep_ad}) {
      *d = ArrayDescriptor{};
      // The bounds are indexed by dimension number, so the single dimension uses entry 1 and not
      // entry 0. The upper bound must agree with the vector's size, since it is what the bound
      // test changes to limit a surface.
      d->dimensions = 1;
      d->lower[1] = 0;
      d->upper[1] = upper;
    }
    koor_ad.elementSize = sizeof(ModelPoint);
    koor_ad.name = "koor";
    linep_ad.elementSize = sizeof(WorkLine);
    linep_ad.name = "linep";
    // Taken after the assign calls, which may move the vectors' storage. A test that calls
    // useArrays a second time gets fresh pointers the same way.
    koor = points_.data();
    linep = lines_.data();
  }

  // A closed square contour of side `size` at (x, y) as lines behind the
  // current range; the range grows over them.
  void addSquare(float x, float y, float size, std::uint8_t pen = 1) {
    const float corners[4][2] = {{x, y}, {x + size, y}, {x + size, y + size}, {x, y + size}};
    // The first square takes points 1 to 4, a second one points 5 to 8. The squares share no
    // points, so the second forms a contour of its own.
    const int firstPoint = talvosys.pointRangeEnd + 1;
    for (int k = 0; k < 4; ++k) {
      workPoint(firstPoint + k) = {corners[k][0], corners[k][1], 0.5f};
      WorkLine& line = workLine(talvosys.lineRangeEnd + 1 + k);
      line = WorkLine{};
      line.startPoint = static_cast<std::int16_t>(firstPoint + k);
      // The modulo closes the contour: for k = 3 the end point is firstPoint + 0, the corner where
      // the first line starts.
      line.endPoint = static_cast<std::int16_t>(firstPoint + (k + 1) % 4);
      // Only the first line is red, which lets a test see that the header takes its colour from
      // that line. The line types 5 to 8 likewise tell which line a vertex came from.
      talvo_test::fill(line.color, k == 0 ? "red" : "blue");
      talvo_test::fill(line.secondColor, "yellow");
      line.pen = pen;
      line.width = 3;
      line.lineType = static_cast<std::uint8_t>(5 + k);
    }
    // The start moves only when the range was empty, so a second square extends the range instead
    // of replacing the first one.
    if (talvosys.lineRangeStart == 0) talvosys.lineRangeStart = 1;
    if (talvosys.pointRangeStart == 0) talvosys.pointRangeStart = 1;
    talvosys.pointRangeEnd = static_cast<std::int16_t>(firstPoint + 3);
    // Raised only after the loop, which uses the old end as its base for the line numbers.
    talvosys.lineRangeEnd = static_cast<std::int16_t>(talvosys.lineRangeEnd + 4);
  }

  // Writes the current work range as a normal surface with flags 1. The result is the number of
  // the new index record, or 0 when the writer refuses.
  std::int32_t writeRange(short curveCommand = 255, const char* attribute = "") {
    return functionaddnewsurf_lng(APPLICATION_NORMAL_SURFACE, 1, curveCommand, attribute,
                                  &linep_ad, linep, &koor_ad, koor);
  }

  // The files after closing the drawing.
  Bytes closedData() {
    // Closed before reading, so that the file is compared in its final state. Tests call this
    // before indexFile() for the same reason.
    closecadfile();
    return readBytes(dir_ + "/plan.ddd");
  }
  Bytes indexFile() { return readBytes(dir_ + "/plan.iii"); }

  std::vector<ModelPoint> points_;
  std::vector<WorkLine> lines_;
  // These initialisers run when the fixture is constructed, before SetUp redirects the globals, so
  // they hold the values from before the test.
  ModelPoint* savedKoor_ = koor;
  ArrayDescriptor savedKoorAd_ = koor_ad;
  WorkLine* savedLinep_ = linep;
  ArrayDescriptor savedLinepAd_ = linep_ad;
};

TEST_F(SurfaceWriters, SquareBecomesStartVertexAndFourEdges) {
  open();
  addSquare(1, 2, 3);
  // The writer must leave the work range as it found it; other tests write the same range several
  // times in a row.
  const int rangeBefore[4] = {talvosys.pointRangeStart, talvosys.pointRangeEnd,
                              talvosys.lineRangeStart, talvosys.lineRangeEnd};
  ASSERT_EQ(writeRange(255, "ab=1;"), 1);
  EXPECT_EQ(polygheader.curveMode, 0);
  EXPECT_EQ(zeichnung.drawingModified, -1);
  const int rangeAfter[4] = {talvosys.pointRangeStart, talvosys.pointRangeEnd,
                             talvosys.lineRangeStart, talvosys.lineRangeEnd};
  EXPECT_TRUE(std::equal(rangeBefore, rangeBefore + 4, rangeAfter));

  const Bytes data = closedData();
  const auto r = talvo_test::parseIndexRecord(indexFile(), 1);
  EXPECT_EQ(r.dataOffset, 1);
  // Header plus five vertices: 47 + 5 * 36 = 227. Four edges need five vertices because the start
  // point is stored on its own.
  EXPECT_EQ(r.dataLength, 227u);
  EXPECT_EQ(r.detailView, kDetailView);
  EXPECT_EQ(r.depth, 255);
  EXPECT_EQ(r.layer, kLayer);
  EXPECT_EQ(r.applicationType, APPLICATION_NORMAL_SURFACE);
  EXPECT_EQ(r.flags, 1);
  EXPECT_EQ(r.geometryKind, GEOMETRY_SURFACE);
  // The attribute text lies directly behind the surface, at byte 228, and ends the file at 1 + 227
  // + 5 = 233 bytes.
  EXPECT_EQ(r.attributeOffset, 1 + 227);
  EXPECT_EQ(r.attributeLength, 5);
  ASSERT_EQ(data.size(), 1u + 227 + 5);
  EXPECT_EQ(getU8(data, 0), 0);  // gap byte
  EXPECT_EQ(std::string(data.end() - 5, data.end()), "ab=1;");

  // Header: colours of the first line, values of the drawing.
  EXPECT_EQ(getText(data, 1, 20), "red");
  EXPECT_EQ(getText(data, 21, 20), "yellow");
  EXPECT_EQ(getU8(data, 41), 80);
  EXPECT_EQ(getU8(data, 42), 30);
  EXPECT_EQ(getU8(data, 43), 20);
  EXPECT_EQ(getU8(data, 44), 0);
  EXPECT_EQ(getI16(data, 45), 5);
  EXPECT_EQ(getU8(data, 47), 0);

  // No line ends at the start vertex, so it carries the name "opaque" and zeros instead of line
  // values.
  const Vertex start = vertexAt(data, 1 + kHeader);
  EXPECT_EQ(start.color, "opaque");
  EXPECT_EQ(start.lineType, 0);
  EXPECT_EQ(start.pen, 0);
  EXPECT_EQ(start.width, 0);
  EXPECT_EQ(start.tag, 'p');
  const float expected[5][2] = {{1, 2}, {4, 2}, {4, 5}, {1, 5}, {1, 2}};
  for (int v = 0; v < 5; ++v) {
    SCOPED_TRACE(v);
    const Vertex vertex = vertexAt(data, 1 + kHeader + kVertex * v);
    EXPECT_EQ(vertex.x, expected[v][0]);
    EXPECT_EQ(vertex.y, expected[v][1]);
    EXPECT_EQ(vertex.z, 0.5f);
    EXPECT_EQ(vertex.tag, 'p');
    if (v == 0) continue;
    EXPECT_EQ(vertex.color, v == 1 ? "red" : "blue");
    // Vertex v ends line k = v - 1, whose type is 5 + k; vertex 1 has type 5 and vertex 4 has type
    // 8.
    EXPECT_EQ(vertex.lineType, 4 + v);  // the line ending here
    EXPECT_EQ(vertex.pen, 1);
    EXPECT_EQ(vertex.width, 3);
  }
}

// Each contour of four lines takes five vertices, so the square and its hole make ten. The hole's
// first vertex has line type 255, which sets it apart from the start vertex with its 0, and it
// already carries the pen and width of the hole's first line.
TEST_F(SurfaceWriters, HoleStartsWithAJumpVertex) {
  open();
  addSquare(0, 0, 10);
  addSquare(2, 2, 1, 6);
  ASSERT_EQ(writeRange(), 1);
  const Bytes data = closedData();
  EXPECT_EQ(talvo_test::parseIndexRecord(indexFile(), 1).dataLength, 47u + 10 * 36);
  EXPECT_EQ(getI16(data, 45), 10);
  const Vertex jump = vertexAt(data, 1 + kHeader + 5 * kVertex);
  EXPECT_EQ(jump.color, "opaque");
  EXPECT_EQ(jump.lineType, 255);
  EXPECT_EQ(jump.pen, 6);  // the hole's first line
  EXPECT_EQ(jump.width, 3);
  EXPECT_EQ(jump.x, 2);
  EXPECT_EQ(jump.y, 2);
  // Vertex 9 closes the hole: it ends the hole's fourth line, type 5 + 3 = 8, back at the corner
  // (2, 2).
  const Vertex last = vertexAt(data, 1 + kHeader + 9 * kVertex);
  EXPECT_EQ(last.lineType, 8);
  EXPECT_EQ(last.x, 2);
  EXPECT_EQ(last.y, 2);
}

TEST_F(SurfaceWriters, CurveCommandsSetModeAndFlags) {
  open();
  struct Case {
    short command;
    int mode, flags;
  };
  // Commands 254 and 261 change the mode byte and keep the caller's flags of 1. Command 259 does
  // the reverse: the mode stays 0 and the flags become 15. 255 and 0 change neither.
  const Case cases[] = {{254, 1, 1}, {261, 2, 1}, {259, 0, 15}, {255, 0, 1}, {0, 0, 1}};
  addSquare(0, 0, 1);
  for (const Case& c : cases) ASSERT_GT(writeRange(c.command), 0);
  const Bytes data = closedData();
  const Bytes index = indexFile();
  for (std::size_t k = 0; k < std::size(cases); ++k) {
    SCOPED_TRACE(cases[k].command);
    const auto r = talvo_test::parseIndexRecord(index, static_cast<long>(k + 1));
    EXPECT_EQ(getU8(data, static_cast<std::size_t>(r.dataOffset) + 46), cases[k].mode);
    EXPECT_EQ(r.flags, cases[k].flags);
  }
}

// An empty range is no refusal: a record is made whose data is the bare header with a vertex count
// of 0. With the gap byte the file has 48 bytes.
TEST_F(SurfaceWriters, EmptyRangeWritesAHeaderOnly) {
  open();
  talvosys.lineRangeStart = talvosys.lineRangeEnd = 0;
  ASSERT_EQ(writeRange(), 1);
  const Bytes data = closedData();
  EXPECT_EQ(talvo_test::parseIndexRecord(indexFile(), 1).dataLength, 47u);
  EXPECT_EQ(data.size(), 48u);
  EXPECT_EQ(getI16(data, 45), 0);
}

// Both squares fit the arrays as eight points and eight lines, but as a surface they need ten
// vertices. The writer stops at the bound of eight: five vertices of the outer square, the jump
// and two hole edges. It still returns a record number, and the cut shows only in the trace.
TEST_F(SurfaceWriters, StopsBeforeThePointArrayIsFull) {
  useArrays(8);  // points 1 to 8
  open();
  addSquare(0, 0, 10);
  addSquare(2, 2, 1);  // needs 10 vertices: two hole lines do not fit
  ASSERT_EQ(writeRange(), 1);
  const Bytes data = closedData();
  EXPECT_EQ(getI16(data, 45), 8);
  EXPECT_EQ(talvo_test::parseIndexRecord(indexFile(), 1).dataLength, 47u + 8 * 36);
  EXPECT_NE(traced().find("tlv4write_surface functionaddnewsurf_lng"), std::string::npos);
  EXPECT_NE(traced().find("'Zu viele Flächenkanten'"), std::string::npos);
}

// The reader needs one point per vertex, so a surface cut at eight vertices just fits arrays of
// the same bound. Neither the start nor the jump vertex ends a line, which leaves 8 - 2 = 6 lines.
TEST_F(SurfaceWriters, CutSurfaceReadsBackIntoTheSameArrays) {
  useArrays(8);
  zeichnung.Detail_ViewMode = 0;
  open();
  addSquare(0, 0, 10);
  addSquare(2, 2, 1);
  ASSERT_EQ(writeRange(), 1);
  // Emptied so that the ranges checked below come from the reader and not from addSquare.
  talvosys.pointRangeStart = talvosys.pointRangeEnd = 0;
  talvosys.lineRangeStart = talvosys.lineRangeEnd = 0;
  long n = 1;
  ASSERT_EQ(functionreadindex_short(&n), -1);
  short hasArcs = 0;
  ASSERT_EQ(functionreadsurf_short(nullptr, 1, &hasArcs, nullptr), -1);
  EXPECT_EQ(talvosys.pointRangeEnd - talvosys.pointRangeStart + 1, 8);
  EXPECT_EQ(talvosys.lineRangeEnd - talvosys.lineRangeStart + 1, 6);  // 4 edges and 2 of the hole
  // The outer contour fills the first five points, so the jump is the sixth, at start + 5.
  const ModelPoint& jump = workPoint(talvosys.pointRangeStart + 5);
  EXPECT_EQ(jump.x, 2);
  EXPECT_EQ(jump.y, 2);
}

TEST_F(SurfaceWriters, ProjectionMovesTheSurfaceOntoThePlane) {
  zeichnung.Detail_ViewMode = 0;
  open();
  addSquare(1, 2, 3);  // at z = 0.5
  // Cleared so that the area type expected on the projected surfaces cannot be a leftover in the
  // global record.
  cadindex.applicationType = 0;
  ASSERT_EQ(functionaddnewsurf_lng(APPLICATION_AREA_SURFACE, 4, 255, "qm=12;", &linep_ad, linep,
                                   &koor_ad, koor),
            1);
  struct Case {
    const char* name;
    short keep;
  };
  // Onto z = 5 along (0, 0, 2): s = 2, t = (z - 5) / 2.
  for (const Case& c : {Case{"kept", 1}, Case{"replaced", 0}}) {
    SCOPED_TRACE(c.name);
    long n = 1;
    // Makes record 1 the current index record again before each projection, since the first pass
    // has written another surface in between.
    ASSERT_EQ(functionreadindex_short(&n), -1);
    // Asked before the call, because the projected surface takes this free record: 2 in the first
    // pass and 3 in the second.
    const long expected = functiongetnextfreezindexrecord_lng();
    EXPECT_EQ(functionaddprojektionsurface_lng(nullptr, 1, c.keep, 0, 0, 1, -5, 2, 0, 0, 2),
              expected);
  }
  closedData();
  const Bytes data = readBytes(dir_ + "/plan.ddd");
  const Bytes index = indexFile();
  // With keep = 0 the source is erased after its projection, which shows as a negative data offset
  // in its index record.
  EXPECT_LT(talvo_test::parseIndexRecord(index, 1).dataOffset, 0);  // erased by the second
  for (long n = 2; n <= 3; ++n) {
    SCOPED_TRACE(n);
    const auto r = talvo_test::parseIndexRecord(index, n);
    EXPECT_EQ(r.applicationType, APPLICATION_AREA_SURFACE);
    EXPECT_EQ(r.flags, 4);
    EXPECT_EQ(r.dataLength, 227u);
    ASSERT_EQ(r.attributeLength, 6);
    EXPECT_EQ(std::string(data.begin() + r.attributeOffset, data.begin() + r.attributeOffset + 6),
              "qm=12;");
    // The direction is parallel to the z axis, so x and y stay. For z = 0.5, t = (0.5 - 5) / 2 =
    // -2.25, and 0.5 + 2.25 * 2 gives 5.
    const float corners[5][2] = {{1, 2}, {4, 2}, {4, 5}, {1, 5}, {1, 2}};
    for (int v = 0; v < 5; ++v) {
      const Vertex vertex = vertexAt(data, static_cast<std::size_t>(r.dataOffset) + kHeader + kVertex * v);
      EXPECT_EQ(vertex.x, corners[v][0]) << v;
      EXPECT_EQ(vertex.y, corners[v][1]) << v;
      EXPECT_EQ(vertex.z, 5) << v;
    }
  }
}

TEST_F(SurfaceWriters, CirclesAndSegments) {
  open();
  struct Case {
    const char* name;
    float sweep;
    std::int16_t units;
    std::uint32_t length;
  };
  // A full circle is the header, a marker vertex and an arc group of 100 bytes: 47 + 36 + 100 =
  // 183. A segment adds two vertices for its chord, 183 + 72 = 255, and its unit count rises by
  // two.
  const Case cases[] = {{"full circle", 360, 6, 183}, {"segment", 90, 8, 255}};
  for (const Case& c : cases)
    ASSERT_GT(functionaddnewpolygcircle_short(nullptr, 2, 3, 1, 1.5f, c.sweep, 0, 0, 1, 1, 0, 0,
                                              3.5f, 3, 1, 2, 1.5f, 1, ""),
              0);
  const Bytes data = closedData();
  const Bytes index = indexFile();
  for (std::size_t k = 0; k < std::size(cases); ++k) {
    const Case& c = cases[k];
    SCOPED_TRACE(c.name);
    const auto r = talvo_test::parseIndexRecord(index, static_cast<long>(k + 1));
    EXPECT_EQ(r.dataLength, c.length);
    EXPECT_EQ(r.applicationType, APPLICATION_NORMAL_SURFACE);
    EXPECT_EQ(r.flags, 1);
    EXPECT_EQ(r.geometryKind, GEOMETRY_SURFACE);
    EXPECT_EQ(r.layer, kLayer);
    const std::size_t at = static_cast<std::size_t>(r.dataOffset);
    EXPECT_EQ(getText(data, at, 20), "DarkSlateGray");
    EXPECT_EQ(getText(data, at + 20, 20), "wheat");
    EXPECT_EQ(getU8(data, at + 40), 80);
    EXPECT_EQ(getI16(data, at + 44), c.units);
    // The marker has line type 0 like a start vertex, but pen 255 instead of 0.
    const Vertex marker = vertexAt(data, at + kHeader);
    EXPECT_EQ(marker.lineType, 0);
    EXPECT_EQ(marker.pen, 255);
    EXPECT_EQ(marker.tag, 'p');
    const std::size_t arc = at + kHeader + kVertex;
    EXPECT_EQ(getText(data, arc, 20), "DarkSlateGray");
    EXPECT_EQ(getU8(data, arc + 20), 3);
    EXPECT_EQ(getU8(data, arc + 21), 4);
    EXPECT_EQ(getU8(data, arc + 22), 2);
    EXPECT_EQ(getF32(data, arc + 24), 1.5f);
    EXPECT_EQ(getF32(data, arc + 28), c.sweep);
    EXPECT_EQ(getF32(data, arc + 32), 36.0f);
    // A 4 x 4 matrix behind the first 36 bytes of the arc group. Row 1 is the start direction, row
    // 3 the negated normal, row 2 the cross product of row 3 with row 1, and row 4 the centre (2,
    // 3, 1).
    const float rows[16] = {1, 0, 0, 0, 0, -1, 0, 0, 0, 0, -1, 0, 2, 3, 1, 1};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(getF32(data, arc + 36 + 4 * i), rows[i]) << i;
    if (c.sweep == 360) continue;
    // The segment's end points follow the arc group in reverse order of the arguments: first (2,
    // 1.5), then (3.5, 3). The second one carries the drawing's line type, pen and colour for the
    // chord that ends there.
    const Vertex b = vertexAt(data, at + 183);
    const Vertex a = vertexAt(data, at + 219);
    EXPECT_EQ(b.x, 2);
    EXPECT_EQ(b.y, 1.5f);
    EXPECT_EQ(a.x, 3.5f);
    EXPECT_EQ(a.y, 3);
    EXPECT_EQ(a.lineType, 3);
    EXPECT_EQ(a.pen, 4);
    EXPECT_EQ(a.color, "DarkSlateGray");
  }
}

TEST_F(SurfaceWriters, ArcGroupGoesToTheWritePosition) {
  open();
  addSquare(0, 0, 1);
  ASSERT_EQ(writeRange(), 1);  // data bytes 1..227
  float cx = 5, cy = 6, cz = 7, radius = 2, sweep = -45, ux = 0, uy = 1, uz = 0;
  double nx = 0, ny = 0, nz = 1;
  // The position counts from 1, so 229 means file byte 228, the first one behind the surface. The
  // call moves it on by the 100 bytes of the group, to 329, while the data length becomes 328.
  std::int32_t position = 229;  // file byte 228 onwards, behind the data
  EXPECT_EQ(functionaddnewpolygarc_short(&cx, &cy, &cz, &radius, &sweep, &nx, &ny, &nz, &ux, &uy,
                                         &uz, &position, nullptr),
            -1);
  EXPECT_EQ(position, 329);
  EXPECT_EQ(talvosys.targetDataLength, 328);
  const Bytes data = closedData();
  ASSERT_EQ(data.size(), 328u);
  EXPECT_EQ(getU8(data, 228 + 23), 0);
  EXPECT_EQ(getF32(data, 228 + 24), 2.0f);
  EXPECT_EQ(getF32(data, 228 + 28), -45.0f);
  // The same matrix layout as for circles, at byte 228 + 36 = 264. The start direction (0, 1, 0)
  // and normal (0, 0, 1) give (1, 0, 0) as the second row. The negative sweep does not turn the
  // matrix; it is stored with its sign.
  const float rows[16] = {0, 1, 0, 0, 1, 0, 0, 0, 0, 0, -1, 0, 5, 6, 7, 1};
  for (int i = 0; i < 16; ++i) EXPECT_EQ(getF32(data, 264 + 4 * i), rows[i]) << i;
}

TEST_F(SurfaceWriters, RectangleFillsTheWorkRange) {
  open();
  // Two opposite corners, (1, 2, 3) and (4, 6, 99). The rectangle lies flat at the z of the first,
  // so the 99 must not appear in the file.
  ASSERT_EQ(functionaddnewsurfrectangle_lng(1, 2, 3, 4, 6, 99, APPLICATION_AREA_SURFACE, 2, 255,
                                            nullptr),
            1);
  EXPECT_EQ(talvosys.lineRangeStart, 1);
  EXPECT_EQ(talvosys.lineRangeEnd, 4);
  EXPECT_EQ(workLine(4).endPoint, 1);
  EXPECT_EQ(workLine(2).opacity, 80);
  const Bytes data = closedData();
  const auto r = talvo_test::parseIndexRecord(indexFile(), 1);
  EXPECT_EQ(r.applicationType, APPLICATION_AREA_SURFACE);
  EXPECT_EQ(r.flags, 2);
  EXPECT_EQ(r.attributeLength, 0);
  EXPECT_EQ(getText(data, 1, 20), "DarkSlateGray");
  EXPECT_EQ(getText(data, 21, 20), "wheat");
  const float corners[5][2] = {{1, 2}, {4, 2}, {4, 6}, {1, 6}, {1, 2}};
  for (int v = 0; v < 5; ++v) {
    const Vertex vertex = vertexAt(data, 1 + kHeader + kVertex * v);
    EXPECT_EQ(vertex.x, corners[v][0]) << v;
    EXPECT_EQ(vertex.y, corners[v][1]) << v;
    EXPECT_EQ(vertex.z, 3) << v;
  }
}

TEST_F(SurfaceWriters, RefusalsWriteNothing) {
  open();
  addSquare(0, 0, 1);
  // One character more than the longest attribute accepted; the 1278 characters tried at the end
  // are written in full.
  const std::string tooLong(1279, 'x');
  EXPECT_EQ(writeRange(255, tooLong.c_str()), 0);
  EXPECT_EQ(functionaddnewpolygcircle_short(nullptr, 0, 0, 0, 1, 360, 0, 0, 1, 1, 0, 0, 0, 0, 0,
                                            0, 0, 0, tooLong.c_str()),
            0);
  // A direction parallel to the plane.
  cadindex.dataOffset = 1;
  // The direction (1, 0, 0) lies in the plane z = 0. The product of normal and direction is passed
  // as 0.000009 and not as exact zero, so the refusal has to cover values close to zero too.
  EXPECT_EQ(functionaddprojektionsurface_lng(nullptr, 1, 0, 0, 0, 1, 0, 0.000009f, 1, 0, 0), 0);
  // Neither file has grown after the three refusals, and the accepted surface below still gets
  // record number 1.
  EXPECT_EQ(talvosys.targetIndexLength, 55);
  EXPECT_EQ(talvosys.targetDataLength, 0);
  const std::string longest(1278, 'y');
  ASSERT_EQ(writeRange(255, longest.c_str()), 1);
  closedData();
  EXPECT_EQ(talvo_test::parseIndexRecord(indexFile(), 1).attributeLength, 1278);
  EXPECT_NE(traced().find("1279"), std::string::npos);
}

TEST_F(SurfaceWriters, TracePrintListsTheRange) {
  addSquare(0, 0, 2);
  testing::internal::CaptureStdout();
  _showSurfaceData();
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("\tLinie02: Type:6\t2.00, 0.00, 0.50 - 2.00, 2.00, 0.50\tLänge:2.00\n"),
            std::string::npos);
  EXPECT_EQ(out.substr(out.size() - 2), "\n\n");
}

}  // namespace
