// Tests of the entity writers: the exact index and data bytes of lines, help
// lines, arcs and texts compared with images written independently from the
// file tables, appends across page borders, refusals that write nothing,
// shared and separate targets, the fatal write path, and the index-record
// stand-in of the entity readers.
#include "drawing_fixture.h"
#include "drawing_test.h"
#include "record_codec_test.h"
#include "talvo_test.h"
#include "text_settings.h"

#include "drawing_files.h"
#include "drawing_font.h"
#include "drawing_records.h"
#include "entity_writers.h"
#include "qm_display_records.h"
#include "qm_parameters.h"
#include "qm_system.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;
using talvo_test::Bytes;
using talvo_test::FixtureArc;
using talvo_test::FixtureDrawing;
using talvo_test::FixtureIndexRecord;
using talvo_test::FixtureLine;
using talvo_test::getI32;
using talvo_test::kDefaultLineMemory;
using talvo_test::kDetailView;
using talvo_test::kLayer;
using talvo_test::kLiberationNarrow;
using talvo_test::readBytes;

namespace {

// Compares two file images and names the first byte that differs.
void expectSameBytes(const Bytes& actual, const Bytes& expected, const std::string& what) {
  // firstDifference returns an empty string for equal images, so comparing with "" makes its
  // description of the difference part of the failure message.
  EXPECT_EQ(talvo_test::firstDifference(actual, expected), "") << what;
}

// Fills the five fields that the tests vary and leaves the rest of the record at the fixture's
// defaults. A test that expects another field to differ, such as openingMarker, sets it on the
// result.
FixtureIndexRecord record(std::uint8_t applicationType, std::uint8_t kind, std::uint8_t flags = 0,
                          std::uint8_t layer = kLayer) {
  FixtureIndexRecord r;
  r.detailView = kDetailView;
  r.layer = layer;
  r.applicationType = applicationType;
  r.geometryKind = kind;
  r.flags = flags;
  return r;
}

// The line type comes before the pen here, while functionaddnewline_lng takes the pen first. A
// call ending in 2, 5, 3 therefore matches line(..., 5, 2, 3, ...): pen 2, line type 5, width 3.
// Swapping them in a new test gives a mismatch in the data file.
FixtureLine line(const std::string& color, const std::string& second, std::uint8_t lineType,
                 std::uint8_t pen, std::uint8_t width, float x1, float y1, float z1, float x2,
                 float y2, float z2) {
  FixtureLine l;
  l.color = color;
  l.secondColor = second;
  l.lineType = lineType;
  l.pen = pen;
  l.width = width;
  l.start[0] = x1; l.start[1] = y1; l.start[2] = z1;
  l.end[0] = x2; l.end[1] = y2; l.end[2] = z2;
  return l;
}

// The writers take part of their input from global records: cadindex, zeichnung and the text
// settings that zeichnung points to. This fixture gives those records known values before each
// test, with a different value for most text settings so that a mixed-up field shows in the
// written attribute.
class EntityWriters : public talvo_test::DrawingTest {
 protected:
  EntityWriters() : DrawingTest(kDetailView, kLayer) {}

  void SetUp() override {
    DrawingTest::SetUp();
    zeichnung.HelpLine_LineType = 3;
    talvo_test::fill(zeichnung.helpLineColor, "LightGoldenrodYellow");
    zeichnung.textParameters = &text_;
    talvo_test::fill(text_.Text_Font, "arialn");
    talvo_test::fill(text_.Text_FillColor, "black");
    talvo_test::fill(text_.Text_OutlineColor, "red");
    talvo_test::fill(text_.Text_AreaColor, "white");
    text_.Text_Size = 256;  // glyph scale 1: font widths as they are
    text_.Display_ReferenceScale = 0.5f;
    // The fraction is there on purpose: the stored scale factor is expected to be 100, which shows
    // truncation, since rounding would give 101.
    text_.Text_ReferenceScale = 100.7f;
    text_.Text_Area_Mode = 132;
    text_.Text_Area_Offset = 0.25f;
    text_.Text_Alignment = 129;
    text_.Text_LineDistance = 1.5f;
    // pictext is global, so a text left by an earlier test must not satisfy the checks made on it
    // later.
    pictext = TextRecord{};
  }

