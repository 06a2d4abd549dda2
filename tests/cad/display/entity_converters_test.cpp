// Tests of the display converters of walls, scale-limiter markers, symbol
// hatches, complex solids, texts and dimensions: drawings written byte by
// byte, converted by a rebuild of the display list, and the entries, lines
// and surfaces it wrote compared; defective entries leave the drawing's
// files as they were.
#include "display_list_fixture.h"

#include "drawing_records.h"
#include "qm_dim.h"
#include "qm_display_records.h"

#include <array>
#include <cstring>
#include <string>
#include <vector>

using talvo_test::Bytes;
using talvo_test::FixtureDrawing;
using talvo_test::FixtureIndexRecord;
using talvo_test::FixtureVertex;
using talvo_test::lineOf;
using talvo_test::readBytes;

namespace {

using Point = std::array<float, 3>;

// Each test builds a drawing record by record, has it converted by showKeepingFiles, finds the
// results for one model record with entriesOf, and reads the entries back. Records are numbered
// from 1 in the order they are added, and those numbers tie the display entries to their source.
// The get calls load one entry at a time into the global records picindex, picsurf, picline and
// pictext, so a check sees whatever was loaded last and must come straight after its own load.
// Tests that convert more than one drawing call TearDown and SetUp between them.
class EntityConverters : public DisplayListTest {
 protected:
  // The switches are set after the base class has prepared its state, so these are the values a
  // test begins with. A test that needs another value must set it after SetUp and before the
  // drawing is shown.
  void SetUp() override {
    DisplayListTest::SetUp();
    zeichnung.Flag_UseWall3D = 0;
    zeichnung.separationLinesScaled = 1;
  }

  // Writes the drawing, rebuilds its display list; the drawing's files
  // must come out unchanged.
  void showKeepingFiles(const FixtureDrawing& drawing) {
    // The expected bytes come from the drawing in memory and are taken before the conversion, so a
    // change the rebuild makes on disk cannot slip into the expectation.
    const Bytes index = drawing.indexImage(), data = drawing.dataImage();
    show(drawing);
    EXPECT_EQ(file("iii"), index);
    EXPECT_EQ(file("ddd"), data);
  }

  // Display entries made for model entry `record`, in order.
  static std::vector<std::int32_t> entriesOf(std::int32_t record) {
    std::vector<std::int32_t> entries;
    // Display entries count from 1 up to and including displayEntryCount; one that getpicindex
    // cannot load is passed over. The loop leaves picindex on the last entry it read, so callers
    // load the entry they want again.
    for (std::int32_t n = 1; n <= talvosys.displayEntryCount; ++n)
      if (getpicindex(n) != 0 && picindex.modelIndex == record) entries.push_back(n);
    return entries;
  }

