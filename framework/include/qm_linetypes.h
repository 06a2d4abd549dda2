// Line types and the font table: one entry of the line-type table xltype
// with the byte image it has in the .sss settings file, and one entry of
// the TrueType font table FTool. The tables themselves are kernel arrays.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

// Patterns are "/" + steps + "/"; a step "*" draws, a blank leaves a gap.
struct LineType {
  char name[64];
  char displayName[64];  // copy of the name made when the masks are computed
  char pattern32[64];
  std::int32_t mask32;      // first step in bit 31; -1 is a solid line
  char pattern16[64];
  std::int32_t mask16High;  // first step in bit 15
  std::int32_t mask16Low;   // first step in bit 0 (OpenGL stipple order)
  std::int16_t width;       // plot width of one pattern segment in mm; 0 undefined
};

struct FontEntry {
  std::uint8_t flag;   // always 0
  std::uint8_t found;  // 1 when a TrueType file of that name exists
  char name[128];      // file name up to its first "."
  char style[128];     // "complex"
};

// Byte image of a LineType: its fields packed in order, then two zero bytes.
inline constexpr std::size_t kLineTypeSize = 272;

namespace line_type_image {
inline constexpr std::size_t kName = 0;
inline constexpr std::size_t kDisplayName = 64;
inline constexpr std::size_t kPattern32 = 128;
inline constexpr std::size_t kMask32 = 192;
inline constexpr std::size_t kPattern16 = 196;
inline constexpr std::size_t kMask16High = 260;
inline constexpr std::size_t kMask16Low = 264;
inline constexpr std::size_t kWidth = 268;
}  // namespace line_type_image

// false when out (in) is shorter than the image; encoding clears the
// image's bytes first, decoding reads nothing from a short buffer.
bool encodeRecord(const LineType& record, std::span<std::uint8_t> out);
bool decodeRecord(std::span<const std::uint8_t> in, LineType& record);
