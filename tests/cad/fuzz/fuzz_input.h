// What every fuzz target does first: the input written to a file of a
// private folder of the process, for readers that take a path.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace talvo_fuzz {

// The private folder of this process, made on first use.
inline const std::string& folder() {
  static const std::string made = [] {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr ? base : "/tmp") + "/talvo-fuzz-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    return pattern;
  }();
  return made;
}

// Writes the input to <folder>/<name> and gives the path.
inline std::string writeInput(const std::string& name, const std::uint8_t* data,
                              std::size_t size) {
  const std::string path = folder() + "/" + name;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
  if (std::fclose(file) != 0) std::abort();
  return path;
}

}  // namespace talvo_fuzz
