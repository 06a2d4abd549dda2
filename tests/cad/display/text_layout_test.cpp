// Tests of the text layout with the substitute font: glyph positions in
// the font's own widths (tabs, raised digits, line distance, line
// alignment), the cuts at 256 lines and 126 characters, the measures, the
// insertion point of an alignment, the glyph polygon of a letter with a
// hole, and texts turned into surface entities.
#include "display_list_fixture.h"

#include "drawing_font.h"
#include "drawing_records.h"
#include "entity_readers.h"
#include "entity_writers.h"
#include "text_settings.h"

#include "qm_dim.h"
#include "qm_display_records.h"
#include "qm_graphics_records.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

class TextLayout : public DisplayListTest {
 protected:
  void SetUp() override {
    DisplayListTest::SetUp();
    TALVO_REQUIRE(talvo_test::installSubstituteFont(talvo_test::qmDir("QM_USE")),
                  "fonts-liberation (Liberation Sans Narrow)");
    talvo_test::fillTextSettings(*zeichnung.textParameters);
    ASSERT_NE(qm_LoadActualTTFfont("arialn"), nullptr);
    pictext.alignment = 128;
    pictext.areaOffset = 0;
    pictext.lineDistance = 1.5f;
    pictext.placementFlag = 0;
  }

  static float width(char c) {
    return static_cast<float>(qm_GetTTFfontCharwidth(FFILE, qm_GetCharFromFont(FFILE, c)));
  }

  static void layOut(std::string text, float glyphScale, float x = 0, float y = 0) {
    text2dtext(text.data(), x, y, 1, 0, glyphScale);
  }

  static const TextGlyph& glyph(int line, int index) { return dtext.lines[line].glyphs[index]; }
};

TEST_F(TextLayout, TabsStopAtEightWidthsOfAWhateverTheLettersBefore) {
  const float w = 0.01f;
  layOut("A\tB\tC", w);
  ASSERT_EQ(dtext.count, 1);
  ASSERT_EQ(dtext.lines[0].count, 3);
  EXPECT_EQ(glyph(0, 0).code, 'A');
  EXPECT_FLOAT_EQ(glyph(0, 1).x, 8 * width('A') * w);
  EXPECT_FLOAT_EQ(glyph(0, 2).x, 16 * width('A') * w);
  EXPECT_EQ(functioncalcfonttextlen_short("A\tB\tC"),
            static_cast<short>(static_cast<short>(width('A') * 16) + width('C')));
}

TEST_F(TextLayout, RaisedDigitIsHalfSizeOneTextHeightUp) {
  const float w = 0.01f;
  layOut("m\xCA", w);
  ASSERT_EQ(dtext.lines[0].count, 2);
  EXPECT_EQ(glyph(0, 0).scale, w);
  EXPECT_EQ(glyph(0, 0).y, 0);
  EXPECT_EQ(glyph(0, 1).code, '2');
  EXPECT_FLOAT_EQ(glyph(0, 1).scale, w / 2);
  EXPECT_FLOAT_EQ(glyph(0, 1).x, width('m') * w);
  EXPECT_FLOAT_EQ(glyph(0, 1).y, 256 * w);
  const std::uint8_t raised = 202, plain = '2';
  EXPECT_TRUE(charhochgestellt(&raised));
  EXPECT_FALSE(charhochgestellt(&plain));
}

TEST_F(TextLayout, CentredLinesKeepTheirLineDistance) {
  pictext.alignment = 128 | 16;
  const float w = 1.0f / 256;  // text height 1
  layOut("AB\nA", w, 2, 3);
  ASSERT_EQ(dtext.count, 2);
  EXPECT_FLOAT_EQ(glyph(0, 0).x, 2);
  EXPECT_FLOAT_EQ(glyph(0, 0).y, 3);
  EXPECT_FLOAT_EQ(glyph(1, 0).y, 3 - 1.5f);
  EXPECT_NEAR(glyph(1, 0).x, 2 + width('B') * w / 2, 1e-5);
  // Turned by 90 degrees the second line lies 1.5 to the right.
  std::string text = "AB\nA";
  text2dtext(text.data(), 0, 0, 0, 1, w);
  EXPECT_NEAR(glyph(1, 0).x, 1.5f, 1e-5);
  EXPECT_EQ(getmaxtexthoehe("AB\nA\n"), 3);
}