  void TearDown() override {
    DrawingTest::TearDown();
    // text_ is a member and goes away with the fixture, while zeichnung outlives it. The pointer
    // is dropped after the base class has finished, so it is still valid during that clean-up.
    zeichnung.textParameters = nullptr;
  }

  // Puts the font where the text writer finds it, under the name set in Text_Font plus ".ttf".
  // Tests that expect a text to be laid out call this before the first addnewtext.
  void installFont() {
    TALVO_REQUIRE(fs::exists(kLiberationNarrow), "fonts-liberation (Liberation Sans Narrow)");
    const std::string fonts = talvo_test::qmDir("QM_USE") + "/fnt";
    fs::create_directories(fonts);
    // Without overwrite_existing, copy_file throws when the target is already there from an
    // earlier test.
    fs::copy_file(kLiberationNarrow, fonts + "/arialn.ttf", fs::copy_options::overwrite_existing);
  }

  // Closes the drawing and compares both files with the expected images.
  void expectFiles(const FixtureDrawing& expected, const std::string& name = "plan") {
    // The drawing is closed before its files are read, so further appends, and checks that need it
    // open, belong before this call.
    closecadfile();
    const std::string base = dir_ + "/" + name;
    expectSameBytes(readBytes(base + ".iii"), expected.indexImage(), name + ".iii");
    expectSameBytes(readBytes(base + ".ddd"), expected.dataImage(), name + ".ddd");
  }

