// Tests of the hatches on surface records built here: line hatches cut to
// convex and notched outlines, at an angle and on a vertical face, the
// general clipper far from the origin, symbol layouts from the stand-in
// shape, refused symbol folders, the bounded line source; the hatch items
// of an attribute text; and the surface records' copy, push and pop.
#include "display_list_fixture.h"
#include "talvo_test.h"

#include "display_list.h"
#include "drawing_records.h"
#include "drawing_services.h"
#include "surface_display.h"

#include "qm_dim.h"
#include "qm_display_records.h"
#include "qm_fields.h"
#include "qm_kernel_arrays.h"
#include "qm_parameters.h"
#include "qm_settings.h"
#include "qm_system.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace hatches_test {

using Point = std::array<float, 3>;

// Hatches surface records that are built apart from the global one and checks the result as plain
// segments. A Surface holds outline, normal and parsed hatch items, qmCAD_DrawHatch turns it into
// a second record whose points form the hatch lines, and drawn reduces that record to Segment
// pairs for comparison. The order and direction of segments are mostly left open, so the checks
// use minima, maxima or sorting. Symbol hatches need an open drawing as well and therefore run on
// a fixture of their own. The last tests check the attribute parser and the record copies without
// drawing anything.
struct Segment {
  Point a, b;
};

// A surface record of its own with the given outline, plane normal and
// hatch items.
class Surface {
 public:
  // The defaults are set before the items are parsed, because an item missing from the text leaves
  // its field alone. A text without "hc=" thus yields pen 2, which the first test relies on. The
  // outline is given without repeating its first corner.
  Surface(const std::vector<Point>& points, const Point& normal, const std::string& items)
      : record_(qmCAD_CreatePicsurfStruct()) {
    DisplaySurfaceRecord& r = *record_;
    qm_field::fillTerminated(r.fillColorName, "grey");
    r.opacity = 100;
    r.a = normal[0], r.b = normal[1], r.c = normal[2];
    r.edgeCount = static_cast<std::uint32_t>(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
      DisplaySurfaceEdge& e = r.edges[i];
      qm_field::fillTerminated(e.colorName, "black");
      e.pen = e.width = e.lineType = 1;
      e.x = points[i][0], e.y = points[i][1], e.z = points[i][2];
    }
    *r.parameters = HatchParameters{};
    r.parameters->Hatch_Pen = 2;
    r.parameters->Hatch_Width = 1;
    r.parameters->Hatch_Linetype = 1;
    qmCAD_GetHatchParameterFromAttribut(nullptr, items.c_str(), &r.parameters);
  }
  // The object owns its record and frees it here. Copying is ruled out below, since two objects
  // holding the same pointer would free it twice.
  ~Surface() { qmCAD_FreePicsurfStruct(record_); }
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;
  DisplaySurfaceRecord* get() { return record_; }

 private:
  DisplaySurfaceRecord* record_;
};

// The drawn segments of a hatch record: from point i to i + 1 where point
// i's not-drawn flag is 0.
std::vector<Segment> drawn(const DisplaySurfaceRecord* hatch) {
  std::vector<Segment> segments;
  if (hatch == nullptr) return segments;
  // Writing i + 1 < edgeCount rather than i < edgeCount - 1 matters, as the count is unsigned:
  // with 0 points the subtraction would wrap to a huge number. The flag of the last point is not
  // looked at, because no segment starts there.
  for (std::uint32_t i = 0; i + 1 < hatch->edgeCount; ++i) {
    const DisplaySurfaceEdge& p = hatch->edges[i];
    const DisplaySurfaceEdge& q = hatch->edges[i + 1];
    // The flag separates hatch lines within one run of points. With points A, B, C, D and the flag
    // set on B, the result is A-B and C-D but not B-C.
    if (p.notDrawn == 0) segments.push_back({{p.x, p.y, p.z}, {q.x, q.y, q.z}});
  }
  return segments;
}

