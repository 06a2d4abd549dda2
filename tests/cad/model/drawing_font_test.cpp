// Tests of the drawing font: loading by name from "<QM_USE>/fnt" with the
// substitute "arialn" (Liberation Sans Narrow), names that would leave the
// font directory, a missing substitute, glyph look-up and glyph measures.
#include "drawing_fixture.h"
#include "talvo_test.h"
#include "text_settings.h"

#include "drawing_font.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_trace.h"
#include "qm_truetype.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

using talvo_test::kLiberationNarrow;
using talvo_test::traceLog;

namespace {

std::string useDir() { return talvo_test::qmDir("QM_USE"); }
std::string fontDir() { return useDir() + "/fnt"; }

class DrawingFont : public ::testing::Test {
 protected:
  void SetUp() override {
    TALVO_REQUIRE(fs::exists(kLiberationNarrow), "fonts-liberation (Liberation Sans Narrow)");
    modul_init_mode = 3;  // qm_Error reports go to the trace
    fs::create_directories(fontDir());
    installFont("arialn");
    ctrace(0, "drawing font test");
    mark_ = talvo_test::traceMark();
  }

  static void installFont(const std::string& name) {
    const std::string target = fontDir() + "/" + name + ".ttf";
    fs::remove(target);
    fs::copy_file(kLiberationNarrow, target);
  }

  std::string traced() const { return talvo_test::traceSince(mark_); }

  std::size_t mark_ = 0;
};

TEST_F(DrawingFont, OwnFontIsLoadedAndBecomesCurrent) {
  installFont("eigene");
  std::strcpy(zeichnung.Current_Font, "eigene");
  cadm.glyphUnit = 0;
  // The drawing's own field as argument: the name is read before it is stored.
  FontInfo* font = qm_LoadActualTTFfont(zeichnung.Current_Font);
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(std::string(font->path), fontDir() + "/eigene.ttf");
  EXPECT_EQ(FFILE, font);
  EXPECT_STREQ(zeichnung.Current_Font, "eigene");
  EXPECT_EQ(cadm.glyphUnit, 256.0f);
  EXPECT_EQ(traced().find("wird nicht gefunden"), std::string::npos) << traced();
}

TEST_F(DrawingFont, MissingOrEscapingNamesTakeTheSubstitute) {
  // Files outside the font directory that a name could reach.
  fs::create_directories(fontDir() + "/sub");
  fs::copy_file(kLiberationNarrow, fontDir() + "/sub/x.ttf");
  fs::copy_file(kLiberationNarrow, useDir() + "/geheim.ttf");
  const std::string longName(300, 'n');
  const char* const names[] = {"gibtsnicht", "../geheim", "sub/x", "..", "", longName.c_str()};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    const std::size_t mark = talvo_test::traceMark();
    FontInfo* font = qm_LoadActualTTFfont(name);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(std::string(font->path), fontDir() + "/arialn.ttf");
    EXPECT_EQ(FFILE, font);
    EXPECT_EQ(cadm.glyphUnit, 256.0f);
    // The requested name stays, cut to the field.
    EXPECT_EQ(std::string(zeichnung.Current_Font),
              std::string(name).substr(0, sizeof zeichnung.Current_Font - 1));
    const std::string expected = "Der Zeichensatz " + fontDir() + "/" + name +
                                 ".ttf wird nicht gefunden; verwende den Ersatz-Zeichensatz arialn";
    const std::string log = talvo_test::traceSince(mark);
    EXPECT_NE(log.find(expected), std::string::npos) << log;
  }
}

