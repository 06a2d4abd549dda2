// Codec of a line-type entry: its fields packed in order as the .sss
// settings file holds them, followed by two zero bytes.
#include "qm_bytes.h"
#include "qm_linetypes.h"

namespace img = line_type_image;

// Fields of LineType at their offsets; the two closing bytes stay zero.
constexpr auto lineTypeFields = [](const auto& io, auto& r) {
  io(img::kName, r.name);
  io(img::kDisplayName, r.displayName);
  io(img::kPattern32, r.pattern32);
  io(img::kMask32, r.mask32);
  io(img::kPattern16, r.pattern16);
  io(img::kMask16High, r.mask16High);
  io(img::kMask16Low, r.mask16Low);
  io(img::kWidth, r.width);
};

bool encodeRecord(const LineType& record, std::span<std::uint8_t> image) {
  return qm_bytes::encodeFields<kLineTypeSize>(record, image, lineTypeFields);
}

bool decodeRecord(std::span<const std::uint8_t> in, LineType& record) {
  return qm_bytes::decodeFields<kLineTypeSize>(in, record, lineTypeFields);
}
