// Tests of the hidden-line record codecs: hand-written byte images of the
// planes-file header, plane, edge, solid, tile-box and texture records,
// exact sizes, zeros in padding and reserved bytes, refused short buffers.
#include "record_codec_test.h"
#include "talvo_test.h"

#include "hidden_records.h"

#include <cstring>
#include <string>

namespace {

using talvo_test::Bytes;
using talvo_test::expectCodec;
using talvo_test::fill;
using talvo_test::firstDifference;
using talvo_test::Golden;

// Fills a name field exactly: in the plane record it starts at 126 and the next name at 146, so a
// codec that wrote a terminator would lose the last letter or run into its neighbour.
const std::string kFullName = "ABCDEFGHIJKLMNOPQRST";  // 20 characters, no NUL

// The images give each value by its byte offset instead of deriving it from the structs, so a
// moved or resized field fails here even if encoding and decoding agree with each other.
TEST(HiddenRecordCodecs, PlaneFileRecordImages) {
  {
    SCOPED_TRACE("PlaneFileHeader");
    // 513 is 0x0201, two different low bytes, so a reversed byte order shows up. Bytes 0 to 7 get
    // no value in the image.
    const PlaneFileHeader header{513, 1.0f, -1.0f, 10000.0f, -10000.0f, 0.5f, 2.0f};
    expectCodec(header, Golden(36)
                            .i32(8, 513)
                            .f32(12, 1.0f).f32(16, -1.0f)
                            .f32(20, 10000.0f).f32(24, -10000.0f)
                            .f32(28, 0.5f).f32(32, 2.0f)
                            .bytes);
  }
  {
    SCOPED_TRACE("PlaneRecord: a reversed void face with a texture");
    PlaneRecord p{};
    p.keys[0] = 100, p.keys[1] = -1, p.keys[2] = 0x01020304, p.keys[3] = -200;
    p.a = 1.0, p.b = -1.0, p.c = 0.5, p.d = 2.0;
    p.reversed = 1;
    // The bounds left out stay zero, so minX at 52 and minZ at 60 also fix the place of minY
    // between them.
    p.minX = 1.0f, p.minZ = -1.0f;
    p.maxY = 0.5f;
    p.pictureMinX = 2.0f, p.pictureMaxY = 10000.0f;
    // The three flags share one byte, 0x91 in the image.
    p.flags = PLANE_VOID | PLANE_SINGLE_SIDED | PLANE_NOT_SHOWN;
    p.solidId = 0xA1B2C3D4;
    p.textureReference = 72 * 5 + 1;
    p.nextPlane = 7;
    // Too large for 16 bits, so a narrowed field would not hold it.
    p.firstEdge = 70000;
    // A 16-bit field at 112; the next one starts at 116, which leaves two padding bytes.
    p.origin = -3;
    p.planeCountAtWrite = 6;
    p.tile = 1;
    p.edgeCount = 12;
    p.holeEdgeCount = 4;
    fill(p.lineColorName, kFullName);
    fill(p.fillColorName, "grey");
    p.pen = 255;
    p.layer = 254;
    // Sparse indices check the element stride: points[4] lies at 168 + 4 * 4 = 184, original[3] at
    // 204 + 3 * 8 = 228.
    p.points[0] = 1.0f, p.points[4] = -1.0f, p.points[8] = 0.5f;
    p.original[0] = -1.0, p.original[3] = -2.0;
    expectCodec(p, Golden(236)
                       .i32(0, 100).i32(4, -1)
                       .i32(8, 0x01020304).i32(12, -200)
                       .f64(16, 1.0).f64(24, -1.0)
                       .f64(32, 0.5).f64(40, 2.0)
                       .u8(48, 1)
                       .f32(52, 1.0f)
                       .f32(60, -1.0f)
                       .f32(68, 0.5f)
                       .f32(76, 2.0f)
                       .f32(88, 10000.0f).u8(92, 0x91)
                       .u32(96, 0xA1B2C3D4).i32(100, 361)
                       .i32(104, 7).i32(108, 70000)
                       .i16(112, -3)
                       .i32(116, 6).i16(120, 1).i16(122, 12).i16(124, 4)
                       .text(126, kFullName)
                       .text(146, "grey")
                       .u8(166, 255).u8(167, 254)
                       .f32(168, 1.0f)
                       .f32(184, -1.0f)
                       .f32(200, 0.5f)
                       .f64(204, -1.0)
                       .f64(228, -2.0)
                       .bytes);
  }
  {
    SCOPED_TRACE("EdgeRecord: an invisible free line");
    EdgeRecord e{};
    // Two flags in one byte again, 0x90. This record has no gaps: its fields fill all 72 bytes.
    e.flags = EDGE_INVISIBLE | EDGE_FREE_LINE;
    fill(e.lineColorName, "red");
    fill(e.fillColorName, kFullName);
    e.pen = 3;
    e.lineType = 0;
    e.width = 2;
    e.x1 = 1.0f, e.y1 = 2.0f, e.z1 = -1.0f;
    e.x2 = 0.5f, e.y2 = 10000.0f, e.z2 = -10000.0f;
    e.nextEdge = 258;
    expectCodec(e, Golden(72)
                       .u8(0, 0x90)
                       .text(1, "red")
                       .text(21, kFullName)
                       .u8(41, 3).u8(42, 0).u8(43, 2)
                       .f32(44, 1.0f).f32(48, 2.0f)
                       .f32(52, -1.0f).f32(56, 0.5f)
                       .f32(60, 10000.0f).f32(64, -10000.0f)
                       .i32(68, 258)
                       .bytes);
  }
  {
    SCOPED_TRACE("SolidRecord: second operand of a boolean operation");
    // Bytes 1 to 27, between the first value and the second, are reserved.
    const SolidRecord s{2, 513, -1};
    expectCodec(s, Golden(36)
                       .u8(0, 2)
                       .i32(28, 513).i32(32, -1)
                       .bytes);
  }
  {
    SCOPED_TRACE("TileBox");
    const TileBox box{-1.0f, 0.5f, 2.0f, 10000.0f};
    expectCodec(box, Golden(16)
                         .f32(0, -1.0f).f32(4, 0.5f)
                         .f32(8, 2.0f).f32(12, 10000.0f)
                         .bytes);
  }
}

TEST(HiddenRecordCodecs, TextureRecordIsTheTextAsItStands) {
  // A full-width text (no NUL) and a short one with stale bytes after it.
  std::string full(256, 'w');
  // Distinct first and last letters reveal a text shifted or cut by one byte.
  full[0] = 'b';
  full[255] = 'z';
  const std::string shortText = std::string("holz.png") + '\0' + "alt";
  for (const std::string& text : {full, shortText}) {
    // Eight characters end just before the short text's NUL.
    SCOPED_TRACE(text.substr(0, 8));
    char texture[kTextureRecordSize]{};
    std::memcpy(texture, text.data(), text.size());
    // Four spare bytes hold a marker, so writing past the record is noticed.
    Bytes out(kTextureRecordSize + 4, 0xEE);
    ASSERT_TRUE(encodeRecord(texture, std::span<std::uint8_t>(out)));
    EXPECT_EQ(firstDifference(Bytes(out.begin(), out.begin() + 256),
                              Golden(256).text(0, text).bytes), "");
    EXPECT_EQ(out[256], 0xEE);

    char decoded[kTextureRecordSize];
    // Prefilled so that a byte the decoder skips differs from the texture.
    std::memset(decoded, 'q', sizeof decoded);
    ASSERT_TRUE(decodeRecord(std::span<const std::uint8_t>(out.data(), 256), decoded));
    // Compares the whole record, since the full text has no NUL and the bytes after the short
    // one's NUL must survive.
    EXPECT_EQ(std::memcmp(decoded, texture, sizeof texture), 0);

    // One byte too few is refused in both directions.
    EXPECT_FALSE(encodeRecord(texture, std::span<std::uint8_t>(out.data(), 255)));
    std::memset(decoded, 'q', sizeof decoded);
    EXPECT_FALSE(decodeRecord(std::span<const std::uint8_t>(out.data(), 255), decoded));
    // A refused decode leaves the target's first byte as it was.
    EXPECT_EQ(decoded[0], 'q');
  }
}

}  // namespace
