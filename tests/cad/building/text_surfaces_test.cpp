// Texts and dimensions turned into glyph surfaces, as the selection command
// hands them over (the display line of the entry read): one surface per
// glyph contour where the text stands, a complex solid over several, the
// text entry deleted; entries that give no surface stay as they were.
#include "text_drawing.h"

#include "command_numbers.h"
#include "display_list.h"
#include "drawing_files.h"
#include "drawing_font.h"
#include "drawing_records.h"
#include "entity_readers.h"
#include "entity_writers.h"
#include "text_surfaces.h"

#include "qm_answers.h"
#include "qm_display_records.h"
#include "qm_graphics_records.h"
#include "qm_kernel_arrays.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_window_records.h"

#include <array>
#include <string>
#include <vector>

namespace {

class TextSurfaces : public talvo_test::TextDrawing {
 protected:
  // A text entry from (x, y) to the right.
  static std::int32_t text(const char* content, float x = 2, float y = 3) {
    return TextDrawing::text(content, x, y, x + 1, y);
  }

  // Converts record n as the selection command does: through the display
  // line of its text entry.
  static void convert(std::int32_t n) {
    for (std::int32_t e = 1; e <= talvosys.displayEntryCount; ++e) {
      if (getpicindex(e) == 0 || picindex.modelIndex != n) continue;
      if (picindex.displayKind != DISPLAY_KIND_TEXT &&
          picindex.displayKind != DISPLAY_KIND_DIMENSION)
        continue;
      getpicline(&picindex.record);
      dotext2surfaces(nullptr, n);
      return;
    }
    ADD_FAILURE() << "record " << n << " has no text entry";
  }

  // The records written after `from` of geometry kind `kind`.
  std::vector<long> written(long from, std::uint8_t kind) {
    std::vector<long> found;
    for (long n = from + 1; n <= functiongetmaxrecords_lng(); ++n)
      if (record(n).geometryKind == kind) found.push_back(n);
    return found;
  }

  static bool erased(long n) { return qmCad_ReadErasedIndex(&n) == 1; }

  static bool shown(std::int32_t n) {
    for (std::int32_t e = 1; e <= talvosys.displayEntryCount; ++e)
      if (getpicindex(e) != 0 && picindex.modelIndex == n && (picindex.flags & INDEX_HIDDEN) == 0)
        return true;
    return false;
  }

