// Tests of the solid, element and attribute writers: the bytes of complex
// and simple solids and the ">>s=" chains of their faces, open solids built
// between two surfaces, elements and replaced attribute texts, and the
// refusals that leave the drawing's files unchanged.
#include "drawing_fixture.h"
#include "drawing_test.h"
#include "talvo_test.h"

#include "drawing_files.h"
#include "drawing_records.h"
#include "entity_writers.h"
#include "qm_dim.h"
#include "qm_kernel_arrays.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_window_records.h"
#include "solid_writers.h"
#include "surface_writers.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

using talvo_test::Bytes;
using talvo_test::FixtureIndexRecord;
using talvo_test::getI16;
using talvo_test::getI32;
using talvo_test::getText;
using talvo_test::getU8;
using talvo_test::kLayer;
using talvo_test::parseIndexRecord;
using talvo_test::readBytes;

namespace {

// Each test runs writers on the open drawing, where record numbers simply follow the order of the
// calls, and then judges the bytes. While the drawing is open, only shared state such as
// talvosys.targetIndexLength and targetDataLength can be checked. record() and attributeOf() read
// the copies that closeAndLoad() takes, so they mean nothing before it has run.
class SolidWriters : public talvo_test::KernelArraysDrawingTest {
 protected:
  SolidWriters() : KernelArraysDrawingTest(0, kLayer) {}

  void SetUp() override {
    // A fatal failure inside the base SetUp() only returns from that function, so this check is
    // what keeps open() from running on a half-prepared fixture.
    ASSERT_NO_FATAL_FAILURE(KernelArraysDrawingTest::SetUp());
    open();
  }

  // Appends a line entity (record numbers follow the calls).
  static long addLine(float x, const char* attribute = "") {
    // cadindex is shared state that the calls before may have changed. The tests later compare
    // lines no solid has taken with APPLICATION_NORMAL, so it is set anew for each line.
    cadindex.applicationType = APPLICATION_NORMAL;
    return functionaddnewline_lng(x, 0, 0, x + 1, 0, 0, kLayer, "black", "opaque", 1, 1, 1,
                                  attribute);
  }

  // Appends a closed polygon of `corners` points at height z as a surface
  // of application type 1 on layer `layer`.
  static long addPolygon(const std::vector<std::pair<float, float>>& corners, float z,
                         std::uint8_t layer) {
    const int count = static_cast<int>(corners.size());
    for (int i = 0; i < count; ++i) {
      // The work points and lines count from 1, the corners from 0.
      workPoint(i + 1) = ModelPoint{corners[i].first, corners[i].second, z};
      WorkLine line{};
      line.startPoint = static_cast<std::int16_t>(i + 1);
      line.endPoint = static_cast<std::int16_t>(i + 1 < count ? i + 2 : 1);
      std::strcpy(line.color, "blue");
      std::strcpy(line.secondColor, "grey");
      line.opacity = 100;
      line.pen = 2;
      line.width = 1;
      // Each line gets a line type equal to its number, so that a test can tell from a stored
      // vertex which line its look came from.
      line.lineType = static_cast<std::uint8_t>(i + 1);
      workLine(i + 1) = line;
    }
    talvosys.pointRangeStart = 1;
    talvosys.pointRangeEnd = static_cast<std::int16_t>(count);
    talvosys.lineRangeStart = 1;
    talvosys.lineRangeEnd = static_cast<std::int16_t>(count);
    // The surface takes its layer from the shared zeichnung.Layer, so the caller's value is put
    // back afterwards; otherwise later entities would land on the polygon's layer.
    const std::uint8_t callerLayer = zeichnung.Layer;
    zeichnung.Layer = layer;
    const long n = functionaddnewsurf_lng(APPLICATION_NORMAL, 1, 255, nullptr, &linep_ad, linep,
                                          &koor_ad, koor);
    zeichnung.Layer = callerLayer;
    return n;
  }

  // Closes the drawing and loads its two files.
  void closeAndLoad() {
    // The close comes first, because appended records can still wait in memory pages until they
    // are written back.
    closecadfile();
    index_ = readBytes(dir_ + "/plan.iii");
    data_ = readBytes(dir_ + "/plan.ddd");
  }

