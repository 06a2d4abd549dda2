// Tests of the text records of the display list: attribute items written
// from a text record and read back, the older generations of the "tb"
// items, the defaults of missing items, and texts missing or too long.
#include "drawing_test.h"
#include "talvo_test.h"
#include "text_settings.h"

#include "display_list.h"
#include "drawing_records.h"
#include "entity_writers.h"
#include "qm_display_records.h"
#include "qm_kernel_arrays.h"
#include "qm_parameters.h"
#include "qm_system.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace {

// The tests write an attribute text, let holetext parse it into the global pictext and compare the
// fields. SetUp gives the dimension settings other names than the text settings, so a default
// taken from the wrong group shows.
class TextRecords : public talvo_test::KernelArraysDrawingTest {
 protected:
  void SetUp() override {
    // A failed assertion in the base class returns only from the base's SetUp. The macro notices
    // it and stops this one as well.
    ASSERT_NO_FATAL_FAILURE(KernelArraysDrawingTest::SetUp());
    talvosys.nestingLevel = 0;
    talvo_test::fillTextSettings(*zeichnung.textParameters);
    std::strcpy(zeichnung.Dimension_Font, "dimfont");
    std::strcpy(zeichnung.Dimension_FillColor, "green");
    std::strcpy(zeichnung.Dimension_OutlineColor, "yellow");
    std::strcpy(zeichnung.Dimension_AreaColor, "grey");
  }

  // holetext on `attribute` as the text of an entry of `type`.
  static short read(const std::string& attribute, std::uint8_t type = APPLICATION_TEXT) {
    std::memset(attribut, 0, sizeof attribut);
    std::strncpy(attribut, attribute.c_str(), sizeof attribut - 1);
    cadindex.attributeLength = static_cast<std::int32_t>(std::strlen(attribut));
    cadindex.applicationType = type;
    pictext = TextRecord{};
    return holetext(nullptr);
  }
};

// The numbers stand in the order of the record: height, placement, the four points as 1 to 12,
// area mode and offset, alignment, scale, the two values, line distance and the last six as 21 to
// 26. Counting up makes a swapped coordinate show.
constexpr const char kDistinct[] =
    "tb4=0.25 1 1 2 3 4 5 6 7 8 9 10 11 12 133 0.5 149 100 3.75 0.125 1.5 21 22 23 24 25 26;"
    "t1=Wand\\059Süd;t2=;fnt=arialn;fc=black;fo=blue;fa=opaque;";

TEST_F(TextRecords, RecordWrittenAndReadBackKeepsEveryField) {
  TextRecord r{};
  r.height = 0.25f;
  r.placementFlag = 1;
  for (int i = 0; i < 3; ++i) {
    r.text1Position[i] = static_cast<float>(1 + i);
    r.text2Position[i] = static_cast<float>(4 + i);
    r.reference1[i] = static_cast<float>(7 + i);
    r.reference2[i] = static_cast<float>(10 + i);
  }
  r.areaMode = 133;
  r.areaOffset = 0.5f;
  r.alignment = 149;
  r.scaleFactor = 100;
  r.dimensionValue = 3.75f;
  r.generation3Value = 0.125f;
  r.lineDistance = 1.5f;
  for (int i = 0; i < 6; ++i) r.generation4Values[i] = static_cast<float>(21 + i);
  // A semicolon ends an item, so the one inside the text has to be written as \059, its decimal
  // character code.
  std::strcpy(r.text1, "Wand;Süd");
  std::strcpy(r.fontName, "arialn");
  std::strcpy(r.textColorName, "black");
  std::strcpy(r.outlineColorName, "blue");
  std::strcpy(r.areaColorName, "opaque");
  const std::string written = CreateDimTextAttributString(&r);
  EXPECT_EQ(written, kDistinct);

  ASSERT_EQ(read(written), 1);
  const TextRecord& t = pictext;
  EXPECT_EQ(t.kind, 4);
  EXPECT_EQ(std::string(t.text1), "Wand\\059Süd") << "kept escaped as stored";
  // The length counts the escaped form, which is 3 longer than the text given because one
  // character became four.
  EXPECT_EQ(t.text1Length, static_cast<std::int16_t>(std::strlen("Wand\\059Süd")));
  EXPECT_EQ(std::string(t.text2), "");
  EXPECT_FLOAT_EQ(t.height, 0.25f);
  EXPECT_EQ(t.placementFlag, 1);
  for (int i = 0; i < 3; ++i) {
    EXPECT_FLOAT_EQ(t.text1Position[i], r.text1Position[i]);
    EXPECT_FLOAT_EQ(t.text2Position[i], r.text2Position[i]);
    EXPECT_FLOAT_EQ(t.reference1[i], r.reference1[i]);
    EXPECT_FLOAT_EQ(t.reference2[i], r.reference2[i]);
  }
  EXPECT_EQ(t.areaMode, 133);
  EXPECT_FLOAT_EQ(t.areaOffset, 0.5f);
  EXPECT_EQ(t.alignment, 149);
  EXPECT_EQ(t.scaleFactor, 100);
  EXPECT_FLOAT_EQ(t.dimensionValue, 3.75f);
  EXPECT_FLOAT_EQ(t.generation3Value, 0.125f);
  EXPECT_FLOAT_EQ(t.lineDistance, 1.5f);
  for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(t.generation4Values[i], 21.0f + i);
  EXPECT_EQ(std::string(t.fontName), "arialn");
  EXPECT_EQ(std::string(t.outlineColorName), "blue");
  EXPECT_EQ(std::string(t.areaColorName), "opaque");
}