  // zeichnung.textParameters points here, so a change made in the middle of a test applies to the
  // next text written.
  TextParameters text_{};
};

// Lines, arcs and help lines in turn, with attribute texts of many lengths,
// written through the writers and into the fixture the same way.
void writeMixedDrawing(FixtureDrawing& expected, int count) {
  // Cycles through line, arc and help line. The attribute length steps by 37 and wraps at 300:
  // entity 0 has none, entity 3 has 111 characters, entity 9 has 333 - 300 = 33. The changing
  // lengths shift where each following record starts, which moves the records against the page
  // borders. Help lines take no attribute text.
  for (int i = 0; i < count; ++i) {
    const std::string attribute(static_cast<std::size_t>((i * 37) % 300), static_cast<char>('a' + i % 26));
    const float f = static_cast<float>(i);
    std::int32_t n = 0;
    switch (i % 3) {
      case 0: {
        // functionaddnewline_lng has no parameter for the application type and stores what
        // cadindex holds. It must be set on each pass, because the help line written just before
        // leaves its own type there.
        cadindex.applicationType = APPLICATION_WALL_LINE;
        n = functionaddnewline_lng(f, 1.5f, -2, f + 1, 0.25f, 3, 4, "blue", "opaque", 2, 5, 3,
                                   attribute.c_str());
        EXPECT_EQ(n, expected.add(talvo_test::lineImage(line("blue", "opaque", 5, 2, 3, f, 1.5f, -2,
                                                             f + 1, 0.25f, 3)),
                                  record(APPLICATION_WALL_LINE, GEOMETRY_LINE, 0, 4), attribute));
        break;
      }
      case 1: {
        n = addnewarc(f, 2, 3, 1.25f, -90, 0, 0, 1, 1, 0, 0, APPLICATION_NORMAL, 6, "green",
                      "yellow", 1, 2, 0, attribute.c_str());
        FixtureArc a;
        a.color = "green";
        a.secondColor = "yellow";
        a.lineType = 2;
        a.pen = 1;
        a.width = 0;
        a.radius = 1.25f;
        a.sweep = -90;
        a.segments = 36;
        // The rows are the start direction u, then u x n, then -n, then the centre. With u = (1,
        // 0, 0) and n = (0, 0, 1) the second row is (0, -1, 0) and the third (0, 0, -1).
        const float m[16] = {1, 0, 0, 0, 0, -1, 0, 0, 0, 0, -1, 0, f, 2, 3, 1};
        std::copy(std::begin(m), std::end(m), a.matrix);
        EXPECT_EQ(n, expected.add(talvo_test::arcImage(a),
                                  record(APPLICATION_NORMAL, GEOMETRY_ARC, 1, 6), attribute));
        break;
      }
      default: {
        n = addnewhelpline(f, 2, 0, 1, 0, 0, 5);
        const std::string color = "LightGoldenrodYellow";
        // The ends are the point plus and minus 5 times the direction, with the plus end stored
        // first. For i = 2 the line runs from x = 7 to x = -3.
        EXPECT_EQ(n, expected.add(talvo_test::lineImage(line(color, color, 3, 1, 1, f + 5, 2, 0,
                                                             f - 5, 2, 0)),
                                  record(APPLICATION_HELP_LINE, GEOMETRY_LINE)));
        break;
      }
    }
    // Record numbers start at 1 and follow the order of writing, whatever the kind of entity.
    EXPECT_EQ(n, i + 1);
  }
}

// Follows two lines, without and with an attribute, through the current index record, the running
// file lengths and finally the closed files.
TEST_F(EntityWriters, FirstLinesGetTheirExactRecords) {
  open();
  // Bytes 40-42 of the line header and the gap byte are written as zero,
  // whatever the last line read left in the current records.
  linieheader.opacity = 100;
  linieheader.byte41 = 7;
  linieheader.byte42 = 8;
  cadindex.applicationType = APPLICATION_NORMAL;
  EXPECT_EQ(functionaddnewline_lng(0, 0, 0, 1, 0, 0, kLayer, "black", "opaque", 1, 1, 1, ""), 1);
  // The offsets leave one byte in front of each line record: the first takes bytes 1 to 71, which
  // makes the data file 72 bytes long.
  EXPECT_EQ(cadindex.dataOffset, 1);
  EXPECT_EQ(cadindex.dataLength, 71u);
  EXPECT_EQ(cadindex.depth, 255);
  EXPECT_EQ(cadindex.flags, 0);
  EXPECT_EQ(cadindex.geometryKind, GEOMETRY_LINE);
  EXPECT_EQ(cadindex.attributeOffset, 0);
  EXPECT_EQ(cadindex.attributeLength, 0);
  // An empty index file is 55 bytes long and each record adds 23, so one record gives 78 and two
  // give 101.
  EXPECT_EQ(talvosys.targetIndexLength, 78);
  EXPECT_EQ(talvosys.targetDataLength, 72);
  EXPECT_EQ(talvosys.indexLength, 78);  // shared with the current drawing
  EXPECT_EQ(talvosys.dataLength, 72);
  EXPECT_EQ(zeichnung.drawingModified, -1);
  EXPECT_EQ(functiongetnextfreezindexrecord_lng(), 2);

  EXPECT_EQ(functionaddnewline_lng(2, 3, 4, 5, 6, 7, kLayer, "black", "opaque", 1, 1, 1,
                                   "name=Wand12;"),
            2);
  // The file was 72 bytes long, so with the byte in front the second record starts at 73. Its 71
  // bytes end at 143, the attribute starts at 144, and its 12 characters bring the length to 156.
  EXPECT_EQ(cadindex.dataOffset, 73);
  EXPECT_EQ(cadindex.attributeOffset, 144);
  EXPECT_EQ(cadindex.attributeLength, 12);
  EXPECT_EQ(talvosys.targetIndexLength, 101);
  EXPECT_EQ(talvosys.targetDataLength, 156);

  FixtureDrawing expected;
  expected.add(talvo_test::lineImage(line("black", "opaque", 1, 1, 1, 0, 0, 0, 1, 0, 0)),
               record(APPLICATION_NORMAL, GEOMETRY_LINE));
  expected.add(talvo_test::lineImage(line("black", "opaque", 1, 1, 1, 2, 3, 4, 5, 6, 7)),
               record(APPLICATION_NORMAL, GEOMETRY_LINE), "name=Wand12;");
  expectFiles(expected);
  const Bytes index = readBytes(dir_ + "/plan.iii");
  ASSERT_EQ(index.size(), 101u);
  // The index header holds the lengths of both files, at bytes 34 and 38. They must agree with the
  // totals counted while writing.
  EXPECT_EQ(getI32(index, 34), 101);
  EXPECT_EQ(getI32(index, 38), 156);
}

// A value placed in cadindex beforehand reaches the file if the writer does not set that field.
// Callers rely on this to mark records, and a stale value would be stored in the same way. The
// null attribute pointer counts as no attribute.
TEST_F(EntityWriters, FieldsTheWritersLeaveUnsetKeepTheirValue) {
  open();
  cadindex.openingMarker = 1;  // set by the wall-opening generator
  cadindex.applicationType = APPLICATION_CUT_LINE;
  ASSERT_EQ(functionaddnewline_lng(0, 0, 0, 1, 1, 1, 200, "black", "opaque", 7, 32, 3, nullptr), 1);
  FixtureIndexRecord r = record(APPLICATION_CUT_LINE, GEOMETRY_LINE, 0, 200);
  r.openingMarker = 1;
  FixtureDrawing expected;
  expected.add(talvo_test::lineImage(line("black", "opaque", 32, 7, 3, 0, 0, 0, 1, 1, 1)), r);
  expectFiles(expected);
}

TEST_F(EntityWriters, AppendsAcrossPageBordersMatchTheTables) {
  open();
  FixtureDrawing expected;
  // Sixty entities are twenty of each kind. The lengths are checked before closing, so the running
  // totals are tested apart from the file contents.
  writeMixedDrawing(expected, 60);
  EXPECT_EQ(talvosys.targetIndexLength, 55 + 60 * 23);
  EXPECT_EQ(talvosys.targetDataLength, static_cast<std::int32_t>(expected.dataImage().size()));
  expectFiles(expected);
}

TEST_F(EntityWriters, AppendsAtTheDefaultLineMemoryMatchTheTables) {
  // Set before open(), so that the drawing is opened with this value. The same images are expected
  // as with any other setting; only the buffering may differ.
  talvosys.VirtuellerLinienSpeicher = kDefaultLineMemory;
  open();
  FixtureDrawing expected;
  writeMixedDrawing(expected, 12);
  expectFiles(expected);
}

TEST_F(EntityWriters, ArcsStoreRecordAndPlacementMatrix) {
  open();
  struct Case {
    const char* name;
    double n[3];
    float u[3];
    // Row 1 is u, row 2 is u x n and row 3 is -n. None of them is scaled to length 1: the normal
    // of length 2 gives rows with 2 and -2.
    float expectedRows[12];  // rows 1 to 3; row 4 is the centre
  };
  const Case cases[] = {
      {"plan", {0, 0, 1}, {1, 0, 0}, {1, 0, 0, 0, 0, -1, 0, 0, 0, 0, -1, 0}},
      // Normal of length 2, start direction along y: u x n = (2, 0, 0).
      {"long normal", {0, 0, 2}, {0, 1, 0}, {0, 1, 0, 0, 2, 0, 0, 0, 0, 0, -2, 0}},
      // Upright plane: n = (0, -1, 0), u = (1, 0, 0): u x n = (0, 0, -1).
      {"upright", {0, -1, 0}, {1, 0, 0}, {1, 0, 0, 0, 0, 0, -1, 0, 0, 1, 0, 0}},
  };
  FixtureDrawing expected;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::int32_t n = addnewarc(2, 3, 0, 4.5f, 270, c.n[0], c.n[1], c.n[2], c.u[0], c.u[1],
                                     c.u[2], APPLICATION_WALL, 11, "DarkSlateGray", "opaque", 3,
                                     4, 2, "");
    EXPECT_EQ(cadindex.dataLength, 120u);
    EXPECT_EQ(cadindex.flags, 1);
    EXPECT_EQ(cadindex.geometryKind, GEOMETRY_ARC);
    FixtureArc a;
    a.color = "DarkSlateGray";
    a.secondColor = "opaque";
    a.lineType = 4;
    a.pen = 3;
    a.width = 2;
    a.radius = 4.5f;
    a.sweep = 270;
    // The segment count stays at 36 for this 270 degree sweep, just as for the -90 degree arcs of
    // the mixed drawing.
    a.segments = 36.0f;
    std::copy(std::begin(c.expectedRows), std::end(c.expectedRows), a.matrix);
    const float centre[4] = {2, 3, 0, 1};
    std::copy(std::begin(centre), std::end(centre), a.matrix + 12);
    EXPECT_EQ(n, expected.add(talvo_test::arcImage(a), record(APPLICATION_WALL, GEOMETRY_ARC, 1, 11)));
  }
  expectFiles(expected);
}

