// Tests of the text layout with the substitute font: glyph positions in
// the font's own widths (tabs, raised digits, line distance, line
// alignment), the cuts at 256 lines and 126 characters, the measures, the
// insertion point of an alignment, the glyph polygon of a letter with a
// hole, texts turned into surface entities, and German texts (UTF-8, and
// the ISO-8859-15 bytes of older texts) drawn with each character's own
// glyph of the font.
#include "display_list_fixture.h"
#include "german_strings.h"

#include "drawing_font.h"
#include "drawing_records.h"
#include "entity_readers.h"
#include "entity_writers.h"
#include "text_settings.h"

#include "qm_dim.h"
#include "qm_display_records.h"
#include "qm_graphics_records.h"

#include <X11/Xft/Xft.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The tests work on global records. SetUp makes the font and the text settings ready and gives
// pictext plain values, layOut fills dtext, and width and glyph read the font and dtext for the
// expected numbers. A test that needs another alignment or area changes pictext after SetUp.
class TextLayout : public DisplayListTest {
 protected:
  void SetUp() override {
    DisplayListTest::SetUp();
    TALVO_REQUIRE(talvo_test::installSubstituteFont(talvo_test::qmDir("QM_USE")),
                  "fonts-liberation (Liberation Sans Narrow)");
    talvo_test::fillTextSettings(*zeichnung.textParameters);
    ASSERT_NE(qm_LoadActualTTFfont("arialn"), nullptr);
    // 128 alone is the left, base line case of AlignmentPutsTheInsertionPoint, so x and y given to
    // layOut are the start of the first line.
    pictext.alignment = 128;
    pictext.areaOffset = 0;
    pictext.lineDistance = 1.5f;
    pictext.placementFlag = 0;
  }

  // The width is in font units, 256 of them to one text height, so tests multiply it by the glyph
  // scale to get drawing units. It reads through FFILE and therefore needs the font loaded in
  // SetUp.
  static float width(char c) {
    return static_cast<float>(qm_GetTTFfontCharwidth(FFILE, qm_GetCharFromFont(FFILE, c)));
  }

  // The text is taken by value because text2dtext wants a writable buffer. The 1 and 0 are cosine
  // and sine of the text direction, a level line from left to right. The result replaces what
  // dtext held before.
  static void layOut(std::string text, float glyphScale, float x = 0, float y = 0) {
    text2dtext(text.data(), x, y, 1, 0, glyphScale);
  }

  // The reference points into the global dtext, so the next layOut changes what it shows. The
  // indexes are not checked here; assert the counts first.
  static const TextGlyph& glyph(int line, int index) { return dtext.lines[line].glyphs[index]; }
};

TEST_F(TextLayout, TabsStopAtEightWidthsOfAWhateverTheLettersBefore) {
  const float w = 0.01f;
  layOut("A\tB\tC", w);
  ASSERT_EQ(dtext.count, 1);
  ASSERT_EQ(dtext.lines[0].count, 3);
  EXPECT_EQ(glyph(0, 0).code, 'A');
  // A tab leaves no glyph, so index 1 is the B. It starts at 8 widths of 'A' although only one
  // letter stands before it, and the C at 16.
  EXPECT_FLOAT_EQ(glyph(0, 1).x, 8 * width('A') * w);
  EXPECT_FLOAT_EQ(glyph(0, 2).x, 16 * width('A') * w);
  // The position of the last tab stop is cut to a whole number before the width of 'C' is added,
  // and the expected value has to cut in the same order.
  EXPECT_EQ(functioncalcfonttextlen_short("A\tB\tC"),
            static_cast<short>(static_cast<short>(width('A') * 16) + width('C')));
}

TEST_F(TextLayout, RaisedDigitIsHalfSizeOneTextHeightUp) {
  const float w = 0.01f;
  // The byte 0xCA is 202, and 200 to 209 are the raised digits 0 to 9, hence '2'. With no
  // continuation byte after it, it is not valid UTF-8 and is read as a byte of an older text.
  layOut("m\xCA", w);
  ASSERT_EQ(dtext.lines[0].count, 2);
  EXPECT_EQ(glyph(0, 0).scale, w);
  EXPECT_EQ(glyph(0, 0).y, 0);
  EXPECT_EQ(glyph(0, 1).code, '2');
  EXPECT_FLOAT_EQ(glyph(0, 1).scale, w / 2);
  EXPECT_FLOAT_EQ(glyph(0, 1).x, width('m') * w);
  // 256 font units are one text height, here 2.56 in drawing units.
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
  // The first line is A plus B wide and the second only A. The difference is the width of 'B', and
  // half of it is what centring moves the shorter line to the right.
  EXPECT_NEAR(glyph(1, 0).x, 2 + width('B') * w / 2, 1e-5);
  // Turned by 90 degrees the second line lies 1.5 to the right.
  std::string text = "AB\nA";
  // Cosine 0 and sine 1 turn the step down (0, -1.5) into (1.5, 0). The shift from centring now
  // runs along y, so x holds the line distance alone.
  text2dtext(text.data(), 0, 0, 0, 1, w);
  EXPECT_NEAR(glyph(1, 0).x, 1.5f, 1e-5);
  // The line break at the end opens a further, empty line, so two breaks count as 3.
  EXPECT_EQ(getmaxtexthoehe("AB\nA\n"), 3);
}

