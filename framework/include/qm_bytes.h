// Little-endian field access for the byte images of file records. Every
// record codec reads and writes its fields through these, at explicit
// offsets, so that no padded struct ever reaches a file.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <type_traits>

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

// Starts an encoding: false when `out` is shorter than n (nothing written),
// else `out` becomes its first n bytes, cleared.
inline bool begin(Bytes& out, std::size_t n) {
  if (out.size() < n) return false;
  out = out.first(n);
  clear(out);
  return true;
}

// A member at an offset: a number little-endian, a text field (char array)
// as it stands, any other array element by element at its element's size.
template <typename T>
inline void store(Bytes out, std::size_t offset, const T& value) {
  if constexpr (std::is_array_v<T> && std::is_same_v<std::remove_extent_t<T>, char>) {
    putField(out, offset, value, sizeof value);
  } else if constexpr (std::is_array_v<T>) {
    using Element = std::remove_extent_t<T>;
    for (std::size_t i = 0; i < std::extent_v<T>; ++i)
      store(out, offset + i * sizeof(Element), value[i]);
  } else {
    static_assert(std::is_arithmetic_v<T>);
    put<T>(out, offset, value);
  }
}

template <typename T>
inline void load(ConstBytes in, std::size_t offset, T& value) {
  if constexpr (std::is_array_v<T> && std::is_same_v<std::remove_extent_t<T>, char>) {
    getField(in, offset, value, sizeof value);
  } else if constexpr (std::is_array_v<T>) {
    using Element = std::remove_extent_t<T>;
    for (std::size_t i = 0; i < std::extent_v<T>; ++i)
      load(in, offset + i * sizeof(Element), value[i]);
  } else {
    static_assert(std::is_arithmetic_v<T>);
    value = get<T>(in, offset);
  }
}

// One field list serves both directions: a record's `fields(io, record)`
// calls io(offset, member) for each field, and these two walk it.
struct Writer {
  Bytes out;
  template <typename T>
  void operator()(std::size_t offset, const T& value) const { store(out, offset, value); }
};

struct Reader {
  ConstBytes in;
  template <typename T>
  void operator()(std::size_t offset, T& value) const { load(in, offset, value); }
};

// Encodes through the record's field list: false when `out` is short.
template <typename Record, typename Fields>
inline bool encodeFields(const Record& record, Bytes out, std::size_t size, Fields fields) {
  if (!begin(out, size)) return false;
  fields(Writer{out}, record);
  return true;
}

// Decodes through the record's field list: false (nothing read) when short.
template <typename Record, typename Fields>
inline bool decodeFields(ConstBytes in, Record& record, std::size_t size, Fields fields) {
  if (in.size() < size) return false;
  fields(Reader{in}, record);
  return true;
}

}  // namespace qm_bytes