TEST_F(EntityWriters, HelpLinesRunThroughThePointOrToTheDirection) {
  open();
  zeichnung.Layer = 17;
  cadindex.applicationType = APPLICATION_NORMAL;  // the help-line writer sets 5
  // A length other than zero is measured to both sides: (1, 2, 0) with direction (1, 0, 0) and 5
  // runs from x = 6 to x = -4. With length 0 the three direction values are taken as an end point
  // instead, so the second line goes from (1, 2, 0) to (1, 0, 0). In the third, 10 times (0, 0.6,
  // 0.8) gives (0, 6, 8) and its opposite.
  EXPECT_EQ(addnewhelpline(1, 2, 0, 1, 0, 0, 5), 1);
  EXPECT_EQ(addnewhelpline(1, 2, 0, 1, 0, 0, 0), 2);
  EXPECT_EQ(addnewhelpline(0, 0, 0, 0, 0.6f, 0.8f, 10), 3);

  FixtureDrawing expected;
  const std::string color = "LightGoldenrodYellow";  // fills the 20-byte field
  const FixtureIndexRecord r = record(APPLICATION_HELP_LINE, GEOMETRY_LINE, 0, 17);
  expected.add(talvo_test::lineImage(line(color, color, 3, 1, 1, 6, 2, 0, -4, 2, 0)), r);
  expected.add(talvo_test::lineImage(line(color, color, 3, 1, 1, 1, 2, 0, 1, 0, 0)), r);
  expected.add(talvo_test::lineImage(line(color, color, 3, 1, 1, 0, 6, 8, 0, -6, -8)), r);
  expectFiles(expected);
}

