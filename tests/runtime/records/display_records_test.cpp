// Tests of the display-list and pick-record codecs: hand-written byte images
// of every record, exact sizes, zeros between fields, refused short buffers,
// and the surface record's memory links that never come from a file.
#include "record_codec_test.h"
#include "talvo_test.h"

#include "qm_display_records.h"
#include "qm_parameters.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

using talvo_test::Bytes;
using talvo_test::expectCodec;
using talvo_test::expectEncodes;
using talvo_test::expectRefusesShortBuffers;
using talvo_test::fill;
using talvo_test::firstDifference;
using talvo_test::Golden;

// Fills a 20-byte colour field to its last byte. The next field starts right behind it, so a codec
// that reserved room for a terminator would lose the T.
const std::string kFullName = "ABCDEFGHIJKLMNOPQRST";  // 20 characters, no NUL

TEST(DisplayRecordCodecs, EntryIndexAndPickRecordImages) {
  {
    SCOPED_TRACE("DisplayListHeader");
    // Ten different 4-byte floats fill the 40 bytes without a gap, so two swapped fields change
    // the image.
    const DisplayListHeader header{1.0f, 2.0f, -1.0f, 10000.0f, -10000.0f, 0.5f,
                                   -2.0f, 3.0f, 4.0f, 1.5f};
    expectCodec(header, Golden(40)
                            .f32(0, 1.0f).f32(4, 2.0f)
                            .f32(8, -1.0f).f32(12, 10000.0f)
                            .f32(16, -10000.0f).f32(20, 0.5f)
                            .f32(24, -2.0f).f32(28, 3.0f)
                            .f32(32, 4.0f).f32(36, 1.5f)
                            .bytes);
  }
  {
    SCOPED_TRACE("DisplayIndexRecord: an erased text line of an element");
    DisplayIndexRecord entry{};
    entry.geometryKind = 4;
    entry.applicationType = 7;
    // A value above 127 shows that the byte is read back unsigned; a signed reading would turn 200
    // into -56.
    entry.drawOrder = 200;
    entry.sign = 1;
    entry.displayKind = DISPLAY_KIND_TEXT;
    entry.flags = 0xC0;
    entry.layer = 3;
    entry.cutMarker = 9;
    // Four different bytes make a wrong byte order visible, and the negative record number that
    // follows checks the sign of a 32-bit field.
    entry.modelIndex = 0x01020304;
    entry.record = -5;
    entry.attributeOffset = 1776;
    entry.attributeLength = 71;
    entry.planSymbol = 1;
    entry.openingCut = 1;
    expectCodec(entry, Golden(24)
                           .u8(0, 4).u8(1, 7).u8(2, 200).u8(3, 1)
                           .u8(4, 2).u8(5, 0xC0).u8(6, 3).u8(7, 9)
                           .i32(8, 0x01020304).i32(12, -5)
                           .i32(16, 1776).i16(20, 71).u8(22, 1).u8(23, 1)
                           .bytes);
  }
  {
    SCOPED_TRACE("PickRecord");
    PickRecord pick{};
    pick.x1 = 10;
    pick.y1 = -2;
    pick.x2 = 300;
    pick.y2 = 0x1234;
    pick.pickMark = 1;
    pick.entryFlags = 0x80;
    // The flag and the application number share one byte: the image holds 0x85, which is 0x80 for
    // PICK_CATCHABLE plus 5. The byte behind it, at offset 11, belongs to no field, because the
    // entry number starts at 12.
    pick.application = PICK_CATCHABLE | 5;
    pick.entry = 70000;
    pick.segmentTag = 3;
    expectCodec(pick, Golden(20)
                          .i16(0, 10).i16(2, -2).i16(4, 300).i16(6, 0x1234)
                          .u8(8, 1).u8(9, 0x80).u8(10, 0x85).i32(12, 70000)
                          .i16(16, 3)
                          .bytes);
  }
}

