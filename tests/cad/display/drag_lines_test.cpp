// Tests of the drag-line shapes: the predefined shapes and the extent box
// with their view masks, single segments, the shape of the selection from a
// real display list, and the shape of a whole drawing read from disk (which
// must stay byte-identical).
#include "display_list_fixture.h"

#include "drag_lines.h"
#include "drawing_files.h"
#include "drawing_records.h"
#include "entity_readers.h"

#include "qm_dim.h"
#include "qm_display_records.h"
#include "qm_settings.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using talvo_test::Bytes;
using talvo_test::FixtureDrawing;
using talvo_test::FixtureIndexRecord;
using talvo_test::FixtureLine;
using talvo_test::FixtureVertex;

struct DragSegment {
  std::uint16_t mask;
  float x1, y1, z1, x2, y2, z2;
  bool operator==(const DragSegment&) const = default;
};

// Lets a failed comparison print the segments in readable form; the 16-bit mask comes out as a
// number, not as a character.
std::ostream& operator<<(std::ostream& out, const DragSegment& s) {
  return out << "{" << s.mask << ": (" << s.x1 << "," << s.y1 << "," << s.z1 << ")-(" << s.x2
             << "," << s.y2 << "," << s.z2 << ")}";
}

// The index starts at 1 and is mapped through the array descriptor. The result refers into the
// shared list cdmline, even after a call that filled another array.
const DragLine& dragLine(int i) { return cdmline[dim1(&cdmline_ad, i)]; }

std::vector<DragSegment> shape() {
  std::vector<DragSegment> lines;
  for (int i = 1; i <= talvosys.dragLineCount; ++i) {
    const DragLine& l = dragLine(i);
    lines.push_back({l.viewMask, l.x1, l.y1, l.z1, l.x2, l.y2, l.z2});
  }
  return lines;
}

// Stores the corners as given, without sorting them. A minimum above the maximum is therefore
// possible and serves as the empty extent.
void setExtent(float x0, float y0, float z0, float x1, float y1, float z1) {
  dragelement.minimum[0] = x0, dragelement.minimum[1] = y0, dragelement.minimum[2] = z0;
  dragelement.maximum[0] = x1, dragelement.maximum[1] = y1, dragelement.maximum[2] = z1;
}

class DragLines : public DisplayListTest {
 protected:
  // The drag-line state is global, so each test starts from an empty list and a non-shape form.
  // The limit of 20000 is far above the small shapes here but below the 25000 lines of the big
  // drawing; one test lowers it to 4 to force the box.
  void SetUp() override {
    DisplayListTest::SetUp();
    linkcdm(nullptr, cdmline);
    talvosys.dragLineCount = 0;
    talvosys.xorForm = kXorFormLine;
    cdm_dispborder = 20000;
    zeichnung.Flag_UseFullElements = 0xff;
  }

  // Neither value is neutral (offset 0, factor 1), so a reset placement can be told from one that
  // was left alone.
  static void messUpPlacement() {
    cdm_offset_x = cdm_offset_y = cdm_offset_z = 3;
    cdm_faktor_x = cdm_faktor_y = cdm_faktor_z = 2;
  }

  static void expectPlainPlacement() {
    EXPECT_EQ(cdm_offset_x, 0);
    EXPECT_EQ(cdm_offset_y, 0);
    EXPECT_EQ(cdm_offset_z, 0);
    EXPECT_EQ(cdm_faktor_x, 1);
    EXPECT_EQ(cdm_faktor_y, 1);
    EXPECT_EQ(cdm_faktor_z, 1);
  }
};