// Links in the font folder are taken only when they stay inside it; the
// loaded path is the real one.
TEST_F(DrawingFont, LinksLeadingOutOfTheFontFolderAreRefused) {
  fs::copy_file(kLiberationNarrow, useDir() + "/geheim.ttf");
  fs::create_symlink(useDir() + "/geheim.ttf", fontDir() + "/verweis.ttf");
  fs::create_symlink("arialn.ttf", fontDir() + "/intern.ttf");
  FontInfo* font = qm_LoadActualTTFfont("verweis");
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(std::string(font->path), fontDir() + "/arialn.ttf");
  EXPECT_NE(traced().find("Der Zeichensatz " + fontDir() +
                          "/verweis.ttf wird nicht gefunden; verwende den Ersatz-Zeichensatz "
                          "arialn"),
            std::string::npos)
      << traced();
  font = qm_LoadActualTTFfont("intern");
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(std::string(font->path), fontDir() + "/arialn.ttf");

  // A substitute that leads outside is no substitute.
  fs::remove(fontDir() + "/arialn.ttf");
  fs::create_symlink(useDir() + "/geheim.ttf", fontDir() + "/arialn.ttf");
  _qm_FreeFontInfo();
  const std::size_t mark = talvo_test::traceMark();
  EXPECT_EQ(qm_LoadActualTTFfont("gibtsnicht"), nullptr);
  EXPECT_EQ(FFILE, nullptr);
  EXPECT_NE(talvo_test::traceSince(mark).find(fontDir() + "/arialn.ttf"), std::string::npos)
      << talvo_test::traceSince(mark);
  EXPECT_EQ(traced().find("geheim.ttf"), std::string::npos) << traced();
}

TEST_F(DrawingFont, WithoutUsableSubstituteNoFontIsLoaded) {
  const std::string notADirectory = talvo_test::workDir() + "/datei";
  talvo_test::writeFile(notADirectory, "x");
  const struct {
    const char* what;
    std::string useDirectory;
    std::string reported;  // the path qm_Error names
  } cases[] = {
      {"substitute missing", useDir(), fontDir() + "/arialn.ttf"},
      {"font directory unreachable", notADirectory, notADirectory + "/fnt/arialn.ttf"},
  };
  FontInfo* previous = qm_LoadActualTTFfont("arialn");  // current before
  ASSERT_NE(previous, nullptr);
  fs::remove(fontDir() + "/arialn.ttf");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(setenv("QM_USE", c.useDirectory.c_str(), 1), 0);
    FFILE = previous;
    const std::size_t mark = talvo_test::traceMark();
    // The program goes on (no fatal end) with no current font.
    EXPECT_EQ(qm_LoadActualTTFfont("gibtsnicht"), nullptr);
    EXPECT_EQ(FFILE, nullptr);
    EXPECT_STREQ(zeichnung.Current_Font, "gibtsnicht");
    const std::string log = talvo_test::traceSince(mark);
    EXPECT_NE(log.find(c.reported), std::string::npos) << log;
  }
  setenv("QM_USE", useDir().c_str(), 1);
}

TEST_F(DrawingFont, UnreadableFontFilesCountAsMissing) {
  TALVO_BIND_PERMISSIONS();
  installFont("gesperrt");
  fs::permissions(fontDir() + "/gesperrt.ttf", fs::perms::none);
  FontInfo* font = qm_LoadActualTTFfont("gesperrt");
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(std::string(font->path), fontDir() + "/arialn.ttf");

  fs::permissions(fontDir() + "/arialn.ttf", fs::perms::none);
  _qm_FreeFontInfo();  // the reader would find the loaded substitute again
  EXPECT_EQ(qm_LoadActualTTFfont("gesperrt"), nullptr);
  EXPECT_EQ(FFILE, nullptr);
  EXPECT_NE(traced().find(fontDir() + "/arialn.ttf"), std::string::npos) << traced();
}

TEST_F(DrawingFont, GlyphsAreLookedUpByTheLowByte) {
  FontInfo* font = qm_LoadActualTTFfont("arialn");
  ASSERT_NE(font, nullptr);
  FontGlyph* a = qm_GetCharFromFont(font, 'A');
  ASSERT_NE(a, nullptr);
  EXPECT_GT(a->contourCount, 0);
  EXPECT_EQ(qm_GetCharFromFont(font, 321), a);  // 321 = 256 + 65
  EXPECT_EQ(qm_GetCharFromFont(font, -191), a);  // low byte 65 as well
  FontGlyph* blank = qm_GetCharFromFont(font, ' ');
  ASSERT_NE(blank, nullptr);
  EXPECT_EQ(blank->contourCount, 0);
  EXPECT_EQ(qm_GetCharFromFont(nullptr, 'A'), nullptr);
}