TEST_F(TextRecords, OlderGenerationsFillWhatTheyHoldAndFixTheRest) {
  // Generation 1 holds a single text and no line distance. The reader puts that text into text1
  // and sets the distance to 2.
  ASSERT_EQ(read("tb=9 1 0 1.5 2.5 0 10;t=Text;"), 1);
  EXPECT_EQ(pictext.kind, 1);
  EXPECT_FLOAT_EQ(pictext.height, 0.0025f);
  EXPECT_EQ(pictext.placementFlag, 1);
  EXPECT_FLOAT_EQ(pictext.text1Position[0], 1.5f);
  EXPECT_FLOAT_EQ(pictext.text1Position[1], 2.5f);
  EXPECT_FLOAT_EQ(pictext.text1Position[2], 0.0f);
  EXPECT_EQ(pictext.alignment, 136);
  EXPECT_FLOAT_EQ(pictext.lineDistance, 2.0f);
  EXPECT_EQ(std::string(pictext.text1), "Text");
  EXPECT_EQ(std::string(pictext.fontName), "arialn") << "the text settings' font";

  // Generation 2: the area mode only with bit 0x80, else the text settings'.
  const std::int16_t settingsArea = zeichnung.textParameters->Text_Area_Mode;
  // The area mode here is 5, without bit 0x80, so the settings' mode replaces it. The second read
  // differs only in 133, which is 128 + 5, and that value is kept.
  ASSERT_EQ(read("tb2=0.5 0 9 1 2 3 4 5 6 7 8 9 5 1 50;t=Zwei;"), 1);
  EXPECT_EQ(pictext.kind, 2);
  EXPECT_FLOAT_EQ(pictext.height, 0.5f);
  EXPECT_FLOAT_EQ(pictext.text1Position[2], 3.0f);
  EXPECT_FLOAT_EQ(pictext.reference2[2], 9.0f);
  EXPECT_EQ(pictext.areaMode, settingsArea);
  EXPECT_EQ(pictext.alignment, 129);
  EXPECT_EQ(pictext.scaleFactor, 50);
  ASSERT_EQ(read("tb2=0.5 0 9 1 2 3 4 5 6 7 8 9 133 1 50;t=Zwei;"), 1);
  EXPECT_EQ(pictext.areaMode, 133);

  // The last number, 7.5, is the one generation 3 added. The line distance is not among the
  // numbers and becomes 2 as in generation 1.
  ASSERT_EQ(read("tb3=0.3 1 1 2 3 4 5 6 7 8 9 10 11 12 132 0.2 21 200 2.5 7.5;t1=A;t2=B;"), 1);
  EXPECT_EQ(pictext.kind, 3);
  EXPECT_FLOAT_EQ(pictext.text2Position[2], 6.0f);
  EXPECT_EQ(pictext.areaMode, 132);
  EXPECT_EQ(pictext.alignment, 133) << "old alignment 21";
  EXPECT_FLOAT_EQ(pictext.generation3Value, 7.5f);
  EXPECT_FLOAT_EQ(pictext.lineDistance, 2.0f);
  EXPECT_EQ(std::string(pictext.text2), "B");

  // The item stops after the alignment. Generation 4 has a place for the line distance, so a
  // missing one reads as 0 and does not become the 2 of older generations.
  ASSERT_EQ(read("tb4=0.3 1 1 2 3 4 5 6 7 8 9 10 11 12 132 0.2 7;t1=A;t2=;"), 1);
  EXPECT_EQ(pictext.alignment, 128) << "old alignment 7";
  EXPECT_EQ(pictext.scaleFactor, 0) << "numbers not given read as 0";
  EXPECT_FLOAT_EQ(pictext.lineDistance, 0.0f);
  EXPECT_FLOAT_EQ(pictext.generation4Values[5], 0.0f);
}

