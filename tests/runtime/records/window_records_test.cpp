// Tests of the window-record and placement-matrix codecs: hand-written byte
// images, exact sizes, zeros between the fields, refused short buffers, and
// the mouse-file handle that never reaches or comes from a file.
#include "record_codec_test.h"
#include "talvo_test.h"

#include "qm_window_records.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

using talvo_test::Bytes;
using talvo_test::encoded;
using talvo_test::expectCodec;
using talvo_test::firstDifference;
using talvo_test::Golden;

// Each block builds a record, spells out the expected file bytes by offset and lets expectCodec
// compare the two. The expected bytes are never taken from the encoder, so a field moved in both
// encoder and decoder still fails here.
TEST(WindowRecordCodecs, WindowRecordAndPlacementMatrixImages) {
  {
    SCOPED_TRACE("WindowRecord");
    WindowRecord window{};
    window.left = 1;
    window.top = 600;
    window.right = 800;
    window.bottom = 2;
    window.width = 799;
    window.height = 598;
    window.centerX = 400;
    window.centerY = 301;
    window.viewCenterX = 1.0f;
    window.viewCenterY = 2.0f;
    window.fitCenterX = 0.5f;
    window.fitCenterY = -1.0f;
    window.fitExtentX = 4.0f;
    window.fitExtentY = 8.0f;
    window.scale = 3.0f;
    window.referenceScale = 1.5f;
    window.panX = 0.25f;
    window.panY = -2.0f;
    window.zoomAmount = 10.0f;
    window.offsetX = 16.0f;
    window.offsetY = 0.75f;
    window.viewNumber = 6;
    window.tilt = -0.5f;
    window.turn = 0.125f;
    window.dimensionsShown = -1;
    window.zoomDepth = 3;
    window.perspective = 1;
    window.perspectiveFactor = 50.0f;
    window.eyeDistance = 100.0f;
    window.perspectiveCenterX = 5.0f;
    window.perspectiveCenterY = 12.0f;
    window.perspectiveCenterZ = 20.0f;
    window.nearA = 1.0;
    window.nearB = 2.0;
    window.nearC = -1.0;
    window.nearD = 0.5;
    // The handle is set to a non-null pointer, yet the golden image below has no entry for it. An
    // encoder that wrote it would therefore differ from the image.
    window.mouseFile = stdout;
    // Four different bytes, so a wrong byte order or a shortened write of this field changes the
    // image.
    window.pickRecordCount = 0x01020304;

    // Offsets follow the file layout and not the order of assignment. Bytes that no entry covers
    // are gaps: viewNumber takes 80 and 81, for example, while the next float starts at 84, so 82
    // and 83 belong to no field.
    const Bytes golden = Golden(kWindowRecordSize)
                             .i16(4, 1).i16(6, 600).i16(8, 800).i16(10, 2)
                             .i16(12, 799).i16(14, 598).i16(16, 400).i16(18, 301)
                             .f32(20, 1.0f).f32(24, 2.0f)
                             .f32(28, 0.5f).f32(32, -1.0f)
                             .f32(36, 4.0f).f32(40, 8.0f)
                             .f32(44, 3.0f).f32(48, 1.5f)
                             .f32(56, 0.25f).f32(60, -2.0f)
                             .f32(64, 10.0f)
                             .f32(68, 16.0f).f32(72, 0.75f)
                             .i16(80, 6)
                             .f32(84, -0.5f).f32(88, 0.125f)
                             .i16(92, -1).i16(94, 3).i16(96, 1)
                             .f32(100, 50.0f).f32(104, 100.0f)
                             .f32(108, 5.0f).f32(112, 12.0f)
                             .f32(116, 20.0f)
                             .f64(120, 1.0)
                             .f64(128, 2.0)
                             .f64(136, -1.0)
                             .f64(144, 0.5)
                             .i32(196, 0x01020304)
                             .bytes;
    WindowRecord decoded;
    std::memset(&decoded, 0x5A, sizeof decoded);  // junk, so an unread field shows
    decoded.mouseFile = stderr;                   // the memory value survives reading
    expectCodec(window, golden, decoded);
    EXPECT_EQ(decoded.mouseFile, stderr);
    EXPECT_EQ(decoded.top, 600);
    EXPECT_EQ(decoded.bottom, 2);
    EXPECT_EQ(decoded.referenceScale, 1.5f);
    EXPECT_EQ(decoded.nearD, 0.5);
    EXPECT_EQ(decoded.pickRecordCount, 0x01020304);

    // Reserved bytes of a file are not carried into memory.
    Bytes dirty = golden;
    // Each offset lies outside the fields of the golden image: 0 is before left at 4, 52 follows
    // referenceScale, 76 follows offsetY, 82 and 98 follow 16-bit fields, and 152 to 195 lie
    // between nearD and pickRecordCount. A new field placed on one of these bytes must be taken
    // off this list.
    for (std::size_t offset : {0u, 52u, 76u, 82u, 98u, 152u, 160u, 195u}) dirty[offset] = 0x77;
    dirty[156] = 0x99;  // a stale handle in the file
    WindowRecord fromDirty{};
    fromDirty.mouseFile = stdin;
    ASSERT_TRUE(decodeRecord(std::span<const std::uint8_t>(dirty), fromDirty));
    EXPECT_EQ(fromDirty.mouseFile, stdin);
    // Encoding the decoded record again must give the golden bytes, with the junk gone and the
    // stdin handle left out. An empty text from firstDifference means that the images are equal.
    EXPECT_EQ(firstDifference(encoded(fromDirty, kWindowRecordSize), golden), "");
  }
  {
    SCOPED_TRACE("PlacementMatrix");
    // An arc placement: u = x axis, u x n = -y axis, -n = -z axis, centre (2, 3, 4).
    const PlacementMatrix arc{{1.0f, 0.0f, 0.0f, 0.0f, 0.0f, -1.0f, 0.0f, 0.0f,
                               0.0f, 0.0f, -1.0f, 0.0f, 2.0f, 3.0f, 4.0f, 1.0f}};
    // Only the seven non-zero floats are listed. Element i sits at byte 4 * i, so values[5] is at
    // 20, values[10] at 40 and the centre, values[12] to values[14], at 48 to 56.
    const Bytes golden = Golden(kPlacementMatrixSize)
                             .f32(0, 1.0f)
                             .f32(20, -1.0f)
                             .f32(40, -1.0f)
                             .f32(48, 2.0f).f32(52, 3.0f)
                             .f32(56, 4.0f).f32(60, 1.0f)
                             .bytes;
    PlacementMatrix decoded;
    std::memset(&decoded, 0x5A, sizeof decoded);
    expectCodec(arc, golden, decoded);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(decoded.values[i], arc.values[i]) << "float " << i;

    // Sixteen distinct values land in row order, four bytes each.
    PlacementMatrix counting{};
    // The arc matrix has nine zeros and two equal -1 entries, so some swapped elements would go
    // unseen there. The values 1 to 16 are all different and give each position away.
    for (int i = 0; i < 16; ++i) counting.values[i] = static_cast<float>(i + 1);
    const Bytes image = encoded(counting, kPlacementMatrixSize);
    PlacementMatrix back{};
    ASSERT_TRUE(decodeRecord(std::span<const std::uint8_t>(image), back));
    for (int i = 0; i < 16; ++i) {
      float stored = 0.0f;
      // The four bytes are copied into a real float, because the byte buffer must not be read
      // through a float pointer.
      std::copy_n(image.begin() + 4 * i, 4, reinterpret_cast<std::uint8_t*>(&stored));
      EXPECT_EQ(stored, static_cast<float>(i + 1)) << "float " << i;
      EXPECT_EQ(back.values[i], static_cast<float>(i + 1)) << "float " << i;
    }
  }
}

}  // namespace
