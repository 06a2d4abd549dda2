// Tests of the entity readers: entities written by the writers (or byte by
// byte for damaged ones) read back into the points and lines of koor and
// linep, the index reader's rules, repairs in memory only, cut files and
// full work arrays.
#include "drawing_fixture.h"
#include "drawing_test.h"
#include "talvo_test.h"
#include "work_shapes.h"

#include "drawing_files.h"
#include "drawing_records.h"
#include "entity_readers.h"
#include "entity_writers.h"
#include "qm_kernel_arrays.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_trace.h"
#include "qm_vdisk.h"
#include "solid_writers.h"
#include "surface_writers.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

using talvo_test::Bytes;
using talvo_test::FixtureArc;
using talvo_test::FixtureDrawing;
using talvo_test::FixtureIndexRecord;
using talvo_test::FixtureLine;
using talvo_test::readBytes;

namespace {

// A surface image: 47-byte header, then vertices of 36 bytes.
Bytes surfaceImage(std::uint8_t opacity, const std::vector<std::array<float, 3>>& corners) {
  // Offsets are fixed by hand: bytes 41 to 43 are not set here, and three corners give 47 + 3 * 36
  // = 155 bytes. The layout has to match what functionreadsurf_short expects, since the readers
  // get these bytes from disk without a writer in between.
  Bytes image;
  talvo_test::putText(image, 0, "black", 20);
  talvo_test::putText(image, 20, "white", 20);
  talvo_test::putU8(image, 40, opacity);
  // The count is stored in 16 bits, so keep the corner list below 32768.
  talvo_test::putI16(image, 44, static_cast<std::int16_t>(corners.size()));
  talvo_test::putU8(image, 46, 0);
  for (std::size_t i = 0; i < corners.size(); ++i) {
    const std::size_t at = 47 + 36 * i;
    talvo_test::putText(image, at, "black", 20);
    // Bytes 20 to 22 of a vertex are line type, pen and width. An edge takes them from the vertex
    // it ends at, and no edge ends at the first vertex, so that one holds 0.
    talvo_test::putU8(image, at + 20, i == 0 ? 0 : 1);
    talvo_test::putU8(image, at + 21, i == 0 ? 0 : 1);
    talvo_test::putU8(image, at + 22, i == 0 ? 0 : 1);
    talvo_test::putU8(image, at + 23, 'p');
    for (int c = 0; c < 3; ++c) talvo_test::putF32(image, at + 24 + 4 * c, corners[i][c]);
  }
  return image;
}

// Fixture that gives the readers their global work arrays. The readers write points to koor and
// lines to linep, within the bounds in koor_ad and linep_ad, and report what they filled through
// the ranges in talvosys. A typical test writes a drawing, opens it, calls resetRange, loads an
// index record with readIndex, and then calls the reader for that kind of entity. The reader takes
// the entity's place from cadindex, so readIndex has to come first.
class EntityReaders : public talvo_test::DrawingTest {
 protected:
  void SetUp() override {
    ctrace_init("Talvo Test", talvo_test::workDir().c_str(), "talvo", 0);
    DrawingTest::SetUp();
    // 200 is enough for most tests here; those that need longer or very short arrays call
    // setArrays again.
    setArrays(200);
  }

  // The globals point into vectors owned by this fixture, which die with it, so they are cleared
  // once the base class has finished.
  void TearDown() override {
    DrawingTest::TearDown();
    koor = nullptr;
    linep = nullptr;
    mx = nullptr;
  }

  // Work arrays 0..n as start mode 0 lays them out, and the matrix 1..4 x 1..4.
  void setArrays(int n) {
    // Both bounds are inclusive, so setArrays(200) needs 201 elements. assign may move the
    // storage, which is why the global pointers are taken again after it on each call.
    points_.assign(static_cast<std::size_t>(n) + 1, ModelPoint{});
    lines_.assign(static_cast<std::size_t>(n) + 1, WorkLine{});
    matrix_.assign(16, 0.0);
    koor = points_.data();
    // A descriptor holds the number of dimensions, the element size, the lower bounds, the upper
    // bounds and the name. Bounds are listed from index 1 on, after a leading 0: {0, n} means that
    // dimension 1 ends at n.
    koor_ad = {1, sizeof(ModelPoint), {0, 0}, {0, n}, "koor"};
    linep = lines_.data();
    linep_ad = {1, sizeof(WorkLine), {0, 0}, {0, n}, "linep"};
    mx = matrix_.data();
    mx_ad = {2, sizeof(double), {0, 1, 1}, {0, 4, 4}, "mx"};
    resetRange();
  }

  // Start and end at 0 stand for an empty range; the next reader then fills from index 1, and
  // element 0 stays unused. The array contents are not cleared, so older points and lines remain
  // behind the new range.
  static void resetRange() {
    talvosys.pointRangeStart = talvosys.pointRangeEnd = 0;
    talvosys.lineRangeStart = talvosys.lineRangeEnd = 0;
  }

  // Counts with both ends included, so it means something only after a reader has filled the
  // range: right after resetRange it gives 1, not 0.
  static int points() { return talvosys.pointRangeEnd - talvosys.pointRangeStart + 1; }
  static int lines() { return talvosys.lineRangeEnd - talvosys.lineRangeStart + 1; }
  // Indexes the array directly without looking at the descriptor, so the caller keeps i within the
  // bounds given to setArrays.
  static const ModelPoint& point(int i) { return koor[i]; }
  static const WorkLine& line(int i) { return linep[i]; }

  // The reader wants a pointer to the record number; passing the address of the parameter copy
  // lets tests use constants and loop counters. The result is -1 for a record that was read and 0
  // for one that was refused.
  static short readIndex(long n) { return functionreadindex_short(&n); }

