// Cutting entries of a drawing on disk with a plane: pieces written as new
// entries in the cut command and the cut entry erased, or free edges and
// planes in the evaluations with nothing erased.
#include "display_list_fixture.h"
#include "solid_volume.h"
#include "work_shapes.h"

#include "command_handlers.h"
#include "construction_commands.h"
#include "cut_tables.h"
#include "drawing_files.h"
#include "drawing_records.h"
#include "entity_readers.h"
#include "render_scene.h"
#include "render_textures.h"
#include "solid_files.h"
#include "solid_writers.h"
#include "talvo_commands.h"

#include "qm_answers.h"
#include "qm_frame.h"
#include "qm_parameters.h"
#include "qm_vdisk.h"

#include <cstdio>
#include <filesystem>
#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

namespace {

using talvo_test::FixtureDrawing;
using talvo_test::FixtureIndexRecord;
using talvo_test::FixtureVertex;
using talvo_test::lineOf;
using talvo_test::parseIndexRecord;

// A test fills a FixtureDrawing, passes it to show, sets talvosys.cutMode and calls cut. Mode 3
// appends the pieces as new records and erases the source entry; modes 0 and 2 leave the drawing
// alone and write edges and planes into workSet. Results come back through globals such as kante,
// plane and cadindex, so a later read replaces what an earlier one left there.
class CutEntities : public DisplayListTest {
 protected:
  void SetUp() override {
    DisplayListTest::SetUp();
    workSet = std::make_unique<BooleanSolidSet>();
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no cut runs without an open
    // set to write into.
    ASSERT_TRUE(workSet->isOpen());
  }
  void TearDown() override {
    // The set goes before the base fixture cleans up. cutMode lives in the global talvosys and
    // would outlast the test, so a mode 3 left here could reach a test that does not set the mode
    // itself.
    workSet.reset();
    talvosys.cutMode = 0;
    DisplayListTest::TearDown();
  }

  // The temporary solid set the evaluation cuts write into.
  std::unique_ptr<BooleanSolidSet> workSet;

  // Every edge written to the set so far, read back in file order.
  static std::vector<EdgeRecord> writtenEdges() {
    std::vector<EdgeRecord> edges;
    // Slots count from 1 and the upper bound is inclusive. The read fills the global kante, so the
    // record is copied into the vector before the next read replaces it.
    for (std::int32_t n = 1; n <= hidden.tempEdgeSlots; ++n) {
      functionreadkante_short(&n);
      edges.push_back(kante);
    }
    return edges;
  }

  // Cuts record n with the plane x = at, once or on both sides.
  void cut(std::int32_t n, double at, short side, bool bothSides) {
    // The plane is a*x + b*y + c*z + d = 0, which gives x - at = 0 here. With at = 1 a point at x
    // = 2 yields 1 and one at x = 0 yields -1, so side 1 keeps the larger x and side -1 the
    // smaller. With bothSides the pieces of both halves are written, those of the given side
    // first.
    const double a = 1, b = 0, c = 0, d = -at;
    const short on = -1, off = 0;
    komplexsoliddo(nullptr, &n, bothSides ? -1 : 0, &side, &a, &b, &c, &d, &on, &on, &on, &off);
  }

  // The points of surface n, in order.
  std::vector<std::array<float, 3>> surfacePoints(long n) {
    std::vector<std::array<float, 3>> points;
    // Loads the entry into cadindex, which the surface read below relies on. The count of results
    // is the caller's to check: a failed read here only records a failure and the function goes
    // on.
    EXPECT_NE(functionreadindex_short(&n), 0);
    // The ranges start at 0 so that the surface lands at the front of koor and linep and nothing
    // of an earlier read is taken along.
    talvosys.pointRangeStart = talvosys.pointRangeEnd = 0;
    talvosys.lineRangeStart = talvosys.lineRangeEnd = 0;
    short arcs = 0;
    EXPECT_NE(functionreadsurf_short(nullptr, -1, &arcs, nullptr), 0);
    // Only the start point of a line is taken and the end of the range is inclusive. A closed ring
    // of four lines therefore gives four points, without the first corner repeated at the end. On
    // an open outline the end of the last line is not listed.
    for (short i = talvosys.lineRangeStart; i <= talvosys.lineRangeEnd; ++i) {
      const ModelPoint& p = koor[linep[i].startPoint];
      points.push_back({p.x, p.y, p.z});
    }
    return points;
  }