TEST_F(DrawingFont, CodeWithoutGlyphIsReportedOnStandardError) {
  const auto child = talvo_test::runInChild([] {
    FontInfo* font = qm_LoadActualTTFfont("arialn");
    if (font == nullptr) std::_Exit(2);
    // Code 3 (and 259, the same low byte) has no glyph, nor has 0xF003.
    std::_Exit(qm_GetCharFromFont(font, 3) == nullptr && qm_GetCharFromFont(font, 259) == nullptr
                   ? 0
                   : 1);
  });
  ASSERT_TRUE(child.exited);
  EXPECT_EQ(child.status, 0);
  const std::string expected = "tlv4file-ttffont qm_GetCharFromFont ";
  const std::string tail = "; font corrupt: no glyph:[3][\x03] in fontfile:[" + fontDir() + "/arialn.ttf]\n";
  const std::size_t first = child.err.find(expected);
  ASSERT_NE(first, std::string::npos) << child.err;
  EXPECT_NE(child.err.find(tail, first), std::string::npos) << child.err;
  EXPECT_NE(child.err.find(expected, first + 1), std::string::npos) << "second report missing";
}

// Texts in a row with one font name look the file up once; another name or
// another font folder looks it up again.
TEST_F(DrawingFont, FontFileIsLookedUpOncePerNameAndFolder) {
  const std::string missing = "Der Zeichensatz " + fontDir() + "/fehlt.ttf wird nicht gefunden";
  for (int text = 0; text < 3; ++text) ASSERT_NE(qm_LoadActualTTFfont("fehlt"), nullptr);
  EXPECT_EQ(talvo_test::occurrences(traced(), missing), 1u) << traced();
  EXPECT_STREQ(zeichnung.Current_Font, "fehlt");
  ASSERT_NE(qm_LoadActualTTFfont("arialn"), nullptr);
  ASSERT_NE(qm_LoadActualTTFfont("fehlt"), nullptr);
  EXPECT_EQ(talvo_test::occurrences(traced(), missing), 2u) << traced();

  const std::string other = talvo_test::workDir() + "/andere";
  fs::create_directories(other + "/fnt");
  fs::copy_file(kLiberationNarrow, other + "/fnt/arialn.ttf");
  ASSERT_EQ(setenv("QM_USE", other.c_str(), 1), 0);
  FontInfo* font = qm_LoadActualTTFfont("fehlt");
  setenv("QM_USE", useDir().c_str(), 1);
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(std::string(font->path), other + "/fnt/arialn.ttf");
}

TEST(DrawingFontMeasures, WidthFromMetricsAndHeightFromBox) {
  HorizontalMetric metrics[4] = {{500, 10}, {600, 0}, {700, 5}, {1000, -20}};
  FontInfo font{};
  font.glyphCount = 4;
  font.metrics = metrics;
  FontGlyph glyph{};
  glyph.glyphIndex = 1;  // its own metrics would give 108
  glyph.metricsIndex = 3;
  glyph.yMin = -200;
  glyph.yMax = 1400;
  EXPECT_NEAR(qm_GetTTFfontCharwidth(&font, &glyph), 176.4, 1e-9);
  EXPECT_NEAR(qm_GetTTFfontCharheight(&font, &glyph), 224.0, 1e-9);

  // A metrics index outside the font, and missing parts, measure 0.
  glyph.metricsIndex = 4;
  EXPECT_EQ(qm_GetTTFfontCharwidth(&font, &glyph), 0.0);
  EXPECT_EQ(qm_GetTTFfontCharwidth(nullptr, &glyph), 0.0);
  EXPECT_EQ(qm_GetTTFfontCharwidth(&font, nullptr), 0.0);
  EXPECT_EQ(qm_GetTTFfontCharheight(&font, nullptr), 0.0);
}

}  // namespace