  // Storage behind koor, linep and mx; resizing one of these outside setArrays would leave its
  // global pointer dangling.
  std::vector<ModelPoint> points_;
  std::vector<WorkLine> lines_;
  std::vector<double> matrix_;
};

TEST_F(EntityReaders, LineReadersRepairOnlyInTheFirstReader) {
  open();
  cadindex.applicationType = APPLICATION_NORMAL;
  // Pen 9, line type 40 and width 5 are chosen to differ from the 1 that the first reader puts in
  // their place.
  const long n = functionaddnewline_lng(1, 2, 3, 4, 5, 6, 1, "red", "blue", 9, 40, 5, "");
  ASSERT_GT(n, 0);
  ASSERT_EQ(readIndex(n), -1);
  ASSERT_EQ(functionreadlinie_short(), -1);
  EXPECT_EQ(talvosys.pointRangeStart, 1);
  EXPECT_EQ(talvosys.pointRangeEnd, 2);
  EXPECT_EQ(talvosys.lineRangeStart, 1);
  EXPECT_EQ(talvosys.lineRangeEnd, 1);
  EXPECT_FLOAT_EQ(point(1).x, 1);
  EXPECT_FLOAT_EQ(point(2).z, 6);
  EXPECT_EQ(line(1).startPoint, 1);
  EXPECT_EQ(line(1).endPoint, 2);
  EXPECT_STREQ(line(1).color, "red");
  EXPECT_STREQ(line(1).secondColor, "blue");
  EXPECT_EQ(line(1).opacity, 100);
  EXPECT_EQ(line(1).chordMarker, 0);
  EXPECT_EQ(line(1).pen, 1);
  EXPECT_EQ(line(1).lineType, 1);
  EXPECT_EQ(line(1).width, 1);

  // No resetRange and no new readIndex: the append reader takes the same record from cadindex
  // again and continues the range, so the starts stay at 1 and the new line joins points 3 and 4.
  ASSERT_EQ(functionreadlinieappend_short(), -1);
  EXPECT_EQ(talvosys.pointRangeStart, 1);
  EXPECT_EQ(talvosys.lineRangeStart, 1);
  EXPECT_EQ(talvosys.pointRangeEnd, 4);
  EXPECT_EQ(line(2).startPoint, 3);
  EXPECT_EQ(line(2).endPoint, 4);
  // The stored values come back here, which shows two things: this reader passes them on as they
  // are, and the first reader's changes did not reach the file.
  EXPECT_EQ(line(2).pen, 9);
  EXPECT_EQ(line(2).lineType, 40);
  EXPECT_EQ(line(2).width, 5);
}

TEST_F(EntityReaders, ArcsBecomeChords) {
  struct Case {
    float sweep;
    float segments;  // stored count; 0 writes through addnewarc
    int points;
    float lastDegrees;
  };
  // With 36 segments a step is 10 degrees: 0 to 90 gives ten points and the end at 95 the
  // eleventh. The counts 400 and NaN are not used as stored; 25 points match steps of 4 degrees
  // (90 segments), 0 to 92 giving 24 points plus the end.
  const Case cases[] = {
      {95, 0, 11, 95}, {-95, 0, 11, -95}, {95, 400, 25, 95}, {95, std::nanf(""), 25, 95},
  };
  FixtureDrawing drawing;
  for (const Case& c : cases) {
    FixtureArc a;
    a.radius = 2;
    a.sweep = c.sweep;
    // A 0 in the case table stands for 36 stored segments; each arc goes into the fixture drawing
    // directly, which lets a count such as NaN reach the file.
    a.segments = c.segments == 0 ? 36 : c.segments;
    a.matrix[12] = 10;  // centre (10, 0, 0)
    drawing.addArc(a);
  }
  drawing.write(dir_, "arcs");
  // Taken before the drawing is opened and compared after it is closed, so a corrected segment
  // count written back to disk would show.
  const Bytes before = readBytes(dir_ + "/arcs.ddd");
  open("arcs");
  for (long n = 1; n <= static_cast<long>(std::size(cases)); ++n) {
    const Case& c = cases[n - 1];
    SCOPED_TRACE(n);
    resetRange();
    ASSERT_EQ(readIndex(n), -1);
    // readarc only fetches the arc's record; buildarc turns it into points and chords, so the two
    // are called in this order.
    ASSERT_EQ(readarc(), -1);
    ASSERT_EQ(buildarc(), -1);
    EXPECT_EQ(points(), c.points);
    EXPECT_EQ(lines(), c.points - 1);
    for (int i = talvosys.lineRangeStart; i <= talvosys.lineRangeEnd; ++i) {
      EXPECT_EQ(line(i).chordMarker, -1);
      // Chords run from each point to the next, hence one line fewer than points.
      EXPECT_EQ(line(i).endPoint, line(i).startPoint + 1);
    }
    const ModelPoint& last = point(talvosys.pointRangeEnd);
    const double e = c.lastDegrees * 0.017453292519943295;
    EXPECT_NEAR(last.x, 10 + 2 * std::cos(e), 1e-4);
    // Only the size of y is compared, as the direction is left to
    // ArcPointsDoNotDependOnTheArcsReadBefore. For 95 degrees the end is at x = 10 + 2 * cos(95) =
    // 9.826 and |y| = 1.992.
    EXPECT_NEAR(std::fabs(last.y), 2 * std::fabs(std::sin(e)), 1e-4);
    EXPECT_NEAR(point(talvosys.pointRangeStart).x, 12, 1e-5);
  }
  closecadfile();
  EXPECT_EQ(readBytes(dir_ + "/arcs.ddd"), before);
}

TEST_F(EntityReaders, SurfacesReadBackAsPointsAndLines) {
  open();
  const long square = talvo_test::writeSquares({{0, 0, 4}});
  // The second square, with its corner at (1, 1) and side 2, is a hole in the first one.
  const long holed = talvo_test::writeSquares({{0, 0, 4}, {1, 1, 2}});
  const long circle = functionaddnewpolygcircle_short(nullptr, 0, 0, 0, 1, 360, 0, 0, 1, 1, 0, 0,
                                                      0, 0, 0, 0, 0, 0, "");
  ASSERT_GT(square, 0);
  ASSERT_GT(holed, 0);
  ASSERT_GT(circle, 0);
  struct Case {
    long record;
    int points;
    int lines;
    short hasArcs;
    long dataBytes;
  };
  // Each closed square repeats its first corner: 5 points, 4 lines and 5 * 36 = 180 bytes. The
  // holed surface doubles that. The circle reads as 37 points but takes only 136 bytes, because
  // the file holds an arc and not 37 vertices (1332 bytes).
  const Case cases[] = {{square, 5, 4, 0, 180}, {holed, 10, 8, 0, 360}, {circle, 37, 36, -1, 136}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record);
    resetRange();
    ASSERT_EQ(readIndex(c.record), -1);
    // 7 is neither of the two expected results, so the check fails if the reader leaves the
    // variable untouched.
    short hasArcs = 7;
    ASSERT_EQ(functionreadsurf_short(nullptr, 0, &hasArcs, nullptr), -1) << traced();
    EXPECT_EQ(hasArcs, c.hasArcs);
    EXPECT_EQ(points(), c.points);
    EXPECT_EQ(lines(), c.lines);
    const ModelPoint& first = point(talvosys.pointRangeStart);
    const ModelPoint& last = point(talvosys.pointRangeEnd);
    // The holed surface is left out because its last point closes the hole, while its first point
    // belongs to the outer contour.
    if (c.record != holed) {
      EXPECT_NEAR(first.x, last.x, 1e-5);
      EXPECT_NEAR(first.y, last.y, 1e-5);
    }
    // Counts the vertex data only, without the 47-byte header.
    EXPECT_EQ(getsurfacedatabytes(cadindex.dataOffset), c.dataBytes);
  }
  // The hole's jump vertex starts a new contour without a line.
  resetRange();
  ASSERT_EQ(readIndex(holed), -1);
  ASSERT_EQ(functionreadsurf_short(nullptr, 0, nullptr, nullptr), -1);
  // Points 1 to 5 are the outer contour and 6 to 10 the hole. A line starting at 5 would join the
  // two contours.
  for (int i = 1; i <= 8; ++i) EXPECT_NE(line(i).startPoint, 5) << i;
  EXPECT_FLOAT_EQ(point(6).x, 1);
  EXPECT_FLOAT_EQ(point(6).y, 1);
  EXPECT_EQ(line(1).chordMarker, 0);
  EXPECT_EQ(line(1).pen, 1);
  // A circle's chords carry the chord marker.
  resetRange();
  ASSERT_EQ(readIndex(circle), -1);
  ASSERT_EQ(functionreadsurf_short(nullptr, 0, nullptr, nullptr), -1);
  EXPECT_EQ(line(talvosys.lineRangeEnd).chordMarker, -1);
}