  // Parses the bytes of the index file and leaves cadindex as it is, so it can be mixed with the
  // engine's own reads. The data and attribute offsets in the result point into the ddd file.
  talvo_test::FixtureIndexRecord record(long n) { return parseIndexRecord(file("iii"), n); }
};

// The 2 by 1 rectangle is record 1. Cut at x = 1 on both sides it gives record 2 for the right
// half and record 3 for the left, and both must inherit type, layer and attribute text.
TEST_F(CutEntities, CutThroughARectangleGivesTwoClosedSurfaces) {
  FixtureDrawing drawing;
  FixtureIndexRecord surface;
  surface.geometryKind = 2;
  surface.applicationType = 10;
  surface.layer = 3;
  const long source = drawing.add(
      talvo_test::surfaceImage({{.x = 0, .y = 0}, {.x = 2, .y = 0}, {.x = 2, .y = 1}, {.x = 0, .y = 1}, {.x = 0, .y = 0}}),
      surface, "a=1;");
  show(drawing);
  talvosys.cutMode = 3;
  cut(static_cast<std::int32_t>(source), 1, 1, true);

  ASSERT_EQ(functiongetmaxrecords_lng(), 3);
  for (long n : {2L, 3L}) {
    const auto r = record(n);
    EXPECT_EQ(r.geometryKind, 2);
    EXPECT_EQ(r.applicationType, 10);
    EXPECT_EQ(r.layer, 3);
    EXPECT_EQ(talvo_test::getText(file("ddd"), static_cast<std::size_t>(r.attributeOffset),
                                  static_cast<std::size_t>(r.attributeLength)),
              "a=1;");
    const auto points = surfacePoints(n);
    std::string shown;
    for (const auto& p : points) shown += std::to_string(p[0]) + "," + std::to_string(p[1]) + " ";
    // Fatal, with the points in the message: the half from x = 1 to 2 has the corners (1,0),
    // (2,0), (2,1) and (1,1), so a fifth point would mean a doubled corner or a stray point on the
    // cut.
    ASSERT_EQ(points.size(), 4U) << n << ": " << shown;
    const bool right = n == 2;
    for (const auto& p : points) {
      // Corners on the plane belong to both halves, so both comparisons let x = 1 through.
      if (right)
        EXPECT_GE(p[0], 1.0F);
      else
        EXPECT_LE(p[0], 1.0F);
    }
  }
}

// Without bothSides only one piece appears: side -1 at x = 1 keeps 0 to 1 of the line from 0 to 2,
// as record 2. The exact comparison of the six coordinates also fixes the direction, since the
// piece must still start at the old start point.
TEST_F(CutEntities, CutRemoveKeepsThePieceOfALineOnItsSide) {
  FixtureDrawing drawing;
  FixtureIndexRecord line;
  line.layer = 5;
  const long source = drawing.add(talvo_test::lineImage(lineOf({0, 0, 0}, {2, 0, 0})), line, "q=2;");
  show(drawing);
  talvosys.cutMode = 3;
  cut(static_cast<std::int32_t>(source), 1, -1, false);

  ASSERT_EQ(functiongetmaxrecords_lng(), 2);
  const auto r = record(2);
  EXPECT_EQ(r.geometryKind, 1);
  EXPECT_EQ(r.applicationType, 1);
  EXPECT_EQ(r.layer, 5);
  const auto piece = talvo_test::parseLine(file("ddd"), static_cast<std::size_t>(r.dataOffset));
  EXPECT_EQ((std::array<float, 6>{piece.start[0], piece.start[1], piece.start[2], piece.end[0],
                                  piece.end[1], piece.end[2]}),
            (std::array<float, 6>{0, 0, 0, 1, 0, 0}));
  EXPECT_EQ(talvo_test::getText(file("ddd"), static_cast<std::size_t>(r.attributeOffset),
                                static_cast<std::size_t>(r.attributeLength)),
            "q=2;");
}

TEST_F(CutEntities, EvaluationWritesAFreeEdgeAndErasesNothing) {
  FixtureDrawing drawing;
  const long source = drawing.addLine(lineOf({0, 0, 0}, {0.5F, 1, 0}));
  show(drawing);
  // Taken before the cut and compared byte for byte at the end, which covers erasing, appending
  // and any change to an index entry at once.
  const auto index = file("iii");
  talvosys.cutMode = 0;
  cut(static_cast<std::int32_t>(source), 1, -1, false);

  // The line ends at x = 0.5 and so lies wholly on the kept side of x = 1. It is written uncut, as
  // one plane record holding a single edge, and solidId names the drawing entry it came from.
  ASSERT_EQ(hidden.tempPlaneCount, 1);
  EXPECT_EQ(functionreadplane_short(1), 1);
  const PlaneRecord p = plane;
  EXPECT_EQ(p.flags, 8);
  EXPECT_EQ(p.a, 1.0);
  EXPECT_EQ(p.edgeCount, 1);
  EXPECT_EQ(p.solidId, static_cast<std::uint32_t>(source));
  EXPECT_EQ(p.maxY, 1.0F);
  EXPECT_EQ(hidden.tempEdgeSlots, 1);
  // The plane leads to its edges through firstEdge. The slot is copied into a local because the
  // read takes it by address.
  const std::int32_t first = p.firstEdge;
  EXPECT_EQ(functionreadkante_short(&first), 1);
  EXPECT_EQ(kante.flags, 0x10);
  EXPECT_EQ(kante.x2, 0.5F);
  EXPECT_EQ(file("iii"), index);
}

// The scale limiter stretches the point work range on each active axis:
// down by half the width below the separation, up by half from it on.
TEST_F(CutEntities, ScaleLimiterMovesPointsApartAtTheSeparation) {
  // slim is global, and the destructor resets it even when a failed assertion leaves the test
  // early. A limiter left armed would stretch the points of later cuts.
  const struct Guard {
    ~Guard() { slim = ScaleLimiter{}; }
  } reset;
  slim = ScaleLimiter{};
  slim.x = {1, 2, 1};     // separation x = 1, width 2
  slim.z = {1, 1, 0};     // separation z = 0, width 1
  slim.y = {0, 8, 100};   // inactive
  const struct {
    // First row: x = 0 is below 1 and moves by half of 2 to -1, and z = -1 is below 0 and moves by
    // half of 1 to -1.5. In the third row y = 200 lies beyond the separation 100 but stays,
    // because that axis is inactive. The last row shows how sharp the limit is: 0.999 goes down to
    // -0.001 while 1 in the second row goes up to 2.
    ModelPoint before, after;
  } cases[] = {
      {{0, 5, -1}, {-1, 5, -1.5F}},     // below on both axes
      {{1, 5, 0}, {2, 5, 0.5F}},        // at both separations: up
      {{3, 200, 2}, {4, 200, 2.5F}},    // above on both axes
      {{0.999F, 0, 1}, {-0.001F, 0, 1.5F}},
  };
  talvosys.pointRangeStart = 2;
  // The end of the range is inclusive: four cases from index 2 on end at 5.
  talvosys.pointRangeEnd = static_cast<short>(1 + std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) koor[2 + i] = cases[i].before;
  koor[1] = {0, 0, 0};  // outside the range
  EXPECT_EQ(_scale_koordinates_by_scale_limiter(), talvosys.pointRangeEnd);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(koor[2 + i].x, cases[i].after.x, 1e-6);
    EXPECT_NEAR(koor[2 + i].y, cases[i].after.y, 1e-6);
    EXPECT_NEAR(koor[2 + i].z, cases[i].after.z, 1e-6);
  }
  // Point 1 has x = 0, below the separation, so it would stand at -1 if the range start were
  // ignored.
  EXPECT_EQ(koor[1].x, 0.0F);