TEST_F(TextLayout, LongTextsAreCutAt256LinesAnd126Characters) {
  std::string text;
  for (int i = 0; i < 300; ++i) text += "x\n";
  layOut(text, 0.01f);
  EXPECT_EQ(dtext.count, 256);
  // The cut does not drop text: the last line, index 255, keeps the 45 remaining lines with their
  // line breaks in its text.
  EXPECT_EQ(std::string(dtext.lines[255].text).substr(0, 4), "x\nx\n") << "the rest stays";
  layOut(std::string(200, 'W'), 0.01f);
  EXPECT_EQ(std::strlen(dtext.lines[0].text), 126u);
  EXPECT_EQ(dtext.lines[0].count, 126);
  // The tab counts up to the next multiple of 8 columns: "ab" ends at 2, the tab leads to 8 and
  // the c makes 9. The second line with 2 is shorter.
  EXPECT_EQ(getmaxtextbreite("ab\tc\nxy"), 9);
}

// Each character's glyph is the one the font file's character map gives its
// code point, as FreeType (through Xft) reads the same font: the euro sign
// is not the currency sign "¤", a typographic quote not "?", a capital
// umlaut has its dots.
TEST_F(TextLayout, GermanTextsTakeEachCharactersOwnGlyph) {
  TALVO_REQUIRE_DISPLAY(dpy);
  // The pixel size does not matter for the comparison, because the glyph index of a character is
  // the same at whatever size the font is opened.
  XftFont* reference = XftFontOpen(dpy, DefaultScreen(dpy), XFT_FAMILY, XftTypeString,
                                   "Liberation Sans Narrow", XFT_PIXEL_SIZE, XftTypeDouble, 32.0,
                                   nullptr);
  ASSERT_NE(reference, nullptr);
  const float w = 0.01f;
  std::vector<std::string> table = talvo_test::germanStrings();
  // Their code points are 200, 201 and 209, the very numbers of raised digits. They must still
  // come out at full size, so the test for a raised digit may not go by the code point.
  table.push_back("\xC3\x88\xC3\x89\xC3\x91");  // "ÈÉÑ": UTF-8 of the raised digits' bytes
  for (const std::string& text : table) {
    SCOPED_TRACE(text);
    layOut(text, w);
    const std::vector<std::string> characters = talvo_test::utf8Characters(text);
    ASSERT_EQ(dtext.count, 1);
    ASSERT_EQ(dtext.lines[0].count, static_cast<int>(characters.size()));
    EXPECT_EQ(getmaxtextbreite(text.c_str()), static_cast<short>(characters.size()));
    // The pen adds up the widths of the glyphs before, so a glyph must start exactly where the
    // last one ended, without kerning.
    float pen = 0;
    for (std::size_t i = 0; i < characters.size(); ++i) {
      const char32_t code = talvo_test::codePoint(characters[i]);
      SCOPED_TRACE(characters[i]);
      const TextGlyph& laid = glyph(0, static_cast<int>(i));
      EXPECT_EQ(laid.code, code);
      EXPECT_FLOAT_EQ(laid.scale, w) << "no raised digit";
      FontGlyph* drawn = qm_GetGlyphOfCharacter(FFILE, laid.code);
      ASSERT_NE(drawn, nullptr);
      // Index 0 is the font's glyph for missing characters. Without this check two lookups that
      // both fail would compare equal on the next line.
      EXPECT_NE(drawn->glyphIndex, 0);
      EXPECT_EQ(drawn->glyphIndex, XftCharIndex(dpy, reference, code));
      EXPECT_FLOAT_EQ(laid.x, pen);
      pen += static_cast<float>(qm_GetTTFfontCharwidth(FFILE, drawn)) * w;
    }
  }
  XftFontClose(dpy, reference);
  // A capital umlaut is more than its letter: the dots are contours of their own.
  for (const auto& [umlaut, plain] : {std::pair<char32_t, char>{0xC4, 'A'}, {0xD6, 'O'}, {0xDC, 'U'}})
    EXPECT_GT(qm_GetGlyphOfCharacter(FFILE, umlaut)->contourCount,
              qm_GetGlyphOfCharacter(FFILE, static_cast<char32_t>(plain))->contourCount);
}

