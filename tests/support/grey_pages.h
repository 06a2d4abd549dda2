// A page rendered by pdftoppm in grey ("P5", 8 bits) and its runs of ink.
#pragma once

#include <algorithm>
#include <cstddef>
#include <fstream>
#include <string>
#include <vector>

namespace talvo_test {

// A grey page of pdftoppm ("P5", 8 bits): its dark pixels by row.
struct GreyPage {
  int width = 0, height = 0;
  std::vector<unsigned char> pixels;

  // Any ink: a thin line is grey after the smoothing.
  bool dark(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x] < 200; }

  int longestRowRun(int y) const {
    int longest = 0, run = 0;
    for (int x = 0; x < width; ++x) longest = std::max(longest, run = dark(x, y) ? run + 1 : 0);
    return longest;
  }
  int longestColumnRun(int x) const {
    int longest = 0, run = 0;
    for (int y = 0; y < height; ++y) longest = std::max(longest, run = dark(x, y) ? run + 1 : 0);
    return longest;
  }
};

inline GreyPage readGreyPage(const std::string& path) {
  GreyPage page;
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int depth = 0;
  in >> magic >> page.width >> page.height >> depth;
  in.get();
  if (magic != "P5" || depth != 255 || page.width <= 0 || page.height <= 0) return GreyPage{};
  page.pixels.resize(static_cast<std::size_t>(page.width) * page.height);
  in.read(reinterpret_cast<char*>(page.pixels.data()), static_cast<std::streamsize>(page.pixels.size()));
  if (!in) return GreyPage{};
  return page;
}

}  // namespace talvo_test