TEST(DisplayRecordCodecs, LineEdgeAndTextRecordImages) {
  {
    SCOPED_TRACE("DisplayLineRecord: last chord of an arc dimension");
    DisplayLineRecord line{};
    fill(line.colorName, "red");
    line.colorPixel = 0xFF0000;
    fill(line.secondColorName, kFullName);
    line.opacity = 100;
    line.pen = 255;
    line.width = 2;
    line.lineType = 1;
    // Stored in a single byte, so -1 appears as 0xFF at offset 54 and must come back as -1.
    line.chordMarker = -1;
    line.endSymbol = 10;
    line.symbolSize = 0.5f;
    line.workLine = 7;
    line.x1 = 1.0f, line.y1 = 2.0f, line.z1 = -1.0f;
    line.x2 = 10000.0f, line.y2 = -10000.0f, line.z2 = 0.5f;
    // Text positions are byte offsets, not record numbers. With text records of 1776 bytes, 2 *
    // 1776 = 3552 is the start of the third one.
    line.textPosition = 2 * 1776;
    expectCodec(line, Golden(96)
                          .text(0, "red")
                          .u32(20, 0x00FF0000)
                          .text(24, kFullName)
                          .u8(48, 100)
                          .u8(51, 255).u8(52, 2).u8(53, 1).u8(54, 0xFF)
                          .u8(57, 10)
                          .f32(60, 0.5f).i16(64, 7)
                          .f32(68, 1.0f).f32(72, 2.0f)
                          .f32(76, -1.0f).f32(80, 10000.0f)
                          .f32(84, -10000.0f).f32(88, 0.5f)
                          .i32(92, 2 * 1776)
                          .bytes);
  }
  {
    SCOPED_TRACE("DisplaySurfaceEdge: a bridge point");
    DisplaySurfaceEdge edge{};
    fill(edge.colorName, kFullName);
    edge.colorPixel = 0x01020304;
    edge.pen = 3;
    edge.width = 2;
    // The spare byte is carried through like a real field, at offset 26, whereas the gaps at 28 to
    // 31 and 44 to 55 belong to no field and stay zero.
    edge.spare = 9;
    edge.lineType = 16;
    edge.x = -1.0f, edge.y = 10000.0f, edge.z = 0.5f;
    edge.notDrawn = 1;
    expectCodec(edge, Golden(60)
                          .text(0, kFullName)
                          .u32(20, 0x01020304).u8(24, 3).u8(25, 2).u8(26, 9).u8(27, 16)
                          .f32(32, -1.0f).f32(36, 10000.0f)
                          .f32(40, 0.5f)
                          .u8(56, 1)
                          .bytes);
  }
  {
    SCOPED_TRACE("TextRecord: every text field filled to full width");
    // The strings are exactly as long as their fields. The first runs from 176 to 1455 with its
    // length at 1456, the second from 1458 to 1489 with its length at 1490, and the font name from
    // 1492 to 1746, leaving one unused byte before the float at 1748.
    const std::string text1(1280, 'x');
    const std::string text2(32, 'y');
    const std::string font(255, 'f');
    TextRecord text{};
    text.kind = 4;
    fill(text.outlineColorName, kFullName);
    text.outlineColorPixel = 1;
    fill(text.textColorName, "black");
    text.textColorPixel = 2;
    fill(text.areaColorName, "white");
    text.areaColorPixel = 3;
    text.placementFlag = -1;
    // Setting single components pins down where each triple starts: element 1 of the second
    // reference point at 120 puts its start at 116, directly behind the first point's last float
    // at 112.
    text.reference1[0] = 1.0f, text.reference1[2] = -1.0f;
    text.reference2[1] = 2.0f;
    text.text1Position[0] = 0.5f;
    text.text2Position[2] = 3.0f;
    text.height = 4.0f;
    text.areaMode = 132;
    text.areaOffset = 1.5f;
    text.alignment = 149;
    text.scaleFactor = 100;
    text.dimensionValue = -2.0f;
    text.generation3Value = 10000.0f;
    fill(text.text1, text1);
    text.text1Length = 1280;
    fill(text.text2, text2);
    text.text2Length = 32;
    fill(text.fontName, font);
    text.lineDistance = 2.0f;
    // First and last of six floats: 1752 + 5 * 4 = 1772, which ends exactly at the record size of
    // 1776.
    text.generation4Values[0] = 1.0f, text.generation4Values[5] = -1.0f;
    expectCodec(text, Golden(1776)
                          .i16(0, 4)
                          .text(2, kFullName)
                          .u32(24, 1)
                          .text(28, "black")
                          .u32(48, 2)
                          .text(52, "white")
                          .u32(72, 3)
                          .i16(78, -1)
                          .f32(104, 1.0f)
                          .f32(112, -1.0f)
                          .f32(120, 2.0f)
                          .f32(128, 0.5f)
                          .f32(148, 3.0f)
                          .f32(152, 4.0f).i16(156, 132)
                          .f32(160, 1.5f).i16(164, 149).i16(166, 100)
                          .f32(168, -2.0f).f32(172, 10000.0f)
                          .text(176, text1)
                          .i16(1456, 1280)
                          .text(1458, text2)
                          .i16(1490, 32)
                          .text(1492, font)
                          .f32(1748, 2.0f).f32(1752, 1.0f)
                          .f32(1772, -1.0f)
                          .bytes);
  }
}