  // Record numbers count from 1.
  FixtureIndexRecord record(long n) const { return parseIndexRecord(index_, n); }

  std::string attributeOf(long n) const {
    const FixtureIndexRecord r = record(n);
    return std::string(data_.begin() + r.attributeOffset,
                       data_.begin() + r.attributeOffset + r.attributeLength);
  }

  Bytes index_, data_;
};

TEST_F(SolidWriters, ComplexSolidChainsItsFaces) {
  // Nine lines go first so that the faces get the numbers 10 to 12 and the solid 13. References
  // are stored as record number plus 3, and these numbers keep the two apart.
  for (int i = 1; i <= 9; ++i) addLine(static_cast<float>(i));
  ASSERT_EQ(addLine(10), 10);
  // The three faces cover the cases of an old attribute: none at all, a text with trailing blanks,
  // and a text that already holds a chain.
  ASSERT_EQ(addLine(11, "ab=1;  "), 11);
  ASSERT_EQ(addLine(12, ">>s=1 2 3; ha=4;"), 12);
  const std::int32_t faces[] = {10, 11, 12};
  // The bounds run from 1 to 3, matching the three faces; a descriptor for two faces ends at 2.
  ArrayDescriptor descriptor{1, sizeof(std::int32_t), {0, 1}, {0, 3}, "faces"};

  EXPECT_EQ(functionaddnewksolid_lng(nullptr, &descriptor, faces, 3, "n", 4, "k=1;"), 13);
  closeAndLoad();

  const FixtureIndexRecord solid = record(13);
  EXPECT_EQ(solid.geometryKind, GEOMETRY_COMPLEX_SOLID);
  EXPECT_EQ(solid.dataLength, 18u);
  EXPECT_EQ(solid.applicationType, 4);
  EXPECT_EQ(solid.flags, 0);
  EXPECT_EQ(solid.layer, kLayer);
  EXPECT_EQ(getU8(data_, solid.dataOffset), 'n');
  EXPECT_EQ(getI16(data_, solid.dataOffset + 8), 3);
  // The first face, 10, plus 3. The four bytes after it, where a simple solid refers to its second
  // surface, stay 0.
  EXPECT_EQ(getI32(data_, solid.dataOffset + 10), 13);
  EXPECT_EQ(getI32(data_, solid.dataOffset + 14), 0);
  EXPECT_EQ(attributeOf(13), "k=1;");

  // A chain names the previous face, the next face and the solid, each plus 3, with 0 at either
  // end. Face 11 thus holds 13 (10), 15 (12) and 16 (13). The chain goes behind an existing text
  // once its trailing blanks are cut, while an old chain is replaced where it stands and the rest
  // is kept.
  const std::pair<long, std::string> chains[] = {
      {10, ">>s=0 14 16;"}, {11, "ab=1;>>s=13 15 16;"}, {12, ">>s=14 0 16; ha=4;"}};
  for (const auto& [face, text] : chains) {
    SCOPED_TRACE(face);
    EXPECT_EQ(record(face).applicationType, APPLICATION_WALL_LINE);
    EXPECT_EQ(attributeOf(face), text);
  }
}

TEST_F(SolidWriters, ComplexSolidWithAnUnreadableFaceWritesNothing) {
  addLine(1);
  addLine(2);
  long erased = addLine(3);
  eraseindex(&erased);
  // Record 9 does not exist, 3 is erased and 0 is no record number. In the first two sets a
  // readable face precedes the bad one, so a writer that changed faces as it went would be caught.
  const std::int32_t faceSets[][2] = {{1, 9}, {2, 3}, {0, 1}};
  ArrayDescriptor descriptor{1, sizeof(std::int32_t), {0, 1}, {0, 2}, "faces"};
  const std::int32_t indexLength = talvosys.targetIndexLength;
  const std::int32_t dataLength = talvosys.targetDataLength;
  for (const auto& faces : faceSets) {
    SCOPED_TRACE(faces[1]);
    EXPECT_EQ(functionaddnewksolid_lng(nullptr, &descriptor, faces, 2, "p", 1, ""), 0);
    EXPECT_EQ(talvosys.targetIndexLength, indexLength);
    EXPECT_EQ(talvosys.targetDataLength, dataLength);
  }
  closeAndLoad();
  // Unchanged lengths would not show a record rewritten in place, so face 1, which is in two of
  // the refused sets, is checked itself.
  EXPECT_EQ(record(1).applicationType, APPLICATION_NORMAL);
  EXPECT_EQ(record(1).attributeLength, 0);
  EXPECT_NE(traced().find("kann nicht gelesen werden"), std::string::npos);
}

TEST_F(SolidWriters, SimpleSolidReferencesBothSurfaces) {
  for (int i = 1; i <= 7; ++i) addLine(static_cast<float>(i));
  // The start value -5 shows that a refusal really sets the number to 0.
  long surface1 = 4, surface2 = 7, missing = 99, solid = -5;

  addnewsolid(&surface1, &missing, "p", 22, "", &solid);
  EXPECT_EQ(solid, 0);
  // The index still ends where record 8 would begin, so the refusal used up no number and the next
  // solid gets 8.
  EXPECT_EQ(talvosys.targetIndexLength, static_cast<std::int32_t>(indexRecordPosition(8)));
  EXPECT_NE(traced().find("cant read 2.surface 99"), std::string::npos);

  addnewsolid(&surface1, &surface2, "x", 22, "", &solid);
  EXPECT_EQ(solid, 8);
  closeAndLoad();
  const FixtureIndexRecord r = record(8);
  EXPECT_EQ(r.geometryKind, GEOMETRY_SOLID);
  EXPECT_EQ(r.dataLength, 18u);
  EXPECT_EQ(r.applicationType, 22);
  EXPECT_EQ(getU8(data_, r.dataOffset), 'x');
  // This range includes the two bytes at offset 8, where a complex solid keeps its face count.
  for (int i = 1; i <= 9; ++i) EXPECT_EQ(getU8(data_, r.dataOffset + i), 0) << i;
  // Surfaces 4 and 7, each plus 3.
  EXPECT_EQ(getI32(data_, r.dataOffset + 10), 7);
  EXPECT_EQ(getI32(data_, r.dataOffset + 14), 10);
  EXPECT_EQ(record(4).applicationType, 22);
  EXPECT_EQ(record(7).applicationType, 22);
  EXPECT_EQ(record(5).applicationType, APPLICATION_NORMAL);
}

const std::vector<std::pair<float, float>> kSquare = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};