// Each edge of a surface takes the colour, line type, pen and width of the
// vertex it ends at, whether the reader takes the surface's bytes at once
// (its index record gives their length) or record by record (it gives 0).
TEST_F(EntityReaders, EachEdgeTakesTheLookOfTheVertexItEndsAt) {
  const std::vector<std::array<float, 3>> corners = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  Bytes image = surfaceImage(100, corners);
  // Gives each vertex after the first its own look, so an edge that took the values of a
  // neighbouring vertex would be noticed: vertex 2 gets "farbe2", line type 12, pen 22 and width
  // 32.
  for (std::size_t i = 1; i < corners.size(); ++i) {
    const std::size_t at = 47 + 36 * i;
    talvo_test::putText(image, at, "farbe" + std::to_string(i), 20);
    talvo_test::putU8(image, at + 20, static_cast<std::uint8_t>(10 + i));
    talvo_test::putU8(image, at + 21, static_cast<std::uint8_t>(20 + i));
    talvo_test::putU8(image, at + 22, static_cast<std::uint8_t>(30 + i));
  }
  FixtureDrawing drawing;
  FixtureIndexRecord surface;
  surface.geometryKind = GEOMETRY_SURFACE;
  drawing.add(image, surface);
  drawing.write(dir_, "looks");
  const Bytes index = readBytes(dir_ + "/looks.iii");
  for (const bool lengthGiven : {true, false}) {
    SCOPED_TRACE(lengthGiven);
    Bytes patched = index;
    // The length is the four bytes at offset 4 of an index record. Patching the written index
    // keeps everything else equal between the two passes.
    if (!lengthGiven) talvo_test::putU32(patched, talvo_test::fixtureRecordPosition(1) + 4, 0);
    talvo_test::writeBytes(dir_ + "/looks.iii", patched);
    open("looks");
    resetRange();
    ASSERT_EQ(readIndex(1), -1);
    ASSERT_EQ(functionreadsurf_short(nullptr, 0, nullptr, nullptr), -1) << traced();
    // Four vertices without a repeated first corner give three edges; the reader does not close
    // the contour itself.
    ASSERT_EQ(lines(), 3);
    for (int k = 1; k <= 3; ++k) {
      SCOPED_TRACE(k);
      const WorkLine& edge = line(talvosys.lineRangeStart + k - 1);
      // The length is bounded by the field, in case a colour fills it without a terminating zero.
      EXPECT_EQ(std::string(edge.color, strnlen(edge.color, sizeof edge.color)),
                "farbe" + std::to_string(k));
      EXPECT_EQ(edge.lineType, 10 + k);
      EXPECT_EQ(edge.pen, 20 + k);
      EXPECT_EQ(edge.width, 30 + k);
      EXPECT_FLOAT_EQ(point(edge.endPoint).x, corners[static_cast<std::size_t>(k)][0]);
      EXPECT_FLOAT_EQ(point(edge.endPoint).y, corners[static_cast<std::size_t>(k)][1]);
    }
    // The next pass rewrites the index file, so the drawing has to be closed before that.
    closecadfile();
  }
}