bool near(float a, float b, float tolerance = 0.001f) { return std::fabs(a - b) <= tolerance; }

class Hatches : public talvo_test::KernelArraysTest {
 protected:
  void SetUp() override {
    // Stops here if the base class failed, so the settings below are not written over arrays that
    // were never set up.
    ASSERT_NO_FATAL_FAILURE(KernelArraysTest::SetUp());
    zeichnung.windowCount = 1;
    zeichnung.currentWindow = 1;
    talvosys.matrixLevel = 0;
  }

  const std::vector<Point> square_{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  const Point up_{0, 0, 1};
};

TEST_F(Hatches, LineHatchOfASquareDropsTheLineOnItsBottomEdge) {
  // With offset 0 and spacing 0.25 the lines would fall at y = 0, 0.25, 0.5, 0.75 and 1. The one
  // on the bottom edge is dropped and the one on the top edge stays, which leaves four.
  Surface s(square_, up_, "hm=1;hg=0;ha=0;ho=0;hd=0.25;hh=red;");
  const std::vector<Segment> segments = drawn(qmCAD_DrawHatch(nullptr, s.get()));
  ASSERT_EQ(segments.size(), 4u);
  const float heights[] = {0.25f, 0.5f, 0.75f, 1.0f};
  for (std::size_t k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    const Segment& g = segments[k];
    // Heights are compared by position, so the lines must come from bottom to top; which end of a
    // line comes first does not matter.
    EXPECT_TRUE(near(g.a[1], heights[k]) && near(g.b[1], heights[k]));
    EXPECT_TRUE(near(std::min(g.a[0], g.b[0]), 0) && near(std::max(g.a[0], g.b[0]), 1));
    EXPECT_TRUE(near(g.a[2], 0) && near(g.b[2], 0));
  }
  // The same surface is hatched a second time. The checks that follow read the new record and then
  // the source, whose mode and points must have come through both runs unchanged.
  const DisplaySurfaceRecord* hatch = qmCAD_DrawHatch(nullptr, s.get());
  EXPECT_STREQ(hatch->fillColorName, "opaque");
  EXPECT_EQ(hatch->opacity, 100);
  EXPECT_EQ(hatch->parameters->Hatch_AutoMode, 0) << "a hatch is never hatched again";
  EXPECT_STREQ(hatch->edges[0].colorName, "red");
  EXPECT_EQ(hatch->edges[0].pen, 2);
  EXPECT_EQ(s.get()->parameters->Hatch_AutoMode, 1) << "the surface keeps its hatch";
  EXPECT_FLOAT_EQ(s.get()->edges[0].y, 0) << "the surface keeps its points";
}

TEST_F(Hatches, AngleNotchAndVerticalFace) {
  {
    // The angle is in radians: 0.785398 is a quarter of pi, or 45 degrees, so each segment must
    // cover the same distance in x and y. The square's diagonal of about 1.41 leaves room for some
    // seven lines at spacing 0.2, and five is a cautious lower limit.
    Surface s(square_, up_, "hm=1;hg=0;ha=0.785398;ho=0;hd=0.2;");
    const std::vector<Segment> segments = drawn(qmCAD_DrawHatch(nullptr, s.get()));
    ASSERT_GE(segments.size(), 5u);
    for (const Segment& g : segments) {
      const float dx = g.b[0] - g.a[0], dy = g.b[1] - g.a[1];
      EXPECT_TRUE(near(std::fabs(dx), std::fabs(dy))) << dx << " " << dy;
    }
  }
  // A U: lines across its notch come in two pieces, with either clipper.
  const std::vector<Point> u{{0, 0, 0}, {3, 0, 0}, {3, 2, 0}, {2, 2, 0},
                             {2, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}};
  // Modes 1 and 3 must agree on the same outline. The lines lie 0.1 above multiples of 0.5: the
  // one at 1.6 crosses the notch, which spans x from 1 to 2 above y = 1, and the one at 0.6 passes
  // below it.
  for (const char* items : {"hm=1;hg=0;ha=0;ho=0.1;hd=0.5;", "hm=3;hg=0;ha=0;ho=0.1;hd=0.5;"}) {
    SCOPED_TRACE(items);
    Surface s(u, up_, items);
    std::vector<Segment> segments = drawn(qmCAD_DrawHatch(nullptr, s.get()));
    std::vector<Segment> upper;
    for (const Segment& g : segments)
      if (near(g.a[1], 1.6f)) upper.push_back(g);
    ASSERT_EQ(upper.size(), 2u);
    // Neither the order of the two pieces nor their direction is fixed, so they are sorted by
    // their left end. After that upper[0] is the left leg, x from 0 to 1, and upper[1] the right
    // leg, x from 2 to 3.
    std::sort(upper.begin(), upper.end(),
              [](const Segment& l, const Segment& r) { return std::min(l.a[0], l.b[0]) < std::min(r.a[0], r.b[0]); });
    EXPECT_TRUE(near(std::min(upper[0].a[0], upper[0].b[0]), 0));
    EXPECT_TRUE(near(std::max(upper[0].a[0], upper[0].b[0]), 1));
    EXPECT_TRUE(near(std::min(upper[1].a[0], upper[1].b[0]), 2));
    EXPECT_TRUE(near(std::max(upper[1].a[0], upper[1].b[0]), 3));
    int lower = 0;
    for (const Segment& g : segments) lower += near(g.a[1], 0.6f) ? 1 : 0;
    EXPECT_EQ(lower, 1) << "below the notch a line stays whole";
  }
  // A face in x = 0: the lines follow its first edge (along y) for any "hg=".
  const std::vector<Point> wall{{0, 0, 0}, {0, 2, 0}, {0, 2, 1}, {0, 0, 1}};
  // The face is 2 long in y and 1 high in z. An offset of 0.1 and a spacing of 0.25 give lines at
  // z = 0.1, 0.35, 0.6 and 0.85, each running the full length.
  for (const char* items : {"hm=1;hg=0;ha=0;ho=0.1;hd=0.25;", "hm=1;hg=1;ha=0;ho=0.1;hd=0.25;"}) {
    SCOPED_TRACE(items);
    Surface s(wall, {1, 0, 0}, items);
    const std::vector<Segment> segments = drawn(qmCAD_DrawHatch(nullptr, s.get()));
    ASSERT_EQ(segments.size(), 4u);
    for (const Segment& g : segments) {
      EXPECT_TRUE(near(g.a[0], 0) && near(g.b[0], 0));
      EXPECT_TRUE(near(g.a[2], g.b[2]));
      EXPECT_TRUE(near(std::fabs(g.b[1] - g.a[1]), 2));
    }
  }
}

TEST_F(Hatches, GeneralClipperEndsFarFromTheOrigin) {
  const std::vector<Point> far{{2000, 2000, 0}, {2001, 2000, 0}, {2001, 2001, 0}, {2000, 2001, 0}};
  // Turned by 0.3 radians, the unit square measures about 1.25 across the lines, room for about
  // twelve at spacing 0.1; eight is the lower limit asked for.
  Surface s(far, up_, "hm=3;hg=0;ha=0.3;ho=0;hd=0.1;");
  const std::vector<Segment> segments = drawn(qmCAD_DrawHatch(nullptr, s.get()));
  ASSERT_GE(segments.size(), 8u);
  for (const Segment& g : segments)
    for (const Point& p : {g.a, g.b}) {
      // Floats near 2000 are about 0.0001 apart and rotating adds more rounding, so the bounds are
      // widened by 0.01 on each side.
      EXPECT_GE(p[0], 2000 - 0.01f);
      EXPECT_LE(p[0], 2001 + 0.01f);
      EXPECT_GE(p[1], 2000 - 0.01f);
      EXPECT_LE(p[1], 2001 + 0.01f);
    }
}

// Symbol hatches read their symbol drawing beside an open drawing.
class SymbolHatches : public DisplayListTest {
 protected:
  void SetUp() override {
    DisplayListTest::SetUp();
    talvo_test::FixtureDrawing current;
    current.addLine(talvo_test::FixtureLine{.end = {1, 1, 0}});
    // The drawing is opened before any symbol hatch runs, so reading the symbol happens while
    // another drawing is current.
    show(current);
    cdm_dispborder = 20000;
    zeichnung.Flag_UseFullElements = 0xff;
  }
};

TEST_F(SymbolHatches, CellsStartAtTheBoxCorner) {
  const std::string library = talvo_test::workDir() + "/library";
  std::filesystem::create_directories(library + "/symbole");
  // Makes the new folder one of the drawing folders, as symbols are read from nowhere else. The
  // refused cases further down differ in exactly this.
  qm_field::fillTerminated(zeichnung.workDirectory[WORKDIR_LIBRARY], library);
  talvo_test::FixtureDrawing symbol;
  symbol.addLine(talvo_test::FixtureLine{.start = {0, 0, 0}, .end = {0.5f, 0.5f, 0}});
  symbol.write(library + "/symbole", "kreuz");
  const std::vector<Point> box{{0, 0, 0}, {3, 0, 0}, {3, 3, 0}, {0, 3, 0}};
  // An arbitrary value other than 0, so that a count that was reset rather than restored would be
  // noticed.
  talvosys.dragLineCount = 5;
  // Factor 2 turns the symbol's line of 0.5 by 0.5 into one of 1 by 1. Cells of that size fill the
  // 3 by 3 box with nine copies, one segment each.
  Surface s(box, {0, 0, 1}, "hm=2;hg=0;ha=0;sf=2;sp=" + library + "/symbole;sn=kreuz;");
  const std::vector<Segment> segments = drawn(qmCAD_DrawHatch(nullptr, s.get()));
  EXPECT_EQ(talvosys.dragLineCount, 5) << "the drag-line count is given back";
  ASSERT_EQ(segments.size(), 9u);
  std::vector<std::pair<int, int>> corners;
  for (const Segment& g : segments) {
    EXPECT_TRUE(near(std::fabs(g.b[0] - g.a[0]), 1) && near(std::fabs(g.b[1] - g.a[1]), 1));
    // The smaller coordinates of a segment are the lower left corner of its cell. They must be
    // whole numbers, since the box starts at (0, 0) and the cells are 1 wide; rounding them makes
    // the pairs exact for sorting.
    const float x = std::min(g.a[0], g.b[0]), y = std::min(g.a[1], g.b[1]);
    EXPECT_TRUE(near(x, std::round(x)) && near(y, std::round(y)));
    corners.emplace_back(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)));
  }
  std::sort(corners.begin(), corners.end());
  EXPECT_EQ(corners.front(), std::make_pair(0, 0));
  EXPECT_EQ(corners.back(), std::make_pair(2, 2));

  // Outside the drawing folders or with a path in the name: no symbols,
  // and nothing created.
  for (const std::string& items : {std::string("hm=2;sf=1;sp=../x;sn=kreuz;"),
                                   "hm=2;sf=1;sp=" + library + "/symbole;sn=../symbole/kreuz;",
                                   std::string("hm=2;sf=1;sp=/etc;sn=passwd;")}) {
    // The first text climbs out with a relative path and the third names a foreign folder. The
    // second would lead back to the symbol used above, so nothing but the path inside its name can
    // be the ground for refusing it.
    SCOPED_TRACE(items);
    Surface refused(box, {0, 0, 1}, items);
    EXPECT_TRUE(drawn(qmCAD_DrawHatch(nullptr, refused.get())).empty());
  }
  EXPECT_FALSE(talvo_test::fileExists("/etc/passwd.iii"));
}

