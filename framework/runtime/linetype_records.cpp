// Codec of a line-type entry: its fields packed in order as the .sss
// settings file holds them, followed by two zero bytes.
#include "qm_bytes.h"
#include "qm_linetypes.h"

namespace img = line_type_image;
using qm_bytes::load;
using qm_bytes::store;

// Returns false before any field is stored if begin refuses the image. The offsets come from
// line_type_image and are shared with decodeRecord, so a new field needs a line in both functions.
bool encodeRecord(const LineType& record, std::span<std::uint8_t> image) {
  if (!qm_bytes::begin(image, kLineTypeSize)) return false;
  store(image, img::kName, record.name);
  store(image, img::kDisplayName, record.displayName);
  store(image, img::kPattern32, record.pattern32);
  store(image, img::kMask32, record.mask32);
  store(image, img::kPattern16, record.pattern16);
  store(image, img::kMask16High, record.mask16High);
  store(image, img::kMask16Low, record.mask16Low);
  store(image, img::kWidth, record.width);
  return true;
}

// The size check comes first, so too short an input leaves the record untouched. Longer input is
// accepted and its surplus ignored; the trailing zero bytes are not checked.
bool decodeRecord(std::span<const std::uint8_t> in, LineType& record) {
  if (in.size() < kLineTypeSize) return false;
  load(in, img::kName, record.name);
  load(in, img::kDisplayName, record.displayName);
  load(in, img::kPattern32, record.pattern32);
  load(in, img::kMask32, record.mask32);
  load(in, img::kPattern16, record.pattern16);
  load(in, img::kMask16High, record.mask16High);
  load(in, img::kMask16Low, record.mask16Low);
  load(in, img::kWidth, record.width);
  return true;
}
