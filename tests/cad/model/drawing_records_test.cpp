// Tests of the index and data file record images: every record against a
// byte image written from the file tables, round trips, zeroed unset bytes
// and the refusal of short buffers.
#include "record_codec_test.h"
#include "talvo_test.h"

#include "drawing_records.h"

#include <cstdint>
#include <cstring>

namespace {

using talvo_test::Bytes;
using talvo_test::encoded;
using talvo_test::expectCodec;
using talvo_test::fill;
using talvo_test::Golden;

// Distinct values in every field, colour fields filled to full width.
void indexHeaderCase() {
  // The fields lie packed in the 55 bytes: after the 16-bit value at 32 the two lengths start at
  // 34 and 38, off any 4-byte boundary, so the struct's own memory layout cannot serve as the
  // image.
  IndexHeader h{};
  std::memcpy(h.version, "80000004", 8);
  h.minimum[0] = -1.5f; h.minimum[1] = -2.5f; h.minimum[2] = -3.5f;
  h.maximum[0] = 4.25f; h.maximum[1] = 5.25f; h.maximum[2] = 6.25f;
  h.reserved = 0x0102;
  // 78 is the length of an index with one record: 55 bytes of header and 23 of record.
  h.indexLength = 78;
  h.dataLength = 0x01020304;
  for (int i = 0; i < 8; ++i) h.reservedBytes[i] = static_cast<std::uint8_t>(0xA0 + i);
  for (int i = 0; i < 5; ++i) h.unusedBytes[i] = static_cast<std::uint8_t>(0xB0 + i);
  Golden g(55);
  g.text(0, "80000004").f32(8, -1.5f).f32(12, -2.5f).f32(16, -3.5f);
  g.f32(20, 4.25f).f32(24, 5.25f).f32(28, 6.25f).i16(32, 0x0102).i32(34, 78).i32(38, 0x01020304);
  for (int i = 0; i < 8; ++i) g.u8(42 + i, static_cast<std::uint8_t>(0xA0 + i));
  for (int i = 0; i < 5; ++i) g.u8(50 + i, static_cast<std::uint8_t>(0xB0 + i));
  expectCodec(h, g.bytes);
}

void indexRecordCase() {
  IndexRecord r{};
  r.dataOffset = -300;  // erased
  // The top bit is set, so the value does not fit a signed 32-bit integer; the image takes it
  // through u32, unlike the offset before it.
  r.dataLength = 0x89ABCDEF;
  r.detailView = 2;
  r.openingMarker = 1;
  r.depth = 17;
  r.layer = 255;
  r.applicationType = APPLICATION_NORMAL_SURFACE;
  // The low bits must survive beside the selection bit: 0x80 | 0x05 gives the 0x85 expected at
  // byte 13.
  r.flags = INDEX_SELECTED | 0x05;
  r.geometryKind = GEOMETRY_SURFACE;
  r.attributeOffset = 0x11223344;
  r.attributeLength = 1278;
  Golden g(23);
  g.i32(0, -300).u32(4, 0x89ABCDEF).u8(8, 2).u8(9, 1).u8(10, 17).u8(11, 255);
  g.u8(12, 10).u8(13, 0x85).u8(14, 2).i32(15, 0x11223344).i32(19, 1278);
  expectCodec(r, g.bytes);
}

void lineHeaderCase() {
  LineHeader r{};
  // A full field runs to byte 19 and the next colour starts at 20, so a codec that kept room for a
  // terminator would lose the last character.
  fill(r.color, "DarkSlateGray3XXXXXX");  // 20 characters, no NUL
  fill(r.secondColor, "opaque");
  // The bytes without a telling name carry their own offset as value, so two of them exchanged
  // would show in the image.
  r.opacity = 100; r.byte41 = 41; r.byte42 = 42;
  r.lineType = 32; r.pen = 7; r.width = 3; r.byte46 = 46;
  Golden g(47);
  g.text(0, "DarkSlateGray3XXXXXX").text(20, "opaque");
  g.u8(40, 100).u8(41, 41).u8(42, 42).u8(43, 32).u8(44, 7).u8(45, 3).u8(46, 46);
  expectCodec(r, g.bytes);
}

void linePointCase() {
  const LinePoint p{1.25f, -2.5f, 1e-3f};
  Golden g(12);
  g.f32(0, 1.25f).f32(4, -2.5f).f32(8, 1e-3f);
  expectCodec(p, g.bytes);
}

void arcRecordCase() {
  ArcRecord r{};
  fill(r.color, "Black");
  // Here the second colour is the full one: it ends at byte 39, directly before the line type at
  // 40.
  fill(r.secondColor, "LightGoldenrodYellow");  // 20 characters
  r.lineType = 4; r.pen = 5; r.width = 2; r.byte43 = 9;
  r.radius = 2.75f; r.sweep = -90.0f; r.segments = 36.0f;
  Golden g(56);
  g.text(0, "Black").text(20, "LightGoldenrodYellow");
  g.u8(40, 4).u8(41, 5).u8(42, 2).u8(43, 9).f32(44, 2.75f).f32(48, -90.0f).f32(52, 36.0f);
  expectCodec(r, g.bytes);
}

void surfaceHeaderCase() {
  SurfaceHeader r{};
  fill(r.edgeColor, "RoyalBlue3");
  fill(r.fillColor, "IndianRed3");
  r.opacity = 80; r.shininess = 50; r.ambient = 20; r.byte43 = 1;
  // Two different bytes, so a swapped byte order changes the image.
  r.edgeUnits = 0x0203; r.curveMode = 2;
  Golden g(47);
  g.text(0, "RoyalBlue3").text(20, "IndianRed3");
  g.u8(40, 80).u8(41, 50).u8(42, 20).u8(43, 1).i16(44, 0x0203).u8(46, 2);
  expectCodec(r, g.bytes);
}

void surfaceVertexCase() {
  SurfaceVertex r{};
  fill(r.color, "opaque");
  // The image spells these out as 255 and 'p' instead of using the constants, so a changed
  // constant fails here rather than changing the file format unnoticed.
  r.lineType = kVertexJump; r.pen = 3; r.width = 1; r.tag = kVertexTag;
  r.x = 10.5f; r.y = -0.25f; r.z = 3.0f;
  Golden g(36);
  g.text(0, "opaque").u8(20, 255).u8(21, 3).u8(22, 1).u8(23, 'p');
  g.f32(24, 10.5f).f32(28, -0.25f).f32(32, 3.0f);
  expectCodec(r, g.bytes);
}

void surfaceArcCase() {
  // Same 36 bytes as a surface vertex, with three floats from 24 on; the image alone does not tell
  // the two apart by length.
  SurfaceArc r{};
  fill(r.color, "DarkGoldenrod3");
  r.lineType = 6; r.pen = 2; r.width = 3; r.byte23 = 7;
  r.radius = 0.5f; r.sweep = 180.0f; r.segments = 72.0f;
  Golden g(36);
  g.text(0, "DarkGoldenrod3").u8(20, 6).u8(21, 2).u8(22, 3).u8(23, 7);
  g.f32(24, 0.5f).f32(28, 180.0f).f32(32, 72.0f);
  expectCodec(r, g.bytes);
}

void simpleSolidCase() {
  // The sign takes one byte and the kept bytes 1 to 9, which puts the two surface numbers at 10
  // and 14.
  SimpleSolid r{};
  r.sign = 'n';
  for (int i = 0; i < 9; ++i) r.kept[i] = static_cast<std::uint8_t>(0xC1 + i);
  r.surface1 = 7;
  r.surface2 = 10;
  Golden g(18);
  g.u8(0, 'n');
  for (int i = 0; i < 9; ++i) g.u8(1 + i, static_cast<std::uint8_t>(0xC1 + i));
  g.i32(10, 7).i32(14, 10);
  expectCodec(r, g.bytes);
}

void complexSolidCase() {
  ComplexSolid r{};
  r.sign = 'p';
  // The name fills bytes 1 to 7 and the face count follows at 8, so nothing in the record ends the
  // name.
  fill(r.name, "Koerper");  // 7 characters, no NUL
  r.faceCount = 3;
  r.firstFace = 13;
  r.reserved = 0x7F000001;
  Golden g(18);
  g.u8(0, 'p').text(1, "Koerper").i16(8, 3).i32(10, 13).i32(14, 0x7F000001);
  expectCodec(r, g.bytes);
}

void elementRecordCase() {
  ElementRecord r{};
  fill(r.color, "Green");
  fill(r.secondColor, "opaque");
  r.lineType = 1; r.pen = 4; r.width = 2; r.flags = ELEMENT_PLACEHOLDER | 0x10;
  // The name takes bytes 44 to 51, the last of the record; reading on for a NUL would leave the 52
  // bytes.
  fill(r.oldFileName, "TREPPE01");  // 8 characters, no NUL
  Golden g(52);
  g.text(0, "Green").text(20, "opaque").u8(40, 1).u8(41, 4).u8(42, 2).u8(43, 0x11);
  g.text(44, "TREPPE01");
  expectCodec(r, g.bytes);
}

void symbolHatchHeaderCase() {
  SymbolHatchHeader r{};
  // Copied by length: the eight characters fill the field, and a string copy would put its NUL
  // into the bytes behind it.
  std::memcpy(r.version, "800F/R08", 8);
  for (int i = 0; i < 8; ++i) r.kept[i] = static_cast<std::uint8_t>(0xD0 + i);
  r.lineCount = 12;
  Golden g(20);
  g.text(0, "800F/R08");
  for (int i = 0; i < 8; ++i) g.u8(8 + i, static_cast<std::uint8_t>(0xD0 + i));
  g.i32(16, 12);
  expectCodec(r, g.bytes);
}

void symbolHatchLineCase() {
  SymbolHatchLine r{};
  fill(r.color, "LightYellow3");
  fill(r.secondColor, "opaque");
  r.lineType = 2; r.pen = 6; r.width = 1; r.byte43 = 43;
  const float start[3] = {0.1f, 0.2f, 0.3f};
  const float end[3] = {-4.0f, -5.0f, -6.0f};
  std::memcpy(r.start, start, sizeof start);
  std::memcpy(r.end, end, sizeof end);
  Golden g(68);
  g.text(0, "LightYellow3").text(20, "opaque").u8(40, 2).u8(41, 6).u8(42, 1).u8(43, 43);
  // Both ends are written in one pass: for i = 2 the floats go to 52 and 64, and the last one ends
  // at 68, the record's size.
  for (int i = 0; i < 3; ++i) g.f32(44 + 4 * i, start[i]).f32(56 + 4 * i, end[i]);
  expectCodec(r, g.bytes);
}

TEST(DrawingRecords, EveryCodecWritesTheTabledImage) {
  struct Case {
    const char* name;
    void (*check)();
  };
  // A case function runs only through its entry here, so a new record needs both.
  const Case cases[] = {
      {"IndexHeader", indexHeaderCase},
      {"IndexRecord", indexRecordCase},
      {"LineHeader", lineHeaderCase},
      {"LinePoint", linePointCase},
      {"ArcRecord", arcRecordCase},
      {"SurfaceHeader", surfaceHeaderCase},
      {"SurfaceVertex", surfaceVertexCase},
      {"SurfaceArc", surfaceArcCase},
      {"SimpleSolid", simpleSolidCase},
      {"ComplexSolid", complexSolidCase},
      {"ElementRecord", elementRecordCase},
      {"SymbolHatchHeader", symbolHatchHeaderCase},
      {"SymbolHatchLine", symbolHatchLineCase},
  };
  for (const Case& c : cases) {
    // The cases share expectCodec, so the trace is what names the record in a failure.
    SCOPED_TRACE(c.name);
    c.check();
  }
}

// The index record and the header of a new index file, byte for byte.
TEST(DrawingRecords, IndexRecordAndNewHeaderBytes) {
  IndexRecord r{};
  r.dataOffset = 56;
  // 71 is a line of two points: a 47-byte header and twice 12 bytes.
  r.dataLength = 71;
  r.depth = 255;
  r.layer = 3;
  r.applicationType = APPLICATION_TEXT;
  r.flags = INDEX_SELECTED;
  r.geometryKind = GEOMETRY_LINE;
  r.attributeOffset = 128;
  r.attributeLength = 10;
  // Written as literal bytes, low byte first: 56 is 38 00 00 00, and 128 at offset 15 is 80 00 00
  // 00. Bytes 8 and 9 are the two fields left unset.
  const Bytes recordBytes = {0x38, 0x00, 0x00, 0x00, 0x47, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x03,
                             0x07, 0x80, 0x01, 0x80, 0x00, 0x00, 0x00, 0x0A, 0x00, 0x00, 0x00};
  EXPECT_EQ(encoded(r, kIndexRecordSize), recordBytes);

  IndexHeader h{};
  std::memcpy(h.version, kIndexVersion, kIndexVersionSize);
  // A new index holds its header alone, so its length is 55.
  h.indexLength = 55;
  Bytes headerBytes = {'8', '0', '0', '0', '0', '0', '0', '5'};
  // 26 zeros cover the six floats and the 16-bit reserved value; the 17 after the index length
  // cover the data length and the 8 and 5 spare bytes: 8 + 26 + 4 + 17 = 55.
  headerBytes.insert(headerBytes.end(), 26, 0);
  headerBytes.insert(headerBytes.end(), {55, 0, 0, 0});
  headerBytes.insert(headerBytes.end(), 17, 0);
  EXPECT_EQ(encoded(h, kIndexHeaderSize), headerBytes);

  // Record 1 follows the 55-byte header.
  EXPECT_EQ(indexRecordPosition(1), 55);
  // Records count from 1 and lie 23 bytes apart: 55 + 23 = 78.
  EXPECT_EQ(indexRecordPosition(2), 78);
}

}  // namespace