TEST_F(TextRecords, MissingItemsTakeTheSettingsOfTheEntrysKind) {
  // The numbers and both texts are there, but font and colours are missing. These four must then
  // come from the settings that belong to the type of the entry.
  const std::string bare = "tb4=0.3 1 0 0 0 0 0 0 0 0 0 0 0 0 132 0.2 149 100;t1=A;t2=;";
  ASSERT_EQ(read(bare, APPLICATION_DIMENSION), 1);
  EXPECT_EQ(std::string(pictext.fontName), "dimfont");
  EXPECT_EQ(std::string(pictext.textColorName), "green");
  EXPECT_EQ(std::string(pictext.outlineColorName), "yellow");
  EXPECT_EQ(std::string(pictext.areaColorName), "grey");
  // A normal entry takes the same defaults as a text entry; the dimension settings are for
  // dimensions alone.
  for (const std::uint8_t type : {APPLICATION_TEXT, APPLICATION_NORMAL}) {
    ASSERT_EQ(read(bare, type), 1);
    EXPECT_EQ(std::string(pictext.fontName), "arialn");
    EXPECT_EQ(std::string(pictext.textColorName), "black");
    EXPECT_EQ(std::string(pictext.outlineColorName), "red");
    EXPECT_EQ(std::string(pictext.areaColorName), "white");
  }
  // A dimension of an old generation takes its value from "dv=".
  ASSERT_EQ(read("tb=9 1 0 1.5 2.5 0 10;t=1,25;dv=1.25;", APPLICATION_DIMENSION), 1);
  EXPECT_FLOAT_EQ(pictext.dimensionValue, 1.25f);
}

TEST_F(TextRecords, MissingOrOverlongTextsAreReportedOrCut) {
  EXPECT_EQ(read("t1=A;t2=B;"), 0);
  EXPECT_NE(traced().find("Es ist keine Textinformation vorhanden."), std::string::npos);
  // This check has to stand before the next read, which is the one that brings this message.
  EXPECT_EQ(traced().find("Es ist kein Text vorhanden."), std::string::npos);
  EXPECT_EQ(read("tb4=0.3 1;t1=A;"), 0) << "text 2 missing";
  EXPECT_NE(traced().find("Es ist kein Text vorhanden."), std::string::npos);

  const std::string longSecond(200, 'x');
  // Text 2 is cut to 31 characters and the read still succeeds; the stored length is that of the
  // cut text.
  ASSERT_EQ(read("tb4=0.3 1;t1=A;t2=" + longSecond + ";"), 1);
  EXPECT_EQ(pictext.text2Length, 31);
  EXPECT_EQ(std::string(pictext.text2), std::string(31, 'x'));
}

}  // namespace
