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
#include <vector>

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

// A field that is written from memory but never read back: decoding keeps
// the record's memory value (a descriptor of memory the file must show).
template <typename T>
struct WrittenOnly {
  T& value;
};

template <typename T>
constexpr WrittenOnly<T> writtenOnly(T& value) {
  return {value};
}

// A record embedded at an offset, `Size` bytes, through its own
// encodeRecord/decodeRecord.
template <std::size_t Size, typename T>
struct Embedded {
  T& value;
};

template <std::size_t Size, typename T>
constexpr Embedded<Size, T> embedded(T& value) {
  return {value};
}

// One field list serves both directions: a record's `fields(io, record)`
// calls io(offset, member) for each field, and these two walk it.
struct Writer {
  Bytes out;
  template <typename T>
  void operator()(std::size_t offset, const T& value) const { store(out, offset, value); }
  template <typename T>
  void operator()(std::size_t offset, WrittenOnly<T> field) const { store(out, offset, field.value); }
  template <std::size_t Size, typename T>
  void operator()(std::size_t offset, Embedded<Size, T> field) const {
    encodeRecord(field.value, out.subspan(offset, Size));
  }
};

struct Reader {
  ConstBytes in;
  template <typename T>
  void operator()(std::size_t offset, T& value) const { load(in, offset, value); }
  template <typename T>
  void operator()(std::size_t, WrittenOnly<T>) const {}
  template <std::size_t Size, typename T>
  void operator()(std::size_t offset, Embedded<Size, T> field) const {
    decodeRecord(in.subspan(offset, Size), field.value);
  }
};

// --- Compile-time check of a field list -------------------------------------

struct FieldBytes {
  std::size_t begin, end;
};

// Walks a field list at compile time and notes the bytes of every field.
struct LayoutCollector {
  std::vector<FieldBytes>* fields;
  template <typename T>
  constexpr void operator()(std::size_t offset, const T&) const {
    fields->push_back({offset, offset + sizeof(T)});
  }
  template <typename T>
  constexpr void operator()(std::size_t offset, WrittenOnly<T> field) const {
    (*this)(offset, field.value);
  }
  template <std::size_t Size, typename T>
  constexpr void operator()(std::size_t offset, Embedded<Size, T>) const {
    fields->push_back({offset, offset + Size});
  }
};

// True when every field of the list lies inside an image of `size` bytes
// and no two fields share a byte. Every codec built on encodeFields and
// decodeFields asserts it.
template <typename Record, typename Fields>
consteval bool layoutIsSound(std::size_t size) {
  Record record{};
  std::vector<FieldBytes> fields;
  Fields{}(LayoutCollector{&fields}, record);
  std::sort(fields.begin(), fields.end(),
            [](FieldBytes a, FieldBytes b) { return a.begin < b.begin; });
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (fields[i].end <= fields[i].begin || fields[i].end > size) return false;
    if (i > 0 && fields[i - 1].end > fields[i].begin) return false;
  }
  return true;
}

// Encodes through the record's field list (a captureless lambda): false
// when `out` is shorter than the image of `Size` bytes.
template <std::size_t Size, typename Record, typename Fields>
inline bool encodeFields(const Record& record, Bytes out, Fields fields) {
  static_assert(layoutIsSound<std::remove_const_t<Record>, Fields>(Size),
                "a field lies outside the image or on another field's bytes");
  if (!begin(out, Size)) return false;
  fields(Writer{out}, record);
  return true;
}

// Decodes through the record's field list: false (nothing read) when `in`
// is shorter than the image.
template <std::size_t Size, typename Record, typename Fields>
inline bool decodeFields(ConstBytes in, Record& record, Fields fields) {
  static_assert(layoutIsSound<Record, Fields>(Size),
                "a field lies outside the image or on another field's bytes");
  if (in.size() < Size) return false;
  fields(Reader{in.first(Size)}, record);
  return true;
}

}  // namespace qm_bytes
