// Tests of the layer table: the layer record's settings-file image with its
// embedded drawing parameters, the block order of the settings file, and
// the allocation and release of the 257 zero-filled slots.
#include "record_codec_test.h"
#include "talvo_test.h"

#include "layer_records.h"
#include "qm_window_records.h"

#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

using talvo_test::Bytes;
using talvo_test::Golden;

// Drawing parameters with a value in every field: decoded from a patterned
// image; their own encoder gives the image they must have inside a layer.
Bytes parametersImage(DrawingParameters& parameters) {
  Bytes pattern(kDrawingParametersSize);
  for (std::size_t i = 0; i < pattern.size(); ++i) pattern[i] = static_cast<std::uint8_t>(i * 7 + 1);
  std::memset(&parameters, 0, sizeof parameters);
  EXPECT_TRUE(decodeRecord(pattern, parameters));
  Bytes image(kDrawingParametersSize);
  EXPECT_TRUE(encodeRecord(parameters, image));
  return image;
}

TEST(LayerRecords, RecordImageHoldsItsFieldsAndParametersAtTheirOffsets) {
  const auto layer = std::make_unique<LayerRecord>();
  const Bytes parameters = parametersImage(layer->parameters);
  layer->used = 1;
  layer->active = 2;
  std::memset(layer->name, 'N', kLayerNameSize);  // full width, no NUL
  std::strcpy(layer->extraName, "0-WAND");
  layer->lastX = 1.5f;
  layer->lastY = -2.25f;
  layer->lastZ = 1e4f;

  const Bytes golden = Golden(kLayerRecordSize)
                           .u8(0, 1).u8(1, 2)
                           .text(2, std::string(128, 'N'))
                           .text(130, "0-WAND")
                           .copy(388, parameters)
                           .f32(39688, 1.5f)
                           .f32(39692, -2.25f)
                           .f32(39696, 1e4f)
                           .bytes;
  // Decoding goes into a record full of other values; short buffers are
  // refused and leave everything as it was.
  talvo_test::expectCodec(*layer, golden);
}

TEST(LayerRecords, SettingsFileBlocksFollowEachOther) {
  struct Block {
    const char* name;
    std::size_t offset;
    std::size_t expected;
    std::size_t size;
  };
  const Block blocks[] = {
      {"version", kSettingsVersionOffset, 0, kSettingsVersionSize},
      {"DrawingParameters", kSettingsParametersOffset, 16, kDrawingParametersSize},
      {"HatchParameters", kSettingsHatchOffset, 39316, kHatchParametersSize},
      {"TextParameters", kSettingsTextOffset, 40696, kTextParametersSize},
      {"windows", kSettingsWindowsOffset, 42392, kSettingsWindowCount * kWindowRecordSize},
      {"layers", kSettingsLayersOffset, 43392, 0},
  };
  for (std::size_t i = 0; i < std::size(blocks); ++i) {
    SCOPED_TRACE(blocks[i].name);
    EXPECT_EQ(blocks[i].offset, blocks[i].expected);
    if (i > 0) {
      EXPECT_EQ(blocks[i].offset, blocks[i - 1].offset + blocks[i - 1].size);
    }
  }
}

TEST(LayerRecords, SlotsAreAllocatedZeroedAndFreedOnce) {
  mallocLayerStruct();
  LayerRecord* const first = layertable[1];
  const std::vector<std::uint8_t> zero(sizeof(LayerRecord), 0);
  for (int n = 0; n < kLayerSlots; ++n) {
    ASSERT_NE(layertable[n], nullptr) << "slot " << n;
    EXPECT_EQ(std::memcmp(layertable[n], zero.data(), zero.size()), 0) << "slot " << n;
  }
  // Every slot is its own record, big enough to be written through.
  layertable[256]->lastZ = 3.0f;
  layertable[0]->used = 1;
  EXPECT_NE(layertable[0], layertable[1]);

  // A second allocation keeps the slots it finds (no leak, no reset).
  mallocLayerStruct();
  EXPECT_EQ(layertable[1], first);
  EXPECT_EQ(layertable[0]->used, 1);

  freeLayerStruct();
  for (int n = 0; n < kLayerSlots; ++n) EXPECT_EQ(layertable[n], nullptr) << "slot " << n;
  freeLayerStruct();  // nothing left to free twice

  // Allocate again after a release: fresh zeroed records.
  mallocLayerStruct();
  EXPECT_EQ(layertable[0]->used, 0);
  freeLayerStruct();
}

}  // namespace