  // Widths 0: nothing moves.
  slim.x.width = slim.z.width = 0;
  // The range is still 2 to 5 and both axes stay active, so only the zero widths can keep this
  // point in place.
  koor[2] = {0, 5, -1};
  _scale_koordinates_by_scale_limiter();
  EXPECT_EQ(koor[2].x, 0.0F);
  EXPECT_EQ(koor[2].z, -1.0F);
}

// A drawing with a scale fixpoint surface (first corner 1, 1, 0): the
// scene's scale arms the limiter there with its widths, and the cut
// command writes the stretched piece of a line it keeps whole.
TEST_F(CutEntities, ScaleFixpointSurfaceStretchesWhatTheCutWrites) {
  const struct Guard {
    ~Guard() { slim = ScaleLimiter{}; }
  } reset;
  FixtureDrawing drawing;
  const long source = drawing.add(talvo_test::lineImage(lineOf({0, 0, 0}, {2, 0, 0})),
                                  FixtureIndexRecord{});
  FixtureIndexRecord fixpoint;
  fixpoint.geometryKind = 2;
  fixpoint.applicationType = APPLICATION_SCALE_FIXED_POINT;
  drawing.add(talvo_test::surfaceImage({{.x = 1, .y = 1}, {.x = 2, .y = 1}, {.x = 2, .y = 2},
                                        {.x = 1, .y = 1}}),
              fixpoint);
  show(drawing);
  // The last three arguments are the widths for x, y and z. The separations are not passed in;
  // they come from the first corner of the fixpoint surface in the shown drawing, so show has to
  // run first.
  EXPECT_EQ(qmCad_ScaleModel(1, 2, 4, 6), 1);
  EXPECT_EQ(slim.x.separation, 1.0F);
  EXPECT_EQ(slim.y.separation, 1.0F);
  EXPECT_EQ(slim.z.separation, 0.0F);
  talvosys.cutMode = 3;
  // At x = 100 the whole line lies on the kept side, so any change in its coordinates comes from
  // the limiter and not from the cut.
  cut(static_cast<std::int32_t>(source), 100, -1, false);

  const long piece = functiongetmaxrecords_lng();
  ASSERT_EQ(piece, 3);
  const auto r = record(piece);
  ASSERT_EQ(r.geometryKind, 1);
  const auto line = talvo_test::parseLine(file("ddd"), static_cast<std::size_t>(r.dataOffset));
  // Half the widths 2, 4 and 6 are 1, 2 and 3. In x the start 0 is below 1 and goes to -1, while
  // the end 2 goes to 3. In y both ends are 0, below 1, and go to -2. In z both ends sit on the
  // separation 0 and go up to 3.
  EXPECT_EQ((std::array<float, 6>{line.start[0], line.start[1], line.start[2], line.end[0],
                                  line.end[1], line.end[2]}),
            (std::array<float, 6>{-1, -2, 3, 3, -2, 3}));
}

}  // namespace

namespace {

using CutCommandSteps = CutEntities;

// Drives the cut through the phases of new_cutentity instead of calling komplexsoliddo. Command 69
// takes three plane points and then a direction point; command 70 cuts both sides as soon as the
// third point is in. global_times tells which point is awaited, and bad input must set it back
// without touching the drawing.
TEST_F(CutCommandSteps, CutThroughTheSelectionAndTheBadPlanes) {
  FixtureDrawing drawing;
  FixtureIndexRecord surface;
  surface.geometryKind = 2;
  surface.applicationType = 10;
  surface.flags = 0x80;
  drawing.add(
      talvo_test::surfaceImage(
          {{.x = 0, .y = 0}, {.x = 2, .y = 0}, {.x = 2, .y = 1}, {.x = 0, .y = 1}, {.x = 0, .y = 0}}),
      surface);
  show(drawing);
  // The command works on the selection, so the surface carries the flag 0x80 and the group is
  // announced in this global as well.
  global_gruppevorhanden_short = 1;
  const auto point = [](short command, float x, float y, float z) {
    return new_cutentity(nullptr, command, kPhaseStep, x, y, z, 1);
  };

  // 69: the group, collinear points, then a direction point in the plane.
  qm_QueueAnswer(0);
  ASSERT_EQ(new_cutentity(nullptr, 69, kPhaseStart, 0, 0, 0, 0), -1);
  EXPECT_EQ(global_times, 2);
  point(69, 0, 0, 0);
  point(69, 1, 0, 0);
  point(69, 2, 0, 0);
  EXPECT_NE(traced().find("Die Ebene ist nicht definiert."), std::string::npos);
  // Three points on one line span no plane. The step falls back to 2, the value right after the
  // start, so all three points have to be given again.
  EXPECT_EQ(global_times, 2);
  point(69, 1, 0, 0);
  point(69, 1, 1, 0);
  point(69, 1, 0, 1);
  EXPECT_EQ(global_times, 5);
  // The plane now runs through x = 1, and a direction point with x = 1 lies in it and picks no
  // side. The step drops from 5 to 4: only the third plane point has to be repeated, and the first
  // two stay.
  point(69, 1, 0.5F, 3);
  EXPECT_NE(traced().find("Der Richtungspunkt darf nicht in der Schnittebene liegen."),
            std::string::npos);
  EXPECT_EQ(global_times, 4);
  // Neither rejected input has written a piece; the source is still the only record.
  EXPECT_EQ(functiongetmaxrecords_lng(), 1);
  new_cutentity(nullptr, 69, kPhaseEnd, 0, 0, 0, 0);

  // 70 through the plane x = 1.
  qm_QueueAnswer(0);
  ASSERT_EQ(new_cutentity(nullptr, 70, kPhaseStart, 0, 0, 0, 0), -1);
  point(70, 1, 0, 0);
  point(70, 1, 1, 0);
  point(70, 1, 0, 1);
  // The third point both starts the cut and ends the command, with no direction point. Records 2
  // and 3 are the two halves of the rectangle.
  EXPECT_EQ(global_KommandoModus, 0);
  new_cutentity(nullptr, 70, kPhaseEnd, 0, 0, 0, 0);
  ASSERT_EQ(functiongetmaxrecords_lng(), 3);
  EXPECT_EQ(surfacePoints(2).size(), 4U);
  EXPECT_EQ(surfacePoints(3).size(), 4U);
}

}  // namespace