TEST_F(DragLines, PredefinedShapesAndPlainPlacement) {
  messUpPlacement();
  setcdm(2);
  EXPECT_EQ(talvosys.dragLineCount, 32);
  EXPECT_EQ(talvosys.xorForm, kXorFormPlacedShape);
  expectPlainPlacement();
  EXPECT_EQ(dragLine(1).viewMask, 255);
  EXPECT_EQ(dragLine(1).x1, 0);
  EXPECT_EQ(dragLine(1).y1, 1);
  // The step is 0.2 radians, which gives about 0.19867. An even 32nd of a full turn would give
  // about 0.19509 and miss the tolerance.
  EXPECT_NEAR(dragLine(1).x2, std::sin(0.2f), 1e-6);  // clockwise
  EXPECT_EQ(dragLine(32).viewMask, 255);

  // Set back first, because the previous call left the placed form; only then does the check show
  // that shape 5 leaves the form alone.
  talvosys.xorForm = kXorFormLine;
  setcdm(5);
  EXPECT_EQ(talvosys.dragLineCount, 3);
  EXPECT_EQ(talvosys.xorForm, kXorFormLine);
  EXPECT_EQ(shape()[2], (DragSegment{3, 1, -0.1f, 0, 1, 0.1f, 0}));

  // 0 and 4 fill nothing; the placement is reset all the same.
  messUpPlacement();
  // The count of 3 and the form are what shape 5 left behind.
  for (short value : {0, 4}) {
    setcdm(value);
    EXPECT_EQ(talvosys.dragLineCount, 3);
    EXPECT_EQ(talvosys.xorForm, kXorFormLine);
    expectPlainPlacement();
  }

  // The viewing pyramid: axis, four edges and twenty squares, mask 7.
  setcdm(3);
  // 1 axis + 4 edges + 20 squares of 4 sides = 85.
  ASSERT_EQ(talvosys.dragLineCount, 85);
  for (const DragSegment& s : shape()) EXPECT_EQ(s.mask, 7);
  // The last side of the outermost square: at distance 95 the half width is 0.15 * 95 = 14.25.
  EXPECT_EQ(shape()[84], (DragSegment{7, 95, 0.15f * 95, -0.15f * 95, 95, 0.15f * 95, 0.15f * 95}));

  // Rewrites entry 2 in place: the count stays 85, while the mask goes from the pyramid's 7 to 3
  // and y becomes the given 0.3.
  setcdm4wallline(2, 0.3f);
  EXPECT_EQ(talvosys.dragLineCount, 85);
  EXPECT_EQ(shape()[1], (DragSegment{3, 0, 0.3f, 0, 1, 0.3f, 0}));
}

TEST_F(DragLines, ExtentBoxFlatOrWithTwelveEdges) {
  // Equal z gives the rectangle in z = Z0, even with equal x as well.
  setExtent(0, 0, 2, 3, 4, 2);
  setcdm(1);
  // Mask bits are 1 plan, 2 side and 4 front. Edges 3 and 4 carry only the plan bit, since in
  // front and side view they would fall on edges 1 and 2.
  EXPECT_EQ(shape(), (std::vector<DragSegment>{{5, 0, 0, 2, 3, 0, 2},
                                           {3, 3, 0, 2, 3, 4, 2},
                                           {1, 3, 4, 2, 0, 4, 2},
                                           {1, 0, 4, 2, 0, 0, 2}}));
  // Both x and z are equal here, so this pins the order of the cases: z is tested first. The first
  // edge shrinks to a point and is still stored, so the count stays 4.
  setExtent(1, 0, 2, 1, 4, 2);
  setcdm(1);
  ASSERT_EQ(talvosys.dragLineCount, 4);
  EXPECT_EQ(shape()[0], (DragSegment{5, 1, 0, 2, 1, 0, 2}));
  // Equal x, different z: the rectangle in the plane x = X0.
  setExtent(1, 0, 0, 1, 4, 2);
  setcdm(1);
  EXPECT_EQ(shape(), (std::vector<DragSegment>{{3, 1, 0, 0, 1, 4, 0},
                                           {6, 1, 4, 0, 1, 4, 2},
                                           {3, 1, 4, 2, 1, 0, 2},
                                           {6, 1, 0, 2, 1, 0, 0}}));

  // Three different side lengths, so that swapped axes would show in the coordinates.
  setExtent(0, 0, 0, 1, 2, 3);
  setcdm(1);
  ASSERT_EQ(talvosys.dragLineCount, 12);
  EXPECT_EQ(talvosys.xorForm, kXorFormPlacedShape);
  // Which edges (1-based) each view shows by the masks.
  const auto shownIn = [](int bit) {
    std::vector<int> edges;
    for (int i = 1; i <= 12; ++i)
      if (dragLine(i).viewMask & bit) edges.push_back(i);
    return edges;
  };
  // Each view needs four of the twelve edges: four run along the line of sight and the other eight
  // coincide in pairs. Edges 7, 8 and 12 appear in none of the three views.
  EXPECT_EQ(shownIn(1), (std::vector<int>{1, 2, 3, 4}));   // plan
  EXPECT_EQ(shownIn(4), (std::vector<int>{1, 5, 9, 10}));  // front
  EXPECT_EQ(shownIn(2), (std::vector<int>{2, 6, 10, 11}));  // side
  // Edge 10 is the upright at x = 1, y = 0. It bounds both the front and the side rectangle, hence
  // 4 + 2 = 6.
  EXPECT_EQ(shape()[9], (DragSegment{6, 1, 0, 0, 1, 0, 3}));
}