TEST_F(EntityReaders, SimpleSolidJoinsItsSurfacesWithSideLines) {
  open();
  long s1 = talvo_test::writeSquares({{0, 0, 1}});
  long s2 = talvo_test::writeSquares({{0, 0, 1}});
  ASSERT_GT(s1, 0);
  long solid = 0;
  addnewsolid(&s1, &s2, "n", 1, "", &solid);
  ASSERT_GT(solid, 0);
  struct Case {
    short capsOnly;
    int lines;
  };
  // Two squares give 4 + 4 cap lines on 5 + 5 points, and the four side lines make 12. With
  // capsOnly set the side lines are left out, but the points are the same.
  for (const Case c : {Case{0, 12}, Case{1, 8}}) {
    SCOPED_TRACE(c.capsOnly);
    resetRange();
    ASSERT_EQ(readIndex(solid), -1);
    // Starts as something other than the stored "n", so the comparison shows that the reader
    // filled it.
    char sign[3] = "x";
    ASSERT_EQ(functionreadsimplesolid_short(nullptr, sign, c.capsOnly), -1);
    EXPECT_STREQ(sign, "n");
    EXPECT_EQ(talvosys.pointRangeStart, 1);
    EXPECT_EQ(talvosys.pointRangeEnd, 10);
    EXPECT_EQ(talvosys.lineRangeStart, 1);
    EXPECT_EQ(lines(), c.lines);
  }
  // Side line k joins point 1 + k of surface 1 to point 6 + k of surface 2.
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(line(9 + k).startPoint, 1 + k);
    EXPECT_EQ(line(9 + k).endPoint, 6 + k);
    EXPECT_EQ(line(9 + k).pen, line(1 + k).pen);
  }
}

// Records 1 to 4 are the parts and records 5 to 9 the solids, one for each case in order. The
// solids are built byte by byte so that they can hold references to missing or unsuitable
// surfaces.
TEST_F(EntityReaders, DefectiveSimpleSolidsAreRefused) {
  FixtureDrawing drawing;
  FixtureIndexRecord surface;
  surface.geometryKind = GEOMETRY_SURFACE;
  const std::vector<std::array<float, 3>> corners = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}};
  drawing.add(surfaceImage(100, corners), surface);  // 1
  drawing.add(surfaceImage(100, corners), surface);  // 2
  // Changed only after the first two surfaces were added, so record 3 alone carries this
  // application type.
  surface.applicationType = APPLICATION_LINE_HATCH;
  drawing.add(surfaceImage(100, corners), surface);  // 3: old format
  drawing.addLine(FixtureLine{});                    // 4: not a surface
  struct Case {
    std::int32_t first, second;  // record numbers
    short result;
    const char* traced;
  };
  // Record numbers 0 and -3 are both reported as a defective pointer, while record 4 exists but is
  // a line and gets a different message. The first case is the sound one and traces nothing that
  // is checked.
  const Case cases[] = {
      {1, 2, -1, nullptr},
      {1, 0, 0, "Der Körper hat einen defekten Flächenzeiger."},
      {-3, 2, 0, "Der Körper hat einen defekten Flächenzeiger."},
      {4, 2, 0, "Der Körper hat keine Fläche 1."},
      {1, 3, 0, "Der Körper 1 hat eine Fläche in einem alten Format. (Applikation:9)"},
  };
  for (const Case& c : cases) {
    Bytes solid;
    // No case expects this sign back: the reader gives "p" for the stored 'x', for refused solids
    // as well, and the file keeps the 'x'.
    talvo_test::putU8(solid, 0, 'x');
    // A solid stores a surface's record number plus 3: record 1 is stored as 4, and the case with
    // -3 stores 0.
    talvo_test::putI32(solid, 10, c.first + 3);
    talvo_test::putI32(solid, 14, c.second + 3);
    FixtureIndexRecord record;
    record.geometryKind = GEOMETRY_SOLID;
    drawing.add(solid, record);
  }
  drawing.write(dir_, "solids");
  const Bytes before = readBytes(dir_ + "/solids.ddd");
  open("solids");
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(i);
    resetRange();
    // Marks the trace before the read, so a message from an earlier case cannot satisfy the
    // search.
    const std::size_t mark = talvo_test::traceMark();
    ASSERT_EQ(readIndex(static_cast<long>(5 + i)), -1);
    char sign[3] = "";
    EXPECT_EQ(functionreadsimplesolid_short(nullptr, sign, 0), c.result);
    EXPECT_STREQ(sign, "p");
    if (c.traced != nullptr) {
      const std::string log = talvo_test::traceSince(mark);
      EXPECT_NE(log.find(c.traced), std::string::npos) << log;
    } else {
      // The three-corner surfaces are not closed: two edges in each cap, and one side line for
      // each cap edge.
      EXPECT_EQ(lines(), 2 + 2 + 2);
    }
  }
  closecadfile();
  EXPECT_EQ(readBytes(dir_ + "/solids.ddd"), before);
}