TEST_F(Hatches, DegenerateInputGivesNoHatchOrABoundedOne) {
  // Two points enclose no area. The next surface has a full outline but mode 4, which is not a
  // defined hatch mode. Both must give a null pointer instead of an empty record.
  Surface two({{0, 0, 0}, {1, 0, 0}}, up_, "hm=1;hd=0.1;");
  EXPECT_EQ(qmCAD_DrawHatch(nullptr, two.get()), nullptr);
  Surface none(square_, up_, "hm=4;hd=0.1;");
  EXPECT_EQ(qmCAD_DrawHatch(nullptr, none.get()), nullptr);
  // The first two corners coincide, so the first edge has length 0 and cannot give the hatch its
  // direction, although the other corners are distinct.
  Surface repeated({{0, 0, 1}, {0, 0, 1}, {1, 1, 2}, {0, 1, 2}}, up_, "hm=1;hd=0.1;");
  EXPECT_EQ(qmCAD_DrawHatch(nullptr, repeated.get()), nullptr) << "no direction for the frame";

  // The matrix stack and level are as before.
  const double before = ViewMatrix[dim4(&ViewMatrix_ad, 1, 1, 1, 1)];
  talvosys.matrixLevel = 0;
  // A spacing of 0 or below would never carry the next line across the surface. The hatch is cut
  // off instead: a record still comes back, its points stay within the capacity, and a message is
  // traced.
  for (const char* spacing : {"hm=1;hd=0;", "hm=1;hd=-1;"}) {
    SCOPED_TRACE(spacing);
    Surface s(square_, up_, spacing);
    // The mark is set anew in each pass, so the message of the first spacing cannot count for the
    // second.
    const std::size_t mark = talvo_test::traceMark();
    const DisplaySurfaceRecord* hatch = qmCAD_DrawHatch(nullptr, s.get());
    ASSERT_NE(hatch, nullptr);
    EXPECT_LE(hatch->edgeCount, kHatchPointCapacity);
    EXPECT_TRUE(talvo_test::contains(talvo_test::traceSince(mark), "too much hatchlines("));
  }
  EXPECT_EQ(talvosys.matrixLevel, 0);
  EXPECT_EQ(ViewMatrix[dim4(&ViewMatrix_ad, 1, 1, 1, 1)], before);
}