TEST_F(DragLines, SegmentsWidenTheExtentAndAFullListOnlyThat) {
  // An inverted extent counts as empty: the first accepted segment replaces both bounds.
  setExtent(10000, 10000, 10000, -10000, -10000, -10000);
  // A segment this short is dropped before it touches either the list or the extent, so the
  // minimum keeps its start value.
  add2cdm(nullptr, 0, 0, 0, 0.00005f, 0, 0);
  EXPECT_EQ(talvosys.dragLineCount, 0);
  EXPECT_EQ(dragelement.minimum[0], 10000);

  add2cdm(nullptr, 1, 2, 3, 1, 2, 4);
  ASSERT_EQ(talvosys.dragLineCount, 1);
  EXPECT_EQ(shape()[0], (DragSegment{7, 1, 2, 3, 1, 2, 4}));
  EXPECT_EQ(dragelement.maximum[2], 4);

  talvosys.dragLineCount = kMaxDragLines;
  // A copy, not a reference: a reference would follow an overwritten entry and the comparison
  // below could not fail.
  const DragLine last = dragLine(kMaxDragLines);
  add2cdm(nullptr, -5, 0, 0, -4, 0, 0);
  EXPECT_EQ(talvosys.dragLineCount, kMaxDragLines);
  EXPECT_EQ(dragLine(kMaxDragLines).x1, last.x1);
  // The segment found no room, yet the extent grew from 1 to -5 in x. A box built from the extent
  // thus still covers segments that the list could not take.
  EXPECT_EQ(dragelement.minimum[0], -5);
  // The call that appends directly respects the same limit.
  add2cdmline(nullptr, 0, 0, 0, 1, 1, 1);
  EXPECT_EQ(talvosys.dragLineCount, kMaxDragLines);
}

FixtureIndexRecord surfaceRecord(std::uint8_t flags) {
  FixtureIndexRecord record;
  record.geometryKind = GEOMETRY_SURFACE;
  record.applicationType = 10;
  record.flags = flags;
  return record;
}

// Four corners; the stored outline closes on the first.
const std::vector<FixtureVertex> kSelectedSquare = {{.x = 0, .y = 0, .z = 1}, {.x = 2, .y = 0, .z = 1},
                                            {.x = 2, .y = 2, .z = 1}, {.x = 0, .y = 2, .z = 1},
                                            {.x = 0, .y = 0, .z = 1}};

