// What the tests of the scene exports share: the temporary and system
// folders of a scene (with the shipped renderer includes), a one-pixel PNG
// and the lines of a text.
#pragma once

#include "png_files.h"
#include "talvo_test.h"

#include "qm_system.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace talvo_test {

// A PNG of one orange pixel.
inline PngFile onePixel() {
  PngFile image;
  image.rows = {{230, 120, 20}};
  return image;
}

// The lines of a text, each without its line feed; a last line without
// one is left out.
inline std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (const char c : text) {
    if (c != '\n') {
      line += c;
      continue;
    }
    lines.push_back(line);
    line.clear();
  }
  return lines;
}

// The four header fields of a binary PNM text ("P6 160 100 255"), its
// comment lines left out.
inline std::string pnmHeader(const std::string& text) {
  std::string header, field;
  int fields = 0;
  for (std::size_t i = 0; i < text.size() && fields < 4; ++i) {
    const char c = text[i];
    if (c == '#' && field.empty()) {
      while (i < text.size() && text[i] != '\n') ++i;
    } else if (c == ' ' || c == '\n' || c == '\t' || c == '\r') {
      if (field.empty()) continue;
      header += (fields++ > 0 ? " " : "") + field;
      field.clear();
    } else {
      field += c;
    }
  }
  return header;
}

// Makes <tmp> and <qum>/textur/include with the shipped include files
// `includes`, and sets them as the temporary and system folders, with
// page lengths for option and scene files.
inline void useSceneFolders(const std::string& tmp, const std::string& qum,
                            const std::vector<const char*>& includes) {
  namespace fs = std::filesystem;
  fs::create_directories(tmp);
  fs::create_directories(qum + "/textur/include");
  for (const char* name : includes)
    fs::copy_file(std::string(TALVO_SOURCE_DIR) + "/share/textur/include/" + name,
                  qum + "/textur/include/" + name, fs::copy_options::overwrite_existing);
  std::snprintf(talvosys.directory[SYSDIR_TMP], sizeof talvosys.directory[SYSDIR_TMP], "%s",
                tmp.c_str());
  std::snprintf(talvosys.directory[SYSDIR_QUM], sizeof talvosys.directory[SYSDIR_QUM], "%s",
                qum.c_str());
  talvosys.VirtuellerSpeicher_Klein = 512;
  talvosys.VirtuellerSpeicher_Gross = 4096;
}

}  // namespace talvo_test