  // Returns the corners of a surface entry in stored order. It also leaves picindex and picsurf
  // loaded with that entry, which callers use to check type, colours and opacity right after the
  // call.
  static std::vector<Point> surfacePoints(std::int32_t entry) {
    getpicindex(entry);
    EXPECT_EQ(picindex.displayKind, DISPLAY_KIND_SURFACE);
    getpicsurf(&picindex.record);
    std::vector<Point> points;
    for (std::uint32_t i = 0; i < picsurf.edgeCount; ++i) {
      // Edges count from 0 here; dim1 turns the index into an array position by means of the
      // array's own descriptor.
      const DisplaySurfaceEdge& e = picsurf.edges[dim1(&picsurf.edges_ad, static_cast<int>(i))];
      points.push_back({e.x, e.y, e.z});
    }
    return points;
  }
};

// Axis (0,0,0)-(4,0,0), side line 1 from the end side, side line 2 back.
FixtureDrawing wall(const std::string& attribute) {
  FixtureDrawing drawing;
  // The order of adding matters: the lines become records 1, 2 and 3, and attribute texts refer to
  // a record by its number plus 3. So ">we=5 6" names records 2 and 3, the two side lines.
  drawing.addLine(lineOf({0, 0, 0}, {4, 0, 0}), APPLICATION_WALL, attribute);
  drawing.addLine(lineOf({4, 0.12f, 0}, {0, 0.12f, 0}), APPLICATION_WALL_LINE);
  drawing.addLine(lineOf({0, -0.12f, 0}, {4, -0.12f, 0}), APPLICATION_WALL_LINE);
  return drawing;
}

TEST_F(EntityConverters, WallShowsItsAxisAndAnOutlineDrawnAlongTheSideLines) {
  showKeepingFiles(wall("ww=-0.12 0.12;wz=2.5 2.5;>we=5 6;!W=0;"));
  const std::vector<std::int32_t> entries = entriesOf(1);
  ASSERT_EQ(entries.size(), 2u);
  getpicindex(entries[0]);
  EXPECT_EQ(picindex.displayKind, DISPLAY_KIND_LINE);
  const std::vector<Point> expected = {{0, 0, 0}, {0, -0.12f, 0}, {4, -0.12f, 0},
                                       {4, 0, 0}, {4, 0.12f, 0}, {0, 0.12f, 0}};
  EXPECT_EQ(surfacePoints(entries[1]), expected);
  // surfacePoints has just loaded this entry, so picindex and picsurf still describe the outline
  // here.
  EXPECT_EQ(picindex.applicationType, APPLICATION_WALL_LINE);
  for (std::uint32_t i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    const std::string color = picsurf.edges[dim1(&picsurf.edges_ad, static_cast<int>(i))].colorName;
    // Edge i runs from point i to point i + 1. Edges 1 and 4 therefore lie on the side lines and
    // have a visible colour, while 0, 2, 3 and 5 are the short pieces between side line and axis
    // and must be "opaque".
    EXPECT_EQ(color == "opaque", i != 1 && i != 4);
  }
  // Only side lines and axis: the side lines have no entries of their own.
  EXPECT_TRUE(entriesOf(2).empty());
}

TEST_F(EntityConverters, WallWithoutReadableSideLinesShowsItsAxisAlone) {
  // The first text has no ">we=" item at all; the second names 5, which exists, and 99, which no
  // record of this three-line drawing matches. One unreadable side line is enough to lose the
  // outline.
  for (const char* attribute : {"ww=-0.12 0.12;", "ww=-0.12 0.12;>we=5 99;"}) {
    SCOPED_TRACE(attribute);
    // Each pass starts from a fresh fixture, so entries left by the pass before cannot satisfy the
    // checks. The test framework's own TearDown then matches the last SetUp made here.
    TearDown();
    SetUp();
    showKeepingFiles(wall(attribute));
    const std::vector<std::int32_t> entries = entriesOf(1);
    ASSERT_EQ(entries.size(), 1u);
    getpicindex(entries[0]);
    EXPECT_EQ(picindex.displayKind, DISPLAY_KIND_LINE);
    EXPECT_NE(traced().find("Der Wandumriss kann nicht gelesen werden."), std::string::npos);
  }
}

TEST_F(EntityConverters, ThreeDimensionalWallShowsItsAxisAndTheFacesOfItsSolid) {
  // The wall fills records 1 to 3, the two faces become 4 and 5 and the solid 6. With the offset
  // of 3 these are the numbers 7, 8 and 9 in the attribute, so adding anything in between would
  // break the references.
  FixtureDrawing drawing = wall("ww=-0.12 0.12;>we=5 6;>ws=7 8;>wso=9;");
  FixtureIndexRecord face;
  face.geometryKind = GEOMETRY_SURFACE;
  face.applicationType = APPLICATION_WALL_LINE;
  // Two equal rectangles, one at height 0 and one at 2.5, serve as bottom and top of the solid.
  for (const float z : {0.0f, 2.5f}) {
    // Closed by repeating the first corner.
    std::vector<FixtureVertex> outline(5);
    const float corners[5][2] = {{0, -0.12f}, {4, -0.12f}, {4, 0.12f}, {0, 0.12f}, {0, -0.12f}};
    for (int i = 0; i < 5; ++i)
      outline[i].x = corners[i][0], outline[i].y = corners[i][1], outline[i].z = z;
    drawing.add(talvo_test::surfaceImage(outline), face);
  }
  FixtureIndexRecord solid;
  solid.geometryKind = GEOMETRY_SOLID;
  solid.applicationType = APPLICATION_WALL_LINE;
  drawing.add(talvo_test::simpleSolidImage(7, 8), solid);
  // SetUp cleared this switch; it has to be on before the drawing is converted, or the wall would
  // be shown as an outline.
  zeichnung.Flag_UseWall3D = 1;
  showKeepingFiles(drawing);
  const std::vector<std::int32_t> entries = entriesOf(1);
  // One axis line, the bottom, the top and four side faces between the rectangles' corners make
  // seven. The loop below starts at 1 to leave out the axis.
  ASSERT_EQ(entries.size(), 7u) << "the axis and six faces, no outline";
  for (std::size_t i = 1; i < entries.size(); ++i) {
    getpicindex(entries[i]);
    EXPECT_EQ(picindex.displayKind, DISPLAY_KIND_SURFACE);
    EXPECT_EQ(picindex.applicationType, APPLICATION_WALL_LINE);
  }
  EXPECT_TRUE(entriesOf(6).empty()) << "the solid shows through its wall only";
}

FixtureDrawing scaleLimiterAt(float x, float y) {
  FixtureDrawing drawing;
  std::vector<FixtureVertex> points(3);
  // The comparisons count as 0 or 1, so for (2, 3) the points are (2, 3), (7, 3) and (2, 8). The
  // expected marker is centred on the first of them, and the triangle's size of 5 does not appear
  // in it.
  for (int i = 0; i < 3; ++i) points[i].x = x + 5 * (i == 1), points[i].y = y + 5 * (i == 2);
  FixtureIndexRecord record;
  record.geometryKind = GEOMETRY_SURFACE;
  record.applicationType = APPLICATION_SCALE_FIXED_POINT;
  drawing.add(talvo_test::surfaceImage(points), record);
  return drawing;
}

TEST_F(EntityConverters, ScaleLimiterShowsAFixedMarkerOnlyWhileScalingIsOn) {
  showKeepingFiles(scaleLimiterAt(2, 3));
  const std::vector<std::int32_t> entries = entriesOf(1);
  ASSERT_EQ(entries.size(), 6u);
  // Three squares of side 2 around (2, 3, 0), one in each of the planes z = 0, y = 3 and x = 2.
  // The entries must come in this order, before the three lines.
  const std::vector<Point> squares[3] = {
      {{1, 2, 0}, {3, 2, 0}, {3, 4, 0}, {1, 4, 0}},
      {{1, 3, -1}, {3, 3, -1}, {3, 3, 1}, {1, 3, 1}},
      {{2, 2, -1}, {2, 2, 1}, {2, 4, 1}, {2, 4, -1}},
  };
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(surfacePoints(entries[static_cast<std::size_t>(i)]), squares[i]);
    EXPECT_EQ(std::string(picsurf.fillColorName), "opaque");
    EXPECT_EQ(picsurf.opacity, 50);
    EXPECT_EQ(std::string(picsurf.edges[dim1(&picsurf.edges_ad, 0)].colorName), "black");
  }
  // Each line of the cross reaches 1.25 from the centre along z, y or x, so it stands out 0.25
  // beyond the squares on both sides.
  const std::array<Point, 2> cross[3] = {
      {{{2, 3, -1.25f}, {2, 3, 1.25f}}},
      {{{2, 1.75f, 0}, {2, 4.25f, 0}}},
      {{{0.75f, 3, 0}, {3.25f, 3, 0}}},
  };
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    getpicindex(entries[static_cast<std::size_t>(3 + i)]);
    ASSERT_EQ(picindex.displayKind, DISPLAY_KIND_LINE);
    getpicline(&picindex.record);
    EXPECT_EQ(std::string(picline.colorName), "red");
    EXPECT_EQ(picline.lineType, 6);
    EXPECT_EQ((Point{picline.x1, picline.y1, picline.z1}), cross[i][0]);
    EXPECT_EQ((Point{picline.x2, picline.y2, picline.z2}), cross[i][1]);
  }

  TearDown();
  SetUp();
  // This must follow SetUp, which turns the switch on. The drawing is the same as before, so the
  // empty display list can come from the switch alone.
  zeichnung.separationLinesScaled = 0;
  showKeepingFiles(scaleLimiterAt(2, 3));
  EXPECT_EQ(talvosys.displayEntryCount, 0);
}