TEST_F(DragLines, SelectionGivesItsSegmentsOrTheBox) {
  FixtureDrawing drawing;
  FixtureLine selected;
  selected.start[0] = 5, selected.end[0] = 6;
  drawing.add(talvo_test::lineImage(selected), [] {
    FixtureIndexRecord r;
    r.flags = INDEX_SELECTED;
    return r;
  }());
  drawing.addLine(FixtureLine{.end = {9, 9, 9}});  // not selected
  drawing.add(talvo_test::surfaceImage(kSelectedSquare), surfaceRecord(INDEX_SELECTED));
  show(drawing);

  messUpPlacement();
  groupcdm(nullptr);
  EXPECT_EQ(talvosys.xorForm, kXorFormPlacedShape);
  // Segments follow the order of the drawing. The square's five stored points give four sides, and
  // the unselected line to (9, 9, 9) adds nothing.
  EXPECT_EQ(shape(), (std::vector<DragSegment>{{7, 5, 0, 0, 6, 0, 0},
                                           {7, 0, 0, 1, 2, 0, 1},
                                           {7, 2, 0, 1, 2, 2, 1},
                                           {7, 2, 2, 1, 0, 2, 1},
                                           {7, 0, 2, 1, 0, 0, 1}}));
  EXPECT_EQ(cdm_offset_x, 3);  // a real shape keeps the placement
  EXPECT_EQ(dragelement.maximum[0], 6);

  // Above the limit: the box of what was collected.
  cdm_dispborder = 4;
  // The fallback is announced on standard output, so capturing must begin before the call. The
  // same five segments now exceed the limit of 4.
  testing::internal::CaptureStdout();
  groupcdm(nullptr);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("BOX...\n"), std::string::npos);
  EXPECT_EQ(talvosys.dragLineCount, 12);
  expectPlainPlacement();
  // The box runs from (0, 0, 0) to (6, 2, 1): the line supplies x = 6 and z = 0, the square y = 2
  // and z = 1.
  EXPECT_EQ(shape()[0], (DragSegment{5, 0, 0, 0, 6, 0, 0}));
}

TEST_F(DragLines, NothingSelectedIsAnEmptyShapeInPlaceholderModeToo) {
  FixtureDrawing drawing;
  drawing.addLine(FixtureLine{.end = {1, 0, 0}});
  show(drawing);
  for (std::uint8_t full : {0xff, 0x00}) {
    zeichnung.Flag_UseFullElements = full;
    // A stale count, which would survive if the call returned early without clearing it.
    talvosys.dragLineCount = 7;
    groupcdm(nullptr);
    EXPECT_EQ(talvosys.dragLineCount, 0);
  }
}

// --- The shape of a drawing on disk -----------------------------------------------

class DrawingShape : public DragLines {
 protected:
  // The index bytes are taken last, once the current drawing is written and shown, so a later
  // difference comes from the test itself. The drawing folder must be set too, since dispcdm
  // refuses drawings from elsewhere.
  void SetUp() override {
    DragLines::SetUp();
    FixtureDrawing current;
    current.addLine(FixtureLine{.end = {1, 1, 0}});
    show(current);
    std::snprintf(talvosys.drawingDir, sizeof talvosys.drawingDir, "%s", dir_.c_str());
    indexBefore_ = file("iii");
  }

  // The drawing `name` beside the current one, its files as written.
  std::pair<Bytes, Bytes> place(const FixtureDrawing& drawing, const std::string& name) {
    drawing.write(dir_, name);
    return {talvo_test::readBytes(dir_ + "/" + name + ".iii"),
            talvo_test::readBytes(dir_ + "/" + name + ".ddd")};
  }

  // Callers set matrixLevel to 2 before dispcdm, otherwise that check means nothing. Reading
  // record 1 (-1 is success) proves the index is usable again, but it also replaces the current
  // record, so checks on cadindex must come before this call.
  void expectCurrentRestored() {
    EXPECT_EQ(std::string(talvosys.drawingName), "plan");
    EXPECT_EQ(talvosys.targetIndexHandle, talvosys.indexHandle);
    EXPECT_EQ(talvosys.matrixLevel, 2);
    long first = 1;
    EXPECT_EQ(functionreadindex_short(&first), -1);
    EXPECT_EQ(file("iii"), indexBefore_);
  }

