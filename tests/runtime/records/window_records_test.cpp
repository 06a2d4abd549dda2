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
    window.mouseFile = stdout;
    window.pickRecordCount = 0x01020304;

    const Bytes golden = Golden(kWindowRecordSize)
                             .at(4, {0x01, 0x00, 0x58, 0x02, 0x20, 0x03, 0x02, 0x00})
                             .at(12, {0x1F, 0x03, 0x56, 0x02, 0x90, 0x01, 0x2D, 0x01})
                             .at(20, {0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x40})
                             .at(28, {0x00, 0x00, 0x00, 0x3F, 0x00, 0x00, 0x80, 0xBF})
                             .at(36, {0x00, 0x00, 0x80, 0x40, 0x00, 0x00, 0x00, 0x41})
                             .at(44, {0x00, 0x00, 0x40, 0x40, 0x00, 0x00, 0xC0, 0x3F})
                             .at(56, {0x00, 0x00, 0x80, 0x3E, 0x00, 0x00, 0x00, 0xC0})
                             .at(64, {0x00, 0x00, 0x20, 0x41})
                             .at(68, {0x00, 0x00, 0x80, 0x41, 0x00, 0x00, 0x40, 0x3F})
                             .at(80, {0x06, 0x00})
                             .at(84, {0x00, 0x00, 0x00, 0xBF, 0x00, 0x00, 0x00, 0x3E})
                             .at(92, {0xFF, 0xFF, 0x03, 0x00, 0x01, 0x00})
                             .at(100, {0x00, 0x00, 0x48, 0x42, 0x00, 0x00, 0xC8, 0x42})
                             .at(108, {0x00, 0x00, 0xA0, 0x40, 0x00, 0x00, 0x40, 0x41})
                             .at(116, {0x00, 0x00, 0xA0, 0x41})
                             .at(120, {0, 0, 0, 0, 0, 0, 0xF0, 0x3F})
                             .at(128, {0, 0, 0, 0, 0, 0, 0x00, 0x40})
                             .at(136, {0, 0, 0, 0, 0, 0, 0xF0, 0xBF})
                             .at(144, {0, 0, 0, 0, 0, 0, 0xE0, 0x3F})
                             .at(196, {0x04, 0x03, 0x02, 0x01})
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
    for (std::size_t offset : {0u, 52u, 76u, 82u, 98u, 152u, 160u, 195u}) dirty[offset] = 0x77;
    dirty[156] = 0x99;  // a stale handle in the file
    WindowRecord fromDirty{};
    fromDirty.mouseFile = stdin;
    ASSERT_TRUE(decodeRecord(std::span<const std::uint8_t>(dirty), fromDirty));
    EXPECT_EQ(fromDirty.mouseFile, stdin);
    EXPECT_EQ(firstDifference(encoded(fromDirty, kWindowRecordSize), golden), "");
  }
  {
    SCOPED_TRACE("PlacementMatrix");
    // An arc placement: u = x axis, u x n = -y axis, -n = -z axis, centre (2, 3, 4).
    const PlacementMatrix arc{{1.0f, 0.0f, 0.0f, 0.0f, 0.0f, -1.0f, 0.0f, 0.0f,
                               0.0f, 0.0f, -1.0f, 0.0f, 2.0f, 3.0f, 4.0f, 1.0f}};
    const Bytes golden = Golden(kPlacementMatrixSize)
                             .at(0, {0x00, 0x00, 0x80, 0x3F})
                             .at(20, {0x00, 0x00, 0x80, 0xBF})
                             .at(40, {0x00, 0x00, 0x80, 0xBF})
                             .at(48, {0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x40, 0x40})
                             .at(56, {0x00, 0x00, 0x80, 0x40, 0x00, 0x00, 0x80, 0x3F})
                             .bytes;
    PlacementMatrix decoded;
    std::memset(&decoded, 0x5A, sizeof decoded);
    expectCodec(arc, golden, decoded);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(decoded.values[i], arc.values[i]) << "float " << i;

    // Sixteen distinct values land in row order, four bytes each.
    PlacementMatrix counting{};
    for (int i = 0; i < 16; ++i) counting.values[i] = static_cast<float>(i + 1);
    const Bytes image = encoded(counting, kPlacementMatrixSize);
    PlacementMatrix back{};
    ASSERT_TRUE(decodeRecord(std::span<const std::uint8_t>(image), back));
    for (int i = 0; i < 16; ++i) {
      float stored = 0.0f;
      std::copy_n(image.begin() + 4 * i, 4, reinterpret_cast<std::uint8_t*>(&stored));
      EXPECT_EQ(stored, static_cast<float>(i + 1)) << "float " << i;
      EXPECT_EQ(back.values[i], static_cast<float>(i + 1)) << "float " << i;
    }
  }
}

}  // namespace
