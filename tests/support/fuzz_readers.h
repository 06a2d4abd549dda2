// One input of a file reader's fuzz target, as its target runs it and as the
// reader's test replays the saved inputs: the reader must neither crash nor
// trip a sanitizer; results do not matter.
#pragma once

#include "qm_gif.h"
#include "qm_truetype.h"
#include "vectorizer.h"

#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace talvo_test {

// Reads the size of a GIF and, when it fits a texture, decodes it into an
// array of that size and into one smaller than the image.
inline void decodeGifInput(const std::string& path) {
  int width = 0, height = 0;
  if (getGifSize(path.c_str(), &width, &height) != 0) return;
  if (width <= 0 || height <= 0 || width > 1024 || height > 1024) return;
  std::vector<float> pixels(static_cast<std::size_t>(width) * height * 4);
  gif2array(path.c_str(), width, height, pixels.data());
  std::vector<float> small(4 * 4 * 4);
  gif2array(path.c_str(), 4, 4, small.data());
}

// Loads a font (fonts stay loaded by path: give each input a path of its
// own) and maps and decodes a spread of codes.
inline void decodeFontInput(const std::string& path) {
  FontInfo* font = _qm_TTFProcFontFile(path.c_str());
  if (font == nullptr) return;
  for (const std::uint16_t code : {0x41, 0xE4, 0xDF, 0x201E, 0x203A, 0x20AC, 0xFFFF}) {
    std::uint16_t glyph = 0;
    _qm_TTFProcCharacter(font, code, &glyph);
  }
}

// Traces a PNM image into a DXF file.
inline void traceImageInput(const std::string& path, const std::string& output) {
  qmCad_Vectorize(path.c_str(), output.c_str());
}

#ifdef TALVO_SOURCE_DIR
// The saved inputs of a fuzz target (tests/cad/fuzz/<folder>), sorted.
inline std::vector<std::string> savedFuzzInputs(const std::string& folder) {
  std::vector<std::string> paths;
  for (const auto& entry :
       std::filesystem::directory_iterator(std::string(TALVO_SOURCE_DIR) + "/tests/cad/fuzz/" + folder))
    paths.push_back(entry.path().string());
  std::sort(paths.begin(), paths.end());
  return paths;
}
#endif

}  // namespace talvo_test