TEST_F(SolidWriters, OpenSolidBuildsSideFacesAndErasesTheCaps) {
  long bottom = addPolygon(kSquare, 0, 5);
  long top = addPolygon(kSquare, 3, 5);
  ASSERT_EQ(bottom, 1);
  ASSERT_EQ(top, 2);
  addnewopensolid(nullptr, &bottom, &top, "o=1;");
  EXPECT_EQ(zeichnung.Layer, kLayer);
  closeAndLoad();

  // Erasing makes the data offset negative but leaves the record in place, so the numbers do not
  // shift and the side faces are 3 to 6.
  EXPECT_LT(record(1).dataOffset, 0);
  EXPECT_LT(record(2).dataOffset, 0);
  for (long face = 3; face <= 6; ++face) {
    SCOPED_TRACE(face);
    const FixtureIndexRecord r = record(face);
    EXPECT_EQ(r.geometryKind, GEOMETRY_SURFACE);
    // 47 bytes followed by five vertices of 36 bytes: 47 + 5 * 36 = 227. The fifth vertex repeats
    // the first to close the face.
    EXPECT_EQ(r.dataLength, 227u);
    EXPECT_EQ(r.applicationType, APPLICATION_WALL_LINE);
    EXPECT_EQ(r.flags, 1);
    EXPECT_EQ(r.layer, 5);
    EXPECT_EQ(getI16(data_, r.dataOffset + 44), 5);
    // Line k of the bottom, up to the top and back: (x0, y0, 0) (x1, y1, 0)
    // (x1, y1, 3) (x0, y0, 3) (x0, y0, 0); vertex 2 carries line k's look.
    const auto& [x0, y0] = kSquare[face - 3];
    // The remainder closes the ring: face 6 runs from corner 3 to corner (6 - 2) % 4 = 0.
    const auto& [x1, y1] = kSquare[(face - 2) % 4];
    const float expected[5][3] = {{x0, y0, 0}, {x1, y1, 0}, {x1, y1, 3}, {x0, y0, 3}, {x0, y0, 0}};
    for (int v = 0; v < 5; ++v) {
      const std::size_t at = static_cast<std::size_t>(r.dataOffset) + 47 + 36 * v;
      EXPECT_EQ(talvo_test::getF32(data_, at + 24), expected[v][0]) << v;
      EXPECT_EQ(talvo_test::getF32(data_, at + 28), expected[v][1]) << v;
      EXPECT_EQ(talvo_test::getF32(data_, at + 32), expected[v][2]) << v;
    }
    // The line type addPolygon() gave the bottom line: 1 for face 3, up to 4 for face 6.
    EXPECT_EQ(getU8(data_, r.dataOffset + 47 + 36 + 20), face - 2);
  }
  // Face 3 has no predecessor, its next face 4 is stored as 7 and the solid 7 as 10; face 6 ends
  // the chain with 0.
  EXPECT_EQ(attributeOf(3), ">>s=0 7 10;");
  EXPECT_EQ(attributeOf(6), ">>s=8 0 10;");
  const FixtureIndexRecord solid = record(7);
  EXPECT_EQ(solid.geometryKind, GEOMETRY_COMPLEX_SOLID);
  EXPECT_EQ(solid.applicationType, APPLICATION_NORMAL);
  EXPECT_EQ(getU8(data_, solid.dataOffset), 'p');
  EXPECT_EQ(getI16(data_, solid.dataOffset + 8), 4);
  EXPECT_EQ(getI32(data_, solid.dataOffset + 10), 6);
  EXPECT_EQ(attributeOf(7), "o=1;");
}