namespace {

using CutSolids = CutEntities;

// Five vertices, the first repeated to close the ring. The corners run counterclockwise seen from
// above, for the bottom and the top alike, so the faces of a solid built on them still have to be
// turned outwards by the code that reads it.
std::vector<FixtureVertex> squareAt(float z) {
  std::vector<FixtureVertex> v;
  for (const auto& p : {std::array<float, 2>{0, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}})
    v.push_back({.x = p[0], .y = p[1], .z = z});
  return v;
}

// The void box [0, 2]^3 as a simple solid over its bottom and top; its record.
long addVoidBox(FixtureDrawing& drawing) {
  FixtureIndexRecord face;
  face.geometryKind = 2;
  face.applicationType = 3;
  const long bottom = drawing.add(talvo_test::surfaceImage(squareAt(0)), face);
  const long top = drawing.add(talvo_test::surfaceImage(squareAt(2)), face);
  FixtureIndexRecord box;
  box.geometryKind = 3;
  // A solid refers to its faces by record number plus 3, so in an empty drawing, where bottom and
  // top are records 1 and 2, it stores 4 and 5. The sign 'n' makes the box a void.
  return drawing.add(talvo_test::simpleSolidImage(static_cast<std::int32_t>(bottom + 3),
                                                  static_cast<std::int32_t>(top + 3), 'n'),
                     box, "k=1;");
}

TEST_F(CutSolids, CutRemoveOfABoxGivesAClosedComplexSolid) {
  FixtureDrawing drawing;
  const long source = addVoidBox(drawing);
  show(drawing);
  talvosys.cutMode = 3;
  cut(static_cast<std::int32_t>(source), 1, -1, false);

  const long last = functiongetmaxrecords_lng();
  // Six faces and then the solid that binds them: with the box as record 3 the faces are 4 to 9
  // and the complex solid is 10.
  ASSERT_EQ(last, source + 7);
  long solid = last;
  ASSERT_NE(functionreadindex_short(&solid), 0);
  EXPECT_EQ(cadindex.geometryKind, 9);
  ASSERT_NE(functionreadkomplexsolid_short(), 0);
  EXPECT_EQ(ksolid.sign, 'n');
  std::vector<std::string> kinds;
  int caps = 0;
  for (long n = source + 1; n < last; ++n) {
    long f = n;
    ASSERT_NE(functionreadindex_short(&f), 0);
    // Reads the text of the entry last loaded into cadindex, so it has to follow the index read of
    // this face directly.
    readattribut();
    const std::string text = attribut;
    kinds.push_back(text.substr(0, text.find('=')));
    // A face counts as a cap only if every one of its points has x exactly 1. The other faces
    // touch the plane with some of their points and do not count.
    bool onPlane = true;
    for (const auto& p : surfacePoints(n)) onPlane = onPlane && p[0] == 1.0F;
    if (onPlane) ++caps;
    for (const auto& p : surfacePoints(n)) EXPECT_LE(p[0], 1.0F) << n;
  }
  std::sort(kinds.begin(), kinds.end());
  // The wall at x = 2 falls away, which leaves the bottom, the top and three walls under their own
  // names. The sixth face has the key k from the attribute k=1; of the box itself.
  EXPECT_EQ(kinds, (std::vector<std::string>{"b_area", "k", "s_area", "s_area", "s_area",
                                             "t_area"}));
  EXPECT_EQ(caps, 1);
  // The half x < 1 of the 2 m box, closed by its cap, every face turned
  // outwards; the void sign stays on the solid.
  const talvo_test::MeshMeasure m = talvo_test::measureComplexSolid(static_cast<std::int32_t>(last));
  EXPECT_EQ(m.faces, 6);
  EXPECT_TRUE(m.closed);
  EXPECT_NEAR(m.volume, 4.0, 1e-5);
  EXPECT_EQ(ksolid.sign, 'n');
}

// In the evaluations a void solid keeps its sign on every plane and turns
// its faces inwards; the cap closes the half like the cut faces.
TEST_F(CutSolids, EvaluationWritesTheHalfOfAVoidBoxInsideOutWithVoidPlanes) {
  FixtureDrawing drawing;
  const long source = addVoidBox(drawing);
  show(drawing);
  talvosys.cutMode = 2;
  cut(static_cast<std::int32_t>(source), 1, -1, false);

  // Five faces of the remaining half and its cap, as in the cut command, but as plane records in
  // the temporary set.
  ASSERT_EQ(hidden.tempPlaneCount, 6);
  double volume = 0;
  for (std::int32_t n = 1; n <= hidden.tempPlaneCount; ++n) {
    SCOPED_TRACE(n);
    ASSERT_EQ(functionreadplane_short(n), 1);
    const PlaneRecord p = plane;
    EXPECT_NE(p.flags & PLANE_VOID, 0);
    EXPECT_EQ(p.solidId, static_cast<std::uint32_t>(source));
    // The fan of the face's edge ring from its first corner.
    std::int32_t edge = p.firstEdge;
    std::array<double, 3> origin{};
    for (int k = 0; k < p.edgeCount; ++k) {
      ASSERT_EQ(functionreadkante_short(&edge), 1);
      const std::array<double, 3> a{kante.x1, kante.y1, kante.z1}, b{kante.x2, kante.y2, kante.z2};
      if (k == 0) origin = a;
      // Adds the signed volume of the tetrahedron between the coordinate origin and one triangle
      // of the fan, origin · (a × b) / 6. For outward faces the cap at x = 1, the top and the wall
      // at y = 2 would each add 4/3 and the faces through the origin 0, together 4. Faces turned
      // inwards give the same amount negative.
      volume += (origin[0] * (a[1] * b[2] - a[2] * b[1]) - origin[1] * (a[0] * b[2] - a[2] * b[0]) +
                 origin[2] * (a[0] * b[1] - a[1] * b[0])) / 6;
      // The edges of a face form a linked list in the set. They are followed through nextEdge and
      // are not assumed to lie in neighbouring slots.
      edge = kante.nextEdge;
    }
  }
  EXPECT_NEAR(volume, -4.0, 1e-5);
  EXPECT_GT(record(source).dataOffset, 0) << "nothing erased";
}

// The failure case of the simple solid: the cut must give a notice, write no piece and leave the
// source entry in place.
TEST_F(CutSolids, SolidWithoutBottomNormalIsTracedAndKept) {
  FixtureDrawing drawing;
  FixtureIndexRecord face;
  face.geometryKind = 2;
  face.applicationType = 3;
  std::vector<FixtureVertex> flat;
  // Four points on the x axis, from 0 over 1 and 2 back to 0. The ring is closed but has no area,
  // so no normal can be derived from it.
  for (float x : {0.0F, 1.0F, 2.0F, 0.0F}) flat.push_back({.x = x});
  const long bottom = drawing.add(talvo_test::surfaceImage(flat), face);
  const long top = drawing.add(talvo_test::surfaceImage(squareAt(2)), face);
  FixtureIndexRecord box;
  box.geometryKind = 3;
  const long source = drawing.add(
      talvo_test::simpleSolidImage(static_cast<std::int32_t>(bottom + 3),
                                   static_cast<std::int32_t>(top + 3)),
      box);
  show(drawing);
  talvosys.cutMode = 3;
  cut(static_cast<std::int32_t>(source), 1, -1, false);
  EXPECT_NE(traced().find("Der Eintrag " + std::to_string(source) +
                          " wird nicht verarbeitet. (Einfacher Körper)"),
            std::string::npos);
  EXPECT_GT(record(source).dataOffset, 0);
  // The source is still the last record, so no face was left behind by the attempt.
  EXPECT_EQ(functiongetmaxrecords_lng(), source);
}

}  // namespace