  Bytes indexBefore_;
};

TEST_F(DrawingShape, ManyLinesGiveTheStoredExtentBox) {
  FixtureDrawing big;
  // 25000 lines exceed the limit of 20000. They span x from 0 to 99.5 and y from 0 to 249.
  for (int i = 0; i < 25000; ++i) {
    FixtureLine line;
    line.start[0] = static_cast<float>(i % 100), line.end[0] = line.start[0] + 0.5f;
    line.start[1] = line.end[1] = static_cast<float>(i / 100);
    big.addLine(line);
  }
  // Deliberately not the real extent of the lines: a box ending at x = 4 instead of 99.5 can only
  // come from the header.
  big.header.minimum[0] = -1, big.header.minimum[1] = -2, big.header.minimum[2] = -3;
  big.header.maximum[0] = 4, big.header.maximum[1] = 5, big.header.maximum[2] = 6;
  const auto files = place(big, "gross");
  talvosys.matrixLevel = 2;
  messUpPlacement();
  dispcdm(nullptr, dir_.c_str(), "gross", cdmline);
  ASSERT_EQ(talvosys.dragLineCount, 12);
  EXPECT_EQ(shape()[0], (DragSegment{5, -1, -2, -3, 4, -2, -3}));
  EXPECT_EQ(shape()[6], (DragSegment{0, 4, 5, 6, -1, 5, 6}));
  expectPlainPlacement();
  expectCurrentRestored();
  EXPECT_EQ(talvo_test::readBytes(dir_ + "/gross.iii"), files.first);
  EXPECT_EQ(talvo_test::readBytes(dir_ + "/gross.ddd"), files.second);
}

TEST_F(DrawingShape, AnIndexWithACutRecordIsReadByWholeRecords) {
  FixtureDrawing drawing;
  for (int i = 1; i <= 3; ++i) drawing.addLine(FixtureLine{.start = {0, 0, 0}, .end = {static_cast<float>(i), 0, 0}});
  drawing.write(dir_, "kurz");
  Bytes index = talvo_test::readBytes(dir_ + "/kurz.iii");
  // Five bytes are less than a whole record, so the record count has to round down to 3.
  index.insert(index.end(), {1, 2, 3, 4, 5});
  talvo_test::writeFile(dir_ + "/kurz.iii", std::string(index.begin(), index.end()));
  talvosys.matrixLevel = 2;
  dispcdm(nullptr, dir_.c_str(), "kurz", cdmline);
  EXPECT_EQ(shape(), (std::vector<DragSegment>{{7, 0, 0, 0, 1, 0, 0}, {7, 0, 0, 0, 2, 0, 0}, {7, 0, 0, 0, 3, 0, 0}}));
  // The odd tail must still be on disk, as reading may not trim the file.
  EXPECT_EQ(talvo_test::readBytes(dir_ + "/kurz.iii"), index);
  expectCurrentRestored();
}