TEST_F(SolidWriters, OpenSolidOverASmallerSecondSurfaceBuildsNothing) {
  long square = addPolygon(kSquare, 0, kLayer);
  // Each edge of the first surface needs a partner in the second, and the fourth edge of the
  // square has none here.
  long triangle = addPolygon({{0, 0}, {1, 0}, {0, 1}}, 3, kLayer);
  const std::int32_t indexLength = talvosys.targetIndexLength;
  const std::int32_t dataLength = talvosys.targetDataLength;
  addnewopensolid(nullptr, &square, &triangle, "");
  EXPECT_EQ(talvosys.targetIndexLength, indexLength);
  EXPECT_EQ(talvosys.targetDataLength, dataLength);
  EXPECT_NE(traced().find("Die Fläche 1 hat 4 Kanten, die Fläche 2 nur 3"), std::string::npos);
  closeAndLoad();
  // Positive offsets show that the refusal did not erase the two surfaces either.
  EXPECT_GT(record(1).dataOffset, 0);
  EXPECT_GT(record(2).dataOffset, 0);
}

TEST_F(SolidWriters, ElementNamesItsDrawing) {
  struct Case {
    std::uint8_t useFull;
    std::uint8_t flagsBefore;
    std::uint8_t flagsAfter;
  };
  // The setting decides the lowest flag bit alone: 0 sets it (0x00 becomes 0x01), 1 clears it
  // (0x03 becomes 0x02), and the second bit stays as it was.
  const Case cases[] = {{0, 0x00, 0x01}, {1, 0x03, 0x02}};
  PlacementMatrix placement{};
  for (int i = 0; i < 16; ++i) placement.values[i] = static_cast<float>(i) + 0.5f;
  zeichnung.LineType = 3;
  zeichnung.Line_Pen = 4;
  zeichnung.Line_Width = 2;
  std::strcpy(element.color, "green");
  long numbers[2] = {};
  for (int i = 0; i < 2; ++i) {
    zeichnung.Flag_UseFullElements = cases[i].useFull;
    element.flags = cases[i].flagsBefore;
    // The blanks around folder and name are cut before they go into the attribute text.
    addnewelement("  /lib/moebel ", " tisch ", &placement, "ab=1;", &numbers[i]);
  }
  EXPECT_EQ(numbers[0], 1);
  EXPECT_EQ(numbers[1], 2);
  closeAndLoad();
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const FixtureIndexRecord r = record(numbers[i]);
    EXPECT_EQ(r.geometryKind, GEOMETRY_ELEMENT);
    EXPECT_EQ(r.dataLength, 116u);
    EXPECT_EQ(r.applicationType, APPLICATION_NORMAL);
    EXPECT_EQ(r.flags, 0);
    EXPECT_EQ(getText(data_, r.dataOffset, 20), "green");
    EXPECT_EQ(getU8(data_, r.dataOffset + 40), 3);
    EXPECT_EQ(getU8(data_, r.dataOffset + 41), 4);
    EXPECT_EQ(getU8(data_, r.dataOffset + 42), 2);
    EXPECT_EQ(getU8(data_, r.dataOffset + 43), cases[i].flagsAfter);
    // The last of the 16 matrix values: 15 * 4 = 60 bytes into the matrix, holding 15 + 0.5.
    EXPECT_EQ(talvo_test::getF32(data_, r.dataOffset + 52 + 60), 15.5f);
    EXPECT_EQ(r.attributeOffset, r.dataOffset + 116);
    EXPECT_EQ(attributeOf(numbers[i]), "pfad=/lib/moebel; file=tisch; ab=1;");
  }
}