TEST_F(EntityReaders, WallSolidsGetSideLinesAtTheCornersOnly) {
  FixtureDrawing drawing;
  FixtureIndexRecord surface;
  surface.geometryKind = GEOMETRY_SURFACE;
  surface.applicationType = APPLICATION_WALL_LINE;
  // Seven points with the first repeated at the end: points 1 to 7 in the first surface and 8 to
  // 14 in the second, six edges each. (1, 0) and (1, 1) lie in the middle of straight runs.
  const std::vector<std::array<float, 3>> corners = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0},
                                                     {1, 1, 0}, {0, 1, 0}, {0, 0, 0}};
  drawing.add(surfaceImage(100, corners), surface);
  drawing.add(surfaceImage(100, corners), surface);
  Bytes solid;
  talvo_test::putU8(solid, 0, 'p');
  // References are record numbers plus 3, so 4 and 5 mean records 1 and 2.
  talvo_test::putI32(solid, 10, 4);
  talvo_test::putI32(solid, 14, 5);
  FixtureIndexRecord record;
  record.geometryKind = GEOMETRY_SOLID;
  record.applicationType = APPLICATION_WALL_LINE;
  drawing.add(solid, record);
  drawing.write(dir_, "wall");
  open("wall");
  // Inside the loop, corners is the display setting and hides the vector of the same name. The
  // drawing stays open between the passes, as the setting acts on each read and not on opening.
  for (std::uint8_t corners : {0, 1}) {
    SCOPED_TRACE(int(corners));
    zeichnung.Use_Wandeckendarstellung = corners;
    resetRange();
    ASSERT_EQ(readIndex(3), -1);
    char sign[3] = "";
    ASSERT_EQ(functionreadsimplesolid_short(nullptr, sign, 0), -1);
    ASSERT_EQ(lines(), 6 + 6 + 4);
    // Points 2, 3, 5 and 6 are (1, 0), (2, 0), (1, 1) and (0, 1); the partner of each in the
    // second surface is 7 points further on.
    const int from[4] = {2, 3, 5, 6};  // side lines at lines 2, 3, 5 and 6
    for (int k = 0; k < 4; ++k) {
      EXPECT_EQ(line(13 + k).startPoint, from[k]);
      EXPECT_EQ(line(13 + k).endPoint, from[k] + 7);
      // The setting does not change which side lines exist, only their pen: 1 when it is on, 255
      // when it is off.
      EXPECT_EQ(line(13 + k).pen, corners != 0 ? 1 : 255);
    }
  }
}

TEST_F(EntityReaders, IndexReaderRules) {
  FixtureDrawing drawing;
  FixtureLine l;
  l.end[0] = 1;
  struct Entry {
    std::uint8_t detailView;
    std::uint8_t kind;
    std::uint8_t flags;
    bool erased;
    short expected;
  };
  // Expected results for view mode 2. Views 0 and 2 are read and view 1 is refused, except for an
  // element, which is read in spite of its view. View 7 is read too, and a later check finds it
  // turned into 0. Hidden and erased records are refused.
  const Entry entries[] = {
      {1, GEOMETRY_LINE, 0, false, 0},     {0, GEOMETRY_LINE, 0, false, -1},
      {2, GEOMETRY_LINE, 0, false, -1},    {1, GEOMETRY_ELEMENT, 0, false, -1},
      {7, GEOMETRY_LINE, 0, false, -1},    {0, GEOMETRY_LINE, INDEX_HIDDEN, false, 0},
      {0, GEOMETRY_LINE, 0, true, 0},
  };
  for (const Entry& e : entries) {
    FixtureIndexRecord r;
    r.detailView = e.detailView;
    r.geometryKind = e.kind;
    r.flags = e.flags;
    drawing.add(talvo_test::lineImage(l), r);
  }
  drawing.write(dir_, "views");
  // Erase the last entry in the image.
  Bytes index = drawing.indexImage();
  const long last = static_cast<long>(std::size(entries));
  // A record is erased by negating its data offset, the first four bytes of the record. The
  // entity's data stays where it is.
  talvo_test::putI32(index, talvo_test::fixtureRecordPosition(last),
                     -talvo_test::getI32(index, talvo_test::fixtureRecordPosition(last)));
  talvo_test::writeBytes(dir_ + "/views.iii", index);
  open("views");
  zeichnung.Detail_ViewMode = 2;
  // Cleared first, so that the -1 expected after the loop can only come from the reads.
  global_gruppevorhanden_short = 0;
  talvosys.nestingLevel = 0;
  for (long n = 1; n <= last; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(readIndex(n), entries[n - 1].expected);
  }
  EXPECT_EQ(global_gruppevorhanden_short, -1);
  // Record 5 is read again because cadindex has since been used for the records after it.
  EXPECT_EQ(readIndex(5), -1);
  EXPECT_EQ(cadindex.detailView, 0);
  long erased = last;
  // This reader answers 1 for an erased record and 0 for a living one, unlike the -1 of
  // functionreadindex_short.
  EXPECT_EQ(qmCad_ReadErasedIndex(&erased), 1);
  long one = 1;
  EXPECT_EQ(qmCad_ReadErasedIndex(&one), 0);
  // The numbers just outside both ends, a negative one, and the largest long, for which a byte
  // position of record size times number does not fit into a long.
  for (long n : {0L, -1L, last + 1, std::numeric_limits<long>::max()}) {
    SCOPED_TRACE(n);
    EXPECT_EQ(readIndex(n), 0);
  }
  EXPECT_EQ(functionreadindex_short(nullptr), 0);
  closecadfile();
  EXPECT_EQ(readBytes(dir_ + "/views.iii"), index);
  // Refused records are an ordinary result, so none of the reads above may leave an error in the
  // trace.
  EXPECT_EQ(traced().find("Fehler"), std::string::npos);
}