TEST_F(Hatches, HatchItemsOfAnAttributeText) {
  HatchParameters hatch{};
  HatchParameters* block = &hatch;
  // Marker values that are unlike anything the first texts contain. As long as 9 and 'k' are still
  // there, the parser has left these fields alone.
  hatch.Hatch_Size = 9;
  hatch.libraryDir[0] = 'k';
  struct Case {
    const char* text;
    bool found;
    int mode;
    float size;
    char library;  // first byte of the library folder afterwards
  };
  // The cases share one block and run in order, so each starts with what the earlier ones left.
  // The size 0.5 from the fourth text still stands after the fifth, and the folder from the fifth
  // stands after the sixth. Moving or removing a case changes the values expected of those after
  // it.
  const Case cases[] = {
      {"a=1;", false, 0, 9, 'k'},                     // no "hm=": not found, mode 0
      {"hm=0;hd=5;", true, 0, 9, 'k'},                // mode 0 reads nothing else
      {"hm=4;hd=5;", true, 4, 9, 'k'},                // nor does an undefined mode
      {"hm=1;hd=0.5;sp=/a;sn=b;", true, 1, 0.5f, 'k'},  // line hatches ignore sp/sn
      {"hm=2;sp=/lib;sn=stern;", true, 2, 0.5f, '/'},   // absent items keep their fields
      {"xhm=3;hm= 3;hd= 2;", true, 3, 2, '/'},          // keys only at an item's start
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(qmCAD_GetHatchParameterFromAttribut(nullptr, c.text, &block), c.found);
    EXPECT_EQ(hatch.Hatch_AutoMode, c.mode);
    EXPECT_FLOAT_EQ(hatch.Hatch_Size, c.size);
    EXPECT_EQ(hatch.libraryDir[0], c.library);
  }
  // The fifth byte is a blank, not a terminating zero, so these fields cannot be read as C
  // strings; the comparisons give the length themselves. Both values still come from the fifth
  // case.
  EXPECT_EQ(std::string(hatch.libraryDir, 5), "/lib ") << "texts are blank-padded";
  EXPECT_EQ(std::string(hatch.symbolName, 6), "stern ");
  // A single text with the remaining keys. "hom=" and "ho=" are separate items despite their
  // common start, and 300 does not fit the pen field, which keeps 300 - 256 = 44.
  ASSERT_TRUE(qmCAD_GetHatchParameterFromAttribut(
      nullptr, "hm=1;hom=3;ho=0.25;ha=0.5;hg=1;ht=4;hc=300;hw=2;hh=blue;sf=1.5;", &block));
  EXPECT_EQ(hatch.Hatch_Offset, 3);
  EXPECT_FLOAT_EQ(hatch.offsetFactor, 0.25f);
  EXPECT_FLOAT_EQ(hatch.Hatch_Angle, 0.5f);
  EXPECT_EQ(hatch.alignment, 1);
  EXPECT_EQ(hatch.Hatch_Linetype, 4);
  EXPECT_EQ(hatch.Hatch_Pen, 300 % 256) << "kept in the field's width";
  EXPECT_EQ(hatch.Hatch_Width, 2);
  EXPECT_EQ(std::string(hatch.Hatch_OutlineColor, 20), "blue" + std::string(16, ' '));
  EXPECT_FLOAT_EQ(hatch.Symbolhatch_Factor, 1.5f);
}