TEST_F(EntityConverters, SymbolHatchWithABadThirdLineKeepsTheLinesBeforeIt) {
  std::vector<talvo_test::FixtureHatchLine> lines(4);
  // Four horizontal lines at y = 0, 1, 2 and 3. The width of 7 at index 2 is out of range, and
  // reading ends there: the fourth line is valid but is not shown either, hence two entries and
  // not three.
  for (int i = 0; i < 4; ++i) lines[i].start[1] = lines[i].end[1] = static_cast<float>(i);
  lines[2].width = 7;
  FixtureDrawing drawing;
  FixtureIndexRecord record;
  record.geometryKind = GEOMETRY_SYMBOL_HATCH;
  drawing.add(talvo_test::hatchImage(kIndexVersion, 4, lines), record);
  showKeepingFiles(drawing);
  EXPECT_EQ(entriesOf(1).size(), 2u);
  EXPECT_NE(traced().find("Die Symbolwerte befinden sich nicht im gültigen Bereich."),
            std::string::npos);
}

TEST_F(EntityConverters, ComplexSolidWhoseChainLoopsEndsAfterItsStoredFaceCount) {
  FixtureDrawing drawing;
  FixtureIndexRecord face;
  face.geometryKind = GEOMETRY_SURFACE;
  face.applicationType = APPLICATION_WALL_LINE;
  std::vector<FixtureVertex> square(4);
  // The square's corners are (0, 0), (1, 0), (1, 1) and (0, 1); coordinates not named here stay 0.
  square[1].x = square[2].x = square[2].y = square[3].y = 1;
  // Faces 1 and 2 point at each other for ever.
  drawing.add(talvo_test::surfaceImage(square), face, ">>s=0 5 6;");
  drawing.add(talvo_test::surfaceImage(square), face, ">>s=4 4 6;");
  FixtureIndexRecord solid;
  solid.geometryKind = GEOMETRY_COMPLEX_SOLID;
  // The chain starts at number 4, which is record 1. Its link leads to 5 (record 2), whose link
  // leads back to 4, so the links alone never end the walk.
  drawing.add(talvo_test::complexSolidImage(4, 3), solid);
  showKeepingFiles(drawing);
  EXPECT_EQ(entriesOf(3).size(), 2u) << "each face once";
}