namespace {

using CutWalls = CutEntities;

TEST_F(CutWalls, CutThroughAWallWithoutSolidGivesTwoAxesWithTheirSideLines) {
  FixtureDrawing drawing;
  // The numbers after >we= name the side lines by record number plus 3: 5 and 6 stand for records
  // 2 and 3, added below. The axis has type 2 and the side lines type 3.
  const long axis = drawing.addLine(lineOf({0, 0, 0}, {4, 0, 0}), 2, ">we=5 6;");
  drawing.addLine(lineOf({0, 0.5F, 0}, {4, 0.5F, 0}), 3);
  drawing.addLine(lineOf({0, -0.5F, 0}, {4, -0.5F, 0}), 3);
  show(drawing);
  talvosys.cutMode = 3;
  cut(static_cast<std::int32_t>(axis), 2, 1, true);

  // Three originals and two groups of three. Records 4 to 6 are the part right of x = 2 and 7 to 9
  // the part left of it, each with the axis first and its side lines after it.
  ASSERT_EQ(functiongetmaxrecords_lng(), 9);
  for (long n : {4L, 7L}) {
    long r = n;
    ASSERT_NE(functionreadindex_short(&r), 0);
    EXPECT_EQ(cadindex.applicationType, 2);
    readattribut();
    // The references must be renumbered to the new side lines and not copied: axis 4 owns records
    // 5 and 6 and reads 8 9, axis 7 owns 8 and 9 and reads 11 12.
    EXPECT_EQ(std::string(attribut),
              ">we=" + std::to_string(n + 1 + 3) + " " + std::to_string(n + 2 + 3) + ";")
        << n;
    for (long s : {n + 1, n + 2}) {
      long sr = s;
      ASSERT_NE(functionreadindex_short(&sr), 0);
      EXPECT_EQ(cadindex.applicationType, 3);
    }
  }
  const auto right = talvo_test::parseLine(file("ddd"), static_cast<std::size_t>(record(5).dataOffset));
  EXPECT_EQ(right.start[0], 2.0F);
  EXPECT_EQ(right.end[0], 4.0F);
  EXPECT_EQ(right.start[1], 0.5F);
}

}  // namespace

namespace {

namespace fs = std::filesystem;
using talvo_test::Bytes;
using talvo_test::FixtureArc;
using talvo_test::FixtureHatchLine;
using talvo_test::readBytes;

using PiecePoint = std::array<float, 3>;

// Pieces of elements, hatches and arcs: element drawings in the test's own
// library folder, read back record by record.
class CutContents : public CutEntities {
 protected:
  void SetUp() override {
    CutEntities::SetUp();
    library_ = dir_ + "/lib";
    fs::create_directories(library_);
    // Elements are looked up below this folder, so the pfad= written by inLibrary has to name the
    // same one.
    std::snprintf(zeichnung.workDirectory[WORKDIR_LIBRARY], 1024, "%s", library_.c_str());
    std::snprintf(talvosys.drawingDir, sizeof talvosys.drawingDir, "%s", dir_.c_str());
  }

  std::string inLibrary(const std::string& name) const {
    return "pfad=" + library_ + ";file=" + name + ";";
  }

  // Library drawings lib1 .. lib<depth>, each placing the next at the
  // origin, the last holding the line (-1,0,0)-(1,0,0).
  void writeNesting(int depth) {
    // Written from the deepest level up, so a drawing is on disk before the one that refers to it.
    for (int level = depth; level >= 1; --level) {
      FixtureDrawing drawing;
      if (level == depth)
        drawing.addLine(lineOf({-1, 0, 0}, {1, 0, 0}));
      else
        drawing.addElement(inLibrary("lib" + std::to_string(level + 1)));
      drawing.write(library_, "lib" + std::to_string(level));
    }
  }

  struct Piece {
    std::uint8_t kind, type, layer;
    PiecePoint start, end;
    std::string attribute;
  };