TEST_F(Hatches, SurfaceRecordsCopyPushAndPop) {
  Surface s(square_, up_, "hm=1;hd=0.3;");
  // The copy has its own edge array and hatch block. It can therefore be freed below while s still
  // holds its own, which its destructor releases later.
  DisplaySurfaceRecord* copy = qmCAD_CopyPicsurfStruct(s.get());
  ASSERT_NE(copy->edges, s.get()->edges);
  ASSERT_NE(copy->parameters, s.get()->parameters);
  EXPECT_EQ(copy->edgeCount, 4u);
  EXPECT_FLOAT_EQ(copy->edges[2].x, 1);
  EXPECT_FLOAT_EQ(copy->parameters->Hatch_Size, 0.3f);
  // The copy's array descriptor has the upper bound 65000 although four edges are in use, so its
  // size does not follow from edgeCount.
  EXPECT_EQ(copy->edges_ad.upper[1], 65000);
  qmCAD_FreePicsurfStruct(copy);

  // The current surface saved and restored (mode 0 saves, any other restores).
  DisplaySurfaceEdge* ownEdges = picsurf.edges;
  HatchParameters* ownBlock = picsurf.parameters;
  picsurf.edgeCount = 2;
  // Three edges are filled although the count says 2; the third one shows how far the save
  // reaches.
  picsurf.edges[0].x = 4, picsurf.edges[1].x = 5, picsurf.edges[2].x = 6;
  picsurf.parameters->Hatch_AutoMode = 3;
  qmCAD_PushPopPicsurf(&picsurf, 0);
  // Everything saved is overwritten with other values, so the checks after the restore can pass
  // only if the saved ones really came back.
  picsurf.edgeCount = 7;
  picsurf.edges[0].x = 0, picsurf.edges[2].x = 0;
  picsurf.parameters->Hatch_AutoMode = 0;
  qmCAD_PushPopPicsurf(&picsurf, 2);
  EXPECT_EQ(picsurf.edgeCount, 2u);
  EXPECT_FLOAT_EQ(picsurf.edges[0].x, 4);
  EXPECT_FLOAT_EQ(picsurf.edges[2].x, 6) << "the edge after the last one is copied too";
  EXPECT_EQ(picsurf.parameters->Hatch_AutoMode, 3);
  EXPECT_EQ(picsurf.edges, ownEdges);
  EXPECT_EQ(picsurf.parameters, ownBlock);
}

}  // namespace hatches_test