TEST_F(TextLayout, LongTextsAreCutAt256LinesAnd126Characters) {
  std::string text;
  for (int i = 0; i < 300; ++i) text += "x\n";
  layOut(text, 0.01f);
  EXPECT_EQ(dtext.count, 256);
  EXPECT_EQ(std::string(dtext.lines[255].text).substr(0, 4), "x\nx\n") << "the rest stays";
  layOut(std::string(200, 'W'), 0.01f);
  EXPECT_EQ(std::strlen(dtext.lines[0].text), 126u);
  EXPECT_EQ(dtext.lines[0].count, 126);
  EXPECT_EQ(getmaxtextbreite("ab\tc\nxy"), 9);
}

TEST_F(TextLayout, AlignmentPutsTheInsertionPoint) {
  const float height = 2;
  const float textWidth = height * functioncalcfonttextlen_short("AB") / 256;
  struct Case {
    const char* what;
    short alignment;
    float x, y;
  };
  const Case cases[] = {
      {"left, base line", 128, 1, 1},
      {"centre, one text height above the base line", 128 | 1 | 8, 1 - textWidth / 2, 1 - height},
      {"right, base line of the first line", 128 | 2 | 12, 1 - textWidth, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pictext.alignment = c.alignment;
    float x = -99, y = -99;
    Calc2DAlignment("AB", 0, 0, 0, 1, 1, &x, &y, 0, 1, height);
    EXPECT_FLOAT_EQ(x, c.x);
    EXPECT_FLOAT_EQ(y, c.y);
  }
}

TEST_F(TextLayout, LetterWithAHoleIsOnePolygonAndTwoSurfaces) {
  FontGlyph* o = qm_GetCharFromFont(FFILE, 'O');
  ASSERT_NE(o, nullptr);
  ASSERT_EQ(o->contourCount, 2);
  std::vector<GlyphEdge> edges(static_cast<std::size_t>(MaximalTextPoints));
  EXPECT_EQ(chara2xpoints(o, edges.data(), 0, 1), 2);
  const std::uint32_t count = picsurf.edgeCount;
  EXPECT_EQ(count, static_cast<std::uint32_t>(o->contours[0].pointCount + o->contours[1].pointCount + 2));
  int bridges = 0;
  for (std::uint32_t i = 0; i < count; ++i) bridges += edges[i].bridge;
  EXPECT_EQ(bridges, 2);
  // Each edge starts where the one before ended: one closed polygon.
  for (std::uint32_t i = 1; i < count; ++i) {
    EXPECT_FLOAT_EQ(edges[i].x0, edges[i - 1].x1);
    EXPECT_FLOAT_EQ(edges[i].y0, edges[i - 1].y1);
  }
  EXPECT_FLOAT_EQ(edges[count - 1].x1, edges[0].x0);

  open();
  std::vector<std::int32_t> list(8, 0);
  ArrayDescriptor list_ad{};
  list_ad.dimensions = 1;
  list_ad.elementSize = sizeof(std::int32_t);
  list_ad.lower[1] = 0;
  list_ad.upper[1] = 7;
  std::string text = "O";
  qmCAD_DrawText(nullptr, 0, 0, text.data(), 1, 0, 0.01f, 1, &list_ad, list.data(), 0);
  ASSERT_EQ(list[0], 2);
  for (int i = 1; i <= 2; ++i) {
    long n = list[static_cast<std::size_t>(i)];
    ASSERT_NE(functionreadindex_short(&n), 0);
    EXPECT_EQ(cadindex.geometryKind, GEOMETRY_SURFACE);
    EXPECT_EQ(cadindex.applicationType, APPLICATION_NORMAL_SURFACE);
    readzattribut();
    EXPECT_STREQ(attribut, "t2s=1;");
  }
}

TEST_F(TextLayout, GlyphNeedingMoreRecordsThanThereIsRoomForIsSkipped) {
  FontGlyph* o = qm_GetCharFromFont(FFILE, 'O');
  ASSERT_NE(o, nullptr);
  const std::int32_t saved = MaximalTextPoints;
  MaximalTextPoints = o->contours[0].pointCount;  // less than the polygon needs
  std::vector<GlyphEdge> edges(static_cast<std::size_t>(MaximalTextPoints));
  EXPECT_EQ(chara2xpoints(o, edges.data(), 0, 1), 0);
  EXPECT_EQ(picsurf.edgeCount, 0u);
  MaximalTextPoints = saved;
  EXPECT_NE(traced().find("chara2xpoints: Das Zeichen 79 hat zu viele Punkte."), std::string::npos);
}

TEST_F(TextLayout, TextPositionFollowsTheDisplayLine) {
  pictext.height = 2;
  pictext.alignment = 128;
  pictext.placementFlag = 0;
  std::snprintf(pictext.fontName, sizeof pictext.fontName, "arialn");
  picindex.displayKind = DISPLAY_KIND_TEXT;
  struct Case {
    const char* what;
    float line[6];
    std::uint8_t textsInViews;
    float x, y, cosine, sine;
  };
  const Case cases[] = {
      {"along the line", {1, 2, 0, 1, 5, 0}, 0, 1, 2, 0, 1},
      {"a line of length 0 lies flat", {1, 2, 0, 1, 2, 0}, 0, 1, 2, 1, 0},
      {"right to left, kept", {4, 2, 0, 1, 2, 0}, 0, 4, 2, -1, 0},
      {"right to left in views, turned", {4, 2, 0, 1, 2, 0}, 1, 1, 2, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    zeichnung.Dimension_3D = c.textsInViews;
    picline.x1 = c.line[0], picline.y1 = c.line[1], picline.z1 = c.line[2];
    picline.x2 = c.line[3], picline.y2 = c.line[4], picline.z2 = c.line[5];
    pictext.scaleFactor = 3;
    float x = 0, y = 0, cosine = 0, sine = 0, size = 0, glyphScale = 0;
    char text[] = "AB";
    ASSERT_EQ(CalculateTextPosition(text, 0, 0, 0, &x, &y, &cosine, &sine, &size, &glyphScale), 1);
    EXPECT_FLOAT_EQ(x, c.x);
    EXPECT_FLOAT_EQ(y, c.y);
    EXPECT_NEAR(cosine, c.cosine, 1e-6);
    EXPECT_NEAR(sine, c.sine, 1e-6);
    EXPECT_FLOAT_EQ(size, 6);
    EXPECT_FLOAT_EQ(glyphScale, 6.0f / 256);
    EXPECT_EQ(picline.x1, c.line[0]) << "the line is restored";
  }
  zeichnung.Dimension_3D = 0;
  picindex.modelIndex = 4;
  picline.x1 = 20000, picline.x2 = 20001;
  float x = 0, y = 0, cosine = 0, sine = 0, size = 0, glyphScale = 0;
  char text[] = "AB";
  EXPECT_EQ(CalculateTextPosition(text, 0, 0, 0, &x, &y, &cosine, &sine, &size, &glyphScale), 0);
  EXPECT_NE(traced().find("Defekter Texteintrag"), std::string::npos);
}

TEST_F(TextLayout, BackgroundAreaFollowsTheAreaMode) {
  pictext.areaOffset = 0;
  std::string text = "ABCDEFGH";
  text2dtext(text.data(), 0, 0, 0, 1, 0.01f);  // turned by 90 degrees
  std::snprintf(pictext.areaColorName, sizeof pictext.areaColorName, "yellow");
  pictext.areaMode = 132;
  generatedrawtextarea(nullptr);
  ASSERT_EQ(picsurf.edgeCount, 4u);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const DisplaySurfaceEdge& e = picsurf.edges[dim1(&picsurf.edges_ad, i)];
    EXPECT_FLOAT_EQ(e.x, dtext.corners[2 * i]);
    EXPECT_FLOAT_EQ(e.y, dtext.corners[2 * i + 1]);
    EXPECT_STREQ(e.colorName, "opaque");
  }
  EXPECT_STREQ(picsurf.fillColorName, "yellow");
  EXPECT_EQ(picsurf.opacity, 100);
  pictext.areaMode = 133;
  generatedrawtextarea(nullptr);
  const DisplaySurfaceEdge& lowerLeft = picsurf.edges[dim1(&picsurf.edges_ad, 0)];
  const DisplaySurfaceEdge& upperRight = picsurf.edges[dim1(&picsurf.edges_ad, 2)];
  EXPECT_FLOAT_EQ(lowerLeft.x, dtext.minX);
  EXPECT_FLOAT_EQ(lowerLeft.y, dtext.minY);
  EXPECT_FLOAT_EQ(upperRight.x, dtext.maxX);
  EXPECT_FLOAT_EQ(upperRight.y, dtext.maxY);
  // Turned by 90 degrees: the box is upright, the text runs up the y axis.
  EXPECT_GT(dtext.maxY - dtext.minY, dtext.maxX - dtext.minX);
}

}  // namespace