// A surface with memory links and an edge descriptor as the kernel arrays set them.
DisplaySurfaceRecord sampleSurface(DisplaySurfaceEdge* edges, HatchParameters* parameters) {
  DisplaySurfaceRecord surface{};
  fill(surface.fillColorName, "green");
  surface.fillColorPixel = 0x00FF00;
  surface.opacity = 50;
  surface.textPosition = 1776;
  surface.a = 1.0, surface.b = -1.0, surface.c = 0.5, surface.d = 2.0;
  surface.boxMinX = -2.0f, surface.boxMinY = 1.0f, surface.boxMaxX = 3.0f, surface.boxMaxY = 4.0f;
  // A byte offset into the stored edges: at 60 bytes an edge, 120 skips two of them.
  surface.edgeOffset = 120;
  // Descriptor bounds count dimensions from 1, so lower[1] and upper[1] describe the first and
  // here sole dimension.
  surface.edges_ad.dimensions = 1;
  surface.edges_ad.elementSize = static_cast<int>(sizeof(DisplaySurfaceEdge));
  surface.edges_ad.lower[1] = 0;
  surface.edges_ad.upper[1] = 32000;
  surface.edges_ad.name = "picsurf";
  surface.edgeCount = 4;
  // Both pointers are borrowed. The caller's edges and parameter block must outlive the returned
  // record and its copies.
  surface.edges = edges;
  surface.parameters = parameters;
  return surface;
}

TEST(DisplayRecordCodecs, SurfaceRecordImageKeepsMemoryLinks) {
  DisplaySurfaceEdge edges[4]{};
  HatchParameters parameters{};
  const DisplaySurfaceRecord surface = sampleSurface(edges, &parameters);
  // The descriptor stores the element size in memory, not the 60 bytes of an edge in the file, so
  // the expected value has to come from sizeof of the running build.
  const auto edgeSize = static_cast<std::int32_t>(sizeof(DisplaySurfaceEdge));
  // Links at 164 and 168 stay zero although both pointers are set.
  const Bytes golden = Golden(172)
                           .text(0, "green")
                           .u32(20, 0x0000FF00).u8(24, 50)
                           .u32(32, 1776)
                           .f64(36, 1.0).f64(44, -1.0)
                           .f64(52, 0.5).f64(60, 2.0)
                           .f32(68, -2.0f).f32(72, 1.0f)
                           .f32(76, 3.0f).f32(80, 4.0f)
                           .u32(84, 120)
                           .i32(88, 1).i32(92, edgeSize)
                           .i32(132, 32000)
                           .u32(160, 4)
                           .bytes;
  // Encoding is checked on its own, because decoding does not bring back every byte of this image:
  // it leaves the links and the descriptor as they are in memory.
  expectEncodes(surface, golden);
  expectRefusesShortBuffers(surface, golden.size());

  // A file image with junk in the link and descriptor bytes: the file
  // fields are taken, the links and the descriptor keep their memory values.
  Bytes file = golden;
  // Bytes 88 to 159 are the descriptor and 164 to 171 the two links. The edge count between them,
  // at 160, keeps its value of 4 and must still be read.
  for (std::size_t i = 88; i < 160; ++i) file[i] = 0x7F;
  for (std::size_t i = 164; i < 172; ++i) file[i] = 0xAB;
  DisplaySurfaceEdge otherEdges[2]{};
  HatchParameters otherParameters{};
  // The target starts with links of its own, different from those of the encoded surface, so the
  // checks can tell kept pointers from copied ones.
  DisplaySurfaceRecord decoded = sampleSurface(otherEdges, &otherParameters);
  // Clear the fields that the file supplies; otherwise the values set by sampleSurface would pass
  // for decoded ones.
  std::memset(decoded.fillColorName, 0, sizeof decoded.fillColorName);
  decoded.a = decoded.b = decoded.c = decoded.d = 0.0;
  decoded.edgeCount = 0;
  // 31 differs both from the junk bytes and from the 32000 of the encoded surface, so finding it
  // afterwards proves that the descriptor was left alone.
  decoded.edges_ad.upper[1] = 31;
  ASSERT_TRUE(decodeRecord(std::span<const std::uint8_t>(file), decoded));
  EXPECT_EQ(decoded.edges, otherEdges);
  EXPECT_EQ(decoded.parameters, &otherParameters);
  EXPECT_EQ(decoded.edges_ad.upper[1], 31);
  EXPECT_STREQ(decoded.edges_ad.name, "picsurf");
  EXPECT_EQ(std::string(decoded.fillColorName), "green");
  EXPECT_EQ(decoded.b, -1.0);
  EXPECT_EQ(decoded.edgeCount, 4u);
  // Encoding does write the descriptor, so the upper bound of 31 would show up at offset 132. With
  // the first surface's descriptor put back, the image must match byte for byte, although the
  // links now point elsewhere.
  decoded.edges_ad = surface.edges_ad;
  Bytes again(172);
  ASSERT_TRUE(encodeRecord(decoded, std::span<std::uint8_t>(again)));
  EXPECT_EQ(firstDifference(again, golden), "");
}