TEST_F(EntityReaders, CutDataFileIsReportedAndLeftAlone) {
  FixtureDrawing drawing;
  FixtureLine l;
  drawing.addLine(l);
  drawing.addArc(FixtureArc{});
  FixtureIndexRecord surface;
  surface.geometryKind = GEOMETRY_SURFACE;
  drawing.add(surfaceImage(0, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}), surface);
  drawing.write(dir_, "cut");
  Bytes data = drawing.dataImage();
  struct Case {
    long record;
    // The readers differ in their parameters; the lambdas without captures give them one signature
    // that fits a plain function pointer.
    short (*read)();
  };
  const Case cases[] = {
      {1, [] { return functionreadlinie_short(); }},
      {2, [] { return readarc(); }},
      {3, [] { return functionreadsurf_short(nullptr, 0, nullptr, nullptr); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record);
    // Cut the data file a few bytes before the entity ends.
    FixtureDrawing probe = drawing;
    const std::int32_t offset =
        talvo_test::getI32(drawing.indexImage(), talvo_test::fixtureRecordPosition(c.record));
    // An entity's end is taken from the next record's offset, or from the file size for the last
    // one. One byte lies between two entities, so the entity really stops at end - 1, and the size
    // + 1 makes the last entity follow the same rule.
    const std::size_t end = c.record < 3 ? static_cast<std::size_t>(
                                               talvo_test::getI32(drawing.indexImage(),
                                                                  talvo_test::fixtureRecordPosition(c.record + 1)))
                                         : data.size() + 1;
    ASSERT_GT(end - 1, static_cast<std::size_t>(offset));
    // Leaves the entity five bytes short. For the line, the next entity starts at 73, so the line
    // fills bytes 1 to 71 and the file is cut to 67 bytes.
    const Bytes cut(data.begin(), data.begin() + static_cast<long>(end) - 6);
    talvo_test::writeBytes(dir_ + "/cut.ddd", cut);
    open("cut");
    const std::size_t mark = talvo_test::traceMark();
    resetRange();
    // The index file is whole, so the index record still reads; only the entity reader can notice
    // the missing data.
    ASSERT_EQ(readIndex(c.record), -1);
    EXPECT_EQ(c.read(), 0);
    EXPECT_NE(talvo_test::traceSince(mark), "");
    closecadfile();
    // The reader must neither fill up nor shorten the damaged file.
    EXPECT_EQ(readBytes(dir_ + "/cut.ddd"), cut);
  }
}

TEST_F(EntityReaders, RepairsStayInMemory) {
  FixtureDrawing drawing;
  FixtureIndexRecord surface;
  surface.geometryKind = GEOMETRY_SURFACE;
  // Stored opacity 0 is what the reader repairs: it gives 100 in the header and in the lines,
  // while the bytes on disk keep the 0.
  drawing.add(surfaceImage(0, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}), surface);
  drawing.write(dir_, "pale");
  const Bytes before = readBytes(dir_ + "/pale.ddd");
  open("pale");
  ASSERT_EQ(readIndex(1), -1);
  ASSERT_EQ(functionreadsurf_short(nullptr, 0, nullptr, nullptr), -1);
  EXPECT_EQ(polygheader.opacity, 100);
  EXPECT_EQ(line(talvosys.lineRangeStart).opacity, 100);
  EXPECT_STREQ(line(talvosys.lineRangeStart).secondColor, "white");
  closecadfile();
  EXPECT_EQ(readBytes(dir_ + "/pale.ddd"), before);
}

TEST_F(EntityReaders, FullWorkArraysStopTheReaders) {
  open();
  const long holed = talvo_test::writeSquares({{0, 0, 4}, {1, 1, 2}});
  const long arcRecord = addnewarc(0, 0, 0, 1, 360, 0, 0, 1, 1, 0, 0, 1, 1, "black", "opaque",
                                   1, 1, 1, "");
  ASSERT_GT(holed, 0);
  ASSERT_GT(arcRecord, 0);
  // The holed surface needs 10 points, so 1 stops the reader in the outer contour, 6 inside the
  // hole and 9 just one point before the end. The full circle needs more than any of these bounds.
  for (int bound : {1, 6, 9}) {
    SCOPED_TRACE(bound);
    setArrays(bound);
    ASSERT_EQ(readIndex(holed), -1);
    EXPECT_EQ(functionreadsurf_short(nullptr, 0, nullptr, nullptr), 0);
    EXPECT_LE(talvosys.pointRangeEnd, bound);
    EXPECT_LE(talvosys.lineRangeEnd, bound);
    EXPECT_NE(traced().find("Die maximale Kantengrenze ist bei den Flächen erreicht."),
              std::string::npos);
    resetRange();
    ASSERT_EQ(readIndex(arcRecord), -1);
    // Still succeeds, since reading the arc's record takes no room in the work arrays; the refusal
    // comes from buildarc.
    ASSERT_EQ(readarc(), -1);
    EXPECT_EQ(buildarc(), 0);
    EXPECT_LE(talvosys.pointRangeEnd, bound);
  }
}

TEST_F(EntityReaders, ElementAndAttributeReaders) {
  open();
  PlacementMatrix placement{};
  // Values 1 to 16 make each cell recognisable. They are stored row by row, so mx(4, 1) is the
  // thirteenth value and mx(1, 2) the second.
  for (int i = 0; i < 16; ++i) placement.values[i] = static_cast<float>(i + 1);
  long n = 0;
  addnewelement("/tmp/elements", "tisch", &placement, "", &n);
  ASSERT_GT(n, 0);
  ASSERT_EQ(readIndex(n), -1);
  // Success is 1 for this reader, not the -1 of the others.
  EXPECT_EQ(readelement(), 1);
  EXPECT_DOUBLE_EQ(mx[dim2(&mx_ad, 4, 1)], 13);
  EXPECT_DOUBLE_EQ(mx[dim2(&mx_ad, 1, 2)], 2);
  // Fills the buffer without any terminating zero, so the strlen below matches only if the reader
  // ends the text itself, right after attributeLength characters.
  std::memset(attribut, 'x', sizeof attribut);
  EXPECT_EQ(readzattribut(), -1);
  // The attribute argument was empty; the writer put the element's path there.
  EXPECT_EQ(std::string(attribut).rfind("pfad=", 0), 0u);
  EXPECT_EQ(std::strlen(attribut), static_cast<std::size_t>(cadindex.attributeLength));

  // Refused as too long: the reader empties the text and clears offset and length in cadindex, so
  // later code sees an entity without attributes.
  cadindex.attributeLength = 1279;
  EXPECT_EQ(readzattribut(), 0);
  EXPECT_STREQ(attribut, "");
  EXPECT_EQ(cadindex.attributeOffset, 0);
  EXPECT_EQ(cadindex.attributeLength, 0);
}