// Texts stored by older versions hold ISO-8859-15 bytes (not UTF-8): they
// draw the same characters, and their bytes 200-209 stay raised digits.
TEST_F(TextLayout, OlderTextsBytesAreReadAsIso885915) {
  const float w = 0.01f;
  // The pairs spell the same text in both encodings. 0xA4 is the case that tells ISO-8859-15 from
  // ISO-8859-1: it is the euro sign in the first and the currency sign in the second. The literal
  // is split after \xDF because the e would otherwise be read as a further hex digit.
  const struct {
    const char* stored;
    const char* utf8;
  } cases[] = {
      {"M\xFCller \xA4", "M\xC3\xBCller \xE2\x82\xAC"},
      {"\xC4rztin", "\xC3\x84rztin"},
      {"Stra\xDF" "e", "Stra\xC3\x9F" "e"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.utf8);
    layOut(c.utf8, w);
    // The codes are copied out because the second layOut overwrites dtext.
    std::vector<char32_t> expected;
    for (int g = 0; g < dtext.lines[0].count; ++g) expected.push_back(glyph(0, g).code);
    layOut(c.stored, w);
    std::vector<char32_t> laid;
    for (int g = 0; g < dtext.lines[0].count; ++g) laid.push_back(glyph(0, g).code);
    EXPECT_EQ(laid, expected);
    EXPECT_EQ(functioncalcfonttextlen_short(c.stored), functioncalcfonttextlen_short(c.utf8));
  }
  layOut("m\xC3\x8A\xCA", w);  // "Ê" as UTF-8, then the raised 2 of an older text
  ASSERT_EQ(dtext.lines[0].count, 3);
  // Both characters have the number 202. The pair C3 8A is valid UTF-8 and gives the letter at
  // full size, while the lone CA byte after it gives the raised 2 at half size.
  EXPECT_EQ(glyph(0, 1).code, U'\u00CA');
  EXPECT_FLOAT_EQ(glyph(0, 1).scale, w);
  EXPECT_EQ(glyph(0, 2).code, U'2');
  EXPECT_FLOAT_EQ(glyph(0, 2).scale, w / 2);
}

// A character the font lacks is drawn as "?" and reported once.
TEST_F(TextLayout, ACharacterTheFontLacksIsDrawnAsAQuestionMarkAndReportedOnce) {
  const char* lacking = "\xE6\xBC\xA2";  // a CJK ideograph
  // Capturing starts before the first layout, because the report comes with the first use and is
  // not repeated by the later ones.
  testing::internal::CaptureStdout();
  layOut(std::string("a") + lacking + lacking, 0.01f);
  layOut(lacking, 0.01f);
  const std::string out = testing::internal::GetCapturedStdout();
  ASSERT_EQ(dtext.lines[0].count, 1);
  // Both lookups must give the same glyph record, not merely one that looks alike.
  EXPECT_EQ(qm_GetGlyphOfCharacter(FFILE, 0x6F22), qm_GetGlyphOfCharacter(FFILE, U'?'));
  const std::string report = std::string("qm_Info: Text: Die Zeichen \"") + lacking +
                             "\" (1 Stelle) k\xC3\xB6nnen hier nicht dargestellt werden";
  EXPECT_NE(out.find(report), std::string::npos) << out;
  // First and last place found are equal when the report stands there once. They are also equal
  // when it is missing, which the line before rules out.
  EXPECT_EQ(out.find(report), out.rfind(report)) << "reported more than once:\n" << out;
}

