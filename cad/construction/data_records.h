// Internal to the construction code: records of a drawing's data file read
// and written in place through the page-buffered layer. A failed seek, read
// or write ends the program (codes 3, 2, 1) naming "tlv4poly-funcs" and the
// function.
#pragma once

#include "drawing_records.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <span>

namespace data_records {

void seekTo(std::FILE* file, long position, const char* function);
void readInto(std::FILE* file, std::span<std::uint8_t> bytes, const char* function);
void writeFrom(std::FILE* file, std::span<const std::uint8_t> bytes, const char* function);

// Decodes a record of N bytes at the file's position.
template <typename R, std::size_t N>
R read(std::FILE* file, const char* function) {
  std::array<std::uint8_t, N> bytes;
  readInto(file, bytes, function);
  R record{};
  decodeRecord(bytes, record);
  return record;
}

// The same at `position`, and its counterpart that writes a record there.
template <typename R, std::size_t N>
R readAt(std::FILE* file, long position, const char* function) {
  seekTo(file, position, function);
  return read<R, N>(file, function);
}

template <typename R, std::size_t N>
void writeAt(std::FILE* file, long position, const R& record, const char* function) {
  std::array<std::uint8_t, N> bytes{};
  encodeRecord(record, bytes);
  seekTo(file, position, function);
  writeFrom(file, bytes, function);
}

}  // namespace data_records