// A text is stored as a line record for its base line, with the settings and the text itself in
// the attribute. "\059" stands for character 59, the semicolon, so three characters are measured
// while the stored text keeps the escaped form.
TEST_F(EntityWriters, TextsBecomeLinesWithTheirSettings) {
  installFont();
  open();
  struct Case {
    const char* name;
    float direction[3];  // direction point
    float end[3];        // end of the base line
  };
  // The base line is as long as the laid-out box of the three decoded
  // characters at glyph scale 1 (font widths, a margin of (0.25 + 0.25) x
  // 256 on either side), times the reference scale 0.5.
  FontInfo* font = qm_LoadActualTTFfont("arialn");
  ASSERT_NE(font, nullptr);
  float pen = 0;
  for (char c : {'A', ';', 'B'})
    pen += static_cast<float>(qm_GetTTFfontCharwidth(font, qm_GetCharFromFont(font, c)));
  // The constants add up to 256, the two margins of 128, so the length is (character widths + 256)
  // x 0.5.
  const double length = (static_cast<double>(128.0f + pen + 1.0f) + 127.0) * 0.5;
  // The first direction point lies (3, 4, 0) from the insertion point, a distance of 5, which
  // gives the factors 0.6 and 0.8. The distance itself does not affect the length of the base
  // line.
  const Case cases[] = {
      {"slanted in plan",
       {4, 6, 3},
       {static_cast<float>(1 + length * 0.6), static_cast<float>(2 + length * 0.8), 3}},
      {"upright", {1, 2, 5}, {1, 2, static_cast<float>(3 + length)}},  // the end keeps the record's z
  };
  FixtureDrawing expected;
  std::int32_t n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Reset on each pass, so the text type in the expected record has to come from the writer.
    cadindex.applicationType = APPLICATION_NORMAL;
    const std::int32_t result =
        addnewtext("A\\059B", 1, 2, 3, c.direction[0], c.direction[1], c.direction[2], &n);
    // The fixture has not yet taken this text, so its count plus one is the number that the writer
    // must return, and also store through the pointer.
    EXPECT_EQ(result, expected.recordCount() + 1);
    EXPECT_EQ(n, result);
    char numbers[256];
    // The coordinates are expected with %g, that is with six significant digits, while the line
    // record holds them as full floats. The 100 after the alignment 129 is the truncated reference
    // scale.
    std::snprintf(numbers, sizeof numbers,
                  "tb4=256 0 0 0 0 0 0 0 1 2 3 %g %g %g 132 0.25 129 100 0 0 1.5 0 0 0 0 0 0;",
                  c.end[0], c.end[1], c.end[2]);
    const std::string attribute =
        std::string(numbers) + "t1=A\\059B;t2=;fnt=arialn;fc=black;fo=red;fa=white;";
    expected.add(talvo_test::lineImage(line("opaque", "opaque", 2, 0, 1, 1, 2, 3, c.end[0],
                                            c.end[1], c.end[2])),
                 record(APPLICATION_TEXT, GEOMETRY_LINE), attribute);
  }
  EXPECT_STREQ(pictext.text1, "A\\059B");  // as passed, not decoded
  EXPECT_EQ(pictext.lineDistance, 1.5f);
  EXPECT_EQ(pictext.areaOffset, 0.25f);
  EXPECT_EQ(pictext.scaleFactor, 100);
  expectFiles(expected);
}

