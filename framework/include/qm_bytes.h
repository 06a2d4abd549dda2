// Little-endian field access for the byte images of file records. Every
// record codec reads and writes its fields through these, at explicit
// offsets, so that no padded struct ever reaches a file.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <span>

namespace qm_bytes {

using Bytes = std::span<std::uint8_t>;
using ConstBytes = std::span<const std::uint8_t>;

template <typename T>
inline void put(Bytes out, std::size_t offset, T value) {
  static_assert(std::is_trivially_copyable_v<T>);
  static_assert(std::endian::native == std::endian::little);
  std::memcpy(out.data() + offset, &value, sizeof(T));
}

template <typename T>
inline T get(ConstBytes in, std::size_t offset) {
  static_assert(std::is_trivially_copyable_v<T>);
  static_assert(std::endian::native == std::endian::little);
  T value;
  std::memcpy(&value, in.data() + offset, sizeof(T));
  return value;
}

// A fixed text field of n bytes: copied as it stands (NUL only when shorter).
inline void putField(Bytes out, std::size_t offset, const char* field, std::size_t n) {
  std::memcpy(out.data() + offset, field, n);
}

inline void getField(ConstBytes in, std::size_t offset, char* field, std::size_t n) {
  std::memcpy(field, in.data() + offset, n);
}

// Zeroes the whole image; codecs call it first so unset bytes are zero.
inline void clear(Bytes out) { std::fill(out.begin(), out.end(), std::uint8_t{0}); }

}  // namespace qm_bytes