  // The valid line entries from record `first` on.
  std::vector<Piece> linesFrom(long first) {
    std::vector<Piece> pieces;
    for (long n = first; n <= functiongetmaxrecords_lng(); ++n) {
      long r = n;
      // Erased records still count in the maximum but fail this read, so they are skipped. The
      // number goes in as a copy because the function takes it by address and the loop counter
      // must not change.
      if (functionreadindex_short(&r) == 0) continue;
      const auto index = record(n);
      Piece p{index.geometryKind, index.applicationType, index.layer, {}, {}, {}};
      p.attribute = talvo_test::getText(file("ddd"), static_cast<std::size_t>(index.attributeOffset),
                                        static_cast<std::size_t>(index.attributeLength));
      if (p.kind == GEOMETRY_LINE) {
        const auto line = talvo_test::parseLine(file("ddd"), static_cast<std::size_t>(index.dataOffset));
        p.start = {line.start[0], line.start[1], line.start[2]};
        p.end = {line.end[0], line.end[1], line.end[2]};
      }
      // Entries of other kinds are collected too, with both points left at zero, so a check of the
      // size also notices pieces that are not lines.
      pieces.push_back(p);
    }
    return pieces;
  }

  std::string library_;
};

TEST_F(CutContents, CutThroughAnElementGivesThePiecesOfItsContentsOnItsLayer) {
  FixtureDrawing inner;
  inner.addLine(lineOf({-1, 0, 0}, {1, 0, 0}));
  inner.write(library_, "inner");
  // The library file as it was before the cut. Cutting an element opens the drawing behind it,
  // which must come out unchanged.
  const Bytes innerIndex = readBytes(library_ + "/inner.iii");
  FixtureDrawing drawing;
  const long element = drawing.addElement(inLibrary("inner"), {5, 0, 0}, 7);
  show(drawing);
  talvosys.cutMode = 3;
  cut(static_cast<std::int32_t>(element), 5, 1, true);

  long erased = element;
  EXPECT_EQ(functionreadindex_short(&erased), 0) << "the element is erased";
  const auto pieces = linesFrom(element + 1);
  ASSERT_EQ(pieces.size(), 2U);
  // Each piece is reduced to its lower and upper x and the list is sorted, so neither the order
  // nor the direction of the pieces matters. The inner line from -1 to 1, placed at x = 5, runs
  // from 4 to 6 and splits into 4 to 5 and 5 to 6.
  std::vector<std::array<float, 2>> spans;
  for (const Piece& p : pieces) {
    EXPECT_EQ(p.kind, GEOMETRY_LINE);
    EXPECT_EQ(p.layer, 7);
    EXPECT_EQ(p.start[1], 0.0F);
    EXPECT_EQ(p.end[1], 0.0F);
    spans.push_back({std::min(p.start[0], p.end[0]), std::max(p.start[0], p.end[0])});
  }
  std::sort(spans.begin(), spans.end());
  EXPECT_EQ(spans, (std::vector<std::array<float, 2>>{{4, 5}, {5, 6}}));
  // Reading the contents goes down into another drawing. Afterwards both levels must be back at 0
  // and the outer drawing must be current again, or later reads would use the wrong file or
  // placement.
  EXPECT_EQ(talvosys.matrixLevel, 0);
  EXPECT_EQ(talvosys.nestingLevel, 0);
  EXPECT_STREQ(talvosys.drawingName, "plan");
  // Brings buffered writes to disk first; otherwise a change to the library drawing could still
  // sit in memory and the comparison would miss it.
  vdisk_fflushall();
  EXPECT_EQ(readBytes(library_ + "/inner.iii"), innerIndex);
}

// Three nested drawings are still within the limit; the same chain with a fourth is refused in the
// next test. The line is reached only through lib3, yet its piece carries layer 4 of the outermost
// element.
TEST_F(CutContents, ContentsThreeLevelsDeepAreCut) {
  writeNesting(3);
  FixtureDrawing drawing;
  const long element = drawing.addElement(inLibrary("lib1"), {5, 0, 0}, 4);
  show(drawing);
  talvosys.cutMode = 3;
  cut(static_cast<std::int32_t>(element), 5, -1, false);

  const auto pieces = linesFrom(element + 1);
  ASSERT_EQ(pieces.size(), 1U);
  EXPECT_EQ(pieces[0].layer, 4);
  EXPECT_EQ(std::min(pieces[0].start[0], pieces[0].end[0]), 4.0F);
  EXPECT_EQ(std::max(pieces[0].start[0], pieces[0].end[0]), 5.0F);
  long erased = element;
  EXPECT_EQ(functionreadindex_short(&erased), 0);
}

// An element that cannot be cut whole stays, with its notice; the drawing
// keeps its records.
TEST_F(CutContents, ElementsThatCannotBeCutWholeStay) {
  struct Case {
    const char* what;
    std::string attribute;
    std::string notice;
  };
  // A notice waits in the status line, cut to its 127 bytes: with a long
  // library path only its start is seen.
  const auto shown = [](const std::string& notice) { return notice.substr(0, 127); };
  writeNesting(4);
  FixtureDrawing missingInside;
  // This drawing holds a good line before the missing element. A piece of the line can thus exist
  // by the time the gap is found, and it has to be taken back with the rest.
  missingInside.addLine(lineOf({-1, 0, 0}, {1, 0, 0}));
  missingInside.addElement(inLibrary("gone"));
  missingInside.write(library_, "partly");
  const std::vector<Case> cases = {
      {"drawing missing", inLibrary("gone"), "Die Zeichnung "},
      {"no pfad=", "file=lib1;", "Es ist ein undefinierter Elementname."},
      {"name with ..", inLibrary("../x"),
       shown("Die Zeichnung " + library_ + "/../x wird nicht gefunden.")},
      {"folder outside the library", "pfad=/etc;file=passwd;", "wird nicht gefunden."},
      {"four levels deep", inLibrary("lib1"), "Die maximale Rekursionsgrenze ist erreicht."},
      {"drawing missing inside", inLibrary("partly"), "wird nicht gefunden."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FixtureDrawing drawing;
    drawing.addLine(lineOf({0, 1, 0}, {1, 1, 0}));
    const long element = drawing.addElement(c.attribute, {5, 0, 0}, 7);
    show(drawing);
    talvosys.cutMode = 3;
    cut(static_cast<std::int32_t>(element), 5, 1, true);
    EXPECT_NE(traced().find(c.notice), std::string::npos);
    // The element is the last record of the drawing, so a higher count would mean that pieces of
    // the failed cut were left behind.
    EXPECT_EQ(functiongetmaxrecords_lng(), element) << "pieces cut back";
    long kept = element;
    EXPECT_NE(functionreadindex_short(&kept), 0) << "the element stays";
    EXPECT_EQ(talvosys.matrixLevel, 0);
    EXPECT_EQ(talvosys.nestingLevel, 0);
    // Writing goes on at the marks.
    talvosys.cutMode = 3;
    // A plain cut of the line in record 1 must land directly behind the element. That fails if the
    // failed attempt left the write position or the record count off.
    cut(1, 0.5, 1, false);
    EXPECT_EQ(functiongetmaxrecords_lng(), element + 1);
    // The next case shows a drawing of its own, so this one is closed at the end of each pass.
    closescreenfile();
    closecadfile();
  }
}

TEST_F(CutContents, EvaluationWritesTheEdgesOfElementContentsAndErasesNothing) {
  writeNesting(2);
  FixtureDrawing drawing;
  const long element = drawing.addElement(inLibrary("lib1"), {5, 0, 0});
  drawing.addElement(inLibrary("gone"), {0, 0, 0});
  show(drawing);
  const Bytes index = file("iii");
  talvosys.cutMode = 0;
  cut(static_cast<std::int32_t>(element), 5, -1, false);
  // The second element points to a drawing that does not exist. Evaluations pass over it in
  // silence, where the cut command would give a notice, and the single edge counted below comes
  // from the first element.
  cut(static_cast<std::int32_t>(element + 1), 5, -1, false);

  const std::vector<EdgeRecord> edges = writtenEdges();
  ASSERT_EQ(edges.size(), 1U);
  const EdgeRecord& edge = edges[0];
  EXPECT_EQ(std::min(edge.x1, edge.x2), 4.0F);
  EXPECT_EQ(std::max(edge.x1, edge.x2), 5.0F);
  ASSERT_GE(hidden.tempPlaneCount, 1);
  functionreadplane_short(1);
  // The plane names the element in the open drawing, not the line inside the library drawing, so a
  // result can be traced to an entry the user sees.
  EXPECT_EQ(plane.solidId, static_cast<std::uint32_t>(element));
  EXPECT_EQ(traced().find("wird nicht gefunden."), std::string::npos) << "missing: no notice";
  EXPECT_EQ(file("iii"), index);
}

TEST_F(CutContents, HatchPiecesAreLinesCarryingTheHatchTexture) {
  // Line hatch: only its bottom line is not of type 255.
  std::vector<FixtureVertex> outline;
  for (const auto& p : {std::array<float, 2>{0, 0}, {2, 0}, {2, 1}, {0, 1}, {0, 0}})
    outline.push_back({.lineType = static_cast<std::uint8_t>(p[0] == 2 && p[1] == 0 ? 1 : 255),
                       .x = p[0], .y = p[1]});
  FixtureIndexRecord hatch;
  hatch.geometryKind = GEOMETRY_SURFACE;
  hatch.applicationType = APPLICATION_LINE_HATCH;
  hatch.layer = 2;
  std::vector<FixtureHatchLine> symbolLines(2);
  symbolLines[0] = {.start = {0, 3, 0}, .end = {2, 3, 0}};
  // Ends at x = 0.5, wholly on the side dropped by the cut at x = 1, and must leave no piece.
  symbolLines[1] = {.start = {0, 4, 0}, .end = {0.5F, 4, 0}};
  FixtureIndexRecord symbols;
  symbols.geometryKind = GEOMETRY_SYMBOL_HATCH;
  symbols.layer = 3;
  // Run with and without a txt= entry: only that part of the hatch's attribute passes to the
  // pieces, while a=1; is dropped in both runs.
  for (const char* attribute : {"a=1;txt=holz;", "a=1;"}) {
    SCOPED_TRACE(attribute);
    FixtureDrawing drawing;
    const long lineHatch = drawing.add(talvo_test::surfaceImage(outline), hatch, attribute);
    const long symbolHatch = drawing.add(talvo_test::hatchImage(kIndexVersion, 2, symbolLines),
                                         symbols, attribute);
    show(drawing);
    talvosys.cutMode = 3;
    cut(static_cast<std::int32_t>(lineHatch), 1, 1, false);
    cut(static_cast<std::int32_t>(symbolHatch), 1, 1, false);

    const auto pieces = linesFrom(symbolHatch + 1);
    const std::string expected = std::string(attribute).find("txt=") != std::string::npos
                                     ? "txt=holz;" : "";
    ASSERT_EQ(pieces.size(), 2U) << "one hatch line, one symbol line on the kept side";
    for (const Piece& p : pieces) {
      EXPECT_EQ(p.type, APPLICATION_NORMAL);
      EXPECT_EQ(p.attribute, expected);
      EXPECT_EQ(std::min(p.start[0], p.end[0]), 1.0F);
      EXPECT_EQ(std::max(p.start[0], p.end[0]), 2.0F);
    }
    EXPECT_EQ(pieces[0].layer, 2);
    // y = 0 identifies the bottom line of the line hatch and y = 3 below the first symbol line.
    // Both were cut from 0 to 2 down to 1 to 2 and keep the layer of their own hatch.
    EXPECT_EQ(pieces[0].start[1], 0.0F);
    EXPECT_EQ(pieces[1].layer, 3);
    EXPECT_EQ(pieces[1].start[1], 3.0F);
    for (long n : {lineHatch, symbolHatch}) {
      long erased = n;
      EXPECT_EQ(functionreadindex_short(&erased), 0);
    }
    closescreenfile();
    closecadfile();
  }
}

TEST_F(CutContents, ArcsBecomeOpenSurfacesInTheCommandAndChordEdgesElsewhere) {
  FixtureArc circle;
  circle.radius = 1;
  circle.sweep = 360;
  circle.segments = 36;
  FixtureDrawing drawing;
  const long arc = drawing.addArc(circle, "farbe=1;");
  show(drawing);
  talvosys.cutMode = 0;
  cut(static_cast<std::int32_t>(arc), 0, 1, false);
  const std::vector<EdgeRecord> edges = writtenEdges();
  ASSERT_FALSE(edges.empty());
  for (const EdgeRecord& e : edges) {
    // The points on the cut come from computed arc positions, so a small tolerance allows for
    // rounding around x = 0.
    EXPECT_GE(e.x1, -0.00001F);
    EXPECT_GE(e.x2, -0.00001F);
  }
  EXPECT_EQ(functiongetmaxrecords_lng(), arc);

  // The circle starts at (1,0,0): two runs on the side x > 0, one beyond.
  talvosys.cutMode = 3;
  cut(static_cast<std::int32_t>(arc), 0, 1, true);
  // From its start at 0 degrees the circle stays on the right up to 90, runs on the left to 270
  // and returns on the right to 360. The two right runs meet at (1,0,0) but are not joined, so
  // they become two records, followed by one for the left.
  ASSERT_EQ(functiongetmaxrecords_lng(), arc + 3);
  for (long n : {arc + 1, arc + 2, arc + 3}) {
    const auto r = record(n);
    EXPECT_EQ(r.geometryKind, GEOMETRY_SURFACE);
    EXPECT_EQ(r.applicationType, APPLICATION_OPEN_SURFACE);
    EXPECT_EQ(talvo_test::getText(file("ddd"), static_cast<std::size_t>(r.attributeOffset),
                                  static_cast<std::size_t>(r.attributeLength)),
              "farbe=1;");
    const auto points = surfacePoints(n);
    // The shortest run covers 90 degrees. At 360 / 36 = 10 degrees a segment that is nine lines,
    // and so at least nine start points.
    ASSERT_GE(points.size(), 9U);
    const bool right = n != arc + 3;
    for (const auto& p : points) {
      if (right)
        EXPECT_GE(p[0], -0.00001F) << n;
      else
        EXPECT_LE(p[0], 0.00001F) << n;
    }
  }
  long erased = arc;
  EXPECT_EQ(functionreadindex_short(&erased), 0);
}

// A complex solid in an element placed mirrored in one, two or three
// axes: the evaluation's faces still turn outwards (one or three mirrored
// axes reverse the placed polygons, which the cut turns back).
TEST_F(CutContents, MirroredElementsKeepTheirFacesTurnedOutwards) {
  ASSERT_TRUE(opencadfile(nullptr, library_.c_str(), "mbox"));
  cadfile2z();
  // The leading 0 fills index 0, so the six faces stand at 1 to 6, matching the descriptor's
  // bounds 0 to 6 and the face count passed below.
  std::vector<std::int32_t> faces{0};
  for (const auto& face : talvo_test::box({0, 0, 0}, {1, 1, 1})) {
    std::vector<std::array<float, 3>> corners;
    for (const auto& q : face[0])
      corners.push_back({static_cast<float>(q[0]), static_cast<float>(q[1]), static_cast<float>(q[2])});
    faces.push_back(talvo_test::writeOutline(corners, APPLICATION_WALL_LINE));
  }
  const ArrayDescriptor faces_ad{1, 4, {0, 0}, {0, 6}, "faces"};
  ASSERT_GT(functionaddnewksolid_lng(nullptr, &faces_ad, faces.data(), 6, "p", 1, ""), 0);
  closezieldatei();
  closecadfile();
  struct Case {
    const char* what;
    float sx, sy, sz;
  };
  const Case cases[] = {{"not mirrored", 1, 1, 1},
                        {"mirrored in x", -1, 1, 1},
                        {"mirrored in x and y", -1, -1, 1},
                        {"mirrored in x, y and z", -1, -1, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FixtureDrawing drawing;
    FixtureArc look;
    // The scale factors stand on the diagonal and the shift by x = 5 in the fourth group. Mirrored
    // in x, the unit box therefore covers x from 4 to 5.
    const float placed[16] = {c.sx, 0, 0, 0, 0, c.sy, 0, 0, 0, 0, c.sz, 0, 5, 0, 0, 1};
    std::copy(std::begin(placed), std::end(placed), look.matrix);
    FixtureIndexRecord element;
    element.geometryKind = 4;
    element.applicationType = 1;
    const long record = drawing.add(talvo_test::elementImage(look, 0, ""), element, inLibrary("mbox"));
    show(drawing);
    // Each case needs an empty set because the planes are counted from 1. Assigning alone would
    // construct the new set before destroying the old one.
    workSet.reset();  // the handles are global: the old set goes first
    workSet = std::make_unique<BooleanSolidSet>();
    ASSERT_TRUE(workSet->isOpen());
    talvosys.cutMode = 0;
    const auto n = static_cast<std::int32_t>(record);
    short side = 1;
    // The plane is -z + 20000 = 0. Side 1 keeps z below 20000 and so the whole box, which leaves
    // its six faces with no cap. The call is written out because cut only offers planes across x.
    const double a = 0, b = 0, cc = -1, d = 20000;
    const short on = -1, off = 0;
    komplexsoliddo(nullptr, &n, 0, &side, &a, &b, &cc, &d, &on, &on, &on, &off);
    ASSERT_EQ(hidden.tempPlaneCount, 6) << traced();
    double volume = 0;
    for (std::int32_t k = 1; k <= hidden.tempPlaneCount; ++k) {
      functionreadplane_short(k);
      std::int32_t edge = plane.firstEdge;
      std::array<double, 3> origin{};
      for (int i = 0; i < plane.edgeCount; ++i) {
        functionreadkante_short(&edge);
        const std::array<double, 3> p{kante.x1, kante.y1, kante.z1}, q{kante.x2, kante.y2, kante.z2};
        if (i == 0) origin = p;
        volume += (origin[0] * (p[1] * q[2] - p[2] * q[1]) - origin[1] * (p[0] * q[2] - p[2] * q[0]) +
                   origin[2] * (p[0] * q[1] - p[1] * q[0])) / 6;
        edge = kante.nextEdge;
      }
    }
    // One or three mirrored axes reverse the rings and would give -1 if they were not turned back,
    // while two cancel out. The expected value is +1 in all four cases.
    EXPECT_NEAR(volume, 1.0, 1e-5) << "faces turned outwards";
    closescreenfile();
    closecadfile();
  }
}

}  // namespace