// An arc's end point just past its last step: the arc reader adds it, the
// surface reader leaves it out when it lies within radius / segments of
// that step (a vertex after the arc takes the step's place).
// An arc's points do not depend on the arcs read before it: arcs of the
// same step in both directions, of other steps and of more steps than a
// walk keeps, read in several orders, give the same points, each on its
// circle at the angle of its step.
TEST_F(EntityReaders, ArcPointsDoNotDependOnTheArcsReadBefore) {
  struct Case {
    float sweep;
    float segments;
  };
  // The first and last arcs are equal and are compared with each other at the end. 1000 degrees in
  // steps of 1 runs past a full turn and gives about a thousand points, and 7 segments give a step
  // that is not a whole number of degrees.
  const Case cases[] = {{95, 36}, {125, 36},   {-95, 36},    {95, 90}, {-200, 90},
                        {1000, 360}, {-1000, 360}, {360, 7}, {95, 36}};
  constexpr long kArcs = static_cast<long>(std::size(cases));
  // The default bound of 200 would stop buildarc at the long arcs.
  setArrays(2000);
  FixtureDrawing drawing;
  for (const Case& c : cases) {
    FixtureArc a;
    a.radius = 2;
    a.sweep = c.sweep;
    a.segments = c.segments;
    a.matrix[12] = 10;  // centre (10, 0, 0); y turned over
    drawing.addArc(a);
  }
  drawing.write(dir_, "steps");
  open("steps");
  // Reads arc n from a fresh range and returns its points as one flat list of x, y, z.
  const auto readArc = [&](long n) {
    resetRange();
    EXPECT_EQ(readIndex(n), -1);
    EXPECT_EQ(readarc(), -1);
    EXPECT_EQ(buildarc(), -1);
    std::vector<float> coordinates;
    for (int i = talvosys.pointRangeStart; i <= talvosys.pointRangeEnd; ++i)
      coordinates.insert(coordinates.end(), {point(i).x, point(i).y, point(i).z});
    return coordinates;
  };
  std::vector<std::vector<float>> first;
  // The pass in file order gives the reference for all later comparisons, which is why its points
  // are checked against the circle as well.
  for (long n = 1; n <= kArcs; ++n) first.push_back(readArc(n));
  for (long n = 1; n <= kArcs; ++n) {
    SCOPED_TRACE(n);
    const Case& c = cases[n - 1];
    const std::vector<float>& points = first[static_cast<std::size_t>(n - 1)];
    const double step = 6.283185307179586 / c.segments * (c.sweep < 0 ? -1 : 1);
    // For 95 degrees with 36 segments there are 11 points: steps 0 to 9 lie at 0 to 90 degrees,
    // and the last point is checked separately at 95.
    const std::size_t steps = points.size() / 3 - 1;  // the last one is the end point
    ASSERT_GE(steps, 1u);
    for (std::size_t k = 0; k < steps; ++k) {
      SCOPED_TRACE(k);
      EXPECT_NEAR(points[3 * k], 10 + 2 * std::cos(k * step), 2e-3);
      EXPECT_NEAR(points[3 * k + 1], -2 * std::sin(k * step), 2e-3);
    }
    // The last point lies at the sweep's end.
    const double end = c.sweep * 0.017453292519943295;
    EXPECT_NEAR(points[3 * steps], 10 + 2 * std::cos(end), 2e-3);
    EXPECT_NEAR(points[3 * steps + 1], -2 * std::sin(end), 2e-3);
  }
  // An exact comparison of floats: anything left over from the seven arcs in between would show
  // even in the last bit.
  EXPECT_EQ(first[0], first[kArcs - 1]);
  // Backwards, and each arc twice in a row.
  for (long n = kArcs; n >= 1; --n) {
    SCOPED_TRACE(n);
    // The first read follows a different arc, the second follows the same one, so both ways of
    // reusing earlier steps are covered.
    EXPECT_EQ(readArc(n), first[static_cast<std::size_t>(n - 1)]);
    EXPECT_EQ(readArc(n), first[static_cast<std::size_t>(n - 1)]);
  }
}

TEST_F(EntityReaders, SurfaceArcsLeaveOutAnEndPointCloseToTheLastStep) {
  open();
  // 10.1 degrees in steps of 10: the end lies 0.1 degree past the second step.
  const long segment = functionaddnewpolygcircle_short(nullptr, 0, 0, 0, 1, 10.1f, 0, 0, 1, 1, 0,
                                                       0, 1, 0, 0, 0.9f, 0.1f, 0, "");
  const long arcRecord = addnewarc(0, 0, 0, 1, 10.1f, 0, 0, 1, 1, 0, 0, 1, 1, "black", "opaque",
                                   1, 1, 1, "");
  ASSERT_GT(segment, 0);
  ASSERT_GT(arcRecord, 0);

  resetRange();
  ASSERT_EQ(readIndex(segment), -1);
  ASSERT_EQ(functionreadsurf_short(nullptr, 0, nullptr, nullptr), -1) << traced();
  EXPECT_EQ(points(), 3);  // the first step, B in the second step's place, A
  EXPECT_EQ(lines(), 2);
  // Tells B apart from the second step, whose x would be cos(10) = 0.985.
  EXPECT_NEAR(point(talvosys.pointRangeStart + 1).x, 0.9, 1e-5);

  resetRange();
  ASSERT_EQ(readIndex(arcRecord), -1);
  ASSERT_EQ(readarc(), -1);
  ASSERT_EQ(buildarc(), -1);
  EXPECT_EQ(points(), 3);  // both steps and the end point
  EXPECT_EQ(lines(), 2);
}

