// PNG files written with libpng for the tests of images and textures.
#pragma once

#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

namespace talvo_test {

// One PNG to write: rows in PNG byte order (packed bits, big-endian
// 16-bit samples), and for palette images the entries and tRNS alphas.
struct PngFile {
  int width = 1;
  int height = 1;
  int colourType = PNG_COLOR_TYPE_RGB;
  int depth = 8;
  bool interlaced = false;
  std::vector<std::vector<std::uint8_t>> rows;
  std::vector<png_color> palette;
  std::vector<std::uint8_t> alphas;
};

// Writes the file; a failure is a test failure.
void writePng(const std::string& path, const PngFile& image);

}  // namespace talvo_test
