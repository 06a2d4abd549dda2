// Test support for the record codecs: byte images written by hand and the
// checks every encodeRecord/decodeRecord pair must pass (exact image, zero
// unset bytes, lossless decoding, refusal of short buffers).
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

namespace talvo_test {

using Bytes = std::vector<std::uint8_t>;

// A byte image written by hand: zeros with the given bytes at their offsets,
// numbers little-endian. A byte placed outside the image throws.
struct Golden {
  explicit Golden(std::size_t size) : bytes(size, 0) {}

  Golden& at(std::size_t offset, std::initializer_list<std::uint8_t> values) {
    for (std::uint8_t value : values) bytes.at(offset++) = value;
    return *this;
  }
  // Another image (e.g. an embedded record's own encoding) at `offset`.
  Golden& copy(std::size_t offset, const Bytes& image) {
    for (std::uint8_t value : image) bytes.at(offset++) = value;
    return *this;
  }
  Golden& text(std::size_t offset, std::string_view value) {
    for (char c : value) bytes.at(offset++) = static_cast<std::uint8_t>(c);
    return *this;
  }
  Golden& u8(std::size_t offset, std::uint8_t value) { return at(offset, {value}); }
  Golden& i16(std::size_t offset, std::int16_t value) {
    return little(offset, static_cast<std::uint16_t>(value), 2);
  }
  Golden& i32(std::size_t offset, std::int32_t value) {
    return little(offset, static_cast<std::uint32_t>(value), 4);
  }
  Golden& u32(std::size_t offset, std::uint32_t value) { return little(offset, value, 4); }
  Golden& f32(std::size_t offset, float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return little(offset, bits, 4);
  }
  Golden& f64(std::size_t offset, double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return little(offset, bits, 8);
  }

  Bytes bytes;

 private:
  Golden& little(std::size_t offset, std::uint64_t value, int size) {
    for (int i = 0; i < size; ++i)
      bytes.at(offset + i) = static_cast<std::uint8_t>(value >> (8 * i));
    return *this;
  }
};

// "" when the images are equal, else where they first differ (images are
// too long to print whole).
inline std::string firstDifference(const Bytes& actual, const Bytes& expected) {
  const std::size_t common = std::min(actual.size(), expected.size());
  for (std::size_t i = 0; i < common; ++i)
    if (actual[i] != expected[i])
      return "byte " + std::to_string(i) + " is " + std::to_string(actual[i]) + ", expected " +
             std::to_string(expected[i]);
  if (actual.size() != expected.size())
    return "size is " + std::to_string(actual.size()) + ", expected " +
           std::to_string(expected.size());
  return "";
}

// Sets a text field: zeros, then the value cut at the field's width (a
// value of full width leaves no NUL).
template <std::size_t N>
void fill(char (&field)[N], std::string_view value) {
  std::memset(field, 0, N);
  std::memcpy(field, value.data(), std::min(N, value.size()));
}

// The record's image in a buffer of `size` bytes that starts as 0xEE.
template <typename Record>
Bytes encoded(const Record& record, std::size_t size) {
  Bytes out(size, 0xEE);
  EXPECT_TRUE(encodeRecord(record, std::span<std::uint8_t>(out)));
  return out;
}

// The record encodes to exactly `golden` and writes nothing past it.
template <typename Record>
void expectEncodes(const Record& record, const Bytes& golden) {
  const std::size_t n = golden.size();
  const Bytes out = encoded(record, n + 8);
  EXPECT_EQ(firstDifference(Bytes(out.begin(), out.begin() + n), golden), "");
  EXPECT_EQ(firstDifference(Bytes(out.begin() + n, out.end()), Bytes(8, 0xEE)), "")
      << "wrote past the record";
}

// Buffers one byte shorter than `size` are refused: nothing is written,
// nothing is read (the input is an exact-size heap block the sanitizer
// watches) and no byte of the target record changes.
template <typename Record>
void expectRefusesShortBuffers(const Record& record, std::size_t size) {
  static_assert(std::is_trivially_copyable_v<Record>);
  Bytes shortOut(size - 1, 0xEE);
  EXPECT_FALSE(encodeRecord(record, std::span<std::uint8_t>(shortOut)));
  EXPECT_EQ(firstDifference(shortOut, Bytes(size - 1, 0xEE)), "");

  const Bytes shortIn(size - 1, 0x77);
  auto target = std::make_unique<Record>();
  std::memset(static_cast<void*>(target.get()), 0x33, sizeof(Record));
  EXPECT_FALSE(decodeRecord(std::span<const std::uint8_t>(shortIn), *target));
  const Bytes untouched(sizeof(Record), 0x33);
  EXPECT_EQ(std::memcmp(target.get(), untouched.data(), sizeof(Record)), 0)
      << "a refused decoding changed the record";
}

// The laws every codec keeps, given a sample record and its hand-written
// image: the record encodes to exactly the image, a zero record to zeros;
// the image decoded into `decoded` (prepared by the caller) encodes back to
// the image; short buffers are refused.
template <typename Record>
void expectCodec(const Record& record, const Bytes& golden, Record& decoded) {
  const std::size_t n = golden.size();
  expectEncodes(record, golden);
  EXPECT_EQ(firstDifference(encoded(*std::make_unique<Record>(), n), Bytes(n, 0)), "")
      << "unset bytes must be zero";
  ASSERT_TRUE(decodeRecord(std::span<const std::uint8_t>(golden), decoded));
  EXPECT_EQ(firstDifference(encoded(decoded, n), golden), "")
      << "a field is lost or misplaced in decoding";
  expectRefusesShortBuffers(record, n);
}

// As above, decoding into a record full of junk, so that a field the
// decoder leaves out shows.
template <typename Record>
void expectCodec(const Record& record, const Bytes& golden) {
  static_assert(std::is_trivially_copyable_v<Record>);
  auto decoded = std::make_unique<Record>();
  std::memset(static_cast<void*>(decoded.get()), 0x5A, sizeof(Record));
  expectCodec(record, golden, *decoded);
}

}  // namespace talvo_test