TEST_F(EntityWriters, RefusedEntitiesWriteNothing) {
  installFont();
  open();
  cadindex.applicationType = APPLICATION_NORMAL;
  // One valid line comes first, so that the refusals are tested against a drawing with content,
  // and a wrong reset of the lengths to the empty state would show.
  ASSERT_EQ(functionaddnewline_lng(0, 0, 0, 1, 0, 0, kLayer, "black", "opaque", 1, 1, 1, ""), 1);
  const std::string longest(1278, 'x');
  const std::string tooLong(1279, 'x');
  struct Case {
    const char* name;
    // The lambdas capture nothing, which is what lets them convert to this plain function pointer.
    // The line and arc cases ignore the out pointer.
    std::int32_t (*write)(const std::string& attribute, std::int32_t* out);
    std::string argument;
    const char* message;  // in the trace; null when none is given
  };
  auto text = [](const std::string& value, std::int32_t* out) {
    return addnewtext(value.c_str(), 1, 1, 0, 2, 1, 0, out);
  };
  // 1278 characters is the longest attribute and 1279 is refused. The 1200 characters of the text
  // case would fit alone, but not with the settings stored beside them. A raw ";" or "=" is
  // refused because these characters separate the entries of the attribute. The last case shows
  // that the direction point need not be exactly equal: a distance of about 0.000005 is already
  // too small.
  const Case cases[] = {
      {"line attribute too long",
       [](const std::string& a, std::int32_t*) {
         return functionaddnewline_lng(0, 0, 0, 1, 0, 0, 1, "black", "opaque", 1, 1, 1, a.c_str());
       },
       tooLong, "Der Attributtext ist zu lang (1279 Zeichen)"},
      {"arc attribute too long",
       [](const std::string& a, std::int32_t*) {
         return addnewarc(0, 0, 0, 1, 360, 0, 0, 1, 1, 0, 0, 1, 1, "black", "opaque", 1, 1, 1,
                          a.c_str());
       },
       tooLong, "Der Attributtext ist zu lang (1279 Zeichen)"},
      {"text too long for its attribute", text, std::string(1200, 'y'), "Der Attributtext ist zu lang"},
      {"raw semicolon", text, "a;b", "Der Wert \"a;b\" enthält \";\" oder \"=\""},
      {"raw equals sign", text, "x=1", "Der Wert \"x=1\" enthält \";\" oder \"=\""},
      {"direction point on the insertion point",
       [](const std::string& value, std::int32_t* out) {
         return addnewtext(value.c_str(), 1, 1, 0, 1.000005f, 1, 0, out);
       },
       "Text", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::int32_t indexLength = talvosys.targetIndexLength;
    const std::int32_t dataLength = talvosys.targetDataLength;
    const std::size_t mark = talvo_test::traceMark();
    // 77 is no result the writer would give here, so finding it again proves that the caller's
    // variable was left alone.
    std::int32_t out = 77;
    EXPECT_EQ(c.write(c.argument, &out), 0);
    EXPECT_EQ(out, 77);
    EXPECT_EQ(talvosys.targetIndexLength, indexLength);
    EXPECT_EQ(talvosys.targetDataLength, dataLength);
    const std::string report = talvo_test::traceSince(mark);
    if (c.message != nullptr) {
      EXPECT_NE(report.find(c.message), std::string::npos) << report;
    }
  }
  // A value in the text settings is checked as well.
  talvo_test::fill(text_.Text_AreaColor, "wei=");
  std::int32_t out = 77;
  EXPECT_EQ(addnewtext("Text", 0, 0, 0, 1, 0, 0, &out), 0);
  EXPECT_EQ(out, 77);

  // The longest attribute text is still written in full.
  EXPECT_EQ(functionaddnewline_lng(0, 0, 0, 1, 0, 0, kLayer, "black", "opaque", 1, 1, 1,
                                   longest.c_str()),
            2);
  EXPECT_EQ(cadindex.attributeLength, 1278);
  // The first line takes 72 bytes, the second another 72 plus its 1278 attribute characters.
  // Together with record number 2, this shows that the refused calls used up neither space nor
  // numbers.
  EXPECT_EQ(talvosys.targetDataLength, 72 + 72 + 1278);
}

TEST_F(EntityWriters, TextWithoutAnyFontIsRefused) {
  fs::create_directories(talvo_test::qmDir("QM_USE") + "/fnt");  // no "arialn.ttf"
  open();
  std::int32_t out = 5;
  EXPECT_EQ(addnewtext("Text", 0, 0, 0, 1, 0, 0, &out), 0);
  EXPECT_EQ(out, 5);
  // These are the lengths of a drawing just opened: the index header alone and no data.
  EXPECT_EQ(talvosys.targetIndexLength, 55);
  EXPECT_EQ(talvosys.targetDataLength, 0);
}

TEST_F(EntityWriters, OnlyAppendsToTheCurrentDrawingMarkItModified) {
  open();
  killzieldatei(dir_.c_str(), "auszug");
  // From here on appends go to "auszug" while "plan" stays the current drawing. The target lengths
  // then move apart from indexLength and dataLength, and the modified mark stays at 0.
  openzieldatei(nullptr, dir_.c_str(), "auszug");
  cadindex.applicationType = APPLICATION_NORMAL;
  EXPECT_EQ(functionaddnewline_lng(0, 0, 0, 1, 0, 0, kLayer, "black", "opaque", 1, 1, 1, "a=1;"), 1);
  EXPECT_EQ(zeichnung.drawingModified, 0);
  EXPECT_EQ(talvosys.indexLength, 55);
  EXPECT_EQ(talvosys.dataLength, 0);
  EXPECT_EQ(talvosys.targetIndexLength, 78);
  closezieldatei();
  // Makes the current drawing the target again. The help line below gets number 1, since nothing
  // was added to "plan" in the meantime, and now sets the modified mark.
  cadfile2z();

  FixtureDrawing extract;
  extract.add(talvo_test::lineImage(line("black", "opaque", 1, 1, 1, 0, 0, 0, 1, 0, 0)),
              record(APPLICATION_NORMAL, GEOMETRY_LINE), "a=1;");
  expectSameBytes(readBytes(dir_ + "/auszug.iii"), extract.indexImage(), "auszug.iii");
  expectSameBytes(readBytes(dir_ + "/auszug.ddd"), extract.dataImage(), "auszug.ddd");

  EXPECT_EQ(addnewhelpline(0, 0, 0, 1, 0, 0, 1), 1);
  EXPECT_EQ(zeichnung.drawingModified, -1);
  EXPECT_EQ(talvosys.indexLength, 78);
}

TEST_F(EntityWriters, FailedPositioningEndsTheProgramNamingTheWriter) {
  open();
  struct Case {
    const char* name;
    void (*write)();
    const char* source;
  };
  const Case cases[] = {
      {"line",
       [] { functionaddnewline_lng(0, 0, 0, 1, 0, 0, 1, "black", "opaque", 1, 1, 1, ""); },
       "tlv4write_line"},
      {"arc",
       [] { addnewarc(0, 0, 0, 1, 360, 0, 0, 1, 1, 0, 0, 1, 1, "black", "opaque", 1, 1, 1, ""); },
       "tlv4write_arc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t mark = talvo_test::traceMark();
    // The failure ends the process with status 9, so it runs in a child. The broken length is set
    // there too, which leaves the parent's drawing usable for the next case.
    const talvo_test::ChildResult result = talvo_test::runInChild([&] {
      talvosys.targetDataLength = -10;  // a position before the start of the file
      c.write();
    });
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.status, 9);
    // The writer's name may appear in the output or in the trace file, so all are searched
    // together.
    const std::string report = result.out + result.err + talvo_test::traceSince(mark);
    EXPECT_NE(report.find(c.source), std::string::npos) << report;
  }
}

TEST_F(EntityWriters, IndexReadStandInTellsUsableRecords) {
  FixtureDrawing drawing;
  FixtureLine l;
  drawing.addLine(l);  // 1: usable
  FixtureIndexRecord erased;
  drawing.add(talvo_test::lineImage(l), erased);
  FixtureIndexRecord hidden;
  // Hidden and selected are both flags, but a hidden record counts as unusable while a selected
  // one is still read.
  hidden.flags = INDEX_HIDDEN;
  drawing.add(talvo_test::lineImage(l), hidden);
  FixtureIndexRecord selected;
  selected.flags = INDEX_SELECTED;
  selected.layer = 42;
  drawing.add(talvo_test::lineImage(l), selected);
  drawing.write(dir_, "lesen");
  // Record 2 erased: its data offset negated in the file.
  Bytes index = readBytes(dir_ + "/lesen.iii");
  talvo_test::putI32(index, talvo_test::fixtureRecordPosition(2),
                     -getI32(index, talvo_test::fixtureRecordPosition(2)));
  talvo_test::writeBytes(dir_ + "/lesen.iii", index);
  ASSERT_TRUE(opencadfile(nullptr, dir_.c_str(), "lesen"));

  const struct {
    long n;
    // -1 means that the record can be used and 0 that it cannot. The numbers 0, -1 and 5 lie
    // outside the four records and must be refused as well.
    short expected;
  } cases[] = {{1, -1}, {2, 0}, {3, 0}, {4, -1}, {0, 0}, {-1, 0}, {5, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.n);
    long n = c.n;
    EXPECT_EQ(functionreadindex_short(&n), c.expected);
  }
  // The loop ended on refused numbers, so record 4 is read again before checking that its fields
  // arrive in cadindex.
  long n = 4;
  ASSERT_EQ(functionreadindex_short(&n), -1);
  EXPECT_EQ(cadindex.layer, 42);
  EXPECT_EQ(cadindex.flags, INDEX_SELECTED);
}

}  // namespace
