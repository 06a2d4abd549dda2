// Codec of a line-type entry: its fields packed in order as the .sss
// settings file holds them, followed by two zero bytes.
#include "qm_bytes.h"
#include "qm_linetypes.h"

namespace img = line_type_image;

bool encodeRecord(const LineType& record, std::span<std::uint8_t> out) {
  if (out.size() < kLineTypeSize) return false;
  const qm_bytes::Bytes image = out.first(kLineTypeSize);
  qm_bytes::clear(image);
  qm_bytes::putField(image, img::kName, record.name, sizeof record.name);
  qm_bytes::putField(image, img::kDisplayName, record.displayName, sizeof record.displayName);
  qm_bytes::putField(image, img::kPattern32, record.pattern32, sizeof record.pattern32);
  qm_bytes::put(image, img::kMask32, record.mask32);
  qm_bytes::putField(image, img::kPattern16, record.pattern16, sizeof record.pattern16);
  qm_bytes::put(image, img::kMask16High, record.mask16High);
  qm_bytes::put(image, img::kMask16Low, record.mask16Low);
  qm_bytes::put(image, img::kWidth, record.width);
  return true;
}

bool decodeRecord(std::span<const std::uint8_t> in, LineType& record) {
  if (in.size() < kLineTypeSize) return false;
  qm_bytes::getField(in, img::kName, record.name, sizeof record.name);
  qm_bytes::getField(in, img::kDisplayName, record.displayName, sizeof record.displayName);
  qm_bytes::getField(in, img::kPattern32, record.pattern32, sizeof record.pattern32);
  record.mask32 = qm_bytes::get<std::int32_t>(in, img::kMask32);
  qm_bytes::getField(in, img::kPattern16, record.pattern16, sizeof record.pattern16);
  record.mask16High = qm_bytes::get<std::int32_t>(in, img::kMask16High);
  record.mask16Low = qm_bytes::get<std::int32_t>(in, img::kMask16Low);
  record.width = qm_bytes::get<std::int16_t>(in, img::kWidth);
  return true;
}