TEST_F(EntityConverters, TextsAndDimensionsCarryTheirTextRecordOrAreReported) {
  const std::string text =
      "tb4=0.25 1 0 0 0 0 0 0 0 0 0 0 0 0 133 0.5 149 100 0 0 1.5 0 0 0 0 0 0;"
      "t1=Wand;t2=;fnt=arialn;fc=black;fo=blue;fa=opaque;";
  // Records 1 and 2 are a valid text and a valid dimension with the same attribute. Records 3 to 5
  // each fail in one way: a line of length 0, a "tb4=" with a single number, and no "tb4=" at all.
  FixtureDrawing drawing;
  drawing.addLine(lineOf({0, 0, 0}, {2, 0, 0}), APPLICATION_TEXT, text);
  drawing.addLine(lineOf({0, 1, 0}, {2, 1, 0}), APPLICATION_DIMENSION, text);
  drawing.addLine(lineOf({0, 2, 0}, {0, 2, 0}), APPLICATION_TEXT, text);
  drawing.addLine(lineOf({0, 3, 0}, {2, 3, 0}), APPLICATION_DIMENSION, "tb4=1;");
  drawing.addLine(lineOf({0, 4, 0}, {2, 4, 0}), APPLICATION_TEXT, "t1=A;t2=;");
  showKeepingFiles(drawing);
  const std::uint8_t kinds[] = {DISPLAY_KIND_TEXT, DISPLAY_KIND_DIMENSION};
  for (std::int32_t record = 1; record <= 2; ++record) {
    SCOPED_TRACE(record);
    const std::vector<std::int32_t> entries = entriesOf(record);
    ASSERT_EQ(entries.size(), 1u);
    getpicindex(entries[0]);
    EXPECT_EQ(picindex.displayKind, kinds[record - 1]);
    getpicline(&picindex.record);
    ASSERT_GT(picline.textPosition, 0);
    // The text is stored apart from its line: textPosition in picline leads to the record that is
    // loaded into pictext. That is why the position must be above 0 before it is followed.
    gettextrecord(&picline.textPosition);
    EXPECT_EQ(std::string(pictext.text1), "Wand");
    // The number 149 occurs once in the "tb4=" list, so finding it here shows that the list was
    // split at the right places.
    EXPECT_EQ(pictext.alignment, 149);
  }
  for (std::int32_t record = 3; record <= 5; ++record) EXPECT_TRUE(entriesOf(record).empty());
  const std::string log = traced();
  // The messages belong to records 3, 4 and 5 in that order, though the log is searched for each
  // one without regard to order.
  for (const char* reason : {"Die Textlinie ist ungültig. (Länge 0)", "Die Maßlinie ist leer.",
                             "Die Textlinie hat keinen Textinhalt."})
    EXPECT_NE(log.find(reason), std::string::npos) << reason;
}

}  // namespace