TEST(DisplayRecordCodecs, SurfaceSlotCarriesTheParameterBlock) {
  // The offsets below rest on this size: 172 bytes of record followed by 1380 bytes of parameters.
  ASSERT_EQ(kDisplaySurfaceSlotSize, 1552u);
  // A parameter block with content, in its canonical image.
  Bytes pattern(kDisplaySurfaceParameterSize);
  // Since 7 is odd, the byte values repeat only after 256 steps, so a field read from a nearby
  // offset gets a different value.
  for (std::size_t i = 0; i < pattern.size(); ++i) pattern[i] = static_cast<std::uint8_t>(i * 7 + 1);
  HatchParameters parameters{};
  // Decode and encode once to get the image the codec itself produces. The raw pattern also fills
  // bytes between fields, which encoding sets to zero, so it cannot serve as the expected block.
  ASSERT_TRUE(decodeRecord(std::span<const std::uint8_t>(pattern), parameters));
  Bytes block(kDisplaySurfaceParameterSize);
  ASSERT_TRUE(encodeRecord(parameters, std::span<std::uint8_t>(block)));
  // An all-zero block would make the comparisons below pass even if the parameters were never
  // copied.
  ASSERT_NE(firstDifference(block, Bytes(block.size(), 0)), "");

  DisplaySurfaceEdge edges[4]{};
  const DisplaySurfaceRecord surface = sampleSurface(edges, &parameters);
  Bytes record(kDisplaySurfaceRecordSize);
  ASSERT_TRUE(encodeRecord(surface, std::span<std::uint8_t>(record)));

  // Four bytes more than needed, filled with a marker: the first byte behind the slot must still
  // be 0xEE after encoding.
  Bytes slot(kDisplaySurfaceSlotSize + 4, 0xEE);
  ASSERT_TRUE(encodeDisplaySurfaceSlot(surface, std::span<std::uint8_t>(slot)));
  EXPECT_EQ(firstDifference(Bytes(slot.begin(), slot.begin() + 172), record), "");
  EXPECT_EQ(firstDifference(Bytes(slot.begin() + 172, slot.begin() + 1552), block), "");
  EXPECT_EQ(slot[1552], 0xEE);

  // Reading fills the block behind the record's own pointer.
  HatchParameters target{};
  DisplaySurfaceRecord decoded = sampleSurface(edges, &target);
  ASSERT_TRUE(decodeDisplaySurfaceSlot(std::span<const std::uint8_t>(slot), decoded));
  EXPECT_EQ(decoded.parameters, &target);
  // The blocks are compared by their encoded images, since padding bytes inside the structs need
  // not be equal.
  Bytes targetImage(kDisplaySurfaceParameterSize);
  ASSERT_TRUE(encodeRecord(target, std::span<std::uint8_t>(targetImage)));
  EXPECT_EQ(firstDifference(targetImage, block), "");

  // Without a block in memory the slot's block is zeros, and reading skips it.
  DisplaySurfaceRecord bare = sampleSurface(edges, nullptr);
  // Refill with the marker, so that the zeros found in the block must have been written by the
  // encoder and are not left over.
  std::fill(slot.begin(), slot.end(), 0xEE);
  ASSERT_TRUE(encodeDisplaySurfaceSlot(bare, std::span<std::uint8_t>(slot)));
  EXPECT_EQ(firstDifference(Bytes(slot.begin() + 172, slot.begin() + 1552),
                            Bytes(kDisplaySurfaceParameterSize, 0)), "");
  EXPECT_TRUE(decodeDisplaySurfaceSlot(std::span<const std::uint8_t>(slot), bare));
  EXPECT_EQ(bare.parameters, nullptr);

  // One byte short of a slot, though long enough for the record alone. Encoding must refuse before
  // it writes anything, so the marker bytes stay whole; decoding must refuse as well.
  Bytes shortSlot(kDisplaySurfaceSlotSize - 1, 0xEE);
  EXPECT_FALSE(encodeDisplaySurfaceSlot(surface, std::span<std::uint8_t>(shortSlot)));
  EXPECT_EQ(firstDifference(shortSlot, Bytes(shortSlot.size(), 0xEE)), "");
  EXPECT_FALSE(decodeDisplaySurfaceSlot(std::span<const std::uint8_t>(shortSlot), decoded));
}

}  // namespace