TEST_F(TextLayout, AlignmentPutsTheInsertionPoint) {
  const float height = 2;
  // The length comes in font units, so dividing by 256 gives text heights, and the height 2 turns
  // these into drawing units.
  const float textWidth = height * functioncalcfonttextlen_short("AB") / 256;
  struct Case {
    const char* what;
    short alignment;
    float x, y;
  };
  // The insertion point is (1, 1). The horizontal part takes off half the text width for 1 and the
  // whole width for 2. The vertical part 8 lowers the text by its height, from 1 to -1, while 12
  // leaves a text of one line on the base line.
  const Case cases[] = {
      {"left, base line", 128, 1, 1},
      {"centre, one text height above the base line", 128 | 1 | 8, 1 - textWidth / 2, 1 - height},
      {"right, base line of the first line", 128 | 2 | 12, 1 - textWidth, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pictext.alignment = c.alignment;
    // Start values that no case expects, so an output left unset fails the test.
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
  // A closed contour has as many edges as points. The 2 on top are the bridges, one from the
  // outline to the hole and one back, which join both contours into a single polygon.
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
  // Element 0 takes the number of entities written and the elements from 1 on their entity
  // numbers. The descriptor tells qmCAD_DrawText the bounds 0 to 7.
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
    // Reading the entry fills cadindex, on which the checks below and readzattribut depend.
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
  // The polygon needs the points of both contours and 2 bridges, so room for the outer contour
  // alone is too small. The glyph is then left out as a whole, with 0 contours and 0 edges.
  MaximalTextPoints = o->contours[0].pointCount;  // less than the polygon needs
  std::vector<GlyphEdge> edges(static_cast<std::size_t>(MaximalTextPoints));
  EXPECT_EQ(chara2xpoints(o, edges.data(), 0, 1), 0);
  EXPECT_EQ(picsurf.edgeCount, 0u);
  // The limit is global and must be put back for later tests. The checks before this line are
  // EXPECT, not ASSERT, so that a failure still gets here.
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
  // The text runs from the first point of the line towards the second. With texts in views
  // switched on, a line from x 4 to x 1 is turned round: the text starts at x 1 and reads from
  // left to right.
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
    // Height 2 times scale factor 3 gives 6, and divided by the 256 font units of a text height
    // this is the glyph scale.
    EXPECT_FLOAT_EQ(size, 6);
    EXPECT_FLOAT_EQ(glyphScale, 6.0f / 256);
    EXPECT_EQ(picline.x1, c.line[0]) << "the line is restored";
  }
  zeichnung.Dimension_3D = 0;
  picindex.modelIndex = 4;
  // A line this far out makes the call return 0 and trace the entry as defective.
  picline.x1 = 20000, picline.x2 = 20001;
  float x = 0, y = 0, cosine = 0, sine = 0, size = 0, glyphScale = 0;
  char text[] = "AB";
  EXPECT_EQ(CalculateTextPosition(text, 0, 0, 0, &x, &y, &cosine, &sine, &size, &glyphScale), 0);
  EXPECT_NE(traced().find("Defekter Texteintrag"), std::string::npos);
}

TEST_F(TextLayout, BackgroundAreaFollowsTheAreaMode) {
  // With offset 0 the area has no margin, so its edges can be compared directly with the corners
  // and the box of the text.
  pictext.areaOffset = 0;
  std::string text = "ABCDEFGH";
  text2dtext(text.data(), 0, 0, 0, 1, 0.01f);  // turned by 90 degrees
  std::snprintf(pictext.areaColorName, sizeof pictext.areaColorName, "yellow");
  // Mode 132 lays the area along the turned text, through its four corners. Mode 133 below takes
  // the upright box from the smallest to the largest x and y.
  pictext.areaMode = 132;
  generatedrawtextarea(nullptr);
  ASSERT_EQ(picsurf.edgeCount, 4u);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const DisplaySurfaceEdge& e = picsurf.edges[dim1(&picsurf.edges_ad, i)];
    // The corners lie as x, y pairs in one row, so corner 2 is at 4 and 5.
    EXPECT_FLOAT_EQ(e.x, dtext.corners[2 * i]);
    EXPECT_FLOAT_EQ(e.y, dtext.corners[2 * i + 1]);
    EXPECT_STREQ(e.colorName, "opaque");
  }
  EXPECT_STREQ(picsurf.fillColorName, "yellow");
  EXPECT_EQ(picsurf.opacity, 100);
  pictext.areaMode = 133;
  generatedrawtextarea(nullptr);
  const DisplaySurfaceEdge& lowerLeft = picsurf.edges[dim1(&picsurf.edges_ad, 0)];
  // Edges 0 and 2 start at opposite corners, which is enough to fix an upright box.
  const DisplaySurfaceEdge& upperRight = picsurf.edges[dim1(&picsurf.edges_ad, 2)];
  EXPECT_FLOAT_EQ(lowerLeft.x, dtext.minX);
  EXPECT_FLOAT_EQ(lowerLeft.y, dtext.minY);
  EXPECT_FLOAT_EQ(upperRight.x, dtext.maxX);
  EXPECT_FLOAT_EQ(upperRight.y, dtext.maxY);
  // Turned by 90 degrees: the box is upright, the text runs up the y axis.
  EXPECT_GT(dtext.maxY - dtext.minY, dtext.maxX - dtext.minX);
}

}  // namespace