// The length an index record gives for its entity is a hint to the
// readers only: whatever it says (nothing, too short, too long, absurd),
// each entity reads the same points and lines and leaves the data file
// right after its last record, also for a surface longer than the bytes
// the readers take at once and across the test's small pages.
TEST_F(EntityReaders, EntitiesReadTheSameWhateverLengthTheirIndexGives) {
  FixtureDrawing drawing;
  drawing.addLine(talvo_test::lineFrom(1, 2, 3, 4));
  FixtureArc arcRecord;
  arcRecord.radius = 2;
  arcRecord.sweep = 95;
  arcRecord.segments = 36;
  arcRecord.matrix[12] = 10;
  drawing.addArc(arcRecord);
  std::vector<std::array<float, 3>> corners;
  // 150 vertices make an entity of 47 + 150 * 36 = 5447 bytes.
  for (int i = 0; i < 150; ++i) {
    const double angle = i * 6.283185307179586 / 150;
    corners.push_back({static_cast<float>(std::cos(angle)), static_cast<float>(std::sin(angle)), 0});
  }
  FixtureIndexRecord surface;
  surface.geometryKind = GEOMETRY_SURFACE;
  drawing.add(surfaceImage(0, corners), surface);
  drawing.add(surfaceImage(0, {{0, 0, 0}, {2, 0, 0}, {2, 3, 0}, {0, 3, 0}}), surface);
  drawing.write(dir_, "hints");
  open("hints");
  // The circle is added by the writer and becomes record 5, so the index is read only after this
  // drawing is closed.
  ASSERT_GT(functionaddnewpolygcircle_short(nullptr, 0, 0, 0, 1, 360, 0, 0, 1, 1, 0, 0, 0, 0, 0,
                                            0, 0, 0, ""),
            0);
  closecadfile();
  const Bytes index = readBytes(dir_ + "/hints.iii");

  struct Read {
    std::vector<float> coordinates;
    std::vector<int> lines;  // start, end, chord marker, pen of each line
    long endPosition = 0;
    // The current record the reader leaves: the line's end point, the
    // surface's last vertex (point, line type, pen, width).
    std::vector<float> current;
    // Compares each field, so a new field takes part in the comparison without further work.
    bool operator==(const Read&) const = default;
  };
  // Every entity read with each index record's length set to `length`
  // (negative: as written).
  const auto readAll = [&](long long length) {
    // The parameter is a long long so that it can carry both -1 for "as written" and the largest
    // 32-bit length.
    Bytes patched = index;
    if (length >= 0)
      for (long n = 1; n <= 5; ++n)
        talvo_test::putU32(patched, talvo_test::fixtureRecordPosition(n) + 4,
                           static_cast<std::uint32_t>(length));
    talvo_test::writeBytes(dir_ + "/hints.iii", patched);
    std::vector<Read> reads;
    open("hints");
    for (long n = 1; n <= 5; ++n) {
      resetRange();
      EXPECT_EQ(readIndex(n), -1);
      bool read = false;
      if (n == 1) read = functionreadlinie_short() == -1;
      if (n == 2) read = readarc() == -1;
      // The arc's position is taken here, between readarc and buildarc, since it is readarc that
      // reads the file.
      const long endPosition = vdisk_ftell(talvosys.dataHandle);
      if (n == 2) read = read && buildarc() == -1;
      if (n >= 3) read = functionreadsurf_short(nullptr, 0, nullptr, nullptr) == -1;
      EXPECT_TRUE(read) << n << " " << traced();
      Read r;
      r.endPosition = n == 2 ? endPosition : vdisk_ftell(talvosys.dataHandle);
      for (int i = talvosys.pointRangeStart; i <= talvosys.pointRangeEnd; ++i)
        r.coordinates.insert(r.coordinates.end(), {point(i).x, point(i).y, point(i).z});
      for (int i = talvosys.lineRangeStart; i <= talvosys.lineRangeEnd; ++i)
        r.lines.insert(r.lines.end(), {line(i).startPoint, line(i).endPoint,
                                       line(i).chordMarker, line(i).pen});
      if (n == 1) r.current = {liniedata.x, liniedata.y, liniedata.z};
      if (n >= 3)
        r.current = {polygdata.x, polygdata.y, polygdata.z, float(polygdata.lineType),
                     float(polygdata.pen), float(polygdata.width)};
      // Clears the current records, so values left from one entity cannot pass for those of the
      // next.
      polygdata = SurfaceVertex{};
      liniedata = LinePoint{};
      reads.push_back(r);
    }
    closecadfile();
    return reads;
  };
  // The lengths as written give the reference. The checks below tie it to known numbers, as equal
  // but wrong results would otherwise pass.
  const std::vector<Read> written = readAll(-1);
  ASSERT_EQ(written.size(), 5u);
  EXPECT_EQ(written[2].coordinates.size(), 150u * 3);
  // Start plus size of each entity: the line ends at 72, the arc at 193 and the large surface at
  // 194 + 5447 = 5641. A single byte lies between one entity and the next.
  const long ends[] = {1 + 71, 73 + 120, 194 + 47 + 150 * 36};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(written[static_cast<std::size_t>(i)].endPosition, ends[i]);
  EXPECT_EQ(written[0].current, (std::vector<float>{3, 4, 0}));
  EXPECT_EQ(written[2].current,
            (std::vector<float>{corners[149][0], corners[149][1], 0, 1, 1, 1}))
      << "the surface reader leaves its last vertex";
  EXPECT_EQ(written[3].current, (std::vector<float>{0, 3, 0, 1, 1, 1}))
      << "also when it took the surface's bytes at once";
  // 10 is shorter than a surface header, 100 ends inside the second vertex of a surface, 7000 is
  // more than the largest entity has, and the last is the highest value the field can hold.
  for (const long long length : {0LL, 10LL, 100LL, 7000LL, 0xFFFFFFFFLL}) {
    SCOPED_TRACE(length);
    EXPECT_TRUE(readAll(length) == written);
  }
}

}  // namespace