  // Every vertex of surface n.
  std::vector<std::array<float, 2>> vertices(long n) const {
    const auto r = record(n);
    const talvo_test::Bytes d = talvo_test::drawingData(dir_);
    const std::size_t at = static_cast<std::size_t>(r.dataOffset);
    std::vector<std::array<float, 2>> result;
    for (int v = 0; v < talvo_test::getI16(d, at + 44); ++v) {
      const std::size_t o = at + 47 + 36 * static_cast<std::size_t>(v);
      result.push_back({talvo_test::getF32(d, o + 24), talvo_test::getF32(d, o + 28)});
    }
    return result;
  }
};

TEST_F(TextSurfaces, OneContourIsOneSurfaceWhereTheTextStandsAndNoSolid) {
  const std::int32_t n = text("l");
  convert(n);
  const auto surfaces = written(n, GEOMETRY_SURFACE);
  ASSERT_EQ(surfaces.size(), 1u);
  EXPECT_EQ(record(surfaces[0]).applicationType, APPLICATION_NORMAL_SURFACE);
  EXPECT_EQ(attributeOf(surfaces[0]), "t2s=1;");
  EXPECT_TRUE(written(n, GEOMETRY_COMPLEX_SOLID).empty());
  EXPECT_TRUE(erased(n)) << "the text goes";
  EXPECT_FALSE(shown(n));
  EXPECT_TRUE(shown(static_cast<std::int32_t>(surfaces[0]))) << "the surface is shown at once";
  // The glyph of height 0.25 stands on the text's base line at (2, 3).
  const auto points = vertices(surfaces[0]);
  ASSERT_GE(points.size(), 4u);
  for (const auto& p : points) {
    EXPECT_GE(p[0], 2.0f - 1e-4f);
    EXPECT_LE(p[0], 2.1f);
    EXPECT_GE(p[1], 3.0f - 1e-4f);
    EXPECT_LE(p[1], 3.3f);
  }
}

TEST_F(TextSurfaces, SeveralContoursBecomeTheFacesOfOnePositiveComplexSolid) {
  const std::int32_t n = text("ll");
  convert(n);
  const auto surfaces = written(n, GEOMETRY_SURFACE);
  ASSERT_EQ(surfaces.size(), 2u);
  for (long s : surfaces) {
    EXPECT_EQ(record(s).applicationType, APPLICATION_WALL_LINE) << "a face of a solid";
    EXPECT_NE(attributeOf(s).find(">>s="), std::string::npos) << attributeOf(s);
  }
  const auto solids = written(n, GEOMETRY_COMPLEX_SOLID);
  ASSERT_EQ(solids.size(), 1u);
  long solid = solids[0];
  ASSERT_NE(functionreadindex_short(&solid), 0);
  ASSERT_NE(functionreadkomplexsolid_short(), 0);
  EXPECT_EQ(ksolid.sign, 'p');
  EXPECT_EQ(ksolid.faceCount, 2);
  EXPECT_EQ(record(solids[0]).attributeLength, 0);
  EXPECT_TRUE(erased(n));
  EXPECT_TRUE(shown(static_cast<std::int32_t>(solids[0])));
}

// Stored UTF-8 is laid out as ISO-8859-15, escapes decoded: one glyph.
TEST_F(TextSurfaces, UmlautsAndEscapesGiveTheGlyphOfTheirByte) {
  ASSERT_NE(qm_LoadActualTTFfont("arialn"), nullptr);
  const FontGlyph* glyph = qm_GetCharFromFont(FFILE, 0xE4);
  ASSERT_NE(glyph, nullptr);
  const std::size_t contours = static_cast<std::size_t>(glyph->contourCount);
  ASSERT_GE(contours, 3u);
  for (const char* content : {"\xC3\xA4", "\\228"}) {
    SCOPED_TRACE(content);
    const std::int32_t n = text(content);
    convert(n);
    EXPECT_EQ(written(n, GEOMETRY_SURFACE).size(), contours);
    EXPECT_TRUE(erased(n));
  }
}

TEST_F(TextSurfaces, ADimensionIsConvertedByItsUpperTextAndDeleted) {
  const std::int32_t t = text("l");
  long m = t;
  ASSERT_NE(functionreadindex_short(&m), 0);
  readattribut();
  const std::string attribute(attribut, static_cast<std::size_t>(cadindex.attributeLength));
  cadindex.applicationType = APPLICATION_DIMENSION;
  const std::int32_t d =
      functionaddnewline_lng(5, 3, 0, 6, 3, 0, 1, "black", "grey90", 1, 1, 1, attribute.c_str());
  ASSERT_GT(d, 0);
  PutEntity2Model(nullptr, &d);
  convert(d);
  EXPECT_EQ(written(d, GEOMETRY_SURFACE).size(), 1u);
  EXPECT_TRUE(erased(d));
  EXPECT_FALSE(erased(t)) << "only the converted entry goes";
}

// The selection command 330 hands over a picked text, or every selected one.
TEST_F(TextSurfaces, TheSelectionCommandConvertsPickedAndSelectedTexts) {
  settings().Text_Size = 0.01f;  // a carrier line of some pixels to pick
  const std::int32_t picked = text("l", 2, 3);
  qm_QueueAnswer(-1);  // keep: not asked of texts
  start(cmd::Text2Polygons);
  point(cmd::Text2Polygons, 2.05f, 3, 0);
  end(cmd::Text2Polygons);
  EXPECT_TRUE(erased(picked));
  EXPECT_EQ(written(picked, GEOMETRY_SURFACE).size(), 1u);

  const std::int32_t first = text("l", 2, 0), second = text("l", 2, -2), kept = text("l", 2, -4);
  select(first);
  select(second);
  qm_QueueAnswer(-1);
  qm_QueueAnswer(0);  // the group
  start(cmd::Text2Polygons);
  end(cmd::Text2Polygons);
  EXPECT_TRUE(erased(first));
  EXPECT_TRUE(erased(second));
  EXPECT_FALSE(erased(kept));
  EXPECT_EQ(written(kept, GEOMETRY_SURFACE).size(), 2u);
}

TEST_F(TextSurfaces, EntriesThatGiveNoSurfaceStayAsTheyWere) {
  const std::int32_t blank = text(" ");
  const long before = functiongetmaxrecords_lng();
  convert(blank);
  EXPECT_EQ(functiongetmaxrecords_lng(), before);
  EXPECT_FALSE(erased(blank));
  EXPECT_TRUE(shown(blank));

  // A display line without a text record.
  const std::int32_t n = text("l");
  picline = DisplayLineRecord{};
  dotext2surfaces(nullptr, n);
  EXPECT_EQ(functiongetmaxrecords_lng(), n);
  EXPECT_FALSE(erased(n));
}

}  // namespace
