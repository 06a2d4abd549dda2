// Codec of a line-type entry: its fields packed in order as the .sss
// settings file holds them, followed by two zero bytes.
#include "qm_bytes.h"
#include "qm_linetypes.h"

namespace line_image = line_type_image;

// Fields of LineType at their offsets; the two closing bytes stay zero.
constexpr auto lineTypeFields = [](const auto& io, auto& r) {
  io(line_image::kName, r.name);
  io(line_image::kDisplayName, r.displayName);
  io(line_image::kPattern32, r.pattern32);
  io(line_image::kMask32, r.mask32);
  io(line_image::kPattern16, r.pattern16);
  io(line_image::kMask16High, r.mask16High);
  io(line_image::kMask16Low, r.mask16Low);
  io(line_image::kWidth, r.width);
};

bool encodeRecord(const LineType& record, std::span<std::uint8_t> image) {
  return qm_bytes::encodeFields<kLineTypeSize>(record, image, lineTypeFields);
}

bool decodeRecord(std::span<const std::uint8_t> in, LineType& record) {
  return qm_bytes::decodeFields<kLineTypeSize>(in, record, lineTypeFields);
}
