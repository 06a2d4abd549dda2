// Records read where the page-buffered layer holds their bytes: a caller
// who only reads a record decodes it from the held page, without copying
// it out first. Where the bytes do not lie within the held page (a record
// that crosses its end, a plain stream), the read goes through record_io
// as before; the position is left behind the record either way.
#pragma once

#include "record_io.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>

namespace record_io {

// The N bytes at `position` as the held page has them, else read into
// `buffer`. Null after a failed seek or read (reported on its road). The
// bytes stay valid until the next call on the file.
template <std::size_t N, typename On = Quiet>
const std::uint8_t* bytesAt(std::FILE* file, long position, std::array<std::uint8_t, N>& buffer,
                            const On& on = {}) {
  if (position >= 0)
    if (const char* held = vdisk_take(file, position, static_cast<long>(N)))
      return reinterpret_cast<const std::uint8_t*>(held);
  if (!seekUnlessNegative(file, position, on) ||
      !readBytes(file, buffer.data(), static_cast<long>(N), on))
    return nullptr;
  return buffer.data();
}

// readAt, decoding the record where the page holds its bytes.
template <std::size_t N, typename R, typename On = Quiet>
bool readInPlace(std::FILE* file, long position, R& record, const On& on = {}) {
  std::array<std::uint8_t, N> buffer;
  const std::uint8_t* bytes = bytesAt<N>(file, position, buffer, on);
  if (bytes == nullptr) return false;
  return decodeRecord(std::span<const std::uint8_t>(bytes, N), record) ||
         failed(QM_ERR_READ, on);
}

}  // namespace record_io