TEST_F(DrawingShape, OldMissingOrRefusedDrawingsGiveAnEmptyShape) {
  FixtureDrawing old;
  old.header.version = "00780000";
  old.addLine(FixtureLine{.end = {1, 0, 0}});
  const auto files = place(old, "alt");
  talvosys.matrixLevel = 2;
  // A leftover count, so that the zero below shows the list was cleared and not merely left empty.
  talvosys.dragLineCount = 9;
  dispcdm(nullptr, dir_.c_str(), "alt", cdmline);
  EXPECT_EQ(talvosys.dragLineCount, 0);
  EXPECT_NE(traced().find("Das Element alt 00780000 hat keine Umgebungsgrößen."), std::string::npos);
  EXPECT_EQ(talvo_test::readBytes(dir_ + "/alt.iii"), files.first);
  EXPECT_EQ(talvo_test::readBytes(dir_ + "/alt.ddd"), files.second);
  expectCurrentRestored();

  // Missing, outside the drawing folders, or a path for a name.
  const std::string outside = talvo_test::workDir() + "/fremd";
  std::filesystem::create_directories(outside);
  FixtureDrawing elsewhere;
  elsewhere.addLine(FixtureLine{.end = {1, 0, 0}});
  elsewhere.write(outside, "fremd");
  const struct {
    std::string directory, name;
  } refused[] = {{dir_, "fehlt"}, {outside, "fremd"}, {dir_, "../fremd/fremd"}, {dir_, "plan"}};
  // The last case names the current drawing itself, which is refused as well.
  for (const auto& c : refused) {
    SCOPED_TRACE(c.directory + " " + c.name);
    talvosys.dragLineCount = 9;
    dispcdm(nullptr, c.directory.c_str(), c.name.c_str(), cdmline);
    EXPECT_EQ(talvosys.dragLineCount, 0);
    expectCurrentRestored();
  }
  // Trying to open a missing drawing must not create its files.
  EXPECT_FALSE(talvo_test::fileExists(dir_ + "/fehlt.iii"));
  EXPECT_FALSE(talvo_test::fileExists(dir_ + "/fehlt.ddd"));
}

// A surface's attribute text is read from the element's own data, not
// from the current drawing's (whose data ends before it).
TEST_F(DrawingShape, ASurfacesAttributeIsReadFromTheElement) {
  FixtureDrawing element;
  // The long attribute pushes the surface's text to an offset past the end of the one-line current
  // drawing, so reading from the wrong file would fail and leave a trace.
  element.addLine(FixtureLine{.end = {0, 0, 3}}, 1, std::string(200, 'x') + ";");
  element.add(talvo_test::surfaceImage(kSelectedSquare), surfaceRecord(0), "hm=1;farbe=rot;");
  place(element, "fenster");
  talvosys.matrixLevel = 2;
  dispcdm(nullptr, dir_.c_str(), "fenster", cdmline);
  EXPECT_EQ(traced().find("Lesefehler"), std::string::npos) << traced();
  // One line plus the four sides of the square.
  EXPECT_EQ(talvosys.dragLineCount, 5);
  expectCurrentRestored();
}

TEST_F(DrawingShape, AnotherArrayKeepsTheBandsShapeAndPlacement) {
  FixtureDrawing symbol;
  symbol.addLine(FixtureLine{.end = {0, 1, 0}});
  place(symbol, "symbol");
  setcdm(2);
  talvosys.xorForm = kXorFormFlatShape;
  messUpPlacement();
  // One entry more than the limit, because entry 0 stays unused and the shape starts at own[1].
  std::vector<DragLine> own(kMaxDragLines + 1);
  talvosys.matrixLevel = 2;
  // The caller's entry being drawn stays its current record.
  long first = 1;
  ASSERT_EQ(functionreadindex_short(&first), -1);
  // These values exist only in memory. Reading the record again from disk would lose them, so they
  // survive only if the call saves and restores the record itself.
  cadindex.layer = 77;
  std::strcpy(attribut, "hm=1;");
  dispcdm(nullptr, dir_.c_str(), "symbol", own.data());
  EXPECT_EQ(cadindex.layer, 77);
  EXPECT_STREQ(attribut, "hm=1;");
  // The count is shared by both arrays: it now describes own, although cdmline still holds the 32
  // entries of shape 2.
  EXPECT_EQ(talvosys.dragLineCount, 1);
  EXPECT_EQ(own[1].y2, 1);
  EXPECT_EQ(dragLine(1).viewMask, 255);  // the band's own list untouched
  EXPECT_EQ(talvosys.xorForm, kXorFormFlatShape);
  EXPECT_EQ(cdm_offset_x, 3);
  EXPECT_EQ(cdm_faktor_z, 2);
  expectCurrentRestored();
}

}  // namespace