TEST_F(SolidWriters, RefusedElementsWriteNothing) {
  PlacementMatrix placement{};
  const std::string tooLong(1270, 'x');
  // A ";" or "=" in the folder or name would break up the "pfad=...; file=...;" text. In the third
  // case the 1270 characters come on top of the 23 of "pfad=/lib; file=tisch; ".
  const char* cases[][3] = {{"/lib;x", "tisch", ""}, {"/lib", "a=b", ""},
                            {"/lib", "tisch", tooLong.c_str()}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c[1]);
    long number = -1;
    addnewelement(c[0], c[1], &placement, c[2], &number);
    EXPECT_EQ(number, 0);
    // 55 bytes are the index header alone, so no record was added.
    EXPECT_EQ(talvosys.targetIndexLength, 55);
    EXPECT_EQ(talvosys.targetDataLength, 0);
  }
  EXPECT_NE(traced().find("enthält \";\" oder \"=\""), std::string::npos);
  EXPECT_NE(traced().find("zu lang"), std::string::npos);
}

TEST_F(SolidWriters, AttributeReplacementAppendsTheTrimmedText) {
  for (int i = 1; i <= 5; ++i) addLine(static_cast<float>(i), "alt=1;");
  const std::int32_t dataLength = talvosys.targetDataLength;
  long five = 5;
  EXPECT_EQ(addnewattribut(nullptr, &five, " ab=1 ;"), -1);
  // Without the leading blank the text has 6 characters, and one unused byte goes before it, which
  // makes 7. The blank before the ";" stays, and the old text is not overwritten, since the new
  // one is appended.
  EXPECT_EQ(talvosys.targetDataLength, dataLength + 7);

  // Refusals and the empty text leave the files as they are.
  long zero = 0, missing = 42;
  const std::string tooLong(1279, 'x');
  EXPECT_EQ(addnewattribut(nullptr, &zero, "x=1;"), 0);
  EXPECT_EQ(addnewattribut(nullptr, &missing, "x=1;"), 0);
  EXPECT_EQ(addnewattribut(nullptr, &five, tooLong.c_str()), 0);
  // The nines show that the empty text clears these two fields in cadindex. The stored record is
  // not touched: record 5 still has "ab=1 ;" after the close.
  cadindex.attributeOffset = 9;
  cadindex.attributeLength = 9;
  EXPECT_EQ(addnewattribut(nullptr, &five, "   "), -1);
  EXPECT_EQ(cadindex.attributeOffset, 0);
  EXPECT_EQ(cadindex.attributeLength, 0);
  EXPECT_EQ(talvosys.targetDataLength, dataLength + 7);
  EXPECT_NE(traced().find("Interner Fehler in Funktion addnewattribut. Der Z-Index 42 kann nicht "
                          "gelesen werden. (Attribut x=1;)"),
            std::string::npos);

  closeAndLoad();
  const FixtureIndexRecord r = record(5);
  EXPECT_EQ(r.attributeOffset, dataLength + 1);
  EXPECT_EQ(r.attributeLength, 6);
  EXPECT_EQ(static_cast<std::int32_t>(data_.size()), dataLength + 7);
  EXPECT_EQ(attributeOf(5), "ab=1 ;");
  EXPECT_EQ(attributeOf(4), "alt=1;");
}

}  // namespace
