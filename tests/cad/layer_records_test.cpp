// Tests of the layer table: the layer record's settings-file image with its
// embedded drawing parameters, the block order of the settings file, and
// the allocation and release of the 257 zero-filled slots.
#include "talvo_test.h"

#include "layer_records.h"
#include "qm_window_records.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

void putF32(Bytes& b, std::size_t at, float v) {
  std::uint32_t u;
  std::memcpy(&u, &v, 4);
  for (int i = 0; i < 4; ++i) b.at(at + i) = static_cast<std::uint8_t>(u >> (8 * i));
}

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
  LayerRecord* layer = new LayerRecord{};
  const Bytes parameters = parametersImage(layer->parameters);
  layer->used = 1;
  layer->active = 2;
  std::memset(layer->name, 'N', kLayerNameSize);  // full width, no NUL
  std::strcpy(layer->extraName, "0-WAND");
  layer->lastX = 1.5f;
  layer->lastY = -2.25f;
  layer->lastZ = 1e4f;

  Bytes golden(kLayerRecordSize, 0);
  golden[0] = 1;
  golden[1] = 2;
  std::memset(golden.data() + 2, 'N', 128);
  std::memcpy(golden.data() + 130, "0-WAND", 6);
  std::copy(parameters.begin(), parameters.end(), golden.begin() + 388);
  putF32(golden, 39688, 1.5f);
  putF32(golden, 39692, -2.25f);
  putF32(golden, 39696, 1e4f);

  Bytes image(kLayerRecordSize + 4, 0xEE);
  ASSERT_TRUE(encodeRecord(*layer, image));
  EXPECT_EQ(Bytes(image.begin(), image.begin() + kLayerRecordSize), golden);
  EXPECT_EQ(Bytes(image.begin() + kLayerRecordSize, image.end()), Bytes(4, 0xEE));

  // Decoding into a record full of other values gives the image back.
  LayerRecord* decoded = new LayerRecord{};
  std::memset(decoded, 0x5A, sizeof *decoded);
  ASSERT_TRUE(decodeRecord(golden, *decoded));
  Bytes again(kLayerRecordSize);
  ASSERT_TRUE(encodeRecord(*decoded, again));
  EXPECT_EQ(again, golden);

  // Short buffers are refused and leave everything as it was.
  Bytes shortOut(kLayerRecordSize - 1, 0xEE);
  EXPECT_FALSE(encodeRecord(*layer, shortOut));
  EXPECT_EQ(shortOut, Bytes(kLayerRecordSize - 1, 0xEE));
  const Bytes shortIn(golden.begin(), golden.end() - 1);
  decoded->used = 9;
  EXPECT_FALSE(decodeRecord(shortIn, *decoded));
  EXPECT_EQ(decoded->used, 9);

  delete decoded;
  delete layer;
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
